// The note edit commands.
#include "commands/draw/NoteEditCommands.h"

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

using namespace notes;

namespace {

// Step 0 of the picking commands: the prompt, notes of the current page and layer, step 1.
void AskNotePick(TCommandContext& c, int32_t textId, int32_t step = 1) {
  c.Prompt(textId);
  SetInputMode(&c.W, kNotePickFilter, 0);
  // Most callers handle the pick in step 1. The angle command passes 2, since its step 1 takes the
  // number.
  c.Step = step;
}

// The picked element of event 4, or -1 after a beep for any other event.
int32_t Picked(const TCommandContext& c) {
  const int32_t i = c.W.HoverState;
  // A pick whose index lies outside the element list counts as no pick. Callers therefore only
  // test for a negative result before they index Elements.
  if (c.Event != kEvPick || i < 0 || i >= c.W.ElementCount) {
    platform::Beep();
    return -1;
  }
  return i;
}

// The size and font commands accept just these two kinds, although their pick filter is the same
// as that of the other note edit commands.
bool IsTextOrMultiText(uint8_t kind) { return kind == kText || kind == kMultiText; }

// The text element's height (D3); a multi-line text keeps its line pitch (D4).
void SetHeight(tgDrawBase& e, double height) { e.SetD(3, height); }

}  // namespace

// This is a value separate from NoteAngle, so changing existing notes does not alter the angle
// offered for new ones.
double& NoteChangeAngle() { return AnnotationValues().NoteChangeAngle; }

// The kind of the picked note decides the path. One-line kinds load their text into the input line
// and wait for the entry in step 3, while a multi-line text is edited and stored within step 1
// through the dialog. There is no step 2.
void TCmdNoteChangeText::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      AskNotePick(c, 0x150810);
      return;
    case 1: {
      const int32_t i = Picked(c);
      if (i < 0) return;
      // The index must outlast this call, because the new text arrives with a later event. Step 3
      // reads it back from the window.
      W.RefIndex1 = i;
      const tgDrawBase& e = W.Elements[size_t(i)];
      switch (e.Kind) {
        case kText:
        case kArrowText:
        case kBalloon:
        case kGeoTolerance: {
          const std::string text = W.ElementString(e.Str1);
          // The current text goes both to the window's input text, which TakeText reads, and to
          // the combo box, where it is edited.
          W.InputText = text;
          c.InputLine().InputComboBox.Text = text;
          c.InputLine().InputComboBox.SelStart = static_cast<int32_t>(text.size());
          // The quick texts fill the input line's list: a service of the main window itself.
          W.Form().FillInputList(1);
          // The caret stands after the text.
          c.InputLine().NotifyControl("FocusInputLine");
          c.Prompt(0x150830);
          // The pick filter is 0 here, in keeping with the false that step 3 passes to TakeText:
          // only an entered text is accepted.
          SetInputMode(&W, 0, kTextFlags);
          c.Step = 3;
          return;
        }
        case kMultiText: {
          TMultiTextDlg& dlg = MultiTextDlg();
          dlg.SetMemoText(W.ElementString(e.Str1));
          dlg.Alignment = e.MultiAlign();
          // A cancelled dialog leaves before any string is added or any edit is opened.
          if (!dlg.ShowModal()) {
            c.Restart();
            return;
          }
          const std::string text = dlg.MemoText();
          if (text.empty()) {
            platform::Beep();
            return;  // step 1: pick again
          }
          // The string index, alignment and line figures are gathered before ChangeElement runs,
          // so its callback only stores values into an element that has already been recorded and
          // erased.
          const int32_t str = W.AddString(text);
          const int32_t align = dlg.Alignment;
          const int32_t longest = dlg.LongestLine(), lines = dlg.LineCount();
          ChangeElement(c, i, [&] {
            tgDrawBase& m = W.Elements[size_t(i)];
            m.Str1 = str;
            m.SetU8(48, static_cast<uint8_t>(align));
            // The longest line and the line count belong to the text. They must change together
            // with Str1, or the element would describe its former text.
            m.SetI32(40, longest);
            m.SetI32(44, lines);
          });
          c.Restart();
          return;
        }
        default:
          // The step stays 1, so another note can be picked straight away.
          ShowOperationError(0x150820);
          return;
      }
    }
    case 3: {
      std::string text;
      if (!TakeText(c, false, kUnusableTextId, 0x150060, text)) return;
      const int32_t i = W.RefIndex1;
      // The pick and the entry are separate events, so the stored index is checked again before it
      // is used.
      if (i < 0 || i >= W.ElementCount) {
        c.Restart();
        return;
      }
      const int32_t str = W.AddString(text);
      ChangeElement(c, i, [&] { W.Elements[size_t(i)].Str1 = str; });
      c.Restart();
      return;
    }
    default: return;
  }
}

// The height is read anew at each pick, so it can be altered between two notes without restarting
// the command.
void TCmdNoteChangeSize::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      AskNotePick(c, 0x150910);
      return;
    case 1: {
      const int32_t i = Picked(c);
      if (i < 0) return;
      if (!IsTextOrMultiText(W.Elements[size_t(i)].Kind)) {
        ShowOperationError(0x150920);
        return;
      }
      // Read and checked before anything is recorded or erased.
      double height;
      if (!ReadTextHeight(c, height)) return;
      ChangeElement(c, i, [&] { SetHeight(W.Elements[size_t(i)], height); });
      return;  // stays in step 1 for further picks
    }
    default: return;
  }
}

