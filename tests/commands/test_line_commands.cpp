// The line and rectangle commands driven through the dispatcher with scripted events.
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "commands/draw/LineCommands.h"
#include "docwindow/Command.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "platform/Cp932.h"

using pvtest::EngineTest;
using pvtest::J;

namespace {

class LineCommandTest : public EngineTest {
 protected:
  // Starts a command as its tool button does.
  void Start(const char* button) {
    static const std::map<std::string, int32_t> kIds = {{"LineButton", 1000},    {"LineHVlButton", 1010},
                                                        {"LineNextButton", 1020}, {"LineBoxButton", 1030},
                                                        {"LineBox2Button", 1170}};
    TMainFormState& f = MainForm();
    f.CommandId = kIds.at(button);
    f.CommandStep = 0;
    f.CommandButtonName = button;
    CommandDispatcher(w.get(), kEvStart);
  }
  const tgDrawBase& El(int i) const { return w->Elements[i]; }
  void ExpectLine(int i, double x1, double y1, double x2, double y2) const {
    ASSERT_LT(i, w->ElementCount);
    const tgDrawBase& e = El(i);
    EXPECT_EQ(e.Kind, kLine);
    EXPECT_NEAR(e.D(0), x1, 1e-9);
    EXPECT_NEAR(e.D(1), y1, 1e-9);
    EXPECT_NEAR(e.D(2), x2, 1e-9);
    EXPECT_NEAR(e.D(3), y2, 1e-9);
  }
};

TEST_F(LineCommandTest, TwoPointLineRefusesAZeroLengthLineAndAddsOneUndoStep) {
  Start("LineButton");
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Prompt(), J("始点を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x3F);
  EXPECT_EQ(w->InputFlags, 0x11);

  Point(1, 2);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), J("終点を入力して下さい"));
  EXPECT_EQ(w->InputFlags, 0x15);
  EXPECT_EQ(w->BasePoint.x, 1);
  EXPECT_EQ(w->BasePoint.y, 2);
  EXPECT_EQ(w->RubberBandKind, 2);

  // The end on the start: a beep, and the command waits in step 2 with its rubber band.
  Point(1, 2);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(w->RubberBandKind, 2);
  EXPECT_EQ(w->ElementCount, 0);

  Point(11, 7, kEvSnapPoint);
  ASSERT_EQ(w->ElementCount, 1);
  ExpectLine(0, 1, 2, 11, 7);
  EXPECT_EQ(El(0).Color, 0);  // AUTO takes the setting AutoPenLine
  EXPECT_EQ(El(0).LineType, 0);
  EXPECT_EQ(El(0).Width, 1);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(w->UndoList[0].Op, TDocument::kUndoAdded);
  EXPECT_TRUE(w->Modified);
  // The command restarted itself.
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Prompt(), J("始点を入力して下さい"));
  EXPECT_EQ(w->RubberBandKind, 0);

  w->Undo();
  EXPECT_EQ(LiveElements(), 0);
  w->Redo();
  EXPECT_EQ(LiveElements(), 1);
}

TEST_F(LineCommandTest, NewLinesTakeTheCurrentAttributes) {
  TMainFormState& f = MainForm();
  // The dash-dot, thick and pen-4 buttons.
  f.CurrentLineType = 3;
  f.CurrentLineWidth = 3;
  f.CurrentColor = 4;
  Start("LineButton");
  Point(0, 0);
  Point(5, 0);
  ASSERT_EQ(w->ElementCount, 1);
  EXPECT_EQ(El(0).LineType, 3);
  EXPECT_EQ(El(0).Width, 3);
  EXPECT_EQ(El(0).Color, 4);
}

TEST_F(LineCommandTest, EventsThatAreNoPointBeepAndKeepTheStep) {
  Start("LineButton");
  for (int32_t ev : {kEvYes, kEvNo, kEvEnd, kEvBackspace, kEvFileChosen}) {
    CommandDispatcher(w.get(), ev);
    EXPECT_EQ(Step(), 1) << ev;
  }
  EXPECT_EQ(Beeps(), 5);
  Point(0, 0);
  for (int32_t ev : {kEvYes, kEvEnd, kEvBackspace}) CommandDispatcher(w.get(), ev);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Beeps(), 8);
  EXPECT_EQ(w->ElementCount, 0);
}

