#pragma once
// The first pass of the full redraw draws what lies behind the current layer: elements of
// other pages and of the current page's other layers. In most drawings every element sits on
// the current layer, and that pass would look at each of them only to turn it down. It finds
// the elements it may draw with a tight scan of their page and layer instead.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "document/Records.h"

namespace render {
// Off, the first pass of the full redraw looks at every element as the second does, so that
// the tests can compare the two.
inline bool ScanForBehind = true;
// A drawing of at least two runs of this many elements is scanned by several threads before
// the first pass, each run for its first element the pass must look at (tests make the runs
// small).
inline int32_t BehindScanRun = 65536;

// The kinds the options can hide: dimensions, and notes.
inline bool IsDimensionKind(uint8_t k) { return k >= 16 && k <= 25; }
inline bool IsNoteKind(uint8_t k) { return k >= 32 && k <= 49; }
// Whether an element of this kind is hidden by the options.
inline bool HiddenKind(uint8_t k, bool hideDimensions, bool hideNotes) {
  return (hideDimensions && IsDimensionKind(k)) || (hideNotes && IsNoteKind(k));
}

// The first index from `i` on (or `count`) of an element the first pass must look at: one
// not on page `page` and layer `layer`, or, when dimensions or notes are hidden, one of a
// hidden kind that is not deleted (the pass marks it as not drawn). The first pass does
// nothing at all for the elements passed here.
inline int32_t NextBehindCandidate(const tgDrawBase* e, int32_t i, int32_t count, int32_t page, int32_t layer,
                                   bool hideDimensions, bool hideNotes) {
  static_assert(offsetof(tgDrawBase, Layer) == offsetof(tgDrawBase, Page) + 2);
  // No element lies on a page or layer its 16 bits cannot hold.
  if (page != int16_t(page) || layer != int16_t(layer)) return i;
  const int16_t pair[2] = {int16_t(page), int16_t(layer)};
  uint32_t key;
  std::memcpy(&key, pair, sizeof key);
  auto onCurrent = [&](const tgDrawBase& x) {
    uint32_t w;
    std::memcpy(&w, &x.Page, sizeof w);
    return w == key;
  };
  if (!hideDimensions && !hideNotes) {
    while (i < count && onCurrent(e[i])) ++i;
    return i;
  }
  for (; i < count && onCurrent(e[i]); ++i) {
    const tgDrawBase& x = e[i];
    if (x.Deleted) continue;
    if (HiddenKind(x.Kind, hideDimensions, hideNotes)) break;
  }
  return i;
}
}  // namespace render
