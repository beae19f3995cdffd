#pragma once
// The layout of drawn texts, independent of the device: the screen (TDocView, in pixels)
// and the printed page (in the sheet's units) place texts by the same rules.
//
// Character widths are never measured. A single-byte character counts as half the text
// height wide and a double-byte character as the full height; a byte 0x81-0x9F or 0xE0-0xFF
// starts a double-byte character (it and the next byte). A text shorter than 7 bytes is
// written in one piece; a longer one character by character, each at its computed place, so
// that the text keeps its length whatever face draws it. Device coordinates here have y
// down; angles are radians counter-clockwise as in the world.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Canvas.h"
#include "render/DrawHelpers.h"

namespace textdraw {

// Whether the window hands the canvas all the runs of a text in one call (Canvas::TextRuns)
// rather than one TextOut per run; the same text either way (tests compare the two).
inline bool RunsAtOnce = true;
// Texts shorter than this many bytes are written in one piece.
constexpr size_t kWholeTextBelow = 7;
// Texts whose cell height in device units lies outside kMinCell..kMaxCell are shown as their
// outline box (too small to read, or too large to render).
constexpr double kMinCell = 4.0;
constexpr double kMaxCell = 1000.0;

// Whether a byte starts a double-byte character in the layout.
constexpr bool IsWideLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

// One character of a text: its bytes and whether it is a double-byte character. A lead byte
// at the very end (a cut text) is a single-byte character of its own.
struct TTextChar {
  size_t offset = 0;
  size_t length = 1;
  bool wide = false;
};
std::vector<TTextChar> SplitChars(std::string_view text);

// Width of a text in half cells: 1 per single-byte character, 2 per double-byte one.
int64_t HalfCells(std::string_view text);

// The lines of a multi-line text, split at CR LF (a lone CR or LF also ends a line); a
// text ending in a line break has no empty line after it.
std::vector<std::string_view> SplitLines(std::string_view text);
// The same lines handed one by one to line(view), without building a list, until it answers
// false.
template <class Line>
void ForEachLine(std::string_view text, Line&& line);

// Escapement in tenths of a degree for an angle in radians: a negative angle is raised by
// one turn, then rounded half away from zero (-pi/2 gives 2700); an angle of many turns is
// folded into one turn (0 to 3599), and one that is infinite or no number gives 0.
int32_t Escapement(double angle);

// Horizontal shift of one line of a multi-line text whose longest line has `columns` bytes:
// 0 for alignment 0 (left), cell x 0.25 x pad for 1 (centre), cell x 0.5 x pad for 2 (right),
// where pad = columns - the line's bytes; no shift when pad is 0 or less.
double LineShift(int32_t align, int64_t columns, int64_t lineBytes, double cell);

// One piece of a laid-out text: the text to write and its reference point in device units
// (unrounded).
struct TTextPiece {
  double x = 0.0, y = 0.0;
  std::string text;
};
// Lays out a text from its reference point (x, y) along the angle: a text shorter than
// kWholeTextBelow bytes is one piece at (x, y); a longer one is one piece per character,
// each next one `advance` further along (cos a, -sin a) after a single-byte character and
// 2 x advance after a double-byte one.
std::vector<TTextPiece> LayOut(double x, double y, double angle, double advance, std::string_view text);
// The same layout handed piece by piece to emit(x, y, piece) without building a list.
template <class Emit>
void ForEachPiece(double x, double y, double angle, double advance, std::string_view text, Emit&& emit);

// The outline box of a one-line text in device units (y down): P0 the anchor (bottom-left),
// P1 = P0 + height along the text's up direction, P2 = P1 + width along the text,
// P3 = P0 + width along the text. box = {P0x, P0y, P1x, P1y, P2x, P2y, P3x, P3y}.
void OutlineBox(double x, double y, double angle, double height, double width, double box[8]);

// The face a text is drawn with: its own font name, or the settings' font (Font) when it has
// none. The name is kept as stored; the canvas backends map faces this system lacks to
// installed ones when they draw. Gives a reference to one of the two, not a copy.
const std::string& FaceFor(const std::string& ownFace);

// The font of a drawn text: cell height (at least 1), escapement, italic, the face; width 0
// (the face's own proportions), normal weight.
platform::FontSpec TextFont(const std::string& face, int32_t cellHeight, int32_t escapement, bool italic);

template <class Line>
void ForEachLine(std::string_view text, Line&& line) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    size_t j = i;
    while (j < n && text[j] != '\r' && text[j] != '\n') ++j;
    if (!line(text.substr(i, j - i))) return;
    if (j < n && text[j] == '\r' && j + 1 < n && text[j + 1] == '\n') ++j;
    i = j + 1;
  }
}

template <class Emit>
void ForEachPiece(double x, double y, double angle, double advance, std::string_view text, Emit&& emit) {
  if (text.empty()) return;
  if (text.size() < kWholeTextBelow) {
    emit(x, y, text);
    return;
  }
  double sine, cosine;
  SinCosKept(angle, sine, cosine);
  const double ux = cosine, uy = -sine;
  size_t i = 0;
  while (i < text.size()) {
    const bool wide = IsWideLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    const size_t len = wide ? 2 : 1;
    emit(x, y, text.substr(i, len));
    const double d = wide ? 2.0 * advance : advance;
    x += d * ux;
    y += d * uy;
    i += len;
  }
}

}  // namespace textdraw
