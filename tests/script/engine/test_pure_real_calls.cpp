// Calls of functions of REAL, DOUBLE and EXTENDED results whose bodies hold loops, worked out on
// native numbers instead of the general call path: the values typed and rounded as the token
// walk types and rounds its holders (the left operand's type, a real literal taking the
// target's, brackets that divide giving an EXTENDED, a store rounding to the variable's type),
// for and while loops with their bounds and their variable's last value, if statements and
// blocks. Where a call could fail (a division by zero, the nesting limit, the native stack, a
// turn of the hook the quiet countdown does not answer) the general path runs it. Each program
// runs with every compiled form on and as the plain token walk, unhooked, under hooks that skip
// statements and stop the run at many calls, and at nesting limits around the ones it needs;
// both runs must agree on lines, variables, error code and position, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::Comparison;
using scripttest::TokenWalkCase;

#define MEAN                                                                                            \
  "function Mean(n: Longint): Real; var k: Longint; s: Real; "                                          \
  "begin s := 0; for k := 1 to n do s := s + k * 0.5; Result := s / n end; "
#define SERIES                                                                                          \
  "function Series(n: Longint; x: Double): Extended; var k: Longint; t, u: Extended; d: Double; "       \
  "begin t := 1; u := 0; d := x; for k := n downto 1 do begin u := u + t / k; t := t * d; "             \
  "if u > 1000000 then u := u / 3 else d := d + 0.1 end; Result := u end; "

