// Statements of a listed block that give a number variable a sum of variables, literals and
// calls of REAL, DOUBLE or EXTENDED script functions (`tot := tot + Dist(Lerp(0, 10, t), Sq(t))`):
// the calls worked out natively as an operand read by itself would work them out, the operators
// then applied and the value stored as the general path applies and stores them. Each program
// runs compiled and as the token walk: targets of each real kind, a LONGINT target, a LONGINT or
// a literal on the left, several calls and operands, divisions by zero in arguments and bodies,
// infinities and NaNs, functions the native runs do not take, unhooked, hooked with stops and
// quiet countdowns, at every small nesting limit, and under a hook procedure that changes the
// variables the sums and the arguments read.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

#define SUM_FNS                                                                                          \
  "function Sq(x: Real): Real; begin Result := x * x end;\n"                                             \
  "function Lerp(a, b, t: Real): Real; begin Result := a + (b - a) * t end;\n"                          \
  "function Dist(x1, y1, x2, y2: Real): Real; begin Result := Sqrt(Sq(x2 - x1) + Sq(y2 - y1)) end;\n" \
  "function Third(x: Extended): Extended; begin Result := x / 3 end;\n"                                 \
  "function Half(x: Double): Double; begin Result := x / 2 end;\n"                                      \
  "function Inv(x: Real): Real; begin Result := 1 / x end;\n"

const Case kSums[] = {
    // A target of each real kind given sums, differences and products with calls of each result
    // kind, nested calls among the arguments.
    {SUM_FNS "var i: Longint; t: Real; r: Real; d: Double; x: Extended; s: Single;\n"
     "begin for i := 0 to 40 do begin t := (i mod 7) / 7;\n"
     "  r := r + Dist(Lerp(0, 10, t), Lerp(5, 1, t), Lerp(3, 8, 1 - t), Sq(t)); d := d - Third(t * 3);\n"
     "  x := x + Half(t) * 1; x := Third(x) * x; s := s + Sq(t); r := Lerp(1, 2, t) - r end;\n"
     "Writeln(FloatToStr(r) + ' ' + FloatToStr(d) + ' ' + FloatToStr(x) + ' ' + FloatToStr(s)) end.",
     0},
    // A LONGINT, a literal or another variable on the left, the call on the left, two calls, more
    // operands around the calls.
    {SUM_FNS "var i: Longint; t, u: Real; d: Double; x: Extended;\n"
     "begin for i := 0 to 30 do begin t := i / 9;\n"
     "  u := i + Sq(t); d := 0.1 + Third(t); x := t - Half(i); u := Sq(t) + u; d := Sq(t) * Half(t);\n"
     "  x := x + Third(t) + i * 2 - u; u := u * 0.5 + Lerp(t, i, 0.25) - d end;\n"
     "Writeln(FloatToStr(u) + ' ' + FloatToStr(d) + ' ' + FloatToStr(x)) end.",
     0},
    // A LONGINT target given a real sum: the type mismatch where the general path reports it.
    {SUM_FNS "var i, n: Longint; t: Real;\n"
     "begin for i := 0 to 9 do begin t := i; n := n + Sq(t) end end.",
     script::ETypeMismatch},
    // A division by zero in a function's body at the seventh pass, and in an argument.
    {SUM_FNS "var i: Longint; t, tot: Real;\n"
     "begin for i := 0 to 20 do begin t := i - 6; tot := tot + Inv(t) end end.",
     script::EDivideByZero},
    {SUM_FNS "var i: Longint; t, tot: Real;\n"
     "begin for i := 0 to 20 do begin t := 4 - i; tot := tot + Lerp(1, 2, i / t) end end.",
     script::EDivideByZero},
    // Infinities and NaNs from the calls carried into the sums.
    {SUM_FNS "var i: Longint; big, tot: Real; x: Extended;\n"
     "begin big := 1; for i := 0 to 40 do begin big := big * 1e30; tot := tot + Sq(big) - Sq(big * 2);\n"
     "  x := x + Third(big) * Third(big) end;\n"
     "Writeln(FloatToStr(tot) + ' ' + FloatToStr(x)) end.",
     0},
    // Functions the native runs do not take (a global written, a var parameter), beside ones
    // they do, and sums in a routine's locals.
    {SUM_FNS "var i, calls: Longint; t, tot: Real;\n"
     "function Count(x: Real): Real; begin calls := calls + 1; Result := x + calls end;\n"
     "function Bump(var x: Real): Real; begin x := x + 1; Result := x end;\n"
     "procedure Acc(k: Longint; var a: Real); var w, v: Real; begin w := k / 4; v := v + Sq(w);\n"
     "  a := a + Dist(0, 0, w, v) end;\n"
     "begin for i := 0 to 30 do begin t := i / 3; tot := tot + Count(t); tot := tot + Bump(t) + t; Acc(i, tot) end;\n"
     "Writeln(FloatToStr(tot) + ' ' + IntToStr(calls)) end.",
     0},
};

class RealCallSums : public ::testing::TestWithParam<Case> {};

TEST_P(RealCallSums, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 80, .quiets = {0u, 3u, 64u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 301}});
}

INSTANTIATE_TEST_SUITE_P(Programs, RealCallSums, ::testing::ValuesIn(kSums));

// Every nesting limit from a few levels to past what the programs need: the sums in the main
// block and in a routine called from a loop, their nested calls meeting the limit at some
// statements and not at others.
TEST(RealCallSumsLimits, GiveTheTokenWalksResultAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kSums[0].text, kSums[6].text,
       SUM_FNS "var i: Longint; tot: Real;\n"
               "function F(k: Longint): Real; var h: Real; begin h := k / 5; h := h + Dist(Lerp(0, 1, h), 2, Sq(h), 1);\n"
               "  Result := h end;\n"
               "begin for i := 0 to 6 do tot := tot + F(i); Writeln(FloatToStr(tot)) end."},
      2, 40);
}

// A hook procedure that changes the sums' targets and the variables the arguments read
// between the statements.
TEST(RealCallSumsHooked, HandlersChangingTheVariables) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      SUM_FNS "var i, hooks: Longint; t, tot: Real; x: Extended;\n"
              "procedure OnHook; begin hooks := hooks + 1; t := t + 0.25; tot := tot * 0.5; x := x - t end;\n"
              "begin for i := 0 to 60 do begin t := (i mod 10) / 10;\n"
              "  tot := tot + Dist(Lerp(0, 10, t), Lerp(5, 1, t), Lerp(3, 8, 1 - t), Sq(t)); x := x + Third(t) end;\n"
              "Writeln(FloatToStr(tot) + ' ' + FloatToStr(x) + ' ' + IntToStr(hooks)) end.",
      SUM_FNS "var i, hooks: Longint; t, tot: Real;\n"
              "procedure OnHook; begin hooks := hooks + 1; if hooks mod 9 = 0 then t := 0 end;\n"
              "begin for i := 1 to 60 do begin t := i; tot := tot + Inv(t) + Sq(t) end end.",
  });
}

}  // namespace
