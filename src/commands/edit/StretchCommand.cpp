// The stretch command.
#include "commands/edit/StretchCommand.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Helpers.h"
#include "commands/edit/EditCommon.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/DimensionText.h"
#include "document/Edit.h"
#include "document/ElementTransform.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

using namespace edit;

namespace {

constexpr uint8_t kFirstEnd = 1;
constexpr uint8_t kSecondEnd = 2;
constexpr int32_t kConstructionLineType = 6;

bool IsDimension(uint8_t kind) { return kind >= kDimLinear && kind <= kDimProgressive; }
bool IsNoteKind(uint8_t kind) { return kind >= kText && kind <= kFinish; }

// A corner: a typed pair, a snapped or free point, or a picked element's characteristic
// point; false after a beep for anything else.
bool TakeStretchCorner(const TCommandContext& c, double& x, double& y) {
  if (c.Event == kEvEntry) {
    x = c.W.LastInputPoint.x;
    y = c.W.LastInputPoint.y;
    return true;
  }
  return TakeCorner(c, x, y);
}

// Whether the window takes element i, and which of its ends lie inside.
bool StretchTakes(TMDIChild* W, int32_t i, const TRect& rect, uint8_t& flags) {
  const tgDrawBase& e = W->Elements[size_t(i)];
  flags = 0;
  switch (e.Kind) {
    case kPoint:
    case kSymbol:
    case kText:
    case kMultiText:
      return rect.Contains(e.D(0), e.D(1));
    case kLine:
      if (!ElementTouchesRect(W, i, rect)) return false;
      flags = uint8_t((rect.Contains(e.D(0), e.D(1)) ? kFirstEnd : 0) | (rect.Contains(e.D(2), e.D(3)) ? kSecondEnd : 0));
      return true;
    case kCircle:
      return CircleSampleInRect(e.D(0), e.D(1), e.D(2), rect);
    case kArc:
      return e.LineType != kConstructionLineType && ArcSampleInRect(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), rect);
    case kDimLinear: {
      if (!ElementTouchesRect(W, i, rect)) return false;
      const tgDrawBase& d = W->Elements[size_t(i)];
      flags = uint8_t((rect.Contains(d.D(2), d.D(3)) ? kFirstEnd : 0) | (rect.Contains(d.D(4), d.D(5)) ? kSecondEnd : 0));
      return true;
    }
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
      return ElementTouchesRect(W, i, rect);
    default:
      return false;
  }
}

// The two stretched points from (x1, y1), (x2, y2) by the flags; false when they would
// come 0.00005 or nearer together.
bool StretchedEnds(double& x1, double& y1, double& x2, double& y2, uint8_t flags, double dx, double dy) {
  double a = x1, b = y1, p = x2, q = y2;
  if (flags & kFirstEnd) {
    a += dx;
    b += dy;
  }
  if (flags & kSecondEnd) {
    p += dx;
    q += dy;
  }
  if (!(PointDistance(a, b, p, q) > 0.00005)) return false;
  x1 = a;
  y1 = b;
  x2 = p;
  y2 = q;
  return true;
}

}  // namespace

