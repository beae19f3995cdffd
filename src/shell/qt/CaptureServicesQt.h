#pragma once
// Gives the screen capture its choice dialog (TTaskDlg) and the clipboard.
void InstallCaptureServices();
