// The fit tolerances of the dimension edit dialog: the table worked out from the standard
// tolerances and fundamental deviations, and the class buttons and "公差消" on the dialog's
// state.
#include <cmath>
#include <string>

#include "dimensions/DimEdit.h"
#include "dimensions/FitTolerance.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

// ------------------------------------------------------------------------ the derived table

// The grade multipliers of the tolerance unit i = 0.45 cbrt(D) + 0.001 D (micrometres) for
// IT5 to IT18.
constexpr double kMultiplier[] = {7, 10, 16, 25, 40, 64, 100, 160, 250, 400, 640, 1000, 1600, 2500};
constexpr double kLowerBounds[] = {0, 3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400};

TEST(FitTable, StandardTolerancesFollowTheToleranceUnit) {
  // A mistyped digit shows as a value far from the formula.
  for (int r = 2; r <= 13; ++r) {
    const double d = std::sqrt(kLowerBounds[r - 1] * fit::RangeUpperBound(r));
    const double unit = 0.45 * std::cbrt(d) + 0.001 * d;
    for (int g = 5; g <= 18; ++g) {
      const double expected = unit * kMultiplier[g - 5];
      const double got = fit::StandardTolerance(g, r) / 10.0;
      EXPECT_NEAR(got, expected, 0.1 * expected) << "IT" << g << " range " << r;
    }
  }
  // Every grade grows with the size and every range with the grade.
  for (int g = -1; g <= 18; ++g)
    for (int r = 2; r <= 13; ++r) EXPECT_GE(fit::StandardTolerance(g, r), fit::StandardTolerance(g, r - 1)) << g << " " << r;
  for (int r = 1; r <= 13; ++r)
    for (int g = 0; g <= 18; ++g) EXPECT_GT(fit::StandardTolerance(g, r), fit::StandardTolerance(g - 1, r)) << g << " " << r;
}

TEST(FitTable, HolesAToHMirrorTheirShafts) {
  const char* letters[][2] = {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"CD", "cd"}, {"D", "d"}, {"E", "e"},
                              {"EF", "ef"}, {"F", "f"}, {"FG", "fg"}, {"G", "g"}, {"H", "h"}};
  for (auto& l : letters)
    for (int g = 1; g <= 18; ++g)
      for (int r = 1; r <= 13; ++r) {
        fit::TDeviations hole, shaft;
        const bool small = std::string(l[1]).size() == 2;  // cd, ef and fg end at 10 mm
        ASSERT_EQ(fit::LimitDeviations(l[0], g, r, hole), !small || r <= 3) << l[0] << g << " range " << r;
        ASSERT_EQ(fit::LimitDeviations(l[1], g, r, shaft), !small || r <= 3) << l[1] << g << " range " << r;
        if (small && r > 3) continue;
        EXPECT_EQ(hole.Upper, -shaft.Lower) << l[0] << g << " range " << r;
        EXPECT_EQ(hole.Lower, -shaft.Upper) << l[0] << g << " range " << r;
      }
}

// The millimetre text back as tenths of a micrometre.
int32_t Tenths(const std::string& s) { return static_cast<int32_t>(std::lround(std::stod(s) * 10000)); }

TEST(FitTable, EveryEntrySpansItsStandardTolerance) {
  for (const auto* classes : {&fit::kHoleClasses, &fit::kShaftClasses})
    for (const char* cls : *classes) {
      const std::string c = cls;
      const int grade = std::stoi(c.substr(c.find_first_of("0123456789")));
      for (int r = 1; r <= 13; ++r) {
        fit::TFitEntry e;
        ASSERT_TRUE(fit::FitEntry(c, r, e)) << c;
        if (e.Upper == "*") {
          EXPECT_TRUE((c == "J6" || c == "J7") && r == 1) << c << " range " << r;
          EXPECT_EQ(e.Lower, "*");
          continue;
        }
        ASSERT_TRUE(e.Upper[0] == '+' || e.Upper[0] == '-') << e.Upper;
        ASSERT_TRUE(e.Lower[0] == '+' || e.Lower[0] == '-') << e.Lower;
        int32_t it = fit::StandardTolerance(grade, r);
        // js and JS of grades 7 to 11 halve an odd tolerance from the even value below.
        if ((c.rfind("js", 0) == 0 || c.rfind("Js", 0) == 0) && grade >= 7 && (it / 10) % 2 != 0) it -= 10;
        EXPECT_EQ(Tenths(e.Upper) - Tenths(e.Lower), it) << c << " range " << r;
        // A zero reads "+0" on shafts and K holes, "-0" on the other holes.
        for (const std::string& t : {e.Upper, e.Lower})
          if (Tenths(t) == 0) EXPECT_EQ(t, (c[0] >= 'a' || c[0] == 'K') ? "+0" : "-0") << c << " range " << r;
      }
    }
}

