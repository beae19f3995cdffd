#include "exchange/VectorFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "exchange/PanelStore.h"
#include "exchange/StrokeFontData.h"
#include "exchange/TextClipboard.h"
#include "platform/Numbers.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int32_t kTxtText = 0x40211;
constexpr int32_t kTxtNotWritten = 0x40290;
constexpr uint32_t kNoGlyph = 0xFFFFFFFFu;
const char kLayer[] = "Layer0";

// The characters of a CP932 text: two-byte codes as they are, single bytes in their
// full-width form (a byte without one stays a single-byte code, which draws nothing but
// takes its place). A lead byte at the very end has no character and is dropped.
std::vector<uint16_t> Characters(std::string_view text) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) {
      if (i + 1 >= text.size()) break;
      out.push_back(static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(text[i + 1])));
      i += 2;
    } else {
      out.push_back(ToFullWidthChar(b));
      ++i;
    }
  }
  return out;
}

}  // namespace

namespace vectorfont {

bool IsJisCharacter(uint16_t code) {
  const unsigned lead = code >> 8, trail = code & 0xFF;
  if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))) return false;
  if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return false;
  // Non-kanji 0x8140-0x889E, level 1 0x889F-0x9872, level 2 0x989F-0xFCFC.
  return (code >= 0x8140 && code <= 0x9872) || (code >= 0x989F && code <= 0xFCFC);
}

const unsigned char* Glyph(uint16_t code) {
  if (!IsJisCharacter(code)) return nullptr;
  unsigned c = code;
  if (c > 0xA000) c -= 0x4000;
  const uint32_t index = (c - 0x813F) & 0xFFFF;
  if (index >= strokefont::kIndexCount) return nullptr;
  const uint32_t offset = strokefont::kIndex[index];
  if (offset == kNoGlyph || offset + 1 >= strokefont::kDataSize) return nullptr;
  return strokefont::kData + offset;
}

void PlaceGlyph(TPanelStore& panel, uint16_t code, const TPlacement& at) {
  const unsigned char* p = Glyph(code);
  if (!p) return;
  const unsigned char* end = strokefont::kData + strokefont::kDataSize;
  const double c = std::cos(at.Rho), s = std::sin(at.Rho), slant = at.Slant > 0 ? std::tan(at.Slant) : 0.0;
  double lx = 0, ly = 0;
  for (; p + 1 < end; p += 2) {
    double gx = (p[0] & 0x7F) * at.W * 0.01;
    const double gy = (p[1] & 0x7F) * at.H * 0.01;
    gx += slant * gy;
    const double x = at.Px + gx * c - gy * s, y = at.Py + gx * s + gy * c;
    if (!(p[1] & 0x80)) panel.AddLine(0, 1, lx, ly, x, y, 0, kLayer);
    lx = x;
    ly = y;
    if (p[0] & 0x80) break;
  }
}

}  // namespace vectorfont

void TVectorFontDlg::FormCreate() { TextEdit = LookupMessage(kTxtText); }

bool TVectorFontDlg::ReadShape(double& w, double& h, double& s) {
  double slant = 0;
  if (!platform::ParseReal(WidthEdit, w) || !platform::ParseReal(HeighEdit, h) ||
      !platform::ParseReal(SlantEdit, slant))
    return false;
  s = std::min(std::fabs(slant), 10.0) * kDegree;
  return true;
}

bool TVectorFontDlg::DrawOnLine() {
  CADPanel.ClearEntities();
  if (TextEdit.empty()) {
    Report.Beep();
    return false;
  }
  double a = 0, w = 0, h = 0, p = 0, s = 0;
  if (!platform::ParseReal(AnglEdit, a) || !platform::ParseReal(PitchEdit, p) || !ReadShape(w, h, s)) {
    Report.Beep();
    return false;
  }
  a *= kDegree;
  vectorfont::TPlacement at{w, h, s, a, 0, 0};
  for (uint16_t code : Characters(TextEdit)) {
    vectorfont::PlaceGlyph(CADPanel, code, at);
    at.Px += p * std::cos(a);
    at.Py += p * std::sin(a);
  }
  return true;
}

bool TVectorFontDlg::DrawArcButtonClick() {
  CADPanel.ClearEntities();
  const std::vector<uint16_t> chars = Characters(TextEdit);
  if (chars.size() < 2) {
    Report.Beep();
    return false;
  }
  double w = 0, h = 0, s = 0, r = 0, a1 = 0, a2 = 0;
  if (!ReadShape(w, h, s) || !platform::ParseReal(RadiusEdit, r) || !platform::ParseReal(SaEdit, a1) ||
      !platform::ParseReal(EaEdit, a2)) {
    Report.Beep();
    return false;
  }
  a1 *= kDegree;
  a2 *= kDegree;
  const double step = (a2 - a1) / static_cast<double>(chars.size() - 1);
  // Inner: from the start angle on, facing the centre; outer: from the end angle back.
  double theta = InnerCheckBox ? a1 : a2;
  for (uint16_t code : chars) {
    const double rho = InnerCheckBox ? theta + 90 * kDegree : theta - 90 * kDegree;
    vectorfont::PlaceGlyph(CADPanel, code, {w, h, s, rho, r * std::cos(theta), r * std::sin(theta)});
    theta += InnerCheckBox ? step : -step;
  }
  return true;
}

bool TVectorFontDlg::OkButtonClick(const std::string& path, uint32_t colour) {
  if (CADPanel.GetEntityCount() == 0) {
    Report.Beep();
    return false;
  }
  // The origin of the generated text, for the paste's base point.
  CADPanel.AddPoint(0, kLayer, 0, 0);
  TWriteResult written = WritePanelClipboard(CADPanel, path, 1.0, colour, kTxtNotWritten);
  Report.Append(written.Report);
  return written.Ok;
}
