// The editor tab's commands on the plain editor: the questions of New and Open, where Save
// and Save As write, what a file holds after a save, finding up and down, and replacing only
// what the search found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/EditorControl.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "platform/Paths.h"
#include "shell/TextEditor.h"
#include "support/TestEnv.h"

using pvtest::J;
using platform::MsgResult;

namespace {

// The tests run the editor commands of TTextEditor against an in-memory TPlainEditor and check the
// text, selection, file name, modified flag and the files on disk afterwards. Each test first
// queues answers for message boxes and file choosers in the scripted UI, then calls a command,
// then reads back which boxes, choosers and beeps it caused. The commands reach the text through
// the editor set with SetEditor, not through a member of TTextEditor, so the fixture installs its
// own before a test body runs. Answers must be queued before the command that asks for them.
std::string ReadAll(const std::string& path) {
  std::string s;
  platform::ReadFile(path, s);
  return s;
}

class TextEditorTest : public pvtest::AppTest {
 protected:
  TPlainEditor plain;
  TTextEditor ed;
  platform::ScriptedUi& ui = pvtest::Ui();
  std::string dir;
  // Read when the fixture is constructed, so it still holds the old folder when SetUp changes the
  // current one.
  std::filesystem::path keepCwd = std::filesystem::current_path();

