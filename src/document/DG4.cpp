/*
 * Turns a DG4 byte stream into elements and pages of a TDocument, and writes a document back in
 * the same layout: magic, view block, header block, then records of a 4-byte header, a payload
 * sized by kind and optional strings. While reading, elements carry the raw slot number from their
 * record header; only after the last record are the used slots packed into the page list and the
 * elements renumbered. Writing runs in one forward pass, pages before elements, and breaks curves,
 * hatches and multi-line texts into simpler records. The two directions share the tables of
 * payload sizes, string order and bit layout, so a change on one side needs its counterpart on the
 * other.
 */
#include "document/DG4.h"

#include "base/FileErrors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "document/CurveSpans.h"
#include "document/Document.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "document/NativeRecords.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "base/MessageTable.h"

namespace {

using nativefile::ByteReader;
using nativefile::ByteSink;

// The header block as the files hold it.
struct tgDg4HeaderBlock {
  char Title[64];
  char Author[32];
  double Created;
  double Updated;
  char Memo[908];
  int32_t Version;
};
static_assert(sizeof(tgDg4HeaderBlock) == kDg4HeaderBlockSize);
static_assert(offsetof(tgDg4HeaderBlock, Created) == 96 && offsetof(tgDg4HeaderBlock, Memo) == 112 &&
              offsetof(tgDg4HeaderBlock, Version) == 1020);

// The 4-byte record header: kind; page slot; line type (bits 0-2), colour (3-6) and the slant
// of texts made from multi-line texts (7); item count (bits 0-3), continuation (4-5), the
// radius-dimension flag (6) and the width (7).
struct tgDg4RecordHeader {
  uint8_t Kind;
  uint8_t Page;
  uint8_t Pen;
  uint8_t Items;

  // The accessors undo the packing done in Dg4Write::Header. Pen 0x2B gives line type 3 and colour
  // 5; Items 0x93 gives count 3, continued and wide. The mask 15 in Color keeps the slant bit out
  // of the colour.
  int LineType() const { return Pen & 7; }
  int Color() const { return (Pen >> 3) & 15; }
  int Count() const { return Items & 15; }
  // Either of the two bits is enough to say that another record of the same run follows.
  bool Continued() const { return (Items & 0x30) != 0; }
  int RadiusFlag() const { return (Items >> 6) & 1; }
  bool Wide() const { return (Items & 0x80) != 0; }
};
static_assert(sizeof(tgDg4RecordHeader) == 4);

// Items a curve or hatch record holds, and the points a whole curve run may bring.
constexpr int kCurveItems = 8;
// Both limits come from the 64-byte payload of floats: 8 points of 2 values, or 4 segments of 4
// values.
constexpr int kHatchItems = 4;
constexpr int kRunPoints = 100;
// The longest text a one-byte length can carry (the length counts the NUL).
constexpr size_t kMaxStringBytes = 254;

// Turns an arc cosine, which covers only half a turn, into a direction over the full turn.
constexpr double kTwoPi = 6.283185307179586;

// Payload size of each record kind; 0 for unknown kinds.
size_t PayloadSize(int kind) {
  switch (kind) {
    case 0: return 16;
    case 1: return 32;
    case 2:
    case 3: return 40;
    case 4: return 36;
    case 5: return 56;
    case 6:
    case 7: return 64;
    case 16:
    case 17:
    case 20: return 52;
    case 18:
    case 19: return 44;
    case 21: return 24;
    case 22:
    case 23:
    case 24: return 48;
    case 32:
    case 33: return 20;
    case 34:
    case 35:
    case 36: return 32;
    case 37: return 28;
    case kDg4PageKind: return 44;
    default: return 0;
  }
}

// Offsets of the string markers within the payload, in the order the strings follow.
std::vector<int> MarkerOffsets(int kind) {
  switch (kind) {
    case 4: return {32};
    case 16:
    case 17:
    case 20: return {40, 44, 48};
    case 18:
    case 19: return {32, 36, 40};
    case 21: return {16, 20};
    case 22:
    case 23:
    case 24: return {36, 40, 44};
    case 32:
    case 33: return {16};
    case 37: return {20, 24};
    case kDg4PageKind: return {36, 40};
    default: return {};
  }
}

// A payload read off the file, with typed access at byte offsets.
struct Payload {
  uint8_t b[64] = {};
  float F(int at) const {
    float v;
    std::memcpy(&v, b + at, sizeof v);
    return v;
  }
  double D(int at) const {
    double v;
    std::memcpy(&v, b + at, sizeof v);
    return v;
  }
  int32_t I(int at) const {
    int32_t v;
    std::memcpy(&v, b + at, sizeof v);
    return v;
  }
  // Float k of the payload widened (floats lie from offset 0).
  double V(int k) const { return static_cast<double>(F(4 * k)); }
};

// What a page record said about one slot. The start values count for slot 0, which becomes a page
// even when no record describes it.
struct PageSlot {
  bool used = false;
  uint8_t paper = 3;
  uint8_t direction = 0;  // no start value in the format: landscape
  double originX = 0.0, originY = 0.0, drawScale = 1.0, dimScale = 1.0;
  std::string titleFrame, name;
};

// Picks the configured pen by number range: kinds below 16 take the line pen, 16 to 31 the
// dimension pen and the rest the text pen.
int FamilyPen(int kind) {
  const TConfigDlg& cfg = ConfigDlg();
  if (kind < 16) return cfg.AutoPenLine;
  if (kind < 32) return cfg.AutoPenDim;
  return cfg.AutoPenText;
}

// The settings' conversions of white and black as this format's readers made them.
int ConvertedPen(int color) {
  const TConfigDlg& cfg = ConfigDlg();
  if (cfg.WhiteConvert && color == 0) color = cfg.AutoPenLine;
  if (cfg.BlackConvert && color == 7) color = cfg.AutoPenLine;
  return color;
}

// Reads one stream through a single call of Run. ReadRecord fills slots_ and adds elements in file
// order, and RebuildPages then ties the two together, so page records may come before or after the
// elements that use them.
class Dg4Load {
 public:
  Dg4Load(TDocument& doc, const std::string& font, TReport& report)
      : doc_(doc), font_(font), report_(report), slots_(kDg4PageSlots) {
    // Guarantees at least one page after loading; RebuildPages relies on it when it touches
    // Pages[0].
    slots_[0].used = true;
  }

