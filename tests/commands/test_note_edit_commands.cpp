// The note edit commands: text, size, angle, terminator, font and the size of every text.
#include <cmath>
#include <cstring>

#include "commands/draw/NoteEditCommands.h"
#include "note_fixture.h"

using pvtest::J;
using pvtest::NoteCommandTest;

namespace {

// Changes existing notes through the edit commands and checks for each one which element kinds it
// accepts, which stored field it changes and how many undo records it leaves. The helpers put
// elements straight into the document and return their index, which the tests pass to Pick and El.
// New values come from typed input, from main form controls such as TextSizeCombo, or from the
// multi-line dialog. A refused pick or value must leave the undo count alone and keep the command
// on its step, so the counts checked at the end of a test cover the refusals as well.
class NoteEdit : public NoteCommandTest {
 protected:
  // The final false keeps the setup out of the undo list: tests expect UndoCount to be 0 after
  // adding elements this way.
  int32_t AddText(double x, const std::string& text) { return w->AddText({.Color = 12},
                                                                         {.X = x, .Y = 0, .Angle = 0, .Height = 3.2,
                                                                          .Text = text, .Font = "", .Slant = 0},
                                                                         false); }
  int32_t AddMulti(const std::string& text) { return w->AddMultiText({.Color = 12},
                                                                     {.X = 0, .Y = 0, .Angle = 0, .Height = 3.2,
                                                                      .Text = text, .Font = "", .Align = 0, .Slant = 0},
                                                                     false); }
  int32_t AddLeader() { return w->AddArrowText({.Color = 12, .Width = 1},
                                               {.Tx = 10, .Ty = 10, .Px = 0, .Py = 0, .Text = "L", .Term = 1,
                                                .Slant = 0}, false); }
  int32_t AddBalloon(const std::string& text) { return w->AddBalloon({.Color = 12, .Width = 1},
                                                                     {.Cx = 0, .Cy = 0, .Px = 10, .Py = 10, .R = 5,
                                                                      .Text = text, .Term = 1, .Slant = 0}, false); }
  int32_t AddTolerance() { return w->AddGeometricTolerance({.Color = 12, .Width = 1},
                                                           {.Fx = 20, .Fy = 0, .Px = 0, .Py = 0, .Sx = 10, .Sy = 0,
                                                            .Text = "0.01,A", .Term = 1, .Slant = 0}, false); }
  int32_t AddArrow() { return w->AddArrow1Line({.Color = 12, .Width = 1},
                                               {.Tx = 0, .Ty = 0, .Px = 10, .Py = 0, .Term = 1}, false); }
  // The last undo record: its operation and element.
  uint8_t LastOp() const { return w->UndoList[size_t(w->UndoCount - 1)].Op; }
};

TEST_F(NoteEdit, ChangeTextOfABalloonKeepsItsPartsAsTyped) {
  const int32_t b = AddBalloon("1,2");
  Start(5080);
  EXPECT_EQ(Prompt(), J("文字変更要素を選択してください"));
  EXPECT_EQ(w->PickFilter, 0x8000200);
  EXPECT_EQ(w->InputFlags, 0);
  Pick(b, 0, 0);
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(Prompt(), J("更新文字を入力してください"));
  EXPECT_EQ(w->InputFlags, 0x20);
  EXPECT_EQ(w->RefIndex1, b);
  EXPECT_EQ(MainForm().InputComboBox.Text, "1,2");  // offered for editing
  Type("12,3");
  EXPECT_EQ(Str(El(b).Str1), "12,3");
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(LastOp(), TDocument::kUndoChanged);
  EXPECT_EQ(Step(), 1);
  // The record made by the change holds the earlier text, so a single undo brings "1,2" back.
  w->Undo();
  EXPECT_EQ(Str(El(b).Str1), "1,2");
}

TEST_F(NoteEdit, ChangeTextRefusesEmptyAndLongTextsAndOtherKinds) {
  const int32_t t = AddText(0, "abc");
  const int32_t arrow = AddArrow();
  Start(5080);
  // An arrow line carries no text to change, so the pick is refused and the command keeps waiting
  // at step 1.
  Pick(arrow, 0, 0);
  EXPECT_EQ(LastBox(), J("対象外の注記です。"));
  EXPECT_EQ(Step(), 1);
  Pick(t, 0, 0);
  // Neither the empty nor the 256-byte text ends the command. It stays on step 3 with the same
  // element, which the 255-byte text then changes.
  Type("");
  EXPECT_EQ(LastBox(), J("無効な文字列です。"));
  Type(std::string(256, 'a'));
  EXPECT_EQ(LastBox(), J("注記文字数は255文字までです。"));
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(w->UndoCount, 0);
  Pick(t, 0, 0);  // a pick is no text entry here
  EXPECT_EQ(Step(), 3);
  Type(std::string(255, 'a'));
  EXPECT_EQ(Str(El(t).Str1).size(), 255u);
}

TEST_F(NoteEdit, ChangeTextOfAMultiLineTextGoesThroughTheDialog) {
  const int32_t m = AddMulti("a\r\nbb\r\n");
  std::vector<std::string> shown;
  int32_t shownAlign = -1;
  // Records what the dialog was loaded with before overwriting it, then returns true as OK would.
  MultiTextDlg().ModalForm = [&](TMultiTextDlg& d) {
    shown = d.MemoLines;
    shownAlign = d.Alignment;
    d.MemoLines = {"abcd", "0123456789", "xy"};
    d.SpeedButton1Click(1);
    return true;
  };
  // AddMulti creates the text with alignment 0. Writing 2 into the element makes shownAlign prove
  // that the dialog is loaded from the picked element and not from its own last setting.
  w->Elements[size_t(m)].SetU8(48, 2);
  Start(5080);
  Pick(m, 0, 0);
  // The CR LF that closes the stored text must not come back as an empty third line.
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "bb"}));
  EXPECT_EQ(shownAlign, 2);
  EXPECT_EQ(Str(El(m).Str1), "abcd\r\n0123456789\r\nxy\r\n");
  // Line count and longest line have to follow the new text: "0123456789" has 10 characters, and
  // there are 3 lines.
  EXPECT_EQ(El(m).MultiLongestLine(), 10);
  EXPECT_EQ(El(m).MultiLineCount(), 3);
  EXPECT_EQ(El(m).MultiAlign(), 1);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
  // An empty memo beeps and waits for another pick; Cancel changes nothing.
  MultiTextDlg().ModalForm = [](TMultiTextDlg& d) {
    d.ClearButtonClick();
    return true;
  };
  const int beeps = Beeps();
  Pick(m, 0, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Step(), 1);
  MultiTextDlg().ModalForm = [](TMultiTextDlg&) { return false; };
  Pick(m, 0, 0);
  EXPECT_EQ(w->UndoCount, 1);
}

