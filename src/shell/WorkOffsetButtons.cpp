// The work-offset buttons of the CUT and MILL tabs.
#include "shell/WorkOffsetButtons.h"

#include <cstdlib>

#include "base/MessageTable.h"
#include "cam/CamJob.h"
#include "docwindow/MDIChild.h"
#include "document/WorkOffsets.h"
#include "platform/Ui.h"

namespace {
constexpr int32_t kTxtG54Fixed = 0x320040;
constexpr int32_t kTxtClearQuestion = 0x320060;
constexpr int32_t kTxtNoChangeWhileDrilling = 0x320050;

std::string MillButton(int n) { return "G" + std::to_string(n) + "Button"; }
std::string CutButton(int n) { return "G" + std::to_string(n) + "cButton"; }
}  // namespace

// Compares with the generated names instead of parsing digits, so "G60Button" or a name with
// anything added gives 0.
int WorkOffsetOfButton(const std::string& name) {
  for (int n = 54; n <= 59; ++n)
    if (name == MillButton(n) || name == CutButton(n)) return n;
  return 0;
}

void WorkOffsetButtonDefaults(TMainForm::TControlState& c) {
  // The clear buttons get their caption here and then leave at the test for 0, as they carry no
  // offset number.
  if (c.Name == "WorkNoClearButton" || c.Name == "WorkNoClearButtonC") c.Caption = "CLR";
  const int n = WorkOffsetOfButton(c.Name);
  if (n == 0) return;
  c.Caption = "G" + std::to_string(n);
  c.ImageIndex = n <= 56 ? 1 : 0;
}

const std::vector<std::string>& AllWorkOffsetButtonNames() {
  // Built at the first call and kept for the run, so the returned reference stays valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (int n = 54; n <= 59; ++n) v.push_back(MillButton(n));
    for (int n = 54; n <= 59; ++n) v.push_back(CutButton(n));
    return v;
  }();
  return names;
}

// Sets the image in both rows together, so the MILL and CUT tabs show the same state for an
// offset.
void TMainForm::SetWorkOffsetImage(int32_t n, int32_t image) {
  for (const std::string& name : {MillButton(n), CutButton(n)})
    if (TControlState* c = FindControl(name)) {
      c->ImageIndex = image;
      NotifyControl(name);
    }
}

// CamMode decides what a click means: at 0 it starts the command that enters the offset, otherwise
// it puts an offset already set in force. The sender's name gives the number, and in the first
// case is also the command executed.
void TMainForm::G54ButtonClick(const std::string& senderName) {
  const int32_t n = WorkOffsetOfButton(senderName);
  if (n == 0) return;
  // The table starts at G54, so G57 is entry 3. The return above keeps a foreign name's 0 from
  // becoming index -54.
  const tgWorkOffset& o = WorkOffsets()[n - 54];
  TMDIChild* w = ActiveChild;
  if (CamMode == 0) {
    if (n == 54) {
      // G54 is fixed when a job starts.
      SetControlDown(senderName, false);
      platform::Beep();
      platform::MessageBox(LookupMessage(kTxtG54Fixed), AppTitle, platform::MsgButtons::Ok,
                           platform::MsgIcon::Information);
      return;
    }
    if (!w) {
      // Without a document window the button only springs back, as every interrupting one.
      SetControlDown(senderName, false);
      return;
    }
    // An offset already entered is shown before it is entered anew.
    if (o.Set) {
      TDocView::WorkOffsetNumber = n;
      w->LocalOrigin = {o.X, o.Y};
      w->DrawOriginMark(true);
      w->DrawWorkOffsetLabel(o.X, o.Y, true);
    }
    AcCommandExecute(senderName);
    return;
  }
  // In a job the buttons switch the work offset in force; no command starts.
  SetControlDown(senderName, false);
  // Only an offset that has been set can be switched to, and the drawing below needs a window.
  if (!o.Set || !w) {
    platform::Beep();
    return;
  }
  // The holes collected so far are measured from the offset in force.
  if (CamMode == 2 && CommandId == 9101 && !HoleList().empty()) {
    platform::Beep();
    platform::MessageBox(LookupMessage(kTxtNoChangeWhileDrilling), AppTitle, platform::MsgButtons::Ok,
                         platform::MsgIcon::Information);
    // Releases all twelve buttons, not just the one clicked.
    for (const std::string& name : AllWorkOffsetButtonNames()) SetControlDown(name, false);
    return;
  }
  const int32_t current = TDocView::WorkOffsetNumber;
  // The offset going out of force falls back from image 2 to 1. This must precede the image for n:
  // when the offset in force is clicked again, the later call restores its 2. A number outside 54
  // to 59 has no button to change.
  if (current >= 54 && current <= 59) SetWorkOffsetImage(current, 1);
  // The old mark and label are taken away before LocalOrigin is overwritten, since the label is
  // removed at the old point read from it.
  w->DrawOriginMark(false);
  w->DrawWorkOffsetLabel(w->LocalOrigin.x, w->LocalOrigin.y, false);
  w->LocalOrigin = {o.X, o.Y};
  // Both ends of the job's path are put on the new origin.
  CamJob().CamStartPoint = CamJob().CamEndPoint = {o.X, o.Y};
  TDocView::WorkOffsetNumber = n;
  SetWorkOffsetImage(n, 2);
  w->DrawOriginMark(true);
  w->DrawWorkOffsetLabel(o.X, o.Y, true);
}

// Nothing changes unless the question is answered with OK. Afterwards G54 is the offset in force,
// with image 1 for it and 0 for the others.
void TMainForm::WorkNoClearButtonClick() {
  if (platform::MessageBox(LookupMessage(kTxtClearQuestion), AppTitle, platform::MsgButtons::OkCancel,
                           platform::MsgIcon::Question) != platform::MsgResult::Ok)
    return;
  ClearWorkOffsets();
  TDocView::WorkOffsetNumber = 54;
  for (int32_t n = 54; n <= 59; ++n) SetWorkOffsetImage(n, n == 54 ? 1 : 0);
  for (const std::string& name : AllWorkOffsetButtonNames())
    if (TControlState* c = FindControl(name)) {
      // Hints go after the images, so each control is notified again; the notice from
      // SetWorkOffsetImage came while the old hint was still there.
      c->Hint.clear();
      NotifyControl(name);
    }
}
