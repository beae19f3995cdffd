// Range tests of elements and display lists against a rectangle.
#include "commands/edit/RangeTest.h"

#include <algorithm>
#include <cmath>

#include "base/Helpers.h"
#include "commands/edit/EditCommon.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/RubberBand.h"
#include "docwindow/MDIChild.h"
#include "document/Geometry.h"
#include "platform/Ui.h"
#include "render/DisplayList.h"

namespace edit {

bool TRect::Contains(double x, double y) const { return RectOutCode(XMin, YMax, XMax, YMin, x, y) == 0; }

namespace {

bool SegmentTouches(const TRect& r, double x1, double y1, double x2, double y2) {
  return SegmentCrossesRect(r.XMin, r.YMax, r.XMax, r.YMin, x1, y1, x2, y2) != 0;
}

// A sweep that would take more steps than this is no shape (a radius or angle out of all
// measure) and is not sampled, so a damaged element cannot stall the walk.
constexpr double kMaxSweep = 4.0 * geom::kTwoPi;

}  // namespace

bool TakeRange(TCommandContext& c, const TRangeSteps& steps, TRangeCorner& first, TRect& rect) {
  switch (c.Step) {
    case 0:
      c.Prompt(steps.FirstPrompt);
      SetInputMode(&c.W, kPickFreeClick, 0);
      c.Step = 1;
      return false;
    case 1:
      if (!TakeCorner(c, first.X, first.Y)) return false;
      c.Prompt(steps.SecondPrompt);
      RubberBandRectangle(&c.W, first.X, first.Y, 0x42);
      c.Step = 2;
      return false;
    case 2: {
      double x2, y2;
      if (!TakeCorner(c, x2, y2)) return false;
      if (PointDistance(first.X, first.Y, x2, y2) < steps.MinSize) {
        platform::Beep();
        return false;
      }
      EraseRubberBand(&c.W);
      rect = {std::min(first.X, x2), std::min(first.Y, y2), std::max(first.X, x2), std::max(first.Y, y2)};
      return true;
    }
    default:
      return false;
  }
}

bool CircleSampleInRect(double cx, double cy, double r, const TRect& rect) {
  for (double a = 0.0; a < geom::kTwoPi; a += kSampleStep)
    if (rect.Contains(cx + r * std::cos(a), cy + r * std::sin(a))) return true;
  return false;
}

bool ArcSampleInRect(double cx, double cy, double r, double start, double end, const TRect& rect) {
  if (!std::isfinite(start) || !std::isfinite(end)) return false;
  if (end - start > kMaxSweep) end = start + kMaxSweep;
  // The steps are counted: far out adding a step no longer changes the angle.
  const int steps = end > start ? static_cast<int>(std::ceil((end - start) / kSampleStep)) + 1 : 1;
  double a = start;
  int k = 0;
  do {
    if (rect.Contains(cx + r * std::cos(a), cy + r * std::sin(a))) return true;
    a += kSampleStep;
  } while (a < end && ++k < steps);
  return false;
}

bool DisplayListTouchesRect(const TDisplayList& list, const TRect& rect) {
  for (const tgDrawBuf& e : list) {
    const double* d = e.Coord;
    switch (e.Kind) {
      case 0:
      case kDlText:
        if (rect.Contains(d[0], d[1])) return true;
        break;
      case kDlLine:
        if (SegmentTouches(rect, d[0], d[1], d[2], d[3])) return true;
        break;
      case kDlCircle:
      case kDlDotHollow:
      case kDlDotFilled:
        if (CircleSampleInRect(d[0], d[1], d[2], rect)) return true;
        break;
      case kDlArc:
        if (ArcSampleInRect(d[0], d[1], d[2], d[3], d[4], rect)) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

bool ElementTouchesRect(TMDIChild* W, int32_t i, const TRect& rect, bool pictures) {
  if (i < 0 || i >= W->ElementCount || size_t(i) >= W->Elements.size()) return false;
  const tgDrawBase& e = W->Elements[size_t(i)];
  switch (e.Kind) {
    case kPoint:
    case kEllipse:
    case kText:
      return rect.Contains(e.D(0), e.D(1));
    case kLine:
      return SegmentTouches(rect, e.D(0), e.D(1), e.D(2), e.D(3));
    case kCircle:
      return CircleSampleInRect(e.D(0), e.D(1), e.D(2), rect);
    case kArc:
      return ArcSampleInRect(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), rect);
    case kCurve: {
      const int32_t block = e.CurveBlock();
      if (block < 0 || size_t(block) >= W->CurveBlocks.size()) return false;
      const int32_t n = std::min<int32_t>(e.CurveCount(), 100);
      for (int32_t k = 0; k < n; ++k) {
        const tgDPoint& p = W->CurveBlocks.Point(size_t(block), k);
        if (rect.Contains(p.x, p.y)) return true;
      }
      return false;
    }
    case kHatch: {
      const int32_t list = e.HatchList();
      if (list < 0 || size_t(list) >= W->HatchLists.size()) return false;
      for (const tgP2& s : W->HatchLists[size_t(list)])
        if (SegmentTouches(rect, s.x1, s.y1, s.x2, s.y2)) return true;
      return false;
    }
    case kSymbol:
      W->SymbolToDisplayList(e.D(0), e.D(1), e.D(2), e.D(3), W->ElementString(e.Str1), 0);
      return DisplayListTouchesRect(W->DisplayList, rect);
    case kMultiText: {
      const double h = e.D(3) * W->PageDimScale();
      const double x = e.D(0), y = e.D(1);
      const double wdt = double(e.MultiLongestLine()) * h / 2.0;
      const double hgt = double(e.MultiLineCount()) * h;
      return rect.Contains(x, y) || rect.Contains(x + wdt, y) || rect.Contains(x + wdt, y - hgt) ||
             rect.Contains(x, y - hgt);
    }
    case kPicture:
      return pictures && (rect.Contains(e.D(0), e.D(1)) || rect.Contains(e.D(2), e.D(1)) ||
                          rect.Contains(e.D(2), e.D(3)) || rect.Contains(e.D(0), e.D(3)));
    default:
      break;
  }
  const bool annotation = (e.Kind >= kDimLinear && e.Kind <= kDimProgressive && e.Kind != 20) ||
                          (e.Kind >= kArrowText && e.Kind <= kGeoTolerance) || e.Kind == kRoughness ||
                          e.Kind == kFinish;
  if (!annotation) return false;
  W->AnnotationToDisplayList(i);
  return DisplayListTouchesRect(W->DisplayList, rect);
}

}  // namespace edit
