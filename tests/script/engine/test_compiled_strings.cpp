// String work in loops run from the compiled forms (strings grown by a literal, Copy and Pos
// on their arguments where they lie, whole for-loop passes over them) against the same
// programs read from the tokens. Each program runs with compiled statement lists and without,
// with no hook and under a hook that records every position and Depth it is called with,
// stops the run at its n-th call or asks to be skipped for a number of statements; both runs
// must give the same lines, error code, error position, variables, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::Outcome;

// Runs one program once and returns its Outcome, so that a pair of calls differing only in
// compiled gives the two results to compare. The callers without a hook pass 0 for stopAt and
// quiet, since both settings describe what the hook does and mean nothing without one.
Outcome RunOnce(const std::string& text, bool compiled, bool hooked, int32_t maxDepth, int32_t stopAt,
                uint32_t quiet) {
  // The options are set by name, so the neighbouring bools and integers cannot be swapped unseen
  // here. Callers of RunOnce have no such help and must keep to the parameter order.
  return scripttest::RunRecorded(
      text, {.compiled = compiled, .hooked = hooked, .maxDepth = maxDepth, .stopAt = stopAt, .quiet = quiet});
}

// One row of the table: a program, the nesting limit it runs under and how it must end. It stays a
// plain aggregate because kCases fills it by position, in the order text, maxDepth, code.
struct Case {
  // Points at a string literal, which lives as long as the program, so copies of a Case may share
  // it without owning it. The text also serves as the label of a failed check.
  const char* text;
  // The limit decides the result in some rows: the loop that appends 'x' twenty times ends with
  // 32778 at a limit of 1 and with 0 at 2, while the token walk and the compiled form must agree
  // at both.
  int32_t maxDepth;
  // 0 stands for a run that ends without an error. The type is unsigned because codes such as
  // 32771 are above 32767, the largest signed 16-bit value.
  uint16_t code;  // the error code both runs end with
};

// The largest int32_t value, for the rows where the nesting limit must play no part in the result.
constexpr int32_t kDeep = 2147483647;

using scripttest::ExpectSameOutcome;
// The fixture keeps no state: everything a test needs comes from GetParam(), so the rows can run
// in any order and alone.
class CompiledStrings : public ::testing::TestWithParam<Case> {};

// Runs the row both ways without interruption, where the compiled form is free to take whole loop
// passes. The compiled run comes first, but the order does not matter, since each run is given the
// text afresh and returns its own Outcome.
TEST_P(CompiledStrings, MatchTheTokensWithoutAHook) {
  const Case& c = GetParam();
  const Outcome a = RunOnce(c.text, true, false, c.maxDepth, 0, 0);
  const Outcome b = RunOnce(c.text, false, false, c.maxDepth, 0, 0);
  // Compares the whole record of the two runs, not only the code, so that a wrong string or error
  // position shows even where both runs end with the same code.
  ExpectSameOutcome(a, b, c.text);
  // Agreement alone would also hold if both ways failed alike, for example because the program no
  // longer parsed. The expected code rules that out, and one check is enough because the outcomes
  // were just compared.
  EXPECT_EQ(a.code, c.code) << c.text;
}

