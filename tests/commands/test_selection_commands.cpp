// The selection-set and group commands driven through the dispatcher.
#include "commands/edit/SelectionCommands.h"
#include "edit_fixture.h"
#include "platform/Cp932.h"

using pvtest::J;
using pvtest::Ui;

namespace {

class SelectionTest : public pvtest::EditTest {
 protected:
  // A window from (x1, y1) to (x2, y2), with Ctrl held at the second corner when asked.
  void Window(double x1, double y1, double x2, double y2, bool ctrl = false) {
    Start(7000);
    Point(x1, y1);
    SetCtrlHeld(ctrl);
    Point(x2, y2);
    SetCtrlHeld(false);
  }
};

TEST_F(SelectionTest, WindowTrapsWhatItCatchesAndCtrlReleasesExactlyThat) {
  Start(7000);
  EXPECT_EQ(Prompt(), J("トラップ範囲１を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x1000000);
  Point(0, 0);
  EXPECT_EQ(Prompt(), J("トラップ範囲２を入力して下さい（Ctrlキーで部分解除）"));
  EXPECT_EQ(w->RubberBandKind, 4);
  // Corners closer than 0.01: a beep, the second corner is asked again.
  Point(0.005, 0);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 2);

  const int32_t crossing = Line(-5, 5, 5, 5);   // crosses the window
  const int32_t outside = Line(20, 20, 30, 20);
  const int32_t pointIn = PointAt(1, 1);
  const int32_t textIn = Text(2, 2);
  const int32_t bigCircle = Circle(5, 5, 50);    // encloses the window: no sample inside
  Point(10, 10);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{crossing, pointIn, textIn}));
  EXPECT_EQ(Step(), 1);  // restarted
  (void)outside, (void)bigCircle;

  // An element trapped earlier stays; Ctrl over a part of the window releases exactly what
  // the same window traps.
  const std::set<int32_t> before = Trapped();
  Window(0.5, 0.5, 1.5, 1.5);
  EXPECT_EQ(Trapped(), before);
  Window(-1, 4, 10, 6, true);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{pointIn, textIn}));
  // Nothing caught: a beep.
  const int beeps = Beeps();
  Window(100, 100, 110, 110);
  EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(SelectionTest, WindowTrapSamplesCirclesAndCurvesOnlyAtTheirPoints) {
  // The circle's samples lie every 0.087 rad from angle 0: a window between the samples at
  // 0 and 0.087 on the right of the circle catches nothing.
  const int32_t c = Circle(0, 0, 100);
  Window(99.9, 2, 100.1, 6);
  EXPECT_TRUE(Trapped().empty());
  Window(99.9, -1, 100.1, 1);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{c}));
  // A curve passing through the window between its pass points is not caught.
  const tgDPoint pts[3] = {{0, 300}, {10, 310}, {20, 300}};
  const int32_t curve = w->AddSpline({0, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  Window(4, 304, 6, 306);
  EXPECT_EQ(Trapped().count(curve), 0u);
}

TEST_F(SelectionTest, HiddenDimensionsAndLayersAreNotTrapped) {
  AllowUnsoundDocument();
  const int32_t dim = w->AddLinearDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 10, .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0,
                                                                 .Direction = 0.0, .Oblique = 0, .Term1 = 1, .Term2 = 1,
                                                                 .Hide1 = 0, .Hide2 = 0, .Slant = 0, .Value = "10",
                                                                 .Lower = "", .Upper = ""}, false);
  const int32_t line = Line(0, 1, 10, 1);
  MainForm().ButtonDownValue[int(TButtonId::DimShowButton)] = true;
  Window(-1, -1, 11, 12);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{line}));
  MainForm().ButtonDownValue[int(TButtonId::DimShowButton)] = false;
  Window(-1, -1, 11, 12);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{dim, line}));

  // A hidden layer, and an element whose layer index does not exist, are passed over.
  Start(7040);
  Yes();
  const int32_t hidden = w->AddLayer("");
  w->CurrentLayer = 0;
  const int32_t onHidden = Line(0, 2, 10, 2);
  El(onHidden).Layer = int16_t(hidden);
  w->SetLayerVisible(hidden, 0);
  const int32_t stray = Line(0, 3, 10, 3);
  El(stray).Layer = 99;
  Window(-1, -1, 11, 12);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{dim, line}));
}

