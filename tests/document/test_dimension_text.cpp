// The dimension value text, the arrow list indices and the centring of dimension texts.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "document/DimensionText.h"
#include "base/MainFormState.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(FormatDimValue, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    bool strip;
    double factor;
    int32_t decimals;
    const char* text;
  } cases[] = {
      {10, true, 1, 2, "10"},
      {10, false, 1, 2, "10.00"},
      {12.5, true, 1, 2, "12.5"},
      {12.5, false, 1, 2, "12.50"},
      {0.004, true, 1, 2, "0"},
      {0.004, false, 1, 2, "0.00"},
      {-0.5, true, 1, 0, "-1"},
      {2.5, true, 1, 0, "3"},
      {-2.5, true, 1, 0, "-3"},
      {0.4999, true, 1, 0, "0"},
      {12.34, true, 2, 1, "24.7"},
      {1.23456, false, 1, 5, "1.23456"},
      {1.5, false, 1, 3, "1.500"},
      {10, true, 1, 6, ""},
      {10, true, 1, -1, ""},
      // Mended: no 32-bit integer in between, and no minus zero.
      {2147483648.0, true, 1, 0, "2147483648"},
      {-3e10, true, 1, 0, "-30000000000"},
      {1e12, true, 1, 2, "1000000000000"},
      {-0.004, true, 1, 2, "0"},
      {-0.004, false, 1, 2, "0.00"},
      {-0.4, true, 1, 0, "0"},
      {-0.00001, false, 1, 3, "0.000"},
      {-1.25, true, 1, 1, "-1.2"},  // the binary value of -1.25 is exact: the tie goes to even
      {nan, true, 1, 2, ""},
      {1e308, true, 10, 2, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDimValue(c.value, c.strip, c.factor, c.decimals), c.text)
        << c.value << " strip " << c.strip << " factor " << c.factor << " decimals " << c.decimals;
}

TEST(FormatDimValue, ReadsThePseudoScaleAndTheDecimalsOfTheMainWindow) {
  TMainFormState& f = MainForm();
  const double scale = f.PseudoScale;
  const int32_t tag = f.DimRoundButton.Tag;
  f.PseudoScale = 2.0;
  f.DimRoundButton.Tag = 1;
  EXPECT_EQ(FormatDimValue(12.34, true, f.PseudoScale, f.DimRoundButton.Tag), "24.7");
  f.PseudoScale = 1.0;
  f.DimRoundButton.Tag = 3;
  EXPECT_EQ(FormatDimValue(12.5, false, f.PseudoScale, f.DimRoundButton.Tag), "12.500");
  f.PseudoScale = scale;
  f.DimRoundButton.Tag = tag;
}

TEST(ArrowIndexFromCode, InvertsTheArrowList) {
  // The codes of the arrow list, by index (ArrowCodeFromIndex).
  const int32_t codes[9] = {0, 9, 1, 6, 3, 7, 10, 12, 13};
  for (int32_t i = 0; i <= 8; ++i) EXPECT_EQ(ArrowIndexFromCode(codes[i]), i);
  // Codes drawn but not offered have no list index.
  EXPECT_EQ(ArrowIndexFromCode(4), 0);
  EXPECT_EQ(ArrowIndexFromCode(11), 0);
  EXPECT_EQ(ArrowIndexFromCode(255), 0);
}

TEST(NearerValue, TakesTheSecondOnATie) {
  EXPECT_EQ(NearerValue(0, -1, 2), -1);
  EXPECT_EQ(NearerValue(0, -1, 1), 1);
  EXPECT_EQ(NearerValue(5, 10, 0), 0);
}

tgDrawBase Linear(double px, double py, double ax, double ay, double bx, double by, double theta) {
  tgDrawBase e{};
  e.Kind = kDimLinear;
  const double d[] = {px, py, ax, ay, bx, by, theta};
  for (int i = 0; i < 7; ++i) e.SetD(i, d[i]);
  return e;
}

TEST(CenterLinearDimText, PutsTheTextInTheMiddleReadingLeftToRightOrUp) {
  struct Case {
    const char* name;
    tgDrawBase rec;
    int32_t chars;
    double x, y;
  } cases[] = {
      // Horizontal 0..50 at height 15: middle 25, back by 2 chars x 0.25 x 3.2 = 1.6.
      {"left to right", Linear(3, 15, 0, 0, 50, 0, kPi / 2), 2, 23.4, 15},
      // The feet from right to left: turned, so the text still runs to the right.
      {"right to left", Linear(3, 15, 50, 0, 0, 0, kPi / 2), 2, 23.4, 15},
      // Vertical, feet downwards: the text runs upwards, starting below the middle.
      {"downwards", Linear(-10, 0, 0, 40, 0, 0, 0), 4, -10, 20 - 3.2},
      // Two full-width characters centre like four half-width ones.
      {"full width", Linear(-10, 0, 0, 0, 0, 40, 0), 4, -10, 20 - 3.2},
      // An empty text lands on the exact middle.
      {"empty", Linear(3, 15, 0, 0, 50, 0, kPi / 2), 0, 25, 15},
  };
  for (Case& c : cases) {
    CenterLinearDimText(c.rec, c.chars, 1.0, 3.2);
    EXPECT_NEAR(c.rec.D(0), c.x, 1e-9) << c.name;
    EXPECT_NEAR(c.rec.D(1), c.y, 1e-9) << c.name;
  }
  // The page's dimension scale widens the text.
  tgDrawBase rec = Linear(3, 15, 0, 0, 50, 0, kPi / 2);
  CenterLinearDimText(rec, 2, 2.0, 3.2);
  EXPECT_NEAR(rec.D(0), 25 - 3.2, 1e-9);
}

TEST(CenterAngleDimText, KeepsTheRadiusAndTakesTheMiddleAngle) {
  tgDrawBase e{};
  e.Kind = kDimAngle;
  const double d[] = {10, 0, 0, 0, 0, kPi / 2};
  for (int i = 0; i < 6; ++i) e.SetD(i, d[i]);
  CenterAngleDimText(e);
  EXPECT_NEAR(e.D(0), 10 * std::cos(kPi / 4), 1e-9);
  EXPECT_NEAR(e.D(1), 10 * std::sin(kPi / 4), 1e-9);
}

TEST(DimTextInside, LinearAndAngular) {
  EXPECT_TRUE(IsLinearDimTextInside(Linear(20, 15, 0, 0, 50, 0, kPi / 2)));
  EXPECT_FALSE(IsLinearDimTextInside(Linear(-15, 15, 0, 0, 50, 0, kPi / 2)));
  EXPECT_FALSE(IsLinearDimTextInside(Linear(0, 15, 0, 0, 50, 0, kPi / 2)));  // strictly inside
  EXPECT_TRUE(IsLinearDimTextInside(Linear(-15, 15, 0, 0, 0.001, 5, kPi / 2)));  // feet together
  tgDrawBase e{};
  e.Kind = kDimAngle;
  const double d[] = {10, 10, 0, 0, 0, kPi / 2};
  for (int i = 0; i < 6; ++i) e.SetD(i, d[i]);
  EXPECT_TRUE(IsAngleDimTextInside(e));
  e.SetD(1, -10);
  EXPECT_FALSE(IsAngleDimTextInside(e));
}

}  // namespace
