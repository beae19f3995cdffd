#include "shell/qt/ReadModeDialog.h"

#include "base/MessageTable.h"
#include "shell/ForeignReads.h"
#include "shell/qt/TaskDlg.h"

int ShowReadModeDialog(const std::string& kind, bool& layers) {
  // The empty fourth button hides it and makes the dialog lower.
  SetupTaskDialog(kind + LookupMessage(kTxtReadMode), LookupMessage(kTxtReadNewFile), LookupMessage(kTxtReadNewPage),
                  LookupMessage(kTxtReadCancel), "", LookupMessage(kTxtReadLayers));
  const int answer = TaskDlg().ShowModal();
  layers = TaskDlg().CheckState != 0;
  return answer;
}
