// The panel's own simplified drawing of dimensions, leaders, arrows and balloons: dimension
// lines with terminators, extension lines, shelves and the value text (no tolerances).
#include <cmath>

#include "exchange/CADPanel.h"
#include "exchange/PanelGeometry.h"

using CADPanel::kPi;
using CADPanel::kTol;

namespace {

double Dist(double x1, double y1, double x2, double y2) { return CADPanel::Distance(x1, y1, x2, y2); }

}  // namespace

void TCADPanel::Terminator(int code, double px, double py, double ux, double uy, double strokeAngle) {
  const double L = sz_.arrowLength, w = sz_.arrowHalf;
  const double bx = px - L * ux, by = py - L * uy;   // base centre
  const double nx = -uy * w, ny = ux * w;            // half the base, across the axis
  switch (code) {
    case 4:
    case 7:
      DrawCircle(px, py, 0.6 * dimScale_);
      break;
    case 6:
      // Outlined with the pen, filled with whatever brush the paint has left.
      FillQuad(px, py, bx + nx, by + ny, bx - nx, by - ny, bx - nx, by - ny);
      break;
    case 9:
    case 11:
      DrawLine(bx + nx, by + ny, px, py);
      DrawLine(bx - nx, by - ny, px, py);
      if (code == 11) DrawLine(bx + nx, by + ny, bx - nx, by - ny);
      break;
    case 10: {
      const double hx = std::cos(strokeAngle) * L / 2, hy = std::sin(strokeAngle) * L / 2;
      DrawLine(px - hx, py - hy, px + hx, py + hy);
      break;
    }
    default: break;
  }
}

void TCADPanel::AnnotationText(const std::string& text, double x, double y, double angle) {
  DrawText(text, x, y, angle, sz_.textHeight);
}

void TCADPanel::DrawArrowLine(int code, double x1, double y1, double x2, double y2) {
  double ux = -1, uy = 0;
  if (Dist(x1, y1, x2, y2) >= kTol) CADPanel::UnitVector(x1, y1, x2, y2, ux, uy);
  Terminator(code, x2, y2, ux, uy, std::acos(std::max(-1.0, std::min(1.0, ux))) + kPi / 4);
  DrawLine(x1, y1, x2, y2);
}

bool TCADPanel::ReadableAngle(double x1, double y1, double x2, double y2, double& angle) const {
  const double a = CADPanel::DirectionAngle(x1, y1, x2, y2);
  if (a <= kPi / 2 || a > 1.5 * kPi) {
    angle = a;
    return true;
  }
  angle = a - kPi;
  return false;
}

double TCADPanel::DrawDimLine(int code1, int code2, double e1x, double e1y, double e2x, double e2y, double rx,
                              double ry, double textLength) {
  if (Dist(e1x, e1y, rx, ry) > Dist(e2x, e2y, rx, ry)) {
    std::swap(e1x, e2x);
    std::swap(e1y, e2y);
    std::swap(code1, code2);
  }
  double alpha;
  const bool kept = ReadableAngle(e1x, e1y, e2x, e2y, alpha);
  double ux, uy;
  CADPanel::UnitVector(e1x, e1y, e2x, e2y, ux, uy);
  const double x = sz_.outside;
  const int side = CADPanel::FootSide(e1x, e1y, e2x, e2y, rx, ry);
  double a1x, a1y, a2x, a2y;  // terminator axes, from base to end
  if (side == 0) {
    DrawLine(e1x, e1y, e2x, e2y);
    a1x = -ux, a1y = -uy, a2x = ux, a2y = uy;  // pointing outward
  } else {
    if (side < 0) {
      const double d = Dist(e1x, e1y, rx, ry) + (kept ? 0 : textLength);
      DrawLine(e1x - d * ux, e1y - d * uy, e2x + x * ux, e2y + x * uy);
    } else {
      const double d = Dist(e2x, e2y, rx, ry) + (kept ? 0 : textLength);
      DrawLine(e1x - x * ux, e1y - x * uy, e2x + d * ux, e2y + d * uy);
    }
    a1x = ux, a1y = uy, a2x = -ux, a2y = -uy;  // pointing inward
  }
  Terminator(code1, e1x, e1y, a1x, a1y, alpha + kPi / 4);
  Terminator(code2, e2x, e2y, a2x, a2y, alpha + kPi / 4);
  return alpha;
}

