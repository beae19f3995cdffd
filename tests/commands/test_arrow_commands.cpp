// The arrow, balloon and tolerance commands driven through the dispatcher.
#include "commands/draw/ArrowCommands.h"
#include "note_fixture.h"

using pvtest::J;
using pvtest::NoteCommandTest;

namespace {

class ArrowCommands : public NoteCommandTest {
 protected:
  void SetUp() override {
    NoteCommandTest::SetUp();
    BalloonDiameter() = 10.0;
  }
};

TEST_F(ArrowCommands, ArrowEndCloserThanATenthIsRefused) {
  Start(5020);
  EXPECT_EQ(Prompt(), J("引き出し位置を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x33F);
  EXPECT_EQ(w->InputFlags, 0x11);
  Point(0, 10);
  EXPECT_EQ(Prompt(), J("終了位置を入力して下さい"));
  Point(0.09, 10);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(w->ElementCount, 0);
  Point(0.1, 10);
  ASSERT_EQ(w->ElementCount, 1);
  const tgDrawBase& e = El(0);
  EXPECT_EQ(e.Kind, kArrow1);
  EXPECT_EQ(e.D(0), 0.1);  // the end point first, then the leader point
  EXPECT_EQ(e.D(1), 10);
  EXPECT_EQ(e.D(2), 0);
  EXPECT_EQ(e.D(3), 10);
  EXPECT_EQ(e.Attr(0), 9);  // arrow menu index 1: the open arrow
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
}

TEST_F(ArrowCommands, BentArrowsCheckEachPointAgainstThePointBefore) {
  Start(5030);
  Point(0, 0);
  EXPECT_EQ(Prompt(), J("折れ位置を入力して下さい"));
  Point(0.05, 0);  // too near the leader point
  Point(5, 0);
  EXPECT_EQ(Prompt(), J("終了位置を入力して下さい"));
  Point(5, 0.05);  // too near the bend
  Point(0, 0);     // on the leader point, but far enough from the bend
  ASSERT_EQ(w->ElementCount, 1);
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(El(0).Kind, kArrow2);
  EXPECT_EQ(El(0).D(4), 5);  // the bend

  Start(5040);
  Point(0, 0);
  EXPECT_EQ(Prompt(), J("折れ位置１を入力して下さい"));
  Point(5, 0);
  EXPECT_EQ(Prompt(), J("折れ位置２を入力して下さい"));
  Point(5, 0);  // refused
  Point(5, 5);
  EXPECT_EQ(Prompt(), J("終了位置を入力して下さい"));
  Point(10, 5);
  ASSERT_EQ(w->ElementCount, 2);
  const tgDrawBase& e = El(1);
  EXPECT_EQ(e.Kind, kArrow3);
  const double expected[8] = {10, 5, 0, 0, 5, 0, 5, 5};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e.D(i), expected[i]) << i;
}

TEST_F(ArrowCommands, BalloonDiameterRangeAndItsRepeatValue) {
  Start(5050);
  Point(0, 0);
  EXPECT_EQ(Prompt(), J("風船位置を入力して下さい"));
  Point(20, 0);
  EXPECT_EQ(Prompt(), J("風船直径を入力して下さい"));
  EXPECT_EQ(w->InputFlags, 0x08);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  EXPECT_EQ(MainForm().RepeatValue, 10.0);  // the first balloon of the run offers 10
  for (double refused : {0.049, 300.1, -5.0}) {
    Number(refused);
    EXPECT_EQ(Step(), 3) << refused;
    EXPECT_EQ(LastBox(), J("風船直径が範囲外(300以内)"));
  }
  EXPECT_FALSE(MainForm().RepeatAvailable);
  Number(300);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(Prompt(), J("風船文字を入力してください（カンマ区切りで上下入力）"));
  Type("12,3");
  ASSERT_EQ(w->ElementCount, 1);
  EXPECT_EQ(El(0).Kind, kBalloon);
  EXPECT_EQ(El(0).D(0), 20);
  EXPECT_EQ(El(0).D(4), 150);
  EXPECT_EQ(Str(El(0).Str1), "12,3");
  Point(0, 0);
  Point(0, 10);
  Number(0.05);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(BalloonDiameter(), 0.05);
}

TEST_F(ArrowCommands, BalloonDiameterChangeTakesBalloonsOnly) {
  const int32_t leader = w->AddArrowText({.Color = 12, .Width = 1}, {.Tx = 10, .Ty = 10, .Px = 0, .Py = 0, .Text = "L",
                                                                     .Term = 1, .Slant = 0}, false);
  const int32_t balloon = w->AddBalloon({.Color = 12, .Width = 1}, {.Cx = 0, .Cy = 0, .Px = 10, .Py = 10, .R = 5,
                                                                    .Text = "1", .Term = 1, .Slant = 0}, false);
  Start(5060);
  EXPECT_EQ(Prompt(), J("直径変更風船を選択してください"));
  EXPECT_EQ(w->PickFilter, 0x8000200);
  Pick(leader, 10, 10);
  EXPECT_EQ(LastBox(), J("風船のみが対象です。"));
  EXPECT_EQ(Step(), 1);
  Pick(balloon, 0, 0);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), J("風船直径を入力して下さい"));
  Number(301);
  // The changing command's message has a line break of its own.
  EXPECT_EQ(LastBox(), J("風船直径が範囲外\n（300以内）"));
  Number(4);
  EXPECT_EQ(El(balloon).D(4), 2);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
  w->Undo();
  EXPECT_EQ(El(balloon).D(4), 5);
}

