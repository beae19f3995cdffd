// The view transform of a document window: world millimetres to client pixels and back,
// the clip rectangle, zooming about the window centre and fitting the view to the paper.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "document/Geometry.h"
#include "platform/Parts.h"
#include "platform/Ui.h"
#include "render/DocView.h"
#include "render/DrawHelpers.h"
#include "base/Config.h"

namespace {

// The centre plus the pan, added as integers first (in 64 bits: a pan pushed to the limit
// of 32 bits does not wrap).
inline double Origin(int32_t centre, int32_t pan) { return double(int64_t(centre) + int64_t(pan)); }

// Helper threads measuring a large drawing for fitting, beside the caller's.
constexpr size_t kFitHelpers = 3;

// Paper extent (width x height in mm, landscape, each side 2.5 mm more than the sheet).
void PaperExtent(int paper, double& w, double& h) {
  static const double kSizes[5][2] = {
      {1191.5, 843.5}, {843.5, 596.5}, {596.5, 422.5}, {422.5, 299.5}, {299.5, 212.5}};
  int i = paper >= 0 && paper <= 4 ? paper : 4;
  w = kSizes[i][0];
  h = kSizes[i][1];
}

}  // namespace

void TDocView::SizeClientArea(int32_t clientWidth, int32_t clientHeight) {
  ClientWidth = clientWidth;
  ClientHeight = clientHeight;
  ClipLeft = 1;
  ClipTop = 0;
  ClipRight = clientWidth - 1;
  ClipBottom = clientHeight - 1;
  CentreX = clientWidth / 2;
  CentreY = clientHeight / 2;
}

void TDocView::ScreenToWorld(int32_t px, int32_t py, double& x, double& y) const {
  const double s = Zoom * PixelsPerMm;
  x = (double(px) - Origin(CentreX, PanX)) / s;
  y = -(double(py) - Origin(CentreY, PanY)) / s;
}

void TDocView::ScreenToWorldOnGrid(int32_t px, int32_t py, double& x, double& y) const {
  // A grid step of 0 or less (or not a number) would divide by zero: the point is then taken
  // as it is, without rounding to a grid.
  if (!(GridStep > 0) || !std::isfinite(GridStep)) {
    ScreenToWorld(px, py, x, y);
    return;
  }
  const double s = Zoom * PixelsPerMm;
  x = RoundAway((double(px) - Origin(CentreX, PanX)) / s / GridStep) * GridStep;
  y = -RoundAway((double(py) - Origin(CentreY, PanY)) / s / GridStep) * GridStep;
}

bool TDocView::CursorToWorld(double& x, double& y) const {
  int32_t cx = CentreX, cy = CentreY;
  bool known = CursorClientPos && CursorClientPos(cx, cy);
  if (!known) cx = CentreX, cy = CentreY;
  ScreenToWorld(cx, cy, x, y);
  return known;
}

bool TDocView::ClipSegment(double& x1, double& y1, double& x2, double& y2) const {
  // Ends that are not finite have no visible part that could be computed.
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
  for (int guard = 0; guard < 16; ++guard) {
    uint8_t c1 = ClipOutCode(x1, y1), c2 = ClipOutCode(x2, y2);
    if ((c1 | c2) == 0) return true;
    if (c1 & c2) return false;
    ClipSegmentPass(c1, c2, ClipLeft, ClipRight, ClipTop, ClipBottom, x1, y1, x2, y2);
  }
  return ClipOutCode(x1, y1) == 0 && ClipOutCode(x2, y2) == 0;
}

void TDocView::ClipRectToWorld(double& x1, double& y1, double& x2, double& y2) const {
  ScreenToWorld(TruncToInt(ClipLeft), TruncToInt(ClipTop), x1, y1);
  ScreenToWorld(TruncToInt(ClipRight), TruncToInt(ClipBottom), x2, y2);
}

bool TDocView::SetZoom(double z) {
  // Written so that NaN fails too.
  if (!(z >= kMinZoom && z <= kMaxZoom)) {
    platform::Beep();
    return false;
  }
  double wx, wy, px, py;
  ScreenToWorld(CentreX, CentreY, wx, wy);
  Zoom = z;
  WorldToScreen(wx, wy, px, py);
  PanX = TruncToInt(CentreX - (px - PanX));
  PanY = TruncToInt(CentreY - (py - PanY));
  return true;
}

