// The command dispatcher: input-state reset, the step-function table, interrupting
// commands and the automatic backup.
#include <memory>

#include "shell/MainForm.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "docwindow/Command.h"
#include "document/ZU8.h"
#include "docwindow/RubberBand.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "shell/CommandStart.h"
#include "unbuilt_command.h"

using pvtest::EngineTest;
using pvtest::J;
using pvtest::RecordedEvents;

namespace {

using pvtest::TUnbuiltCommand;

constexpr int32_t kRecorderId = 99990;

TEST_F(EngineTest, NegativeEventsResetTheInputStateAndStepZero) {
  RegisterStepFunction(kRecorderId, pvtest::RecordingStep);
  TMainForm& f = TheMainForm();
  f.CommandId = kRecorderId;
  f.CommandStep = 3;
  f.InputComboBox.Text = "12";
  f.InputComboBox.Items = {"a", "b"};
  f.SetRepeatValue(true, 4);
  w->HoverState = 7;
  w->HeldElement = 2;
  w->ExcludedElement = 3;
  w->ChainState = 1;
  w->RubberBandKind = 2;
  PushHighlight(w.get(), 1, 0, 0, 10, 10, 0);
  ASSERT_EQ(w->HighlightCount, 1);

  CommandDispatcher(w.get(), kEvStart);
  ASSERT_EQ(RecordedEvents().size(), 1u);
  EXPECT_EQ(RecordedEvents()[0].Event, -1);
  EXPECT_EQ(RecordedEvents()[0].Step, 0);
  EXPECT_EQ(w->HoverState, -1);
  EXPECT_EQ(w->HeldElement, -1);
  EXPECT_EQ(w->ExcludedElement, -1);
  EXPECT_EQ(w->ChainState, 0);
  EXPECT_EQ(w->RubberBandKind, 0);
  EXPECT_EQ(w->HighlightCount, 0);
  EXPECT_TRUE(f.InputComboBox.Text.empty());
  EXPECT_TRUE(f.InputComboBox.Items.empty());
  EXPECT_FALSE(f.RepeatAvailable);
  EXPECT_FALSE(f.FindControl("RepeatButton")->Enabled);

  // -2 clears the same but keeps the preset step.
  f.CommandStep = 2;
  w->HoverState = 5;
  CommandDispatcher(w.get(), kEvPresetStart);
  EXPECT_EQ(RecordedEvents().back().Event, -2);
  EXPECT_EQ(RecordedEvents().back().Step, 2);
  EXPECT_EQ(w->HoverState, -1);

  // Positive events reach the step function as they are, with nothing reset.
  w->HoverState = 5;
  CommandDispatcher(w.get(), kEvPick);
  EXPECT_EQ(RecordedEvents().back().Event, 4);
  EXPECT_EQ(w->HoverState, 5);
  RegisterStepFunction(kRecorderId, nullptr);
}

TEST_F(EngineTest, IdsWithoutAStepFunctionIgnoreEvents) {
  TMainForm& f = TheMainForm();
  const TUnbuiltCommand unbuilt(9008);
  f.AcCommandExecute("cutUpDownButton");
  EXPECT_EQ(f.CommandId, 9008);
  EXPECT_TRUE(f.FindControl("cutUpDownButton")->Down);
  EXPECT_EQ(f.StatusPanelText[0], J("上下異形状"));
  CommandDispatcher(w.get(), kEvFreePoint);
  CommandDispatcher(w.get(), kEvEnd);
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(w->ElementCount, 0);
  EXPECT_EQ(StepFunctionFor(9008), nullptr);
  EXPECT_EQ(StepFunctionFor(12345), nullptr);
}

TEST_F(EngineTest, CommandButtonTableHoldsEveryCommandOnce) {
  int commands = 0;
  for (const auto& b : CommandButtonTable()) {
    if (b.Role != TButtonRole::Command) continue;
    ++commands;
    int same = 0;
    for (const auto& c : CommandButtonTable()) same += std::string(c.Name) == b.Name ? 1 : 0;
    EXPECT_EQ(same, 1) << b.Name;
  }
  // The 180 buttons of the command tabs plus the two with drop-down menus.
  EXPECT_EQ(commands, 182);
  const TMainForm::TControlState* line = TheMainForm().FindControl("LineButton");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Tag, 1000);
  EXPECT_EQ(line->Hint, J("２点線(L)"));
  EXPECT_EQ(TheMainForm().FindControl("LineBox2Button")->Tag, 1170);
}

TEST_F(EngineTest, StartingACommandPressesItsButtonOnly) {
  TMainForm& f = TheMainForm();
  f.AcCommandExecute("LineButton");
  EXPECT_TRUE(f.FindControl("LineButton")->Down);
  EXPECT_EQ(f.CommandButtonName, "LineButton");
  EXPECT_EQ(f.StatusPanelText[0], J("２点線(L)"));
  f.AcCommandExecute("LineBoxButton");
  EXPECT_FALSE(f.FindControl("LineButton")->Down);
  EXPECT_TRUE(f.FindControl("LineBoxButton")->Down);
  EXPECT_EQ(f.CommandId, 1030);
  EXPECT_EQ(Prompt(), J("対角１を入力して下さい"));
}

