// Command start from the main window: attribute buttons, the pseudo-scale button and the
// automatic point recognition switch.
#include "shell/MainForm.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "platform/Cp932.h"

using pvtest::EngineTest;
using pvtest::J;

namespace {

TEST_F(EngineTest, AttributeButtonsSetTheCurrentAttributesAndPressOneOfTheirGroup) {
  TMainForm& f = TheMainForm();
  f.SolidButtonClick("TempLineButton");
  EXPECT_EQ(f.CurrentLineType, 6);
  EXPECT_TRUE(f.FindControl("TempLineButton")->Down);
  f.SolidButtonClick("DashButton");
  EXPECT_EQ(f.CurrentLineType, 1);
  EXPECT_FALSE(f.FindControl("TempLineButton")->Down);
  f.Dot1ButtonClick("Dot2Button");
  EXPECT_EQ(f.CurrentLineWidth, 2);
  f.Pen0ButtonClick("Pen15Button");
  EXPECT_EQ(f.CurrentColor, 15);
  f.Pen0ButtonClick("AutoPenButton");
  EXPECT_EQ(f.CurrentColor, -1);
  EXPECT_FALSE(f.FindControl("Pen15Button")->Down);
  EXPECT_TRUE(f.FindControl("AutoPenButton")->Down);
  // The line type is not touched by the colour group.
  EXPECT_TRUE(f.FindControl("DashButton")->Down);
  f.Arrow0ItemClick(4, 4);
  EXPECT_EQ(f.ArrowButton.Tag, 4);
  f.DimRoundItem0Click(2, 27);
  EXPECT_EQ(f.DimRoundButton.Tag, 2);
  EXPECT_EQ(f.DimRoundButton.ImageIndex, 27);
}

TEST_F(EngineTest, PseudoScaleButton) {
  TMainForm& f = TheMainForm();
  auto& ui = pvtest::Ui();
  const TMainForm::TControlState* b = f.FindControl("DimOutScaleButton");
  ui.inputAnswers = {std::string("1")};
  f.DimOutScaleButtonClick();
  EXPECT_EQ(f.PseudoScale, 1.0);
  EXPECT_FALSE(b->Down);
  EXPECT_EQ(b->Caption, "1.0");

  ui.inputAnswers = {std::string("0.005")};
  f.DimOutScaleButtonClick();
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(f.PseudoScale, 1.0);

  ui.inputAnswers = {std::string("nan")};
  f.DimOutScaleButtonClick();
  EXPECT_EQ(ui.beeps, 2);

  ui.inputAnswers = {std::string("2.5")};
  f.DimOutScaleButtonClick();
  EXPECT_EQ(f.PseudoScale, 2.5);
  EXPECT_TRUE(b->Down);
  EXPECT_EQ(b->Caption, "2.5");
  EXPECT_EQ(b->ImageIndex, 32);
  EXPECT_EQ(b->Hint, LookupMessage(0x142300) + "=2.5");
  EXPECT_EQ(LookupMessage(0x142300), J("偽尺"));

  // Pressed while on: off without asking.
  ui.inputAnswers.clear();
  f.DimOutScaleButtonClick();
  EXPECT_EQ(f.PseudoScale, 1.0);
  EXPECT_FALSE(b->Down);
  EXPECT_EQ(b->ImageIndex, 31);

  // Cancel switches off too.
  ui.inputAnswers = {std::nullopt};
  f.DimOutScaleButtonClick();
  EXPECT_EQ(f.PseudoScale, 1.0);
}

TEST_F(EngineTest, AutomaticPointRecognitionRemembersTheSnapButtons) {
  TMainForm& f = TheMainForm();
  for (const char* n : {"VertPointButton", "SidePointButton", "CenterPointButton"}) f.FindControl(n)->Down = true;
  f.FindControl("AutoPointButton")->Down = true;
  f.AcAutoPointExecute();  // off
  EXPECT_FALSE(f.FindControl("AutoPointButton")->Down);
  for (const char* n : {"VertPointButton", "CrossPointButton", "SidePointButton", "PolePointButton",
                        "CenterPointButton", "OnPointButton"})
    EXPECT_FALSE(f.FindControl(n)->Down) << n;
  f.AcAutoPointExecute();  // on again
  EXPECT_TRUE(f.FindControl("AutoPointButton")->Down);
  EXPECT_EQ(f.FindControl("AutoPointButton")->ImageIndex, 6);
  EXPECT_TRUE(f.FindControl("VertPointButton")->Down);
  EXPECT_TRUE(f.FindControl("SidePointButton")->Down);
  EXPECT_TRUE(f.FindControl("CenterPointButton")->Down);
  EXPECT_FALSE(f.FindControl("CrossPointButton")->Down);
  EXPECT_FALSE(f.FindControl("OnPointButton")->Down);
}

TEST_F(EngineTest, GridValueShowsThreeDecimalsAtMost) {
  TheMainForm().ShowGridValue(2.5);
  EXPECT_EQ(TheMainForm().FindControl("GridButton")->Caption, "2.5");
  TheMainForm().ShowGridValue(0.12345);
  EXPECT_EQ(TheMainForm().FindControl("GridButton")->Caption, "0.123");
  TheMainForm().ShowGridValue(10);
  EXPECT_EQ(TheMainForm().FindControl("GridButton")->Caption, "10");
}

}  // namespace
