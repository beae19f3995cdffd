// The surface-mark commands.
#include "commands/draw/MarkCommands.h"

#include <string>

#include "commands/draw/NoteInput.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "docwindow/Snap.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"

using namespace notes;

namespace {

// Lines only; then the mark's position.
constexpr int32_t kLineFilter = 0x02;
// Surface marks of the current page and layer.
constexpr int32_t kMarkPickFilter = 0x8000800;
// Line ends closer than this give no direction to stand the mark on.
constexpr double kMinLine = 0.0001;

// The picked finish symbol of the text commands, or -1 (after a beep or the message).
int32_t PickedFinish(TCommandContext& c, int32_t wrongKindId) {
  TMDIChild& W = c.W;
  const int32_t i = W.HoverState;
  // HoverState is tested against both ends of the range before it indexes Elements. The -1 makes
  // the caller return with its step unchanged, so it waits for another pick.
  if (c.Event != kEvPick || i < 0 || i >= W.ElementCount) {
    platform::Beep();
    return -1;
  }
  if (W.Elements[size_t(i)].Kind != kFinish) {
    ShowOperationError(wrongKindId);
    return -1;
  }
  return i;
}

}  // namespace

// One call handles one event. Step 1 keeps the line and shows the preview; step 2 adds the mark
// and restarts. A refused event returns before Step changes, so the same prompt goes on waiting.
// The line lives in the command object between the calls.
void TCmdPlaceMark::PlaceMark(TCommandContext& c, const TMarkCommand& m) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(m.LinePrompt);
      SetInputMode(&W, kLineFilter, 0);
      c.Step = 1;
      return;
    case 1: {
      const int32_t i = W.HoverState;
      if (c.Event != kEvPick || i < 0 || i >= W.ElementCount) {
        platform::Beep();
        return;
      }
      const tgDrawBase& line = W.Elements[size_t(i)];
      if (line.Kind != kLine || PointDistance(line.D(0), line.D(1), line.D(2), line.D(3)) < kMinLine) {
        platform::Beep();
        return;
      }
      // The ends are copied by value, because step 2 builds the mark from them and by then
      // HoverState may name another element.
      X1 = line.D(0);
      Y1 = line.D(1);
      X2 = line.D(2);
      Y2 = line.D(3);
      // The mark under the cursor: a record of its own kind drawn by the annotation band.
      tgDrawBase& p = W.PreviewElement;
      p = tgDrawBase{};
      p.Kind = m.Kind;
      p.LineType = 0;
      p.Width = 0;
      p.Str1 = p.Str2 = p.Str3 = -1;
      // Values 0 and 1 are the mark's position, 2 to 5 the ends of the line. The position starts
      // at the point of the pick; step 2 passes the same two groups to the adder.
      p.SetD(0, W.LastInputPoint.x);
      p.SetD(1, W.LastInputPoint.y);
      p.SetD(2, X1);
      p.SetD(3, Y1);
      p.SetD(4, X2);
      p.SetD(5, Y2);
      p.SetD(6, 1.0);
      p.SetAttr(0, static_cast<uint8_t>(m.Form));
      W.DragPointIndex = 0;
      RubberBandAnnotation(&W, W.LastInputPoint.x, W.LastInputPoint.y, 0x42, -1);
      c.Prompt(m.PositionPrompt);
      SetInputMode(&W, kLeaderFilter, kPointFlags);
      c.Step = 2;
      return;
    }
    case 2: {
      double x = W.LastInputPoint.x, y = W.LastInputPoint.y;
      if (c.Event == kEvPick) {
        // A picked element may supply the position: x and y go in as the last input point, and
        // what they hold afterwards places the mark.
        SnapToPickedElementAtAngle(&W, x, y);
      } else if (c.Event != kEvSnapPoint && c.Event != kEvFreePoint) {
        platform::Beep();  // typed coordinates too: the mark goes where it is seen
        return;
      }
      // Reached only with an accepted position, so a refused event leaves the preview on screen.
      EraseRubberBand(&W);
      const int32_t colour = W.GetMarkPen(), width = c.Attributes().CurrentLineWidth;
      const int32_t i = m.Kind == kRoughness ? W.AddRoughnessSymbol({.Color = colour, .Width = width},
                                                                    {.MarkKind = m.Form, .Px = x, .Py = y, .X1 = X1,
                                                                     .Y1 = Y1, .X2 = X2, .Y2 = Y2})
                                             : W.AddFinishSymbol({.Color = colour, .Width = width},
                                                                 {.MarkKind = m.Form, .Px = x, .Py = y, .X1 = X1,
                                                                  .Y1 = Y1, .X2 = X2, .Y2 = Y2});
      TEdit e(c.Doc);
      e.Added(i);
      e.Commit();
      c.Restart();
      return;
    }
    default: return;
  }
}

