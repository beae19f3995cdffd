#pragma once
// Symbol files (*.QS7): a reusable drawing fragment in a file of its own, normally in the
// symbol folder. A placed symbol element stores only the file's name, an insertion point, an
// angle and a scale; the file is read whenever the symbol is drawn, exploded or tested.
//
// Layout (little-endian, no padding between records): "DOZUDORI V7" and one more byte (a
// zero when written; readers compare only the first 11), then 48-byte records one after the
// other. A text record whose text length is at least 1 is followed by the text (CP932) and
// a zero byte. There is no count and no end marker. Coordinates are millimetres relative to
// the symbol's base point, angles counter-clockwise radians.
//
// Every length in a file is checked against the bytes that are really there, so a damaged
// or hostile file ends the reading where it stops making sense and never makes the reader
// read beyond the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDocument;

// One stored record as it lies in the file.
struct tgSymbolRecord {
  uint8_t Kind;        // 1 line, 2 circle, 3 arc, 32 text; other kinds are skipped
  uint8_t Color;       // pen index 0..15
  uint8_t LineType;
  uint8_t Width;
  int16_t TextLength;  // bytes of the text that follows a text record, without its zero
  uint8_t Slant;       // text: 1 italic
  uint8_t Reserved;
  double X;   // line start, centre, or text position
  double Y;
  double D3;  // line end x, radius, or text angle
  double D4;  // line end y, arc start angle, or text height
  double D5;  // 0 for lines and texts, 2 pi for circles, the arc's end angle
};
static_assert(sizeof(tgSymbolRecord) == 48, "a symbol record is 48 bytes");
static_assert(offsetof(tgSymbolRecord, TextLength) == 4 && offsetof(tgSymbolRecord, Slant) == 6 &&
                  offsetof(tgSymbolRecord, X) == 8 && offsetof(tgSymbolRecord, D5) == 40,
              "symbol record field offsets");

inline constexpr std::string_view kSymbolMagic{"DOZUDORI V7", 11};
inline constexpr size_t kSymbolHeaderSize = 12;
// The longest text a record may carry.
inline constexpr size_t kSymbolMaxText = 255;

enum : uint8_t { kSymbolLine = 1, kSymbolCircle = 2, kSymbolArc = 3, kSymbolText = 32 };

// One record with the text that followed it (empty when it had none). Readers keep every
// record in file order, skipped kinds included (they still set the pen of what follows);
// a text record whose text was not read carries an empty text and is not drawn.
struct TSymbolEntry {
  tgSymbolRecord Rec{};
  std::string Text;  // CP932: the bytes before the stored zero
};

enum class TSymbolRead {
  Ok,         // the header matched; the records read are in the list
  NoFile,     // the file could not be read (missing, a folder, an empty name)
  BadHeader,  // shorter than the header, or the first 11 bytes are not the magic
};

// Reads the records of a symbol file held in memory. A record cut short ends the reading.
// A text record with a text length of 1 to 255 reads its text and zero; when those bytes
// run past the end the reading stops (the records before stay). A text length below 1
// reads nothing more; one above 255 is outside the format: its bytes are passed over when
// the file holds them (the text is not kept), else the reading stops.
TSymbolRead ParseSymbolFile(std::string_view bytes, std::vector<TSymbolEntry>& out);

// A symbol file as read, shared by every drawing of it.
struct TSymbolData {
  TSymbolRead Status = TSymbolRead::NoFile;
  std::vector<TSymbolEntry> Entries;
};
// The parsed file at a file-system path (CP932, already resolved). Parsed files are kept by
// path with the file's identity (inode), size and modification time: drawing the same
// unchanged file again (every redraw, every mouse move of a preview) does not read it again,
// and a changed or replaced file is read afresh. Never null.
std::shared_ptr<const TSymbolData> LoadSymbolFile(const std::string& path);
// Forgets every kept file (tests; WriteSymbolFile forgets the one it writes).
void ForgetSymbolFiles();
// How many times a file was really read (tests).
int64_t SymbolFileReads();

// The bytes of a symbol file holding the records, each text record followed by its text and
// a zero byte when its text length is 1 or more. The text length is set from the text, which
// is cut to 255 bytes at a character boundary.
std::string SerializeSymbol(const std::vector<TSymbolEntry>& entries);
// Writes the file atomically (the previous file stays whole when writing fails).
bool WriteSymbolFile(const std::string& path, const std::vector<TSymbolEntry>& entries);

// The record of element `index` relative to the base point (bx, by): lines, circles, arcs and
// texts give true; every other kind (and an index out of range) false.
bool SymbolRecordFromElement(const TDocument& doc, int32_t index, double bx, double by, TSymbolEntry& out);

// Placement of the records of a symbol at an insertion point, angle and scale.
class TSymbolPlacement {
 public:
  TSymbolPlacement(double x, double y, double angle, double scale);
  // A record point moved, turned and scaled; an angle of exactly 0 turns nothing.
  void Point(double x, double y, double& ox, double& oy) const;
  // Arc angles turned by the angle: when it is not 0, a start below -2 pi adds 2 pi to both,
  // otherwise an end above 2 pi takes 2 pi from both. Unchanged for an angle of exactly 0.
  void ArcAngles(double& start, double& end) const;
  double Scale() const { return s_; }
  double Angle() const { return a_; }

 private:
  double x_, y_, a_, s_, sin_ = 0.0, cos_ = 1.0;
};

// ---------------------------------------------------------------- names
// Symbol names are stored relative to the symbol folder.
// A name typed on the input line: the text with ".QS7" appended.
std::string SymbolNameFromTyped(const std::string& text);
// A file chosen with the browse button must lie inside the symbol folder: its name relative
// to the folder (separators as chosen), or false when it lies elsewhere. The folder must be
// the chosen path's beginning, followed by a separator (letter case as it is).
bool SymbolNameFromChosenPath(std::string_view folder, std::string_view chosen, std::string& name);
// Whether two symbol names are the same without regard to the case of single-byte letters
// (double-byte characters compare as they are).
bool SymbolNamesEqual(std::string_view a, std::string_view b);