TEST_F(SelectionTest, SortTrapTakesTheClassOfThePickedElement) {
  const int32_t red = Line(0, 0, 10, 0, 2, 0, 1);
  const int32_t redCircle = Circle(0, 0, 5, 2);
  const int32_t redDashed = Line(0, 1, 10, 1, 2, 1, 1);
  const int32_t redThick = Line(0, 2, 10, 2, 2, 0, 2);
  const int32_t blue = Line(0, 3, 10, 3, 5, 0, 1);
  const int32_t pt = PointAt(0, 9);
  Start(7010);
  EXPECT_EQ(Prompt(), J("仕分けトラップ要素を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x400032F);
  Point(1, 1);  // not a pick
  EXPECT_EQ(Beeps(), 1);
  Pick(red, 5, 0);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{red, redCircle}));
  // On a trapped line the whole class is released.
  Pick(redCircle, 5, 0);
  EXPECT_TRUE(Trapped().empty());
  Pick(pt, 0, 9);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{pt}));
  (void)redDashed, (void)redThick, (void)blue;
}

TEST_F(SelectionTest, ChangeTrapTogglesAGroupOnTheCurrentLayerOnly) {
  const int32_t a = Line(0, 0, 10, 0);
  const int32_t b = Line(0, 1, 10, 1);
  const int32_t single = Line(0, 2, 10, 2);
  w->CurrentLayer = w->AddLayer("");
  const int32_t c = Line(0, 3, 10, 3);  // on layer 1
  w->CurrentLayer = 0;
  for (int32_t i : {a, b, c}) El(i).Group = 4;
  Start(7030);
  Pick(a, 5, 0);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{a, b}));
  Pick(b, 5, 1);
  EXPECT_TRUE(Trapped().empty());
  Pick(single, 5, 2);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{single}));
  Pick(single, 5, 2);
  EXPECT_TRUE(Trapped().empty());
}

TEST_F(SelectionTest, ReleaseAllReachesHiddenLayersOfThePage) {
  const int32_t a = Line(0, 0, 10, 0);
  const int32_t hidden = w->CurrentLayer = w->AddLayer("");
  const int32_t b = Line(0, 1, 10, 1);
  w->SetLayerVisible(hidden, 0);
  w->CurrentLayer = 0;
  El(a).Trap = El(b).Trap = 1;
  Start(7040);
  EXPECT_EQ(w->InputFlags, 0x40);
  No();
  EXPECT_EQ(Trapped().size(), 2u);
  Start(7040);
  Send(kEvEnd);
  EXPECT_EQ(Beeps(), 1);
  Yes();
  EXPECT_TRUE(Trapped().empty());
  EXPECT_EQ(w->UndoCount, 0);  // trapping is not undoable
}