  // The folder is named after the running test. It also becomes the current folder, so that a bare
  // name such as noname.txt lands there and can be read back through P.
  void SetUp() override {
    AppTest::SetUp();
    SetEditor(&plain);
    dir = pvtest::MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::current_path(dir);
  }
  // The old folder comes back first, and the editor is unset because plain is a member and dies
  // with the fixture.
  void TearDown() override {
    std::filesystem::current_path(keepCwd);
    SetEditor(nullptr);
  }
  std::string P(const std::string& name) const { return dir + "/" + name; }
  // Goes through Replace like an edit by the user, so it sets the modified flag. LoadChars leaves
  // a text that New discards without asking, which is why the tests use one or the other on
  // purpose.
  void Type(const std::u16string& text) { plain.Replace(plain.SelStart(), plain.SelEnd(), text); }
  // The selection is half open and counted in UTF-16 units: start 5 and end 9 give four units.
  std::u16string Selected() const { return plain.Chars().substr(plain.SelStart(), plain.SelEnd() - plain.SelStart()); }
};

// ------------------------------------------------------------------ new, open, save

TEST_F(TextEditorTest, NewWithoutChangesClearsAtOnce) {
  plain.LoadChars(u"abc");
  plain.SetFileName("x.txt");
  ed.EditFileNewClick();
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(plain.Chars(), u"");
  EXPECT_EQ(plain.FileName(), "noname.txt");
}

TEST_F(TextEditorTest, NewOnAModifiedTextGoesOnOnlyWithYes) {
  // No and Cancel must have the same effect. Yes comes with them in one loop, so the text, the
  // name and the flag are checked together for each answer.
  for (MsgResult answer : {MsgResult::No, MsgResult::Cancel, MsgResult::Yes}) {
    plain.LoadChars(u"");
    plain.SetFileName("x.txt");
    Type(u"changed");
    // Clears the boxes of the round before, so that the count of one and boxes[0] belong to this
    // answer.
    ui.Reset();
    ui.boxAnswers.push_back(answer);
    ed.EditFileNewClick();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "x.txt " + LookupMessage(0x20070));
    EXPECT_EQ(ui.boxes[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.boxes[0].icon, platform::MsgIcon::Warning);
    const bool cleared = answer == MsgResult::Yes;
    EXPECT_EQ(plain.Chars(), cleared ? u"" : u"changed");
    EXPECT_EQ(plain.FileName(), cleared ? "noname.txt" : "x.txt");
    EXPECT_EQ(plain.Modified(), !cleared);
  }
}

TEST_F(TextEditorTest, SaveRightAfterStartWritesNonameIntoTheCurrentFolder) {
  EXPECT_EQ(plain.FileName(), "noname.txt");
  Type(u"G00 X0\nG01 X10");
  ed.EditFileSaveClick();
  EXPECT_TRUE(ui.boxes.empty());
  // The editor holds lines with a bare LF and the save writes CR LF. No line end is added after
  // the last line.
  EXPECT_EQ(ReadAll(P("noname.txt")), "G00 X0\r\nG01 X10");
  EXPECT_FALSE(plain.Modified());
}

TEST_F(TextEditorTest, SaveWithoutAFileNameBeeps) {
  plain.SetFileName("");
  Type(u"x");
  ed.EditFileSaveClick();
  // With no name there is nowhere to write, and the flag stays set so that the text still counts
  // as unsaved.
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_TRUE(plain.Modified());
}

TEST_F(TextEditorTest, OpenReadsCp932AndAnyLineEnd) {
  const std::string path = P(J("加工.nc"));
  // Holds one CR LF, one lone LF and one lone CR. Each must become exactly one line break: CR LF
  // read as two would give an empty line after the first.
  ASSERT_TRUE(platform::WriteFileAtomically(path, J("（軸）\r\nG01\nX1\rY2")));
  ui.fileAnswers.push_back(path);
  ed.EditFileOpenClick();
  // Through the chooser that previews the selected file, without a filter.
  ASSERT_EQ(ui.textChoosers.size(), 1u);
  EXPECT_FALSE(ui.textChoosers[0].save);
  EXPECT_TRUE(ui.textChoosers[0].filters.empty());
  EXPECT_EQ(plain.Chars(), u"（軸）\nG01\nX1\nY2");
  EXPECT_EQ(plain.FileName(), path);
  EXPECT_FALSE(plain.Modified());
  // Saved back, the lines end in CR LF and the Japanese text keeps its bytes.
  ed.EditFileSaveClick();
  // The kinds of line end in the opened file are not remembered, so the lone LF and the lone CR
  // come back as CR LF too.
  EXPECT_EQ(ReadAll(path), J("（軸）\r\nG01\r\nX1\r\nY2"));
}

TEST_F(TextEditorTest, OpenOnAModifiedTextAsksAndOnlyOkGoesOn) {
  ASSERT_TRUE(platform::WriteFileAtomically(P("a.txt"), "new"));
  // Ok comes last because a successful Open gives the editor the name of the opened file, while
  // the box is expected to name noname.txt in both rounds.
  for (MsgResult answer : {MsgResult::Cancel, MsgResult::Ok}) {
    plain.LoadChars(u"");
    Type(u"mine");
    ui.Reset();
    ui.boxAnswers.push_back(answer);
    // Queued for Cancel as well, so an Open that went on in spite of Cancel would load "new" and
    // fail the text check.
    ui.fileAnswers.push_back(P("a.txt"));
    ed.EditFileOpenClick();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.boxes[0].text, "noname.txt " + LookupMessage(0x20060));
    EXPECT_EQ(ui.boxes[0].caption, " Quorvane System Message");
    EXPECT_EQ(plain.Chars(), answer == MsgResult::Ok ? u"new" : u"mine");
  }
}

TEST_F(TextEditorTest, OpenThatFailsKeepsTheEditorAndSaysWhy) {
  plain.SetFileName("keep.txt");
  Type(u"kept");
  // Type has set the flag. Without clearing it, Open would first ask about the changes, and the
  // single box expected below would not be the one for the failure.
  plain.SetModified(false);
  // Empty bytes mean that the file is not created. The other case ends in 0x85, a lead byte in
  // cp932, followed by 0xFF, which is no valid second byte, so the file exists but cannot be
  // converted.
  struct Case {
    std::string path, bytes;
  } cases[] = {{P("missing.txt"), ""}, {P("bad.txt"), std::string("ok\x85\xff", 4)}};
  for (const Case& c : cases) {
    if (!c.bytes.empty()) ASSERT_TRUE(platform::WriteFileAtomically(c.path, c.bytes));
    ui.Reset();
    ui.fileAnswers.push_back(c.path);
    ed.EditFileOpenClick();
    ASSERT_EQ(ui.boxes.size(), 1u) << c.path;
    // Both failures use the same message and name the path. The old text and name must survive, so
    // nothing may be put into the editor before reading and converting have succeeded.
    EXPECT_NE(ui.boxes[0].text.find(LookupMessage(0x126D0)), std::string::npos);
    EXPECT_NE(ui.boxes[0].text.find(c.path), std::string::npos);
    EXPECT_EQ(plain.Chars(), u"kept");
    EXPECT_EQ(plain.FileName(), "keep.txt");
  }
}

