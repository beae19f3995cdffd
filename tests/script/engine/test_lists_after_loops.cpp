// Statements that follow a while or repeat loop in a list (a loop's body, a routine's body, a
// repeat's list, a try's parts) run as a compiled list of their own: they must leave every run
// as the token walk leaves it (lines, error and position, variables, hook calls and Depth),
// whatever the loop before them ended by.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kLists[] = {
    // Newton's square root in a for loop's body: statements before and after the while loop.
    {"var i: Longint; x, g, s: Real;\n"
     "begin for i := 1 to 40 do begin x := i; g := x; while Abs(g * g - x) > 0.000001 * x do g := (g + x / g) / 2;\n"
     "  s := s + g end; Writeln(FloatToStr(s)) end.",
     0},
    // Lists of every kind: a routine's body with while and repeat loops one after another, a
    // loop ended by break, exit after a loop; a repeat's list, a try's except and finally
    // parts; a loop that never runs; a list whose last loop has no semicolon after it.
    {"var i, j, s, t: Longint;\n"
     "function F(n: Longint): Longint; var k: Longint;\n"
     "begin Result := 0; k := 0; while k < n do begin k := k + 1; Result := Result + k end; Result := Result * 2;\n"
     "  repeat k := k - 1; Result := Result - 1; if k = 2 then break until k <= 0; Result := Result + 3;\n"
     "  while k > 100 do k := 0; Result := Result + k; if n > 6 then exit; Result := Result + 1000;\n"
     "  repeat k := k + 1 until k > 2; while k > 0 do k := k - 1 end;\n"
     "begin s := 0; for i := 1 to 9 do s := s + F(i); t := s; j := 0;\n"
     "  repeat i := 0; while i < 3 do begin i := i + 1; t := t + i end; j := j + 1; t := t * 3 mod 1000 until j > 4;\n"
     "  try i := 0; while i < 4 do i := i + 1; s := s * 2; repeat i := i - 1 until i = 0; s := s + 7; except s := -1 end;\n"
     "  try i := 5; repeat t := t + 1; i := i - 1 until i = 0; t := t + 10; finally j := 0; while j < 2 do j := j + 1;\n"
     "    t := t * 2; t := t + 1; end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // Continue inside the while loop, break of the outer loop right after it, and loops of
    // every kind one after another in the outer loop's body.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 12 do begin j := 0; while j < 5 do begin j := j + 1; if j = 2 then continue; s := s + j end;\n"
     "  if s > 120 then break; s := s + 1; repeat j := j - 2 until j < 0; s := s - j; for j := 1 to 2 do s := s + j;\n"
     "  while j > 0 do j := j - 1; s := s + i end; Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     0},
    // A statement after a while loop that fails: the division by zero at its own position.
    {"var i, s, z: Longint;\n"
     "procedure P(n: Longint); var k: Longint; begin k := 0; while k < n do k := k + 1; s := s + k div z; s := 1 end;\n"
     "begin i := 0; repeat i := i + 1 until i > 3; s := s + i; P(4); s := 0 end.",
     script::EDivideByZero},
    // And after a repeat loop inside a for loop's body, caught by try at the second pass.
    {"var i, j, s, z: Longint;\n"
     "begin for i := 1 to 4 do try j := 0; repeat j := j + 1 until j >= i; s := s + 10 div (2 - i); s := s + 1;\n"
     "  except s := s + 100 end; Writeln(IntToStr(s)) end.",
     0},
    // Texts and calls after the loops: a string grown, a procedure changing the globals the
    // loop reads, a function's value.
    {"var i, n: Longint; t: string;\n"
     "procedure Bump(var v: Longint); begin v := v + 2 end;\n"
     "function Twice(v: Longint): Longint; begin Result := v * 2 end;\n"
     "begin for i := 1 to 15 do begin n := 0; while n < i mod 4 do n := n + 1; t := t + IntToStr(n); Bump(n);\n"
     "  repeat n := n - 1 until n <= 0; t := t + ','; n := Twice(n + i) end; Writeln(t + ' ' + IntToStr(n)) end.",
     0},
};

TEST(ListsAfterLoops, StatementsAfterWhileAndRepeatLoopsAgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kLists);
}

TEST(ListsAfterLoops, StatementsAfterWhileAndRepeatLoopsAgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kLists[0].text, kLists[1].text, kLists[3].text, kLists[5].text},
                                                    2, 30);
}

// A hook procedure that changes what the statements after the loop read.
TEST(ListsAfterLoops, StatementsAfterLoopsAgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var i, j, s, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 7 = 0 then s := s + 1000 end;\n"
      "begin for i := 1 to 20 do begin j := 0; while j < 3 do j := j + 1; s := s + j * i; repeat j := j - 1 until j = 0;\n"
      "  s := s - h end; Writeln(IntToStr(s)) end.",
  });
}

// A text grown after a loop past a small string limit: the same error, position and globals.
TEST(ListsAfterLoops, TextsGrownAfterLoopsAgreeWithTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      "var i, n: Longint; t: string;\n"
      "begin for i := 1 to 40 do begin n := 0; while n < 3 do n := n + 1; t := t + 'abc' + IntToStr(n) end end.",
      "var i, n: Longint; t: string;\n"
      "begin for i := 1 to 40 do begin n := 3; repeat n := n - 1 until n = 0; t := t + t + 'x'; t := Copy(t, 1, 60) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {16, 33, 64, 100});
}

}  // namespace
