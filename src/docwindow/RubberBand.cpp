// The pick box, the highlight list and the rubber bands of the document window.
#include "docwindow/RubberBand.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "document/CircleGeometry.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/HitTest.h"
#include "docwindow/Input.h"
#include "docwindow/MDIChild.h"
#include "document/Geometry.h"
#include "render/DrawHelpers.h"
#include "base/MainFormState.h"

namespace {

constexpr int32_t kXorColour = 22;
constexpr int32_t kKinds = 41;  // kinds 0 .. 40

// ---------------------------------------------------------------- remembered shapes
// What one call of a kind drew: segments, arcs (full circles as 0 .. 2 pi), exploded
// display-list entries, texts and a curve through pass points.
struct TText {
  double X = 0, Y = 0, Angle = 0, Height = 0;
  std::string Text, Font;
  bool Multi = false;
  int32_t Longest = 0, Lines = 0, Align = 0;
  bool Slant = false;
};
struct TShape {
  std::vector<std::array<double, 4>> Segments;
  std::vector<std::array<double, 5>> Arcs;
  std::vector<tgDrawBuf> Entries;
  std::vector<TText> Texts;
  std::vector<tgDPoint> Curve;
  bool CurveClosed = false;

  bool Empty() const {
    return Segments.empty() && Arcs.empty() && Entries.empty() && Texts.empty() && Curve.size() < 2;
  }
  void Clear() { *this = TShape(); }
  void Segment(double x1, double y1, double x2, double y2) { Segments.push_back({x1, y1, x2, y2}); }
  void Arc(double cx, double cy, double r, double a0, double a1) { Arcs.push_back({cx, cy, r, a0, a1}); }
  // The four sides in the order DrawWorldRectangle draws them.
  void Rectangle(double x1, double y1, double x2, double y2) {
    Segment(x1, y1, x2, y1);
    Segment(x2, y1, x2, y2);
    Segment(x1, y2, x2, y2);
    Segment(x1, y1, x1, y2);
  }
};

// The state of one kind: its fixed inputs, the point it drew for last and the shape it drew,
// and whether that shape is on the screen now.
struct TKindState {
  tgDPoint A{0, 0}, B{0, 0};
  double Theta = 0, Radius = 0, Start = 0, End = 0;
  int32_t Source = -1;  // kinds 18, 19, 21: the element the preview was copied from
  std::string File;     // kinds 20, 21: the symbol file
  tgDPoint P{0, 0};
  TShape Shape;
  bool Shown = false;
};
TKindState g_state[kKinds];

// A kind's state as it was when an interrupting command started the same kind: the
// suspended command's preview comes back from it when the command resumes.
struct TSuspended {
  bool Valid = false;
  int32_t Kind = 0;
  TKindState State;
  tgDrawBase Preview{};
};
TSuspended g_suspended;

TRubberBandRoutine g_registered[kKinds] = {};
// Set while DrawRubberBand runs with the erase flag alone: the window resumes a suspended
// command and puts its remembered shape back on the screen.
bool g_resuming = false;
std::string g_symbolFile;
bool g_symbolFileSet = false;

bool Finite2(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// ---------------------------------------------------------------- drawing
// The pen protocol: not-XOR, the XorColor pen of width 1; copy mode again at the end.
class TXorPen {
 public:
  TXorPen(TMDIChild* w, int32_t lineType) : w_(w) {
    w_->DrawCanvas->SetPenMode(platform::PenMode::NotXor);
    w_->SetDrawPen(kXorColour, lineType, 1);
  }
  ~TXorPen() {
    w_->DrawCanvas->SetPenMode(platform::PenMode::Copy);
    if (w_->RequestRepaint) w_->RequestRepaint();
  }
  TXorPen(const TXorPen&) = delete;
  TXorPen& operator=(const TXorPen&) = delete;

 private:
  TMDIChild* w_;
};

// The curve through the points as a curve element is drawn: spans of cubic Beziers in
// pixels, 20 steps each; an open curve repeats its end points as their own neighbours, a
// closed one wraps around.
void DrawCurvePoints(TMDIChild* W, const std::vector<tgDPoint>& pts, bool closed) {
  const int32_t n = int32_t(pts.size());
  if (n < 2) return;
  std::vector<tgDPoint> p(pts.size());
  for (int32_t i = 0; i < n; ++i) W->WorldToScreen(pts[size_t(i)].x, pts[size_t(i)].y, p[size_t(i)].x, p[size_t(i)].y);
  auto span = [&](const tgDPoint& p0, const tgDPoint& p1, const tgDPoint& p2, const tgDPoint& p3) {
    tgDPoint q[4];
    CurveSpanBezier(p0, p1, p2, p3, q);
    for (int k = 1; k <= 20; ++k) {
      const tgDPoint b = CubicBezierPoint(q, 0.05 * k);
      W->PolylineStep(b.x, b.y, false);
    }
  };
  W->PolylineStep(p[0].x, p[0].y, true);
  if (!closed) {
    auto at = [&](int32_t i) { return p[size_t(i < 0 ? 0 : i > n - 1 ? n - 1 : i)]; };
    for (int32_t i = 0; i + 1 < n; ++i) span(at(i - 1), at(i), at(i + 1), at(i + 2));
  } else {
    auto at = [&](int32_t i) { return p[size_t(((i % n) + n) % n)]; };
    for (int32_t i = 0; i < n; ++i) span(at(i - 1), at(i), at(i + 1), at(i + 2));
  }
}

// Draws a shape with the current (XOR) pen.
void DrawShape(TMDIChild* W, const TShape& s, int32_t lineType) {
  for (const auto& g : s.Segments) W->DrawWorldLine(g[0], g[1], g[2], g[3]);
  for (const auto& a : s.Arcs) W->DrawWorldArc(a[0], a[1], a[2], a[3], a[4]);
  if (!s.Entries.empty()) {
    // Every part in the XOR pen, whatever pen it was exploded with.
    W->DisplayList.Clear();
    for (const tgDrawBuf& e : s.Entries) W->DisplayList.Add(e.Kind, kXorColour, 0, 1, e.Coord, e.Text, e.TextAttr);
    W->DrawDisplayList();
    W->SetDrawPen(kXorColour, lineType, 1);
  }
  for (const TText& t : s.Texts) {
    if (t.Multi)
      W->DrawMultiTextElement(t.X, t.Y, t.Angle, t.Height, t.Text, t.Font, t.Longest, t.Lines, t.Align, t.Slant);
    else
      W->DrawWorldText(t.X, t.Y, t.Angle, t.Height, t.Text, t.Slant);
  }
  DrawCurvePoints(W, s.Curve, s.CurveClosed);
}

// A kind's start: the suspended command's state is kept when an interrupting command starts
// the same kind; a normal command's start forgets any kept state.
void Touch(int32_t kind, TMDIChild* W) {
  const TMainFormState& f = W->Form();
  if (f.CommandId < 0) {
    if (f.SavedRubberBand == kind && !(g_suspended.Valid && g_suspended.Kind == kind)) {
      g_suspended.Valid = true;
      g_suspended.Kind = kind;
      g_suspended.State = g_state[kind];
      g_suspended.Preview = W->PreviewElement;
    }
  } else {
    g_suspended.Valid = false;
  }
}

// A kind's start (with `current` it becomes the window's rubber band): whatever it drew
// before was taken off the screen by the command, so nothing of it is remembered.
void Start(TMDIChild* W, int32_t kind, bool current) {
  Touch(kind, W);
  g_state[kind].Shape.Clear();
  g_state[kind].Shown = false;
  if (current) W->RubberBandKind = kind;
}

// The erase and draw steps every kind shares. compute(px, py, shape) fills the shape for P
// and answers whether there is one.
template <class F>
void EraseAndDraw(TMDIChild* W, int32_t kind, int flags, double px, double py, F compute, int32_t lineType = 0) {
  const bool erase = flags & 0x20, draw = flags & 0x40;
  if (!erase && !draw) return;
  TKindState& k = g_state[kind];
  TXorPen pen(W, lineType);
  if (erase) {
    // Resuming puts the remembered shape back; any other erase takes it off.
    const bool show = g_resuming && !draw;
    if (!k.Shape.Empty() && k.Shown != show) {
      DrawShape(W, k.Shape, lineType);
      k.Shown = show;
    }
  }
  if (draw) {
    // Without the erase flag the screen holds nothing of this kind (a start, or a full
    // redraw that has painted over it).
    if (!erase) k.Shown = false;
    TShape s;
    k.P = {px, py};
    if (Finite2(px, py) && compute(px, py, s) && !s.Empty()) {
      DrawShape(W, s, lineType);
      k.Shape = std::move(s);
      k.Shown = true;
    } else {
      k.Shape.Clear();
      k.Shown = false;
    }
  }
}

// ---------------------------------------------------------------- shapes of the kinds

void LengthDimensionShape(double x1, double y1, double x2, double y2, double px, double py, TShape& s) {
  if (PointDistance(x1, y1, x2, y2) < geom::kTol) return;
  if (std::fabs(x1 - x2) >= geom::kTol && FootWithinSegment(x1, py, x2, py, px, py)) {
    s.Segment(x1, y1, x1, py);
    s.Segment(x2, y2, x2, py);
    s.Segment(x1, py, x2, py);
  } else {
    s.Segment(x1, y1, px, y1);
    s.Segment(x2, y2, px, y2);
    s.Segment(px, y1, px, y2);
  }
}

void LinearDimensionShape(double x1, double y1, double x2, double y2, double px, double py, double theta, TShape& s) {
  const double ux = std::cos(theta), uy = std::sin(theta);
  const double qx = px + 100.0 * std::sin(theta), qy = py - 100.0 * std::cos(theta);
  double f[2][2];
  const double pts[2][2] = {{x1, y1}, {x2, y2}};
  for (int i = 0; i < 2; ++i) {
    const double a = SignedLineDistance(qx, qy, px, py, pts[i][0], pts[i][1]);
    f[i][0] = pts[i][0] + a * ux;
    f[i][1] = pts[i][1] + a * uy;
    if (std::fabs(a) > geom::kTol) {
      s.Segment(pts[i][0], pts[i][1], f[i][0], f[i][1]);
    } else {
      f[i][0] = pts[i][0];
      f[i][1] = pts[i][1];
    }
  }
  s.Segment(f[0][0], f[0][1], f[1][0], f[1][1]);
}

// The curve preview's points (kinds 9 and 10), the cursor point already in its slot; fewer
// than two when there is nothing to draw.
std::vector<tgDPoint> CurvePoints(const TMDIChild* W, bool edit) {
  const int32_t count = W->EnteredCount < 0 ? 0 : W->EnteredCount > 100 ? 100 : W->EnteredCount;
  int32_t n = edit ? count : count + 1;
  if (count < 2) return {};
  const tgDPoint* p = W->EnteredPoints;
  if (n >= 2 && std::fabs(p[n - 1].x - p[n - 2].x) < 0.1 && std::fabs(p[n - 1].y - p[n - 2].y) < 0.1) --n;
  return std::vector<tgDPoint>(p, p + n);
}

// Kinds 9 and 10 leave everything as it is when P lies exactly on a collected point (for
// kind 10 one other than the edited one) or fewer than two points are collected.
bool CurveLeavesAlone(const TMDIChild* W, double px, double py, bool edit) {
  const int32_t count = W->EnteredCount < 0 ? 0 : W->EnteredCount > 100 ? 100 : W->EnteredCount;
  if (count < 2) return true;
  for (int32_t i = 0; i < count; ++i) {
    if (edit && i == W->EditedPassPoint) continue;
    if (W->EnteredPoints[i].x == px && W->EnteredPoints[i].y == py) return true;
  }
  return false;
}

// The exploded form of a preview record (kinds 18 and 19): the record is measured by its
// kind's drawer as if it were the element it was copied from.
//
// The drawers explode document elements by index; until they take a record, the record is
// put into the slot of the element it was copied from (or into a spare slot after the last
// element when it has none) for the one call, and the slot is given back at once.
void ExplodePreview(TMDIChild* W, const tgDrawBase& rec, int32_t source, TShape& s) {
  W->ClearDisplayList();
  if (source >= 0 && source < W->ElementCount && size_t(source) < W->Elements.size()) {
    const tgDrawBase saved = W->Elements[size_t(source)];
    W->Elements[size_t(source)] = rec;
    W->AnnotationToDisplayList(source);
    W->Elements[size_t(source)] = saved;
  } else {
    const int32_t slot = W->ElementCount;
    if (size_t(slot) >= W->Elements.size()) W->Elements.resize(size_t(slot) + 1, tgDrawBase{});
    const tgDrawBase saved = W->Elements[size_t(slot)];
    W->Elements[size_t(slot)] = rec;
    ++W->ElementCount;
    W->AnnotationToDisplayList(slot);
    --W->ElementCount;
    W->Elements[size_t(slot)] = saved;
  }
  s.Entries.assign(W->DisplayList.begin(), W->DisplayList.end());
}

// The symbol of kinds 20 and 21 exploded at P with the preview's angle and scale, every part
// in the caller's (XOR) pen.
void SymbolShape(TMDIChild* W, const tgDrawBase& rec, const std::string& file, double px, double py, TShape& s) {
  W->ClearDisplayList();
  W->SymbolToDisplayList(px, py, rec.D(2), rec.D(3), file, 1);
  s.Entries.assign(W->DisplayList.begin(), W->DisplayList.end());
}

// Kind 19: the point of the preview that follows the cursor, by element kind and
// DragPointIndex; -1 when none does.
int32_t DraggedPoint(uint8_t kind, int32_t index) {
  switch (kind) {
    case kText:
    case kMultiText:
    case kRoughness:
    case kFinish: return 0;
    case kArrowText:
    case kArrow1:
    case kBalloon: return index >= 0 && index <= 1 ? index : -1;
    case kArrow2:
    case kGeoTolerance: return index >= 0 && index <= 2 ? index : -1;
    case kArrow3: return index >= 0 && index <= 3 ? index : -1;
    default: return -1;
  }
}

std::string PoolString(const TMDIChild* W, int32_t i) { return W->ElementString(i); }

void AnnotationShape(TMDIChild* W, const tgDrawBase& rec, int32_t source, TShape& s) {
  if (rec.Kind == kText) {
    TText t;
    t.X = rec.D(0), t.Y = rec.D(1), t.Angle = rec.D(2), t.Height = rec.D(3);
    t.Text = PoolString(W, rec.Str1);
    t.Slant = rec.TextSlant() != 0;
    if (!t.Text.empty()) s.Texts.push_back(std::move(t));
  } else if (rec.Kind == kMultiText) {
    TText t;
    t.Multi = true;
    t.X = rec.D(0), t.Y = rec.D(1), t.Angle = rec.D(2), t.Height = rec.D(3);
    t.Text = PoolString(W, rec.Str1);
    t.Font = PoolString(W, rec.Str2);
    t.Longest = rec.MultiLongestLine(), t.Lines = rec.MultiLineCount(), t.Align = rec.MultiAlign();
    t.Slant = rec.MultiSlant() != 0;
    if (!t.Text.empty()) s.Texts.push_back(std::move(t));
  } else {
    ExplodePreview(W, rec, source, s);
  }
}

}  // namespace

// ---------------------------------------------------------------- pick box and highlights

void DrawPickBox(TMDIChild* W, double x, double y) {
  if (!W) return;
  double px, py;
  W->WorldToScreen(x, y, px, py);
  const int32_t ix = TruncToInt(px), iy = TruncToInt(py);  // the biased pixel: rounded half away
  // A box that cannot touch the window is left out (its corners might not fit in 32 bits);
  // the same test leaves out its second drawing, so it still comes off as it went on.
  if (!(px > W->ClipLeft - 16 && px < W->ClipRight + 16 && py > W->ClipTop - 16 && py < W->ClipBottom + 16)) return;
  platform::Canvas& c = *W->DrawCanvas;
  const platform::BrushStyle brush = c.Brush().style;
  c.SetPenMode(platform::PenMode::NotXor);
  c.SetPen(ColourOf(kXorColour), 2, platform::PenStyle::Solid);
  c.SetBrushStyle(platform::BrushStyle::Clear);
  c.Rectangle(ix - 4, iy - 4, ix + 4, iy + 4);
  c.SetBrushStyle(brush);
  c.SetPenMode(platform::PenMode::Copy);
  if (W->RequestRepaint) W->RequestRepaint();
}

void ClearHighlights(TMDIChild* W) {
  if (!W) return;
  W->HighlightCount = 0;
  W->DrawCanvas->SetPenMode(platform::PenMode::Copy);
}

void PushHighlight(TMDIChild* W, int32_t code, double v0, double v1, double v2, double v3, double v4) {
  if (!W || W->HighlightCount < 0 || W->HighlightCount >= 8) return;
  W->HighlightList[W->HighlightCount++] = {code, {v0, v1, v2, v3, v4}};
}

void DrawHighlights(TMDIChild* W) {
  if (!W || W->HighlightCount <= 0) return;
  TXorPen pen(W, 0);
  const int32_t n = W->HighlightCount > 8 ? 8 : W->HighlightCount;
  for (int32_t i = 0; i < n; ++i) {
    const auto& h = W->HighlightList[i];
    const double* v = h.V;
    switch (h.Code) {
      case 1: W->DrawWorldLine(v[0], v[1], v[2], v[3]); break;
      case 2: W->DrawWorldArc(v[0], v[1], v[2], 0.0, geom::kTwoPi); break;
      case 3: W->DrawWorldArc(v[0], v[1], v[2], v[3], v[4]); break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------- the window's calls

namespace {

using TWindowRoutine = void (*)(TMDIChild* W, double x, double y, int flags);

TWindowRoutine RoutineOf(int32_t kind) {
  switch (kind) {
    case 2: return RubberBandLine;
    case 3: return RubberBandOrthoLine;
    case 4: return RubberBandRectangle;
    case 5: return RubberBandZoomRectangle;
    case 6: return RubberBandCentredRectangle;
    case 7: return RubberBandAspectRectangle;
    case 8: return RubberBandLineAtAngle;
    case 9: return RubberBandCurve;
    case 10: return RubberBandCurvePoint;
    case 11: return RubberBandCircleByCentre;
    case 13: return RubberBandCircleByDiameter;
    case 14: return RubberBandCircleBy3Points;
    case 15: return [](TMDIChild* W, double x, double y, int flags) { RubberBandArcRadius(W, x, y, flags); };
    case 16: return [](TMDIChild* W, double x, double y, int flags) { RubberBandMoveCircle(W, x, y, flags); };
    case 17: return RubberBandArcBy3Points;
    case 18: return [](TMDIChild* W, double x, double y, int flags) { RubberBandMoveDimension(W, x, y, flags); };
    case 19: return [](TMDIChild* W, double x, double y, int flags) { RubberBandAnnotation(W, x, y, flags); };
    case 20: return [](TMDIChild* W, double x, double y, int flags) { RubberBandSymbol(W, x, y, flags); };
    case 21: return [](TMDIChild* W, double x, double y, int flags) { RubberBandMoveSymbol(W, x, y, flags); };
    case 23: return RubberBandLengthDimension;
    case 24: return RubberBandLinearDimension;
    case 25: return RubberBandChamferDimension;
    case 26: return RubberBandDiameterDimension;
    case 27: return RubberBandRadiusDimension;
    case 29: return RubberBandAngleDimension;
    case 30: return RubberBandCoordinateDimension;
    case 31: return RubberBandProgressiveDimension;
    default: return kind >= 0 && kind < kKinds ? g_registered[kind] : nullptr;
  }
}

}  // namespace

void RegisterRubberBandKind(int32_t kind, TRubberBandRoutine routine) {
  if (kind >= 0 && kind < kKinds) g_registered[kind] = routine;
}

void DrawRubberBand(TMDIChild* W, int flags) {
  if (!W) return;
  // The full redraw calls with the draw flag alone: the symbols and annotations it drew may
  // have changed with the settings or their files, so their cached boxes are measured again.
  if (flags == 0x40) hit::InvalidateHitBoxes();
  const int32_t kind = W->RubberBandKind;
  const TWindowRoutine routine = RoutineOf(kind);
  if (!routine) return;
  const bool resuming = flags == 0x20;
  if (resuming && g_suspended.Valid && g_suspended.Kind == kind && W->Form().CommandId >= 0) {
    // The interrupting command used this kind too: the resumed command's own state returns.
    g_state[kind] = g_suspended.State;
    if (kind >= 18 && kind <= 21) W->PreviewElement = g_suspended.Preview;
    g_suspended.Valid = false;
  }
  g_resuming = resuming;
  routine(W, W->LastInputPoint.x, W->LastInputPoint.y, flags);
  g_resuming = false;
}

void EraseRubberBand(TMDIChild* W) {
  if (!W) return;
  if (const TWindowRoutine routine = RoutineOf(W->RubberBandKind)) {
    g_resuming = false;
    routine(W, W->LastInputPoint.x, W->LastInputPoint.y, 0x20);
  }
  W->RubberBandKind = 0;
  W->DrawCanvas->SetPenMode(platform::PenMode::Copy);
}

bool RubberBandShown(int32_t kind) { return kind >= 0 && kind < kKinds && g_state[kind].Shown; }

TRubberBandOutline RubberBandRemembered(int32_t kind) {
  TRubberBandOutline o;
  if (kind < 0 || kind >= kKinds) return o;
  const TShape& s = g_state[kind].Shape;
  o.Segments = s.Segments;
  o.Arcs = s.Arcs;
  o.Entries = s.Entries.size();
  o.Texts = s.Texts.size();
  o.CurvePoints = s.Curve.size();
  return o;
}

void ResetRubberBands() {
  for (auto& s : g_state) s = TKindState();
  g_suspended = TSuspended();
  g_resuming = false;
  g_symbolFile.clear();
  g_symbolFileSet = false;
}

void SetSymbolPreviewFile(const std::string& file) {
  g_symbolFile = file;
  g_symbolFileSet = true;
}

// ---------------------------------------------------------------- kinds 2 to 8

void RubberBandLine(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[2];
  if (flags & 0x02) {
    Start(W, 2, true);
    k.A = {x, y};
  }
  EraseAndDraw(W, 2, flags, x, y, [&](double px, double py, TShape& s) {
    s.Segment(k.A.x, k.A.y, px, py);
    return true;
  });
}

void RubberBandOrthoLine(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[3];
  if (flags & 0x02) {
    Start(W, 3, true);
    k.A = {x, y};
  }
  EraseAndDraw(W, 3, flags, x, y, [&](double px, double py, TShape& s) {
    // Equal differences give the vertical segment.
    if (std::fabs(k.A.x - px) > std::fabs(k.A.y - py))
      s.Segment(k.A.x, k.A.y, px, k.A.y);
    else
      s.Segment(k.A.x, k.A.y, k.A.x, py);
    return true;
  });
}

namespace {
void CornerRectangle(TMDIChild* W, int32_t kind, double x, double y, int flags, int32_t lineType) {
  if (!W) return;
  TKindState& k = g_state[kind];
  if (flags & 0x02) {
    Start(W, kind, true);
    k.A = {x, y};
  }
  EraseAndDraw(
      W, kind, flags, x, y,
      [&](double px, double py, TShape& s) {
        s.Rectangle(k.A.x, k.A.y, px, py);
        return true;
      },
      lineType);
}
}  // namespace

void RubberBandRectangle(TMDIChild* W, double x, double y, int flags) { CornerRectangle(W, 4, x, y, flags, 0); }
// Dotted, the zoom window's frame.
void RubberBandZoomRectangle(TMDIChild* W, double x, double y, int flags) { CornerRectangle(W, 5, x, y, flags, 2); }

void RubberBandCentredRectangle(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[6];
  if (flags & 0x02) {
    Start(W, 6, true);
    k.A = {x, y};
  }
  EraseAndDraw(W, 6, flags, x, y, [&](double px, double py, TShape& s) {
    const double w = std::fabs(k.A.x - px), h = std::fabs(k.A.y - py);
    s.Rectangle(k.A.x - w, k.A.y - h, k.A.x + w, k.A.y + h);
    return true;
  });
}

void RubberBandAspectRectangle(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[7];
  if (flags & 0x02) {
    Start(W, 7, true);
    k.A = {x, y};
  }
  EraseAndDraw(W, 7, flags, x, y, [&](double px, double py, TShape& s) {
    double dx = px - k.A.x, dy = py - k.A.y;
    if (dx == 0) dx = 0.00005;
    if (dy == 0) dy = 0.00005;
    const double a = W->ImageAspect;
    double cx, cy;
    if (a > dy / dx) {
      cx = px;
      cy = k.A.y + dx * a;
    } else {
      cx = k.A.x + dy / a;
      cy = py;
    }
    // An aspect of 0 or one that is not a number has no corner to show.
    if (!Finite2(cx, cy)) return false;
    s.Rectangle(k.A.x, k.A.y, cx, cy);
    return true;
  });
}

void RubberBandLineAtAngle(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[8];
  if (flags & 0x02) {
    Start(W, 8, true);
    k.A = {x, y};
  }
  EraseAndDraw(W, 8, flags, x, y, [&](double px, double py, TShape& s) {
    const double t = W->CommandAngle;
    double ex = px, ey = py;
    double ix, iy;
    if (IntersectLines(k.A.x, k.A.y, k.A.x + 100.0 * std::cos(t), k.A.y + 100.0 * std::sin(t), px, py,
                       px + 100.0 * std::cos(t + geom::kHalfPi), py + 100.0 * std::sin(t + geom::kHalfPi), ix,
                       iy) == 1 &&
        Finite2(ix, iy)) {
      ex = ix;
      ey = iy;
    }
    s.Segment(k.A.x, k.A.y, ex, ey);
    return true;
  });
}

// ---------------------------------------------------------------- kinds 9 and 10, the curve

namespace {
void CurveKind(TMDIChild* W, int32_t kind, double x, double y, int flags) {
  if (!W) return;
  const bool edit = kind == 10;
  if (flags & 0x02) Start(W, kind, true);
  // With the cursor on a collected point (or too few points) the preview stays as it is;
  // an erase alone still takes the shown preview off.
  if ((flags & 0x40) && CurveLeavesAlone(W, x, y, edit)) {
    // With the erase flag (a mouse move) the preview on the screen stays. Without it the
    // screen holds none (a start, or a full redraw that painted over it), and none is
    // remembered, so that the next move does not take off a preview that is not there.
    if (!(flags & 0x20)) {
      g_state[kind].Shape.Clear();
      g_state[kind].Shown = false;
    }
    return;
  }
  EraseAndDraw(W, kind, flags, x, y, [&](double px, double py, TShape& s) {
    const int32_t count = W->EnteredCount < 0 ? 0 : W->EnteredCount > 100 ? 100 : W->EnteredCount;
    if (edit) {
      if (W->EditedPassPoint >= 0 && W->EditedPassPoint < count) W->EnteredPoints[W->EditedPassPoint] = {px, py};
    } else {
      // The slot after the last collected point: the list has room for 100 points and it.
      W->EnteredPoints[count] = {px, py};
    }
    s.Curve = CurvePoints(W, edit);
    s.CurveClosed = W->EnteredClosed != 0;
    return s.Curve.size() >= 2;
  });
}
}  // namespace

void RubberBandCurve(TMDIChild* W, double x, double y, int flags) { CurveKind(W, 9, x, y, flags); }
void RubberBandCurvePoint(TMDIChild* W, double x, double y, int flags) { CurveKind(W, 10, x, y, flags); }

void DrawCurvePreview(TMDIChild* W, bool edit) {
  if (!W) return;
  DrawCurvePoints(W, CurvePoints(W, edit), W->EnteredClosed != 0);
}

// ---------------------------------------------------------------- kinds 11 to 17, circles and arcs

void RubberBandCircleByCentre(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[11];
  if (flags & 0x02) {
    Start(W, 11, true);
    k.A = {x, y};
  }
  EraseAndDraw(W, 11, flags, x, y, [&](double px, double py, TShape& s) {
    s.Arc(k.A.x, k.A.y, PointDistance(k.A.x, k.A.y, px, py), 0.0, geom::kTwoPi);
    return true;
  });
}

void RubberBandCircleByDiameter(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[13];
  if (flags & 0x02) {
    Start(W, 13, true);
    k.A = {x, y};
  }
  EraseAndDraw(W, 13, flags, x, y, [&](double px, double py, TShape& s) {
    const double d = PointDistance(k.A.x, k.A.y, px, py);
    if (!(d >= 0.001)) return false;
    s.Arc((k.A.x + px) * 0.5, (k.A.y + py) * 0.5, d * 0.5, 0.0, geom::kTwoPi);
    return true;
  });
}

void RubberBandCircleBy3Points(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[14];
  if (flags & 0x02) {
    Start(W, 14, false);
    k.A = {x, y};
  }
  if (flags & 0x04) {
    Start(W, 14, true);
    k.B = {x, y};
  }
  EraseAndDraw(W, 14, flags, x, y, [&](double px, double py, TShape& s) {
    double cx, cy, r;
    if (!CircleThroughThreePoints(k.A.x, k.A.y, k.B.x, k.B.y, px, py, cx, cy, r)) return false;
    s.Arc(cx, cy, r, 0.0, geom::kTwoPi);
    return true;
  });
}

void RubberBandArcRadius(TMDIChild* W, double x, double y, int flags, double start, double end) {
  if (!W) return;
  TKindState& k = g_state[15];
  if (flags & 0x02) {
    Start(W, 15, true);
    k.A = {x, y};
    k.Start = start;
    k.End = end;
  }
  EraseAndDraw(W, 15, flags, x, y, [&](double px, double py, TShape& s) {
    s.Arc(k.A.x, k.A.y, PointDistance(k.A.x, k.A.y, px, py), k.Start, k.End);
    return true;
  });
}

void RubberBandMoveCircle(TMDIChild* W, double x, double y, int flags, double radius, double start, double end) {
  if (!W) return;
  TKindState& k = g_state[16];
  if (flags & 0x02) {
    Start(W, 16, true);
    k.A = {x, y};
    k.Radius = radius;
    k.Start = start;
    k.End = end;
  }
  EraseAndDraw(W, 16, flags, x, y, [&](double px, double py, TShape& s) {
    s.Arc(px, py, k.Radius, k.Start, k.End);
    return true;
  });
}

void RubberBandArcBy3Points(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[17];
  if (flags & 0x02) {
    Start(W, 17, false);
    k.A = {x, y};
  }
  if (flags & 0x04) {
    Start(W, 17, true);
    k.B = {x, y};
  }
  EraseAndDraw(W, 17, flags, x, y, [&](double px, double py, TShape& s) {
    double cx, cy, r;
    if (!CircleThroughThreePoints(k.A.x, k.A.y, k.B.x, k.B.y, px, py, cx, cy, r)) return false;
    const double as = AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, k.A.x, k.A.y));
    const double ap = AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, px, py));
    // Counter-clockwise from S to P when P lies left of S->M, else from P to S: the arc
    // passes through M either way.
    double a0 = ap, a1 = as;
    if (IsLeftOfLine(k.A.x, k.A.y, k.B.x, k.B.y, px, py)) {
      a0 = as;
      a1 = ap;
    }
    NormalizeArcAngles(a0, a1);
    s.Arc(cx, cy, r, a0, a1);
    return true;
  });
}

