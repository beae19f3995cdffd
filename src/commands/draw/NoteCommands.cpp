// The note commands: text, leader note and multi-line text.
#include "commands/draw/NoteCommands.h"

#include <cmath>
#include <string>

#include "commands/draw/AnnotationValues.h"
#include "commands/draw/MultiText.h"
#include "commands/draw/NoteInput.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "base/Config.h"

using namespace notes;

namespace {

// The step of a note's text: prompt, a typed text or a picked note, the quick texts.
void AskText(TCommandContext& c, int32_t textId) {
  // Both callers take the answer in their own step 3, so the step number is fixed here. A note
  // command that uses this helper must handle the text under that number.
  c.Prompt(textId);
  SetInputMode(&c.W, kTextPickFilter, kTextFlags);
  // The quick texts fill the input line's list: a service of the main window itself.
  c.W.Form().FillInputList(1);
  c.Step = 3;
}

// An added note as one undo step.
void RecordAdded(TCommandContext& c, int32_t index) {
  // The element already stands in the document when the edit opens; only its index is recorded.
  TEdit e(c.Doc);
  e.Added(index);
  e.Commit();
}

}  // namespace

// Handing out a reference lets TCmdNote::Run store the typed angle through it, so the next note
// starts from that value.
double& NoteAngle() { return AnnotationValues().NoteAngle; }

// Run is entered once per input event and c.Step tells which answer is due: angle, position, then
// text. The position waits in X and Y until step 3, where the element is added. An answer that is
// refused returns with the step unchanged, so the same question stays open.
void TCmdNote::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  double& angle = NoteAngle();
  const bool query = ConfigDlg().TextAnglQuery;
  switch (c.Step) {
    case 0:
      if (query) {
        c.Prompt(0x150010);
        SetInputMode(&W, 0, kNumberFlags);
        c.SetRepeatValue(true, angle);
        c.Step = 1;
        return;
      }
      // With the query off there is no answer to wait for, so step 1 runs in the same call and
      // takes 0 as the angle.
      [[fallthrough]];
    case 1:
      if (query) {
        c.SetRepeatValue(false, 0.0);
        if (c.Event != kEvEntry) {
          platform::Beep();
          return;
        }
        angle = W.InputValue;
      } else {
        angle = 0.0;
      }
      // The negated comparison also refuses a value that is not a number. For example, -359.5
      // passes and 360 is refused.
      if (!(std::fabs(angle) < 360.0)) {
        ShowOperationError(0x150020);
        c.Step = 1;
        return;
      }
      c.Prompt(0x150030);
      SetInputMode(&W, kPointFilter, kPointFlags);
      c.Step = 2;
      return;
    case 2:
      if (!c.TakePoint(X, Y)) return;
      AskText(c, 0x150040);
      return;
    case 3: {
      std::string text;
      if (!TakeText(c, true, kUnusableTextId, 0x150060, text)) return;
      double height;
      // The text is already accepted here, so after a bad height a typed text is put back for
      // another try instead of being lost. The step stays 3.
      if (!ReadTextHeight(c, height)) {
        if (c.Event == kEvEntry) KeepEntryForCorrection(c);
        return;
      }
      // The angle is kept in degrees up to this point and converted for the element only, so 90 is
      // stored as about 1.5708.
      const int32_t i =
          W.AddText({.Color = Colour(c)}, {.X = X, .Y = Y, .Angle = DegreesToRadians(angle), .Height = height,
                                           .Text = text, .Font = FontName(c), .Slant = Slant(c)});
      RecordAdded(c, i);
      c.Restart();
      return;
    }
    default: return;
  }
}

// The leader point is asked first and the note position second, with Lx, Ly and X, Y holding them
// until the text arrives in step 3.
void TCmdNoteLeader::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(0x150110);
      SetInputMode(&W, kLeaderFilter, kPointFlags);
      c.Step = 1;
      return;
    case 1:
      if (!c.TakePoint(Lx, Ly)) return;
      c.Prompt(0x150120);
      // A click anywhere is a free point: the note stands exactly where it is clicked.
      SetInputMode(&W, kPickFreeClick, kInPair);
      c.Step = 2;
      return;
    case 2:
      // A typed pair and a free click both leave their position in LastInputPoint, so one reading
      // serves the two events.
      if (c.Event != kEvEntry && c.Event != kEvFreePoint) {
        platform::Beep();
        return;
      }
      X = W.LastInputPoint.x;
      Y = W.LastInputPoint.y;
      AskText(c, 0x150130);
      return;
    case 3: {
      std::string text;
      if (!TakeText(c, true, kUnusableTextId, 0x150060, text)) return;
      // The text stands at Tx, Ty and the leader point goes to Px, Py. Swapping the pairs would
      // turn the leader round.
      const int32_t i = W.AddArrowText({.Color = Colour(c), .Width = LineWidth(c)},
                                       {.Tx = X, .Ty = Y, .Px = Lx, .Py = Ly, .Text = text, .Term = ArrowCode(c),
                                        .Slant = Slant(c)});
      RecordAdded(c, i);
      c.Restart();
      return;
    }
    default: return;
  }
}

// One point is the only answer taken through the steps. The text, its alignment and the adding of
// the note are all handled inside step 1, because the dialog is modal.
void TCmdNoteMultiLine::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(0x151510);
      SetInputMode(&W, kPointFilter, kPointFlags);
      c.Step = 1;
      return;
    case 1: {
      if (!c.TakePoint(X, Y)) return;
      c.Prompt(0x151520);
      TMultiTextDlg& dlg = MultiTextDlg();
      if (dlg.ShowModal()) {
        // The height is read before anything is added: a height that is no number adds
        // nothing, and the dialog keeps its text.
        double height;
        if (ReadTextHeight(c, height)) {
          const int32_t i = W.AddMultiText({.Color = Colour(c)}, {.X = X, .Y = Y, .Angle = 0.0, .Height = height,
                                                                  .Text = dlg.MemoText(), .Font = FontName(c),
                                                                  .Align = dlg.Alignment, .Slant = Slant(c)});
          RecordAdded(c, i);
        }
      }
      // A cancelled dialog and a refused height end here as well, so the command asks for a new
      // position in each case.
      c.Restart();
      return;
    }
    default: return;
  }
}

// Nothing here reads this constant. Its initialisation is what ties the class to the command id
// and the button name.
const TCommandRegistrar kRegisterNote =
    TCommandRegistrar::Of<TCmdNote>(5000, "TextButton");
const TCommandRegistrar kRegisterNoteLeader =
    TCommandRegistrar::Of<TCmdNoteLeader>(5010, "ArrowTextButton");
const TCommandRegistrar kRegisterNoteMultiLine =
    TCommandRegistrar::Of<TCmdNoteMultiLine>(5150, "MultiTextButton");
