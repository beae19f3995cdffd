// One-key shortcuts, the popup menu's items, the local-origin button, deleting by kind from
// the Edit menu, and the interrupting commands started and ended by the main window.
#include <string>

#include "docwindow/RubberBand.h"
#include "docwindow/ShortCuts.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "document/WorkOffsets.h"
#include "shell/MainForm.h"

using pvtest::EngineTest;
using pvtest::J;
using pvtest::Ui;

namespace {

// The tests send keys, menu items and button clicks to the main form and a document window while a
// two-point line waits for its second point, then compare command, step and prompt with the values
// saved in SetUp. An interrupting command has to bring back exactly that state when it ends, while
// an ordinary command replaces the line. The main form is shared and holds a bare pointer to the
// fixture's window, so the window is registered in SetUp and has to be taken out before the base
// fixture is torn down.
class ViewActionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TMainForm& f = TheMainForm();
    // Adds the two buttons only where the form lacks them, since the tests use the result of
    // FindControl without a null check and a second entry of the same name would be ambiguous.
    for (const char* n : {"GridSwitchButton", "KbdShortCutButton"})
      if (!f.FindControl(n)) {
        TMainForm::TControlState c;
        c.Name = n;
        f.Controls.push_back(c);
      }
    f.DocumentWindows = {w.get()};
    f.CommandTabIndex = 1;
    // A known size keeps the pixel positions of the zoom test, up to 500 by 400, inside the
    // window.
    w->SizeClientArea(800, 600);
    // The two-point line runs, waiting for its second point with its rubber band.
    f.AcCommandExecute("LineButton");
    Point(0, 0);
    ASSERT_EQ(Step(), 2);
    lineStep = Step();
    linePrompt = Prompt();
  }
  void TearDown() override {
    TheMainForm().DocumentWindows.clear();
    EngineTest::TearDown();
  }
  // The result tells whether the key was taken as a shortcut. False leaves it to others, true
  // means handled, even where the only effect is a beep.
  bool Key(int key, int shift = 0) { return ShortCutKeyDown(w.get(), key, shift); }
  int32_t lineStep = 0;
  std::string linePrompt;
};

TEST_F(ViewActionTest, OneKeyShortcutsFollowTheMode) {
  TMainForm& f = TheMainForm();
  // Mode off: L is no shortcut; [ starts the note command on the note tab.
  EXPECT_FALSE(Key('L'));
  EXPECT_EQ(f.CommandId, 1000);
  EXPECT_EQ(Step(), lineStep);
  EXPECT_TRUE(Key(219));
  EXPECT_EQ(f.CommandId, 5000);
  EXPECT_EQ(f.CommandTabIndex, 5);
  EXPECT_TRUE(f.FindControl("TextButton")->Down);
  // Mode on, by the button: L shows the line tab and starts the two-point line.
  f.FindControl("KbdShortCutButton")->Down = true;
  // The handler goes by the button's state, so Down is set first, as a click on the real button
  // would do.
  f.KbdShortCutButtonClick();
  EXPECT_TRUE(Key('L'));
  EXPECT_EQ(f.CommandId, 1000);
  EXPECT_EQ(f.CommandTabIndex, 1);
  // Step 1, not 2: the shortcut starts the line anew and does not return to the one SetUp left
  // waiting.
  EXPECT_EQ(Step(), 1);
  // Shift+C is the chamfer dimension, C the chamfer; Ctrl+C belongs to the main window.
  EXPECT_TRUE(Key('C', TMDIChild::kShiftKey));
  EXPECT_EQ(f.CommandId, 4030);
  EXPECT_EQ(f.CommandTabIndex, 4);
  EXPECT_TRUE(Key('C'));
  EXPECT_EQ(f.CommandId, 6050);
  EXPECT_FALSE(Key('C', TMDIChild::kCtrlKey));
  // Del works in either mode.
  f.AcKbdShortCutExecute();  // F12: off again
  EXPECT_FALSE(f.FindControl("KbdShortCutButton")->Down);
  EXPECT_FALSE(Key('L'));
  EXPECT_TRUE(Key(46));
  EXPECT_EQ(f.CommandId, 6070);
  EXPECT_EQ(f.CommandTabIndex, 7);
}

