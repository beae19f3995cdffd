// The input line: numbers, expressions, the "d" prefix, coordinate pairs, texts, list choices
// and the script hand-over.
#include <cmath>

#include "docwindow/test_dispatcher_fixture.h"
#include "platform/Cp932.h"
#include "shell/InputLine.h"
#include "shell/MainForm.h"

using pvtest::EngineTest;
using pvtest::RecordedEvents;

namespace {

constexpr int32_t kRecorderId = 99991;

class InputLineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterStepFunction(kRecorderId, pvtest::RecordingStep);
    TheMainForm().CommandId = kRecorderId;
  }
  void TearDown() override {
    RegisterStepFunction(kRecorderId, nullptr);
    EngineTest::TearDown();
  }
  // Types the text and presses Enter.
  void Enter(const std::string& text) {
    TheMainForm().InputComboBox.Text = text;
    TheMainForm().InputComboBoxKeyDown(13);
  }
  std::string Box() const { return TheMainForm().InputComboBox.Text; }
  size_t Sent() const { return RecordedEvents().size(); }
};

struct NumberCase {
  const char* typed;
  bool sent;        // event 1 follows
  double value;     // InputValue when sent
  const char* box;  // the box afterwards
  int beeps;
};

TEST_F(InputLineTest, NumbersExpressionsAndDiameters) {
  const NumberCase cases[] = {
      {"12.5", true, 12.5, "", 0},
      {"-5", true, -5, "", 0},  // a leading sign is no operator
      {"+7", true, 7, "", 0},
      {"d20", true, 10, "", 0},  // a diameter sends the radius
      {"D3", true, 1.5, "", 0},
      {"1e2", true, 100, "", 0},
      {"2*3", false, 0, "6", 0},         // the result is shown and waits for a second Enter
      {"d10+10", false, 0, "20", 0},     // no halving of an expression
      {"(1+2)/4", false, 0, "0.75", 0},
      {"abc", false, 0, "abc", 1},       // not a number: beep, the box keeps its text
      {"12abc", false, 0, "12abc", 1},
      {"", false, 0, "", 1},
      {"d", false, 0, "d", 1},
      {"nan", false, 0, "nan", 1},       // not finite: refused
      {"inf", false, 0, "inf", 1},
      {"-INF", false, 0, "-INF", 1},
      {"1e999", false, 0, "1e999", 1},
      {"1/0", false, 0, "1/0", 1},
      {"1 2", false, 0, "1 2", 1},       // the blank becomes a comma and fails
  };
  SetInputMode(w.get(), 0, kInNumber);
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.typed);
    RecordedEvents().clear();
    pvtest::Ui().beeps = 0;
    w->InputValue = -999;
    Enter(c.typed);
    EXPECT_EQ(Sent(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(RecordedEvents()[0].Event, 1);
      EXPECT_DOUBLE_EQ(w->InputValue, c.value);
    } else {
      EXPECT_EQ(w->InputValue, -999);
    }
    EXPECT_EQ(Box(), c.box);
    EXPECT_EQ(pvtest::Ui().beeps, c.beeps);
  }
  // The evaluated result goes with the second Enter; the caret stands at its end.
  Enter("d10+10");
  EXPECT_EQ(TheMainForm().InputComboBox.SelStart, 2);
  TheMainForm().InputComboBoxKeyDown(13);
  EXPECT_EQ(w->InputValue, 20);
  EXPECT_EQ(Box(), "");
}

struct PairCase {
  const char* typed;
  bool sent;
  double x, y;
  const char* box;
};

