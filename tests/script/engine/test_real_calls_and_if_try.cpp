// Sqrt and Abs of numbers inside loops' statements, conditions and other calls' arguments
// (worked out in place by compiled programs), Int beside Trunc and Round, and if statements
// whose branch is a try statement. Each program runs both ways, without a hook, with one that stops the run at its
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
    // Int beside Trunc and Round: halves, negatives, values beyond LONGINT, NaN; one loop of
    // each statement, and calls among Int's argument (the last left to the list).
    {"var i, a, b, c: Longint; x: Real;\n"
     "begin x := -3.75; for i := 1 to 120 do begin x := x + 0.25; a := a + Int(x) * 3 - Int(i / 4) end;\n"
     "for i := 1 to 120 do begin x := x - 0.5; b := b + Int(x * 1e9) mod 1000 + Int(Sqrt(-i)) end;\n"
     "for i := 1 to 50 do c := c + Int(Abs(x) + i / 2) - Trunc(x) + Round(x);\n"
     "for i := 1 to 50 do c := c + Int(Abs(x) + Int(-x / i));\n"
     "Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(c) + ' ' + IntToStr(Int(2.5)) + ' ' + IntToStr(Int(-2.5)))\n"
     "end.",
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

class IfBranchIsTry : public ::testing::TestWithParam<Case> {};

TEST_P(IfBranchIsTry, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 60, .quiets = {0u, 3u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 301}});
}

// Near the nesting limit: the levels the branch, the protected part and the skipped except part
// enter.
TEST_P(IfBranchIsTry, GivesTheTokenWalksResultAtSmallNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtLimits(GetParam().text, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                                {.quiets = {0u}, .stops = {-1, 0, 3}});
}

