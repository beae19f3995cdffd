// The full redraw of a document window and the drawing of single elements: background,
// grid, title frame, the elements of other pages and layers in a subdued colour, the current
// layer in its own colours, then the overlays; and the dispatch from element kind to the
// routine that draws it, which both share.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/KeptPaths.h"
#include "platform/Parts.h"
#include "platform/Ui.h"
#include "render/BehindPass.h"
#include "render/BeyondEdge.h"
#include "render/CurveShortcuts.h"
#include "render/DocView.h"
#include "render/DrawHelpers.h"
#include "render/ExplodeAhead.h"
#include "base/Config.h"
#include "base/MessageTable.h"

int32_t TDocView::WorkOffsetNumber = 54;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The fixed text of the report of an element that cannot be drawn; a line of the message
// table follows it.
constexpr char kRefreshErrorText[] = "Refresh() Erroe...";
constexpr int32_t kUnknownKindMessage = 0x093100;

}  // namespace

bool TDocView::InstallRedrawHook() {
  RedrawHook = [this](bool direct) { RedrawAll(direct); };
  return true;
}

const std::string& TDocView::PooledString(int32_t i) const {
  static const std::string kEmpty;
  return i >= 0 && i < Doc.StringCount && size_t(i) < Doc.StringPool.size() ? Doc.StringPool[size_t(i)] : kEmpty;
}

namespace {

// The choice of routine by element kind, made once per element, with a step before each
// routine: ahead(beyond) is given the kind's test of ElementBeyondEdge as a callable (made
// only if it is called) and answers whether to go on and draw; when it does not, nothing is
// drawn and false is the answer. DrawElementByKind goes on always; the full redraw passes
// hidden elements over and sets the pen of the others there, in the one choice of kind. A
// symbol or annotation that `made` exploded ahead is drawn from the entries made then.
template <class Ahead>
bool DispatchByKind(TDocView& v, int32_t index, Ahead&& ahead, bool& unknown, render::TExplodeAhead* made = nullptr) {
  using namespace render;
  unknown = false;
  const tgDrawBase& e = v.Doc.Elements[size_t(index)];
  auto str = [&v](int32_t i) -> const std::string& { return v.PooledString(i); };
  constexpr auto kNoTest = [] { return false; };
  switch (e.Kind) {
    case kPoint:
      if (!ahead([&] { return PointBeyond(v, e.D(0), e.D(1)); })) return false;
      return v.DrawWorldPoint(e.D(0), e.D(1));
    case kLine:
      if (!ahead([&] { return SegmentBeyond(v, e.D(0), e.D(1), e.D(2), e.D(3)); })) return false;
      return v.DrawWorldLine(e.D(0), e.D(1), e.D(2), e.D(3));
    case kCircle:
      if (!ahead([&] { return ArcBeyond(v, e.D(0), e.D(1), e.D(2), 0.0, kTwoPi); })) return false;
      return v.DrawWorldCircle(e.D(0), e.D(1), e.D(2));
    case kArc:
      if (!ahead([&] { return ArcBeyond(v, e.D(0), e.D(1), e.D(2), e.D(3), e.D(4)); })) return false;
      return v.DrawWorldArc(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4));
    case kSymbol:
      if (!ahead(kNoTest)) return false;
      if (const tgDrawBuf *from, *to; made && made->Take(index, from, to)) return v.DrawDisplayEntries(from, to);
      // Emptied first, so that a symbol whose drawer adds nothing does not draw what the
      // list held before.
      v.ClearDisplayList();
      v.SymbolToDisplayList(e.D(0), e.D(1), e.D(2), e.D(3), str(e.Str1), 0);
      return v.DrawDisplayList();
    case kEllipse:
      if (!ahead([&] { return EllipseBeyond(v, e); })) return false;
      return v.DrawWorldEllipse(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), e.D(5), e.D(6));
    case kCurve:
      if (!ahead(kNoTest)) return false;
      return v.DrawCurveElement(e.CurveBlock(), e.CurveCount(), e.CurveClosed() != 0);
    case kHatch:
      if (!ahead([&] { return HatchBeyond(v, e); })) return false;
      return v.DrawHatchElement(e.HatchList());
    case kDimLinear:
    case kDimDiameter:
    case kDimLeaderCircle:
    case kDimRadius:
    case kDimChamfer:
    case kDimAngle:
    case kDimCoordinate:
    case kDimBaseline:
    case kDimProgressive:
    case kArrowText:
    case kArrow1:
    case kArrow2:
    case kArrow3:
    case kBalloon:
    case kGeoTolerance:
    case kRoughness:
    case kFinish:
      if (!ahead(kNoTest)) return false;
      if (const tgDrawBuf *from, *to; made && made->Take(index, from, to)) return v.DrawDisplayEntries(from, to);
      v.ClearDisplayList();
      v.AnnotationToDisplayList(index);
      return v.DrawDisplayList();
    case kText: {
      const std::string& text = str(e.Str1);
      if (!ahead([&] { return v.OneLineTextBeyondEdge(e.D(0), e.D(1), e.D(2), e.D(3), text.size()); })) return false;
      return v.DrawTextElement(e.D(0), e.D(1), e.D(2), e.D(3), text, str(e.Str2), e.TextSlant() != 0);
    }
    case kMultiText: {
      const std::string& text = str(e.Str1);
      if (!ahead([&] {
            return v.MultiTextBeyondEdge(e.D(0), e.D(1), e.D(3), e.MultiLongestLine(), e.MultiLineCount(),
                                         text.size());
          }))
        return false;
      return v.DrawMultiTextElement(e.D(0), e.D(1), e.D(2), e.D(3), text, str(e.Str2), e.MultiLongestLine(),
                                    e.MultiLineCount(), e.MultiAlign(), e.MultiSlant() != 0);
    }
    case kPicture:
      if (!ahead(kNoTest)) return false;
      return v.DrawImageElement(e.D(0), e.D(1), e.D(2), e.D(3), e.PictureWidth(), e.PictureHeight(), str(e.Str1));
    default:
      if (!ahead(kNoTest)) return false;
      unknown = true;
      return false;
  }
}

}  // namespace

