// The current pen and the dash engine, on a recording canvas and on pixels.
#include <QImage>
#include <limits>
#include <string>
#include <vector>

#include "platform/qt/QImageCanvas.h"
#include "render/DrawHelpers.h"
#include "base/MainFormState.h"
#include "view_fixture.h"

using platform::PenStyle;
using pvtest::TestView;
using pvtest::ViewTest;

namespace {

// The canvas calls as "M x y" and "L x y".
std::string Moves(const platform::RecordingCanvas& c) {
  std::string s;
  for (const auto& call : c.calls) {
    if (call.op != "MoveTo" && call.op != "LineTo") continue;
    if (!s.empty()) s += ", ";
    s += (call.op == "MoveTo" ? "M " : "L ") + std::to_string(call.args[0]) + " " + std::to_string(call.args[1]);
  }
  return s;
}

TEST_F(ViewTest, ConstructionLinesAndPenSetup) {
  TestView v;
  v.SetDrawPen(3, 6, 3);
  EXPECT_EQ(v.PenColour, 16);
  EXPECT_EQ(v.PenLineType, 0);
  EXPECT_EQ(v.PenWidth, 1);
  EXPECT_EQ(v.canvas.Pen().colour, ColourOf(16));
  EXPECT_EQ(v.canvas.Pen().width, 1);
  EXPECT_EQ(v.canvas.Pen().style, PenStyle::Solid);
  v.SetDrawPen(20, 6, 2);
  EXPECT_EQ(v.PenColour, 20);
  EXPECT_EQ(v.PenWidth, 1);

  v.SetDrawPen(1, 3, 2);
  EXPECT_EQ(v.PenColour, 1);
  EXPECT_EQ(v.PenLineType, 3);
  EXPECT_EQ(v.PenWidth, 2);
  EXPECT_EQ(v.canvas.Pen().style, PenStyle::DashDot);
  EXPECT_EQ(v.canvas.Pen().colour, 0x0000FFu);
  EXPECT_EQ(v.canvas.FontColour(), 0x0000FFu);
  v.SetDrawPen(2, 5, 1);
  EXPECT_EQ(v.canvas.Pen().style, PenStyle::Solid);  // line type 5 is walked, never styled
}

TEST_F(ViewTest, ThinLineDisplayDrawsEveryPenOnePixelWide) {
  TestView v;
  v.Options.ThinLines = true;
  v.SetDrawPen(0, 1, 3);
  EXPECT_EQ(v.PenWidth, 1);
  EXPECT_EQ(v.canvas.Pen().width, 1);
  EXPECT_EQ(v.canvas.Pen().style, PenStyle::Dash);
  v.PatternMoveTo(0, 0);
  v.PatternLineTo(40, 0);
  EXPECT_EQ(Moves(v.canvas), "M 0 0, L 40 0");  // the platform's dash style, one line
}

TEST_F(ViewTest, WideDashedLineIsOnePlatformLinePerDash) {
  TestView v;
  v.SetDrawPen(0, 1, 2);
  v.PatternMoveTo(0, 0);
  v.PatternLineTo(40, 0);
  EXPECT_EQ(Moves(v.canvas), "M 0 0, M 0 0, L 11 0, M 16 0, L 27 0, M 32 0, L 40 0");
  EXPECT_TRUE(v.DashPenDown);
  EXPECT_EQ(v.DashPhase, 40);
  // The next step goes on with the dash that began at 32.
  v.canvas.Clear();
  v.PatternLineTo(50, 0);
  EXPECT_EQ(Moves(v.canvas), "L 43 0, M 48 0, L 50 0");
}

TEST_F(ViewTest, PatternWalkCases) {
  TestView v;
  // Line type 5 is walked even at width 1; its first pixel is off.
  v.SetDrawPen(0, 5, 1);
  v.PatternMoveTo(0, 0);
  v.canvas.Clear();
  v.PatternLineTo(32, 0);
  EXPECT_EQ(Moves(v.canvas), "M 1 0, L 13 0, M 17 0, L 18 0, M 22 0, L 23 0, M 27 0, L 28 0, M 32 0");

  // A diagonal with dx = dy advances both coordinates on every step.
  v.SetDrawPen(0, 1, 2);
  v.PatternMoveTo(0, 0);
  v.canvas.Clear();
  v.PatternLineTo(30, 30);
  for (const auto& call : v.canvas.calls)
    if (call.op == "MoveTo" || call.op == "LineTo") EXPECT_EQ(call.args[0], call.args[1]) << Moves(v.canvas);
  EXPECT_EQ(v.canvas.PenPos(), (platform::DevPoint{30, 30}));
  // One diagonal step lands on its end too.
  v.PatternMoveTo(5, 5);
  v.PatternLineTo(6, 6);
  EXPECT_EQ(v.canvas.PenPos(), (platform::DevPoint{6, 6}));

  // A step to the pen position itself takes no pattern step.
  v.PatternMoveTo(10, 10);
  v.canvas.Clear();
  v.PatternLineTo(10.7, 10.2);
  EXPECT_EQ(Moves(v.canvas), "M 10 10");
  EXPECT_EQ(v.DashPhase, 0);
}

TEST_F(ViewTest, PolylineStepBeyondOneEdgeRestartsThePattern) {
  TestView v;
  v.SetDrawPen(0, 1, 2);
  EXPECT_FALSE(v.PolylineStep(100, 100, true));
  EXPECT_TRUE(v.PolylineStep(120, 100, false));
  EXPECT_GT(v.DashPhase, 0);
  v.PolylineStep(120, -50, false);
  v.canvas.Clear();
  EXPECT_FALSE(v.PolylineStep(300, -80, false));  // both above the window
  EXPECT_EQ(v.DashPhase, 0);
  EXPECT_FALSE(v.DashPenDown);
  EXPECT_TRUE(v.canvas.Of("LineTo").empty());
  // DrawPixelLine draws the visible part from its inside end.
  v.canvas.Clear();
  EXPECT_TRUE(v.DrawPixelLine(-100, 50, 100, 50));
  EXPECT_FALSE(v.DrawPixelLine(-100, 50, -10, 80));
}

TEST_F(ViewTest, LinesStartWhereTheCanvasPenWasLastPut) {
  TestView v;
  v.SetDrawPen(0, 0, 1);
  v.PatternMoveTo(10, 10);
  v.canvas.MoveTo(50, 60);  // other drawing moved the pen: the line starts there
  v.canvas.Clear();
  v.PatternLineTo(100, 100);
  EXPECT_EQ(Moves(v.canvas), "L 100 100");
  // A far start that the canvas pen could not take is still where the next line starts.
  v.canvas.MoveTo(5, 5);
  v.PatternMoveTo(-1e9, 100);
  v.canvas.Clear();
  v.PatternLineTo(100, 100);
  ASSERT_EQ(v.canvas.Count("LineTo"), 1);
  EXPECT_EQ(v.canvas.Of("MoveTo")[0].args[1], 100);
  EXPECT_LT(v.canvas.Of("MoveTo")[0].args[0], 0);
}

// Far ends: the walk covers only what is near the window, in no more calls than that part
// needs, and leaves the same pixels as a walk of the whole line.
TEST_F(ViewTest, FarLinesAreClippedBeforeTheyAreWalked) {
  TestView v(200, 100);
  v.SetDrawPen(0, 4, 2);
  v.PatternMoveTo(-1e12, 40.3);
  v.PatternLineTo(1e12, 40.3);
  EXPECT_LT(v.canvas.calls.size(), 100u);
  for (const auto& call : v.canvas.calls)
    if (call.op == "MoveTo" || call.op == "LineTo") {
      EXPECT_GT(call.args[0], -5000);
      EXPECT_LT(call.args[0], 5000);
    }
  // Thin lines are cut to the widened window before they become integers.
  v.canvas.Clear();
  v.SetDrawPen(0, 0, 1);
  v.PatternMoveTo(-3e15, -3e15);
  v.PatternLineTo(3e15, 3e15);
  ASSERT_EQ(v.canvas.Count("LineTo"), 1);
  EXPECT_LT(std::abs(v.canvas.Of("LineTo")[0].args[0]), 10000);

  // Pixels of a walk that skips what lies outside equal those of a walk of the whole line.
  auto paint = [](double clipMargin) {
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    platform::QImageCanvas c(&img);
    TDocument wDoc;
  TDocView w(wDoc);
    w.SetWindowCanvas(&c);
    w.ClipLeft = 1 - clipMargin;
    w.ClipTop = -clipMargin;
    w.ClipRight = 119 + clipMargin;
    w.ClipBottom = 59 + clipMargin;
    w.SetDrawPen(0, 3, 3);
    w.PatternMoveTo(-3000, -1000);
    w.PatternLineTo(3117, 1040);
    w.PatternLineTo(-2000, 900);
    return img;
  };
  EXPECT_EQ(paint(0), paint(100000));
}

}  // namespace