// Repeats the comparison for 10 stops and 6 quiet lengths, that is 60 pairs or 120 runs for each
// row. A long loop added to the table therefore costs far more here than in the test without a
// hook.
TEST_P(CompiledStrings, MatchTheTokensUnderAHook) {
  const Case& c = GetParam();
  // Without a stop the run ends by itself; one that would not is stopped at 10^5 calls.
  for (int32_t stopAt : {100000, 1, 2, 3, 5, 8, 13, 40, 41, 97}) {
    // The quiet lengths are chosen around the loops in the table. With 300 passes of a single
    // statement, 64 runs out several times in mid-loop, so the compiled form must hand back to the
    // hook at the right statement, while 1000 outlasts the loop. With 0 the hook asks for no
    // skipping.
    for (uint32_t quiet : {0u, 1u, 2u, 7u, 64u, 1000u}) {
      // Both runs get the same stop and quiet length, so a difference between them can come only
      // from the compiled flag.
      const Outcome a = RunOnce(c.text, true, true, c.maxDepth, stopAt, quiet);
      const Outcome b = RunOnce(c.text, false, true, c.maxDepth, stopAt, quiet);
      // The label carries the stop and the quiet length, because the program text alone would not
      // tell which of the 60 pairs failed.
      ExpectSameOutcome(a, b, std::string(c.text) + " stop at " + std::to_string(stopAt) + " quiet " + std::to_string(quiet));
      // The table's code belongs to a run that reaches its own end. A program that divides by zero
      // at i = 20 has not got there when the hook stops it at its first call, so for the small
      // stops only the agreement of the two runs is checked.
      if (stopAt == 100000) EXPECT_EQ(a.code, c.code) << c.text;
    }
  }
}