void TDocView::BringPointIntoView(double x, double y) {
  double px, py;
  WorldToScreen(x, y, px, py);
  if (ClipOutCode(px, py) == 0) return;
  if (!std::isfinite(px) || !std::isfinite(py)) return;
  PanX = TruncToInt(PanX + (CentreX - px));
  PanY = TruncToInt(PanY + (CentreY - py));
  RedrawView(true);
}

namespace {

// The extent of points added one after another; every point not finite is no extent. A run
// measured on its own and then taken into another gives exactly what adding its points
// there in turn gives: min and max keep the first of equal values (the first of -0 and +0),
// and an empty run's infinities change nothing.
struct TFitExtent {
  double XMin = std::numeric_limits<double>::infinity(), YMin = std::numeric_limits<double>::infinity();
  double XMax = -std::numeric_limits<double>::infinity(), YMax = -std::numeric_limits<double>::infinity();
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;  // a damaged coordinate is no extent
    XMin = std::min(XMin, x), XMax = std::max(XMax, x);
    YMin = std::min(YMin, y), YMax = std::max(YMax, y);
  }
  void Take(const TFitExtent& later) {
    XMin = std::min(XMin, later.XMin), XMax = std::max(XMax, later.XMax);
    YMin = std::min(YMin, later.YMin), YMax = std::max(YMax, later.YMax);
  }
};

// The points of the visible elements [from, to) of the current page.
void AddElementExtents(const TDocument& doc, const tgPage& page, int32_t from, int32_t to, TFitExtent& ext) {
  for (int32_t i = from; i < to; ++i) {
    const tgDrawBase& e = doc.Elements[size_t(i)];
    if (e.Deleted || e.Page != doc.CurrentPage) continue;
    if (e.Layer < 0 || size_t(e.Layer) >= page.Layers.size() || !page.Layers[size_t(e.Layer)].Visible) continue;
    switch (e.Kind) {
      case kPoint:
      case kSymbol: ext.Add(e.D(0), e.D(1)); break;
      case kLine:
        ext.Add(e.D(0), e.D(1));
        ext.Add(e.D(2), e.D(3));
        break;
      case kCircle:
        ext.Add(e.D(0) - e.D(2), e.D(1) - e.D(2));
        ext.Add(e.D(0) + e.D(2), e.D(1) + e.D(2));
        break;
      case kArc: {
        double cx = e.D(0), cy = e.D(1), r = e.D(2), a0 = e.D(3), a1 = e.D(4);
        // Every point added below lies within the circle's box (a sine or cosine is at most 1
        // and rounding keeps the order): a box strictly inside the extent so far changes
        // nothing, and the ends need no sine or cosine.
        const double ar = std::fabs(r);
        if (cx - ar > ext.XMin && cx + ar < ext.XMax && cy - ar > ext.YMin && cy + ar < ext.YMax) break;
        ext.Add(cx + r * std::cos(a0), cy + r * std::sin(a0));
        ext.Add(cx + r * std::cos(a1), cy + r * std::sin(a1));
        bool extreme[4];
        ArcExtremes(a0, a1, extreme);
        if (extreme[0]) ext.Add(cx + r, cy);
        if (extreme[1]) ext.Add(cx, cy + r);
        if (extreme[2]) ext.Add(cx - r, cy);
        if (extreme[3]) ext.Add(cx, cy - r);
        break;
      }
      case kEllipse:
        ext.Add(e.D(0) - e.D(3), e.D(1) - e.D(3));
        ext.Add(e.D(0) + e.D(3), e.D(1) + e.D(3));
        break;
      case kCurve: {
        int32_t b = e.CurveBlock(), n = std::clamp(e.CurveCount(), 0, 100);
        if (b < 0 || size_t(b) >= doc.CurveBlocks.size()) break;
        for (int32_t k = 0; k < n; ++k) ext.Add(doc.CurveBlocks.Point(size_t(b), k).x, doc.CurveBlocks.Point(size_t(b), k).y);
        break;
      }
      case kHatch: {
        int32_t l = e.HatchList();
        if (l < 0 || size_t(l) >= doc.HatchLists.size()) break;
        for (const tgP2& s : doc.HatchLists[size_t(l)]) {
          ext.Add(s.x1, s.y1);
          ext.Add(s.x2, s.y2);
        }
        break;
      }
      case 16: case 17: case 18: case 19: case 21: case 22: case 23: case 24:
      case 32: case 33: case 34: case 35: case 36: case 37:
        ext.Add(e.D(0), e.D(1));
        break;
      default: break;
    }
  }
}

}  // namespace

