// A loop whose passes call the script's routines keeps its resolution from one entry to the
// next (an inner loop entered again at each pass of an outer one, a routine's loop called
// again): each call is described again at each entry, and the resolution is made anew where
// the frame its call site keeps is another, where a var argument's variable may no longer be
// written (a for loop's variable now), where the loop's frame is another one. Between entries
// the general path may call the same routines (a pass stopped by an element out of range, the
// hook's stops), a recursion may take the site's frame, a hook procedure may change the records,
// shrink the array or call the routine itself. Each program gives the token walk's lines, error,
// variables, hook calls and Depth, unhooked, hooked with stops and quiet countdowns, and at
// nesting limits.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class KeptCallPasses : public ::testing::TestWithParam<Case> {};

TEST_P(KeptCallPasses, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

#define SWAP "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
#define TP "type TP = record x, y: Longint; end;\n"

const Case kCases[] = {
    // 0: the sort by a field, its inner loop entered again at each pass of the outer one, five
    // times over; a sum of the other field beside.
    {TP "var p: array of TP; i, j, k, s: Longint;\n" SWAP
     "begin SetArrayLength(p, 40); for k := 1 to 5 do begin for i := 0 to 39 do begin p[i].x := (i * 7919 + k) mod 41; p[i].y := i end;\n"
     "  for i := 0 to 38 do for j := 0 to 38 - i do if p[j].x > p[j + 1].x then Swap(p[j].x, p[j + 1].x);\n"
     "  for i := 0 to 39 do s := (s * 3 + p[i].x * p[i].y) mod 1000003 end;\n"
     "Writeln(IntToStr(p[0].x) + ' ' + IntToStr(p[39].x) + ' ' + IntToStr(s)) end.",
     0},
    // 1: a routine's loop of calls whose var arguments are globals, called again from the same
    // site with one of them made the control variable of a for loop around it (a loop run before
    // without the call): that entry fails where the token walk fails.
    {"var g, h, i, j, m: Longint;\n" SWAP
     "procedure Add(var a: Longint; d: Longint); begin a := a + d end;\n"
     "procedure Run; var j: Longint; begin for j := 1 to 4 do begin Add(g, j); Swap(g, h) end end;\n"
     "procedure Step; begin Run end;\n"
     "procedure Outer; begin for g := 1 to 2 do if m > 0 then Step end;\n"
     "begin for i := 1 to 3 do begin Step; Outer; Step end; Writeln(IntToStr(g) + ' ' + IntToStr(h)); m := 1; Step; Outer;\n"
     "  Writeln('never') end.",
     EVariableExpected},
    // 2: the same with a var argument that is a global read only as a const parameter's: no
    // failure, the kept resolution goes on.
    {"var g, h, i: Longint;\n"
     "procedure Take(const c: Longint; var a: Longint); begin a := a + c end;\n"
     "procedure Run; var j: Longint; begin for j := 1 to 4 do Take(g, h) end;\n"
     "procedure Step; begin Run end;\n"
     "begin for i := 1 to 3 do Step; for g := 1 to 3 do Step; Writeln(IntToStr(g) + ' ' + IntToStr(h)) end.",
     0},
    // 3: passes stopped by an index out of range at some entries only: the general path calls
    // the routine at the same site between entries, in the frame the site keeps.
    {TP "var p: array of TP; i, j, s: Longint;\n" SWAP
     "begin SetArrayLength(p, 12); for i := 0 to 11 do p[i].x := (i * 5) mod 12;\n"
     "for i := 0 to 30 do begin for j := 0 to 11 do if p[j].x >= 0 then try Swap(p[j].x, p[(j + i) mod 13].y) except s := s + 1 end;\n"
     "  s := s + p[i mod 12].x end; Writeln(IntToStr(s)) end.",
     0},
    // 4: a routine holding the loop, called with arrays given to a var parameter in turn and
    // recursively: each entry in another frame, the calls' sites keeping theirs.
    {TP "type TA = array of TP; var a, b: TA; i, s: Longint;\n" SWAP
     "procedure Sort(var v: TA; n: Longint); var i, j: Longint;\n"
     "begin for i := 0 to GetArrayLength(v) - 2 do for j := 0 to GetArrayLength(v) - 2 - i do\n"
     "  if v[j].x > v[j + 1].x then Swap(v[j].x, v[j + 1].x);\n"
     "  if n > 0 then if n mod 2 = 0 then Sort(a, n - 1) else Sort(b, n - 1) end;\n"
     "begin SetArrayLength(a, 9); SetArrayLength(b, 7);\n"
     "for i := 1 to 6 do begin a[i mod 9].x := (i * 37) mod 11; b[i mod 7].x := (i * 13) mod 9; Sort(a, i mod 4) end;\n"
     "for i := 0 to 8 do s := s * 7 + a[i].x; for i := 0 to 6 do s := s * 5 + b[i].x; Writeln(IntToStr(s)) end.",
     0},
    // 5: a function's calls among the inner loop's values, one calling another, its site's frame
    // also taken by a recursion of the same function outside the loop between entries.
    {"var i, j, s: Longint;\n"
     "function Sq(n: Longint): Longint; begin Result := n * n end;\n"
     "function F(n: Longint): Longint; begin Result := Sq(n) mod 17 + 1 end;\n"
     "function Deep(n: Longint): Longint; begin if n <= 0 then Result := F(n) else Result := Deep(n - 1) + F(n) end;\n"
     "begin for i := 1 to 12 do begin for j := 1 to 9 do s := (s + F(j + i)) mod 100003; s := s + Deep(i mod 5) end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // 6: a procedure whose body hands its var parameters on to another, inner loops entered
    // again, exits in the body.
    {TP "var p: array of TP; i, j, n: Longint;\n" SWAP
     "procedure Order(var a, b: Longint); begin if a <= b then exit; Swap(a, b); n := n + 1 end;\n"
     "begin SetArrayLength(p, 16); for i := 0 to 15 do p[i].x := (i * 11) mod 16;\n"
     "for i := 0 to 14 do for j := 0 to 14 - i do Order(p[j].x, p[j + 1].x);\n"
     "Writeln(IntToStr(p[0].x) + ' ' + IntToStr(p[15].x) + ' ' + IntToStr(n)) end.",
     0},
    // 7: the routine the inner loop calls ends the run (a division by zero) at a late entry.
    {TP "var p: array of TP; i, j: Longint;\n"
     "procedure Part(var a, b: Longint); begin a := a + 100 div b; b := b - 1 end;\n"
     "begin SetArrayLength(p, 6); for i := 0 to 5 do p[i].y := 9 - i;\n"
     "for i := 0 to 20 do for j := 0 to 4 do if p[j].x >= 0 then Part(p[j].x, p[j + 1].y) end.",
     EDivideByZero},
    // 8: a routine's loop writing a global, called again from the same site inside a for loop
    // over that global: the kept passes may not write it there.
    {"var g, i, m: Longint;\n"
     "procedure Run; var j: Longint; begin for j := 1 to 4 do g := g + j end;\n"
     "procedure Step; begin Run end;\n"
     "procedure Outer; begin for g := 1 to 2 do if m > 0 then Step end;\n"
     "begin for i := 1 to 3 do begin Step; Outer; Step end; Writeln(IntToStr(g)); m := 1; Step; Outer; Writeln('never') end.",
     EVariableExpected},
};

INSTANTIATE_TEST_SUITE_P(Programs, KeptCallPasses, ::testing::ValuesIn(kCases));

// Quiet countdowns of every length around what one pass takes (a pass's batch cut at each
// statement, the countdown spent inside the called body) and longer ones, stopped at a few calls:
// the passes take the hook's turns, positions and Depth as the token walk does.
TEST(KeptCallPassCountdowns, GiveTheTokenWalksTurnsAtEveryCountdown) {
  scripttest::Comparison how{.maxDepth = 60, .quiets = {}, .stops = {0, 7, 61, 400}};
  for (uint32_t q = 1; q <= 16; ++q) how.quiets.push_back(q);
  for (const uint32_t q : {23u, 47u, 95u, 4095u}) how.quiets.push_back(q);
  for (const char* text :
       {TP "var p: array of TP; i, j, k: Longint;\n" SWAP
        "begin SetArrayLength(p, 14); for k := 1 to 2 do begin for i := 0 to 13 do p[i].x := (i * 7919 + k) mod 15;\n"
        "  for i := 0 to 12 do for j := 0 to 12 - i do if p[j].x > p[j + 1].x then Swap(p[j].x, p[j + 1].x) end;\n"
        "Writeln(IntToStr(p[0].x) + ' ' + IntToStr(p[13].x)) end.",
        TP "var p: array of TP; i, j, n: Longint;\n" SWAP
        "procedure Order(var a, b: Longint); begin if a <= b then exit; Swap(a, b); n := n + 1 end;\n"
        "begin SetArrayLength(p, 12); for i := 0 to 11 do p[i].x := (i * 5) mod 12;\n"
        "for i := 0 to 10 do for j := 0 to 10 - i do Order(p[j].x, p[j + 1].x); Writeln(IntToStr(n)) end."})
    scripttest::CompareBothWays(text, how, nullptr);
}

// A hook procedure that gives an element another record, shrinks the array, changes fields or
// calls the routine itself while an inner loop's kept passes call it.
TEST(KeptCallPassHooks, SeeWhatTheHookLeft) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      TP "var p: array of TP; q: TP; i, j, k, n: Longint;\n" SWAP
      "procedure OnHook; begin n := n + 1; if n mod 7 = 0 then Swap(p[n mod 10].x, p[(n + 3) mod 10].x);\n"
      "  if n mod 11 = 0 then p[n mod 10] := q; if n mod 13 = 0 then p[n mod 10].x := -n end;\n"
      "begin SetArrayLength(p, 10); q.x := 50;\n"
      "for k := 1 to 3 do begin for i := 0 to 9 do p[i].x := (i * 7 + k) mod 10;\n"
      "  for i := 0 to 8 do for j := 0 to 8 - i do if p[j].x > p[j + 1].x then Swap(p[j].x, p[j + 1].x) end;\n"
      "Writeln(IntToStr(p[0].x) + ' ' + IntToStr(p[9].x)) end.",
      TP "var p: array of TP; i, j, k, n: Longint;\n" SWAP
      "procedure OnHook; begin n := n + 1; if (n mod 17 = 0) and (GetArrayLength(p) > 3) then SetArrayLength(p, GetArrayLength(p) - 1);\n"
      "  if n mod 29 = 0 then SetArrayLength(p, 12) end;\n"
      "begin SetArrayLength(p, 12);\n"
      "for k := 1 to 3 do begin for i := 0 to GetArrayLength(p) - 1 do p[i].x := (i * 5 + k) mod 12;\n"
      "  for i := 0 to 10 do for j := 0 to 10 - i do if p[j].x > p[j + 1].x then Swap(p[j].x, p[j + 1].x) end end.",
      "var g, h, i, j, n: Longint;\n" SWAP
      "procedure Add(var a: Longint; d: Longint); begin a := a + d end;\n"
      "procedure OnHook; begin n := n + 1; if n mod 5 = 0 then Add(g, 1000); if n mod 9 = 0 then Swap(g, h) end;\n"
      "begin for i := 1 to 12 do for j := 1 to 6 do begin Add(g, j); if g > h then Swap(g, h) end;\n"
      "Writeln(IntToStr(g) + ' ' + IntToStr(h)) end.",
  });
}

