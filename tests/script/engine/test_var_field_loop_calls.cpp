// Whole for-loop passes that call a script procedure whose var parameters are given fields of an
// array's records (Swap(p[j].x, p[j + 1].x) in an if statement's branch or standing alone in the
// loop's list): each field found afresh with its element at each call, with the token walk's
// result where an index is out of range, where the same field is given twice or two fields of
// one element, for fields of other kinds and of a record inside the record, where the loop gives
// an element another record or resizes the array, under a hook procedure that does, and at
// nesting limits. Each program runs both ways, unhooked, hooked with stops and quiet countdowns.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class VarFieldLoopCalls : public ::testing::TestWithParam<Case> {};

TEST_P(VarFieldLoopCalls, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

#define SWAP "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
#define TP "type TP = record x, y: Longint; r: Extended; d: Double; f: Boolean; b: Byte; s: string; end;\n"

const Case kCases[] = {
    // 0: the sort by a field, three times over, and its sums; the other field left as it was.
    {TP "var p: array of TP; i, j, k, s: Longint;\n" SWAP
     "begin SetArrayLength(p, 30);\n"
     "for k := 1 to 3 do begin for i := 0 to 29 do begin p[i].x := (i * 7919 + k) mod 31; p[i].y := i end;\n"
     "  for i := 0 to 28 do for j := 0 to 28 - i do if p[j].x > p[j + 1].x then Swap(p[j].x, p[j + 1].x);\n"
     "  for i := 0 to 29 do s := s * 3 + p[i].x + p[i].y end;\n"
     "Writeln(IntToStr(p[0].x) + ' ' + IntToStr(p[29].x) + ' ' + IntToStr(s)) end.",
     0},
    // 1: two fields of one element, the call alone in the list, an else branch; a field and an
    // element of an array of numbers beside it.
    {TP "var p: array of TP; a: array of Longint; i, j, s: Longint;\n" SWAP
     "begin SetArrayLength(p, 12); SetArrayLength(a, 12); for i := 0 to 11 do begin p[i].x := i * 3; p[i].y := 100 - i; a[i] := i end;\n"
     "for j := 0 to 11 do Swap(p[j].x, p[j].y);\n"
     "for j := 0 to 10 do if p[j].y < p[j + 1].x then Swap(p[j + 1].y, a[j]) else s := s + 1;\n"
     "for j := 0 to 11 do Swap(a[11 - j], p[j].x);\n"
     "for i := 0 to 11 do s := s * 7 + p[i].x - p[i].y + a[i]; Writeln(IntToStr(s)) end.",
     0},
    // 2: the same field twice, at every pass and at some passes only (the body's writes through
    // one parameter seen through the other).
    {TP "var p: array of TP; j: Longint;\n"
     "procedure Twice(var x, y: Longint); var t: Longint; begin t := x; y := y + 7; x := x * 2 + t end;\n"
     "begin SetArrayLength(p, 6); for j := 0 to 5 do p[j].x := j;\n"
     "for j := 0 to 5 do Twice(p[j].x, p[j].x); for j := 0 to 17 do if p[j mod 6].x < 100000 then Twice(p[j mod 6].x, p[j mod 4].x);\n"
     "Writeln(IntToStr(p[0].x) + ' ' + IntToStr(p[1].x) + ' ' + IntToStr(p[3].x) + ' ' + IntToStr(p[5].x)) end.",
     0},
    // 3-5: an index out of range: the first argument at the first pass, the second at a later
    // one, one in a loop counting down.
    {TP "var p: array of TP; j: Longint;\n" SWAP
     "begin SetArrayLength(p, 10); for j := 0 to 9 do p[j].x := j;\n"
     "for j := 0 to 9 do if p[j].x >= 0 then Swap(p[j - 1].x, p[j].x); Writeln('never') end.",
     EOutOfRange},
    {TP "var p: array of TP; j, n: Longint;\n" SWAP
     "begin SetArrayLength(p, 10); for j := 0 to 9 do p[j].x := 10 - j;\n"
     "for j := 0 to 9 do begin n := n + 1; Swap(p[j].y, p[j + 1].x) end end.",
     EOutOfRange},
    {TP "var p: array of TP; j: Longint;\n" SWAP
     "begin SetArrayLength(p, 10); for j := 9 downto -3 do Swap(p[j].x, p[(j + 10) mod 10].y);\n"
     "Writeln(IntToStr(p[0].x)) end.",
     EOutOfRange},
    // 6: fields of other kinds: EXTENDED, DOUBLE, BOOLEAN; BYTE and STRING ones (left to the
    // general path).
    {TP "var p: array of TP; i, j, n: Longint; s: Extended;\n"
     "procedure SwapX(var a, b: Extended); var t: Extended; begin t := a; a := b; b := t end;\n"
     "procedure SwapD(var a, b: Double); var t: Double; begin t := a; a := b; b := t / 3 end;\n"
     "procedure Flip(var a, b: Boolean); var t: Boolean; begin t := a; a := not b; b := t end;\n"
     "procedure Inc2(var a: Byte; var b: Byte); begin a := a + 1; b := b + 2 end;\n"
     "procedure Grow(var a, b: string); begin a := a + 'x'; b := b + a end;\n"
     "begin SetArrayLength(p, 9); for i := 0 to 8 do begin p[i].r := (i * 7 mod 9) / 7; p[i].d := 1 / (i + 1); p[i].f := i mod 3 = 0 end;\n"
     "for i := 0 to 7 do for j := 0 to 7 - i do if p[j].r > p[j + 1].r then SwapX(p[j].r, p[j + 1].r);\n"
     "for j := 0 to 7 do if p[j].d < p[j + 1].d then SwapD(p[j].d, p[j + 1].d) else SwapD(p[j + 1].d, p[j].d);\n"
     "for i := 0 to 5 do for j := 0 to 7 do if p[j].f or (i mod 2 = 0) then Flip(p[j].f, p[j + 1].f);\n"
     "for j := 0 to 7 do Inc2(p[j].b, p[j + 1].b); for j := 0 to 3 do Grow(p[j].s, p[j + 4].s);\n"
     "for i := 0 to 8 do begin s := s * 2 + p[i].r + p[i].d; if p[i].f then n := n * 2 + 1 else n := n * 2 end;\n"
     "Writeln(FloatToStr(s) + ' ' + IntToStr(n) + ' ' + IntToStr(p[8].b) + ' ' + p[7].s) end.",
     0},
    // 7: a field of another type than the parameter's.
    {TP "var p: array of TP; j: Longint;\n" SWAP
     "begin SetArrayLength(p, 4); for j := 0 to 2 do if j >= 0 then Swap(p[j].x, p[j + 1].r) end.",
     ETypeMismatch},
    // 8: a record inside the record, and records given whole (left to the general path).
    {"type TI = record v: Longint; end; TQ = record i: TI; k: Longint; end;\n"
     "var q: array of TQ; j, s: Longint;\n" SWAP
     "procedure Mv(var a: TQ; d: Longint); begin a.k := a.k + d; a.i.v := a.k - d end;\n"
     "begin SetArrayLength(q, 8); for j := 0 to 7 do q[j].k := (j * 5) mod 8;\n"
     "for j := 0 to 6 do if q[j].k > q[j + 1].k then Swap(q[j].k, q[j + 1].k);\n"
     "for j := 0 to 7 do Mv(q[j], j); for j := 0 to 6 do Swap(q[j].i.v, q[j + 1].k);\n"
     "for j := 0 to 7 do s := s * 3 + q[j].k + q[j].i.v; Writeln(IntToStr(s)) end.",
     0},
    // 9-10: the loop gives an element another record, and resizes the array, beside the calls.
    {TP "var p: array of TP; q: TP; j, s: Longint;\n" SWAP
     "begin SetArrayLength(p, 10); for j := 0 to 9 do p[j].x := 10 - j; q.x := 77;\n"
     "for j := 0 to 8 do begin Swap(p[j].x, p[j + 1].x); if j mod 3 = 0 then p[j + 1] := q end;\n"
     "for j := 0 to 9 do s := s * 3 + p[j].x; Writeln(IntToStr(s)) end.",
     0},
    {TP "var p: array of TP; j, s: Longint;\n" SWAP
     "begin SetArrayLength(p, 10); for j := 0 to 9 do p[j].x := j;\n"
     "for j := 0 to 9 do begin Swap(p[j].x, p[9 - j].y); if j = 6 then SetArrayLength(p, 7); s := s + 1 end end.",
     EOutOfRange},
    // 11: a procedure of value and var parameters, fields among its arguments, handing them on to
    // another and leaving by exit; a value argument calling a function that moves the index a
    // later argument reads (left to the general path).
    {TP "var p: array of TP; i, j, g, s: Longint;\n" SWAP
     "procedure Add(var a: Longint; d: Longint; var b: Longint); begin a := a + d; b := b - d end;\n"
     "procedure Order(var a, b: Longint); begin if a <= b then exit; Swap(a, b); s := s + 1 end;\n"
     "function Next: Longint; begin g := g + 1; Result := g end;\n"
     "begin SetArrayLength(p, 15); for i := 0 to 14 do p[i].x := (i * 11) mod 15;\n"
     "for i := 0 to 13 do for j := 0 to 13 - i do Order(p[j].x, p[j + 1].x);\n"
     "for j := 0 to 13 do if p[j].x < 50 then Add(p[j].x, j * 2 + 1, p[14 - j].y);\n"
     "for j := 0 to 6 do Add(p[g].x, Next, p[g].y);\n"
     "for i := 0 to 14 do s := s * 3 + p[i].x + p[i].y; Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
     0},
    // 12: a routine's own array of records and one given as a var parameter, sorted by routines
    // the loop calls again and again.
    {TP "type TA = array of TP; var g: TA; i, r: Longint;\n" SWAP
     "procedure SortIt(var v: TA); var i, j: Longint;\n"
     "begin for i := 0 to GetArrayLength(v) - 2 do for j := 0 to GetArrayLength(v) - 2 - i do\n"
     "  if v[j].x < v[j + 1].x then Swap(v[j].x, v[j + 1].x) end;\n"
     "function Local(n: Longint): Longint; var b: TA; k: Longint;\n"
     "begin SetArrayLength(b, n); for k := 0 to n - 1 do b[k].y := (k * 5) mod n;\n"
     "  for k := 0 to n - 2 do if b[k].y > b[k + 1].y then Swap(b[k].y, b[k + 1].y); Result := b[n - 1].y * 100 + b[0].y end;\n"
     "begin SetArrayLength(g, 16); for i := 0 to 15 do g[i].x := (i * 5) mod 16; SortIt(g);\n"
     "for i := 2 to 14 do r := r + Local(i); Writeln(IntToStr(g[0].x) + ' ' + IntToStr(g[15].x) + ' ' + IntToStr(r)) end.",
     0},
    // 13-14: a division by zero in the body, outside a try statement and inside one.
    {TP "var p: array of TP; j, s: Longint;\n"
     "procedure Part(var a, b: Longint); begin a := a + 100 div b; b := b - 1 end;\n"
     "begin SetArrayLength(p, 5); for j := 0 to 4 do p[j].y := 3;\n"
     "for j := 0 to 40 do if p[j mod 5].y >= 0 then Part(p[(j + 1) mod 5].x, p[j mod 5].y) end.",
     EDivideByZero},
    {TP "var p: array of TP; j, s, m: Longint;\n"
     "procedure Part(var a, b: Longint); begin a := a + 100 div b; b := b - 1 end;\n"
     "begin SetArrayLength(p, 5); for j := 0 to 4 do p[j].y := 3;\n"
     "try for j := 0 to 40 do Part(p[(j + 1) mod 5].x, p[j mod 5].y); except m := m + 1 end;\n"
     "for j := 0 to 20 do try Part(p[j mod 5].x, p[j mod 5].y); except m := m + 10 end;\n"
     "Writeln(IntToStr(m) + ' ' + IntToStr(p[0].x)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, VarFieldLoopCalls, ::testing::ValuesIn(kCases));

// A hook procedure that gives an element another record, empties the array or resizes it while
// the passes exchange its fields.
TEST(VarFieldLoopCallHooks, SeeTheRecordsAsTheHookLeftThem) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      TP "var p: array of TP; q: TP; i, j, n: Longint;\n" SWAP
      "procedure OnHook; begin n := n + 1; if n mod 29 = 0 then p[n mod 20] := q;\n"
      "  if (n mod 37 = 0) and (GetArrayLength(p) > 2) then SetArrayLength(p, GetArrayLength(p) - 1) end;\n"
      "begin SetArrayLength(p, 20); q.x := 5; for i := 0 to 19 do p[i].x := (i * 17) mod 20;\n"
      "for i := 0 to 18 do for j := 0 to 18 - i do if p[j].x > p[j + 1].x then Swap(p[j].x, p[j + 1].x) end.",
      TP "var p: array of TP; i, j, n: Longint;\n" SWAP
      "procedure OnHook; begin n := n + 1; if n mod 23 = 0 then begin SetArrayLength(p, 0); SetArrayLength(p, 20) end end;\n"
      "begin SetArrayLength(p, 20); for i := 0 to 19 do p[i].x := (i * 17) mod 20;\n"
      "for i := 0 to 18 do for j := 0 to 18 - i do if p[j].x >= p[j + 1].x then Swap(p[j].x, p[j + 1].y);\n"
      "Writeln(IntToStr(p[0].x) + ' ' + IntToStr(p[19].y)) end.",
  });
}

