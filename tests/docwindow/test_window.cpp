// The document window's life: a new window, activation, resizing and the close question.
#include <memory>
#include <string>

#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "support/TestEnv.h"

namespace {

std::vector<int32_t>& Events() {
  static std::vector<int32_t> e;
  return e;
}
void Recorder(TMDIChild*, int32_t e) { Events().push_back(e); }

class WindowTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    TMainFormState& f = MainForm();
    f.CommandId = 1000;
    f.CommandStep = 0;
    f.ScriptRunning = false;
    f.LayerPlaying = false;
    f.RedrawPending = false;
    RegisterStepFunction(1000, Recorder);
    Events().clear();
    TMDIChild::PreviousDeactivated = nullptr;
    TMDIChild::SaveDocumentHook = nullptr;
    TMDIChild::CamRunActiveHook = nullptr;
  }
  void TearDown() override {
    RegisterStepFunction(1000, nullptr);
    MainForm().ActiveChild = nullptr;
    TMDIChild::SaveDocumentHook = nullptr;
    TMDIChild::CamRunActiveHook = nullptr;
  }
};

TEST_F(WindowTest, ANewWindowHasOnePageAndStartsTheCommand) {
  ConfigDlg().Grid = 5.0;
  TMDIChild w;
  ASSERT_EQ(w.Pages.size(), 1u);
  EXPECT_EQ(w.Pages[0].Name, "Page0");
  ASSERT_EQ(w.Pages[0].Layers.size(), 1u);
  EXPECT_EQ(w.Pages[0].Layers[0].Name, "Layer0");
  EXPECT_TRUE(w.Pages[0].Layers[0].Visible);
  EXPECT_EQ(w.Zoom, 1.0);
  EXPECT_EQ(w.GridStep, 5.0);
  EXPECT_EQ(w.UndoCount, 0);
  EXPECT_EQ(w.RedoCount, 0);
  EXPECT_EQ(w.ViewBackCount, 0);
  EXPECT_EQ(w.HoverState, -1);
  EXPECT_EQ(w.HeldElement, -1);
  EXPECT_DOUBLE_EQ(w.MetricArrowLen, ConfigDlg().ArrowLen);
  MainForm().ActiveChild = &w;
  w.FormCreate(640, 480);
  EXPECT_EQ(w.CentreX, 320);
  EXPECT_EQ(w.CentreY, 240);
  EXPECT_EQ(w.ClipRight, 640);
  EXPECT_EQ(w.ScaleText, "S 1.000");
  EXPECT_EQ(Events(), (std::vector<int32_t>{-1}));
}

TEST_F(WindowTest, ActivationRestartsTheCommandOnlyInAnotherWindow) {
  TMDIChild a, b;
  a.ElementCount = 0;
  a.GroupCount = 12;
  a.FormActivate();
  EXPECT_EQ(Events().size(), 1u);
  EXPECT_EQ(MainForm().StatusPanelText[9], "L      0");
  EXPECT_EQ(MainForm().StatusPanelText[10], "G 12");
  MainForm().CommandStep = 3;
  a.FormDeactivate();
  a.FormActivate();  // back to the window deactivated last: the command goes on
  EXPECT_EQ(Events().size(), 1u);
  EXPECT_EQ(MainForm().CommandStep, 3);
  a.FormDeactivate();
  b.FormActivate();
  EXPECT_EQ(Events().size(), 2u);
  EXPECT_EQ(MainForm().CommandStep, 0);
}

TEST_F(WindowTest, ADestroyedWindowIsNotTakenForTheOneDeactivatedLast) {
  auto a = std::make_unique<TMDIChild>();
  a->FormDeactivate();
  a.reset();
  EXPECT_EQ(TMDIChild::PreviousDeactivated, nullptr);
}

TEST_F(WindowTest, ResizeSetsTheClipRectangleAndHoldsMouseMoves) {
  TMDIChild w;
  w.FormResize(801, 600);
  EXPECT_EQ(w.ClipLeft, 1);
  EXPECT_EQ(w.ClipTop, 0);
  EXPECT_EQ(w.ClipRight, 800);
  EXPECT_EQ(w.ClipBottom, 599);
  EXPECT_EQ(w.CentreX, 400);
  EXPECT_EQ(w.CentreY, 300);
  EXPECT_TRUE(MainForm().RedrawPending);
}

