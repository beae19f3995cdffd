// The annotation move command.
#include "commands/draw/AnnotationMove.h"

#include "commands/draw/NoteInput.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Edit.h"
#include "document/DimensionText.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

using namespace notes;

namespace {

// Notes, dimensions and surface marks of the current page and layer.
constexpr int32_t kMoveFilter = 0x8000F00;

// Covers kinds 16 to 25 inclusive. Run asks this at the pick and again at the placement, so both
// steps take the same branch for an element.
bool IsDimension(uint8_t k) { return k >= 16 && k <= 25; }

// An id without a case gives 0, which Run takes as no prompt at all; a further button bound to
// this command needs a case here.
int32_t FirstPrompt(int32_t commandId) {
  switch (commandId) {
    case 4160: return 0x151110;
    case 5110: return 0x151120;
    case 5400: return 0x151130;
    default: return 0;
  }
}

}  // namespace

// Point i lies at D(2i), D(2i+1). All four distances are computed for every kind, but each case
// compares only as many as its kind has points. With two points at distances 3 and 1 the result is
// 1, and a tie also gives 1.
int32_t AnnotationDragPoint(const tgDrawBase& e, double x, double y) {
  double d[4];
  for (int i = 0; i < 4; ++i) d[i] = PointDistance(x, y, e.D(2 * i), e.D(2 * i + 1));
  switch (e.Kind) {
    case kArrowText:
    case kArrow1:
    case kBalloon: return d[0] >= d[1] ? 1 : 0;
    case kArrow2:
    case kGeoTolerance:
      if (d[0] < d[1] && d[0] < d[2]) return 0;
      if (d[1] < d[0] && d[1] < d[2]) return 1;
      return 2;
    case kArrow3:
      if (d[0] < d[1] && d[0] < d[2] && d[0] < d[3]) return 0;
      if (d[1] < d[0] && d[1] < d[2] && d[1] < d[3]) return 1;
      if (d[2] < d[0] && d[2] < d[1] && d[2] < d[3]) return 2;
      return 3;
    default: return 0;
  }
}

void TCmdAnnotationMove::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      if (const int32_t id = FirstPrompt(c.CommandValues().CommandId)) c.Prompt(id);
      SetInputMode(&W, kMoveFilter, 0);
      c.Step = 1;
      return;
    case 1: {
      const int32_t i = W.HoverState;
      if (c.Event != kEvPick || i < 0 || i >= W.ElementCount) {
        platform::Beep();
        return;
      }
      // RefIndex1 carries the picked element over to step 2, as the hover index is cleared here.
      W.RefIndex1 = i;
      W.HoverState = -1;
      const tgDrawBase& e = W.Elements[size_t(i)];
      const double x = W.LastInputPoint.x, y = W.LastInputPoint.y;
      if (IsDimension(e.Kind)) {
        c.Prompt(0x151140);
        EraseElement(&W, i);
        RubberBandMoveDimension(&W, x, y, 0x42, i);
        SetInputMode(&W, kPickFreeClick, 0);
      } else {
        // Kept in the window until step 2, which writes the new position to the point with this
        // index.
        W.DragPointIndex = AnnotationDragPoint(e, x, y);
        c.Prompt(0x151140);
        SetInputMode(&W, kLeaderFilter, kPointFlags);
        EraseElement(&W, i);
        RubberBandAnnotation(&W, x, y, 0x42, i);
      }
      c.Step = 2;
      return;
    }
    case 2: {
      double x, y;
      if (!c.TakePoint(x, y)) return;
      const int32_t i = W.RefIndex1;
      // Ended before the index is checked, so the restart below leaves no rubber band on the
      // screen either.
      EraseRubberBand(&W);
      if (i < 0 || i >= W.ElementCount) {
        c.Restart();
        return;
      }
      TEdit edit(c.Doc);
      // Has to come before the first SetD, because it records the state that undo brings back.
      edit.Changing(i);
      tgDrawBase& e = W.Elements[size_t(i)];
      if (IsDimension(e.Kind)) {
        e.SetD(0, x);
        e.SetD(1, y);
        // Length and angle dimensions are re-centred on their lines when asked.
        if (c.Annotation().DimCenterButton.Down || CtrlHeld()) {
          // Runs after the given point has been stored. Dimensions of other kinds keep that point
          // even when centring is asked for.
          if (e.Kind == kDimLinear)
            CenterLinearDimText(e, static_cast<int32_t>(W.ElementString(e.Str1).size()), W.PageDimScale(),
                                W.MetricCharSize);
          else if (e.Kind == kDimAngle)
            CenterAngleDimText(e);
        }
      } else {
        const int32_t p = W.DragPointIndex;
        // Index 2, for example, writes D(4) and D(5). An index outside 0 to 3 changes no
        // coordinate.
        if (p >= 0 && p <= 3) {
          e.SetD(2 * p, x);
          e.SetD(2 * p + 1, y);
        }
      }
      // Step 1 erased the element, so it is drawn again even if no coordinate was changed.
      RedrawElement(&W, i);
      edit.Commit();
      c.Restart();
      return;
    }
    default: return;
  }
}

// The dimension, note and mark move buttons.
const TCommandRegistrar kRegisterDimensionMove = TCommandRegistrar::Of<TCmdAnnotationMove>(4160, "DimMoveButton");
const TCommandRegistrar kRegisterNoteMove = TCommandRegistrar::Of<TCmdAnnotationMove>(5110, "TextMoveButton");
const TCommandRegistrar kRegisterMarkMove = TCommandRegistrar::Of<TCmdAnnotationMove>(5400, "KigouMoveButton");
