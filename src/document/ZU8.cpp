#include "document/ZU8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Geometry.h"
#include "base/FileErrors.h"
#include "base/Helpers.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "base/Config.h"
#include "base/MainFormState.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kBadLimit = 999999999999.0;
constexpr char kReadError[] = "ZU8 Read Erroe...";

// ---------------------------------------------------------------- messages
void ShowFileError(const std::string& text) { ShowOperationErrorText(text); }

void ShowReadError(const std::string& path) {
  platform::MessageBox(FileFailureText(kReadError, path, 0), MainForm().AppTitle, platform::MsgButtons::Ok, platform::MsgIcon::Error);
}

std::string FixedText(const char* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

// Copies s into a fixed text field, cut so that the NUL fits and no lone lead byte remains.
void PutFixedText(char* field, size_t size, const std::string& s) {
  std::memset(field, 0, size);
  std::string cut = platform::CutBytes(s, size - 1);
  std::memcpy(field, cut.data(), cut.size());
}

// ---------------------------------------------------------------- reading
// The bytes of a drawing, taken record by record: from memory, or from an open file in pieces
// of at most kPiece bytes, so that reading never holds more of the file than one piece.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : buf_(bytes), total_(bytes.size()) {}
  Reader(std::FILE* file, uint64_t size) : file_(file), total_(size) {}
  // The bytes not yet taken (as the file's size says; a file that shrinks meanwhile ends the
  // reading at a short record).
  uint64_t Remaining() const { return total_ - taken_; }
  uint64_t Total() const { return total_; }
  bool Take(void* out, size_t n) {
    if (n > Remaining()) return false;
    char* o = static_cast<char*>(out);
    while (n > 0) {
      if (pos_ == buf_.size() && !Refill()) return false;
      const size_t k = std::min(n, buf_.size() - pos_);
      std::memcpy(o, buf_.data() + pos_, k);
      pos_ += k;
      taken_ += k;
      o += k;
      n -= k;
    }
    return true;
  }
  template <class T>
  bool TakeRecord(T& rec) {
    return Take(&rec, sizeof(T));
  }
  // A NUL-terminated text of n bytes (n - 1 text bytes and the NUL); cut at the first NUL.
  bool TakeText(size_t n, std::string& out) {
    if (n > Remaining()) return false;
    out.resize(n);
    if (!Take(out.data(), n)) return false;
    size_t len = 0;
    while (len + 1 < n && out[len] != '\0') ++len;
    out.resize(len);
    return true;
  }

 private:
  static constexpr size_t kPiece = 1 << 20;
  bool Refill() {
    if (!file_) return false;
    if (piece_.empty()) piece_.resize(kPiece);
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kPiece, Remaining()));
    const size_t got = std::fread(piece_.data(), 1, want, file_);
    buf_ = std::string_view(piece_.data(), got);
    pos_ = 0;
    return got > 0;
  }

  std::string_view buf_;
  size_t pos_ = 0;
  std::FILE* file_ = nullptr;
  std::vector<char> piece_;
  uint64_t total_ = 0;
  uint64_t taken_ = 0;
};

