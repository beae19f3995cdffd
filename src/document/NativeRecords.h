#pragma once
// What the program's own binary files share: a bounded reader over the bytes of a file, the
// writer's output (an atomically replaced file or bytes in memory), the fixed text fields,
// the record header in its two stored forms, the page section, one element record with its
// strings and geometry, and the conversions made on reading elements.
//
// The ZU8 drawing file, the older RA7 file and the clipboard files are built from these
// pieces; each format adds only where it differs.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/ElementSink.h"
#include "document/Records.h"
#include "document/Report.h"
#include "document/ZU8.h"

class TDocument;

namespace nativefile {

// ---------------------------------------------------------------- reading bytes
// Reads records off the bytes of a file; nothing is ever read past their end. The bytes are
// either all in memory or read from an open file in chunks of about a megabyte, so that a
// large drawing is never held twice (once as bytes, once as elements).
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes)
      : p_(bytes.data()), end_(bytes.data() + bytes.size()), base_(bytes.data()), total_(bytes.size()) {}
  // The `size` bytes of the open file `fd` from offset `start` on (the reader does not close it).
  ByteReader(int fd, uint64_t start, uint64_t size, size_t chunk = 0);
  // A reader of `size` bytes from `position` on, of the same bytes or the same file, with
  // chunks of at most `chunk` bytes: parts of a file read at once by several threads.
  std::unique_ptr<ByteReader> Piece(size_t position, size_t size, size_t chunk) const;
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  size_t Remaining() const { return total_ - Position(); }
  size_t Position() const { return consumed_ + size_t(p_ - base_); }
  bool Take(void* out, size_t n) {
    const char* p = Peek(n);
    if (!p) return false;
    std::memcpy(out, p, n);
    p_ += n;
    return true;
  }
  template <class T>
  bool TakeRecord(T& rec) {
    return Take(&rec, sizeof(T));
  }
  // The next n bytes, in one piece, without taking them; null when fewer remain.
  const char* Peek(size_t n) {
    if (size_t(end_ - p_) >= n) return p_;
    return Fill(n) ? p_ : nullptr;
  }
  // Passes over n bytes; false (nothing taken) when fewer remain.
  bool Skip(size_t n);
  // The bytes at hand from the position on, in one piece (none before the first Peek of a
  // file reader), and passing over some of them: for loops that take many small records
  // without a call per record.
  const char* Here() const { return p_; }
  size_t AtHand() const { return size_t(end_ - p_); }
  void Advance(size_t n) { p_ += n; }  // n <= AtHand()
  // Back (or on) to a position counted from the start of the bytes.
  void Seek(size_t position);
  // A NUL-terminated text of n bytes (n - 1 text bytes and the NUL); cut at the first NUL.
  bool TakeText(size_t n, std::string& out);
  // The same text as a view of the reader's bytes, valid until the next call on the reader.
  bool TakeTextView(size_t n, std::string_view& out);
  // The system's reason when reading the file failed; 0 otherwise (a file that became
  // shorter while it was read ends early with 0).
  int Error() const { return err_; }

 private:
  bool Fill(size_t n);

  const char* p_;
  const char* end_;
  const char* base_;        // the bytes at hand start at position consumed_
  size_t consumed_ = 0;
  size_t total_;
  int fd_ = -1;
  uint64_t start_ = 0;
  int err_ = 0;
  size_t chunkBytes_ = 0;  // 0: the chunk size of SetFileChunkBytes
  std::vector<char> chunk_;
};

// The size of the chunks a file is read in (about a megabyte); tests and the fuzz targets
// make it small, so that records cross the chunks' ends everywhere. 0 restores the default.
void SetFileChunkBytes(size_t bytes);

// The whole file in one read.
struct FileBytes {
  std::unique_ptr<char[]> data;
  size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};
// False when the file cannot be read; with `report` it adds "ファイルが開けませんでした！"
// with the file and the reason (the beep and box of an operation error). A file larger than any drawing is not read: when `magic` is
// given and its first bytes differ, it is refused as another kind of file.
bool LoadFile(const std::string& path, FileBytes& bytes, TReport* report, std::string_view magic = {});

// An open drawing file, closed with the object; `fd` is -1 when it could not be opened.
struct OpenFile {
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();
  int fd = -1;
  uint64_t size = 0;
  std::string resolved;  // the path as found on the disk
};
// Opens a drawing file for reading, with the checks and messages of LoadFile.
bool OpenDrawingFile(const std::string& path, OpenFile& file, TReport* report, std::string_view magic = {});

