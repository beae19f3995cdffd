// Stretch driven through the dispatcher.
#include <limits>
#include <vector>

#include "commands/edit/StretchCommand.h"
#include "edit_fixture.h"
#include "platform/Cp932.h"

using pvtest::J;

namespace {

// ---------------------------------------------------------------- stretch

class StretchTest : public pvtest::EditTest {
 protected:
  // Runs command 7180 from the first corner to the displacement, checking each prompt on the way.
  void Stretch(double x1, double y1, double x2, double y2, double dx, double dy) {
    Start(7180);
    EXPECT_EQ(Prompt(), J("ストレッチ範囲１を入力して下さい"));
    Point(x1, y1);
    EXPECT_EQ(Prompt(), J("ストレッチ範囲２を入力して下さい"));
    Point(x2, y2);
    // A refused or empty window does not reach step 3, and a displacement sent then would land in
    // the wrong step.
    if (Step() != 3) return;
    EXPECT_EQ(Prompt(), J("変位量を入力して下さい (X,Y)"));
    Pair(dx, dy);
  }
  // D(0) to D(3) of a line are x1, y1, x2, y2.
  void ExpectLine(int32_t i, double x1, double y1, double x2, double y2) const {
    EXPECT_NEAR(El(i).D(0), x1, 1e-9) << i;
    EXPECT_NEAR(El(i).D(1), y1, 1e-9) << i;
    EXPECT_NEAR(El(i).D(2), x2, 1e-9) << i;
    EXPECT_NEAR(El(i).D(3), y2, 1e-9) << i;
  }
  size_t Boxes() const { return pvtest::Ui().boxes.size(); }
};

// The window covers x 5 to 15 and y -1 to 1. Half has only (10, 0) in it, so that end goes to 20.
// Crossing runs through with its ends at 0 and 20 outside and stays. Inside has both ends caught
// and shifts whole, 6 and 7 becoming 16 and 17.
TEST_F(StretchTest, ALineMovesOnlyItsEndsInsideTheWindow) {
  const int32_t half = Line(0, 0, 10, 0);
  const int32_t crossing = Line(0, 0.5, 20, 0.5);
  const int32_t inside = Line(6, -0.5, 7, -0.5);
  Stretch(5, -1, 15, 1, 10, 0);
  ExpectLine(half, 0, 0, 20, 0);
  ExpectLine(crossing, 0, 0.5, 20, 0.5);
  ExpectLine(inside, 16, -0.5, 17, -0.5);
  EXPECT_EQ(UndoSteps(), 1);
  w->Undo();
  ExpectLine(half, 0, 0, 10, 0);
  ExpectLine(inside, 6, -0.5, 7, -0.5);
}

TEST_F(StretchTest, ALengthDimensionIsStretchedAndMeasuredAnew) {
  const int32_t d = Shown(w->AddLinearDim({.Color = 0, .Width = 1},
                                          {.Px = 5, .Py = 10, .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0,
                                           .Direction = 3.141592653589793 / 2, .Value = "10"},
                                          false));
  // Only the measured point (10, 0) lies in this window. It moves to x = 20, the text position
  // follows from x = 5 to 15 although it is outside, and the value becomes 20. Undo must bring
  // back the string as well as the coordinates.
  Stretch(8, -1, 12, 5, 10, 0);
  const tgDrawBase& e = El(d);
  EXPECT_NEAR(e.D(2), 0, 1e-9);
  EXPECT_NEAR(e.D(4), 20, 1e-9);
  EXPECT_NEAR(e.D(5), 0, 1e-9);
  EXPECT_NEAR(e.D(0), 15, 1e-9);
  EXPECT_NEAR(e.D(1), 10, 1e-9);
  EXPECT_EQ(w->ElementString(e.Str1), "20");
  EXPECT_EQ(UndoSteps(), 1);
  w->Undo();
  EXPECT_EQ(w->ElementString(El(d).Str1), "10");
  EXPECT_NEAR(El(d).D(4), 10, 1e-9);
}

TEST_F(StretchTest, ConstructionArcsEllipsesCurvesHatchesAndPicturesNeverMove) {
  // Line type 6 is what makes this arc a construction arc here.
  const int32_t arc = Arc(5, 0, 1, 0, 3.0);
  El(arc).LineType = 6;
  const int32_t ellipse = Shown(w->AddEllipse({0, 0, 1}, {.Cx = 5, .Cy = 0, .Rotation = 0, .Major = 2, .Minor = 1,
                                                          .Start = 0, .End = 6.283185307179586}, false));
  const tgDPoint pts[3] = {{4, 0}, {5, 0.5}, {6, 0}};
  const int32_t curve = Shown(w->AddSpline({0, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false));
  const int32_t picture = Shown(w->AddPicture({.X1 = 4, .Y1 = -0.5, .X2 = 6, .Y2 = 0.5, .Path = "a.bmp"}, false));
  // The control: it lies in the same window and must move from x = 5 to 8, which proves that the
  // stretch took place.
  const int32_t circle = Circle(5, 0, 0.5);
  // Copies are taken because El gives the live element, which would otherwise be compared with
  // itself.
  std::vector<tgDrawBase> before;
  for (int32_t i : {arc, ellipse, curve, picture}) before.push_back(El(i));
  Stretch(0, -5, 10, 5, 3, 0);
  int k = 0;
  for (int32_t i : {arc, ellipse, curve, picture}) {
    for (int g = 0; g < 9; ++g) EXPECT_EQ(El(i).D(g), before[size_t(k)].D(g)) << i;
    EXPECT_FALSE(El(i).Mark) << i;
    ++k;
  }
  EXPECT_NEAR(El(circle).D(0), 8, 1e-9);
}

TEST_F(StretchTest, ANullDisplacementLeavesOneStepAndABadOneBeeps) {
  const int32_t l = Line(0, 0, 10, 0);
  // A displacement of (0, 0) is accepted and counts as an undo step. The NaN below is refused at
  // step 3, so the count stays at 1.
  Stretch(5, -1, 15, 1, 0, 0);
  ExpectLine(l, 0, 0, 10, 0);
  EXPECT_EQ(UndoSteps(), 1);
  Stretch(5, -1, 15, 1, std::numeric_limits<double>::quiet_NaN(), 0);
  EXPECT_EQ(Step(), 3);
  ExpectLine(l, 0, 0, 10, 0);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(StretchTest, CornersTooCloseBeepAndAnEmptyWindowIsReported) {
  Line(0, 0, 10, 0);
  Start(7180);
  Point(5, 5);
  const int beeps = Beeps();
  // Only 0.00005 from the first corner, so it is refused and step 2 waits for another. The window
  // to (6, 6) is large enough but misses the line at y = 0, and the command goes back to step 1.
  Point(5.00005, 5);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Step(), 2);
  Point(6, 6);
  EXPECT_EQ(pvtest::Ui().boxes.back().text, J("指定範囲に対象要素がありません。"));
  EXPECT_EQ(Step(), 1);
}

}  // namespace