// A text field of a page or layer block must hold its NUL; a field without one is no text
// that this program wrote.
bool FieldHasNul(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

enum class ReadMode { Open, Add };

class Zu8Load {
 public:
  // path: the file's name for the messages (empty when reading bytes in memory).
  Zu8Load(TDocument& doc, ReadMode mode, std::string path = {}) : doc_(doc), mode_(mode), path_(std::move(path)) {}

  bool Run(Reader& r) {
    // The magic and the size first, before anything of the file is held.
    char magic[kZu8MagicSize];
    if (!r.Take(magic, sizeof magic) || std::memcmp(magic, kZu8Magic, 9) != 0) {
      platform::Beep();
      ShowFileError(FileFailureText(platform::Utf8ToCp932("バージョンが違います。"), path_, 0));
      return false;
    }
    if (r.Total() > kZu8MaxFileBytes) {
      ShowFileError(FileFailureTextWith(platform::Utf8ToCp932("ファイルが開けませんでした！"), path_, kMsgFileTooLarge));
      return false;
    }
    platform::Hourglass hourglass;
    tgDocHeader header;
    if (!r.TakeRecord(header)) {
      ShowReadError(path_);
      return false;
    }
    std::vector<tgPage> pages;
    bool bad = !ReadPages(r, pages);
    if (mode_ == ReadMode::Open && pages.empty()) {
      // A drawing without a page is nothing the program can show or edit.
      ShowReadError(path_);
      return false;
    }
    if (mode_ == ReadMode::Open) {
      // The texts of the header are NUL-terminated for everything that shows them.
      header.Title[sizeof header.Title - 1] = '\0';
      header.Author[sizeof header.Author - 1] = '\0';
      header.Memo[sizeof header.Memo - 1] = '\0';
      doc_.DocHeader = header;
      doc_.Pages.clear();
    }
    const int32_t oldPages = static_cast<int32_t>(doc_.Pages.size());
    for (tgPage& p : pages) {
      int32_t i = doc_.AddPage(p.Name);
      doc_.Pages[i] = std::move(p);
    }
    pageOffset_ = static_cast<int16_t>(oldPages);
    if (mode_ == ReadMode::Open) {
      doc_.CurveBlocks.clear();
      doc_.HatchLists.clear();
    }
    if (bad) {
      ShowReadError(path_);
    } else {
      ReadElements(r);
    }

    if (mode_ == ReadMode::Open) {
      doc_.CurrentPage = 0;
      doc_.CurrentLayer = 0;
      doc_.Pages[0].Visible = 1;
      int32_t n = DeleteBadElements(doc_);
      if (n > 0) {
        std::string text = platform::Utf8ToCp932("不良要素 ") + std::to_string(n) +
                           platform::Utf8ToCp932("個を削除しました。");
        platform::MessageBox(text, MainForm().AppTitle, platform::MsgButtons::Ok, platform::MsgIcon::Information);
      }
    } else {
      if (!pages.empty()) {
        doc_.CurrentPage = oldPages;
        doc_.CurrentLayer = 0;
        doc_.Pages[oldPages].Visible = 1;
      }
      DeleteBadElements(doc_);
    }
    doc_.PurgeOutOfRangeElements();
    doc_.RefreshPageGrid();
    doc_.RefreshLayerGrid();
    if (mode_ == ReadMode::Open) platform::SetStatusText(10, "G " + std::to_string(doc_.GroupCount));
    return true;
  }

 private:
  // Reads the page section into `pages`; false after a damaged page or layer record.
  bool ReadPages(Reader& r, std::vector<tgPage>& pages) {
    tgZu8RecordHeader h;
    for (;;) {
      if (r.Remaining() == 0) return true;
      if (!r.TakeRecord(h)) return false;
      if (h.Kind == kZu8TagEnd) return true;
      if (h.Kind != kZu8TagPage) continue;
      tgZu8PageBlock b;
      if (!r.TakeRecord(b) || !FieldHasNul(b.Name, sizeof b.Name) || !FieldHasNul(b.TitleFrame, sizeof b.TitleFrame))
        return false;
      tgPage p;
      p.Name = FixedText(b.Name, sizeof b.Name);
      p.TitleFrame = FixedText(b.TitleFrame, sizeof b.TitleFrame);
      if (p.TitleFrame.find(".wk7") != std::string::npos || p.TitleFrame.find(".WK7") != std::string::npos)
        p.TitleFrame = platform::ChangeFileExt(p.TitleFrame, ".WK8");
      // Paper and direction index tables elsewhere; values no writer makes fall back to A3
      // landscape rather than reaching past those tables.
      p.Paper = static_cast<uint8_t>(b.Paper & 0xFF);
      if (p.Paper > 4) p.Paper = 3;
      p.Direction = static_cast<uint8_t>(b.Direction & 0xFF);
      if (p.Direction > 1) p.Direction = 0;
      p.OriginX = b.OriginX;
      p.OriginY = b.OriginY;
      p.DrawScale = b.DrawScale;
      p.DimScale = b.DimScale;
      p.Visible = 0;
      p.Layers.clear();
      // Every page keeps at least one layer, as the page operations expect.
      auto keep = [&pages](tgPage& page) {
        if (page.Layers.empty()) page.Layers.push_back(tgLayer{"Layer0", {0, 0}, 1});
        pages.push_back(std::move(page));
      };
      for (;;) {
        if (r.Remaining() == 0) break;
        if (!r.TakeRecord(h)) {
          keep(p);
          return false;
        }
        if (h.Kind != kZu8TagLayer) break;
        tgZu8LayerBlock lb;
        if (!r.TakeRecord(lb) || !FieldHasNul(lb.Name, sizeof lb.Name)) {
          keep(p);
          return false;
        }
        tgLayer l;
        l.Name = FixedText(lb.Name, sizeof lb.Name);
        l.Reserved[0] = lb.Reserved1;
        l.Reserved[1] = lb.Reserved2;
        l.Visible = 1;
        p.Layers.push_back(std::move(l));
      }
      keep(p);
    }
  }

  // Reads element records to the end of the file; a damaged record shows the read error and
  // ends the section, keeping what was read before it.
  void ReadElements(Reader& r) {
    // Room for as many elements as the rest of the file can hold (a record takes at least 40
    // bytes), so that the store does not move its elements while a large file is read.
    const size_t most = static_cast<size_t>(doc_.ElementCount) + static_cast<size_t>(r.Remaining() / 40);
    const size_t step = TDocument::kStoreGrowth;
    try {
      doc_.Elements.reserve((most / step + 2) * step);
    } catch (const std::exception&) {
      // the store grows as it goes
    }
    while (r.Remaining() > 0) {
      if (!ReadElement(r)) {
        if (!stopped_) ShowReadError(path_);
        return;
      }
    }
  }

  bool ReadElement(Reader& r) {
    tgZu8RecordHeader h;
    if (!r.TakeRecord(h)) return false;
    std::string s[3];
    for (int i = 0; i < 3; ++i) {
      if (h.Len[i] < 0) return false;
      if (h.Len[i] > 0 && !r.TakeText(static_cast<size_t>(h.Len[i]) + 1, s[i])) return false;
    }
    uint8_t color = static_cast<uint8_t>(h.Color & 0xFF);
    const TConfigDlg& cfg = ConfigDlg();
    if (cfg.WhiteConvert && color == 7) color = static_cast<uint8_t>(cfg.AutoPenLine);
    if (cfg.BlackConvert && color == 0) color = static_cast<uint8_t>(cfg.AutoPenLine);
    if (mode_ == ReadMode::Open && h.Group > doc_.GroupCount) doc_.GroupCount = h.Group;

    const int kind = h.Kind;
    const int size = Zu8GeoBlockSize(kind);
    if (size < 0) return false;
    tgDrawBase e;
    std::memset(&e, 0, sizeof e);
    if (!r.Take(e.Geo, static_cast<size_t>(size))) return false;
    switch (kind) {
      case kArc:
        if (std::fabs(e.D(3) - e.D(4)) >= kTwoPi) {
          e.SetD(3, 0.0);
          e.SetD(4, kTwoPi);
        }
        break;
      case kSymbol:
        if (!s[0].empty()) s[0] = platform::ChangeFileExt(s[0], ".QS7");
        break;
      case kCurve: {
        const int32_t count = e.I32(4);
        if (count < 0 || count > kZu8MaxCurvePoints || r.Remaining() < static_cast<size_t>(count) * 16) return false;
        tgP100 block{};
        for (int32_t i = 0; i < count; ++i) {
          tgDPoint p;
          r.TakeRecord(p);
          if (mode_ == ReadMode::Open && i > 0 &&
              PointDistance(p.x, p.y, block.P[i - 1].x, block.P[i - 1].y) < 0.00005)
            p.x += 1.0;
          block.P[i] = p;
        }
        e.SetI32(0, static_cast<int32_t>(doc_.CurveBlocks.size()));
        doc_.CurveBlocks.push_back(block);
        break;
      }
      case kHatch: {
        const int32_t count = e.I32(4);
        if (count < 0 || r.Remaining() / 32 < static_cast<size_t>(count)) return false;
        tgP2Array list(static_cast<size_t>(count));
        for (auto& seg : list) r.TakeRecord(seg);
        e.SetI32(0, static_cast<int32_t>(doc_.HatchLists.size()));
        doc_.HatchLists.push_back(std::move(list));
        break;
      }
      case kText:
        e.SetD(3, TruncateTo4Decimals(e.D(3)));
        break;
      default:
        break;
    }
    const int32_t slot = doc_.AllocElement();
    if (slot < 0) {
      stopped_ = true;
      return false;
    }
    e.Kind = static_cast<uint8_t>(h.Kind & 0xFF);
    e.Color = color;
    e.LineType = static_cast<uint8_t>(h.LineType & 0xFF);
    e.Width = static_cast<uint8_t>(h.Width & 0xFF);
    e.Page = mode_ == ReadMode::Add ? static_cast<int16_t>(h.Page + pageOffset_) : h.Page;
    e.Layer = h.Layer;
    e.Group = mode_ == ReadMode::Add ? 0 : h.Group;
    e.Str1 = doc_.AddString(s[0]);
    e.Str2 = doc_.AddString(s[1]);
    e.Str3 = doc_.AddString(s[2]);
    doc_.Elements[slot] = e;
    return true;
  }

  TDocument& doc_;
  ReadMode mode_;
  std::string path_;
  int16_t pageOffset_ = 0;
  bool stopped_ = false;
};

// A drawing file opened for reading in pieces. A failure shows "ファイルが開けませんでした！"
// with the file and the reason.
class DrawingFile {
 public:
  ~DrawingFile() {
    if (f_) std::fclose(f_);
  }
  bool Open(const std::string& path) {
    path_ = platform::ResolvePath(path);
    const std::filesystem::path p = platform::FsPath(path_);
    // Opened without waiting, so that a named pipe given as a drawing cannot block the program.
    errno = 0;
    const int fd = open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int err = errno;
    if (fd >= 0) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      f_ = fdopen(fd, "rb");
      if (!f_) {
        err = errno;
        close(fd);
      }
    }
    struct stat st;
    if (f_ && fstat(fileno(f_), &st) != 0) err = errno;
    // A folder or a device is no drawing, whatever it would give when read.
    else if (f_ && !S_ISREG(st.st_mode)) err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (f_) size_ = static_cast<uint64_t>(st.st_size);
    if (!f_ || size_ == UINT64_MAX) {
      if (f_) std::fclose(f_);
      f_ = nullptr;
      ShowFileError(FileFailureText(platform::Utf8ToCp932("ファイルが開けませんでした！"), path_, err));
      return false;
    }
    return true;
  }
  Reader reader() const { return Reader(f_, size_); }
  const std::string& path() const { return path_; }

 private:
  std::FILE* f_ = nullptr;
  uint64_t size_ = UINT64_MAX;
  std::string path_;
};