// ---------------------------------------------------------------- kinds 18 to 21, elements

void RubberBandMoveDimension(TMDIChild* W, double x, double y, int flags, int32_t element) {
  if (!W) return;
  TKindState& k = g_state[18];
  double px = x, py = y;
  if (flags & 0x02) {
    Start(W, 18, true);
    k.Source = element;
    if (element >= 0 && element < W->ElementCount && size_t(element) < W->Elements.size())
      W->PreviewElement = W->Elements[size_t(element)];
    // Drawn first where the dimension stands.
    px = W->PreviewElement.D(0);
    py = W->PreviewElement.D(1);
  }
  EraseAndDraw(W, 18, flags, px, py, [&](double qx, double qy, TShape& s) {
    W->PreviewElement.SetD(0, qx);
    W->PreviewElement.SetD(1, qy);
    ExplodePreview(W, W->PreviewElement, k.Source, s);
    return true;
  });
}

void RubberBandAnnotation(TMDIChild* W, double x, double y, int flags, int32_t element) {
  if (!W) return;
  TKindState& k = g_state[19];
  double px = x, py = y;
  if (flags & 0x02) {
    Start(W, 19, true);
    k.Source = element;
    if (element >= 0 && element < W->ElementCount && size_t(element) < W->Elements.size())
      W->PreviewElement = W->Elements[size_t(element)];
    // Drawn first with its own point where it is.
    const int32_t p = DraggedPoint(W->PreviewElement.Kind, W->DragPointIndex);
    if (p >= 0) {
      px = W->PreviewElement.D(2 * p);
      py = W->PreviewElement.D(2 * p + 1);
    }
  }
  EraseAndDraw(W, 19, flags, px, py, [&](double qx, double qy, TShape& s) {
    const int32_t p = DraggedPoint(W->PreviewElement.Kind, W->DragPointIndex);
    if (p >= 0) {
      W->PreviewElement.SetD(2 * p, qx);
      W->PreviewElement.SetD(2 * p + 1, qy);
    }
    AnnotationShape(W, W->PreviewElement, k.Source, s);
    return true;
  });
}

