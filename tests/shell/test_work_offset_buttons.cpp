// The work-offset buttons G54 to G59 and CLR of the CUT and MILL tabs, pressed as a user
// would while a drawing command runs.
#include <gtest/gtest.h>

#include "docwindow/test_dispatcher_fixture.h"
#include "document/WorkOffsets.h"
#include "shell/MainForm.h"
#include "shell/WorkOffsetButtons.h"

using pvtest::J;
using platform::MsgResult;

namespace {

class WorkOffsetButtonTest : public pvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ClearWorkOffsets();
    TDocView::WorkOffsetNumber = 54;
    F().CamMode = 0;
    F().AcCommandExecute("LineButton");
  }
  void TearDown() override {
    ClearWorkOffsets();
    TDocView::WorkOffsetNumber = 54;
    F().CamMode = 0;
    EngineTest::TearDown();
  }
  static TMainForm& F() { return TheMainForm(); }
  static void Click(const std::string& name) { F().G54ButtonClick(name); }
  static const TMainForm::TControlState& Button(const std::string& name) {
    const TMainForm::TControlState* c = F().FindControl(name);
    EXPECT_NE(c, nullptr) << name;
    static const TMainForm::TControlState none;
    return c ? *c : none;
  }
  void Pick(int32_t i, double x, double y) {
    w->HoverState = i;
    Point(x, y, kEvPick);
  }
};

TEST_F(WorkOffsetButtonTest, TheButtonsStandOnBothTabsWithTheirNumbers) {
  for (const std::string& name : AllWorkOffsetButtonNames()) {
    const int n = WorkOffsetOfButton(name);
    EXPECT_EQ(Button(name).Tag, -n) << name;
    EXPECT_EQ(Button(name).Caption, "G" + std::to_string(n));
    EXPECT_EQ(Button(name).ImageIndex, n <= 56 ? 1 : 0) << name;
  }
  EXPECT_EQ(AllWorkOffsetButtonNames().size(), 12u);
  EXPECT_NE(F().FindControl("WorkNoClearButton"), nullptr);
  EXPECT_NE(F().FindControl("WorkNoClearButtonC"), nullptr);
}

TEST_F(WorkOffsetButtonTest, G54OutsideAJobRefusesWithItsMessage) {
  for (const char* name : {"G54Button", "G54cButton"}) {
    const int beeps = Beeps();
    Click(name);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(pvtest::Ui().LastBox(), J("G54は開始時に決定されます。"));
    EXPECT_EQ(F().CommandId, 1000);
    EXPECT_FALSE(Button(name).Down);
  }
  EXPECT_EQ(WorkOffsets()[0].Set, 0);
}

TEST_F(WorkOffsetButtonTest, G57EnteredTwiceReplacesThePointAndTheHints) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 3.25, .Y1 = 4, .X2 = 50, .Y2 = 4}, false);
  Click("G57Button");
  EXPECT_EQ(F().CommandId, -57);
  EXPECT_TRUE(Button("G57Button").Down);
  EXPECT_EQ(Prompt(), J("ワーク座標値【G57】を入力して下さい"));
  Point(10, 20.5, kEvEntry);
  EXPECT_EQ(F().CommandId, 1000);
  EXPECT_EQ(WorkOffsets()[3].Set, 1);
  EXPECT_EQ(WorkOffsets()[3].X, 10);
  EXPECT_EQ(WorkOffsets()[3].Y, 20.5);
  for (const char* name : {"G57Button", "G57cButton"}) {
    EXPECT_EQ(Button(name).Hint, "X10 : Y20.5");
    EXPECT_EQ(Button(name).ImageIndex, 1);
    EXPECT_FALSE(Button(name).Down);
  }
  EXPECT_EQ(TDocView::WorkOffsetNumber, 57);
  EXPECT_EQ(w->LocalOrigin.x, 10);

  // The second time the entered offset is shown first, then entered anew: a click on the
  // line's end takes that end exactly.
  w->LocalOrigin = {0, 0};
  TDocView::WorkOffsetNumber = 55;
  Click("G57cButton");
  EXPECT_EQ(F().CommandId, -57);
  EXPECT_EQ(TDocView::WorkOffsetNumber, 57);
  EXPECT_EQ(w->LocalOrigin.x, 10);
  EXPECT_EQ(w->LocalOrigin.y, 20.5);
  Pick(line, 3.3, 4.1);
  EXPECT_EQ(WorkOffsets()[3].X, 3.25);
  EXPECT_EQ(WorkOffsets()[3].Y, 4);
  for (const char* name : {"G57Button", "G57cButton"}) EXPECT_EQ(Button(name).Hint, "X3.25 : Y4");
  for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(WorkOffsets()[i].Set, 0) << i;
  EXPECT_EQ(F().CommandId, 1000);
}

