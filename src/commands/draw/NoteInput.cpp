// Shared input and change steps of the note commands.
#include "commands/draw/NoteInput.h"

#include "commands/draw/LineCommands.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "base/Helpers.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "render/DisplayList.h"
#include "base/MainFormState.h"

namespace notes {

int32_t Slant() { return MainForm().TextSlantButton.Down ? 1 : 0; }
int32_t ArrowCode() { return ArrowCodeFromIndex(MainForm().ArrowButton.Tag); }
const std::string& FontName() { return MainForm().FontComboBox.GetValue(); }
int32_t Colour(const TMDIChild* W) { return W->GetTextPen(); }
int32_t LineWidth() { return MainForm().CurrentLineWidth; }

bool ReadTextHeight(double& height) {
  double h = 0.0;
  if (!platform::ParseReal(MainForm().TextSizeCombo.Text, h) || !(h > 0)) {
    ShowOperationError(kSizeNotNumberId);
    return false;
  }
  height = h;
  return true;
}

bool TakePoint(TMDIChild* W, int32_t InputEvent, double& x, double& y) {
  return TakePointInput(W, InputEvent, x, y);
}

void KeepEntryForCorrection() {
  TMainFormState& f = MainForm();
  f.InputComboBox.KeepText = true;
  f.InputComboBox.SelStart = static_cast<int32_t>(f.InputComboBox.Text.size());
  f.NotifyControl("FocusInputLine");
}

bool TakeText(TMDIChild* W, int32_t InputEvent, bool pickAllowed, int32_t emptyId, int32_t longId,
              std::string& text) {
  TMainFormState& f = MainForm();
  bool unconvertible = false;
  if (InputEvent == kEvEntry) {
    // The input line tells when what was typed could not be held; a text handed in another
    // way (a script) is taken as it is.
    unconvertible = f.InputComboBox.Unconvertible && f.InputComboBox.Text == W->InputText;
  } else if (InputEvent == kEvPick && pickAllowed) {
    const int32_t i = W->HoverState;
    if (i < 0 || i >= W->ElementCount) {
      platform::Beep();
      return false;
    }
    W->InputText = W->ElementString(W->Elements[size_t(i)].Str1);
  } else {
    platform::Beep();
    return false;
  }
  const std::string& t = W->InputText;
  int32_t refused = 0;
  if (t.empty() || unconvertible)
    refused = emptyId;
  else if (t.size() > kMaxTextBytes)
    refused = longId;
  if (refused) {
    ShowOperationError(refused);
    if (InputEvent == kEvEntry) KeepEntryForCorrection();
    else f.NotifyControl("FocusInputLine");
    return false;
  }
  text = t;
  return true;
}

bool RecordChange(TMDIChild* W, int32_t index) {
  const bool recorded = W->RecordUndo(TDocument::kUndoChanged, index);
  if (recorded) W->CloseUndoStep();
  return recorded;
}

void EraseElement(TMDIChild* W, int32_t index) { W->DrawElement(index, 17, false); }

void RedrawElement(TMDIChild* W, int32_t index) {
  if (index < 0 || index >= W->ElementCount) return;
  W->DrawElement(index, W->Elements[size_t(index)].Color, false);
}

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }

}  // namespace notes
