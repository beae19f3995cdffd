// Script functions called among another script function's arguments (nested two to four deep,
// inside brackets, beside library calls, in conditions), and script functions of REAL, DOUBLE and
// EXTENDED parameters and results given LONGINT literals, variables and expressions, inside
// loops whose passes make the calls in the frames their call sites keep. Each program runs
// compiled and as the token walk, unhooked, hooked with stops at many calls and with quiet
// countdowns, and at small nesting limits: everything must agree, errors and their positions,
// NaN and infinities, the rounding of every REAL parameter and result included.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class NestedScriptCalls : public ::testing::TestWithParam<Case> {};

TEST_P(NestedScriptCalls, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 80, .quiets = {0u, 3u, 64u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 301}});
}

// Near the nesting limit: the levels the outer call's arguments, the inner call and its body
// enter.
TEST_P(NestedScriptCalls, GivesTheTokenWalksResultAtSmallNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtLimits(GetParam().text,
                                                {3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 24, 28, 33, 40, 48},
                                                {.quiets = {0u, 5000u}, .stops = {-1, 0, 3}});
}

const char kMinMax[] =
    "function Max(a, b: Longint): Longint; begin if a > b then Result := a else Result := b end;\n"
    "function Min(a, b: Longint): Longint; begin if a < b then Result := a else Result := b end;\n";

#define MINMAX                                                                                   \
  "function Max(a, b: Longint): Longint; begin if a > b then Result := a else Result := b end;\n" \
  "function Min(a, b: Longint): Longint; begin if a < b then Result := a else Result := b end;\n"