  // Returns false only for a wrong magic. A file that ends early still counts as read, with the
  // elements gathered up to that point.
  bool Run(std::string_view bytes) {
    ByteReader r(bytes);
    char magic[10];
    // Ten bytes are consumed but nine compared, so the tenth may have any value.
    if (!r.Take(magic, sizeof magic) || std::memcmp(magic, kDg4Magic, 9) != 0) {
      report_.Beep();
      return false;
    }
    ReadHeaderBlocks(r);
    // Elements from this index on carry slot numbers and get renumbered later; those already in
    // the document keep their page value.
    const int32_t firstElement = doc_.ElementCount;
    const TOneMemoryError once(doc_);
    // One to three bytes left at the end are too few for a header and are ignored. This test is
    // also why ReadRecord need not check its first TakeRecord.
    while (r.Remaining() >= sizeof(tgDg4RecordHeader)) {
      if (!ReadRecord(r)) break;
      // Out of room: the reading stops at the first element that found none, with one box.
      if (doc_.MemoryErrorShown) break;
    }
    doc_.CurrentPage = 0;
    // records_ stops counting once an error has occurred, so the second number tells which record
    // held the first unknown kind: 3 if the third one did.
    if (errors_ > 0) {
      const std::string text = "DG4 Read Erroe... Count : " + std::to_string(errors_) +
                               " Lines : " + std::to_string(records_);
      report_.Add(0, text, TReportMessage::kError);
    }
    RebuildPages(firstElement);
    return true;
  }

 private:
  // Skips the view block and copies the header into the document. When the file ends in the first
  // block, the document header stays as it was; when it ends in the second, the header is filled
  // from zeros.
  void ReadHeaderBlocks(ByteReader& r) {
    uint8_t view[kDg4ViewBlockSize];
    if (!r.Take(view, sizeof view)) {
      // Drains the rest so that the record loop does not take a piece of a header block for
      // records.
      r.Take(view, r.Remaining());
      return;
    }
    tgDg4HeaderBlock h;
    std::memset(&h, 0, sizeof h);
    if (!r.TakeRecord(h)) {
      r.Take(&h, r.Remaining());
      // A partly read header is thrown away whole, which also leaves version_ at 0.
      std::memset(&h, 0, sizeof h);
    }
    // The full 32 bits are kept for the version 0 rules in ReadRecord, while the document header
    // gets just the low 16.
    version_ = h.Version;
    tgDocHeader& d = doc_.DocHeader;
    d.Version = static_cast<int16_t>(h.Version & 0xFFFF);
    nativefile::PutFixedText(d.Title, sizeof d.Title, nativefile::FixedText(h.Title, sizeof h.Title));
    nativefile::PutFixedText(d.Author, sizeof d.Author, nativefile::FixedText(h.Author, sizeof h.Author));
    d.Created = h.Created;
    d.Updated = h.Updated;
    nativefile::PutFixedText(d.Memo, sizeof d.Memo, nativefile::FixedText(h.Memo, sizeof h.Memo));
  }

  // The strings of a record after its payload, in marker order; false when the file ends
  // inside them.
  bool ReadStrings(ByteReader& r, int kind, const Payload& p, std::string (&s)[3]) {
    int i = 0;
    for (int at : MarkerOffsets(kind)) {
      s[i].clear();
      // Only -1 means that no string follows; other marker values are not looked at, so a writer
      // may store 1 or a length there. A string with length byte 0 is present but empty and has no
      // further bytes.
      if (p.I(at) != -1) {
        uint8_t len;
        if (!r.TakeRecord(len)) return false;
        if (len > 0 && !r.TakeText(len, s[i])) return false;
      }
      ++i;
    }
    return true;
  }