TEST_F(InputLineTest, CoordinatePairs) {
  const PairCase cases[] = {
      {"10,20", true, 10, 20, ""},
      {"10 20", true, 10, 20, ""},  // a blank separates too
      {"-1.5,-2", true, -1.5, -2, ""},
      {"10,", false, 0, 0, "10,"},
      {",5", false, 0, 0, ",5"},
      {"10", false, 0, 0, "10"},
      {"1,2,3", false, 0, 0, "1,2,3"},  // the y part keeps the second comma and fails
      {"x,2", false, 0, 0, "x,2"},
      {"1,nan", false, 0, 0, "1,nan"},
      {"inf,1", false, 0, 0, "inf,1"},
      {"1,1e400", false, 0, 0, "1,1e400"},
      {"1+1,2", false, 0, 0, "2,2"},  // an expression part: both shown, nothing sent
      {"3,10/4", false, 0, 0, "3,2.5"},
      {"1/0,2", false, 0, 0, "1/0,2"},
  };
  SetInputMode(w.get(), 0x3F, 0x11);
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.typed);
    RecordedEvents().clear();
    w->LastInputPoint = {-99, -99};
    Enter(c.typed);
    EXPECT_EQ(Sent(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(w->LastInputPoint.x, c.x);
      EXPECT_EQ(w->LastInputPoint.y, c.y);
    } else {
      // A refused entry changes nothing at all.
      EXPECT_EQ(w->LastInputPoint.x, -99);
      EXPECT_EQ(w->LastInputPoint.y, -99);
    }
    EXPECT_EQ(Box(), c.box);
  }
}

TEST_F(InputLineTest, PairsAreRelativeToTheLocalOriginExceptForTransforms) {
  SetInputMode(w.get(), 0x3F, 0x11);
  w->LocalOriginOn = 1;
  w->LocalOrigin = {100, 50};
  TheMainForm().CommandId = 1000;
  Enter("10,20");
  EXPECT_EQ(w->LastInputPoint.x, 110);
  EXPECT_EQ(w->LastInputPoint.y, 70);
  // The move command's pairs are displacements.
  RegisterStepFunction(7100, pvtest::RecordingStep);
  TheMainForm().CommandId = 7100;
  Enter("10,20");
  EXPECT_EQ(w->LastInputPoint.x, 10);
  EXPECT_EQ(w->LastInputPoint.y, 20);
  RegisterStepFunction(7100, nullptr);
}

TEST_F(InputLineTest, TextsAndTheScriptHandOver) {
  SetInputMode(w.get(), 0, kInText);
  Enter(pvtest::J("注記 1+2"));
  ASSERT_EQ(Sent(), 1u);
  EXPECT_EQ(w->InputText, pvtest::J("注記 1+2"));
  EXPECT_EQ(Box(), "");

  // While a script runs, numbers and pairs go to it; texts still go to the command.
  TheMainForm().ScriptRunning = true;
  w->ScriptInputState = -1;
  SetInputMode(w.get(), 0, kInNumber);
  Enter("5");
  EXPECT_EQ(Sent(), 1u);
  EXPECT_EQ(w->InputValue, 5);
  EXPECT_EQ(w->ScriptInputState, 1);
  w->ScriptInputState = -1;
  SetInputMode(w.get(), 0, kInPair);
  Enter("1,2");
  EXPECT_EQ(w->ScriptInputState, 1);
  EXPECT_EQ(Sent(), 1u);
  SetInputMode(w.get(), 0, kInText);
  Enter("abc");
  EXPECT_EQ(Sent(), 2u);
  TheMainForm().ScriptRunning = false;

  // With none of the entry flags Enter does nothing; other keys never send.
  SetInputMode(w.get(), 0x3F, 0x1);
  Enter("12");
  TheMainForm().InputComboBox.Text = "12";
  SetInputMode(w.get(), 0, kInNumber);
  TheMainForm().InputComboBoxKeyDown(32);
  EXPECT_EQ(Sent(), 2u);
  EXPECT_EQ(TheMainForm().InputComboBoxKeyPress(13), 0);
  EXPECT_EQ(TheMainForm().InputComboBoxKeyPress(27), 0);
  EXPECT_EQ(TheMainForm().InputComboBoxKeyPress('a'), 'a');
}