TEST_F(SelectionTest, DeleteLineTypeAndColourOfTheSetAreOneUndoStepEach) {
  const int32_t a = Line(0, 0, 10, 0);
  const int32_t b = Circle(0, 0, 5);
  const int32_t dim = w->AddLinearDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 10, .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0,
                                                                 .Direction = 0.0, .Oblique = 0, .Term1 = 1, .Term2 = 1,
                                                                 .Hide1 = 0, .Hide2 = 0, .Slant = 0, .Value = "10",
                                                                 .Lower = "", .Upper = ""}, false);
  Line(0, 9, 10, 9);  // not trapped
  for (int32_t i : {a, b, dim}) El(i).Trap = 1;

  TMainFormState& f = MainForm();
  f.CurrentLineType = 2;
  f.CurrentLineWidth = 3;
  Start(7060);
  EXPECT_EQ(Prompt(), J("トラップ要素の線種を変更しますか ｙ/ｎ"));
  Yes();
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(El(a).LineType, 2);
  EXPECT_EQ(El(b).LineType, 2);
  EXPECT_EQ(El(dim).LineType, 0);  // annotations keep theirs, take the width
  EXPECT_EQ(El(dim).Width, 3);
  EXPECT_EQ(Trapped().size(), 3u);

  f.CurrentColor = 6;
  Start(7070);
  Yes();
  EXPECT_EQ(UndoSteps(), 2);
  EXPECT_EQ(El(a).Color, 6);
  EXPECT_EQ(El(dim).Color, 6);
  // With AUTO each family takes its automatic pen, never the AUTO value itself.
  f.CurrentColor = -1;
  Start(7070);
  Yes();
  EXPECT_EQ(El(a).Color, w->GetLinePen());
  EXPECT_EQ(El(dim).Color, w->GetDimPen());

  Start(7050);
  Yes();
  EXPECT_EQ(UndoSteps(), 4);
  // Each change of the set is one step of "many" records: line type, colour twice, delete.
  std::vector<std::pair<int32_t, int>> want;
  for (int32_t step = 0; step < 3; ++step) want.insert(want.end(), 3, {step, TDocument::kUndoChangedMany});
  want.insert(want.end(), 3, {3, TDocument::kUndoDeletedMany});
  EXPECT_EQ(UndoRecords(), want);
  EXPECT_EQ(LiveElements(), 1);
  w->Undo();
  EXPECT_EQ(LiveElements(), 4);
  w->Undo();
  w->Undo();
  EXPECT_EQ(El(a).Color, 0);
  w->Undo();
  EXPECT_EQ(El(a).LineType, 0);
  EXPECT_EQ(El(dim).Width, 1);
  ExpectDocumentSound();

  // Nothing trapped: delete reports it, the attribute changes beep.
  Start(7040);
  Yes();
  Start(7050);
  Yes();
  EXPECT_EQ(Ui().LastBox(), J("トラップ対象要素が検索出来ません。"));
  const int beeps = Beeps();
  Start(7070);
  Yes();
  EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(SelectionTest, TwoGroupingsGiveTwoNumbersAndTheStatusShowsTheLast) {
  const int32_t a = Line(0, 0, 10, 0);
  const int32_t b = Line(0, 1, 10, 1);
  const int32_t c = Line(0, 2, 10, 2);
  Start(7310);
  Yes();  // nothing trapped: the question stays
  EXPECT_EQ(Ui().LastBox(), J("トラップ要素が見つかりません。"));
  EXPECT_EQ(Step(), 1);
  El(a).Trap = El(b).Trap = 1;
  Yes();
  const int16_t g1 = El(a).Group;
  EXPECT_NE(g1, 0);
  EXPECT_EQ(El(b).Group, g1);
  EXPECT_TRUE(Trapped().empty());
  EXPECT_TRUE(w->Modified);
  El(c).Trap = 1;
  Start(7310);
  Yes();
  EXPECT_NE(El(c).Group, 0);
  EXPECT_NE(El(c).Group, g1);
  EXPECT_EQ(MainForm().StatusPanelText[10], "G " + std::to_string(El(c).Group));
  EXPECT_EQ(w->UndoCount, 0);

  // Ungrouping a member clears its whole group.
  Start(7320);
  Pick(a, 5, 0);
  EXPECT_EQ(El(a).Group, 0);
  EXPECT_EQ(El(b).Group, 0);
  EXPECT_NE(El(c).Group, 0);
  // A picked element without a group beeps.
  const int beeps = Beeps();
  Pick(a, 5, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(SelectionTest, GroupNumbersNeverWrapAndRunOutWithAMessage) {
  const int32_t a = Line(0, 0, 10, 0);
  w->GroupCount = 32767;
  El(a).Group = 1;
  // Past 32767 the lowest number no element carries.
  EXPECT_EQ(NextGroupNumber(w.get()), 2);
  // Every number in use: refused with a message, nothing changes.
  for (int g = 2; g <= 32767; ++g) El(Line(0, 1, 10, 1)).Group = int16_t(g);
  EXPECT_EQ(NextGroupNumber(w.get()), 0);
  const int32_t b = Line(0, 2, 10, 2);
  El(b).Trap = 1;
  Start(7310);
  Yes();
  EXPECT_EQ(Ui().LastBox(), J("使用できるグループ番号が残っていません。"));
  EXPECT_EQ(El(b).Group, 0);
  EXPECT_EQ(El(b).Trap, 1);
}

TEST_F(SelectionTest, ClearTrapsEmptiesTheSet) {
  El(Line(0, 0, 1, 0)).Trap = 1;
  ClearTraps(w.get());
  EXPECT_TRUE(Trapped().empty());
}

TEST_F(SelectionTest, ContourTrapTrapsAClosedContourAndReleasesItFromATrappedStart) {
  const int32_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10), c = Line(10, 10, 0, 10), d = Line(0, 10, 0, 0);
  const int32_t apart = Line(30, 0, 40, 0);
  Start(7020);
  EXPECT_EQ(Prompt(), J("輪郭トラップ開始要素を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x400000A);
  Pick(a, 5, 1);
  // The window chained by itself to the closed contour (20), trapped it and restarted.
  EXPECT_EQ(Trapped(), (std::set<int32_t>{a, b, c, d}));
  EXPECT_EQ(w->ChainState, 0);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Prompt(), J("輪郭トラップ開始要素を選択して下さい"));
  // Started from a trapped element the contour is released, and only the contour.
  El(apart).Trap = 1;
  Pick(c, 5, 9);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{apart}));
}

