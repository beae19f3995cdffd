#include "cam/CamPaths.h"

#include <cmath>
#include <cstdio>

#include "base/Config.h"
#include "base/MainFormState.h"
#include "cam/CamJob.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"

namespace cam {
namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kHitColour = 21;
constexpr int32_t kXorColour = 22;
// More circles than this on one move are not told apart on any screen; the bound keeps a
// tiny radius on a long move from stalling the redraw.
constexpr int32_t kMaxDivisions = 1000000;

void Unit(double x1, double y1, double x2, double y2, double& ux, double& uy) {
  const double d = std::hypot(x2 - x1, y2 - y1);
  if (d > 0 && std::isfinite(d)) {
    ux = (x2 - x1) / d, uy = (y2 - y1) / d;
  } else {
    ux = uy = 0;
  }
}

void Circle(TMDIChild& W, double x, double y, double r) { W.DrawWorldArc(x, y, r, 0.0, kTwoPi); }

void Head(TMDIChild& W, double tx, double ty, double dx, double dy, double sx, double sy) {
  const double L = W.MetricArrowLen, H = W.MetricArrowHalfWidth;
  const double bx = tx - L / 2 * dx, by = ty - L / 2 * dy;
  const double q1x = bx + H / 2 * sx, q1y = by + H / 2 * sy;
  const double q2x = bx - H / 2 * sx, q2y = by - H / 2 * sy;
  W.DrawWorldLine(tx, ty, q1x, q1y);
  W.DrawWorldLine(tx, ty, q2x, q2y);
  W.DrawWorldLine(q1x, q1y, q2x, q2y);
}

bool FinePass() { return ConfigDlg().FinePass; }

void ToolCircles(TMDIChild& W, const tgClData& d) {
  const double r = d.V6;
  if (d.Kind == 101) {
    if (FinePass()) {
      const double len = std::hypot(d.V3 - d.V1, d.V4 - d.V2);
      double ux, uy;
      Unit(d.V1, d.V2, d.V3, d.V4, ux, uy);
      const int32_t n = FinePassDivisions(len, r);
      for (int32_t i = 0; i <= n; ++i) {
        const double t = n == 0 ? len : len * i / n;
        Circle(W, d.V1 + t * ux, d.V2 + t * uy, r);
      }
    } else {
      Circle(W, d.V3, d.V4, r);
    }
    return;
  }
  const bool ccw = d.Kind == 103;
  if (FinePass()) {
    const double sweep = std::fabs(d.V5 - d.V4);
    const double arcLen = sweep * 180.0 / M_PI * d.V3 * M_PI / 180.0;
    const int32_t n = FinePassDivisions(arcLen, r);
    for (int32_t i = 0; i <= n; ++i) {
      // Without divisions only the end of travel gets its circle.
      const double a = n == 0 ? (ccw ? d.V5 : d.V4) : ccw ? d.V5 - sweep * i / n : d.V4 + sweep * i / n;
      Circle(W, d.V1 + d.V3 * std::cos(a), d.V2 + d.V3 * std::sin(a), r);
    }
  } else {
    const double a = ccw ? d.V5 : d.V4;
    Circle(W, d.V1 + d.V3 * std::cos(a), d.V2 + d.V3 * std::sin(a), r);
  }
}

void DrawRecord(TMDIChild& W, const tgClData& d, bool highlight) {
  const int32_t c = highlight ? kHitColour : d.Colour;
  switch (d.Kind) {
    case 0:
    case 1:
    case 101:
      W.SetDrawPen(c, d.Kind == 0 ? 1 : 0, 1);
      ArrowSegment(W, d.V1, d.V2, d.V3, d.V4);
      break;
    case 2:
    case 102:
      W.SetDrawPen(c, 0, 1);
      ArcArrow(W, d.V1, d.V2, d.V3, d.V4, d.V5, true);
      break;
    case 3:
    case 103:
      W.SetDrawPen(c, 0, 1);
      ArcArrow(W, d.V1, d.V2, d.V3, d.V4, d.V5, false);
      break;
    case 11:
      W.SetDrawPen(c, 0, 1);
      W.DrawWorldLine(d.V1, d.V2, d.V3, d.V4);
      return;
    case 20:
    case 30:
    case 100:
      W.SetDrawPen(c, 0, 1);
      Circle(W, d.V1, d.V2, d.V3);
      return;
    case 1000:
    case 1001:
      W.SetDrawPen(c, d.Kind == 1000 ? 1 : 0, 1);
      ToolBand(W, d.V1, d.V2, d.V3, d.V4, d.V5);
      return;
    default:
      return;
  }
  if (d.Kind >= 101 && d.Kind <= 103) ToolCircles(W, d);
}

void AreaRectangle(TMDIChild& W) {
  const double* a = CamJob().AutoHoleArea;
  W.SetDrawPen(2, 1, 1);
  W.DrawWorldRectangle(a[0], a[2], a[1], a[3]);
}
}  // namespace