  // One record (a whole curve or hatch run); false when the file ended inside it, which
  // drops it and ends the reading.
  bool ReadRecord(ByteReader& r) {
    tgDg4RecordHeader h;
    r.TakeRecord(h);
    if (errors_ == 0) ++records_;
    // The raw slot number, not yet an index into Pages; the elements added below keep it until
    // RebuildPages maps it.
    doc_.CurrentPage = h.Page;
    doc_.CurrentLayer = 0;
    const int kind = h.Kind;
    int color = h.Color();
    int lineType = h.LineType();
    bool wide = h.Wide();
    // In version 0 files colour 0 means the pen of the element's family. This must precede
    // ConvertedPen, which with WhiteConvert on would give a dimension of colour 0 the line pen
    // instead of the dimension pen.
    if (version_ == 0) {
      if (color == 0) color = FamilyPen(kind);
      if (kind >= 1 && kind <= 3 && lineType == 5) {
        lineType = 0;
        wide = false;
      }
    }
    color = ConvertedPen(color);
    const int width = wide ? 2 : 1;

    const size_t size = PayloadSize(kind);
    // The skipped record's own bytes are then tried as headers, four at a time, so a single
    // unknown record can raise errors_ more than once.
    if (size == 0) {
      // Nothing tells how long the record is: go on with the bytes after its header.
      ++errors_;
      return true;
    }
    // Has to branch off before the payload is read, since ReadRun takes the payload of its first
    // record itself.
    if (kind == 6 || kind == 7) return ReadRun(r, h, color, lineType, width);
    Payload p;
    if (!r.Take(p.b, size)) return false;
    std::string s[3];
    if (!ReadStrings(r, kind, p, s)) return false;
    if (kind == kDg4PageKind) {
      // A later record for the same slot replaces the earlier one. Paper values above 4 fall back
      // to 3 and directions above 1 to 0, the start values of PageSlot.
      PageSlot& slot = slots_[h.Page];
      slot.used = true;
      slot.paper = p.b[0] <= 4 ? p.b[0] : 3;
      slot.direction = p.b[1] <= 1 ? p.b[1] : 0;
      slot.originX = p.D(4);
      slot.originY = p.D(12);
      slot.drawScale = p.D(20);
      slot.dimScale = p.D(28);
      slot.titleFrame = s[0];
      slot.name = s[1];
      return true;
    }
    // With Dg4AutoColor set, the file's colour is dropped altogether and the kind alone decides
    // the pen.
    const int pen = ConfigDlg().Dg4AutoColor ? FamilyPen(kind) : color;
    const bool dimSingle = ConfigDlg().Dg4DimSingle, textSingle = ConfigDlg().Dg4TextSingle;
    if (kind >= 16 && kind <= 24 && !dimSingle)
      for (std::string& t : s) t = ToFullWidth(t);
    // Text kinds have only their first string widened, whereas the dimensions above have all three
    // done.
    if ((kind == 32 || kind == 33 || kind == 37) && !textSingle) s[0] = ToFullWidth(s[0]);
    AddElement(kind, p, s, pen, lineType, width, h.RadiusFlag());
    return true;
  }