void RubberBandSymbol(TMDIChild* W, double x, double y, int flags, double angle, double scale) {
  if (!W) return;
  TKindState& k = g_state[20];
  if (flags & 0x02) {
    Start(W, 20, true);
    tgDrawBase rec{};
    rec.Kind = kSymbol;
    rec.Str1 = rec.Str2 = rec.Str3 = -1;
    rec.SetD(0, x);
    rec.SetD(1, y);
    rec.SetD(2, angle);
    rec.SetD(3, scale);
    W->PreviewElement = rec;
    k.Source = -1;
    k.File = g_symbolFileSet ? g_symbolFile : W->Form().CurrentSymbolFile;
  }
  EraseAndDraw(W, 20, flags, x, y, [&](double px, double py, TShape& s) {
    SymbolShape(W, W->PreviewElement, k.File, px, py, s);
    return true;
  });
}

void RubberBandMoveSymbol(TMDIChild* W, double x, double y, int flags, int32_t element) {
  if (!W) return;
  TKindState& k = g_state[21];
  if (flags & 0x02) {
    Start(W, 21, true);
    k.Source = element;
    if (element >= 0 && element < W->ElementCount && size_t(element) < W->Elements.size())
      W->PreviewElement = W->Elements[size_t(element)];
    k.File = W->ElementString(W->PreviewElement.Str1);
  }
  EraseAndDraw(W, 21, flags, x, y, [&](double px, double py, TShape& s) {
    SymbolShape(W, W->PreviewElement, k.File, px, py, s);
    return true;
  });
}

