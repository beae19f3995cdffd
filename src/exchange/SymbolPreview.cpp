#include "exchange/SymbolPreview.h"

#include <string_view>

#include "exchange/CADPanel.h"
#include "exchange/PreviewBytes.h"

using namespace preview;

namespace {

// The longest text a symbol record holds.
constexpr int kMaxText = 255;

bool MagicIs(TBytes& in, std::string_view magic) {
  std::string_view m;
  return in.Take(12, m) && TextBeforeNul(m) == magic;
}

// One line, circle or arc from five doubles at `o`; false for another kind.
bool AddCurve(TCADPanel& panel, int kind, std::string_view r, size_t o, uint8_t lineType, uint8_t colour) {
  auto d = [&](size_t i) { return F64(r, o + 8 * i); };
  switch (kind) {
    case 1: panel.AddLine(lineType, 1, d(0), d(1), d(2), d(3), colour, ""); return true;
    case 2: panel.AddCircle(lineType, 1, d(0), d(1), d(2), colour, ""); return true;
    case 3: panel.AddArc(lineType, 1, d(0), d(1), d(2), d(3), d(4), colour, ""); return true;
    default: return false;
  }
}

// A record's string of `length` bytes and its NUL; an absent one (length 0 or less) is empty.
// False when it cannot be taken: the walk ends there.
bool TakeString(TBytes& in, int length, std::string& out) {
  out.clear();
  if (length <= 0) return true;
  std::string_view s;
  if (length > kMaxText || !in.Take(size_t(length) + 1, s)) return false;
  out = TextBeforeNul(s);
  return true;
}

// *.QS7 (48-byte records, doubles from 8) and *.VNS (56-byte records, doubles from 16, a
// second string after a text).
void WalkColoured(TCADPanel& panel, std::string_view bytes, std::string_view magic, size_t size, size_t o,
                  bool second) {
  TBytes in(bytes);
  if (!MagicIs(in, magic)) return;
  std::string_view r;
  while (in.Take(size, r)) {
    const int kind = U8(r, 0);
    const uint8_t colour = uint8_t(U8(r, 1) + 1);
    const uint8_t lineType = PenStyle(U8(r, 2));
    if (AddCurve(panel, kind, r, o, lineType, colour) || kind != 32) continue;
    std::string text, dropped;
    if (!TakeString(in, I16(r, 4), text)) return;
    // The second string is skipped whether or not the text was there.
    if (second && !TakeString(in, I16(r, 6), dropped)) return;
    if (I16(r, 4) > 0) panel.AddText(colour, text, F64(r, o), F64(r, o + 8), F64(r, o + 16), F64(r, o + 24), "");
  }
}

void WalkV1(TCADPanel& panel, std::string_view bytes) {
  TBytes in(bytes);
  std::string_view m;
  if (!in.Take(12, m)) return;
  const std::string magic = TextBeforeNul(m);
  std::string_view r;
  if (magic == "DOZUDORI V1") {
    while (in.Take(42, r)) {
      const int flags = uint16_t(I16(r, 0));
      // The first format numbered dotted 1 and dashed 2, the other way round from the pens.
      int lt = flags >> 4 & 7;
      lt = lt == 1 ? 2 : lt == 2 ? 1 : lt;
      AddCurve(panel, flags & 7, r, 2, PenStyle(lt), 0);
    }
  } else if (magic == "DOZUDORI V2") {
    while (in.Take(44, r)) AddCurve(panel, U8(r, 0), r, 4, PenStyle(U8(r, 1)), 0);
  }
}

template <class Walker>
void FromFile(TCADPanel& panel, const std::string& path, Walker walk) {
  std::string bytes;
  if (ReadPreviewFile(path, bytes)) walk(panel, bytes);
}

}  // namespace

void LoadSymbolV7Bytes(TCADPanel& panel, const std::string& bytes) {
  WalkColoured(panel, bytes, "DOZUDORI V7", 48, 8, false);
}
void LoadLegacySymbolBytes(TCADPanel& panel, const std::string& bytes) {
  WalkColoured(panel, bytes, "VARNEK SYM1", 56, 16, true);
}
void LoadSymbolV1Bytes(TCADPanel& panel, const std::string& bytes) { WalkV1(panel, bytes); }

void LoadSymbolV7(TCADPanel& panel, const std::string& path) { FromFile(panel, path, LoadSymbolV7Bytes); }
void LoadSymbolV1(TCADPanel& panel, const std::string& path) { FromFile(panel, path, LoadSymbolV1Bytes); }
void LoadLegacySymbol(TCADPanel& panel, const std::string& path) { FromFile(panel, path, LoadLegacySymbolBytes); }
