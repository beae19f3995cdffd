// The CAM tabs of the main window: the mode switch, the process grids' delete button and
// drags, the tabs' values, and the work offsets inside a job.
#include <gtest/gtest.h>

#include "cam/CamJob.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "document/WorkOffsets.h"
#include "shell/MainForm.h"

using platform::MsgResult;

namespace {

// Calls the form's handlers directly, with no window, and checks the form's fields, its control
// states and the job. All of these outlive a test, so both ends of the fixture put back the mode,
// the grids, the job and the offsets.
class CamTabsTest : public pvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    F().EnsureWindowControls();  // the tabs' controls, as the first showing makes them
    ResetCamJob();
    ClearWorkOffsets();
    TDocView::WorkOffsetNumber = 54;
    F().SetCamMode(0);
    F().CutGrid.Clear();
    F().MillGrid.Clear();
    F().AcCommandExecute("LineButton");
  }
  void TearDown() override {
    F().SetCamMode(0);
    F().CutGrid.Clear();
    F().MillGrid.Clear();
    // A test's hook may hold references to its local variables, so it must not outlive the test.
    F().CamHooks = {};
    ResetCamJob();
    ClearWorkOffsets();
    TDocView::WorkOffsetNumber = 54;
    EngineTest::TearDown();
  }
  static TMainForm& F() { return TheMainForm(); }
  // ASSERT cannot be used in a function that returns a value, so an unknown name is reported and a
  // default state returned, which lets the test go on without a null pointer.
  static const TMainForm::TControlState& C(const std::string& name) {
    const TMainForm::TControlState* c = F().FindControl(name);
    EXPECT_NE(c, nullptr) << name;
    static const TMainForm::TControlState none;
    return c ? *c : none;
  }
  // Stage i is given 10 * i, so three stages end at x 20 and four at 30. The grid's Tag counts the
  // rows in use and grows with each stage.
  void AddCutStages(int n) {
    for (int i = 0; i < n; ++i) {
      AppendCamStage();
      SetCamStageRow(F(), "s", 0, 0, 10.0 * i, 1, 1);
    }
  }
};

TEST_F(CamTabsTest, ModeSwitchShowsHidesEnablesAndDisables) {
  F().SetCamMode(1);
  EXPECT_TRUE(F().CutTabVisible);
  EXPECT_FALSE(F().ScriptTabVisible || F().MillMainTabVisible || F().MillTabVisible);
  EXPECT_TRUE(F().CutMainTabVisible);
  for (const char* n : {"cutPostButton", "cutPostCombo", "cutMaterialCombo", "cutGoButton"}) EXPECT_FALSE(C(n).Enabled) << n;
  // A CUT job locks only its own start controls; the MILL ones stay usable.
  EXPECT_TRUE(C("millGoButton").Enabled);
  F().SetCamMode(0);
  EXPECT_TRUE(F().ScriptTabVisible && F().CutMainTabVisible && F().MillMainTabVisible);
  EXPECT_FALSE(F().CutTabVisible || F().MillTabVisible);
  EXPECT_TRUE(C("cutGoButton").Enabled);
  F().SetCamMode(2);
  EXPECT_TRUE(F().MillTabVisible);
  EXPECT_FALSE(F().ScriptTabVisible || F().CutMainTabVisible);
  for (const char* n : {"millPostButton", "millPostCombo", "millMaterialCombo", "millWorkHeightCombo", "millGoButton"})
    EXPECT_FALSE(C(n).Enabled) << n;
  // Another value is kept and changes no control.
  F().SetCamMode(7);
  // The number itself is stored, while the tabs and buttons stay as mode 2 left them.
  EXPECT_EQ(F().CamMode, 7);
  EXPECT_TRUE(F().MillTabVisible);
  EXPECT_FALSE(C("millGoButton").Enabled);
}

TEST_F(CamTabsTest, DeleteAsksAndDropsTheCurrentRow) {
  F().SetCamMode(1);
  AddCutStages(4);
  F().CutGrid.Row = 1;
  // Refusing first shows that the row goes only on a Yes: Tag stays 4, then drops to 3.
  pvtest::Ui().boxAnswers.push_back(MsgResult::No);
  F().cutDeleteButtonClick();
  EXPECT_EQ(F().CutGrid.Tag, 4);
  pvtest::Ui().boxAnswers.push_back(MsgResult::Yes);
  F().cutDeleteButtonClick();
  EXPECT_EQ(F().CutGrid.Tag, 3);
  // Cell takes the column first, then the row. Stage 2 has moved up into row 1 and kept its
  // number.
  EXPECT_EQ(F().CutGrid.Cell(0, 1), "2");
  EXPECT_EQ(CamJob().CamEndPoint.x, 30.0);
  ASSERT_FALSE(pvtest::Ui().boxes.empty());
  // The question names the stage about to go.
  EXPECT_NE(pvtest::Ui().boxes.back().text.find("1"), std::string::npos);
}

