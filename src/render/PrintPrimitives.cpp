// The device side of printing for everything drawn with lines: the transform from world
// millimetres to sheet units, the pen of an element on paper, and lines, circles, arcs,
// ellipses and curves as clipped segments and polylines through the dash pen.
#include <cmath>

#include "document/Geometry.h"
#include "render/DocView.h"
#include "render/DrawHelpers.h"
#include "render/PrintForm.h"
#include "base/Config.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Every loop over angles stops after this many points, whatever a damaged element holds
// (a range of many turns, angles so large that adding a step changes nothing).
constexpr int kMaxPolylinePoints = 16384;  // more than five turns at the finest step

// Angle step of circles and arcs by their device radius.
double AngleStep(double r) {
  if (r < 16) return 0.17453292519943295;
  if (r < 3200) return 0.03490658503988659;
  if (r < 6400) return 0.017453292519943295;
  if (r < 12800) return 0.008726646259971648;
  if (r < 25600) return 0.004363323129985824;
  return 0.002181661564992912;
}

}  // namespace

void TPrintForm::ToPrintDevice(double x, double y, double& dx, double& dy) const {
  const double s = PrintScale / DeviceUnit;
  const TConfigDlg& cfg = ConfigDlg();
  double v = (x - OriginX) * s;
  v += v >= 0 ? 0.5 : -0.5;
  dx = v + cfg.PrintMoveX * 10.0;
  double w = -s * (y - OriginY) + DeviceYOffset;
  w += w >= 0 ? 0.5 : -0.5;
  dy = w + cfg.PrintMoveY * 10.0;
}

int32_t TPrintForm::PrintOutCode(double x, double y) const {
  int32_t code = 0;
  if (x < ClipXMin)
    code |= 1;
  else if (x > ClipXMax)
    code |= 2;
  if (y < ClipYMin)
    code |= 4;
  else if (y > ClipYMax)
    code |= 8;
  return code;
}

void TPrintForm::SetPrintPen(int32_t colour, int32_t lineType, int32_t width, bool dimFactor) {
  // The display-list pen of the window: entries a drawer adds next carry these values.
  if (Window) {
    Window->PenColour = colour;
    Window->PenLineType = lineType;
    Window->PenWidth = width;
  }
  const TConfigDlg& cfg = ConfigDlg();
  const int32_t f = dimFactor ? cfg.PrintDimWidthFac : cfg.PrintWidthFac;
  QVLine.SetWidth(width * (f + 1));
  if (Sheet) {
    // Pen 7 is white on the screen's black-on-white list of pens: it prints like pen 0.
    const int32_t index = cfg.ColorPrint && colour != 7 ? colour : 0;
    Sheet->SetPenColour(ColourOf(index));
  }
  switch (lineType) {
    case 0: QVLine.SetStyle(1); break;
    case 1: QVLine.SetStyle(3); break;
    case 2: QVLine.SetStyle(2); break;
    case 3: QVLine.SetStyle(4); break;
    case 4: QVLine.SetStyle(5); break;
    case 5: QVLine.SetStyle(6); break;
    default: break;  // a construction line keeps the style in force
  }
}

int32_t TPrintForm::PrintClippedLine(double x1, double y1, double x2, double y2) {
  // Cohen-Sutherland against the sheet. Each pass puts one end on an edge it lies beyond,
  // so a few passes always settle it; the bound only guards against numbers that are no
  // numbers.
  for (int pass = 0; pass < 16; ++pass) {
    const int32_t c1 = PrintOutCode(x1, y1), c2 = PrintOutCode(x2, y2);
    if (c1 == 0 && c2 == 0) {
      QVLine.MoveTo(TruncToInt(x1), TruncToInt(y1));
      QVLine.LineTo(TruncToInt(x2), TruncToInt(y2));
      return 1;
    }
    if (c1 & c2) return 0;
    ClipSegmentPass(c1, c2, ClipXMin, ClipXMax, ClipYMin, ClipYMax, x1, y1, x2, y2);
  }
  return 0;
}

int32_t TPrintForm::PrintPolylineStep(double x, double y, bool start) {
  if (start) {
    // The first vertex only places the pen (a segment from it to itself draws nothing).
    LastPrintPointX = x;
    LastPrintPointY = y;
    QVLine.MoveTo(TruncToInt(x), TruncToInt(y));
    return 0;
  }
  int32_t drawn = 0;
  if (PrintOutCode(LastPrintPointX, LastPrintPointY) & PrintOutCode(x, y)) {
    // Wholly beyond one edge: skipped, and the pattern starts afresh where it shows again.
    QVLine.MoveTo(TruncToInt(x), TruncToInt(y));
  } else {
    QVLine.LineTo(TruncToInt(x), TruncToInt(y));
    drawn = 1;
  }
  LastPrintPointX = x;
  LastPrintPointY = y;
  return drawn;
}

int32_t TPrintForm::PrintDeviceCircle(double cx, double cy, double r) {
  if (cx + r < ClipXMin || cx - r > ClipXMax || cy + r < ClipYMin || cy - r > ClipYMax) return 0;
  const double step = AngleStep(r);
  int32_t drawn = 0;
  PrintPolylineStep(cx + r, cy, true);
  double a = step;
  for (int n = 0; a < kTwoPi && n < kMaxPolylinePoints; ++n, a += step)
    drawn |= PrintPolylineStep(cx + r * std::cos(a), cy - r * std::sin(a), false);
  drawn |= PrintPolylineStep(cx + r * std::cos(kTwoPi), cy - r * std::sin(kTwoPi), false);
  return drawn;
}

