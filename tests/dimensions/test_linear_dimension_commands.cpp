// The length, horizontal and vertical dimension commands and the centre-all command, driven
// through the dispatcher with scripted events.
#include <cmath>
#include <map>
#include <string>

#include "dimensions/DimensionCommands.h"
#include "docwindow/RubberBand.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "document/Soundness.h"
#include "platform/Cp932.h"

using pvtest::EngineTest;
using pvtest::J;

namespace {

// In the expected values, kPi / 2 is the direction of a horizontal measurement and 0 that of a
// vertical one.
constexpr double kPi = 3.141592653589793;

// Fixture for the dimension commands. Each test begins with the same toolbar state and ends with a
// soundness check of the whole document, so a command that adds the right element but leaves the
// document inconsistent still fails.
class DimCommandTest : public EngineTest {
 protected:
  // The expected numbers depend on these settings: texts such as "10" and "0.01" come from
  // DimRoundButton.Tag 2, the value 9 in attributes 1 and 2 from ArrowButton.Tag 1. The centring
  // button must be up and Ctrl released, or the text would not start at the placement point.
  void SetUp() override {
    EngineTest::SetUp();
    TMainFormState& f = MainForm();
    f.DimRoundButton.Tag = 2;
    f.ArrowButton.Tag = 1;
    f.TextSlantButton.Down = false;
    f.DimCenterButton.Down = false;
    SetCtrlHeld(false);
  }
  // Ctrl is released here too, because a test may end with it held. The soundness check comes
  // before the base teardown, as it needs the document in w.
  void TearDown() override {
    SetCtrlHeld(false);
    std::string why;
    EXPECT_TRUE(DocumentIsSound(*w, &why)) << why;
    EngineTest::TearDown();
  }
  // Starts a command as its tool button does.
  void Start(const char* button) {
    // A button missing from this table makes at() throw std::out_of_range, so a misspelt name
    // fails the test instead of starting some other command.
    static const std::map<std::string, int32_t> kIds = {{"DimHorizonButton", 4000},
                                                        {"DimVerticalButton", 4010},
                                                        {"DimAllCenterButton", 4180},
                                                        {"DimLengthButton", 4210}};
    TMainFormState& f = MainForm();
    f.CommandId = kIds.at(button);
    // The step goes back to 0 before kEvStart, so a test can start a command again while an
    // earlier one is still waiting for input. After the start event the tests find the command at
    // step 1.
    f.CommandStep = 0;
    f.CommandButtonName = button;
    CommandDispatcher(w.get(), kEvStart);
  }
  // Simulates a click on an element: HoverState names the element and must be set before the event
  // is sent. The coordinates matter as well, since they decide which end or side of the element is
  // measured. HoverState is not reset here afterwards.
  void Pick(int32_t element, double x, double y) {
    w->HoverState = element;
    Point(x, y, kEvPick);
  }
  const tgDrawBase& El(int i) const { return w->Elements[i]; }
  std::string Value(int i) const { return w->ElementString(El(i).Str1); }
  // The last element is a length dimension with these measured points, direction and text.
  void ExpectDim(double x1, double y1, double x2, double y2, double direction, const std::string& text) const {
    // A failed ASSERT in a helper returns from the helper alone; the calling test goes on. It is
    // here to keep El(-1) from being read when nothing was added.
    ASSERT_GT(w->ElementCount, 0);
    const int i = w->ElementCount - 1;
    const tgDrawBase& e = El(i);
    EXPECT_EQ(e.Kind, kDimLinear);
    EXPECT_NEAR(e.D(2), x1, 1e-9);
    EXPECT_NEAR(e.D(3), y1, 1e-9);
    EXPECT_NEAR(e.D(4), x2, 1e-9);
    EXPECT_NEAR(e.D(5), y2, 1e-9);
    EXPECT_NEAR(e.D(6), direction, 1e-12);
    EXPECT_EQ(Value(i), text);
  }
  // Number of message boxes shown so far, which tells a refused placement from a silent one.
  int Boxes() const { return int(pvtest::Ui().boxes.size()); }
};

// ------------------------------------------------------------------------ length dimension

TEST_F(DimCommandTest, LengthDimensionStepsPromptsAndTheElementAdded) {
  Start("DimLengthButton");
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Prompt(), J("長さ寸法座標１を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x200003F);
  EXPECT_EQ(w->InputFlags, 1);
  // A free point is no measured point.
  Point(0, 0, kEvFreePoint);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 1);
  Point(0, 0, kEvSnapPoint);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), J("長さ寸法座標２を入力して下さい"));
  // Step 2 takes a point given by kEvEntry as well as a snapped one. The horizontal command, by
  // contrast, beeps at kEvEntry in its first step.
  Point(10, 5, kEvEntry);
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(Prompt(), J("寸法配置位置を指示して下さい"));
  EXPECT_EQ(w->PickFilter, 0x1000000);
  EXPECT_EQ(w->InputFlags, 0);
  EXPECT_EQ(w->RubberBandKind, 23);
  // Only a free point places it.
  Point(4, 20, kEvSnapPoint);
  // The count runs on through the test: one beep from the free point in step 1 and one from this
  // snapped point.
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(w->ElementCount, 0);
  Point(4, 20);
  ASSERT_EQ(w->ElementCount, 1);
  // The placement x 4 lies between 0 and 10, so the dimension is horizontal and measures 10 - 0 =
  // 10, not the difference of 5 in y.
  ExpectDim(0, 0, 10, 5, kPi / 2, "10");
  const tgDrawBase& e = El(0);
  EXPECT_EQ(e.D(0), 4);
  EXPECT_EQ(e.D(1), 20);  // the text starts at the placement point itself
  EXPECT_EQ(e.Color, w->GetDimPen());
  EXPECT_EQ(e.LineType, 0);
  EXPECT_EQ(e.Width, 1);
  // Attributes 1 and 2 follow ArrowButton.Tag, where 1 gives 9. The others stay 0, attribute 5
  // because the slant button is up.
  for (int a = 0; a < 6; ++a) EXPECT_EQ(e.Attr(a), (a == 1 || a == 2) ? 9 : 0) << a;
  EXPECT_EQ(e.Str2, -1);
  EXPECT_EQ(e.Str3, -1);
  EXPECT_EQ(e.Drawn, 0);  // a window without a canvas shows nothing
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(w->UndoList[0].Op, TDocument::kUndoAdded);
  // After placing, the command waits for the next first point without a new start.
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->RubberBandKind, 0);
  w->Undo();
  EXPECT_EQ(LiveElements(), 0);
}

