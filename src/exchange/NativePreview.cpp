#include "exchange/NativePreview.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string_view>

#include "exchange/CADPanel.h"
#include "exchange/PreviewBytes.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
const std::string kPageLayer = "Page0";

using namespace preview;

struct TLayout {
  size_t Header;      // element header bytes
  size_t PageHeader;  // page-section record header bytes
  size_t KindAt, PageAt, LineTypeAt, WidthAt, LengthAt, ColourAt;
  size_t MaxString;
  bool V8;  // the kinds only ZU8 knows
  enum TFrames { kFramesV8, kFramesV7, kFramesLegacy } Frames;
};
constexpr TLayout kV8{24, 24, 0, 2, 8, 10, 12, 20, 10000, true, TLayout::kFramesV8};
constexpr TLayout kV7{20, 20, 0, 2, 6, 8, 10, 16, 2000, false, TLayout::kFramesV7};
// The earlier product's drawings: ZU8's headers, RA7's kinds and string buffer.
constexpr TLayout kVn1{24, 24, 0, 2, 8, 10, 12, 20, 2000, false, TLayout::kFramesLegacy};

// The frame of a page: file, origin and drawing scale, placed by k = 1 / scale. Frames of the
// current family ("QVTITLE V8", 56-byte records, and "QVTITLE V7", 48) and of the earlier
// product ("VARNEK WK1", 56-byte records with the geometry from 16 and two strings).
void LoadTitle(TCADPanel& panel, const std::string& name, double ox, double oy, double scale, TLayout::TFrames frames) {
  if (name.empty()) return;
  std::string bytes;
  if (!ReadPreviewFile(ResolveStoredName(panel.TitlePath, name), bytes)) return;
  TBytes in(bytes);
  std::string_view magicBytes;
  if (!in.Take(11, magicBytes)) return;
  const std::string magic = TextBeforeNul(magicBytes);
  bool wide = false;  // 56-byte records with a second string after a text
  if (frames == TLayout::kFramesLegacy) {
    if (magic != "VARNEK WK1") return;
    wide = true;
  } else if (magic == "QVTITLE V8" && frames == TLayout::kFramesV8) {
    wide = true;
  } else if (magic != "QVTITLE V7") {
    return;
  }
  const double k = 1.0 / scale;
  const size_t size = wide ? 56 : 48;
  const size_t o = wide ? 16 : 8;  // the geometry's offset in the record
  auto X = [&](double x) { return ox + x * k; };
  auto Y = [&](double y) { return oy + y * k; };
  std::string_view r;
  while (in.Take(size, r)) {
    const int kind = U8(r, 0);
    const uint8_t lineType = PenStyle(U8(r, 2));
    switch (kind) {
      case 1:
        panel.AddLine(lineType, 1, X(F64(r, o)), Y(F64(r, o + 8)), X(F64(r, o + 16)), Y(F64(r, o + 24)), 14, "");
        break;
      case 2:
        panel.AddCircle(lineType, 1, X(F64(r, o)), Y(F64(r, o + 8)), F64(r, o + 16) * k, 14, "");
        break;
      case 3:
        panel.AddArc(lineType, 1, X(F64(r, o)), Y(F64(r, o + 8)), F64(r, o + 16) * k, F64(r, o + 24), F64(r, o + 32),
                     14, "");
        break;
      case 32: {
        const int length = I16(r, 4);
        std::string_view text;
        if (length > 0 && !in.Take(size_t(length) + 1, text)) return;
        // The second string is skipped whether or not the text was there.
        if (wide) {
          const int second = I16(r, 6);
          if (second > 0 && !in.Skip(size_t(second) + 1)) return;
        }
        if (length > 0)
          panel.AddText(14, TextBeforeNul(text), X(F64(r, o)), Y(F64(r, o + 8)), F64(r, o + 16), F64(r, o + 24) * k,
                        "");
        break;
      }
      default: break;
    }
  }
}

// The geometry bytes of the kinds the family knows; 0 for an unknown kind.
size_t BlockBytes(int kind, bool v8) {
  switch (kind) {
    case 0: return 16;
    case 1: return 32;
    case 2: case 3: return 40;
    case 4: return 32;
    case 5: return 56;
    case 6: return 12;
    case 7: return 8;
    case 16: return 64;
    case 17: case 18: return 48;
    case 19: return 56;
    case 20: return 48;
    case 21: return 56;
    case 22: return 72;
    case 23: return 40;
    case 24: return 56;
    case 32: return 40;
    case 33: return 40;
    case 34: case 35: case 36: return 72;
    case 37: return 48;
    case 38: return 56;
    case 25: case 39: return v8 ? 56 : 0;
    case 48: case 49: return v8 ? 64 : 0;
    case 64: return v8 ? 48 : 0;
    default: return 0;
  }
}