// The angle is asked once and then applied to as many picked notes as wanted, since step 2 never
// advances.
void TCmdNoteChangeAngle::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(0x151010);
      SetInputMode(&W, 0, kNumberFlags);
      c.SetRepeatValue(true, NoteChangeAngle());
      c.Step = 1;
      return;
    case 1:
      c.SetRepeatValue(false, 0.0);
      if (c.Event != kEvEntry) {
        platform::Beep();
        return;
      }
      NoteChangeAngle() = W.InputValue;
      // Written as a negation so that a value that is not a number is refused too. Both -359 and
      // 359 pass, 360 does not.
      if (!(std::fabs(NoteChangeAngle()) < 360.0)) {
        ShowOperationError(0x151020);
        return;
      }
      AskNotePick(c, 0x151030, 2);
      return;
    case 2: {
      const int32_t i = Picked(c);
      if (i < 0) return;
      // Multi-line texts are refused as well; only the one-line kind has its angle changed here.
      if (W.Elements[size_t(i)].Kind != kText) {
        ShowOperationError(0x151040);
        return;
      }
      // D2 takes radians while the kept value is in degrees, so 45 is stored as about 0.7854.
      const double angle = DegreesToRadians(NoteChangeAngle());
      ChangeElement(c, i, [&] { W.Elements[size_t(i)].SetD(2, angle); });
      return;  // stays in step 2
    }
    default: return;
  }
}

void TCmdArrowChange::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      AskNotePick(c, 0x151210);
      return;
    case 1: {
      const int32_t i = Picked(c);
      if (i < 0) return;
      const uint8_t kind = W.Elements[size_t(i)].Kind;
      // A plain text has no terminator to change, yet it can be picked under the shared filter, so
      // it is turned away here.
      if (kind == kText) {
        ShowOperationError(0x151230);
        return;
      }
      // The code is taken from the main window once, before the element is recorded and erased.
      const int32_t code = ArrowCode(c);
      ChangeElement(c, i, [&] {
        tgDrawBase& e = W.Elements[size_t(i)];
        // The terminator is the first attribute byte of leader notes, arrows and balloons and
        // the second of a tolerance frame (after its characteristic).
        if (kind >= kArrowText && kind <= kBalloon) e.SetAttr(0, static_cast<uint8_t>(code));
        else if (kind == kGeoTolerance) e.SetAttr(1, static_cast<uint8_t>(code));
      });
      c.Restart();
      return;
    }
    default: return;
  }
}

void TCmdNoteSizeAll::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(0x151310);
      SetInputMode(&W, 0, kInYesNo);
      c.Step = 1;
      return;
    case 1:
      if (c.Event == kEvNo) {
        c.Restart();
        return;
      }
      if (c.Event != kEvYes) {
        platform::Beep();
        return;
      }
      {
        double height;
        // With an unusable height the question stays open: step 1 is kept and nothing has been
        // erased or recorded yet.
        if (!ReadTextHeight(c, height)) return;
        platform::Hourglass busy;
        // One edit spans the whole loop, so all the texts change as a single step.
        TEdit edit(c.Doc, TEdit::kMany);
        for (int32_t i = 0; i < W.ElementCount; ++i) {
          const tgDrawBase& e = W.Elements[size_t(i)];
          // The layer is not tested, so texts on every layer of the current page change.
          // Multi-line texts are left alone.
          if (e.Kind != kText || e.Deleted || e.Page != W.CurrentPage) continue;
          // The erase has to come before SetHeight, because it must draw the text at its old
          // height to cover it. The recording must also precede the change, so that undo has the
          // old value.
          EraseElement(&W, i);
          edit.Changing(i);
          SetHeight(W.Elements[size_t(i)], height);
          RedrawElement(&W, i);
        }
        edit.Commit();
      }
      c.Restart();
      return;
    default: return;
  }
}

void TCmdNoteChangeFont::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      AskNotePick(c, 0x151410);
      return;
    case 1: {
      const int32_t i = Picked(c);
      if (i < 0) return;
      if (!IsTextOrMultiText(W.Elements[size_t(i)].Kind)) {
        ShowOperationError(0x151420);
        return;
      }
      // The name is turned into a string index before the change begins, and the callback then
      // only stores that index.
      const int32_t font = W.AddString(FontName(c));  // an empty name gives -1, the base font
      ChangeElement(c, i, [&] { W.Elements[size_t(i)].Str2 = font; });
      return;  // stays in step 1
    }
    default: return;
  }
}

// The initialisation of these constants registers the commands, so a new edit command needs a line
// of its own here with an unused id.
const TCommandRegistrar kRegisterNoteChangeText =
    TCommandRegistrar::Of<TCmdNoteChangeText>(5080, "TextChengeButton");
const TCommandRegistrar kRegisterNoteChangeSize =
    TCommandRegistrar::Of<TCmdNoteChangeSize>(5090, "TextSizeChengeButton");
const TCommandRegistrar kRegisterNoteChangeAngle =
    TCommandRegistrar::Of<TCmdNoteChangeAngle>(5100, "TextAnglChengeButton");
const TCommandRegistrar kRegisterArrowChange =
    TCommandRegistrar::Of<TCmdArrowChange>(5120, "ArrowChengeButton");
const TCommandRegistrar kRegisterNoteSizeAll =
    TCommandRegistrar::Of<TCmdNoteSizeAll>(5130, "TextSizeAllChengeButton");
const TCommandRegistrar kRegisterNoteChangeFont =
    TCommandRegistrar::Of<TCmdNoteChangeFont>(5140, "FontChengeButton");