TEST_F(SelectionTest, ContourTrapStopsAtAnOpenEnd) {
  const int32_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  Line(10, 10.001, 0, 10);  // beyond the chaining tolerance
  Start(7020);
  Pick(b, 11, 5);  // runs down towards a
  EXPECT_EQ(Trapped(), (std::set<int32_t>{a, b}));
  EXPECT_EQ(Step(), 1);
}

TEST_F(SelectionTest, ContourTrapWaitsAtABranchAndFollowsTheNearerCandidate) {
  const int32_t a = Line(0, 0, 10, 0);
  const int32_t up = Line(10, 0, 20, 5);
  const int32_t down = Line(10, 0, 20, -5);
  const int32_t on = Line(20, -5, 30, -5);
  Start(7020);
  Pick(a, 5, 1);
  // A branch: both candidates are offered, the command waits in its step without an event.
  EXPECT_EQ(w->ChainState, 2);
  EXPECT_EQ(Step(), 2);
  EXPECT_TRUE(Trapped().empty());
  EXPECT_EQ(Prompt(), J("進行要素を選択して下さい(中止=ESC)"));
  // Events other than the chaining's results are ignored meanwhile.
  const int beeps = Beeps();
  Send(kEvEnd);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Beeps(), beeps);
  w->LastInputPoint = {19, -4};
  w->LastMousePos = {0, 0};  // the click comes where the last move left the point
  w->FormMouseDown(TMDIChild::kLeftButton, 0, 0, 0);
  EXPECT_EQ(Trapped(), (std::set<int32_t>{a, down, on}));
  EXPECT_EQ(Step(), 1);
  (void)up;
}

TEST_F(SelectionTest, ContourTrapGivenUpOrStartedOnNothingChangesNothing) {
  const int32_t a = Line(0, 0, 10, 0);
  Line(10, 0, 20, 5);
  Line(10, 0, 20, -5);
  Start(7020);
  // Anything but a pick beeps in step 1.
  Point(3, 3);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 1);
  Pick(a, 5, 1);
  ASSERT_EQ(w->ChainState, 2);
  w->FormKeyDown(TMDIChild::kKeyEnd, 0);  // gives up: 9999
  EXPECT_TRUE(Trapped().empty());
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->ChainState, 0);
  // A circle cannot start a contour: the command stays where it is.
  const int32_t circle = Circle(50, 50, 5);
  Pick(circle, 55, 50);
  EXPECT_EQ(Step(), 1);
  EXPECT_TRUE(Trapped().empty());
}

}  // namespace

namespace {

// Every editing command starts as an object made for its id, under its tool button's name.
TEST(EditRegistration, EveryEditingCommandIsAnObjectUnderItsToolButton) {
  const std::pair<int32_t, const char*> commands[] = {
      {6040, "TrimButton"},         {6070, "DeleteButton"},          {6080, "BoxDeleteButton"},
      {6170, "TitleSaveButton"},    {7000, "TrapButton"},            {7010, "TrapFilterButton"},
      {7020, "ContTrapButton"},     {7030, "TrapChengeButton"},      {7040, "TrapOffButton"},
      {7050, "TrapDelButton"},      {7060, "TrapLineTypeButton"},    {7070, "TrapColorChengeButton"},
      {7100, "MoveButton"},         {7110, "MoveBaseButton"},        {7120, "MoveRotButton"},
      {7130, "MoveMirrButton"},     {7140, "MoveScaleButton"},       {7220, "GridCopyButton"},
      {7300, "GroupHotButton"},     {7310, "GroupAddButton"},        {7320, "GroupOffButton"},
  };
  for (const auto& [id, button] : commands) {
    const TCommandInfo* info = FindCommand(id);
    ASSERT_NE(info, nullptr) << id;
    EXPECT_EQ(info->ButtonName, button) << id;
    EXPECT_NE(info->Make(), nullptr) << id;
  }
}

}  // namespace
