#pragma once
// The Qt faces of the CUT side's dialogs over their states (cam/CutPostDlg.h): the post
// dialog with its four pages, the coreless dialog and the taper angle calculator.
class QWidget;

// Makes the three dialogs show themselves modally over `parent` from now on.
void InstallCutDialogs(QWidget* parent);