// ---------------------------------------------------------------- kinds 23 to 31, dimensions

namespace {
// The two-stage kinds: the first point on 0x02, the second on 0x04 (which makes them current).
void TwoStage(TMDIChild* W, int32_t kind, double x, double y, int flags) {
  TKindState& k = g_state[kind];
  if (flags & 0x02) {
    Start(W, kind, false);
    k.A = {x, y};
  }
  if (flags & 0x04) {
    Start(W, kind, true);
    k.B = {x, y};
  }
}

void FootSegment(TMDIChild* W, int32_t kind, double x, double y, int flags) {
  if (!W) return;
  TwoStage(W, kind, x, y, flags);
  const TKindState& k = g_state[kind];
  EraseAndDraw(W, kind, flags, x, y, [&](double px, double py, TShape& s) {
    double fx, fy;
    FootOfPerpendicular(k.A.x, k.A.y, k.B.x, k.B.y, px, py, fx, fy);
    if (!Finite2(fx, fy)) return false;
    s.Segment(fx, fy, px, py);
    return true;
  });
}
}  // namespace

void DrawLengthDimensionPreview(TMDIChild* W, double x1, double y1, double x2, double y2, double px, double py) {
  if (!W) return;
  TShape s;
  LengthDimensionShape(x1, y1, x2, y2, px, py, s);
  DrawShape(W, s, W->PenLineType);
}

