#include "document/SymbolFile.h"

#include <cmath>
#include <cstring>
#include <atomic>
#include <unordered_map>
#include <mutex>

#include <sys/stat.h>

#include "document/Document.h"
#include "platform/Cp932.h"
#include "platform/KeptPaths.h"
#include "platform/Paths.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The bytes of a stored string up to its first zero byte.
std::string CString(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

// What tells one state of a file from another: a file replaced whole (as every careful
// writer does) is a new inode, one written in place a new size or modification time.
struct TFileStamp {
  uint64_t Inode = 0, Size = 0;
  int64_t Seconds = 0, Nanoseconds = 0;
  bool operator==(const TFileStamp&) const = default;
};

bool StampOf(const std::string& path, TFileStamp& out) {
  struct stat st {};
  if (::stat(platform::FsPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out = {uint64_t(st.st_ino), uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
  return true;
}

struct TKept {
  TFileStamp Stamp;
  std::shared_ptr<const TSymbolData> Data;
  // The epoch of the kept-paths scope (one redraw, one save) in which the stamp was last
  // checked: within that scope it is not checked again.
  uint64_t CheckedInEpoch = 0;
};

// Parsed files by path, a missing one too (as a missing stamp). A drawing holds at most a
// few thousand different symbols; beyond the bound the whole store starts again.
constexpr size_t kMaxKept = 4096;
std::unordered_map<std::string, TKept>& Kept() {
  static std::unordered_map<std::string, TKept> m;
  return m;
}
std::mutex& KeptLock() {
  static std::mutex m;
  return m;
}
std::atomic<int64_t> g_reads{0};

const std::shared_ptr<const TSymbolData>& Missing() {
  static const std::shared_ptr<const TSymbolData> none = std::make_shared<TSymbolData>();
  return none;
}

}  // namespace

TSymbolRead ParseSymbolFile(std::string_view bytes, std::vector<TSymbolEntry>& out) {
  out.clear();
  if (bytes.size() < kSymbolHeaderSize || bytes.substr(0, kSymbolMagic.size()) != kSymbolMagic)
    return TSymbolRead::BadHeader;
  size_t pos = kSymbolHeaderSize;
  while (bytes.size() - pos >= sizeof(tgSymbolRecord)) {
    TSymbolEntry e;
    std::memcpy(&e.Rec, bytes.data() + pos, sizeof(tgSymbolRecord));
    pos += sizeof(tgSymbolRecord);
    if (e.Rec.Kind == kSymbolText && e.Rec.TextLength >= 1) {
      // The length comes from the file: the text and its zero must lie wholly inside it.
      const size_t textBytes = size_t(e.Rec.TextLength) + 1;
      if (bytes.size() - pos < textBytes) break;
      if (size_t(e.Rec.TextLength) <= kSymbolMaxText) e.Text = CString(bytes.substr(pos, textBytes));
      pos += textBytes;
    }
    out.push_back(std::move(e));
  }
  return TSymbolRead::Ok;
}

std::shared_ptr<const TSymbolData> LoadSymbolFile(const std::string& path) {
  if (path.empty()) return Missing();
  const uint64_t epoch = platform::KeptPathsEpoch();
  auto& kept = Kept();
  if (epoch != 0) {
    std::lock_guard<std::mutex> lock(KeptLock());
    if (auto it = kept.find(path); it != kept.end() && it->second.CheckedInEpoch == epoch) return it->second.Data;
  }
  TFileStamp stamp;
  const bool exists = StampOf(path, stamp);
  {
    std::lock_guard<std::mutex> lock(KeptLock());
    if (auto it = kept.find(path); it != kept.end() && it->second.Stamp == stamp && (it->second.Data != Missing()) == exists) {
      it->second.CheckedInEpoch = epoch;
      return it->second.Data;
    }
  }
  std::shared_ptr<const TSymbolData> result = Missing();
  if (exists) {
    auto data = std::make_shared<TSymbolData>();
    std::string bytes;
    ++g_reads;
    if (platform::ReadFile(path, bytes)) {
      data->Status = ParseSymbolFile(bytes, data->Entries);
      result = data;
    }
  }
  // What was read is kept under the stamp seen before reading: a file changed while it was
  // read is read again next time.
  std::lock_guard<std::mutex> lock(KeptLock());
  if (kept.size() >= kMaxKept) kept.clear();
  kept[path] = TKept{exists ? stamp : TFileStamp{}, result, epoch};
  return result;
}

void ForgetSymbolFiles() {
  std::lock_guard<std::mutex> lock(KeptLock());
  Kept().clear();
}

int64_t SymbolFileReads() { return g_reads; }

std::string SerializeSymbol(const std::vector<TSymbolEntry>& entries) {
  std::string out(kSymbolMagic);
  out.push_back('\0');
  for (const TSymbolEntry& e : entries) {
    tgSymbolRecord r = e.Rec;
    std::string text;
    if (r.Kind == kSymbolText) {
      text = platform::CutBytes(CString(e.Text), kSymbolMaxText);
      r.TextLength = static_cast<int16_t>(text.size());
    }
    out.append(reinterpret_cast<const char*>(&r), sizeof r);
    if (r.Kind == kSymbolText && r.TextLength >= 1) {
      out += text;
      out.push_back('\0');
    }
  }
  return out;
}

bool WriteSymbolFile(const std::string& path, const std::vector<TSymbolEntry>& entries) {
  const bool ok = platform::WriteFileAtomically(path, SerializeSymbol(entries));
  std::lock_guard<std::mutex> lock(KeptLock());
  Kept().erase(path);
  Kept().erase(platform::ResolvePath(path));
  return ok;
}

bool SymbolRecordFromElement(const TDocument& doc, int32_t index, double bx, double by, TSymbolEntry& out) {
  if (index < 0 || index >= doc.ElementCount || size_t(index) >= doc.Elements.size()) return false;
  const tgDrawBase& e = doc.Elements[size_t(index)];
  out = TSymbolEntry{};
  tgSymbolRecord& r = out.Rec;
  r.Color = e.Color;
  r.LineType = e.LineType;
  r.Width = e.Width;
  r.X = e.D(0) - bx;
  r.Y = e.D(1) - by;
  switch (e.Kind) {
    case kLine:
      r.Kind = kSymbolLine;
      r.D3 = e.D(2) - bx;
      r.D4 = e.D(3) - by;
      break;
    case kCircle:
      r.Kind = kSymbolCircle;
      r.D3 = e.D(2);
      r.D5 = kTwoPi;
      break;
    case kArc:
      r.Kind = kSymbolArc;
      r.D3 = e.D(2);
      r.D4 = e.D(3);
      r.D5 = e.D(4);
      break;
    case kText:
      r.Kind = kSymbolText;
      r.D3 = e.D(2);
      r.D4 = e.D(3);
      r.Slant = e.TextSlant();
      // Longer texts are cut at a character boundary: the format holds at most 255 bytes.
      out.Text = platform::CutBytes(doc.ElementString(e.Str1), kSymbolMaxText);
      r.TextLength = static_cast<int16_t>(out.Text.size());
      break;
    default:
      return false;
  }
  return true;
}

TSymbolPlacement::TSymbolPlacement(double x, double y, double angle, double scale)
    : x_(x), y_(y), a_(angle), s_(scale) {
  if (angle != 0.0) {
    sin_ = std::sin(angle);
    cos_ = std::cos(angle);
  }
}

void TSymbolPlacement::Point(double x, double y, double& ox, double& oy) const {
  if (a_ == 0.0) {
    ox = x_ + s_ * x;
    oy = y_ + s_ * y;
  } else {
    ox = x_ + s_ * (x * cos_ - y * sin_);
    oy = y_ + s_ * (x * sin_ + y * cos_);
  }
}

void TSymbolPlacement::ArcAngles(double& start, double& end) const {
  if (a_ == 0.0) return;
  start += a_;
  end += a_;
  if (start < -kTwoPi) {
    start += kTwoPi;
    end += kTwoPi;
  } else if (end > kTwoPi) {
    start -= kTwoPi;
    end -= kTwoPi;
  }
}

std::string SymbolNameFromTyped(const std::string& text) { return text + ".QS7"; }

bool SymbolNameFromChosenPath(std::string_view folder, std::string_view chosen, std::string& name) {
  auto sep = [](char c) { return c == '/' || c == '\\'; };
  // A folder given with a trailing separator counts without it.
  while (folder.size() > 1 && sep(folder.back())) folder.remove_suffix(1);
  if (folder.empty() || chosen.size() <= folder.size() + 1) return false;
  for (size_t i = 0; i < folder.size(); ++i) {
    const char a = folder[i], b = chosen[i];
    if (a != b && !(sep(a) && sep(b))) return false;
  }
  if (!sep(chosen[folder.size()])) return false;
  name = std::string(chosen.substr(folder.size() + 1));
  return true;
}

bool SymbolNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  bool trail = false;  // the byte is the second one of a double-byte character
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (trail) {
      if (x != y) return false;
      trail = false;
      continue;
    }
    if (platform::IsLeadByte(x)) {
      if (x != y) return false;
      trail = true;
      continue;
    }
    auto fold = [](unsigned char c) -> unsigned char {
      if (c == '\\') return '/';
      return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    };
    if (fold(x) != fold(y)) return false;
  }
  return true;
}