// Near the nesting limit the call's levels, its fields' indices and the body's end the run where
// the token walk ends it.
TEST(VarFieldLoopCallLimits, EndWhereTheTokenWalkEnds) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {TP "var p: array of TP; i, j: Longint;\n" SWAP
       "begin SetArrayLength(p, 12); for i := 0 to 11 do p[i].x := 12 - i;\n"
       "for i := 0 to 10 do for j := 0 to 10 - i do if p[j].x > p[j + 1].x then Swap(p[j].x, p[(j + 1) mod 12].x) end.",
       TP "var p: array of TP; j: Longint;\n" SWAP
       "procedure Order(var a, b: Longint); begin if a > b then Swap(a, b) end;\n"
       "procedure Run(n: Longint); begin for j := 0 to n do Order(p[j].x, p[((j + 1) * 3) mod 9].y) end;\n"
       "begin SetArrayLength(p, 9); for j := 0 to 8 do p[j].x := 9 - j; Run(7); Run(8) end."},
      1, 40);
}

// A recursion whose every level runs such passes, across nesting limits it meets at different
// levels and statements.
TEST(VarFieldLoopCallLimits, EndWhereTheTokenWalkEndsInARecursion) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      TP "var p: array of TP; g: Longint;\n" SWAP
      "procedure Deep(n: Longint); var j: Longint;\n"
      "begin for j := 0 to 4 do if p[j].x < p[j + 1].x then Swap(p[j].x, p[j + 1].x); p[n mod 6].x := n; g := g + 1;\n"
      "  if n > 0 then Deep(n - 1) end;\n"
      "begin SetArrayLength(p, 6); for g := 0 to 5 do p[g].x := g; g := 0; Deep(70); Writeln(IntToStr(p[0].x + g)) end.",
      scripttest::kLoopPassRuns);
}

#undef TP
#undef SWAP

}  // namespace
