// The Exchange menu's conversion of an NC program into a drawing, and the opening of "*.NC"
// files by name: a new window named after the program with the extension ".ZU8" takes the
// tool path; a program that cannot be read leaves no window behind.
#include <string>

#include "base/MessageTable.h"
#include "docwindow/MDIChild.h"
#include "exchange/NcReader.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "shell/ExchangeDialogs.h"
#include "shell/FileMenu.h"
#include "shell/MainForm.h"

bool OpenNcProgram(TMainForm& form, const std::string& path) {
  if (!form.CreateDocumentWindow(platform::ChangeFileExt(path, ".ZU8"))) return false;
  TMDIChild* w = form.ActiveChild;
  if (!w) return false;
  TReadResult read;
  {
    platform::Hourglass hourglass;
    read = ReadNcFile(*w, path);
  }
  if (!read) {
    ShowReadResult(read);
    form.DestroyDocumentWindow(w);
    return false;
  }
  w->ResetUndo();
  w->Modified = 1;
  w->FitViewToPaper();
  w->RefreshPageGrid();
  w->RefreshLayerGrid();
  w->RedrawAll(false);
  ShowReadResult(read);
  return true;
}

void TMainForm::NcReadItemClick() {
  // The dialog starts where the system chooses each time.
  const TExchangeDialog d = ExchangeDialogFor("NcReadItem", EnglishUI);
  TFileDialogState& dialog = CADOpenDialog;
  dialog.FileName.clear();
  dialog.InitialDir.clear();
  dialog.Filter = d.Filter;
  dialog.DefaultExt = d.DefaultExt;
  const std::string path = platform::Ui().ChooseOpenFile(LookupMessage(kTxtOpenTitle), dialog.InitialDir, d.Filters);
  if (path.empty()) return;
  OpenNcProgram(*this, path);
  dialog.InitialDir = platform::ExtractFileDir(path);
}