bool TDocView::DrawElementByKind(int32_t index, bool& unknown) {
  return DispatchByKind(*this, index, [](auto&&) { return true; }, unknown);
}

void TDocView::DrawElement(int32_t index, int32_t colour, bool highlight) {
  if (index < 0 || index >= Doc.ElementCount || size_t(index) >= Doc.Elements.size()) return;
  platform::Canvas& c = *DrawCanvas;
  c.SetPenMode(platform::PenMode::Copy);
  const tgDrawBase& e = Doc.Elements[size_t(index)];
  if (highlight) {
    // A pen one pixel wider than the element's, whatever the thin-line display says; the
    // canvas pen style is left as it is.
    PenColour = colour;
    PenLineType = 0;
    PenWidth = int32_t(e.Width) + 1;
    c.SetPenWidth(PenWidth);
    c.SetPenColour(ColourOf(colour));
    c.SetFontColour(ColourOf(colour));
  } else {
    if (e.Trap && colour != 17 && colour != 21) colour = 20;
    SetDrawPen(colour, e.LineType, e.Width);
  }
  bool unknown;
  const bool shown = DrawElementByKind(index, unknown);
  if (!unknown) Doc.Elements[size_t(index)].Drawn = shown ? 1 : 0;
}

void TDocView::UndoDrawElement(int32_t index, int32_t color) {
  if (color == 17)
    EraseElement(index);
  else
    DrawElement(index, color, false);
}

void TDocView::EraseElement(int32_t index) {
  if (index < 0 || index >= Doc.ElementCount || size_t(index) >= Doc.Elements.size()) return;
  DrawElement(index, 17, false);
  double b[4];
  if (!Doc.IndexBounds(index, b)) return;
  double sx0, sy0, sx1, sy1;
  WorldToScreen(b[0], b[1], sx0, sy0);
  WorldToScreen(b[2], b[3], sx1, sy1);
  // The pen's half width, round caps and arrow heads reach beyond the box by a few pixels.
  const double reach = 3.0 + std::clamp<int32_t>(Doc.Elements[size_t(index)].Width, 1, 32);
  const double x0 = std::min(sx0, sx1) - reach, x1 = std::max(sx0, sx1) + reach + 1;
  const double y0 = std::min(sy0, sy1) - reach, y1 = std::max(sy0, sy1) + reach + 1;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  auto pixel = [](double v) { return int32_t(std::clamp(v, -1e6, 1e6)); };
  RepaintRect(pixel(x0), pixel(y0), pixel(x1), pixel(y1), index);
}