TEST_F(WorkOffsetButtonTest, TheSuspendedCommandContinuesWithItsRubberBand) {
  Point(0, 0, kEvFreePoint);
  ASSERT_EQ(Step(), 2);
  ASSERT_EQ(w->RubberBandKind, 2);
  const std::string prompt = Prompt();
  Click("G55Button");
  EXPECT_EQ(F().CommandId, -55);
  Point(5, 5, kEvEntry);
  EXPECT_EQ(F().CommandId, 1000);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), prompt);
  EXPECT_EQ(w->RubberBandKind, 2);
  EXPECT_TRUE(Button("LineButton").Down);
  EXPECT_FALSE(Button("G55Button").Down);
  Point(10, 0, kEvFreePoint);
  ASSERT_EQ(LiveElements(), 1);
  EXPECT_EQ(w->Elements[0].D(0), 0);
  EXPECT_EQ(w->Elements[0].D(2), 10);
}

TEST_F(WorkOffsetButtonTest, ClearEmptiesAllSixAfterAsking) {
  for (int n : {55, 58}) {
    Click("G" + std::to_string(n) + "Button");
    Point(n, 1, kEvEntry);
  }
  pvtest::Ui().boxAnswers.push_back(MsgResult::Cancel);
  F().WorkNoClearButtonClick();
  EXPECT_EQ(pvtest::Ui().LastBox(), J("ワーク座標を全てクリアしますか？"));
  EXPECT_EQ(WorkOffsets()[1].Set, 1);
  pvtest::Ui().boxAnswers.push_back(MsgResult::Ok);
  F().WorkNoClearButtonClick();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(WorkOffsets()[i].Set, 0) << i;
  EXPECT_EQ(TDocView::WorkOffsetNumber, 54);
  for (const std::string& name : AllWorkOffsetButtonNames()) {
    EXPECT_EQ(Button(name).ImageIndex, WorkOffsetOfButton(name) == 54 ? 1 : 0) << name;
    EXPECT_TRUE(Button(name).Hint.empty()) << name;
  }
}

TEST_F(WorkOffsetButtonTest, InAJobTheButtonsSwitchTheOffsetInForce) {
  F().CamMode = 2;
  // Not entered: only a beep.
  const int beeps = Beeps();
  Click("G57Button");
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(F().CommandId, 1000);
  EXPECT_FALSE(Button("G57Button").Down);
  // Entered: the origin moves there, the images say which is in force, no command starts.
  WorkOffsets()[2] = {1, 7, 8, 0};
  TDocView::WorkOffsetNumber = 55;
  Click("G56cButton");
  EXPECT_EQ(F().CommandId, 1000);
  EXPECT_EQ(TDocView::WorkOffsetNumber, 56);
  EXPECT_EQ(w->LocalOrigin.x, 7);
  EXPECT_EQ(w->LocalOrigin.y, 8);
  EXPECT_EQ(Button("G55Button").ImageIndex, 1);
  EXPECT_EQ(Button("G56Button").ImageIndex, 2);
  EXPECT_EQ(Button("G56cButton").ImageIndex, 2);
}

}  // namespace

// The Qt main window: the rows stand on both CAM tabs, and a click goes to the handler.
#include <QApplication>
#include <QToolButton>

#include "shell/qt/MainWindow.h"

namespace {

class WorkOffsetTabs : public pvtest::AppTest {};

TEST_F(WorkOffsetTabs, BothCamTabsCarryTheRowAndAClickReachesTheHandler) {
  TMainForm& form = TheMainForm();
  form.Controls = TMainForm::InitialControls();
  form.CamMode = 0;
  TMainWindow w;
  for (int n = 54; n <= 59; ++n)
    for (const auto& [suffix, bar] : {std::pair{"Button", "ToolBar14"}, std::pair{"cButton", "ToolBar21"}}) {
      const QString name = QString("G%1%2").arg(n).arg(suffix);
      auto* b = w.findChild<QToolButton*>(name);
      ASSERT_NE(b, nullptr) << name.toStdString();
      EXPECT_EQ(b->parentWidget()->objectName(), bar) << name.toStdString();
      EXPECT_EQ(b->text(), QString("G%1").arg(n));
    }
  for (const char* clr : {"WorkNoClearButton", "WorkNoClearButtonC"}) {
    auto* b = w.findChild<QToolButton*>(clr);
    ASSERT_NE(b, nullptr) << clr;
    EXPECT_EQ(b->text(), "CLR");
  }
  w.findChild<QToolButton*>("G54cButton")->click();
  QApplication::processEvents();
  EXPECT_EQ(pvtest::Ui().LastBox(), J("G54は開始時に決定されます。"));
  pvtest::Ui().boxAnswers.push_back(MsgResult::Cancel);
  w.findChild<QToolButton*>("WorkNoClearButton")->click();
  EXPECT_EQ(pvtest::Ui().LastBox(), J("ワーク座標を全てクリアしますか？"));
}

}  // namespace