// The placement x alone chooses the direction, so y stays 20 in every case. With points (0,0) and
// (10,5), x = 4 is strictly between and gives "10"; x = 12, -1, 0 or 10 is not and gives the y
// difference "5". In the last case x = 40 lies outside, yet the result is horizontal: 0.005 is
// shown as "0.01".
TEST_F(DimCommandTest, LengthDimensionDirectionFollowsThePlacementPoint) {
  const struct {
    const char* name;
    double x1, y1, x2, y2, px;
    double direction;
    const char* text;
  } cases[] = {
      {"between the x values: horizontal", 0, 0, 10, 5, 4, kPi / 2, "10"},
      {"right of them: vertical", 0, 0, 10, 5, 12, 0, "5"},
      {"left of them: vertical", 0, 0, 10, 5, -1, 0, "5"},
      {"on the first x: vertical (strict test)", 0, 0, 10, 5, 0, 0, "5"},
      {"on the second x: vertical", 0, 0, 10, 5, 10, 0, "5"},
      {"same x: always vertical", 3, 0, 3, 7, 3, 0, "7"},
      {"x values 0.005 apart count as one point: always horizontal", 0, 0, 0.005, 5, 40, kPi / 2, "0.01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start("DimLengthButton");
    Point(c.x1, c.y1, kEvSnapPoint);
    Point(c.x2, c.y2, kEvSnapPoint);
    // The cases share one document, so elements pile up and each case is checked against the count
    // before its own placement.
    const int before = w->ElementCount;
    Point(c.px, 20);
    ASSERT_EQ(w->ElementCount, before + 1);
    ExpectDim(c.x1, c.y1, c.x2, c.y2, c.direction, c.text);
  }
}

// Both points have y = 5. A placement at x = 20 is right of both, which means vertical and a
// distance of 0: a message box appears and nothing is added. The command stays in step 3 and keeps
// its two points, so x = 5 then gives the horizontal 10.
TEST_F(DimCommandTest, LengthDimensionWithNothingToMeasureWaitsForAnotherPlacement) {
  Start("DimLengthButton");
  Point(0, 5, kEvSnapPoint);
  Point(10, 5, kEvSnapPoint);
  Point(20, 20);
  EXPECT_EQ(Boxes(), 1);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("二つの要素に距離はありません。"));
  EXPECT_EQ(w->ElementCount, 0);
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(w->RubberBandKind, 23);
  Point(5, 20);
  ASSERT_EQ(w->ElementCount, 1);
  ExpectDim(0, 5, 10, 5, kPi / 2, "10");
}

