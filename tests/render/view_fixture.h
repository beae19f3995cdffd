#pragma once
// A view of a document on a recording canvas, sized like an 800 x 600 window after a resize.
#include "support/window_inputs.h"
#include <cmath>

#include "platform/RecordingCanvas.h"
#include "render/DocView.h"
#include "base/Config.h"
#include "support/TestEnv.h"

namespace pvtest {

// A document with its view, as a document window is both.
struct TestView : TDocument, TDocView {
  platform::RecordingCanvas canvas{800, 600};
  explicit TestView(int w = 800, int h = 600) : TDocView(static_cast<TDocument&>(*this)) {
    canvas.Resize(w, h);
    SizeClientArea(w, h);
    SetWindowCanvas(&canvas);
    ReadMainWindowInputs(*this);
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
