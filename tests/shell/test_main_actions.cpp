// The main window's view, edit and display actions without a window: scale and grid
// questions, fit and view history, undo offered only outside text fields, the text-size box,
// display and option switches, drop-down command buttons, the finish-mark texts, the
// delete-all question in English and the script tab.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "docwindow/test_dispatcher_fixture.h"
#include "platform/Ui.h"
#include "shell/MainForm.h"
#include "shell/StatusTexts.h"

using pvtest::EngineTest;
using pvtest::J;
using pvtest::Ui;

namespace {

class MainActionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TMainForm& f = TheMainForm();
    f.EnsureWindowControls();
    f.DocumentWindows = {w.get()};
    f.CommandTabIndex = 1;
    f.TextFieldFocused = false;
    f.EnglishUI = false;
    f.ScriptWindow = {};
    f.InputQueryNearHook = nullptr;
    f.TextSizeCombo.Text = "3.2";
    f.ControlChanged = [this](const std::string& name) { notified.push_back(name); };
    w->SizeClientArea(800, 600);
    ASSERT_FALSE(w->Pages.empty());
  }
  void TearDown() override {
    TMainForm& f = TheMainForm();
    f.DocumentWindows.clear();
    f.ControlChanged = nullptr;
    f.ScriptWindow = {};
    f.EnglishUI = false;
    f.CommandTabIndex = 1;
    EngineTest::TearDown();
  }
  // Closes the window: the actions then find no drawing.
  void NoDocument() {
    TheMainForm().DocumentWindows.clear();
    TheMainForm().ActiveChild = nullptr;
  }
  bool Notified(const std::string& name) const {
    for (const std::string& n : notified)
      if (n == name) return true;
    return false;
  }
  std::vector<std::string> notified;
};

TEST_F(MainActionTest, ScaleEntriesOutsideTheRangeBeepAndChangeNothing) {
  TMainForm& f = TheMainForm();
  struct Case {
    std::optional<std::string> answer;
    bool beeps;
    double zoom;  // the zoom afterwards
  };
  const Case cases[] = {
      {"0.00009", true, 1.0}, {"10000", false, 10000.0}, {"abc", true, 10000.0}, {"0.0001", false, 0.0001},
      {"", true, 0.0001},     {std::nullopt, false, 0.0001}, {"2.5", false, 2.5},  {"10000.5", true, 2.5},
  };
  for (const Case& c : cases) {
    const int before = Beeps();
    Ui().inputAnswers = {c.answer};
    f.ScaleButtonClick();
    EXPECT_EQ(Beeps() - before, c.beeps ? 1 : 0) << c.answer.value_or("(cancel)");
    EXPECT_DOUBLE_EQ(w->Zoom, c.zoom) << c.answer.value_or("(cancel)");
  }
  // The zoom is shown on its button.
  EXPECT_EQ(f.FindControl("ScaleButton")->Caption, "S 2.500");
  // Without a drawing the button asks nothing.
  NoDocument();
  Ui().inputAnswers = {"3"};
  f.ScaleButtonClick();
  EXPECT_EQ(Ui().inputAnswers.size(), 1u);
}

TEST_F(MainActionTest, GridEntriesFromAThousandthToAThousand) {
  TMainForm& f = TheMainForm();
  const double initial = w->GridStep;
  const std::pair<const char*, double> refused[] = {{"0.0005", 0}, {"1000.01", 0}, {"-5", 0}, {"x", 0}};
  for (const auto& [text, unused] : refused) {
    const int before = Beeps();
    Ui().inputAnswers = {std::string(text)};
    f.GridButtonClick();
    EXPECT_EQ(Beeps(), before + 1) << text;
    EXPECT_DOUBLE_EQ(w->GridStep, initial) << text;
  }
  Ui().inputAnswers = {std::string("1000")};
  f.GridButtonClick();
  EXPECT_DOUBLE_EQ(w->GridStep, 1000.0);
  EXPECT_EQ(f.FindControl("GridButton")->Caption, "1000");
  Ui().inputAnswers = {std::string("0.001")};
  f.GridButtonClick();
  EXPECT_DOUBLE_EQ(w->GridStep, 0.001);
  EXPECT_EQ(f.FindControl("GridButton")->Caption, "0.001");
  // The question goes to the box at the cursor once the window gave it.
  std::string prompt;
  f.InputQueryNearHook = [&](const std::string& caption, const std::string& p, std::string& value, int extra) {
    prompt = p;
    EXPECT_EQ(caption, f.AppTitle);
    EXPECT_EQ(extra, 0);
    value = "5";
    return true;
  };
  f.GridButtonClick();
  EXPECT_EQ(prompt, J("グリッド値を入力して下さい"));
  EXPECT_DOUBLE_EQ(w->GridStep, 5.0);
}

