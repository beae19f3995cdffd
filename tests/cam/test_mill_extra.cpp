// The mouse mill and the finishing-in commands of the MILL tab: the stage a few clicks or a
// simple rectangle make, its NC lines through the MILL writer, and what cancel and bad input
// leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cam_command_fixture.h"
#include "nc_lines.h"
#include "cam/CamJob.h"
#include "cam/CamMachining.h"
#include "cam/MillInfoDialogs.h"
#include "cam/MillNcWriter.h"
#include "cam/MillPost.h"
#include "document/WorkOffsets.h"
#include "platform/Paths.h"

namespace {
using Lines = std::vector<std::string>;
using pvtest::J;

class MillExtra : public pvtest::CamCommandTest {
 protected:
  // A MILL job started at (x, y) with the fixture's tool, cut down to `endZ`.
  void Job(double x, double y, double endZ = -2) {
    MainForm().CamMode = 2;
    CamJob().CamStartPoint = CamJob().CamEndPoint = {x, y};
    MillTool(endZ);
  }
  // The square (0, 0)-(20, 20); its bottom side.
  int32_t Square() { return CamCommandTest::Square(0, 0, 20, 20); }
  Lines Written() {
    pvtest::Ui().fileAnswers.push_back(dir + "/p.nc");
    cam::WriteMillNcProgram(*w, cam::TheMillPost());
    std::string b;
    platform::ReadFile(dir + "/p.nc", b);
    return pvtest::SplitCrLf(b);
  }
  static bool HasInfo(const tgCamStge& st, const std::string& line) {
    return std::find(st.NcText3.begin(), st.NcText3.end(), line) != st.NcText3.end();
  }
};

// The low and high coordinate each pass of a stage's path records reaches; a pass ends where
// a move joins the next one (a move across, not along the wall) or a rapid starts.
std::vector<std::pair<double, double>> PassBoxes(const tgCamStge& st, double wallLength) {
  std::vector<std::pair<double, double>> boxes;
  bool open = false;
  for (const tgClData& d : st.ClData) {
    if (d.Kind == 0) open = false;
    if (d.Kind != 101 && d.Kind != 102 && d.Kind != 103) continue;
    if (d.Kind == 101 && std::hypot(d.V3 - d.V1, d.V4 - d.V2) < wallLength / 4) {
      open = false;
      continue;
    }
    if (!open) boxes.emplace_back(1e9, -1e9), open = true;
    const double r = d.Kind == 101 ? 0 : d.V3;
    for (double v : {d.V1 - r, d.V2 - r, d.Kind == 101 ? d.V3 : d.V1 + r, d.Kind == 101 ? d.V4 : d.V2 + r})
      boxes.back().first = std::min(boxes.back().first, v), boxes.back().second = std::max(boxes.back().second, v);
  }
  return boxes;
}

// ------------------------------------------------------------------ 9114

TEST_F(MillExtra, FinishInStepsFromTheAllowanceToTheWallOfARectangle) {
  Job(-10, -10);
  cam::MillInfoDlg().Thick = 1, cam::MillInfoDlg().XYStep = 0.5;  // two passes of 0.5
  MainForm().SetControlDown("millToLeftButton", true);
  CamJob().MillG41 = true;  // anticlockwise: the tool inside
  const int32_t bottom = Square();
  Start("millOikomiButton");
  Pick(bottom, 5, 1);
  ASSERT_EQ(ProcessList().size(), 1u);
  const tgCamStge& st = ProcessList()[0];
  EXPECT_EQ(st.NcText, (Lines{"00001T03", "00001{" + Head(), "00001 G90G00X13.5Y13.5", "00001 G43Z10.H03S1000M03",
                              "00001 G01Z-2.F50", "00001 G01X26.5Y13.5F200", "00001 G01X26.5Y26.5",
                              "00001 G01X13.5Y26.5", "00001 G01X13.5Y13.5", "00001 G01X13.Y13.", "00001 G01X27.Y13.",
                              "00001 G01X27.Y27.", "00001 G01X13.Y27.", "00001 G01X13.Y13.", "00001 G00Z10."}));
  // A rapid to the start, the first pass, the step in to the wall, the wall.
  ASSERT_EQ(st.ClData.size(), 10u);
  EXPECT_EQ(st.ClData[0].Kind, 0);
  for (size_t i = 1; i < st.ClData.size(); ++i) EXPECT_EQ(st.ClData[i].Kind, 101) << i;
  EXPECT_TRUE(HasInfo(st, "FINISH 2 STEP 0.5 ALLOWANCE 1."));
  EXPECT_EQ(MainForm().MillGrid.Tag, 1);
  EXPECT_EQ(MainForm().MillGrid.Cell(1, 0), J("追い込み加工"));
  EXPECT_EQ(MainForm().MillGrid.Cell(2, 0), "T03");
  EXPECT_NEAR(CamJob().CamEndPoint.x, 3.0, 1e-9);
  EXPECT_NEAR(CamJob().CamEndPoint.y, 3.0, 1e-9);
  EXPECT_EQ(Step(), 1);  // ready for the next contour

  EXPECT_EQ(Written(), (Lines{"(POST=M.MP8 FILE=P.NC)", "", "T03", Head(), "G90G00X13.5Y13.5", "G43Z10.H03S1000M03",
                              "G01Z-2.F50", "G01X26.5Y13.5F200", "G01X26.5Y26.5", "G01X13.5Y26.5", "G01X13.5Y13.5",
                              "G01X13.Y13.", "G01X27.Y13.", "G01X27.Y27.", "G01X13.Y27.", "G01X13.Y13.", "G00Z10.",
                              ""}));
}

// The passes lie on the G41/G42 side, the allowance is the dialog's (the post's standard one
// until the dialog is accepted; none when negative), and the steps are equal and no wider than
// the XY step.
TEST_F(MillExtra, FinishInPassesFollowSideAllowanceAndStep) {
  struct Case {
    bool g41, accepted;
    double thick, standard, xyStep;
    std::string info;
    std::vector<double> offsets;  // of each pass from the wall line, outermost first
  };
  const Case cases[] = {
      {true, true, 1, 0, 0.5, "FINISH 2 STEP 0.5 ALLOWANCE 1.", {3.5, 3}},
      {false, true, 1, 0, 0.5, "FINISH 2 STEP 0.5 ALLOWANCE 1.", {3.5, 3}},
      {true, true, 0, 0.4, 0.5, "FINISH 1 STEP 0. ALLOWANCE 0.", {3}},
      {true, false, 0, 0.4, 0.5, "FINISH 1 STEP 0.4 ALLOWANCE 0.4", {3}},
      {true, false, 0, 4, 0.5, "FINISH 1 STEP 0. ALLOWANCE 0.", {3}},  // more than the radius: not taken
      {true, true, -0.5, 0, 0.5, "FINISH 1 STEP 0. ALLOWANCE 0.", {3}},
      {true, true, 1, 0.4, 0.3, "FINISH 4 STEP 0.25 ALLOWANCE 1.", {3.75, 3.5, 3.25, 3}},
  };
  MainForm().SetControlDown("millToLeftButton", true);
  const int32_t bottom = Square();
  for (const Case& k : cases) {
    const std::string at = k.info + (k.g41 ? " G41" : " G42");
    ProcessList().clear();
    Job(-10, -10);
    cam::TMillInfoDlg& d = cam::MillInfoDlg();
    d.Thick = k.thick, d.XYStep = k.xyStep;
    if (!k.accepted) d.RapidZ = d.EndZ = 0;
    cam::TheMillPost().SetStndThick(k.standard);
    CamJob().MillG41 = k.g41;
    Start("millOikomiButton");
    Pick(bottom, 5, 1);
    ASSERT_EQ(ProcessList().size(), 1u) << at;
    const tgCamStge& st = ProcessList()[0];
    EXPECT_TRUE(HasInfo(st, k.info)) << at;
    const auto boxes = PassBoxes(st, 20);
    ASSERT_EQ(boxes.size(), k.offsets.size()) << at;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // Inside the square the box shrinks by the offset; outside it grows.
      const double o = k.g41 ? k.offsets[i] : -k.offsets[i];
      EXPECT_NEAR(boxes[i].first, o, 1e-6) << at << " pass " << i;
      EXPECT_NEAR(boxes[i].second, 20 - o, 1e-6) << at << " pass " << i;
    }
  }
}