TEST_F(WindowTest, CloseQuestion) {
  auto& ui = pvtest::Ui();
  TMDIChild w;
  w.Caption = "/tmp/a.zu8";
  EXPECT_TRUE(w.FormCloseQuery());  // unchanged: nothing asked
  EXPECT_TRUE(ui.boxes.empty());

  int saves = 0;
  bool saveWorks = true;
  std::string savedTo;
  TMDIChild::SaveDocumentHook = [&](TMDIChild& win, const std::string& path) {
    ++saves;
    savedTo = path;
    if (saveWorks) win.Modified = 0;
    return saveWorks;
  };
  struct Case {
    platform::MsgResult answer;
    bool saveWorks;
    bool closes;
    int saves;
  } cases[] = {
      {platform::MsgResult::Cancel, true, false, 0},
      {platform::MsgResult::No, true, true, 0},
      {platform::MsgResult::Yes, true, true, 1},
      {platform::MsgResult::Yes, false, false, 1},  // a failed save keeps the window open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.answer));
    ui.Reset();
    saves = 0;
    saveWorks = c.saveWorks;
    w.Modified = 1;
    w.ElementCount = 0;
    ui.boxAnswers.push_back(c.answer);
    EXPECT_EQ(w.FormCloseQuery(), c.closes);
    EXPECT_EQ(saves, c.saves);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "/tmp/a.zu8\n" + pvtest::J("編集されていますが保存しますか？"));
    EXPECT_EQ(ui.boxes[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.boxes[0].icon, platform::MsgIcon::Question);
    EXPECT_EQ(ui.boxes[0].caption, LookupMessage(0x10));
    EXPECT_EQ(ui.beeps, 1);
    if (c.saves) EXPECT_EQ(savedTo, "/tmp/a.zu8");
  }
  // Without a writer a Yes cannot save, so the window stays.
  TMDIChild::SaveDocumentHook = nullptr;
  ui.Reset();
  w.Modified = 1;
  ui.boxAnswers.push_back(platform::MsgResult::Yes);
  EXPECT_FALSE(w.FormCloseQuery());
}

TEST_F(WindowTest, CloseIsRefusedWhileLayersPlayAScriptOrACamRunIsActive) {
  auto& ui = pvtest::Ui();
  TMDIChild w;
  w.Modified = 1;
  MainForm().LayerPlaying = true;
  EXPECT_FALSE(w.FormCloseQuery());
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_TRUE(ui.boxes.empty());
  MainForm().LayerPlaying = false;

  MainForm().ScriptRunning = true;
  EXPECT_FALSE(w.FormCloseQuery());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, pvtest::J("スクリプト実行中です。"));
  EXPECT_EQ(ui.boxes[0].icon, platform::MsgIcon::Error);
  MainForm().ScriptRunning = false;

  TMDIChild::CamRunActiveHook = [] { return true; };
  EXPECT_FALSE(w.FormCloseQuery());
  EXPECT_EQ(ui.boxes.back().text, pvtest::J("ＣＡＭ実行中です。"));
  EXPECT_EQ(ui.beeps, 3);
  EXPECT_EQ(w.Modified, 1);
}

TEST_F(WindowTest, ClosingEmptiesUndoAndPaintingClearsWithoutARedraw) {
  TMDIChild w;
  w.UndoList.resize(4);
  w.UndoCount = 2;
  w.FormClose();
  EXPECT_EQ(w.UndoCount, 0);
  int redraws = 0;
  w.RedrawHook = [&](bool direct) { redraws += direct ? 1 : 100; };
  w.FormPaint();
  EXPECT_EQ(redraws, 1);
}

TEST_F(WindowTest, RedrawResetsTheHoverState) {
  TMDIChild w;
  w.HoverState = 3;
  w.CandidateCount = 5;
  MainForm().RedrawPending = true;
  w.RedrawAll(true);
  EXPECT_EQ(w.HoverState, -1);
  EXPECT_EQ(w.CandidateCount, 0);
  EXPECT_FALSE(MainForm().RedrawPending);
}

}  // namespace
