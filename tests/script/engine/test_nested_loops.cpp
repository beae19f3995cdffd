// Loops inside loops: a for loop entered again at every iteration of an outer loop keeps what
// its token reading finds the same at each entry (its variable's place, its bounds' compiled
// expressions, where skipping its body ends and the hook calls that makes) and its passes'
// resolution. Each program gives the token walk's lines, error and position, variables, hook
// calls and Depth: for, while and repeat loops around for loops and inside them, downto, bounds
// that change inside the inner body (read once at entry), inner loops of no iteration, break and
// continue inside, elements out of range, a routine of the outer body that resizes the array
// the inner loop reads, loop variables of a routine called again and of the program with the
// same name, bodies whose skip calls the hook, and bounds that fail.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kNested[] = {
    // The 2-D sum, a short inner loop, the loop variables' last values shown.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 40 do for j := 1 to 6 do s := (s + i * j) mod 1000003;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(i) + ' ' + IntToStr(j)) end.",
     0},
    // downto both ways, the inner bounds read from the outer variable, and inner loops of no
    // iteration (the variable then holds the last bound).
    {"var i, j, s: Longint;\n"
     "begin for i := 12 downto 1 do begin for j := i downto 5 do s := s + j * i; Writeln(IntToStr(j)) end;\n"
     "  for i := 1 to 8 do begin for j := i to 4 do s := s - j; Writeln(IntToStr(j) + ' ' + IntToStr(s)) end end.",
     0},
    // Bounds changed inside the inner body: read once, at the entry.
    {"var i, j, n, s: Longint;\n"
     "begin n := 5; for i := 1 to 10 do begin for j := 1 to n do begin n := n + 1; s := s + j end;\n"
     "  n := n - 4 end; Writeln(IntToStr(s) + ' ' + IntToStr(n) + ' ' + IntToStr(j)) end.",
     0},
    // break and continue in the inner loop, the outer loop going on.
    {"var i, j, s, t: Longint;\n"
     "begin for i := 1 to 20 do for j := 1 to 15 do begin if j > i then break; if j mod 3 = 0 then continue;\n"
     "  s := s + j end;\n"
     "  for i := 1 to 9 do begin for j := 1 to 30 do begin t := t + j; if t mod 7 = 0 then break end; t := t + j end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(t) + ' ' + IntToStr(j)) end.",
     0},
    // The bubble sort: elements compared and swapped in the inner loop.
    {"var a: array of Longint; i, j, t, n: Longint;\n"
     "begin n := 40; SetArrayLength(a, n); for i := 0 to n - 1 do a[i] := (i * 7919) mod 101;\n"
     "  for i := 0 to n - 2 do for j := 0 to n - 2 - i do if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     "  for i := 0 to n - 1 do t := t * 3 + a[i]; Writeln(IntToStr(t) + ' ' + IntToStr(a[0]) + ' ' + IntToStr(a[n - 1])) end.",
     0},
    // An element out of range in the inner loop at the fifth entry.
    {"var a: array of Longint; i, j, s: Longint;\n"
     "begin SetArrayLength(a, 8); for i := 1 to 10 do for j := 0 to i + 2 do s := s + a[j] + j; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // A routine of the outer body resizes the array the inner loop reads, and one that shrinks it
    // below the inner loop's last bound.
    {"var a: array of Longint; i, j, s: Longint;\n"
     "procedure Grow(n: Longint); var k: Longint; begin SetArrayLength(a, n); for k := 0 to n - 1 do a[k] := k * n end;\n"
     "begin for i := 1 to 12 do begin Grow(i + 1); for j := 0 to GetArrayLength(a) - 1 do s := s + a[j] end;\n"
     "  Writeln(IntToStr(s));\n"
     "  for i := 1 to 6 do begin for j := 0 to 6 do begin s := s + a[j]; if j = 3 then Grow(9 - i) end end;\n"
     "  Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // A text scanned character by character in a nested loop.
    {"var i, j, c: Longint; t: string;\n"
     "begin t := 'the quick brown fox jumps over the lazy dog'; for i := 1 to 30 do for j := 1 to Length(t) do\n"
     "  if Copy(t, j, 1) = 'o' then c := c + 1; Writeln(IntToStr(c)) end.",
     0},
    // While and repeat loops around for loops, and a for loop around while and repeat loops.
    {"var i, j, k, s: Longint;\n"
     "begin i := 0; while i < 12 do begin i := i + 1; for j := i mod 4 to 5 do s := s + j * i end;\n"
     "  repeat i := i - 1; for j := 3 downto i mod 3 do s := s - j; until i < 2;\n"
     "  for i := 1 to 9 do begin k := 0; while k < i mod 5 do k := k + 1; repeat k := k + 2 until k > 6; s := s + k end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(j) + ' ' + IntToStr(k)) end.",
     0},
    // A for loop's body ended by until (no semicolon before it): the statement reading of the
    // body stops there with the error, as the tokens do.
    {"var i, j, s: Longint;\n"
     "begin i := 5; repeat i := i - 1; for j := 1 to 3 do for s := j to 2 do i := i + 0 until i < 2 end.",
     script::EEndExpected},
    // Three levels, the innermost bounds from both outer variables.
    {"var i, j, k, s: Longint;\n"
     "begin for i := 1 to 6 do for j := i to 6 do for k := j downto i do s := (s * 7 + i + j * k) mod 100003;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(k)) end.",
     0},
    // Inner bodies whose skip at the loop's end calls the hook (an if statement of two blocks, a
    // case statement), a repeat statement as the body, and a body of a block.
    {"var i, j, k, s: Longint;\n"
     "begin for i := 1 to 14 do for j := 1 to 3 do if (i + j) mod 2 = 0 then begin s := s + j end else begin s := s - 1 end;\n"
     "  for i := 1 to 10 do for j := 1 to 4 do case (i * j) mod 3 of 0: s := s + 2; 1: s := s - 1 else s := s + 5 end;\n"
     "  for i := 1 to 8 do for j := 1 to 2 do repeat k := k + 1 until k mod 3 = 0;\n"
     "  for i := 1 to 8 do for j := 1 to 3 do begin s := s + k; k := k + 1 end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(k)) end.",
     0},
    // A routine's local loop variable named as the program's, the routine called again (its
    // frame made anew each time) and the program's loop beside it.
    {"var i, j, g: Longint;\n"
     "procedure P(n: Longint); var j: Longint; begin for j := 1 to n do g := g + j end;\n"
     "procedure Q(n: Longint); var k: Longint; begin for k := n downto 1 do g := g - k end;\n"
     "begin for i := 1 to 15 do begin P(i mod 4); for j := 1 to 3 do g := g + j * 10; Q(i mod 3); P(2) end;\n"
     "  Writeln(IntToStr(g) + ' ' + IntToStr(j)) end.",
     0},
    // A recursive function whose loop is entered again in every frame.
    {"var i, r: Longint;\n"
     "function F(n: Longint): Longint; var j, t: Longint; begin t := 1; for j := 1 to n - 1 do t := t + F(j) mod 7; Result := t end;\n"
     "begin for i := 1 to 7 do r := r + F(i); Writeln(IntToStr(r)) end.",
     0},
    // A bound divided by zero at the fourth entry.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 8 do for j := 1 to 12 div (i - 4) do s := s + j; Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // A bound of a REAL value for a LONGINT variable.
    {"var i, j, s: Longint; x: Real;\n"
     "begin x := 2.5; for i := 1 to 3 do for j := 1 to x do s := s + j; Writeln(IntToStr(s)) end.",
     script::ETypeMismatch},
    // The inner loop's variable the outer loop's own.
    {"var i, s: Longint;\n"
     "begin for i := 1 to 3 do for i := 1 to 2 do s := s + i; Writeln(IntToStr(s)) end.",
     script::EVariableExpected},
    // A bound that calls a script function, and loop variables of other integer types.
    {"var i, j, s: Longint; b: Byte; w: Word;\n"
     "function Lim(k: Longint): Longint; begin Result := k mod 5 + 1 end;\n"
     "begin for i := 1 to 12 do for j := 2 to Lim(i) do s := s + j;\n"
     "  for i := 1 to 6 do for b := 250 to 255 do s := s + b;\n"
     "  for i := 1 to 5 do for w := i to i + 3 do s := s + w;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(b) + ' ' + IntToStr(w)) end.",
     0},
    // A bound that calls a function with loops of its own, a var parameter as the loop
    // variable, and many for statements at once (some keep their reading in the same place).
    {"var i, j, k, s, t: Longint;\n"
     "function Sum(n: Longint): Longint; var q, r: Longint; begin r := 0; for q := 1 to n do for t := q to 2 do r := r + t;\n"
     "  Result := r mod 6 end;\n"
     "procedure Walk(var v: Longint; n: Longint); begin for v := n downto 1 do s := s + v end;\n"
     "begin for i := 1 to 20 do begin for j := 1 to Sum(i) do s := s + j; Walk(k, i mod 4); for j := 2 to 3 do s := s - j;\n"
     "  for k := 0 to 1 do s := s + k; for j := i mod 2 to 1 do for k := j to 2 do s := s + k; for t := 1 to 2 do s := s + t;\n"
     "  for j := 3 downto 2 do s := s + j * 2; for k := 1 to i mod 3 do s := s - 1; for t := 5 to 4 do s := s + 100;\n"
     "  for j := 1 to 1 do Walk(t, 2); for k := 4 downto 3 do s := s + k; for j := 0 to Sum(i + 1) div 2 do s := s + 1 end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(j) + ' ' + IntToStr(k) + ' ' + IntToStr(t)) end.",
     0},
    // Several inner loops one after another in the outer body.
    {"var i, a, b, c, d, e, s: Longint;\n"
     "begin for i := 1 to 25 do begin for a := 1 to 3 do s := s + a; for b := i mod 3 to 2 do s := s + b * 2;\n"
     "  for c := 4 downto 2 do s := s - c; for d := 0 to i mod 4 do s := s + d * d; for e := 1 to 2 do s := s + e end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(b) + ' ' + IntToStr(d)) end.",
     0},
};

TEST(NestedLoops, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kNested);
}

TEST(NestedLoops, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kNested[0].text, kNested[3].text, kNested[4].text, kNested[11].text, kNested[12].text, kNested[13].text}, 3, 30);
}

// The hook's own procedure runs at every call and changes what the loops read: the outer loop's
// bound variable, the array the inner loop reads, a variable the inner bounds use.
TEST(NestedLoops, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a: array of Longint; i, j, n, s, calls: Longint;\n"
      "procedure OnHook; begin calls := calls + 1; if calls mod 17 = 0 then begin n := calls mod 9; SetArrayLength(a, n) end end;\n"
      "begin n := 6; SetArrayLength(a, 6); for i := 1 to 30 do for j := 0 to n - 1 do s := s + j;\n"
      "  for i := 1 to 30 do for j := 0 to 5 do if j < GetArrayLength(a) then s := s + a[j] + j;\n"
      "  Writeln(IntToStr(s)) end.",
  });
}

}  // namespace
