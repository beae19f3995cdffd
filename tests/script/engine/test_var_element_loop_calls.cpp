// Whole for-loop passes that call a script procedure whose var parameters are given elements of
// arrays (Swap(a[j], a[j + 1]) in an if statement's branch or standing alone in the loop's list):
// each element bound afresh at each call, with the token walk's result where an index is out of
// range (in either argument, at the first pass, a later one or never), where the same element
// is given twice, where the body reads or resizes the array, for elements of other kinds, for
// fields of record elements, under a hook procedure that resizes the array between the passes,
// and near the nesting limit. Each program runs both ways, unhooked, hooked with stops and quiet
// countdowns, and at a small nesting limit.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class VarElementLoopCalls : public ::testing::TestWithParam<Case> {};

TEST_P(VarElementLoopCalls, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

#define SWAP "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"

const Case kCases[] = {
    // The sort the loops exchange elements in, three times over, and its sums.
    {"var a: array of Longint; i, j, k, s: Longint;\n" SWAP
     "begin SetArrayLength(a, 40);\n"
     "for k := 1 to 3 do begin for i := 0 to 39 do a[i] := (i * 7919 + k) mod 41;\n"
     "  for i := 0 to 38 do for j := 0 to 38 - i do if a[j] > a[j + 1] then Swap(a[j], a[j + 1]);\n"
     "  for i := 0 to 39 do s := s * 3 + a[i] end;\n"
     "Writeln(IntToStr(a[0]) + ' ' + IntToStr(a[39]) + ' ' + IntToStr(s)) end.",
     0},
    // Descending, with an else branch, and the call standing alone in the loop's list.
    {"var a: array of Longint; i, j, s: Longint;\n" SWAP
     "begin SetArrayLength(a, 25); for i := 0 to 24 do a[i] := (i * 13) mod 25;\n"
     "for i := 0 to 23 do for j := 0 to 23 - i do if a[j] < a[j + 1] then Swap(a[j + 1], a[j]) else s := s + 1;\n"
     "for j := 0 to 11 do Swap(a[j], a[24 - j]);\n"
     "for i := 0 to 24 do s := s * 7 + a[i]; Writeln(IntToStr(s) + ' ' + IntToStr(a[0])) end.",
     0},
    // An index out of range: the first argument at the first pass, the second at a later one,
    // the first at a later one in a loop counting down, and one the condition keeps in range.
    {"var a: array of Longint; j: Longint;\n" SWAP
     "begin SetArrayLength(a, 10); for j := 0 to 9 do a[j] := j;\n"
     "for j := 0 to 9 do if a[j] >= 0 then Swap(a[j - 1], a[j]); Writeln('never') end.",
     EOutOfRange},
    {"var a: array of Longint; j: Longint;\n" SWAP
     "begin SetArrayLength(a, 10); for j := 0 to 9 do a[j] := 10 - j;\n"
     "for j := 0 to 9 do if a[j] > 0 then Swap(a[j], a[j + 1]) end.",
     EOutOfRange},
    {"var a: array of Longint; j: Longint;\n" SWAP
     "begin SetArrayLength(a, 10); for j := 9 downto -3 do Swap(a[j], a[(j + 10) mod 10]);\n"
     "Writeln(IntToStr(a[0])) end.",
     EOutOfRange},
    {"var a: array of Longint; j, s: Longint;\n" SWAP
     "begin SetArrayLength(a, 10); for j := 0 to 9 do a[j] := j * j;\n"
     "for j := -5 to 15 do if (j >= 0) and (j < 9) then Swap(a[j], a[j + 1]);\n"
     "for j := 0 to 9 do s := s * 5 + a[j]; Writeln(IntToStr(s)) end.",
     0},
    // The same element twice: at every pass, and at some passes only (the body's writes through
    // one parameter seen through the other).
    {"var a: array of Longint; j: Longint;\n"
     "procedure Twice(var x, y: Longint); var t: Longint; begin t := x; y := y + 7; x := x * 2 + t end;\n"
     "begin SetArrayLength(a, 6); for j := 0 to 5 do a[j] := j;\n"
     "for j := 0 to 5 do Twice(a[j], a[j]); for j := 0 to 17 do if a[j mod 6] < 100000 then Twice(a[j mod 6], a[j mod 4]);\n"
     "Writeln(IntToStr(a[0]) + ' ' + IntToStr(a[1]) + ' ' + IntToStr(a[3]) + ' ' + IntToStr(a[5])) end.",
     0},
    // Bodies that read the array directly, resize it, or empty it (the passes leave them to the
    // general path): the elements given stay alive for the call.
    {"var a: array of Longint; j, s: Longint;\n"
     "procedure Peek(var x, y: Longint); begin x := y + a[0]; s := s + x end;\n"
     "begin SetArrayLength(a, 8); for j := 0 to 7 do a[j] := j + 1;\n"
     "for j := 0 to 6 do if a[j] > 0 then Peek(a[j], a[j + 1]); Writeln(IntToStr(s) + ' ' + IntToStr(a[6])) end.",
     0},
    {"var a: array of Longint; j, s: Longint;\n"
     "procedure Cut(var x, y: Longint); begin SetArrayLength(a, GetArrayLength(a) - 1); x := y + 1; s := s + x end;\n"
     "begin SetArrayLength(a, 12); for j := 0 to 11 do a[j] := j;\n"
     "for j := 0 to 11 do if a[j] >= 0 then Cut(a[j], a[j + 1]); Writeln(IntToStr(s)) end.",
     EOutOfRange},
    {"var a: array of Longint; j, s: Longint;\n"
     "procedure Empty(var x, y: Longint); begin SetArrayLength(a, 0); x := 5; y := x + 1; s := s + y end;\n"
     "begin for j := 0 to 20 do begin SetArrayLength(a, 4); a[1] := j; if a[1] >= 0 then Empty(a[1], a[3]) end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(GetArrayLength(a))) end.",
     0},
    // Elements of other kinds: EXTENDED, DOUBLE, REAL, BOOLEAN, and BYTE (left to the general path).
    {"var x: array of Extended; d: array of Double; r: array of Real; i, j: Longint; s: Extended;\n"
     "procedure SwapX(var p, q: Extended); var t: Extended; begin t := p; p := q; q := t end;\n"
     "procedure SwapD(var p, q: Double); var t: Double; begin t := p; p := q; q := t / 3 end;\n"
     "procedure SwapR(var p, q: Real); var t: Real; begin t := p; p := q + 0.25; q := t end;\n"
     "begin SetArrayLength(x, 15); SetArrayLength(d, 15); SetArrayLength(r, 15);\n"
     "for i := 0 to 14 do begin x[i] := (i * 7 mod 15) / 7; d[i] := 1 / (i + 1); r[i] := i / 4 end;\n"
     "for i := 0 to 13 do for j := 0 to 13 - i do if x[j] > x[j + 1] then SwapX(x[j], x[j + 1]);\n"
     "for j := 0 to 13 do if d[j] < d[j + 1] then SwapD(d[j], d[j + 1]) else SwapD(d[j + 1], d[j]);\n"
     "for j := 0 to 13 do SwapR(r[j], r[14 - j]);\n"
     "for i := 0 to 14 do s := s * 2 + x[i] + d[i] + r[i]; Writeln(FloatToStr(s) + ' ' + FloatToStr(x[14])) end.",
     0},
    {"var b: array of Boolean; y: array of Byte; i, j, n: Longint;\n"
     "procedure Flip(var p, q: Boolean); var t: Boolean; begin t := p; p := not q; q := t end;\n"
     "procedure Inc2(var p: Byte; var q: Byte); begin p := p + 1; q := q + 2 end;\n"
     "begin SetArrayLength(b, 9); SetArrayLength(y, 9); for i := 0 to 8 do b[i] := i mod 3 = 0;\n"
     "for i := 0 to 20 do for j := 0 to 7 do if b[j] or (i mod 2 = 0) then Flip(b[j], b[j + 1]);\n"
     "for j := 0 to 7 do Inc2(y[j], y[j + 1]);\n"
     "for i := 0 to 8 do if b[i] then n := n * 2 + 1 else n := n * 2; Writeln(IntToStr(n) + ' ' + IntToStr(y[8])) end.",
     0},
    // An element of another type than the parameter's, and an index that is not an integer.
    {"var e: array of Extended; j: Longint;\n" SWAP
     "begin SetArrayLength(e, 4); for j := 0 to 3 do if j >= 0 then Swap(e[j], e[j + 1]) end.",
     ETypeMismatch},
    {"var a: array of Longint; j: Longint;\n" SWAP
     "begin SetArrayLength(a, 4); for j := 0 to 2 do if a[j] = 0 then Swap(a[j], a[j / 2]) end.",
     ETypeMismatch},
    // Fields of record elements, and records given whole (left to the general path).
    {"type TP = record x, y: Longint; end; var p: array of TP; i, j, s: Longint;\n" SWAP
     "procedure Mv(var q: TP; d: Longint); begin q.x := q.x + d; q.y := q.x - d end;\n"
     "begin SetArrayLength(p, 10); for i := 0 to 9 do p[i].x := (i * 7) mod 10;\n"
     "for i := 0 to 8 do for j := 0 to 8 - i do if p[j].x > p[j + 1].x then Swap(p[j].x, p[j + 1].x);\n"
     "for j := 0 to 9 do Mv(p[j], j); for j := 0 to 8 do Swap(p[j].y, p[j + 1].x);\n"
     "for i := 0 to 9 do s := s * 3 + p[i].x + p[i].y; Writeln(IntToStr(s)) end.",
     0},
    // Calls with value arguments beside the elements, a body that hands its parameters on to
    // another procedure, one that exits early, and a value argument calling a function that
    // moves the index a later element reads (left to the general path).
    {"var a: array of Longint; i, j, g, s: Longint;\n" SWAP
     "procedure Add(var x: Longint; d: Longint; var y: Longint); begin x := x + d; y := y - d end;\n"
     "procedure Order(var x, y: Longint); begin if x <= y then exit; Swap(x, y); s := s + 1 end;\n"
     "function Next: Longint; begin g := g + 1; Result := g end;\n"
     "begin SetArrayLength(a, 20); for i := 0 to 19 do a[i] := (i * 11) mod 20;\n"
     "for i := 0 to 18 do for j := 0 to 18 - i do Order(a[j], a[j + 1]);\n"
     "for j := 0 to 18 do if a[j] < 50 then Add(a[j], j * 2 + 1, a[19 - j]);\n"
     "for j := 0 to 8 do Add(a[g], Next, a[g]);\n"
     "for i := 0 to 19 do s := s * 3 + a[i]; Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
     0},
    // A routine's own array, and an array given as a var parameter, sorted in routines the loop
    // calls again and again.
    {"type TA = array of Longint; var g: TA; i, r: Longint;\n" SWAP
     "procedure SortIt(var v: TA); var i, j: Longint;\n"
     "begin for i := 0 to GetArrayLength(v) - 2 do for j := 0 to GetArrayLength(v) - 2 - i do\n"
     "  if v[j] < v[j + 1] then Swap(v[j], v[j + 1]) end;\n"
     "function Local(n: Longint): Longint; var b: TA; k: Longint;\n"
     "begin SetArrayLength(b, n); for k := 0 to n - 1 do b[k] := (k * 5) mod n;\n"
     "  for k := 0 to n - 2 do if b[k] > b[k + 1] then Swap(b[k], b[k + 1]); Result := b[n - 1] * 100 + b[0] end;\n"
     "begin SetArrayLength(g, 16); for i := 0 to 15 do g[i] := (i * 5) mod 16; SortIt(g);\n"
     "for i := 2 to 14 do r := r + Local(i); Writeln(IntToStr(g[0]) + ' ' + IntToStr(g[15]) + ' ' + IntToStr(r)) end.",
     0},
    // A division by zero in an index (the index is left to the general path), and in the body.
    {"var a: array of Longint; j, z: Longint;\n" SWAP
     "begin SetArrayLength(a, 4); for j := 0 to 3 do if a[j] = 0 then Swap(a[j], a[j div z]) end.",
     EDivideByZero},
    {"var a: array of Longint; j, s: Longint;\n"
     "procedure Part(var x, y: Longint); begin x := x + 100 div y; y := y - 1 end;\n"
     "begin SetArrayLength(a, 5); for j := 0 to 4 do a[j] := 3;\n"
     "for j := 0 to 40 do if a[j mod 5] >= 0 then Part(s, a[j mod 5]) end.",
     EDivideByZero},
};

INSTANTIATE_TEST_SUITE_P(Programs, VarElementLoopCalls, ::testing::ValuesIn(kCases));

// A hook procedure that resizes the array the passes exchange elements of, empties it or
// gives it another length between the batches.
TEST(VarElementLoopCallHooks, SeeTheArrayAsTheHookLeftIt) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a: array of Longint; i, j, n: Longint;\n" SWAP
      "procedure OnHook; begin n := n + 1; if (n mod 37 = 0) and (GetArrayLength(a) > 2) then\n"
      "  SetArrayLength(a, GetArrayLength(a) - 1) end;\n"
      "begin SetArrayLength(a, 30); for i := 0 to 29 do a[i] := (i * 17) mod 30;\n"
      "for i := 0 to 28 do for j := 0 to 28 - i do if a[j] > a[j + 1] then Swap(a[j], a[j + 1]) end.",
      "var a: array of Longint; i, j, n: Longint;\n" SWAP
      "procedure OnHook; begin n := n + 1; if n mod 23 = 0 then begin SetArrayLength(a, 0); SetArrayLength(a, 30) end end;\n"
      "begin SetArrayLength(a, 30); for i := 0 to 29 do a[i] := (i * 17) mod 30;\n"
      "for i := 0 to 28 do for j := 0 to 28 - i do if a[j] >= a[j + 1] then Swap(a[j], a[j + 1]);\n"
      "Writeln(IntToStr(a[0]) + ' ' + IntToStr(a[29])) end.",
  });
}

