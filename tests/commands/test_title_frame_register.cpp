// Title-frame registration (6170) driven through the dispatcher with scripted events.
#include <string>

#include "commands/edit/TitleFrameRegister.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "platform/Paths.h"
#include "render/TitleFrame.h"

using pvtest::EngineTest;
using pvtest::J;
using pvtest::Ui;

namespace {

// Registers a small drawing as a title frame and checks the files written and the messages shown.
// The setup points the title folder at a temporary directory, draws one line and one text, and
// starts command 6170, which then waits in step 1 for a name. The tests send names as entry events
// and read the results back from that folder. The command returns to step 1 after success, refusal
// and failure alike, so one test can send several names.
class TitleFrameRegisterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    folder = pvtest::MakeTempDir("title_register");
    ConfigDlg().TitleFolder = folder;
    w->AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 100, .Y2 = 0}, false);
    // Added after the line, so it is expected as entry 1 of the registered frame.
    w->AddText({.Color = 2}, {.X = 5, .Y = 5, .Angle = 0, .Height = 3.5, .Text = "AB", .Font = "", .Slant = 0}, false);
    TMainFormState& f = MainForm();
    f.CommandId = 6170;
    f.CommandStep = 0;
    CommandDispatcher(w.get(), kEvStart);
  }
  void Type(const std::string& text) {
    // The event carries no text, so the input must be set before it is sent.
    w->InputText = text;
    CommandDispatcher(w.get(), kEvEntry);
  }
  std::string File(const std::string& name) const {
    std::string bytes;
    // The marker tells a file that cannot be read from an empty one.
    return platform::ReadFile(platform::JoinPath(folder, name), bytes) ? bytes : std::string("<none>");
  }
  std::string folder;
};

TEST_F(TitleFrameRegisterTest, ATypedNameGetsTheExtensionAndTheCommandWaitsForAnother) {
  EXPECT_EQ(Prompt(), J("登録する図枠名を入力して下さい"));
  EXPECT_EQ(w->InputFlags, 0x120);
  EXPECT_EQ(MainForm().SaveDialog.DefaultExt, "WK8");
  EXPECT_EQ(MainForm().SaveDialog.Filter, J("Pelvoro図枠形式 (*.WK8)|*.WK8"));
  Type("FRAME");
  std::vector<TTitleEntry> r;
  ASSERT_EQ(ParseTitleFrame(File("FRAME.WK8"), r), TTitleRead::Ok);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].Text, "AB");
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Prompt(), J("登録する図枠名を入力して下さい"));
  // The extension is appended even when it was typed.
  Type("SECOND.WK8");
  EXPECT_NE(File("SECOND.WK8.WK8"), "<none>");
  // Neither name existed before, so no question is asked, and success is silent.
  EXPECT_TRUE(Ui().boxes.empty());
  // A file chosen with the browse button is taken as chosen.
  w->InputText = platform::JoinPath(folder, "chosen.wk8");
  // The input already holds a full path, so neither the folder nor the extension is added to it.
  CommandDispatcher(w.get(), kEvFileChosen);
  EXPECT_NE(File("chosen.wk8"), "<none>");
}

TEST_F(TitleFrameRegisterTest, AnExistingFrameIsReplacedOnlyAfterTheQuestion) {
  ASSERT_TRUE(platform::WriteFileAtomically(platform::JoinPath(folder, "OLD.WK8"), "old"));
  // The answer must be queued first, because the box is opened and answered while the name is
  // being handled.
  Ui().boxAnswers = {platform::MsgResult::Cancel};
  Type("OLD");
  ASSERT_EQ(Ui().boxes.size(), 1u);
  // The path is the box's text; the question itself is its caption.
  EXPECT_EQ(Ui().boxes[0].text, platform::JoinPath(folder, "OLD.WK8"));
  EXPECT_EQ(Ui().boxes[0].caption, J("図枠を更新しますか？"));
  EXPECT_EQ(File("OLD.WK8"), "old");
  EXPECT_EQ(Step(), 1);
  Ui().boxAnswers = {platform::MsgResult::Ok};
  Type("OLD");
  // The old content is only three characters, so this comparison passes only if the file was
  // really replaced.
  EXPECT_EQ(File("OLD.WK8").substr(0, 10), "QVTITLE V8");
}

TEST_F(TitleFrameRegisterTest, AFailedWriteIsReportedAndOtherEventsBeep) {
  // The title-frame folder is a file: nothing can be written below it.
  const std::string blocked = platform::JoinPath(folder, "BLOCKED");
  ASSERT_TRUE(platform::WriteFileAtomically(blocked, "x"));
  // The command is already running, so this works only because the folder is looked up when a name
  // is entered. The target becomes FRAME.WK8 below a plain file.
  ConfigDlg().TitleFolder = blocked;
  Type("FRAME");
  ASSERT_FALSE(Ui().boxes.empty());
  EXPECT_EQ(Ui().LastBox(), J("保存失敗"));
  EXPECT_EQ(Step(), 1);
  std::string kept;
  ASSERT_TRUE(platform::ReadFile(blocked, kept));
  EXPECT_EQ(kept, "x");

  const int before = Beeps();
  for (int32_t ev : {kEvPick, kEvYes, kEvNo, kEvBackspace, kEvEnd, kEvFreePoint}) CommandDispatcher(w.get(), ev);
  Type("");
  // Six unsuitable events and one empty name make seven beeps, counted from those already heard.
  EXPECT_EQ(Beeps(), before + 7);
  EXPECT_EQ(Step(), 1);
}

}  // namespace