// The rows with an error are built to fail at a known pass. In n div (20 - i) the divisor becomes
// 0 at i = 20, giving 32771; StrGet on 'abc' leaves the text at i = 4, giving 32770; assigning to
// the for variable gives 18. In 10 div (Pos('z', t) - i + i) the search finds nothing, so the
// divisor is 0 - 1 + 1 = 0 in the first pass. For the Byte rows, i * 37 + 5 first passes 255 at i
// = 7, where 264 is kept as 8.
const Case kCases[] = {
    // strings grown by a literal, alone and beside numbers, up and down
    {"var t: string; i: Longint; begin for i := 1 to 300 do t := t + 'x'; Writeln(t) end.", kDeep, 0},
    {"var t: string; i, n: Longint; begin for i := 9 downto 1 do begin t := t + 'ab'; n := n + i mod 4 end; "
     "Writeln(t) end.",
     kDeep, 0},
    {"var t: string; i: Longint; begin t := 'q'; for i := 1 to 40 do t := t + 'it''s' #65; Writeln(t) end.", kDeep, 0},
    {"var t: string; i: Longint; begin for i := 1 to 40 do t := t + ''; Writeln(t + '.') end.", kDeep, 0},
    // not the same variable, another kind of target, the for variable
    {"var t, u: string; i: Longint; begin u := 'a'; for i := 1 to 30 do t := u + 'x'; Writeln(t) end.", kDeep, 0},
    {"var c: Char; i: Longint; begin c := 'a'; for i := 1 to 30 do c := c + 'x' end.", kDeep, 14},
    {"var x, i: Longint; begin for i := 1 to 30 do x := x + 'x' end.", kDeep, 14},
    {"var t: string; i: Longint; begin for i := 1 to 30 do begin t := t + 'x'; i := i + 'x' end end.", kDeep, 18},
    // Copy and Pos on their arguments where they lie
    {"var i, n: Longint; t, u: string; begin t := 'the quick brown fox jumps over the lazy dog'; "
     "for i := 1 to 200 do begin u := Copy(t, i mod 20 + 1, 10); n := n + Pos('o', u) end; Writeln(u) end.",
     kDeep, 0},
    {"var i, n: Longint; t, u: string; begin t := 'abcdefgh'; "
     "for i := -3 to 12 do begin u := Copy(t, i, 3); n := n * 3 + Pos('', u) + Pos('c', u); u := u + '|' end; "
     "Writeln(u) end.",
     kDeep, 0},
    {"var i, n: Longint; t, u: string; begin t := 'abcdefgh'; "
     "for i := 1 to 12 do begin u := Copy(t, 2, i - 5); n := n + Pos(u, t) - 1; u := Copy(t, i * 3, 2147483647) end; "
     "Writeln(u) end.",
     kDeep, 0},
    {"var i, n: Longint; t: string; begin t := 'abcdefghijklmnopqrstuvwxyz'; "
     "for i := 1 to 8 do begin t := Copy(t, 2, 100); n := n - -Pos('q', t) * 2147483647 end; Writeln(t) end.",
     kDeep, 0},
    {"var i: Longint; e: Extended; t: string; begin t := 'hello world'; "
     "for i := 1 to 7 do e := e + Pos('o', t) / 3 - Pos('l', Copy(t, i, 4)) end.",
     kDeep, 0},
    {"var i, n: Longint; c: Char; t: string; begin t := 'hello'; c := 'l'; "
     "for i := 1 to 6 do begin c := Copy(t, i, 1); n := n + Pos(c, t) end end.",
     kDeep, 14},
    {"var i: Longint; e: Extended; t, u: string; begin t := 'hello'; e := 2; "
     "for i := 1 to 6 do u := Copy(t, e, 2) end.",
     kDeep, 14},
    {"var i, n: Longint; b: Byte; t, u: string; begin t := 'hello'; b := 2; "
     "for i := 1 to 6 do begin u := Copy(t, b, i); n := n + Pos(u, t) end end.",
     kDeep, 0},
    {"var i: Longint; t: string; begin t := 'hello'; for i := 1 to 6 do i := Pos('l', t) end.", kDeep, 18},
    {"var i, n: Longint; t: string; begin t := 'hello'; for i := 1 to 6 do n := 10 div (Pos('z', t) - i + i) end.",
     kDeep, 32771},
    {"var i, n: Longint; c: Char; t, u: string; begin t := 'hello'; c := 'l'; "
     "for i := 1 to 6 do begin u := Copy(c, 1, i); n := n + Pos(t, c) + Pos(c, t) end end.",
     kDeep, 0},
    {"var i, n: Longint; t, u: string; begin t := 'abcabc'; "
     "for i := 1 to 6 do begin u := Copy(t, Pos('c', t) + i, 2); n := n + Pos(Copy(u, 1, 1), t) end end.",
     kDeep, 0},
    // after an error caught, the record as the calls leave it
    {"var i, n, x: Longint; t, u: string; begin t := 'abcabc'; try x := 1 div 0; except x := 2; end; "
     "for i := 1 to 30 do begin u := Copy(t, i, 2); n := n + Pos('b', u) end; "
     "try x := 1 div 0; except x := 3; end; for i := 1 to 30 do t := t + 'x' end.",
     kDeep, 0},
    // StrGet and StrSet at their bounds, beside the compiled forms
    {"var i, n: Longint; t: string; c: Char; begin t := 'abc'; for i := 1 to 5 do begin n := n + Pos('b', t); "
     "c := StrGet(t, i) end end.",
     kDeep, 32770},
    {"var i, n: Longint; t: string; begin t := 'abc'; for i := 0 to 5 do begin t := t + 'x'; StrSet('z', i, t) end "
     "end.",
     kDeep, 32770},
    // locals, var parameters, nested loops, functions returning strings
    {"procedure P; var s: string; k: Longint; begin for k := 1 to 50 do s := s + 'y'; Writeln(s) end; "
     "begin P; P end.",
     kDeep, 0},
    {"var g: string; procedure Q(var s: string); var k, n: Longint; begin for k := 1 to 9 do begin s := s + 'z'; "
     "n := n + Pos('zz', s) end; Writeln(IntToStr(n)) end; begin g := 'a'; Q(g); Q(g); Writeln(g) end.",
     kDeep, 0},
    {"var t: string; i, j: Longint; begin for i := 1 to 6 do begin for j := 1 to i do t := t + 'x'; t := t + '/' end; "
     "Writeln(t) end.",
     kDeep, 0},
    {"var t: string; i: Longint; function F(s: string): string; begin Result := Copy(s, 2, 3) end; "
     "begin for i := 1 to 5 do t := t + 'ab'; for i := 1 to 5 do t := F(t) + 'q'; Writeln(t) end.",
     kDeep, 0},
    // strings grown by a library call's value or by another string variable, whole passes of
    // them beside numbers and literals
    {"var s: string; i: Longint; begin for i := 1 to 300 do s := s + Chr(65 + i mod 26); Writeln(s) end.", kDeep, 0},
    {"var s: string; i: Longint; begin for i := -40 to 40 do s := s + Chr(300 + i * 1000003); "
     "for i := 1 to 9 do s := s + Chr(-i); Writeln(IntToStr(Length(s))); Writeln(s) end.",
     kDeep, 0},
    {"var s: string; i, n: Longint; begin for i := 1 to 120 do begin n := n + i; s := s + IntToStr(i * 7 - 50); "
     "s := s + 'x'; s := s + IntToStr(n * 65536) end; Writeln(s) end.",
     kDeep, 0},
    {"var s, t: string; i: Longint; begin t := 'ab'; for i := 1 to 200 do s := s + t; Writeln(s) end.", kDeep, 0},
    {"var s, t: string; i: Longint; begin for i := 1 to 60 do begin t := t + 'a'; s := s + t end; Writeln(s) end.",
     kDeep, 0},
    {"var s, t: string; i: Longint; begin for i := 1 to 60 do begin s := s + t; t := IntToStr(i) end; Writeln(s) end.",
     kDeep, 0},
    {"var s: string; i: Longint; begin s := 'ab'; for i := 1 to 8 do s := s + s; Writeln(IntToStr(Length(s))) end.",
     kDeep, 0},
    {"var s, t: string; c: Char; i: Longint; begin c := 'q'; t := 'xyz'; for i := 1 to 30 do begin s := s + c; "
     "s := s + Copy(t, i mod 4, 2); s := s + Chr(65) + t end; Writeln(s) end.",
     kDeep, 0},
    {"procedure P; var s, t: string; k: Longint; begin t := '-'; for k := 1 to 50 do begin s := s + IntToStr(k mod 10); "
     "s := s + t end; Writeln(s) end; begin P; P end.",
     kDeep, 0},
    {"var s: string; i: Longint; b: Byte; begin b := 200; for i := 1 to 30 do s := s + Chr(b + i); Writeln(s) end.",
     kDeep, 0},
    {"var s: string; i: Longint; e: Extended; begin e := 65; for i := 1 to 30 do s := s + Chr(e) end.", kDeep, 14},
    {"var s: string; i: Longint; begin for i := 1 to 30 do s := s + Chr(i / 2) end.", kDeep, 14},
    {"var c: Char; i: Longint; begin for i := 1 to 30 do c := c + Chr(65 + i) end.", kDeep, 14},
    {"var s: string; i: Longint; begin for i := 1 to 30 do begin s := s + Chr(65 + i); i := i + Chr(66) end end.",
     kDeep, 18},
    {"var s: string; i, n: Longint; begin for i := 1 to 30 do begin s := s + IntToStr(i); n := n div (20 - i) end end.",
     kDeep, 32771},
    {"var s: string; i, x: Longint; begin try x := 1 div 0; except x := 2; end; "
     "for i := 1 to 30 do s := s + Chr(97 + i mod 26) + ''; for i := 1 to 30 do s := s + IntToStr(i); Writeln(s) end.",
     kDeep, 0},
    // Length on its argument where it lies: strings, a character, a literal, a call's value
    {"var i, n: Longint; t: string; c: Char; begin c := 'q'; for i := 1 to 200 do begin t := IntToStr(i * 37); "
     "n := n + Length(t) * 2 - Length(c) + Length('abc') - Length(IntToStr(i)) end; Writeln(IntToStr(n)) end.",
     kDeep, 0},
    {"var i, n: Longint; t: string; begin while Length(t) < 50 do begin t := t + Chr(65 + i mod 3); i := i + 1; "
     "n := n + Length(t) mod 7 end; Writeln(t + IntToStr(n)) end.",
     kDeep, 0},
    {"var i, n: Longint; e: Extended; begin for i := 1 to 20 do n := n + Length(i) end.", kDeep, 14},
    // a BYTE given numbers: the low byte of the LONGINT value
    {"var b: Byte; i, n: Longint; begin for i := 1 to 300 do begin b := i * 37 + 5; n := n + b end; "
     "Writeln(IntToStr(n)) end.",
     kDeep, 0},
    {"var b: Byte; i, n: Longint; begin for i := 1 to 30 do begin b := b + i; n := n + b end; Writeln(IntToStr(n)) end.",
     kDeep, 0},
    {"var b: Byte; i: Longint; begin for i := 1 to 30 do b := i * 2.5 end.", kDeep, 14},
    {"var b: Byte; i: Longint; begin for i := 1 to 30 do b := i > 2 end.", kDeep, 14},
    // the nesting limit near and at the loop
    {"var s: string; i: Longint; begin for i := 1 to 20 do s := s + Chr(65 + i) end.", 1, 32778},
    {"var s: string; i: Longint; begin for i := 1 to 20 do s := s + Chr(65 + i) end.", 2, 0},
    {"var s: string; i: Longint; begin for i := 1 to 20 do s := s + Chr(65 + i) end.", 3, 0},
    {"var s: string; i: Longint; begin for i := 1 to 20 do s := s + Chr(65 + i) end.", 4, 0},
    {"var s: string; i: Longint; begin for i := 1 to 20 do s := s + Chr(65 + i) end.", 6, 0},
    {"var s, t: string; i: Longint; begin t := 'q'; for i := 1 to 20 do s := s + t end.", 2, 0},
    {"var s, t: string; i: Longint; begin t := 'q'; for i := 1 to 20 do s := s + t end.", 3, 0},
    {"var s, t: string; i: Longint; begin t := 'q'; for i := 1 to 20 do s := s + t end.", 5, 0},
    {"var t: string; i: Longint; begin for i := 1 to 20 do t := t + 'x' end.", 1, 32778},
    {"var t: string; i: Longint; begin for i := 1 to 20 do t := t + 'x' end.", 2, 0},
    {"var t: string; i: Longint; begin for i := 1 to 20 do t := t + 'x' end.", 3, 0},
    {"var t: string; i: Longint; begin for i := 1 to 20 do t := t + 'x' end.", 4, 0},
    {"var t: string; i: Longint; begin for i := 1 to 20 do t := t + 'x' end.", 5, 0},
    {"var t: string; i: Longint; begin for i := 1 to 20 do t := t + 'x' end.", 7, 0},
    {"var t, u: string; i, n: Longint; begin t := 'abcabc'; for i := 1 to 20 do begin u := Copy(t, i, 2); "
     "n := n + Pos('b', u) end end.",
     1, 32778},
    {"var t, u: string; i, n: Longint; begin t := 'abcabc'; for i := 1 to 20 do begin u := Copy(t, i, 2); "
     "n := n + Pos('b', u) end end.",
     2, 0},
    {"var t, u: string; i, n: Longint; begin t := 'abcabc'; for i := 1 to 20 do begin u := Copy(t, i, 2); "
     "n := n + Pos('b', u) end end.",
     6, 0},
    {"var t, u: string; i, n: Longint; begin t := 'abcabc'; for i := 1 to 20 do begin u := Copy(t, i, 2); "
     "n := n + Pos('b', u) end end.",
     8, 0},
    {"var t: string; i: Longint; procedure R(d: Longint); var k: Longint; s: string; begin "
     "for k := 1 to 3 do s := s + 'r'; t := t + s; if d > 0 then R(d - 1) end; begin R(30) end.",
     20, 32778},
    // strings grown in begin blocks of if statements, and beside a branch the passes leave to
    // the tokens (a host call, a break), which stops a pass before its if statement
    {"var t, u: string; i: Longint; begin for i := 1 to 300 do begin t := t + Chr(65 + i mod 26); if i mod 97 = 0 "
     "then Writeln(t) else if i mod 5 = 0 then begin u := u + 'v'; t := t + u end end; Writeln(IntToStr(Length(t))) "
     "end.",
     kDeep, 0},
    {"var t: string; i: Longint; begin i := 0; while i < 400 do begin i := i + 1; t := t + IntToStr(i mod 10); "
     "if Length(t) > 350 then break end; Writeln(t) end.",
     kDeep, 0},
    {"var t: string; i: Longint; begin i := 0; repeat i := i + 1; if i mod 7 = 0 then begin t := t + 'ab'; "
     "if i mod 49 = 0 then t := t + Copy(t, 1, 2) end else t := t + 'c'; until i >= 300; Writeln(t) end.",
     kDeep, 0},
    {"var t: string; i: Longint; f: Boolean; b: Byte; begin for i := 1 to 300 do begin f := i mod 4 = 1; b := i * 5; "
     "if f then t := t + Chr(65 + b mod 26) else t := t + 'z' end; Writeln(t) end.",
     kDeep, 0},
};

