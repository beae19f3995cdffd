#include "platform/TypedText.h"

#include <cstdint>
#include <cstdio>

#include "platform/Cp932.h"

namespace platform {

namespace {

// The code point starting at s[i] and its length in bytes; a malformed byte stands alone.
char32_t Decode(std::string_view s, size_t i, size_t& len) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  auto cont = [&](size_t n) {
    for (size_t k = 1; k <= n; ++k)
      if (i + k >= s.size() || (b(k) & 0xC0) != 0x80) return false;
    return true;
  };
  if (c < 0x80) {
    len = 1;
    return c;
  }
  if ((c & 0xE0) == 0xC0 && cont(1)) {
    len = 2;
    return char32_t(c & 0x1F) << 6 | (b(1) & 0x3F);
  }
  if ((c & 0xF0) == 0xE0 && cont(2)) {
    len = 3;
    return char32_t(c & 0x0F) << 12 | char32_t(b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  }
  if ((c & 0xF8) == 0xF0 && cont(3)) {
    len = 4;
    return char32_t(c & 0x07) << 18 | char32_t(b(1) & 0x3F) << 12 | char32_t(b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
  len = 1;
  return 0xFFFD;
}

bool IsDiameterSign(char32_t c) { return c == 0x00D8 || c == 0x00F8 || c == 0x2300; }

}  // namespace

bool TypedToCp932(std::string_view utf8, std::string& cp932, std::string* unheld) {
  // Ø ø ⌀ → φ (U+03C6, in CP932).
  std::string text;
  text.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    const char32_t c = Decode(utf8, i, len);
    if (IsDiameterSign(c))
      text += "\xCF\x86";
    else
      text.append(utf8.substr(i, len));
    i += len;
  }
  if (Utf8ToCp932Exact(text, cp932)) return true;
  if (unheld) {
    unheld->clear();
    for (size_t i = 0; i < text.size();) {
      size_t len = 1;
      const char32_t c = Decode(text, i, len);
      std::string one;
      if (c == 0xFFFD || !Utf8ToCp932Exact(std::string_view(text).substr(i, len), one)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c == 0xFFFD ? static_cast<unsigned char>(text[i]) : c));
        *unheld = buf;
        break;
      }
      i += len;
    }
  }
  return false;
}

}  // namespace platform