std::string HexKind(int kind) {
  static const char* kDigits = "0123456789ABCDEF";
  const uint16_t v = uint16_t(kind);
  return {kDigits[v >> 12 & 15], kDigits[v >> 8 & 15], kDigits[v >> 4 & 15], kDigits[v & 15]};
}

TReport Walk(TCADPanel& panel, std::string_view bytes, const TLayout& L) {
  TReport report;
  panel.SetDimScale(1.0);
  double scale = 1.0;
  TBytes in(bytes);
  if (!in.Skip(10 + 1248)) return report;
  // Page section: only the first page record counts.
  bool havePage = false;
  std::string frame;
  double ox = 0, oy = 0;
  std::string_view h, rec;
  while (in.Take(L.PageHeader, h)) {
    const int tag = I16(h, 0);
    if (tag == 9999) break;
    if (tag != 1000) continue;
    if (!in.Take(552, rec)) break;
    if (!havePage) {
      havePage = true;
      frame = TextBeforeNul(rec.substr(256, 256));
      ox = F64(rec, 520);
      oy = F64(rec, 528);
      scale = F64(rec, 536);
      // A scale of 0 or one that is no number would put the frame nowhere: it counts as 1.
      if (!std::isfinite(scale) || scale == 0) scale = 1.0;
      const double dim = F64(rec, 544);
      panel.SetDimScale(std::isfinite(dim) && dim != 0 ? dim : 1.0);
    }
    while (in.Take(L.PageHeader, h) && I16(h, 0) != 9999)
      if (I16(h, 0) == 1001 && !in.Skip(264)) break;
  }
  if (havePage) LoadTitle(panel, frame, ox, oy, scale, L.Frames);

  const double dimScale = panel.DimScale();
  while (in.Take(L.Header, h)) {
    const int kind = I16(h, L.KindAt);
    const int page = I16(h, L.PageAt);
    const uint8_t lt = uint8_t(I16(h, L.LineTypeAt));
    const uint8_t wd = uint8_t(I16(h, L.WidthAt));
    // The colour is stored one below the panel's; a value out of range wraps within the byte
    // (the sum taken unsigned, so the largest value wraps as well).
    const uint8_t c = uint8_t(U32(h, L.ColourAt) + 1u);
    std::string strings[3];
    for (int i = 0; i < 3; ++i) {
      const int n = I16(h, L.LengthAt + 2 * size_t(i));
      if (n <= 0) continue;
      std::string_view s;
      if (size_t(n) > L.MaxString || !in.Take(size_t(n) + 1, s)) return report;
      strings[i] = TextBeforeNul(s);
    }
    const size_t size = BlockBytes(kind, L.V8);
    if (size == 0) {
      // The records after an unknown kind cannot be found: the walk ends with one notice.
      report.Beep();
      report.Add(0, HexKind(kind), TReportMessage::kInformation);
      report.Messages.back().Plain = true;
      return report;
    }
    std::string_view g;
    if (!in.Take(size, g)) return report;
    const std::string& s1 = strings[0];
    const bool show = page == 0;
    auto d = [&](size_t at) { return F64(g, at); };
    switch (kind) {
      case 0: if (show) panel.AddPoint(c, kPageLayer, d(0), d(8)); break;
      case 1: if (show) panel.AddLine(lt, wd, d(0), d(8), d(16), d(24), c, kPageLayer); break;
      case 2: if (show) panel.AddArc(lt, wd, d(0), d(8), d(16), 0, kTwoPi, c, kPageLayer); break;
      case 3: if (show) panel.AddArc(lt, wd, d(0), d(8), d(16), d(24), d(32), c, kPageLayer); break;
      case 5:
        if (show) panel.AddEllipse(lt, wd, d(0), d(8), d(16), d(24) / 2, d(32) / 2, d(40), d(48), c, kPageLayer);
        break;
      case 6: {
        const int32_t count = I32(g, 4);
        const bool closed = I32(g, 8) != 0;
        if (count < 0 || !in.Has(size_t(count) * 16)) return report;
        TArrayDPoint pts;
        std::string_view p;
        for (int32_t i = 0; i < count && in.Take(16, p); ++i) pts.push_back({F64(p, 0), F64(p, 8)});
        if (show) panel.AddPolyline(pts, closed, lt, wd, c, kPageLayer);
        break;
      }
      case 7: {
        const int32_t count = I32(g, 4);
        if (count < 0 || !in.Has(size_t(count) * 32)) return report;
        std::string_view p;
        for (int32_t i = 0; i < count && in.Take(32, p); ++i)
          if (show) panel.AddLine(lt, wd, F64(p, 0), F64(p, 8), F64(p, 16), F64(p, 24), c, kPageLayer);
        break;
      }
      case 16:
        if (show)
          panel.AddLinearDim(U8(g, 57), U8(g, 58), d(0), d(8), d(16), d(24), d(32), d(40), d(48), c, s1, kPageLayer);
        break;
      case 17: case 18:
        if (show) panel.AddDiameterDim(U8(g, 40), U8(g, 41), d(0), d(8), d(16), d(24), d(32), c, s1, kPageLayer);
        break;
      case 19:
        if (show) {
          if (I32(g, 52) != 0)
            panel.AddShortRadiusDim(U8(g, 48), c, d(0), d(8), d(16), d(24), d(32), d(40), s1, kPageLayer);
          else
            panel.AddRadiusDim(U8(g, 48), c, d(0), d(8), d(16), d(24), d(32), d(40), s1, kPageLayer);
        }
        break;
      case 21:
        if (show) panel.AddChamferDim(U8(g, 48), c, d(0), d(8), d(16), d(24), d(32), d(40), s1, kPageLayer);
        break;
      case 22:
        if (show) panel.AddAngleDim(9, 9, d(0), d(8), d(16), d(24), d(32), d(40), d(48), d(56), c, s1, kPageLayer);
        break;
      case 32: if (show) panel.AddText(c, s1, d(0), d(8), d(16), d(24) * dimScale, kPageLayer); break;
      case 33: if (show) panel.AddArrowText(U8(g, 32), c, d(0), d(8), d(16), d(24), s1, kPageLayer); break;
      case 34: if (show) panel.AddArrow1Line(U8(g, 64), c, d(0), d(8), d(16), d(24), kPageLayer); break;
      case 35:
        if (show) panel.AddArrow2Line(U8(g, 64), c, d(0), d(8), d(16), d(24), d(32), d(40), kPageLayer);
        break;
      case 36:
        if (show)
          panel.AddArrow3Line(U8(g, 64), c, d(0), d(8), d(16), d(24), d(32), d(40), d(48), d(56), kPageLayer);
        break;
      default: break;  // known kinds the preview does not draw
    }
  }
  return report;
}

