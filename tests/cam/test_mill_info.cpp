// The milling information and process information dialogs.
#include <gtest/gtest.h>

#include "cam/MillInfoDialogs.h"
#include "support/TestEnv.h"

namespace {
using namespace cam;

// Holds one tool in slot 0 (type 8, diameter 10, L1 30) and a dialog filled so that OK accepts it.
// A test then alters the edit it is about, so a refusal can come from that edit alone.
class MillInfo : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetCamJob();
    rec.Tool(0).SetToolType(8);
    rec.Tool(0).SetDia(10);
    rec.Tool(0).SetL1(30);
    rec.Tool(0).SetHelicalFac(0.8);
    d = TMillInfoDlg{};
    d.ToolIndex = 0;
    // A disabled edit is skipped by OkBtnClick, so these five may stay empty until a test enables
    // one.
    for (TMillInfoDlg::TEdit* e : {&d.EditThick, &d.EditStartZ, &d.EditEndZ, &d.EditXYStep, &d.EditZStep})
      e->Enabled = false;
    d.EditRapidZ.Text = "5";
    for (TMillInfoDlg::TEdit* e : {&d.EditS, &d.EditF, &d.EditZF, &d.EditT, &d.EditD, &d.EditH, &d.EditM})
      e->Text = "1";
  }
  void TearDown() override { ResetCamJob(); }
  MillPostRecord rec;
  TMillInfoDlg d;
};

TEST_F(MillInfo, RangesOfATenMillimetreTool) {
  struct Case {
    TMillInfoDlg::TEdit TMillInfoDlg::*edit;
    const char* text;
    bool ok;
  };
  // Values sit on both sides of a limit: for the diameter 10 tool a thickness of 5 or -5 passes
  // and 5.01 fails, an XY step may reach 10, and a Z step 200.
  const Case cases[] = {
      {&TMillInfoDlg::EditThick, "5", true},    {&TMillInfoDlg::EditThick, "-5", true},
      {&TMillInfoDlg::EditThick, "5.01", false}, {&TMillInfoDlg::EditXYStep, "0.01", true},
      {&TMillInfoDlg::EditXYStep, "10", true},   {&TMillInfoDlg::EditXYStep, "10.5", false},
      {&TMillInfoDlg::EditZStep, "200", true},   {&TMillInfoDlg::EditZStep, "200.1", false},
      {&TMillInfoDlg::EditStartZ, "5", true},    {&TMillInfoDlg::EditStartZ, "5.1", false},
      {&TMillInfoDlg::EditEndZ, "abc", false},
  };
  for (const Case& c : cases) {
    TMillInfoDlg x = d;
    (x.*c.edit).Enabled = true;
    (x.*c.edit).Text = c.text;
    pvtest::Ui().Reset();
    EXPECT_EQ(x.OkBtnClick(rec, CamJob()), c.ok) << c.text;
    EXPECT_EQ(pvtest::Ui().boxes.size(), c.ok ? 0u : 1u) << c.text;
  }
}

TEST_F(MillInfo, NegativeXYStepIsStoredPositive) {
  d.EditXYStep = {"-3", true};
  ASSERT_TRUE(d.OkBtnClick(rec, CamJob()));
  EXPECT_EQ(d.XYStep, 3.0);
}

TEST_F(MillInfo, DisabledEditsAreNotRead) {
  d.EditThick = {"junk", false};
  d.EditZStep = {"9999", false};
  EXPECT_TRUE(d.OkBtnClick(rec, CamJob()));
}

TEST_F(MillInfo, NonNumberInSGivesTheMessageAfterTheDiameterIsTaken) {
  d.EditS.Text = "abc";
  EXPECT_FALSE(d.OkBtnClick(rec, CamJob()));
  EXPECT_EQ(pvtest::Ui().LastBox(), pvtest::J("不正な入力項目があります。"));
  // The diameter and helical factor go into the job before S is parsed, so a refused dialog still
  // leaves them changed there.
  EXPECT_EQ(CamJob().CamToolDiameter, 10.0);
  EXPECT_EQ(CamJob().CamHelicalFactor, 0.8);
}

TEST_F(MillInfo, AcceptedCodesReachTheTool) {
  // CurrentMaterial picks which of the tool's S and F entries receive the values, here index 2.
  CamJob().CurrentMaterial = 2;
  d.EditS.Text = "1500", d.EditF.Text = "300", d.EditT.Text = "4", d.EditH.Text = "14", d.EditD.Text = "24";
  d.EditM.Text = "8", d.EditZF.Text = "50";
  d.EditEndZ = {"-12", true};
  ASSERT_TRUE(d.OkBtnClick(rec, CamJob()));
  const MillToolRecord t = rec.Tool(0);
  EXPECT_EQ(t.S(2), 1500);
  EXPECT_EQ(t.F(2), 300);
  EXPECT_EQ(t.TCode(), 4);
  EXPECT_EQ(t.HCode(), 14);
  EXPECT_EQ(t.DCode(), 24);
  EXPECT_EQ(t.MCode(), 8);
  EXPECT_EQ(d.ZFeed, 50);
  EXPECT_EQ(CamJob().CamCutDepth, 12.0);
}

// L1 is 30, so -31 is too deep and -30 just fits. BitBtn1Click then fills the Z step with the
// whole span, 2 - (-30) = 32.
TEST_F(MillInfo, EndZTurnsYellowBeyondTheEffectiveLength) {
  d.EditEndZ.Text = "-31";
  d.EditEndZChange(rec);
  EXPECT_TRUE(d.EditEndZ.Yellow);
  d.EditEndZ.Text = "-30";
  d.EditEndZChange(rec);
  EXPECT_FALSE(d.EditEndZ.Yellow);
  d.EditStartZ.Text = "2";
  d.BitBtn1Click();
  EXPECT_EQ(d.EditZStep.Text, "32");
}

TEST_F(MillInfo, ProcessStepsReachOnlyToolsOfNonZeroSteps) {
  // The process record writes through to rec. Its steps hold tool numbers counted from 1, so 3
  // means Tool(2), while 0 means an empty step whose codes go nowhere.
  MillProcessRecord p = rec.Process(4);
  p.SetToolNo(0, 3);
  p.SetToolNo(1, 0);
  p.SetToolNo(2, 1);
  TProcInfoDlg x;
  x.T = {"7", "8", "9"};
  x.H = {"17", "18", "19"};
  // The text abc is not refused here; the tool's M code stays 0.
  x.M = {"6", "6", "abc"};
  ASSERT_TRUE(x.OkButtonClick(rec, 4));
  EXPECT_EQ(rec.Tool(2).TCode(), 7);
  EXPECT_EQ(rec.Tool(2).HCode(), 17);
  EXPECT_EQ(rec.Tool(0).TCode(), 9);
  EXPECT_EQ(rec.Tool(0).MCode(), 0);
  EXPECT_EQ(rec.Tool(1).TCode(), 0);  // the empty step names no tool
}

}  // namespace
