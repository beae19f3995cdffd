// While and repeat loops entered again and again (inside an outer loop, or a routine called
// again) run their passes from the first iteration once their body was compiled. Each program
// gives the token walk's lines, error, variables, hook calls and Depth, whether the loop runs
// no iteration, one, or many, ends on a break, or fails in its first iteration.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kLoops[] = {
    // A while loop of two conditions; its count at entry runs 0, 1 or many iterations.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 60 do begin j := i mod 4 - 1; while (j < i mod 7) and (s >= 0) do begin s := s + j mod 3; j := j + 1 end end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // A repeat loop (always one iteration at least) entered again, its condition a comparison.
    {"var i, n, t: Longint;\n"
     "begin for i := 1 to 50 do begin n := i mod 5; repeat n := n + 2; t := t + n until n > 6 end;\n"
     "  Writeln(IntToStr(t) + ' ' + IntToStr(n)) end.",
     0},
    // Both in a routine called again, a break in each, and a global the loops write.
    {"var i, g: Longint;\n"
     "function W(k: Longint): Longint; var j: Longint;\n"
     "begin j := 0; while j < 20 do begin j := j + 1; if j = k then break; g := g + 1 end;\n"
     "  repeat j := j - 3; if j < 2 then break; g := g + j until j mod 5 = 0; Result := j end;\n"
     "begin for i := 1 to 25 do g := g + W(i); Writeln(IntToStr(g)) end.",
     0},
    // The first iteration fails (a division by zero) at the tenth entry.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 20 do begin j := 3; repeat s := s + 100 div (i - 10); j := j - 1 until j = 0;\n"
     "  while j < 3 do begin j := j + 1; s := s - 1 end end; Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // Nested: a repeat inside a while inside a for, each entered again.
    {"var i, j, k, s: Longint;\n"
     "begin for i := 1 to 15 do begin j := 0; while j < i mod 6 do begin k := j; repeat k := k + 1; s := s + k until k >= 4;\n"
     "  j := j + 1 end end; Writeln(IntToStr(s)) end.",
     0},
};

TEST(LoopsEnteredAgain, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kLoops);
}

TEST(LoopsEnteredAgain, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kLoops[0].text, kLoops[2].text, kLoops[4].text}, 3, 30);
}

}  // namespace