void TCmdRoughnessSymbol::Run(TCommandContext& c) {
  // Integer division drops the last digit of the id: 5210 gives 521 - 521 = form 0, and 5250 gives
  // 525 - 521 = form 4.
  PlaceMark(c, {kRoughness, c.CommandValues().CommandId / 10 - 521, 0x160050, 0x160060});
}

void TCmdFinishSymbol::Run(TCommandContext& c) {
  PlaceMark(c, {kFinish, c.CommandValues().CommandId / 10 - 526, 0x160230, 0x160240});
}

void TCmdFinishPrecisionPick::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  TAnnotationControls& a = c.Annotation();
  switch (c.Step) {
    case 0:
      c.Prompt(0x160310);
      SetInputMode(&W, kMarkPickFilter, 0);
      c.Step = 1;
      return;
    case 1: {
      const int32_t i = PickedFinish(c, 0x160320);
      if (i < 0) return;
      const tgDrawBase& e = W.Elements[size_t(i)];
      // Str3 goes with the Hi field and Str2 with the Lo field, not in numeric order.
      // TCmdFinishPrecisionUpdate must keep the same pairing, or the two texts change places when
      // they are written back.
      a.SiageEdit.Text = W.ElementString(e.Str1);
      a.SiageHiEdit.Text = W.ElementString(e.Str3);
      a.SiageLoEdit.Text = W.ElementString(e.Str2);
      // All three texts are set before the first notification, so whatever reacts to one name
      // finds the others already current.
      for (const char* name : {"SiageEdit", "SiageHiEdit", "SiageLoEdit"}) c.InputLine().NotifyControl(name);
      c.Restart();
      return;
    }
    default: return;
  }
}

void TCmdFinishPrecisionUpdate::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  const TAnnotationControls& a = c.Annotation();
  switch (c.Step) {
    case 0:
      c.Prompt(0x160410);
      SetInputMode(&W, kMarkPickFilter, 0);
      c.Step = 1;
      return;
    case 1: {
      const int32_t i = PickedFinish(c, 0x160420);
      if (i < 0) return;
      ChangeElement(c, i, [&] {
        // New strings are added and only the symbol's indexes change, so the old texts are not
        // overwritten here. The element is fetched after the three additions, so no reference to
        // it is held across them.
        const int32_t s1 = W.AddString(a.SiageEdit.Text);
        const int32_t s3 = W.AddString(a.SiageHiEdit.Text);
        const int32_t s2 = W.AddString(a.SiageLoEdit.Text);
        tgDrawBase& e = W.Elements[size_t(i)];
        e.Str1 = s1;
        e.Str3 = s3;
        e.Str2 = s2;
      });
      c.Restart();
      return;
    }
    default: return;
  }
}

// Roughness forms 0 to 4 and finish forms 0 to 2 by their buttons.
const TCommandRegistrar kRegisterRoughness0 =
    TCommandRegistrar::Of<TCmdRoughnessSymbol>(5210, "Arasa0Button");
// A further form needs an id on the same step of ten, since Run computes the form from it: 5220 /
// 10 - 521 = 1.
const TCommandRegistrar kRegisterRoughness1 =
    TCommandRegistrar::Of<TCmdRoughnessSymbol>(5220, "Arasa1Button");
const TCommandRegistrar kRegisterRoughness2 =
    TCommandRegistrar::Of<TCmdRoughnessSymbol>(5230, "Arasa2Button");
const TCommandRegistrar kRegisterRoughness3 =
    TCommandRegistrar::Of<TCmdRoughnessSymbol>(5240, "Arasa3Button");
const TCommandRegistrar kRegisterRoughness4 =
    TCommandRegistrar::Of<TCmdRoughnessSymbol>(5250, "Arasa4Button");
// Button names count from 1 but forms from 0: id 5260 gives 526 - 526 = form 0.
const TCommandRegistrar kRegisterFinish0 =
    TCommandRegistrar::Of<TCmdFinishSymbol>(5260, "Siage1Button");
const TCommandRegistrar kRegisterFinish1 =
    TCommandRegistrar::Of<TCmdFinishSymbol>(5270, "Siage2Button");
const TCommandRegistrar kRegisterFinish2 =
    TCommandRegistrar::Of<TCmdFinishSymbol>(5280, "Siage3Button");
// This id and the next carry no form; their classes do not read CommandId.
const TCommandRegistrar kRegisterFinishPrecisionPick =
    TCommandRegistrar::Of<TCmdFinishPrecisionPick>(5300, "SiageSpoideButton");
const TCommandRegistrar kRegisterFinishPrecisionUpdate =
    TCommandRegistrar::Of<TCmdFinishPrecisionUpdate>(5310, "SiageEditButton");