int32_t TPrintForm::PrintDeviceArc(double cx, double cy, double r, double start, double end) {
  // The box of the arc: its end points, widened by every axis direction it passes.
  const double sx = cx + r * std::cos(start), sy = cy - r * std::sin(start);
  const double ex = cx + r * std::cos(end), ey = cy - r * std::sin(end);
  double left = std::min(sx, ex), right = std::max(sx, ex), top = std::min(sy, ey), bottom = std::max(sy, ey);
  auto quadrant = [](double a) {
    if (a < 0) a += kTwoPi;
    return std::trunc(a * 2 / 3.141592653589793) + 1;
  };
  const double qs = quadrant(start);
  double qe = quadrant(end);
  if (qe > 4) qe = 4;
  // An angle outside one turn (or not a number) falls in no quadrant: the end points alone.
  if (qs >= 1 && qs <= 4 && qe >= 1) {
    if (qs == qe) {
      left = cx - r, right = cx + r, top = cy - r, bottom = cy + r;
    } else {
      int q = int(qs);
      while (q != int(qe)) {
        q = q % 4 + 1;  // entering quadrant q passes the axis direction at its start
        switch (q) {
          case 2: top = cy - r; break;     // 90 degrees
          case 3: left = cx - r; break;    // 180 degrees
          case 4: bottom = cy + r; break;  // 270 degrees
          case 1: right = cx + r; break;   // 0 degrees
        }
      }
    }
  }
  if (right < ClipXMin || left > ClipXMax || bottom < ClipYMin || top > ClipYMax) return 0;

  const double step = AngleStep(r);
  int32_t drawn = 0;
  PrintPolylineStep(sx, sy, true);
  double a = start + step;
  for (int n = 0; a < end && n < kMaxPolylinePoints; ++n) {
    drawn |= PrintPolylineStep(cx + r * std::cos(a), cy - r * std::sin(a), false);
    const double next = a + step;
    if (next == a) break;  // so large an angle that a step no longer changes it
    a = next;
  }
  drawn |= PrintPolylineStep(ex, ey, false);
  return drawn;
}

int32_t TPrintForm::PrintLine(double x1, double y1, double x2, double y2) {
  double a, b, c, d;
  ToPrintDevice(x1, y1, a, b);
  ToPrintDevice(x2, y2, c, d);
  return PrintClippedLine(a, b, c, d);
}

int32_t TPrintForm::PrintCircle(double cx, double cy, double r) {
  double x, y;
  ToPrintDevice(cx, cy, x, y);
  return PrintDeviceCircle(x, y, r * (PrintScale / DeviceUnit));
}

int32_t TPrintForm::PrintArc(double cx, double cy, double r, double start, double end) {
  double x, y;
  ToPrintDevice(cx, cy, x, y);
  return PrintDeviceArc(x, y, r * (PrintScale / DeviceUnit), start, end);
}

void TPrintForm::PrintEllipse(double cx, double cy, double R, double major, double minor, double t0, double t1) {
  if (!std::isfinite(t0) || !std::isfinite(t1)) return;
  const double a = major / 2, b = minor / 2;
  constexpr double step = 0.08726646259971647;  // 5 degrees
  const double cr = std::cos(R), sr = std::sin(R);
  auto emit = [&](double t, bool start) {
    double x, y;
    if (R == 0) {
      x = cx + a * std::cos(t);
      y = cy + b * std::sin(t);
    } else {
      x = cx + a * std::cos(t) * cr - b * std::sin(t) * sr;
      y = cy + a * std::cos(t) * sr + b * std::sin(t) * cr;
    }
    double dx, dy;
    ToPrintDevice(x, y, dx, dy);
    PrintPolylineStep(dx, dy, start);
  };
  emit(t0, true);
  double t = t0 + step;
  for (int n = 0; n < kMaxPolylinePoints; ++n) {
    bool last = false;
    if (t + step > t1 + 0.00005 || n == kMaxPolylinePoints - 1 || t + step == t) {
      t = t1;
      last = true;
    }
    emit(t, false);
    if (last) break;
    t = t + step;
  }
}

void TPrintForm::PrintCurve(int32_t block, int32_t n, bool closed) {
  if (!Window || block < 0 || size_t(block) >= Window->Doc.CurveBlocks.size() || n < 1) return;
  if (n > 100) n = 100;  // a block holds 100 points
  tgP100 spare;
  const tgDPoint* pts = Window->Doc.CurveBlocks.First(size_t(block), n, spare);
  tgDPoint P[100];
  for (int32_t i = 0; i < n; ++i) ToPrintDevice(pts[i].x, pts[i].y, P[i].x, P[i].y);
  auto at = [&](int32_t i) -> const tgDPoint& {
    if (closed) return P[((i % n) + n) % n];
    return P[i < 0 ? 0 : i >= n ? n - 1 : i];
  };
  PrintPolylineStep(P[0].x, P[0].y, true);
  const int32_t spans = closed ? n : n - 1;
  for (int32_t i = 1; i <= spans; ++i) {
    tgDPoint q[4];
    CurveSpanBezier(at(i - 2), at(i - 1), at(i), at(i + 1), q);
    for (int k = 1; k <= 20; ++k) {
      const tgDPoint p = CubicBezierPoint(q, k * 0.05);
      PrintPolylineStep(p.x, p.y, false);
    }
  }
}
