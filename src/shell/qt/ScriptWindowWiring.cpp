#include "shell/qt/ScriptWindowWiring.h"

#include "platform/Ui.h"
#include "script/host/ScriptDlg.h"
#include "script/host/qt/ScriptWindow.h"
#include "shell/MainForm.h"

void InstallScriptWindow(QWidget* parent) {
  auto* window = new TScriptWindow(ScriptDlg(), parent);
  window->hide();
  TMainForm& f = TheMainForm();
  f.ScriptWindow.Execute = [] { return ScriptDlg().ExecuteScript(); };
  f.ScriptWindow.ShowModal = [window] { window->ShowModal(); };
  f.ScriptWindow.OpenFile = [window] {
    const std::string path = platform::Ui().ChooseOpenFile("", "", {{"Pascal (*.pas)", "*.pas;*.PAS"}});
    if (!path.empty() && !window->LoadFile(path)) platform::Beep();
  };
  f.ScriptWindow.EditorModified = [window] { return window->EditorModified(); };
  f.ScriptWindow.LoadFile = [window](const std::string& path) { return window->LoadFile(path); };
}