// The beep and the box of an operation error (ShowOperationErrorText), as report messages.
void AddOperationError(TReport& report, std::string text);
// The warning of TDocument::ShowOutOfRangeWarning for a finding, as a report message.
void AddOutOfRangeWarning(TReport& report, int finding);

// ---------------------------------------------------------------- writing bytes
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const void* data, size_t n) = 0;
  template <class T>
  void WriteRecord(const T& rec) {
    Write(&rec, sizeof(T));
  }
};

class StringSink : public ByteSink {
 public:
  void Write(const void* data, size_t n) override { out.append(static_cast<const char*>(data), n); }
  std::string out;
};

// Writes through `body` into a temporary file beside `path` that replaces it only when
// every byte was written. False (the old file untouched) when the file could not be created
// or finished (memory running out while `body` makes the bytes is such a failure, ENOMEM);
// `created` tells the two apart.
// On failure `target` and `err` (when given) receive the file that could not be written and
// the system's reason.
bool WriteFileThrough(const std::string& path, const std::function<void(ByteSink&)>& body, bool* created = nullptr,
                      std::string* target = nullptr, int* err = nullptr);
// No drawing is larger: a bigger (or sparse) file is refused before it is read.
inline constexpr uint64_t kMaxDrawingFileSize = uint64_t(1) << 30;

// ---------------------------------------------------------------- fixed text fields
std::string FixedText(const char* field, size_t size);
// Copies s into a fixed text field, cut so that the NUL fits and no lone lead byte remains.
void PutFixedText(char* field, size_t size, const std::string& s);
bool FieldHasNul(const char* field, size_t size);

// ---------------------------------------------------------------- record headers
// The ZU8 files open every record with 24 bytes that include the group number; the RA7
// files with 20 bytes that have none.
enum class HeaderForm { WithGroup, WithoutGroup };

// The 20-byte header of the RA7 file.
struct tgRa7RecordHeader {
  int16_t Kind;
  int16_t Page;
  int16_t Layer;
  uint16_t LineType;
  uint16_t Width;
  int16_t Len[3];
  uint32_t Color;
};
static_assert(sizeof(tgRa7RecordHeader) == 20);
static_assert(offsetof(tgRa7RecordHeader, LineType) == 6 && offsetof(tgRa7RecordHeader, Len) == 10 &&
              offsetof(tgRa7RecordHeader, Color) == 16);

// Reads a header of either form into the 24-byte layout (Group 0 for the short form).
bool TakeHeader(ByteReader& r, HeaderForm form, tgZu8RecordHeader& h);
void PutHeader(ByteSink& w, HeaderForm form, const tgZu8RecordHeader& h);
void PutTag(ByteSink& w, HeaderForm form, int16_t tag);

// ---------------------------------------------------------------- page section
// Reads page records up to the end of the section into `pages` (title frames named .wk7 or
// .WK7 become .WK8, pages hidden, every layer visible, every page with at least one layer).
// False after a damaged page or layer record; the pages read before it are kept.
bool TakePageSection(ByteReader& r, HeaderForm form, std::vector<tgPage>& pages);
// One page record with its layers and the tag that ends them; `titleFrame` is the name
// stored for the page's title frame.
void PutPage(ByteSink& w, HeaderForm form, const tgPage& page, const std::string& titleFrame);
// The magic, the document header (its version set to 7) and the page section of the whole
// document; `titleFrame` gives the stored title-frame name of a page.
void PutDocumentHead(ByteSink& w, TDocument& doc, const char (&magic)[10], HeaderForm form,
                     const std::function<std::string(const std::string&)>& titleFrame);

// ---------------------------------------------------------------- element records
// One element record as it lies in a file: its header, three strings and its geometry, with
// a curve's points and a hatch's segments (block and list indices as stored).
struct ElementRecord {
  tgZu8RecordHeader h{};
  std::string s[3];
  tgDrawBase e{};  // only Geo is filled
  tgP100 points{};
  tgP2Array segments;
};

// True when the record's curve points (as many as it counts) and hatch segments are all
// finite; the element's own numbers are DropAtDoor's.
bool RecordBlocksFinite(const ElementRecord& rec);
// What the drawing readers drop of a record: its element (DropAtDoor, which folds the angles
// of what it keeps; the kind is taken from the header) or its points or segments.
bool DropRecordAtDoor(ElementRecord& rec);

enum class RecordResult {
  Ok,
  Damaged,      // cut by the end of the file, or a count or length the file cannot hold
  UnknownKind,  // a kind without a geometry block; the header and strings were read
};
RecordResult TakeElementRecord(ByteReader& r, HeaderForm form, ElementRecord& rec);

