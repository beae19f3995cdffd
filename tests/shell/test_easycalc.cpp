// The expression evaluator of the input line and the general number format.
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "shell/EasyCalc.h"
#include "shell/MainForm.h"
#include "support/TestEnv.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct EvalCase {
  const char* text;
  std::optional<double> expected;  // nullopt: the evaluation fails
};

std::string Show(const std::optional<double>& v) { return v ? std::to_string(*v) : std::string("failure"); }

void ExpectCases(TEasyCalc& calc, std::initializer_list<EvalCase> cases) {
  for (const auto& c : cases) {
    std::optional<double> got = calc.Evaluate(c.text);
    if (!c.expected) {
      EXPECT_FALSE(got.has_value()) << '"' << c.text << "\" gave " << Show(got);
    } else {
      ASSERT_TRUE(got.has_value()) << '"' << c.text << "\" failed";
      EXPECT_NEAR(*got, *c.expected, 1e-12 * std::max(1.0, std::fabs(*c.expected))) << '"' << c.text << '"';
    }
  }
}

TEST(EasyCalc, Expressions) {
  TEasyCalc calc;
  ExpectCases(calc, {
      // precedence and associativity
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"10-4-3", 3},
      {"2^3^2", 512},  // right-associative: 2^(3^2)
      {"2*3^2", 18},
      {"1 + 2 * 3", 7},
      {"1\t+\t2", 3},
      // remainder of the integer parts, with the sign of the left operand
      {"7%3", 1},
      {"-7%3", -1},
      {"7.9%3.2", 1},
      {"7%0.5", std::nullopt},
      {"1/0", std::nullopt},
      // signs wherever a factor begins; the sign belongs to the base of "^"
      {"2*-3", -6},
      {"2^-1", 0.5},
      {"-2^2", 4},
      {"--3", std::nullopt},
      // numbers
      {".5+.5", 1},
      {"1.5E3+0", 1500},
      {"1E-3", 0.001},
      {"1e-3*2", 0.002},
      {"2.5E+2", 250},
      {"1E999", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1.2.3+1", std::nullopt},
      {"3E", std::nullopt},
      {".", std::nullopt},
      {"2X+1", std::nullopt},
      // functions and constants; names in any case
      {"sqrt(16)", 4},
      {"SQRT(16)", 4},
      {"SQRT (16)", 0},  // a blank before "(" makes SQRT a variable; the rest is ignored
      {"FOO(1)", std::nullopt},
      {"PI", kPi},
      {"pi*2", 2 * kPi},
      {"E", std::numbers::e},
      {"EXP(1)", std::numbers::e},
      {"ROUND(2.5)", 2},  // an exact half goes to the even neighbour
      {"ROUND(3.5)", 4},
      {"ROUND(-2.5)", -2},
      {"ROUND(2.51)", 3},
      {"TRUNC(-1.7)", -1},
      {"ABS(-3)", 3},
      {"SQR(3)", 9},
      {"LN(0)", std::nullopt},
      {"LOG10(1000)", 3},
      {"LOG2(8)", 3},
      {"SIN(PI/2)", 1},
      {"COTAN(0)", std::nullopt},
      {"ARCTAN(1)", kPi / 4},
      {"SQRT(-1)", std::nullopt},
      {"SQRT(4", std::nullopt},
      // the rest after a complete expression is ignored; a missing operand is an error
      {"1+2)", 3},
      {"1+2;3", 3},
      {"5+", std::nullopt},
      {"5*", std::nullopt},
      {"(1+2", std::nullopt},
      {"1+*2", std::nullopt},
      {"1+#", std::nullopt},
      // nothing to evaluate
      {"", 0},
      {"   ", 0},
      {";1+2", 0},
      {"#5+3", std::nullopt},
      // mended: a negative base with a whole exponent
      {"(-2)^2", 4},
      {"(-2)^3", -8},
      {"(-8)^(1/3)", -2},  // a fractional exponent keeps the base's sign
      {"0^0", 1},
      {"0^2", 0},
      {"0^-1", std::nullopt},
      // mended: the true inverse functions on [-1, 1]
      {"ARCCOS(-0.5)", 2 * kPi / 3},
      {"ARCCOS(0)", kPi / 2},
      {"ARCCOS(1)", 0},
      {"ARCSIN(1)", kPi / 2},
      {"ARCSIN(-0.5)", -kPi / 6},
      {"ARCCOS(1.5)", std::nullopt},
      {"ARCCOS(-1.0001)", std::nullopt},
      {"ARCSIN(2)", std::nullopt},
      // mended: an error inside a chain of operators stays an error
      {"2+1/0+3", std::nullopt},
      {"2*1/0*3", std::nullopt},
      {"1/0^2+1", std::nullopt},
      {"SQRT(LN(0))+1", std::nullopt},
      // overflow is an error, not a number
      {"EXP(1000)", std::nullopt},
      {"10^400", std::nullopt},
      {"1E300*1E300", std::nullopt},
  });
}