TEST_F(InputLineTest, ListModes) {
  ConfigDlg().QuickText = {"M6", pvtest::J("面取り")};
  TMainForm& f = TheMainForm();
  f.FillInputList(1);
  EXPECT_EQ(f.InputComboBox.Tag, 1);
  EXPECT_EQ(f.InputComboBox.Items, ConfigDlg().QuickText);
  // In mode 1 a choice stays in the box until Enter.
  f.InputComboBox.Text = "M6";
  f.InputComboBoxClick();
  EXPECT_EQ(Sent(), 0u);
  f.FillInputList(3);
  f.InputComboBox.Text = "0012:END MILL";
  f.InputComboBoxClick();
  ASSERT_EQ(Sent(), 1u);
  EXPECT_EQ(w->InputValue, 12);
  f.FillInputList(2);
  f.InputComboBox.Text = "ROUGH";
  f.InputComboBoxClick();
  EXPECT_EQ(w->InputText, "ROUGH");
  f.FillInputList(0);
  EXPECT_TRUE(f.InputComboBox.Items.empty());
  EXPECT_EQ(f.InputComboBox.Tag, 0);
}

TEST_F(InputLineTest, RepeatButtonSendsTheOfferedValue) {
  TMainForm& f = TheMainForm();
  f.SetRepeatValue(true, 12.345678);
  EXPECT_EQ(f.FindControl("RepeatButton")->Caption, "12.34568");
  f.RepeatButtonClick();
  ASSERT_EQ(Sent(), 1u);
  EXPECT_EQ(RecordedEvents()[0].Event, 1);
  EXPECT_EQ(w->InputValue, 12.345678);
  f.SetRepeatValue(false, 0);
  EXPECT_EQ(f.FindControl("RepeatButton")->Caption, "");
  f.RepeatButtonClick();
  EXPECT_EQ(Sent(), 1u);
  EXPECT_EQ(pvtest::Ui().beeps, 1);
}

}  // namespace

namespace {

TEST_F(InputLineTest, BrowseButtonSendsTheChosenFile) {
  TMainForm& f = TheMainForm();
  auto& ui = pvtest::Ui();
  // Without a browse flag the button beeps.
  SetInputMode(w.get(), 0, 0x20);
  f.CommonDlgButtonClick();
  EXPECT_EQ(ui.beeps, 1);
  // The open dialog of the running command.
  f.CADOpenDialog = {"", "/sym", "Symbol (*.qs7)|*.qs7;*.QS7", "QS7"};
  SetInputMode(w.get(), 0, 0xA0);
  ui.fileAnswers = {"/sym/BOLT.QS7"};
  f.CommonDlgButtonClick();
  ASSERT_EQ(Sent(), 1u);
  EXPECT_EQ(RecordedEvents()[0].Event, 9);
  EXPECT_EQ(w->InputText, "/sym/BOLT.QS7");
  // A chooser is captioned by its own title, never by the message boxes' one.
  ASSERT_FALSE(ui.chooserCaptions.empty());
  EXPECT_EQ(ui.chooserCaptions.back(), pvtest::J("ファイルを開く"));
  // A symbol is browsed in the chooser that previews it, in the command's folder.
  ASSERT_EQ(ui.drawingChoosers.size(), 1u);
  EXPECT_EQ(ui.drawingChoosers[0].folder, "/sym");
  ASSERT_EQ(ui.drawingChoosers[0].filters.size(), 1u);
  EXPECT_EQ(ui.drawingChoosers[0].filters[0].patterns, "*.qs7;*.QS7");
  f.CADOpenDialog.Title = "Symbol";
  ui.fileAnswers = {""};
  f.CommonDlgButtonClick();
  EXPECT_EQ(ui.chooserCaptions.back(), "Symbol");
  // Cancel sends nothing.
  ui.fileAnswers = {""};
  f.CommonDlgButtonClick();
  EXPECT_EQ(Sent(), 1u);
  // The save dialog adds its default extension to a bare name.
  f.SaveDialog = {"part", "/sym", "Symbol (*.qs7)|*.qs7", "QS7"};
  SetInputMode(w.get(), 0, 0x120);
  ui.fileAnswers = {"/sym/part"};
  f.CommonDlgButtonClick();
  ASSERT_EQ(Sent(), 2u);
  EXPECT_EQ(w->InputText, "/sym/part.QS7");
  const auto filters = ParseDialogFilter("A (*.a)|*.a|B|*.b;*.B");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[1].description, "B");
  EXPECT_EQ(filters[1].patterns, "*.b;*.B");
}

}  // namespace
