// Calls of REAL functions whose arguments are expressions: calls of other such functions nested
// among them, brackets, signs, Sqrt, Abs and Pi, caller's variables of every real kind; BOOLEAN
// and LONGINT functions of REAL parameters with var REAL parameters for their answers and exit
// statements. Each program runs compiled and as the token walk, unhooked, hooked with stops at
// many calls and with quiet countdowns, at small nesting limits, and under a hook whose events
// change the globals the arguments read: everything must agree, the rounding of each kind where
// a value is stored, errors and their positions, the var parameters' variables included.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class NestedRealFunctionSites : public ::testing::TestWithParam<Case> {};

TEST_P(NestedRealFunctionSites, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 80, .quiets = {0u, 3u, 64u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 301}});
}

TEST_P(NestedRealFunctionSites, GivesTheTokenWalksResultAtSmallNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtLimits(GetParam().text,
                                                {3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 24, 28, 33, 40, 48},
                                                {.quiets = {0u, 5000u}, .stops = {-1, 0, 3}});
}

#define LERPS                                                                                              \
  "function Sq(x: Real): Real; begin Result := x * x end;\n"                                              \
  "function Dist(x1, y1, x2, y2: Real): Real; begin Result := Sqrt(Sq(x2 - x1) + Sq(y2 - y1)) end;\n" \
  "function Lerp(a, b, t: Real): Real; begin Result := a + (b - a) * t end;\n"

#define INTERSECT                                                                                                 \
  "function Intersect(ax, ay, bx, by, cx, cy, dx, dy: Real; var px, py: Real): Boolean; var d, t, u: Real;\n"    \
  "begin d := (bx - ax) * (dy - cy) - (by - ay) * (dx - cx); if Abs(d) < 0.000000001 then begin Result := False; " \
  "exit end;\n"                                                                                                   \
  " t := ((cx - ax) * (dy - cy) - (cy - ay) * (dx - cx)) / d; u := ((cx - ax) * (by - ay) - (cy - ay) * (bx - ax)) " \
  "/ d;\n"                                                                                                        \
  " px := ax + t * (bx - ax); py := ay + t * (by - ay); Result := (t >= 0) and (t <= 1) and (u >= 0) and (u <= 1) " \
  "end;\n"

