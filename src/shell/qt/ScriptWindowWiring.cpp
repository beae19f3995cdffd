#include "shell/qt/ScriptWindowWiring.h"

#include <QPointer>

#include "platform/Ui.h"
#include "script/host/ScriptDlg.h"
#include "script/host/qt/ScriptWindow.h"
#include "shell/MainForm.h"

namespace {

QPointer<QWidget> g_parent;
QPointer<TScriptWindow> g_window;

// The script window, made on the first call. Making it installs the script host's events,
// user dialog view and widgets, so every run goes through here first.
TScriptWindow* Window() {
  if (!g_window && g_parent) {
    g_window = new TScriptWindow(ScriptDlg(), g_parent);
    g_window->hide();
  }
  return g_window;
}

}  // namespace

void MakeScriptWindow() { (void)Window(); }

void InstallScriptWindow(QWidget* parent, bool later) {
  g_parent = parent;
  g_window = nullptr;
  TMainForm& f = TheMainForm();
  f.ScriptWindow.Execute = [] {
    (void)Window();
    return ScriptDlg().ExecuteScript();
  };
  f.ScriptWindow.ShowModal = [] {
    if (TScriptWindow* window = Window()) window->ShowModal();
  };
  f.ScriptWindow.OpenFile = [] {
    TScriptWindow* window = Window();
    const std::string path = platform::Ui().ChooseOpenFile("", "", {{"Pascal (*.pas)", "*.pas;*.PAS"}});
    if (!path.empty() && (!window || !window->LoadFile(path))) platform::Beep();
  };
  f.ScriptWindow.EditorModified = [] {
    TScriptWindow* window = Window();
    return window && window->EditorModified();
  };
  f.ScriptWindow.LoadFile = [](const std::string& path) {
    TScriptWindow* window = Window();
    return window && window->LoadFile(path);
  };
  if (!later) MakeScriptWindow();
}
