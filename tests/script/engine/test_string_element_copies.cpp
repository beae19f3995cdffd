// Elements of arrays of strings copied inside loops (a[j + 1] := a[j], a[j + 1] := t) and
// compared with texts in loop conditions and if statements (a[j] > t, a[j] > a[j + 1]), as
// sorting and shifting programs write them. The element written is found before the text read,
// as the tokens find them; an index out of range (past the top, negative) at the first pass, a
// later one or never, stops the compiled run before the statement or the condition and the
// tokens raise the error at its position. Texts compare in the engine's own order (empty ones
// and bytes past 127 too). Each program runs compiled and as the token walk, without a hook,
// hooked with stops and with the engine let to skip statements, at a small nesting limit; a hook
// procedure that resizes the array between the passes' batches, a string limit near the texts
// and a sweep over nesting limits give the token walk's results too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;
using namespace script;

class StringElementCopies : public ::testing::TestWithParam<Case> {};

TEST_P(StringElementCopies, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

// The elements of `a` printed in one line, each between bars.
#define SHOW "t := ''; for i := 0 to GetArrayLength(a) - 1 do t := t + '|' + a[i]; Writeln(t);\n"
#define VARS "var a: array of string; i, j, k, n: Longint; t, u: string;\n"
#define FILL(N) "SetArrayLength(a, " #N "); for i := 0 to " #N " - 1 do a[i] := 'P' + IntToStr((i * 7919) mod 1000);\n"

const Case kCases[] = {
    // Insertion sort: the condition compares an element with a variable, the body shifts one
    // element up (the smallest text first: and evaluates both sides, so j never reaches -1).
    {VARS "begin " FILL(40)
     "for k := 1 to 2 do for i := 1 to 39 do begin t := a[i]; j := i - 1;\n"
     "  while (j >= 0) and (a[j] > t) do begin a[j + 1] := a[j]; j := j - 1 end; a[j + 1] := t end;\n" SHOW "end.",
     0},
    // Without the guard, and with it where a smaller text than the first comes: the condition
    // reads a[-1] (the tokens short-circuit nothing).
    {VARS "begin " FILL(12) "a[0] := 'Q';\n"
     "for i := 1 to 11 do begin t := a[i]; j := i - 1;\n"
     "  while a[j] > t do begin a[j + 1] := a[j]; j := j - 1 end; a[j + 1] := t end;\n" SHOW "end.",
     EOutOfRange},
    // Bubble sort: two elements compared, swapped through a variable in an if statement's branch.
    {VARS "begin " FILL(30)
     "for i := 29 downto 1 do for j := 0 to i - 1 do if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     SHOW "end.",
     0},
    {VARS "begin " FILL(25)
     "for i := 1 to 24 do begin t := a[i]; j := i - 1;\n"
     "  while (j >= 0) and (t > a[j]) do begin a[j + 1] := a[j]; j := j - 1 end; a[j + 1] := t end;\n" SHOW "end.",
     EOutOfRange},
    // Descending from the largest, the variable on the left; other comparisons, a literal on
    // either side.
    {VARS "begin " FILL(25) "a[0] := 'Z';\n"
     "for i := 1 to 24 do begin t := a[i]; j := i - 1;\n"
     "  while (j >= 0) and (t > a[j]) do begin a[j + 1] := a[j]; j := j - 1 end; a[j + 1] := t end;\n"
     "n := 0; for i := 0 to 24 do begin if a[i] >= 'P5' then n := n + 1; if 'P3' <> a[i] then n := n + 10;\n"
     "  if a[i] <= a[(i * 7) mod 25] then n := n + 100; if a[i] = 'P0' then n := n + 1000; if a[i] < t then n := n + 5 end;\n"
     "Writeln(IntToStr(n)); " SHOW "end.",
     0},
    // Shifted down and up by copies, the element given the variable, a copy onto itself.
    {VARS "begin " FILL(10)
     "for k := 1 to 30 do begin t := a[0]; for i := 0 to 8 do a[i] := a[i + 1]; a[9] := t end;\n"
     "for k := 1 to 7 do begin t := a[9]; for i := 9 downto 1 do a[i] := a[i - 1]; a[0] := t end;\n"
     "for i := 0 to 9 do a[i] := a[i]; for i := 0 to 9 do a[(i * 3) mod 10] := a[(i * 7) mod 10];\n" SHOW "end.",
     0},
    // An index out of range at the first pass, at a later one, as the target or the text read.
    {VARS "begin " FILL(10) "for i := 0 to 5 do a[i + 10] := a[i];\n" SHOW "end.", EOutOfRange},
    {VARS "begin " FILL(10) "for i := 0 to 5 do a[i] := a[i + 10];\n" SHOW "end.", EOutOfRange},
    {VARS "begin " FILL(10) "for i := 0 to 20 do begin n := n + 1; a[i + 1] := a[i] end;\n" SHOW "end.", EOutOfRange},
    {VARS "begin " FILL(10) "t := 'T'; for i := 3 to 20 do begin a[i] := t; n := n + i end;\n" SHOW "end.", EOutOfRange},
    {VARS "begin " FILL(10) "i := 0; while i < 15 do begin a[i] := a[9 - i]; i := i + 1 end;\n" SHOW "end.",
     EOutOfRange},
    // A negative index, as the target and as the text read, and in a condition.
    {VARS "begin " FILL(10) "t := 'x'; for i := 5 downto -2 do a[i] := t;\n" SHOW "end.", EOutOfRange},
    {VARS "begin " FILL(10) "for i := 9 downto 0 do a[i] := a[i - 3];\n" SHOW "end.", EOutOfRange},
    {VARS "begin " FILL(10) "j := 9; while a[j - 2] <> 'nothing' do j := j - 1;\n" SHOW "end.", EOutOfRange},
    {VARS "begin " FILL(10) "for i := 0 to 20 do if a[i mod 12] > a[3] then n := n + 1;\n" SHOW "end.", EOutOfRange},
    // A division by zero in an index.
    {VARS "begin " FILL(10) "for i := 1 to 20 do a[i mod 10] := a[9 mod (i - 7)];\n" SHOW "end.", EDivideByZero},
    {VARS "begin " FILL(10) "for i := 1 to 20 do if a[9 mod (5 - i)] < t then n := n + 1;\n" SHOW "end.",
     EDivideByZero},
    // Empty texts: elements never given one, an empty variable, empty ones compared.
    {VARS "begin SetArrayLength(a, 8); a[3] := 'c'; a[5] := '';\n"
     "for i := 1 to 7 do begin t := a[i]; j := i - 1;\n"
     "  while (j >= 0) and (a[j] > t) do begin a[j + 1] := a[j]; j := j - 1 end; a[j + 1] := t end;\n"
     "for i := 0 to 6 do if a[i] = a[i + 1] then n := n + 1; u := ''; for i := 0 to 7 do if a[i] > u then a[i] := u;\n"
     "Writeln(IntToStr(n)); " SHOW "end.",
     0},
    // Texts of two-byte characters and bytes past 127 beside plain ones, in the engine's order.
    {VARS "begin SetArrayLength(a, 9); a[8] := 'äb'; a[1] := 'ab'; a[2] := 'Äb'; a[3] := 'zz'; a[4] := 'é';\n"
     "a[5] := 'e'; a[6] := #200 + 'a'; a[7] := 'ä'; a[0] := '';\n"
     "for i := 1 to 8 do begin t := a[i]; j := i - 1;\n"
     "  while (j >= 0) and (a[j] > t) do begin a[j + 1] := a[j]; j := j - 1 end; a[j + 1] := t end;\n"
     "for i := 0 to 7 do if a[i] < a[i + 1] then n := n + 1; " SHOW "Writeln(IntToStr(n)) end.",
     0},
    // In while loops and a repeat loop inside routines, on a local array and on var parameters'.
    {"type TS = array of string; var g, h: TS; i, n: Longint; t: string;\n"
     "procedure Sort(var v: TS); var i, j: Longint; t: string; begin\n"
     "  for i := 1 to GetArrayLength(v) - 1 do begin t := v[i]; j := i - 1;\n"
     "    while (j >= 0) and (v[j] > t) do begin v[j + 1] := v[j]; j := j - 1 end; v[j + 1] := t end end;\n"
     "function Below(var v: TS; w: string): Longint; var j: Longint; begin j := 0;\n"
     "  while (j < GetArrayLength(v)) and (v[j] < w) do j := j + 1; Result := j end;\n"
     "function Own(m: Longint): string; var w: TS; j: Longint; begin SetArrayLength(w, m);\n"
     "  for j := 0 to m - 1 do w[j] := IntToStr((j * 37) mod 11); Sort(w); Result := w[0] + w[m - 1] end;\n"
     "begin SetArrayLength(g, 20); SetArrayLength(h, 5);\n"
     "for i := 0 to 19 do g[i] := IntToStr((i * 13) mod 20); for i := 0 to 4 do h[i] := Chr(70 - i); h[0] := 'A';\n"
     "Sort(g); Sort(h); Writeln(IntToStr(Below(g, '3')) + ' ' + IntToStr(Below(h, 'C')) + ' ' + Own(9) + Own(2));\n"
     "t := ''; for i := 0 to 19 do t := t + g[i]; for i := 0 to 4 do t := t + h[i]; Writeln(t);\n"
     "i := 3; repeat g[i + 1] := g[i]; i := i + 2 until g[i] > 'zz' end.",
     EOutOfRange},
    // A string variable that is an element under another name (a var parameter): copied into
    // the elements and given them, as the tokens read it.
    {VARS "procedure P(var w: string; m: Longint); var q: Longint; begin\n"
     "  for q := 0 to m do begin a[q mod 4] := w; w := a[(q + 1) mod 4] end end;\n"
     "procedure Shift(var w: string); var q: Longint; begin q := 3; while (q > 0) and (a[q] >= w) do begin a[q] := a[q - 1]; q := q - 1 end end;\n"
     "begin " FILL(6) "P(a[1], 9); P(a[0], 3); Shift(a[2]); Shift(a[5]); " SHOW "end.",
     0},
    // The array resized by a routine inside the loop, and by a function in the condition.
    {VARS "procedure Shrink(m: Longint); begin SetArrayLength(a, m) end;\n"
     "begin " FILL(10) "for i := 0 to 9 do begin a[9 - i] := a[i]; if i = 4 then Shrink(6) end;\n" SHOW "end.",
     EOutOfRange},
    {VARS "function F(m: Longint): Longint; begin if m = 3 then SetArrayLength(a, 2); Result := m end;\n"
     "begin " FILL(10) "j := 8; while a[F(j)] > '' do begin a[j + 1] := a[j]; j := j - 1 end;\n" SHOW "end.",
     EOutOfRange},
    // A string element given a number, a number element given a text: the tokens' errors.
    {VARS "var b: array of Longint; begin " FILL(4) "SetArrayLength(b, 4); for i := 0 to 3 do a[i] := b[i] end.",
     ETypeMismatch},
    {VARS "var b: array of Longint; begin " FILL(4) "SetArrayLength(b, 4); for i := 0 to 3 do b[i] := a[i] end.",
     ETypeMismatch},
    {VARS "var b: array of Longint; begin " FILL(4) "SetArrayLength(b, 4); for i := 0 to 3 do if a[i] > b[i] then n := 1 end.",
     ETypeMismatch},
};

INSTANTIATE_TEST_SUITE_P(Programs, StringElementCopies, ::testing::ValuesIn(kCases));

// The texts of a string array's elements (`name`, a global), each between bars.
std::string ElementTexts(TIfPasScript& e, const char* name) {
  std::string texts;
  TIfVariant* a = GetVarLink(e.GetVariable(name));
  TIfList* els = a && a->VType && a->VType->Kind == CSV_Array ? a->Elements() : nullptr;
  for (uint32_t k = 0, n = els ? els->Count() : 0; k < n; ++k)
    texts += "|" + GetString(GetVarLink(static_cast<TIfVariant*>(els->GetItem(k))));
  return texts;
}

// Where a program ends on an error, the elements as it leaves them: a statement the compiled
// run stops before has written nothing, whichever of its elements was out of range.
TEST(StringElementCopiesLeft, TheElementsAsTheTokenWalkLeavesThem) {
  for (const Case& c : kCases) {
    std::vector<std::string> seen;
    scripttest::RunBothWays(
        c.text, [](TIfPasScript&) {},
        [&](TIfPasScript& e, bool) {
          seen.push_back(std::to_string(e.GetErrorCode()) + "@" + std::to_string(e.GetErrorPos()) +
                         ElementTexts(e, "A") + ElementTexts(e, "G") + " " + GetString(GetVarLink(e.GetVariable("T"))));
        });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]) << c.text;
  }
}

