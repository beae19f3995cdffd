// FloatToStr works the digits of most values out on the value scaled by a power of ten, and asks
// printf only where that could round otherwise. Both ways must give the same text: checked on
// values where a digit's rounding can go wrong (halves at the fifteenth digit and their
// neighbours, the powers of ten the digits round up to, the ends of the plain form), on
// decimal fractions a script makes, and on random values of every scale. FloatToStr is a
// direct call of the compiled forms too: programs that call it in loops give the token walk's
// results, at string limits as well.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Libraries.h"

using namespace script;

namespace {

void ExpectAsPrintf(long double x) {
  ASSERT_EQ(FloatToStrGeneral(x), FloatToStrByPrintf(x)) << "x = " << static_cast<double>(x);
}

// x, its neighbours a few steps away in long double and in double, and the same negated.
void ExpectAround(long double x) {
  long double up = x, down = x;
  for (int k = 0; k < 3; ++k) {
    ExpectAsPrintf(up);
    ExpectAsPrintf(down);
    ExpectAsPrintf(-up);
    ExpectAsPrintf(-down);
    up = std::nextafter(up, std::numeric_limits<long double>::infinity());
    down = std::nextafter(down, 0.0L);
  }
  const double d = static_cast<double>(x);
  ExpectAsPrintf(std::nextafter(d, 1e300));
  ExpectAsPrintf(std::nextafter(d, 0.0));
}

}  // namespace

TEST(FloatToStr, KnownTexts) {
  const struct {
    long double x;
    const char* text;
  } cases[] = {
      {0.0L, "0"},
      {1.0L, "1"},
      {-2.5L, "-2.5"},
      {0.1L, "0.1"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {123456789012345.0L, "123456789012345"},
      {999999999999999.5L, "1E15"},
      {1e20L, "1E20"},
      {1.5e-7L, "1.5E-7"},
      {0.00001L, "0.00001"},
      {0.000009999999999999999L, "0.00001"},
      {9.9999999999999999L, "10"},
      {static_cast<long double>(0.1), "0.1"},
      {static_cast<long double>(1e-5), "0.00001"},
      {12.34L, "12.34"},
      {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<long double>::infinity(), "INF"},
      {-std::numeric_limits<long double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStrGeneral(c.x), c.text) << static_cast<double>(c.x);
}

TEST(FloatToStr, ScaledDigitsGiveWhatPrintfGives) {
  // Halves at the fifteenth significant digit, at every power the plain form has, and the
  // values whose digits round up to the next power of ten.
  for (int e = -7; e <= 16; ++e) {
    const long double p = std::pow(10.0L, static_cast<long double>(e - 14));
    for (const long double digits : {100000000000000.5L, 123456789012345.5L, 999999999999999.5L,
                                     999999999999999.4L, 999999999999999.6L, 500000000000000.5L,
                                     100000000000000.0L, 999999999999999.0L})
      ExpectAround(digits * p);
    ExpectAround(std::pow(10.0L, static_cast<long double>(e)));
  }
  // Decimal fractions as scripts make them: steps of a quarter, a tenth, a third, coordinates
  // scaled and rounded to micrometres.
  for (int i = -2000; i <= 2000; ++i) {
    ExpectAsPrintf(i * 0.25L);
    ExpectAsPrintf(i * 0.1L);
    ExpectAsPrintf(static_cast<long double>(i * 0.1));
    ExpectAsPrintf(i / 3.0L);
    ExpectAsPrintf(i * 1234.567L);
    ExpectAsPrintf(i * 0.001L);
    ExpectAsPrintf(static_cast<long double>(i) * 1e11L + 0.5L);
  }
  // Random values of every scale: long doubles of random mantissas and doubles.
  std::mt19937_64 rng(20261217);
  std::uniform_int_distribution<int> scale(-24, 24);
  for (int k = 0; k < 150000; ++k) {
    const long double m = static_cast<long double>(rng() >> 1) / 0x1p63L;  // [0, 1)
    ExpectAsPrintf(std::ldexp(m, scale(rng)) * std::pow(10.0L, static_cast<long double>(scale(rng) / 3)));
    const double d = static_cast<double>(m) * std::pow(10.0, scale(rng));
    ExpectAsPrintf(static_cast<long double>(d));
  }
  // Integers up to the plain form's end, where the scaling is a multiplication by one.
  for (uint64_t n = 1; n < 1000000000000000ULL; n = n * 3 + 1) ExpectAround(static_cast<long double>(n));
}

namespace {

const char* const kFloatToStrLoops[] = {
    "var i, n: Longint; s: string;\n"
    "begin for i := 1 to 300 do begin s := FloatToStr(i * 0.25); n := n + Length(s) end; Writeln(s + ' ' + IntToStr(n)) end.",
    // Texts put together and appended, compared, given to library calls; LONGINT arguments.
    "var i, n: Longint; t: string;\n"
    "begin for i := 1 to 200 do begin t := t + FloatToStr(i / 3) + ';'; if FloatToStr(i * 0.5) = '2.5' then n := n + 1;\n"
    "  n := n + Pos('.', FloatToStr(i / 8)) + Length(UpperCase(FloatToStr(i) + 'x')) end; Writeln(IntToStr(n) + t) end.",
    // Values with exponents, negative ones, NaN and infinities of REAL arithmetic.
    "var i: Longint; x: Real; t: string;\n"
    "begin x := 1; for i := 1 to 60 do begin x := x * -1000.5; t := FloatToStr(x) + FloatToStr(1 / x) end;\n"
    "  x := 0; Writeln(t + FloatToStr(Sqrt(x - 1)) + FloatToStr(1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300 * 1e300)) end.",
    // An error in the argument ends the loop where the token walk ends it.
    "var i, n: Longint; s: string;\n"
    "begin for i := 1 to 40 do begin s := FloatToStr(100 div (i - 23)); n := n + Length(s) end; Writeln(IntToStr(n)) end.",
    // In a function called from a loop, and as a while condition's part.
    "var i, n: Longint;\n"
    "function Tag(x: Real): string; begin Result := '<' + FloatToStr(x) + '>' end;\n"
    "begin for i := 1 to 150 do n := n + Length(Tag(i / 7)); i := 0; while Length(FloatToStr(i * 0.1)) < 4 do i := i + 1;\n"
    "  Writeln(IntToStr(n) + ' ' + IntToStr(i)) end.",
};

}  // namespace

TEST(FloatToStr, LoopsGiveTheTokenWalksResult) {
  const uint16_t codes[] = {0, 0, 0, script::EDivideByZero, 0};
  static_assert(std::size(codes) == std::size(kFloatToStrLoops));
  for (size_t k = 0; k < std::size(codes); ++k)
    scripttest::ExpectTheTokenWalksResult({kFloatToStrLoops[k], codes[k]}, scripttest::kLoopPassRuns);
  scripttest::ExpectTheTokenWalksResultAtStringLimits(kFloatToStrLoops, {1, 5, 17, 30, 100, 1000});
}
