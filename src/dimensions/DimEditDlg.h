#pragma once
// TDimEditDlg: the dimension edit dialog as state the edit command (4200) talks to. It works
// on one dimension of one window; ShowModal runs the installed form and answers the modal
// result. Until a form is installed it closes with Cancel at once, so the edit command is
// complete without it: the element stays as it was and the command starts again.
#include <cstdint>
#include <functional>

class TMDIChild;

class TDimEditDlg {
 public:
  static constexpr int32_t kOk = 1;
  static constexpr int32_t kCancel = 2;

  TMDIChild* Window = nullptr;  // the active document window
  int32_t Element = -1;         // the picked dimension in it

  // The installed form's result (kOk, kCancel); kCancel without a form. What the form throws
  // reaches the caller.
  int32_t ShowModal();

  // The form the program shows (installed at start by the dialog's Qt part; tests install a
  // scripted one). Empty: the dialog closes with Cancel.
  static std::function<int32_t(TDimEditDlg&)>& ModalForm();
};
