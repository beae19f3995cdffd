// Statements of a compiled list that call script functions among their operands: an if
// condition comparing numbers with a function's value, a string given texts put together with
// functions' texts among the parts, and a LONGINT variable given operations on library calls.
// Each program runs compiled and as the plain token walk, unhooked and under a hook that records
// the position and Depth of every call, skips statements, stops the run or runs a script
// procedure that changes the globals between calls; at nesting limits and at string limits.
// Both runs must give the same lines, variables, error and position, hook calls and Depth.
#include <gtest/gtest.h>

#include "script/engine/Engine.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::TokenWalkCase;

// Calendar dates as text with a padding function, the month's length from a function in the
// loop's if condition.
constexpr const char* kDates =
    "function Pad2(n: Longint): string; begin if n < 10 then Result := '0' + IntToStr(n) else Result := IntToStr(n) "
    "end; function MonthLen(y, m: Longint): Longint; begin case m of 2: if ((y mod 4 = 0) and (y mod 100 <> 0)) or "
    "(y mod 400 = 0) then Result := 29 else Result := 28; 4, 6, 9, 11: Result := 30 else Result := 31 end end; "
    "var y, m, d, i, tot: Longint; s: string; begin y := 1999; m := 11; d := 20; for i := 1 to 120 do begin "
    "s := IntToStr(y) + '-' + Pad2(m) + '-' + Pad2(d); tot := tot + Ord(StrGet(s, 9)) + Length(s); d := d + 1; "
    "if d > MonthLen(y, m) then begin d := 1; m := m + 1; if m > 12 then begin m := 1; y := y + 1 end end end; "
    "Writeln(s + ' ' + IntToStr(tot)) end.";

const TokenWalkCase kConditions[] = {
    {kDates, 0},
    // The function writes a global the condition reads before the call, and one it reads after.
    {"var g, h, i, s: Longint; function F(n: Longint): Longint; begin g := g + 3; h := h + n; Result := n * 2 end; "
     "begin for i := 1 to 12 do begin if g > F(i) then s := s + 1 else s := s - h; if g + h - 4 * i >= F(i + 1) "
     "then h := 0 end; Writeln(IntToStr(s) + ' ' + IntToStr(g) + ' ' + IntToStr(h)) end.",
     0},
    // Taken and skipped branches of every shape: blocks, else parts, nested ifs, a block in the
    // skipped branch (the hook's turns for it), a loop in a branch.
    {"var i, k, s: Longint; function F(n: Longint): Longint; begin Result := n mod 4 end; begin "
     "for i := 1 to 16 do begin if i mod 3 > F(i) then begin s := s + 1; if s > 4 then s := s - 1 end else "
     "begin k := 0; while k < 2 do k := k + 1; s := s + k end; if 2 <= F(i) then s := s * 2 else if s > 30 then "
     "s := s - 30; if -i < F(i) then begin begin s := s + 1 end end end; Writeln(IntToStr(s)) end.",
     0},
    // A division by zero inside the function, caught around the statement and not.
    {"var i, s: Longint; function F(n: Longint): Longint; begin Result := 100 div (n - 5) end; begin "
     "for i := 1 to 8 do begin try if i > F(i) then s := s + 1 else s := s + 10; except s := s + 1000 end end; "
     "Writeln(IntToStr(s)) end.",
     0},
    {"var i, s: Longint; function F(n: Longint): Longint; begin Result := 100 div (n - 5) end; begin "
     "for i := 1 to 8 do begin if i > F(i) then s := s + 1 else s := s + 10 end; Writeln(IntToStr(s)) end.",
     EDivideByZero},
    // A division by zero among the operands before the call: the call is made, then the error.
    {"var g, i, s: Longint; function F(n: Longint): Longint; begin g := g + 1; Result := n end; begin "
     "for i := 1 to 6 do begin if 12 div (4 - i) > F(i) then s := s + 1 end; Writeln(IntToStr(s)) end.",
     EDivideByZero},
    // exit inside the function, a function that writes the loop's variable (an error inside it).
    {"var i, s: Longint; function F(n: Longint): Longint; begin Result := 7; if n mod 3 = 0 then exit; "
     "Result := n; i := i + 0 end; begin for i := 1 to 10 do begin if s mod 5 < F(i) then s := s + i end; "
     "Writeln(IntToStr(s)) end.",
     EVariableExpected},
    {"var i, s: Longint; function F(n: Longint): Longint; begin Result := 7; if n mod 3 = 0 then exit; "
     "Result := n end; begin for i := 1 to 10 do begin if s mod 5 < F(i) then s := s + i end; "
     "Writeln(IntToStr(s)) end.",
     0},
    // A recursive function (loops and recursion run the general way or natively).
    {"var i, s: Longint; function Fib(n: Longint): Longint; begin if n < 2 then Result := n else "
     "Result := Fib(n - 1) + Fib(n - 2) end; begin for i := 1 to 14 do begin if 50 < Fib(i) then s := s + 1 else "
     "s := s + 2 end; Writeln(IntToStr(s)) end.",
     0},
    // Inside a function: its own call in its body's condition, its parameters and variables.
    {"function S(n: Longint): Longint; var k: Longint; begin k := n * 2; Result := 1; if n > 0 then begin "
     "if k - 1 > S(n - 1) then Result := S(n - 1) + 2 end end; var i, t: Longint; begin for i := 0 to 6 do "
     "begin if i < S(i) then t := t + S(i) end; Writeln(IntToStr(t)) end.",
     0},
    // While conditions: a function writing what the condition and the body read, a function that
    // fails at last, a loop in a function's body calling another function.
    {"var i, g: Longint; function F(n: Longint): Longint; begin g := g + 2; Result := 40 - n * 3 end; begin "
     "while i + g < F(i) do begin i := i + 1; if g > 9 then g := g - 1 end; Writeln(IntToStr(i) + ' ' + "
     "IntToStr(g)) end.",
     0},
    {"var i: Longint; function F(n: Longint): Longint; begin Result := 100 div (6 - n) end; begin "
     "while 0 < F(i) do i := i + 1; Writeln(IntToStr(i)) end.",
     EDivideByZero},
    {"function Half(n: Longint): Longint; begin Result := n div 2 end; function Steps(n: Longint): Longint; "
     "var k: Longint; begin k := 0; while 1 < Half(n + 1) do begin n := Half(n); k := k + 1 end; Result := k end; "
     "var i, t: Longint; begin for i := 1 to 40 do t := t + Steps(i * 7); repeat t := t - 3 until 100 > Half(t); "
     "Writeln(IntToStr(t)) end.",
     0},
    // A function of a BOOLEAN value, a comparison of texts: left to the other paths.
    {"var i, s: Longint; function B(n: Longint): Boolean; begin Result := n > 3 end; function T(n: Longint): string; "
     "begin Result := IntToStr(n) end; begin for i := 1 to 6 do begin if B(i) then s := s + 1; if '3' < T(i) then "
     "s := s + 10 end; Writeln(IntToStr(s)) end.",
     0},
};

