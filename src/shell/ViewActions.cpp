// View and attribute actions of the main window: the local-origin button, the
// keyboard-shortcut mode, deleting by kind, the command tab and the work-offset buttons.
#include <string>

#include "base/MessageTable.h"
#include "docwindow/MDIChild.h"
#include "docwindow/ShortCuts.h"
#include "platform/Ui.h"
#include "shell/CommandStart.h"
#include "shell/MainForm.h"

// Works as a switch whose cases are tried in order: no window, command -5 in force, origin on, and
// last the start of the command. The first three release the button; the last holds it down.
void TMainForm::OriginButtonClick() {
  TMDIChild* w = ActiveChild;
  if (!w) {
    SetControlDown("OriginButton", false);
    platform::Beep();
    return;
  }
  // Tested before LocalOriginOn, so a second click during command -5 goes back through
  // RestoreCommand and does not start it again.
  if (CommandId == -5) {
    SetControlDown("OriginButton", false);
    RestoreCommand();
    return;
  }
  if (w->LocalOriginOn) {
    SetControlDown("OriginButton", false);
    w->DrawOriginMark(false);
    w->LocalOriginOn = 0;
    // The callback may be unset, and calling an empty one would throw.
    if (w->RequestRepaint) w->RequestRepaint();
    return;
  }
  SetControlDown("OriginButton", true);
  AcCommandExecute("OriginDummyButton");
}

// Sets the mode in every document window, not just the active one. A missing button counts as off.
void TMainForm::KbdShortCutButtonClick() {
  const TControlState* b = FindControl("KbdShortCutButton");
  const bool on = b && b->Down;
  for (TMDIChild* w : DocumentWindows) EnableKbdShortCuts(w, on);
  // Single keys must reach the document window.
  NotifyControl("FocusDocument");
}

// No click has moved the button here, so its state is flipped first; the click handler then reads
// the new state and applies it.
void TMainForm::AcKbdShortCutExecute() {
  if (TControlState* b = FindControl("KbdShortCutButton")) {
    b->Down = !b->Down;
    NotifyControl("KbdShortCutButton");
  }
  KbdShortCutButtonClick();
}

void TMainForm::TextDeleteItemClick(int32_t tag) {
  TMDIChild* w = ActiveChild;
  // The tag is an offset into the texts: 0 to 3 give 0x10261 to 0x10264. A tag of 4 would fetch
  // 0x10265, the common ending of the question.
  if (!w || tag < 0 || tag > 3) {
    platform::Beep();
    return;
  }
  const std::string question =
      LookupMessage(0x10261 + tag) + (EnglishUI ? " of delete all ?" : LookupMessage(0x10265));
  if (platform::MessageBox(question, AppTitle, platform::MsgButtons::OkCancel, platform::MsgIcon::Question) !=
      platform::MsgResult::Ok)
    return;
  DeleteElementsOfKind(w, tag);
}

// A negative index leaves the current tab in place.
void TMainForm::ShowCommandTab(int32_t index) {
  if (index < 0) return;
  CommandTabIndex = index;
  NotifyControl("CommandPanel");
}

// Marks the button in both rows, for 57 "G57Button" and "G57cButton"; a name without a control is
// passed over.
void TMainForm::ShowWorkOffsetButtons(int32_t n, const std::string& hint) {
  for (const std::string& name : {"G" + std::to_string(n) + "Button", "G" + std::to_string(n) + "cButton"}) {
    if (TControlState* c = FindControl(name)) {
      c->ImageIndex = 1;
      c->Hint = hint;
      NotifyControl(name);
    }
  }
}