TEST_F(MainActionTest, FitViewBackAndForward) {
  TMainForm& f = TheMainForm();
  w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 100, .Y2 = 50}, false);
  // A zoom as the wheel makes it: the view before is kept.
  w->PushViewHistory();
  ASSERT_TRUE(w->SetZoom(5.0));
  // F3 fits the page's paper into the window.
  f.AcAutoScaleExecute();
  const double fitted = w->Zoom;
  const int32_t fittedPanX = w->PanX, fittedPanY = w->PanY;
  EXPECT_NE(fitted, 5.0);
  EXPECT_GT(fitted, 0.0);
  EXPECT_EQ(f.FindControl("ScaleButton")->Caption, w->ScaleText);
  // The A4 paper (297 wide) fills the width of 800 pixels at 98 %, less than 1 mm a pixel.
  EXPECT_LE(297.0 * fitted * TDocView::PixelsPerMm, 800.0);
  // F4 goes back to the view kept before the zoom; F5 forward to the fitted one.
  f.AcViewUndoExecute();
  EXPECT_DOUBLE_EQ(w->Zoom, 1.0);
  EXPECT_EQ(w->PanX, 0);
  EXPECT_EQ(w->ViewForwardCount, 1);
  f.AcViewRedoExecute();
  EXPECT_DOUBLE_EQ(w->Zoom, fitted);
  EXPECT_EQ(w->PanX, fittedPanX);
  EXPECT_EQ(w->PanY, fittedPanY);
  // Nothing further forward: a beep.
  const int before = Beeps();
  f.AcViewRedoExecute();
  EXPECT_EQ(Beeps(), before + 1);
  EXPECT_DOUBLE_EQ(w->Zoom, fitted);
  // Without a drawing the keys do nothing at all.
  NoDocument();
  f.AcAutoScaleExecute();
  f.AcViewUndoExecute();
  f.AcViewRedoExecute();
  EXPECT_EQ(Beeps(), before + 1);
}

TEST_F(MainActionTest, UndoIsOfferedOnlyOutsideTextFields) {
  TMainForm& f = TheMainForm();
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  w->RecordUndo(TDocument::kUndoAdded, line);
  w->CloseUndoStep();
  ASSERT_EQ(w->UndoStep, 1);
  EXPECT_TRUE(f.AcUndoUpdate());
  EXPECT_FALSE(f.AcRedoUpdate());
  // The caret in the input line (or the editor tab's editor): Ctrl+Z is the field's own.
  f.TextFieldFocused = true;
  EXPECT_FALSE(f.AcUndoUpdate());
  f.UpdateUndoActions();
  EXPECT_FALSE(f.FindControl("UndoItem")->Enabled);
  EXPECT_FALSE(f.FindControl("UndoButton")->Enabled);
  f.TextFieldFocused = false;
  EXPECT_TRUE(f.UpdateUndoActions());
  EXPECT_TRUE(f.FindControl("UndoItem")->Enabled);
  EXPECT_FALSE(f.FindControl("RedoItem")->Enabled);
  // Undo takes the line back and offers redo at once.
  f.AcUndoExecute();
  EXPECT_EQ(w->Elements[size_t(line)].Deleted, 1);
  EXPECT_FALSE(f.FindControl("UndoItem")->Enabled);
  EXPECT_TRUE(f.FindControl("RedoItem")->Enabled);
  EXPECT_TRUE(f.FindControl("RedoButton")->Enabled);
  f.AcRedoExecute();
  EXPECT_EQ(w->Elements[size_t(line)].Deleted, 0);
  // No drawing: neither.
  NoDocument();
  EXPECT_FALSE(f.AcUndoUpdate());
  EXPECT_FALSE(f.AcRedoUpdate());
  f.AcUndoExecute();  // nothing to act on, nothing happens
}