const TokenWalkCase kTexts[] = {
    // Parts before the calls read before them, the calls' arguments after the calls before.
    {"var g: Longint; t, s: string; function P(n: Longint): string; begin g := g + 1; t := t + '+'; "
     "Result := IntToStr(n * 10 + g) end; var i: Longint; begin for i := 1 to 6 do begin "
     "s := t + IntToStr(g) + ':' + P(i) + '/' + P(g) + '.' end; Writeln(s + ' ' + t) end.",
     0},
    // The function writes the target itself, and reads it.
    {"var s: string; i: Longint; function P(n: Longint): string; begin Result := s + '<'; s := 'w' + IntToStr(n) end; "
     "begin s := 'a'; for i := 1 to 4 do begin s := IntToStr(i) + P(i) + '|' + P(i + 1) end; Writeln(s) end.",
     0},
    // A part that is the target: the compiled assignment's own way.
    {"var s: string; i: Longint; function P(n: Longint): string; begin Result := IntToStr(n) end; begin "
     "for i := 1 to 5 do begin s := s + '-' + P(i); s := '(' + s + P(i) + ')' end; Writeln(s) end.",
     0},
    // A failing function, caught and not; exit inside; a function of texts calling another.
    {"var s: string; i, k: Longint; function P(n: Longint): string; begin Result := IntToStr(10 div (n - 3)) end; "
     "begin for i := 1 to 6 do begin try s := 'x' + P(i) + 'y'; except k := k + 1 end end; "
     "Writeln(s + IntToStr(k)) end.",
     0},
    {"var s: string; i: Longint; function P(n: Longint): string; begin Result := IntToStr(10 div (n - 3)) end; "
     "begin for i := 1 to 6 do begin s := 'x' + P(i) + 'y' end; Writeln(s) end.",
     EDivideByZero},
    {"var s: string; i: Longint; function Q(n: Longint): string; begin Result := '[' + IntToStr(n) + ']' end; "
     "function P(n: Longint): string; begin Result := 'e'; if n mod 2 = 0 then exit; Result := Q(n) + Q(n + 1) end; "
     "begin for i := 1 to 5 do begin s := P(i) + '.' + P(i + 1) + Copy('abc', 1, i) end; Writeln(s) end.",
     0},
    // Inside a function: its locals among the parts, a recursion through the concatenation.
    {"function R(n: Longint): string; var k: string; begin k := IntToStr(n); if n = 0 then Result := '0' else "
     "Result := k + ',' + R(n - 1) end; var s: string; i: Longint; begin for i := 1 to 5 do begin "
     "s := '{' + R(i) + '}' end; Writeln(s) end.",
     0},
    // LONGINT operations on library calls: StrGet past the text's end raises its error.
    {"var s: string; i, t: Longint; begin s := 'abcdef'; for i := 1 to 6 do begin t := t + Ord(StrGet(s, i)) + "
     "Length(s) * 2 - Pos('c', s) end; Writeln(IntToStr(t)) end.",
     0},
    {"var s: string; i, t: Longint; begin s := 'abc'; for i := 1 to 6 do begin t := t + Ord(StrGet(s, i)) + "
     "Length(s) end; Writeln(IntToStr(t)) end.",
     EOutOfRange},
};

