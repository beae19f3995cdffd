// The window's display list: filling it with the current pen and drawing it on the window.
#include <cmath>

#include "render/DimensionDraw.h"
#include "render/DocView.h"
#include "render/DrawHelpers.h"
#include "render/NoteDraw.h"
#include "render/SurfaceMarkDraw.h"
#include "render/ToleranceDraw.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

uint8_t ToByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// This thread's TDisplayListTarget, if any.
thread_local TDisplayList* t_target = nullptr;
// This thread's TExplosionPen, if any.
thread_local TExplosionPen* t_pen = nullptr;

}  // namespace

TDisplayListTarget::TDisplayListTarget(TDisplayList& list) : previous_(t_target) { t_target = &list; }

TDisplayListTarget::~TDisplayListTarget() { t_target = previous_; }

TDisplayList& TDocView::ExplosionList() { return t_target ? *t_target : DisplayList; }

TExplosionPen::TExplosionPen(const TDocView::TPenValues& pen) : Pen(pen), previous_(t_pen) { t_pen = this; }

TExplosionPen::~TExplosionPen() { t_pen = previous_; }

TDocView::TPenValues TDocView::ExplosionPen() const {
  return t_pen ? t_pen->Pen : TPenValues{PenColour, PenLineType, PenWidth};
}

bool TDocView::SymbolDrawnAtOnceHere() {
  if (!t_pen) return false;
  t_pen->WouldDraw = true;
  return true;
}

void TDocView::ClearDisplayList() { ExplosionList().Clear(); }

void TDocView::AddToDisplayList(int32_t kind, double c0, double c1, double c2, double c3, double c4, double c5,
                                double c6, double c7, const std::string& text, uint8_t textAttr) {
  const TPenValues pen = ExplosionPen();
  AddToDisplayListWithPen(pen.Colour, pen.LineType, pen.Width, kind, c0, c1, c2, c3, c4, text, textAttr, c5, c6, c7);
}

void TDocView::AddToDisplayListWithPen(int32_t colour, int32_t lineType, int32_t width, int32_t kind, double c0,
                                       double c1, double c2, double c3, double c4, const std::string& text,
                                       uint8_t textAttr, double c5, double c6, double c7) {
  const double c[8] = {c0, c1, c2, c3, c4, c5, c6, c7};
  ExplosionList().Add(ToByte(kind), ToByte(colour), ToByte(lineType), ToByte(width), c, text, textAttr);
}

void TDocView::AnnotationToDisplayList(int32_t index) {
  ClearDisplayList();
  if (index < 0 || index >= Doc.ElementCount || size_t(index) >= Doc.Elements.size()) return;
  // The drawers of the annotation kinds (dimensions 16-25, notes, arrows, balloons and
  // tolerance frames 33-38, surface marks 48-49) explode the element here, each by its
  // kind. A kind whose drawer is not there leaves the list empty, so it draws nothing.
  const tgDrawBase& e = Doc.Elements[size_t(index)];
  switch (e.Kind) {
    case kDimLinear:
    case kDimDiameter:
    case kDimLeaderCircle:
    case kDimRadius:
    case kDimChamfer:
    case kDimAngle:
    case kDimCoordinate:
    case kDimBaseline:
    case kDimProgressive:
      dimdraw::DimensionToDisplayList(*this, e, Doc.ElementString(e.Str1), Doc.ElementString(e.Str2), Doc.ElementString(e.Str3));
      break;
    case kArrowText: LeaderNoteToDisplayList(*this, e); break;
    case kArrow1: ArrowToDisplayList(*this, e); break;
    case kArrow2: BentArrowToDisplayList(*this, e); break;
    case kArrow3: DoubleBentArrowToDisplayList(*this, e); break;
    case kBalloon: BalloonToDisplayList(*this, e); break;
    case kGeoTolerance: GeometricToleranceToDisplayList(*this, e); break;
    case kRoughness: RoughnessSymbolToDisplayList(*this, e); break;
    case kFinish: FinishSymbolToDisplayList(*this, e); break;
    default: break;
  }
}

bool TDocView::DrawDisplayList() { return DrawDisplayEntries(DisplayList.begin(), DisplayList.end()); }

bool TDocView::DrawDisplayEntries(const tgDrawBuf* begin, const tgDrawBuf* end) {
  platform::Canvas& c = *DrawCanvas;
  bool any = false;
  for (const tgDrawBuf* at = begin; at != end; ++at) {
    const tgDrawBuf& e = *at;
    const double* d = e.Coord;
    SetDrawPen(e.Colour, e.LineType, e.Width);
    switch (e.Kind) {
      case kDlLine: any |= DrawWorldLine(d[0], d[1], d[2], d[3]); break;
      case kDlCircle: any |= DrawWorldArc(d[0], d[1], d[2], 0.0, kTwoPi); break;
      case kDlArc: any |= DrawWorldArc(d[0], d[1], d[2], d[3], d[4]); break;
      case kDlTriangleHollow:
      case kDlTriangleFilled: {
        double p[6];
        for (int k = 0; k < 3; ++k) WorldToScreen(d[2 * k], d[2 * k + 1], p[2 * k], p[2 * k + 1]);
        // Skipped only when every corner lies outside (a triangle crossing the window with
        // all corners beyond it is left out, as it always was).
        if (ClipOutCode(p[0], p[1]) && ClipOutCode(p[2], p[3]) && ClipOutCode(p[4], p[5])) break;
        c.SetPenColour(ColourOf(PenColour));
        c.SetBrushColour(ColourOf(e.Kind == kDlTriangleHollow ? 17 : PenColour));
        c.SetBrushStyle(platform::BrushStyle::Solid);
        c.Polygon({{TruncToInt(p[0]), TruncToInt(p[1])},
                   {TruncToInt(p[2]), TruncToInt(p[3])},
                   {TruncToInt(p[4]), TruncToInt(p[5])}});
        any = true;
        break;
      }
      case kDlDotHollow:
      case kDlDotFilled: {
        if (!(d[2] > 0)) break;
        double mx, my;
        WorldToScreen(d[0], d[1], mx, my);
        const double r = d[2] * Zoom * PixelsPerMm;
        // Written so that a centre or radius that is not a number counts as outside.
        if (!(mx + r >= ClipLeft && mx - r <= ClipRight && my + r >= ClipTop && my - r <= ClipBottom)) break;
        c.SetPenColour(ColourOf(PenColour));
        c.SetBrushColour(ColourOf(e.Kind == kDlDotHollow ? 17 : PenColour));
        c.SetBrushStyle(platform::BrushStyle::Solid);
        c.Ellipse(TruncToInt(mx - r), TruncToInt(my - r), TruncToInt(mx + r), TruncToInt(my + r));
        any = true;
        break;
      }
      case kDlText:
        // An entry without text draws nothing.
        if (!e.Text.empty()) any |= DrawWorldText(d[0], d[1], d[2], d[3], e.Text, e.TextAttr != 0);
        break;
      default: break;
    }
  }
  return any;
}