int32_t FinePassDivisions(double len, double r) {
  if (!(r > 0) || !std::isfinite(len) || !std::isfinite(r)) return 0;
  const double q = len / r;
  if (!(q < kMaxDivisions)) return kMaxDivisions;
  const int32_t n = int32_t(q);
  return n < 2 ? 2 : n;
}

void ArrowSegment(TMDIChild& W, double x1, double y1, double x2, double y2) {
  double ux, uy;
  Unit(x1, y1, x2, y2, ux, uy);
  Head(W, x2, y2, ux, uy, -uy, ux);
  W.DrawWorldLine(x1, y1, x2, y2);
}

void ArcArrow(TMDIChild& W, double cx, double cy, double r, double a0, double a1, bool clockwise) {
  W.DrawWorldArc(cx, cy, r, a0, a1);
  const double a = clockwise ? a0 : a1;
  const double tx = cx + r * std::cos(a), ty = cy + r * std::sin(a);
  double ux, uy;
  Unit(cx, cy, tx, ty, ux, uy);
  const double dx = clockwise ? uy : -uy, dy = clockwise ? -ux : ux;
  Head(W, tx, ty, dx, dy, ux, uy);
}

void ToolBand(TMDIChild& W, double x1, double y1, double x2, double y2, double w) {
  if (!(std::hypot(x2 - x1, y2 - y1) >= 0.00005)) return;
  ArrowSegment(W, x1, y1, x2, y2);
  Circle(W, x1, y1, w);
  Circle(W, x2, y2, w);
  double ux, uy;
  Unit(x1, y1, x2, y2, ux, uy);
  const double nx = uy, ny = -ux;
  W.DrawWorldLine(x1 + w * nx, y1 + w * ny, x2 + w * nx, y2 + w * ny);
  W.DrawWorldLine(x1 - w * nx, y1 - w * ny, x2 - w * nx, y2 - w * ny);
}

void DrawProcessPath(TMDIChild& W, int32_t stage, bool highlight) {
  if (stage < 0 || size_t(stage) >= ProcessList().size()) return;
  for (const tgClData& d : ProcessList()[size_t(stage)].ClData) DrawRecord(W, d, highlight);
}