// A line gives the end nearer the pick: (9,1) leads to (10,0). A circle gives its centre (30,8),
// even when picked near its right edge, unlike in the horizontal command, which takes the side.
// The text is 30 - 10 = 20.
TEST_F(DimCommandTest, LengthDimensionTakesThePickedElementsCharacteristicPoint) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 30, .Cy = 8, .R = 4}, false);
  Start("DimLengthButton");
  Pick(line, 9, 1);
  Pick(circle, 33, 8);
  Point(20, -10);
  ExpectDim(10, 0, 30, 8, kPi / 2, "20");
}

TEST_F(DimCommandTest, CentringByTheButtonOrCtrlAndTheCurrentAttributes) {
  TMainFormState& f = MainForm();
  f.DimCenterButton.Down = true;
  f.TextSlantButton.Down = true;
  f.ArrowButton.Tag = 3;
  f.CurrentLineWidth = 2;
  Start("DimLengthButton");
  Point(0, 0, kEvSnapPoint);
  Point(50, 0, kEvSnapPoint);
  // The placement x 3 sets no text position here: the middle of 0 and 50 is 25, and the text
  // starts at 25 - 1.6 = 23.4. The y of 15 is kept.
  Point(3, 15);
  // "50" is 2 bytes: the text starts 2 x 0.25 x 3.2 before the middle.
  EXPECT_NEAR(El(0).D(0), 25 - 1.6, 1e-9);
  EXPECT_NEAR(El(0).D(1), 15, 1e-9);
  // ArrowButton.Tag 3 gives 6 where Tag 1 gave 9.
  EXPECT_EQ(El(0).Attr(1), 6);
  EXPECT_EQ(El(0).Attr(2), 6);
  EXPECT_EQ(El(0).Attr(5), 1);
  EXPECT_EQ(El(0).Width, 2);
  // With the button up, the second centring can come from Ctrl alone.
  f.DimCenterButton.Down = false;
  Start("DimLengthButton");
  Point(0, 0, kEvSnapPoint);
  Point(50, 0, kEvSnapPoint);
  // Ctrl goes down after both points are in, so its state must be read when the text is placed,
  // not when the command starts.
  SetCtrlHeld(true);
  Point(3, 15);
  EXPECT_NEAR(El(1).D(0), 25 - 1.6, 1e-9);
}

// The text is 12.5 x 2 = 25, while the stored points keep their real coordinates 0 and 12.5.
TEST_F(DimCommandTest, ThePseudoScaleMultipliesTheTextOnly) {
  MainForm().PseudoScale = 2.0;
  Start("DimLengthButton");
  Point(0, 0, kEvSnapPoint);
  Point(12.5, 0, kEvSnapPoint);
  Point(3, 15);
  ExpectDim(0, 0, 12.5, 0, kPi / 2, "25");
  // Put back because this fixture's SetUp does not set PseudoScale itself.
  MainForm().PseudoScale = 1.0;
}

// ------------------------------------------------------------------------ horizontal and vertical

