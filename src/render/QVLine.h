#pragma once
// TQVLine: the dash pen of printing. It draws solid and dashed lines of any width on a
// canvas; a dashed line is cut into solid pieces by the pen itself and drawn with a solid
// canvas pen, so dashes keep their lengths on paper whatever the pen width. The position in
// the pattern survives from one LineTo to the next, so a polyline (a circle, an arc, an
// ellipse or a curve made of many short segments) shows one continuous pattern; MoveTo
// starts the pattern afresh.
//
// Calling order: bind Canvas, load the lengths (SetPatternLengths), then per element
// SetWidth and SetStyle, and per line or polyline one MoveTo followed by LineTo calls.
#include <cstdint>

#include "platform/Canvas.h"

class TQVLine {
 public:
  // The owner is not used; the pen belongs to the print form.
  explicit TQVLine(void* owner = nullptr);

  // Device lengths of the pattern's segments, indexed from 1: odd indices are dashes
  // (drawn), even indices gaps; at most 8 are used.
  int32_t Pattern[101];
  int32_t PatternTotal;  // sum of the used segments
  int32_t SegIndex;      // 1-based segment in which the next line starts
  int32_t SegPos;        // 1-based position inside it: SegPos - 1 units of it are used up
  int32_t SegCount;      // used segments: 2, 4, 6 or 8
  uint8_t Style;         // 1 solid, 2 dot, 3 dash, 4 dash-dot, 5 dash-dot-dot, 6 dash-dot-dot-dot
  int32_t Width;         // pen width in device units, at least 1
  // Pattern lengths in hundredths of an inch of the canvas's device: 0, 1 dash and gap of
  // style 3; 2, 3 dot and gap of style 2; 4, 5, 6 dash, gap, dot of style 4; 7, 8, 9 of
  // style 5; 10, 11, 12 of style 6.
  int32_t BaseLengths[13];
  platform::Canvas* Canvas = nullptr;  // drawn on; set by the owner, not owned
  // Horizontal resolution of the canvas's device in pixels per inch; SetStyle scales the
  // base lengths by it / 100. A sheet in 0.1 mm units keeps 100, so that lengths loaded in
  // tenths of a millimetre print at exactly those lengths.
  int32_t PixelsPerInch = 100;

  // Copies 13 lengths into BaseLengths; the pattern in use changes at the next SetStyle.
  void SetPatternLengths(const int32_t lengths[13]);
  // Builds Pattern for a style (1-6) from BaseLengths; 1 and other values keep the pattern.
  void SetStyle(int32_t style);
  // Width = w, or 1 when w is 0 or less.
  void SetWidth(int32_t w);
  // Moves the canvas pen, makes it solid with Width and restarts the pattern.
  void MoveTo(int32_t x, int32_t y);
  // Draws from the canvas pen position to (x, y), solid or dashed, and leaves the pen there.
  // A pattern that adds up to nothing (every length rounded to 0) draws the line solid.
  void LineTo(int32_t x, int32_t y);

  // Where pieces of a dashed line can show (device units, right and bottom included); whole
  // pattern repetitions lying beyond it only advance the pattern, so a very long line costs
  // what its visible part costs. Without a box the canvas's surface is used.
  void SetVisibleBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void ClearVisibleBox() { boxSet_ = false; }

 private:
  bool boxSet_ = false;
  int32_t box_[4] = {0, 0, 0, 0};
};