const Case kNested[] = {
    // The shape itself: a clamp of two calls, the inner one the outer one's first argument.
    {"var i, x, s: Longint;\n" MINMAX
     "begin for i := 1 to 300 do begin x := Max(Min(i mod 100, 50), 10); s := s + x end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(x)) end.",
     0},
    // Three and four deep, the inner calls in either argument; the same function inside itself.
    {"var i, s, t: Longint;\n" MINMAX
     "function Sq(a: Longint): Longint; begin Result := a * a end;\n"
     "begin for i := 1 to 250 do begin s := s + Max(Min(Max(i mod 7, 2), 5), Min(i, 3));\n"
     "  t := t + Sq(Max(Min(Sq(i mod 9), 40), Min(Sq(i mod 4), 3))) mod 1000 + Max(Max(i, 3), Max(5, i mod 10)) end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // Calls inside brackets of an argument, beside operators, signs and library calls; in the
    // value beside other operands, in an if statement's condition and branches, in a case selector.
    {"var i, s, t: Longint;\n" MINMAX
     "begin for i := 1 to 200 do begin s := s + Max((Min(i, 50) + 1) * 2, -Min(i mod 30, 7) + 20) - Min(3, i);\n"
     "  if Max(Min(i, 5), 3) = 4 then t := t + Min(Max(i, 8), 9) else t := t - Max(Length(IntToStr(i)), Min(i mod 3, 1));\n"
     "  case Min(Max(i mod 6, 1), 4) of 1: s := s + 1; 2, 3: s := s - 2 else t := t + 1 end end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // Functions of the script writing a global the other arguments read: the order of the text.
    {"var i, g, s: Longint;\n" MINMAX
     "function Bump(k: Longint): Longint; begin g := g + k; Result := g mod 13 end;\n"
     "begin for i := 1 to 200 do s := s + Max(g mod 11, Bump(i)) + Min(Bump(1), g mod 7) * 3 + g mod 5;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
     0},
    // A while loop, a routine's loop over its locals, a procedure given a nested call.
    {"var i, s, k: Longint;\n" MINMAX
     "procedure Acc(v: Longint); begin s := s + v end;\n"
     "function Walk(n: Longint): Longint; var j, t: Longint; begin t := 0;\n"
     "  for j := 1 to n do t := t + Max(Min(j * 3, n), Min(j, 2)); Result := t end;\n"
     "begin i := 0; while i < 150 do begin i := i + 1; k := k + Min(Max(i, 20), 90) end;\n"
     "for i := 1 to 60 do begin Acc(Max(Min(i, 30), 5)); s := s + Walk(i mod 9) end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(k)) end.",
     0},
    // The inner call divides by zero: at the first pass, at a later one, never; its body
    // dividing, and the argument itself dividing.
    {"var i, s: Longint;\n" MINMAX
     "function Dv(a, b: Longint): Longint; begin Result := a div b end;\n"
     "begin for i := 1 to 40 do s := s + Max(Dv(100, i - 1), 3); Writeln(IntToStr(s)) end.",
     EDivideByZero},
    {"var i, s: Longint;\n" MINMAX
     "function Dv(a, b: Longint): Longint; begin Result := a div b end;\n"
     "begin for i := 1 to 40 do s := s + Max(Dv(100, 25 - i), 3); Writeln(IntToStr(s)) end.",
     EDivideByZero},
    {"var i, s: Longint;\n" MINMAX
     "function Dv(a, b: Longint): Longint; begin Result := a div b end;\n"
     "begin for i := 1 to 40 do s := s + Max(Dv(100, i + 1), 3); Writeln(IntToStr(s)) end.",
     0},
    {"var i, s: Longint;\n" MINMAX
     "begin for i := 1 to 40 do s := s + Max(Min(100 div (30 - i), 7), 3); Writeln(IntToStr(s)) end.",
     EDivideByZero},
    {"var i, s: Longint;\n" MINMAX
     "begin for i := 1 to 40 do s := s + Max(Min(100 div (i + 1), 7), 3) mod 5; Writeln(IntToStr(s)) end.",
     0},
    // An element out of range inside the inner call's body: at the first pass, later, never.
    {"var i, s: Longint; arr: array of Longint;\n" MINMAX
     "function At(k: Longint): Longint; begin Result := arr[k] end;\n"
     "begin SetArrayLength(arr, 10); for i := 0 to 9 do arr[i] := i * i;\n"
     "for i := 10 downto 0 do s := s + Max(At(i), 5); Writeln(IntToStr(s)) end.",
     EOutOfRange},
    {"var i, s: Longint; arr: array of Longint;\n" MINMAX
     "function At(k: Longint): Longint; begin Result := arr[k] end;\n"
     "begin SetArrayLength(arr, 10); for i := 0 to 9 do arr[i] := i * i;\n"
     "for i := 0 to 12 do s := s + Min(Max(At(i), 5), 50); Writeln(IntToStr(s)) end.",
     EOutOfRange},
    {"var i, s: Longint; arr: array of Longint;\n" MINMAX
     "function At(k: Longint): Longint; begin Result := arr[k] end;\n"
     "begin SetArrayLength(arr, 10); for i := 0 to 9 do arr[i] := i * i;\n"
     "for i := 0 to 9 do s := s + Min(Max(At(i), 5), 50); Writeln(IntToStr(s)) end.",
     0},
    // Recursion among the arguments and inside the called bodies.
    {"var i, s: Longint;\n" MINMAX
     "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
     "begin for i := 1 to 15 do s := s + Max(Fib(Min(i, 12)), Fib(Max(i mod 5, 2))); Writeln(IntToStr(s)) end.",
     0},
    {"var i, s: Longint;\n"
     "function F(n: Longint): Longint; begin if n <= 0 then Result := 1 else Result := F(n - 1) + 1 end;\n"
     "begin for i := 1 to 30 do s := s + F(F(F(i mod 6))); Writeln(IntToStr(s)) end.",
     0},
    // LONGINT wrap-around through the nested values.
    {"var i, s: Longint;\n" MINMAX
     "function Mul(a, b: Longint): Longint; begin Result := a * b end;\n"
     "begin for i := 1 to 100 do s := s + Mul(Max(i * 40000, 2000000000), Min(Mul(i, 70000), 2147483647));\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // An argument of the wrong kind, and a text given: the token walk's errors.
    {"var i, s: Longint;\n" MINMAX
     "function H(a: Longint): string; begin Result := IntToStr(a) end;\n"
     "begin for i := 1 to 5 do s := s + Max(Min(i, 3), H(i)); Writeln(IntToStr(s)) end.",
     ETypeMismatch},
};

INSTANTIATE_TEST_SUITE_P(Programs, NestedScriptCalls, ::testing::ValuesIn(kNested));

class RealParameterFunctions : public ::testing::TestWithParam<Case> {};

TEST_P(RealParameterFunctions, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 80, .quiets = {0u, 3u, 64u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 301}});
}

TEST_P(RealParameterFunctions, GivesTheTokenWalksResultAtSmallNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtLimits(GetParam().text,
                                                {3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 24, 28, 33, 40, 48},
                                                {.quiets = {0u, 5000u}, .stops = {-1, 0, 3}});
}

const Case kReals[] = {
    // The shape itself: REAL parameters given LONGINT literals, a variable and an expression
    // with a real literal; the REAL result added to a REAL variable.
    {"var i: Longint; s: Real;\n"
     "function Dist(x1, y1, x2, y2: Real): Real; begin Result := Sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) end;\n"
     "begin for i := 1 to 300 do s := s + Dist(0, 0, i, i * 0.5); Writeln(FloatToStr(s)) end.",
     0},
    // Each parameter rounds to its own kind where the argument is stored, the result where it
    // is assigned: a third of a LONGINT in REAL, DOUBLE and EXTENDED, and the function's value
    // as the left operand (which keeps its kind) and as the right one.
    {"var i: Longint; s, t: Real; d: Double; e: Extended;\n"
     "function Third(x: Real): Real; begin Result := x / 3 end;\n"
     "function ThirdD(x: Double): Double; begin Result := x / 3 end;\n"
     "function ThirdE(x: Extended): Extended; begin Result := x / 3 end;\n"
     "begin for i := 1 to 200 do begin s := s + Third(i) * 3 - i; t := t + i / 7 - Third(i / 7) * 3;\n"
     "  d := d + ThirdD(i + 0.1) * 3 - i; e := e + ThirdE(i) * 3 - i + Third(i) - ThirdD(i) end;\n"
     "Writeln(FloatToStr(s) + ' ' + FloatToStr(t) + ' ' + FloatToStr(d) + ' ' + FloatToStr(e)) end.",
     0},
    // Arguments of every kind: real literals, negated variables, LONGINT expressions, an EXTENDED
    // and a DOUBLE variable given to REAL parameters, a REAL one to EXTENDED; the value negated,
    // in brackets, into a REAL variable alone.
    {"var i, k: Longint; x, y: Real; d: Double; e: Extended;\n"
     "function Lerp(a, b, t: Real): Real; begin Result := a + (b - a) * t end;\n"
     "function Mid(a: Extended; b: Real): Extended; begin Result := (a + b) / 2 end;\n"
     "begin e := 0.1; d := 0.3; for i := 1 to 150 do begin k := i mod 9;\n"
     "  x := Lerp(-k, i * 2 - 1, 0.35); y := y - -Lerp(e, d, i / 1000) + (Lerp(1.5, k, 0.1) * 2);\n"
     "  e := e + Mid(x, d) / 1000; d := d + Mid(i, e) / 1e6 end;\n"
     "Writeln(FloatToStr(x) + ' ' + FloatToStr(y) + ' ' + FloatToStr(d) + ' ' + FloatToStr(e)) end.",
     0},
    // Bodies of assignments and ifs over REAL locals; a function of REAL values in a condition.
    {"var i, c: Longint; s: Real;\n"
     "function Clamp(x, lo, hi: Real): Real; begin if x < lo then Result := lo else Result := x;\n"
     "  if Result > hi then Result := hi end;\n"
     "function Area(w, h: Real): Real; var a: Real; begin a := w * h; if a < 0 then a := -a; Result := a / 2 end;\n"
     "begin for i := -100 to 100 do begin s := s + Clamp(i * 0.37, -12.5, 20) + Area(i, 0.3);\n"
     "  if Area(i, i / 10) > 50 then c := c + 1 end;\n"
     "Writeln(FloatToStr(s) + ' ' + IntToStr(c)) end.",
     0},
    // Calls of REAL functions nested among each other's arguments, three deep.
    {"var i: Longint; s: Real;\n"
     "function Dist(x1, y1, x2, y2: Real): Real; begin Result := Sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) end;\n"
     "function Half(x: Real): Real; begin Result := x * 0.5 end;\n"
     "function Hyp(a, b: Double): Double; begin Result := Sqrt(a * a + b * b) end;\n"
     "begin for i := 1 to 200 do s := s + Dist(Half(i), 0, Half(Hyp(i, Half(i mod 7))), Dist(0, 0, 1, i));\n"
     "Writeln(FloatToStr(s)) end.",
     0},
    // NaN from a negative square root, infinities from values a REAL cannot hold (an EXTENDED
    // could: the rounding where they are stored makes them), NaN compared.
    {"var i, c: Longint; s, t, u: Real;\n"
     "function Root(x: Real): Real; begin Result := Sqrt(x) end;\n"
     "function Big(x: Real): Real; begin Result := x * 1e300 * 1e300 end;\n"
     "function Back(x: Extended): Real; begin Result := x / 1e300 / 1e300 end;\n"
     "begin for i := 1 to 60 do begin s := s + Root(30 - i); t := Big(i) - Big(i - 1); u := u + Back(Big(i));\n"
     "  if Root(25 - i) >= 0 then c := c + 1 end;\n"
     "Writeln(FloatToStr(s) + ' ' + FloatToStr(t) + ' ' + FloatToStr(u) + ' ' + IntToStr(c)) end.",
     0},
    // A REAL division by zero in the called body: at the first pass, a later one, never.
    {"var i: Longint; s: Real;\n"
     "function Ratio(a, b: Real): Real; begin Result := a / b end;\n"
     "begin for i := 0 to 20 do s := s + Ratio(1, i); Writeln(FloatToStr(s)) end.",
     EDivideByZero},
    {"var i: Longint; s: Real;\n"
     "function Ratio(a, b: Real): Real; begin Result := a / b end;\n"
     "begin for i := 1 to 20 do s := s + Ratio(1, 12 - i); Writeln(FloatToStr(s)) end.",
     EDivideByZero},
    {"var i: Longint; s: Real;\n"
     "function Ratio(a, b: Real): Real; begin Result := a / b end;\n"
     "begin for i := 1 to 20 do s := s + Ratio(1, i); Writeln(FloatToStr(s)) end.",
     0},
    {"var i: Longint; s: Real;\n"
     "function Half(x: Real): Real; begin Result := x * 0.5 end;\n"
     "begin for i := 1 to 20 do s := s + Half(3 / (9 - i)); Writeln(FloatToStr(s)) end.",
     EDivideByZero},
    // Recursion of a REAL function, and one called among its own arguments.
    {"var i: Longint; s: Real;\n"
     "function Pow(x: Real; n: Longint): Real; begin if n = 0 then Result := 1 else Result := x * Pow(x, n - 1) end;\n"
     "begin for i := 1 to 30 do s := s + Pow(1.1, i mod 12) + Pow(Pow(0.9, 2), i mod 4); Writeln(FloatToStr(s)) end.",
     0},
    // A REAL function's value into an EXTENDED and a LONGINT target, a text argument: the token
    // walk's results and errors.
    {"var i: Longint; e: Extended; s: Real;\n"
     "function Half(x: Real): Real; begin Result := x * 0.5 end;\n"
     "begin for i := 1 to 50 do begin e := Half(i / 3); s := s + e end; Writeln(FloatToStr(s)) end.",
     0},
    {"var i, n: Longint;\n"
     "function Half(x: Real): Real; begin Result := x * 0.5 end;\n"
     "begin for i := 1 to 5 do n := n + Half(i) end.",
     ETypeMismatch},
    {"var i: Longint; s: Real;\n"
     "function Half(x: Real): Real; begin Result := x * 0.5 end;\n"
     "begin for i := 1 to 5 do s := s + Half('a') end.",
     ETypeMismatch},
};

INSTANTIATE_TEST_SUITE_P(Programs, RealParameterFunctions, ::testing::ValuesIn(kReals));

// Every nesting limit from a few levels to well past what the programs need, where the
// margins of the passes meet the limit at different calls of the chain.
TEST(NestedScriptCalls, GiveTheTokenWalksResultAtEveryNestingLimit) {
  const std::string minMax = kMinMax;
  const std::string nested = "var i, s: Longint;\n" + minMax +
                             "begin for i := 1 to 30 do s := s + Max(Min(Max(Min(i, 20), 3), 15), (Min(i, 4))) end.";
  const std::string real =
      "var i: Longint; s: Real;\n"
      "function Dist(x1, y1, x2, y2: Real): Real; begin Result := Sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) end;\n"
      "function Half(x: Real): Real; begin Result := x * 0.5 end;\n"
      "begin for i := 1 to 30 do s := s + Dist(Half(i), 0, ((i)), Half(Half(i))) end.";
  // Brackets deep inside the arguments, around and inside the inner calls.
  const std::string brackets =
      "var i, s: Longint;\n" + minMax +
      "begin for i := 1 to 30 do s := s + Max(((((((((((Min(((((((((i)))))))), 20))))))))))), (((((((3))))))))) end.";
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({nested.c_str(), real.c_str(), brackets.c_str()}, 2, 70);
}

// A recursion over a routine whose loop makes the nested calls: the sites keep their frames from
// the shallow calls, and the passes of the deeper ones meet the nesting limit at every depth.
TEST(NestedScriptCalls, GiveTheTokenWalksResultInARecursionAcrossDeepLimits) {
  const std::string minMax = kMinMax;
  const std::string nested =
      "var s: Longint;\n" + minMax +
      "procedure P(n: Longint); var i: Longint;\n"
      "begin for i := 1 to 3 do s := s + Max(Min(Max(Min(i, 20), 3), ((((((Min(i + n, 40))))))), 1);\n"
      "  if n > 0 then P(n - 1) end;\n"
      "begin P(70); Writeln(IntToStr(s)) end.";
  const std::string real =
      "var s: Real;\n"
      "function Dist(x1, y1, x2, y2: Real): Real; begin Result := Sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) end;\n"
      "function Half(x: Real): Real; begin Result := x * 0.5 end;\n"
      "procedure P(n: Longint); var i: Longint;\n"
      "begin for i := 1 to 3 do s := s + Dist(Half(i), 0, ((((n)))), Half(Half(i + n)));\n"
      "  if n > 0 then P(n - 1) end;\n"
      "begin P(70); Writeln(FloatToStr(s)) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(nested.c_str(), {});
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(real.c_str(), {});
}

}  // namespace
