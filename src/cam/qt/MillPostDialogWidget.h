#pragma once
// The Qt face of the MILL post dialog: shows TMillPostDlg's pages and calls its handlers.
#include "cam/MillPostDialog.h"

class QDialog;
class QWidget;

namespace cam {
// The dialog's form over `dlg`, not yet shown.
QDialog* NewMillPostForm(TMillPostDlg& dlg, QWidget* parent = nullptr);
// Shows the dialog modally until it is closed by save-and-close or close.
void ShowMillPostDialogModal(TMillPostDlg& dlg);
}  // namespace cam