TEST_F(DimCommandTest, HorizontalLineIsDimensionedByItself) {
  // The ends differ by 0.00001 in y and the line still counts as horizontal, so the test is made
  // with a tolerance. The stored points keep the small difference.
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 2, .Y1 = 5, .X2 = 32, .Y2 = 5.00001}, false);
  Start("DimHorizonButton");
  EXPECT_EQ(Prompt(), J("寸法要素１を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x3F);
  EXPECT_EQ(w->InputFlags, 1);
  Pick(line, 20, 5);
  // One pick supplies both measured points, the two ends, so step 2 is skipped. The text is 32 - 2
  // = 30.
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(Prompt(), J("寸法配置位置を指示して下さい"));
  EXPECT_EQ(w->PickFilter, 0x1000000);
  EXPECT_EQ(w->RubberBandKind, 24);
  Point(10, 15);
  ExpectDim(2, 5, 32, 5.00001, kPi / 2, "30");
}

// Which point an element gives depends on its type, the pick and, for vertical lines, the
// placement height. At height 15 the line from 0 to 10 gives its end (0,10), while the one from 0
// to 20 gives (20,15). When a vertical line is picked before a point, the stored order is
// reversed.
TEST_F(DimCommandTest, HorizontalDimensionMeasuredPoints) {
  const int32_t oblique = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 10}, false);
  const int32_t point = w->AddPoint({.Color = 0}, {.X = 30, .Y = 3}, false);
  const int32_t vert1 = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 0, .Y2 = 10}, false);
  const int32_t vert2 = w->AddLine({0, 0, 1}, {.X1 = 20, .Y1 = 0, .X2 = 20, .Y2 = 20}, false);
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5}, false);
  // The arc covers only the right side of its circle, from -0.5 to 0.5 radians. Picked at (36,1)
  // it still gives (35,0), a point that is not on the arc itself, and the text is 35 - 30 = 5.
  const int32_t arc = w->AddArc({0, 0, 1}, {.Cx = 40, .Cy = 0, .R = 5, .Start = -0.5, .End = 0.5}, false);
  // k1 and k2 are the pick positions, p the placement, and the last four numbers the measured
  // points expected in stored order.
  const struct {
    const char* name;
    int32_t e1;
    double k1x, k1y;
    bool shift1;
    int32_t e2;
    double k2x, k2y;
    double px, py;
    double x1, y1, x2, y2;
    const char* text;
  } cases[] = {
      {"oblique line picked near its right end", oblique, 9, 9, false, point, 30, 3, 15, 30, 10, 10, 30, 3, "20"},
      {"two vertical lines at the placement height", vert1, 0, 5, false, vert2, 20, 5, 10, 6, 0, 6, 20, 6, "20"},
      {"above the first line: its nearer end", vert1, 0, 5, false, vert2, 20, 5, 10, 15, 0, 10, 20, 15, "20"},
      {"below both lines: their lower ends", vert1, 0, 5, false, vert2, 20, 5, 10, -5, 0, 0, 20, 0, "20"},
      {"a vertical line first and a point: the point first", vert1, 0, 5, false, point, 30, 3, 15, 5, 30, 3, 0, 5,
       "30"},
      {"circle picked on its left half", circle, -4, 1, false, point, 30, 3, 10, 20, -5, 0, 30, 3, "35"},
      {"circle picked with Shift: its centre", circle, -4, 1, true, point, 30, 3, 10, 20, 0, 0, 30, 3, "30"},
      {"arc: the extreme of its full circle", arc, 36, 1, false, point, 30, 3, 10, 20, 35, 0, 30, 3, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start("DimHorizonButton");
    // Shift is held for the first pick and released before the second, so it affects element 1
    // alone.
    SetShiftHeld(c.shift1);
    Pick(c.e1, c.k1x, c.k1y);
    SetShiftHeld(false);
    // None of these first elements is a horizontal line, so the command asks for a second one.
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Prompt(), J("寸法要素２を選択して下さい"));
    Pick(c.e2, c.k2x, c.k2y);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(w->RubberBandKind, 24);
    const int before = w->ElementCount;
    Point(c.px, c.py);
    ASSERT_EQ(w->ElementCount, before + 1);
    ExpectDim(c.x1, c.y1, c.x2, c.y2, kPi / 2, c.text);
  }
}

TEST_F(DimCommandTest, CirclePickedAndAPointGiveTheCircleSideOrItsCentre) {
  // With centre (1,1) and radius 5 the left side is (-4,1), just where the pick is made, and the
  // distance to x = 20 is 24.
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 1, .Cy = 1, .R = 5}, false);
  Start("DimHorizonButton");
  Pick(circle, -4, 1);
  Point(20, 0, kEvSnapPoint);
  Point(10, 20);
  ExpectDim(-4, 1, 20, 0, kPi / 2, "24");
  // Centred at the origin, as the case is usually told.
  w->Elements[circle].SetD(0, 0);
  // D(0) and D(1) hold the circle's centre. Moved to the origin, the same pick gives the side
  // (-5,0) and so "25"; with Shift it gives the centre and "20".
  w->Elements[circle].SetD(1, 0);
  Start("DimHorizonButton");
  Pick(circle, -4, 1);
  Point(20, 0, kEvSnapPoint);
  Point(10, 20);
  EXPECT_EQ(Value(w->ElementCount - 1), "25");
  Start("DimHorizonButton");
  SetShiftHeld(true);
  Pick(circle, -4, 1);
  SetShiftHeld(false);
  Point(20, 0, kEvSnapPoint);
  Point(10, 20);
  EXPECT_EQ(Value(w->ElementCount - 1), "20");
}

