// Sqrt and Abs of numbers inside loops' statements, conditions and other calls' arguments
// (worked out in place by compiled programs), and if statements whose branch is a try
// statement. Each program runs both ways, without a hook, with one that stops the run at its
// n-th call and with one that lets the engine skip statements, at a nesting limit the programs
// reach and at small ones.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"
#include "writeln_lines.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class RealLibraryCalls : public ::testing::TestWithParam<Case> {};

TEST_P(RealLibraryCalls, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 60, .quiets = {0u, 3u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 301}});
}

// Near the nesting limit: the levels a call's arguments and brackets enter.
TEST_P(RealLibraryCalls, GivesTheTokenWalksResultAtSmallNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtLimits(GetParam().text, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                                                {.quiets = {0u}, .stops = {-1, 0, 3}});
}

const Case kRealCalls[] = {
    // The shape itself: REAL, DOUBLE and EXTENDED targets, a LONGINT argument and a REAL one.
    {"var i: Longint; x: Real; d: Double; e: Extended;\n"
     "begin for i := 1 to 300 do x := x + Sqrt(i) * 0.5 - Abs(x) / 1000;\n"
     "for i := 1 to 300 do d := d + Sqrt(i) * 0.1 - Abs(d) / 7;\n"
     "for i := 1 to 300 do e := e - Sqrt(i + 0.25) * 0.3 + Abs(e - 2.5) / 3;\n"
     "Writeln(FloatToStr(x) + ' ' + FloatToStr(d) + ' ' + FloatToStr(e)) end.",
     0},
    // A lone call as the value, into each kind of number and as another variable's value.
    {"var i: Longint; x: Real; d: Double; e: Extended;\n"
     "begin for i := 1 to 80 do begin x := Sqrt(i); d := Abs(x - 5); e := Sqrt(d); x := Abs(e) end;\n"
     "Writeln(FloatToStr(x) + ' ' + FloatToStr(d) + ' ' + FloatToStr(e)) end.",
     0},
    // Signs, brackets and nested calls: -Sqrt, Sqrt(Abs(..)), calls inside brackets and in
    // another call's argument (Trunc, Round), a real literal argument, downto.
    {"var i, n: Longint; x, y: Real; e: Extended;\n"
     "begin for i := 200 downto 1 do begin x := -Sqrt(i) + Sqrt(Abs(x - i * 1.5)); y := (Abs(-x) + Sqrt(2.25)) * (y / 3);\n"
     "  n := n + Trunc(Sqrt(i * 3)) - Round(Abs(y) * 0.01); e := Abs(Sqrt(i mod 17) - Sqrt(e + 1)) end;\n"
     "Writeln(FloatToStr(x) + ' ' + FloatToStr(y) + ' ' + IntToStr(n) + ' ' + FloatToStr(e)) end.",
     0},
    // A REAL variable times a literal inside the argument, which rounds as the operators round it.
    {"var i: Longint; x, y: Real; e: Extended;\n"
     "begin x := 0.1; for i := 1 to 100 do begin y := y + Abs(x * 3.3) + Sqrt(x / 7); e := e + Sqrt(x * 1.1);\n"
     "  x := x + 0.01 end; Writeln(FloatToStr(y) + ' ' + FloatToStr(e)) end.",
     0},
    // The square root of a negative: NaN, which flows on as the library gives it; infinities.
    {"var i: Longint; x, y, z: Real;\n"
     "begin for i := 1 to 50 do begin x := x + Sqrt(10 - i); y := y * 0 + Sqrt(-i) * 2; z := Abs(z * 1e200 - i) end;\n"
     "Writeln(FloatToStr(x) + ' ' + FloatToStr(y) + ' ' + FloatToStr(z)) end.",
     0},
    // Overflow to infinity and back through Abs, Sqrt of an infinity.
    {"var i: Longint; x, y: Extended;\n"
     "begin x := 1; for i := 1 to 80 do begin x := x * 1e300; y := Sqrt(x) - Abs(-x) end;\n"
     "Writeln(FloatToStr(x) + ' ' + FloatToStr(y)) end.",
     0},
    // A division by zero in the statement that calls them: its error and position.
    {"var i: Longint; x: Real;\n"
     "begin for i := 1 to 20 do x := x + Sqrt(i) / (i - 9) - Abs(x) / 1000; Writeln(FloatToStr(x)) end.",
     EDivideByZero},
    {"var i: Longint; x: Real;\n"
     "begin for i := 1 to 20 do x := Abs(x) + Sqrt(i / (12 - i)); Writeln(FloatToStr(x)) end.",
     EDivideByZero},
    // In conditions: listed if statements, if statements of passes, a while loop's condition, a
    // case selector through Trunc.
    {"var i, s, k: Longint; x: Real;\n"
     "begin for i := 1 to 300 do begin x := x + 0.37; if Abs(x - 40) < 5 then s := s + 1 else s := s - 1;\n"
     "  if Sqrt(i) > 12.5 then s := s + 3;\n"
     "  case Trunc(Sqrt(i)) mod 4 of 0: s := s + 1; 1, 2: s := s - 2 else s := s + 5 end end;\n"
     "k := 0; while Sqrt(k) < 9.5 do k := k + 1;\n"
     "if Abs(x) > 1 then Writeln('big'); Writeln(IntToStr(s) + ' ' + IntToStr(k)) end.",
     0},
    // Locals inside routines, a function's REAL result, a loop calling it.
    {"var r: Real; j: Longint;\n"
     "function Norm(a, b: Real): Real; begin Result := Sqrt(a * a + b * b) end;\n"
     "procedure Walk(n: Longint; var acc: Real); var i: Longint; t: Double;\n"
     "begin t := 1; for i := 1 to n do begin t := Abs(t - Sqrt(i) * 0.25); acc := acc + t end end;\n"
     "begin for j := 1 to 40 do r := r + Norm(j, j mod 7); Walk(150, r); Writeln(FloatToStr(r)) end.",
     0},
    // Outside loops, as text, inside other expressions; after an error an except part caught.
    {"var x: Real; s: string; n: Longint;\n"
     "begin x := Sqrt(2); s := FloatToStr(Abs(-x) * 2) + '/' + IntToStr(Trunc(Sqrt(99)));\n"
     "try n := 1 div n; except end; for n := 1 to 30 do x := x + Sqrt(n);\n"
     "Writeln(s + ' ' + FloatToStr(x) + ' ' + IntToStr(GetLastErrorCode)) end.",
     0},
    // Arguments the passes do not take: a script function's value, a string (an error).
    {"var i: Longint; x: Real;\n"
     "function G(n: Longint): Longint; begin Result := n * 2 end;\n"
     "begin for i := 1 to 30 do x := x + Sqrt(G(i)) - Abs(x) / 9; Writeln(FloatToStr(x)) end.",
     0},
    {"var i: Longint; x: Real;\nbegin for i := 1 to 3 do x := x + Sqrt('a') end.", ETypeMismatch},
    // Into a LONGINT target (left to the tokens), with no argument, two arguments.
    {"var i, n: Longint;\nbegin for i := 1 to 3 do n := n + Abs(i) end.", ETypeMismatch},
    {"var i: Longint; x: Real;\nbegin for i := 1 to 3 do x := x + Sqrt end.", ERoundOpenExpected},
    {"var i: Longint; x: Real;\nbegin for i := 1 to 3 do x := x + Sqrt(i, 2) end.", ERoundCloseExpected},
    // A routine called in the loop that changes the variable a call reads.
    {"var i: Longint; x, y: Real;\n"
     "procedure Bump; begin y := y - 3.5 end;\n"
     "begin y := 100; for i := 1 to 60 do begin x := x + Sqrt(Abs(y)); Bump end; Writeln(FloatToStr(x)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, RealLibraryCalls, ::testing::ValuesIn(kRealCalls));

}  // namespace
