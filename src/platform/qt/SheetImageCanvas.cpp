#include "platform/qt/SheetImageCanvas.h"

#include <QPainter>

#include "platform/qt/QPainterCanvas.h"

namespace platform {

void SheetImageCanvas::StretchPicture(const std::string& path, PictureKind kind, int32_t srcWidth, int32_t srcHeight,
                                      int32_t x, int32_t y, int32_t w, int32_t h) {
  QImage* image = Image();
  if (!image || image->isNull()) return;
  {
    QPainter p(image);
    QPainterCanvas c(&p, Width(), Height(), unitsPerMm_);
    c.SetPen(Pen().colour, Pen().width, PenStyle::Solid);
    if (HasClipRect()) c.SetClipRect(ClipRect()[0], ClipRect()[1], ClipRect()[2], ClipRect()[3]);
    c.StretchPicture(path, kind, srcWidth, srcHeight, x, y, w, h);
  }
  Attach(image);  // the painter may have detached the image's pixels
}

QImage RenderSheetImage(const SheetRecorder& sheet) {
  QImage image(std::max(1, sheet.Width()), std::max(1, sheet.Height()), QImage::Format_RGB32);
  image.fill(Qt::white);
  SheetImageCanvas canvas(&image, sheet.UnitsPerMm());
  sheet.Replay(canvas);
  return image;
}

}  // namespace platform
