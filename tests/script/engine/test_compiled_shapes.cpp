// Statements of several shapes that run compiled (case statements of integer labels, REAL and
// DOUBLE arithmetic, Trunc and Round among numbers, break and continue in loops of routines,
// recursion) give what the token reading gives. Each program runs with compiled statement
// lists and with every list read from the tokens, with the standard library, with and without
// a hook that records every position and Depth it is called with (and stops the run at its
// n-th call or asks to be skipped for a few statements): lines, error code and position,
// variables and hook calls must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::Outcome;

Outcome RunOnce(const std::string& text, bool compiled, bool hooked, int32_t maxDepth, int32_t stopAt,
                uint32_t quiet) {
  return scripttest::RunRecorded(text, {.compiled = compiled, .hooked = hooked, .maxDepth = maxDepth,
                                        .stopAt = stopAt, .quiet = quiet, .uses = scripttest::StdLibSystemUnit});
}

struct Case {
  const char* text;
  int32_t maxDepth;
  uint16_t code;  // the error code both runs end with
};

constexpr int32_t kDeep = 2147483647;

class CompiledShapes : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledShapes, MatchTheTokens) {
  const Case& c = GetParam();
  {
    const Outcome a = RunOnce(c.text, true, false, c.maxDepth, 0, 0);
    const Outcome b = RunOnce(c.text, false, false, c.maxDepth, 0, 0);
    scripttest::ExpectSameOutcome(a, b, std::string(c.text) + " without a hook");
    EXPECT_EQ(a.code, c.code) << c.text;
  }
  // Without a stop the run ends by itself; one that would not is stopped at 10^5 calls.
  for (int32_t stopAt : {100000, 1, 2, 3, 5, 8, 13, 21, 34}) {
    for (uint32_t quiet : {0u, 2u, 7u, 1000u}) {
      const Outcome a = RunOnce(c.text, true, true, c.maxDepth, stopAt, quiet);
      const Outcome b = RunOnce(c.text, false, true, c.maxDepth, stopAt, quiet);
      const std::string where = std::string(c.text) + " stop at " + std::to_string(stopAt) + " quiet " +
                                std::to_string(quiet);
      scripttest::ExpectSameOutcome(a, b, where);
      if (stopAt == 100000) EXPECT_EQ(a.code, c.code) << where;
    }
  }
}