  // Maps a payload to the matching Add call. Dimension strings arrive as value, upper, lower, so
  // s[1] is Upper and s[2] is Lower; kind 21 has no value and starts with the upper one. Term,
  // Slant and the Hide flags are not taken from the record and get fixed values.
  void AddElement(int kind, const Payload& p, const std::string (&s)[3], int pen, int lt, int width, int flag6) {
    TDocument& d = doc_;
    auto V = [&p](int k) { return p.V(k); };
    switch (kind) {
      case 0: d.AddPoint({.Color = pen}, {.X = p.D(0), .Y = p.D(8)}, false); break;
      case 1: d.AddLine({pen, lt, width}, {.X1 = p.D(0), .Y1 = p.D(8), .X2 = p.D(16), .Y2 = p.D(24)}, false); break;
      case 2: d.AddCircle({pen, lt, width}, {.Cx = p.D(0), .Cy = p.D(8), .R = p.D(16)}, false); break;
      case 3: {
        double a0 = p.D(24), a1 = p.D(32);
        NormalizeArcAngles(a0, a1);
        d.AddArc({pen, lt, width}, {.Cx = p.D(0), .Cy = p.D(8), .R = p.D(16), .Start = a0, .End = a1}, false);
        break;
      }
      case 4:
        // Without a name marker there is no symbol file to refer to, so the element is not added.
        if (p.I(32) == -1) break;
        d.AddSymbol({.X = p.D(0), .Y = p.D(8), .Angle = p.D(16), .Scale = p.D(24),
                     .File = platform::ChangeFileExt(s[0], ".QS7")}, false);
        break;
      case 5:
        // The file holds half of Major and Minor, so a stored 10 becomes 20; WriteElement halves
        // them again.
        d.AddEllipse({pen, lt, width}, {.Cx = p.D(0), .Cy = p.D(8), .Rotation = p.D(16), .Major = 2 * p.D(24),
                                        .Minor = 2 * p.D(32), .Start = p.D(40), .End = p.D(48)}, false);
        break;
      case 16: {
        // The direction is stored as cosine and sine in single precision. Rounding can push the
        // cosine just past 1, where acos gives NaN, hence the clamp. Since acos covers only 0 to
        // pi, a negative sine mirrors the angle: cosine 0 and sine -1 give 2 pi - pi/2, about
        // 4.712.
        const double c = std::clamp(static_cast<double>(p.F(24)), -1.0, 1.0);
        double dir = std::acos(c);
        if (p.F(28) < 0) dir = kTwoPi - dir;
        d.AddLinearDim({.Color = pen, .Width = 1}, {.Px = V(0), .Py = V(1), .X1 = V(2), .Y1 = V(3), .X2 = V(4),
                                                    .Y2 = V(5), .Direction = dir, .Oblique = 0, .Term1 = 9, .Term2 = 9,
                                                    .Hide1 = 0, .Hide2 = 0, .Slant = 0, .Value = s[0], .Lower = s[2],
                                                    .Upper = s[1]}, false);
        break;
      }
      case 17: d.AddChamferDim({.Color = pen, .Width = 1}, {.Px = V(0), .Py = V(1), .X1 = V(2), .Y1 = V(3), .X2 = V(4),
                                                            .Y2 = V(5), .Term = 9, .Slant = 0, .Value = s[0],
                                                            .Lower = s[2], .Upper = s[1]}, false); break;
      case 18:
        d.AddRadiusDim({.Color = pen, .Width = 1}, {.Px = V(0), .Py = V(1), .Cx = V(2), .Cy = V(3), .R = V(4),
                                                    .StartDistance = V(5), .Term = 9, .Inner = flag6, .Slant = 0,
                                                    .Value = s[0], .Lower = s[2], .Upper = s[1]}, false);
        break;
      case 19: d.AddDiameterDim({.Color = pen, .Width = 1}, {.Px = V(0), .Py = V(1), .Cx = V(2), .Cy = V(3), .R = V(4),
                                                             .Term1 = 9, .Term2 = 9, .Slant = 0, .Value = s[0],
                                                             .Lower = s[2], .Upper = s[1]}, false); break;
      case 20:
        d.AddAngleDim({.Color = pen, .Width = 1}, {.Px = V(0), .Py = V(1), .Vx = V(2), .Vy = V(3), .Angle1 = V(4),
                                                   .Angle2 = V(5), .Dist1 = V(6), .Dist2 = V(7), .Term1 = 9, .Term2 = 9,
                                                   .Hide1 = 0, .Hide2 = 0, .Slant = 0, .Value = s[0], .Lower = s[2],
                                                   .Upper = s[1]}, false);
        break;
      case 21: d.AddCoordinateDim({.Color = pen, .Width = 1}, {.Px = V(0), .Py = V(1), .Mx = V(2), .My = V(3),
                                                               .Term = 9, .Slant = 0, .Lower = s[1], .Upper = s[0]},
                                  false); break;
      case 22: d.AddBaselineDim({.Color = pen, .Width = 1}, {.Tx = V(0), .Ty = V(1), .Mx = V(2), .My = V(3), .Ex = V(4),
                                                             .Ey = V(5), .Slant = 0, .Value = s[0], .Lower = "",
                                                             .Upper = ""}, false); break;
      // Kinds 23 and 24 take the Ex, Ey point from Tx, Ty, whereas kind 22 has its own in floats 4
      // and 5. Of the three, only kind 24 passes on the upper and lower strings.
      case 23: d.AddBaselineDim({.Color = pen, .Width = 1}, {.Tx = V(0), .Ty = V(1), .Mx = V(2), .My = V(3), .Ex = V(0),
                                                             .Ey = V(1), .Slant = 0, .Value = s[0], .Lower = "",
                                                             .Upper = ""}, false); break;
      case 24: d.AddBaselineDim({.Color = pen, .Width = 1}, {.Tx = V(0), .Ty = V(1), .Mx = V(2), .My = V(3), .Ex = V(0),
                                                             .Ey = V(1), .Slant = 0, .Value = s[0], .Lower = s[2],
                                                             .Upper = s[1]}, false); break;
      case 32:
        // The record names no font, so the one given to the constructor is used. The height was a
        // float, where 3.2 comes back as about 3.20000005; cutting it to four decimals removes
        // such tails.
        d.AddText({.Color = pen}, {.X = V(0), .Y = V(1), .Angle = V(2), .Height = TruncateTo4Decimals(V(3)),
                                   .Text = s[0], .Font = font_, .Slant = 0}, false);
        break;
      case 33: d.AddArrowText({.Color = pen, .Width = 1}, {.Tx = V(0), .Ty = V(1), .Px = V(2), .Py = V(3), .Text = s[0],
                                                           .Term = 9, .Slant = 0}, false); break;
      case 34: d.AddArrow1Line({.Color = pen, .Width = 1}, {.Tx = V(0), .Ty = V(1), .Px = V(2), .Py = V(3), .Term = 9},
                               false); break;
      case 35: d.AddArrow2Line({.Color = pen, .Width = 1}, {.Tx = V(0), .Ty = V(1), .Px = V(2), .Py = V(3), .Bx = V(4),
                                                            .By = V(5), .Term = 9}, false); break;
      case 36: d.AddArrow3Line({.Color = pen, .Width = 1}, {.Tx = V(0), .Ty = V(1), .Px = V(2), .Py = V(3), .B1x = V(4),
                                                            .B1y = V(5), .B2x = V(6), .B2y = V(7), .Term = 9},
                               false); break;
      // The record has a second string, which ReadStrings must consume to reach the next record,
      // but only the first one is used.
      case 37: d.AddBalloon({.Color = pen, .Width = 1}, {.Cx = V(0), .Cy = V(1), .Px = V(2), .Py = V(3), .R = V(4),
                                                         .Text = s[0], .Term = 9, .Slant = 0}, false); break;
      default: break;
    }
  }

  // A curve or hatch spread over records joined by their continuation bits. Items beyond
  // what a record or a curve holds are left out; the records of the run read whole are
  // added when the file ends inside it.
  bool ReadRun(ByteReader& r, tgDg4RecordHeader h, int color, int lineType, int width) {
    const int kind = h.Kind;
    std::vector<tgDPoint> points;
    tgP2Array segments;
    bool whole = true;
    for (bool first = true;; first = false) {
      if (!first) {
        if (!r.TakeRecord(h)) {
          whole = false;
          break;
        }
        color = h.Color();
        lineType = h.LineType();
      }
      Payload p;
      if (!r.Take(p.b, 64)) {
        whole = false;
        break;
      }
      if (kind == 6) {
        // The count field goes up to 15 but eight points fill the payload, so without the cap the
        // index would leave the buffer. The x values come first, then the y values: point 2 is
        // V(2) and V(10), bytes 8 and 40.
        const int n = std::min(h.Count(), kCurveItems);
        // Once 100 points are held, further records are still read, to find the end of the run,
        // but add nothing. Full records reach 96 points after twelve, so the thirteenth gives
        // four.
        for (int i = 0; i < n && static_cast<int>(points.size()) < kRunPoints; ++i)
          points.push_back({p.V(i), p.V(8 + i)});
      } else {
        // Segments are interleaved by coordinate: segment 1 is V(1), V(5), V(9) and V(13).
        const int n = std::min(h.Count(), kHatchItems);
        for (int i = 0; i < n; ++i) segments.push_back({p.V(i), p.V(4 + i), p.V(8 + i), p.V(12 + i)});
      }
      if (!h.Continued()) break;
    }
    // A continuation record's colour came unconverted from its header. For a single-record run
    // this is a second pass, which changes nothing.
    color = ConvertedPen(color);
    const int pen = ConfigDlg().Dg4AutoColor ? FamilyPen(kind) : color;
    if (kind == 6)
      doc_.AddSpline({pen, lineType, width}, {.Points = points.data(), .Count = static_cast<int32_t>(points.size()),
                                              .Closed = false}, false);
    else
      doc_.AddHatch({pen, lineType, width}, {.Segments = segments}, false);
    // False makes Run stop, as the file has no more records.
    return whole;
  }