const TokenWalkCase kPrograms[] = {
    // The probe's shape, its result read as a REAL; several calls per statement.
    {"var i, r: Longint; acc: Real; " MEAN
     "begin acc := 0; for i := 1 to 300 do acc := acc + Mean(3); r := Trunc(acc); Writeln(FloatToStr(acc)) end.",
     0},
    {"var i: Longint; acc: Double; e: Extended; " MEAN SERIES
     "begin for i := 0 to 40 do begin acc := acc + Mean(i mod 7 + 1) * Mean(2) - Mean(i + 1); "
     "e := e + Series(i mod 9, acc / 1000) end; Writeln(FloatToStr(acc) + ' ' + FloatToStr(e)) end.",
     0},
    // Rounding: a REAL sum of thirds against an EXTENDED one, a literal typed by its target (a
    // REAL 0.1 against an EXTENDED 0.1), brackets that divide giving an EXTENDED, a LONGINT left
    // operand giving one, stores rounding to a REAL.
    {"var i: Longint; a, b, c, d: Extended; "
     "function FR(n: Longint): Real; var k: Longint; s: Real; begin for k := 1 to n do s := s + 1 / 3 + 0.1; "
     "Result := s end; "
     "function FX(n: Longint): Extended; var k: Longint; s: Extended; begin for k := 1 to n do s := s + 1 / 3 + 0.1; "
     "Result := s end; "
     "function FB(n: Longint): Real; var k: Longint; s, t: Real; begin s := 1; t := 3; "
     "for k := 1 to n do s := s + (s / t) * 0.7 - (k * 0.1) + 0.1 * t; Result := s end; "
     "function FM(n: Longint; y: Real): Double; var k: Longint; s: Double; e: Extended; begin s := y; "
     "for k := 1 to n do begin e := s * 1.1; s := e + k / 7 - y * 0.3; s := -s + 2 * e end; Result := s end; "
     "begin for i := 1 to 25 do begin a := a + FR(i); b := b + FX(i); c := c + FB(i); d := d + FM(i, i * 0.25) end; "
     "Writeln(FloatToStr(a) + ' ' + FloatToStr(b) + ' ' + FloatToStr(c) + ' ' + FloatToStr(d)) end.",
     0},
    // for loops up and down, empty ones (the variable left at the end bound), a bound read after
    // the first was stored, nested loops; while loops with BOOLEAN locals, and, or, not.
    {"var i: Longint; s: Extended; "
     "function F(n: Longint): Extended; var k, j, m: Longint; t: Extended; done: Boolean; "
     "begin for k := n to n - 3 do t := t + 1000; t := t + k; for k := 3 to k + 4 do t := t + k; "
     "for k := n downto 1 do for j := k to n do t := t + j / (k + 0.5); m := 0; done := False; "
     "while not done and (m < 50) do begin m := m + 1; if (m * m > n) or (t > 1e6) then done := True "
     "else t := t - m * 0.25 end; Result := t + k + j + m end; "
     "begin for i := -3 to 20 do s := s + F(i); Writeln(FloatToStr(s)) end.",
     0},
    // LONGINT work inside: div, mod, wrap-around, the lowest LONGINT divided by -1.
    {"var i: Longint; s: Real; "
     "function W(n: Longint): Real; var k, m: Longint; begin m := -2147483647 - 1; "
     "for k := 1 to 4 do begin m := m * 65521 + n div 3 - n mod 5; Result := Result + m / 1e9 end; "
     "m := -2147483647 - 1; Result := Result + m div -1 + m mod -1 end; "
     "begin for i := -20 to 20 do s := s + W(i); Writeln(FloatToStr(s)) end.",
     0},
    // Arguments: REAL, DOUBLE and EXTENDED variables and literals, LONGINT sums, a real
    // literal into a REAL parameter.
    {"var i: Longint; x: Real; y: Double; z: Extended; s: Extended; "
     "function G(a: Real; b: Double; c: Extended; n: Longint): Extended; var k: Longint; "
     "begin for k := 1 to n do Result := Result + a * k + b / k - c; end; "
     "begin x := 0.1; y := 1 / 3; z := 2 / 3; for i := 1 to 30 do begin s := s + G(x, y, z, i) + G(0.7, 1.3, 2, i + 1) "
     "+ G(i, i, i, 2); x := x + 0.01 end; Writeln(FloatToStr(s)) end.",
     0},
    // NaN and infinities: comparisons of a NaN, an infinity carried through.
    {"var i, c: Longint; s: Extended; "
     "function Sq(n: Longint; big: Extended): Extended; var k: Longint; t: Double; begin t := big; "
     "for k := 1 to n do t := t * t; if t > 1 then Result := t else Result := -1; "
     "if t - t = 0 then Result := Result + 1 end; "
     "begin for i := 1 to 6 do begin s := Sq(i, 10000000000.0); if s > 0 then c := c + 1; s := Sq(i, 2) end; "
     "Writeln(IntToStr(c) + ' ' + FloatToStr(s)) end.",
     0},
    // A division by zero in the called body: at the first call, at a later one, never; a
    // div by zero; caught inside the loop.
    {"var i: Longint; s: Real; function D(n: Longint): Real; var k: Longint; begin "
     "for k := 1 to 3 do Result := Result + 1 / (n - 5) end; "
     "begin for i := 5 to 9 do s := s + D(i); Writeln(FloatToStr(s)) end.",
     EDivideByZero},
    {"var i: Longint; s: Real; function D(n: Longint): Real; var k: Longint; begin "
     "for k := 1 to 3 do Result := Result + 1 / (n - 5) end; "
     "begin for i := 1 to 9 do s := s + D(i); Writeln(FloatToStr(s)) end.",
     EDivideByZero},
    {"var i: Longint; s: Real; function D(n: Longint): Real; var k: Longint; begin "
     "for k := 1 to 3 do Result := Result + 1 / (n - 50) end; "
     "begin for i := 1 to 9 do s := s + D(i); Writeln(FloatToStr(s)) end.",
     0},
    {"var i: Longint; s: Real; function D(n: Longint): Double; var k: Longint; begin "
     "k := 0; while k < 3 do begin Result := Result + k div (n - 4) * 0.5; k := k + 1 end end; "
     "begin for i := 1 to 9 do s := s + D(i); Writeln(FloatToStr(s)) end.",
     EDivideByZero},
    {"var i: Longint; s: Real; function D(n: Longint): Real; var k: Longint; x: Real; begin "
     "for k := 1 to 3 do begin x := n - 3; Result := Result + k / x end end; "
     "begin for i := 1 to 9 do try s := s + D(i); except s := s - 100 end; Writeln(FloatToStr(s)) end.",
     0},
    // if statements whose branches are blocks, single statements holding begin (the turns of
    // skipping them), else parts; a block statement; a loop's body of one if.
    {"var i: Longint; s: Extended; "
     "function H(n: Longint): Extended; var k: Longint; t: Real; begin "
     "for k := 1 to n do if k mod 3 = 0 then begin t := t + k; t := t * 0.5 end else if k mod 3 = 1 then "
     "while t < k do begin t := t + 0.75 end else t := t - 0.125; begin t := t + 1; Result := t end; "
     "if t > 5 then Result := Result * 2 end; "
     "begin for i := 0 to 25 do s := s + H(i); Writeln(FloatToStr(s)) end.",
     0},
    // Calls from an if's condition, a while loop, a repeat loop and nested loops of the caller.
    {"var i, j, c: Longint; s: Real; " MEAN
     "begin for i := 1 to 20 do if Mean(i) > 3 then c := c + 1; j := 0; while Mean(j + 1) < 4 do j := j + 1; "
     "repeat s := s + Mean(j); j := j - 1 until j < 1; for i := 1 to 5 do for j := 1 to 4 do s := s + Mean(i * j); "
     "Writeln(IntToStr(c) + ' ' + IntToStr(j) + ' ' + FloatToStr(s)) end.",
     0},
    // Shapes left to the general path: a function call in the body, an exit, a global read, the
    // loop's variable assigned in its body (the tokens' error), a var parameter.
    {"var i: Longint; s, g: Real; " MEAN
     "function A(n: Longint): Real; var k: Longint; begin for k := 1 to n do Result := Result + Mean(k) end; "
     "function B(n: Longint): Real; var k: Longint; begin for k := 1 to n do begin Result := Result + k; "
     "if k > 3 then exit end end; "
     "function C(n: Longint): Real; var k: Longint; begin for k := 1 to n do Result := Result + g end; "
     "begin g := 0.5; for i := 1 to 12 do s := s + A(i) + B(i) + C(i); Writeln(FloatToStr(s)) end.",
     0},
    {"var i: Longint; s: Real; function E(n: Longint): Real; var k: Longint; begin "
     "for k := 1 to n do begin Result := Result + k; if k = 3 then k := 10 end end; "
     "begin for i := 1 to 6 do s := s + E(i); Writeln(FloatToStr(s)) end.",
     EVariableExpected},
    {"var i: Longint; s, v: Real; function E(var x: Real; n: Longint): Real; var k: Longint; begin "
     "for k := 1 to n do x := x + k; Result := x end; "
     "begin for i := 1 to 6 do s := s + E(v, i); Writeln(FloatToStr(s) + ' ' + FloatToStr(v)) end.",
     0},
};

