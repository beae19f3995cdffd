// The note edit commands.
#include "commands/draw/NoteEditCommands.h"

#include <cmath>
#include <string>

#include "commands/draw/MultiText.h"
#include "commands/draw/NoteInput.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"

using namespace notes;

namespace {

double g_changeAngle = 0.0;  // degrees

// Step 0 of the picking commands: the prompt, notes of the current page and layer, step 1.
void AskPick(TMDIChild* W, int32_t textId, int32_t step = 1) {
  ShowPrompt(W, textId);
  SetInputMode(W, kNotePickFilter, 0);
  MainForm().CommandStep = step;
}

// The picked element of event 4, or -1 after a beep for any other event.
int32_t Picked(TMDIChild* W, int32_t InputEvent) {
  const int32_t i = W->HoverState;
  if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount) {
    platform::Beep();
    return -1;
  }
  return i;
}

bool IsTextOrMultiText(uint8_t kind) { return kind == kText || kind == kMultiText; }

// The text element's height (D3); a multi-line text keeps its line pitch (D4).
void SetHeight(tgDrawBase& e, double height) { e.SetD(3, height); }

}  // namespace

double& NoteChangeAngle() { return g_changeAngle; }

void CmdNoteChangeText(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x150810);
      return;
    case 1: {
      const int32_t i = Picked(W, InputEvent);
      if (i < 0) return;
      W->RefIndex1 = i;
      const tgDrawBase& e = W->Elements[size_t(i)];
      switch (e.Kind) {
        case kText:
        case kArrowText:
        case kBalloon:
        case kGeoTolerance: {
          const std::string text = W->ElementString(e.Str1);
          W->InputText = text;
          f.InputComboBox.Text = text;
          f.InputComboBox.SelStart = static_cast<int32_t>(text.size());
          f.FillInputList(1);
          // The caret stands after the text.
          f.NotifyControl("FocusInputLine");
          ShowPrompt(W, 0x150830);
          SetInputMode(W, 0, kTextFlags);
          f.CommandStep = 3;
          return;
        }
        case kMultiText: {
          TMultiTextDlg& dlg = MultiTextDlg();
          dlg.SetMemoText(W->ElementString(e.Str1));
          dlg.Alignment = e.MultiAlign();
          if (!dlg.ShowModal()) {
            Restart(W);
            return;
          }
          const std::string text = dlg.MemoText();
          if (text.empty()) {
            platform::Beep();
            return;  // step 1: pick again
          }
          const int32_t str = W->AddString(text);
          const int32_t align = dlg.Alignment;
          const int32_t longest = dlg.LongestLine(), lines = dlg.LineCount();
          ChangeElement(W, i, [&] {
            tgDrawBase& m = W->Elements[size_t(i)];
            m.Str1 = str;
            m.SetU8(48, static_cast<uint8_t>(align));
            m.SetI32(40, longest);
            m.SetI32(44, lines);
          });
          Restart(W);
          return;
        }
        default:
          ShowOperationError(0x150820);
          return;
      }
    }
    case 3: {
      std::string text;
      if (!TakeText(W, InputEvent, false, kUnusableTextId, 0x150060, text)) return;
      const int32_t i = W->RefIndex1;
      if (i < 0 || i >= W->ElementCount) {
        Restart(W);
        return;
      }
      const int32_t str = W->AddString(text);
      ChangeElement(W, i, [&] { W->Elements[size_t(i)].Str1 = str; });
      Restart(W);
      return;
    }
    default: return;
  }
}

void CmdNoteChangeSize(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x150910);
      return;
    case 1: {
      const int32_t i = Picked(W, InputEvent);
      if (i < 0) return;
      if (!IsTextOrMultiText(W->Elements[size_t(i)].Kind)) {
        ShowOperationError(0x150920);
        return;
      }
      // Read and checked before anything is recorded or erased.
      double height;
      if (!ReadTextHeight(height)) return;
      ChangeElement(W, i, [&] { SetHeight(W->Elements[size_t(i)], height); });
      return;  // stays in step 1 for further picks
    }
    default: return;
  }
}