  // Packs the used slots into consecutive pages in slot order. With slots 0 and 3 used, index[3]
  // is 1, so an element on slot 3 moves to page 1, while one on slot 2 gets -1 and is marked
  // deleted by the range check below.
  void RebuildPages(int32_t firstElement) {
    std::array<int, kDg4PageSlots> index;
    index.fill(-1);
    doc_.Pages.clear();
    for (int slot = 0; slot < kDg4PageSlots; ++slot) {
      const PageSlot& s = slots_[slot];
      if (!s.used) continue;
      tgPage p;
      p.Name = s.name;
      p.TitleFrame = s.titleFrame;
      // Only names containing the extension in all lower or all upper case are changed; other
      // frame names stay as they are.
      if (p.TitleFrame.find(".wk4") != std::string::npos || p.TitleFrame.find(".WK4") != std::string::npos)
        p.TitleFrame = platform::ChangeFileExt(p.TitleFrame, ".WK8");
      p.Paper = s.paper;
      p.Direction = s.direction;
      p.OriginX = s.originX;
      p.OriginY = s.originY;
      p.DrawScale = s.drawScale;
      p.DimScale = s.dimScale;
      // One layer is enough, since ReadRecord puts elements on layer 0.
      p.Layers.push_back(tgLayer{"Layer0", {0, 0}, 1});
      p.Visible = 0;
      // Taken before the push, when the size equals the position the page is about to get.
      index[slot] = static_cast<int>(doc_.Pages.size());
      doc_.Pages.push_back(std::move(p));
    }
    // Elements of a slot that no page record filled have no page: they go with the
    // out-of-range warning instead of landing on another page.
    for (int32_t i = firstElement; i < doc_.ElementCount; ++i) {
      tgDrawBase& e = doc_.Elements[i];
      const int slot = e.Page;
      e.Page = static_cast<int16_t>(slot >= 0 && slot < kDg4PageSlots ? index[slot] : -1);
    }
    doc_.Pages[0].Visible = 1;
    doc_.CurrentPage = 0;
    doc_.CurrentLayer = 0;
    // TDocument::PurgeOutOfRangeElements, its warning after the reader's other messages.
    int finding = TDocument::kInRange;
    // Runs over the whole document, not just the new elements, because the page list was replaced
    // under all of them. The elements must have been renumbered first. finding keeps the last
    // problem seen, so many bad elements lead to one warning.
    for (int32_t i = 0; i < doc_.ElementCount; ++i) {
      tgDrawBase& e = doc_.Elements[size_t(i)];
      if (e.Deleted) continue;
      if (const int f = doc_.OutOfRangeFinding(e); f != TDocument::kInRange) {
        e.Deleted = 1;
        finding = f;
      }
    }
    nativefile::AddOutOfRangeWarning(report_, finding);
    doc_.RefreshPageGrid();
    doc_.RefreshLayerGrid();
  }

  TDocument& doc_;
  std::string font_;  // the font box's font, for the texts
  TReport& report_;
  std::vector<PageSlot> slots_;
  // Stays 0 for a file that ends within its header blocks.
  int32_t version_ = 0;
  int32_t errors_ = 0;
  int32_t records_ = 0;
};

// ---------------------------------------------------------------- writing
class Dg4Write {
 public:
  Dg4Write(ByteSink& w, const TDocument& doc) : w_(w), doc_(doc) {}

  // Returns whether elements of pages the format cannot hold were left out.
  bool Run() {
    w_.Write(kDg4Magic, 10);
    // Five views of 24 bytes, 120 in total, with the same values for every document; Dg4Load reads
    // past this block without using it.
    for (int g = 0; g < 5; ++g) {
      const double view[3] = {0.0, 0.0, 1.0};
      w_.Write(view, sizeof view);
    }
    tgDg4HeaderBlock hb;
    // Clears the block first so that bytes behind the texts do not carry leftover memory into the
    // file.
    std::memset(&hb, 0, sizeof hb);
    const tgDocHeader& dh = doc_.DocHeader;
    nativefile::PutFixedText(hb.Title, sizeof hb.Title, nativefile::FixedText(dh.Title, sizeof dh.Title));
    nativefile::PutFixedText(hb.Author, sizeof hb.Author, nativefile::FixedText(dh.Author, sizeof dh.Author));
    hb.Created = dh.Created;
    hb.Updated = dh.Updated;
    nativefile::PutFixedText(hb.Memo, sizeof hb.Memo, nativefile::FixedText(dh.Memo, sizeof dh.Memo));
    hb.Version = kDg4WriterVersion;
    w_.WriteRecord(hb);

    // Pages keep their index as slot number, which is why elements can write e.Page unchanged. Of
    // 300 pages, 0 to 254 are written.
    const int32_t pages = std::min<int32_t>(static_cast<int32_t>(doc_.Pages.size()), kLastPage + 1);
    for (int32_t i = 0; i < pages; ++i) WritePage(i, doc_.Pages[i]);
    bool leftOut = false;
    // Takes the smaller of the two counts, so that ElementCount cannot lead past the end of the
    // vector.
    const int32_t n = std::min<int32_t>(doc_.ElementCount, static_cast<int32_t>(doc_.Elements.size()));
    for (int32_t i = 0; i < n; ++i) {
      const tgDrawBase& e = doc_.Elements[i];
      if (e.Deleted) continue;
      // A leftover page alone raises no warning; only an element that is not deleted and lies
      // outside the range sets leftOut.
      if (e.Page < 0 || e.Page > kLastPage) {
        leftOut = true;
        continue;
      }
      WriteElement(e);
    }
    return leftOut;
  }