TEST(FitTable, TellingEntriesAndZeros) {
  struct TCase {
    const char* cls;
    int range;
    const char* upper;
    const char* lower;
  };
  const TCase cases[] = {
      {"E6", 1, "+0.02", "+0.014"},    {"H7", 6, "+0.025", "-0"},     {"h7", 6, "+0", "-0.025"},
      {"js6", 3, "+0.0045", "-0.0045"}, {"js7", 3, "+0.007", "-0.007"}, {"K6", 2, "+0.002", "-0.006"},
      {"M7", 1, "-0.002", "-0.012"},    {"p6", 13, "+0.108", "+0.068"}, {"J6", 1, "*", "*"},
      {"J7", 1, "*", "*"},              {"K7", 1, "+0", "-0.01"},       {"k6", 1, "+0.006", "+0"},
      {"M7", 2, "-0", "-0.012"},        {"M7", 13, "-0", "-0.063"},     {"H5", 13, "+0.027", "-0"},
      {"h10", 1, "+0", "-0.04"},        {"g6", 6, "-0.009", "-0.025"},  {"J7", 5, "+0.012", "-0.009"},
      {"N7", 6, "-0.008", "-0.033"},    {"P7", 4, "-0.011", "-0.029"},  {"Js6", 1, "+0.003", "-0.003"},
  };
  for (const TCase& t : cases) {
    fit::TFitEntry e;
    ASSERT_TRUE(fit::FitEntry(t.cls, t.range, e)) << t.cls;
    EXPECT_EQ(e.Upper, t.upper) << t.cls << " range " << t.range;
    EXPECT_EQ(e.Lower, t.lower) << t.cls << " range " << t.range;
  }
  fit::TFitEntry e;
  EXPECT_FALSE(fit::FitEntry("h7 ", 3, e));
  EXPECT_FALSE(fit::FitEntry("H7", 14, e));
  EXPECT_FALSE(fit::FitEntry("H7", 0, e));
}

// The letters beyond the dialog's buttons: r to zc holes follow their shafts by the delta
// rule up to grade 7 and mirror them beyond; each span is the standard tolerance.
TEST(FitTable, EveryLetterOfTheSystem) {
  struct TCase {
    const char* letter;
    int grade, range;
    int32_t upper, lower;  // micrometres
    bool defined = true;
  };
  const TCase cases[] = {
      {"a", 11, 1, -270, -330},  {"b", 11, 6, -170, -330},  {"c", 11, 4, -95, -205},  {"cd", 8, 2, -46, -64},
      {"ef", 7, 3, -18, -33},    {"fg", 6, 1, -4, -10},     {"r", 6, 6, 50, 34},       {"s", 6, 5, 48, 35},
      {"t", 6, 6, 64, 48},       {"u", 6, 4, 44, 33},       {"x", 7, 2, 40, 28},       {"z", 8, 13, 1197, 1100},
      {"zc", 9, 1, 85, 60},      {"R7", 7, 6, -25, -50},    {"S7", 7, 5, -27, -48},    {"U7", 7, 4, -26, -44},
      {"S8", 8, 5, -35, -68},    {"ZC7", 7, 1, -60, -70},   {"A11", 11, 1, 330, 270},  {"CD8", 8, 2, 64, 46},
      {"t", 6, 5, 0, 0, false},  {"T7", 7, 1, 0, 0, false}, {"v", 6, 4, 0, 0, false},  {"cd", 8, 4, 0, 0, false},
      {"Y7", 7, 5, -55, -76},    {"q", 6, 5, 0, 0, false},
  };
  for (const TCase& t : cases) {
    std::string letter = t.letter;
    letter = letter.substr(0, letter.find_first_of("0123456789"));
    fit::TDeviations d;
    ASSERT_EQ(fit::LimitDeviations(letter, t.grade, t.range, d), t.defined) << t.letter << " range " << t.range;
    if (!t.defined) continue;
    EXPECT_EQ(d.Upper, 10 * t.upper) << t.letter << " range " << t.range;
    EXPECT_EQ(d.Lower, 10 * t.lower) << t.letter << " range " << t.range;
  }
  for (const char* l : {"r", "s", "u", "x", "z", "za", "zb", "zc"})
    for (int g = 1; g <= 18; ++g)
      for (int r = 2; r <= 13; ++r) {
        fit::TDeviations shaft, hole;
        std::string upper = l;
        for (char& ch : upper) ch = char(ch - 'a' + 'A');
        ASSERT_TRUE(fit::LimitDeviations(l, g, r, shaft));
        ASSERT_TRUE(fit::LimitDeviations(upper, g, r, hole));
        const int32_t it = fit::StandardTolerance(g, r);
        EXPECT_EQ(shaft.Upper - shaft.Lower, it);
        EXPECT_EQ(hole.Upper - hole.Lower, it);
        const int32_t delta = g >= 3 && g <= 7 ? it - fit::StandardTolerance(g - 1, r) : 0;
        EXPECT_EQ(hole.Upper, -shaft.Lower + delta) << upper << g << " range " << r;
      }
}

TEST(FitTable, SizeRangesIncludeTheirUpperBound) {
  const std::pair<double, int> cases[] = {{0, 1}, {-2, 1}, {3, 1}, {3.0001, 2}, {6, 2}, {30, 5}, {30.5, 6},
                                          {315, 11}, {500, 13}, {500.0001, 0}, {600, 0}, {NAN, 0}};
  for (auto [size, range] : cases) EXPECT_EQ(fit::SizeRange(size), range) << size;
}

