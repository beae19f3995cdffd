// Input modes, prompts by text id and the status text.
#include "docwindow/test_dispatcher_fixture.h"
#include "platform/Cp932.h"

using pvtest::EngineTest;
using pvtest::J;

namespace {

TEST_F(EngineTest, PromptsComeFromTheMessageTableByTheirId) {
  ShowPrompt(w.get(), 0x110010, "default");
  EXPECT_EQ(Prompt(), J("始点を入力して下さい"));
  EXPECT_EQ(pvtest::Ui().status[1], J("始点を入力して下さい"));
  // An id the table lacks shows "***", never the default text.
  ShowPrompt(w.get(), 0x7FFFF0, "default");
  EXPECT_EQ(Prompt(), "***");
  // Id 0 (or below) shows the text given.
  ShowPrompt(w.get(), 0, J("任意の文"));
  EXPECT_EQ(Prompt(), J("任意の文"));
  ShowStatusText(w.get(), "abc");
  EXPECT_EQ(pvtest::Ui().status[1], "abc");
}

TEST_F(EngineTest, PromptOfALanguageThatLacksTheIdIsStars) {
  std::vector<tgMessageBuf> saved = MessageTable();
  ASSERT_TRUE(ParseLanguageFile("000010 Pelvoro\r\n110020 End point\r\n", MessageTable()));
  ShowPrompt(w.get(), 0x110010, J("始点を入力して下さい"));
  EXPECT_EQ(Prompt(), "***");
  ShowPrompt(w.get(), 0x110020);
  EXPECT_EQ(Prompt(), "End point");
  MessageTable() = saved;
}

TEST_F(EngineTest, InputModeSetsFiltersBasePointAndCursor) {
  SetInputMode(w.get(), 0x3F, 0x15, 3, 4);
  EXPECT_EQ(w->PickFilter, 0x3F);
  EXPECT_EQ(w->InputFlags, 0x15);
  EXPECT_EQ(w->BasePoint.x, 3);
  EXPECT_EQ(w->BasePoint.y, 4);
  EXPECT_EQ(w->CursorId, kCursorArrow);
  // Without 0x4 the previous base point stays.
  SetInputMode(w.get(), 0x2, 0x40, 9, 9);
  EXPECT_EQ(w->BasePoint.x, 3);
  EXPECT_EQ(w->BasePoint.y, 4);
  EXPECT_EQ(w->CursorId, kCursorAnswer);  // yes/no shows cursor 12
  EXPECT_EQ(kCursorAnswer, 12);
  SetInputMode(w.get(), 0, 0x8);
  EXPECT_EQ(w->CursorId, kCursorArrow);
}

TEST_F(EngineTest, InputMethodIsClosedAtEveryModeChangeWhenSet) {
  int closed = 0;
  w->RequestImeOff = [&] { ++closed; };
  ConfigDlg().ImeOff = true;
  SetInputMode(w.get(), 0x3F, 0x11);
  SetInputMode(w.get(), 0, 0x8);
  EXPECT_EQ(closed, 2);
  ConfigDlg().ImeOff = false;
  SetInputMode(w.get(), 0, 0x8);
  EXPECT_EQ(closed, 2);
}

}  // namespace
