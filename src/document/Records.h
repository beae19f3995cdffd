#pragma once
// The records of a drawing: elements, point and segment blocks, pages, layers, the undo
// record and the document header. These are the stored layouts: fixed-width fields, the
// padding spelled out, and a size check on every record that a file writes as it lies.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Element kinds (tgDrawBase::Kind).
enum : uint8_t {
  kPoint = 0,
  kLine = 1,
  kCircle = 2,
  kArc = 3,
  kSymbol = 4,
  kEllipse = 5,
  kCurve = 6,
  kHatch = 7,
  kDimLinear = 16,
  kDimDiameter = 17,
  kDimLeaderCircle = 18,
  kDimRadius = 19,
  kDimChamfer = 21,
  kDimAngle = 22,
  kDimCoordinate = 23,
  kDimBaseline = 24,
  kDimProgressive = 25,
  kText = 32,
  kArrowText = 33,
  kArrow1 = 34,
  kArrow2 = 35,
  kArrow3 = 36,
  kBalloon = 37,
  kGeoTolerance = 38,
  kMultiText = 39,
  kRoughness = 48,
  kFinish = 49,
  kPicture = 64,
};

// One drawing element: 32 bytes of common fields, then 72 bytes of kind-dependent geometry
// (nine doubles of room; some kinds put 32-bit counts and 8-bit attributes behind their
// doubles). The geometry is kept as raw bytes and reached through the typed accessors, so
// that the drawing files can write each kind's block exactly as it lies in memory.
struct tgDrawBase {
  uint8_t Kind;
  uint8_t Color;
  uint8_t LineType;
  uint8_t Width;
  int16_t Page;
  int16_t Layer;
  int16_t Group;
  uint8_t Pad1[2];
  int32_t Str1;
  int32_t Str2;
  int32_t Str3;
  uint8_t Trap;
  uint8_t Deleted;
  uint8_t Drawn;
  uint8_t Mark;
  uint8_t Pad2[4];
  alignas(8) uint8_t Geo[72];

  // The i-th double of the geometry (i counted from 0, byte offset 8*i).
  double D(int i) const {
    double v;
    std::memcpy(&v, Geo + 8 * i, sizeof v);
    return v;
  }
  void SetD(int i, double v) { std::memcpy(Geo + 8 * i, &v, sizeof v); }
  int32_t I32(int offset) const {
    int32_t v;
    std::memcpy(&v, Geo + offset, sizeof v);
    return v;
  }
  void SetI32(int offset, int32_t v) { std::memcpy(Geo + offset, &v, sizeof v); }
  uint8_t U8(int offset) const { return Geo[offset]; }
  void SetU8(int offset, uint8_t v) { Geo[offset] = v; }

  // Typed fields of the kinds that keep more than doubles in their geometry. The offsets are
  // those of the stored geometry blocks; the drawing files rely on them.
  // Curve (6): block index into CurveBlocks, number of pass points, closed flag.
  int32_t CurveBlock() const { return I32(0); }
  int32_t CurveCount() const { return I32(4); }
  uint8_t CurveClosed() const { return U8(8); }
  // Hatch (7): list index into HatchLists, number of segments.
  int32_t HatchList() const { return I32(0); }
  int32_t HatchCount() const { return I32(4); }
  // Text (32): x, y, angle, height in D(0..3), then the slant flag.
  uint8_t TextSlant() const { return U8(32); }
  // Multi-line text (39): x, y, angle, height, height again in D(0..4), then these.
  int32_t MultiLongestLine() const { return I32(40); }
  int32_t MultiLineCount() const { return I32(44); }
  uint8_t MultiAlign() const { return U8(48); }
  uint8_t MultiSlant() const { return U8(49); }
  // Image (64): corners in D(0..3), then resolution and bitmap size.
  int32_t PictureDpi() const { return I32(32); }
  int32_t PictureWidth() const { return I32(36); }
  int32_t PictureHeight() const { return I32(40); }
  // The i-th attribute byte of an annotation kind (16 to 50), counted from 0 in the order
  // the kind's adder takes them; see AttributeOffset.
  uint8_t Attr(int i) const;
  void SetAttr(int i, uint8_t v);
};
static_assert(sizeof(tgDrawBase) == 104, "tgDrawBase is a stored 104-byte record");

