// While loops inside the body of a repeat or while loop (a partition's scans, a search inside a
// loop), run from the body's compiled list with their conditions worked out from programs of
// numbers, and a repeat loop's until condition the same way: every run must end as the token
// walk ends it (lines, error and position, variables, hook calls and Depth), whatever the inner
// loops meet (an index out of range late in a condition or a body, break, continue or exit in
// an inner or outer loop, a hook procedure changing the array or the indexes, the nesting limit).
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kLoopsInBodies[] = {
    // A recursive quicksort of REAL elements: a repeat loop holding two while loops and an if
    // statement swapping two elements, until i > j.
    {"var a: array of Real; i, k: Longint; s: Real;\n"
     "procedure QS(lo, hi: Longint); var i, j: Longint; p, t: Real;\n"
     "begin i := lo; j := hi; p := a[(lo + hi) div 2];\n"
     "  repeat while a[i] < p do i := i + 1; while a[j] > p do j := j - 1;\n"
     "    if i <= j then begin t := a[i]; a[i] := a[j]; a[j] := t; i := i + 1; j := j - 1 end until i > j;\n"
     "  if lo < j then QS(lo, j); if i < hi then QS(i, hi) end;\n"
     "begin SetArrayLength(a, 90); for k := 1 to 2 do begin for i := 0 to 89 do a[i] := ((i * 7919 + k * 13) mod 101) / 7;\n"
     "  QS(0, 89); for i := 0 to 89 do s := s + a[i] * (i mod 3) end;\n"
     "  Writeln(FloatToStr(s) + ' ' + FloatToStr(a[0]) + ' ' + FloatToStr(a[89])) end.",
     0},
    // The same partition over LONGINT elements, not recursive, in the main block; inner loops
    // long enough to run past the turns a list's while statement runs itself.
    {"var a: array of Longint; i, j, p, t, n, s: Longint;\n"
     "begin SetArrayLength(a, 64); for n := 0 to 63 do a[n] := (n * 37) mod 64;\n"
     "  a[5] := 63; a[40] := 0; i := 0; j := 63; p := 31;\n"
     "  repeat while a[i] < p do i := i + 1; while a[j] > p do j := j - 1;\n"
     "    if i <= j then begin t := a[i]; a[i] := a[j]; a[j] := t; i := i + 1; j := j - 1 end until i > j;\n"
     "  s := 0; for n := 0 to 63 do s := s * 3 mod 100003 + a[n];\n"
     "  Writeln(IntToStr(i) + ' ' + IntToStr(j) + ' ' + IntToStr(s)) end.",
     0},
    // A while loop holding a while loop, a repeat loop and a for loop; a while loop whose body is
    // a while loop alone; a repeat loop whose until condition mixes REAL and LONGINT values.
    {"var i, j, k, s: Longint; x: Real; b: Boolean;\n"
     "begin i := 0; while i < 12 do begin j := 0; while j < i do j := j + 2; s := s + j;\n"
     "    repeat j := j - 3 until j < 0; for k := 1 to 2 do s := s + k; i := i + 1 end;\n"
     "  i := 0; j := 0; while i < 4 do while j < 11 do begin j := j + 1; if j mod 4 = 0 then i := i + 2 end;\n"
     "  x := 0.25; k := 0; repeat x := x * 1.5; k := k + 1; b := k > 30 until (x > 40.5) or b;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(i) + ' ' + IntToStr(j) + ' ' + IntToStr(k) + ' ' + FloatToStr(x)) end.",
     0},
    // Conditions on REAL elements against LONGINT ones, and a REAL element against a sum.
    {"var a: array of Real; c: array of Longint; i, j, n: Longint;\n"
     "begin SetArrayLength(a, 30); SetArrayLength(c, 30); for n := 0 to 29 do begin a[n] := n * 0.75; c[n] := n div 2 end;\n"
     "  n := 0; i := 0; j := 29;\n"
     "  repeat while a[i] < c[j] do i := i + 1; while a[i] + 0.5 <= c[j] * 1.0 do i := i + 1;\n"
     "    while c[j] > a[i] + 2 do j := j - 1; n := n + 1; j := j - 1 until (j < i) or (n > 40);\n"
     "  Writeln(IntToStr(i) + ' ' + IntToStr(j) + ' ' + IntToStr(n)) end.",
     0},
    // An index out of range late in an inner while condition: after a few turns, and after more
    // turns than the list runs itself (the tokens report it at the condition).
    {"var a: array of Real; i, n: Longint;\n"
     "begin SetArrayLength(a, 20); for n := 0 to 19 do a[n] := n; i := 15; n := 0;\n"
     "  repeat while a[i] < 100 do i := i + 1; n := n + 1 until n > 3 end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, n: Longint;\n"
     "begin SetArrayLength(a, 40); for n := 0 to 39 do a[n] := n; i := 2; n := 0;\n"
     "  repeat n := n + 1; while a[i] < 1000 do i := i + 1; until n > 3 end.",
     script::EOutOfRange},
    // The same in an inner loop's body, in the swap of the if statement, and in the until
    // condition itself.
    {"var a: array of Longint; i, j, n: Longint;\n"
     "begin SetArrayLength(a, 12); i := 0; n := 0;\n"
     "  repeat while i < 20 do begin a[i] := i * 2; i := i + 1 end; n := n + 1 until n > 2 end.",
     script::EOutOfRange},
    {"var a: array of Real; i, j: Longint; t: Real;\n"
     "begin SetArrayLength(a, 8); for i := 0 to 7 do a[i] := 8 - i; i := 0; j := 7;\n"
     "  repeat while a[i] > 4 do i := i + 1; if i <= j then begin t := a[i]; a[i] := a[j + 3]; a[j] := t end;\n"
     "    i := i + 1; j := j - 1 until i > j end.",
     script::EOutOfRange},
    {"var a: array of Longint; i: Longint;\n"
     "begin SetArrayLength(a, 6); i := 0; repeat while i < 3 do i := i + 1; i := i + 1 until a[i] > 0 end.",
     script::EOutOfRange},
    // An inner loop's body of one assignment failing after a few turns: an element out of range,
    // a division by zero.
    {"var a: array of Longint; k, n: Longint;\n"
     "begin SetArrayLength(a, 12); for n := 0 to 11 do a[n] := 1; n := 0; k := 0;\n"
     "  repeat while k < 30 do k := k + a[k]; n := n + 1 until n > 2 end.",
     script::EOutOfRange},
    {"var k, z, n: Longint;\n"
     "begin z := 3; n := 0; repeat k := 12; while k > 0 do k := k - 12 div z; z := z - 1 until n > 0 end.",
     script::EDivideByZero},
    // A division by zero in an inner condition and in an until condition.
    {"var i, k: Longint;\n"
     "begin i := 5; k := 3; repeat while 12 div k > 1 do k := k - 1; i := i - 1 until i < 0 end.",
     script::EDivideByZero},
    {"var i, k: Longint;\n"
     "begin i := 0; k := 2; repeat i := i + 1; while i < 3 do i := i + 1; k := k - 1 until 10 div k > 12 end.",
     script::EDivideByZero},
    // break and continue in an inner while loop, break of the outer loop right after it, exit
    // inside an inner loop of a procedure and after it, in the outer loops of every kind.
    {"var a: array of Longint; i, j, s: Longint;\n"
     "procedure Find(v: Longint); var k: Longint;\n"
     "begin k := 0; repeat while k < 40 do begin k := k + 1; if a[k] = v then exit; if k mod 7 = 0 then break end;\n"
     "    s := s + k until k >= 39; s := s + 1000 end;\n"
     "begin SetArrayLength(a, 41); for i := 0 to 40 do a[i] := (i * 13) mod 41;\n"
     "  i := 0; repeat j := 0; while j < 10 do begin j := j + 1; if j mod 3 = 0 then continue; s := s + j;\n"
     "      if s > 400 then break end; if s > 600 then break; i := i + 1 until i > 9;\n"
     "  i := 0; while i < 6 do begin j := i; while j > 0 do begin j := j - 1; if j = 2 then break; s := s + 1 end;\n"
     "    i := i + 1; if i = 5 then continue; s := s + 2 end;\n"
     "  Find(26); Find(1000); Find(5);\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(i) + ' ' + IntToStr(j)) end.",
     0},
    // exit from an inner while loop of a function's repeat loop, the value kept.
    {"var a: array of Real; n, k: Longint; r: Longint;\n"
     "function Pos2(x: Real): Longint; var i: Longint;\n"
     "begin Result := -1; i := 0; repeat while a[i] < x do begin i := i + 1; if i >= n then exit end;\n"
     "    if a[i] = x then begin Result := i; exit end; i := i + 1 until i >= n end;\n"
     "begin n := 25; SetArrayLength(a, n); for k := 0 to n - 1 do a[k] := k * 1.5;\n"
     "  for k := 0 to 40 do r := r + Pos2(k * 0.75); Writeln(IntToStr(r)) end.",
     0},
    // Loops whose conditions call functions, library or script ones (left to the tokens), beside
    // ones that do not; a body that resizes the array its condition reads.
    {"var a: array of Longint; i, j, n, s: Longint; t: string;\n"
     "function Lim(v: Longint): Longint; begin Result := v * 2 end;\n"
     "begin n := 4; SetArrayLength(a, n); t := 'abcdefgh'; i := 0;\n"
     "  repeat j := 0; while j < Lim(i) do j := j + 1; while Length(t) > 10 - i do t := Copy(t, 2, 20);\n"
     "    while n <= j do begin n := n + 1; SetArrayLength(a, n); a[n - 1] := n * 3 end;\n"
     "    while a[j] > 0 do a[j] := a[j] - 7; s := s + a[j] + j; i := i + 1 until (i > 6) or (Length(t) < 4);\n"
     "  Writeln(IntToStr(s) + ' ' + t + ' ' + IntToStr(n)) end.",
     0},
};

