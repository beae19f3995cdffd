// The preview of the oldest drawings, DG4: 4-byte packed record headers, single-precision
// geometry, and the strings after each record's block, addressed by 32-bit indices (-1 for
// none). Every entity lies on the layer named after its page; page 0's record brings the
// drawing and dimension scales and the "QVTITLE V4" title frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "base/Helpers.h"
#include "exchange/CADPanel.h"
#include "exchange/NativePreview.h"
#include "exchange/PreviewBytes.h"

using namespace preview;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Header bits 16-18: 0, 3 and 4 pass, 1 (dashed) and 2 (dotted) are the store's pen styles of
// the same look, 5-7 draw solid.
uint8_t Dg4LineType(uint32_t header) {
  const uint8_t lt = uint8_t(header >> 16 & 7);
  return lt <= 4 ? lt : 0;
}

// The block bytes of a kind and where its string indices lie; size 0 for an unknown kind.
struct TDg4Kind {
  size_t Size;
  std::array<int, 3> Strings;  // offsets of the indices, -1 past the last
};
TDg4Kind KindOf(int kind) {
  switch (kind) {
    case 0: return {16, {-1, -1, -1}};
    case 1: return {32, {-1, -1, -1}};
    case 2: case 3: return {40, {-1, -1, -1}};
    case 4: return {36, {32, -1, -1}};
    case 5: return {56, {-1, -1, -1}};
    case 6: case 7: return {64, {-1, -1, -1}};
    case 16: case 17: case 20: return {52, {40, 44, 48}};
    case 18: case 19: return {44, {32, 36, 40}};
    case 21: return {24, {16, 20, -1}};
    case 22: case 23: case 24: return {48, {36, 40, 44}};
    case 32: case 33: return {20, {16, -1, -1}};
    case 34: case 35: case 36: return {32, {-1, -1, -1}};
    case 37: return {28, {20, 24, -1}};
    case 255: return {44, {36, 40, -1}};
    default: return {0, {-1, -1, -1}};
  }
}

// A DG4 string: one length byte and that many bytes, the text ending at its NUL.
bool TakeDg4String(TBytes& in, std::string& out) {
  std::string_view n, s;
  if (!in.Take(1, n) || !in.Take(U8(n, 0), s)) return false;
  out = TextBeforeNul(s);
  return true;
}

void LoadTitleV4(TCADPanel& panel, const std::string& name, double ox, double oy, double scale,
                 const std::string& layer) {
  if (name.empty()) return;
  std::string bytes;
  if (!ReadPreviewFile(ResolveStoredName(panel.TitlePath, name), bytes)) return;
  TBytes in(bytes);
  std::string_view magic;
  if (!in.Take(11, magic) || TextBeforeNul(magic) != "QVTITLE V4") return;
  const double k = 1.0 / scale;
  auto X = [&](double x) { return ox + x * k; };
  auto Y = [&](double y) { return oy + y * k; };
  std::string_view h, g;
  while (in.Take(4, h)) {
    const uint32_t header = U32(h, 0);
    const uint8_t lt = Dg4LineType(header);
    switch (header & 0xFF) {
      case 1:
        if (!in.Take(32, g)) return;
        panel.AddLine(lt, 1, X(F64(g, 0)), Y(F64(g, 8)), X(F64(g, 16)), Y(F64(g, 24)), 14, layer);
        break;
      case 2:
        if (!in.Take(40, g)) return;
        panel.AddCircle(lt, 1, X(F64(g, 0)), Y(F64(g, 8)), F64(g, 16) * k, 14, layer);
        break;
      case 3:
        if (!in.Take(40, g)) return;
        panel.AddArc(lt, 1, X(F64(g, 0)), Y(F64(g, 8)), F64(g, 16) * k, F64(g, 24), F64(g, 32), 14, layer);
        break;
      case 32: {
        if (!in.Take(20, g)) return;
        if (I32(g, 16) == -1) break;
        std::string text;
        if (!TakeDg4String(in, text)) return;
        panel.AddText(14, ToFullWidth(text), X(F32(g, 0)), Y(F32(g, 4)), F32(g, 8), F32(g, 12) * k, layer);
        break;
      }
      default: break;  // a header without a block: the next four bytes are the next header
    }
  }
}

