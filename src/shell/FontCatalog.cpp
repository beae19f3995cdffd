#include "shell/FontCatalog.h"

#include <algorithm>

#include "platform/Cp932.h"

namespace {

std::vector<TFontEntry> g_catalog;

bool LessName(const std::string& a, const std::string& b) { return platform::UpperCase(a) < platform::UpperCase(b); }

bool Contains(const std::vector<std::string>& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return SameFontName(n, name); });
}

}  // namespace

bool SameFontName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && platform::UpperCase(a) == platform::UpperCase(b);
}

uint32_t FontAttributeWord(const TFontFace& face) {
  uint32_t w = face.FontType & 0x7u;
  if (!face.VariablePitch) w |= fontattr::kFixedPitch;
  if (face.Vector && (face.FontType & 0x7u) == 0) w |= fontattr::kVector;
  w |= static_cast<uint32_t>(face.CharSet) << fontattr::kCharSetShift;
  return w;
}

std::vector<TFontEntry> BuildFontCatalog(const std::vector<TFontFace>& screen, const std::vector<TFontFace>& printer) {
  std::vector<TFontEntry> cat;
  for (const TFontFace& f : screen) {
    if (!cat.empty() && SameFontName(cat.back().Name, f.Name)) continue;
    cat.push_back({f.Name, FontAttributeWord(f)});
  }
  std::stable_sort(cat.begin(), cat.end(), [](const TFontEntry& a, const TFontEntry& b) { return LessName(a.Name, b.Name); });

  std::vector<TFontEntry> prn;
  for (const TFontFace& f : printer) {
    if (!prn.empty() && SameFontName(prn.back().Name, f.Name)) continue;
    prn.push_back({f.Name, FontAttributeWord(f)});
  }
  std::stable_sort(prn.begin(), prn.end(), [](const TFontEntry& a, const TFontEntry& b) { return LessName(a.Name, b.Name); });
  for (const TFontEntry& p : prn) {
    auto it = std::find_if(cat.begin(), cat.end(), [&](const TFontEntry& e) { return SameFontName(e.Name, p.Name); });
    if (it != cat.end()) {
      it->Attr |= p.Attr | fontattr::kOnPrinter;
    } else {
      auto pos = std::upper_bound(cat.begin(), cat.end(), p,
                                  [](const TFontEntry& a, const TFontEntry& b) { return LessName(a.Name, b.Name); });
      cat.insert(pos, {p.Name, p.Attr | fontattr::kPrinterOnly | fontattr::kOnPrinter});
    }
  }
  return cat;
}

const std::vector<TFontEntry>& FontCatalog() { return g_catalog; }
void SetFontCatalog(std::vector<TFontEntry> entries) { g_catalog = std::move(entries); }

TFontNameFilters FontFilterSet(const TFontEntry& e) {
  TFontNameFilters s = 0;
  uint8_t charset = static_cast<uint8_t>((e.Attr >> fontattr::kCharSetShift) & 0xFF);
  if (e.Attr & fontattr::kDevice) s |= FontFilter(fnfDevice);
  if (e.Attr & fontattr::kVector) s |= FontFilter(fnfVector);
  if (e.Attr & fontattr::kRaster) s |= FontFilter(fnfRaster);
  if (e.Attr & fontattr::kTrueType) s |= FontFilter(fnfTrueType);
  if (e.Attr & fontattr::kOnPrinter) s |= FontFilter(fnfPrinter);
  if (charset == fontattr::kSymbolCharSet) s |= FontFilter(fnfSymbolFont);
  if (charset == fontattr::kShiftJisCharSet) s |= FontFilter(fnfJapanese);
  if (e.Attr & fontattr::kFixedPitch) s |= FontFilter(fnfFixedPitch);
  if (!e.Name.empty() && e.Name[0] == '@') s |= FontFilter(fnfLyingFont);
  return s;
}

TFontNameFilters FontFilterSet(const std::vector<TFontEntry>& catalog, int index) {
  if (index < 0 || index >= static_cast<int>(catalog.size())) return 0;
  return FontFilterSet(catalog[index]);
}

std::vector<int> FillFontItems(const std::vector<TFontEntry>& catalog, const TFontListFilter& f) {
  constexpr TFontNameFilters kKinds =
      FontFilter(fnfDevice) | FontFilter(fnfVector) | FontFilter(fnfRaster) | FontFilter(fnfTrueType);
  constexpr TFontNameFilters kMustBeCollected = FontFilter(fnfPrinter) | FontFilter(fnfSymbolFont) |
                                                FontFilter(fnfJapanese) | FontFilter(fnfFixedPitch) |
                                                FontFilter(fnfLyingFont);
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(catalog.size()); ++i) {
    const TFontEntry& e = catalog[i];
    if (Contains(f.VisibleFontNames, e.Name)) {
      out.push_back(i);
      continue;
    }
    if (Contains(f.InvisibleFontNames, e.Name)) continue;
    TFontNameFilters p = FontFilterSet(e);
    // A face the screen has too is no printer font for the filters.
    if (!(e.Attr & fontattr::kPrinterOnly)) p &= static_cast<TFontNameFilters>(~FontFilter(fnfPrinter));
    if (p & kMustBeCollected & ~f.CollectFilters) continue;
    if (!(p & f.CollectFilters & kKinds)) continue;
    if ((p & f.ExclusiveFilters) != f.ExclusiveFilters) continue;
    out.push_back(i);
  }
  return out;
}

TFontNameFilters NewExclusiveFilters(TFontNameFilters current, TFontNameFilters wanted) {
  if (wanted == current) return current;
  for (TFontNameFilter k : {fnfDevice, fnfVector, fnfRaster, fnfTrueType}) {
    TFontNameFilters bit = FontFilter(k);
    if ((wanted & bit) && !(current & bit)) {
      constexpr TFontNameFilters kKinds =
          FontFilter(fnfDevice) | FontFilter(fnfVector) | FontFilter(fnfRaster) | FontFilter(fnfTrueType);
      return static_cast<TFontNameFilters>((wanted & ~kKinds) | bit);
    }
  }
  return wanted;
}

void SetFontNameList(std::vector<std::string>& list, std::vector<std::string>& other,
                     const std::vector<std::string>& names) {
  list = names;
  other.erase(std::remove_if(other.begin(), other.end(), [&](const std::string& n) { return Contains(names, n); }),
              other.end());
}