TEST_F(LineCommandTest, PickedElementGivesItsCharacteristicPoint) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 50, .Cy = 50, .R = 5}, false);
  Start("LineButton");
  // The line picked near its far end gives that end; with Shift its midpoint.
  w->HoverState = line;
  Point(9, 1, kEvPick);
  EXPECT_EQ(Step(), 2);
  w->HoverState = circle;
  Point(52, 50, kEvPick);
  ExpectLine(2, 10, 0, 50, 50);
  SetShiftHeld(true);
  w->HoverState = line;
  Point(1, 1, kEvPick);
  SetShiftHeld(false);
  Point(5, 20);
  ExpectLine(3, 5, 0, 5, 20);
}

struct HvCase {
  const char* name;
  double qx, qy;  // the cursor (the window's last input point) at the second input
  int32_t event;
  double typed;  // the typed length for event 1
  double ex, ey;
};

TEST_F(LineCommandTest, HorizontalVerticalLineFollowsTheCursorsSide) {
  const HvCase cases[] = {
      {"click right of the start", 10, 3, kEvFreePoint, 0, 10, 0},
      {"click above the start", 3, 10, kEvFreePoint, 0, 0, 10},
      {"cursor exactly diagonal gives a vertical line", 5, 5, kEvSnapPoint, 0, 0, 5},
      {"typed length towards the cursor on the left", -3, 1, kEvEntry, 20, -20, 0},
      {"typed length towards the cursor on the right", 3, 1, kEvEntry, 20, 20, 0},
      {"typed length upwards", 1, 3, kEvEntry, 7.5, 0, 7.5},
      {"typed length downwards", 1, -3, kEvEntry, 7.5, 0, -7.5},
      {"negative length runs away from the cursor", 3, 1, kEvEntry, -20, -20, 0},
  };
  for (const HvCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = w->ElementCount;
    Start("LineHVlButton");
    EXPECT_EQ(Prompt(), J("始点を入力して下さい"));
    Point(0, 0);
    EXPECT_EQ(Prompt(), J("終点か長さを入力して下さい"));
    EXPECT_EQ(w->InputFlags, 0x09);
    EXPECT_EQ(w->RubberBandKind, 3);
    w->InputValue = c.typed;
    Point(c.qx, c.qy, c.event);
    ASSERT_EQ(w->ElementCount, before + 1);
    ExpectLine(before, 0, 0, c.ex, c.ey);
    EXPECT_EQ(Step(), 1);
  }
  // The last typed length is offered again.
  Start("LineHVlButton");
  EXPECT_FALSE(MainForm().RepeatAvailable);
  Point(0, 0);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  EXPECT_EQ(MainForm().RepeatValue, -20);
}

TEST_F(LineCommandTest, HorizontalVerticalLineEndsOnPickedElements) {
  const int32_t parallel = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 5, .X2 = 10, .Y2 = 5}, false);  // horizontal, y = 5
  const int32_t upright = w->AddLine({0, 0, 1}, {.X1 = 30, .Y1 = -10, .X2 = 30, .Y2 = 10}, false);
  const int32_t farCircle = w->AddCircle({0, 0, 1}, {.Cx = 40, .Cy = 30, .R = 2}, false);
  const int32_t nearCircle = w->AddCircle({0, 0, 1}, {.Cx = 20, .Cy = 0, .R = 5}, false);

  Start("LineHVlButton");
  Point(0, 0);
  // A horizontal line (cursor to the right) picked on a line parallel to it: the end falls
  // on the start, so a beep.
  w->HoverState = parallel;
  Point(9, 1, kEvPick);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 2);
  // The upright line cuts the horizontal through the start at x = 30.
  w->HoverState = upright;
  Point(29, 1, kEvPick);
  ExpectLine(4, 0, 0, 30, 0);

  const struct {
    const char* what;
    int32_t picked;
    double cursorX, cursorY;
    int index;
    double endX;
  } circles[] = {
      // A circle the constrained line misses: its centre, made axis-parallel to the start.
      {"missed circle", farCircle, 10, 1, 5, 40},
      // Two crossings: the one nearer the cursor made axis-parallel.
      {"far crossing", nearCircle, 26, 2, 6, 25},
      {"near crossing", nearCircle, 14, 2, 7, 15},
  };
  for (const auto& c : circles) {
    SCOPED_TRACE(c.what);
    Start("LineHVlButton");
    Point(0, 0);
    w->HoverState = c.picked;
    Point(c.cursorX, c.cursorY, kEvPick);
    ExpectLine(c.index, 0, 0, c.endX, 0);
  }
}

