#pragma once
// The Qt form of the drawing-information dialog (shell/DrawingInfo.h holds its logic).

// Makes TSpecDlg::ShowModal show the Qt form; the main window calls it once.
void InstallDrawingInfoForm();