 private:
  static constexpr int32_t kLastPage = 254;

  // The text as the one-byte length can carry it: at most 254 bytes, never half a character.
  static std::string Fit(const std::string& s) {
    // Cuts at the first NUL, because the string is stored with a NUL as its end. With 254 bytes at
    // most, the stored length is 255, the largest a byte can hold.
    std::string t = s.substr(0, std::strlen(s.c_str()));
    return t.size() > kMaxStringBytes ? platform::CutBytes(t, kMaxStringBytes) : t;
  }

  // Counterpart of the accessors in tgDg4RecordHeader. Line type 3, colour 5 and slant 1 give Pen
  // 3 + 40 + 128 = 171. The masks keep a large value out of its neighbours' bits, and the
  // continuation bits stay 0, as no runs are written.
  void Header(int kind, int page, int lineType, int color, int items, bool wide, int flag6 = 0, int slant = 0) {
    tgDg4RecordHeader h;
    h.Kind = static_cast<uint8_t>(kind);
    h.Page = static_cast<uint8_t>(page & 0xFF);
    h.Pen = static_cast<uint8_t>((lineType & 7) | ((color & 15) << 3) | ((slant & 1) << 7));
    h.Items = static_cast<uint8_t>((items & 15) | ((flag6 & 1) << 6) | (wide ? 0x80 : 0));
    w_.WriteRecord(h);
  }
  void ElementHeader(int kind, const tgDrawBase& e, int flag6 = 0) {
    // The format knows only narrow and wide, so a width of 3 comes back as 2.
    Header(kind, e.Page, e.LineType, e.Color, 0, e.Width > 1, flag6);
  }

  // The payload with markers at `markers` set from the strings (1 for one that is written,
  // -1 for none), then the strings.
  void PayloadAndStrings(uint8_t* payload, size_t size, const std::vector<int>& markers,
                         const std::vector<std::string>& strings) {
    std::vector<std::string> fitted;
    for (size_t i = 0; i < markers.size(); ++i) {
      const std::string s = i < strings.size() ? Fit(strings[i]) : std::string();
      // Decided on the fitted text, so that marker and string agree: an empty result gets -1 and
      // nothing follows. Markers beyond the end of the strings list also get -1, which lets
      // callers pass fewer strings than markers.
      const int32_t m = s.empty() ? -1 : 1;
      std::memcpy(payload + markers[i], &m, 4);
      fitted.push_back(s);
    }
    w_.Write(payload, size);
    for (const std::string& s : fitted) {
      if (s.empty()) continue;
      const uint8_t len = static_cast<uint8_t>(s.size() + 1);
      w_.WriteRecord(len);
      w_.Write(s.c_str(), s.size() + 1);
    }
  }

  static void PutF(uint8_t* b, int at, double v) {
    // A value beyond single precision keeps its sign at the largest float.
    constexpr double kMax = std::numeric_limits<float>::max();
    // Converting a double outside the float range is undefined in C++, hence the clamp. Infinity
    // and NaN skip it and have float forms of their own.
    if (std::isfinite(v)) v = std::clamp(v, -kMax, kMax);
    const float f = static_cast<float>(v);
    std::memcpy(b + at, &f, 4);
  }
  static void PutD(uint8_t* b, int at, double v) { std::memcpy(b + at, &v, 8); }
  static void PutI(uint8_t* b, int at, int32_t v) { std::memcpy(b + at, &v, 4); }
  // Values first..last of the element as floats from offset 0.
  static void PutFloats(uint8_t* b, const tgDrawBase& e, int count) {
    // The element's values must already be in the order of the record; eight of them fill 32
    // bytes.
    for (int k = 0; k < count; ++k) PutF(b, 4 * k, e.D(k));
  }

  void WritePage(int32_t index, const tgPage& p) {
    Header(kDg4PageKind, index, 0, 0, 0, false);
    // Bytes 2 and 3 stay zero; the doubles start at 4 and end at 36, where the markers begin.
    // Layers have no place in the record.
    uint8_t b[44] = {};
    b[0] = p.Paper;
    b[1] = p.Direction;
    PutD(b, 4, p.OriginX);
    PutD(b, 12, p.OriginY);
    PutD(b, 20, p.DrawScale);
    PutD(b, 28, p.DimScale);
    // An empty name stays empty so that its marker becomes -1.
    const std::string frame = p.TitleFrame.empty() ? std::string() : platform::ChangeFileExt(p.TitleFrame, ".WK4");
    PayloadAndStrings(b, sizeof b, {36, 40}, {frame, p.Name});
  }

  std::string Str(int32_t index) const { return doc_.ElementString(index); }

  // Writes a line record in the style of another element. Hatches and curves go through here, so
  // they come back as separate lines.
  void Line(const tgDrawBase& e, double x1, double y1, double x2, double y2) {
    ElementHeader(1, e);
    const double v[4] = {x1, y1, x2, y2};
    w_.Write(v, sizeof v);
  }