TEST_F(NoteEdit, SizeIsReadBeforeAnythingIsRecordedOrErased) {
  const int32_t t = AddText(0, "abc");
  const int32_t m = AddMulti("a\r\n");
  const int32_t leader = AddLeader();
  Start(5090);
  EXPECT_EQ(Prompt(), J("文字サイズ変更注記を選択して下さい"));
  // The bad size has to be found before the undo record is written; otherwise the refused pick
  // would leave a record for a change that never took place.
  MainForm().TextSizeCombo.Text = "x5";
  Pick(t, 0, 0);
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(El(t).D(3), 3.2);
  EXPECT_EQ(LastBox(), J("文字サイズが数値ではありません。"));
  MainForm().TextSizeCombo.Text = "7";
  Pick(t, 0, 0);
  Pick(m, 0, 0);
  EXPECT_EQ(El(t).D(3), 7.0);
  EXPECT_EQ(El(m).D(3), 7.0);
  EXPECT_EQ(El(m).D(4), 3.2);  // the line pitch stays
  EXPECT_EQ(w->UndoCount, 2);
  Pick(leader, 0, 0);
  EXPECT_EQ(LastBox(), J("文字サイズ変更できるのは注記のみです。"));
  EXPECT_EQ(Step(), 1);
}

TEST_F(NoteEdit, AngleBelowAFullTurnTurnsTextsOnly) {
  const int32_t t = AddText(0, "abc");
  const int32_t m = AddMulti("a\r\n");
  Start(5100);
  EXPECT_EQ(Prompt(), J("注記変更角度を入力して下さい"));
  EXPECT_TRUE(MainForm().RepeatAvailable);
  Number(360);
  EXPECT_EQ(LastBox(), J("設定角度が範囲外です。"));
  EXPECT_EQ(Step(), 1);
  Number(359);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), J("角度変更注記を選択してください"));
  Pick(t, 0, 0);
  // 359 degrees are stored as radians: 359 * pi / 180 is about 6.2657.
  EXPECT_NEAR(El(t).D(2), 6.2657, 1e-4);
  // The angle command refuses a multi-line text, although the size and font commands accept it.
  Pick(m, 0, 0);
  EXPECT_EQ(LastBox(), J("角度変更できるのは注記のみです。"));
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(w->UndoCount, 1);
  // The accepted angle is kept in degrees after the pick, apart from the radians in the element.
  EXPECT_EQ(NoteChangeAngle(), 359);
}