void TDocView::RepaintRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t skip) {
  platform::Canvas& c = *DrawCanvas;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, c.Width());
  y1 = std::min(y1, c.Height());
  if (x0 >= x1 || y0 >= y1) return;
  const bool hadClip = c.HasClipRect();
  int32_t saved[4] = {0, 0, 0, 0};
  if (hadClip) std::copy(c.ClipRect(), c.ClipRect() + 4, saved);
  c.SetClipRect(x0, y0, x1, y1);
  const int32_t savedColour = PenColour, savedType = PenLineType, savedWidth = PenWidth;
  const TViewOptions& options = Options;
  if (options.Grid) DrawViewGrid();
  DrawTitleFrame(19);
  // The world box of the rectangle, widened by the widest pen the drawing has (and the few
  // pixels arrow heads and round caps reach beyond a box), for the index.
  const int32_t margin = 2 + std::clamp(Doc.IndexedWidestWidth(), 1, 32);
  double wx0, wy0, wx1, wy1;
  ScreenToWorld(x0 - margin, y1 + margin, wx0, wy0);
  ScreenToWorld(x1 + margin, y0 - margin, wx1, wy1);
  static std::vector<int32_t> near;
  Doc.ElementsInBox(std::min(wx0, wx1), std::min(wy0, wy1), std::max(wx0, wx1), std::max(wy0, wy1), near);
  // The index answers every element within the widest pen's reach; of those whose box follows
  // from their geometry alone, only the ones within their own pen's reach can paint here (the
  // rule the erase itself uses), which at a far zoom on a dense drawing is a small part.
  double px0, py0, px1, py1;
  ScreenToWorld(x0, y1, px0, py0);
  ScreenToWorld(x1, y0, px1, py1);
  const double rx0 = std::min(px0, px1), rx1 = std::max(px0, px1), ry0 = std::min(py0, py1), ry1 = std::max(py0, py1);
  const double perPixel = std::fabs(wx1 - wx0) / double(x1 - x0 + 2 * margin);
  auto mayPaint = [&](int32_t i) {
    double b[4];
    if (!Doc.ElementBounds(i, b)) return true;  // shaped by the view: the margin holds
    const double reach = perPixel * (4.0 + std::clamp<int32_t>(Doc.Elements[size_t(i)].Width, 1, 32));
    return !(b[0] - reach > rx1 || b[2] + reach < rx0 || b[1] - reach > ry1 || b[3] + reach < ry0);
  };
  if (std::isfinite(perPixel) && perPixel > 0)
    near.erase(std::remove_if(near.begin(), near.end(), [&](int32_t i) { return i != skip && i < Doc.ElementCount && !mayPaint(i); }),
               near.end());
  const int32_t held = HeldElementIndex();
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t i : near) {
      if (i == skip || i >= Doc.ElementCount) continue;
      int32_t colour;
      if (!RedrawColour(i, pass, held, options, colour)) continue;
      SetRedrawPen(i, colour);
      bool unknown;
      DrawElementByKind(i, unknown);
    }
  if (LocalOriginShown()) DrawOriginMark(true);
  if (hadClip)
    c.SetClipRect(saved[0], saved[1], saved[2], saved[3]);
  else
    c.ClearClipRect();
  SetDrawPen(savedColour, savedType, savedWidth);
}

void TDocView::SetRedrawPen(int32_t i, int32_t colour) {
  const tgDrawBase& e = Doc.Elements[size_t(i)];
  SetDrawPen(colour, e.LineType, e.Width);
  platform::Canvas& c = *DrawCanvas;
  const platform::Colour background = ColourOf(17);
  if (c.Brush().colour != (background & 0xFFFFFF)) c.SetBrushColour(background);
  if (c.Brush().style != platform::BrushStyle::Solid) c.SetBrushStyle(platform::BrushStyle::Solid);
}