// Known answers, so that the two ways do not merely agree: the probe's insertion sort leaves
// the texts in the engine's order.
TEST(StringElementCopiesAnswers, TheSortedTexts) {
  const char* text = VARS "begin " FILL(12)
      "for i := 1 to 11 do begin t := a[i]; j := i - 1;\n"
      "  while (j >= 0) and (a[j] > t) do begin a[j + 1] := a[j]; j := j - 1 end; a[j + 1] := t end;\n" SHOW "end.";
  scripttest::RunBothWays(
      text, [](TIfPasScript&) {},
      [](TIfPasScript& e, bool compiled) {
        EXPECT_EQ(e.GetErrorCode(), 0) << compiled;
        EXPECT_EQ(GetString(GetVarLink(e.GetVariable("T"))),
                  "|P0|P109|P190|P271|P352|P433|P514|P595|P676|P757|P838|P919")
            << compiled;
      });
}

// A hook procedure that resizes the array (shorter, longer, emptied) between the passes'
// batches, as the script window's events run a script's handlers: the next batch reads the
// array as the procedure left it, and both ways agree on every hook call, line and error.
TEST(StringElementCopiesHookResizes, MatchTheTokens) {
  const std::string body = "var a: array of string; i, j, k, n, g: Longint; t: string;\n"
                           "procedure OnHook; begin g := g + 1; if g mod 37 = 0 then SetArrayLength(a, 12 + (g mod 5) * 3);\n"
                           "  if g = 400 then SetArrayLength(a, 0) end;\n";
  for (const std::string& text : {
           body + "begin SetArrayLength(a, 20); for i := 0 to 19 do a[i] := IntToStr((i * 7) mod 20);\n"
                  "for k := 1 to 20 do for i := 1 to GetArrayLength(a) - 1 do begin t := a[i]; j := i - 1;\n"
                  "  while (j >= 0) and (a[j] > t) do begin a[j + 1] := a[j]; j := j - 1 end; a[j + 1] := t end end.",
           body + "begin SetArrayLength(a, 20);\n"
                  "for k := 1 to 40 do for i := 0 to 18 do begin a[i + 1] := a[i]; a[i] := t; t := 'v' + IntToStr(i) end end.",
           body + "begin SetArrayLength(a, 20); i := 0; while a[i mod 20] <= 'x' do begin a[(i + 1) mod 20] := a[i mod 20]; i := i + 1 end end.",
       }) {
    for (const uint32_t quiet : {0u, 7u, 50u, 5000u})
      for (const int32_t stopAt : {1000000, 300}) {
        scripttest::RunSetup s{.maxDepth = 1000, .stopAt = stopAt, .quiet = quiet, .event = "ONHOOK"};
        const std::string where = text + " quiet " + std::to_string(quiet) + " stop " + std::to_string(stopAt);
        s.compiled = true;
        const scripttest::Outcome a = scripttest::RunRecorded(text, s);
        s.compiled = false;
        s.tokensOnly = true;
        const scripttest::Outcome b = scripttest::RunRecorded(text, s);
        scripttest::ExpectSameOutcome(a, b, where);
      }
  }
}

