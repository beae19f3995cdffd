#include "exchange/OldFileConversion.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/AtomicWriter.h"
#include "platform/Paths.h"

namespace {

constexpr std::string_view kOldSymbolMagic = "DOZUDORI V1";
constexpr std::string_view kSymbolHeader{"DOZUDORI V7\0", 12};
constexpr std::string_view kOldTitleMagic = "QVTITLE V7";
constexpr std::string_view kTitleHeader{"QVTITLE V8\0", 11};
constexpr size_t kDoubles = 40;  // five little-endian doubles

int16_t Int16At(std::string_view s, size_t at) {
  const auto lo = uint8_t(s[at]), hi = uint8_t(s[at + 1]);
  return int16_t(uint16_t(lo | (hi << 8)));
}

void PutInt16(char* p, int16_t v) {
  p[0] = char(uint16_t(v) & 0xFF);
  p[1] = char(uint16_t(v) >> 8);
}

// The folder's own visible files matching `pattern`, as full paths.
std::vector<std::string> FilesOf(const std::string& folder, std::string_view pattern) {
  std::vector<std::string> out;
  for (const std::string& name : platform::ListFolder(folder, pattern))
    if (!name.empty() && name[0] != '.') out.push_back(platform::JoinPath(folder, name));
  return out;
}

// One file through `convert` into the same name with `ext`; true when the target was written.
template <class Convert>
bool ConvertFile(const std::string& source, std::string_view ext, Convert convert) {
  std::string bytes;
  if (!platform::ReadRegularFile(source, bytes, kOldFileMaxBytes).Ok) return false;
  std::string out;
  if (!convert(std::string_view(bytes), out)) return false;
  return platform::WriteFileAtomically(platform::ChangeFileExt(source, ext), out);
}

}  // namespace

bool ConvertOldSymbolBytes(std::string_view in, int32_t color, std::string& out) {
  if (in.size() < kOldSymbolHeaderSize || in.substr(0, kOldSymbolMagic.size()) != kOldSymbolMagic) return false;
  const uint8_t pen = color < 0 ? 2 : uint8_t(std::min<int32_t>(color, 255));
  out.assign(kSymbolHeader);
  for (size_t at = kOldSymbolHeaderSize; at + kOldSymbolRecordSize <= in.size(); at += kOldSymbolRecordSize) {
    const std::string_view r = in.substr(at, kOldSymbolRecordSize);
    uint8_t b0 = uint8_t(r[0]);
    if ((b0 >> 4) >= 5) b0 &= 0x0F;  // line types past the fifth count as solid
    const uint8_t kind = b0 & 0x0F, lineType = b0 >> 4;
    if (kind < 1 || kind > 3) continue;
    const uint8_t code = (uint8_t(r[1]) >> 4) & 0x03;
    // Widths run from 1 to 3 in the current layout: the widest old code stays the widest.
    const uint8_t width = uint8_t(std::min(code + 1, 3));
    char rec[kSymbolRecordSize] = {};
    rec[0] = char(kind);
    rec[1] = char(pen);
    rec[2] = char(lineType);
    rec[3] = char(width);
    // Text length, slant and the spare byte stay 0: these records carry no text.
    if (kind == 1)
      std::memcpy(rec + 8, r.data() + 2, 32);  // x1, y1, x2, y2; the fifth value 0
    else
      std::memcpy(rec + 8, r.data() + 2, kDoubles);
    out.append(rec, sizeof rec);
  }
  return true;
}

bool ConvertOldTitleBytes(std::string_view in, std::string& out) {
  if (in.size() < kOldTitleHeaderSize || in.substr(0, kOldTitleMagic.size()) != kOldTitleMagic) return false;
  out.assign(kTitleHeader);
  size_t at = kOldTitleHeaderSize;
  while (at + kOldTitleRecordSize <= in.size()) {
    const std::string_view r = in.substr(at, kOldTitleRecordSize);
    at += kOldTitleRecordSize;
    const uint8_t kind = uint8_t(r[0]);
    if (kind > 3 && kind != 32) continue;
    char rec[kTitleRecordSize] = {};
    std::memcpy(rec, r.data(), 4);  // kind, colour, line type, width
    const char* values = r.data() + 8;
    switch (kind) {
      case 0: std::memcpy(rec + 16, values, 16); break;  // x, y
      case 1: std::memcpy(rec + 16, values, 32); break;  // x1, y1, x2, y2
      case 2: std::memcpy(rec + 16, values, 24); break;  // x, y, radius
      default: std::memcpy(rec + 16, values, kDoubles); break;
    }
    if (kind != 32) {
      out.append(rec, sizeof rec);
      continue;
    }
    const int16_t n = Int16At(r, 4);
    if (n == 0) continue;  // an empty text is dropped, and no text bytes follow it
    // A length that cannot be true means the rest of the file cannot be trusted.
    if (n < 0 || size_t(n) + 1 > in.size() - at) return false;
    PutInt16(rec + 4, n);
    rec[8] = r[6];  // slant
    out.append(rec, sizeof rec);
    out.append(in.substr(at, size_t(n) + 1));
    at += size_t(n) + 1;
  }
  return true;
}

int RenameQvs7Files(const std::string& folder) {
  int renamed = 0;
  for (const std::string& from : FilesOf(folder, "*.QVS7")) {
    const std::string to = platform::ChangeFileExt(from, ".QS7");
    // A name that is taken (in any case) stays with its file.
    if (platform::FileExists(to) || platform::FileExists(platform::ResolvePath(to))) continue;
    std::error_code ec;
    std::filesystem::rename(platform::FsPath(from), platform::FsPath(to), ec);
    if (!ec) ++renamed;
  }
  return renamed;
}

int ConvertOldSymbolFolder(const std::string& folder, int32_t color) {
  int count = 0;
  for (const std::string& file : FilesOf(folder, "*.qvs"))
    if (ConvertFile(file, ".QS7", [color](std::string_view in, std::string& out) {
          return ConvertOldSymbolBytes(in, color, out);
        }))
      ++count;
  return count;
}

int ConvertOldTitleFolder(const std::string& folder) {
  int count = 0;
  for (const std::string& file : FilesOf(folder, "*.wk7"))
    if (ConvertFile(file, ".WK8", [](std::string_view in, std::string& out) { return ConvertOldTitleBytes(in, out); }))
      ++count;
  return count;
}
