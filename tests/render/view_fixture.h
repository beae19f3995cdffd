#pragma once
// A view of a document on a recording canvas, sized like an 800 x 600 window after a resize.
#include <cmath>

#include "platform/RecordingCanvas.h"
#include "render/DocView.h"
#include "base/Config.h"
#include "support/TestEnv.h"

namespace pvtest {

struct TestView : TDocView {
  platform::RecordingCanvas canvas{800, 600};
  explicit TestView(int w = 800, int h = 600) {
    canvas.Resize(w, h);
    SizeClientArea(w, h);
    SetWindowCanvas(&canvas);
  }
  // The world length that is `pixels` long at the current zoom.
  double Mm(double pixels) const { return pixels / (Zoom * PixelsPerMm); }
};

class ViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ConfigDlg().ResetDefaults();
  }
};

}  // namespace pvtest