// Each row becomes one instance of both tests above, so a new row needs no further code. The
// instances are numbered by their place in the array, so a row put in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Programs, CompiledStrings, ::testing::ValuesIn(kCases));

// Strings grown by library calls and by variables stop at the string limit the same way both
// ways: the same error, at the same statement, with the same text kept.
TEST(CompiledStringsLimit, AppendsOfCallsAndVariables) {
  // Each program must cross the limit of 100 within its 200 passes and must declare s and i, which
  // are read back below. Adding 'abc' gives 99 characters after 33 passes and would give 102 in
  // the next. Where t grows by 'x' beside the numbers, s crosses first: nine digits and 45
  // two-digit numbers make 99 at i = 54, and i = 55 would make 101. In the third program,
  // -2147483647 - i is already the lowest 32-bit value at i = 1, so later passes go beyond that
  // range.
  const char* texts[] = {
      "var s: string; i: Longint; begin for i := 1 to 200 do s := s + Chr(65 + i mod 26) end.",
      "var s: string; i: Longint; begin for i := 1 to 200 do s := s + IntToStr(i * 3) end.",
      "var s: string; i: Longint; begin for i := 1 to 200 do s := s + IntToStr(-2147483647 - i) end.",
      "var s, t: string; i: Longint; begin t := 'abc'; for i := 1 to 200 do s := s + t end.",
      "var s, t: string; i: Longint; begin t := 'abc'; for i := 1 to 200 do begin s := s + t; t := t + 'x' end end.",
      "var s, t: string; i: Longint; begin for i := 1 to 200 do begin t := t + 'x'; s := s + IntToStr(i) end end.",
      "var s: string; i: Longint; function F(n: Longint): string; begin Result := Chr(97 + n mod 26) end; "
      "begin for i := 1 to 200 do s := s + F(i) end.",
      "var s: string; i: Longint; function F(n: Longint): string; begin Result := IntToStr(n); "
      "Result := Result + 'ab' end; begin for i := 1 to 200 do s := s + F(i) end.",
  };
  for (const char* text : texts) {
    // Holds one summary for each of the two runs of this text. It is declared inside the loop so
    // that every program starts with an empty list.
    std::vector<std::string> seen;
    // The first callback lowers the string limit on the engine, the second reads the state the run
    // left. The second ignores its bool, since the summaries are compared with each other and it
    // does not matter which way produced which.
    scripttest::RunBothWays(
        text, [](TIfPasScript& e) { e.MaxStringLength = 100; },
        [&](TIfPasScript& e, bool) {
          seen.push_back(std::to_string(e.GetErrorCode()) + "@" + std::to_string(e.GetErrorPos()) + " " +
                         GetString(GetVarLink(e.GetVariable("S"))) + " " +
                         std::to_string(GetInteger(GetVarLink(e.GetVariable("I")))));
          // Checked for each run, because two runs that never met the limit would also have equal
          // summaries.
          EXPECT_EQ(e.GetErrorCode(), EOutOfMemory) << text;
        });
    // An ASSERT, not an EXPECT, because the next line indexes both entries and would read past the
    // end of a shorter list. It ends the whole test, so the remaining texts are then not tried.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]) << text;
  }
}

