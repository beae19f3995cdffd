/*
 * Appends primitives into reused slots, so each field is overwritten on every add, and maps
 * arrow-menu indexes to terminator codes.
 */
#include "render/DisplayList.h"

#include <algorithm>
#include <cstring>

bool TDisplayList::Add(uint8_t kind, uint8_t colour, uint8_t lineType, uint8_t width, const double coord[8],
                       const std::string& text, uint8_t textAttr) {
  if (count_ >= kMaxEntries) return false;
  if (count_ >= Capacity()) {
    // Doubles 3000 to 6000 and so on, capped at kMaxEntries; count_ + 1 still yields a slot if the
    // storage is empty.
    const size_t grown = std::min<size_t>(entries_.size() * 2, size_t(kMaxEntries));
    entries_.resize(std::max(grown, size_t(count_) + 1));
  }
  tgDrawBuf& e = entries_[static_cast<size_t>(count_)];
  e.Kind = kind;
  e.Colour = colour;
  e.LineType = lineType;
  e.Width = width;
  if (kind >= 4) {
    e.Text.assign(text);  // keeps the string's storage: no allocation for a shorter text
    e.TextAttr = textAttr;
  } else {
    e.Text.clear();
    e.TextAttr = 0;
  }
  if (coord)
    std::memcpy(e.Coord, coord, sizeof e.Coord);
  else
    std::fill(e.Coord, e.Coord + 8, 0.0);
  ++count_;
  return true;
}

int32_t ArrowCodeFromIndex(int32_t index) {
  // Slot 0 only pads the table, so index 4 gives 3, while 0, 9 and negatives give 0.
  static constexpr int32_t kCodes[9] = {0, 9, 1, 6, 3, 7, 10, 12, 13};
  return index >= 1 && index <= 8 ? kCodes[index] : 0;
}