// ---------------------------------------------------------------- writing
// The writer's output: the file being written, or bytes in memory.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(const void* data, size_t n) = 0;
  template <class T>
  void WriteRecord(const T& rec) {
    Write(&rec, sizeof(T));
  }
};

class FileSink : public Sink {
 public:
  explicit FileSink(platform::AtomicWriter& w) : w_(w) {}
  void Write(const void* data, size_t n) override { w_.Write(data, n); }

 private:
  platform::AtomicWriter& w_;
};

class StringSink : public Sink {
 public:
  void Write(const void* data, size_t n) override { out.append(static_cast<const char*>(data), n); }
  std::string out;
};

void WriteTag(Sink& w, int16_t tag) {
  tgZu8RecordHeader h{};
  h.Kind = tag;
  w.WriteRecord(h);
}

void WriteElement(Sink& w, const TDocument& doc, const tgDrawBase& e) {
  const int size = Zu8GeoBlockSize(e.Kind);
  // A kind without a geometry block would end every later reading at this record.
  if (size < 0) return;
  std::string s[3] = {doc.ElementString(e.Str1), doc.ElementString(e.Str2), doc.ElementString(e.Str3)};
  tgZu8RecordHeader h{};
  h.Kind = e.Kind;
  h.Page = e.Page;
  h.Layer = e.Layer;
  h.Group = e.Group;
  h.LineType = e.LineType;
  h.Width = e.Width;
  for (int i = 0; i < 3; ++i) {
    if (s[i].size() > static_cast<size_t>(kZu8MaxStringBytes)) s[i] = platform::CutBytes(s[i], kZu8MaxStringBytes);
    // A string holding a NUL would be read back only up to it; the length says the same.
    s[i].resize(std::strlen(s[i].c_str()));
    h.Len[i] = static_cast<int16_t>(s[i].size());
  }
  h.Color = e.Color;
  w.WriteRecord(h);
  for (const std::string& t : s)
    if (!t.empty()) w.Write(t.c_str(), t.size() + 1);

  uint8_t geo[sizeof e.Geo];
  std::memcpy(geo, e.Geo, sizeof geo);
  if (e.Kind == kCurve) {
    // The count written is the count of points that follow, never more than the block holds.
    const int32_t block = e.I32(0);
    int32_t count = e.I32(4);
    const bool haveBlock = block >= 0 && block < static_cast<int32_t>(doc.CurveBlocks.size());
    if (!haveBlock || count < 0) count = 0;
    if (count > kZu8MaxCurvePoints) count = kZu8MaxCurvePoints;
    std::memcpy(geo + 4, &count, 4);
    w.Write(geo, 12);
    if (count > 0) w.Write(doc.CurveBlocks[block].P, sizeof(tgDPoint) * count);
  } else if (e.Kind == kHatch) {
    const int32_t list = e.I32(0);
    int32_t count = e.I32(4);
    const bool haveList = list >= 0 && list < static_cast<int32_t>(doc.HatchLists.size());
    if (!haveList || count < 0) count = 0;
    if (haveList && static_cast<size_t>(count) > doc.HatchLists[list].size())
      count = static_cast<int32_t>(doc.HatchLists[list].size());
    std::memcpy(geo + 4, &count, 4);
    w.Write(geo, 8);
    if (count > 0) w.Write(doc.HatchLists[list].data(), sizeof(tgP2) * count);
  } else {
    w.Write(geo, static_cast<size_t>(size));
  }
}

}  // namespace