void DrawLinearDimensionPreview(TMDIChild* W, double x1, double y1, double x2, double y2, double px, double py,
                                double theta) {
  if (!W) return;
  TShape s;
  LinearDimensionShape(x1, y1, x2, y2, px, py, theta, s);
  DrawShape(W, s, W->PenLineType);
}

void RubberBandLengthDimension(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TwoStage(W, 23, x, y, flags);
  const TKindState& k = g_state[23];
  EraseAndDraw(W, 23, flags, x, y, [&](double px, double py, TShape& s) {
    LengthDimensionShape(k.A.x, k.A.y, k.B.x, k.B.y, px, py, s);
    return true;
  });
}

void RubberBandLinearDimension(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[24];
  if (flags & 0x02) {
    Start(W, 24, false);
    k.A = {x, y};
  }
  if (flags & 0x08) k.Theta = x;
  if (flags & 0x04) {
    Start(W, 24, true);
    k.B = {x, y};
  }
  EraseAndDraw(W, 24, flags, x, y, [&](double px, double py, TShape& s) {
    LinearDimensionShape(k.A.x, k.A.y, k.B.x, k.B.y, px, py, k.Theta, s);
    return true;
  });
}

void RubberBandChamferDimension(TMDIChild* W, double x, double y, int flags) { FootSegment(W, 25, x, y, flags); }
void RubberBandProgressiveDimension(TMDIChild* W, double x, double y, int flags) { FootSegment(W, 31, x, y, flags); }

