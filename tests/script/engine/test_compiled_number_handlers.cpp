// Loop passes run their number assignments and conditions by handlers chosen for the kinds of
// each operation's operands (literals, LONGINT, REAL, DOUBLE and EXTENDED variables, other
// operations), with a REAL or DOUBLE rounding folded into the operation it rounds. Every such
// shape, with values that overflow, give NaN, lie beyond LONGINT for Trunc and Round, or sit on
// a half, must give what the token reading gives: each program runs both ways, without a hook
// and under a recording hook that stops the run at its n-th call or asks to be skipped for a
// few statements; lines, error code and position, variables and hook calls must agree.
#include <gtest/gtest.h>

#include <string>

#include "script/engine/Engine.h"
#include "compared_runs.h"

namespace {

using scripttest::Outcome;

Outcome RunOnce(const std::string& text, bool compiled, bool hooked, int32_t stopAt, uint32_t quiet) {
  return scripttest::RunRecorded(text, {.compiled = compiled, .hooked = hooked, .stopAt = stopAt, .quiet = quiet,
                                        .uses = scripttest::StdLibSystemUnit});
}

struct Case {
  const char* text;
  uint16_t code;  // the error code both runs end with
};

class CompiledNumberHandlers : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledNumberHandlers, MatchTheTokens) {
  const Case& c = GetParam();
  {
    const Outcome a = RunOnce(c.text, true, false, 0, 0);
    const Outcome b = RunOnce(c.text, false, false, 0, 0);
    scripttest::ExpectSameOutcome(a, b, std::string(c.text) + " without a hook");
    EXPECT_EQ(a.code, c.code) << c.text;
  }
  for (const int32_t stopAt : {100000, 1, 3, 8, 21}) {
    for (const uint32_t quiet : {0u, 7u, 1000u}) {
      const Outcome a = RunOnce(c.text, true, true, stopAt, quiet);
      const Outcome b = RunOnce(c.text, false, true, stopAt, quiet);
      const std::string where =
          std::string(c.text) + " stop at " + std::to_string(stopAt) + " quiet " + std::to_string(quiet);
      scripttest::ExpectSameOutcome(a, b, where);
      if (stopAt == 100000) EXPECT_EQ(a.code, c.code) << where;
    }
  }
}

const Case kCases[] = {
    // each kind of operand on either side of each operation, REAL (rounded) and EXTENDED (not)
    // left operands, fractional literal divisors, an EXTENDED target of a REAL operation
    // (rounded all the same)
    {"var i: Longint; x, y: Real; d: Double; e, f: Extended; begin for i := 1 to 40 do begin x := i / 3; "
     "e := x * 7 - i; f := e / 7 + x * e; y := (e - x) * (i - 2.5) / 1.1; d := -x * (d + 1e-3) + 0.1 * d; "
     "e := i * (1 + e) - d / 3; f := 3 * x; e := x * 3; y := i - x - e; d := f - y * (1 - e) end end.",
     0},
    // LONGINT operations converted to EXTENDED, negated brackets and variables
    {"var i, k: Longint; x: Real; e: Extended; d: Double; begin for i := 1 to 30 do begin k := i * 7 mod 11; "
     "e := (i * 3 + k) / 2; x := (k mod 4) * 0.5 - -(x + 1) * 2; d := -e * 2 + -(k - i) / 4; "
     "e := -(e / 3 - x) end end.",
     0},
    // values past EXTENDED's range and NaN: infinities, their differences, rounded into REAL and
    // DOUBLE, compared (NaN compares equal), cut by Trunc and Round
    {"var i, n, m: Longint; x: Real; d: Double; e, f: Extended; t: Boolean; s: string; begin e := 1; "
     "for i := 1 to 24 do begin e := e * 1e300; f := e - e; x := e; d := f * 2; t := f = e; "
     "if f > 1 then n := n + 1; if f = 3 then m := m + 1; n := n + Trunc(e) mod 1000 + Round(f); "
     "m := m + Round(-e) mod 7 + Trunc(x / 1e300) mod 3 end; "
     "if t then s := 'T' else s := 'F'; Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + s) end.",
     0},
    // Trunc and Round on both sides of a whole number and of a half, of REAL, DOUBLE and EXTENDED
    // values and of operations, beyond LONGINT both ways
    {"var i, n, m, k: Longint; x: Real; d: Double; e: Extended; begin for i := -12 to 12 do begin x := i / 2; "
     "d := i * 0.25; e := i * 1e9 + 0.5; n := n * 3 + Round(x) - Round(d) * 5; "
     "m := m * 3 + Trunc(-x) + Round(e / 4) + Trunc(d); k := k * 3 + Trunc(e) + Trunc(x * 3 - 0.5) end end.",
     0},
    // LONGINT operations: wrapping at 32 bits, div and mod of negative values, comparisons of
    // operations into BOOLEAN and BYTE targets
    {"var i, k, n, m: Longint; b: Byte; t: Boolean; begin k := -2147483647 - 1; for i := 1 to 30 do begin "
     "n := i * 100000007 + k; m := n div 7 + n mod 5 - k div 1; m := m + (k + i) mod 3 + m div 2; b := n * 37 + i; "
     "t := (n - m) * 3 > i * i; if t then k := k + 1 end end.",
     0},
    // a division by a variable that reaches 0: the passes leave the loop to the tokens
    {"var i, n: Longint; x: Real; begin for i := 1 to 30 do begin x := x + 100 / (i - 20); "
     "n := n + 100 div (i - 20) end end.",
     32771},
    // EXTENDED and REAL comparisons of every operand kind in if and while conditions
    {"var i, n: Longint; x: Real; d: Double; e: Extended; begin x := 0.5; for i := 1 to 40 do begin "
     "e := i / 7; d := i * 0.3; if x < e then n := n + 1; if e * 2 >= d - x then n := n + 2 else n := n - 1; "
     "if 2.5 > i then n := n + 4; if i <> e * 7 then n := n + 8; x := x * 1.05 end; "
     "while x < 1000.5 do x := x * 1.5 + n; while e * 3 <= x do e := e + d end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, CompiledNumberHandlers, ::testing::ValuesIn(kCases));

}  // namespace