// Writes element e as one record. Strings are cut to what the header can say; a curve's or
// hatch's count is that of the points or segments that follow. A kind without a geometry
// block writes nothing. (dx, dy) is subtracted from every coordinate pair of the geometry.
void PutElementRecord(ByteSink& w, HeaderForm form, const TDocument& doc, const tgDrawBase& e, double dx = 0.0,
                      double dy = 0.0);
// Whether PutElementRecord lays a common record (in place, of fixed size, with texts that
// need no cutting) out whole before writing it (on by default; tests compare with every
// record written piece by piece).
extern bool LayRecordsAtOnce;

// Byte offsets within the geometry block of the kind's x,y coordinate pairs (a curve's
// points and a hatch's segment ends are moved apart from these).
std::vector<int> CoordinatePairOffsets(int kind);
// Adds (dx, dy) to every coordinate pair of the record: its geometry, points and segments.
void MoveRecord(ElementRecord& rec, double dx, double dy);

// ---------------------------------------------------------------- conversions on reading
// The colour of a stored element after the settings' white and black conversions.
uint8_t ConvertedColor(uint32_t stored);
// The same conversions with the settings taken once (a reader converts every element).
struct ColourConversion {
  ColourConversion();
  uint8_t operator()(uint32_t stored) const {
    const uint8_t c = static_cast<uint8_t>(stored & 0xFF);
    return (c == 7 && white) || (c == 0 && black) ? pen : c;
  }
  bool white, black;
  uint8_t pen;
};
// The corrections the drawing-file readers make: a full-turn arc becomes 0 to 2 pi, a symbol
// file gets the extension ".QS7", a text height is cut to 0.0001, and with `nudgeCurve` a
// curve point closer than 0.00005 to the one before it moves by 1.0 in x.
void ConvertOnReading(ElementRecord& rec, bool nudgeCurve);
// Appends the record to the document as a new element (Page, Layer and Group are the
// caller's); its curve points or segments get a block or list of their own. -1 when the
// store could not grow.
int32_t StoreElement(TDocument& doc, const ElementRecord& rec, uint8_t color, int16_t page, int16_t layer,
                     int16_t group);

// ---------------------------------------------------------------- whole drawings
struct NativeFormat {
  const char* magic;                  // compared over its first 9 bytes
  HeaderForm header;
  const char* readError;              // the message for a damaged or unknown record
  bool (*kindStored)(int kind);       // kinds the format holds; others stop the elements
  bool groups;                        // group numbers are stored (and "G n" is shown)
};
// Reads a drawing of the format into a new document (merge false) or appends it (merge
// true), as ReadZU8 and AddZU8 describe.
// `path` (when the bytes came from a file) is named in the message of a foreign file. The
// messages come back in the result, in the order they are to be shown.
TReadResult ReadDrawing(TDocument& doc, std::string_view bytes, const NativeFormat& format, bool merge,
                        const std::string& path = {});
// The same from the file itself, read in chunks: the file's elements are counted first, so
// the element store is sized once. False (with the messages of LoadFile) when the file
// cannot be opened or read.
TReadResult ReadDrawingFile(TDocument& doc, const std::string& path, const NativeFormat& format, bool merge);

// What the element section from the reader's position holds, up to the first record that
// is damaged or of a kind the format does not store; the reader is left where it was.
struct RecordCounts {
  size_t elements = 0, strings = 0, curves = 0, hatches = 0;
  size_t curvePoints = 0;  // the points of the curves in all
  // With `stretch`: the records from the start on that several threads can take at once
  // (every kind of the header with the group that the format stores), up to the first other
  // record (at position runEnd, after runElements elements, runTexts non-empty strings,
  // runCurves curves of runPoints points and runHatches hatches), cut into stretches of
  // about `stretch` elements, each starting at a record with the counts of the records
  // before it.
  struct Stretch {
    size_t position, element, text, curve, hatch, point;
  };
  std::vector<Stretch> stretches;
  size_t runEnd = 0, runElements = 0, runTexts = 0, runCurves = 0, runHatches = 0, runPoints = 0;
};
RecordCounts CountElementRecords(ByteReader& r, HeaderForm form, bool (*kindStored)(int kind), size_t stretch = 0);

// How a large drawing is read by several threads at once: in stretches of that many
// elements by at most that many threads (tests make the stretches small so that every
// record lies at the end of one somewhere); 0 elements reads on one thread. Nothing but
// the speed differs. (0, 0) restores the defaults. For tests, `failing` names a stretch
// that reads as if the file had changed under it (-1 none).
void SetParallelReading(size_t stretchElements, int threads, int failing = -1);

// Lines of a multi-line text: split at CR, LF or CR LF; a final break adds no empty line.
std::vector<std::string_view> SplitTextLines(std::string_view text);

}  // namespace nativefile
