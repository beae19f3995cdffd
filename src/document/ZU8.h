#pragma once
// The native drawing file *.zu8: magic "ZURURE V8", the document header, the page section
// (pages with their layers, each list closed by a tag record) and the element section (every
// live element with its strings and its geometry block) up to the end of the file.
//
// The record layouts below are the stored ones, little-endian, byte for byte; the clipboard
// files and the older RA7 format reuse them.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/DoorRule.h"
#include "document/ElementSink.h"
#include "document/Records.h"

class TDocument;

static_assert(std::endian::native == std::endian::little,
              "the drawing files are little-endian and are read and written as they lie");

// "ZURURE V8" and a NUL.
inline constexpr char kZu8Magic[10] = "ZURURE V8";
inline constexpr size_t kZu8MagicSize = 10;

// Tags of the record header in the page section.
enum : int16_t { kZu8TagPage = 1000, kZu8TagLayer = 1001, kZu8TagEnd = 9999 };

// Opens every page, layer and element record (24 bytes). For an element the fields are its
// kind, page, layer, group, line type, width, the byte lengths of its three strings (without
// their NULs) and its colour; a tag record uses only Kind (the tag).
struct tgZu8RecordHeader {
  int16_t Kind;
  int16_t Page;
  int16_t Layer;
  int16_t Group;
  uint16_t LineType;
  uint16_t Width;
  int16_t Len[3];
  uint8_t Reserved[2];
  uint32_t Color;
};
static_assert(sizeof(tgZu8RecordHeader) == 24);
static_assert(offsetof(tgZu8RecordHeader, LineType) == 8 && offsetof(tgZu8RecordHeader, Len) == 12 &&
              offsetof(tgZu8RecordHeader, Color) == 20);

// One page after a tag-1000 header (552 bytes).
struct tgZu8PageBlock {
  char Name[256];
  char TitleFrame[256];
  uint16_t Paper;
  uint16_t Direction;
  uint8_t Reserved[4];
  double OriginX;
  double OriginY;
  double DrawScale;
  double DimScale;
};
static_assert(sizeof(tgZu8PageBlock) == 552);
static_assert(offsetof(tgZu8PageBlock, Paper) == 512 && offsetof(tgZu8PageBlock, OriginX) == 520 &&
              offsetof(tgZu8PageBlock, DimScale) == 544);

// One layer after a tag-1001 header (264 bytes).
struct tgZu8LayerBlock {
  char Name[256];
  int32_t Reserved1;
  int16_t Reserved2;
  uint8_t Pad[2];
};
static_assert(sizeof(tgZu8LayerBlock) == 264);
static_assert(offsetof(tgZu8LayerBlock, Reserved1) == 256 && offsetof(tgZu8LayerBlock, Reserved2) == 260);

// Size of the fixed geometry block of an element kind as it lies at the start of the
// element's geometry area, or -1 for a kind that has no block (and so cannot be stored).
// A curve's 12 bytes are followed by its points (16 bytes each), a hatch's 8 bytes by its
// segments (32 bytes each).
int Zu8GeoBlockSize(int kind);

// The most pass points a curve holds.
inline constexpr int32_t kZu8MaxCurvePoints = 100;
// The largest file the readers take: about 20 million elements, beyond any drawing the
// program can show. A larger file is refused before anything of it is read.
inline constexpr uint64_t kZu8MaxFileBytes = uint64_t{1} << 30;
// The most bytes a stored string holds (its length field is a signed 16-bit number).
inline constexpr int32_t kZu8MaxStringBytes = 32767;
// The most layers a page holds: an element's layer number is a signed 16-bit number in the
// file, so an element on a later layer would be read back as out of range and dropped.
inline constexpr int32_t kZu8MaxLayers = 32768;
// The most bytes of a layer's or page's name (its field keeps the closing NUL).
inline constexpr int32_t kZu8MaxNameBytes = 255;

// Writes the document to path as a ZU8 file. The file is written beside the target and
// replaces it only when everything was written, so a failure never destroys the old file;
// it reports "保存に失敗しました！" with the file and the reason (the beep and box of an
// operation error) and is not Ok, and the document keeps its Modified flag. On success
// Modified is cleared unless the path contains "BackUp" (the automatic backup).
TWriteResult WriteZU8(TDocument& doc, const std::string& path);

// Reads a ZU8 file into a newly created document (one default page, no elements). The view
// is not fitted here: the caller fits it to the paper, redraws and shows the result's report
// (and its group count in the status bar). False (with its message,
// the file and the reason) when the file cannot be opened, has another magic, is larger than
// kZu8MaxFileBytes or holds no page. The magic and the size are checked before anything else
// is read, and the file is read in pieces of bounded size.
TReadResult ReadZU8(TDocument& doc, const std::string& path);

// Appends the pages and elements of a ZU8 file to the open document; its header is ignored.
// The caller resets the undo logs, marks the document modified, fits the view and redraws.
TReadResult AddZU8(TDocument& doc, const std::string& path);

// The bytes WriteZU8 writes, in memory (nothing is shown, Modified is not touched).
std::string WriteZU8Bytes(TDocument& doc);
// For tests: the run of elements (counted from 0, of the runs a large drawing's save lays out
// on several threads) whose laying out runs out of memory; -1, none.
void SetSaveRunOutOfMemory(int64_t run);

// The same two readers on the bytes of a file (path-less; the fuzz target and tests use them).
TReadResult ReadZU8Bytes(TDocument& doc, std::string_view bytes);
TReadResult AddZU8Bytes(TDocument& doc, std::string_view bytes);

// Marks as deleted every live element DropAtDoor drops (folding the angles of the others) or
// whose points or segments are not finite (BlocksFinite), and
// every live point, line, circle, arc and symbol whose coordinates lie
// beyond 999999999999.0 (the absolute value of each coordinate, the radius itself); returns
// how many it deleted. The drawing-file readers run it after reading.
int32_t DeleteBadElements(TDocument& doc);
// True when the element's curve points (as many as it counts) or hatch segments, in the
// document's blocks, are all finite (true for the other kinds, and for a block the element
// does not find: the soundness check reports that).
bool BlocksFinite(const TDocument& doc, const tgDrawBase& e);
// Whether a reader drops the element it read: a number that is not finite, angles that cannot
// be folded into a turn (door::Admit folds the others in place) or a coordinate beyond the
// limit below.
inline bool DropAtDoor(tgDrawBase& e);
// Whether DeleteBadElements deletes the element when it is live (inline: the readers ask it
// of every element they put in).
inline bool IsBadElement(const tgDrawBase& e) {
  constexpr double kLimit = 999999999999.0;
  // Every coordinate is looked at (no early way out): cheaper than a branch per coordinate.
  auto out = [](double v) -> int { return std::fabs(v) > kLimit; };
  switch (e.Kind) {
    case kPoint:
    case kSymbol: return (out(e.D(0)) | out(e.D(1))) != 0;
    case kLine: return (out(e.D(0)) | out(e.D(1)) | out(e.D(2)) | out(e.D(3))) != 0;
    case kCircle:
    case kArc: return (out(e.D(0)) | out(e.D(1)) | int(e.D(2) > kLimit)) != 0;
    default: return false;
  }
}

inline bool DropAtDoor(tgDrawBase& e) { return !door::Admit(e) || IsBadElement(e); }