const Case kIfTries[] = {
    // The shape itself: a try..except as the then part, an assignment as the else part; the
    // same with a finally part, with the try as the else part, without an else part.
    {"var i, s, t: Longint;\n"
     "begin for i := 1 to 300 do if i mod 3 = 0 then try s := s + 1; except s := 0; end else s := s - 1;\n"
     "for i := 1 to 300 do if i mod 4 = 1 then try t := t + i; finally s := s + 1 end else t := t - 2;\n"
     "for i := 1 to 300 do if s > t then s := s - 3 else try t := t - 1; s := s + 2; except t := 0 end;\n"
     "for i := 300 downto 1 do if i mod 5 < 2 then try s := s + i mod 7; except end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // Both parts try statements; inside a begin block beside other statements; an if inside the
    // protected part; nested in another if's branch and in a case branch; while and repeat loops.
    {"var i, s, t: Longint; w: string;\n"
     "begin for i := 1 to 200 do begin t := t + 1;\n"
     "  if i mod 2 = 0 then try s := s + 1; if s > 50 then s := s - 7; except s := 0 end\n"
     "  else try w := w + 'a'; if Length(w) > 9 then w := ''; finally t := t + 1 end;\n"
     "  if t > 5 then if i mod 7 = 0 then try t := t - 3; except end else s := s + 1;\n"
     "  case i mod 3 of 0: if s > i then try s := s - 1; finally t := t + 2 end; 1: s := s + 2 else t := t - 1 end end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(t) + ' ' + w) end.",
     0},
    {"var i, s, t: Longint;\n"
     "begin i := 0; while i < 100 do begin i := i + 1; if i mod 4 = 0 then try s := s + i; except s := -1 end else t := t + 1 end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // In a repeat loop: the token walk ends this text with an error.
    {"var i, s, t: Longint;\n"
     "begin i := 100; repeat i := i - 1; if i mod 3 = 0 then try t := t - 1; finally s := s + 1 end until i < 10;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     EEndExpected},
    // Outside loops, in a routine's loop, in a function called from a loop.
    {"var k, x: Longint;\n"
     "procedure P(n: Longint); var j: Longint; begin for j := 1 to n do if j mod 2 = 0 then try x := x + j; except x := 0 end\n"
     "  else x := x - 1 end;\n"
     "function F(n: Longint): Longint; var j, s: Longint; begin s := 0;\n"
     "  for j := 1 to n do if j > 2 then try s := s + j; finally s := s + 1 end; Result := s end;\n"
     "begin if x = 0 then try x := 5; except end else x := 1; P(40);\n"
     "for k := 1 to 30 do x := x + F(k mod 7); Writeln(IntToStr(x)) end.",
     0},
    // A division by zero in the protected part at some iterations: the except part runs and the
    // loop goes on; in a finally part's try it ends the program after the finally part.
    {"var i, x, c: Longint;\n"
     "begin for i := 1 to 40 do if i mod 2 = 0 then try x := x + 100 div (i mod 6); except c := c + GetLastErrorCode;\n"
     "  x := x - 3 end else x := x + 1; Writeln(IntToStr(x) + ' ' + IntToStr(c)) end.",
     0},
    {"var i, x: Longint;\n"
     "begin for i := 1 to 40 do if i > 3 then try x := x + 100 div (9 - i); finally x := x + 1; Writeln(IntToStr(x)) end\n"
     "  else x := x - 1 end.",
     EDivideByZero},
    // A failure in the except part, a raised error caught, a range error.
    {"var i, x: Longint;\n"
     "begin for i := 1 to 20 do if i mod 3 = 0 then try x := x + 1; if i = 12 then x := x div 0; except x := x div (i - 12) end\n"
     "  else x := x + 2 end.",
     EDivideByZero},
    {"var i, x: Longint; t: string; a: array of Longint;\n"
     "begin SetArrayLength(a, 5); for i := 1 to 30 do begin t := IntToStr(i);\n"
     "  if i mod 2 = 1 then try x := x + Length(t); if Pos('3', t) > 0 then RaiseError(32777, t); except\n"
     "  Writeln(GetLastErrorParam + ' at ' + IntToStr(GetLastErrorPosition)) end\n"
     "  else try a[i mod 8] := i; x := x + a[i mod 8]; except x := x + 100 end end; Writeln(IntToStr(x)) end.",
     0},
    // Break, continue and exit inside a branch's protected part.
    {"var i, x: Longint;\n"
     "procedure Q; var j: Longint; begin for j := 1 to 10 do if j > 4 then try x := x + 1; if j = 7 then exit; except end\n"
     "  else x := x + 10 end;\n"
     "begin for i := 1 to 30 do if i mod 2 = 0 then try x := x + 1; if i = 20 then break; except end else x := x + 3;\n"
     "for i := 1 to 30 do if i mod 3 > 0 then try x := x + 1; if i mod 4 = 0 then continue; x := x * 3 mod 97; finally x := x + 1 end\n"
     "  else x := x - 1;\n"
     "Q; Writeln(IntToStr(x)) end.",
     0},
    // Try statements nested in a branch, and a branch's try with an if of try branches inside.
    {"var i, x, y: Longint;\n"
     "begin for i := 1 to 60 do if i mod 2 = 0 then try x := x + 1; try y := y + x; except y := 0 end;\n"
     "  if y > 40 then try y := y - 40; finally x := x + 1 end else try y := y + 1; except end; finally y := y - 1 end\n"
     "  else x := x + 2;\n"
     "Writeln(IntToStr(x) + ' ' + IntToStr(y)) end.",
     0},
    // Empty parts.
    {"var i, x: Longint;\n"
     "begin for i := 1 to 25 do if i > 5 then try except x := 0 end else try x := x + i; finally end;\n"
     "for i := 1 to 25 do if i < 9 then try finally x := x + 1 end; Writeln(IntToStr(x)) end.",
     0},
    // A recursion that reaches the nesting limit inside a branch's protected part.
    {"var x: Longint;\n"
     "procedure R(n: Longint); var i: Longint; begin for i := 1 to 2 do if i = 1 then try x := x + 1; R(n + 1); except\n"
     "  x := x + 1000 end else x := x + 1 end;\n"
     "begin R(1); Writeln(IntToStr(x)) end.",
     0},
    // Unfinished try statements as branches.
    {"var i, x: Longint;\nbegin for i := 1 to 5 do if i > 2 then try x := x + 1; end else x := 0 end.", EExceptExpected},
    {"var i, x: Longint;\nbegin for i := 1 to 5 do if i > 2 then try x := x + 1; except x := 2", EUnexpectedEndOfFile},
    {"var i, x: Longint;\nbegin for i := 1 to 5 do if i > 2 then try x := x + 1; except x := 2 end x := 3 end.", 0},
};

INSTANTIATE_TEST_SUITE_P(Programs, IfBranchIsTry, ::testing::ValuesIn(kIfTries));

}  // namespace
