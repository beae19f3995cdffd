// A text entry that the running command refuses stays in the input line for correction; an
// accepted one empties it.
#include "docwindow/test_dispatcher_fixture.h"
#include "shell/MainForm.h"

using pvtest::EngineTest;

namespace {

constexpr int32_t kRefusingId = 99992;

// Takes texts and refuses the ones starting with '!' as the note commands refuse theirs.
void RefusingStep(TMDIChild* W, int32_t ev) {
  TMainFormState& f = MainForm();
  if (ev == kEvEntry && !W->InputText.empty() && W->InputText[0] == '!') f.InputComboBox.KeepText = true;
}

class InputLineKeptText : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterStepFunction(kRefusingId, RefusingStep);
    TheMainForm().CommandId = kRefusingId;
    SetInputMode(w.get(), 0, kInText);
  }
  void TearDown() override {
    RegisterStepFunction(kRefusingId, nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(InputLineKeptText, RefusedTextStaysAcceptedTextIsCleared) {
  TMainForm& f = TheMainForm();
  f.InputComboBox.Text = "!bad";
  f.InputComboBoxKeyDown(13);
  EXPECT_EQ(f.InputComboBox.Text, "!bad");
  EXPECT_FALSE(f.InputComboBox.KeepText);  // asked anew for every entry
  f.InputComboBox.Text = "good";
  f.InputComboBoxKeyDown(13);
  EXPECT_EQ(f.InputComboBox.Text, "");
}

}  // namespace
