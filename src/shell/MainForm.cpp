#include "shell/MainForm.h"

TMainForm::TMainForm() = default;
TMainForm::~TMainForm() = default;

TMainForm& TheMainForm() {
  static TMainForm form;
  return form;
}

bool TMainForm::ButtonDown(TButtonId id) const {
  // The buttons themselves hold the answer; the plain values of the state stay unused.
  const TControlState* c = FindControl(ButtonName(id));
  return c && c->Down;
}

void TMainForm::ShowScale(const std::string& text) {
  if (TControlState* b = FindControl("ScaleButton")) {
    b->Caption = text;
    NotifyControl("ScaleButton");
  }
}
