#include "exchange/TtText.h"

#include "base/MessageTable.h"
#include "exchange/TextClipboard.h"
#include "platform/Cp932.h"

namespace {
constexpr int32_t kTxtText = 0x40110;
constexpr int32_t kTxtNotWritten = 0x40190;
}  // namespace

std::u16string ToUtf16Units(const std::string& cp932) {
  const std::string utf8 = platform::Cp932ToUtf8(cp932);
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + n > utf8.size()) break;
    char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (c >= 0x10000) {
      // Outside the basic plane: the two halves, each asked for on its own.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

TTtTextDlg::TTtTextDlg(TCADPanel& panel) : CADPanel(panel) {
  FontDialog1.Name = platform::Utf8ToCp932("ＭＳ Ｐゴシック");
  FontDialog1.Size = 20;
  CADPanel.SetPrecision(7);
  CADPanel.SetTTInterval(110);
  TPanelFont arial;
  arial.Name = "Arial";
  CADPanel.SetTTFont(arial);
}

void TTtTextDlg::FormCreate() { ThisTextEdit = LookupMessage(kTxtText); }

bool TTtTextDlg::UpdateButtonClick() {
  if (ThisTextEdit.empty()) return false;
  CADPanel.SetTTFont(FontDialog1);
  CADPanel.ClearEntities();
  CADPanel.AddTrueTypeText(ToUtf16Units(ThisTextEdit));
  return true;
}

bool TTtTextDlg::PrecisionTrackBarChange(int32_t position) {
  PrecisionTrackBar = position;
  CADPanel.SetPrecision(position);
  return UpdateButtonClick();
}
bool TTtTextDlg::IntervalTrackBarChange(int32_t position) {
  IntervalTrackBar = position;
  CADPanel.SetTTInterval(position);
  return UpdateButtonClick();
}
bool TTtTextDlg::TTXFacTrackBarChange(int32_t position) {
  TTXFacTrackBar = position;
  CADPanel.SetTTXfac(position);
  return UpdateButtonClick();
}
bool TTtTextDlg::TTYFacTrackBarChange(int32_t position) {
  TTYFacTrackBar = position;
  CADPanel.SetTTYfac(position);
  return UpdateButtonClick();
}

bool TTtTextDlg::FontSelected(const TPanelFont& font) {
  FontDialog1 = font;
  return UpdateButtonClick();
}

bool TTtTextDlg::OKBtnClick(const std::string& path, uint32_t colour) {
  if (ThisTextEdit.empty()) {
    Report.Beep();
    return false;
  }
  const double k = FontDialog1.Size / 120.0;
  TWriteResult written = WritePanelClipboard(CADPanel, path, k, colour, kTxtNotWritten);
  Report.Append(written.Report);
  return written.Ok;
}
