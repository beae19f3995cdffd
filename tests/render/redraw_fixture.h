#pragma once
// A document window drawn on a recording canvas, sized like an 800 x 600 window, with the main
// window's controls in place and the message table loaded: what the redraw tests start from.
#include <memory>

#include "docwindow/MDIChild.h"
#include "platform/RecordingCanvas.h"
#include "render/DrawHelpers.h"
#include "shell/Config.h"
#include "shell/MainForm.h"
#include "shell/MessageTable.h"
#include "support/TestEnv.h"

namespace pvtest {

struct RedrawWindow : TMDIChild {
  platform::RecordingCanvas canvas{800, 600};
  RedrawWindow() {
    SizeClientArea(800, 600);
    SetWindowCanvas(&canvas);
  }
  double Mm(double pixels) const { return pixels / (Zoom * PixelsPerMm); }
};

class RedrawTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ConfigDlg().ShowPaperSize = false;  // the paper outline would mix with what a test counts
    TMainForm& f = MainForm();
    f.Controls = TMainForm::InitialControls();
    f.EnsureWindowControls();
    f.LayerPlaying = false;
    w = std::make_unique<RedrawWindow>();
  }
  void TearDown() override { w.reset(); }
  static void Button(const char* name, bool down) {
    TMainForm::TControlState* b = MainForm().FindControl(name);
    ASSERT_NE(b, nullptr) << name;
    b->Down = down;
  }
  std::unique_ptr<RedrawWindow> w;
};

}  // namespace pvtest