TEST_F(TextEditorTest, SaveAsTakesTheExtensionOfTheFileType) {
  // Type 2 turns x.txt into x.nc, so a known extension is exchanged. Type 1 adds .txt to the bare
  // y. Type 3 leaves z.dat as typed.
  struct Case {
    std::string typed;
    int type;
    std::string written;
  } cases[] = {{P("x.txt"), 2, P("x.nc")}, {P("y"), 1, P("y.txt")}, {P("z.dat"), 3, P("z.dat")}};
  for (const Case& c : cases) {
    plain.LoadChars(u"N1");
    ui.fileAnswers.push_back(c.typed);
    // Types count from 1, so type 1 is filters[0] and type 2 is filters[1].
    ui.fileTypeAnswers.push_back(c.type);
    ed.EditFileSaveAsClick();
    // LoadChars left the text unmodified, yet Save As writes it all the same.
    EXPECT_EQ(ReadAll(c.written), "N1") << c.written;
    EXPECT_EQ(plain.FileName(), c.written);
    EXPECT_FALSE(plain.Modified());
  }
  // The type numbers are those of the previewing save chooser's filters: text first, NC second.
  ASSERT_FALSE(ui.textChoosers.empty());
  const auto& saved = ui.textChoosers.back();
  EXPECT_TRUE(saved.save);
  ASSERT_GE(saved.filters.size(), 2u);
  EXPECT_EQ(saved.filters[0].patterns, "*.txt");
  EXPECT_EQ(saved.filters[1].patterns, "*.nc");
}

TEST_F(TextEditorTest, SaveAsOverAnExistingFileWritesOnlyAfterYes) {
  ASSERT_TRUE(platform::WriteFileAtomically(P("old.txt"), "old"));
  // One file and type for each of the two Save As calls below, the first refused and the second
  // confirmed.
  for (int i = 0; i < 2; ++i) {
    ui.fileAnswers.push_back(P("old.txt"));
    ui.fileTypeAnswers.push_back(1);
  }
  Type(u"new");
  ui.boxAnswers.push_back(MsgResult::No);
  ed.EditFileSaveAsClick();
  ASSERT_EQ(ui.textChoosers.size(), 1u);
  EXPECT_EQ(ui.textChoosers[0].name, "noname.txt");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, P("old.txt") + "\n" + LookupMessage(0x20050));
  EXPECT_EQ(ui.boxes[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(ReadAll(P("old.txt")), "old");
  // After No the editor keeps its old name as well, so a later Save does not go to the refused
  // file.
  EXPECT_EQ(plain.FileName(), "noname.txt");
  ui.boxAnswers.push_back(MsgResult::Yes);
  ed.EditFileSaveAsClick();
  EXPECT_EQ(ReadAll(P("old.txt")), "new");
  EXPECT_EQ(plain.FileName(), P("old.txt"));
}

TEST_F(TextEditorTest, SaveOfATextCp932CannotHoldKeepsTheFile) {
  ASSERT_TRUE(platform::WriteFileAtomically(P("t.txt"), "before"));
  plain.SetFileName(P("t.txt"));
  // Neither the snowman nor the emoji exists in cp932, and the emoji is also a surrogate pair in
  // UTF-16. The conversion has to fail before the file is touched, or "before" would be lost.
  Type(u"snow \u2603 and \U0001F600");
  ed.EditFileSaveClick();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find(LookupMessage(0x126D3)), std::string::npos);
  EXPECT_EQ(ReadAll(P("t.txt")), "before");
  EXPECT_TRUE(plain.Modified());
}

