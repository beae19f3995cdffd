// Input modes, prompts and the status text.
#include "docwindow/InputModes.h"

#include "docwindow/MDIChild.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"

void SetInputMode(TMDIChild* W, int32_t pickFilter, int32_t inputFlags, double baseX, double baseY) {
  if (!W) return;
  W->PickFilter = pickFilter;
  W->InputFlags = inputFlags;
  // A Japanese input method would swallow the digits the user types next.
  if (ConfigDlg().ImeOff && W->RequestImeOff) W->RequestImeOff();
  if (inputFlags & kInBasePoint) W->BasePoint = {baseX, baseY};
  W->CursorId = (inputFlags & kInYesNo) ? kCursorAnswer : kCursorArrow;
}

void ShowPrompt(TMDIChild* W, int32_t textId, const std::string& defaultText) {
  W->Form().SetStatusPanel(1, textId > 0 ? LookupMessage(textId) : defaultText);
}

void ShowStatusText(TMDIChild* W, const std::string& text) { W->Form().SetStatusPanel(1, text); }
