// A text grown in a loop by a concatenation of three and more parts whose first is the text
// itself (`s := s + ' ' + t`, `s := s + IntToStr(i) + ';'`): the other parts are put together
// aside, then appended where the text lies, instead of the whole text being built anew at every
// pass. The parts may read the text being grown (Copy, Length, StrGet of it): they see it as it
// was before the statement. Each program runs compiled and as the token walk, without a hook,
// hooked with stops and with the engine let to skip statements, at small nesting limits, and
// past the string limit: the same lines, errors, positions, values, hook calls and Depth.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;
using namespace script;

#define VARS "var i, k, n, z: Longint; s, t, u: string; c: Char;\n"

const Case kOnto[] = {
    // The shapes: a separator and a word, a number and a separator, a character's call.
    {VARS "begin t := 'word'; for i := 1 to 40 do s := s + ' ' + t; Writeln(s) end.", 0},
    {VARS "begin for i := 1 to 40 do s := s + IntToStr(i) + ';'; Writeln(s) end.", 0},
    {VARS "begin for i := 1 to 40 do s := s + Chr(65 + i mod 26) + Chr(97 + i mod 26) + '.'; Writeln(s) end.", 0},
    // Many parts, literals beside each other, a variable twice.
    {VARS "begin t := 'ab'; u := 'c'; for i := 1 to 30 do s := s + t + '-' + u + t + IntToStr(i * 3) + ','; Writeln(s) end.",
     0},
    // Parts that read the text being grown: they see it as it was before the statement.
    {VARS "begin s := 'xy'; for i := 1 to 12 do s := s + IntToStr(Length(s)) + ','; Writeln(s) end.", 0},
    {VARS "begin s := 'abc'; for i := 1 to 8 do s := s + Copy(s, 1, 2) + '|' + Copy(s, Length(s), 1); Writeln(s) end.", 0},
    {VARS "begin s := 'q'; for i := 1 to 10 do s := s + StrGet(s, i) + '.'; Writeln(s) end.", 0},
    {VARS "begin s := 'Ab'; for i := 1 to 6 do s := s + UpperCase(s) + LowerCase(Copy(s, 1, 3)); Writeln(s) end.", 0},
    // The text twice among the parts, and the text not first: built anew as before.
    {VARS "begin s := 'a'; for i := 1 to 6 do s := s + s + '.'; Writeln(s) end.", 0},
    {VARS "begin for i := 1 to 20 do s := '<' + s + IntToStr(i) + '>'; Writeln(s) end.", 0},
    {VARS "begin for i := 1 to 20 do s := IntToStr(i) + ',' + s; Writeln(s) end.", 0},
    // Another statement of the passes changes a part, by a literal and otherwise; the text
    // grown by two statements; a text read by another statement.
    {VARS "begin for i := 1 to 20 do begin if i mod 3 = 0 then t := 'x' else t := 'yz'; s := s + t + '/' end;\n"
     "Writeln(s) end.",
     0},
    {VARS "begin for i := 1 to 20 do begin t := IntToStr(i * i); s := s + t + '/' + t end; Writeln(s) end.", 0},
    {VARS "begin for i := 1 to 20 do begin s := s + IntToStr(i) + ':'; s := s + '#' + Chr(48 + i mod 10) end;\n"
     "Writeln(s) end.",
     0},
    {VARS "begin for i := 1 to 20 do begin s := s + '<' + IntToStr(i); n := n + Length(s); t := s + '!' end;\n"
     "Writeln(t + IntToStr(n)) end.",
     0},
    // In branches, with continue and break, in while and repeat loops, nested loops.
    {VARS "begin for i := 1 to 30 do if i mod 2 = 0 then s := s + IntToStr(i) + ',' else s := s + '-' + '.';\n"
     "Writeln(s) end.",
     0},
    {VARS "begin for i := 1 to 30 do begin s := s + '[' + IntToStr(i); if i mod 4 = 0 then continue;\n"
     "  s := s + ']' + ' '; if Length(s) > 60 then break end; Writeln(s) end.",
     0},
    {VARS "begin i := 0; while i < 25 do begin s := s + IntToStr(i) + ' '; i := i + 1 end;\n"
     "repeat t := t + 'r' + IntToStr(i); i := i - 3 until i < 0; Writeln(s); Writeln(t) end.",
     0},
    {VARS "begin for k := 1 to 5 do begin s := ''; for i := 1 to 9 do s := s + IntToStr(i * k) + ','; Writeln(s) end end.",
     0},
    // A division by zero in a call's argument among the parts, at a later pass.
    {VARS "begin z := 6; for i := 1 to 10 do s := s + IntToStr(60 div (z - i)) + ';'; Writeln(s) end.", EDivideByZero},
    // A routine's local text, a function's RESULT, a var parameter given a global and an element.
    {"var a: array of string; g: string; i: Longint;\n"
     "function Line(n: Longint): string; var j: Longint; u: string;\n"
     "begin u := ''; for j := 1 to n do u := u + IntToStr(j) + '.'; Result := u end;\n"
     "function Build(n: Longint): string; var j: Longint;\n"
     "begin Result := '>'; for j := 1 to n do Result := Result + Chr(64 + j) + ','; Result := Result + '<' end;\n"
     "procedure Grow(var s: string; n: Longint); var j: Longint; begin for j := 1 to n do s := s + IntToStr(j) + ';' end;\n"
     "begin SetArrayLength(a, 3); for i := 1 to 4 do begin Writeln(Line(i * 3)); Writeln(Build(i * 2)) end;\n"
     "  Grow(g, 9); Grow(a[1], 5); Grow(a[1], 3); Writeln(g); Writeln(a[1]) end.",
     0},
    // Double-byte text.
    {VARS "begin t := '\xC3\xA4'; for i := 1 to 12 do s := s + t + IntToStr(i) + '\xC3\xB6'; Writeln(s + IntToStr(Length(s)))\n"
     "end.",
     0},
};