TEST_F(MillExtra, FinishInRefusesAnOpenContourAndWorksOnlyInAMillJob) {
  Job(-10, -10);
  const int32_t a = Line(0, 0, 20, 0);
  Line(20, 0, 20, 20);
  Start("millOikomiButton");
  Pick(a, 5, 1);
  EXPECT_TRUE(ProcessList().empty());
  EXPECT_EQ(pvtest::Ui().LastBox(), J("輪郭が閉じていません。"));
  EXPECT_EQ(Step(), 1);  // started again: another contour may be picked
  EXPECT_EQ(MainForm().MillGrid.Tag, 0);

  MainForm().CamMode = 1;  // a CUT job
  const int beeps = Beeps();
  Start("millOikomiButton");
  EXPECT_EQ(Step(), 0);
  Pick(a, 5, 1);
  EXPECT_GT(Beeps(), beeps);
  EXPECT_TRUE(ProcessList().empty());
}

// ------------------------------------------------------------------ 9115

TEST_F(MillExtra, PartialFinishInCutsEachPassTheSameWayAlongAnOpenContour) {
  Job(-10, -10);
  cam::MillInfoDlg().Thick = 1, cam::MillInfoDlg().XYStep = 0.5;
  MainForm().SetControlDown("millToLeftButton", true);
  CamJob().MillG41 = true;  // left of travel: inside the corner
  const int32_t a = Line(40, 0, 60, 0);
  Line(60, 0, 60, 20);
  Start("millOpenOikomiButton");
  Pick(a, 45, 1);
  ASSERT_EQ(ProcessList().size(), 1u);
  const tgCamStge& st = ProcessList()[0];
  EXPECT_EQ(st.NcText,
            (Lines{"00001T03", "00001{" + Head(), "00001 G90G00X50.Y13.5", "00001 G43Z10.H03S1000M03",
                   "00001 G01Z-2.F50", "00001 G01X66.5Y13.5F200", "00001 G01X66.5Y30.", "00001 G00Z10.",
                   "00001 G00X50.Y13.", "00001 G01Z-2.F50", "00001 G01X67.Y13.F200", "00001 G01X67.Y30.",
                   "00001 G00Z10."}));
  // The rapid to the start, the first pass, the rapid back, the pass on the wall.
  std::vector<int16_t> kinds;
  for (const tgClData& d : st.ClData) kinds.push_back(d.Kind);
  EXPECT_EQ(kinds, (std::vector<int16_t>{0, 101, 101, 0, 101, 101}));
  EXPECT_TRUE(HasInfo(st, "FINISH 2 STEP 0.5 ALLOWANCE 1."));
  EXPECT_EQ(MainForm().MillGrid.Cell(1, 0), J("部分追い込み加工"));
  EXPECT_NEAR(CamJob().CamEndPoint.x, 57.0, 1e-9);
  EXPECT_NEAR(CamJob().CamEndPoint.y, 20.0, 1e-9);
}