int Zu8GeoBlockSize(int kind) {
  switch (kind) {
    case kPoint: return 16;
    case kLine: return 32;
    case kCircle:
    case kArc: return 40;
    case kSymbol: return 32;
    case kEllipse: return 56;
    case kCurve: return 12;
    case kHatch: return 8;
    case kDimLinear: return 64;
    case kDimDiameter:
    case kDimLeaderCircle: return 48;
    case kDimRadius: return 56;
    case kDimChamfer: return 56;
    case kDimAngle: return 72;
    case kDimCoordinate: return 40;
    case kDimBaseline:
    case kDimProgressive: return 56;
    case kText: return 40;
    case kArrowText: return 40;
    case kArrow1:
    case kArrow2:
    case kArrow3: return 72;
    case kBalloon: return 48;
    case kGeoTolerance: return 56;
    case kMultiText: return 56;
    case kRoughness:
    case kFinish:
    case 50: return 64;
    case kPicture: return 48;
    default: return -1;
  }
}

int32_t DeleteBadElements(TDocument& doc) {
  auto out = [](double v) { return std::fabs(v) > kBadLimit; };
  int32_t deleted = 0;
  for (int32_t i = 0; i < doc.ElementCount; ++i) {
    tgDrawBase& e = doc.Elements[i];
    if (e.Deleted) continue;
    bool bad = false;
    switch (e.Kind) {
      case kPoint:
      case kSymbol: bad = out(e.D(0)) || out(e.D(1)); break;
      case kLine: bad = out(e.D(0)) || out(e.D(1)) || out(e.D(2)) || out(e.D(3)); break;
      case kCircle:
      case kArc: bad = out(e.D(0)) || out(e.D(1)) || e.D(2) > kBadLimit; break;
      default: break;
    }
    if (bad) {
      e.Deleted = 1;
      ++deleted;
    }
  }
  return deleted;
}

