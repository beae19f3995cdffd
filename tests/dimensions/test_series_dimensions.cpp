// The coordinate, progressive and baseline dimension commands: a reference given once, then a
// series of points, driven through the dispatcher with scripted events.
#include <cmath>
#include <string>

#include "base/Config.h"
#include "docwindow/RubberBand.h"
#include "docwindow/test_dispatcher_fixture.h"

using pvtest::EngineTest;
using pvtest::J;

namespace {

// Drives the commands 4120, 4130 and 4140 through the dispatcher and checks the prompts, elements,
// texts and undo entries they leave. Start begins a command, then scripted points and picks move
// it on: the reference comes first, and after a finished dimension the step returns to the point
// input, so the next point reuses that reference. The main window and the configuration outlive a
// single command, so the expectations rest on the values set before each test.
class SeriesDimTest : public EngineTest {
 protected:
  // The expected numbers rest on these values: the character size 3.2 gives the text offset 3.2
  // and the extension offset 1.6 checked below.
  void SetUp() override {
    EngineTest::SetUp();
    TMainFormState& f = MainForm();
    f.DimRoundButton.Tag = 2;
    f.ArrowButton.Tag = 1;
    f.TextSlantButton.Down = false;
    f.DimRuisinButton.ImageIndex = 13;
    ConfigDlg().DimCharSize = 3.2;
    ConfigDlg().DimOrdinateArrow = true;
  }
  void TearDown() override {
    MainForm().DimRuisinButton.ImageIndex = 13;
    ConfigDlg().DimOrdinateArrow = true;
    EngineTest::TearDown();
  }
  // Step 0 makes the start event begin anew, even while an earlier series still waits for its next
  // point, as in the angled and baseline tests.
  void Start(int32_t id, const char* button) {
    TMainFormState& f = MainForm();
    f.CommandId = id;
    f.CommandStep = 0;
    f.CommandButtonName = button;
    CommandDispatcher(w.get(), kEvStart);
  }
  // The event carries just coordinates, so the picked element has to be in HoverState before it is
  // sent.
  void Pick(int32_t element, double x, double y) {
    w->HoverState = element;
    Point(x, y, kEvPick);
  }
  // Needs at least one element; a count of 0 would index -1.
  const tgDrawBase& Last() const { return w->Elements[w->ElementCount - 1]; }
  std::string Str(int32_t s) const { return w->ElementString(s); }
};

TEST_F(SeriesDimTest, CoordinateTextsArePaddedAndTheOriginStays) {
  Start(4120, "DimPosButton");
  EXPECT_EQ(Prompt(), J("寸法原点を入力して下さい"));
  EXPECT_EQ(w->InputFlags, 0x11);
  // A free point is refused with a beep; the same place sent as a snap point is accepted.
  Point(0, 0, kEvFreePoint);
  EXPECT_EQ(Beeps(), 1);
  Point(0, 0, kEvSnapPoint);
  EXPECT_EQ(Prompt(), J("座標寸法要素を選択して下さい"));
  Point(125.5, -3, kEvEntry);
  EXPECT_EQ(w->RubberBandKind, 30);
  EXPECT_EQ(w->PickFilter, 0x1000000);
  Point(140, 10);
  const tgDrawBase& e = Last();
  EXPECT_EQ(e.Kind, kDimCoordinate);
  EXPECT_EQ(e.Str1, -1);
  EXPECT_EQ(Str(e.Str3), "X125.50");
  // The shorter number is padded to the longer: "125.50" has six characters, "-3.00" five, so one
  // blank follows the Y.
  EXPECT_EQ(Str(e.Str2), "Y -3.00");
  EXPECT_EQ(e.D(2), 125.5);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(w->RubberBandKind, 0);
  EXPECT_EQ(w->InputFlags, 0x11);
  // The next point is measured from the same origin.
  Point(10, 20, kEvSnapPoint);
  Point(30, 30);
  EXPECT_EQ(Str(Last().Str3), "X10.00");
  EXPECT_EQ(Str(Last().Str2), "Y20.00");
  EXPECT_EQ(w->UndoCount, 2);
}

TEST_F(SeriesDimTest, ProgressiveHorizontalWithItsArrowAsASecondStep) {
  Start(4130, "DimRuisinButton");
  EXPECT_EQ(Prompt(), J("起点座標を入力して下さい"));
  Point(0, 0, kEvSnapPoint);
  EXPECT_EQ(Prompt(), J("寸法座標を選択して下さい"));
  // Image 13 runs horizontally and needs no angle, so the origin leads straight to step 3.
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(w->RubberBandKind, 31);
  Point(30, 10, kEvSnapPoint);
  ASSERT_EQ(w->ElementCount, 2);
  const tgDrawBase& d = w->Elements[0];
  EXPECT_EQ(d.Kind, kDimProgressive);
  EXPECT_NEAR(d.D(0), 30, 1e-12);
  // The point lies above the start line, so the text goes one character size below it, and the
  // extension ends half a size below, at -1.6.
  EXPECT_NEAR(d.D(1), -3.2, 1e-12);
  EXPECT_NEAR(d.D(4), 30, 1e-12);
  EXPECT_NEAR(d.D(5), -1.6, 1e-12);
  EXPECT_EQ(Str(d.Str1), "30");
  const tgDrawBase& a = w->Elements[1];
  EXPECT_EQ(a.Kind, kArrow1);
  EXPECT_EQ(a.D(0), 0);
  EXPECT_EQ(a.D(2), 30);
  EXPECT_EQ(a.D(3), 0);
  // The dimension and its arrow are separate elements with an undo entry each.
  EXPECT_EQ(w->UndoCount, 2);
  EXPECT_EQ(Step(), 3);
  // A point below the start line: the text above it.
  Point(-12, -4, kEvSnapPoint);
  EXPECT_NEAR(w->Elements[2].D(1), 3.2, 1e-12);
  // The text is the distance without its sign: x -12 gives "12".
  EXPECT_EQ(Str(w->Elements[2].Str1), "12");
  // An extension shorter than 0.01 beeps (a character size of 0.01 puts it 0.005 away).
  ConfigDlg().DimCharSize = 0.01;
  const int before = w->ElementCount;
  Point(5, 0, kEvSnapPoint);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(w->ElementCount, before);
  EXPECT_EQ(Step(), 3);
  ConfigDlg().DimCharSize = 3.2;
  // One undo removes the arrow, the next the dimension.
  w->Undo();
  // Undo marks the record and keeps its index, so both can still be inspected.
  EXPECT_TRUE(w->Elements[3].Deleted);
  EXPECT_FALSE(w->Elements[2].Deleted);
  w->Undo();
  EXPECT_TRUE(w->Elements[2].Deleted);
}

TEST_F(SeriesDimTest, ProgressiveWithoutArrowsVerticalAndAngled) {
  ConfigDlg().DimOrdinateArrow = false;
  MainForm().DimRuisinButton.ImageIndex = 14;
  Start(4130, "DimRuisinButton");
  Point(0, 0, kEvSnapPoint);
  Point(10, 25, kEvSnapPoint);
  ASSERT_EQ(w->ElementCount, 1);
  // Image 14 measures along y. The point is right of the start line, so the text goes 3.2 to its
  // left.
  EXPECT_NEAR(Last().D(0), -3.2, 1e-12);
  EXPECT_NEAR(Last().D(5), 25, 1e-12);
  EXPECT_EQ(Str(Last().Str1), "25");
  EXPECT_EQ(w->UndoCount, 1);

  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 10}, false);
  MainForm().DimRuisinButton.ImageIndex = 15;
  Start(4130, "DimRuisinButton");
  Point(0, 0, kEvSnapPoint);
  EXPECT_EQ(Prompt(), J("進行角度を入力か参照直線を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x2);
  EXPECT_EQ(w->InputFlags, 8);
  Pick(line, 5, 5);
  EXPECT_EQ(Step(), 3);
  // A point on the progression line itself: the extension along theta - 90 degrees.
  Point(6, 6, kEvSnapPoint);
  const double s = std::sqrt(0.5);
  EXPECT_NEAR(Last().D(4), 6 + 1.6 * s, 1e-9);
  EXPECT_NEAR(Last().D(5), 6 - 1.6 * s, 1e-9);
  // The distance along the 45 degree line is 6 times the root of 2, 8.485, rounded to two
  // decimals.
  EXPECT_EQ(Str(Last().Str1), "8.49");
  // Typed angle 90 degrees: along y.
  Start(4130, "DimRuisinButton");
  Point(0, 0, kEvSnapPoint);
  // The typed angle is in degrees and must be set before the entry event that reads it.
  w->InputValue = 90;
  CommandDispatcher(w.get(), kEvEntry);
  Point(5, 20, kEvSnapPoint);
  EXPECT_NEAR(Last().D(0), -3.2, 1e-9);
  EXPECT_NEAR(Last().D(1), 20, 1e-9);
  EXPECT_EQ(Str(Last().Str1), "20");
}

TEST_F(SeriesDimTest, BaselineFromAVerticalOrHorizontalLine) {
  // An offset of 0.00001 over a length of 50 still counts as vertical; the oblique line's 5 in 50
  // does not, and its refusal keeps step 1.
  const int32_t vertical = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 0.00001, .Y2 = 50}, false);
  const int32_t horizontal = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = -5, .X2 = 50, .Y2 = -5}, false);
  const int32_t oblique = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 50, .Y2 = 5}, false);
  Start(4140, "DimBasisButton");
  EXPECT_EQ(Prompt(), J("基準直線を選択して下さい"));
  Pick(oblique, 10, 1);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("基準直線が水平か垂直でない。"));
  EXPECT_EQ(Step(), 1);
  Pick(vertical, 0, 10);
  EXPECT_EQ(Prompt(), J("寸法座標を選択して下さい"));
  Point(25, 10, kEvSnapPoint);
  EXPECT_EQ(Prompt(), J("寸法配置位置を指示して下さい"));
  Point(10, 30);
  const tgDrawBase& e = Last();
  EXPECT_EQ(e.Kind, kDimBaseline);
  EXPECT_EQ(Str(e.Str1), "25");
  EXPECT_EQ(e.D(0), 25);
  // With a vertical reference the placement supplies just the y; the x stays that of the measured
  // point.
  EXPECT_EQ(e.D(1), 30);
  EXPECT_EQ(e.D(4), 25);
  EXPECT_EQ(Step(), 2);
  // The reference stays for the next point.
  Point(40, 10, kEvSnapPoint);
  Point(10, 30);
  EXPECT_EQ(Str(Last().Str1), "40");
  Start(4140, "DimBasisButton");
  Pick(horizontal, 10, -5);
  Point(20, 15, kEvSnapPoint);
  const int before = w->ElementCount;
  const int beeps = Beeps();
  Point(20.005, 40);  // the extension would be too short
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(w->ElementCount, before);
  Point(60, 40);
  // The refused placement kept the measured point, so this one completes it: from y -5 to 15 is
  // 20. Here the placement supplies the x, 60.
  EXPECT_EQ(Str(Last().Str1), "20");
  EXPECT_EQ(Last().D(0), 60);
  EXPECT_EQ(Last().D(1), 15);
}

}  // namespace
