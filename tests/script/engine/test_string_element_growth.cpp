// Elements of arrays of strings given a literal and grown by one inside loops (a[k] := a[k] +
// 'x', a[k] := ''): the element is found at the index its LONGINT operations give as the
// statement runs, the element read being the target itself (grown in place) or another element
// of the same array (copied first). An index out of range at either end, or a division by zero
// in it, stops the compiled run before the statement and the tokens raise the error at its
// position. Each program runs compiled and as the token walk, without a hook, hooked with stops
// and with the engine let to skip statements, at a small nesting limit; growth near the string
// limit stops where the token walk stops, with the same texts.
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

const scripttest::Comparison& kHow = scripttest::kLoopPassRuns;

class StringElementGrowth : public ::testing::TestWithParam<Case> {};

TEST_P(StringElementGrowth, GivesTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

// The elements of `a` printed in one line, each between bars.
#define SHOW "t := ''; for i := 0 to GetArrayLength(a) - 1 do t := t + '|' + a[i]; Writeln(t);\n"
#define VARS "var a: array of string; i, s: Longint; t: string;\n"
#define TEN VARS "begin SetArrayLength(a, 10);\n"

const Case kCases[] = {
    // The benchmark's shape: grown in place, emptied past a length.
    {TEN "for i := 1 to 3000 do begin a[i mod 10] := a[i mod 10] + 'x'; if Length(a[i mod 10]) > 20 then a[i mod 10] := '' end;\n"
     SHOW "end.",
     0},
    // Grown by longer literals and by nothing, given literals of several lengths.
    {TEN "for i := 1 to 700 do begin a[(i * 3) mod 10] := a[(i * 3) mod 10] + 'abc'; a[i mod 7] := a[i mod 7] + '';\n"
     "  if i mod 13 = 0 then a[i mod 10] := 'q' else if i mod 17 = 0 then a[(i + 1) mod 10] := '0123456789' end;\n"
     SHOW "end.",
     0},
    // An index out of range past the top and below the bottom, as target and as the element read.
    {TEN "for i := 1 to 200 do a[i mod 12] := a[i mod 12] + 'x';\n" SHOW "end.", EOutOfRange},
    {TEN "for i := 9 downto -3 do begin s := s + 1; a[i] := a[i] + 'y' end;\n" SHOW "end.", EOutOfRange},
    {TEN "for i := 1 to 200 do a[i mod 10] := a[(i * 3) mod 11] + 'z';\n" SHOW "end.", EOutOfRange},
    {TEN "for i := 1 to 200 do begin a[i mod 10] := a[i mod 10] + 'w'; a[i - 150] := '' end;\n" SHOW "end.",
     EOutOfRange},
    {TEN "for i := 30 downto 0 do a[i - 1] := 'v';\n" SHOW "end.", EOutOfRange},
    // A division by zero in the target's index and in the read element's.
    {TEN "for i := 1 to 20 do a[(i * 7) mod (i - 9)] := a[0] + 'x';\n" SHOW "end.", EDivideByZero},
    {TEN "for i := 1 to 20 do a[i mod 10] := a[(i * 7) mod (12 - i)] + 'x';\n" SHOW "end.", EDivideByZero},
    // The same element written through two different expressions, and another element read
    // (a copy grown): both ways the texts of every element agree.
    {TEN "for i := 1 to 500 do begin a[i mod 10] := a[(i + 10) mod 10] + 'x'; a[(i * 7) mod 10] := a[(i * 3) mod 10] + 'q';\n"
     "  if Length(a[(i * 7) mod 10]) > 30 then a[(i * 7) mod 10] := Copy(a[i mod 10], 1, 3) end;\n"
     SHOW "end.",
     0},
    {TEN "for i := 1 to 300 do begin a[(i + 1) mod 10] := a[i mod 10] + Chr(65 + i mod 26);\n"
     "  if Length(a[(i + 1) mod 10]) > 25 then a[(i + 1) mod 10] := '' end;\n"
     SHOW "end.",
     0},
    // In both branches of an if statement, with a number beside it, and in nested ifs.
    {TEN "for i := 1 to 600 do if i mod 3 = 0 then begin s := s + i; a[i mod 10] := a[i mod 10] + 'e' end\n"
     "  else if Length(a[(i + 5) mod 10]) < 7 then a[(i + 5) mod 10] := a[(i + 5) mod 10] + 'o' else a[(i + 5) mod 10] := '.';\n"
     "Writeln(IntToStr(s)); " SHOW "end.",
     0},
    {TEN "for i := 1 to 600 do if i mod 4 = 1 then a[i mod 10] := a[i mod 10] + 'k' else a[i mod 11] := '';\n" SHOW "end.",
     EOutOfRange},
    // A while loop and a repeat loop.
    {TEN "i := 0; while i < 400 do begin a[i mod 10] := a[i mod 10] + 'w'; i := i + 1 end;\n"
     "repeat a[i mod 9] := a[i mod 9] + 'r'; i := i - 3 until i < 2;\n" SHOW "end.",
     0},
    // Given a literal inside a case statement's branch (left to the tokens there).
    {TEN "for i := 1 to 300 do case i mod 3 of 0: a[i mod 10] := 'z'; 1: a[i mod 10] := a[i mod 10] + 'y' else s := s + 1 end;\n"
     SHOW "end.",
     0},
    // A local array, a var parameter's and a const parameter's arrays in a routine's loops,
    // the routine called again with another array.
    {"type TS = array of string; var g, h: TS; i: Longint; t: string;\n"
     "function Own(n: Longint): Longint; var w: TS; j: Longint; begin SetArrayLength(w, 5);\n"
     "  for j := 1 to n do begin w[j mod 5] := w[j mod 5] + 'ab'; if Length(w[j mod 5]) > 9 then w[j mod 5] := 'c' end;\n"
     "  Result := Length(w[0]) * 100 + Length(w[3]) end;\n"
     "procedure Grow(var v: TS; n: Longint); var j: Longint; begin\n"
     "  for j := n downto 1 do v[j mod 4] := v[j mod 4] + IntToStr(j mod 10) end;\n"
     "procedure Mark(const v: TS; n: Longint); var j: Longint; begin for j := 1 to n do v[j mod 3] := v[j mod 3] + '*' end;\n"
     "begin SetArrayLength(g, 4); SetArrayLength(h, 6);\n"
     "Writeln(IntToStr(Own(37)) + ' ' + IntToStr(Own(8)));\n"
     "for i := 1 to 5 do begin Grow(g, 11); Grow(h, 7); Mark(h, 4) end;\n"
     "t := ''; for i := 0 to 3 do t := t + '|' + g[i]; for i := 0 to 5 do t := t + '|' + h[i]; Writeln(t);\n"
     "Grow(g, 40); Grow(h, 1); SetArrayLength(h, 2); Grow(h, 3) end.",
     EOutOfRange},
    {"type TS = array of string; var g: TS; i: Longint; t: string;\n"
     "procedure Grow(var v: TS; n: Longint); var j: Longint; begin\n"
     "  for j := 1 to n do begin v[j mod 4] := v[j mod 4] + 'g'; v[(j + 1) mod 4] := '' end end;\n"
     "begin SetArrayLength(g, 4); for i := 1 to 30 do Grow(g, i);\n"
     "t := ''; for i := 0 to 3 do t := t + '|' + g[i]; Writeln(t); SetArrayLength(g, 0); Grow(g, 2) end.",
     EOutOfRange},
    // A string variable that is an element under another name (a var parameter), grown beside
    // the elements, and grown by another variable's text.
    {VARS "procedure P(var u: string; n: Longint); var j: Longint; begin\n"
     "  for j := 1 to n do begin u := u + 'p'; a[j mod 3] := a[j mod 3] + 'e' end end;\n"
     "procedure Q(var u: string; n: Longint); var j: Longint; begin\n"
     "  for j := 1 to n do begin u := u + t; a[j mod 2] := a[j mod 2] + 'f'; if Length(a[1]) > 6 then a[1] := '' end end;\n"
     "begin SetArrayLength(a, 10); P(a[1], 20); t := 'ab'; Q(a[1], 12); Q(a[0], 5); " SHOW "end.",
     0},
    // The array resized and emptied by a routine inside the loop, and by a function among the
    // index's operations.
    {VARS "procedure Shrink(n: Longint); begin SetArrayLength(a, n) end;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 200 do begin a[i mod 10] := a[i mod 10] + 'x'; if i = 57 then Shrink(5) end;\n"
     SHOW "end.",
     EOutOfRange},
    {VARS "function F(n: Longint): Longint; begin if n = 40 then SetArrayLength(a, 3); Result := n mod 10 end;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 200 do a[F(i)] := a[F(i)] + 'y';\n" SHOW "end.",
     EOutOfRange},
    // Elements of numbers given a literal, and a string element given a number: the tokens'
    // errors.
    {"var a: array of Longint; i: Longint; begin SetArrayLength(a, 3); for i := 0 to 2 do a[i] := 'x' end.",
     ETypeMismatch},
    {TEN "for i := 0 to 9 do a[i] := a[i] + 'x'; for i := 0 to 9 do a[i] := a[i] + 1 end.", ETypeMismatch},
    // Outside loops: statements alone.
    {TEN "a[3] := a[3] + 'x'; a[3] := a[3] + 'y'; a[4] := 'z'; " SHOW "a[10] := 'w' end.", EOutOfRange},
};

#undef SHOW
#undef TEN
#undef VARS

INSTANTIATE_TEST_SUITE_P(Programs, StringElementGrowth, ::testing::ValuesIn(kCases));

// A small string limit: elements grown in place and as copies of others, given long literals
// and emptied, stop where the token walk stops them (the same error at the same statement, the
// same texts kept), or never reach it.
TEST(StringElementGrowthLimit, StopsWhereTheTokenWalkStops) {
  struct Row {
    const char* text;
    uint16_t code;
  };
  const Row rows[] = {
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 3);\n"
       "for i := 1 to 400 do a[i mod 3] := a[i mod 3] + 'ab' end.",
       EOutOfMemory},
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 4);\n"
       "for i := 1 to 400 do a[i mod 4] := a[(i + 1) mod 4] + 'x' end.",
       EOutOfMemory},
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 3);\n"
       "for i := 1 to 400 do begin if i mod 10 = 0 then a[i mod 3] := "
       "'0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890';\n"
       "  a[i mod 3] := a[i mod 3] + 'x' end end.",
       EOutOfMemory},
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 3);\n"
       "for i := 1 to 3000 do begin a[i mod 3] := a[i mod 3] + 'xyz'; if Length(a[i mod 3]) > 95 then a[i mod 3] := '' end end.",
       0},
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 2);\n"
       "for i := 1 to 400 do begin s := s + 'x'; a[i mod 2] := a[i mod 2] + 'yy' end end.",
       EOutOfMemory},
      // An element already near the limit when the loop starts.
      {"var a: array of string; i: Longint; s: string; begin SetArrayLength(a, 5);\n"
       "for i := 1 to 97 do a[2] := a[2] + 'k'; for i := 1 to 400 do a[i mod 5] := a[i mod 5] + 'm' end.",
       EOutOfMemory},
      // A var parameter's text that is an element of the array grown beside it.
      {"var a: array of string; s: string;\n"
       "procedure P(var u: string); var j: Longint; begin for j := 1 to 400 do begin u := u + 'u'; a[j mod 2] := a[j mod 2] + 'e' end end;\n"
       "begin SetArrayLength(a, 2); P(a[0]) end.",
       EOutOfMemory},
      {"var a: array of string; s: string;\n"
       "procedure P(var u: string); var j: Longint; begin for j := 1 to 400 do begin s := s + u; a[j mod 2] := a[j mod 2] + 'e' end end;\n"
       "begin SetArrayLength(a, 2); P(a[1]) end.",
       EOutOfMemory},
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