TEST_F(ArrowCommands, ToleranceFrameMayStandOnItsBend) {
  Start(5070);
  EXPECT_EQ(Prompt(), J("引き出し位置を入力して下さい"));
  Point(0, 0);
  EXPECT_EQ(Prompt(), J("折れ位置を入力して下さい"));
  Point(5, 5);
  EXPECT_EQ(Prompt(), J("公差位置を入力して下さい"));
  Point(0.05, 0);  // too near the leader point
  EXPECT_EQ(Step(), 3);
  Point(5, 5);  // on the bend: accepted
  EXPECT_EQ(Prompt(), J("データムを入力してください (例 0.01,A)"));
  Type("");
  EXPECT_EQ(LastBox(), J("無効な文字列です。"));
  Type(std::string(256, '1'));
  EXPECT_EQ(LastBox(), J("データムの文字数は255文字までです。"));
  Type("0.01,A");
  ASSERT_EQ(w->ElementCount, 1);
  const tgDrawBase& e = El(0);
  EXPECT_EQ(e.Kind, kGeoTolerance);
  EXPECT_EQ(e.Attr(0), 14);  // no tolerance item chosen yet: the datum
  EXPECT_EQ(Str(e.Str1), "0.01,A");
  EXPECT_EQ(e.D(0), 5);
  EXPECT_EQ(e.D(2), 0);
  EXPECT_EQ(e.D(4), 5);
  // A chosen characteristic is stored by the adder.
  MainForm().KikaKousaButton.ImageIndex = 29;
  Point(0, 0);
  Point(5, 5);
  Point(10, 5);
  Type("0.1");
  EXPECT_EQ(El(1).Attr(0), 9);
}

}  // namespace

namespace {

// The balloon diameter is offered again by the next start of either balloon command, and
// the reset of the command families gives back the value of program start.
TEST_F(ArrowCommands, BalloonDiameterOutlivesTheCommandUntilTheFamiliesAreReset) {
  Start(5050);
  Point(0, 0);
  Point(20, 0);
  Number(24);
  Type("1");
  ASSERT_EQ(w->ElementCount, 1);
  Start(5060);  // another command: a fresh object
  Pick(0, 20, 0);
  EXPECT_EQ(Step(), 2);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  EXPECT_EQ(MainForm().RepeatValue, 24.0);
  ResetFamilyValues();
  EXPECT_EQ(BalloonDiameter(), 10.0);
}

}  // namespace