// Both points have x = 5, so the horizontal distance is 0 although they are 10 apart in y. Unlike
// the length command, which waits in step 3, this one drops both points and returns to step 1.
TEST_F(DimCommandTest, EqualCoordinatesGiveTheErrorAndStartAgain) {
  Start("DimHorizonButton");
  Point(5, 0, kEvSnapPoint);
  Point(5, 10, kEvSnapPoint);
  Point(10, 5);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("二つの要素に距離はありません。"));
  EXPECT_EQ(w->ElementCount, 0);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Prompt(), J("寸法要素１を選択して下さい"));
  EXPECT_EQ(w->UndoCount, 0);
}

TEST_F(DimCommandTest, EventsAStepDoesNotTakeBeep) {
  Start("DimHorizonButton");
  // All four events are refused in step 1, each with one beep and no change of step.
  for (int32_t ev : {kEvEntry, kEvFreePoint, kEvYes, kEvEnd}) CommandDispatcher(w.get(), ev);
  EXPECT_EQ(Beeps(), 4);
  EXPECT_EQ(Step(), 1);
  Point(0, 0, kEvSnapPoint);
  Point(0, 0, kEvFreePoint);
  EXPECT_EQ(Step(), 2);
  Point(10, 0, kEvSnapPoint);
  Point(5, 5, kEvSnapPoint);
  EXPECT_EQ(Step(), 3);
  // Four beeps from step 1, one for the free point in step 2 and one for the snapped point in step
  // 3, where a free point is needed.
  EXPECT_EQ(Beeps(), 6);
}

// The same rules as for the horizontal command with x and y exchanged: the upper or lower half of
// a circle decides its side, and horizontal lines depend on the placement x. The direction is 0.
TEST_F(DimCommandTest, VerticalDimensionExchangesTheAxes) {
  const int32_t vertical = w->AddLine({0, 0, 1}, {.X1 = 5, .Y1 = 0, .X2 = 5, .Y2 = 12}, false);
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5}, false);
  const int32_t horiz = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 20, .X2 = 10, .Y2 = 20}, false);
  Start("DimVerticalButton");
  EXPECT_EQ(Prompt(), J("寸法要素１を選択して下さい"));
  // A vertical line is dimensioned by itself.
  Pick(vertical, 5, 6);
  EXPECT_EQ(Step(), 3);
  Point(20, 6);
  ExpectDim(5, 0, 5, 12, 0, "12");
  // A circle picked on its upper half gives its top, as element 1 or as element 2.
  Start("DimVerticalButton");
  Pick(circle, 1, 4);
  EXPECT_EQ(Prompt(), J("寸法要素２を選択して下さい"));
  Point(3, -10, kEvSnapPoint);
  Point(20, 0);
  // The top of the circle is at y = 5 and the point at -10, which makes 15. The next case swaps
  // the picks, and the stored points swap with them.
  ExpectDim(0, 5, 3, -10, 0, "15");
  Start("DimVerticalButton");
  Point(3, -10, kEvSnapPoint);
  Pick(circle, 1, 4);
  Point(20, 0);
  ExpectDim(3, -10, 0, 5, 0, "15");
  // A horizontal line left as it is: the placement point's x when inside it.
  Start("DimVerticalButton");
  Pick(horiz, 5, 20);
  Point(30, 0, kEvSnapPoint);
  Point(4, 40);
  // The placement x 4 lies within the line's 0 to 10, so the line gives (4,20). It was picked
  // first but is stored second, after the point.
  ExpectDim(30, 0, 4, 20, 0, "20");
}

// ------------------------------------------------------------------------ centre all