  // Builds the payload in a zeroed buffer, so places not filled below go out as zero. String lists
  // follow the file's order, Str3 before Str2, which the reader takes as upper and lower.
  void WriteElement(const tgDrawBase& e) {
    uint8_t b[64] = {};
    switch (e.Kind) {
      case kPoint:
        ElementHeader(0, e);
        w_.Write(e.Geo, 16);
        break;
      case kLine:
        ElementHeader(1, e);
        w_.Write(e.Geo, 32);
        break;
      case kCircle:
      case kArc:
        // The element's kind doubles as the record kind here, so kCircle and kArc must keep the
        // values 2 and 3. A circle fills 24 of the 40 bytes and leaves the angles zero.
        ElementHeader(e.Kind, e);
        std::memcpy(b, e.Geo, e.Kind == kArc ? 40 : 24);
        w_.Write(b, 40);
        break;
      case kEllipse:
        ElementHeader(5, e);
        std::memcpy(b, e.Geo, 56);
        PutD(b, 24, e.D(3) / 2);
        PutD(b, 32, e.D(4) / 2);
        w_.Write(b, 56);
        break;
      case kSymbol: {
        ElementHeader(4, e);
        std::memcpy(b, e.Geo, 32);
        const std::string name = Str(e.Str1);
        PayloadAndStrings(b, 36, {32}, {name.empty() ? name : platform::ChangeFileExt(name, ".QVS")});
        break;
      }
      case kCurve: WriteCurve(e); break;
      case kHatch: {
        const int32_t list = e.HatchList();
        if (list < 0 || list >= static_cast<int32_t>(doc_.HatchLists.size())) break;
        const tgP2Array& segs = doc_.HatchLists[list];
        // Uses the smaller of list length and stored count; a negative count becomes 0 and writes
        // nothing.
        const size_t count = std::min(segs.size(), static_cast<size_t>(std::max(e.HatchCount(), 0)));
        for (size_t i = 0; i < count; ++i) Line(e, segs[i].x1, segs[i].y1, segs[i].x2, segs[i].y2);
        break;
      }
      case kDimLinear:
        ElementHeader(16, e);
        PutFloats(b, e, 6);
        // Stored as cosine and sine, from which the reader restores the angle; bytes 32 to 39 stay
        // zero.
        PutF(b, 24, std::cos(e.D(6)));
        PutF(b, 28, std::sin(e.D(6)));
        PayloadAndStrings(b, 52, {40, 44, 48}, {Str(e.Str1), Str(e.Str3), Str(e.Str2)});
        break;
      case kDimDiameter:
      case kDimLeaderCircle:
        // Both kinds share record 19, so a kDimLeaderCircle element is read back as a diameter
        // dimension.
        ElementHeader(19, e);
        PutFloats(b, e, 5);
        // Twice the fifth value, as a double. The five floats end at byte 20, and the double
        // begins at 24.
        PutD(b, 24, 2 * e.D(4));
        PayloadAndStrings(b, 44, {32, 36, 40}, {Str(e.Str1), Str(e.Str3), Str(e.Str2)});
        break;
      case kDimRadius:
        // The flag travels in bit 6 of the header's item byte and returns as Inner.
        ElementHeader(18, e, e.Attr(1) != 0 ? 1 : 0);
        PutFloats(b, e, 5);
        PutD(b, 24, 2 * e.D(4));
        // One string for three markers: the other two become -1.
        PayloadAndStrings(b, 44, {32, 36, 40}, {Str(e.Str1)});
        break;
      case kDimChamfer: {
        ElementHeader(17, e);
        PutFloats(b, e, 6);
        double ux, uy;
        UnitVector(e.D(2), e.D(3), e.D(4), e.D(5), ux, uy);
        PutF(b, 24, ux);
        PutF(b, 28, uy);
        PayloadAndStrings(b, 52, {40, 44, 48}, {Str(e.Str1)});
        break;
      }
      case kDimAngle:
        ElementHeader(20, e);
        PutFloats(b, e, 8);
        PayloadAndStrings(b, 52, {40, 44, 48}, {Str(e.Str1), Str(e.Str3), Str(e.Str2)});
        break;
      case kDimCoordinate:
        ElementHeader(21, e);
        PutFloats(b, e, 4);
        PayloadAndStrings(b, 24, {16, 20}, {Str(e.Str3), Str(e.Str2)});
        break;
      case kDimBaseline:
      case kDimProgressive:
        ElementHeader(e.D(2) == e.D(4) ? 23 : 24, e);
        PutFloats(b, e, 6);
        PayloadAndStrings(b, 48, {36, 40, 44}, {Str(e.Str1), Str(e.Str3), Str(e.Str2)});
        break;
      case kText:
        ElementHeader(32, e);
        PutFloats(b, e, 4);
        PayloadAndStrings(b, 20, {16}, {Str(e.Str1)});
        break;
      case kArrowText:
        ElementHeader(33, e);
        PutFloats(b, e, 4);
        PayloadAndStrings(b, 20, {16}, {Str(e.Str1)});
        break;
      case kArrow1:
      case kArrow2:
      case kArrow3:
        // As with circles, the enum values must match the record kinds, 34 to 36. The payload is
        // 32 bytes for all three; unused points stay zero.
        ElementHeader(e.Kind, e);
        PutFloats(b, e, e.Kind == kArrow1 ? 4 : e.Kind == kArrow2 ? 6 : 8);
        w_.Write(b, 32);
        break;
      case kBalloon:
        ElementHeader(37, e);
        PutFloats(b, e, 5);
        PayloadAndStrings(b, 28, {20, 24}, {Str(e.Str1)});
        break;
      case kMultiText: WriteMultiText(e); break;
      default: break;  // tolerance frames, surface marks and images have no record here
    }
  }