void TCmdStretch::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(0x182010, "ストレッチ範囲１を入力して下さい");
      SetInputMode(W, kPickPoint | kPickLine | kPickCircle | kPickArc | kPickSymbol | kPickEllipse,
                   kInSnapPoint | kInPair);
      c.Step = 1;
      return;
    case 1:
      if (!TakeStretchCorner(c, First.X, First.Y)) return;
      c.Prompt(0x182020, "ストレッチ範囲２を入力して下さい");
      RubberBandRectangle(W, First.X, First.Y, 0x42);
      c.Step = 2;
      return;
    case 2: {
      double x2, y2;
      if (!TakeStretchCorner(c, x2, y2)) return;
      if (!(PointDistance(First.X, First.Y, x2, y2) >= 0.0001)) {
        platform::Beep();
        return;
      }
      EraseRubberBand(W);
      const TRect rect{std::min(First.X, x2), std::min(First.Y, y2), std::max(First.X, x2), std::max(First.Y, y2)};
      const bool dimsHidden = c.ButtonDown(TButtonId::DimShowButton);
      const bool notesHidden = c.ButtonDown(TButtonId::TextShowButton);
      EndFlags.assign(size_t(std::max(W->ElementCount, 0)), 0);
      int32_t count = 0;
      for (int32_t i = 0; i < W->ElementCount; ++i) {
        tgDrawBase& e = W->Elements[size_t(i)];
        e.Mark = 0;
        if (e.Deleted || e.Page != W->CurrentPage || !LayerVisible(W, e)) continue;
        if ((dimsHidden && IsDimension(e.Kind)) || (notesHidden && IsNoteKind(e.Kind))) continue;
        uint8_t flags = 0;
        if (!StretchTakes(W, i, rect, flags)) continue;
        EndFlags[size_t(i)] = flags;
        W->Elements[size_t(i)].Mark = 1;
        W->DrawElement(i, kHitColour, false);
        ++count;
      }
      if (count == 0) {
        ShowOperationError(0x182030, "指定範囲に対象要素がありません。");
        c.Restart();
        return;
      }
      c.Prompt(0x182040, "変位量を入力して下さい (X,Y)");
      SetInputMode(W, 0, kInPair);
      c.Step = 3;
      return;
    }
    case 3: {
      if (c.Event != kEvEntry && c.Event != kEvSnapPoint) {
        platform::Beep();
        return;
      }
      const double dx = W->LastInputPoint.x, dy = W->LastInputPoint.y;
      // A displacement that is no number would scatter the drawing.
      if (!std::isfinite(dx) || !std::isfinite(dy)) {
        platform::Beep();
        return;
      }
      const double factor = c.CommandValues().PseudoScale;
      const int32_t decimals = c.Annotation().DimRoundButton.Tag;
      TEdit edit(c.Doc, TEdit::kMany);
      {
        platform::Hourglass busy;
        const int32_t count = std::min<int32_t>(W->ElementCount, int32_t(EndFlags.size()));
        for (int32_t i = 0; i < count; ++i) {
          if (!W->Elements[size_t(i)].Mark) continue;
          tgDrawBase rec = W->Elements[size_t(i)];
          const uint8_t flags = EndFlags[size_t(i)];
          if (rec.Kind == kLine) {
            double x1 = rec.D(0), y1 = rec.D(1), x2 = rec.D(2), y2 = rec.D(3);
            if (!StretchedEnds(x1, y1, x2, y2, flags, dx, dy)) continue;
            edit.Changing(i);
            rec.SetD(0, x1);
            rec.SetD(1, y1);
            rec.SetD(2, x2);
            rec.SetD(3, y2);
          } else if (rec.Kind == kDimLinear) {
            double x1 = rec.D(2), y1 = rec.D(3), x2 = rec.D(4), y2 = rec.D(5);
            if (!StretchedEnds(x1, y1, x2, y2, flags, dx, dy)) continue;
            edit.Changing(i);
            rec.SetD(0, rec.D(0) + dx);
            rec.SetD(1, rec.D(1) + dy);
            rec.SetD(2, x1);
            rec.SetD(3, y1);
            rec.SetD(4, x2);
            rec.SetD(5, y2);
            // The distance between the feet of the extension lines on the dimension line.
            const double a = rec.D(6);
            const double value =
                std::fabs(SignedLineDistance(x1, y1, x1 + std::cos(a), y1 + std::sin(a), x2, y2));
            // The old text stays in the pool for the undo image.
            rec.Str1 = W->AddString(FormatDimValue(value, true, factor, decimals));
          } else {
            edit.Changing(i);
            xform::TranslateElement(*W, rec, dx, dy);
          }
          W->Elements[size_t(i)] = rec;
          W->TouchElement(i);
        }
      }
      edit.Commit();
      W->RedrawAll(false);
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterStretch = TCommandRegistrar::Of<TCmdStretch>(7180, "StretchButton");
}  // namespace
