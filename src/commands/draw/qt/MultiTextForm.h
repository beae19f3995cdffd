#pragma once
// The Qt form of the multi-line text dialog: a memo, three alignment buttons, Clear, OK and
// Cancel over the dialog's state (commands/draw/MultiText.h). The memo shows the state's
// lines when the form opens; closing hands them back, with OK only when every character can
// be held in CP932 (otherwise the unusable-text message and the form stays open).
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TMultiTextDlg;

class TMultiTextForm : public QDialog {
 public:
  TMultiTextForm(QWidget* parent, TMultiTextDlg& state);

  QPlainTextEdit* Memo() const { return memo_; }
  QToolButton* SpeedButton(int i) const { return speed_[i]; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Takes the state's lines and alignment into the widgets.
  void LoadState();
  // Cancel, Esc and the close box keep the typed lines for the next use.
  void reject() override;

 private:
  void OkClicked();
  void SyncButtons();

  TMultiTextDlg& state_;
  QPlainTextEdit* memo_ = nullptr;
  QToolButton* speed_[3] = {nullptr, nullptr, nullptr};
  QPushButton* clear_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Makes the dialog's modal showing run this form over `parent` (program start).
void InstallMultiTextForm(QWidget* parent);