TEST_F(TextEditorTest, SaveIntoAFolderThatCannotBeWrittenSaysSoAndKeepsTheFlag) {
  // The parent folders do not exist and the save does not create them. The message differs from
  // the one for text that cannot be converted.
  plain.SetFileName(P("no/such/folder/t.txt"));
  Type(u"x");
  ed.EditFileSaveClick();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find(LookupMessage(0x126D1)), std::string::npos);
  EXPECT_TRUE(plain.Modified());
}

// ------------------------------------------------------------------ find

TEST_F(TextEditorTest, FindDownSelectsTheNextMatchAndBeepsAtTheEnd) {
  plain.LoadChars(u"ab AB ab");
  ed.FindDialog.FindText = u"ab";
  // Each search down starts at the end of the selection, so the matches come at 0, 3 and 6. The
  // fourth finds nothing, beeps and leaves the last match selected, without wrapping to the start.
  ed.DoFindText();
  EXPECT_EQ(plain.SelStart(), 0u);
  ed.DoFindText();
  EXPECT_EQ(plain.SelStart(), 3u);  // case does not matter
  ed.DoFindText();
  EXPECT_EQ(plain.SelStart(), 6u);
  ed.DoFindText();
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(plain.SelStart(), 6u);
}

TEST_F(TextEditorTest, FindUpSearchesBackwardsFromTheCaret) {
  plain.LoadChars(u"x1 x2 x3 x4");
  // The matches start at 0, 3, 6 and 9. Going up, a match has to end at or before the caret, so
  // the one from 6 to 7 still counts and the one at 9 does not. Each further search goes on from
  // the start of the selection.
  plain.Select(7, 7);  // between x3's x and 3
  ed.FindDialog.FindText = u"x";
  ed.FindDialog.Down = false;
  ed.DoFindText();
  EXPECT_EQ(plain.SelStart(), 6u);
  ed.DoFindText();
  EXPECT_EQ(plain.SelStart(), 3u);
  ed.DoFindText();
  EXPECT_EQ(plain.SelStart(), 0u);
  ed.DoFindText();
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(TextEditorTest, FindOptionsMatchCaseAndWholeWord) {
  // For whole words the underscore and the hiragana の count as word characters, so gear_1 and the
  // second 歯車 after の are passed over, while a full-width bracket ends a word. Without MatchCase
  // full-width letters also match across case.
  struct Case {
    std::u16string text, what;
    bool matchCase, wholeWord;
    size_t at;  // npos: none
  } cases[] = {
      {u"Gear gear", u"gear", true, false, 5},
      {u"gears gear", u"gear", false, true, 6},
      {u"gear_1 gear", u"gear", false, true, 7},
      {u"歯車の歯車 歯車", u"歯車", false, true, 6},
      {u"（歯車）", u"歯車", false, true, 1},
      {u"ＡＢＣ", u"ａｂｃ", false, false, 0},
      {u"ＡＢＣ", u"ａｂｃ", true, false, std::u16string::npos},
  };
  for (const Case& c : cases) {
    plain.LoadChars(c.text);
    ui.Reset();
    // Puts back the default direction and options, so no case inherits those of the one before.
    ed.FindDialog = {};
    ed.FindDialog.FindText = c.what;
    ed.FindDialog.MatchCase = c.matchCase;
    ed.FindDialog.WholeWord = c.wholeWord;
    ed.DoFindText();
    if (c.at == std::u16string::npos) {
      EXPECT_EQ(ui.beeps, 1);
    } else {
      EXPECT_EQ(plain.SelStart(), c.at) << CharsToUtf8(c.text);
      EXPECT_EQ(plain.SelEnd(), c.at + c.what.size());
    }
  }
}

TEST_F(TextEditorTest, FindNextUsesTheFindDialogsTextWhenItIsClosed) {
  plain.LoadChars(u"a b a");
  ed.FindDialog.FindText = u"a";
  // No search has run yet: Find Next takes its text straight from the dialog's fields. The first
  // call selects the match at 0, the second the one at 4.
  ed.EditFindNextClick();
  ed.EditFindNextClick();
  EXPECT_EQ(plain.SelStart(), 4u);
}

// ------------------------------------------------------------------ replace

TEST_F(TextEditorTest, ReplaceReplacesTheFoundMatchAndSelectsTheNext) {
  plain.LoadChars(u"X1 X2 X3");
  ed.ReplaceDialog.FindText = u"X";
  ed.ReplaceDialog.ReplaceText = u"Y";
  // Only selects the X at 0. The first replace can then act at once, because the selection is
  // already a match.
  ed.ReplaceDialogFind();
  ed.DoReplaceText();
  EXPECT_EQ(plain.Chars(), u"Y1 X2 X3");
  EXPECT_EQ(plain.SelStart(), 3u);
  ed.DoReplaceText();
  // This third call still replaces X3 and beeps only because no match follows, so a beep does not
  // mean that nothing was replaced.
  ed.DoReplaceText();
  EXPECT_EQ(plain.Chars(), u"Y1 Y2 Y3");
  EXPECT_EQ(ui.beeps, 1);  // no further match
}

TEST_F(TextEditorTest, ReplaceFindsFirstWhenTheSelectionIsNoMatch) {
  // A selection that is no match must never be overwritten. The first press only searches onward
  // from its end, so both 0 and 4 lead to the match at 5.
  struct Case {
    size_t selStart, selEnd;
  } cases[] = {{0, 0}, {0, 4}, {9, 12}};  // nothing selected, "keep", "Gea" (a part of a word)
  for (const Case& c : cases) {
    plain.LoadChars(u"keep gear Gear");
    plain.Select(c.selStart, c.selEnd);
    ui.Reset();
    ed.ReplaceDialog = {};
    ed.ReplaceDialog.FindText = u"gear";
    ed.ReplaceDialog.ReplaceText = u"ring";
    ed.ReplaceDialog.MatchCase = true;
    ed.DoReplaceText();
    if (c.selStart == 9) {
      // From the caret at 12 there is no match with case: nothing changes, a beep says so.
      EXPECT_EQ(plain.Chars(), u"keep gear Gear");
      EXPECT_EQ(ui.beeps, 1);
      continue;
    }
    EXPECT_EQ(plain.Chars(), u"keep gear Gear") << c.selEnd;
    EXPECT_EQ(Selected(), u"gear");
    EXPECT_EQ(plain.SelStart(), 5u);
    // The selection is now the match itself, so this second press replaces it.
    ed.DoReplaceText();
    EXPECT_EQ(plain.Chars(), u"keep ring Gear");
  }
}

TEST_F(TextEditorTest, ReplaceWithAnEmptyFindTextBeeps) {
  plain.LoadChars(u"abc");
  // The selected letter must survive: an empty search text matches nothing, not even as a deletion
  // of the selection.
  plain.Select(0, 1);
  ed.DoReplaceText();
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(plain.Chars(), u"abc");
}

TEST_F(TextEditorTest, ReplaceAllReplacesEveryMatchFromTheFoundOneInOneStep) {
  int closed = 0;
  ed.CloseReplaceDialog = [&] { ++closed; };
  // Only matches from the caret onward in the search direction change: down from 2 leaves the
  // first a, up from 3 leaves the last. Inserted text is not searched again, so aaa with a
  // replaced by aa stops at six letters.
  struct Case {
    std::u16string text;
    size_t caret;
    std::u16string what, with;
    bool down, wholeWord;
    std::u16string expected;
  } cases[] = {
      {u"a a a", 0, u"a", u"bb", true, false, u"bb bb bb"},
      {u"a a a", 2, u"a", u"bb", true, false, u"a bb bb"},
      {u"a a a", 3, u"a", u"bb", false, false, u"bb bb a"},
      {u"aaa", 0, u"a", u"aa", true, false, u"aaaaaa"},
      {u"aaa", 3, u"a", u"aa", false, false, u"aaaaaa"},
      {u"x x x", 0, u"x", u"", true, false, u"  "},
      // Whole words are judged in the text as it changes: once the first "-" became "x", the
      // second one follows a letter and is no longer a word of its own.
      {u"--", 0, u"-", u"x", true, true, u"x-"},
      {u"--", 2, u"-", u"x", false, true, u"-x"},
      {u"--", 0, u"-", u"x", true, false, u"xx"},
      {u"X1\nX2\nX3", 0, u"x", u"Y", true, false, u"Y1\nY2\nY3"},
  };
  for (const Case& c : cases) {
    plain.LoadChars(c.text);
    plain.Select(c.caret, c.caret);
    ui.Reset();
    closed = 0;
    ed.ReplaceDialog = {};
    ed.ReplaceDialog.FindText = c.what;
    ed.ReplaceDialog.ReplaceText = c.with;
    ed.ReplaceDialog.Down = c.down;
    ed.ReplaceDialog.WholeWord = c.wholeWord;
    ed.ReplaceDialog.ReplaceAll = true;
    ed.DoReplaceText();
    EXPECT_EQ(CharsToUtf8(plain.Chars()), CharsToUtf8(c.expected)) << CharsToUtf8(c.text) << " at " << c.caret;
    // Running out of matches is the normal end of a replace-all, so it does not beep, unlike the
    // single replace. The dialog is closed exactly once.
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_EQ(closed, 1);
    plain.Undo();  // one step takes it all back
    EXPECT_EQ(CharsToUtf8(plain.Chars()), CharsToUtf8(c.text));
  }
}

TEST_F(TextEditorTest, ReplaceAllAgreesWithReplacingOneByOne) {
  // Replace-all on a copy must give what pressing replace until the end gives.
  const std::u16string texts[] = {u"ab ab_ab abab ab", u"to toto to. to", u"歯車 歯車の 歯車", u"-- - --"};
  const std::u16string finds[] = {u"ab", u"to", u"歯車", u"-"};
  const std::u16string withs[] = {u"", u"x", u"ab", u"ab "};
  for (int t = 0; t < 4; ++t)
    for (const auto& with : withs)
      for (bool down : {true, false})
        for (bool word : {false, true}) {
          // Two command objects keep the two sets of dialog fields apart. Both work on the same
          // installed editor, so the text is loaded afresh before each run.
          TTextEditor one, all;
          for (TTextEditor* e : {&one, &all}) {
            e->ReplaceDialog.FindText = finds[t];
            e->ReplaceDialog.ReplaceText = with;
            e->ReplaceDialog.Down = down;
            e->ReplaceDialog.WholeWord = word;
          }
          all.ReplaceDialog.ReplaceAll = true;
          // Starts at the end that lies behind the search direction, so that every match is ahead.
          const size_t from = down ? 0 : texts[t].size();
          plain.LoadChars(texts[t]);
          plain.Select(from, from);
          all.DoReplaceText();
          const std::u16string viaAll = plain.Chars();
          plain.LoadChars(texts[t]);
          plain.Select(from, from);
          ui.Reset();
          // The first press only finds, each later one replaces, and the beep marks the end. The
          // limit of 50 stops the loop should replacements such as "ab " for "ab" ever be found
          // again.
          for (int i = 0; i < 50 && ui.beeps == 0; ++i) one.DoReplaceText();
          EXPECT_EQ(CharsToUtf8(viaAll), CharsToUtf8(plain.Chars()))
              << CharsToUtf8(texts[t]) << " with '" << CharsToUtf8(with) << "' down " << down << " word " << word;
        }
}

// ------------------------------------------------------------------ texts written by the program

TEST_F(TextEditorTest, ProgramTextsGoInAsCp932Lines) {
  plain.SetText(J("ID:0000 P0 L0 TEXT\r\n題名"));
  EXPECT_EQ(plain.Chars(), u"ID:0000 P0 L0 TEXT\n題名");
  // Text gives back cp932 bytes with bare LF. The CR LF of a saved file is added only when saving.
  EXPECT_EQ(plain.Text(), J("ID:0000 P0 L0 TEXT\n題名"));
  // Unlike LoadChars, SetText counts as a change, so New and Open ask before dropping such a text.
  EXPECT_TRUE(plain.Modified());
}

}  // namespace