namespace {

// The whole file in the order of its layout.
void WriteDocument(Sink& w, TDocument& doc) {
  w.Write(kZu8Magic, kZu8MagicSize);
  doc.DocHeader.Version = 7;
  w.WriteRecord(doc.DocHeader);
  for (const tgPage& p : doc.Pages) {
    WriteTag(w, kZu8TagPage);
    tgZu8PageBlock b{};
    PutFixedText(b.Name, sizeof b.Name, p.Name);
    PutFixedText(b.TitleFrame, sizeof b.TitleFrame, p.TitleFrame);
    b.Paper = p.Paper;
    b.Direction = p.Direction;
    b.OriginX = p.OriginX;
    b.OriginY = p.OriginY;
    b.DrawScale = p.DrawScale;
    b.DimScale = p.DimScale;
    w.WriteRecord(b);
    for (const tgLayer& l : p.Layers) {
      WriteTag(w, kZu8TagLayer);
      tgZu8LayerBlock lb{};
      PutFixedText(lb.Name, sizeof lb.Name, l.Name);
      w.WriteRecord(lb);
    }
    WriteTag(w, kZu8TagEnd);
  }
  WriteTag(w, kZu8TagEnd);
  const int32_t n = std::min<int32_t>(doc.ElementCount, static_cast<int32_t>(doc.Elements.size()));
  for (int32_t i = 0; i < n; ++i)
    if (!doc.Elements[i].Deleted) WriteElement(w, doc, doc.Elements[i]);
}

}  // namespace

