// The common helpers: one table of cases per family, with the cases that used to go wrong.
#include <cmath>
#include <limits>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "support/TestEnv.h"

using pvtest::J;

TEST(Helpers, FormatInt) {
  struct Case {
    int32_t value, code;
    const char* text;
  } cases[] = {
      {7, 0, "7"},    {7, 1, "7"},      {7, 2, "07"},      {7, 3, "007"},   {7, 4, "0007"},
      {-7, 4, "-007"}, {12345, 4, "12345"}, {0, 2, "00"},   {INT32_MIN, 0, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatInt(c.value, c.code), c.text) << c.value << " " << c.code;
  FormatInt(42, 3);
  EXPECT_EQ(FormatInt(7, 9), "042");  // another code keeps the previous text
  EXPECT_EQ(FormatInt(7, -1), "042");
}

TEST(Helpers, FormatDecimalsAndTrimmed) {
  struct Case {
    double value;
    int32_t code;
    const char* text;
  } cases[] = {
      {0.1, 5, "0.1"},   {12, 0, "12"},        {-0.000001, 5, "-0"}, {2.5, 5, "2.5"},
      {3.0, 5, "3"},     {0.0, 5, "0"},        {2.345, 2, "2.35"},   {0.125, 2, "0.13"},  // halves away from zero
      {-0.125, 2, "-0.13"}, {1.5, 0, "2"},     {-2.5, 0, "-3"},      {1.23456789, -3, "1.23457"},
      {100, 3, "100"},   {1e20, 1, "100000000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDecimals(c.value, c.code), c.text) << c.value << " " << c.code;

  struct Trim {
    double value;
    const char* text;
  } trims[] = {{12.5, "12.5"}, {7.0, "7"}, {100, "100"}, {0.0004, "0"}, {-1.0006, "-1.001"}, {-1.0005, "-1"} /* -1.000499999... in binary */, {2.1234, "2.123"}};
  for (const auto& c : trims) EXPECT_EQ(FormatTrimmed(c.value), c.text) << c.value;
}

TEST(Helpers, StripTrailingZeros) {
  struct Case {
    const char *in, *out;
  } cases[] = {{".0", ""}, {"1.0500", "1.05"}, {"12.", "12."}, {"100", "100"}, {"2.50000", "2.5"},
               {"3.000", "3"}, {"0", "0"}, {"", ""}, {"-0.00000", "-0"}, {"10.10", "10.1"}};
  for (const auto& c : cases) {
    std::string s = c.in;
    StripTrailingZeros(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(Helpers, Parsing) {
  struct Range {
    const char* text;
    double min, max, def, result;
  } ranges[] = {
      {"12abc", 0, 100, 5, 12}, {"abc", 1, 100, 5, 5}, {"abc", 0, 100, 5, 0}, {"  -3.5e1", -50, 0, 1, -35},
      {"100", 0, 100, 5, 100},  {"100.0001", 0, 100, 5, 5}, {"", 0, 1, 0.5, 0},
  };
  for (const auto& c : ranges) EXPECT_EQ(ParseFloatInRange(c.text, c.min, c.max, c.def), c.result) << c.text;
  EXPECT_EQ(InRangeOrDefault(std::nan(""), 0, 1, 0.5), 0.5);
  EXPECT_EQ(InRangeOrDefault(0.1, 0.1, 10, 2.5), 0.1);

  struct Limited {
    const char* text;
    double result;
  } limited[] = {{"32000", 32000}, {"-32000", -32000}, {"32000.1", 0}, {"-40000", 0}, {"1.5mm", 1.5}, {"x", 0}};
  for (const auto& c : limited) EXPECT_EQ(ParseFloatLimited(c.text), c.result) << c.text;

  struct Int {
    const char* text;
    int32_t result;
  } ints[] = {
      {"64000", 64000}, {"64001", 0},     {"-70000", -70000}, {"12a", 0},        {" 12", 12},
      {"12 ", 0},       {"$FF", 255},     {"0x10", 16},       {"99999999999", 0}, {"", 0},
      {"+5", 5},        {"-$10", -16},
  };
  for (const auto& c : ints) EXPECT_EQ(ParseIntLimited(c.text), c.result) << c.text;
}

TEST(Helpers, Rounding) {
  struct Case {
    double in, out;
  } trunc[] = {
      {1.23456789, 1.2345}, {-1.23456789, -1.2345}, {0.99999, 0.9999}, {0.7, 0.7},     {2.3, 2.3},
      {0.1 + 0.2, 0.3},     {-0.7, -0.7},           {1.00009, 1.0},    {123.4567, 123.4567}, {0, 0},
      {214748.3647, 214748.3647}, {-9.99999, -9.9999},
  };
  for (const auto& c : trunc) EXPECT_EQ(TruncateTo4Decimals(c.in), c.out) << c.in;
  // Far beyond the 32-bit range of steps: no overflow, the value stays.
  EXPECT_EQ(TruncateTo4Decimals(1e12), 1e12);
  EXPECT_EQ(TruncateTo4Decimals(-5e300), -5e300);
  EXPECT_TRUE(std::isnan(TruncateTo4Decimals(std::nan(""))));
  EXPECT_EQ(TruncateTo4Decimals(HUGE_VAL), HUGE_VAL);

  struct Int {
    double in;
    int32_t out;
  } ints[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.5, -1}, {0.49999, 0}, {-0.49999, 0}, {1e12, INT32_MAX},
              {-1e12, INT32_MIN}, {std::nan(""), 0}, {0.7 * 10, 7}};
  for (const auto& c : ints) EXPECT_EQ(RoundHalfAwayInt(c.in), c.out) << c.in;
  EXPECT_EQ(std::trunc(RoundHalfAwayTrunc4(2.5)), 3);
  EXPECT_EQ(std::trunc(RoundHalfAwayTrunc4(-2.5)), -3);
  EXPECT_EQ(std::trunc(RoundHalfAwayTrunc4(2.4999)), 2);
}

TEST(Helpers, FullWidth) {
  struct Char {
    uint16_t in, out;
  } chars[] = {
      {'0', 0x824F}, {'9', 0x8258}, {'A', 0x8260}, {'Z', 0x8279}, {'a', 0x8281}, {'z', 0x829A}, {' ', 0x8140},
      {'"', 0x8168}, {'\'', 0x8166}, {'`', 0x8165}, {'\\', 0x818F}, {'~', 0x8150}, {'/', 0x815E}, {'@', 0x8197},
      {0xA0, 0x8140}, {0xA6, 0x8392}, {0xB1, 0x8341}, {0xDD, 0x8393}, {0xDE, 0x814A}, {0xDF, 0x814B},
      {0x1F, 0x1F},  {0x7F, 0x7F},   {0x80, 0x80},   {0xE0, 0xE0},   {0xFF, 0xFF},   {0x1234, 0x1234},
  };
  for (const auto& c : chars) EXPECT_EQ(ToFullWidthChar(c.in), c.out) << std::hex << c.in;

  struct Text {
    std::string in, out;
  } texts[] = {
      {"A1", "\x82\x60\x82\x50"},
      {J("全角ＡＢ"), J("全角ＡＢ")},                // full width already: unchanged
      {J("ｱｲｳｶﾞ"), J("アイウカ゛")},                  // voicing mark stands alone
      {"a" + J("漢") + "b", J("ａ漢ｂ")},
      {std::string("ab\0cd", 5), J("ａｂ")},          // ends at the first zero byte
      {std::string("a\x7F"), J("ａ") + "\x7F"},      // no full-width form: kept
      {std::string("a\x82"), J("ａ")},               // lone lead byte at the end: dropped
      {std::string("a\x82\0b", 4), J("ａ")},         // lead byte before the zero byte
      {std::string(200, 'x'), [] { std::string s; for (int i = 0; i < 200; ++i) s += J("ｘ"); return s; }()},
  };
  for (const auto& c : texts) EXPECT_EQ(ToFullWidth(c.in), c.out) << c.in;
}

TEST(Helpers, StringEdits) {
  EXPECT_EQ(SanitizeName("a/b:c*d?e<f>g|h"), "abcdefgh");
  EXPECT_EQ(SanitizeName(J("ポ表")), J("ポ表"));  // trail bytes 0x7C and 0x5C stay
  EXPECT_EQ(SanitizeName("a\\b"), "a\\b");

  struct Rep {
    std::string in, pat, rep, out;
  } reps[] = {
      {"M06 TOOL\r\nTOOL", "TOOL", "T05", "M06 T05\r\nT05"},
      {"xx", "x", "xx", "xxxx"},      // a replacement holding the pattern does not loop
      {"abc", "", "z", "abc"},        // an empty pattern changes nothing
      {"aaa", "aa", "b", "ba"},
      {std::string(3000, 'y') + "TOOL" + std::string(3000, 'y'), "TOOL", "T1",
       std::string(3000, 'y') + "T1" + std::string(3000, 'y')},
  };
  for (auto c : reps) {
    ReplaceAllInBuffer(c.in, c.pat, c.rep);
    EXPECT_EQ(c.in, c.out);
  }
  EXPECT_EQ(SpaceString(300), std::string(255, ' '));
  EXPECT_EQ(SpaceString(3), "   ");
  EXPECT_EQ(SpaceString(0), "");
  EXPECT_EQ(SpaceString(-4), "");
}

TEST(Helpers, Swaps) {
  uint8_t a = 1, b = 2;
  int32_t i = -1, j = 5;
  double x = 1.5, y = -2.5;
  SwapByte(&a, &b);
  SwapInt(&i, &j);
  SwapDouble(&x, &y);
  EXPECT_EQ(a * 10 + b, 21);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(j, -1);
  EXPECT_EQ(x, -2.5);
  EXPECT_EQ(y, 1.5);
}

TEST(Helpers, RectangleClipping) {
  // left 0, top 10, right 20, bottom 0
  struct Code {
    double x, y;
    int32_t code;
  } codes[] = {{0, 5, 0}, {20, 10, 0}, {-1, 5, 1}, {21, 5, 2}, {5, -1, 4}, {5, 11, 8}, {-1, 11, 9}, {21, -1, 6}};
  for (const auto& c : codes) EXPECT_EQ(RectOutCode(0, 10, 20, 0, c.x, c.y), c.code) << c.x << "," << c.y;
  // A rectangle given the wrong way round (left > right): right wins over left.
  EXPECT_EQ(RectOutCode(20, 10, 0, 0, 10, 5), 2);

  struct Seg {
    double x1, y1, x2, y2;
    int32_t result;
  } segs[] = {
      {1, 1, 19, 9, 1},     // both ends inside
      {-5, 5, 25, 5, 1},    // crosses with both ends outside
      {-2, 8, 2, 12, 1},    // left of it to above it, cutting the corner
      {-2, 10, 0, 12, 0},   // the same, passing outside the corner
      {-5, -5, -1, 20, 0},  // wholly left
      {5, 5, 50, 50, 1},    // one end inside
      {0, 0, 0, 0, 1},      // a point on the border
      {-1e308, 5, 1e308, 5, 1},
      {std::nan(""), 5, 30, 5, 1},
  };
  for (const auto& c : segs)
    EXPECT_EQ(SegmentCrossesRect(0, 10, 20, 0, c.x1, c.y1, c.x2, c.y2), c.result)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

class HelpersUi : public pvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    saved_ = MessageTable();
    ParseLanguageFile(J("090000 オペレーションエラー\r\n120100 範囲外です\r\n"), MessageTable());
  }
  void TearDown() override { MessageTable() = saved_; }
  std::vector<tgMessageBuf> saved_;
};

TEST_F(HelpersUi, OperationErrorBoxes) {
  ShowOperationError(0x120100, "ignored default");
  ShowOperationError(0x777777, "ignored default");
  ShowOperationErrorText(J("ファイルが壊れています"));
  auto& ui = pvtest::Ui();
  EXPECT_EQ(ui.beeps, 3);
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0].text, J("範囲外です"));
  EXPECT_EQ(ui.boxes[1].text, "***");
  EXPECT_EQ(ui.boxes[2].text, J("ファイルが壊れています"));
  for (const auto& b : ui.boxes) {
    EXPECT_EQ(b.caption, J("オペレーションエラー"));
    EXPECT_EQ(b.icon, platform::MsgIcon::Warning);
    EXPECT_EQ(b.buttons, platform::MsgButtons::Ok);
  }
  EXPECT_EQ(GetComctlVersion(), 400);
}
