#pragma once
// Title-frame files (*.WK8): a drawing border with its title block, kept in the title-frame
// folder and shared by many drawings. The screen draws and the print form prints the frame
// of a page from its file every time, so the file is read through one careful reader: a
// damaged or hostile file ends the reading where it stops making sense and never makes the
// reader read or write beyond what the file holds.
//
// Layout (little-endian): "QVTITLE V8" and a zero byte, then one 56-byte record per element.
// A text record whose text length is at least 1 is followed by the text and a zero byte
// (length + 1 bytes) and, when its font-name length is above 0, by the font name and a zero
// byte. Positions, radii and text heights are paper millimetres relative to the page's frame
// origin; angles are radians.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TDocument;

// One stored record as it lies in the file.
struct tgTitleRecord {
  uint8_t Kind;        // 0 point, 1 line, 2 circle, 3 arc, 32 text; other kinds are skipped
  uint8_t Color;       // colour index of the source element (not used when drawing)
  uint8_t LineType;
  uint8_t Width;
  int16_t TextLength;  // bytes of the text that follows a text record (signed)
  int16_t FontLength;  // bytes of the font name that follows the text; 0 = the configured font
  uint8_t Italic;
  uint8_t Unused[7];
  double A;  // x of the point, line start, centre or text position
  double B;  // the matching y
  double C;  // x of the line end, the radius, or the text angle (radians)
  double D;  // y of the line end, the arc's start angle, or the text height
  double E;  // the arc's end angle (2 pi for a circle)
};
static_assert(sizeof(tgTitleRecord) == 56, "a title-frame record is 56 bytes");
static_assert(offsetof(tgTitleRecord, TextLength) == 4 && offsetof(tgTitleRecord, Italic) == 8 &&
                  offsetof(tgTitleRecord, A) == 16 && offsetof(tgTitleRecord, E) == 48,
              "title-frame record field offsets");

// The header: the magic readers compare (10 bytes) and the 11 bytes written.
inline constexpr std::string_view kTitleFrameMagic{"QVTITLE V8", 10};
inline constexpr size_t kTitleFrameHeaderSize = 11;

enum : uint8_t { kTitlePoint = 0, kTitleLine = 1, kTitleCircle = 2, kTitleArc = 3, kTitleText = 32 };

// One record with the strings that followed it (empty when it had none).
struct TTitleEntry {
  tgTitleRecord Rec{};
  std::string Text;  // CP932; the bytes before the stored zero (a zero inside ends it)
  std::string Font;  // CP932; "" for the configured font
};

enum class TTitleRead {
  Ok,         // the header matched; the records read are in the list
  NoFile,     // the file could not be opened (a folder, an empty name, a missing file)
  BadHeader,  // shorter than the header or another magic ("QVTITLE V7", ...)
};

// Reads the records of a title frame held in memory. Reading stops at the first record that
// is cut short, and at a text record whose announced text or font name runs past the end
// (the records before it are kept): such a length is never trusted. A text record with a
// text length below 1 reads no strings (and carries no text).
TTitleRead ParseTitleFrame(std::string_view bytes, std::vector<TTitleEntry>& out);
// The same for a file (a CP932 path, resolved case-insensitively).
TTitleRead ReadTitleFrameFile(const std::string& path, std::vector<TTitleEntry>& out);

// ---- writing
// The file image of a title frame: the header and each entry's record, a text record
// followed by its strings. A text record is written as readers take it: its lengths come from
// its strings, each cut to 255 bytes at a character boundary (readers hold 255), a font only
// with a text, the slant flag both as the byte and as the last double.
std::string SerializeTitleFrame(const std::vector<TTitleEntry>& entries);
// Writes a title frame through a temporary file renamed over `path`; false (and the old
// file left as it was) when it cannot be written.
bool WriteTitleFrameFile(const std::string& path, const std::vector<TTitleEntry>& entries);
// The longest start of a CP932 text that has at most `maxBytes` bytes and does not end in
// the middle of a double-byte character.
std::string CutAtCharBoundary(const std::string& text, size_t maxBytes);
inline constexpr size_t kTitleStringMax = 255;
// The title-frame entries of one page of a document, in element order: every point, line,
// circle, arc and text that is not deleted and lies on the page, on any layer, visible or
// not; other kinds are left out. Coordinates are taken as they stand.
std::vector<TTitleEntry> TitleFrameFromPage(const TDocument& doc, int32_t page);

// The path of a title-frame file name in the configured title-frame folder.
std::string TitleFramePath(const std::string& name);

// Paper sizes in millimetres, long side and short side, by paper index 0 (A0) .. 4 (A4);
// an index outside 0..4 gives A4.
void PaperSizeMm(int32_t paper, double& longSide, double& shortSide);
// Width and height of a page's paper as it lies: landscape (direction 0) long side across,
// portrait (direction 1, or anything else) exchanged.
void PaperExtentMm(int32_t paper, int32_t direction, double& width, double& height);