// ------------------------------------------------------------------ 9113

TEST_F(MillExtra, MouseMillCutsThroughTheGivenPointsAndLiftsOnShift) {
  Job(-10, -10);
  Start("millMouseButton");
  EXPECT_EQ(CamJob().CamToolDiameter, 6.0);  // the band sweeps the tool in use
  Point(0, 0, kEvSnapPoint);
  EXPECT_EQ(w->RubberBandKind, 40);
  EXPECT_EQ(CamJob().BandAnchor.x, 0.0);
  Point(10, 0, kEvSnapPoint);
  SetShiftHeld(true);
  Point(10, 10, kEvSnapPoint);  // reached with the tool lifted
  SetShiftHeld(false);
  Point(20, 10, kEvSnapPoint);
  EXPECT_EQ(CamJob().BandAnchor.x, 20.0);
  EXPECT_EQ(CamJob().BandAnchor.y, 10.0);
  ASSERT_EQ(HoleList().size(), 4u);
  std::vector<int> flags;
  for (const tgHole& h : HoleList()) flags.push_back(h.Flag);
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 1, 0}));
  EXPECT_TRUE(ProcessList().empty());

  CommandDispatcher(w.get(), kEvEnd);
  ASSERT_EQ(ProcessList().size(), 1u);
  const tgCamStge& st = ProcessList()[0];
  EXPECT_EQ(st.NcText, (Lines{"00001T03", "00001{" + Head(), "00001 G90G00X10.Y10.", "00001 G43Z10.H03S1000M03",
                              "00001 G01Z-2.F50", "00001 G01X20.Y10.F200", "00001 G00Z10.", "00001 G00X20.Y20.",
                              "00001 G01Z-2.F50", "00001 G01X30.Y20.F200", "00001 G00Z10."}));
  std::vector<int16_t> kinds;
  for (const tgClData& d : st.ClData) kinds.push_back(d.Kind);
  EXPECT_EQ(kinds, (std::vector<int16_t>{0, 101, 0, 101}));
  // The lifted move, dashed.
  EXPECT_EQ(st.ClData[2].V1, 10.0);
  EXPECT_EQ(st.ClData[2].V4, 10.0);
  EXPECT_TRUE(HasInfo(st, "MOUSE 2 RAPID 1"));
  EXPECT_EQ(MainForm().MillGrid.Cell(1, 0), J("マウスミル"));
  EXPECT_EQ(CamJob().CamEndPoint.x, 20.0);
  EXPECT_EQ(CamJob().CamEndPoint.y, 10.0);
  EXPECT_TRUE(HoleList().empty());
  EXPECT_EQ(Step(), 1);

  EXPECT_EQ(Written(), (Lines{"(POST=M.MP8 FILE=P.NC)", "", "T03", Head(), "G90G00X10.Y10.", "G43Z10.H03S1000M03",
                              "G01Z-2.F50", "G01X20.Y10.F200", "G00Z10.", "G00X20.Y20.", "G01Z-2.F50",
                              "G01X30.Y20.F200", "G00Z10.", ""}));
}

