/*
 * Chains image, canvas and view, so redraws land in memory.
 */
#include "golden_image.h"

#include "render/DocView.h"

namespace pvtest {

GoldenPicture::GoldenPicture(TDocView& view, int width, int height, double zoom)
    : Image(width, height, QImage::Format_RGB32) {
  // A new QImage's pixels are uninitialised until filled.
  Image.fill(Qt::black);
  Canvas.Attach(&Image);
  view.SetWindowCanvas(&Canvas);
  view.SizeClientArea(width, height);
  view.Zoom = zoom;
}

}  // namespace pvtest
