// While and repeat loops whose condition calls a script function run as whole passes, the call
// made in the frame its call site keeps. Each program gives the token walk's lines, error,
// variables, hook calls and Depth: the function's statements take their turns of the hook, a
// function that writes a global or a var parameter (the loop's own variables too) does so once
// per test of the condition (never again when the loop ends), its result and locals start
// fresh at every call, and a function that could fail, call another routine or resize what the
// loop reads leaves the loop to the token walk. Boolean functions' values in a for loop's
// assignments take the same path.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kConditions[] = {
    // The shape itself: a repeat loop ended by a function of the loop's variable.
    {"var i, n, total: Longint;\n"
     "function Done(k: Longint): Boolean; begin Result := k <= 1 end;\n"
     "begin for i := 1 to 40 do begin n := i; repeat if n mod 2 = 0 then n := n div 2 else n := 3 * n + 1;\n"
     "  total := total + 1 until Done(n) end; Writeln(IntToStr(total)) end.",
     0},
    // A while loop's condition, the function's result negated and combined with a comparison.
    {"var i, n, total: Longint;\n"
     "function Done(k: Longint): Boolean; begin Result := k <= 1 end;\n"
     "begin for i := 1 to 40 do begin n := i; while not Done(n) and (total >= 0) do begin\n"
     "  if n mod 2 = 0 then n := n div 2 else n := 3 * n + 1; total := total + 1 end end;\n"
     "  Writeln(IntToStr(total)) end.",
     0},
    // The function counts its calls in a global: once per test of the condition, the last one
    // (which ends the loop) too, never twice.
    {"var i, n, calls, total: Longint;\n"
     "function Done(k: Longint): Boolean; begin calls := calls + 1; Result := k <= 1 end;\n"
     "begin for i := 1 to 30 do begin n := i; repeat n := n div 2 + n mod 2 - 1; total := total + n\n"
     "  until Done(n); while not Done(n + 5) do n := n - 1 end;\n"
     "  Writeln(IntToStr(calls) + ' ' + IntToStr(total)) end.",
     0},
    // The function moves the loop's own variable through a var parameter, and a global the body
    // reads.
    {"var i, n, g, t: Longint;\n"
     "function Halve(var k: Longint; s: Longint): Boolean; begin k := k div 2; g := g + s; Result := k < 3 end;\n"
     "begin for i := 1 to 50 do begin n := i * 7; repeat t := t + n + g mod 5 until Halve(n, i);\n"
     "  while not Halve(n, 1) do t := t - 1 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(g) + ' ' + IntToStr(t)) end.",
     0},
    // The result assigned on one way only: fresh (false) at every call.
    {"var i, n, t: Longint;\n"
     "function Small(k: Longint): Boolean; begin if k < 4 then Result := True end;\n"
     "begin for i := 1 to 30 do begin n := i + 3; repeat n := n - 1; t := t + 1 until Small(n) end;\n"
     "  Writeln(IntToStr(t)) end.",
     0},
    // A BOOLEAN local of the function, and two functions in one condition, both called in the
    // order of the text.
    {"var i, n, t, order: Longint;\n"
     "function A(k: Longint): Boolean; var ok: Boolean; begin order := order * 3 + 1; ok := k mod 5 = 0; Result := ok end;\n"
     "function B(k: Longint): Boolean; begin order := order * 3 + 2; order := order mod 1000003; Result := k > 40 end;\n"
     "begin for i := 1 to 20 do begin n := i; repeat n := n + 3; t := t + n until A(n) or B(n) end;\n"
     "  Writeln(IntToStr(t) + ' ' + IntToStr(order)) end.",
     0},
    // Inside a routine: its locals, a while loop with a continue, called again and again.
    {"var i, s: Longint;\n"
     "function Odd1(k: Longint): Boolean; begin Result := k mod 2 = 1 end;\n"
     "function Steps(n: Longint): Longint; var c, m: Longint;\n"
     "begin c := 0; m := n; while (m > 1) and (Odd1(m) or (c < 100)) do begin m := m - 1;\n"
     "  if m mod 3 = 0 then continue; c := c + m end; Result := c end;\n"
     "begin for i := 20 downto 1 do s := s + Steps(i); Writeln(IntToStr(s)) end.",
     0},
    // Nested in if and case branches of the outer loop.
    {"var i, n, t: Longint;\n"
     "function Done(k: Longint): Boolean; begin Result := k <= 1 end;\n"
     "begin for i := 1 to 30 do if i mod 2 = 0 then begin n := i; repeat n := n div 2; t := t + 1 until Done(n) end\n"
     "  else case i mod 3 of 0: begin n := i; while not Done(n) do begin n := n - 2; t := t + 2 end end;\n"
     "  1: t := t + 100 end; Writeln(IntToStr(t)) end.",
     0},
    // A division by zero inside the condition's function: the error where the token walk
    // raises it.
    {"var i, n, t: Longint;\n"
     "function Bad(k: Longint): Boolean; begin Result := 10 div (k - 4) > 0 end;\n"
     "begin for i := 1 to 10 do begin n := i + 9; repeat n := n - 1; t := t + 1 until Bad(n) end;\n"
     "  Writeln(IntToStr(t)) end.",
     0},
    {"var n, t: Longint;\n"
     "function Bad(k: Longint): Boolean; begin Result := 100 div (k - 3) < 0 end;\n"
     "begin n := 12; repeat n := n - 1; t := t + n until Bad(n); Writeln(IntToStr(t)) end.",
     script::EDivideByZero},
    // An element out of range inside the function.
    {"type TA = array of Longint; var a: TA; n, t: Longint;\n"
     "function At(k: Longint): Boolean; begin Result := a[k] > 5 end;\n"
     "begin SetArrayLength(a, 6); for n := 0 to 5 do a[n] := n; n := 0;\n"
     "  while not At(n) do begin n := n + 2; t := t + 1 end; Writeln(IntToStr(t)) end.",
     script::EOutOfRange},
    // The function resizes the array the loop's body reads: the body's element one past the end.
    {"type TA = array of Longint; var a: TA; n, t: Longint;\n"
     "function Shrink(k: Longint): Boolean; begin SetArrayLength(a, k); Result := k < 1 end;\n"
     "begin SetArrayLength(a, 8); n := 8; repeat n := n - 1; t := t + a[n - 1] + n until Shrink(n);\n"
     "  Writeln(IntToStr(t)) end.",
     script::EOutOfRange},
    // The function calls another routine, and one exits early.
    {"var i, n, t: Longint;\n"
     "function Inner(k: Longint): Longint; begin Result := k * 2 end;\n"
     "function Done(k: Longint): Boolean; begin Result := Inner(k) <= 2 end;\n"
     "function Quit(k: Longint): Boolean; begin Result := k < 5; if Result then exit; t := t + 1 end;\n"
     "begin for i := 1 to 20 do begin n := i + 3; repeat n := n - 1 until Done(n); n := i + 9;\n"
     "  while not Quit(n) do n := n - 1 end; Writeln(IntToStr(t) + ' ' + IntToStr(n)) end.",
     0},
    // LONGINT wrap-around in the function and in the body.
    {"var n, t: Longint;\n"
     "function Wraps(k: Longint): Boolean; begin Result := k * 65536 * 4 < 0 end;\n"
     "begin n := 1; repeat n := n + 977; t := t + n * n until Wraps(n) or (t = 12345); Writeln(IntToStr(t)) end.",
     0},
    // BOOLEAN functions' values assigned in a for loop's passes, read by an if statement.
    {"var i, t: Longint; f, g: Boolean;\n"
     "function Even(k: Longint): Boolean; begin t := t + 1; Result := k mod 2 = 0 end;\n"
     "begin for i := 1 to 200 do begin f := Even(i); g := not Even(i + 1) and f; if g then t := t + 10 end;\n"
     "  if f then Writeln('T ' + IntToStr(t)) else Writeln('F ' + IntToStr(t)) end.",
     0},
    // A recursive function whose own loop's condition calls another.
    {"var r: Longint;\n"
     "function Pos1(k: Longint): Boolean; begin Result := k > 0 end;\n"
     "function F(n: Longint): Longint; var k, s: Longint;\n"
     "begin s := 0; k := n; while Pos1(k) do begin s := s + k; k := k - 2 end;\n"
     "  if n > 0 then Result := s + F(n - 1) else Result := s end;\n"
     "begin r := F(15) + F(4); Writeln(IntToStr(r)) end.",
     0},
};

TEST(LoopFunctionConditions, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kConditions);
}

TEST(LoopFunctionConditions, AgreeWithTheTokenWalkAtEveryNestingLimitNearTheCalls) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kConditions[0].text, kConditions[3].text, kConditions[6].text, kConditions[15].text}, 3, 30);
}

}  // namespace