// Known answers, so that the two ways do not merely agree: ten elements grown in turn and
// emptied past 20 characters, as the benchmark's program (with fewer passes) leaves them.
TEST(StringElementGrowthAnswers, TheBenchmarksTexts) {
  const char* text =
      "var a: array of string; i: Longint; begin SetArrayLength(a, 10);\n"
      "for i := 1 to 10000 do begin a[i mod 10] := a[i mod 10] + 'x'; if Length(a[i mod 10]) > 20 then a[i mod 10] := '' end;\n"
      "Writeln(IntToStr(Length(a[3])) + ' ' + IntToStr(Length(a[0])) + ' ' + a[7]) end.";
  // Each element is grown 1000 times, emptied at its 21st growth: 1000 mod 21 left.
  const std::string expected = std::to_string(1000 % 21) + " " + std::to_string(1000 % 21) + " " +
                               std::string(1000 % 21, 'x');
  for (const bool compiled : {true, false}) {
    const scripttest::Outcome o =
        scripttest::RunRecorded(text, {.compiled = compiled, .hooked = false, .tokensOnly = !compiled});
    ASSERT_EQ(o.code, 0) << compiled;
    ASSERT_EQ(o.lines.size(), 1u) << compiled;
    EXPECT_EQ(o.lines[0], expected) << compiled;
  }
}

