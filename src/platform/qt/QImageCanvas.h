#pragma once
// QImageCanvas: the canvas of a QImage (a document window's persistent picture, an off-screen
// buffer, a screen capture). Shapes are painted by RasterCanvas's own rasteriser straight
// into the image's pixels, without antialiasing; texts are rendered by Qt without
// antialiasing into a mask that is then painted like any shape, so not-XOR texts undo
// themselves too.
//
// The canvas does not own the image. The image is kept in the RGB32 format; after the image
// is replaced or resized, Attach it again. The canvas writes into the pixels it was attached
// to, so a QImage that shares them (an implicit copy made later) sees the drawing too: keep
// a picture of the moment with QImage::copy().
#include <QImage>

#include "platform/RasterCanvas.h"

namespace platform {

class QImageCanvas : public RasterCanvas {
 public:
  QImageCanvas() = default;
  explicit QImageCanvas(QImage* image) { Attach(image); }
  void Attach(QImage* image);
  QImage* Image() const { return image_; }

  DevSize TextExtent(const std::string& text) override;

  // Largest font height in device units that texts are rendered at; taller texts are drawn
  // at this height (a text that tall can only be seen in part anyway).
  static constexpr int32_t kMaxFontHeight = 16384;

 protected:
  bool RenderTextMask(int32_t x, int32_t y, const std::string& text, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2, TextMask& mask) override;

 private:
  QImage* image_ = nullptr;
};

}  // namespace platform