void DrawCamPaths(TMDIChild& W) {
  W.DrawCanvas->SetPenMode(platform::PenMode::Copy);
  const TMainFormState& f = W.Form();
  const TCamJob& job = CamJob();
  if (f.CamMode == 1) {
    const TCamGrid& g = f.CutGrid;
    if (g.Tag > 0) {
      tgCamPoint prev = job.CamStartPoint;
      for (int32_t row = 0; row < g.RowCount(); ++row) {
        int32_t index = -1;
        const tgCamStge* st = StageOfRow(g, row, &index);
        if (!st) continue;  // a row naming no stage has no path
        W.SetDrawPen(12, 1, 1);
        ArrowSegment(W, prev.x, prev.y, st->StartX, st->StartY);
        prev = {st->EndX, st->EndY};
        DrawProcessPath(W, index, false);
      }
    }
    AreaRectangle(W);
  } else if (f.CamMode == 2) {
    const TCamGrid& g = f.MillGrid;
    if (!f.MillShowPathDown && g.Tag > 0)
      for (int32_t row = 0; row < g.RowCount(); ++row) {
        int32_t index = -1;
        if (StageOfRow(g, row, &index)) DrawProcessPath(W, index, false);
      }
    const std::vector<tgHole>& holes = HoleList();
    if (f.CommandId == 9101 && !holes.empty()) {
      for (size_t i = 0; i < holes.size(); ++i) {
        char label[24];
        std::snprintf(label, sizeof label, "%i", int(i + 1));
        W.DrawWorldLabel(holes[i].X, holes[i].Y, 15, 12, label);
        W.DrawWorldDot(holes[i].X, holes[i].Y, 12);
      }
    } else if (f.CommandId == 9113 && !holes.empty()) {
      for (size_t i = 1; i < holes.size(); ++i) {
        W.SetDrawPen(12, holes[i].Flag ? 1 : 0, 1);
        ToolBand(W, holes[i - 1].X, holes[i - 1].Y, holes[i].X, holes[i].Y, job.CamToolDiameter / 2);
      }
    }
    AreaRectangle(W);
  }
}

void HighlightProcessPath(TMDIChild& W, int32_t stage) {
  TMainFormState& f = W.Form();
  if (f.CamMode != 1 && f.CamMode != 2) return;
  // A stage the rows do not name is not highlighted (nothing to list either).
  if (stage < 0 || size_t(stage) >= ProcessList().size()) return;
  const TCamGrid& g = f.CamMode == 1 ? f.CutGrid : f.MillGrid;
  for (int32_t row = 0; row < g.RowCount(); ++row) {
    int32_t index = -1;
    if (!StageOfRow(g, row, &index)) continue;
    DrawProcessPath(W, index, index == stage);
    if (f.CamMode == 2 && index == stage) {
      const std::vector<std::string>& lines = ProcessList()[size_t(stage)].NcText3;
      f.MillInfoGrid = lines.empty() ? std::vector<std::string>{std::string()} : lines;
    }
  }
}

void MillToolRubberBand(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  W->DrawCanvas->SetPenMode(platform::PenMode::NotXor);
  W->SetDrawPen(kXorColour, 0, 1);
  TCamJob& job = CamJob();
  if (flags & 1) {
    W->RubberBandKind = 40;
    job.BandAnchor = job.BandLast = {x, y};
    return;
  }
  if (W->Form().MillMouseCtrlDown) {
    if (std::fabs(job.BandAnchor.x - x) > std::fabs(job.BandAnchor.y - y))
      y = job.BandAnchor.y;
    else
      x = job.BandAnchor.x;
  }
  if (flags & 2) {
    W->RubberBandKind = 40;
    job.BandAnchor = {x, y};
  }
  const double w = job.CamToolDiameter / 2;
  if (flags & 0x20) ToolBand(*W, job.BandAnchor.x, job.BandAnchor.y, job.BandLast.x, job.BandLast.y, w);
  if (flags & 0x40) {
    ToolBand(*W, job.BandAnchor.x, job.BandAnchor.y, x, y, w);
    job.BandLast = {x, y};
  }
}

}  // namespace cam

namespace {
// The redraw draws the job's paths through the window's hook; kind 40 is the mouse mill's.
const bool kCamPathsInstalled = [] {
  TMDIChild::CamPathsHook() = [](TMDIChild& W) { cam::DrawCamPaths(W); };
  return true;
}();
const TRubberBandRegistrar kRegisterMillBand(40, cam::MillToolRubberBand);
}  // namespace
