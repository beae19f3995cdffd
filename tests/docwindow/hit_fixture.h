#pragma once
// A document window that paints into a pixel buffer (RasterCanvas) and is the main window's
// active one, for the tests of hit testing, snapping and rubber bands. Annotations and
// symbols explode into a few stand-in primitives built from their geometry, so that the
// parts of the window that measure or preview exploded elements can be tested before (and
// independently of) the real drawers.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "docwindow/Dispatcher.h"
#include "docwindow/HitTest.h"
#include "docwindow/Input.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "docwindow/Snap.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "platform/RasterCanvas.h"

namespace pvtest {

struct PixelWindow : TMDIChild {
  std::vector<uint32_t> pixels;
  platform::RasterCanvas canvas;
  int32_t symbolCalls = 0;

  PixelWindow(int32_t w, int32_t h) : pixels(size_t(w) * size_t(h), 0u) {
    canvas.Attach(pixels.data(), w, h, w * 4);
    SetWindowCanvas(&canvas);
  }
  // An annotation: a line from its first to its second point, a filled dot at the first, a
  // triangle and a text "AB" at the second.
  void AnnotationToDisplayList(int32_t index) override {
    ClearDisplayList();
    if (index < 0 || index >= ElementCount) return;
    const tgDrawBase& e = Elements[size_t(index)];
    if (e.Kind < 16 || e.Kind == 20 || e.Kind == 32 || e.Kind == 39 || e.Kind > 49) return;
    const double x1 = e.D(0), y1 = e.D(1), x2 = e.D(2), y2 = e.D(3);
    AddToDisplayList(kDlLine, x1, y1, x2, y2, 0, 0, 0, 0);
    AddToDisplayList(kDlDotFilled, x1, y1, 0.5, 0, 0, 0, 0, 0);
    AddToDisplayList(kDlTriangleHollow, x2, y2, x2 + 2, y2, x2 + 1, y2 + 2, 0, 0);
    AddToDisplayList(kDlText, x2, y2 + 3, 0, 2.5, 0, 0, 0, 0, "AB");
  }
  // A symbol: a cross of two 4 mm lines and a circle of radius 1 about its insertion point.
  void SymbolToDisplayList(double x, double y, double angle, double scale, const std::string& file,
                           int32_t flag) override {
    ++symbolCalls;
    ClearDisplayList();
    const double s = scale;
    AddToDisplayList(kDlLine, x - 2 * s, y, x + 2 * s, y, 0, 0, 0, 0);
    AddToDisplayList(kDlLine, x, y - 2 * s, x, y + 2 * s, 0, 0, 0, 0);
    AddToDisplayList(kDlCircle, x, y, s, 0, 0, 0, 0, 0);
  }
  // The client pixel of a world point.
  void Pixel(double x, double y, int32_t& px, int32_t& py) const {
    double fx, fy;
    WorldToScreen(x, y, fx, fy);
    px = int32_t(fx);
    py = int32_t(fy);
  }
  // Millimetres of `pixels` screen pixels at the window's zoom.
  double Mm(double pixels) const { return pixels / Zoom * 0.28; }
};

class HitWindowTest : public EngineTest {
 protected:
  static constexpr int32_t kWidth = 400, kHeight = 300;
  void SetUp() override {
    EngineTest::SetUp();
    ResetRubberBands();
    hit::SetHoverCulling(true);
    auto* p = new PixelWindow(kWidth, kHeight);
    w.reset(p);
    pw = p;
    MainForm().ActiveChild = p;
    p->FormCreate(kWidth, kHeight);
    MainForm().RedrawPending = false;
    w->SkipNextMouseMove = 0;
  }
  void TearDown() override {
    hit::SetHoverCulling(true);
    ResetRubberBands();
    EngineTest::TearDown();
  }
  static void Button(const char* name, bool down) { MainForm().SetControlDown(name, down); }
  static void AllSnapButtons(bool down) {
    for (const char* n : {"VertPointButton", "CrossPointButton", "SidePointButton", "PolePointButton",
                          "CenterPointButton", "OnPointButton", "AutoPointButton"})
      Button(n, down);
  }
  // Draws everything once, so that every element's drawn flag is set.
  void Redraw() { w->RedrawAll(true); }
  // The hover search at a world point, as a mouse move there would run it.
  void HoverAt(double x, double y, bool shift = false) { FindNearestElement(w.get(), x, y, shift); }
  // The whole candidate list at the last search's point (a hover move finds the first two;
  // the rest are made as the next-candidate key makes them).
  std::vector<int32_t> CandidateIndices() const {
    hit::CompleteCandidates(w.get());
    std::vector<int32_t> v;
    for (int32_t i = 0; i < w->CandidateCount; ++i) v.push_back(w->Candidates[i].Index);
    return v;
  }
  std::vector<uint32_t> Image() const { return pw->pixels; }

  PixelWindow* pw = nullptr;
};

}  // namespace pvtest