TReport WalkDg4(TCADPanel& panel, std::string_view bytes) {
  TReport report;
  panel.SetDimScale(1.0);
  std::array<std::string, 256> pageNames;
  TBytes in(bytes);
  if (!in.Skip(10 + 120 + 1024)) return report;
  int32_t passed = 0;  // points, lines, circles and arcs handed to the store
  auto fail = [&] {
    report.Add(0, "DG4 Read Error Line is : " + std::to_string(passed));
    return report;
  };
  std::string_view h, g;
  while (in.Take(4, h)) {
    const uint32_t header = U32(h, 0);
    const int kind = int(header & 0xFF);
    const int page = int(header >> 8 & 0xFF);
    const uint8_t lt = Dg4LineType(header);
    const uint8_t c = uint8_t((header >> 19 & 15) + 1);
    const uint8_t wd = uint8_t((header >> 31) + 1);
    const TDg4Kind k = KindOf(kind);
    if (k.Size == 0) return report;  // the records after an unknown kind cannot be found
    if (!in.Take(k.Size, g)) return fail();
    std::string strings[3];
    for (int i = 0; i < 3; ++i)
      if (k.Strings[i] >= 0 && I32(g, size_t(k.Strings[i])) != -1 && !TakeDg4String(in, strings[i])) return fail();
    const std::string& layer = pageNames[size_t(page)];
    if (kind == 255) {
      pageNames[size_t(page)] = strings[1];
      if (page == 0) {
        double scale = F64(g, 20);
        // A scale of 0 or one that is no number would put the frame nowhere: it counts as 1.
        if (!std::isfinite(scale) || scale == 0) scale = 1.0;
        const double dim = F64(g, 28);
        panel.SetDimScale(std::isfinite(dim) && dim != 0 ? dim : 1.0);
        LoadTitleV4(panel, strings[0], F64(g, 4), F64(g, 12), scale, pageNames[0]);
      }
      continue;
    }
    if (page != 0) continue;
    if (kind <= 3) ++passed;
    auto f = [&](size_t at) { return F32(g, at); };
    auto d = [&](size_t at) { return F64(g, at); };
    const std::string s1 = ToFullWidth(strings[0]);
    switch (kind) {
      case 0: panel.AddPoint(c, layer, d(0), d(8)); break;
      case 1: panel.AddLine(lt, wd, d(0), d(8), d(16), d(24), c, layer); break;
      case 2: panel.AddCircle(lt, wd, d(0), d(8), d(16), c, layer); break;
      case 3: panel.AddArc(lt, wd, d(0), d(8), d(16), d(24), d(32), c, layer); break;
      // The axes are kept as stored (ZU8 halves them), and the colour is the first one.
      case 5: panel.AddEllipse(lt, wd, d(0), d(8), d(16), d(24), d(32), d(40), d(48), 0, layer); break;
      case 7: {
        const uint32_t count = std::min<uint32_t>(header >> 24 & 15, 4);
        for (uint32_t i = 0; i < count; ++i)
          panel.AddLine(lt, wd, f(4 * i), f(4 * (4 + i)), f(4 * (8 + i)), f(4 * (12 + i)), c, layer);
        break;
      }
      case 16: {
        // The direction as its cosine and sine: below the x axis the angle runs past π.
        double angle = std::acos(std::clamp(f(24), -1.0, 1.0));
        if (f(28) < 0) angle = kTwoPi - angle;
        panel.AddLinearDim(9, 9, f(0), f(4), f(8), f(12), f(16), f(20), angle, c, s1, layer);
        break;
      }
      case 17: panel.AddChamferDim(9, c, f(0), f(4), f(8), f(12), f(16), f(20), s1, layer); break;
      case 18:
        if (header >> 30 & 1)
          panel.AddShortRadiusDim(9, c, f(0), f(4), f(8), f(12), f(16), f(20), s1, layer);
        else
          panel.AddRadiusDim(9, c, f(0), f(4), f(8), f(12), f(16), f(20), s1, layer);
        break;
      case 19: panel.AddDiameterDim(9, 9, f(0), f(4), f(8), f(12), f(16), c, s1, layer); break;
      case 20: panel.AddAngleDim(9, 9, f(0), f(4), f(8), f(12), f(16), f(20), f(24), f(28), c, s1, layer); break;
      case 32: panel.AddText(c, s1, f(0), f(4), f(8), f(12) * panel.DimScale(), layer); break;
      // Leader notes keep their stored characters.
      case 33: panel.AddArrowText(9, c, f(0), f(4), f(8), f(12), strings[0], layer); break;
      case 34: panel.AddArrow1Line(9, c, f(0), f(4), f(8), f(12), layer); break;
      case 35: panel.AddArrow2Line(9, c, f(0), f(4), f(8), f(12), f(16), f(20), layer); break;
      case 36: panel.AddArrow3Line(9, c, f(0), f(4), f(8), f(12), f(16), f(20), f(24), f(28), layer); break;
      case 37: panel.AddBalloon(9, c, f(0), f(4), f(8), f(12), f(16), s1, layer); break;
      default: break;  // known kinds the preview does not draw
    }
  }
  return report;
}

}  // namespace

TReport LoadDrawingV4Bytes(TCADPanel& panel, const std::string& bytes) { return WalkDg4(panel, bytes); }

TReport LoadDrawingV4(TCADPanel& panel, const std::string& path) {
  std::string bytes;
  if (!ReadPreviewFile(path, bytes)) {
    TReport r;
    r.Add(0, path + " Is Not Found...");
    return r;
  }
  return WalkDg4(panel, bytes);
}
