#include "document/NativeRecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/FileErrors.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <new>
#include <thread>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Cp932.h"
#include "platform/FreshMemory.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "base/MessageTable.h"

namespace nativefile {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Gathers the records in a buffer and hands the file large blocks: a drawing is written in
// a few dozen writes, not one per field.
class FileSink : public ByteSink {
 public:
  explicit FileSink(platform::AtomicWriter& w) : w_(w) { buf_.reset(new char[kBlock]); }
  void Write(const void* data, size_t n) override {
    if (n > kBlock - used_) {
      Flush();
      if (n >= kBlock) {
        w_.Write(data, n);
        Written(n);
        return;
      }
    }
    std::memcpy(buf_.get() + used_, data, n);
    used_ += n;
  }
  void Flush() {
    if (used_ > 0) w_.Write(buf_.get(), used_);
    Written(used_);
    used_ = 0;
  }

 private:
  // Every few megabytes the disk is given what is there, while the rest is made.
  void Written(size_t n) {
    written_ += n;
    if (written_ >= kWriteback) {
      w_.StartWriteback();
      written_ = 0;
    }
  }

  static constexpr size_t kBlock = size_t(1) << 20;
  static constexpr size_t kWriteback = size_t(8) << 20;
  size_t written_ = 0;
  platform::AtomicWriter& w_;
  std::unique_ptr<char[]> buf_;
  size_t used_ = 0;
};


}  // namespace

// ---------------------------------------------------------------- reports
void AddOperationError(TReport& report, std::string text) {
  // The beep and the box of ShowOperationErrorText.
  constexpr int32_t kOperationErrorCaption = 0x90000;
  report.Beep();
  report.Add(0, std::move(text), TReportMessage::kWarning);
  report.Messages.back().Caption = LookupMessage(kOperationErrorCaption);
}

void AddOutOfRangeWarning(TReport& report, int finding) {
  // The texts of TDocument::ShowOutOfRangeWarning, in the report's order.
  if (finding == TDocument::kOutOfRangePage)
    report.Add(0, platform::Utf8ToCp932("ページオーバー要素を発見しましたが削除しました。"), TReportMessage::kWarning);
  else if (finding == TDocument::kOutOfRangeLayer)
    report.Add(0, platform::Utf8ToCp932("レイヤオーバー要素を発見しましたが削除しました。"), TReportMessage::kWarning);
}

// ---------------------------------------------------------------- reading bytes
namespace {
constexpr size_t kChunk = size_t(1) << 20;
size_t gChunk = kChunk;
}  // namespace

void SetFileChunkBytes(size_t bytes) { gChunk = bytes ? bytes : kChunk; }

ByteReader::ByteReader(int fd, uint64_t start, uint64_t size, size_t chunk)
    : p_(nullptr), end_(nullptr), base_(nullptr), total_(size_t(size)), fd_(fd), start_(start), chunkBytes_(chunk) {}

std::unique_ptr<ByteReader> ByteReader::Piece(size_t position, size_t size, size_t chunk) const {
  position = std::min(position, total_);
  size = std::min(size, total_ - position);
  if (fd_ < 0) return std::make_unique<ByteReader>(std::string_view(base_ + position, size));
  return std::make_unique<ByteReader>(fd_, start_ + position, size, std::min(chunk, gChunk));
}

// Makes the next n bytes lie in one piece: what is left of the chunk moves to its front and
// the file fills the rest.
bool ByteReader::Fill(size_t n) {
  if (fd_ < 0 || n > Remaining()) return false;
  const size_t keep = size_t(end_ - p_);
  const size_t want = std::max(n, chunkBytes_ ? chunkBytes_ : gChunk);
  if (chunk_.size() < want) {
    std::vector<char> bigger(want);
    if (keep) std::memcpy(bigger.data(), p_, keep);
    chunk_.swap(bigger);
  } else if (keep) {
    std::memmove(chunk_.data(), p_, keep);
  }
  consumed_ += size_t(p_ - base_);
  base_ = p_ = chunk_.data();
  end_ = base_ + keep;
  size_t have = keep;
  const size_t room = std::min(chunk_.size(), total_ - consumed_);
  while (have < room) {
    const ssize_t got = ::pread(fd_, chunk_.data() + have, room - have, off_t(start_ + consumed_ + have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) err_ = errno;
      // The file ended early (it was cut while being read) or could not be read: what is
      // at hand is all there is.
      total_ = consumed_ + have;
      break;
    }
    have += size_t(got);
  }
  end_ = base_ + have;
  return have >= n;
}

bool ByteReader::Skip(size_t n) {
  if (n > Remaining()) return false;
  if (size_t(end_ - p_) >= n) {
    p_ += n;
  } else {
    Seek(Position() + n);
  }
  return true;
}

void ByteReader::Seek(size_t position) {
  position = std::min(position, total_);
  if (position >= consumed_ && position <= consumed_ + size_t(end_ - base_)) {
    p_ = base_ + (position - consumed_);
    return;
  }
  // Outside the chunk at hand (only a file reader gets here): the next Peek reads from there.
  consumed_ = position;
  base_ = p_ = end_ = chunk_.data();
}

bool ByteReader::TakeTextView(size_t n, std::string_view& out) {
  const char* p = Peek(n);
  if (!p) return false;
  const void* nul = n > 1 ? std::memchr(p, 0, n - 1) : p;
  out = std::string_view(p, nul ? size_t(static_cast<const char*>(nul) - p) : n - 1);
  p_ += n;
  return true;
}

bool ByteReader::TakeText(size_t n, std::string& out) {
  std::string_view v;
  if (!TakeTextView(n, v)) return false;
  out.assign(v.data(), v.size());
  return true;
}

OpenFile::~OpenFile() {
  if (fd >= 0) ::close(fd);
}

