#pragma once
// QPainterCanvas: a canvas drawing through a QPainter onto whatever the painter paints on
// (a printer page, a PDF file, a preview widget, an image). Coordinates are the canvas's own
// device units; the owner sets the painter's transform from those units to the painter's
// device (0.1 mm to printer dots or to screen pixels), so one drawing serves every target.
// It is also a picture sink: picture files are loaded with Qt's image readers and stretched
// smoothly.
//
// The canvas does not own the painter. Shapes follow the canvas conventions as closely as
// the painter's device allows (a printer or a PDF has no pixels to count); not-XOR drawing
// works on raster targets only.
#include <QPainter>

#include "platform/Canvas.h"
#include "platform/Sheet.h"

namespace platform {

class QPainterCanvas : public Canvas, public PictureSink {
 public:
  QPainterCanvas(QPainter* painter, int32_t width, int32_t height, double unitsPerMm)
      : painter_(painter), width_(width), height_(height), unitsPerMm_(unitsPerMm) {}

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  double UnitsPerMm() const override { return unitsPerMm_; }
  // Pens thinner than one device pixel of the painter are drawn one pixel wide (previews at
  // small zooms stay readable); off by default, so paper gets the true widths.
  void SetHairlineMinimum(bool on) { hairline_ = on; }

  void SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void ClearClipRect() override;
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
  DevSize TextExtent(const std::string& text) override;
  void StretchPicture(const std::string& path, PictureKind kind, int32_t srcWidth, int32_t srcHeight, int32_t x,
                      int32_t y, int32_t w, int32_t h) override;

 private:
  QPen MakePen() const;
  QBrush MakeBrush() const;
  void ApplyMode();
  QPainter* painter_;
  int32_t width_, height_;
  double unitsPerMm_;
  bool hairline_ = false;
};

// 0x00BBGGRR to a Qt colour.
QColor ToQColor(Colour c);

}  // namespace platform