TEST_F(NoteEdit, ArrowChangeSetsTheTerminatorOfEveryLeaderKind) {
  const int32_t leader = AddLeader();
  const int32_t arrow = AddArrow();
  const int32_t balloon = AddBalloon("1");
  const int32_t tol = AddTolerance();
  const int32_t text = AddText(0, "abc");
  const int32_t multi = AddMulti("a\r\n");
  MainForm().ArrowButton.Tag = 5;  // filled dot
  Start(5120);
  EXPECT_EQ(Prompt(), J("変更する矢印を選択してください"));
  for (int32_t i : {leader, arrow, balloon}) {
    Pick(i, 0, 0);
    EXPECT_EQ(El(i).Attr(0), 7) << i;
  }
  Pick(tol, 0, 0);
  // A tolerance frame holds its characteristic in Attr(0) and the terminator in Attr(1), whereas
  // the three kinds above hold the terminator in Attr(0). Writing to the same place for all of
  // them would destroy the characteristic.
  EXPECT_EQ(El(tol).Attr(0), 14);  // the characteristic stays
  EXPECT_EQ(El(tol).Attr(1), 7);
  Pick(text, 0, 0);
  EXPECT_EQ(LastBox(), J("矢印がありません。"));
  // One record each for the leader, the arrow, the balloon and the tolerance; the refused text
  // adds none.
  EXPECT_EQ(w->UndoCount, 4);
  // A multi-line text is recorded and drawn again without change.
  const tgDrawBase before = El(multi);
  Pick(multi, 0, 0);
  EXPECT_EQ(w->UndoCount, 5);
  EXPECT_EQ(std::memcmp(before.Geo, El(multi).Geo, sizeof before.Geo), 0);
}

TEST_F(NoteEdit, SizeAllIsOneUndoStepOfTheCurrentPagesTexts) {
  const int32_t a = AddText(0, "a");
  const int32_t b = AddText(10, "b");
  const int32_t deleted = AddText(20, "c");
  w->Elements[size_t(deleted)].Deleted = 1;
  const int32_t m = AddMulti("m\r\n");
  w->AddLayer("");
  const int32_t otherLayer = AddText(30, "d");
  w->AddPage("");
  w->CurrentPage = 1;
  w->CurrentLayer = 0;
  const int32_t otherPage = AddText(40, "e");
  w->CurrentPage = 0;
  MainForm().TextSizeCombo.Text = "9";

  Start(5130);
  EXPECT_EQ(Prompt(), J("注記サイズすべて変更しますか ｙ/ｎ"));
  EXPECT_EQ(w->InputFlags, 0x40);
  Event(kEvNo);
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(Step(), 1);
  Event(kEvYes);
  for (int32_t i : {a, b, otherLayer}) EXPECT_EQ(El(i).D(3), 9.0) << i;
  // The three exceptions are a deleted text, a multi-line text and a text on another page. A text
  // added after AddLayer is changed along with the rest.
  for (int32_t i : {deleted, m, otherPage}) EXPECT_EQ(El(i).D(3), 3.2) << i;
  // Each changed text has its own record, but they share one step, so the single Undo below
  // restores all three.
  EXPECT_EQ(w->UndoCount, 3);
  EXPECT_EQ(LastOp(), TDocument::kUndoChangedMany);
  w->Undo();
  for (int32_t i : {a, b, otherLayer}) EXPECT_EQ(El(i).D(3), 3.2) << i;
  EXPECT_EQ(pvtest::Ui().hourglassDepth, 0);
}

TEST_F(NoteEdit, SizeAllOnAPageWithoutTextsRecordsNothing) {
  AddMulti("m\r\n");
  Start(5130);
  // UndoStep is compared as well as the count, because a step opened for an empty run would show
  // up there without leaving a record.
  const int32_t before = w->UndoStep;
  Event(kEvYes);
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(w->UndoStep, before);
}

TEST_F(NoteEdit, FontChangeTakesTheFontBoxAndAcceptsMultiLineTexts) {
  const int32_t t = AddText(0, "abc");
  const int32_t m = AddMulti("a\r\n");
  const int32_t b = AddBalloon("1");
  MainForm().FontComboBox.Value = J("ＭＳ 明朝");
  Start(5140);
  EXPECT_EQ(Prompt(), J("フォント変更注記を選択して下さい"));
  Pick(t, 0, 0);
  Pick(m, 0, 0);
  EXPECT_EQ(Str(El(t).Str2), J("ＭＳ 明朝"));
  EXPECT_EQ(Str(El(m).Str2), J("ＭＳ 明朝"));
  Pick(b, 0, 0);
  EXPECT_EQ(LastBox(), J("フォントが変更できるのは注記のみです。"));
  // With an empty font box the pick removes the font from the text again: the string index becomes
  // -1, not the index of an empty string.
  MainForm().FontComboBox.Value.clear();
  Pick(t, 0, 0);
  EXPECT_EQ(El(t).Str2, -1);  // the base font
  EXPECT_EQ(Step(), 1);
}

}  // namespace
