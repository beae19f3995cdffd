#pragma once
// Makes the script window (once, at start) and gives the main window's script tab its hooks:
// run, open a file, show the window, ask whether the editor changed, load a file.
class QWidget;
void InstallScriptWindow(QWidget* parent);