TEST_F(EngineTest, NothingStartsWithoutADocumentWindow) {
  TMainForm& f = TheMainForm();
  f.ActiveChild = nullptr;
  f.AcCommandExecute("LineBoxButton");
  EXPECT_EQ(f.CommandId, 1000);
  EXPECT_FALSE(f.FindControl("LineBoxButton")->Down);
  EXPECT_EQ(CommandCounter(), 0);
}

// A stand-in for the zoom window: it asks for a free point and ends itself on the first one.
void FakeZoomWindow(TMDIChild* W, int32_t e) {
  pvtest::RecordingStep(W, e);
  if (TheMainForm().CommandStep == 0) {
    ShowStatusText(W, "zoom");
    SetInputMode(W, 0, 0x2);
    TheMainForm().CommandStep = 1;
  } else if (e == kEvFreePoint) {
    TheMainForm().RestoreCommand();
  }
}

class InterruptTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterStepFunction(-1, FakeZoomWindow);
    RegisterStepFunction(-3, pvtest::RecordingStep);
  }
  void TearDown() override {
    RegisterStepFunction(-1, nullptr);
    RegisterStepFunction(-3, nullptr);
    EngineTest::TearDown();
  }
  // The line command waiting for its end point.
  void LineAtStepTwo() {
    TheMainForm().AcCommandExecute("LineButton");
    Point(3, 4);
    ASSERT_EQ(Step(), 2);
    w->CursorId = 9;  // a snap cursor that must come back
  }
  void ExpectLineResumed() {
    TMainForm& f = TheMainForm();
    EXPECT_EQ(f.CommandId, 1000);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Prompt(), J("終点を入力して下さい"));
    EXPECT_EQ(Prompt(), LookupMessage(0x110020));
    EXPECT_EQ(w->PickFilter, 0x3F);
    EXPECT_EQ(w->InputFlags, 0x15);
    EXPECT_EQ(w->RubberBandKind, 2);
    EXPECT_EQ(w->CursorId, 9);
    EXPECT_TRUE(f.FindControl("LineButton")->Down);
    EXPECT_FALSE(f.FindControl("BoxZoomButton")->Down);
    EXPECT_EQ(f.StatusPanelText[0], J("２点線(L)"));
  }
};

TEST_F(InterruptTest, ZoomWindowSuspendsTheLineAtStepTwoAndItResumesThere) {
  TMainForm& f = TheMainForm();
  LineAtStepTwo();
  f.AcCommandExecute("BoxZoomButton");
  EXPECT_EQ(f.CommandId, -1);
  EXPECT_TRUE(f.FindControl("BoxZoomButton")->Down);
  EXPECT_FALSE(f.FindControl("LineButton")->Down);
  EXPECT_EQ(f.CommandButtonName, "LineButton");
  EXPECT_EQ(Prompt(), "zoom");
  EXPECT_EQ(w->InputFlags, 0x2);
  EXPECT_EQ(w->RubberBandKind, 0);  // the restart erased the line's rubber band
  EXPECT_EQ(f.SavedStep, 2);

  // The zoom window ends itself on its point; the line waits for its end point again.
  Point(50, 50);
  ExpectLineResumed();
  Point(13, 4);
  ASSERT_EQ(w->ElementCount, 1);
  EXPECT_EQ(w->Elements[0].D(0), 3);
  EXPECT_EQ(w->Elements[0].D(1), 4);
  EXPECT_EQ(w->Elements[0].D(2), 13);
}

TEST_F(InterruptTest, AnyInterruptingButtonCancelsTheRunningInterruption) {
  TMainForm& f = TheMainForm();
  LineAtStepTwo();
  f.AcCommandExecute("BoxZoomButton");
  RecordedEvents().clear();
  // Copy pressed during the zoom window: the zoom ends, copy does not start.
  f.AcCommandExecute("ClipCopyButton");
  EXPECT_TRUE(RecordedEvents().empty());
  EXPECT_FALSE(f.FindControl("ClipCopyButton")->Down);
  ExpectLineResumed();
  // The same button again cancels it likewise.
  f.AcCommandExecute("BoxZoomButton");
  f.AcCommandExecute("BoxZoomButton");
  ExpectLineResumed();
}

TEST_F(InterruptTest, AnInterruptionBeforeAnyButtonResumesTheFirstCommand) {
  // The two-point line runs from the window's creation without its button ever pressed.
  TMainForm& f = TheMainForm();
  CommandDispatcher(w.get(), kEvStart);
  Point(3, 4);
  f.AcCommandExecute("BoxZoomButton");
  f.AcCommandExecute("BoxZoomButton");
  EXPECT_EQ(f.CommandId, 1000);
  EXPECT_EQ(Step(), 2);
  EXPECT_TRUE(f.FindControl("LineButton")->Down);
}