// A hook's stops at many of its calls, under countdowns short and long: a call whose turns the
// countdown does not answer runs on the general path, which asks the hook inside it.
const Comparison kHookedRuns{.maxDepth = 200,
                             .quiets = {0u, 1u, 3u, 7u, 40u, 300u, 5000u},
                             .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377}};

TEST(PureRealCalls, MatchTheTokenWalk) {
  for (const TokenWalkCase& c : kPrograms) scripttest::ExpectTheTokenWalksResult(c, kHookedRuns);
}

// Calls from a loop, from an if's branch and from a recursion that deepens the caller, at every
// nesting limit around the levels their bodies need.
TEST(PureRealCalls, NestingLimitsSwept) {
  const char* texts[] = {
      "var i: Longint; s: Real; " MEAN "begin for i := 1 to 12 do s := s + Mean(i); Writeln(FloatToStr(s)) end.",
      "var i: Longint; s: Real; function F(n: Longint): Real; var k, j: Longint; begin for k := 1 to n do "
      "begin if k mod 2 = 0 then begin for j := 1 to 2 do begin Result := Result + j * 0.5 end end "
      "else while Result < k do Result := Result + 1 end end; "
      "begin for i := 1 to 12 do if i mod 2 = 0 then s := s + F(i) else begin s := s - F(i div 2) end; "
      "Writeln(FloatToStr(s)) end.",
      "var s: Real; " MEAN "function Down(n: Longint): Real; begin if n > 0 then Result := Down(n - 1) + Mean(n) "
      "else Result := Mean(3) end; begin s := Down(9); Writeln(FloatToStr(s)) end.",
  };
  std::vector<int32_t> limits;
  for (int32_t depth = 2; depth <= 24; ++depth) limits.push_back(depth);
  for (const char* text : texts)
    scripttest::ExpectTheTokenWalksResultAtLimits(text, limits,
                                                  Comparison{.quiets = {0, 3, 5000}, .stops = {-1, 0, 20, 150}});
}

