#include "platform/Cp932.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// The two conversions this module makes, each opened once per thread (opening one reads the
// converter's tables anew, far more work than a short text's conversion) and put back into
// its initial state before every use, so that each conversion starts as on a fresh one.
class TConverters {
 public:
  iconv_t Get(const char* to, const char* from) {
    const bool toUtf8 = to[0] == 'U';  // "UTF-8" from "CP932", else "CP932" from "UTF-8"
    iconv_t& cd = toUtf8 ? toUtf8_ : toCp932_;
    if (cd == kNone) cd = iconv_open(to, from);
    if (cd != kNone) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
  }
  ~TConverters() {
    if (toUtf8_ != kNone) iconv_close(toUtf8_);
    if (toCp932_ != kNone) iconv_close(toCp932_);
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  iconv_t toUtf8_ = kNone, toCp932_ = kNone;
};

std::string Convert(std::string_view in, const char* to, const char* from, size_t* replaced = nullptr) {
  thread_local TConverters converters;
  iconv_t cd = converters.Get(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // Invalid or incomplete sequence: emit '?' and skip one byte.
    if (dstLeft == 0) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
    }
    *dst++ = '?';
    --dstLeft;
    if (replaced) ++*replaced;
    ++src;
    --srcLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(dst - out.data());
  return out;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  return Convert(cp932, "UTF-8", "CP932");
}

std::string Utf8ToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Convert(utf8, "CP932", "UTF-8");
}

bool Utf8ToCp932Exact(std::string_view utf8, std::string& cp932) {
  size_t replaced = 0;
  cp932 = IsAscii(utf8) ? std::string(utf8) : Convert(utf8, "CP932", "UTF-8", &replaced);
  return replaced == 0;
}

std::string CutBytes(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return std::string(s);
  size_t i = 0;
  while (i < maxBytes) {
    size_t step = IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    if (i + step > maxBytes) break;
    i += step;
  }
  return std::string(s.substr(0, i));
}

size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) i += (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
  return n;
}

size_t CharStart(std::string_view s, size_t pos) {
  size_t i = 0;
  while (i < s.size()) {
    size_t step = (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    if (pos < i + step) return i;
    i += step;
  }
  return s.size();
}

namespace {
// Changes the single-byte letters from..from+25 by delta, stepping over double-byte characters
// (whose trail bytes can look like ASCII letters).
std::string ShiftAsciiLetters(std::string_view s, char from, int delta) {
  std::string r(s);
  for (size_t i = 0; i < r.size(); ++i) {
    unsigned char c = r[i];
    if (IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (c >= from && c <= from + 25) r[i] = static_cast<char>(c + delta);
  }
  return r;
}
}  // namespace

std::string UpperCase(std::string_view s) { return ShiftAsciiLetters(s, 'a', -32); }
std::string LowerCase(std::string_view s) { return ShiftAsciiLetters(s, 'A', 32); }

}  // namespace platform
