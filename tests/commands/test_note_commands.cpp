// The note commands (text, leader note, multi-line text) and the multi-line text dialog's
// state, driven through the dispatcher.
#include <cmath>

#include "commands/draw/NoteCommands.h"
#include "note_fixture.h"

using pvtest::J;
using pvtest::NoteCommandTest;

namespace {

// Walks the three commands that create notes (5000, 5010 and 5150) through their steps, feeding
// points, numbers, picks and texts and reading back prompt, step, pick filter and input flags.
// Once the last input is in, the stored element and the undo count are checked, and the command
// must be back at its first step. Sizes, slant, arrow and angle settings come from shared dialogs
// and the main form, so a test sets them before the input that uses them. The last two tests need
// no document and exercise TMultiTextDlg alone.
class NoteCommands : public NoteCommandTest {};

TEST_F(NoteCommands, TextWithoutAngleQueryStartsAtThePositionAndPlacesAtAngleZero) {
  ConfigDlg().TextAnglQuery = false;
  // A leftover angle of 45 would show up in D(2) if the command used it while the angle query is
  // off; the note must get 0.
  NoteAngle() = 45.0;
  Start(5000);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), J("注記配置座標を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x3F);
  EXPECT_EQ(w->InputFlags, 0x11);
  Point(10, 20);
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(Prompt(), J("注記文字を入力してください"));
  EXPECT_EQ(w->PickFilter, 0x200);
  EXPECT_EQ(w->InputFlags, 0x20);
  EXPECT_EQ(MainForm().InputComboBox.Tag, 1);  // the quick texts
  // Slant and size are set after the position step, just before the text arrives, so they have to
  // be read when the note is created and not when the command starts.
  MainForm().TextSlantButton.Down = true;
  MainForm().TextSizeCombo.Text = "5";
  Type(J("注記"));
  ASSERT_EQ(w->ElementCount, 1);
  const tgDrawBase& e = El(0);
  EXPECT_EQ(e.Kind, kText);
  EXPECT_EQ(e.D(0), 10);
  EXPECT_EQ(e.D(1), 20);
  EXPECT_EQ(e.D(2), 0.0);
  EXPECT_EQ(e.D(3), 5.0);
  EXPECT_EQ(e.TextSlant(), 1);
  EXPECT_EQ(Str(e.Str1), J("注記"));
  EXPECT_EQ(e.Color, ConfigDlg().AutoPenText);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 2);  // restarted
  EXPECT_EQ(MainForm().InputComboBox.Text, "");
}

TEST_F(NoteCommands, AngleQueryAcceptsBelowAFullTurnAndOffersTheLastAngle) {
  ConfigDlg().TextAnglQuery = true;
  NoteAngle() = 0.0;
  Start(5000);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Prompt(), J("注記配置角度を入力して下さい"));
  EXPECT_EQ(w->InputFlags, 0x08);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  // A full turn is already out of range in both directions, and the command stays on the angle
  // step for another try; 359.9 below is accepted.
  for (double refused : {360.0, -360.0, 720.0}) {
    Number(refused);
    EXPECT_EQ(Step(), 1) << refused;
    EXPECT_EQ(LastBox(), J("設定角度が範囲外です。"));
  }
  Number(359.9);
  EXPECT_EQ(Step(), 2);
  Point(0, 0);
  Type("A");
  ASSERT_EQ(w->ElementCount, 1);
  // The angle is entered in degrees but stored in radians: 359.9 becomes about 6.2814.
  EXPECT_NEAR(El(0).D(2), 359.9 * M_PI / 180, 1e-12);
  // Restarted: the angle is asked again, with 359.9 on the repeat button.
  EXPECT_EQ(Step(), 1);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  EXPECT_EQ(MainForm().RepeatValue, 359.9);
  ConfigDlg().TextAnglQuery = false;
}

TEST_F(NoteCommands, TextsAreCountedInBytesUpTo255) {
  Start(5000);
  Point(0, 0);
  // 128 double-byte characters are 256 bytes: refused, and the text stays for correction.
  std::string wide;
  for (int i = 0; i < 128; ++i) wide += J("あ");
  ASSERT_EQ(wide.size(), 256u);
  Type(wide);
  EXPECT_EQ(LastBox(), J("注記文字数は255文字までです。"));
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(MainForm().InputComboBox.Text, wide);
  EXPECT_EQ(w->ElementCount, 0);
  // 255 single-byte characters are the longest accepted text, one byte less than the refused one.
  Type(std::string(255, 'x'));
  ASSERT_EQ(w->ElementCount, 1);
  EXPECT_EQ(Str(El(0).Str1).size(), 255u);
}