TEST(LoopsInLoopBodies, InnerWhileLoopsAndUntilConditionsAgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kLoopsInBodies);
}

TEST(LoopsInLoopBodies, InnerWhileLoopsAgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kLoopsInBodies[1].text, kLoopsInBodies[2].text, kLoopsInBodies[4].text, kLoopsInBodies[5].text,
       kLoopsInBodies[11].text},
      2, 30);
}

// The recursion reaches the nesting limit inside the partition's loops at many depths.
TEST(LoopsInLoopBodies, RecursivePartitionAgreesWithTheTokenWalkAcrossDeepLimits) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(kLoopsInBodies[0].text, {});
}

// A hook procedure that changes the array the inner conditions read and the indexes they use.
TEST(LoopsInLoopBodies, InnerWhileLoopsAgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a: array of Real; i, j, h, n: Longint; p, t: Real;\n"
      "procedure OnHook; begin h := h + 1; if h mod 5 = 0 then a[h mod 30] := -1;\n"
      "  if h mod 23 = 0 then i := i + 1; if h mod 31 = 0 then j := j - 1 end;\n"
      "begin SetArrayLength(a, 30); for n := 0 to 29 do a[n] := (n * 17) mod 30; i := 0; j := 29; p := 14.5;\n"
      "  repeat while a[i] < p do i := i + 1; while a[j] > p do j := j - 1;\n"
      "    if i <= j then begin t := a[i]; a[i] := a[j]; a[j] := t; i := i + 1; j := j - 1 end until i > j;\n"
      "  Writeln(IntToStr(i) + ' ' + IntToStr(j)) end.",
      "var a: array of Longint; i, h, n: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h = 40 then SetArrayLength(a, 3); if h mod 9 = 0 then i := i + 2 end;\n"
      "begin SetArrayLength(a, 50); for n := 0 to 49 do a[n] := n; i := 0; n := 0;\n"
      "  repeat while a[i] < 45 do i := i + 1; n := n + 1; i := 0 until n > 3; Writeln(IntToStr(i)) end.",
  });
}

