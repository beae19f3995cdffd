// Statement lists run from their compiled form after the first reading. Each program here runs
// twice, once with compiled statement lists and once with every list read from the tokens,
// under a hook that records every position it is called with (and, in further runs, stops the
// run at its n-th call or asks to be skipped for a few statements), and both runs must give
// the same lines, error code, error position, variables and hook positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::Outcome;

Outcome RunOnce(const std::string& text, bool compiled, int32_t maxDepth, int32_t stopAt, uint32_t quiet) {
  return scripttest::RunRecorded(text, {.compiled = compiled, .hooked = true, .maxDepth = maxDepth, .stopAt = stopAt,
                                        .quiet = quiet, .uses = scripttest::PrintingSystemUnit});
}

struct Case {
  const char* text;
  int32_t maxDepth;
  uint16_t code;  // the error code both runs end with
};

constexpr int32_t kDeep = 2147483647;

class CompiledStatementLists : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledStatementLists, MatchTheTokens) {
  const Case& c = GetParam();
  // Without a stop the run ends by itself; one that would not is stopped at its 3,000th hook
  // call (10^5 calls made each such program take a minute in the sanitizer build).
  const int32_t last = c.code == 255 ? 3000 : 100000;
  for (int32_t stopAt : {last, 1, 2, 3, 5, 8, 13, 21}) {
    for (uint32_t quiet : {0u, 2u, 7u}) {
      const Outcome a = RunOnce(c.text, true, c.maxDepth, stopAt, quiet);
      const Outcome b = RunOnce(c.text, false, c.maxDepth, stopAt, quiet);
      const std::string where = std::string(c.text) + " stop at " + std::to_string(stopAt) + " quiet " +
                                std::to_string(quiet);
      scripttest::ExpectSameOutcome(a, b, where);
      if (stopAt == last) EXPECT_EQ(a.code, c.code) << where;
    }
  }
}