bool TDocView::RedrawColour(int32_t i, int pass, int32_t held, const TViewOptions& options, int32_t& colour) const {
  const tgDrawBase& e = Doc.Elements[size_t(i)];
  if (e.Deleted) return false;
  if (render::HiddenKind(e.Kind, options.HideDimensions, options.HideNotes)) return false;
  if (pass == 0) {
    // The elements behind the current layer.
    if (e.Page == Doc.CurrentPage) {
      if (e.Layer == Doc.CurrentLayer || i == held) return false;
      const tgPage* page = Doc.CurrentPage >= 0 && size_t(Doc.CurrentPage) < Doc.Pages.size() ? &Doc.Pages[size_t(Doc.CurrentPage)] : nullptr;
      if (!page || e.Layer < 0 || size_t(e.Layer) >= page->Layers.size() || !page->Layers[size_t(e.Layer)].Visible)
        return false;
      colour = e.Trap ? 20 : options.BackLayerOwnColour ? e.Color : 23;
    } else {
      if (e.Page < 0 || size_t(e.Page) >= Doc.Pages.size() || !Doc.Pages[size_t(e.Page)].Visible) return false;
      colour = options.BackPageOwnColour ? e.Color : 23;
    }
    return true;
  }
  // The current layer, drawn whether or not its visible flag is set.
  if (e.Page != Doc.CurrentPage || e.Layer != Doc.CurrentLayer || i == held) return false;
  colour = e.Trap ? 20 : e.Color;
  return true;
}

void TDocView::DrawViewGrid() {
  double wx, wy, x0, y0, x1, y1;
  ScreenToWorldOnGrid(TruncToInt(ClipLeft), TruncToInt(ClipTop), wx, wy);
  WorldToScreenExact(wx, wy, x0, y0);
  ScreenToWorldOnGrid(TruncToInt(ClipRight), TruncToInt(ClipBottom), wx, wy);
  WorldToScreenExact(wx, wy, x1, y1);
  const double g = Zoom * PixelsPerMm * GridStep;
  // Written so that a step that is not a number draws nothing either.
  if (!(g >= 3) || !std::isfinite(g)) return;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  if (x0 < ClipLeft) x0 += g;
  if (y0 < ClipTop) y0 += g;
  if (x1 > ClipRight) x1 -= g;
  if (y1 > ClipBottom) y1 -= g;
  if (x0 - g > ClipLeft) x0 -= g;
  if (y0 - g > ClipTop) y0 -= g;
  if (x1 + g < ClipRight) x1 += g;
  if (y1 + g < ClipBottom) y1 += g;
  x1 += 0.1;
  y1 += 0.1;
  platform::Canvas& c = *DrawCanvas;
  c.SetPenColour(ColourOf(18));
  c.SetPenWidth(1);
  c.SetPenStyle(platform::PenStyle::Solid);
  for (double y = y0; y < y1; y += g)
    for (double x = x0; x < x1; x += g) {
      const int32_t ix = TruncToInt(x), iy = TruncToInt(y);
      c.MoveTo(ix, iy);
      c.LineTo(ix, iy + 1);
    }
}

void TDocView::DrawOriginMark(bool show) {
  const tgDPoint origin = LocalOriginPoint();
  double ox, oy;
  WorldToScreen(origin.x, origin.y, ox, oy);
  auto yArrow = [&] {
    DrawPixelLine(ox, oy, ox, oy - 17);
    DrawPixelLine(ox - 3, oy - 17, ox, oy - 30);
    DrawPixelLine(ox + 3, oy - 17, ox, oy - 30);
    DrawPixelLine(ox - 3, oy - 17, ox + 3, oy - 17);
  };
  auto xArrow = [&] {
    DrawPixelLine(ox, oy, ox + 17, oy);
    DrawPixelLine(ox + 17, oy - 3, ox + 30, oy);
    DrawPixelLine(ox + 17, oy + 3, ox + 30, oy);
    DrawPixelLine(ox + 17, oy - 3, ox + 17, oy + 3);
  };
  SetDrawPen(show ? 2 : 17, 0, 1);
  yArrow();
  if (show) SetDrawPen(3, 0, 1);
  xArrow();
}

void TDocView::DrawWorkOffsetLabel(double x, double y, bool show) {
  DrawWorldLabel(x, y, 15, show ? 12 : 17, "G" + std::to_string(WorkOffsetNumber));
}