// Inner while loops of one assignment turning several times in a row, where a turn after the
// first takes its checks from the turn before: a body or condition failing after some such
// turns, in a late iteration of the outer loop (an index out of range, a division by zero of
// LONGINTs or of REALs, inside the turns a list's while runs itself and past them), a REAL body,
// in a procedure that calls itself (each level in a frame of its own) and in the main block.
const TokenWalkCase kWhileTurnsInARow[] = {
    {"var a: array of Real; i, j, n: Longint;\n"
     "begin SetArrayLength(a, 40); for n := 0 to 39 do a[n] := n * 0.5; n := 0;\n"
     "  repeat i := n; while a[i] < n + 3 do i := i + 1; j := 39; while a[j] > n + 14.5 do j := j - 1;\n"
     "    n := n + 1 until n > 6; Writeln(IntToStr(i) + ' ' + IntToStr(j)) end.",
     0},
    // The condition's element out of range at the 3rd, 7th and 13th turn of a late iteration.
    {"var a: array of Real; i, n: Longint;\n"
     "begin SetArrayLength(a, 12); for n := 0 to 11 do a[n] := n; n := 0;\n"
     "  repeat i := 2 * n; while a[i] < 2 * n + 4 do i := i + 1; n := n + 1 until n > 8 end.",
     script::EOutOfRange},
    {"var a: array of Real; i, n: Longint;\n"
     "begin SetArrayLength(a, 12); for n := 0 to 11 do a[n] := n; n := 0;\n"
     "  repeat i := n; while a[i] < n + 6 do i := i + 1; n := n + 1 until n > 8 end.",
     script::EOutOfRange},
    {"var a: array of Real; i, n: Longint;\n"
     "begin SetArrayLength(a, 12); for n := 0 to 11 do a[n] := n; n := 0;\n"
     "  repeat i := 0; while a[i] < 5 + n * 2 do i := i + 1; n := n + 1 until n > 8 end.",
     script::EOutOfRange},
    // The body's element out of range, its LONGINT divisions by zero inside the list's turns and
    // past them, a REAL division by zero, each after turns of a late iteration.
    {"var c: array of Longint; i, n: Longint;\n"
     "begin SetArrayLength(c, 6); for n := 0 to 5 do c[n] := 1; n := 0;\n"
     "  repeat i := 0; while i < 2 + n do i := i + c[i]; n := n + 1 until n > 8 end.",
     script::EOutOfRange},
    {"var k, n: Longint;\n"
     "begin n := 0; repeat k := 6; while k > 0 do k := k - 1 - 0 * (10 div (k + 5 - n)); n := n + 1 until n > 9 end.",
     script::EDivideByZero},
    {"var k, n: Longint;\n"
     "begin n := 0; repeat k := 12; while k > 0 do k := k - 1 - 0 * (10 div (k + 3 - n)); n := n + 1 until n > 9 end.",
     script::EDivideByZero},
    {"var x: Real; n: Longint;\n"
     "begin n := 0; repeat x := 0; while x < 6 do x := x + 1 + 0 * (1 / (x - 12 + n)); n := n + 1 until n > 9 end.",
     script::EDivideByZero},
    // A REAL body and a REAL condition, rounded at every store.
    {"var x, y: Real; n, k: Longint;\n"
     "begin n := 0; k := 0; repeat x := 0.1; while x < 2.7 do x := x * 1.1 + 0.03; y := y + x;\n"
     "    while x > 0.001 do begin x := x / 3; k := k + 1 end; n := n + 1 until n > 5;\n"
     "  Writeln(FloatToStr(y) + ' ' + IntToStr(k)) end.",
     0},
    // In a procedure calling itself: its scans' turns at each level, and one out of range deep down.
    {"var a: array of Real; s: Longint;\n"
     "procedure Scan(lo, hi, d: Longint); var i, j: Longint;\n"
     "begin i := lo; j := hi; repeat while a[i] < d do i := i + 1; while a[j] > d + 3 do j := j - 1;\n"
     "    s := s + i - j; i := i + 1; j := j - 1 until i >= j;\n"
     "  if d < 12 then Scan(lo + 1, hi - 1, d + 1) end;\n"
     "begin SetArrayLength(a, 40); for s := 0 to 39 do a[s] := (s * 7) mod 40 * 0.5; s := 0;\n"
     "  Scan(0, 39, 0); Writeln(IntToStr(s)); Scan(0, 39, 30) end.",
     script::EOutOfRange},
};