bool TDocView::PaperFitBox(double box[4]) const {
  if (Doc.CurrentPage < 0 || size_t(Doc.CurrentPage) >= Doc.Pages.size()) return false;
  const tgPage& page = Doc.Pages[size_t(Doc.CurrentPage)];
  // A drawing scale of 0, below 0 or not a number (a damaged file) is drawn as 1.
  double d = page.DrawScale;
  if (!(d > 0) || !std::isfinite(d)) d = 1.0;
  double w, h;
  PaperExtent(page.Paper, w, h);
  w /= d;
  h /= d;
  if (page.Direction != 0) std::swap(w, h);
  // The paper first, then the elements in their order. A large drawing is measured in runs
  // of elements by several threads, each run on its own, and the runs taken in order.
  TFitExtent ext;
  ext.XMin = page.OriginX, ext.YMin = page.OriginY, ext.XMax = page.OriginX + w, ext.YMax = page.OriginY + h;
  const int32_t count = std::min<int32_t>(Doc.ElementCount, int32_t(Doc.Elements.size()));
  const size_t run = size_t(std::max<int32_t>(FitRunElements, 1));
  const size_t runs = count > 0 ? (size_t(count) + run - 1) / run : 0;
  if (runs <= 1) {
    AddElementExtents(Doc, page, 0, count, ext);
  } else {
    std::vector<TFitExtent> measured(runs);
    platform::RunParts(runs, platform::HelpersFor(runs, kFitHelpers), [&](size_t k) {
      const int32_t from = int32_t(k * run), to = int32_t(std::min(size_t(count), (k + 1) * run));
      AddElementExtents(Doc, page, from, to, measured[k]);
    });
    for (const TFitExtent& m : measured) ext.Take(m);
  }
  box[0] = ext.XMin, box[1] = ext.YMin, box[2] = ext.XMax, box[3] = ext.YMax;
  return true;
}

void TDocView::FitViewToPaper() {
  double box[4];
  if (!PaperFitBox(box)) return;
  const double xmin = box[0], ymin = box[1], xmax = box[2], ymax = box[3];
  const double bw = xmax - xmin, bh = ymax - ymin;
  const double winW = (ClipRight - ClipLeft) * 0.28, winH = (ClipBottom - 0.0) * 0.28;
  double z = (bh / winH >= bw / winW) ? winH / bh * 0.98 : winW / bw * 0.98;
  const double cx = xmin + (xmax - xmin) * 0.5, cy = ymin + (ymax - ymin) * 0.5;
  // A window without area or a box without size gives no usable zoom: take the small one.
  if (!std::isfinite(z) || !(z >= 0.00005)) {
    PanX = std::isfinite(z) ? TruncToInt(-cx * z * PixelsPerMm) : 0;
    PanY = std::isfinite(z) ? TruncToInt(cy * z * PixelsPerMm - 2) : 0;
    Zoom = 0.001;
  } else {
    PanX = TruncToInt(-cx * z * PixelsPerMm);
    PanY = TruncToInt(cy * z * PixelsPerMm - 2);
    Zoom = z;
  }
  ShowScale();
}

void TDocView::SetDimMetrics(double k) {
  const TConfigDlg& c = ConfigDlg();
  MetricArrowLen = c.ArrowLen * k;
  MetricArrowHalfWidth = c.ArrowWidth * 0.5 * k;
  MetricDotRadius = c.DimDotDia * 0.5 * k;
  MetricOutLen = c.DimOutLen * k;
  MetricOverLen = c.DimOverLen * k;
  MetricSpace = c.DimSpace * k;
  MetricTextShift = c.DimTextShift * k;
  MetricCharHalf = c.DimCharSize * 0.5 * k;
  MetricCharSize = c.DimCharSize;
  MetricTolCharSize = c.DimCharSize * 0.666;
}

void TDocView::RedrawView(bool direct) {
  if (RedrawHook) {
    RedrawHook(direct);
  } else {
    platform::Canvas* c = direct ? WindowCanvas : DrawCanvas;
    c->SetBrushColour(ColourOf(17));
    c->SetBrushStyle(platform::BrushStyle::Solid);
    c->FillRect(0, 0, c->Width(), c->Height());
  }
  if (RequestRepaint) RequestRepaint();
}