TEST(FitTable, DeviationTexts) {
  EXPECT_EQ(fit::DeviationText(200, "+0"), "+0.02");
  EXPECT_EQ(fit::DeviationText(-45, "+0"), "-0.0045");
  EXPECT_EQ(fit::DeviationText(12000, "+0"), "+1.2");
  EXPECT_EQ(fit::DeviationText(0, "-0"), "-0");
}

TEST(FitTable, LeadingNumberText) {
  const std::pair<std::string, std::string> cases[] = {
      {J("φ50H7"), "50"}, {"R12.5", "12.5"}, {"C0.5", "0.5"}, {"(50)", "50"}, {J("2-φ10"), "2"},
      {"H7", "7"},        {".", "."},        {"", ""},         {".5", ".5"},  {J("寸法"), ""}};
  for (const auto& [text, number] : cases) EXPECT_EQ(LeadingNumberText(text), number) << text;
}

// ------------------------------------------------------------------------ the class buttons

class FitButtonTest : public pvtest::AppTest {
 protected:
  TDimEditDlg dlg;
  int beeps() const { return pvtest::Ui().beeps; }
};

TEST_F(FitButtonTest, ClassButtonsFillTextAndTolerances) {
  struct TCase {
    std::string text, cls;
    bool kigou, kousa;
    std::string textAfter, hi, lo;
  };
  const TCase cases[] = {
      {J("φ50H7"), "g6", true, true, J("φ50g6"), "-0.009", "-0.025"},
      {J("φ50g6"), "g6", true, true, J("φ50g6"), "-0.009", "-0.025"},
      {"30", "H7", true, true, "30H7", "+0.021", "-0"},
      {"30.5", "H7", true, true, "30.5H7", "+0.025", "-0"},
      {"600", "H7", true, true, "600H7", "*", "-0"},
      {"600", "h7", true, true, "600h7", "+0", "*"},
      {"2", "J6", true, true, "2J6", "*", "*"},
      {J("φ10"), "js6", true, true, J("φ10js6"), "+0.0045", "-0.0045"},
      {"R5", "E6", true, true, "R5E6", "+0.028", "+0.02"},
      {"5", "H7", true, true, "5H7", "+0.012", "-0"},
      {"H7", "H7", true, true, "H7", "+0.015", "-0"},  // the size read is 7
      {"12", "f7", false, true, "12", "-0.016", "-0.034"},
      {"12", "f7", true, false, "12f7", "", ""},
  };
  for (const TCase& t : cases) {
    dlg.DimText.Text = t.text;
    dlg.HiLimit.Text = "typed";
    dlg.LoLimit.Text = "typed";
    dlg.KigouCheck = t.kigou;
    dlg.KousaCheck = t.kousa;
    dlg.AnaKousaClick(t.cls);
    EXPECT_EQ(dlg.DimText.Text, t.textAfter) << t.text << " " << t.cls;
    EXPECT_EQ(dlg.HiLimit.Text, t.hi) << t.text << " " << t.cls;
    EXPECT_EQ(dlg.LoLimit.Text, t.lo) << t.text << " " << t.cls;
  }
  EXPECT_EQ(beeps(), 0);
}

TEST_F(FitButtonTest, WithoutAReadableNumberOrWithDisabledFieldsABeepAndNoChange) {
  struct TCase {
    std::string text;
    bool enabled;
  };
  // A coordinate dimension has an empty text; a lone point and two points are no number.
  const TCase cases[] = {{"", true}, {J("寸法"), true}, {".", true}, {"1.2.3H7", true}, {"50", false}};
  for (const TCase& t : cases) {
    dlg.DimText.Text = t.text;
    dlg.HiLimit = {"a", true};
    dlg.LoLimit = {"b", t.enabled};
    const int before = beeps();
    dlg.AnaKousaClick("H7");
    EXPECT_EQ(beeps(), before + 1) << t.text;
    EXPECT_EQ(dlg.DimText.Text, t.text);
    EXPECT_EQ(dlg.HiLimit.Text, "a");
    EXPECT_EQ(dlg.LoLimit.Text, "b");
  }
}

TEST_F(FitButtonTest, RemoveFitClassTakesTheSymbolsAtTheEndOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"5H10", "5"}, {"5", "5"}, {"H7", ""}, {"50h7H7", "50"}, {"50H7x", "50H7x"}, {"Js6", ""},
      // The trail byte of "ォ" is an "H": no class symbol begins inside a character.
      {"\x83\x48" "7", "\x83\x48" "7"}};
  for (const auto& [text, after] : cases) {
    dlg.DimText.Text = text;
    dlg.HiLimit.Text = "+1";
    dlg.LoLimit.Text = "-1";
    dlg.LimitDelClick();
    EXPECT_EQ(dlg.DimText.Text, after) << text;
    EXPECT_EQ(dlg.HiLimit.Text, "");
    EXPECT_EQ(dlg.LoLimit.Text, "");
  }
}

}  // namespace
