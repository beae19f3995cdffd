#pragma once
// The display list: the primitives into which one symbol, dimension, note or mark has been
// exploded, in world millimetres, each with the pen that was current when it was added.
// The annotation drawers fill it for one element; the screen drawing, hit testing, the
// window selection, printing, the DXF writer and the rubber bands read it. It is scratch
// space: whatever the last drawer put there, until the next drawer clears it.
//
// Plain data, no view: a reader walks entries 0 .. Count() - 1 and interprets each by kind.
//
// The list grows as a drawer needs it (it starts with room for 3000 entries, the size an
// element was always expected to fit in), so nothing an element explodes into is dropped.
// Clearing keeps the entries' storage: adding and clearing allocate only when the list
// grows past its largest size so far, or when a text entry needs a longer string.
#include <cstdint>
#include <string>
#include <vector>

// Primitive kinds of a display-list entry (tgDrawBuf::Kind) and the coordinates each uses:
enum : uint8_t {
  kDlLine = 1,              // c0, c1 to c2, c3
  kDlCircle = 2,            // centre c0, c1, radius c2
  kDlArc = 3,               // centre c0, c1, radius c2, from angle c3 to c4 (radians, counter-clockwise)
  kDlTriangleHollow = 10,   // corners (c0, c1), (c2, c3), (c4, c5); filled with the background colour
  kDlTriangleFilled = 11,   // as 10, filled with the pen colour
  kDlDotHollow = 12,        // centre c0, c1, radius c2 (mm); filled with the background colour
  kDlDotFilled = 13,        // as 12, filled with the pen colour
  kDlText = 20,             // anchor c0, c1 (bottom-left of the first character), angle c2 (radians),
                            // height c3 (mm, before the page's dimension scale); Text, TextAttr
};

// One entry. Coordinates a kind does not use are 0; c6 and c7 are carried for the drawers
// that need room for them but never drawn.
struct tgDrawBuf {
  uint8_t Kind = 0;
  uint8_t Colour = 0;    // colour index (the settings' colour table)
  uint8_t LineType = 0;  // 0..5
  uint8_t Width = 1;     // pen width in pixels
  std::string Text;      // text of a text entry; empty for every other kind
  uint8_t TextAttr = 0;  // italic flag of a text entry
  double Coord[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

class TDisplayList {
 public:
  // Room made when the list is created; the list grows beyond it as needed.
  static constexpr int32_t kInitialCapacity = 3000;
  // A bound on the entries one element may explode into, so that a damaged symbol file
  // cannot make the list take all memory; no element of a real drawing comes near it.
  static constexpr int32_t kMaxEntries = 1 << 24;

  TDisplayList() { entries_.resize(kInitialCapacity); }

  // Empties the list (the entries' storage stays for reuse).
  void Clear() { count_ = 0; }
  int32_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // Room for entries before the list has to grow.
  int32_t Capacity() const { return static_cast<int32_t>(entries_.size()); }

  // Appends an entry; kinds below 4 carry no text, whatever is passed. The text is always
  // replaced, so an entry never shows the text of the slot's earlier use. False only when
  // the list holds kMaxEntries already (nothing is added then).
  bool Add(uint8_t kind, uint8_t colour, uint8_t lineType, uint8_t width, const double coord[8],
           const std::string& text = {}, uint8_t textAttr = 0);

  // Entry i, 0 <= i < Count().
  const tgDrawBuf& operator[](int32_t i) const { return entries_[static_cast<size_t>(i)]; }
  tgDrawBuf& operator[](int32_t i) { return entries_[static_cast<size_t>(i)]; }
  const tgDrawBuf* begin() const { return entries_.data(); }
  const tgDrawBuf* end() const { return entries_.data() + count_; }

 private:
  std::vector<tgDrawBuf> entries_;
  int32_t count_ = 0;
};

// The terminator code stored in notes, arrows, balloons and tolerance frames for an index of
// the arrow menu (the main window's ArrowButton tag): 1 -> 9 open arrow, 2 -> 1 closed arrow,
// 3 -> 6 filled arrow, 4 -> 3 hollow dot, 5 -> 7 filled dot, 6 -> 10 slash, 7 -> 12 hollow
// triangle, 8 -> 13 filled triangle; any other index 0 (no terminator).
int32_t ArrowCodeFromIndex(int32_t index);
