/*
 * Turns start-up input into usable values: a setting, absolute argument paths, note lines, and a
 * path packed into or read back from a byte message. EncodeHandOver and DecodeHandOver share the
 * magic and the eight-byte header, so a change of layout has to be made in both. Nothing is kept
 * between calls.
 */
#include "shell/Startup.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/IniFile.h"

bool ReadBanMultiBoot(const std::string& iniPath) {
  platform::IniFile ini(iniPath);
  return ini.ReadBool("CONFIG", "BanMultiBoot", false);
}

std::vector<std::string> AbsoluteArguments(int argc, char** argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(p, ec);
    // An argument that cannot be made absolute is passed on as typed, so none is dropped.
    out.push_back(ec ? p.string() : abs.lexically_normal().string());
  }
  return out;
}

namespace {
constexpr std::string_view kHandOverMagic = "PV9H";
constexpr size_t kHandOverHeader = 8;
}  // namespace

std::string EncodeHandOver(std::string_view path) {
  std::string m(kHandOverMagic);
  const uint32_t n = static_cast<uint32_t>(path.size());
  for (int i = 0; i < 4; ++i) m += static_cast<char>((n >> (8 * i)) & 0xFF);
  m.append(path);
  return m;
}

THandOverState DecodeHandOver(std::string_view bytes, std::string& path, size_t& used) {
  // Compares just the bytes present: "PV" asks for more, while "PX" is Bad at once.
  const size_t have = std::min(bytes.size(), kHandOverMagic.size());
  if (bytes.substr(0, have) != kHandOverMagic.substr(0, have)) return THandOverState::Bad;
  if (bytes.size() < kHandOverHeader) return THandOverState::NeedMore;
  uint32_t n = 0;
  // Without the uint8_t step, a byte of 0x80 or more could sign-extend over the higher bits.
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[4 + i])) << (8 * i);
  if (n > kMaxHandOverPath) return THandOverState::Bad;
  if (bytes.size() - kHandOverHeader < n) return THandOverState::NeedMore;
  path.assign(bytes.substr(kHandOverHeader, n));
  used = kHandOverHeader + n;
  return THandOverState::Complete;
}

std::vector<std::string> SplitNoteLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string cur;
  bool pending = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      pending = false;
      // CR LF ends one line, not two: "a\r\n\r\nb" gives "a", "" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(cur);
  return lines;
}