TEST_F(NoteCommands, EmptyAndUnholdableTextsAreRefusedAsUnusable) {
  Start(5010);
  Point(0, 0);
  Point(10, 10);
  // The first pass sends an empty text, the second one marked as not convertible; both end in the
  // same message and stay on the text step.
  for (bool unconvertible : {false, true}) {
    Type(unconvertible ? "a?b" : "", unconvertible);
    EXPECT_EQ(LastBox(), J("無効な文字列です。"));
    EXPECT_EQ(Step(), 3);
  }
  EXPECT_EQ(Boxes(), 2u);
  EXPECT_EQ(MainForm().InputComboBox.Text, "a?b");
  EXPECT_EQ(w->ElementCount, 0);
  // A question mark that was typed as such is a text like any other.
  Type("a?b", false);
  EXPECT_EQ(w->ElementCount, 1);
}

TEST_F(NoteCommands, PickingANoteCopiesItsText) {
  const int32_t old = w->AddText({.Color = 12}, {.X = 50, .Y = 50, .Angle = 0, .Height = 3.2, .Text = J("既存"),
                                                 .Font = "", .Slant = 0}, false);
  // The existing note is element 0, so the copy made by the pick is element 1.
  Start(5000);
  Point(0, 0);
  Pick(old, 50, 50);
  ASSERT_EQ(w->ElementCount, 2);
  EXPECT_EQ(Str(El(1).Str1), J("既存"));
  EXPECT_EQ(w->InputText, J("既存"));
}

TEST_F(NoteCommands, TextHeightThatIsNoNumberAddsNothing) {
  Start(5000);
  Point(0, 0);
  // "0" and "-1" do parse as numbers, yet they are refused with the same message as "abc". The
  // step stays at 3, so every retry uses the position already given.
  for (const char* size : {"abc", "", "0", "-1"}) {
    MainForm().TextSizeCombo.Text = size;
    Type("A");
    EXPECT_EQ(w->ElementCount, 0) << size;
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(LastBox(), J("文字サイズが数値ではありません。"));
  }
  EXPECT_EQ(w->UndoCount, 0);
}

