// If statements and case selectors whose condition calls a script function, inside a for
// loop's whole passes, and functions a pass calls that leave by exit. Each program gives the
// token walk's lines, error, variables, hook calls and Depth: the function runs once per test
// of the condition (its writes to globals and var parameters once too), its statements take
// their turns of the hook, a branch the passes cannot take leaves the statement to the token
// walk without calling the function twice, and an exit ends the call with RESULT as it stands
// and skips the hook turns of the statements after it.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kIfConditions[] = {
    // The shape itself.
    {"var i, s: Longint;\n"
     "function IsEven(k: Longint): Boolean; begin Result := k mod 2 = 0 end;\n"
     "begin for i := 1 to 60 do if IsEven(i) then s := s + 1 else s := s - 2; Writeln(IntToStr(s)) end.",
     0},
    // The function counts its calls: once per test, with and/or/not around it and two calls in
    // one condition, in the order of the text.
    {"var i, s, calls, order: Longint;\n"
     "function A(k: Longint): Boolean; begin calls := calls + 1; order := (order * 3 + 1) mod 1000003; Result := k mod 3 = 0 end;\n"
     "function B(k: Longint): Boolean; begin calls := calls + 1; order := (order * 3 + 2) mod 1000003; Result := k mod 5 = 0 end;\n"
     "begin for i := 1 to 80 do begin if A(i) or not B(i) then s := s + i; if A(i + 1) and (s > 10) then s := s - 3 end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(calls) + ' ' + IntToStr(order)) end.",
     0},
    // A LONGINT and an EXTENDED function compared; the branch a begin block; no else part.
    {"var i, s: Longint; x: Extended;\n"
     "function Sq(k: Longint): Longint; begin Result := k * k end;\n"
     "function Half(k: Longint): Extended; begin Result := k / 2 end;\n"
     "begin for i := 1 to 50 do begin if Sq(i) mod 7 < 3 then begin s := s + 1; x := x + i end;\n"
     "  if Half(i) > 12.25 then x := x - 1 end; Writeln(IntToStr(s) + ' ' + FloatToStr(x)) end.",
     0},
    // The function moves the loop's own variables through a var parameter and a global the
    // branches read.
    {"var i, n, g, t: Longint;\n"
     "function Step(var k: Longint; d: Longint): Boolean; begin k := k + d; g := g + 1; Result := k mod 4 = 0 end;\n"
     "begin for i := 1 to 60 do if Step(n, i) then t := t + n + g else t := t - g;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(g) + ' ' + IntToStr(t)) end.",
     0},
    // Nested if statements in the branches, each condition calling, and a continue.
    {"var i, s: Longint;\n"
     "function Odd1(k: Longint): Boolean; begin Result := k mod 2 = 1 end;\n"
     "function Big(k: Longint): Boolean; begin s := s + 1; Result := k > 30 end;\n"
     "begin for i := 1 to 60 do begin if Odd1(i) then if Big(i) then s := s + 100 else s := s + 10\n"
     "  else if Big(i * 2) then continue; s := s + 1 end; Writeln(IntToStr(s)) end.",
     0},
    // A branch the passes cannot take (a call of a routine with a string parameter): the
    // statement is left to the token walk, the function not run twice.
    {"var i, s, calls: Longint; t: string;\n"
     "function Even(k: Longint): Boolean; begin calls := calls + 1; Result := k mod 2 = 0 end;\n"
     "procedure Note(m: string); begin t := t + m end;\n"
     "begin for i := 1 to 30 do begin s := s + i; if Even(i) then Note('e') else s := s - 1 end;\n"
     "  Writeln(t + ' ' + IntToStr(s) + ' ' + IntToStr(calls)) end.",
     0},
    // The result set on one way only: fresh (false) at every call.
    {"var i, s: Longint;\n"
     "function Small(k: Longint): Boolean; begin if k < 20 then Result := True end;\n"
     "begin for i := 1 to 40 do if Small(i) then s := s + 1 else s := s + 1000; Writeln(IntToStr(s)) end.",
     0},
    // A division by zero inside the condition's function.
    {"var i, s: Longint;\n"
     "function Bad(k: Longint): Boolean; begin Result := 100 div (k - 17) > 2 end;\n"
     "begin for i := 1 to 30 do if Bad(i) then s := s + 1; Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // The function resizes the array a branch reads.
    {"type TA = array of Longint; var a: TA; i, s: Longint;\n"
     "function Shrink(k: Longint): Boolean; begin SetArrayLength(a, 20 - 2 * k); Result := k > 2 end;\n"
     "begin SetArrayLength(a, 20); for i := 1 to 8 do if Shrink(i) then s := s + a[10]; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // An element in a branch of a condition calling (the array untouched by the function).
    {"type TA = array of Longint; var a: TA; i, s: Longint;\n"
     "function Even(k: Longint): Boolean; begin Result := k mod 2 = 0 end;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i] := i * i;\n"
     "  for i := 0 to 12 do if Even(i) then s := s + a[i] else s := s - 1; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // A condition's function calling another function, and a case selector calling one.
    {"var i, s: Longint;\n"
     "function Sq(k: Longint): Longint; begin Result := k * k end;\n"
     "function Fits(k: Longint): Boolean; begin Result := Sq(k) mod 10 < 5 end;\n"
     "function Pick(k: Longint): Longint; begin s := s + 1; Result := k mod 4 end;\n"
     "begin for i := 1 to 40 do begin if Fits(i) then s := s + 2;\n"
     "  case Pick(i) of 0: s := s + 10; 1, 2: s := s - 1 else s := s * 2 mod 100000 end end; Writeln(IntToStr(s)) end.",
     0},
    // Inside a routine called again and again, and inside a recursive one.
    {"var i, r: Longint;\n"
     "function Even(k: Longint): Boolean; begin Result := k mod 2 = 0 end;\n"
     "function Count(n: Longint): Longint; var j, c: Longint; begin c := 0; for j := 1 to n do if Even(j + n) then c := c + j; Result := c end;\n"
     "function Rec(n: Longint): Longint; var j, c: Longint;\n"
     "begin c := 0; for j := 1 to 5 do if Even(j * n) then c := c + 1; if n > 0 then Result := c + Rec(n - 1) else Result := c end;\n"
     "begin for i := 1 to 30 do r := r + Count(i); r := r + Rec(12); Writeln(IntToStr(r)) end.",
     0},
    // In the body of a while loop and of a repeat loop.
    {"var n, s: Longint;\n"
     "function Even(k: Longint): Boolean; begin Result := k mod 2 = 0 end;\n"
     "begin n := 50; while n > 0 do begin if Even(n) then s := s + n else s := s - 1; n := n - 1 end;\n"
     "  repeat if Even(n) then s := s + 3 else s := s + 1; n := n + 1 until n > 40; Writeln(IntToStr(s)) end.",
     0},
};

// Functions left by exit, called from a loop's passes.
const TokenWalkCase kExits[] = {
    // The shape itself.
    {"var i, s: Longint;\n"
     "function Clamp(k: Longint): Longint; begin if k > 50 then begin Result := 50; exit end; Result := k end;\n"
     "begin for i := 1 to 120 do s := s + Clamp(i mod 100); Writeln(IntToStr(s)) end.",
     0},
    // Exit alone as the branch, with an else part, and the else part exiting.
    {"var i, s, g: Longint;\n"
     "function FA(k: Longint): Longint; begin Result := k; if k mod 3 = 0 then exit; g := g + 1; Result := Result * 2 end;\n"
     "function FB(k: Longint): Longint; begin if k mod 2 = 0 then Result := 1 else begin Result := 2; exit end; g := g + 10 end;\n"
     "function FC(k: Longint): Longint; begin if k > 5 then g := g + 100 else begin Result := k; exit end; Result := -k end;\n"
     "begin for i := 1 to 40 do s := s + FA(i) + FB(i) * 3 + FC(i mod 9); Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
     0},
    // Two exiting if statements one after another, and statements after them writing globals.
    {"var i, s, g: Longint;\n"
     "function Sign(k: Longint): Longint; begin if k < 0 then begin Result := -1; exit end;\n"
     "  if k = 0 then exit; g := g + k; Result := 1 end;\n"
     "begin for i := -20 to 20 do s := s * 3 mod 10007 + Sign(i) + 2; Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
     0},
    // A BOOLEAN function left by exit in an if condition, and a procedure left by exit.
    {"var i, s, g: Longint;\n"
     "function Ok(k: Longint): Boolean; begin Result := True; if k mod 4 = 0 then exit; Result := k mod 3 = 0 end;\n"
     "procedure Bump(k: Longint); begin if k > 10 then exit; g := g + k end;\n"
     "begin for i := 1 to 40 do begin if Ok(i) then s := s + 1; Bump(i mod 20) end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
     0},
    // A function called by a called function exits; the outer goes on.
    {"var i, s: Longint;\n"
     "function Inner(k: Longint): Longint; begin Result := 7; if k > 3 then exit; Result := k end;\n"
     "function Outer(k: Longint): Longint; begin Result := Inner(k) + 1; if Result > 7 then exit; Result := Result * 10 end;\n"
     "begin for i := 1 to 12 do s := s + Outer(i); Writeln(IntToStr(s)) end.",
     0},
    // An exit in a nested if of the body: the call ends there too.
    {"var i, s: Longint;\n"
     "function F(k: Longint): Longint; begin Result := 1; if k > 5 then begin if k > 10 then exit; Result := 2 end; Result := Result + 10 end;\n"
     "begin for i := 1 to 15 do s := s + F(i); Writeln(IntToStr(s)) end.",
     0},
    // A division by zero before and after an exit.
    {"var i, s: Longint;\n"
     "function F(k: Longint): Longint; begin if k < 8 then begin Result := 1; exit end; Result := 100 div (k - 9) end;\n"
     "begin for i := 1 to 20 do s := s + F(i); Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // Inside a routine called again and again.
    {"var i, r: Longint;\n"
     "function Clamp(k: Longint): Longint; begin if k > 5 then begin Result := 5; exit end; Result := k end;\n"
     "function Sum(n: Longint): Longint; var j, c: Longint; begin c := 0; for j := 1 to n do c := c + Clamp(j); Result := c end;\n"
     "begin for i := 1 to 30 do r := r + Sum(i); Writeln(IntToStr(r)) end.",
     0},
};

// Functions called inside the expressions of a called body.
const TokenWalkCase kCallsInBodies[] = {
    // Two levels, and four (one more than the passes take), with a global read around the call
    // in the order of the text.
    {"var i, s, g: Longint;\n"
     "function C(k: Longint): Longint; begin g := g + 1; Result := k + g end;\n"
     "function B(k: Longint): Longint; begin Result := g * 2 + C(k) - g end;\n"
     "function A(k: Longint): Longint; begin Result := B(k) mod 1000 + 1 end;\n"
     "function Z(k: Longint): Longint; begin Result := A(k) + A(k + 1) end;\n"
     "function Y(k: Longint): Longint; begin Result := Z(k) - 1 end;\n"
     "begin for i := 1 to 40 do s := s + A(i); for i := 1 to 20 do s := s + Y(i) mod 7;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
     0},
    // A called function's var parameter bound to the caller's local; an if condition in the body
    // calling.
    {"var i, s: Longint;\n"
     "function Inc2(var k: Longint): Boolean; begin k := k + 2; Result := k mod 3 = 0 end;\n"
     "function F(n: Longint): Longint; var t: Longint; begin t := n; if Inc2(t) then Result := t * 10 else Result := t end;\n"
     "begin for i := 1 to 50 do s := s + F(i); Writeln(IntToStr(s)) end.",
     0},
    // Recursion through an expression stays on the general path.
    {"var i, s: Longint;\n"
     "function Even(k: Longint): Boolean; forward;\n"
     "function Odd1(k: Longint): Boolean; begin if k = 0 then Result := False else Result := Even(k - 1) end;\n"
     "function Even(k: Longint): Boolean; begin if k = 0 then Result := True else Result := Odd1(k - 1) end;\n"
     "function W(k: Longint): Longint; begin Result := k; if Even(k) then Result := k * 2 end;\n"
     "begin for i := 1 to 30 do s := s + W(i); Writeln(IntToStr(s)) end.",
     0},
    // A division by zero in the inner function.
    {"var i, s: Longint;\n"
     "function Inner(k: Longint): Longint; begin Result := 60 div (k - 9) end;\n"
     "function Outer(k: Longint): Longint; begin Result := Inner(k) + k end;\n"
     "begin for i := 1 to 20 do s := s + Outer(i); Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
};

TEST(IfFunctionConditions, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kIfConditions);
}

TEST(IfFunctionConditions, AgreeWithTheTokenWalkAtEveryNestingLimitNearTheCalls) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kIfConditions[0].text, kIfConditions[4].text, kIfConditions[10].text, kIfConditions[11].text}, 3, 30);
}

TEST(ExitInCalledBodies, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kExits);
}

TEST(ExitInCalledBodies, AgreeWithTheTokenWalkAtEveryNestingLimitNearTheCalls) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kExits[0].text, kExits[2].text, kExits[4].text, kExits[7].text}, 3, 30);
}

TEST(CallsInCalledBodies, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kCallsInBodies);
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kCallsInBodies[0].text, kCallsInBodies[1].text}, 3, 40);
}

}  // namespace