void TCADPanel::DrawDimArc(int code1, int code2, double mx, double my, double a1, double a2, double rx, double ry,
                           double halfText) {
  double r = Dist(mx, my, rx, ry);
  if (r < 0.01) r = 0.00005;
  DrawArc(mx, my, r, a1, a2);
  const double p1x = mx + r * std::cos(a1), p1y = my + r * std::sin(a1);
  const double p2x = mx + r * std::cos(a2), p2y = my + r * std::sin(a2);
  // Counter-clockwise tangents at the two ends.
  const double t1x = -std::sin(a1), t1y = std::cos(a1);
  const double t2x = -std::sin(a2), t2y = std::cos(a2);
  double ax1, ay1, ax2, ay2;  // terminator axes, from base to end
  if (CADPanel::InArcRange(mx, my, a1, a2, rx, ry)) {
    ax1 = -t1x, ay1 = -t1y;  // base along the counter-clockwise tangent at the start
    ax2 = t2x, ay2 = t2y;    // and along the clockwise one at the end
  } else {
    const double e1 = std::atan(sz_.outside / r), e2 = std::atan(halfText / r);
    const double b = CADPanel::DirectionAngle(mx, my, rx, ry);
    double s1, f1, s2, f2;
    if (Dist(rx, ry, p2x, p2y) <= Dist(rx, ry, p1x, p1y)) {
      s1 = a1 - e1, f1 = a1, s2 = a2, f2 = b + e2;
    } else {
      s1 = b - e2, f1 = a1, s2 = a2, f2 = a2 + e1;
    }
    CADPanel::NormalizeArcAngles(s1, f1);
    CADPanel::NormalizeArcAngles(s2, f2);
    DrawArc(mx, my, r, s1, f1);
    DrawArc(mx, my, r, s2, f2);
    ax1 = t1x, ay1 = t1y;
    ax2 = -t2x, ay2 = -t2y;
  }
  Terminator(code1, p1x, p1y, ax1, ay1, a1 - kPi / 4);
  Terminator(code2, p2x, p2y, ax2, ay2, a2 - kPi / 4);
}