TEST(ConcatOntoTarget, GivesTheTokenWalksResult) {
  for (const Case& c : kOnto) scripttest::ExpectTheTokenWalksResult(c, scripttest::kLoopPassRuns);
}

TEST(ConcatOntoTarget, GivesTheTokenWalksResultUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kOnto);
}

TEST(ConcatOntoTarget, GivesTheTokenWalksResultAtSmallNestingLimits) {
  for (const Case& c : kOnto) scripttest::ExpectTheTokenWalksResultAtSmallLimits(c.text);
}

// The hook's procedure changes the word appended and empties the text between statements.
TEST(ConcatOntoTarget, GivesTheTokenWalksResultWhereTheHookChangesTheParts) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var i, calls: Longint; s, t: string;\n"
      "procedure OnHook; begin calls := calls + 1; if calls mod 5 = 0 then t := IntToStr(calls) end;\n"
      "begin t := 'w'; for i := 1 to 60 do s := s + ' ' + t + ','; Writeln(s) end.",
      "var i, calls: Longint; s, t: string;\n"
      "procedure OnHook; begin calls := calls + 1; if calls mod 9 = 0 then s := '' end;\n"
      "begin t := 'w'; for i := 1 to 60 do s := s + t + IntToStr(i); Writeln(s) end.",
  });
}

// Texts grown past the string limit: out of memory at the same statement with the same values.
TEST(ConcatOntoTarget, TextsGrownPastTheStringLimitEndWhereTheTokenWalkEndsThem) {
  const char* texts[] = {
      VARS "begin t := 'word'; for i := 1 to 40 do s := s + ' ' + t end.",
      VARS "begin for i := 1 to 40 do s := s + IntToStr(i) + ';' end.",
      VARS "begin s := 'ab'; for i := 1 to 40 do s := s + Copy(s, 1, 3) + '.' end.",
      VARS "begin for i := 1 to 40 do begin s := s + '<' + Chr(65 + i mod 26); s := s + '>' end end.",
      VARS "begin for i := 1 to 40 do begin if i mod 2 = 0 then s := s + IntToStr(i) + '/' else t := t + 'x' + 'y' end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts,
                                                      {0, 1, 2, 3, 4, 5, 7, 8, 10, 12, 16, 17, 20, 31, 32, 33, 64, 100});
}

// Appends of 400,000 passes take a share of a second: the text is not built anew at each.
TEST(ConcatOntoTarget, ManyAppendsTakeTimeInProportionToTheirCount) {
  scripttest::Host host;
  script::TIfPasScript e(&host);
  e.OnUses = scripttest::StdLibSystemUnit;
  const auto start = std::chrono::steady_clock::now();
  scripttest::LoadAndRun(e, VARS "begin t := 'word'; for i := 1 to 400000 do s := s + ' ' + t;\n"
                                 "Writeln(IntToStr(Length(s))) end.");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(e.GetErrorCode(), 0);
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0], "2000000");
  EXPECT_LT(seconds, 8.0);
}

}  // namespace
