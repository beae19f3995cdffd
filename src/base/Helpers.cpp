#include "base/Helpers.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "base/MessageTable.h"

// ------------------------------------------------------------------ error boxes

namespace {
constexpr int32_t kOperationErrorCaption = 0x90000;
}

void ShowOperationError(int32_t id, std::string_view) {
  platform::Beep();
  platform::MessageBox(LookupMessage(id), LookupMessage(kOperationErrorCaption), platform::MsgButtons::Ok,
                       platform::MsgIcon::Warning);
}

void ShowOperationErrorText(std::string_view text) {
  platform::Beep();
  platform::MessageBox(std::string(text), LookupMessage(kOperationErrorCaption), platform::MsgButtons::Ok,
                       platform::MsgIcon::Warning);
}

// ------------------------------------------------------------------ number formatting

std::string FormatInt(int32_t value, int32_t code) {
  // Callers number their items with codes 0 to 4; another code keeps the previous text.
  static std::string last;
  if (code < 0 || code > 4) return last;
  const size_t width = code >= 2 ? static_cast<size_t>(code) : 0;
  const bool neg = value < 0;
  std::string digits = std::to_string(neg ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
  size_t len = digits.size() + (neg ? 1 : 0);
  if (len < width) digits.insert(0, width - len, '0');
  last = neg ? "-" + digits : digits;
  return last;
}

std::string FormatDecimals(double value, int32_t code) {
  std::string s = platform::FormatFixed(value, code >= 0 && code <= 4 ? code : 5);
  StripTrailingZeros(s);
  return s;
}

std::string FormatTrimmed(double value) {
  std::string s = platform::FormatFixed(value, 3);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

void StripTrailingZeros(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  size_t i = s.size() - 1;
  while (i > 0 && s[i] == '0') {
    s.resize(i);
    if (s[i - 1] == '.') {
      s.resize(i - 1);
      return;
    }
    --i;
  }
}

// ------------------------------------------------------------------ number parsing

double ParseFloatInRange(std::string_view text, double min, double max, double def) {
  return InRangeOrDefault(platform::ParseLeadingReal(text), min, max, def);
}

double ParseFloatLimited(std::string_view text) {
  double v = platform::ParseLeadingReal(text);
  if (v < -32000 || v > 32000) return 0.0;
  return v;
}

int32_t ParseIntLimited(std::string_view text) {
  // Blanks may lead the number but nothing may follow it.
  if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) return 0;
  int32_t v = 0;
  if (!platform::ParseInt32(text, v)) return 0;
  return v > 64000 ? 0 : v;
}

double InRangeOrDefault(double value, double min, double max, double def) {
  return (min <= value && value <= max) ? value : def;
}

// ------------------------------------------------------------------ rounding to 0.0001

double TruncateTo4Decimals(double x) {
  if (!std::isfinite(x)) return x;
  const double y = x * 10000.0;
  // From 2^52 steps on, a double holds no part of a step: the value is on the grid already.
  if (std::fabs(y) >= 4503599627370496.0) return x;
  // A value meant as a multiple of 0.0001 (0.7, 2.3) may lie a hair below it in binary;
  // cutting that hair would lose a whole step. Within a few units of the last place the
  // value counts as the multiple.
  const double r = std::nearbyint(y);
  const double n = std::fabs(y - r) <= std::fabs(y) * 8 * DBL_EPSILON ? r : std::trunc(y);
  return n / 10000.0;
}

double RoundHalfAwayTrunc4(double x) { return TruncateTo4Decimals(x >= 0 ? x + 0.5 : x - 0.5); }

int32_t RoundHalfAwayInt(double x) {
  double t = std::trunc(RoundHalfAwayTrunc4(x));
  if (std::isnan(t)) return 0;
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(t);
}

// ------------------------------------------------------------------ full width

namespace {

// 0x20..0x7E
constexpr uint16_t kAscii[95] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,  // 20-27
    0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,  // 28-2F
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,  // 30-37
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148,  // 38-3F
    0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266,  // 40-47
    0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,  // 48-4F
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,  // 50-57
    0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151,  // 58-5F
    0x8165, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,  // 60-67
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F,  // 68-6F
    0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,  // 70-77
    0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8150,          // 78-7E
};

// 0xA0..0xDF
constexpr uint16_t kKana[64] = {
    0x8140, 0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340,  // A0-A7
    0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362,  // A8-AF
    0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C,  // B0-B7
    0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C,  // B8-BF
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B,  // C0-C7
    0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D,  // C8-CF
    0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,  // D0-D7
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,  // D8-DF
};

}  // namespace