TEST(LoopsInLoopBodies, InnerWhileTurnsInARowAgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kWhileTurnsInARow);
  // Countdowns that run out inside an inner loop's turns at many places.
  scripttest::Comparison how;
  how.quiets = {2, 4, 5, 6, 9, 17};
  how.stops = {0, 3, 21};
  for (const TokenWalkCase& c : kWhileTurnsInARow) scripttest::ExpectTheTokenWalksResult(c, how);
}

TEST(LoopsInLoopBodies, InnerWhileTurnsInARowAgreeWithTheTokenWalkAtNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kWhileTurnsInARow[0].text, kWhileTurnsInARow[3].text, kWhileTurnsInARow[5].text, kWhileTurnsInARow[7].text,
       kWhileTurnsInARow[8].text},
      2, 16);
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(kWhileTurnsInARow[9].text, {});
}

// A hook procedure changing the array and the index an inner loop's turns read, and resizing
// the array under them.
TEST(LoopsInLoopBodies, InnerWhileTurnsInARowAgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a: array of Real; i, h, n: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 4 = 0 then a[(h * 3) mod 20] := 99;\n"
      "  if h mod 7 = 0 then i := i + 3; if h = 60 then SetArrayLength(a, 15) end;\n"
      "begin SetArrayLength(a, 20); for n := 0 to 19 do a[n] := n; n := 0;\n"
      "  repeat i := 0; while a[i] < 17 do i := i + 1; n := n + 1 until n > 12; Writeln(IntToStr(i)) end.",
  });
}

// Texts grown inside inner while loops stop at the string limit where the token walk stops.
TEST(LoopsInLoopBodies, TextsGrownInInnerLoopsAgreeWithTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      "var s: string; i, j: Longint;\n"
      "begin i := 0; repeat j := 0; while j < 7 do begin s := s + 'ab'; j := j + 1 end; i := i + 1 until i > 20 end.",
      "var s: string; i, j: Longint;\n"
      "begin i := 0; while i < 30 do begin j := i; while j > 0 do begin s := s + 'x'; j := j - 3 end; i := i + 1 end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 7, 40, 200});
}

}  // namespace