TEST_F(DimCommandTest, CentreAllMovesTheTextsBetweenTheirLinesOnTheCurrentLayer) {
  const int32_t inside = w->AddLinearDim({.Color = 0, .Width = 1}, {.Px = 3, .Py = 15, .X1 = 0, .Y1 = 0, .X2 = 50,
                                                                    .Y2 = 0, .Direction = kPi / 2, .Oblique = 0,
                                                                    .Term1 = 1, .Term2 = 1, .Hide1 = 0, .Hide2 = 0,
                                                                    .Slant = 0, .Value = "50", .Lower = "", .Upper = ""},
                                         false);
  // The text stands at x = -15, outside the measured 0 to 50, so the command must leave it there.
  const int32_t outside = w->AddLinearDim({.Color = 0, .Width = 1}, {.Px = -15, .Py = 15, .X1 = 0, .Y1 = 0, .X2 = 50,
                                                                     .Y2 = 0, .Direction = kPi / 2, .Oblique = 0,
                                                                     .Term1 = 1, .Term2 = 1, .Hide1 = 0, .Hide2 = 0,
                                                                     .Slant = 0, .Value = "50", .Lower = "",
                                                                     .Upper = ""}, false);
  const int32_t empty = w->AddLinearDim({.Color = 0, .Width = 1}, {.Px = 3, .Py = 15, .X1 = 0, .Y1 = 0, .X2 = 50,
                                                                   .Y2 = 0, .Direction = kPi / 2, .Oblique = 0,
                                                                   .Term1 = 1, .Term2 = 1, .Hide1 = 0, .Hide2 = 0,
                                                                   .Slant = 0, .Value = "", .Lower = "", .Upper = ""},
                                        false);
  // The text is at (8,6), a distance of 10 from the vertex, and lies between the angles 0 and kPi
  // / 2. Centring keeps that distance and turns it to the middle angle kPi / 4, so x becomes about
  // 7.07.
  const int32_t angle = w->AddAngleDim({.Color = 0, .Width = 1}, {.Px = 8, .Py = 6, .Vx = 0, .Vy = 0, .Angle1 = 0,
                                                                  .Angle2 = kPi / 2, .Dist1 = 5, .Dist2 = 5, .Term1 = 1,
                                                                  .Term2 = 1, .Hide1 = 0, .Hide2 = 0, .Slant = 0,
                                                                  .Value = "90", .Lower = "", .Upper = ""}, false);
  w->AddLayer("");
  // The layer is switched so that the next dimension lands on layer 1, then switched back. That
  // dimension has the same placement as the first one and differs by its layer alone.
  w->CurrentLayer = 1;
  const int32_t other = w->AddLinearDim({.Color = 0, .Width = 1}, {.Px = 3, .Py = 15, .X1 = 0, .Y1 = 0, .X2 = 50,
                                                                   .Y2 = 0, .Direction = kPi / 2, .Oblique = 0,
                                                                   .Term1 = 1, .Term2 = 1, .Hide1 = 0, .Hide2 = 0,
                                                                   .Slant = 0, .Value = "50", .Lower = "", .Upper = ""},
                                        false);
  w->CurrentLayer = 0;

  Start("DimAllCenterButton");
  EXPECT_EQ(Prompt(), J("寸法線全て中央寄せを行いますか ｙ/ｎ"));
  EXPECT_EQ(w->PickFilter, 0);
  EXPECT_EQ(w->InputFlags, 0x40);
  // The command waits for a yes or no, so a point just beeps.
  Point(0, 0);
  EXPECT_EQ(Beeps(), 1);
  CommandDispatcher(w.get(), kEvNo);
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(El(inside).D(0), 3);

  Start("DimAllCenterButton");
  CommandDispatcher(w.get(), kEvYes);
  EXPECT_NEAR(El(inside).D(0), 25 - 1.6, 1e-9);
  EXPECT_EQ(El(outside).D(0), -15);
  EXPECT_NEAR(El(empty).D(0), 25, 1e-9);
  EXPECT_NEAR(El(angle).D(0), 10 * std::cos(kPi / 4), 1e-9);
  EXPECT_EQ(El(other).D(0), 3);
  // One entry for each text moved: inside, empty and angle. They belong to one step, as the single
  // Undo below restores both the linear and the angle dimension.
  EXPECT_EQ(w->UndoCount, 3);
  EXPECT_EQ(w->UndoList[0].Op, TDocument::kUndoChangedMany);
  EXPECT_EQ(Step(), 1);
  // Every hourglass the command put up has been taken down again.
  EXPECT_EQ(pvtest::Ui().hourglassDepth, 0);
  w->Undo();
  EXPECT_EQ(El(inside).D(0), 3);
  EXPECT_EQ(El(angle).D(0), 8);

  // Nothing inside on this layer: no undo step.
  w->CurrentLayer = 1;
  // On layer 1 this is the one dimension, and at x = -20 its text is outside 0 to 50, so the
  // command finds nothing to move.
  w->Elements[other].SetD(0, -20);
  const int32_t undo = w->UndoCount;
  // Both counters are compared, so that an empty undo step would be noticed even if it held no
  // entries.
  const int32_t undoStep = w->UndoStep;
  Start("DimAllCenterButton");
  CommandDispatcher(w.get(), kEvYes);
  EXPECT_EQ(w->UndoCount, undo);
  EXPECT_EQ(w->UndoStep, undoStep);
}

}  // namespace