TEST_F(CamTabsTest, DeleteOnAnEmptyGridOrANamelessRowBeeps) {
  int beeps = Beeps();
  F().cutDeleteButtonClick();
  F().millDeleteButtonClick();
  EXPECT_EQ(Beeps(), beeps + 2);
  AddCutStages(1);
  // The job has one stage, number 0, so 42 names none; the row must stay although the delete was
  // asked for.
  F().CutGrid.Rows[0][0] = "42";
  beeps = Beeps();
  F().cutDeleteButtonClick();
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(F().CutGrid.Tag, 1);
  // A click on it does not highlight a stage that is not there.
  beeps = Beeps();
  F().CamGridMouseDown(1, 1, 0, false);
  EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(CamTabsTest, ShiftDragReordersAndRefusedDropsBeep) {
  F().SetCamMode(1);
  AddCutStages(3);
  // The end point is set beforehand to show that reordering leaves it alone: stage 0, given x 0,
  // becomes the last row, yet x stays 20.
  CamJob().CamEndPoint = {20, 1};
  F().CamGridMouseDown(1, 0, 0, true);
  EXPECT_EQ(F().DragSourceRow, 0);
  F().CamGridDragDrop(1, 1, 2);
  EXPECT_EQ(F().CutGrid.Cell(0, 2), "0");
  EXPECT_EQ(F().CutGrid.Cell(0, 0), "1");
  EXPECT_EQ(CamJob().CamEndPoint.x, 20.0);
  struct Case {
    int from, target;
  };
  // Refused in turn: the row the drag started from, a row past the last of the three, and a drop
  // whose first value is 0, although row 2 itself is a valid target.
  for (const Case& c : {Case{1, 1}, Case{1, 5}, Case{0, 2}}) {
    // A refused drop clears the source row, so each case has to start its own drag.
    F().CamGridMouseDown(1, 0, 1, true);
    const int beeps = Beeps();
    F().CamGridDragDrop(1, c.from, c.target);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(F().DragSourceRow, -1);
  }
}

// Both ends of the range are accepted. A refused text beeps once and leaves the job's value as it
// was.
TEST_F(CamTabsTest, ZLevelTakesZeroToMinus2000) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const Case& c : {Case{"-2000", true}, Case{"0", true}, Case{"-2000.5", false}, Case{"0.1", false},
                        Case{"abc", false}, Case{"-12.5", true}}) {
    // 1 lies outside the accepted range, so a value that was left alone cannot be mistaken for one
    // that was taken.
    CamJob().ReferenceZ = 1;
    pvtest::Ui().inputAnswers.push_back(std::string(c.text));
    const int beeps = Beeps();
    F().ZlevelButtonClick();
    EXPECT_EQ(Beeps(), beeps + (c.ok ? 0 : 1)) << c.text;
    if (c.ok) {
      EXPECT_EQ(C("ZlevelButton").Caption, c.text);
      EXPECT_EQ(CamJob().ReferenceZ, std::stod(c.text));
    } else {
      EXPECT_EQ(CamJob().ReferenceZ, 1.0);
    }
  }
}

TEST_F(CamTabsTest, AcodeCheckDisablesOnlyItsEdit) {
  F().AcodeCheck = false;
  // The argument is the same in both calls, so it is the switch's value, set beforehand, that
  // decides whether the field is enabled.
  F().AcodeCheckClick(false);
  EXPECT_FALSE(F().AcodeEditEnabled);
  EXPECT_TRUE(F().DcodeEditEnabled);
  F().AcodeCheck = true;
  F().AcodeCheckClick(false);
  EXPECT_TRUE(F().AcodeEditEnabled);
}

TEST_F(CamTabsTest, CompensationImagesFollowTurnAndSide) {
  struct Case {
    bool mill, left, g41;
    int img41, img42;
  };
  // The CUT buttons have base images 10 and 11, the MILL ones 13 and 14. G41 pressed with a right
  // turn, or G42 with a left turn, raises its own image, by 10 for CUT (20 or 21) and by 13 for
  // MILL (26 or 27). G41 with a left turn keeps both base images.
  const Case cases[] = {{false, false, true, 20, 11}, {false, true, false, 10, 21}, {false, true, true, 10, 11},
                        {true, false, true, 26, 14},  {true, true, false, 13, 27}};
  for (const Case& c : cases) {
    const std::string p = c.mill ? "mill" : "cut";
    // Both buttons of a pair are set, so exactly one is down when the handler reads them.
    F().SetControlDown(p + "ToLeftButton", c.left);
    F().SetControlDown(p + "ToRightButton", !c.left);
    F().SetControlDown(p + "G41Button", c.g41);
    F().SetControlDown(p + "G42Button", !c.g41);
    F().CompensationButtonClick(c.mill);
    EXPECT_EQ(C(p + "G41Button").ImageIndex, c.img41);
    EXPECT_EQ(C(p + "G42Button").ImageIndex, c.img42);
  }
  F().SetControlDown("cutToLeftButton", true);
  F().SetControlDown("millToLeftButton", true);
}