TEST_F(InterruptTest, ANormalButtonDuringAnInterruptionAbandonsTheSuspendedCommand) {
  TMainForm& f = TheMainForm();
  LineAtStepTwo();
  f.AcCommandExecute("BoxZoomButton");
  f.AcCommandExecute("LineBoxButton");
  EXPECT_EQ(f.CommandId, 1030);
  EXPECT_EQ(Step(), 1);
  EXPECT_FALSE(f.FindControl("BoxZoomButton")->Down);
  EXPECT_FALSE(f.FindControl("LineButton")->Down);
  EXPECT_TRUE(f.FindControl("LineBoxButton")->Down);
  EXPECT_EQ(Prompt(), J("対角１を入力して下さい"));
}

// Stands in for a command object: records the events it gets with the step it found.
class TRecordingCommand : public TCommand {
 public:
  void Run(TCommandContext& c) override { RecordedEvents().push_back({c.Event, c.Step}); }
};

TEST_F(EngineTest, QuickSymbolStartsAtStepTwoWithPresetEvent) {
  // The symbol command is an object: a recording one stands in for it during the test.
  const TCommandInfo* registered = FindCommand(3000);
  const TCommandInfo symbol = registered ? *registered : TCommandInfo{3000, "SymbolButton", nullptr};
  RegisterCommandObject({3000, "SymbolButton", [] { return std::make_unique<TRecordingCommand>(); }});
  DropRunningCommand();
  TMainForm& f = TheMainForm();
  f.QuickSymbolButtonClick("BOLT.QS7");
  ASSERT_EQ(RecordedEvents().size(), 1u);
  EXPECT_EQ(RecordedEvents()[0].Event, -2);
  EXPECT_EQ(RecordedEvents()[0].Step, 2);
  EXPECT_EQ(f.CurrentSymbolFile, "BOLT.QS7");
  EXPECT_TRUE(f.FindControl("SymbolButton")->Down);
  // The next start uses -1 again.
  f.AcCommandExecute("SymbolButton");
  EXPECT_EQ(RecordedEvents()[1].Event, -1);
  EXPECT_EQ(RecordedEvents()[1].Step, 0);
  DropRunningCommand();
  RegisterCommandObject(symbol);
}

class BackupTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    drawFolder = pvtest::MakeTempDir("backup-draw");
    ConfigDlg().Ra7Folder = platform::FromFsPath(drawFolder);
    ConfigDlg().AutoSave = 0;  // every 10 commands
    w->Caption = platform::FromFsPath(drawFolder) + "/sub/Part-7.zu8";
  }
  std::string BackupFile(const char* folder) const { return drawFolder + "/" + folder + "/Part-7.zu8"; }
  void Starts(int n) {
    for (int i = 0; i < n; ++i) TheMainForm().AcCommandExecute("LineButton");
  }
  std::string drawFolder;
};

TEST_F(BackupTest, EleventhStartWritesTheCopyAndKeepsTheDocumentModified) {
  w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 10}, false);
  w->Modified = 1;
  Starts(10);
  EXPECT_FALSE(platform::FileExists(BackupFile("BackUp")));
  EXPECT_EQ(CommandCounter(), 10);
  Starts(1);
  EXPECT_TRUE(platform::FileExists(BackupFile("BackUp")));
  EXPECT_EQ(CommandCounter(), 0);
  EXPECT_TRUE(w->Modified);
  // The copy is a drawing that reads back with the line.
  TMDIChild back;
  ASSERT_TRUE(ReadZU8(back, BackupFile("BackUp")));
  EXPECT_EQ(back.ElementCount, 1);

  // Restarts of a repeating command count like starts: a line's own restart is one.
  std::filesystem::remove(platform::FsPath(BackupFile("BackUp")));
  Starts(9);
  Point(0, 0);
  Point(1, 1);  // the 10th start, by the command itself
  EXPECT_FALSE(platform::FileExists(BackupFile("BackUp")));
  Starts(1);
  EXPECT_TRUE(platform::FileExists(BackupFile("BackUp")));
}

TEST_F(BackupTest, AnExistingFolderIsFoundWhateverItsCase) {
  std::filesystem::create_directories(drawFolder + "/BACKUP");
  w->Modified = 1;
  Starts(11);
  EXPECT_TRUE(std::filesystem::exists(drawFolder + "/BACKUP/Part-7.zu8"));
  EXPECT_FALSE(std::filesystem::exists(drawFolder + "/BackUp"));
  EXPECT_TRUE(w->Modified);
}

TEST_F(BackupTest, EmptyCaptionWritesNothingButResetsTheCount) {
  w->Caption.clear();
  Starts(11);
  EXPECT_EQ(CommandCounter(), 0);
  EXPECT_FALSE(std::filesystem::exists(drawFolder + "/BackUp"));
}

TEST_F(BackupTest, TheSettingChoosesTheCount) {
  const std::pair<int, int> table[] = {{0, 10}, {1, 50}, {2, 100}, {3, 200}, {4, 500}, {5, 1000}, {6, 1000}, {-1, 1000}};
  for (auto [setting, count] : table) {
    ConfigDlg().AutoSave = setting;
    EXPECT_EQ(BackupAfterCommands(), count) << setting;
  }
}

}  // namespace
