#include "shell/MainForm.h"

TMainForm::TMainForm() = default;
TMainForm::~TMainForm() = default;

TMainForm& TheMainForm() {
  static TMainForm form;
  return form;
}

bool TMainForm::ButtonDown(TButtonId id) const {
  // The buttons themselves hold the answer; the plain values of the state stay unused.
  const char* name = ButtonName(id);
  for (const TControlState& c : Controls)
    if (c.Name == name) return c.Down;
  return false;
}

void TMainForm::ShowScale(const std::string& text) {
  if (TControlState* b = FindControl("ScaleButton")) {
    b->Caption = text;
    NotifyControl("ScaleButton");
  }
}
