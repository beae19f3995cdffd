// The print transform, the pen of an element on paper, and lines, circles, arcs, ellipses and
// curves on a recording sheet in 0.1 mm.
#include <cmath>
#include <set>

#include "print_fixture.h"
#include "render/DrawHelpers.h"

using pvtest::PrintTest;

namespace {

constexpr double kPi = 3.141592653589793;

std::vector<int64_t> Args(const platform::RecordingCanvas::Call& c) { return c.args; }

TEST_F(PrintTest, OriginLiesAtTheSheetsBottomLeftCorner) {
  Bind();
  double x, y;
  form.ToPrintDevice(0, 0, x, y);
  EXPECT_EQ(TruncToInt(x), 0);
  EXPECT_EQ(TruncToInt(y), 2100);
  form.ToPrintDevice(297, 210, x, y);  // the far corner of an A4 landscape sheet
  EXPECT_EQ(TruncToInt(x), 2970);
  EXPECT_EQ(TruncToInt(y), 0);
  form.OriginX = 100, form.OriginY = 50, form.PrintScale = 0.5;
  form.ToPrintDevice(120, 60, x, y);  // 20 mm right, 10 mm up at half size
  EXPECT_EQ(TruncToInt(x), 100);
  EXPECT_EQ(TruncToInt(y), 2050);
}

TEST_F(PrintTest, PrintOffsetMovesEveryPoint) {
  Bind();
  ConfigDlg().PrintMoveX = 1.5;
  ConfigDlg().PrintMoveY = 1.5;
  double x, y;
  form.ToPrintDevice(0, 0, x, y);
  EXPECT_EQ(TruncToInt(x), 15);    // right
  EXPECT_EQ(TruncToInt(y), 2115);  // down on the sheet
}

TEST_F(PrintTest, DeviceCoordinatesRoundHalfAwayFromZero) {
  Bind();
  struct Case {
    double worldX;
    int32_t device;
  } cases[] = {{-0.03, 0}, {0.25, 3}, {-0.25, -3}, {0.04, 0}, {0.06, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worldX);
    double x, y;
    form.ToPrintDevice(c.worldX, 0, x, y);
    EXPECT_EQ(TruncToInt(x), c.device);
  }
}

TEST_F(PrintTest, OutCodes) {
  Bind(1000, 500);
  EXPECT_EQ(form.PrintOutCode(0, 0), 0);
  EXPECT_EQ(form.PrintOutCode(1000, 500), 0);  // the edges belong to the sheet
  EXPECT_EQ(form.PrintOutCode(-1, 10), 1);
  EXPECT_EQ(form.PrintOutCode(1001, 10), 2);
  EXPECT_EQ(form.PrintOutCode(10, -1), 4);
  EXPECT_EQ(form.PrintOutCode(10, 501), 8);
  EXPECT_EQ(form.PrintOutCode(-5, 600), 9);
}

TEST_F(PrintTest, LinesAreClippedToTheSheet) {
  Bind(1000, 500);
  // From inside to far outside: cut exactly at the right edge.
  EXPECT_EQ(form.PrintClippedLine(500, 250, 100500, 250), 1);
  ASSERT_EQ(sheet.Count("LineTo"), 1);
  EXPECT_EQ(Args(sheet.Of("MoveTo").back()), (std::vector<int64_t>{500, 250}));
  EXPECT_EQ(Args(sheet.Of("LineTo")[0]), (std::vector<int64_t>{1000, 250}));
  // Across the whole sheet diagonally, both ends outside.
  sheet.Clear();
  EXPECT_EQ(form.PrintClippedLine(-100, -50, 1100, 550), 1);
  std::set<std::vector<int64_t>> ends{Args(sheet.Of("MoveTo").back()), Args(sheet.Of("LineTo")[0])};
  EXPECT_EQ(ends, (std::set<std::vector<int64_t>>{{0, 0}, {1000, 500}}));  // possibly exchanged
  // Wholly left of the sheet, or passing a corner outside: nothing.
  sheet.Clear();
  EXPECT_EQ(form.PrintClippedLine(-10, 0, -20, 400), 0);
  EXPECT_EQ(form.PrintClippedLine(-100, 50, 50, -100), 0);
  EXPECT_TRUE(sheet.Drawing().empty());
  // Numbers that are no numbers end without drawing garbage forever.
  form.PrintClippedLine(NAN, 0, 10, INFINITY);
}

TEST_F(PrintTest, PenOfAnElementOnPaper) {
  Bind();
  // The display-list pen of the window follows.
  form.SetPrintPen(5, 1, 2, false);
  EXPECT_EQ(view.PenColour, 5);
  EXPECT_EQ(view.PenLineType, 1);
  EXPECT_EQ(view.PenWidth, 2);
  EXPECT_EQ(form.QVLine.Width, 4);  // ordinary lines: width x (1 + 1)
  EXPECT_EQ(form.QVLine.Style, 3);
  EXPECT_EQ(sheet.Pen().colour, ColourOf(5));
  form.SetPrintPen(5, 0, 2, true);
  EXPECT_EQ(form.QVLine.Width, 2);  // annotations: width x (0 + 1)
  EXPECT_EQ(form.QVLine.Style, 1);
  ConfigDlg().PrintWidthFac = 2;
  ConfigDlg().PrintDimWidthFac = 1;
  form.SetPrintPen(5, 0, 3, false);
  EXPECT_EQ(form.QVLine.Width, 9);
  form.SetPrintPen(5, 0, 3, true);
  EXPECT_EQ(form.QVLine.Width, 6);

  const int styles[7][2] = {{0, 1}, {1, 3}, {2, 2}, {3, 4}, {4, 5}, {5, 6}};
  for (int i = 0; i < 6; ++i) {
    form.SetPrintPen(0, styles[i][0], 1, false);
    EXPECT_EQ(form.QVLine.Style, styles[i][1]);
  }
  // A construction line keeps the style in force.
  form.SetPrintPen(0, 2, 1, false);
  form.SetPrintPen(0, 6, 1, false);
  EXPECT_EQ(form.QVLine.Style, 2);

  // Pen 7 (white on the screen) prints like pen 0; without colour printing every pen does.
  form.SetPrintPen(7, 0, 1, false);
  EXPECT_EQ(sheet.Pen().colour, ColourOf(0));
  ConfigDlg().ColorPrint = false;
  form.SetPrintPen(1, 0, 1, false);
  EXPECT_EQ(sheet.Pen().colour, ColourOf(0));
}

TEST_F(PrintTest, WorldLinesWithTheDashPen) {
  Bind();
  form.SetPrintPen(0, 1, 1, false);  // dashed: 3 mm dashes, 1 mm gaps on paper
  EXPECT_EQ(form.PrintLine(10, 100, 20, 100), 1);
  std::vector<std::vector<int64_t>> lines;
  for (const auto& c : sheet.Of("LineTo")) lines.push_back(c.args);
  EXPECT_EQ(lines, (std::vector<std::vector<int64_t>>{{130, 1100}, {170, 1100}, {200, 1100}}));
  EXPECT_EQ(form.PrintLine(-10, 0, -20, 50), 0);
}

// Angle of the first step of a polyline drawn round (cx, cy).
double FirstStepDegrees(const pvtest::RecordingSheet& s, double cx, double cy) {
  const auto c = s.Of("LineTo").at(0);
  return std::atan2(-(double(c.args[1]) - cy), double(c.args[0]) - cx) * 180 / kPi;
}

TEST_F(PrintTest, CircleStepsByDeviceRadius) {
  Bind();
  form.SetPrintPen(0, 0, 1, false);
  struct Case {
    double r, step;
  } cases[] = {{15, 10}, {16, 2}, {3199, 2}, {3200, 1}, {6400, 0.5}, {12800, 0.25}, {25600, 0.125}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    sheet.Clear();
    // Centred so that the circle passes through the sheet at its point of angle 0.
    const double cx = 1010 - c.r, cy = 1000;
    EXPECT_EQ(form.PrintDeviceCircle(cx, cy, c.r), 1);
    // One segment per step (the accumulated angle may leave one more just short of 2 pi).
    // Segments wholly beside the sheet are moves.
    const int steps = int(std::lround(360 / c.step));
    const int points = sheet.Count("LineTo") + sheet.Count("MoveTo") - 1;
    EXPECT_GE(points, steps);
    EXPECT_LE(points, steps + 1);
    if (c.r > 1000) EXPECT_NEAR(FirstStepDegrees(sheet, cx, cy), c.step, c.step * 0.1);
    // It starts and closes at its point of angle 0, always drawn.
    EXPECT_EQ(Args(sheet.Of("LineTo").back()), (std::vector<int64_t>{1010, 1000}));
    EXPECT_EQ(Args(sheet.Of("MoveTo").front()), (std::vector<int64_t>{1010, 1000}));
  }
  // A circle wholly beside the sheet is not drawn at all.
  sheet.Clear();
  EXPECT_EQ(form.PrintDeviceCircle(-100, 1000, 99), 0);
  EXPECT_EQ(form.PrintDeviceCircle(1000, 3000, 800), 0);
  EXPECT_TRUE(sheet.calls.empty());
}

TEST_F(PrintTest, ArcBoxesAndSegments) {
  Bind(1000, 1000);
  form.SetPrintPen(0, 0, 1, false);
  // A quarter arc from 0 to 90 degrees centred left of the sheet reaches into it only with
  // its right extreme: the box includes it (start quadrant 1 = end quadrant would be the
  // whole circle; here the arc passes from quadrant 1 into 2).
  EXPECT_EQ(form.PrintDeviceArc(-50, 500, 100, 0.1, 1.7), 1);
  // From about 115 to 230 degrees it lies wholly left: skipped without drawing.
  sheet.Clear();
  EXPECT_EQ(form.PrintDeviceArc(-50, 500, 100, 2.0, 4.0), 0);
  EXPECT_TRUE(sheet.calls.empty());
  // Within one quadrant the box is the whole circle's, which reaches the sheet here.
  EXPECT_EQ(form.PrintDeviceArc(-50, 500, 100, 3.2, 4.5), 0);
  EXPECT_FALSE(sheet.calls.empty());
  // An arc whose end is not beyond its start is one segment from start to end point.
  sheet.Clear();
  EXPECT_EQ(form.PrintDeviceArc(500, 500, 100, 1.0, 1.0), 1);
  EXPECT_EQ(sheet.Count("LineTo"), 1);
  sheet.Clear();
  form.PrintDeviceArc(500, 500, 100, 2.0, 1.0);
  EXPECT_EQ(sheet.Count("LineTo"), 1);
  EXPECT_EQ(Args(sheet.Of("LineTo")[0]),
            (std::vector<int64_t>{TruncToInt(500 + 100 * std::cos(1.0)), TruncToInt(500 - 100 * std::sin(1.0))}));
  // Angles so large that a step no longer changes them end the walk.
  sheet.Clear();
  form.PrintDeviceArc(500, 500, 100, 1e300, 2e300);
  EXPECT_LT(sheet.Count("LineTo"), 10);
}

TEST_F(PrintTest, PolylineSkipsSegmentsBeyondOneEdgeAndRestartsThePattern) {
  Bind(1000, 1000);
  form.SetPrintPen(0, 1, 1, false);  // dashed 30/10
  EXPECT_EQ(form.PrintPolylineStep(100, 100, true), 0);  // the start only moves
  EXPECT_EQ(form.PrintPolylineStep(100, 115, false), 1);  // 15 units into the first dash
  EXPECT_EQ(form.QVLine.SegPos, 16);
  EXPECT_EQ(form.PrintPolylineStep(100, -50, false), 1);  // crosses the top edge: drawn whole
  EXPECT_EQ(form.PrintPolylineStep(200, -50, false), 0);  // wholly above: a move
  EXPECT_EQ(form.QVLine.SegIndex, 1);
  EXPECT_EQ(form.QVLine.SegPos, 1);
  sheet.Clear();
  EXPECT_EQ(form.PrintPolylineStep(200, 100, false), 1);  // starts with a full dash
  EXPECT_EQ(Args(sheet.Of("LineTo")[0]), (std::vector<int64_t>{200, -20}));
}

TEST_F(PrintTest, Ellipses) {
  Bind();
  form.SetPrintPen(0, 0, 1, false);
  form.PrintEllipse(100, 100, 0, 40, 20, 0, 2 * kPi);
  const auto moves = sheet.Of("MoveTo");
  const auto lines = sheet.Of("LineTo");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().args, moves.front().args);  // ends exactly at its start point
  EXPECT_EQ(lines.size(), 72u);                       // 5 degree steps
  sheet.Clear();
  form.PrintEllipse(100, 100, 0, 40, 20, 0, 0.05);  // one segment from t0 to t1
  ASSERT_EQ(sheet.Count("LineTo"), 1);
  double x, y;
  form.ToPrintDevice(100 + 20 * std::cos(0.05), 100 + 10 * std::sin(0.05), x, y);
  EXPECT_EQ(Args(sheet.Of("LineTo")[0]), (std::vector<int64_t>{TruncToInt(x), TruncToInt(y)}));
  // Turned by 90 degrees: the major axis stands upright.
  sheet.Clear();
  form.PrintEllipse(100, 100, kPi / 2, 40, 20, 0, 0.05);
  form.ToPrintDevice(100, 120, x, y);
  EXPECT_EQ(Args(sheet.Of("MoveTo")[0]), (std::vector<int64_t>{TruncToInt(x), TruncToInt(y)}));
  // Ranges that are no numbers, or of countless turns, end.
  sheet.Clear();
  form.PrintEllipse(100, 100, 0, 40, 20, 0, NAN);
  form.PrintEllipse(100, 100, 0, 40, 20, 1e300, 2e300);
  EXPECT_LT(sheet.Count("LineTo"), 10);
}

