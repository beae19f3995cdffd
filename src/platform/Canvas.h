#pragma once
// Canvas: the drawing surface every renderer draws on, in integer device units (screen
// pixels for a window or an off-screen image, other units for a sheet). It keeps a current
// pen, brush, font, text alignment, clip rectangle and pen position, and draws lines,
// polylines, polygons, rectangles, ellipses, arcs, pixels and texts with them.
//
// The conventions that the drawing code relies on, kept by every backend:
// - A one-unit pen paints a line from its first point up to, but not including, its last
//   point; a polyline therefore paints every vertex once.
// - Rectangle, ellipse and arc boxes (x1, y1)-(x2, y2) cover x1..x2-1 and y1..y2-1: the right
//   and bottom edges are outside.
// - Dashed and dotted styles apply to one-unit pens; a wider pen is always solid and has
//   round caps and joins. The style pattern runs on from one LineTo to the next and across the
//   segments of a polyline; MoveTo starts it afresh.
// - In not-XOR mode every pixel a call paints becomes NOT(pen XOR pixel), and one call paints
//   each of its pixels once, so drawing any shape twice restores every pixel (rubber bands).
//   FillRect and SetPixel always copy.
// - Colours are 0x00BBGGRR values, the form the settings file stores.
// Texts are CP932 like every text of the program.
//
// This base class is itself a canvas that keeps the state and draws nothing: windows
// without a surface (tests of logic, a window not yet shown) draw on it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Picture;

using Colour = uint32_t;  // 0x00BBGGRR

enum class PenStyle : uint8_t { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Clear = 5 };
enum class PenMode : uint8_t { Copy = 0, NotXor = 1 };
enum class BrushStyle : uint8_t { Solid = 0, Clear = 1 };
// Where the reference point of TextOut lies on the text (before the text is turned).
enum class HAlign : uint8_t { Left = 0, Center = 1, Right = 2 };
enum class VAlign : uint8_t { Top = 0, Baseline = 1, Bottom = 2 };

struct DevPoint {
  int32_t x = 0, y = 0;
  friend bool operator==(const DevPoint&, const DevPoint&) = default;
};

struct DevSize {
  int32_t cx = 0, cy = 0;
};

struct PenState {
  Colour colour = 0x000000;
  int32_t width = 1;  // device units; 0 counts as 1
  PenStyle style = PenStyle::Solid;
  PenMode mode = PenMode::Copy;
};

struct BrushState {
  Colour colour = 0xFFFFFF;
  BrushStyle style = BrushStyle::Solid;
};

struct FontSpec {
  std::string face;     // CP932 face name; "" the toolkit's default face
  int32_t height = 12;  // character height (em size) in device units
  int32_t width = 0;    // average character width in device units; 0 keeps the face's proportions
  int32_t escapement = 0;  // direction of the text base line, tenths of a degree counter-clockwise
  bool italic = false;
  bool bold = false;
  bool underline = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

class Canvas {
 public:
  Canvas() = default;
  virtual ~Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // ---------------------------------------------------------------- device
  // Size of the surface in device units (0 for a canvas without a surface).
  virtual int32_t Width() const { return 0; }
  virtual int32_t Height() const { return 0; }
  // Device units per millimetre: 1/0.28 for the screen, 10 for a sheet in 0.1 mm.
  virtual double UnitsPerMm() const { return 1.0 / 0.28; }

  // ---------------------------------------------------------------- pen, brush, font
  virtual void SetPenColour(Colour c) { pen_.colour = c & 0xFFFFFF; }
  virtual void SetPenWidth(int32_t w) { pen_.width = w < 1 ? 1 : w; }
  virtual void SetPenStyle(PenStyle s) { pen_.style = s; }
  virtual void SetPenMode(PenMode m) { pen_.mode = m; }
  void SetPen(Colour c, int32_t width, PenStyle s) {
    SetPenColour(c);
    SetPenWidth(width);
    SetPenStyle(s);
  }
  const PenState& Pen() const { return pen_; }

  virtual void SetBrushColour(Colour c) { brush_.colour = c & 0xFFFFFF; }
  virtual void SetBrushStyle(BrushStyle s) { brush_.style = s; }
  const BrushState& Brush() const { return brush_; }

  virtual void SetFont(const FontSpec& f) { font_ = f; }
  virtual void SetFontColour(Colour c) { fontColour_ = c & 0xFFFFFF; }
  virtual void SetTextAlign(HAlign h, VAlign v) {
    hAlign_ = h;
    vAlign_ = v;
  }
  // An opaque text paints its cell with the brush colour first; a transparent one does not.
  virtual void SetTextOpaque(bool opaque) { textOpaque_ = opaque; }
  const FontSpec& Font() const { return font_; }
  Colour FontColour() const { return fontColour_; }
  HAlign TextHAlign() const { return hAlign_; }
  VAlign TextVAlign() const { return vAlign_; }
  bool TextOpaque() const { return textOpaque_; }