TEST_F(LineCommandTest, ContinuousLinesChainWithOneUndoStepPerLine) {
  Start("LineNextButton");
  // End and Backspace while the start point is awaited beep.
  CommandDispatcher(w.get(), kEvEnd);
  CommandDispatcher(w.get(), kEvBackspace);
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(Step(), 1);

  Point(0, 0);
  EXPECT_EQ(Prompt(), J("終点を入力して下さい"));
  Point(10, 0);
  Point(10, 10);
  Point(10, 10);  // on the current start: a beep, nothing added
  EXPECT_EQ(Beeps(), 3);
  CommandDispatcher(w.get(), kEvBackspace);  // Backspace beeps too
  EXPECT_EQ(Beeps(), 4);
  Point(0, 10);
  EXPECT_EQ(Step(), 2);
  ASSERT_EQ(w->ElementCount, 3);
  ExpectLine(0, 0, 0, 10, 0);
  ExpectLine(1, 10, 0, 10, 10);
  ExpectLine(2, 10, 10, 0, 10);
  // The base point of the perpendicular snap stays the chain's first start point.
  EXPECT_EQ(w->BasePoint.x, 0);
  EXPECT_EQ(w->BasePoint.y, 0);
  EXPECT_EQ(w->RubberBandKind, 2);

  CommandDispatcher(w.get(), kEvEnd);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->RubberBandKind, 0);

  // Each line of the chain is undone on its own.
  w->Undo();
  EXPECT_EQ(LiveElements(), 2);
  EXPECT_TRUE(w->Elements[2].Deleted);
  w->Undo();
  EXPECT_EQ(LiveElements(), 1);

  // End after the start point, before any end point: restart without a line.
  Start("LineNextButton");
  Point(5, 5);
  CommandDispatcher(w.get(), kEvEnd);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->ElementCount, 3);
}

TEST_F(LineCommandTest, RectangleIsOneUndoStep) {
  Start("LineBoxButton");
  EXPECT_EQ(Prompt(), J("対角１を入力して下さい"));
  Point(0, 0);
  EXPECT_EQ(Prompt(), J("対角２を入力して下さい"));
  EXPECT_EQ(w->RubberBandKind, 4);
  EXPECT_EQ(w->InputFlags, 0x11);  // the input mode stays
  Point(0, 0);
  EXPECT_EQ(Beeps(), 1);
  Point(20, 10);
  ASSERT_EQ(w->ElementCount, 4);
  ExpectLine(0, 0, 0, 20, 0);
  ExpectLine(1, 20, 0, 20, 10);
  ExpectLine(2, 20, 10, 0, 10);
  ExpectLine(3, 0, 10, 0, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w->UndoList[i].Op, TDocument::kUndoAddedMany);
  EXPECT_EQ(Step(), 1);
  w->Undo();
  EXPECT_EQ(LiveElements(), 0);
  w->Redo();
  EXPECT_EQ(LiveElements(), 4);
}

TEST_F(LineCommandTest, FlatRectangleAddsTheTwoRealSidesAsOneStep) {
  Start("LineBoxButton");
  Point(0, 0);
  Point(20, 0);
  // Bottom and top coincide; the two zero-length sides are refused by the adder.
  ASSERT_EQ(w->ElementCount, 2);
  ExpectLine(0, 0, 0, 20, 0);
  ExpectLine(1, 20, 0, 0, 0);
  EXPECT_EQ(w->UndoCount, 2);
  w->Undo();
  EXPECT_EQ(LiveElements(), 0);
}

TEST_F(LineCommandTest, CentredRectangleBySizeOrCorner) {
  Start("LineBox2Button");
  EXPECT_EQ(Prompt(), J("中心点を入力して下さい"));
  Point(10, 10);
  EXPECT_EQ(Prompt(), J("幅と高さを入力して下さい"));
  EXPECT_EQ(w->RubberBandKind, 6);
  // A typed width,height pair.
  Point(20, 8, kEvEntry);
  ASSERT_EQ(w->ElementCount, 4);
  ExpectLine(0, 0, 14, 20, 14);
  ExpectLine(1, 20, 14, 20, 6);
  ExpectLine(2, 20, 6, 0, 6);
  ExpectLine(3, 0, 6, 0, 14);

  // A negative typed width beeps; a clicked corner level with the centre's x beeps.
  Start("LineBox2Button");
  Point(0, 0);
  Point(-4, 2, kEvEntry);
  EXPECT_EQ(Beeps(), 1);
  Point(0, 5);
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(Step(), 2);
  // A clicked corner.
  Point(3, -2);
  EXPECT_EQ(w->ElementCount, 8);
  ExpectLine(4, -3, 2, 3, 2);

  // With a local origin the input line added it to the pair; the size is the pair as typed.
  w->LocalOriginOn = 1;
  w->LocalOrigin = {100, 50};
  Start("LineBox2Button");
  Point(0, 0);
  Point(104, 52, kEvEntry);
  EXPECT_EQ(w->ElementCount, 12);
  ExpectLine(8, -2, 1, 2, 1);
}