TEST(EasyCalc, VariablesLiveAcrossEvaluations) {
  TEasyCalc calc;
  ExpectCases(calc, {
      {"X=5+0", 5},
      {"X*2", 10},
      {"x*2", 10},      // names are upper-cased
      {"Y*2", 0},       // never assigned: created with 0
      {"A=B=3", 0},     // no chain: A gets the value of B
      {"(Z=4)*2", 8},   // assignment at the start of a group
      {"SIN(W=0)+Z", 4},  // and of a function argument
      {"X = 7", 7},
      {"X", 7},
      {"X==1", std::nullopt},
  });
  EXPECT_EQ(calc.VariableValue("y"), 0.0);
  EXPECT_EQ(calc.VariableValue("A"), 0.0);
  EXPECT_EQ(calc.VariableValue("B"), 0.0);
  EXPECT_EQ(calc.VariableValue("z"), 4.0);
  EXPECT_FALSE(calc.VariableValue("Q").has_value());

  // The main window's evaluator is one for the run.
  ASSERT_TRUE(TheMainForm().EasyCalc().Evaluate("RUNVAR=12").has_value());
  EXPECT_EQ(TheMainForm().EasyCalc().Evaluate("RUNVAR/4"), 3.0);
}

TEST(EasyCalc, FailureLeavesValueAndRandomStaysInRange) {
  TEasyCalc calc;
  double v = 42;
  EXPECT_FALSE(calc.EvaluateExpression("1/0", v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(calc.EvaluateExpression("2*3", v));
  EXPECT_EQ(v, 6);

  for (int i = 0; i < 200; ++i) {
    std::optional<double> r = calc.Evaluate("RANDOM(10)");
    ASSERT_TRUE(r.has_value());
    EXPECT_GE(*r, 0);
    EXPECT_LT(*r, 10);
    EXPECT_EQ(*r, std::trunc(*r));
  }
  EXPECT_EQ(calc.Evaluate("RANDOM(1.9)"), 0.0);
  EXPECT_FALSE(calc.Evaluate("RANDOM(0)").has_value());
  EXPECT_FALSE(calc.Evaluate("RANDOM(-5)").has_value());
}

TEST(EasyCalc, LongTextsAndDeepNesting) {
  TEasyCalc calc;
  // Positions beyond 255 must not wrap around to the start of the text.
  std::string blanks = std::string(300, ' ') + "2+3";
  EXPECT_EQ(calc.Evaluate(blanks), 5.0);
  std::string sum = "1";
  for (int i = 0; i < 400; ++i) sum += "+1";
  EXPECT_EQ(calc.Evaluate(sum), 401.0);
  std::string longName = "V" + std::string(300, 'A') + "=6";
  EXPECT_EQ(calc.Evaluate(longName), 6.0);
  EXPECT_EQ(calc.Evaluate(sum + "+1/0"), std::nullopt);

  std::string nested = std::string(100, '(') + "1" + std::string(100, ')');
  EXPECT_EQ(calc.Evaluate(nested), 1.0);
  std::string chain = "2";
  for (int i = 0; i < 150; ++i) chain += "^1";
  EXPECT_EQ(calc.Evaluate(chain), 2.0);
  // Nesting deep enough to exhaust the stack is refused, not followed.
  std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_FALSE(calc.Evaluate(deep).has_value());
  std::string powers = "1";
  for (int i = 0; i < 100000; ++i) powers += "^1";
  EXPECT_FALSE(calc.Evaluate(powers).has_value());
}

TEST(EasyCalc, Cp932TextIsNoOperand) {
  TEasyCalc calc;
  // A double-byte character whose trail byte is "\" (0x5C) or "^" must not split a name.
  EXPECT_FALSE(calc.Evaluate(pvtest::J("１+2")).has_value());
  EXPECT_FALSE(calc.Evaluate("2+" + pvtest::J("ソ")).has_value());
  EXPECT_EQ(calc.Evaluate("A" + pvtest::J("ソ") + "=3"), 3.0);
  EXPECT_EQ(calc.Evaluate("A" + pvtest::J("ソ") + "*2"), 6.0);
}

TEST(FormatGeneral, GeneralNumberFormat) {
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {8, 15, "8"},
      {220, 15, "220"},
      {-2.5, 15, "-2.5"},
      {0.1 + 0.2, 15, "0.3"},
      {1.0 / 3, 15, "0.333333333333333"},
      {2.0 / 3, 15, "0.666666666666667"},
      {std::numbers::pi, 15, "3.14159265358979"},
      {-0.0, 15, "0"},
      {0.0001, 15, "0.0001"},
      {0.00001, 15, "1E-5"},
      {1.5e-7, 15, "1.5E-7"},
      {999999999999999.0, 15, "999999999999999"},
      {1e15, 15, "1E15"},
      {1.5e20, 15, "1.5E20"},
      {-1.25e-20, 15, "-1.25E-20"},
      {123456789012.0, 12, "123456789012"},
      {1234567890123.0, 12, "1.23456789012E12"},
      {0.1 + 0.2, 17, "0.30000000000000004"},
      {99.99999999999999, 12, "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value, c.digits), c.text) << c.value;
}

}  // namespace