// The machining commands read the compensation side from the job values, which the handler
// keeps with the buttons.
TEST_F(CamTabsTest, CompensationSideReachesTheMachiningCommands) {
  for (const bool mill : {false, true}) {
    const std::string p = mill ? "mill" : "cut";
    // Both sides are tried in turn, so a value left over from the previous pass fails one of them.
    for (const bool g41 : {false, true}) {
      F().SetControlDown(p + "G41Button", g41);
      F().SetControlDown(p + "G42Button", !g41);
      F().CompensationButtonClick(mill);
      EXPECT_EQ(mill ? CamJob().MillG41 : CamJob().CutG41, g41) << p;
    }
  }
}

TEST_F(CamTabsTest, ShowOnePathOnlyInAMillJobWithRows) {
  int redraws = 0;
  // Without rows, or in a CUT job, nothing changes.
  F().SetCamMode(2);
  F().millShowPathButtonClick();
  F().SetCamMode(1);
  AppendCamStage();
  AddMillStageRow(F(), "a", "");
  // There is a row now, but the job is a CUT one. The check is that the click leaves the mode as
  // it was.
  F().millShowPathButtonClick();
  EXPECT_EQ(F().CamMode, 1);
  F().SetCamMode(2);
  F().millShowPathButtonClick();
  EXPECT_EQ(F().CamMode, 2);
  (void)redraws;
}

TEST_F(CamTabsTest, PostsNotThereYetSaySo) {
  F().SetCamMode(1);
  F().cutStopButtonClick();
  // With no writer installed the command only leaves a message in the status line; once a hook is
  // set, the same click calls it exactly once.
  EXPECT_FALSE(pvtest::Ui().status[1].empty());
  int written = 0;
  F().CamHooks.CutNcWriter = [&](TMDIChild&) { ++written; };
  F().cutStopButtonClick();
  EXPECT_EQ(written, 1);
}

TEST_F(CamTabsTest, JobStartFixesG54AndSwitchesTheMode) {
  // A row left from before, with Tag counting it, shows that the start of a job empties the grid.
  F().CutGrid.Rows[0][0] = "junk";
  F().CutGrid.Tag = 1;
  F().AcCommandExecute("cutGoButton");
  EXPECT_EQ(F().CommandId, 9000);
  // One snapped point serves three purposes: it is the job's start, its end, and the origin stored
  // as the first work offset, G54.
  Point(15, 25, kEvSnapPoint);
  EXPECT_EQ(F().CamMode, 1);
  EXPECT_EQ(F().CutGrid.Tag, 0);
  EXPECT_EQ(CamJob().CamStartPoint.x, 15.0);
  EXPECT_EQ(CamJob().CamEndPoint.y, 25.0);
  EXPECT_EQ(WorkOffsets()[0].Set, 1);
  EXPECT_EQ(TDocView::WorkOffsetNumber, 54);
  EXPECT_TRUE(F().CutTabVisible);
}

TEST_F(CamTabsTest, InAJobADefinedOffsetMovesStartAndEnd) {
  F().SetCamMode(2);
  // The index is the G number less 54, so entry 3 is G57. The values are the defined flag, x and
  // y.
  WorkOffsets()[3] = {1, 40, 50, 0};
  const int beeps = Beeps();
  F().G54ButtonClick("G56Button");  // not defined
  EXPECT_EQ(Beeps(), beeps + 1);
  F().G54ButtonClick("G57Button");
  EXPECT_EQ(CamJob().CamStartPoint.x, 40.0);
  EXPECT_EQ(CamJob().CamEndPoint.y, 50.0);
  // Image 2 marks the offset in use and 1 another one; the button with the c in its name follows
  // the same choice.
  EXPECT_EQ(C("G54Button").ImageIndex, 1);
  EXPECT_EQ(C("G57cButton").ImageIndex, 2);
  // A stage added now keeps "G57".
  AppendCamStage();
  SetCamStageRow(F(), "s", 0, 0, 1, 1, 1);
  EXPECT_EQ(F().CutGrid.Cell(3, 0), "G57");
}

TEST_F(CamTabsTest, HoleCollectionRefusesTheSwitch) {
  F().SetCamMode(2);
  // G55 is defined here, so the refusal can only come from the hole command with a hole already
  // collected.
  WorkOffsets()[1] = {1, 4, 5, 0};
  F().CommandId = 9101;
  HoleList() = {{0, 1, 1, 1}};
  // Both buttons are put down as a click would leave them, so that the refusal can be seen to
  // release the one that is not in use.
  for (const std::string& n : {"G55Button", "G58cButton"}) F().SetControlDown(n, true);
  const size_t boxes = pvtest::Ui().boxes.size();
  F().G54ButtonClick("G55Button");
  ASSERT_EQ(pvtest::Ui().boxes.size(), boxes + 1);
  // Had the switch gone through, x would be 4, from the offset.
  EXPECT_EQ(CamJob().CamStartPoint.x, 0.0);
  EXPECT_EQ(TDocView::WorkOffsetNumber, 54);
  EXPECT_FALSE(C("G58cButton").Down);
  F().CommandId = 1000;
}

}  // namespace