// Byte offset within the geometry of the first attribute byte of an annotation kind: the
// bytes follow the kind's doubles. -1 for kinds without attribute bytes.
constexpr int AttributeOffset(int kind) {
  switch (kind) {
    case 16: return 56;                    // 7 doubles: oblique, terminators, hides, slant
    case 17: case 18: return 40;           // 5 doubles: two terminators, slant
    case 19: return 48;                    // 6 doubles: terminator, inner, slant
    case 21: return 48;                    // 6 doubles: terminator, slant
    case 22: return 64;                    // 8 doubles: terminators, hides, slant
    case 23: return 32;                    // 4 doubles: terminator, slant
    case 24: case 25: return 48;           // 6 doubles: slant
    case 33: return 32;                    // 4 doubles: terminator, slant
    case 34: case 35: case 36: return 64;  // room for 8 doubles: terminator
    case 37: return 40;                    // 5 doubles: terminator, slant
    case 38: return 48;                    // 6 doubles: characteristic, terminator, slant
    case 48: case 49: case 50: return 56;  // 7 doubles: mark kind, 0
    default: return -1;
  }
}
// A kind without attribute bytes reads 0 and ignores writes.
inline uint8_t tgDrawBase::Attr(int i) const {
  const int at = AttributeOffset(Kind) + i;
  return AttributeOffset(Kind) < 0 || at < 0 || at >= 72 ? 0 : U8(at);
}
inline void tgDrawBase::SetAttr(int i, uint8_t v) {
  const int at = AttributeOffset(Kind) + i;
  if (AttributeOffset(Kind) >= 0 && at >= 0 && at < 72) SetU8(at, v);
}
static_assert(offsetof(tgDrawBase, Page) == 4 && offsetof(tgDrawBase, Str1) == 12 &&
                  offsetof(tgDrawBase, Trap) == 24 && offsetof(tgDrawBase, Geo) == 32,
              "tgDrawBase field offsets");

struct tgDPoint {
  double x, y;
};
static_assert(sizeof(tgDPoint) == 16);

// The pass points of one curve element (the element's count of them are used).
struct tgP100 {
  tgDPoint P[100];
};
static_assert(sizeof(tgP100) == 1600);

// One hatch segment.
struct tgP2 {
  double x1, y1, x2, y2;
};
static_assert(sizeof(tgP2) == 32);

using tgP2Array = std::vector<tgP2>;

struct tgLayer {
  std::string Name;
  int32_t Reserved[2] = {0, 0};
  uint8_t Visible = 1;
};

struct tgPage {
  std::string Name;
  std::string TitleFrame;
  uint8_t Paper = 3;      // 0 A0 .. 4 A4
  uint8_t Direction = 0;  // 0 landscape, 1 portrait
  double OriginX = 0.0;
  double OriginY = 0.0;
  double DrawScale = 1.0;
  double DimScale = 1.0;
  std::vector<tgLayer> Layers;
  uint8_t Visible = 1;
};

// One record of the undo or redo log.
struct tgUndo {
  int32_t Step;
  uint8_t Op;
  uint8_t Pad1[3];
  int32_t Index;
  uint8_t Pad2[4];
  tgDrawBase Image;
};
static_assert(sizeof(tgUndo) == 120, "tgUndo is a 120-byte record");

// Title, author, dates and memo of a drawing, stored as it lies (1248 bytes).
struct tgDocHeader {
  int16_t Version;
  char Title[100];
  char Author[100];
  uint8_t Pad[6];
  double Created;  // OLE automation date, 0.0 = none
  double Updated;
  char Memo[1024];
};
static_assert(sizeof(tgDocHeader) == 1248, "tgDocHeader is a stored 1248-byte record");
static_assert(offsetof(tgDocHeader, Created) == 208 && offsetof(tgDocHeader, Memo) == 224);
