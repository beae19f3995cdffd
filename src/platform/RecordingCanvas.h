#pragma once
// RecordingCanvas: a Canvas for tests that draws nothing and records every call with its
// arguments and the pen, brush and font in force at that moment, so that a test can check
// which primitives a drawing routine produced.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Canvas.h"

namespace platform {

class RecordingCanvas : public Canvas {
 public:
  struct Call {
    std::string op;             // the method's name: "LineTo", "SetPenColour", "Ellipse", ...
    std::vector<int64_t> args;  // its integer arguments in order (points flattened x, y)
    std::string text;           // TextOut's text, SetFont's face
    PenState pen;               // state after the call
    BrushState brush;
    FontSpec font;
    Colour fontColour = 0;
  };
  std::vector<Call> calls;

  explicit RecordingCanvas(int32_t width = 640, int32_t height = 480) : width_(width), height_(height) {}
  void Resize(int32_t width, int32_t height) { width_ = width, height_ = height; }

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }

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
  // Texts measure 8 units a byte wide and the font height high.
  DevSize TextExtent(const std::string& text) override;
  // Recorded as the source size, the box and the picture's size.
  void StretchPixels(const Picture& picture, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y, int32_t w,
                     int32_t h) override;

  void Clear() { calls.clear(); }
  // Number of calls of one method.
  int Count(std::string_view op) const;
  // Calls of one method, in order.
  std::vector<Call> Of(std::string_view op) const;
  // Calls that paint (not the state setters), in order.
  std::vector<Call> Drawing() const;
  // One line per call, "LineTo 10 20", for failure messages.
  std::string Dump() const;

 private:
  void Record(std::string op, std::vector<int64_t> args, std::string text = {});
  int32_t width_, height_;
};

}  // namespace platform
