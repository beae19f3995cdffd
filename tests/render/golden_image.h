#pragma once
// A picture a document view draws into, for comparing with an approved one.
#include <QImage>
#include <string>

#include "platform/qt/QImageCanvas.h"
#include "support/Golden.h"

class TDocView;

namespace pvtest {

// A black picture of width x height pixels that `view` draws into from now on, at `zoom`:
// its canvas and client area are set to the picture.
struct GoldenPicture {
  GoldenPicture(TDocView& view, int width, int height, double zoom);
  QImage Image;
  platform::QImageCanvas Canvas;
};

}  // namespace pvtest