TEST_F(NoteCommands, LeaderNoteTakesTheExactClickAndTheArrowOfTheTextTab) {
  MainForm().ArrowButton.Tag = 3;  // filled arrow
  MainForm().CurrentLineWidth = 2;
  Start(5010);
  EXPECT_EQ(Prompt(), J("引き出し位置を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x33F);
  EXPECT_EQ(w->InputFlags, 0x11);
  Point(1, 2, kEvSnapPoint);
  EXPECT_EQ(Prompt(), J("注記配置座標を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x1000000);
  EXPECT_EQ(w->InputFlags, 0x10);
  // A snapped point is not taken here: the note stands where the user clicks.
  Point(30.123, 40.456, kEvSnapPoint);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 2);
  Point(30.123, 40.456, kEvFreePoint);
  EXPECT_EQ(Prompt(), J("注記文字を入力してください"));
  Type("NOTE");
  ASSERT_EQ(w->ElementCount, 1);
  const tgDrawBase& e = El(0);
  EXPECT_EQ(e.Kind, kArrowText);
  // The text position from the second click is stored first, and the leader's start from the first
  // click follows in D(2) and D(3).
  EXPECT_EQ(e.D(0), 30.123);
  EXPECT_EQ(e.D(1), 40.456);
  EXPECT_EQ(e.D(2), 1);
  EXPECT_EQ(e.D(3), 2);
  // The button's Tag is not stored as it is: Tag 3 gives terminator 6 here, while Tag 5 gives 7 in
  // the arrow change test.
  EXPECT_EQ(e.Attr(0), 6);
  EXPECT_EQ(e.Width, 2);
  EXPECT_EQ(Str(e.Str1), "NOTE");
  EXPECT_EQ(Step(), 1);
}

TEST_F(NoteCommands, MultiLineNoteTakesTheDialogsLinesAndAlignment) {
  // The callback plays the user inside the dialog by editing its state, and the second argument is
  // the answer, true for OK.
  DialogAnswers(
      [](TMultiTextDlg& d) {
        d.MemoLines = {"XY", "Z"};
        d.SpeedButton1Click(2);
      },
      true);
  Start(5150);
  EXPECT_EQ(Prompt(), J("マルチ注記配置座標を入力して下さい"));
  Point(5, 6);
  ASSERT_EQ(w->ElementCount, 1);
  const tgDrawBase& e = El(0);
  EXPECT_EQ(e.Kind, kMultiText);
  EXPECT_EQ(Str(e.Str1), "XY\r\nZ\r\n");
  EXPECT_EQ(e.MultiLineCount(), 2);
  // The longest line is counted without its line end: "XY" gives 2.
  EXPECT_EQ(e.MultiLongestLine(), 2);
  EXPECT_EQ(e.MultiAlign(), 2);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
  // Cancel adds nothing; OK on an empty memo is refused by the adder.
  DialogAnswers(nullptr, false);
  Point(5, 6);
  DialogAnswers([](TMultiTextDlg& d) { d.ClearButtonClick(); }, true);
  Point(5, 6);
  EXPECT_EQ(w->ElementCount, 1);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
}

TEST_F(NoteCommands, MultiLineDialogKeepsItsTextAndAlignmentBetweenUses) {
  TMultiTextDlg& d = MultiTextDlg();
  std::vector<std::string> seen;
  int32_t seenAlign = -1;
  bool seenDown[3] = {};
  // Takes the place of the modal form. It copies what the dialog holds on opening before it
  // changes anything, so the second run can show what the first one left behind: the line "first"
  // and alignment 1.
  MultiTextDlg().ModalForm = [&](TMultiTextDlg& dlg) {
    seen = dlg.MemoLines;
    seenAlign = dlg.Alignment;
    for (int i = 0; i < 3; ++i) seenDown[i] = dlg.SpeedButtonDown[i];
    if (seen.empty()) dlg.MemoLines = {"first"};
    dlg.SpeedButton1Click(1);
    return false;  // Cancel still keeps what was typed and chosen
  };
  Start(5150);
  Point(0, 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(seenAlign, 0);
  EXPECT_TRUE(seenDown[0]);
  Point(0, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "first");
  EXPECT_EQ(seenAlign, 1);
  EXPECT_TRUE(seenDown[1]);
  EXPECT_FALSE(seenDown[0]);
  d.ClearButtonClick();
  EXPECT_TRUE(d.MemoLines.empty());
  EXPECT_EQ(w->ElementCount, 0);
}

TEST(MultiTextDialogState, ShowingPressesTheButtonOfTheAlignment) {
  TMultiTextDlg d;
  // 3 and -1 belong to none of the three buttons, so all of them must come up, including the one
  // pressed by the round before.
  for (int32_t a : {0, 1, 2, 3, -1}) {
    d.Alignment = a;
    d.FormShow();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.SpeedButtonDown[i], i == a) << a;
  }
}

TEST(MultiTextDialogState, TextOfTheMemoEndsEveryLineWithCrLf) {
  TMultiTextDlg d;
  d.MemoLines = {"XY", "Z"};
  EXPECT_EQ(d.MemoText(), "XY\r\nZ\r\n");
  // Two characters and one character, each followed by the two bytes of CR LF: 2 + 2 + 1 + 2 = 7.
  EXPECT_EQ(d.MemoText().size(), 7u);
  EXPECT_EQ(d.LineCount(), 2);
  EXPECT_EQ(d.LongestLine(), 2);
  // CR LF, a lone CR and a lone LF each end a line. The empty line between two ends is kept, but
  // the final LF does not open a fifth line.
  d.SetMemoText("ab\r\n\r\ncdefg\rh\n");
  EXPECT_EQ(d.MemoLines, (std::vector<std::string>{"ab", "", "cdefg", "h"}));
  EXPECT_EQ(d.LongestLine(), 5);
  d.SetMemoText("");
  EXPECT_EQ(d.LineCount(), 0);
  EXPECT_EQ(d.MemoText(), "");
}

}  // namespace