// Elements grown at every depth of a recursion, under nesting limits around the depth it
// reaches: the levels the tokens enter for the target's index, the element read and the
// calls are reached at the token walk's points.
TEST(StringElementGrowthNesting, ReachesTheLimitWhereTheTokenWalkDoes) {
  const char* text =
      "var a: array of string; r: Longint;\n"
      "procedure D(n: Longint); var i: Longint; begin\n"
      "  for i := 0 to 19 do begin a[(((((i + n))) mod 10)))] := a[((((((i + n)) mod 10))))] + 'd';\n"
      "    if Length(a[((i + 1) * (n + 2)) mod 10]) > 4 then a[((i + 1) * (n + 2)) mod 10] := '' end;\n"
      "  r := r + Length(a[n mod 10]); if n > 0 then D(n - 1) end;\n"
      "begin SetArrayLength(a, 10); D(2); D(12); Writeln(IntToStr(r)) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(text, kHow);
}

// The same statements at every nesting limit near the levels they enter (the target's index
// in brackets, the element read in more), where a run may end anywhere on the limit.
TEST(StringElementGrowthNesting, MatchesTheTokensAtEveryLowLimit) {
  std::vector<int32_t> limits;
  for (int32_t l = 2; l <= 30; ++l) limits.push_back(l);
  for (const char* text :
       {"var a: array of string; i: Longint; begin SetArrayLength(a, 10);\n"
        "for i := 1 to 40 do begin a[((i mod 10))] := a[((((i + 3) mod 10)))] + 'x'; if Length(a[(i * 7) mod 10]) > 3 then a[(((i * 7) mod 10))] := '' end;\n"
        "Writeln(a[1] + a[4]) end.",
        "var a: array of string; i: Longint;\n"
        "procedure P(k: Longint); var j: Longint; begin for j := 1 to k do a[(j mod 10)] := a[(((j mod 10)))] + 'y';\n"
        "  if k > 0 then P(k - 1) end;\n"
        "begin SetArrayLength(a, 10); P(6); Writeln(a[1] + a[5]) end."})
    scripttest::ExpectTheTokenWalksResultAtLimits(text, limits, {.quiets = {0u, 3u, 40u}, .stops = {-1, 0, 2, 50}});
}

// A hook that runs a script procedure at its calls (as the script window's events do) empties,
// shrinks and grows the array the loop grows elements of.
TEST(StringElementGrowthEvents, MatchTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a: array of string; i, n: Longint;\n"
      "procedure OnHook; begin n := n + 1; if n mod 37 = 0 then SetArrayLength(a, (n div 37) mod 12);\n"
      "  if (n mod 11 = 0) and (GetArrayLength(a) > 2) then a[2] := '0123456789' end;\n"
      "begin SetArrayLength(a, 10); for i := 1 to 2000 do begin a[i mod 10] := a[i mod 10] + 'x';\n"
      "  if Length(a[i mod 10]) > 20 then a[i mod 10] := '' end end.",
  });
}

}  // namespace
