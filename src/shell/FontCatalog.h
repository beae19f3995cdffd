#pragma once
// The catalogue of installed font faces that every font name box lists, gathered once at
// start from the screen (and from the printer where the platform reports printer-only faces),
// and the filter rules that decide which faces a box lists. Plain C++: the Qt box
// (shell/qt/FontNameComboBox.h) feeds it the faces the font database reports.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Font kinds a box filters on, bits 0 to 8 of TFontNameFilters in this order.
enum TFontNameFilter : uint8_t {
  fnfDevice,
  fnfVector,
  fnfRaster,
  fnfTrueType,
  fnfPrinter,
  fnfSymbolFont,
  fnfJapanese,
  fnfFixedPitch,
  fnfLyingFont,
};
using TFontNameFilters = uint16_t;
constexpr TFontNameFilters FontFilter(TFontNameFilter f) { return static_cast<TFontNameFilters>(1u << f); }
constexpr TFontNameFilters kAllFontFilters = 0x1FF;

enum TFontIconPriority : uint8_t { fipTrueType, fipPrinter };

// Bits of an entry's attribute word.
namespace fontattr {
constexpr uint32_t kRaster = 1u << 0;
constexpr uint32_t kDevice = 1u << 1;
constexpr uint32_t kTrueType = 1u << 2;
constexpr uint32_t kVector = 1u << 9;
constexpr uint32_t kFixedPitch = 1u << 10;
constexpr uint32_t kPrinterOnly = 1u << 11;
constexpr uint32_t kOnPrinter = 1u << 31;
constexpr int kCharSetShift = 16;  // bits 16-23
constexpr uint8_t kSymbolCharSet = 2;
constexpr uint8_t kShiftJisCharSet = 128;
}  // namespace fontattr

// One face as a font enumeration reports it.
struct TFontFace {
  std::string Name;       // CP932
  uint8_t FontType = 0;   // bit 0 raster, bit 1 device, bit 2 TrueType
  bool VariablePitch = true;
  bool Vector = false;    // the face marks itself as a vector (stroke) font
  uint8_t CharSet = 0;    // 0 western, 2 symbol, 128 Shift-JIS, ...
};

struct TFontEntry {
  std::string Name;  // CP932
  uint32_t Attr = 0;
};

// The attribute word of a face (bits 0-2, 9, 10 and 16-23).
uint32_t FontAttributeWord(const TFontFace& face);

// Builds a catalogue: the screen faces (a face equal, ignoring case, to the last one taken
// is skipped), sorted by name ignoring case; then the printer faces, each either added into
// the entry of the same name (its word plus bit 31) or inserted at its place as a
// printer-only face (bits 11 and 31).
std::vector<TFontEntry> BuildFontCatalog(const std::vector<TFontFace>& screen,
                                         const std::vector<TFontFace>& printer);

// The catalogue of the run; empty until SetFontCatalog (the Qt box builds it on first use).
const std::vector<TFontEntry>& FontCatalog();
void SetFontCatalog(std::vector<TFontEntry> entries);

// The filter set of a catalogue entry; the empty set for an index outside the catalogue.
TFontNameFilters FontFilterSet(const std::vector<TFontEntry>& catalog, int index);
TFontNameFilters FontFilterSet(const TFontEntry& entry);

// The settings of one box that decide what it lists.
struct TFontListFilter {
  TFontNameFilters CollectFilters = kAllFontFilters & ~FontFilter(fnfLyingFont);
  TFontNameFilters ExclusiveFilters = 0;
  std::vector<std::string> VisibleFontNames;    // always listed
  std::vector<std::string> InvisibleFontNames;  // never listed
};

// Indices of the catalogue entries a box lists, in catalogue order.
std::vector<int> FillFontItems(const std::vector<TFontEntry>& catalog, const TFontListFilter& filter);

// The set ExclusiveFilters takes when `wanted` is assigned while it holds `current`: the
// first of device, vector, raster, TrueType that is newly added stays the only one of these
// four; the kinds from fnfPrinter on pass unchanged.
TFontNameFilters NewExclusiveFilters(TFontNameFilters current, TFontNameFilters wanted);

// Replaces one of the two name lists and removes each of its names from the other list.
void SetFontNameList(std::vector<std::string>& list, std::vector<std::string>& other,
                     const std::vector<std::string>& names);

// Names compare without regard to case (single-byte letters).
bool SameFontName(std::string_view a, std::string_view b);