TEST_F(MainActionTest, TextSizeBoxCorrectsItsEntryOnEnter) {
  TMainForm& f = TheMainForm();
  const std::pair<const char*, const char*> cases[] = {
      {"2000", "1000"}, {"", "3.2"}, {"0.05", "0.1"}, {"12.5", "12.5"}, {"1.2.3", "3.2"}, {"1000", "1000"}, {"0.1", "0.1"},
  };
  for (const auto& [typed, shown] : cases) {
    f.TextSizeCombo.Text = typed;
    notified.clear();
    EXPECT_EQ(f.TextSizeComboKeyPress(13), 0);
    EXPECT_EQ(f.TextSizeCombo.Text, shown) << typed;
    EXPECT_TRUE(Notified("TextSizeCombo"));
    EXPECT_TRUE(Notified("FocusDocument"));  // the drawing takes the keys again
  }
  // Only digits, the point and Backspace reach the box.
  for (int ch : {int('0'), int('9'), int('.'), 8}) EXPECT_EQ(f.TextSizeComboKeyPress(ch), ch);
  for (char ch : {'-', '+', 'e', 'a', ' ', ','}) EXPECT_EQ(f.TextSizeComboKeyPress(ch), 0) << char(ch);
  EXPECT_EQ(Beeps(), 0);
  // Esc and leaving the box hand the focus to the drawing; without one nothing moves.
  notified.clear();
  EXPECT_EQ(f.TextSizeComboKeyPress(27), 0);
  EXPECT_TRUE(Notified("FocusDocument"));
  NoDocument();
  notified.clear();
  f.TextSizeComboExit();
  f.TextSizeCombo.Text = "abc";
  f.TextSizeComboKeyPress(13);
  EXPECT_EQ(f.TextSizeCombo.Text, "3.2");
  EXPECT_FALSE(Notified("FocusDocument"));
}

TEST_F(MainActionTest, DisplayAndOptionSwitchesShowTheirState) {
  TMainForm& f = TheMainForm();
  int redraws = 0;
  w->RedrawHook = [&](bool) { ++redraws; };
  struct Case {
    const char* button;
    void (TMainForm::*click)();
    int32_t up, down;
  };
  const Case cases[] = {
      {"DimShowButton", &TMainForm::DimShowButtonClick, 0, 1},
      {"TextShowButton", &TMainForm::TextShowButtonClick, 2, 3},
      {"TextSlantButton", &TMainForm::TextSlantButtonClick, 7, 8},
      {"DimCenterButton", &TMainForm::DimCenterButtonClick, 23, 24},
      {"CopySwitchButton", &TMainForm::CopySwitchButtonClick, 13, 14},
  };
  for (const Case& c : cases) {
    f.SetControlDown(c.button, true);
    (f.*c.click)();
    EXPECT_EQ(f.FindControl(c.button)->ImageIndex, c.down) << c.button;
    f.SetControlDown(c.button, false);
    (f.*c.click)();
    EXPECT_EQ(f.FindControl(c.button)->ImageIndex, c.up) << c.button;
  }
  // What new texts and dimensions read follows the buttons.
  f.SetControlDown("TextSlantButton", true);
  f.TextSlantButtonClick();
  EXPECT_TRUE(f.TextSlantButton.Down);
  EXPECT_EQ(f.TextSlantButton.ImageIndex, 8);
  f.SetControlDown("TextSlantButton", false);
  f.TextSlantButtonClick();
  EXPECT_FALSE(f.TextSlantButton.Down);
  // The hide switches and the thin-line switch draw the drawing again.
  redraws = 0;
  f.DimShowButtonClick();
  f.NonWidthButtonClick();
  EXPECT_EQ(redraws, 2);
  // The crosshair switch redraws only when switched off (the redraw takes the cross away).
  f.SetControlDown("CrossCursorButton", false);
  f.AcCrossCursorExecute();  // F6: on
  EXPECT_TRUE(f.ButtonDown(TButtonId::CrossCursorButton));
  EXPECT_EQ(redraws, 2);
  f.AcCrossCursorExecute();  // off
  EXPECT_FALSE(f.ButtonDown(TButtonId::CrossCursorButton));
  EXPECT_EQ(redraws, 3);
  EXPECT_EQ(Beeps(), 0);
  // The display switches need a drawing and beep without one; the options do not.
  NoDocument();
  f.DimShowButtonClick();
  f.TextShowButtonClick();
  f.NonWidthButtonClick();
  EXPECT_EQ(Beeps(), 3);
  f.TextSlantButtonClick();
  f.CopySwitchButtonClick();
  f.CrossCursorButtonClick();
  f.GridSwitchButtonClick();
  EXPECT_EQ(Beeps(), 3);
}

