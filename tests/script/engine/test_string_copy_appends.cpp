// A string grown inside loops by a part of a string variable's text (r := r + Copy(s, i, 1), as
// a text is reversed or filtered character by character): the part is cut as Copy cuts it (a
// start below 1 counts as 1, nothing for a count below 1 or a start past the end, the rest of
// the text for a count past it), a part of the grown text itself too. Each program runs compiled
// and as the token walk, without a hook, hooked with stops and with the engine let to skip
// statements, at a small nesting limit; a small string limit stops both ways at the same pass.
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

class StringCopyAppends : public ::testing::TestWithParam<Case> {};

TEST_P(StringCopyAppends, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

#define VARS "var s, r, u: string; i, k, n: Longint;\n"

const Case kCases[] = {
    // Reversed, counted, as the probe does it.
    {VARS "begin s := 'DRAWING-0001-REV-B'; for k := 1 to 40 do begin r := ''; for i := Length(s) downto 1 do r := r + Copy(s, i, 1);\n"
     "  n := n + Length(r) end; Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Starts below 1 and past the end, counts of 0, below 0, past the end, of several.
    {VARS "begin s := 'abcdef'; for i := -3 to 9 do r := r + Copy(s, i, 1) + '.'; Writeln(r);\n"
     "r := ''; for i := -3 to 9 do r := r + Copy(s, i, 2); Writeln(r);\n"
     "r := ''; for i := -2 to 8 do r := r + Copy(s, 2, i); Writeln(r);\n"
     "r := ''; for i := 8 downto -2 do r := r + Copy(s, i, i - 2); Writeln(r);\n"
     "r := ''; for i := 1 to 7 do r := r + Copy(s, i * 2 - 5, 2147483647); Writeln(r) end.",
     0},
    // The grown text's own part, of one character and of more; an empty text.
    {VARS "begin r := 'xy'; for i := 1 to 9 do r := r + Copy(r, i, 1); Writeln(r);\n"
     "r := 'ab'; for i := 1 to 6 do r := r + Copy(r, 1, i); Writeln(r);\n"
     "u := ''; for i := 1 to 5 do u := u + Copy(s, i, 1); Writeln('[' + u + ']') end.",
     0},
    // Two-byte characters cut in the middle, bytes as they lie.
    {VARS "begin s := 'äöü-ß'; for i := Length(s) downto 0 do r := r + Copy(s, i, 1); Writeln(r + IntToStr(Length(r))) end.",
     0},
    // Beside other statements of the pass, in a while loop, in a routine's loop on its
    // parameters, the text read given anew in the loop.
    {VARS "function Rev(const t: string): string; var j: Longint; begin Result := '';\n"
     "  for j := Length(t) downto 1 do Result := Result + Copy(t, j, 1) end;\n"
     "procedure Keep(var o: string; t: string; m: Longint); var j: Longint; begin\n"
     "  j := 0; while j < Length(t) do begin j := j + 1; if j mod m = 0 then o := o + Copy(t, j, 1) end end;\n"
     "begin s := 'abcdefghij'; for k := 1 to 5 do begin n := n + Length(Rev(s)); Keep(u, s, k) end;\n"
     "for i := 1 to 20 do begin if i mod 5 = 0 then s := IntToStr(i * 37); r := r + Copy(s, i mod 4, 2); n := n + 1 end;\n"
     "Writeln(Rev(s) + ' ' + u + ' ' + r + ' ' + IntToStr(n)) end.",
     0},
    // A division by zero among the start's operations, an index of the loop past LONGINT.
    {VARS "begin s := 'abc'; for i := 1 to 9 do r := r + Copy(s, 6 div (4 - i), 1); Writeln(r) end.", EDivideByZero},
    {VARS "begin s := 'abc'; for i := 2147483640 to 2147483647 do r := r + Copy(s, i + 10, 1); Writeln(r) end.", 0},
};

#undef VARS

INSTANTIATE_TEST_SUITE_P(Programs, StringCopyAppends, ::testing::ValuesIn(kCases));

// A small string limit: the text grown by parts stops at the pass that would cross it, both
// ways with the same error at the same statement and the same text kept.
TEST(StringCopyAppendsLimit, StopsWhereTheTokenWalkStops) {
  for (const char* text : {
           "var s, r: string; i: Longint; begin s := 'abcdefgh'; for i := 1 to 400 do r := r + Copy(s, i mod 9, 1) end.",
           "var s, r: string; i: Longint; begin s := 'abcdefgh'; for i := 1 to 400 do r := r + Copy(s, 2, i mod 5) end.",
           "var s, r: string; i: Longint; begin r := 'ab'; for i := 1 to 400 do r := r + Copy(r, i, 1) end.",
       }) {
    std::vector<std::string> seen;
    scripttest::RunBothWays(
        text, [](TIfPasScript& e) { e.MaxStringLength = 100; },
        [&](TIfPasScript& e, bool compiled) {
          EXPECT_EQ(e.GetErrorCode(), EOutOfMemory) << text << compiled;
          seen.push_back(std::to_string(e.GetErrorCode()) + "@" + std::to_string(e.GetErrorPos()) + " " +
                         GetString(GetVarLink(e.GetVariable("R"))));
        });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]) << text;
  }
}

}  // namespace