// Near the nesting limit the kept passes end the run where the token walk ends it, entered
// again at other depths (a recursion through a routine holding the loops, a routine called from
// one site at deeper levels).
TEST(KeptCallPassLimits, EndWhereTheTokenWalkEnds) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {TP "var p: array of TP; i, j, k: Longint;\n" SWAP
       "begin SetArrayLength(p, 8); for k := 1 to 3 do begin for i := 0 to 7 do p[i].x := (i * 5 + k) mod 8;\n"
       "for i := 0 to 6 do for j := 0 to 6 - i do if p[j].x > p[j + 1].x then Swap(p[j].x, p[j + 1].x) end end.",
       TP "var p: array of TP; g: Longint;\n" SWAP
       "procedure Deep(n: Longint); var i, j: Longint;\n"
       "begin for i := 0 to 2 do for j := 0 to 3 do if p[j].x < p[j + 1].x then Swap(p[j].x, p[j + 1].x);\n"
       "  p[n mod 5].x := n; if n > 0 then Deep(n - 1) end;\n"
       "begin SetArrayLength(p, 5); Deep(12); Deep(3) end.",
       // The routine holding the loops called from one site at deeper and deeper levels: the same
       // frame each time, its kept passes entered nearer the limit at each call.
       TP "var p: array of TP; g: Longint;\n" SWAP
       "procedure Sorter; var i, j: Longint;\n"
       "begin for i := 0 to 2 do for j := 0 to 3 do if p[j].x < p[j + 1].x then Swap(p[j].x, p[j + 1].x); g := g + 1 end;\n"
       "procedure Via(n: Longint); begin if n > 0 then Via(n - 1) else Sorter end;\n"
       "begin SetArrayLength(p, 5); for g := 0 to 4 do p[g].x := g; g := 0; Via(0); Via(0); Via(2); Via(5); Via(9); Via(14) end."},
      1, 40);
}

#undef TP
#undef SWAP

}  // namespace