  // ---------------------------------------------------------------- clipping
  // Drawing is limited to x1..x2-1, y1..y2-1 (and always to the surface).
  virtual void SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    clipOn_ = true;
    clip_[0] = x1, clip_[1] = y1, clip_[2] = x2, clip_[3] = y2;
  }
  virtual void ClearClipRect() { clipOn_ = false; }
  bool HasClipRect() const { return clipOn_; }
  // The clip rectangle as x1, y1, x2, y2 (meaningful while HasClipRect()).
  const int32_t* ClipRect() const { return clip_; }

  // ---------------------------------------------------------------- drawing
  virtual void MoveTo(int32_t x, int32_t y) { pos_ = {x, y}; }
  // A line with the pen from the pen position to (x, y), which becomes the pen position.
  virtual void LineTo(int32_t x, int32_t y) { pos_ = {x, y}; }
  // LineTo to each of the points in turn (one call for a run of short lines: an arc or an
  // ellipse drawn as a polyline). Whatever a backend does, the result is that of the LineTo
  // calls; this one makes them.
  virtual void PolyLineTo(const DevPoint* pts, size_t count) {
    for (size_t i = 0; i < count; ++i) LineTo(pts[i].x, pts[i].y);
  }
  // MoveTo to each point whose `moves` entry is non-zero and LineTo to each other one, in turn
  // (the dashes of a pattern walked along a line or an outline, in one call). Whatever a
  // backend does, the result is that of those calls; this one makes them.
  virtual void MovesAndLines(const DevPoint* pts, const uint8_t* moves, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (moves[i])
        MoveTo(pts[i].x, pts[i].y);
      else
        LineTo(pts[i].x, pts[i].y);
    }
  }
  DevPoint PenPos() const { return pos_; }
  // Connected lines through the points as one shape; the pen position is not used or moved.
  virtual void Polyline(const std::vector<DevPoint>& pts) {}
  // A closed polygon filled with the brush (alternate filling) and outlined with the pen.
  virtual void Polygon(const std::vector<DevPoint>& pts) {}
  // Outlined with the pen, filled with the brush.
  virtual void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {}
  // Fills x1..x2-1, y1..y2-1 with the brush colour, always in copy mode, no outline.
  virtual void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {}
  // The ellipse inscribed in the box, outlined with the pen and filled with the brush.
  virtual void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {}
  // Part of the outline of the ellipse inscribed in the box, counter-clockwise on the screen
  // from where the ray from its centre through (sx, sy) meets it to where the ray through
  // (ex, ey) meets it; the whole ellipse when the two rays coincide.
  virtual void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                   int32_t ey) {}
  // One pixel in the given colour, always in copy mode.
  virtual void SetPixel(int32_t x, int32_t y, Colour c) {}
  // The colour of one pixel; 0 outside the surface or without one.
  virtual Colour GetPixel(int32_t x, int32_t y) const { return 0; }
  // A text at (x, y) with the font, font colour and alignment, turned by the font's
  // escapement about the reference point. Not affected by the pen mode unless it is not-XOR,
  // in which case its pixels are inverted against the font colour like a pen's.
  virtual void TextOut(int32_t x, int32_t y, const std::string& text) {}
  // One place of a text written in several runs: the bytes at..at + len - 1 of the text at (x, y).
  struct TextRun {
    int32_t x, y;
    uint32_t at, len;
  };
  // The runs of one text, one after another, in the current font, colour and alignment: what
  // TextOut of each run's bytes at its place does, in order. A surface that looks up or lays
  // out each text does what is the same for all the runs once.
  virtual void TextRuns(std::string_view text, const TextRun* runs, size_t n) {
    std::string one;
    for (size_t i = 0; i < n; ++i) {
      one.assign(text.data() + runs[i].at, runs[i].len);
      TextOut(runs[i].x, runs[i].y, one);
    }
  }
  // Width and height of a text in the current font, not turned.
  virtual DevSize TextExtent(const std::string& text) { return {0, 0}; }
  // Copies the area (0, 0)-(srcWidth, srcHeight) of a picture into the box with top-left
  // corner (x, y), w wide and h high, smoothed: each device pixel takes the average of the
  // picture area it covers. Always in copy mode; a negative w or h mirrors the picture; a
  // source area beyond the picture repeats its edge pixels. Surfaces without pixels draw
  // nothing.
  virtual void StretchPixels(const Picture& picture, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y,
                             int32_t w, int32_t h) {}

  // ---------------------------------------------------------------- long runs of drawing
  // A canvas that paints what this one would, pixel for pixel, spread over threads (by bands
  // of rows), for a long run of drawing such as a full redraw; null when this canvas has none.
  // It starts in this canvas's state. The run ends with its Flush(), after which this canvas
  // holds the pixels and the state the drawing left; nothing else may draw on this canvas
  // before that.
  virtual Canvas* BandedFront() { return nullptr; }
  // Waits until everything drawn has reached the pixels (a canvas that paints at once has
  // nothing to wait for).
  virtual void Flush() {}

 protected:
  PenState pen_;
  BrushState brush_;
  FontSpec font_;
  Colour fontColour_ = 0x000000;
  HAlign hAlign_ = HAlign::Left;
  VAlign vAlign_ = VAlign::Top;
  bool textOpaque_ = false;
  bool clipOn_ = false;
  int32_t clip_[4] = {0, 0, 0, 0};
  DevPoint pos_;
};

}  // namespace platform