void RubberBandDiameterDimension(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[26];
  if (flags & 0x10) {
    Start(W, 26, true);
    k.Radius = x;
  }
  double px = x, py = y;
  if (flags & 0x02) {
    Touch(26, W);
    k.A = {x, y};
    // Drawn first towards the mouse.
    W->CursorToWorld(px, py);
  }
  EraseAndDraw(W, 26, flags, px, py, [&](double qx, double qy, TShape& s) {
    double ux, uy;
    const double d = UnitVector(k.A.x, k.A.y, qx, qy, ux, uy);
    const double r = k.Radius;
    if (d >= r)
      s.Segment(qx, qy, k.A.x - r * ux, k.A.y - r * uy);
    else
      s.Segment(k.A.x + r * ux, k.A.y + r * uy, k.A.x - r * ux, k.A.y - r * uy);
    return true;
  });
}

void RubberBandRadiusDimension(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[27];
  if (flags & 0x10) {
    Start(W, 27, true);
    k.Radius = x;
  }
  double px = x, py = y;
  if (flags & 0x02) {
    Touch(27, W);
    k.A = {x, y};
    px = W->LastInputPoint.x;
    py = W->LastInputPoint.y;
  }
  EraseAndDraw(W, 27, flags, px, py, [&](double qx, double qy, TShape& s) {
    double ux, uy;
    const double d = UnitVector(k.A.x, k.A.y, qx, qy, ux, uy);
    const double r = k.Radius;
    if (W->Form().CommandId == 4060) {
      if (d >= r)
        s.Segment(k.A.x, k.A.y, qx, qy);
      else
        s.Segment(k.A.x, k.A.y, k.A.x + r * ux, k.A.y + r * uy);
      return true;
    }
    if (!(d > 0.01)) return false;
    const double ex = k.A.x - r * ux, ey = k.A.y - r * uy;
    double fx, fy;
    FootOfPerpendicular(k.A.x, k.A.y, ex, ey, qx, qy, fx, fy);
    s.Segment(fx, fy, ex, ey);
    return true;
  });
}

void RubberBandAngleDimension(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[29];
  if (flags & 0x08) {
    Touch(29, W);
    k.Start = x;
    k.End = y;
  }
  double px = x, py = y;
  if (flags & 0x02) {
    Start(W, 29, true);
    k.A = {x, y};
    px = W->LastInputPoint.x;
    py = W->LastInputPoint.y;
  }
  EraseAndDraw(W, 29, flags, px, py, [&](double qx, double qy, TShape& s) {
    const double r = PointDistance(k.A.x, k.A.y, qx, qy);
    if (!(r > 0.01)) return false;
    s.Arc(k.A.x, k.A.y, r, k.Start, k.End);
    return true;
  });
}

void RubberBandCoordinateDimension(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[30];
  double px = x, py = y;
  if (flags & 0x02) {
    Start(W, 30, true);
    k.A = {x, y};
    px = W->LastInputPoint.x;
    py = W->LastInputPoint.y;
  }
  EraseAndDraw(W, 30, flags, px, py, [&](double qx, double qy, TShape& s) {
    s.Segment(k.A.x, k.A.y, qx, qy);
    return true;
  });
}
