#include "platform/FontSubstitutes.h"

#include <string_view>
#include <utility>
#include <vector>

#include "platform/Cp932.h"

namespace platform {
namespace {

// The comparison form of a CP932 face name: no half-width or full-width spaces, no leading
// '@', full-width letters as half-width ones, letters upper-case.
std::string Key(std::string_view s) {
  std::string k;
  size_t i = 0;
  if (!s.empty() && s[0] == '@') i = 1;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (IsLeadByte(b) && i + 1 < s.size()) {
      const auto t = static_cast<unsigned char>(s[i + 1]);
      if (b == 0x81 && t == 0x40) {
        // full-width space
      } else if (b == 0x82 && t >= 0x60 && t <= 0x79) {
        k += char('A' + (t - 0x60));
      } else if (b == 0x82 && t >= 0x81 && t <= 0x9A) {
        k += char('A' + (t - 0x81));
      } else if (b == 0x82 && t >= 0x4F && t <= 0x58) {
        k += char('0' + (t - 0x4F));
      } else {
        k += char(b);
        k += char(t);
      }
      i += 2;
      continue;
    }
    if (b != ' ') k += (b >= 'a' && b <= 'z') ? char(b - 'a' + 'A') : char(b);
    ++i;
  }
  return k;
}

const std::vector<std::pair<std::string, std::string>>& Table() {
  static const std::vector<std::pair<std::string, std::string>> table = [] {
    const std::pair<const char*, const char*> utf8[] = {
        {"ＭＳ ゴシック", "IPAGothic"},   {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},    {"MS Gothic", "IPAGothic"},       {"MS PGothic", "IPAPGothic"},
        {"MS Mincho", "IPAMincho"},       {"MS PMincho", "IPAPMincho"},     {"ＭＳ ＵＩ Gothic", "IPAPGothic"},
        {"メイリオ", "IPAPGothic"},       {"Meiryo", "IPAPGothic"},         {"Meiryo UI", "IPAPGothic"},
        {"游ゴシック", "IPAPGothic"},     {"Yu Gothic", "IPAPGothic"},      {"游明朝", "IPAPMincho"},
        {"Yu Mincho", "IPAPMincho"},      {"ＨＧゴシックＭ", "IPAGothic"},  {"ＨＧ明朝Ｂ", "IPAMincho"},
        {"Osaka", "IPAPGothic"},          {"Osaka－等幅", "IPAGothic"},
    };
    std::vector<std::pair<std::string, std::string>> t;
    for (const auto& [from, to] : utf8) t.emplace_back(Key(Utf8ToCp932(from)), to);
    return t;
  }();
  return table;
}

}  // namespace

std::string InstalledFace(const std::string& face) {
  if (face.empty()) return face;
  const std::string k = Key(face);
  for (const auto& [from, to] : Table())
    if (from == k) return to;
  return face;
}

}  // namespace platform