TEST_F(PrintTest, Curves) {
  Bind();
  form.SetPrintPen(0, 0, 1, false);
  const tgDPoint b[3] = {{10, 10}, {50, 40}, {90, 10}};
  view.CurveBlocks.Add(b, 3);
  form.PrintCurve(0, 1, false);  // one point: only the start move
  EXPECT_EQ(sheet.Count("LineTo"), 0);
  EXPECT_EQ(sheet.Count("MoveTo"), 1);
  sheet.Clear();
  form.PrintCurve(0, 3, false);  // two spans of 20 points through the pass points
  EXPECT_EQ(sheet.Count("LineTo"), 40);
  double x, y;
  form.ToPrintDevice(50, 40, x, y);
  EXPECT_EQ(Args(sheet.Of("LineTo")[19]), (std::vector<int64_t>{TruncToInt(x), TruncToInt(y)}));
  form.ToPrintDevice(90, 10, x, y);
  EXPECT_EQ(Args(sheet.Of("LineTo")[39]), (std::vector<int64_t>{TruncToInt(x), TruncToInt(y)}));
  sheet.Clear();
  form.PrintCurve(0, 2, true);  // closed, two points: there and back
  EXPECT_EQ(sheet.Count("LineTo"), 40);
  form.ToPrintDevice(10, 10, x, y);
  EXPECT_EQ(Args(sheet.Of("LineTo")[39]), (std::vector<int64_t>{TruncToInt(x), TruncToInt(y)}));
  // Blocks and counts that are not there print nothing beyond what exists.
  sheet.Clear();
  form.PrintCurve(5, 3, false);
  form.PrintCurve(-1, 3, false);
  EXPECT_TRUE(sheet.calls.empty());
  form.PrintCurve(0, 5000, true);  // a count beyond the block's 100 points is cut to them
  EXPECT_EQ(sheet.Count("LineTo") + sheet.Count("MoveTo"), 1 + 100 * 20);
}

}  // namespace