const Case kSites[] = {
    // REAL functions nested inside each other's arguments, Sqrt of a call's sum in a body.
    {LERPS "var i: Longint; t, tot: Real;\n"
     "begin tot := 0; for i := 0 to 400 do begin t := (i mod 100) / 100;\n"
     "  tot := tot + Dist(Lerp(0, 10, t), Lerp(5, 1, t), Lerp(3, 8, 1 - t), Sq(t)) end;\n"
     "Writeln(FloatToStr(tot)) end.",
     0},
    // A BOOLEAN function of REAL values answering through var REAL parameters, left by exit
    // where the lines are parallel; its point read after the call.
    {INTERSECT "var i, j, n: Longint; px, py, sx: Real;\n"
     "begin n := 0; sx := 0; for i := 0 to 19 do for j := 0 to 9 do\n"
     "  if Intersect(i mod 13, 0, (i * 7) mod 17, 10, 0, j mod 11, 12, (j * 3) mod 10, px, py) then\n"
     "  begin n := n + 1; sx := sx + px + py end;\n"
     "Writeln(IntToStr(n) + ' ' + FloatToStr(sx) + ' ' + FloatToStr(px) + ' ' + FloatToStr(py)) end.",
     0},
    // The same with the point in a procedure's locals, the call's value stored, the parallel
    // case reached (px, py left as they were).
    {INTERSECT "var n: Longint; sx: Real;\n"
     "procedure Run(k: Longint); var i: Longint; qx, qy: Real; hit: Boolean;\n"
     "begin qx := -1; qy := -1; for i := 0 to k do begin hit := Intersect(0, 0, 4, 4, i, 0, i + 4, 4, qx, qy);\n"
     "  if hit then n := n + 1; sx := sx + qx * 3 + qy end end;\n"
     "begin Run(6); Run(2); Writeln(IntToStr(n) + ' ' + FloatToStr(sx)) end.",
     0},
    // Each kind rounds where a value is stored: REAL, DOUBLE and EXTENDED parameters given the
    // same thirds; results of each kind as left and right operands; real literals into REAL and
    // into EXTENDED parameters; brackets that divide (an EXTENDED) and that do not.
    {"var i: Longint; s: Real; d: Double; e: Extended; g: Single;\n"
     "function R3(x: Real): Real; begin Result := x * 3 end;\n"
     "function D3(x: Double): Double; begin Result := x * 3 end;\n"
     "function E3(x: Extended): Extended; begin Result := x * 3 end;\n"
     "function Mix(a: Real; b: Extended; c: Double): Extended; begin Result := a + b + c end;\n"
     "begin g := 0.1; for i := 1 to 60 do begin s := s + R3(i / 7) - R3(1 / 3 + i) + E3(R3(0.1) / 3);\n"
     "  d := d + D3((i / 9)) - D3(i - 0.7) * E3(1 / i); e := e + E3(i / 11) - Mix(0.1, 0.1, 0.1) + Mix(i / 3, i / 3, (i / 3));\n"
     "  e := e + Mix(g, g * 3, -g) - R3((i + 1) * 0.1) + E3(-(i - 0.3)) end;\n"
     "Writeln(FloatToStr(s) + ' ' + FloatToStr(d) + ' ' + FloatToStr(e)) end.",
     0},
    // REAL and DOUBLE variables as left operands among the arguments: each operation on one
    // rounds to a double, which an EXTENDED parameter then keeps; an EXTENDED or LONGINT left
    // operand keeps the long value until the parameter rounds it.
    {"function E1(x: Extended): Extended; begin Result := x end;\n"
     "function R1(x: Real): Real; begin Result := x end;\n"
     "function Mix(a: Real; b: Extended; c: Double): Extended; begin Result := a + b + c end;\n"
     "var i: Longint; s, u: Real; d: Double; e, t: Extended;\n"
     "begin for i := 1 to 80 do begin s := i / 7; d := i / 9; e := i / 11;\n"
     "  t := t + E1(s / 3) - E1(d * 0.1 + s) + E1(s * 3 - s * 2.9) - E1(i / 7 / 3) + E1(e / 3 * 3 - e);\n"
     "  t := t + Mix(d / 7, s * 0.1 + d, e / 3) - Mix(s, (s / 3) * 3, (d + 0.1) * 10) + R1(E1(s / 3) * 3 - s);\n"
     "  u := u + R1(s / 3) * 3 - s + E1(-s / 3) end;\n"
     "Writeln(FloatToStr(t) + ' ' + FloatToStr(u)) end.",
     0},
    // Var parameters of each kind, a SINGLE one too (left to the general path), written and read
    // back in the body; the caller's variables of other kinds given to them: the token walk's
    // type mismatch.
    {"var i: Longint; s: Real; d: Double; e: Extended; g: Single; ok: Boolean;\n"
     "function Step(var a: Real; var b: Double; var c: Extended; k: Longint): Boolean;\n"
     "begin a := a + 1 / 3; b := b / 3 + a; c := c * 1.5 + b - a; Result := a > k end;\n"
     "function StepS(var a: Single; k: Real): Boolean; begin a := a + k / 3; Result := a < 10 end;\n"
     "begin g := 1; for i := 1 to 40 do begin ok := Step(s, d, e, i mod 7); if StepS(g, i) then e := e + 1 end;\n"
     "Writeln(FloatToStr(s) + ' ' + FloatToStr(d) + ' ' + FloatToStr(e) + ' ' + FloatToStr(g)) end.",
     0},
    {"var i: Longint; s: Real; d: Double; e: Extended; ok: Boolean;\n"
     "function Step(var a: Real; var b: Double; var c: Extended; k: Longint): Boolean;\n"
     "begin a := a + 1 / 3; b := b / 3 + a; c := c * 1.5; Result := a > k end;\n"
     "begin for i := 1 to 4 do ok := Step(s, e, e, i) end.",
     ETypeMismatch},
    {"var i: Longint; s: Real; d: Double; e: Extended; ok: Boolean;\n"
     "function Step(var a: Real; var b: Double; var c: Extended; k: Longint): Boolean;\n"
     "begin a := a + 1 / 3; b := b / 3 + a; c := c * 1.5; Result := a > k end;\n"
     "begin for i := 1 to 4 do ok := Step(s, d, 2.5, i) end.",
     EIdentifierExpected},
    // Var parameters bound to one variable: a write through one is read through the other.
    {"var i: Longint; p, q, s: Real; ok: Boolean;\n"
     "function Two(var a, b: Real; k: Real): Boolean; begin a := k * 2; b := b + 1; Result := a < b end;\n"
     "begin for i := 1 to 30 do begin ok := Two(p, p, i / 4); if ok then s := s + p else s := s - q;\n"
     "  ok := Two(p, q, i); s := s + p * q end;\n"
     "Writeln(FloatToStr(p) + ' ' + FloatToStr(q) + ' ' + FloatToStr(s)) end.",
     0},
    // A var parameter bound to a global the function reads, and one the arguments read: the
    // function reading a global is not one of these; the argument read before the call.
    {"var i: Longint; g, s: Real; ok: Boolean;\n"
     "function Grow(var a: Real; k: Real): Boolean; begin a := a + k; Result := g > 3 end;\n"
     "function Bump(var a: Real; k: Real): Real; begin a := a + k; Result := a * 2 end;\n"
     "begin for i := 1 to 30 do begin ok := Grow(g, i / 10); s := s + Bump(g, g + 0.5) + g end;\n"
     "Writeln(FloatToStr(g) + ' ' + FloatToStr(s)) end.",
     0},
    // LONGINT functions of REAL parameters; exit at the start, inside a loop, after RESULT was set.
    {"var i, n: Longint; s: Real;\n"
     "function Steps(x, lim: Real): Longint; var k: Longint;\n"
     "begin Result := 0; if x <= 0 then exit; k := 0;\n"
     "  while k < 20 do begin k := k + 1; x := x * 1.5; if x > lim then begin Result := k; exit end end;\n"
     "  Result := -1 end;\n"
     "function Sign(x: Double): Longint; begin if x < 0 then begin Result := -1; exit end; Result := 1 end;\n"
     "begin for i := -5 to 40 do begin n := n + Steps(i / 3, 50) * Sign(i - 0.5); s := s + Steps(Sqrt(i * i), i) end;\n"
     "Writeln(IntToStr(n) + ' ' + FloatToStr(s)) end.",
     0},
    // Division by zero: in a nested call's body, in an argument at the site, inside brackets of
    // a body, at the first call, a later one, never.
    {LERPS "var i: Longint; s: Real;\n"
     "function Inv(x: Real): Real; begin Result := 1 / x end;\n"
     "begin for i := 0 to 20 do s := s + Dist(Inv(i), 0, Lerp(1, 2, 0.5), Sq(i)); Writeln(FloatToStr(s)) end.",
     EDivideByZero},
    {LERPS "var i: Longint; s: Real;\n"
     "function Inv(x: Real): Real; begin Result := 1 / x end;\n"
     "begin for i := 1 to 20 do s := s + Dist(Inv(12 - i), 0, Lerp(1, 2, 0.5), Sq(i)); Writeln(FloatToStr(s)) end.",
     EDivideByZero},
    {LERPS "var i: Longint; s: Real;\n"
     "begin for i := 1 to 20 do s := s + Lerp(Sq(i), 1 / (15 - i), Dist(0, 0, i, i)); Writeln(FloatToStr(s)) end.",
     EDivideByZero},
    {INTERSECT "var i, n: Longint; px, py: Real;\n"
     "function Ratio(a, b: Real; var q: Real): Boolean; begin q := (a + 1) / (b - 3); Result := q > 0 end;\n"
     "begin for i := 0 to 10 do if Ratio(i, i mod 5, px) then n := n + 1; Writeln(IntToStr(n)) end.",
     EDivideByZero},
    {LERPS "var i: Longint; s: Real;\n"
     "function Inv(x: Real): Real; begin Result := 1 / x end;\n"
     "begin for i := 1 to 20 do s := s + Dist(Inv(i), 0, Lerp(1, 2, Inv(i + 1)), Sq(i)); Writeln(FloatToStr(s)) end.",
     0},
    // Pi, Abs of a LONGINT and of a REAL, Sqrt of a negative (NaN), signs before calls and
    // brackets, a comparison of a call's value in a BOOLEAN argument's place.
    {"var i, c: Longint; s, t: Real; e: Extended;\n"
     "function Ang(k, n: Longint): Real; begin Result := 2 * Pi * k / n - Pi end;\n"
     "function Near(a, b: Real): Boolean; begin Result := Abs(a - b) < 0.001 end;\n"
     "function Root(x: Real): Real; begin Result := Sqrt(x) end;\n"
     "begin for i := -10 to 30 do begin s := s + -Ang(i, 7) + Abs(i) - Abs(-Ang(i, 3)) + (-(Root(i)));\n"
     "  t := t + Root(20 - i) * 0; e := e + Pi * Ang(i mod 5, 9) - -Abs(Ang(-i, 4));\n"
     "  if Near(Ang(i, 8), -Ang(-i, 8)) then c := c + 1 end;\n"
     "Writeln(FloatToStr(s) + ' ' + FloatToStr(t) + ' ' + FloatToStr(e) + ' ' + IntToStr(c)) end.",
     0},
    // Functions with loops called from functions, the passes counted per call; a function that
    // calls itself (left to the general path) among the arguments.
    {"var i: Longint; s: Real;\n"
     "function MySin(a: Real): Real; var t, u: Real; k: Longint; begin t := a; u := a;\n"
     "  for k := 1 to 7 do begin t := -t * a * a / ((2 * k) * (2 * k + 1)); u := u + t end; Result := u end;\n"
     "function MyCos(a: Real): Real; var t, u: Real; k: Longint; begin t := 1; u := 1;\n"
     "  for k := 1 to 7 do begin t := -t * a * a / ((2 * k - 1) * (2 * k)); u := u + t end; Result := u end;\n"
     "function TanR(a: Real): Real; begin Result := MySin(a) / MyCos(a) end;\n"
     "function PowR(x: Real; n: Longint): Real; begin if n = 0 then Result := 1 else Result := x * PowR(x, n - 1) end;\n"
     "begin for i := -20 to 20 do s := s + TanR(i / 20) + MySin(MyCos(i / 10)) * PowR(TanR(i / 50), (i + 20) mod 4);\n"
     "Writeln(FloatToStr(s)) end.",
     0},
    // Values too large for a REAL stored into REAL parameters and results (infinities), NaN
    // compared, EXTENDED values kept.
    {"var i, c: Longint; s: Real; e: Extended;\n"
     "function Big(x: Extended): Real; begin Result := x * 1e300 end;\n"
     "function BigE(x: Extended): Extended; begin Result := x * 1e300 end;\n"
     "function Pos2(x: Real): Boolean; begin Result := x > 0 end;\n"
     "begin for i := -3 to 12 do begin s := s + Big(BigE(i)) - Big(i * 1e10); e := e + BigE(BigE(i)) / 1e300;\n"
     "  if Pos2(Sqrt(i) - 1) then c := c + 1 end;\n"
     "Writeln(FloatToStr(s) + ' ' + FloatToStr(e) + ' ' + IntToStr(c)) end.",
     0},
    // A text or a BOOLEAN where a number is wanted among nested arguments: the token walk's error.
    {LERPS "var i: Longint; s: Real;\n"
     "begin for i := 1 to 5 do s := s + Lerp(Sq(i), 'a', 0.5) end.",
     ETypeMismatch},
    {LERPS "var i: Longint; s: Real;\n"
     "begin for i := 1 to 5 do s := s + Lerp(Sq(i), i > 2, 0.5) end.",
     ETypeMismatch},
};

