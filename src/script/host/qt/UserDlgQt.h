#pragma once
// The user dialog on Qt: a modal QDialog built from TUserDlg's state at every ShowDlg, with
// the controls at their pixel positions; the entries go back into the state when it closes.
#include "script/host/UserDlg.h"

class QDialog;

class TQtUserDlgView : public TUserDlgView {
 public:
  bool ShowModal(TUserDlg& dlg) override;
  bool PictureSize(const std::string& cp932Path, int32_t& width, int32_t& height) override;
  // The dialog being shown, null otherwise (tests look at it while it is modal).
  QDialog* Current() const { return current_; }

 private:
  QDialog* current_ = nullptr;
};