void TDocView::RedrawAll(bool direct) {
  // Every symbol, title frame and picture is looked up once for the whole picture.
  const platform::TKeptPathsScope lookups;
  SetDimMetrics(PageDimScale());
  // Taken once: the buttons cannot change what this picture shows while it is drawn.
  RefreshViewOptions();
  const TViewOptions options = Options;
  std::optional<platform::Hourglass> hourglass;
  if (!PanCursorShown() && !options.LayerPlaying) hourglass.emplace();

  const bool offscreen = !direct && OffscreenCanvas && CopyOffscreen;
  platform::Canvas* const surface = offscreen ? OffscreenCanvas : WindowCanvas;
  const int32_t count = std::min<int32_t>(Doc.ElementCount, int32_t(Doc.Elements.size()));
  // A large drawing is painted by several threads while its elements are walked here; the
  // overlays and what follows draw on the surface itself once its pixels are complete.
  struct BandedRun {
    TDocView& view;
    platform::Canvas* surface;
    platform::Canvas* front;
    void End() {
      if (!front) return;
      front->Flush();
      front = nullptr;
      view.DrawCanvas = surface;
    }
    ~BandedRun() { End(); }
  } banded{*this, surface, count >= BandedRedrawMinElements ? surface->BandedFront() : nullptr};
  DrawCanvas = banded.front ? banded.front : surface;
  platform::Canvas& c = *DrawCanvas;
  c.SetPenMode(platform::PenMode::Copy);
  c.SetBrushColour(ColourOf(17));
  c.SetBrushStyle(platform::BrushStyle::Solid);
  c.FillRect(0, 0, c.Width(), c.Height());

  if (options.Grid) DrawViewGrid();
  DrawTitleFrame(19);

  const int32_t held = HeldElementIndex();
  bool unknownMet = false;
  // An element that would draw nothing and change nothing but the pen (ElementBeyondEdge) is
  // passed over without its pen being set: the next element drawn sets every part of the pen
  // again but the font colour, which a pen of line type 6 keeps. So the pen of the last element
  // passed over, and of the last one of another line type, are set where they still count:
  // before an element of line type 6, and at the end.
  const bool passOver = render::ShapeShortcuts, oneChoice = render::OneChoiceOfKind;
  struct TPassed {
    int32_t Index = -1, Colour = 0;
  } passed, passedFont;
  auto setPassedPens = [&] {
    if (passedFont.Index >= 0 && passedFont.Index != passed.Index) SetRedrawPen(passedFont.Index, passedFont.Colour);
    if (passed.Index >= 0) SetRedrawPen(passed.Index, passed.Colour);
    passed.Index = passedFont.Index = -1;
  };
  const bool scanBehind = render::ScanForBehind;
  // The scan of a large drawing is made beforehand by several threads, run by run: the first
  // pass changes no element's page, layer, kind or deleted flag, so the first element of a
  // run it must look at is the one found then.
  const tgDrawBase* const elements = Doc.Elements.data();
  auto scan = [&](int32_t from, int32_t to) {
    return render::NextBehindCandidate(elements, from, to, Doc.CurrentPage, Doc.CurrentLayer, options.HideDimensions,
                                       options.HideNotes);
  };
  const int32_t scanRun = std::max<int32_t>(render::BehindScanRun, 1);
  std::vector<int32_t> firstOfRun;
  if (scanBehind && count / 2 >= scanRun) {
    firstOfRun.resize(size_t((int64_t(count) + scanRun - 1) / scanRun));
    platform::RunParts(firstOfRun.size(), platform::HelpersFor(firstOfRun.size(), 3), [&](size_t k) {
      const int64_t from = int64_t(k) * scanRun;
      firstOfRun[k] = scan(int32_t(from), int32_t(std::min<int64_t>(count, from + scanRun)));
    });
  }
  auto nextBehind = [&](int32_t i) {
    while (i < count) {
      const size_t k = size_t(i / scanRun);
      if (k >= firstOfRun.size()) return scan(i, count);
      const int32_t end = int32_t(std::min<int64_t>(count, int64_t(k + 1) * scanRun));
      const int32_t found = i <= firstOfRun[k] ? firstOfRun[k] : scan(i, end);
      if (found < end) return found;
      i = end;
    }
    return count;
  };
  // The symbols and annotations of a large drawing are exploded ahead by helper threads, for
  // one pass at a time; the display list is left holding the last element exploded, as if
  // the walk had exploded every one itself.
  std::optional<render::TExplodeAhead> made;
  struct TLastExploded {
    int32_t Index = -1, Colour = 0;
    bool Made = false;
  } lastExploded;
  for (int pass = 0; pass < 2; ++pass) {
    made.reset();
    if (render::ExplodeAhead && count >= render::ExplodeAheadMinElements &&
        (pass == 1 || !scanBehind || nextBehind(0) < count)) {
      const int64_t runs = (int64_t(count) + std::max<int32_t>(render::ExplodeAheadRun, 1) - 1) /
                           std::max<int32_t>(render::ExplodeAheadRun, 1);
      // Without a processor to spare the walk explodes every element itself, as the copying
      // of entries would only add to its work.
      if (const size_t helpers = platform::HelpersFor(size_t(runs), 3); helpers > 0)
        made.emplace(*this, count, pass, held, options, helpers);
    }
    render::TExplodeAhead* const ahead = made ? &*made : nullptr;
    for (int32_t i = 0; i < count; ++i) {
      if (pass == 0 && scanBehind) {
        i = nextBehind(i);
        if (i >= count) break;
      }
      tgDrawBase& e = Doc.Elements[size_t(i)];
      if (!e.Deleted && render::HiddenKind(e.Kind, options.HideDimensions, options.HideNotes)) {
        e.Drawn = 0;
        continue;
      }
      int32_t colour;
      if (!RedrawColour(i, pass, held, options, colour)) continue;
      // The pen of an element that is drawn, after those passed over.
      auto setPen = [&] {
        if (passed.Index >= 0) {
          if (e.LineType == 6 && passedFont.Index >= 0) SetRedrawPen(passedFont.Index, passedFont.Colour);
          passed.Index = passedFont.Index = -1;
        }
        SetRedrawPen(i, colour);
      };
      bool passedOver = false, unknown = false, shown = false;
      if (passOver && oneChoice) {
        shown = DispatchByKind(*this, i,
                               [&](auto&& beyond) {
                                 if (beyond()) {
                                   passedOver = true;
                                   return false;
                                 }
                                 setPen();
                                 return true;
                               },
                               unknown, ahead);
      } else {
        passedOver = passOver && ElementBeyondEdge(i);
        if (!passedOver) {
          setPen();
          shown = DispatchByKind(*this, i, [](auto&&) { return true; }, unknown, ahead);
        }
      }
      if (!passedOver && render::ExplodedKind(e.Kind)) lastExploded = {i, colour, ahead != nullptr};
      if (passedOver) {
        passed = {i, colour};
        if (e.LineType != 6) passedFont = {i, colour};
        e.Drawn = 0;
        continue;
      }
      if (unknown)
        unknownMet = true;
      else
        Doc.Elements[size_t(i)].Drawn = shown ? 1 : 0;
    }
  }
  made.reset();
  setPassedPens();
  if (lastExploded.Made) {
    // Exploded again here, with its own pen, into the window's list (drawing nothing).
    const tgDrawBase& e = Doc.Elements[size_t(lastExploded.Index)];
    const TExplosionPen pen(PenFor(lastExploded.Colour, e.LineType, e.Width));
    ClearDisplayList();
    if (e.Kind == kSymbol)
      SymbolToDisplayList(e.D(0), e.D(1), e.D(2), e.D(3), PooledString(e.Str1), 0);
    else
      AnnotationToDisplayList(lastExploded.Index);
  }

  banded.End();

  // Overlays. The contour being chained and the CAM tool paths (with the work-offset label
  // in a MILL job) come between the highlights and the end once those parts exist.
  DrawRedrawOverlays();
  if (LocalOriginShown()) DrawOriginMark(true);

  if (offscreen) CopyOffscreen(ClientWidth, ClientHeight);
  hourglass.reset();
  DrawCanvas = WindowCanvas;
  // The window's overlays, and the main window told that the redraw it waited for is over.
  AfterRedraw();

  // Reported after the picture is complete, and once per document: a drawing with such an
  // element would otherwise raise a box for each of them on every redraw.
  if (unknownMet && !UnknownKindReported) {
    UnknownKindReported = true;
    platform::MessageBox(std::string(kRefreshErrorText) + "\n" + LookupMessage(kUnknownKindMessage),
                         LookupMessage(0x10), platform::MsgButtons::Ok, platform::MsgIcon::Error);
  }
}