void CmdNoteChangeAngle(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x151010);
      SetInputMode(W, 0, kNumberFlags);
      f.SetRepeatValue(true, g_changeAngle);
      f.CommandStep = 1;
      return;
    case 1:
      f.SetRepeatValue(false, 0.0);
      if (InputEvent != kEvEntry) {
        platform::Beep();
        return;
      }
      g_changeAngle = W->InputValue;
      if (!(std::fabs(g_changeAngle) < 360.0)) {
        ShowOperationError(0x151020);
        return;
      }
      AskPick(W, 0x151030, 2);
      return;
    case 2: {
      const int32_t i = Picked(W, InputEvent);
      if (i < 0) return;
      if (W->Elements[size_t(i)].Kind != kText) {
        ShowOperationError(0x151040);
        return;
      }
      const double angle = DegreesToRadians(g_changeAngle);
      ChangeElement(W, i, [&] { W->Elements[size_t(i)].SetD(2, angle); });
      return;  // stays in step 2
    }
    default: return;
  }
}

void CmdArrowChange(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x151210);
      return;
    case 1: {
      const int32_t i = Picked(W, InputEvent);
      if (i < 0) return;
      const uint8_t kind = W->Elements[size_t(i)].Kind;
      if (kind == kText) {
        ShowOperationError(0x151230);
        return;
      }
      const int32_t code = ArrowCode();
      ChangeElement(W, i, [&] {
        tgDrawBase& e = W->Elements[size_t(i)];
        // The terminator is the first attribute byte of leader notes, arrows and balloons and
        // the second of a tolerance frame (after its characteristic).
        if (kind >= kArrowText && kind <= kBalloon) e.SetAttr(0, static_cast<uint8_t>(code));
        else if (kind == kGeoTolerance) e.SetAttr(1, static_cast<uint8_t>(code));
      });
      Restart(W);
      return;
    }
    default: return;
  }
}

void CmdNoteSizeAll(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x151310);
      SetInputMode(W, 0, kInYesNo);
      f.CommandStep = 1;
      return;
    case 1:
      if (InputEvent == kEvNo) {
        Restart(W);
        return;
      }
      if (InputEvent != kEvYes) {
        platform::Beep();
        return;
      }
      {
        double height;
        if (!ReadTextHeight(height)) return;
        platform::Hourglass busy;
        bool recorded = false;
        for (int32_t i = 0; i < W->ElementCount; ++i) {
          const tgDrawBase& e = W->Elements[size_t(i)];
          if (e.Kind != kText || e.Deleted || e.Page != W->CurrentPage) continue;
          EraseElement(W, i);
          recorded |= W->RecordUndo(TDocument::kUndoChangedMany, i);
          SetHeight(W->Elements[size_t(i)], height);
          RedrawElement(W, i);
        }
        if (recorded) W->CloseUndoStep();
      }
      Restart(W);
      return;
    default: return;
  }
}

void CmdNoteChangeFont(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x151410);
      return;
    case 1: {
      const int32_t i = Picked(W, InputEvent);
      if (i < 0) return;
      if (!IsTextOrMultiText(W->Elements[size_t(i)].Kind)) {
        ShowOperationError(0x151420);
        return;
      }
      const int32_t font = W->AddString(FontName());  // an empty name gives -1, the base font
      ChangeElement(W, i, [&] { W->Elements[size_t(i)].Str2 = font; });
      return;  // stays in step 1
    }
    default: return;
  }
}

const TCommandRegistrar kRegisterNoteChangeText(5080, CmdNoteChangeText);
const TCommandRegistrar kRegisterNoteChangeSize(5090, CmdNoteChangeSize);
const TCommandRegistrar kRegisterNoteChangeAngle(5100, CmdNoteChangeAngle);
const TCommandRegistrar kRegisterArrowChange(5120, CmdArrowChange);
const TCommandRegistrar kRegisterNoteSizeAll(5130, CmdNoteSizeAll);
const TCommandRegistrar kRegisterNoteChangeFont(5140, CmdNoteChangeFont);
