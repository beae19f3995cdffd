// Round as the library and the compiled forms work it out: half to even, as the processor
// rounds in its default mode, clamped to LONGINT; NaN gives 0. Checked against nearbyint on
// the values where rounding can go wrong: halves and their neighbours, both signs, the ends of
// LONGINT, values beyond them and far beyond, and the smallest ones.
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"

using namespace script;

namespace {

uint16_t StdLibOnly(void*, TIfPasScript* e, const std::string& name) {
  if (name == "SYSTEM") RegisterStdLib(*e);
  return 0;
}

int32_t Expected(long double x) {
  if (std::isnan(x)) return 0;
  const long double r = std::nearbyint(x);
  if (r >= 2147483647.0L) return INT32_MAX;
  if (r <= -2147483648.0L) return INT32_MIN;
  return static_cast<int32_t>(r);
}

TEST(RoundHalfEven, GivesWhatNearbyintGivesInTheDefaultMode) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  TIfPasScript e(nullptr);
  e.OnUses = StdLibOnly;
  e.SetText("begin end.");
  ASSERT_EQ(e.GetErrorCode(), 0);
  const int32_t at = e.FindProcedure("ROUND");
  ASSERT_GE(at, 0);
  const TDirectFunction fn = DirectFunctionOf(PM_Get(e.Procedures, static_cast<uint32_t>(at)));
  ASSERT_NE(fn, nullptr);
  const TRealToInt round = DirectRealToIntOf(fn);
  ASSERT_NE(round, nullptr);

  std::vector<long double> xs = {0.0L, -0.0L, std::numeric_limits<long double>::denorm_min(),
                                 std::numeric_limits<long double>::min(), 0x1p62L, -0x1p62L, 0x1p63L, 1e30L,
                                 -1e30L, std::numeric_limits<long double>::max(),
                                 std::numeric_limits<long double>::infinity(),
                                 -std::numeric_limits<long double>::infinity(),
                                 std::numeric_limits<long double>::quiet_NaN()};
  const long double bases[] = {0, 1, 2, 3, 4, 7, 100, 12345, 1 << 20, 2147483646, 2147483647, 2147483648.0L,
                               4294967296.0L, 0x1p61L, 0x1p62L - 2};
  for (const long double b : bases) {
    for (const long double sign : {1.0L, -1.0L}) {
      for (const long double part : {0.0L, 0.25L, 0.5L, 0.75L, 0.37L}) {
        const long double x = sign * (b + part);
        xs.push_back(x);
        xs.push_back(std::nextafter(x, 0x1p70L));
        xs.push_back(std::nextafter(x, -0x1p70L));
      }
    }
  }
  for (int i = 1; i <= 100000; ++i) xs.push_back(i * 0.37L), xs.push_back(-i * 0.5L), xs.push_back(i / 3.0L);
  for (const long double x : xs) EXPECT_EQ(round(x), Expected(x)) << static_cast<double>(x);
}

}  // namespace