void TCADPanel::DrawAnnotation(const TDrawBase& e) {
  auto v = [&](int k) { return Vertex(e.V[k]); };
  const double len = static_cast<double>(e.Text.size());
  const double g = sz_.gap, o = sz_.overshoot, t = sz_.textGap, c = sz_.charWidth;
  auto textAt = [&](double x, double y, double alpha) {
    AnnotationText(e.Text, x + t * std::cos(alpha + kPi / 2), y + t * std::sin(alpha + kPi / 2), alpha);
  };
  switch (e.Kind) {
    case TPanelKind::LinearDim: {
      const TDPoint p1 = v(0);
      const double ux = std::cos(e.D[0]), uy = std::sin(e.D[0]);
      TDPoint feet[2];
      for (int k = 0; k < 2; ++k) {
        const TDPoint p = v(k + 1);
        const double s = (p1.X - p.X) * ux + (p1.Y - p.Y) * uy;
        feet[k] = {p.X + s * ux, p.Y + s * uy};
        if (std::fabs(s) > kTol) {
          const double sg = s > 0 ? 1 : -1;
          DrawLine(p.X + sg * g * ux, p.Y + sg * g * uy, p.X + (s + sg * o) * ux, p.Y + (s + sg * o) * uy);
        }
      }
      const double alpha =
          DrawDimLine(e.Arrow1, e.Arrow2, feet[0].X, feet[0].Y, feet[1].X, feet[1].Y, p1.X, p1.Y, len * c);
      textAt(p1.X, p1.Y, alpha);
      break;
    }
    case TPanelKind::DiameterDim: {
      const TDPoint p1 = v(0), p2 = v(1);
      double ux = 1, uy = 0;
      if (Dist(p2.X, p2.Y, p1.X, p1.Y) >= kTol) CADPanel::UnitVector(p2.X, p2.Y, p1.X, p1.Y, ux, uy);
      const double d = e.D[0];
      const double alpha = DrawDimLine(e.Arrow1, e.Arrow2, p2.X + d * ux, p2.Y + d * uy, p2.X - d * ux,
                                       p2.Y - d * uy, p1.X, p1.Y, len * c);
      textAt(p1.X, p1.Y, alpha);
      break;
    }
    case TPanelKind::RadiusDim: {
      TDPoint p1 = v(0);
      const TDPoint p2 = v(1);
      if (p1 == p2) p1.X += 1;
      double ux, uy;
      const double D = CADPanel::UnitVector(p2.X, p2.Y, p1.X, p1.Y, ux, uy);
      const double sx = e.D[1] > 0 ? p2.X + e.D[1] * ux : p2.X, sy = e.D[1] > 0 ? p2.Y + e.D[1] * uy : p2.Y;
      const double tx = p2.X + e.D[0] * ux, ty = p2.Y + e.D[0] * uy;
      double alpha;
      const bool kept = ReadableAngle(sx, sy, tx, ty, alpha);
      if (e.D[0] < D) {
        DrawLine(sx, sy, tx, ty);
        const double h = kept ? len * c : 0;
        DrawArrowLine(e.Arrow1, p1.X + h * ux, p1.Y + h * uy, tx, ty);
      } else {
        DrawArrowLine(e.Arrow1, sx, sy, tx, ty);
      }
      textAt(p1.X, p1.Y, alpha);
      break;
    }
    case TPanelKind::ShortRadiusDim: {
      TDPoint p1 = v(0);
      const TDPoint p2 = v(1);
      if (p1 == p2) p1.X += 1;
      double ux, uy;
      CADPanel::UnitVector(p1.X, p1.Y, p2.X, p2.Y, ux, uy);
      const double tx = p2.X + e.D[0] * ux, ty = p2.Y + e.D[0] * uy;
      double alpha;
      const bool kept = ReadableAngle(tx, ty, p2.X, p2.Y, alpha);
      const double h = kept ? len * c : 0;
      DrawArrowLine(e.Arrow1, p1.X - h * ux, p1.Y - h * uy, tx, ty);
      textAt(p1.X, p1.Y, alpha);
      break;
    }
    case TPanelKind::AngleDim: {
      TDPoint p1 = v(0);
      const TDPoint p2 = v(1);
      double r = Dist(p2.X, p2.Y, p1.X, p1.Y);
      if (r < kTol) {
        const double mid = (e.D[0] + e.D[1]) / 2;
        p1.X += 0.1 * std::cos(mid);
        p1.Y += 0.1 * std::sin(mid);
        r = Dist(p2.X, p2.Y, p1.X, p1.Y);
      }
      const double beta = CADPanel::DirectionAngle(p2.X, p2.Y, p1.X, p1.Y);
      DrawDimArc(e.Arrow1, e.Arrow2, p2.X, p2.Y, e.D[0], e.D[1], p1.X, p1.Y, len * c / 2);
      for (int k = 0; k < 2; ++k) {
        const double d = e.D[2 + k], a = e.D[k];
        if (std::fabs(r - d) <= 0.2) continue;
        const double sg = r > d ? 1 : -1;  // from the measured point towards the arc and beyond it
        const double ux = std::cos(a), uy = std::sin(a);
        DrawLine(p2.X + (d + sg * g) * ux, p2.Y + (d + sg * g) * uy, p2.X + (r + sg * o) * ux,
                 p2.Y + (r + sg * o) * uy);
      }
      const double ds = dimScale_;
      if (beta < kPi) {
        const double a = beta - kPi / 2;
        AnnotationText(e.Text,
                       p1.X + ds * std::cos(beta) + len * 0.8 * ds * std::cos(beta + kPi / 2),
                       p1.Y + ds * std::sin(beta) + len * 0.8 * ds * std::sin(beta + kPi / 2), a);
      } else {
        const double a = beta - 1.5 * kPi;
        AnnotationText(e.Text,
                       p1.X - 2 * ds * std::cos(beta) + len * 0.8 * ds * std::cos(beta - kPi / 2),
                       p1.Y - 2 * ds * std::sin(beta) + len * 0.8 * ds * std::sin(beta - kPi / 2), a);
      }
      break;
    }
    case TPanelKind::ChamferDim: {
      TDPoint p1 = v(0);
      const TDPoint p2 = v(1), p3 = v(2);
      double ux, uy;
      CADPanel::UnitVector(p2.X, p2.Y, p3.X, p3.Y, ux, uy);
      const double s = (p1.X - p2.X) * ux + (p1.Y - p2.Y) * uy;
      const double kx = p2.X + s * ux, ky = p2.Y + s * uy;
      if (Dist(p1.X, p1.Y, kx, ky) < kTol) {
        p1.X += 0.1 * -uy;
        p1.Y += 0.1 * ux;
      }
      double alpha;
      const bool kept = ReadableAngle(kx, ky, p1.X, p1.Y, alpha);
      if (kept) {
        double vx, vy;
        CADPanel::UnitVector(kx, ky, p1.X, p1.Y, vx, vy);
        DrawArrowLine(e.Arrow1, p1.X + len * c * vx, p1.Y + len * c * vy, kx, ky);
      } else {
        DrawArrowLine(e.Arrow1, p1.X, p1.Y, kx, ky);
      }
      const int side = CADPanel::FootSide(p2.X, p2.Y, p3.X, p3.Y, p1.X, p1.Y);
      if (side < 0) DrawLine(p2.X - g * ux, p2.Y - g * uy, kx - o * ux, ky - o * uy);
      else if (side > 0) DrawLine(p3.X + g * ux, p3.Y + g * uy, kx + o * ux, ky + o * uy);
      textAt(p1.X, p1.Y, alpha);
      break;
    }
    case TPanelKind::ArrowText: {
      const TDPoint p1 = v(0), p2 = v(1);
      DrawArrowLine(e.Arrow1, p1.X, p1.Y, p2.X, p2.Y);
      if (!e.Text.empty()) {
        const double shelf = len * c;
        const double endX = p2.X <= p1.X ? p1.X + shelf : p1.X - shelf;
        DrawLine(p1.X, p1.Y, endX, p1.Y);
        AnnotationText(e.Text, std::min(p1.X, endX), p1.Y + t, 0);
      }
      break;
    }
    case TPanelKind::Arrow1Line: {
      const TDPoint p1 = v(0), p2 = v(1);
      DrawArrowLine(e.Arrow1, p1.X, p1.Y, p2.X, p2.Y);
      break;
    }
    case TPanelKind::Arrow2Line: {
      const TDPoint p1 = v(0), p2 = v(1), p3 = v(2);
      DrawLine(p1.X, p1.Y, p3.X, p3.Y);
      DrawArrowLine(e.Arrow1, p3.X, p3.Y, p2.X, p2.Y);
      break;
    }
    case TPanelKind::Arrow3Line: {
      const TDPoint p1 = v(0), p2 = v(1), p3 = v(2), p4 = v(3);
      DrawLine(p1.X, p1.Y, p4.X, p4.Y);
      DrawLine(p3.X, p3.Y, p4.X, p4.Y);
      DrawArrowLine(e.Arrow1, p3.X, p3.Y, p2.X, p2.Y);
      break;
    }
    case TPanelKind::Balloon: {
      const TDPoint p1 = v(0), p2 = v(1);
      const double d = e.D[0];
      double ux, uy;
      CADPanel::UnitVector(p1.X, p1.Y, p2.X, p2.Y, ux, uy);
      DrawArrowLine(e.Arrow1, p1.X + d * ux, p1.Y + d * uy, p2.X, p2.Y);
      DrawCircle(p1.X, p1.Y, d);
      if (!e.Text.empty()) {
        const double h = 2.8 * d / len;
        DrawText(e.Text, p1.X - 0.7 * d, p1.Y - h / 2, 0, h);
      }
      break;
    }
    default: break;
  }
}