// Near the nesting limit the call's levels, its elements' indices and the body's end the run
// where the token walk ends it.
TEST(VarElementLoopCallLimits, EndWhereTheTokenWalkEnds) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var a: array of Longint; i, j: Longint;\n" SWAP
       "begin SetArrayLength(a, 12); for i := 0 to 11 do a[i] := 12 - i;\n"
       "for i := 0 to 10 do for j := 0 to 10 - i do if a[j] > a[j + 1] then Swap(a[j], a[(j + 1) mod 12]) end.",
       "var a: array of Longint; j: Longint;\n" SWAP
       "procedure Order(var x, y: Longint); begin if x > y then Swap(x, y) end;\n"
       "procedure Run(n: Longint); begin for j := 0 to n do Order(a[j], a[((j + 1) * 3) mod 9]) end;\n"
       "begin SetArrayLength(a, 9); for j := 0 to 8 do a[j] := 9 - j; Run(7); Run(8) end."},
      1, 40);
}

// A recursion whose every level runs such passes, across nesting limits it meets at different
// levels and statements.
TEST(VarElementLoopCallLimits, EndWhereTheTokenWalkEndsInARecursion) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "var a: array of Longint; g: Longint;\n" SWAP
      "procedure Deep(n: Longint); var j: Longint;\n"
      "begin for j := 0 to 4 do if a[j] < a[j + 1] then Swap(a[j], a[j + 1]); a[n mod 6] := n; g := g + 1;\n"
      "  if n > 0 then Deep(n - 1) end;\n"
      "begin SetArrayLength(a, 6); for g := 0 to 5 do a[g] := g; g := 0; Deep(70); Writeln(IntToStr(a[0] + g)) end.",
      scripttest::kLoopPassRuns);
}

#undef SWAP

}  // namespace