TEST(ListedCallingStatements, ConditionsMatchTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kConditions);
}

TEST(ListedCallingStatements, TextsMatchTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kTexts);
}

// The hook runs a script procedure at every call that changes the globals the conditions and the
// texts read and the functions' arguments, and calls the functions itself.
TEST(ListedCallingStatements, MatchTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var g, i, s: Longint; function F(n: Longint): Longint; begin g := g + 1; Result := 60 - n end; "
      "procedure OnHook; begin g := g + 2 end; begin while i + g < F(i) do begin i := i + 1; s := s + g end; "
      "Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
      "var g, m, i, s: Longint; t: string; function L(k: Longint): Longint; begin g := g + 1; case k of 2: "
      "Result := 28; 4, 6, 9, 11: Result := 30 else Result := 31 end end; function P(n: Longint): string; "
      "begin Result := IntToStr(n + g) end; procedure OnHook; begin m := m mod 12 + 1; g := g + L(m) mod 7; "
      "t := P(m) end; begin m := 1; for i := 1 to 30 do begin if i + g mod 5 < L(m) then s := s + m; "
      "t := t + '-' + P(m) + P(g) end; Writeln(IntToStr(s) + ' ' + IntToStr(g) + ' ' + t) end.",
      "var g, i, s: Longint; t: string; function F(n: Longint): Longint; begin Result := 100 div (n mod 9) end; "
      "function P(n: Longint): string; begin Result := Copy('abcdef', 1, 60 div (n mod 7)) end; procedure OnHook; "
      "begin g := g + 1 end; begin for i := 1 to 30 do begin try if g > F(i + g) then s := s + 1; t := '<' + "
      "P(g + i) + '>'; except s := s - 1 end end; Writeln(IntToStr(s) + t) end.",
  });
}

// At every nesting limit around the programs' own: the depth error where the token walk meets
// it, in the functions called from the conditions and the texts.
TEST(ListedCallingStatements, MatchTheTokenWalkAtNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"function D(n: Longint): Longint; begin if n = 0 then Result := 0 else Result := D(n - 1) + 1 end; "
       "function T(n: Longint): string; begin if n = 0 then Result := '' else Result := T(n - 1) + 'x' end; "
       "var i, s: Longint; w: string; begin for i := 1 to 6 do begin if i * 2 > D(i * 3) then s := s + 1; "
       "w := IntToStr(i) + T(i * 2) + '.' + T(i) end; Writeln(IntToStr(s) + w) end."},
      2, 30);
  scripttest::ExpectTheTokenWalksResultAtSmallLimits(kDates);
}

// Under small string limits: the error where the text outgrows the limit (after the calls its
// parts make), its position and the globals.
TEST(ListedCallingStatements, MatchTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      kDates,
      "var g: Longint; s: string; function P(n: Longint): string; begin g := g + 1; Result := Copy('abcdefghij', 1, "
      "n) end; var i: Longint; begin for i := 1 to 8 do begin s := 'ab' + P(i) + '-' + P(i + 2) end; "
      "Writeln(s + IntToStr(g)) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {3, 6, 9, 10, 11, 15, 21});
}

}  // namespace
