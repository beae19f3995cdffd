/*
 * Keeps one form shared by all dialog instances and runs it, or answers kCancel.
 */
#include "dimensions/DimEditDlg.h"

int32_t TDimEditDlg::ShowModal() {
  const auto& form = ModalForm();
  return form ? form(*this) : kCancel;
}

std::function<int32_t(TDimEditDlg&)>& TDimEditDlg::ModalForm() {
  static std::function<int32_t(TDimEditDlg&)> form;
  return form;
}
