#pragma once
// The Qt faces of the milling information dialog ("ミーリング情報") and the process information
// dialog ("行程情報") over their states (cam/MillInfoDialogs.h). The faces only show the
// state and turn typing and clicks into its calls; the checks are the state's.
#include <cstdint>

class QDialog;
class QWidget;
struct TCamJob;

namespace cam {
class MillPostRecord;
class TMillInfoDlg;
class TProcInfoDlg;

// The forms, filled from the states and not yet shown; OK closes them with Accepted only when
// the state took the values.
QDialog* NewMillInfoForm(QWidget* parent, TMillInfoDlg& dlg, MillPostRecord& rec, TCamJob& job);
QDialog* NewProcInfoForm(QWidget* parent, TProcInfoDlg& dlg, MillPostRecord& rec, int32_t process);

// Makes ShowMillInfoDlg and ShowProcInfoDlg show the forms modally over `parent`.
void InstallMillInfoDialogs(QWidget* parent);
}  // namespace cam