// Every drawing command of these files is registered as an object under the id and tool
// button the main window's table gives it.
TEST(DrawCommandRegistration, EachIdNamesItsToolButton) {
  const std::pair<int32_t, const char*> kButtons[] = {
      {0, "PointButton"},          {10, "PointIncButton"},        {20, "PointCrossButton"},
      {30, "PointStatButton"},     {40, "PointDivButton"},        {50, "PointShowButton"},
      {60, "PointDelButton"},      {1000, "LineButton"},          {1010, "LineHVlButton"},
      {1020, "LineNextButton"},    {1030, "LineBoxButton"},       {1040, "LineAnglButton"},
      {1050, "LineAnglIncButton"}, {1060, "LineParaButton"},      {1070, "LineCrossButton"},
      {1080, "LineTouchButton"},   {1090, "LineAnglCenterButton"}, {1100, "CenterLineButton"},
      {1110, "ArcCenterLineButton"}, {1120, "LineEditButton"},    {1130, "OpenSplineButton"},
      {1140, "CloseSplineButton"}, {1150, "SplineEditButton"},    {1160, "SplineToLineButton"},
      {1170, "LineBox2Button"},    {2000, "CircleButton"},        {2010, "CircleTouchButton"},
      {2020, "Circle3LButton"},    {2030, "Circle3PButton"},      {2040, "Arc2PButton"},
      {2050, "Arc3PButton"},       {2060, "ElipseButton"},        {2070, "ElipseRotButton"},
      {2080, "Elipse2LineButton"}, {2090, "Arc2CircleButton"},    {2100, "Circle2ArcButton"},
      {2110, "Circle2PButton"},    {2120, "CircleMoveButton"},    {2130, "CircleResizeButton"},
      {2140, "CloudButton"},       {6200, "SetPicButton"},        {6210, "MovePicButton"},
      {6220, "ChangePiclButton"},  {6230, "ResizePicButton"},     {6240, "ResizePic2Button"},
  };
  for (const auto& [id, button] : kButtons) {
    SCOPED_TRACE(id);
    const TCommandInfo* info = FindCommand(id);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ButtonName, button);
  }
}

// The length the horizontal or vertical line offers again lives in the family's values: it
// survives a new start and goes back to 0 when the family's values are reset.
TEST_F(LineCommandTest, RememberedLengthSurvivesStartsAndResetsWithTheFamily) {
  Start("LineHVlButton");
  Point(0, 0);
  w->InputValue = 12.5;
  Point(20, 1, kEvEntry);
  ExpectLine(0, 0, 0, 12.5, 0);

  Start("LineButton");
  Start("LineHVlButton");
  Point(0, 0);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  EXPECT_EQ(MainForm().RepeatValue, 12.5);
  EXPECT_EQ(LastHorizontalVerticalLength(), 12.5);

  ResetFamilyValues();
  EXPECT_EQ(LastHorizontalVerticalLength(), 0.0);
  Start("LineHVlButton");
  Point(0, 0);
  EXPECT_EQ(MainForm().RepeatValue, 0.0);
}

// A new start of a command makes a fresh object: the two-point line started again after its
// first point waits for a first point, and the next line starts where it is told to.
TEST_F(LineCommandTest, ANewStartForgetsThePointOfTheLastOne) {
  Start("LineButton");
  Point(1, 2);
  ASSERT_EQ(Step(), 2);
  Start("LineBoxButton");
  Start("LineButton");
  EXPECT_EQ(Step(), 1);
  Point(5, 5);
  Point(8, 9);
  ASSERT_EQ(w->ElementCount, 1);
  ExpectLine(0, 5, 5, 8, 9);
}

}  // namespace