bool OpenDrawingFile(const std::string& path, OpenFile& file, TReport* report, std::string_view magic) {
  const std::string resolved = platform::ResolvePath(path);
  const std::string cannotOpen = platform::Utf8ToCp932("ファイルが開けませんでした！");
  // Opened without waiting, so that a named pipe given as a drawing cannot block; only a
  // regular file is read (a folder or a device is no drawing).
  errno = 0;
  const int fd = ::open(platform::FsPath(resolved).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int err = errno;
  struct stat st {};
  if (fd >= 0) {
    if (fstat(fd, &st) != 0)
      err = errno;
    else if (!S_ISREG(st.st_mode))
      err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else
      err = 0;
  }
  if (fd < 0 || err != 0) {
    if (fd >= 0) ::close(fd);
    if (report) AddOperationError(*report, FileReadFailureText(cannotOpen, resolved, err ? err : ENOENT));
    return false;
  }
  const uint64_t size = uint64_t(st.st_size);
  if (size > kMaxDrawingFileSize) {
    // A file larger than any drawing is refused before it is read: another kind of file
    // (its first bytes tell) as such, a drawing as too large.
    std::string head(magic.size(), '\0');
    const ssize_t got = magic.empty() ? 0 : ::read(fd, head.data(), head.size());
    ::close(fd);
    if (report) {
      if (!magic.empty() && (got != ssize_t(magic.size()) || head != magic))
        AddOperationError(*report, platform::Utf8ToCp932("バージョンが違います。") + "\n" + resolved);
      else
        AddOperationError(*report, FileFailureTextWith(cannotOpen, resolved, kMsgFileTooLarge));
    }
    return false;
  }
  file.fd = fd;
  file.size = size;
  file.resolved = resolved;
  return true;
}

// The whole file in one read, into a buffer that is not cleared first (a large drawing
// would otherwise be written over twice).
bool LoadFile(const std::string& path, FileBytes& bytes, TReport* report, std::string_view magic) {
  OpenFile file;
  if (!OpenDrawingFile(path, file, report, magic)) return false;
  const size_t size = size_t(file.size);
  bytes.data.reset(new char[size + 1]);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(file.fd, bytes.data.get() + done, std::min<size_t>(size - done, kChunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  const int err = done < size ? errno : 0;
  bytes.size = done;
  if (done < size && err != 0) {
    if (report)
      AddOperationError(*report,
                        FileReadFailureText(platform::Utf8ToCp932("ファイルが開けませんでした！"), file.resolved, err));
    return false;
  }
  return true;
}

bool WriteFileThrough(const std::string& path, const std::function<void(ByteSink&)>& body, bool* created,
                      std::string* target, int* err) {
  platform::AtomicWriter file(path);
  if (created) *created = file.ok();
  bool ok = file.ok();
  int failure = 0;
  if (ok) {
    // The caller shows the hourglass while a file is written. Memory running out while the
    // bytes are made is a failed write like any other: the temporary file goes, the old one
    // stays, and the caller says so (an exception out of the question whether to save before
    // a window closes would let it close unsaved).
    try {
      FileSink w(file);
      body(w);
      w.Flush();
      ok = file.Commit();
    } catch (const std::bad_alloc&) {
      ok = false;
      failure = ENOMEM;
    }
  }
  if (!ok && target) *target = file.TargetPath();
  if (!ok && err) *err = failure ? failure : file.Error();
  return ok;
}

// ---------------------------------------------------------------- fixed text fields
std::string FixedText(const char* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

void PutFixedText(char* field, size_t size, const std::string& s) {
  std::memset(field, 0, size);
  std::string cut = platform::CutBytes(s, size - 1);
  std::memcpy(field, cut.data(), cut.size());
}

// A text field of a page or layer block must hold its NUL; a field without one is no text
// that this program wrote.
bool FieldHasNul(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

// ---------------------------------------------------------------- record headers
bool TakeHeader(ByteReader& r, HeaderForm form, tgZu8RecordHeader& h) {
  if (form == HeaderForm::WithGroup) return r.TakeRecord(h);
  tgRa7RecordHeader s;
  if (!r.TakeRecord(s)) return false;
  h = tgZu8RecordHeader{};
  h.Kind = s.Kind;
  h.Page = s.Page;
  h.Layer = s.Layer;
  h.Group = 0;
  h.LineType = s.LineType;
  h.Width = s.Width;
  std::memcpy(h.Len, s.Len, sizeof h.Len);
  h.Color = s.Color;
  return true;
}

namespace {

// The header in the file's form, laid out at `out` (room for the larger form); gives its size.
size_t LayHeader(HeaderForm form, const tgZu8RecordHeader& h, char* out) {
  if (form == HeaderForm::WithGroup) {
    std::memcpy(out, &h, sizeof h);
    return sizeof h;
  }
  tgRa7RecordHeader s{};
  s.Kind = h.Kind;
  s.Page = h.Page;
  s.Layer = h.Layer;
  s.LineType = h.LineType;
  s.Width = h.Width;
  std::memcpy(s.Len, h.Len, sizeof s.Len);
  s.Color = h.Color;
  std::memcpy(out, &s, sizeof s);
  return sizeof s;
}

}  // namespace

void PutHeader(ByteSink& w, HeaderForm form, const tgZu8RecordHeader& h) {
  char laid[sizeof(tgZu8RecordHeader)];
  w.Write(laid, LayHeader(form, h, laid));
}

void PutTag(ByteSink& w, HeaderForm form, int16_t tag) {
  tgZu8RecordHeader h{};
  h.Kind = tag;
  PutHeader(w, form, h);
}

// ---------------------------------------------------------------- page section
bool TakePageSection(ByteReader& r, HeaderForm form, std::vector<tgPage>& pages) {
  tgZu8RecordHeader h;
  for (;;) {
    if (r.Remaining() == 0) return true;
    if (!TakeHeader(r, form, h)) return false;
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
      if (!TakeHeader(r, form, h)) {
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

void PutPage(ByteSink& w, HeaderForm form, const tgPage& p, const std::string& titleFrame) {
  PutTag(w, form, kZu8TagPage);
  tgZu8PageBlock b{};
  PutFixedText(b.Name, sizeof b.Name, p.Name);
  PutFixedText(b.TitleFrame, sizeof b.TitleFrame, titleFrame);
  b.Paper = p.Paper;
  b.Direction = p.Direction;
  b.OriginX = p.OriginX;
  b.OriginY = p.OriginY;
  b.DrawScale = p.DrawScale;
  b.DimScale = p.DimScale;
  w.WriteRecord(b);
  for (const tgLayer& l : p.Layers) {
    PutTag(w, form, kZu8TagLayer);
    tgZu8LayerBlock lb{};
    PutFixedText(lb.Name, sizeof lb.Name, l.Name);
    w.WriteRecord(lb);
  }
  PutTag(w, form, kZu8TagEnd);
}

void PutDocumentHead(ByteSink& w, TDocument& doc, const char (&magic)[10], HeaderForm form,
                     const std::function<std::string(const std::string&)>& titleFrame) {
  w.Write(magic, kZu8MagicSize);
  doc.DocHeader.Version = 7;
  w.WriteRecord(doc.DocHeader);
  for (const tgPage& p : doc.Pages) PutPage(w, form, p, titleFrame(p.TitleFrame));
  PutTag(w, form, kZu8TagEnd);
}

// ---------------------------------------------------------------- element records
RecordResult TakeElementRecord(ByteReader& r, HeaderForm form, ElementRecord& rec) {
  if (!TakeHeader(r, form, rec.h)) return RecordResult::Damaged;
  for (int i = 0; i < 3; ++i) {
    rec.s[i].clear();
    if (rec.h.Len[i] < 0) return RecordResult::Damaged;
    if (rec.h.Len[i] > 0 && !r.TakeText(static_cast<size_t>(rec.h.Len[i]) + 1, rec.s[i]))
      return RecordResult::Damaged;
  }
  const int size = Zu8GeoBlockSize(rec.h.Kind);
  if (size < 0) return RecordResult::UnknownKind;
  std::memset(&rec.e, 0, sizeof rec.e);
  if (!r.Take(rec.e.Geo, static_cast<size_t>(size))) return RecordResult::Damaged;
  if (rec.h.Kind == kCurve) {
    const int32_t count = rec.e.I32(4);
    if (count < 0 || count > kZu8MaxCurvePoints || r.Remaining() < static_cast<size_t>(count) * 16)
      return RecordResult::Damaged;
    // The block's unused points are zero, whatever an earlier record left in it.
    std::memset(&rec.points, 0, sizeof rec.points);
    for (int32_t i = 0; i < count; ++i) r.TakeRecord(rec.points.P[i]);
  } else if (rec.h.Kind == kHatch) {
    const int32_t count = rec.e.I32(4);
    if (count < 0 || r.Remaining() / 32 < static_cast<size_t>(count)) return RecordResult::Damaged;
    rec.segments.resize(static_cast<size_t>(count));
    for (auto& seg : rec.segments) r.TakeRecord(seg);
  }
  return RecordResult::Ok;
}

bool RecordBlocksFinite(const ElementRecord& rec) {
  if (rec.h.Kind == kCurve) return door::PointsFinite(rec.points.P, std::clamp(rec.e.I32(4), 0, kZu8MaxCurvePoints));
  if (rec.h.Kind == kHatch) return door::SegmentsFinite(rec.segments.data(), int64_t(rec.segments.size()));
  return true;
}

bool DropRecordAtDoor(ElementRecord& rec) {
  rec.e.Kind = static_cast<uint8_t>(rec.h.Kind);
  const bool drop = DropAtDoor(rec.e);
  return drop || !RecordBlocksFinite(rec);
}

std::vector<int> CoordinatePairOffsets(int kind) {
  switch (kind) {
    case kPoint:
    case kCircle:
    case kArc:
    case kSymbol:
    case kEllipse:
    case kText:
    case kMultiText: return {0};
    case kLine:
    case kPicture:
    case kDimDiameter:
    case kDimLeaderCircle:
    case kDimRadius:
    case kDimAngle:
    case kDimCoordinate:
    case kArrowText:
    case kArrow1:
    case kBalloon: return {0, 16};
    case kDimLinear:
    case kDimChamfer:
    case kDimBaseline:
    case kDimProgressive:
    case kArrow2:
    case kGeoTolerance:
    case kRoughness:
    case kFinish:
    case 50: return {0, 16, 32};
    case kArrow3: return {0, 16, 32, 48};
    default: return {};
  }
}

namespace {

void MovePair(uint8_t* geo, int offset, double dx, double dy) {
  double xy[2];
  std::memcpy(xy, geo + offset, sizeof xy);
  xy[0] += dx;
  xy[1] += dy;
  std::memcpy(geo + offset, xy, sizeof xy);
}

}  // namespace

void MoveRecord(ElementRecord& rec, double dx, double dy) {
  for (int off : CoordinatePairOffsets(rec.h.Kind)) MovePair(rec.e.Geo, off, dx, dy);
  if (rec.h.Kind == kCurve) {
    const int32_t n = std::clamp(rec.e.I32(4), 0, kZu8MaxCurvePoints);
    for (int32_t i = 0; i < n; ++i) {
      rec.points.P[i].x += dx;
      rec.points.P[i].y += dy;
    }
  } else if (rec.h.Kind == kHatch) {
    for (tgP2& s : rec.segments) {
      s.x1 += dx;
      s.y1 += dy;
      s.x2 += dx;
      s.y2 += dy;
    }
  }
}

bool LayRecordsAtOnce = true;

namespace {

// An element's record header, its text lengths still to be set.
tgZu8RecordHeader ElementHeader(const tgDrawBase& e) {
  tgZu8RecordHeader h{};
  h.Kind = e.Kind;
  h.Page = e.Page;
  h.Layer = e.Layer;
  h.Group = e.Group;
  h.LineType = e.LineType;
  h.Width = e.Width;
  h.Color = e.Color;
  return h;
}

}  // namespace

void PutElementRecord(ByteSink& w, HeaderForm form, const TDocument& doc, const tgDrawBase& e, double dx,
                      double dy) {
  const int size = Zu8GeoBlockSize(e.Kind);
  // A kind without a geometry block would end every later reading at this record.
  if (size < 0) return;
  const bool moved = dx != 0.0 || dy != 0.0;
  // The common record (in place, of fixed size, its texts short enough to need no cutting)
  // is laid out here and written at once; the others below, piece by piece.
  if (LayRecordsAtOnce && !moved && e.Kind != kCurve && e.Kind != kHatch) {
    const size_t pool = std::min<size_t>(doc.StringPool.size(), size_t(std::numeric_limits<int32_t>::max()));
    const int32_t strings = std::min<int32_t>(doc.StringCount, int32_t(pool));
    const int32_t at[3] = {e.Str1, e.Str2, e.Str3};
    std::string_view t[3];
    size_t total = (form == HeaderForm::WithGroup ? sizeof(tgZu8RecordHeader) : sizeof(tgRa7RecordHeader)) +
                   static_cast<size_t>(size);
    bool plain = true;
    for (int i = 0; i < 3; ++i) {
      if (at[i] < 0 || at[i] >= strings) continue;
      t[i] = doc.StringPool[size_t(at[i])];
      if (t[i].size() > static_cast<size_t>(kZu8MaxStringBytes)) {
        plain = false;
        break;
      }
      if (t[i].empty()) continue;
      // A string holding a NUL is written up to it, as it would be read back.
      if (const void* nul = std::memchr(t[i].data(), 0, t[i].size()))
        t[i] = t[i].substr(0, size_t(static_cast<const char*>(nul) - t[i].data()));
      if (!t[i].empty()) total += t[i].size() + 1;
    }
    char room[1024];
    if (plain && total <= sizeof room) {
      char* end = room;
      const int16_t len[3] = {int16_t(t[0].size()), int16_t(t[1].size()), int16_t(t[2].size())};
      tgZu8RecordHeader h = ElementHeader(e);
      std::memcpy(h.Len, len, sizeof h.Len);
      end += LayHeader(form, h, end);
      for (std::string_view text : t)
        if (!text.empty()) {
          std::memcpy(end, text.data(), text.size());
          end += text.size();
          *end++ = '\0';
        }
      std::memcpy(end, e.Geo, static_cast<size_t>(size));
      end += size;
      w.Write(room, size_t(end - room));
      return;
    }
  }
  // The pooled texts as they lie in the pool; a copy only for one that must be cut.
  auto pooled = [&doc](int32_t i) -> std::string_view {
    if (i < 0 || i >= doc.StringCount || size_t(i) >= doc.StringPool.size()) return {};
    return doc.StringPool[size_t(i)];
  };
  std::string_view s[3] = {pooled(e.Str1), pooled(e.Str2), pooled(e.Str3)};
  std::string cut[3];
  tgZu8RecordHeader h = ElementHeader(e);
  for (int i = 0; i < 3; ++i) {
    if (s[i].size() > static_cast<size_t>(kZu8MaxStringBytes)) {
      cut[i] = platform::CutBytes(std::string(s[i]), kZu8MaxStringBytes);
      s[i] = cut[i];
    }
    // A string holding a NUL would be read back only up to it; the length says the same.
    s[i] = s[i].substr(0, std::min(s[i].size(), s[i].find('\0')));
    h.Len[i] = static_cast<int16_t>(s[i].size());
  }
  PutHeader(w, form, h);
  static const char kNul = '\0';
  for (std::string_view t : s)
    if (!t.empty()) {
      w.Write(t.data(), t.size());
      w.Write(&kNul, 1);
    }

  uint8_t geo[sizeof e.Geo];
  std::memcpy(geo, e.Geo, sizeof geo);
  if (moved)
    for (int off : CoordinatePairOffsets(e.Kind)) MovePair(geo, off, -dx, -dy);
  if (e.Kind == kCurve) {
    // The count written is the count of points that follow, never more than the block holds.
    const int32_t block = e.I32(0);
    int32_t count = e.I32(4);
    const bool haveBlock = block >= 0 && block < static_cast<int32_t>(doc.CurveBlocks.size());
    if (!haveBlock || count < 0) count = 0;
    if (count > kZu8MaxCurvePoints) count = kZu8MaxCurvePoints;
    std::memcpy(geo + 4, &count, 4);
    w.Write(geo, 12);
    if (count > 0) {
      if (!moved) {
        tgP100 spare;
        w.Write(doc.CurveBlocks.First(size_t(block), count, spare), sizeof(tgDPoint) * count);
      } else {
        for (int32_t i = 0; i < count; ++i) {
          const tgDPoint p{doc.CurveBlocks.Point(block, i).x - dx, doc.CurveBlocks.Point(block, i).y - dy};
          w.WriteRecord(p);
        }
      }
    }
  } else if (e.Kind == kHatch) {
    const int32_t list = e.I32(0);
    int32_t count = e.I32(4);
    const bool haveList = list >= 0 && list < static_cast<int32_t>(doc.HatchLists.size());
    if (!haveList || count < 0) count = 0;
    if (haveList && static_cast<size_t>(count) > doc.HatchLists[list].size())
      count = static_cast<int32_t>(doc.HatchLists[list].size());
    std::memcpy(geo + 4, &count, 4);
    w.Write(geo, 8);
    if (count > 0) {
      if (!moved) {
        w.Write(doc.HatchLists[list].data(), sizeof(tgP2) * count);
      } else {
        for (int32_t i = 0; i < count; ++i) {
          const tgP2& s0 = doc.HatchLists[list][i];
          const tgP2 m{s0.x1 - dx, s0.y1 - dy, s0.x2 - dx, s0.y2 - dy};
          w.WriteRecord(m);
        }
      }
    }
  } else {
    w.Write(geo, static_cast<size_t>(size));
  }
}

// ---------------------------------------------------------------- conversions on reading
uint8_t ConvertedColor(uint32_t stored) {
  uint8_t color = static_cast<uint8_t>(stored & 0xFF);
  const TConfigDlg& cfg = ConfigDlg();
  if (cfg.WhiteConvert && color == 7) color = static_cast<uint8_t>(cfg.AutoPenLine);
  if (cfg.BlackConvert && color == 0) color = static_cast<uint8_t>(cfg.AutoPenLine);
  return color;
}

namespace {

// The corrections of ConvertOnReading that touch only the geometry (an arc's full turn, a
// text's height).
inline void ConvertGeometryOnReading(int kind, tgDrawBase& e) {
  if (kind == kArc) {
    if (std::fabs(e.D(3) - e.D(4)) >= kTwoPi) {
      e.SetD(3, 0.0);
      e.SetD(4, kTwoPi);
    }
  } else if (kind == kText) {
    e.SetD(3, TruncateTo4Decimals(e.D(3)));
  }
}

}  // namespace

void ConvertOnReading(ElementRecord& rec, bool nudgeCurve) {
  tgDrawBase& e = rec.e;
  switch (rec.h.Kind) {
    case kArc:
      ConvertGeometryOnReading(kArc, e);
      break;
    case kSymbol:
      if (!rec.s[0].empty()) rec.s[0] = platform::ChangeFileExt(rec.s[0], ".QS7");
      break;
    case kCurve:
      if (nudgeCurve) {
        const int32_t n = std::clamp(e.I32(4), 0, kZu8MaxCurvePoints);
        for (int32_t i = 1; i < n; ++i) {
          tgDPoint& p = rec.points.P[i];
          const tgDPoint& q = rec.points.P[i - 1];
          if (PointDistance(p.x, p.y, q.x, q.y) < 0.00005) p.x += 1.0;
        }
      }
      break;
    case kText:
      ConvertGeometryOnReading(kText, e);
      break;
    default:
      break;
  }
}

ColourConversion::ColourConversion() {
  const TConfigDlg& cfg = ConfigDlg();
  white = cfg.WhiteConvert;
  black = cfg.BlackConvert;
  pen = static_cast<uint8_t>(cfg.AutoPenLine);
}

int32_t StoreElement(TDocument& doc, const ElementRecord& rec, uint8_t color, int16_t page, int16_t layer,
                     int16_t group) {
  // The element is made whole here and put into its slot in one piece.
  tgDrawBase e;
  std::memset(&e, 0, offsetof(tgDrawBase, Geo));
  std::memcpy(e.Geo, rec.e.Geo, sizeof e.Geo);
  e.Kind = static_cast<uint8_t>(rec.h.Kind & 0xFF);
  e.Color = color;
  e.LineType = static_cast<uint8_t>(rec.h.LineType & 0xFF);
  e.Width = static_cast<uint8_t>(rec.h.Width & 0xFF);
  e.Page = page;
  e.Layer = layer;
  e.Group = group;
  e.Str1 = e.Str2 = e.Str3 = -1;
  if (rec.h.Kind == kCurve) {
    e.SetI32(0, static_cast<int32_t>(doc.CurveBlocks.size()));
  } else if (rec.h.Kind == kHatch) {
    e.SetI32(0, static_cast<int32_t>(doc.HatchLists.size()));
  }
  const int32_t slot = doc.AppendElement(e);
  if (slot < 0) return -1;
  if (!rec.s[0].empty() || !rec.s[1].empty() || !rec.s[2].empty()) {
    tgDrawBase& d = doc.Elements[size_t(slot)];
    d.Str1 = doc.AppendString(rec.s[0]);
    d.Str2 = doc.AppendString(rec.s[1]);
    d.Str3 = doc.AppendString(rec.s[2]);
  }
  if (rec.h.Kind == kCurve)
    doc.CurveBlocks.Add(rec.points, rec.e.I32(4));
  else if (rec.h.Kind == kHatch)
    doc.HatchLists.push_back(rec.segments);
  return slot;
}

RecordCounts CountElementRecords(ByteReader& r, HeaderForm form, bool (*kindStored)(int kind), size_t stretch) {
  RecordCounts n;
  const size_t from = r.Position();
  // The geometry size of each kind stored that a record without points or segments of the
  // header with the group can have, -1 for the others: such records are passed over in one
  // step.
  int8_t plainSize[256];
  for (int k = 0; k < 256; ++k) {
    const int size = Zu8GeoBlockSize(k);
    plainSize[k] = int8_t(form == HeaderForm::WithGroup && size >= 0 && k != kCurve && k != kHatch && kindStored(k)
                              ? size
                              : -1);
  }
  // The records the stretches take, while no other record came: the non-empty strings (as
  // they are pooled) and the stretches.
  bool runs = stretch > 0 && form == HeaderForm::WithGroup;
  size_t texts = 0, nextCut = 0;
  size_t counted = from;  // where the last record counted ends
  auto cut = [&](size_t position) {
    if (runs && n.elements >= nextCut) {
      n.stretches.push_back({position, n.elements, texts, n.curves, n.hatches, n.curvePoints});
      nextCut = n.elements + stretch;
    }
  };
  auto endRuns = [&](size_t position) {
    if (!runs) return;
    runs = false;
    n.runEnd = position;
    n.runElements = n.elements;
    n.runTexts = texts;
    n.runCurves = n.curves;
    n.runHatches = n.hatches;
    n.runPoints = n.curvePoints;
  };
  for (;;) {
    if (form == HeaderForm::WithGroup) {
      // A run of records without points or segments over the bytes at hand, without a call
      // per record.
      const char* const start = r.Here();
      const char* p = start;
      const char* const end = p + r.AtHand();
      const size_t at = r.Position();
      // The kind and string lengths of the last record without strings, and its size: most
      // records are like the one before them, and passing over such a record then waits
      // for no table (the comparison is predicted, not waited for).
      uint64_t lastKey = ~uint64_t(0);
      size_t lastSize = SIZE_MAX;  // none yet: never at hand
      while (size_t(end - p) >= sizeof(tgZu8RecordHeader)) {
        uint64_t key, lens;
        std::memcpy(&key, p + offsetof(tgZu8RecordHeader, Kind), sizeof key);
        std::memcpy(&lens, p + offsetof(tgZu8RecordHeader, Len), sizeof lens);
        key = (key & 0xFFFF) | (lens << 16);  // the kind, then the three lengths
        if (key == lastKey && size_t(end - p) >= lastSize) {
          if (runs) cut(at + size_t(p - start));
          p += lastSize;
          ++n.elements;
          continue;
        }
        int16_t kind, len[3];
        std::memcpy(&kind, p + offsetof(tgZu8RecordHeader, Kind), sizeof kind);
        std::memcpy(len, p + offsetof(tgZu8RecordHeader, Len), sizeof len);
        if (uint16_t(kind) > 255) break;
        const int size = plainSize[kind];
        if (size < 0) break;
        size_t record = sizeof(tgZu8RecordHeader), strings = 0, nonEmpty = 0;
        if ((len[0] | len[1] | len[2]) != 0) {
          // A symbol's file name is changed on reading: the runs leave it to the record on
          // its own, and so does this loop.
          if (len[0] < 0 || len[1] < 0 || len[2] < 0 || kind == kSymbol) break;
          for (int i = 0; i < 3; ++i) {
            if (len[i] == 0) continue;
            // The text ends at its first NUL: one that starts with it is not pooled.
            if (size_t(end - p) > record) nonEmpty += p[record] != '\0';
            record += size_t(len[i]) + 1;
            ++strings;
          }
        }
        record += size_t(size);
        if (size_t(end - p) < record) break;
        if (runs) cut(at + size_t(p - start));
        if (strings == 0) {
          lastKey = key;
          lastSize = record;
        }
        p += record;
        ++n.elements;
        n.strings += strings;
        texts += nonEmpty;
      }
      r.Advance(size_t(p - start));
      counted = r.Position();
    }
    const size_t at = r.Position();
    if (const char* p = r.Peek(sizeof(tgZu8RecordHeader)); p && form == HeaderForm::WithGroup) {
      tgZu8RecordHeader h;
      std::memcpy(&h, p, sizeof h);
      if (h.Kind >= 0 && h.Kind <= 255 && plainSize[h.Kind] >= 0 && h.Len[0] == 0 && h.Len[1] == 0 && h.Len[2] == 0) {
        if (!r.Skip(sizeof h + size_t(plainSize[h.Kind]))) break;
        cut(at);
        ++n.elements;
        counted = r.Position();
        continue;
      }
    }
    tgZu8RecordHeader h;
    if (!TakeHeader(r, form, h)) break;
    // Whether the stretches take this record: any kind stored of the header with the group
    // (kindStored is asked below, where a kind it refuses ends the counting).
    const bool runnable = form == HeaderForm::WithGroup && uint16_t(h.Kind) <= 255 &&
                          (plainSize[h.Kind] >= 0 || h.Kind == kCurve || h.Kind == kHatch);
    bool ok = true;
    size_t nonEmpty = 0;
    for (int i = 0; i < 3 && ok; ++i) {
      if (h.Len[i] < 0) ok = false;
      if (h.Len[i] > 0) {
        const char* t = r.Peek(1);
        nonEmpty += t && *t != '\0';
        ok = r.Skip(size_t(h.Len[i]) + 1);
        ++n.strings;
      }
    }
    const int size = Zu8GeoBlockSize(h.Kind);
    if (!ok || size < 0 || !kindStored(h.Kind)) break;
    const char* geo = r.Peek(size_t(size));
    if (!geo) break;
    size_t tail = 0, points = 0;
    if (h.Kind == kCurve || h.Kind == kHatch) {
      int32_t count;
      std::memcpy(&count, geo + 4, 4);
      if (count < 0 || (h.Kind == kCurve && count > kZu8MaxCurvePoints)) break;
      tail = size_t(count) * (h.Kind == kCurve ? 16 : 32);
      if (h.Kind == kCurve) points = size_t(count);
    }
    if (!r.Skip(size_t(size)) || !r.Skip(tail)) break;
    // A stretch starting here counts the curves and hatches before this record.
    if (runnable) {
      cut(at);
      texts += nonEmpty;
    } else {
      endRuns(at);
    }
    n.curves += h.Kind == kCurve;
    n.curvePoints += points;
    n.hatches += h.Kind == kHatch;
    ++n.elements;
    counted = r.Position();
  }
  // The records end (the end of the section or a damaged one): so do the runs.
  endRuns(counted);
  r.Seek(from);
  return n;
}

// ---------------------------------------------------------------- whole drawings
namespace {

size_t gStretch = size_t(1) << 16;
int gThreads = 4;
int gFailing = -1;
// A stretch's reader takes chunks of at most this size (a few readers at once).
constexpr size_t kStretchChunk = size_t(256) << 10;
// The bytes a run wants at hand: a header and the longest geometry.
constexpr size_t kRunBytes = sizeof(tgZu8RecordHeader) + sizeof(tgDrawBase::Geo);

// What makes an element of a record in a run, fixed for one reading.
struct RunSettings {
  const int8_t* plainSize;  // the geometry size of the kinds the runs take, -1 for others
  ColourConversion colour;
  int16_t pageAdd;          // added to the page (a merge)
  int16_t groupMask;        // -1 keeps the group, 0 drops it
  bool checking;            // bad and out-of-range elements are marked as they come
  const uint32_t* layersOf;  // the layers of each page
  uint32_t pageCount;
  bool nudgeCurve;          // ConvertOnReading's nudge of a curve's points (not in a merge)
  const int8_t* stretchSize;  // the geometry size of the kinds the stretches take, -1 for others
};
// What the elements of a stretch of records found: the highest group, the bad elements
// and the last page or layer missing.
struct RunTally {
  int32_t groups;
  int32_t bad;
  int finding;
};

// The size of the record at p when the runs take it and it lies, with the longest geometry
// after its strings, within the `avail` bytes at p; 0 otherwise. `texts` receives the bytes
// of its strings, `size` its geometry's.
inline size_t RunRecord(const char* p, size_t avail, const int8_t* plainSize, size_t& texts, int& size) {
  constexpr size_t kHead = sizeof(tgZu8RecordHeader), kGeo = sizeof(tgDrawBase::Geo);
  if (avail < kHead + kGeo) return 0;
  tgZu8RecordHeader h;
  std::memcpy(&h, p, kHead);
  if (uint16_t(h.Kind) > 255) return 0;
  size = plainSize[h.Kind];
  if (size < 0 || size % 8 != 0) return 0;
  texts = 0;
  if ((h.Len[0] | h.Len[1] | h.Len[2]) != 0) {
    // A symbol's file name is changed on reading: ReadElement does that.
    if (h.Len[0] < 0 || h.Len[1] < 0 || h.Len[2] < 0 || h.Kind == kSymbol) return 0;
    texts = size_t(h.Len[0] + (h.Len[0] > 0)) + size_t(h.Len[1] + (h.Len[1] > 0)) + size_t(h.Len[2] + (h.Len[2] > 0));
    if (avail < kHead + texts + kGeo) return 0;
  }
  return kHead + texts + size_t(size);
}

// The element's fields from its record's header, its strings none yet.
inline void FillFromHeader(const tgZu8RecordHeader& h, const RunSettings& s, tgDrawBase& e) {
  e.Kind = static_cast<uint8_t>(h.Kind);
  e.Color = s.colour(h.Color);
  e.LineType = static_cast<uint8_t>(h.LineType & 0xFF);
  e.Width = static_cast<uint8_t>(h.Width & 0xFF);
  e.Page = static_cast<int16_t>(h.Page + s.pageAdd);
  e.Layer = h.Layer;
  e.Group = static_cast<int16_t>(h.Group & s.groupMask);
  e.Str1 = e.Str2 = e.Str3 = -1;
}

// What DrawingLoad::Check finds in an element read, with the pages' layers at hand.
inline void CheckReadElement(const RunSettings& s, tgDrawBase& e, RunTally& tally) {
  if (!s.checking) return;
  if (DropAtDoor(e)) {
    e.Deleted = 1;
    ++tally.bad;
  } else if (uint32_t(int32_t(e.Page)) >= s.pageCount) {
    e.Deleted = 1;
    tally.finding = TDocument::kOutOfRangePage;
  } else if (uint32_t(int32_t(e.Layer)) >= s.layersOf[size_t(e.Page)]) {
    e.Deleted = 1;
    tally.finding = TDocument::kOutOfRangeLayer;
  }
}

// Puts the record's texts (starting at t) into e's string slots through pool. Each text ends
// at its first NUL; an empty one gets no string. A symbol's file name (slot 0, when
// symbolName) gets the extension ".QS7".
template <class Pool>
inline void ReadRecordTexts(const char* t, const tgZu8RecordHeader& h, tgDrawBase& e, Pool&& pool, bool symbolName) {
  int32_t* const slots[3] = {&e.Str1, &e.Str2, &e.Str3};
  for (int i = 0; i < 3; ++i) {
    if (h.Len[i] == 0) continue;
    const size_t n = size_t(h.Len[i]);
    const void* nul = std::memchr(t, 0, n);
    const std::string_view text(t, nul ? size_t(static_cast<const char*>(nul) - t) : n);
    if (!text.empty()) *slots[i] = i == 0 && symbolName ? pool(platform::ChangeFileExt(text, ".QS7")) : pool(text);
    t += n + 1;
  }
}

// Makes in e the element of the record at p that RunRecord took, every byte of it; `pool`
// pools a non-empty text and answers its number.
template <class Pool>
inline void MakeRunElement(const char* p, size_t texts, int size, const RunSettings& s, tgDrawBase& e, Pool&& pool,
                           RunTally& tally) {
  constexpr size_t kHead = sizeof(tgZu8RecordHeader);
  // The geometry's 8-byte words a kind here stores (all of theirs are whole words); the
  // rest of the element's room is zero.
  static constexpr auto kWordMasks = [] {
    std::array<std::array<uint64_t, 9>, 10> m{};
    for (size_t n = 0; n < 10; ++n)
      for (size_t i = 0; i < 9; ++i) m[n][i] = i < n ? ~uint64_t(0) : 0;
    return m;
  }();
  tgZu8RecordHeader h;
  std::memcpy(&h, p, kHead);
  const char* const geo = p + kHead + texts;
  std::memset(&e, 0, offsetof(tgDrawBase, Geo));
  uint64_t words[9];
  std::memcpy(words, geo, sizeof words);
  const auto& mask = kWordMasks[size_t(size) / 8];
  for (size_t i = 0; i < 9; ++i) words[i] &= mask[i];
  std::memcpy(e.Geo, words, sizeof words);
  FillFromHeader(h, s, e);
  if (texts != 0) ReadRecordTexts(p + kHead, h, e, pool, false);
  tally.groups = std::max<int32_t>(tally.groups, e.Group);
  ConvertGeometryOnReading(h.Kind, e);
  CheckReadElement(s, e, tally);
}

// The shape of a record that the stretches take: the bytes of its strings, the size of its
// geometry block, the points or segments after it, and its whole length.
struct StretchShape {
  size_t texts;
  int size;
  int32_t count;  // a curve's points, a hatch's segments; 0 for the other kinds
  size_t length;
};

// The shape of the record at p when the stretches take it (RunRecord's kinds, and symbols
// with strings, curves and hatches) and it lies, with the longest geometry after its strings,
// within the `avail` bytes at p; false otherwise.
inline bool StretchRecord(const char* p, size_t avail, const int8_t* stretchSize, StretchShape& shape) {
  constexpr size_t kHead = sizeof(tgZu8RecordHeader), kGeo = sizeof(tgDrawBase::Geo);
  if (avail < kHead + kGeo) return false;
  tgZu8RecordHeader h;
  std::memcpy(&h, p, kHead);
  if (uint16_t(h.Kind) > 255) return false;
  const bool points = h.Kind == kCurve, segments = h.Kind == kHatch;
  const int size = stretchSize[h.Kind];
  if (size < 0 || (!points && !segments && size % 8 != 0)) return false;
  if (h.Len[0] < 0 || h.Len[1] < 0 || h.Len[2] < 0) return false;
  const size_t texts =
      size_t(h.Len[0] + (h.Len[0] > 0)) + size_t(h.Len[1] + (h.Len[1] > 0)) + size_t(h.Len[2] + (h.Len[2] > 0));
  if (avail < kHead + texts + kGeo) return false;
  int32_t count = 0;
  size_t tail = 0;
  if (points || segments) {
    std::memcpy(&count, p + kHead + texts + 4, 4);
    if (count < 0 || (points && count > kZu8MaxCurvePoints)) return false;
    tail = size_t(count) * (points ? sizeof(tgDPoint) : sizeof(tgP2));
  }
  const size_t length = kHead + texts + size_t(size) + tail;
  if (avail < length) return false;
  shape = {texts, size, count, length};
  return true;
}

// Makes in e the element of the record at p that StretchRecord took, every byte of it, as
// ReadElement makes it: a symbol's file name gets the extension ".QS7", a curve's points go
// into the room `curve` gives for its count (with the block's number; nudged as
// ConvertOnReading nudges them), a hatch's segments into the list `hatch` gives.
template <class Pool, class Curve, class Hatch>
inline void MakeStretchElement(const char* p, const StretchShape& shape, const RunSettings& s, tgDrawBase& e,
                               Pool&& pool, Curve&& curve, Hatch&& hatch, RunTally& tally) {
  constexpr size_t kHead = sizeof(tgZu8RecordHeader);
  tgZu8RecordHeader h;
  std::memcpy(&h, p, kHead);
  if (h.Kind != kCurve && h.Kind != kHatch && !(h.Kind == kSymbol && shape.texts != 0)) {
    MakeRunElement(p, shape.texts, shape.size, s, e, pool, tally);
    return;
  }
  const char* const geo = p + kHead + shape.texts;
  std::memset(&e, 0, sizeof e);
  std::memcpy(e.Geo, geo, size_t(shape.size));
  FillFromHeader(h, s, e);
  if (shape.texts != 0) ReadRecordTexts(p + kHead, h, e, pool, h.Kind == kSymbol);
  bool finite = true;
  if (h.Kind == kCurve) {
    int32_t number;
    tgDPoint* b = curve(number, shape.count);  // room for the points it counts
    // A curve of no points may have no room at all (a drawing without points gives null).
    if (shape.count > 0) std::memcpy(b, geo + shape.size, size_t(shape.count) * sizeof(tgDPoint));
    if (s.nudgeCurve)
      for (int32_t i = 1; i < shape.count; ++i) {
        tgDPoint& q = b[i];
        const tgDPoint& before = b[i - 1];
        if (PointDistance(q.x, q.y, before.x, before.y) < 0.00005) q.x += 1.0;
      }
    e.SetI32(0, number);
    finite = door::PointsFinite(b, shape.count);
  } else if (h.Kind == kHatch) {
    int32_t number;
    tgP2Array& list = hatch(number);
    list.resize(size_t(shape.count));
    if (shape.count > 0) std::memcpy(list.data(), geo + shape.size, size_t(shape.count) * sizeof(tgP2));
    e.SetI32(0, number);
    finite = door::SegmentsFinite(list.data(), shape.count);
  }
  tally.groups = std::max<int32_t>(tally.groups, e.Group);
  if (s.checking && !finite) {
    // A point or segment not finite: dropped as DropAtDoor drops an element.
    e.Deleted = 1;
    ++tally.bad;
    return;
  }
  CheckReadElement(s, e, tally);
}

}  // namespace

void SetParallelReading(size_t stretchElements, int threads, int failing) {
  if (stretchElements == 0 && threads == 0) {
    gStretch = size_t(1) << 16;
    gThreads = 4;
  } else {
    gStretch = stretchElements;
    gThreads = std::max(threads, 1);
  }
  gFailing = failing;
}

namespace {

class DrawingLoad {
 public:
  DrawingLoad(TDocument& doc, const NativeFormat& format, bool merge, const std::string& path, TReadResult& result)
      : doc_(doc), f_(format), merge_(merge), path_(path), result_(result), report_(result.Report), once_(doc) {}

  bool Run(ByteReader& r) {
    char magic[kZu8MagicSize];
    if (!r.Take(magic, sizeof magic) || std::memcmp(magic, f_.magic, 9) != 0) {
      report_.Beep();
      // The text, then the file it is about when the drawing came from one.
      AddOperationError(report_, platform::Utf8ToCp932("バージョンが違います。") + (path_.empty() ? "" : "\n" + path_));
      return false;
    }
    tgDocHeader header;
    if (!r.TakeRecord(header)) {
      ReadError();
      return false;
    }
    std::vector<tgPage> pages;
    bool bad = !TakePageSection(r, f_.header, pages);
    if (!merge_ && pages.empty()) {
      // A drawing without a page is nothing the program can show or edit.
      ReadError();
      return false;
    }
    if (!merge_) {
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
    if (!merge_) {
      doc_.CurveBlocks.clear();
      doc_.HatchLists.clear();
    }
    // Into an empty store every element is checked as it is put in (as the passes below
    // would check it after the reading); otherwise the passes check the whole store.
    checking_ = doc_.ElementCount <= 0;
    if (bad) {
      ReadError();
    } else {
      ReadElements(r);
    }

    if (!merge_) {
      doc_.CurrentPage = 0;
      doc_.CurrentLayer = 0;
      doc_.Pages[0].Visible = 1;
      int32_t n = checking_ ? badCount_ : DeleteBadElements(doc_);
      if (n > 0) {
        std::string text = platform::Utf8ToCp932("不良要素 ") + std::to_string(n) +
                           platform::Utf8ToCp932("個を削除しました。");
        report_.Add(0, std::move(text), TReportMessage::kInformation);
      }
    } else {
      if (!pages.empty()) {
        doc_.CurrentPage = oldPages;
        doc_.CurrentLayer = 0;
        doc_.Pages[oldPages].Visible = 1;
      }
      if (!checking_) DeleteBadElements(doc_);
    }
    if (!checking_) Purge();
    AddOutOfRangeWarning(report_, finding_);
    doc_.RefreshPageGrid();
    doc_.RefreshLayerGrid();
    doc_.ShowElementCount();
    if (!merge_ && f_.groups) result_.Groups = doc_.GroupCount;
    return true;
  }

 private:
  // Reads element records to the end of the file; a damaged record or one of a kind the
  // format does not hold shows the read error and ends the section, keeping what was read
  // before it.
  void ReadError() { report_.Add(0, f_.readError, TReportMessage::kError); }

  // What TDocument::PurgeOutOfRangeElements does to the whole store, its warning going into
  // the report with the reader's other messages.
  void Purge() {
    for (int32_t i = 0; i < doc_.ElementCount; ++i) {
      tgDrawBase& e = doc_.Elements[size_t(i)];
      if (e.Deleted) continue;
      if (const int f = doc_.OutOfRangeFinding(e); f != TDocument::kInRange) {
        e.Deleted = 1;
        finding_ = f;
      }
    }
  }

  void ReadElements(ByteReader& r) {
    // The geometry size of each kind the format stores and that a plain record (no strings,
    // no points or segments after it) can have; -1 for the others, and for every kind in the
    // files whose headers lack the group.
    int8_t plainSize[256], stretchSize[256];
    const bool plain = f_.header == HeaderForm::WithGroup;
    for (int k = 0; k < 256; ++k) {
      const int size = Zu8GeoBlockSize(k);
      plainSize[k] = int8_t(plain && size >= 0 && k != kCurve && k != kHatch && f_.kindStored(k) ? size : -1);
      stretchSize[k] = int8_t(plain && size >= 0 && f_.kindStored(k) ? size : -1);
    }
    // A drawing opened into an empty store may be read by several threads: the counting
    // cuts it into stretches.
    if (doc_.ElementCount < 0) doc_.ElementCount = 0;
    if (doc_.StringCount < 0) doc_.StringCount = 0;
    const bool parallel = gStretch > 0 && gThreads > 1 && plain && checking_ && doc_.Elements.empty() &&
                          size_t(doc_.StringCount) == doc_.StringPool.size();
    // The records are counted first, so that the store takes its room once and no element
    // moves while a large file is read.
    const RecordCounts n = CountElementRecords(r, f_.header, f_.kindStored, parallel ? gStretch : 0);
    const bool reserved = doc_.ReserveStore(n.elements, n.strings, n.curves, n.hatches, &fillAhead_, n.curvePoints);
    // The layers of each page, for the range check of every element (the pages stay as they
    // are while the elements are read).
    layersOf_.clear();
    for (const tgPage& page : doc_.Pages) layersOf_.push_back(uint32_t(page.Layers.size()));
    run_ = RunSettings{plainSize, colour_, int16_t(merge_ ? pageOffset_ : 0),
                       int16_t(!merge_ && f_.groups ? -1 : 0), checking_, layersOf_.data(),
                       uint32_t(layersOf_.size()), !merge_, stretchSize};
    const int32_t first = doc_.ElementCount;
    if (parallel && reserved && n.stretches.size() > 1) ReadInParallel(r, n);
    ElementRecord rec;
    while (r.Remaining() > 0) {
      if (ReadPlainRun(r)) continue;
      if (ReadPlainElement(r, plainSize)) continue;
      if (stopped_) break;
      if (!ReadElement(r, rec)) {
        if (!stopped_) ReadError();
        break;
      }
    }
    fillAhead_.Stop();
    // The runs put their elements in without a word to the index.
    doc_.Index.TouchRange(first, doc_.ElementCount);
  }

  // Records of the kinds without points, segments or a converted string, one after the
  // other, made straight from the bytes at hand into the room the store has taken: what
  // ReadElement (or ReadPlainElement) makes of each, without the record in between and
  // without asking the reader for every field. Stops at any other record, where a record (or
  // the longest geometry) reaches past the bytes at hand, and where the store's room ends;
  // ReadPlainElement and ReadElement go on from there. True when it took any.
  bool ReadPlainRun(ByteReader& r) {
    std::vector<tgDrawBase, TElementAllocator<tgDrawBase>>& store = doc_.Elements;
    if (doc_.ElementCount < 0) return false;
    const size_t limit = size_t(std::max(doc_.StoreLimit, 0));
    const char* const from = r.Here();
    const char* p = from;
    const char* const end = p + r.AtHand();
    RunTally tally{doc_.GroupCount, 0, TDocument::kInRange};
    size_t at = size_t(doc_.ElementCount);
    for (;;) {
      size_t texts;
      int size;
      const size_t record = RunRecord(p, size_t(end - p), run_.plainSize, texts, size);
      if (record == 0) break;
      if (at >= store.size() && (at >= store.capacity() || at >= limit)) break;
      // Made in its slot: a slot left over from before, or the next of the room taken.
      tgDrawBase& e = at < store.size() ? store[at] : store.emplace_back();
      MakeRunElement(p, texts, size, run_, e, [this](std::string_view t) { return doc_.AppendString(t); }, tally);
      ++at;
      p += record;
    }
    if (run_.groupMask != 0) doc_.GroupCount = tally.groups;
    Merge(tally);
    doc_.ElementCount = int32_t(at);
    r.Advance(size_t(p - from));
    return p != from;
  }
  void Merge(const RunTally& t) {
    badCount_ += t.bad;
    if (t.finding != TDocument::kInRange) finding_ = t.finding;
  }

  // The stretches the counting found, read by several threads at once into slots and
  // pooled strings taken for them beforehand, each thread with a reader of its own. The
  // first stretch that does not read as counted (the file changed meanwhile, or could not
  // be read) and all after it are left to the reading on one thread, which goes on from the
  // start of that stretch (or from the end of the runs) with what the stretches before
  // found: the elements, strings and messages are those of reading on one thread.
  void ReadInParallel(ByteReader& r, const RecordCounts& n) {
    const size_t count = n.stretches.size();
    const size_t textBase = size_t(doc_.StringCount);
    const size_t curveBase = doc_.CurveBlocks.size(), hatchBase = doc_.HatchLists.size();
    const size_t pointBase = doc_.CurveBlocks.PointCount();
    if (n.runElements > size_t(std::max(doc_.StoreLimit, 0)) ||
        textBase + n.runTexts > size_t(std::max(doc_.StoreLimit, 0)) || n.runElements > doc_.Elements.capacity())
      return;
    try {
      // The slots are written by the threads alone.
      TElementAllocator<tgDrawBase>::RawSlots() = true;
      doc_.Elements.resize(n.runElements);
      TElementAllocator<tgDrawBase>::RawSlots() = false;
      doc_.StringPool.resize(textBase + n.runTexts);
      doc_.CurveBlocks.Extend(n.runCurves, n.runPoints);
      doc_.HatchLists.resize(hatchBase + n.runHatches);
    } catch (const std::exception&) {
      TElementAllocator<tgDrawBase>::RawSlots() = false;
      doc_.Elements.clear();
      doc_.CurveBlocks.Truncate(curveBase, pointBase);
      doc_.HatchLists.resize(hatchBase);
      return;
    }
    struct Result {
      bool ok = false;
      RunTally tally;
    };
    std::vector<Result> results(count);
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next.fetch_add(1)) < count;) {
        const RecordCounts::Stretch& s = n.stretches[i];
        const size_t endAt = i + 1 < count ? n.stretches[i + 1].position : n.runEnd;
        const size_t elements = (i + 1 < count ? n.stretches[i + 1].element : n.runElements) - s.element;
        const size_t texts = (i + 1 < count ? n.stretches[i + 1].text : n.runTexts) - s.text;
        const size_t curves = (i + 1 < count ? n.stretches[i + 1].curve : n.runCurves) - s.curve;
        const size_t hatches = (i + 1 < count ? n.stretches[i + 1].hatch : n.runHatches) - s.hatch;
        const size_t points = (i + 1 < count ? n.stretches[i + 1].point : n.runPoints) - s.point;
        results[i].tally = RunTally{std::numeric_limits<int32_t>::min(), 0, TDocument::kInRange};
        try {
          std::unique_ptr<ByteReader> piece = r.Piece(s.position, endAt - s.position, kStretchChunk);
          StretchRoom room{doc_.Elements.data() + s.element,
                           elements,
                           doc_.StringPool.data() + textBase + s.text,
                           int32_t(textBase + s.text),
                           texts,
                           &doc_.CurveBlocks,
                           int32_t(curveBase + s.curve),
                           curves,
                           pointBase + s.point,
                           points,
                           doc_.HatchLists.data() + hatchBase + s.hatch,
                           int32_t(hatchBase + s.hatch),
                           hatches};
          results[i].ok = ReadStretch(*piece, room, results[i].tally);
        } catch (const std::exception&) {
          results[i].ok = false;  // no memory: the one thread reads it
        }
        if (int64_t(i) == gFailing) results[i].ok = false;
      }
    };
    std::vector<std::thread> helpers;
    const size_t threads = std::min<size_t>(size_t(gThreads), count);
    for (size_t t = 1; t < threads; ++t) {
      try {
        helpers.emplace_back(work);
      } catch (const std::exception&) {
        break;  // fewer threads: the others take more stretches
      }
    }
    work();
    for (std::thread& t : helpers) t.join();
    size_t done = 0;
    int32_t groups = doc_.GroupCount;
    for (; done < count && results[done].ok; ++done) {
      Merge(results[done].tally);
      groups = std::max(groups, results[done].tally.groups);
    }
    if (run_.groupMask != 0) doc_.GroupCount = groups;
    if (done == count) {
      doc_.ElementCount = int32_t(n.runElements);
      doc_.StringCount = int32_t(textBase + n.runTexts);
      r.Seek(n.runEnd);
    } else {
      doc_.ElementCount = int32_t(n.stretches[done].element);
      doc_.StringCount = int32_t(textBase + n.stretches[done].text);
      // The blocks and lists of the stretches not taken go too: the one thread adds them anew.
      doc_.CurveBlocks.Truncate(curveBase + n.stretches[done].curve, pointBase + n.stretches[done].point);
      doc_.HatchLists.resize(hatchBase + n.stretches[done].hatch);
      r.Seek(n.stretches[done].position);
    }
    // Slots the threads did not fill (a stretch failed) go: the one thread appends anew.
    doc_.Elements.resize(size_t(doc_.ElementCount));
  }

  // Where one stretch puts what it reads: exactly `elements` slots, `texts` pooled strings
  // (the first numbered firstText), `curves` curve blocks holding `points` points from
  // firstPoint of the store's row on, and `hatches` hatch lists (the first numbered
  // firstCurve and firstHatch).
  struct StretchRoom {
    tgDrawBase* slots;
    size_t elements;
    std::string* pool;
    int32_t firstText;
    size_t texts;
    TCurveStore* curveBlocks;
    int32_t firstCurve;
    size_t curves;
    size_t firstPoint;
    size_t points;
    tgP2Array* hatchLists;
    int32_t firstHatch;
    size_t hatches;
  };

  // One stretch: its records into the room taken for it. False when a record is not one the
  // stretches take, or the stretch does not hold what was counted.
  bool ReadStretch(ByteReader& r, const StretchRoom& room, RunTally& tally) const {
    size_t at = 0, pooled = 0, curved = 0, hatched = 0, pointed = 0;
    bool fits = true;
    auto put = [&](std::string_view t) {
      if (pooled >= room.texts) {
        fits = false;
        return int32_t(-1);
      }
      room.pool[pooled].assign(t.data(), t.size());
      return room.firstText + int32_t(pooled++);
    };
    // Past the counted blocks, points or lists a spare one takes what comes, and the
    // stretch fails.
    tgP100 spareBlock;
    tgP2Array spareList;
    auto curve = [&](int32_t& number, int32_t count) -> tgDPoint* {
      number = room.firstCurve + int32_t(curved);
      if (curved >= room.curves || size_t(count) > room.points - pointed) {
        fits = false;
        return spareBlock.P;
      }
      const size_t at = room.firstPoint + pointed;
      room.curveBlocks->Settle(size_t(number), at, count);
      ++curved;
      pointed += size_t(count);
      return room.curveBlocks->Room(at);
    };
    auto hatch = [&](int32_t& number) -> tgP2Array& {
      number = room.firstHatch + int32_t(hatched);
      if (hatched >= room.hatches) {
        fits = false;
        return spareList;
      }
      return room.hatchLists[hatched++];
    };
    std::string tail;
    StretchShape shape;
    while (r.Remaining() > 0) {
      r.Peek(std::min(r.Remaining(), kRunBytes));
      const char* const from = r.Here();
      const char* p = from;
      const char* const end = p + r.AtHand();
      while (StretchRecord(p, size_t(end - p), run_.stretchSize, shape)) {
        if (at >= room.elements) return false;
        MakeStretchElement(p, shape, run_, room.slots[at++], put, curve, hatch, tally);
        p += shape.length;
      }
      r.Advance(size_t(p - from));
      if (p != from) continue;
      // A record that (or whose longest geometry) reaches past the bytes at hand (the end
      // of the stretch is near, or its strings, points or segments are long): taken from a
      // copy with room after it.
      const char* h = r.Peek(sizeof(tgZu8RecordHeader));
      if (!h) return false;
      tgZu8RecordHeader head;
      std::memcpy(&head, h, sizeof head);
      if (uint16_t(head.Kind) > 255 || head.Len[0] < 0 || head.Len[1] < 0 || head.Len[2] < 0) return false;
      const bool points = head.Kind == kCurve, segments = head.Kind == kHatch;
      const int size = run_.stretchSize[head.Kind];
      if (size < 0) return false;
      size_t length = sizeof head + size_t(head.Len[0] + (head.Len[0] > 0)) + size_t(head.Len[1] + (head.Len[1] > 0)) +
                      size_t(head.Len[2] + (head.Len[2] > 0)) + size_t(size);
      if (points || segments) {
        const char* block = r.Peek(length);
        if (!block) return false;
        int32_t n;
        std::memcpy(&n, block + length - size_t(size) + 4, 4);
        if (n < 0 || (points && n > kZu8MaxCurvePoints)) return false;
        length += size_t(n) * (points ? sizeof(tgDPoint) : sizeof(tgP2));
      }
      const char* whole = r.Peek(length);
      if (!whole) return false;
      tail.assign(whole, length);
      tail.resize(length + sizeof(tgDrawBase::Geo), '\0');
      if (!StretchRecord(tail.data(), tail.size(), run_.stretchSize, shape) || shape.length != length ||
          at >= room.elements)
        return false;
      MakeStretchElement(tail.data(), shape, run_, room.slots[at++], put, curve, hatch, tally);
      r.Skip(length);
    }
    return fits && at == room.elements && pooled == room.texts && curved == room.curves &&
           pointed == room.points && hatched == room.hatches && r.Error() == 0;
  }

  // The most common record, an element without strings, points or segments, made straight
  // from the bytes at hand into the store: what ReadElement makes of it, without the record
  // in between. False (nothing taken) for any other record, which ReadElement reads. Only
  // for the header with the group (plainSize says no kind otherwise).
  bool ReadPlainElement(ByteReader& r, const int8_t (&plainSize)[256]) {
    const char* p = r.Peek(sizeof(tgZu8RecordHeader));
    if (!p) return false;
    tgZu8RecordHeader h;
    std::memcpy(&h, p, sizeof h);
    if (h.Kind < 0 || h.Kind > 255 || plainSize[h.Kind] < 0 || h.Len[0] != 0 || h.Len[1] != 0 || h.Len[2] != 0)
      return false;
    const size_t size = size_t(plainSize[h.Kind]);
    p = r.Peek(sizeof h + size);
    if (!p) return false;
    tgDrawBase e;
    std::memset(&e, 0, sizeof e);
    std::memcpy(e.Geo, p + sizeof h, size);
    const uint8_t color = colour_(h.Color);
    if (!merge_ && f_.groups && h.Group > doc_.GroupCount) doc_.GroupCount = h.Group;
    ConvertGeometryOnReading(h.Kind, e);
    e.Kind = static_cast<uint8_t>(h.Kind);
    e.Color = color;
    e.LineType = static_cast<uint8_t>(h.LineType & 0xFF);
    e.Width = static_cast<uint8_t>(h.Width & 0xFF);
    e.Page = merge_ ? static_cast<int16_t>(h.Page + pageOffset_) : h.Page;
    e.Layer = h.Layer;
    e.Group = merge_ || !f_.groups ? 0 : h.Group;
    e.Str1 = e.Str2 = e.Str3 = -1;
    r.Skip(sizeof h + size);
    const int check = Check(e);
    if (doc_.AppendElement(e) < 0) {
      stopped_ = true;
      return false;
    }
    Count(check);
    return true;
  }

  // What DeleteBadElements and then PurgeOutOfRangeElements would do to the element: marks
  // it deleted and answers -1 for a bad one, the purge's finding for one out of range.
  int Check(tgDrawBase& e) const {
    if (!checking_) return TDocument::kInRange;
    if (DropAtDoor(e)) {
      e.Deleted = 1;
      return -1;
    }
    const int finding = doc_.OutOfRangeFinding(e);
    if (finding != TDocument::kInRange) e.Deleted = 1;
    return finding;
  }
  void Count(int check) {
    if (check < 0)
      ++badCount_;
    else if (check != TDocument::kInRange)
      finding_ = check;
  }

  bool ReadElement(ByteReader& r, ElementRecord& rec) {
    const RecordResult got = TakeElementRecord(r, f_.header, rec);
    if (got == RecordResult::Damaged) return false;
    const uint8_t color = colour_(rec.h.Color);
    if (!merge_ && f_.groups && rec.h.Group > doc_.GroupCount) doc_.GroupCount = rec.h.Group;
    if (got == RecordResult::UnknownKind || !f_.kindStored(rec.h.Kind)) return false;
    ConvertOnReading(rec, !merge_);
    const int16_t page = merge_ ? static_cast<int16_t>(rec.h.Page + pageOffset_) : rec.h.Page;
    const int16_t group = merge_ || !f_.groups ? 0 : rec.h.Group;
    const int32_t slot = StoreElement(doc_, rec, color, page, rec.h.Layer, group);
    if (slot < 0) {
      stopped_ = true;
      return false;
    }
    tgDrawBase& stored = doc_.Elements[size_t(slot)];
    if (checking_ && !RecordBlocksFinite(rec)) {
      stored.Deleted = 1;
      Count(-1);
    } else {
      Count(Check(stored));
    }
    return true;
  }

  TDocument& doc_;
  const NativeFormat& f_;
  bool merge_;
  std::string path_;
  TReadResult& result_;
  TReport& report_;
  // A drawing that finds no room says so once.
  const TOneMemoryError once_;
  int16_t pageOffset_ = 0;
  bool stopped_ = false;
  bool checking_ = false;
  int32_t badCount_ = 0;
  int finding_ = TDocument::kInRange;
  std::vector<uint32_t> layersOf_;
  RunSettings run_{};
  platform::FillAhead fillAhead_;
  ColourConversion colour_;
};

}  // namespace

TReadResult ReadDrawing(TDocument& doc, std::string_view bytes, const NativeFormat& format, bool merge,
                        const std::string& path) {
  TReadResult result;
  ByteReader r(bytes);
  result.Ok = DrawingLoad(doc, format, merge, path, result).Run(r);
  return result;
}

TReadResult ReadDrawingFile(TDocument& doc, const std::string& path, const NativeFormat& format, bool merge) {
  TReadResult result;
  OpenFile file;
  if (!OpenDrawingFile(path, file, &result.Report, std::string_view(format.magic, 9))) return result;
  ByteReader r(file.fd, 0, file.size);
  result.Ok = DrawingLoad(doc, format, merge, path, result).Run(r);
  if (r.Error() != 0)
    AddOperationError(result.Report,
                      FileReadFailureText(platform::Utf8ToCp932("ファイルが開けませんでした！"), file.resolved, r.Error()));
  return result;
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    size_t j = i;
    while (j < n && text[j] != '\r' && text[j] != '\n') ++j;
    lines.push_back(text.substr(i, j - i));
    if (j < n && text[j] == '\r' && j + 1 < n && text[j + 1] == '\n') ++j;
    i = j + 1;
  }
  return lines;
}

}  // namespace nativefile