// A call whose loop never ends (from the fourth on), stopped by the hook: the countdown runs
// out inside it, and the general path asks the hook there.
TEST(PureRealCalls, EndlessCallStoppedByTheHook) {
  const char* text =
      "var i: Longint; s: Real; function Spin(n: Longint): Real; var k: Longint; begin "
      "while (n >= 4) or (k < 5) do begin k := k + 1; Result := Result + 0.5; if k > 1000000 then k := 0 end end; "
      "begin for i := 1 to 6 do s := s + Spin(i) end.";
  for (const uint16_t code : {uint16_t{255}, uint16_t{ECustomError}})
    for (const uint32_t quiet : {0u, 5u, 300u, 5000u})
      for (const int32_t stopAt : {1, 4, 30}) {
        scripttest::RunSetup s{.maxDepth = 200, .stopAt = stopAt, .stopCode = code, .quiet = quiet};
        const scripttest::Outcome a = scripttest::RunRecorded(text, s);
        s.compiled = false;
        s.tokensOnly = true;
        const scripttest::Outcome b = scripttest::RunRecorded(text, s);
        scripttest::ExpectSameOutcome(a, b, std::string(text) + " stop at " + std::to_string(stopAt) + " quiet " +
                                                std::to_string(quiet));
      }
}

// A hook that runs a script procedure at its calls, as the script window's events do: it frees
// objects (values parked while references may live) and calls the function itself.
TEST(PureRealCalls, HookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TA = class x: Longint; end; var p: TA; i, e: Longint; s: Real;\n" MEAN
      "procedure OnHook; begin e := e + 1; if e mod 5 = 0 then begin p.Free; p := TA.Create end;\n"
      "s := s + Mean(e mod 4 + 1) end;\n"
      "begin p := TA.Create; for i := 1 to 300 do s := s + Mean(3); Writeln(FloatToStr(s) + ' ' + IntToStr(e)) end.",
  });
}

// Calls made deep in a recursion without a nesting limit of the script's, near the end of the
// native stack: the engine's own bound ends the run with the token walk's error. (Where exactly
// depends on how much native stack each way takes for a level.)
TEST(PureRealCalls, NativeStackGuard) {
  const char* text =
      "var s: Real; depth: Longint; " MEAN
      "function Down(k: Longint): Real; begin depth := k; Result := Down(k + 1) + Mean(2) end; "
      "begin s := Down(1); Writeln(FloatToStr(s)) end.";
  scripttest::RunSetup compiled{.hooked = false};
  scripttest::RunSetup tokens = compiled;
  tokens.compiled = false;
  tokens.tokensOnly = true;
  const scripttest::Outcome a = scripttest::RunRecorded(text, compiled);
  const scripttest::Outcome b = scripttest::RunRecorded(text, tokens);
  EXPECT_EQ(b.code, EOutOfMemory);
  EXPECT_EQ(a.code, b.code);
  EXPECT_TRUE(a.lines.empty() && b.lines.empty());
}

}  // namespace