// A small string limit: elements copied from a variable that grows, or from others that grow,
// stop where the token walk stops them (the same error at the same statement, the same texts),
// or never reach it.
TEST(StringElementCopiesLimit, StopsWhereTheTokenWalkStops) {
  struct Row {
    const char* text;
    uint16_t code;
  };
  const Row rows[] = {
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 4);\n"
       "for i := 1 to 400 do begin s := s + 'x'; a[i mod 4] := s end end.",
       EOutOfMemory},
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 4);\n"
       "for i := 1 to 400 do begin a[i mod 4] := s; a[(i + 1) mod 4] := a[i mod 4] + 'yz'; s := a[(i + 1) mod 4] end end.",
       EOutOfMemory},
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 4);\n"
       "for i := 1 to 400 do begin a[(i + 1) mod 4] := a[i mod 4]; a[(i + 1) mod 4] := a[(i + 1) mod 4] + 'k' end end.",
       EOutOfMemory},
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 4);\n"
       "s := '0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567';\n"
       "for i := 1 to 400 do begin a[i mod 4] := s; a[(i + 2) mod 4] := a[(i + 2) mod 4] + 'qqqqqqqqqqqqq' end end.",
       EOutOfMemory},
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 4); s := 'abc';\n"
       "for i := 1 to 3000 do begin a[i mod 4] := s; a[(i + 1) mod 4] := a[i mod 4] + 'x'; if i mod 50 = 0 then s := 'abcd' end end.",
       0},
  };
  for (const Row& row : rows) {
    std::vector<std::string> seen;
    scripttest::RunBothWays(
        row.text, [](TIfPasScript& e) { e.MaxStringLength = 100; },
        [&](TIfPasScript& e, bool compiled) {
          EXPECT_EQ(e.GetErrorCode(), row.code) << row.text << compiled;
          std::string texts = std::to_string(e.GetErrorCode()) + "@" + std::to_string(e.GetErrorPos()) + " " +
                              GetString(GetVarLink(e.GetVariable("S")));
          TIfVariant* a = GetVarLink(e.GetVariable("A"));
          TIfList* els = a ? a->Elements() : nullptr;
          for (uint32_t k = 0, n = els ? els->Count() : 0; k < n; ++k) {
            const std::string el = GetString(GetVarLink(static_cast<TIfVariant*>(els->GetItem(k))));
            EXPECT_LE(el.size(), 100u) << row.text;
            texts += "|" + el;
          }
          seen.push_back(texts);
        });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]) << row.text;
  }
}

// A routine sorting by copies and comparisons, called from a recursion, at every nesting limit
// around the programs' own depth: the passes' margins meet the limit at different statements.
TEST(StringElementCopiesNesting, AtEveryLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"type TS = array of string; var g: TS; i, n: Longint;\n"
       "procedure Sort(var v: TS); var i, j: Longint; t: string; begin\n"
       "  for i := 1 to GetArrayLength(v) - 1 do begin t := v[i]; j := i - 1;\n"
       "    while (j >= 0) and (v[j] > t) do begin v[j + 1] := v[j]; j := j - 1 end; v[j + 1] := t end end;\n"
       "procedure Down(m: Longint); begin if m > 0 then begin Sort(g); Down(m - 1) end end;\n"
       "begin SetArrayLength(g, 9); for i := 0 to 8 do g[i] := IntToStr((i * 5) mod 9); Down(6); Writeln(g[0] + g[8]) end.",
       VARS "begin " FILL(8) "for k := 1 to 3 do for i := 0 to 6 do if a[i] > a[i + 1] then begin t := a[i]; a[i] := a[i + 1]; a[i + 1] := t end;\n"
       SHOW "end."},
      2, 40);
}

#undef FILL
#undef SHOW
#undef VARS

}  // namespace