  // Writes one text record per line, placed below one another at angle 0. The slant bit marks
  // their origin, and the reader has no accessor for it.
  void WriteMultiText(const tgDrawBase& e) {
    const std::string text = Str(e.Str1);
    const double s =
        e.Page >= 0 && e.Page < static_cast<int32_t>(doc_.Pages.size()) ? doc_.Pages[e.Page].DimScale : 1.0;
    const auto lines = nativefile::SplitTextLines(text);
    for (size_t j = 0; j < lines.size(); ++j) {
      const std::string line = Fit(std::string(lines[j]));
      // An empty line writes no record, but j still advances, so the gap between its neighbours
      // remains.
      if (line.empty()) continue;
      Header(32, e.Page, e.LineType, e.Color, 0, e.Width > 1, 0, e.MultiSlant() ? 1 : 0);
      uint8_t b[20] = {};
      PutF(b, 0, e.D(0));
      PutF(b, 4, e.D(1) - s * e.D(3) * static_cast<double>(j));
      PutF(b, 8, 0.0);
      PutF(b, 12, e.D(3));
      // Holds the length rather than 1 as in PayloadAndStrings; ReadStrings accepts both, since it
      // only looks for -1.
      const int32_t marker = static_cast<int32_t>(line.size());
      PutI(b, 16, marker);
      w_.Write(b, sizeof b);
      const uint8_t len = static_cast<uint8_t>(line.size() + 1);
      w_.WriteRecord(len);
      w_.Write(line.c_str(), line.size() + 1);
    }
  }

  // A curve becomes 20 lines per span of the cubic pieces that draw it.
  void WriteCurve(const tgDrawBase& e) {
    const int32_t block = e.CurveBlock();
    if (block < 0 || block >= static_cast<int32_t>(doc_.CurveBlocks.size())) return;
    const int32_t n = std::clamp(e.CurveCount(), 0, kZu8MaxCurvePoints);
    tgP100 spare;
    const tgDPoint* p = doc_.CurveBlocks.First(size_t(block), n, spare);
    std::vector<tgDPoint> q;
    int first, last;
    if (!e.CurveClosed()) {
      if (n < 2) return;
      // A span needs a neighbour on either side, so an open curve repeats its end points. Three
      // points give five entries and spans 1 and 2, the last reaching q[4]: 40 lines.
      q.push_back(p[0]);
      q.insert(q.end(), p, p + n);
      q.push_back(p[n - 1]);
      first = 1;
      last = n - 1;
    } else {
      // A closed curve needs two points to have a span.
      if (n < 2) return;
      // A closed curve wraps around instead: two points from the end go in front and two from the
      // start behind. Three points give seven entries and spans 2 to 4, the last leading from the
      // final point back to the first: 60 lines.
      q.push_back(p[n - 2]);
      q.push_back(p[n - 1]);
      q.insert(q.end(), p, p + n);
      q.push_back(p[0]);
      q.push_back(p[1]);
      first = 2;
      last = n + 1;
    }
    // p[0] equals q[first] in both cases, so the first line starts where the first span does.
    tgDPoint prev = p[0];
    for (int i = first; i <= last; ++i) {
      tgDPoint c[4];
      CurveSpanBezier(q[i - 1], q[i], q[i + 1], q[i + 2], c);
      // Starts at 1 because parameter 0 is the point already in prev; 0.05 * 20 reaches the end of
      // the span. Carrying prev over joins each line to the one before it.
      for (int k = 1; k <= 20; ++k) {
        const tgDPoint next = CubicBezierPoint(c, 0.05 * k);
        Line(e, prev.x, prev.y, next.x, next.y);
        prev = next;
      }
    }
  }

  ByteSink& w_;
  const TDocument& doc_;
};

bool WriteDocument(ByteSink& w, const TDocument& doc) { return Dg4Write(w, doc).Run(); }

void WarnPagesLeftOut(TReport& report) {
  report.Add(kTxtDg4PagesLeftOut, LookupMessage(kTxtDg4PagesLeftOut), TReportMessage::kWarning);
}

}  // namespace

// Ok is false only when the magic does not match; other findings, such as unknown records, appear
// in the report while Ok is true.
TReadResult ReadDG4Bytes(TDocument& doc, std::string_view bytes, const std::string& font) {
  TReadResult result;
  result.Ok = Dg4Load(doc, font, result.Report).Run(bytes);
  return result;
}

// When loading fails, the document has not been touched yet.
TReadResult ReadDG4(TDocument& doc, const std::string& path, const std::string& font) {
  nativefile::FileBytes bytes;
  TReadResult failed;
  // A file that cannot be read says so, with the file and the reason.
  if (!nativefile::LoadFile(path, bytes, &failed.Report)) return failed;
  return ReadDG4Bytes(doc, bytes.view(), font);
}

// The result of WriteDocument is dropped, so a caller of this function is not told about elements
// left out.
std::string WriteDG4Bytes(TDocument& doc) {
  nativefile::StringSink w;
  WriteDocument(w, doc);
  return std::move(w.out);
}

TWriteResult WriteDG4(TDocument& doc, const std::string& path) {
  TWriteResult result;
  bool leftOut = false;
  std::string target;
  int err = 0;
  // The callback does the writing and passes leftOut out by reference. The warning waits until the
  // file has been written, so a failed save reports just the failure.
  if (!nativefile::WriteFileThrough(path, [&](ByteSink& w) { leftOut = WriteDocument(w, doc); }, nullptr, &target,
                                    &err)) {
    // The message is converted to code page 932 before use, and names path when target was not
    // filled in.
    nativefile::AddOperationError(result.Report, FileFailureText(platform::Utf8ToCp932("保存に失敗しました。"),
                                                                 target.empty() ? path : target, err));
    return result;
  }
  if (leftOut) WarnPagesLeftOut(result.Report);
  result.Ok = true;
  return result;
}