const Case kCases[] = {
    // the numbers of a loop body, wrapping at 32 bits, EXTENDED and BOOLEAN results
    {"var s, i: Longint; r: Extended; begin for i := 1 to 20 do begin s := s + i mod 7; r := r + i * 0.5 end; "
     "Writeln(IntToStr(s)) end.",
     kDeep, 0},
    {"var x, i: Longint; begin x := 2147483600; for i := 1 to 5 do begin x := x + 20; "
     "x := -x * -3 mod 1000 - 2147483647 - 2 * i; x := - - x end; Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var e, f: Extended; i: Longint; begin for i := 1 to 6 do begin e := e + i / 3 - 1.25; f := -e * e + i; "
     "e := e - f / 7 end end.",
     kDeep, 0},
    {"var c, d: Boolean; x, i: Longint; e: Extended; begin for i := 1 to 4 do begin e := e + 0.5; c := e > i; "
     "x := x + 1; d := x = i; c := i < 2.5; d := 1 < 2 end; if c then Writeln('t') end.",
     kDeep, 0},
    {"var x, i, y: Longint; begin for i := -3 to 3 do begin x := (i * 7) div 2; y := (i * 7) mod 2; "
     "x := x + -2147483647 div -1 end end.",
     kDeep, 0},
    // errors inside a compiled list, at their positions
    {"var x, i: Longint; begin for i := 1 to 5 do begin x := x + 1; x := 10 div (i - 3); x := x + 1 end end.", kDeep,
     32771},
    {"var x, i: Longint; begin for i := 1 to 5 do begin x := x + 1; x := 10 div (i - i); x := x + 1 end end.", kDeep,
     32771},
    {"var x, i: Longint; begin for i := 1 to 5 do begin x := x + 1; x := x mod (i - i) end end.", kDeep, 32771},
    {"var e: Extended; i: Longint; begin for i := 1 to 5 do begin e := e + 1; e := e / (i - 2) end end.", kDeep, 32771},
    {"var x, i: Longint; e: Extended; begin for i := 1 to 5 do begin x := x + 1; x := x + e end end.", kDeep, 14},
    {"var x, i: Longint; begin for i := 1 to 3 do begin x := x + i; i := i + 1 end end.", kDeep, 18},
    {"var x, i: Longint; begin for i := 1 to 3 do begin x := x + i; y := 1 end end.", kDeep, 3},
    {"var x, y: Longint; begin x := x + 1; y := ; end.", kDeep, 15},
    {"var x, y: Longint; begin x := x + 1; y := 2; else end.", kDeep, 12},
    {"var x: Longint; begin repeat x := x + 1; x := x + 2 end end.", kDeep, 33},
    {"var x: Longint; begin x := x + 1; until end.", kDeep, 26},
    {"var x: Longint; begin x := x + 1; x := x + 2", kDeep, 8},
    {"var x: Longint; begin x := x + 1 x := x + 2 end.", kDeep, 0},
    {"var x: Longint; begin begin x := x + 1; x := x * 3 end; end", kDeep, 21},
    // the for loop's own rules
    {"var b: Byte; x: Longint; begin for b := 0 to 300 do begin x := x + 1; x := x * 1 end; "
     "Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var i, x: Longint; begin i := 1; for i := 1 to i + 2 do begin x := x * 10 + i; x := x + 0 end; "
     "Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var i, x: Longint; begin for i := 1 to 0 do begin x := 1; x := 2 end; Writeln(IntToStr(i)) end.", kDeep, 0},
    {"var i, x: Longint; begin for i := 5 downto 1 do begin x := x * 10 + i; if i = 4 then continue; "
     "x := x + 1; if i = 2 then break; x := x - 1 end; Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var i, j, x: Longint; begin for i := 1 to 3 do for j := i to 3 do begin x := x + i * j; x := x - 1 end end.",
     kDeep, 0},
    // while, repeat, if, case and single statements
    {"var i, x: Longint; begin while True do begin i := i + 1; x := x + i; if i > 5 then break; x := x * 2; "
     "if i = 2 then continue; x := x - 1 end; Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var i, x: Longint; begin repeat i := i + 1; x := x + i * 2 until i >= 4; repeat x := x - 1; "
     "if x < 5 then break; x := x - 1 until False; Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var i, x: Longint; begin repeat x := x + 1; if x > 3 then x := x + 10 x := x + 1 until x > 20 end.", kDeep, 26},
    {"var i, x: Longint; begin for i := 1 to 5 do x := x + i; if x > 3 then x := x - 1 else x := x + 1; "
     "for i := 1 to 4 do case i of 1: x := x + 1; 2: begin x := x * 3; x := x - 1 end; 3: x := x * 2 x := x + 1 "
     "else x := 0 end; Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var i, x: Longint; begin for i := 1 to 3 do if i > 1 then begin x := x + i; x := x * 2 end else "
     "begin x := x - i; x := x * 3 end end.",
     kDeep, 0},
    {"var x: Longint; begin while True do ; end.", kDeep, 255},
    {"var x: Longint; begin repeat until False end.", kDeep, 255},
    {"var x: Longint; begin while True do begin x := x + 1; x := x - 1 end end.", kDeep, 255},
    {"var i, x: Longint; begin for i := 1 to 3 do break; x := 5; continue end.", kDeep, 21},
    // texts and typed integers, compiled without the numeric path
    {"var t: string; i: Longint; begin for i := 1 to 5 do begin t := t + 'x'; t := t + t; t := t + 'it''s' #65 end; "
     "Writeln(t) end.",
     kDeep, 0},
    {"var b: Byte; w: Word; g: Single; i: Longint; begin for i := 1 to 3 do begin b := b + 200; w := w + 70000; "
     "g := g + 0.1 end; Writeln(IntToStr(b + w)) end.",
     kDeep, 0},
    // try, except and exit
    {"var x, i: Longint; begin for i := 1 to 3 do begin try x := x + 1; x := x div (i - 2); x := x + 5; except "
     "x := x + 100; Writeln('caught') end end; Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var x: Longint; procedure P(n: Longint); begin try x := x + n; if n > 1 then exit; x := x * 2; except "
     "x := -1; end; x := x + 1000 end; begin P(1); P(2); Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var x, i: Longint; begin for i := 1 to 5 do begin try x := x + 1; if i = 3 then break; except end; "
     "x := x * 2 end; Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var x, i: Longint; begin for i := 1 to 5 do begin try x := x + 1; if i = 3 then continue; x := x + 10; "
     "finally x := x * 2; end end; Writeln(IntToStr(x)) end.",
     kDeep, 0},
    // procedures: frames, var parameters, recursion and the depth limit
    {"var x, i: Longint; procedure P(var a: Longint); begin a := a + 1; a := a * 2 end; "
     "begin for i := 1 to 3 do P(x); Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var x: Longint; function F(n: Longint): Longint; var t: Longint; e: Extended; begin t := n * 2; t := t + 1; "
     "e := t / 2; if n > 0 then Result := F(n - 1) + t else Result := t end; begin x := F(30) end.",
     kDeep, 0},
    {"var x: Longint; function F(n: Longint): Longint; var t: Longint; begin t := n * 2; t := t + 1; "
     "if n > 0 then Result := F(n - 1) + t else Result := t end; begin x := F(2000) end.",
     1000, 32778},
    {"var x: Longint; begin begin begin begin x := x + 1; x := x + 2 end end end end.", 3, 32778},
    {"var x: Longint; begin begin begin begin x := x + 1; x := x + 2 end end end end.", 4, 0},
    {"var x: Longint; begin begin begin begin x := x + 1; x := x + 2 end end end end.", 5, 0},
    {"var x: Longint; begin begin begin begin x := x + 1; x := x + 2 end end end end.", 6, 0},
    // brackets are no block: they do not count against the limit
    {"var x: Longint; begin begin begin begin x := (x + 1); x := ((x + 2)) end end end end.", 4, 0},
    // for loops whose body runs as whole passes of resolved number assignments
    {"var s, i: Longint; r: Extended; begin for i := 1 to 60 do begin s := s + i mod 7; r := r + i * 0.5 end; "
     "Writeln(IntToStr(s)) end.",
     kDeep, 0},
    {"var x, i: Longint; begin for i := 40 downto -5 do x := x * 3 + i * i; Writeln(IntToStr(x)) end.", kDeep, 0},
    {"var x, i: Longint; begin for i := 2147483600 to 2147483647 do begin x := x + i; x := x - 5 end; "
     "Writeln(IntToStr(i)) end.",
     kDeep, 0},
    {"var x, i: Longint; begin for i := -2147483647 - 1 to -2147483600 do begin x := x - i; x := -x end end.",
     kDeep, 0},
    {"var e: Extended; c: Boolean; x, i: Longint; begin for i := 1 to 50 do begin e := e + i / 4 - i * 0.25; "
     "c := e >= i div 3; x := x + i mod -7; x := -x end; Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var x, i: Longint; begin i := 3; for i := 1 to i + 30 do begin x := x + i; x := x * 2 end; "
     "Writeln(IntToStr(i)) end.",
     kDeep, 0},
    {"var x, i: Longint; begin for i := 1 to 30 do begin x := x + 1; x := x + i; i := x end end.", kDeep, 18},
    {"var x, i: Longint; begin for i := 1 to 30 do begin x := x + 1; x := x div (i - 20) end end.", kDeep, 32771},
    {"var x, i: Longint; begin for i := 1 to 30 do begin x := x + 1; x := x mod 0 end end.", kDeep, 32771},
    {"var e: Extended; i: Longint; begin for i := 1 to 30 do begin e := e + 1; e := e / 0 end end.", kDeep, 32771},
    {"var x, i: Longint; e: Extended; begin for i := 1 to 30 do begin x := x + 1; if i > 25 then x := x + e end end.",
     kDeep, 14},
    {"var x, i: Longint; begin for i := 1 to 30 do begin x := x + 1; x := x * 2; break end; "
     "Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var x, i: Longint; begin for i := 1 to 30 do begin x := x + 1; x := x * 2; continue end; "
     "Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var x, i: Longint; begin for i := 1 to 3000 do begin x := x + i; x := x - 1 end end.", kDeep, 0},
    {"var x, i: Longint; procedure P(n: Longint); var a, k: Longint; e: Extended; begin for k := 1 to 20 do "
     "begin a := a + k * n; e := e + a / 2; x := x + k end; if n > 0 then P(n - 1); x := x + a end; "
     "begin for i := 1 to 3 do P(4); Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var x, i, j: Longint; begin for i := 1 to 12 do begin for j := i downto 1 do x := x + i * j; x := x - 1 end; "
     "Writeln(IntToStr(x)) end.",
     kDeep, 0},
    {"var x, i: Longint; begin begin begin for i := 1 to 20 do begin x := x + 1; x := x + 2 end end end end.", 3,
     32778},
    {"var x, i: Longint; begin begin begin for i := 1 to 20 do begin x := x + 1; x := x + 2 end end end end.", 4,
     0},
    {"var x, i: Longint; begin begin begin for i := 1 to 20 do begin x := x + 1; x := x + 2 end end end end.", 5,
     0},
    {"var x, i: Longint; begin begin begin for i := 1 to 20 do begin x := x + 1; x := x + 2 end end end end.", 8,
     0},
    {"var b: Byte; x: Longint; begin for b := 0 to 300 do x := x + b; Writeln(IntToStr(x)) end.", kDeep, 0},
    // with: the lists inside it are read from the tokens either way
    {"type TRec = record q: Longint; end; var r: TRec; x, i: Longint; begin for i := 1 to 3 do begin "
     "with r do begin q := q + i; x := x + q end; x := x * 2 end; Writeln(IntToStr(x)) end.",
     kDeep, 0},
};
INSTANTIATE_TEST_SUITE_P(Programs, CompiledStatementLists, ::testing::ValuesIn(kCases));

// Loops whose passes run whole while the countdown lasts, with a continue that leaves a pass
// before its last statements and branches that call the hook nowhere: what a pass did not take
// goes back to the countdown, at every stride.
TEST(CompiledStatementListsStrides, ContinueGivesBackWhatThePassDidNotTake) {
  for (const char* text : {
           "var s: Longint; procedure P(var a: Longint; b: Longint); var j: Longint; begin j := 0; "
           "while j < b do begin j := j + 1; if j mod 2 = 0 then continue; a := a + j end end; "
           "begin P(s, 4); P(s, 9); Writeln(IntToStr(s)) end.",
           "var i, x: Longint; begin for i := 1 to 40 do begin x := x + 1; if i mod 3 = 0 then continue; "
           "x := x * 2 mod 1000; x := x - 1 end; Writeln(IntToStr(x)) end.",
       }) {
    for (uint32_t quiet = 1; quiet <= 12; ++quiet) {
      const Outcome a = RunOnce(text, true, kDeep, 100000, quiet);
      const Outcome b = RunOnce(text, false, kDeep, 100000, quiet);
      scripttest::ExpectSameOutcome(a, b, std::string(text) + " quiet " + std::to_string(quiet));
    }
  }
}

}  // namespace
