// The multi-line text dialog's state and logic.
#include "commands/draw/MultiText.h"

#include <algorithm>

// A tag outside 0 to 2 is still stored, but leaves all three buttons up.
void TMultiTextDlg::SpeedButton1Click(int32_t tag) {
  Alignment = tag;
  for (int i = 0; i < 3; ++i) SpeedButtonDown[i] = i == tag;
}

void TMultiTextDlg::FormShow() {
  for (int i = 0; i < 3; ++i) SpeedButtonDown[i] = i == Alignment;
}

void TMultiTextDlg::ClearButtonClick() { MemoLines.clear(); }

std::string TMultiTextDlg::MemoText() const {
  std::string s;
  for (const std::string& line : MemoLines) {
    s += line;
    s += "\r\n";
  }
  return s;
}

int32_t TMultiTextDlg::LongestLine() const {
  size_t n = 0;
  for (const std::string& line : MemoLines) n = std::max(n, line.size());
  return static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
}

void TMultiTextDlg::SetMemoText(const std::string& text) {
  MemoLines.clear();
  size_t i = 0;
  const size_t n = text.size();
  // Scanning single bytes is enough, as no second byte of a CP932 character equals CR or LF.
  while (i < n) {
    size_t j = i;
    while (j < n && text[j] != '\r' && text[j] != '\n') ++j;
    MemoLines.push_back(text.substr(i, j - i));
    // Stepping onto the LF makes CR LF one break: "a\r\n\r\nb" gives a, an empty line and b.
    if (j < n && text[j] == '\r' && j + 1 < n && text[j + 1] == '\n') ++j;
    i = j + 1;
  }
}

bool TMultiTextDlg::ShowModal() {
  // Callers set Alignment directly, so the buttons are matched to it before the form opens.
  FormShow();
  return ModalForm ? ModalForm(*this) : false;
}

void TMultiTextDlg::Reset() {
  MemoLines.clear();
  // Going through the handler resets Alignment and the buttons together.
  SpeedButton1Click(0);
}

TMultiTextDlg& MultiTextDlg() {
  static TMultiTextDlg dlg;
  return dlg;
}