TEST_F(MillExtra, MouseMillBackspaceStraightMovesAndNothingToCut) {
  Job(-10, -10);
  MainForm().MillMouseCtrlDown = true;  // every move level or plumb, as the band shows it
  Start("millMouseButton");
  // Enter before a cutting move says so and keeps what was given.
  Point(0, 0, kEvSnapPoint);
  CommandDispatcher(w.get(), kEvEnd);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("切削する移動がありません。"));
  EXPECT_TRUE(ProcessList().empty());
  EXPECT_EQ(HoleList().size(), 1u);
  Point(10, 3, kEvSnapPoint);   // more across than up: level
  Point(13, 13, kEvSnapPoint);  // more up: plumb
  ASSERT_EQ(HoleList().size(), 3u);
  EXPECT_EQ(HoleList()[1].Y, 0.0);
  EXPECT_EQ(HoleList()[2].X, 10.0);
  const int beeps = Beeps();
  Point(10, 13, kEvSnapPoint);  // no move at all
  EXPECT_EQ(Beeps(), beeps + 1);
  // Backspace takes the last point back and the band starts again from the one before.
  CommandDispatcher(w.get(), kEvBackspace);
  ASSERT_EQ(HoleList().size(), 2u);
  EXPECT_EQ(CamJob().BandAnchor.x, 10.0);
  EXPECT_EQ(CamJob().BandAnchor.y, 0.0);
  CommandDispatcher(w.get(), kEvEnd);
  ASSERT_EQ(ProcessList().size(), 1u);
  EXPECT_EQ(ProcessList()[0].EndX, 10.0);
  EXPECT_EQ(ProcessList()[0].EndY, 0.0);
  EXPECT_DOUBLE_EQ(ProcessList()[0].PathLength, 10.0);
}

// ------------------------------------------------------------------ all three

// Cancel in the milling information dialog leaves the command at its start: a click asks
// again and nothing is made; starting again (Esc) drops the mouse mill's points.
TEST_F(MillExtra, CancelLeavesNothing) {
  Job(-10, -10);
  MainForm().SetControlDown("millToLeftButton", true);
  const int32_t bottom = Square();
  // A dialog never accepted: the finishing-in commands show the post's standard allowance.
  cam::MillInfoDlg().RapidZ = cam::MillInfoDlg().EndZ = 0;
  cam::TheMillPost().SetStndThick(0.3);
  int asked = 0;
  std::string thick;
  cam::MillInfoPresenter() = [&](cam::TMillInfoDlg& d, cam::MillPostRecord&, TCamJob&) {
    ++asked;
    thick = d.EditThick.Text;
    return false;
  };
  for (const char* button : {"millOikomiButton", "millOpenOikomiButton", "millMouseButton"}) {
    asked = 0;
    Start(button);
    if (std::string(button) != "millMouseButton") EXPECT_EQ(thick, "0.3") << button;
    Pick(bottom, 5, 1);
    Point(30, 30, kEvSnapPoint);
    CommandDispatcher(w.get(), kEvEnd);
    EXPECT_GE(asked, 2) << button;
    EXPECT_EQ(Step(), 0) << button;
    EXPECT_TRUE(ProcessList().empty()) << button;
    EXPECT_TRUE(HoleList().empty()) << button;
  }
  cam::MillInfoPresenter() = nullptr;
  Start("millMouseButton");
  Point(0, 0, kEvSnapPoint), Point(5, 0, kEvSnapPoint);
  CommandDispatcher(w.get(), kEvStart);
  EXPECT_TRUE(HoleList().empty());
  EXPECT_TRUE(ProcessList().empty());
  EXPECT_EQ(MainForm().MillGrid.Tag, 0);
}

TEST_F(MillExtra, TheButtonsStartTheirCommands) {
  for (const auto& [id, button] : {std::pair{9113, "millMouseButton"}, std::pair{9114, "millOikomiButton"},
                                   std::pair{9115, "millOpenOikomiButton"}}) {
    const TCommandInfo* info = FindCommand(id);
    ASSERT_NE(info, nullptr) << id;
    EXPECT_EQ(info->ButtonName, button);
  }
}

}  // namespace
