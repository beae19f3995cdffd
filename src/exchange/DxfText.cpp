#include "exchange/DxfText.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/Cp932.h"

namespace dxftext {
namespace {

constexpr char kPhi[] = "\x83\xD3";     // φ
constexpr char kDegree[] = "\x81\x8B";  // °
constexpr char kPlusMinus[] = "\x81\x7D";  // ±

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
size_t SequenceLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC2) return 2;
  return 1;
}

// Whether `s` at i starts an escape \U+xxxx.
bool EscapeAt(std::string_view s, size_t i) {
  return i + 7 <= s.size() && s[i] == '\\' && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+' &&
         IsHex(s[i + 3]) && IsHex(s[i + 4]) && IsHex(s[i + 5]) && IsHex(s[i + 6]);
}

uint32_t EscapeValue(std::string_view s, size_t i) {
  uint32_t v = 0;
  for (size_t k = 3; k < 7; ++k) v = v * 16 + static_cast<uint32_t>(HexValue(s[i + k]));
  // The empty-set sign stands for the diameter in drawings; code page 932 writes it as phi.
  return v == 0x2205 ? 0x03C6 : v;
}

// Replaces the escapes of a UTF-8 text (and literal empty-set signs) by their characters.
std::string UnescapeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (EscapeAt(s, i)) {
      AppendUtf8(out, EscapeValue(s, i));
      i += 7;
    } else if (s.compare(i, 3, "\xE2\x88\x85") == 0) {
      AppendUtf8(out, 0x03C6);
      i += 3;
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::string Iconv(std::string_view in, const char* to, const char* from, bool& ok) {
  ok = false;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (dstLeft < 4) break;  // cannot happen with the room reserved above
    *dst++ = '?';
    --dstLeft;
    ++src;
    --srcLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(static_cast<size_t>(dst - out.data()));
  iconv_close(cd);
  ok = true;
  return out;
}

}  // namespace

std::string Utf8ToCp932Counted(std::string_view utf8, int32_t& replaced) {
  bool ascii = true;
  for (unsigned char c : utf8)
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return platform::Utf8ToCp932(utf8);
  // One character at a time (only the non-ASCII ones go through iconv), so that one missing
  // character becomes exactly one "?".
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t n = SequenceLength(c);
    if (i + n > utf8.size()) n = utf8.size() - i;
    char buf[8];
    char* src = const_cast<char*>(utf8.data() + i);
    size_t srcLeft = n;
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r == static_cast<size_t>(-1) || srcLeft != 0 || dst == buf) {
      out += '?';
      ++replaced;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    } else {
      out.append(buf, static_cast<size_t>(dst - buf));
    }
    i += n;
  }
  iconv_close(cd);
  return out;
}

void Decoder::SetVersion(std::string_view acadver) {
  // AC1021 (2007) and later store texts in UTF-8.
  utf8_ = acadver.size() >= 6 && acadver.substr(0, 2) == "AC" && acadver.substr(2, 4) >= "1021";
}

void Decoder::SetCodePage(std::string_view codepage) {
  std::string cp(platform::UpperCase(codepage));
  while (!cp.empty() && (cp.back() == ' ' || cp.back() == '\t')) cp.pop_back();
  codepage_.clear();
  if (cp.size() > 5 && cp.compare(0, 5, "ANSI_") == 0) {
    const std::string number = cp.substr(5);
    if (number != "932") codepage_ = "CP" + number;
  }
}

std::string Decoder::Decode(std::string_view raw) {
  bool plain = true;
  for (unsigned char c : raw)
    if (c >= 0x80 || c == '\\') {
      plain = false;
      break;
    }
  if (plain) return std::string(raw);
  if (utf8_) return Utf8ToCp932Counted(UnescapeUtf8(raw), replaced_);
  if (!codepage_.empty()) {
    bool ok = false;
    std::string utf8 = Iconv(raw, "UTF-8", codepage_.c_str(), ok);
    if (ok) return Utf8ToCp932Counted(UnescapeUtf8(utf8), replaced_);
    // An unknown code page: the bytes are taken as CP932 below.
  }
  // CP932 bytes: the escapes are found character by character, since a backslash byte can be
  // the second byte of a double-byte character.
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (platform::IsLeadByte(c) && i + 1 < raw.size()) {
      out.append(raw.substr(i, 2));
      i += 2;
    } else if (EscapeAt(raw, i)) {
      std::string one;
      AppendUtf8(one, EscapeValue(raw, i));
      out += Utf8ToCp932Counted(one, replaced_);
      i += 7;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return out;
}

std::string ReplacePercentCodes(std::string_view s, const char* (*replacement)(char k)) {
  if (s.find("%%") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (platform::IsLeadByte(c) && i + 1 < s.size()) {
      out.append(s.substr(i, 2));
      i += 2;
      continue;
    }
    if (c == '%' && i + 2 < s.size() && s[i + 1] == '%') {
      if (const char* rep = replacement(s[i + 2])) {
        out += rep;
        i += 3;
        continue;
      }
    }
    out += static_cast<char>(c);
    ++i;
  }
  return out;
}

std::string ConvertSpecialChars(std::string_view s) {
  return ReplacePercentCodes(s, [](char k) -> const char* {
    if (k == 'c' || k == 'C') return kPhi;
    if (k == 'd' || k == 'D') return kDegree;
    if (k == 'p' || k == 'P') return kPlusMinus;
    return k == '%' ? "%" : nullptr;
  });
}

std::string RemoveWidthCodes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (platform::IsLeadByte(c) && i + 1 < s.size()) {
      out.append(s.substr(i, 2));
      i += 2;
      continue;
    }
    if (c == '\\' && i + 1 < s.size() && s[i + 1] == 'W') {
      const size_t semi = s.find(';', i + 2);
      if (semi != std::string_view::npos) {
        i = semi + 1;
        continue;
      }
    }
    out += static_cast<char>(c);
    ++i;
  }
  return out;
}

}  // namespace dxftext
