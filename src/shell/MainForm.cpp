#include "shell/MainForm.h"

TMainForm::TMainForm() = default;
TMainForm::~TMainForm() = default;

TMainForm& MainForm() {
  static TMainForm form;
  return form;
}