const Case kCases[] = {
    // case statements in loops: literal labels (signed, hexadecimal, several per branch, one
    // that matches twice), blocks, nested ifs and cases as branches, with and without else
    {"var i, s: Longint; begin for i := 1 to 60 do case i mod 5 of 0: s := s + i; 1, 2: s := s - 1; "
     "3: begin s := s + 2; s := s * 1 end else s := s + 1 end; Writeln(IntToStr(s)) end.",
     kDeep, 0},
    {"var i, s, t: Longint; begin for i := 1 to 40 do case i mod 4 - 1 of -1: s := s + 1; 0, $2: t := t + i; "
     "2: s := s + 100; 1: if i > 20 then s := s - i else t := t - 1 end; Writeln(IntToStr(s) + ' ' + IntToStr(t)) "
     "end.",
     kDeep, 0},
    {"var i, j, s: Longint; begin for i := 1 to 30 do begin case i mod 3 of 0: case i mod 2 of 0: s := s + 1; "
     "1: s := s + 10 end; 1: for j := 1 to 3 do s := s + j else begin s := s - 1; if s < 0 then s := 0 end end; "
     "s := s + 1 end; Writeln(IntToStr(s)) end.",
     kDeep, 0},
    {"var i, s: Longint; procedure P(k: Longint); begin s := s + k end; begin i := 0; while i < 25 do begin "
     "i := i + 1; case i mod 3 of 0: P(i); 1: s := s - 1 end end; Writeln(IntToStr(s)) end.",
     kDeep, 0},
    // the same statement reaching the nesting limit, and labels the plan does not take
    {"var i, s: Longint; begin begin for i := 1 to 9 do case i mod 2 of 0: s := s + 1; 1: begin s := s - 1 end "
     "end end end.",
     3, 32778},
    {"var i, s: Longint; begin begin for i := 1 to 9 do case i mod 2 of 0: s := s + 1; 1: begin s := s - 1 end "
     "end end end.",
     4, 0},
    {"var i, s, k: Longint; t: string; begin k := 2; for i := 1 to 12 do begin case i mod 4 of k: s := s + 1; "
     "1 + 2: s := s + 5 end; t := 'b'; case t of 'a': s := 0; 'b': s := s + 1 end end; Writeln(IntToStr(s)) end.",
     kDeep, 0},
    {"var i, s: Longint; e: Extended; begin for i := 1 to 10 do begin e := i / 2; case e of 1: s := s + 1; "
     "2.5: s := s + 7 end end; Writeln(IntToStr(s)) end.",
     kDeep, 0},
    // an if statement in a branch whose branches the passes cannot take: run as the list runs it
    {"var i, s: Longint; t, u: string; begin for i := 1 to 10 do begin t := t + 'a'; case i mod 4 of 0: "
     "if s = 0 then s := i else u := 'q'; 1: s := s end end; Writeln(t + ' ' + u + IntToStr(s)) end.",
     kDeep, 0},
    {"var i, s: Longint; x, y: Real; t, u: string; begin x := 1.5; y := 0.25; i := 0; while i < 10 do begin "
     "i := i + 1; t := t + Chr(97 + i mod 5); case (i + s) mod 4 of 0: if (x >= y) or (s = 1) then u := t else "
     "u := Copy(t, 2, 1); 1, 1: begin s := s + i mod 1; end end; end; Writeln(IntToStr(s) + ' ' + t + ' ' + u) end.",
     kDeep, 0},
    // a break or continue met as a label, and an error inside a branch
    {"var i, s: Longint; begin for i := 1 to 10 do case i mod 2 of 0: break; 1: s := s + 1 end end.", kDeep, 15},
    {"var i, s: Longint; begin for i := 1 to 10 do case i mod 3 of 0: s := s div (i - 6); 1: s := s + 1 end end.",
     kDeep, 32771},
    // REAL and DOUBLE arithmetic rounded as the operators round it, EXTENDED beside it, Trunc
    // and Round among the numbers
    {"var x, y, acc: Real; d: Double; e: Extended; i, n, m: Longint; begin for i := 1 to 50 do begin x := i / 7; "
     "y := (x * 0.1 + 1.3) * x - 3; acc := acc + y / 3; d := acc * 1.1 - x; e := d - x * y; "
     "n := Trunc(acc) mod 1000 + Round(y * 10); m := Trunc(-e * 1000.5) end; "
     "Writeln(IntToStr(n) + ' ' + IntToStr(m)) end.",
     kDeep, 0},
    {"var x, y: Real; i, n: Longint; begin for i := 1 to 30 do begin x := 0.1 * i + x; if x > y then y := x - 0.3; "
     "n := n + Trunc(x * 1e9) mod 7; if y >= 10.5 then break end; Writeln(IntToStr(n)) end.",
     kDeep, 0},
    {"var x, acc: Real; i: Longint; begin for i := 1 to 40 do begin x := i; acc := acc + x / (i - 20) end end.",
     kDeep, 32771},
    {"var x: Real; i, n: Longint; begin for i := 1 to 20 do begin x := i * 1e9; n := Trunc(x) + Trunc(-x) end; "
     "Writeln(IntToStr(n)) end.",
     kDeep, 0},
    {"var f: Single; x: Real; i: Longint; begin for i := 1 to 20 do begin f := f + 0.1; x := x + f end end.", kDeep,
     0},
    {"var x: Real; s: string; i: Longint; begin for i := 1 to 5 do begin x := x + 1.5; s := s + 'a'; "
     "x := x + s end end.",
     kDeep, 14},
    // strings compared, Length, Copy and Pos among the numbers, BOOLEAN and/or (and on
    // integers, which are bit operations)
    {"var i, s: Longint; a, b: string; begin a := 'alpha'; b := 'beta'; for i := 1 to 40 do begin "
     "if (a < b) and (Length(a) + i mod 3 > 5) then s := s + 1; if Copy(b, 1, 2) = 'be' then s := s + 2 else "
     "s := s - 1; if (b >= a) or (i > 30) then s := s + Pos('ta', b) end; Writeln(IntToStr(s)) end.",
     kDeep, 0},
    {"var i, s: Longint; t, u: string; begin u := 'xxxxxxxxxxxx'; for i := 1 to 30 do begin t := t + 'x'; "
     "if (Length(t) > 10) and (t <> u) then s := s + 1; if Copy(t, 3, 40) = '' then s := s + 100; "
     "if (i and 1) = 0 then s := s - 1 end; Writeln(IntToStr(s)) end.",
     kDeep, 0},
    {"var i, s: Longint; a: string; c: Char; begin a := Chr(200) + 'q'; c := 'b'; for i := 1 to 20 do begin "
     "if a > 'z' then s := s + 1; if (a = '') or (Copy(a, i, 1) < 'r') then s := s + 10; if a > c then s := s + 1000 "
     "end; Writeln(IntToStr(s)) end.",
     kDeep, 0},
    {"var i, s: Longint; a: string; c: Char; begin a := 'pq'; c := 'b'; for i := 1 to 20 do begin "
     "if a > 'p' then s := s + 1; if i > 12 then if c > a then s := s + 1000 end; Writeln(IntToStr(s)) end.",
     kDeep, 14},
    // while and repeat in routines, with break and continue in blocks of their branches
    {"var r: Longint; procedure P(var total: Longint); var i: Longint; begin i := 0; while i < 300 do begin "
     "i := i + 1; if i mod 3 = 0 then begin total := total - 1; continue end; total := total + i; "
     "if total > 20000 then begin total := 0; break end end end; begin P(r); Writeln(IntToStr(r)) end.",
     kDeep, 0},
    {"var r: Longint; procedure P(var total: Longint); var i: Longint; begin i := 0; repeat i := i + 1; "
     "if i mod 4 = 1 then continue; total := total + i; if i > 50 then break until i > 100 end; "
     "begin P(r); Writeln(IntToStr(r)) end.",
     kDeep, 33},
    // recursion from the main block and in loops
    {"var r: Longint; function Fib(n: Longint): Longint; begin if n < 2 then Result := n else "
     "Result := Fib(n - 1) + Fib(n - 2) end; begin r := Fib(12); Writeln(IntToStr(r)) end.",
     kDeep, 0},
    {"var i, r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin for i := 1 to 3 do r := (r + S(40)) mod 100000; Writeln(IntToStr(r)) end.",
     kDeep, 0},
    {"var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin r := S(300) end.",
     1000, 0},
    {"var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin r := S(600) end.",
     1000, 32778},
    // if statements of routines' lists: nested, with blocks, exit, repeat and try around and
    // in their branches, a condition that fails, the nesting limit near
    {"var r, k, m: Longint; procedure P(n: Longint); begin if n > 3 then if n mod 2 = 0 then r := r + n else "
     "r := r - 1 else begin r := r * 2; if r > 1000 then exit end; if n < 0 then r := 0 else m := m + 1 end; "
     "begin for k := 1 to 3 do P(k); r := 1; P(2); P(5); P(6); P(1); Writeln(IntToStr(r) + ' ' + IntToStr(k)) end.",
     kDeep, 0},
    {"var r: Longint; procedure P(n: Longint); begin if n > 0 then repeat n := n - 1; r := r + 1 until n = 0; "
     "if n = 0 then begin try if r > 2 then r := r * 10; except r := 0 end end end; "
     "begin P(3); P(0); P(1); Writeln(IntToStr(r)) end.",
     kDeep, 0},
    {"var r: Longint; procedure P(n: Longint); begin if n = 0 then try if r > 2 then r := r * 10 except r := 0 end "
     "end; begin r := 1; P(0); r := 3; P(0) end.",
     kDeep, 44},
    {"var r: Longint; procedure P(n: Longint); begin if r div n > 1 then r := r + 1 else r := r + 2 end; "
     "begin r := 5; P(2); P(1); P(0) end.",
     kDeep, 32771},
    {"var r: Longint; x: Real; procedure P(n: Longint); begin x := n / 3; if x > 1.5 then r := r + 1 else "
     "if x >= 0.3333333333333333 then r := r + 10 end; begin P(1); P(5); P(4); Writeln(IntToStr(r)) end.",
     kDeep, 0},
    {"var r: Longint; procedure P(n: Longint); begin if n > 0 then P(n - 1) else r := r + 1 end; "
     "begin P(3); P(20) end.",
     12, 32778},
    {"var r: Longint; procedure P(n: Longint); begin if n > 0 then P(n - 1) else r := r + 1 end; "
     "begin P(3); P(20) end.",
     44, 0},
    // functions of numbers only, worked out on plain integers: at the nesting limit and on
    // either side of it, mutual recursion, parameters assigned, blocks, a division by zero
    // deep inside, and functions of other shapes beside them
    {"var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin r := S(497); Writeln(IntToStr(r)) end.",
     1000, 0},
    {"var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin r := S(498); Writeln(IntToStr(r)) end.",
     1000, 0},
    {"var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin r := S(499); Writeln(IntToStr(r)) end.",
     1000, 32778},
    {"var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin begin r := S(497) end; Writeln(IntToStr(r)) end.",
     1000, 0},
    {"var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin begin r := S(498) end; Writeln(IntToStr(r)) end.",
     1000, 0},
    {"var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin begin begin r := S(498) end end; Writeln(IntToStr(r)) end.",
     1000, 32778},
    {"var r: Longint; function Fib(n: Longint): Longint; begin if n < 2 then Result := n else "
     "Result := Fib(n - 1) + Fib(n - 2) end; begin r := Fib(15); Writeln(IntToStr(r)) end.",
     20, 32778},
    {"var r: Longint; function A(n: Longint): Longint; begin if n = 0 then Result := 1 else Result := B(n - 1) end; "
     "function B(n: Longint): Longint; begin if n = 0 then Result := 0 else Result := A(n - 1) end; "
     "begin r := A(7) + B(8) * 10 + A(-0); Writeln(IntToStr(r)) end.",
     kDeep, 0},
    {"var r: Longint; function D(n: Longint): Longint; begin if n = 0 then Result := 10 div n else "
     "Result := D(n - 1) + 1 end; begin r := 5; r := D(6) end.",
     kDeep, 32771},
    {"var r, i: Longint; function G(a, b: Longint): Longint; begin a := a * 2; if a > b then begin Result := a - b; "
     "if Result > 5 then Result := 5 end else begin b := b - a; Result := G(a, b) + 1 end end; "
     "begin for i := 1 to 6 do r := r * 3 + G(i, 40 - i) mod 7; Writeln(IntToStr(r)) end.",
     kDeep, 0},
    {"var r, g: Longint; function H(n: Longint): Longint; begin if n > 0 then Result := H(n - 1) + g else "
     "Result := -2147483647 - (n * n) div 3 end; function K(n: Longint): Longint; var q: Longint; begin q := n; "
     "if q > 3 then exit; Result := q * 2147483647 end; begin g := 3; r := H(4) + K(2) + K(5) + H(0 - 2); "
     "Writeln(IntToStr(r)) end.",
     kDeep, 0},
    {"var r: Longint; function P(n: Longint): Longint; begin if (n > 10) or (n < -10) and (n <> 0) then "
     "Result := n mod 7 - -n div 3 else Result := P(n * 2 + 1) - P(n * 3 - 1) * 2 end; "
     "begin r := P(1) + P(-2) + P($7FFFFFFF); Writeln(IntToStr(r)) end.",
     kDeep, 0},
    // a routine with a local loop calling a function
    {"var r: Longint; function Sq(x: Longint): Longint; begin Result := x * x mod 97 end; "
     "procedure P(var acc: Longint); var i: Longint; begin for i := 1 to 200 do acc := (acc + Sq(i)) mod 1000003 end; "
     "begin P(r); Writeln(IntToStr(r)) end.",
     kDeep, 0},
};
INSTANTIATE_TEST_SUITE_P(Programs, CompiledShapes, ::testing::ValuesIn(kCases));

