#pragma once
// SheetImageCanvas: a sheet rendered into an image at one pixel per device unit (for a sheet
// in 0.1 mm: ten pixels per millimetre), with the project's own rasteriser for every shape,
// so the picture is the same on every machine. Pictures are stretched in with Qt. Used to
// turn preview pages into images (thumbnails at full size, reference pictures of tests).
#include "platform/Sheet.h"
#include "platform/qt/QImageCanvas.h"

namespace platform {

class SheetImageCanvas : public QImageCanvas, public PictureSink {
 public:
  SheetImageCanvas(QImage* image, double unitsPerMm = 10.0) : QImageCanvas(image), unitsPerMm_(unitsPerMm) {}
  double UnitsPerMm() const override { return unitsPerMm_; }
  void StretchPicture(const std::string& path, PictureKind kind, int32_t srcWidth, int32_t srcHeight, int32_t x,
                      int32_t y, int32_t w, int32_t h) override;

 private:
  double unitsPerMm_;
};

// A recorded sheet as an image of its size (white paper, one pixel per unit).
QImage RenderSheetImage(const SheetRecorder& sheet);

}  // namespace platform