// A few answers known from outside the engine, so that the two paths do not merely agree.
TEST(CompiledStringsAnswers, AppendsCopyAndPos) {
  // Only the compiled way is run in this test and its results are held against values worked out
  // in C++; the parameterized tests above tie the token walk to the compiled form.
  const Outcome a = RunOnce("var t: string; i: Longint; begin for i := 1 to 1000 do t := t + 'x'; Writeln(t) end.",
                            true, false, kDeep, 0, 0);
  ASSERT_EQ(a.code, 0);
  // The size must be certain before lines[0] is read, so this check ends the test if it fails.
  ASSERT_EQ(a.lines.size(), 1u);
  EXPECT_EQ(a.lines[0], std::string(1000, 'x'));

  // The text is pasted between single quotes in the script, so it must contain none itself. Its 43
  // characters leave room for every piece taken below: the last start is 19 and 19 + 10 = 29, so
  // substr neither throws nor returns a shorter piece.
  const std::string text = "the quick brown fox jumps over the lazy dog";
  int32_t n = 0;
  for (int i = 1; i <= 1000; ++i) {
    // substr counts from 0 and Copy from 1, so the start i % 20 here matches i mod 20 + 1 in the
    // script.
    const std::string u = text.substr(static_cast<size_t>(i % 20), 10);
    const size_t at = u.find('o');
    // Turns find's result into Pos's: a position counted from 1, or 0 when nothing is found. At i
    // = 5 the piece is "uick brown" with 'o' at index 7, so 8 is added; at i = 20 it is "the quick
    // " and 0 is added. npos is tested before the cast, which would otherwise turn it into a
    // meaningless number.
    n += at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
  }
  const Outcome b = RunOnce("var i, n: Longint; t, u: string; begin t := '" + text +
                                "'; for i := 1 to 1000 do begin u := Copy(t, i mod 20 + 1, 10); "
                                "n := n + Pos('o', u) end; Writeln(IntToStr(n)); Writeln(Copy(t, 0, 3)); "
                                "Writeln(IntToStr(Pos('', t))) end.",
                            true, false, kDeep, 0, 0);
  ASSERT_EQ(b.code, 0);
  // Copy with a start of 0 still gives three characters from the beginning, and Pos of an empty
  // text gives 0, where find would report a match at index 0. Comparing whole vectors also checks
  // the number of lines, so no separate size check is needed.
  EXPECT_EQ(b.lines, (std::vector<std::string>{std::to_string(n), "the", "0"}));

  // The expected texts for three kinds of append: a Chr value, an IntToStr value and another
  // string variable. They are built one piece at a time in the same 1000 steps as the script's
  // loop.
  std::string chars, numbers, twice;
  for (int i = 1; i <= 1000; ++i) {
    // The codes stay within 65 to 90, so the cast to char loses nothing. The first letter is B,
    // and i = 26 gives 65 + 0, the letter A.
    chars += static_cast<char>(65 + i % 26);
    // The values run from -3 to 6, so the pieces differ in length: i = 10 adds "-3" and i = 13
    // adds "0". Every ten steps add 13 characters, 1300 in all.
    numbers += std::to_string(i % 10 - 3);
    twice += "ab";
  }
  // All three strings grow in the same pass, so a value written to the wrong string or out of turn
  // would show. The Writeln calls must keep the order of the expected vector below.
  const Outcome c = RunOnce("var s, t, u, w: string; i: Longint; begin w := 'ab'; for i := 1 to 1000 do begin "
                            "s := s + Chr(65 + i mod 26); t := t + IntToStr(i mod 10 - 3); u := u + w end; "
                            "Writeln(s); Writeln(t); Writeln(u) end.",
                            true, false, kDeep, 0, 0);
  ASSERT_EQ(c.code, 0);
  EXPECT_EQ(c.lines, (std::vector<std::string>{chars, numbers, twice}));
}

}  // namespace
