#pragma once
// Sheets: canvases whose unit is a length on paper (0.1 mm for printing), what printing
// needs of them beyond the canvas (putting a picture file on the sheet), and a sheet that
// records what is drawn on it so that the print preview can show a page at any zoom, print
// it, or render it into an image, all from the same drawing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace platform {

// A canvas that can also copy a picture file onto itself. Canvases that cannot simply do not
// implement it (a caller finds out with dynamic_cast).
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  enum class PictureKind : uint8_t { Bmp = 0, Jpeg = 1 };
  // Copies the rectangle (0, 0)-(srcWidth, srcHeight) of the picture in the file into the
  // device rectangle with top-left corner (x, y), w wide and h high, smoothed (halftone).
  // A file that cannot be read or decoded is shown as its crossed-out rectangle.
  virtual void StretchPicture(const std::string& path, PictureKind kind, int32_t srcWidth, int32_t srcHeight,
                              int32_t x, int32_t y, int32_t w, int32_t h) = 0;
};

// A sheet that keeps every call made on it and plays them back, in order, onto another
// canvas (a preview widget, a printer page, an image). Width and height are the sheet's
// size in its units; it keeps the pen position, pen, brush and font like any canvas.
class SheetRecorder : public Canvas, public PictureSink {
 public:
  SheetRecorder(int32_t width, int32_t height, double unitsPerMm = 10.0)
      : width_(width), height_(height), unitsPerMm_(unitsPerMm) {}

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  double UnitsPerMm() const override { return unitsPerMm_; }

  void SetPenColour(Colour c) override;
  void SetPenWidth(int32_t w) override;
  void SetPenStyle(PenStyle s) override;
  void SetPenMode(PenMode m) override;
  void SetBrushColour(Colour c) override;
  void SetBrushStyle(BrushStyle s) override;
  void SetFont(const FontSpec& f) override;
  void SetFontColour(Colour c) override;
  void SetTextAlign(HAlign h, VAlign v) override;
  void SetTextOpaque(bool opaque) override;
  void SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void ClearClipRect() override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Polyline(const std::vector<DevPoint>& pts) override;
  void Polygon(const std::vector<DevPoint>& pts) override;
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
           int32_t ey) override;
  void SetPixel(int32_t x, int32_t y, Colour c) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  // Not measured: half the font height per byte, the font height high.
  DevSize TextExtent(const std::string& text) override;
  void StretchPicture(const std::string& path, PictureKind kind, int32_t srcWidth, int32_t srcHeight, int32_t x,
                      int32_t y, int32_t w, int32_t h) override;

  // Plays every recorded call onto the target, in order. Pictures reach targets that are
  // picture sinks; others skip them.
  void Replay(Canvas& target) const;
  // Recorded calls that paint (moves and state changes not counted).
  size_t PaintCount() const { return paints_; }
  size_t CallCount() const { return ops_.size(); }
  bool Empty() const { return paints_ == 0; }

 private:
  enum Code : uint8_t {
    kPenColour, kPenWidth, kPenStyle, kPenMode, kBrushColour, kBrushStyle, kFont, kFontColour, kTextAlign,
    kTextOpaque, kClip, kNoClip, kMoveTo, kLineTo, kPolyline, kPolygon, kRectangle, kFillRect, kEllipse, kArc,
    kPixel, kText, kPicture,
  };
  // One call; strings, fonts and point lists are kept aside and referred to by index.
  struct Op {
    Code code;
    int32_t a[8];
  };
  void Add(Code code, std::initializer_list<int32_t> args, bool paints);
  std::vector<Op> ops_;
  std::vector<std::string> strings_;
  std::vector<FontSpec> fonts_;
  std::vector<std::vector<DevPoint>> points_;
  size_t paints_ = 0;
  int32_t width_, height_;
  double unitsPerMm_;
};

}  // namespace platform
