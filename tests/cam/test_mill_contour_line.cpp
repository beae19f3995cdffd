// The MILL contour-line commands: a boss round a closed contour (9120) and one wall along an
// open contour (9121) cut level by level, each level's tool path standing off the contour by
// the tool radius, the finishing allowance and the wall's draft.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cam_command_fixture.h"
#include "nc_lines.h"
#include "cam/CamJob.h"
#include "cam/MillInfoDialogs.h"
#include "cam/MillNcWriter.h"
#include "cam/MillPost.h"
#include "document/WorkOffsets.h"
#include "platform/Paths.h"

namespace {
using Lines = std::vector<std::string>;
using pvtest::J;

class MillContourLine : public pvtest::CamCommandTest {
 protected:
  void SetUp() override {
    CamCommandTest::SetUp();
    // A MILL job at the origin; the tool last stood left of the work.
    MainForm().CamMode = 2;
    CamJob().CamStartPoint = {0, 0};
    CamJob().CamEndPoint = {-10, 2};
    // Down to Z -4 in steps of 2; an XY step of 1 per Z step of 2 leans the wall back by half
    // of what it rises.
    MillTool(-4, 1);
  }
  // The square 0..10 drawn anticlockwise; its bottom side's index.
  int32_t Square() { return CamCommandTest::Square(0, 0, 10, 10); }
  // The stage's lines without their key "00001".
  static Lines Unkeyed(const tgCamStge& st) {
    Lines out;
    for (const std::string& l : st.NcText) out.push_back(l.substr(5));
    return out;
  }
};

// The square's boss: the upper level 2 mm off the square (the tool radius 3 less the wall's
// lean of 1 over the 2 mm it rises), the lower one at the full radius, each run clockwise
// (G41: climb milling round the outside) from the corner nearest the tool, the second entered
// by a move outwards and a plunge.
TEST_F(MillContourLine, SquareBossGivesTwoLevelsAndTheirProgram) {
  const int32_t bottom = Square();
  Start("millMountButton");
  EXPECT_EQ(Prompt(), J("等高線の閉輪郭（山の裾）の要素を指示して下さい。"));
  Pick(bottom, 5, 1);
  ASSERT_EQ(ProcessList().size(), 1u);
  const tgCamStge& st = ProcessList()[0];
  const Lines want = {"T03", "{" + Head(), " G90G00X-2.Y0.", " G43Z10.H03S1000M03",
                      // level 1: Z -2, 2 mm off
                      " G01Z-2.F50", " G01X-2.Y10.F200", " G02X0.Y12.I2.J0.", " G01X10.Y12.",
                      " G02X12.Y10.I0.J-2.", " G01X12.Y0.", " G02X10.Y-2.I-2.J0.", " G01X0.Y-2.",
                      " G02X-2.Y0.I0.J2.",
                      // level 2: Z -4, 3 mm off
                      " G01X-3.Y0.", " G01Z-4.F50", " G01X-3.Y10.F200", " G02X0.Y13.I3.J0.", " G01X10.Y13.",
                      " G02X13.Y10.I0.J-3.", " G01X13.Y0.", " G02X10.Y-3.I-3.J0.", " G01X0.Y-3.",
                      " G02X-3.Y0.I0.J3.", " G00Z10."};
  EXPECT_EQ(Unkeyed(st), want);
  for (const std::string& l : st.NcText) EXPECT_EQ(l.substr(0, 5), "00001") << l;
  // The rapid to the start, eight pieces a level with the tool's circles, the link between.
  ASSERT_EQ(st.ClData.size(), 18u);
  EXPECT_EQ(st.ClData[0].Kind, 0);
  EXPECT_EQ(st.ClData[9].Kind, 1);
  for (size_t i : {1u, 5u, 10u, 17u}) EXPECT_EQ(st.ClData[i].V6, 3.0) << i;
  EXPECT_NEAR(st.PathLength, (40 + 2 * M_PI * 2) + 1 + (40 + 2 * M_PI * 3), 1e-9);
  EXPECT_EQ(MainForm().MillGrid.Tag, 1);
  EXPECT_EQ(MainForm().MillGrid.Cell(1, 0), J("等高線"));
  EXPECT_EQ(MainForm().MillGrid.Cell(2, 0), "T03");
  EXPECT_NE(std::find(st.NcText3.begin(), st.NcText3.end(), "LEVELS 2 DRAFT 0.5 OFFSET 2. -> 3."), st.NcText3.end());
  EXPECT_NEAR(CamJob().CamEndPoint.x, -3.0, 1e-9);
  EXPECT_NEAR(CamJob().CamEndPoint.y, 0.0, 1e-9);
  EXPECT_EQ(Step(), 1);  // ready for the next contour

  pvtest::Ui().fileAnswers.push_back(dir + "/boss.nc");
  cam::WriteMillNcProgram(*w, cam::TheMillPost());
  std::string text;
  platform::ReadFile(dir + "/boss.nc", text);
  Lines file = {"(POST=M.MP8 FILE=BOSS.NC)", "", "T03", Head()};
  for (size_t i = 2; i < want.size(); ++i) file.push_back(want[i].substr(1));
  file.push_back("");
  EXPECT_EQ(pvtest::SplitCrLf(text), file);
}

// The levels' depths and distances: equal passes of at most the Z step down to the end Z
// itself, the deepest at the tool radius plus the allowance, the higher ones nearer by the
// draft; an XY step never accepted leaves the wall upright.
TEST_F(MillContourLine, LevelsStepDownToTheEndDepthExactly) {
  struct Case {
    double endZ, zStep, xyStep, thick;
    Lines zWords;
    std::vector<double> offsets;  // top level first
  };
  const Case cases[] = {
      {-4, 2, 1, 0, {"G01Z-2.F50", "G01Z-4.F50"}, {2, 3}},
      {-4.3, 2, 0, 0.5, {"G01Z-1.433F50", "G01Z-2.867F50", "G01Z-4.3F50"}, {3.5, 3.5, 3.5}},
      {-4.3, 2, 0.3, 0, {"G01Z-1.433F50", "G01Z-2.867F50", "G01Z-4.3F50"}, {3 - 0.43, 3 - 0.215, 3}},
      {-1, 5, 2, -1, {"G01Z-1.F50"}, {2}},
  };
  const int32_t bottom = Square();
  for (const Case& k : cases) {
    ProcessList().clear();
    cam::TMillInfoDlg& d = cam::MillInfoDlg();
    d.EndZ = k.endZ, d.ZStep = k.zStep, d.XYStep = k.xyStep, d.Thick = k.thick;
    CamJob().CamEndPoint = {-10, 2};
    Start("millMountButton");
    Pick(bottom, 5, 1);
    ASSERT_EQ(ProcessList().size(), 1u) << k.endZ;
    const tgCamStge& st = ProcessList()[0];
    Lines zWords;
    for (const std::string& l : st.NcText)
      if (l.rfind("00001 G01Z", 0) == 0) zWords.push_back(l.substr(6));
    EXPECT_EQ(zWords, k.zWords) << k.endZ;
    // Each level (four sides and four corners) has its leftmost tool-centre line its offset
    // left of the square.
    std::vector<double> offsets;
    size_t pieces = 0;
    for (size_t i = 1; i < st.ClData.size(); ++i) {
      const tgClData& c = st.ClData[i];
      if (c.Kind < 101) continue;  // the links between levels
      if (pieces++ % 8 == 0) offsets.push_back(-1e9);
      if (c.Kind == 101) offsets.back() = std::max({offsets.back(), -c.V1, -c.V3});
    }
    ASSERT_EQ(offsets.size(), k.offsets.size()) << k.endZ;
    for (size_t i = 0; i < offsets.size(); ++i) EXPECT_NEAR(offsets[i], k.offsets[i], 1e-9) << k.endZ << " " << i;
  }
}

// One wall along an open contour: the tool on the left of the chained direction with G41
// (inside the L), lifted after each level; with G42 on its right.
TEST_F(MillContourLine, PartialWallRunsEachLevelAndLiftsBetween) {
  const int32_t a = Line(0, 0, 10, 0);
  Line(10, 0, 10, 10);
  Start("millOpenMountButton");
  EXPECT_EQ(Prompt(), J("部分等高線の輪郭（壁の裾）の要素を指示して下さい。"));
  Pick(a, 5, -1);  // travel along +X (the pick on the right) and on up the second side
  ASSERT_EQ(ProcessList().size(), 1u);
  EXPECT_EQ(Unkeyed(ProcessList()[0]),
            (Lines{"T03", "{" + Head(), " G90G00X0.Y2.", " G43Z10.H03S1000M03", " G01Z-2.F50", " G01X8.Y2.F200",
                   " G01X8.Y10.", " G00Z10.", " G00X0.Y3.", " G01Z-4.F50", " G01X7.Y3.F200", " G01X7.Y10.",
                   " G00Z10."}));
  EXPECT_EQ(MainForm().MillGrid.Cell(1, 0), J("部分等高線"));
  EXPECT_EQ(CamJob().CamEndPoint.x, 7.0);
  EXPECT_EQ(CamJob().CamEndPoint.y, 10.0);

  // G42: below the first side, 2 then 3 mm; a lone line is moved along its normal.
  CamJob().MillG41 = false;
  const int32_t lone = Line(0, 30, 10, 30);
  Start("millOpenMountButton");
  Pick(lone, 5, 29);
  ASSERT_EQ(ProcessList().size(), 2u);
  Lines moves;
  for (const std::string& l : ProcessList()[1].NcText)
    if (l.find("G01X") != std::string::npos || l.find("G00X") != std::string::npos) moves.push_back(l.substr(6));
  EXPECT_EQ(moves, (Lines{"G90G00X0.Y28.", "G01X10.Y28.F200", "G00X0.Y27.", "G01X10.Y27.F200"}));

  // A closed contour picked with it keeps the side of the chained direction: picked above the
  // bottom it runs clockwise, so G42 puts the tool inside, 2 then 3 mm in, lifted between.
  const int32_t bottom = Line(40, 0, 50, 0);
  Line(50, 0, 50, 10), Line(50, 10, 40, 10), Line(40, 10, 40, 0);
  Start("millOpenMountButton");
  Pick(bottom, 45, 1);
  ASSERT_EQ(ProcessList().size(), 3u);
  const tgCamStge& st = ProcessList()[2];
  EXPECT_EQ(std::count(st.NcText.begin(), st.NcText.end(), "00001 G00Z10."), 2);
  std::vector<std::pair<double, double>> boxes;  // each level's x range
  for (const tgClData& c : st.ClData) {
    if (c.Kind == 0) boxes.push_back({1e9, -1e9});  // the rapid before each level
    if (c.Kind == 101) boxes.back() = {std::min({boxes.back().first, c.V1, c.V3}), std::max({boxes.back().second, c.V1, c.V3})};
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NEAR(boxes[0].first, 42, 1e-9);
  EXPECT_NEAR(boxes[0].second, 48, 1e-9);
  EXPECT_NEAR(boxes[1].first, 43, 1e-9);
  EXPECT_NEAR(boxes[1].second, 47, 1e-9);
}

// Cancelling the milling values or the command leaves no stage and no row.
TEST_F(MillContourLine, CancelLeavesNothing) {
  const int32_t bottom = Square();
  for (const char* button : {"millMountButton", "millOpenMountButton"}) {
    cam::MillInfoPresenter() = [](cam::TMillInfoDlg&, cam::MillPostRecord&, TCamJob&) { return false; };
    Start(button);
    Pick(bottom, 5, 1);
    EXPECT_TRUE(ProcessList().empty()) << button;
    cam::MillInfoPresenter() = nullptr;
    Start(button);
    CommandDispatcher(w.get(), kEvStart);  // Esc before the pick
    EXPECT_TRUE(ProcessList().empty()) << button;
    EXPECT_EQ(MainForm().MillGrid.Tag, 0) << button;
    EXPECT_EQ(CamJob().CamEndPoint.x, -10.0) << button;
  }
  // The values accepted, the same pick makes the stage.
  cam::MillInfoPresenter() = [](cam::TMillInfoDlg&, cam::MillPostRecord&, TCamJob&) { return true; };
  Start("millMountButton");
  Pick(bottom, 5, 1);
  EXPECT_EQ(ProcessList().size(), 1u);
}

// A pick of nothing beeps and waits; an open chain is no boss; a draft that leaves no room
// for the upper level says so; outside a MILL job the commands only beep. None makes a stage.
TEST_F(MillContourLine, BadPicksSaySoAndMakeNothing) {
  const int32_t open = Line(0, 0, 10, 0);
  Line(10, 0, 10, 10);
  Start("millMountButton");
  int beeps = Beeps();
  Pick(-1, 50, 50);
  EXPECT_GT(Beeps(), beeps);
  EXPECT_EQ(Step(), 1);
  Pick(open, 5, 1);
  ASSERT_FALSE(pvtest::Ui().boxes.empty());
  EXPECT_EQ(pvtest::Ui().boxes.back().text, J("輪郭が閉じていません。"));
  EXPECT_TRUE(ProcessList().empty());

  // A square of 4 with a lean of 6 per 2: the upper level would stand 3 - 6 = 3 mm inside a
  // square of half width 2.
  const int32_t small = Line(20, 0, 24, 0);
  Line(24, 0, 24, 4), Line(24, 4, 20, 4), Line(20, 4, 20, 0);
  cam::MillInfoDlg().XYStep = 6;
  Start("millMountButton");
  Pick(small, 22, 1);
  EXPECT_EQ(pvtest::Ui().boxes.back().text, J("勾配が大きく、上の段の等高線ができません。"));
  EXPECT_TRUE(ProcessList().empty());
  EXPECT_EQ(MainForm().MillGrid.Tag, 0);

  MainForm().CamMode = 1;
  for (const char* button : {"millMountButton", "millOpenMountButton"}) {
    beeps = Beeps();
    Start(button);
    Pick(open, 5, 1);
    EXPECT_GT(Beeps(), beeps) << button;
  }
  EXPECT_TRUE(ProcessList().empty());
}

}  // namespace
