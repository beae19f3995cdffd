// The dimensions the distance, chamfer, diameter, radius, angle and arc-length commands make,
// each driven through the dispatcher and then redrawn into a Qt image and compared pixel by
// pixel with the approved picture in tests/data/golden/.
//
// After a deliberate change of the drawing, look at the new picture and approve it with
//   PELVORO_UPDATE_GOLDEN=1 tests/test_dimensions --gtest_filter='DimensionCommandsGolden.*'
#include <QImage>
#include <cmath>
#include <map>
#include <string>

#include "docwindow/test_dispatcher_fixture.h"
#include "platform/qt/QImageCanvas.h"
#include "support/Golden.h"

using pvtest::EngineTest;

namespace {

class DimensionCommandsGolden : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TMainFormState& f = MainForm();
    f.DimRoundButton.Tag = 2;
    f.ArrowButton.Tag = 1;
    f.TextSlantButton.Down = false;
    f.DimCenterButton.Down = false;
    SetCtrlHeld(false);
  }
  void Start(int32_t id, const char* button) {
    TMainFormState& f = MainForm();
    f.CommandId = id;
    f.CommandStep = 0;
    f.CommandButtonName = button;
    CommandDispatcher(w.get(), kEvStart);
  }
  void Pick(int32_t element, double x, double y) {
    w->HoverState = element;
    Point(x, y, kEvPick);
  }
  int32_t Line(double x1, double y1, double x2, double y2) {
    return w->AddLine({0, 0, 1}, {.X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2}, false);
  }
  int32_t Circle(double cx, double cy, double r) { return w->AddCircle({0, 0, 1}, {.Cx = cx, .Cy = cy, .R = r}, false); }
};

TEST_F(DimensionCommandsGolden, EveryKindTheCommandsMake) {
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(Qt::black);
  platform::QImageCanvas canvas;
  canvas.Attach(&image);

  // Distance: two circles on their facing sides, and two parallel oblique lines.
  const int32_t c1 = Circle(-70, 35, 8);
  const int32_t c2 = Circle(-40, 35, 6);
  Start(4020, "DimDistanceButton");
  Pick(c1, -63, 36);
  Pick(c2, -45, 36);
  Point(-55, 50);
  const int32_t l1 = Line(-85, -5, -65, 15);
  const int32_t l2 = Line(-70, -10, -50, 10);
  Start(4020, "DimDistanceButton");
  Pick(l1, -75, 5);
  Pick(l2, -60, 0);
  Point(-55, 15);
  // Chamfer.
  const int32_t chamfer = Line(0, 30, 10, 40);
  Start(4030, "DimCButton");
  Pick(chamfer, 5, 35);
  Point(20, 25);
  // Diameter, leader diameter, radius, inside radius and leader radius.
  const int32_t big = Circle(50, 30, 12);
  Start(4040, "DimPiButton");
  Pick(big, 62, 30);
  Point(45, 36);
  const int32_t small = Circle(-20, 0, 5);
  Start(4050, "DimPi2Button");
  Pick(small, -15, 0);
  Point(-5, 12);
  const int32_t r1 = Circle(20, -5, 10);
  Start(4060, "DimRButton");
  Pick(r1, 30, -5);
  Point(24, -1);
  Start(4080, "DimInRButton");
  Pick(r1, 30, -5);
  Point(15, -12);
  const int32_t r2 = Circle(60, -10, 7);
  Start(4090, "DimR2Button");
  Pick(r2, 67, -10);
  Point(78, 5);
  // Angle between two lines, and the length of an arc.
  const int32_t a1 = Line(-80, -55, -50, -55);
  const int32_t a2 = Line(-80, -55, -60, -30);
  Start(4100, "DimAnglButton");
  Pick(a1, -60, -55);
  Pick(a2, -65, -36);
  Point(-58, -45);
  const int32_t arc = w->AddArc({0, 0, 1}, {.Cx = 10, .Cy = -55, .R = 15, .Start = 0.3, .End = 1.6}, false);
  Start(4110, "DimArcLenButton");
  Pick(arc, 20, -45);
  Point(26, -35);
  ASSERT_EQ(w->ElementCount, 22);

  w->SetWindowCanvas(&canvas);
  w->SizeClientArea(640, 480);
  w->Zoom = 1.0;
  w->RedrawAll(true);
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  pvtest::ExpectGolden(image, "dimension_commands.png");
}

}  // namespace
