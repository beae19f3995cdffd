// The pick box, the highlight list and the rubber bands of the document window.
#include "docwindow/RubberBand.h"
#include "docwindow/HoverMark.h"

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
using TShape = TRubberBandShape;
using TText = TRubberBandText;

// The state of one kind: its fixed inputs, the point it drew for last and the shape it drew,
// and whether that shape is on the screen now.
struct TKindState : TRubberBandInputs {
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

// The kinds the engine itself uses are its own; every other kind is drawn by the routine its
// family registered.
TWindowRoutine RoutineOf(int32_t kind) {
  switch (kind) {
    case 2: return RubberBandLine;
    case 4: return RubberBandRectangle;
    case 5: return RubberBandZoomRectangle;
    default: return kind >= 0 && kind < kKinds ? g_registered[kind] : nullptr;
  }
}

// A setter's draw: the kind's routine with the setter's point and flags (a kind without one
// draws nothing).
void DrawKind(TMDIChild* W, int32_t kind, double x, double y, int flags) {
  if (const TWindowRoutine routine = RoutineOf(kind)) routine(W, x, y, flags);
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

void DrawElementBeneathRubberBand(TMDIChild* W, int32_t index, int32_t colour) {
  if (!W) return;
  const int32_t kind = W->RubberBandKind;
  const TWindowRoutine routine = RubberBandShown(kind) ? RoutineOf(kind) : nullptr;
  const double x = W->LastInputPoint.x, y = W->LastInputPoint.y;
  if (routine) {
    g_resuming = false;
    routine(W, x, y, 0x20);
  }
  W->DrawElement(index, colour, false);
  if (routine) routine(W, x, y, 0x40);
  W->DrawCanvas->SetPenMode(platform::PenMode::Copy);
  if (W->RequestRepaint) W->RequestRepaint();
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

// ---------------------------------------------------------------- for the kinds' routines

const TRubberBandInputs& RubberBandInputs(int32_t kind) {
  static const TRubberBandInputs kNone;
  return kind >= 0 && kind < kKinds ? g_state[kind] : kNone;
}

void RubberBandEraseAndDraw(TMDIChild* W, int32_t kind, int flags, double px, double py,
                            const TRubberBandCompute& compute, int32_t lineType) {
  if (!W || kind < 0 || kind >= kKinds) return;
  EraseAndDraw(W, kind, flags, px, py, compute, lineType);
}

void ForgetRubberBandShape(int32_t kind) {
  if (kind < 0 || kind >= kKinds) return;
  g_state[kind].Shape.Clear();
  g_state[kind].Shown = false;
}

void DrawRubberBandShape(TMDIChild* W, const TRubberBandShape& s, int32_t lineType) {
  if (W) DrawShape(W, s, lineType);
}

// ---------------------------------------------------------------- the engine's kinds 2, 4, 5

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

// The kinds of one fixed point taken with the start flag.
void OnePoint(TMDIChild* W, int32_t kind, double x, double y, int flags) {
  if (!W) return;
  if (flags & 0x02) {
    Start(W, kind, true);
    g_state[kind].A = {x, y};
  }
  DrawKind(W, kind, x, y, flags);
}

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

void TwoPoints(TMDIChild* W, int32_t kind, double x, double y, int flags) {
  if (!W) return;
  TwoStage(W, kind, x, y, flags);
  DrawKind(W, kind, x, y, flags);
}

// The element a preview of kinds 18, 19 and 21 is copied from.
void CopyPreviewElement(TMDIChild* W, int32_t kind, int32_t element) {
  Start(W, kind, true);
  g_state[kind].Source = element;
  if (element >= 0 && element < W->ElementCount && size_t(element) < W->Elements.size())
    W->PreviewElement = W->Elements[size_t(element)];
}
}  // namespace

void RubberBandRectangle(TMDIChild* W, double x, double y, int flags) { CornerRectangle(W, 4, x, y, flags, 0); }
// Dotted, the zoom window's frame.
void RubberBandZoomRectangle(TMDIChild* W, double x, double y, int flags) { CornerRectangle(W, 5, x, y, flags, 2); }

// ---------------------------------------------------------------- the families' kinds: inputs

void RubberBandOrthoLine(TMDIChild* W, double x, double y, int flags) { OnePoint(W, 3, x, y, flags); }
void RubberBandCentredRectangle(TMDIChild* W, double x, double y, int flags) { OnePoint(W, 6, x, y, flags); }
void RubberBandAspectRectangle(TMDIChild* W, double x, double y, int flags) { OnePoint(W, 7, x, y, flags); }
void RubberBandLineAtAngle(TMDIChild* W, double x, double y, int flags) { OnePoint(W, 8, x, y, flags); }

void RubberBandCurve(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  if (flags & 0x02) Start(W, 9, true);
  DrawKind(W, 9, x, y, flags);
}

void RubberBandCurvePoint(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  if (flags & 0x02) Start(W, 10, true);
  DrawKind(W, 10, x, y, flags);
}

void RubberBandCircleByCentre(TMDIChild* W, double x, double y, int flags) { OnePoint(W, 11, x, y, flags); }
void RubberBandCircleByDiameter(TMDIChild* W, double x, double y, int flags) { OnePoint(W, 13, x, y, flags); }
void RubberBandCircleBy3Points(TMDIChild* W, double x, double y, int flags) { TwoPoints(W, 14, x, y, flags); }

void RubberBandArcRadius(TMDIChild* W, double x, double y, int flags, double start, double end) {
  if (!W) return;
  TKindState& k = g_state[15];
  if (flags & 0x02) {
    Start(W, 15, true);
    k.A = {x, y};
    k.Start = start;
    k.End = end;
  }
  DrawKind(W, 15, x, y, flags);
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
  DrawKind(W, 16, x, y, flags);
}

void RubberBandArcBy3Points(TMDIChild* W, double x, double y, int flags) { TwoPoints(W, 17, x, y, flags); }

void RubberBandMoveDimension(TMDIChild* W, double x, double y, int flags, int32_t element) {
  if (!W) return;
  if (flags & 0x02) CopyPreviewElement(W, 18, element);
  DrawKind(W, 18, x, y, flags);
}

void RubberBandAnnotation(TMDIChild* W, double x, double y, int flags, int32_t element) {
  if (!W) return;
  if (flags & 0x02) CopyPreviewElement(W, 19, element);
  DrawKind(W, 19, x, y, flags);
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
  DrawKind(W, 20, x, y, flags);
}

void RubberBandMoveSymbol(TMDIChild* W, double x, double y, int flags, int32_t element) {
  if (!W) return;
  if (flags & 0x02) {
    CopyPreviewElement(W, 21, element);
    g_state[21].File = W->ElementString(W->PreviewElement.Str1);
  }
  DrawKind(W, 21, x, y, flags);
}

void RubberBandLengthDimension(TMDIChild* W, double x, double y, int flags) { TwoPoints(W, 23, x, y, flags); }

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
  DrawKind(W, 24, x, y, flags);
}

void RubberBandChamferDimension(TMDIChild* W, double x, double y, int flags) { TwoPoints(W, 25, x, y, flags); }
void RubberBandProgressiveDimension(TMDIChild* W, double x, double y, int flags) { TwoPoints(W, 31, x, y, flags); }

// Kinds 26 and 27: the radius (0x10) makes them current; the centre (0x02) keeps a
// suspended command's state.
void RubberBandDiameterDimension(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[26];
  if (flags & 0x10) {
    Start(W, 26, true);
    k.Radius = x;
  }
  if (flags & 0x02) {
    Touch(26, W);
    k.A = {x, y};
  }
  DrawKind(W, 26, x, y, flags);
}

void RubberBandRadiusDimension(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[27];
  if (flags & 0x10) {
    Start(W, 27, true);
    k.Radius = x;
  }
  if (flags & 0x02) {
    Touch(27, W);
    k.A = {x, y};
  }
  DrawKind(W, 27, x, y, flags);
}

void RubberBandAngleDimension(TMDIChild* W, double x, double y, int flags) {
  if (!W) return;
  TKindState& k = g_state[29];
  if (flags & 0x08) {
    Touch(29, W);
    k.Start = x;
    k.End = y;
  }
  if (flags & 0x02) {
    Start(W, 29, true);
    k.A = {x, y};
  }
  DrawKind(W, 29, x, y, flags);
}

void RubberBandCoordinateDimension(TMDIChild* W, double x, double y, int flags) { OnePoint(W, 30, x, y, flags); }
