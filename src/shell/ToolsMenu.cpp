/*
 * Carries a folder conversion from notice and folder dialog through the work to a message with the
 * count. The symbol and title handlers share the helpers for the first and last steps and differ
 * in their texts, starting folder and converter. The remaining handlers show one message or do
 * nothing.
 */
#include "shell/ToolsMenu.h"

#include "base/Config.h"
#include "base/MessageTable.h"
#include "exchange/OldFileConversion.h"
#include "platform/Ui.h"
#include "shell/MainForm.h"
#include "shell/SystemInfo.h"

namespace {

// The notice, then the folder dialog; "" when it was cancelled.
std::string ChooseConversionFolder(TMainForm& form, int noticeId, int titleId, const std::string& start) {
  platform::MessageBox(LookupMessage(noticeId), form.AppTitle, platform::MsgButtons::Ok, platform::MsgIcon::Information);
  return platform::Ui().ChooseFolder(LookupMessage(titleId), start);
}

// The count is joined to the text without a blank, so any separator has to come from the message
// itself.
void SayConverted(TMainForm& form, int count, int doneId) {
  platform::MessageBox(std::to_string(count) + LookupMessage(doneId), form.AppTitle, platform::MsgButtons::Ok,
                       platform::MsgIcon::Information);
}

}  // namespace

void SymbolConvertItemClick(TMainForm& form) {
  const std::string folder =
      ChooseConversionFolder(form, kTxtSymbolConvertNotice, kTxtSymbolConvertTitle, ConfigDlg().SymbolFolder);
  if (folder.empty()) return;
  int count = 0;
  {
    // Lives only in this block, so it is destroyed before the box with the count opens; `count` is
    // declared outside to outlast it.
    platform::Hourglass hourglass;
    // Files already in the current layout only carried the wrong extension.
    RenameQvs7Files(folder);
    // Runs after the renaming, and its result alone is reported: the renames above add nothing to
    // `count`.
    count = ConvertOldSymbolFolder(folder, form.CurrentColor);
  }
  SayConverted(form, count, kTxtSymbolConvertDone);
}

void TitleConvertItemClick(TMainForm& form) {
  const std::string folder =
      ChooseConversionFolder(form, kTxtTitleConvertNotice, kTxtTitleConvertTitle, ConfigDlg().TitleFolder);
  if (folder.empty()) return;
  int count = 0;
  {
    platform::Hourglass hourglass;
    count = ConvertOldTitleFolder(folder);
  }
  SayConverted(form, count, kTxtTitleConvertDone);
}

void SysInfoItemClick(TMainForm& form, const TSystemFacts& facts) {
  platform::MessageBox(SystemInfoText(facts), form.AppTitle, platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

void BMIReadItemClick(TMainForm&) {}

// The caption stands on a line of its own above the message.
void SayNotThereYet(TMainForm& form, const std::string& what) {
  platform::MessageBox(what + "\n" + LookupMessage(kTxtNotThereYet), form.AppTitle, platform::MsgButtons::Ok,
                       platform::MsgIcon::Information);
}