TEST_F(ViewActionTest, GridKeyTogglesTheGridOnlyAndScriptsOnlyBeep) {
  TMainForm& f = TheMainForm();
  EnableKbdShortCuts(w.get(), true);
  EXPECT_TRUE(Key('G'));
  EXPECT_TRUE(f.ButtonDown(TButtonId::GridSwitchButton));
  EXPECT_EQ(f.CommandId, 1000);
  // The toggle does not go through the command start, so the waiting line keeps its step.
  EXPECT_EQ(Step(), lineStep);
  EXPECT_TRUE(Key('G'));
  EXPECT_FALSE(f.ButtonDown(TButtonId::GridSwitchButton));

  f.ScriptRunning = true;
  // The beeps are compared with the count so far, since earlier steps may have beeped already.
  // Each of the three keys adds one and starts nothing.
  const int before = Beeps();
  EXPECT_TRUE(Key('A'));
  EXPECT_TRUE(Key(219));
  EXPECT_TRUE(Key('G'));
  EXPECT_EQ(Beeps(), before + 3);
  EXPECT_EQ(f.CommandId, 1000);
  EXPECT_FALSE(f.ButtonDown(TButtonId::GridSwitchButton));
}

TEST_F(ViewActionTest, PopupItemsSetAttributesAndPressTheirButtons) {
  TMainForm& f = TheMainForm();
  ColorItemClick(w.get(), 4);
  EXPECT_EQ(f.CurrentColor, 4);
  EXPECT_TRUE(f.FindControl("Pen4Button")->Down);
  ColorItemClick(w.get(), -1);  // "自動"
  EXPECT_EQ(f.CurrentColor, -1);
  EXPECT_TRUE(f.FindControl("AutoPenButton")->Down);
  // The colour buttons act as one group: choosing a colour has to release the one pressed before.
  EXPECT_FALSE(f.FindControl("Pen4Button")->Down);
  EXPECT_EQ(PopupColorItems()[0].Tag, -1);
  EXPECT_EQ(LookupMessage(PopupColorItems()[0].TextId), J("自動色"));
  LineTypeItemClick(w.get(), 6);
  EXPECT_EQ(f.CurrentLineType, 6);
  EXPECT_TRUE(f.FindControl("TempLineButton")->Down);
  WidthItemClick(w.get(), 3);
  EXPECT_EQ(f.CurrentLineWidth, 3);
  EXPECT_TRUE(f.FindControl("Dot3Button")->Down);
  EXPECT_FALSE(f.FindControl("Dot1Button")->Down);
  // The attribute pick from the menu interrupts the line, which resumes after the pick.
  const int32_t line = w->AddLine({7, 2, 2}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  SpoideItemClick(w.get());
  // In these tests the interrupting commands have negative numbers and the ordinary ones positive,
  // so -6 means that the line is suspended and not ended.
  EXPECT_EQ(f.CommandId, -6);
  // Stands in for moving the mouse onto the line, so that the pick finds this element. Its colour
  // 7 then becomes the current one.
  w->HoverState = line;
  CommandDispatcher(w.get(), kEvPick);
  EXPECT_EQ(f.CurrentColor, 7);
  EXPECT_EQ(f.CommandId, 1000);
  EXPECT_EQ(Step(), lineStep);
  EXPECT_EQ(Prompt(), linePrompt);
  // "完了" is the End event.
  EndItemClick(w.get());
  EXPECT_EQ(f.CommandId, 1000);
}

TEST_F(ViewActionTest, ZoomWindowResumesTheSuspendedCommandWithItsRubberBand) {
  TMainForm& f = TheMainForm();
  ASSERT_NE(w->RubberBandKind, 0);
  const int32_t band = w->RubberBandKind;
  f.AcCommandExecute("BoxZoomButton");
  EXPECT_EQ(f.CommandId, -1);
  EXPECT_TRUE(f.FindControl("BoxZoomButton")->Down);
  double x, y;
  // Point takes world coordinates, so the pixel corners are converted first. The two corners span
  // 400 by 300 pixels, and the second one ends the command.
  w->ScreenToWorld(100, 100, x, y);
  Point(x, y);
  w->ScreenToWorld(500, 400, x, y);
  Point(x, y);
  EXPECT_EQ(f.CommandId, 1000);
  EXPECT_EQ(Step(), lineStep);
  EXPECT_EQ(Prompt(), linePrompt);
  // The band has to be the one of the line again, not the box drawn while zooming.
  EXPECT_EQ(w->RubberBandKind, band);
  EXPECT_FALSE(f.FindControl("BoxZoomButton")->Down);
  EXPECT_TRUE(f.FindControl("LineButton")->Down);
}

TEST_F(ViewActionTest, OriginButtonStartsOrSwitchesOffTheLocalOrigin) {
  TMainForm& f = TheMainForm();
  f.OriginButtonClick();
  EXPECT_EQ(f.CommandId, -5);
  EXPECT_TRUE(f.FindControl("OriginButton")->Down);
  Point(3, 4, kEvEntry);
  EXPECT_EQ(w->LocalOriginOn, 1);
  EXPECT_EQ(f.CommandId, 1000);
  // The command is over, but the button stays down because it now shows that a local origin is on.
  EXPECT_TRUE(f.FindControl("OriginButton")->Down);
  // With the origin on, a click switches it off at once, without starting the command.
  f.OriginButtonClick();
  EXPECT_EQ(w->LocalOriginOn, 0);
  EXPECT_FALSE(f.FindControl("OriginButton")->Down);
  EXPECT_EQ(f.CommandId, 1000);
  // A second click while the command runs ends it.
  f.OriginButtonClick();
  f.OriginButtonClick();
  EXPECT_EQ(f.CommandId, 1000);
  EXPECT_EQ(Step(), lineStep);
}

TEST_F(ViewActionTest, WorkOffsetButtonsShowTheEnteredPoint) {
  TMainForm& f = TheMainForm();
  // The offsets are shared by the whole program. Left over values would change the hint of G56,
  // which is expected to be its plain name.
  ClearWorkOffsets();
  f.AcCommandExecute("G57Button");
  EXPECT_EQ(f.CommandId, -57);
  Point(10, 20.5, kEvEntry);
  // Both buttons stand for the same offset, so one entry has to update the two of them. The image
  // marks an offset that is set, while Down is released because the command has ended.
  for (const char* n : {"G57Button", "G57cButton"}) {
    EXPECT_EQ(f.FindControl(n)->Hint, "X10 : Y20.5") << n;
    EXPECT_EQ(f.FindControl(n)->ImageIndex, 1) << n;
    EXPECT_FALSE(f.FindControl(n)->Down) << n;
  }
  EXPECT_EQ(f.FindControl("G56Button")->Hint, "G56");
  EXPECT_EQ(f.CommandId, 1000);
  EXPECT_EQ(Step(), lineStep);
}

TEST_F(ViewActionTest, DeletingAllOfAKindAsksFirstAndIsOneUndoStep) {
  TMainForm& f = TheMainForm();
  const int32_t text = w->AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = "T", .Font = "",
                                                 .Slant = 0}, false);
  const int32_t multi = w->AddMultiText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = "M", .Font = "",
                                                       .Align = 0, .Slant = 0}, false);
  // A second single-line text at another place, to show that all of the kind go and not just the
  // first.
  const int32_t note = w->AddText({.Color = 0}, {.X = 5, .Y = 5, .Angle = 0, .Height = 3, .Text = "U", .Font = "",
                                                 .Slant = 0}, false);
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  w->CurrentLayer = w->AddLayer("");
  const int32_t elsewhere = w->AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = "L", .Font = "",
                                                      .Slant = 0}, false);
  // Back to the first layer, so that the text added last lies on a layer that is not current and
  // has to survive.
  w->CurrentLayer = 0;

  Ui().boxAnswers = {platform::MsgResult::Cancel};
  f.TextDeleteItemClick(0);
  ASSERT_EQ(Ui().boxes.size(), 1u);
  EXPECT_EQ(Ui().boxes[0].text, J("注記を全て削除しますか？"));
  // Deleting only sets a flag and leaves the element in its place, so the indices taken above stay
  // valid through delete and undo.
  EXPECT_EQ(w->Elements[size_t(text)].Deleted, 0);

  Ui().boxAnswers = {platform::MsgResult::Ok};
  f.TextDeleteItemClick(0);
  EXPECT_EQ(w->Elements[size_t(text)].Deleted, 1);
  EXPECT_EQ(w->Elements[size_t(note)].Deleted, 1);
  EXPECT_EQ(w->Elements[size_t(multi)].Deleted, 0);
  EXPECT_EQ(w->Elements[size_t(line)].Deleted, 0);
  EXPECT_EQ(w->Elements[size_t(elsewhere)].Deleted, 0);
  // A single Undo must bring back both texts, so they were deleted in one step.
  w->Undo();
  EXPECT_EQ(w->Elements[size_t(text)].Deleted, 0);
  EXPECT_EQ(w->Elements[size_t(note)].Deleted, 0);
  // Nothing of the class: no undo step.
  const int32_t steps = w->UndoStep;
  EXPECT_EQ(DeleteElementsOfKind(w.get(), 3), 0);
  // An empty step would make the user's next undo seem to do nothing.
  EXPECT_EQ(w->UndoStep, steps);
}

}  // namespace