// A recursion deeper than the native stack holds, without a limit of nesting: it ends with
// 32778 whichever way it runs (where it stops differs, each way taking its own stack), and
// nothing is assigned.
TEST(CompiledShapesDeep, EndsAtTheStackLimit) {
  const char* text =
      "var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
      "Result := n + S(n - 1) end; begin r := 7; r := S(6000) end.";
  for (const bool compiled : {true, false}) {
    const Outcome o = RunOnce(text, compiled, false, kDeep, 0, 0);
    EXPECT_EQ(o.code, 32778) << compiled;
    EXPECT_EQ(o.depthAfter, 0) << compiled;
    EXPECT_NE(std::find(o.variables.begin(), o.variables.end(), "R=7"), o.variables.end()) << compiled;
  }
}

// Trunc of numbers a double cannot hold: the whole part of the EXTENDED itself, clamped to
// LONGINT, the same compiled and from the tokens.
TEST(CompiledShapesTrunc, TakesTheExtendedValue) {
  const char* text =
      "var e: Extended; i, n: Longint; s: string; begin for i := 1 to 8 do begin case i of "
      "1: e := 3 - 2e-19; 2: e := 2e-19 - 3; 3: e := 1 - 2e-19; "
      "4: e := 2147483647.75; 5: e := -2147483648.75; 6: e := 1e20; 7: e := -1e20; 8: e := 4503599627370495.5 end; "
      "n := Trunc(e); s := s + IntToStr(n) + ' ' end; Writeln(s) end.";
  const std::vector<std::string> want = {"2 -2 0 2147483647 -2147483648 2147483647 -2147483648 2147483647 "};
  for (const bool compiled : {true, false}) {
    const Outcome o = RunOnce(text, compiled, false, kDeep, 0, 0);
    EXPECT_EQ(o.code, 0) << compiled;
    EXPECT_EQ(o.lines, want) << compiled;
  }
}

}  // namespace