TEST_F(MainActionTest, InterruptingActionsNeedADrawing) {
  TMainForm& f = TheMainForm();
  f.AcCopyExecute();
  EXPECT_EQ(f.CommandId, -3);
  EXPECT_TRUE(f.FindControl("ClipCopyButton")->Down);
  f.AcCopyExecute();  // a second press ends it; the line comes back
  EXPECT_EQ(f.CommandId, 1000);
  NoDocument();
  for (auto [name, fn] : std::vector<std::pair<const char*, void (TMainForm::*)()>>{
           {"BoxZoomButton", &TMainForm::AcBoxZoomExecute},
           {"ClipCutButton", &TMainForm::AcCutExecute},
           {"ClipCopyButton", &TMainForm::AcCopyExecute},
           {"ClipPasteButton", &TMainForm::AcPasteExecute},
           {"SpoideButton", &TMainForm::AcSpoideExecute}}) {
    f.SetControlDown(name, true);
    (f.*fn)();
    EXPECT_FALSE(f.FindControl(name)->Down) << name;
    EXPECT_EQ(f.CommandId, 1000) << name;
  }
  // The browse button beeps without a drawing.
  f.CommonDlgButtonClick();
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(MainActionTest, DropDownItemsChooseTheKindAndStartTheCommand) {
  TMainForm& f = TheMainForm();
  f.FindControl("DimRuisinVItem")->Caption = J("累進縦");
  f.DimRuisinHItemClick("DimRuisinVItem");
  EXPECT_EQ(f.DimRuisinButton.ImageIndex, 14);
  EXPECT_EQ(f.FindControl("DimRuisinButton")->ImageIndex, 14);
  EXPECT_EQ(f.FindControl("DimRuisinButton")->Hint, J("累進縦"));
  EXPECT_EQ(f.CommandId, 4130);
  EXPECT_TRUE(f.FindControl("DimRuisinButton")->Down);
  // The datum is image 34, the tolerance symbols 20 to 33 (the frame stores image - 20).
  const std::pair<const char*, int32_t> kika[] = {{"KikaKousa0Item", 34}, {"KikaKousa1Item", 20}, {"KikaKousa14Item", 33}};
  for (const auto& [item, image] : kika) {
    f.KikaKousa1ItemClick(item);
    EXPECT_EQ(f.KikaKousaButton.ImageIndex, image) << item;
    EXPECT_EQ(f.CommandId, 5070) << item;
  }
  // A name of no item changes nothing.
  f.KikaKousa1ItemClick("KikaKousa15Item");
  f.KikaKousa1ItemClick("KikaKousaItem");
  EXPECT_EQ(f.KikaKousaButton.ImageIndex, 33);
}

TEST_F(MainActionTest, FinishMarkTextsAreClearedByTheirButtons) {
  TMainForm& f = TheMainForm();
  f.SiageEdit.Text = "Ra";
  f.SiageHiEdit.Text = "6.3";
  f.SiageLoEdit.Text = "1.6";
  f.SiageTextButtonClick("SiageHiButton");
  EXPECT_EQ(f.SiageHiEdit.Text, "");
  EXPECT_EQ(f.SiageEdit.Text, "Ra");
  EXPECT_TRUE(Notified("SiageHiEdit"));
  f.SiageTextButtonClick("SiageTextButton");
  f.SiageTextButtonClick("SiageLoButton");
  EXPECT_EQ(f.SiageEdit.Text, "");
  EXPECT_EQ(f.SiageLoEdit.Text, "");
}

TEST_F(MainActionTest, DeleteAllAsksInEnglishWithTheEnglishTexts) {
  TMainForm& f = TheMainForm();
  f.EnglishUI = true;
  Ui().boxAnswers = {platform::MsgResult::Cancel};
  f.TextDeleteItemClick(1);
  ASSERT_EQ(Ui().boxes.size(), 1u);
  EXPECT_EQ(Ui().boxes[0].text, LookupMessage(0x10262) + " of delete all ?");
  EXPECT_EQ(Ui().boxes[0].caption, f.AppTitle);
  EXPECT_EQ(Ui().boxes[0].buttons, platform::MsgButtons::OkCancel);
  EXPECT_EQ(Ui().boxes[0].icon, platform::MsgIcon::Question);
  // Without a drawing: a beep and no question.
  NoDocument();
  f.TextDeleteItemClick(1);
  EXPECT_EQ(Ui().boxes.size(), 1u);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(MainActionTest, ScriptTabKeysAndButtons) {
  TMainForm& f = TheMainForm();
  // F9 on another tab does nothing.
  f.CommandTabIndex = 1;
  f.AcScriptRunExecute();
  f.AcScriptEditExecute();
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(Prompt(), "");
  // On the script tab, with no script window in the program: it says so.
  f.CommandTabIndex = TMainForm::kScriptTabIndex;
  f.AcScriptRunExecute();
  EXPECT_EQ(Prompt(), LookupMessage(kTxtCommandNotBuilt));
  EXPECT_NE(LookupMessage(kTxtCommandNotBuilt), "***");
  // A script window that fails: it is shown so that the error can be seen.
  int runs = 0, shown = 0;
  bool result = false;
  f.ScriptWindow.Execute = [&] {
    ++runs;
    return result;
  };
  f.ScriptWindow.ShowModal = [&] { ++shown; };
  f.AcScriptRunExecute();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(shown, 1);
  result = true;
  f.AcScriptRunExecute();
  EXPECT_EQ(shown, 1);
  // While a script runs F9 starts nothing more, F8 asks it to stop and shows the window.
  f.ScriptRunning = true;
  f.AcScriptRunExecute();
  EXPECT_EQ(runs, 2);
  f.AcScriptEditExecute();
  EXPECT_EQ(w->ScriptInputState, 255);
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(f.CommandPanelChanging());  // the tab stays, with a beep
  EXPECT_EQ(Beeps(), 1);
  f.ScriptRunning = false;
  EXPECT_TRUE(f.CommandPanelChanging());
  w->ScriptInputState = 0;
  f.ScriptStopButtonClick();
  EXPECT_EQ(w->ScriptInputState, 255);
  // Without a drawing F9 and Stop beep.
  NoDocument();
  f.AcScriptRunExecute();
  f.ScriptStopButtonClick();
  EXPECT_EQ(Beeps(), 3);
}

TEST_F(MainActionTest, ScriptButtonsRunOnlyExistingPascalFiles) {
  TMainForm& f = TheMainForm();
  const std::string dir = pvtest::MakeTempDir("scriptbuttons");
  const std::string script = dir + "/draw.pas";
  std::ofstream(script) << "begin end.";
  std::vector<std::string> loaded;
  int runs = 0;
  f.ScriptWindow.Execute = [&] {
    ++runs;
    return true;
  };
  f.ScriptWindow.LoadFile = [&](const std::string& path) {
    loaded.push_back(path);
    return true;
  };
  bool modified = false;
  f.ScriptWindow.EditorModified = [&] { return modified; };
  // Not a script, or a missing one: a beep, nothing runs.
  for (const std::string& caption : {dir + "/draw.txt", dir + "/gone.pas", std::string("")}) {
    const int before = Beeps();
    f.ScriptButtonClick(caption);
    EXPECT_EQ(Beeps(), before + 1) << caption;
  }
  EXPECT_EQ(runs, 0);
  f.ScriptButtonClick(script);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], script);
  EXPECT_EQ(runs, 1);
  // Unsaved changes in the script editor: Cancel keeps them and runs nothing.
  modified = true;
  Ui().boxAnswers = {platform::MsgResult::Cancel};
  f.ScriptButtonClick(script);
  ASSERT_EQ(Ui().boxes.size(), 1u);
  EXPECT_EQ(Ui().boxes[0].text, J("スクリプトが編集されていますが破棄しますか？"));
  EXPECT_EQ(Ui().boxes[0].caption, " Quorvane System Message");
  EXPECT_EQ(runs, 1);
  Ui().boxAnswers = {platform::MsgResult::Ok};
  f.ScriptButtonClick(script);
  EXPECT_EQ(runs, 2);
  // While a script runs, or without a drawing: a beep.
  f.ScriptRunning = true;
  f.ScriptButtonClick(script);
  f.ScriptRunning = false;
  NoDocument();
  const int before = Beeps();
  f.ScriptButtonClick(script);
  EXPECT_EQ(Beeps(), before + 1);
  EXPECT_EQ(runs, 2);
}

}  // namespace
