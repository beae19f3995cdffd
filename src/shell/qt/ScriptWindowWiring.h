#pragma once
// Gives the main window's script tab its hooks (run, open a file, show the window, ask whether
// the editor changed, load a file) and makes the script window behind them: at once, or, with
// `later`, when a hook first needs it or MakeScriptWindow is called (after the first paint).
class QWidget;
void InstallScriptWindow(QWidget* parent, bool later = false);
// Makes the script window installed for later, if it is not made yet.
void MakeScriptWindow();