TReport LoadFile(TCADPanel& panel, const std::string& path, const TLayout& L) {
  std::string bytes;
  if (!ReadPreviewFile(path, bytes)) {
    TReport r;
    r.Add(0, path + " Is Not Found...");
    return r;
  }
  return Walk(panel, bytes, L);
}

}  // namespace

TReport LoadDrawingV8Bytes(TCADPanel& panel, const std::string& bytes) { return Walk(panel, bytes, kV8); }
TReport LoadDrawingV7Bytes(TCADPanel& panel, const std::string& bytes) { return Walk(panel, bytes, kV7); }
TReport LoadDrawingV8(TCADPanel& panel, const std::string& path) { return LoadFile(panel, path, kV8); }
TReport LoadDrawingV7(TCADPanel& panel, const std::string& path) { return LoadFile(panel, path, kV7); }
TReport LoadLegacyDrawingBytes(TCADPanel& panel, const std::string& bytes) { return Walk(panel, bytes, kVn1); }
TReport LoadLegacyDrawing(TCADPanel& panel, const std::string& path) { return LoadFile(panel, path, kVn1); }

bool preview::ReadPreviewFile(const std::string& path, std::string& bytes) {
  std::error_code ec;
  // Only a plain file: a folder cannot be read and a pipe or a device could block the dialog.
  if (path.empty() || !std::filesystem::is_regular_file(platform::FsPath(path), ec)) return false;
  return platform::ReadFile(path, bytes);
}

std::string ResolveStoredName(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  fs::path at = platform::FsPath(folder);
  std::string rest = name;
  for (char& ch : rest)
    if (ch == '\\') ch = '/';
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t end = rest.find('/', pos);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    const fs::path direct = at / platform::FsPath(part);
    std::error_code ec;
    if (fs::exists(direct, ec)) {
      at = direct;
      continue;
    }
    const std::string upper = platform::UpperCase(part);
    bool found = false;
    for (fs::directory_iterator it(at, ec), e; !ec && it != e; it.increment(ec)) {
      if (platform::UpperCase(platform::FromFsPath(it->path().filename())) == upper) {
        at = it->path();
        found = true;
        break;
      }
    }
    if (!found) return folder + name;
  }
  return platform::FromFsPath(at);
}