uint16_t ToFullWidthChar(uint16_t c) {
  if (c >= 0x20 && c <= 0x7E) return kAscii[c - 0x20];
  if (c >= 0xA0 && c <= 0xDF) return kKana[c - 0xA0];
  return c;
}

std::string ToFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::IsLeadByte(c)) {
      if (i + 1 >= text.size() || text[i + 1] == '\0') break;  // half a character: dropped
      out += text[i];
      out += text[++i];
      continue;
    }
    const uint16_t w = ToFullWidthChar(c);
    if (w == c) {
      out += text[i];  // no full-width form: kept as it is
    } else {
      out += static_cast<char>(w >> 8);
      out += static_cast<char>(w & 0xFF);
    }
  }
  return out;
}

// ------------------------------------------------------------------ string edits

std::string SanitizeName(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (platform::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < s.size()) {
      out += c;
      out += s[++i];  // a trail byte may equal '|' and must stay with its lead byte
      continue;
    }
    if (std::string_view("/:*?<>|").find(c) != std::string_view::npos) continue;
    out += c;
  }
  return out;
}

void ReplaceAllInBuffer(std::string& buffer, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return;
  size_t pos = 0;
  while ((pos = buffer.find(pattern, pos)) != std::string::npos) {
    buffer.replace(pos, pattern.size(), replacement);
    pos += replacement.size();
  }
}

std::string SpaceString(int32_t n) {
  if (n <= 0) return std::string();
  return std::string(static_cast<size_t>(n > 255 ? 255 : n), ' ');
}

// ------------------------------------------------------------------ swaps

void SwapByte(uint8_t* a, uint8_t* b) { std::swap(*a, *b); }
void SwapInt(int32_t* a, int32_t* b) { std::swap(*a, *b); }
void SwapDouble(double* a, double* b) { std::swap(*a, *b); }

// ------------------------------------------------------------------ rectangle clipping

int32_t RectOutCode(double left, double top, double right, double bottom, double x, double y) {
  int32_t code = 0;
  if (x < left) code = 1;
  if (x > right) code = 2;
  if (y < bottom) code += 4;
  if (y > top) code += 8;
  return code;
}

int32_t SegmentCrossesRect(double left, double top, double right, double bottom, double x1, double y1,
                           double x2, double y2) {
  // Each pass puts one coordinate exactly on a border, so four passes settle any segment;
  // the bound only guards against rounding that would send a point back and forth.
  for (int pass = 0; pass < 16; ++pass) {
    int32_t c1 = RectOutCode(left, top, right, bottom, x1, y1);
    int32_t c2 = RectOutCode(left, top, right, bottom, x2, y2);
    if (c1 == 0 && c2 == 0) return 1;
    if ((c1 & c2) != 0) return 0;
    if (c2 == 0) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      c2 = c1;
    }
    if (c2 & 1) {
      y2 = y2 + (y1 - y2) * (left - x2) / (x1 - x2);
      x2 = left;
    } else if (c2 & 2) {
      y2 = y2 + (y1 - y2) * (right - x2) / (x1 - x2);
      x2 = right;
    } else if (c2 & 8) {
      x2 = x2 + (x1 - x2) * (top - y2) / (y1 - y2);
      y2 = top;
    } else if (c2 & 4) {
      x2 = x2 + (x1 - x2) * (bottom - y2) / (y1 - y2);
      y2 = bottom;
    }
  }
  return 0;
}

// ------------------------------------------------------------------ other

int32_t GetComctlVersion() { return 400; }
