#pragma once
// A document window drawn on a recording canvas, sized like an 800 x 600 window, with the main
// window's controls in place and the message table loaded: what the redraw tests start from.
#include "support/window_inputs.h"
#include <memory>

#include <cstring>

#include "render/DocView.h"
#include "platform/RecordingCanvas.h"
#include "render/DrawHelpers.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "support/TestEnv.h"

namespace pvtest {

// A document with its view, as a document window is both.
struct RedrawWindow : TDocument, TDocView {
  platform::RecordingCanvas canvas{800, 600};
  // What a document window adds to a redraw, as plain values.
  int32_t HeldElement = -1;
  uint8_t LocalOriginOn = 0;
  tgDPoint LocalOrigin{0.0, 0.0};
  int16_t CursorId = 0;
  bool PanCursorShown() const override { return CursorId == 100; }
  int32_t HeldElementIndex() const override { return HeldElement; }
  bool LocalOriginShown() const override { return LocalOriginOn != 0; }
  tgDPoint LocalOriginPoint() const override { return LocalOrigin; }
  // The main window's layer play, as the window hands it to its view.
  void RefreshViewOptions() override { Options.LayerPlaying = MainForm().LayerPlaying; }
  using TDocView::UndoDrawElement;
  RedrawWindow() : TDocView(static_cast<TDocument&>(*this)) {
    SizeClientArea(800, 600);
    SetWindowCanvas(&canvas);
    ReadMainWindowInputs(*this);
  }
  double Mm(double pixels) const { return pixels / (Zoom * PixelsPerMm); }
};

class RedrawTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ConfigDlg().ShowPaperSize = false;  // the paper outline would mix with what a test counts
    MainForm().LayerPlaying = false;
    w = std::make_unique<RedrawWindow>();
  }
  void TearDown() override { w.reset(); }
  // The display buttons the redraw shows reach the view as its options.
  void Button(const char* name, bool down) {
    TViewOptions& o = w->Options;
    if (!std::strcmp(name, "GridSwitchButton")) o.Grid = down;
    else if (!std::strcmp(name, "DimShowButton")) o.HideDimensions = down;
    else if (!std::strcmp(name, "TextShowButton")) o.HideNotes = down;
    else if (!std::strcmp(name, "BackLayerColorCheck")) o.BackLayerOwnColour = down;
    else if (!std::strcmp(name, "BackPageColorCheck")) o.BackPageOwnColour = down;
    else if (!std::strcmp(name, "NonWidthButton")) o.ThinLines = down;
    else FAIL() << name;
  }
  std::unique_ptr<RedrawWindow> w;
};

}  // namespace pvtest
