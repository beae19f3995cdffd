// Whole passes of loops whose statements are BOOLEAN assignments of and/or/not, else-if chains,
// quick number assignments (a variable or a literal, at most one operation) and if statements
// run without the general dispatch: the same values, errors, hook calls and Depth as the token
// walk, unhooked, hooked with stops at many calls and the countdown given in many sizes, and
// at small nesting limits.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::Comparison;
using scripttest::ExpectTheTokenWalksResult;
using scripttest::TokenWalkCase;

const TokenWalkCase kHookedPasses[] = {
    // The chains of the benchmark's shape, and with the variables' roles swapped.
    {"var i, a, b, s: Longint; ok: Boolean;\n"
     "begin for i := 1 to 300 do begin a := i mod 17; b := i mod 23;\n"
     "  ok := ((a > 3) and not (b < 5)) or ((a = b) and (i mod 2 = 0));\n"
     "  if ok and not ((a + b) mod 4 = 1) then s := s + 1 else if not ok or (a > b) then s := s + 2 end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    {"var i, a, b, s: Longint; ok, no: Boolean;\n"
     "begin for i := 300 downto 1 do begin a := i mod 7; b := i div 9; no := not (a < b);\n"
     "  ok := no or (a = 2) and not no;\n"
     "  if not ok then s := s - a else if ok and no then s := s + b else if a = 0 then s := s * 2 else s := s + 1;\n"
     "  if not no then s := s + 3 end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // A BOOLEAN variable as the whole condition, and flipped; a BYTE and a BOOLEAN given quick values.
    {"var i, s: Longint; f, g: Boolean; y: Byte;\n"
     "begin for i := 1 to 250 do begin f := i mod 3 = 0; g := f; y := i * 3;\n"
     "  if f then s := s + i else s := s - 1; if not g then s := s + y end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(y)) end.",
     0},
    // Quick divisions by -1 (INT_MIN wraps as the token walk wraps it) and by other literals.
    {"var i, m, q, r: Longint;\n"
     "begin m := -2147483647 - 1; for i := 1 to 120 do begin q := m div -1; r := i mod -1; m := m + i;\n"
     "  q := q + i div -7; r := r + i mod 5 end;\n"
     "  Writeln(IntToStr(q) + ' ' + IntToStr(r) + ' ' + IntToStr(m)) end.",
     0},
    // A repeat inside a for loop, its body an if statement with an else.
    {"var i, n, steps, total: Longint;\n"
     "begin for i := 1 to 60 do begin n := i; steps := 0;\n"
     "  repeat if n mod 2 = 0 then n := n div 2 else n := 3 * n + 1; steps := steps + 1 until n <= 1;\n"
     "  total := total + steps end; Writeln(IntToStr(total)) end.",
     0},
    // A while loop of a routine with continue and break, its flags BOOLEAN.
    {"var r: Longint; done: Boolean;\n"
     "procedure P(var total: Longint); var i: Longint; odd: Boolean; begin i := 0; while i < 400 do begin i := i + 1;\n"
     "  odd := i mod 2 = 1; if odd and (i mod 3 = 0) then begin total := total - 1; continue end;\n"
     "  total := total + i; if total > 20000 then begin total := 0; done := true; break end end end;\n"
     "begin P(r); Writeln(IntToStr(r)) end.",
     0},
    {"var i, s, t: Longint;\n"
     "begin for i := 1 to 400 do begin if i mod 3 = 0 then begin s := s + i; t := t + 1 end else begin\n"
     "  s := s - 1; if s < -5 then s := 0 end; if t > 50 then break end; Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // Errors inside the chains: a division by zero on the right of an and whose left is false,
    // and in an else-if condition reached late.
    {"var i, b, s: Longint; ok: Boolean;\n"
     "begin b := 3; for i := 1 to 200 do begin ok := (i > 1000) and (10 div b = 1); if i = 150 then b := 0;\n"
     "  if ok then s := s + 1 else s := s + 2 end; Writeln(IntToStr(s)) end.",
     32771},
    {"var i, b, s: Longint;\n"
     "begin b := 41; for i := 1 to 200 do begin b := b - 1;\n"
     "  if i mod 2 = 0 then s := s + 1 else if (i mod b = 0) or not (s > 0) then s := s + 2 end; Writeln(IntToStr(s)) end.",
     32771},
};

TEST(HookedPasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  Comparison how;
  how.quiets = {0, 1, 2, 5, 40, 5000};
  how.stops = {-1, 0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610};
  for (const TokenWalkCase& c : kHookedPasses) ExpectTheTokenWalksResult(c, how);
}

TEST(HookedPasses, AgreeWithTheTokenWalkAtSmallNestingLimits) {
  Comparison how;
  how.quiets = {0, 5000};
  how.stops = {-1, 0, 7};
  for (const TokenWalkCase& c : kHookedPasses)
    scripttest::ExpectTheTokenWalksResultAtLimits(c.text, {3, 4, 5, 6, 8, 12, 20}, how);
}

}  // namespace