INSTANTIATE_TEST_SUITE_P(Programs, NestedRealFunctionSites, ::testing::ValuesIn(kSites));

// Every nesting limit from a few levels to past what the programs need.
TEST(NestedRealFunctionSites, GiveTheTokenWalksResultAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {LERPS "var i: Longint; t, tot: Real;\n"
       "begin for i := 0 to 20 do begin t := i / 20; tot := tot + Dist(Lerp(0, 10, t), (Lerp(5, 1, (t))), Sq(Sq(t)), "
       "Sq(Lerp(1, Sq(t), 0.5))) end end.",
       INTERSECT "var i, j, n: Longint; px, py: Real;\n"
       "begin for i := 0 to 5 do for j := 0 to 5 do if Intersect(i, 0, i * 2, 10, 0, j, 12, (j * 3) mod 10, px, py) "
       "then n := n + 1 end."},
      2, 40);
}

// A hook whose events change the globals the arguments read and the var parameters' variables
// between the statements (never inside a call run on native frames: it asks the hook nowhere).
TEST(NestedRealFunctionSites, HookEventsChangingGlobals) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {LERPS INTERSECT "var i, n, hooks: Longint; w, tot, px, py: Real;\n"
       "procedure OnHook; begin hooks := hooks + 1; w := w + 0.25; px := px - 1; tot := tot * 0.5 end;\n"
       "begin for i := 0 to 60 do begin w := (i mod 10) / 10;\n"
       "  tot := tot + Dist(Lerp(0, 10, w), Lerp(5, 1, w), Lerp(3, 8, 1 - w), Sq(w));\n"
       "  if Intersect(i mod 13, w, (i * 7) mod 17, 10, 0, i mod 11, 12, (i * 3) mod 10, px, py) then n := n + 1 end;\n"
       "Writeln(FloatToStr(tot) + ' ' + IntToStr(n) + ' ' + FloatToStr(px)) end."});
}

}  // namespace