bool WriteZU8(TDocument& doc, const std::string& path) {
  bool ok;
  {
    platform::AtomicWriter file(path);
    if (file.ok()) {
      platform::Hourglass hourglass;
      FileSink w(file);
      WriteDocument(w, doc);
      ok = file.Commit();
    } else {
      ok = false;
    }
    if (!ok) {
      ShowFileError(FileFailureText(platform::Utf8ToCp932("保存に失敗しました！"), file.TargetPath(), file.Error()));
      return false;
    }
  }
  if (path.find("BackUp") == std::string::npos) doc.Modified = 0;
  return true;
}

std::string WriteZU8Bytes(TDocument& doc) {
  StringSink w;
  WriteDocument(w, doc);
  return std::move(w.out);
}

bool ReadZU8Bytes(TDocument& doc, std::string_view bytes) {
  Reader r(bytes);
  return Zu8Load(doc, ReadMode::Open).Run(r);
}

bool AddZU8Bytes(TDocument& doc, std::string_view bytes) {
  Reader r(bytes);
  return Zu8Load(doc, ReadMode::Add).Run(r);
}

bool ReadZU8(TDocument& doc, const std::string& path) {
  DrawingFile file;
  if (!file.Open(path)) return false;
  Reader r = file.reader();
  return Zu8Load(doc, ReadMode::Open, file.path()).Run(r);
}

bool AddZU8(TDocument& doc, const std::string& path) {
  DrawingFile file;
  if (!file.Open(path)) return false;
  Reader r = file.reader();
  return Zu8Load(doc, ReadMode::Add, file.path()).Run(r);
}
