// If statements nested in a branch of another (`else if` chains, an if inside a then part)
// whose conditions or branches read or write elements of arrays, in whole loop passes: a
// binary search over texts, chains of two and three conditions, an element index falling out of
// range in the nested condition or in the nested branch at a late pass (the pass stops before
// the outermost if statement and the tokens raise the error where they raise it, with what the
// enclosing branch wrote before it undone), nested ifs whose branches hold more than one
// statement that may fail and conditions calling the script's functions (left to the tokens).
// Each program runs compiled and as the token walk, unhooked, hooked with stops and quiet
// countdowns, under the hook's events, and at nesting limits.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class ElseIfElementChains : public ::testing::TestWithParam<Case> {};

TEST_P(ElseIfElementChains, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

TEST_P(ElseIfElementChains, GiveTheTokenWalksResultUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

// Keys k1000.. in order, and an array of numbers 0..n-1 scrambled.
#define KEYS                                                                                     \
  "var a: array of string; b: array of Longint; i, j, k, lo, hi, mid, f, s, u: Longint; key: string;\n" \
  "procedure Fill(n: Longint); var q: Longint; begin SetArrayLength(a, n); SetArrayLength(b, n);\n"      \
  "for q := 0 to n - 1 do begin a[q] := 'k' + IntToStr(1000 + q); b[q] := (q * 7) mod 11 end end;\n"

const Case kCases[] = {
    // The binary search: found (break out of the while loop) or narrowed either way.
    {KEYS "begin Fill(100); for k := 1 to 300 do begin key := 'k' + IntToStr(1000 + (k * 7) mod 130); lo := 0;\n"
          "hi := 99; while lo <= hi do begin mid := (lo + hi) div 2; if a[mid] = key then begin f := f + 1; break end\n"
          "else if a[mid] < key then lo := mid + 1 else hi := mid - 1 end end; Writeln(IntToStr(f)) end.",
     0},
    // The same without break: the found case ends the loop by its bounds.
    {KEYS "begin Fill(60); for k := 1 to 200 do begin key := 'k' + IntToStr(1000 + (k * 3) mod 70); lo := 0;\n"
          "hi := 59; while lo <= hi do begin mid := (lo + hi) div 2; if a[mid] = key then begin f := f + mid;\n"
          "lo := hi + 1 end else if a[mid] < key then lo := mid + 1 else hi := mid - 1 end end;\n"
          "Writeln(IntToStr(f)) end.",
     0},
    // The nested condition's index out of range at a late pass (i + 1 reaches the length).
    {KEYS "begin Fill(20); for i := 0 to 19 do if b[i] = 3 then s := s + 1 else if b[i + 1] > 5 then s := s + 10\n"
          "else s := s + 100; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // Three conditions deep, the third failing late, a statement before each nested if that
    // the failing pass must undo (s written before the failing condition).
    {KEYS "begin Fill(30); for i := 1 to 400 do begin j := i mod 37; if b[j mod 30] = 0 then u := u + 1\n"
          "else begin s := s + 1; if b[j mod 29] > 8 then u := u + 2 else begin s := s + 2; if b[j] < 4 then\n"
          "u := u + 3 else u := u - 1 end end end; Writeln(IntToStr(s) + ' ' + IntToStr(u)) end.",
     script::EOutOfRange},
    // The nested branch writes an element out of range late; the enclosing branch's statement
    // before it undone.
    {KEYS "begin Fill(10); for i := 0 to 40 do if b[i mod 10] = 0 then u := u + 1 else begin s := s + i;\n"
          "if b[i mod 10] > 3 then b[i div 3] := b[i div 3] + 1 else u := u + 2 end;\n"
          "Writeln(IntToStr(s) + ' ' + IntToStr(u) + ' ' + IntToStr(b[0] + b[9])) end.",
     script::EOutOfRange},
    // An if inside a then part, elements on both levels; every pass in range.
    {KEYS "begin Fill(50); for k := 1 to 20 do for i := 0 to 48 do if b[i] > 2 then if b[i + 1] > b[i] then\n"
          "s := s + b[i + 1] - b[i] else u := u + 1; Writeln(IntToStr(s) + ' ' + IntToStr(u)) end.",
     0},
    // A nested branch with two statements that may fail: left to the tokens, the same result.
    {KEYS "begin Fill(12); for i := 0 to 40 do if b[i mod 12] = 1 then s := s + 1 else if b[i mod 12] > 4 then\n"
          "begin b[i mod 12] := b[i mod 12] - 1; b[i div 3] := b[i div 3] + 1 end; Writeln(IntToStr(s) + ' ' +\n"
          "IntToStr(b[0] + b[11])) end.",
     script::EOutOfRange},
    // A nested condition calling the script's function beside an element: the function must not
    // run twice, so the tokens take it; the same result and the same count of calls.
    {KEYS "function G(x: Longint): Longint; begin u := u + 1; Result := x mod 5 end;\n"
          "begin Fill(15); for i := 0 to 20 do if b[i mod 15] = 2 then s := s + 1 else if G(i) > b[i] then\n"
          "s := s + 3; Writeln(IntToStr(s) + ' ' + IntToStr(u)) end.",
     script::EOutOfRange},
    // A repeat loop and a routine's local arrays: an else-if chain over texts and numbers.
    {"var r: Longint; function Grade(n: Longint): Longint; var w: array of string; v: array of Longint; q, c: Longint;\n"
     "begin SetArrayLength(w, 4); SetArrayLength(v, 4); w[0] := 'A'; w[1] := 'B'; w[2] := 'C'; w[3] := 'D';\n"
     "for q := 0 to 3 do v[q] := q * q; q := 0; repeat q := q + 1; if w[q mod 4] = 'A' then c := c + v[q mod 4]\n"
     "else if w[q mod 4] = 'B' then c := c + 2 else if v[q mod 4] > 5 then c := c * 2 mod 1009 else c := c - 1;\n"
     "until q >= n; Result := c end;\n"
     "begin r := Grade(300); Writeln(IntToStr(r) + ' ' + IntToStr(Grade(5))) end.",
     0},
    // Records exchanged whole in a nested if's branch (found and checked all before any copy),
    // sorted by a number then by a name; and the same with an index out of range late.
    {"type TP = record name: string; n: Longint; end; var a: array of TP; t: TP; i, j, m: Longint; s: string;\n"
     "begin m := 40; SetArrayLength(a, m); for i := 0 to m - 1 do begin a[i].name := 'n' + IntToStr((i * 7919) mod 101);\n"
     "a[i].n := i mod 6 end; for i := 0 to m - 2 do for j := 0 to m - 2 - i do if a[j].n <> a[j + 1].n then begin\n"
     "if a[j].n > a[j + 1].n then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end end\n"
     "else if a[j].name > a[j + 1].name then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     "for i := 0 to m - 1 do s := s + a[i].name + IntToStr(a[i].n) + ' '; Writeln(s) end.",
     0},
    {"type TP = record name: string; n: Longint; end; var a: array of TP; t: TP; i, j, m: Longint;\n"
     "begin m := 30; SetArrayLength(a, m); for i := 0 to m - 1 do begin a[i].name := 'n' + IntToStr((i * 13) mod 31);\n"
     "a[i].n := i mod 4 end; for i := 0 to m - 2 do for j := 0 to m - 2 - i do if a[j].n = 0 then a[j].n := 5\n"
     "else if a[j].n > a[j + 1].n then begin t := a[j]; a[j] := a[j + 1]; a[j + 1 + j div 9 * 40] := t end;\n"
     "Writeln(a[0].name + a[m - 1].name) end.",
     script::EOutOfRange},
    // Fields of records held in an array in the nested condition, out of range late.
    {"type TP = record x, y: Longint; end; var p: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(p, 8); for i := 0 to 7 do begin p[i].x := i mod 3; p[i].y := i * 2 end;\n"
     "for i := 0 to 200 do if p[i mod 8].x = 0 then s := s + 1 else if p[i div 24].y > 6 then s := s + 5\n"
     "else s := s - 1; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
};

INSTANTIATE_TEST_SUITE_P(Programs, ElseIfElementChains, ::testing::ValuesIn(kCases));

// The hook's procedure changes the arrays between the passes' batches: an element rewritten, the
// array shrunk under the nested condition's index, the keys replaced.
TEST(ElseIfElementChainsUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      KEYS "var h: Longint; procedure OnHook; begin h := h + 1; if h mod 41 = 0 then b[h mod 20] := 3 end;\n"
           "begin Fill(20); for k := 1 to 100 do for i := 0 to 18 do if b[i] = 3 then s := s + 1\n"
           "else if b[i + 1] > 5 then s := s + 10 else s := s + 100; Writeln(IntToStr(s) + ' ' + IntToStr(h)) end.",
      KEYS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 700 then SetArrayLength(b, 5) end;\n"
           "begin Fill(20); for k := 1 to 100 do for i := 0 to 18 do if b[i mod 5] = 3 then s := s + 1\n"
           "else if b[i + 1] > 5 then s := s + 10 else s := s + 100; Writeln(IntToStr(s)) end.",
      KEYS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 400 then Fill(30) end;\n"
           "begin Fill(50); for k := 1 to 200 do begin key := 'k' + IntToStr(1000 + (k * 7) mod 60); lo := 0;\n"
           "hi := 49; while lo <= hi do begin mid := (lo + hi) div 2; if a[mid] = key then begin f := f + 1; break end\n"
           "else if a[mid] < key then lo := mid + 1 else hi := mid - 1 end end; Writeln(IntToStr(f)) end.",
  });
}

// A recursion whose every level runs such a chain, ending at the nesting limit; and small limits.
TEST(ElseIfElementChainsAtNestingLimits, GiveTheTokenWalksResult) {
  const char* deep =
      KEYS "procedure Rec(d: Longint); var q: Longint; begin for q := 0 to 18 do if b[q] = d mod 11 then\n"
           "s := s + 1 else if b[q + 1] > 5 then u := u + d else s := s - 1; Rec(d + 1) end;\n"
           "begin Fill(20); Rec(0) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(deep, scripttest::kLoopPassRuns);
  scripttest::ExpectTheTokenWalksResultAtSmallLimits(
      KEYS "begin Fill(20); for i := 0 to 19 do if b[i] = 3 then s := s + 1 else if b[i + 1] > 5 then s := s + 10\n"
           "else if a[i + 1] < 'k1005' then s := s + 100; Writeln(IntToStr(s)) end.");
}

}  // namespace
