// If statements whose conditions call library functions (Pos, Length, Copy, IntToStr) with
// branches that grow strings, give them literals or run begin blocks of assignments: in loop
// passes and in the statement lists. Each program runs both ways, without a hook, with one that
// stops the run at its n-th call and with one that lets the engine skip statements (a few, and
// enough for whole passes), with a small nesting limit.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"
#include "writeln_lines.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class ListedIfCalls : public ::testing::TestWithParam<Case> {};

TEST_P(ListedIfCalls, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 60, .quiets = {0u, 4u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 300}});
}

const Case kCases[] = {
    // Digits picked out of numbers into lines cut at a length.
    {"var i, s: Longint; t, line: string;\n"
     "begin s := 0; line := ''; for i := 1 to 400 do begin t := IntToStr(i);\n"
     "  if Pos('7', t) > 0 then line := line + Copy(t, 1, 2) else line := line + '.';\n"
     "  if Length(line) > 20 then begin s := s + Length(line); Writeln(line); line := '' end end;\n"
     "Writeln(IntToStr(s) + ' ' + line) end.",
     0},
    // Copy with counts of 0, below 0, past the text, a variable count, a literal text; texts given
    // literals of one character, of none, of #-characters; an else part that is a begin block.
    {"var i, k, s: Longint; t, a, b: string;\n"
     "begin for i := 1 to 120 do begin t := IntToStr(i * 37); k := i mod 5 - 1;\n"
     "  if Length(t) = 3 then a := a + Copy(t, 2, 0) + Copy(t, 0, -4) else a := a + Copy(t, 2, 9);\n"
     "  if Pos('1', t) = 1 then begin b := b + Copy('abcdef', 2, k); s := s + Pos('1', t) end\n"
     "  else begin b := b + Copy(t, k, 2); a := a + #65 end;\n"
     "  if Length(b) >= 12 then b := 'x' else if Length(a) > 30 then begin a := ''; b := b + '-' end end;\n"
     "Writeln(a + '|' + b + '|' + IntToStr(s)) end.",
     0},
    // A text given a literal that another statement appends elsewhere, and one grown by itself.
    {"var i: Longint; t, u, w: string;\n"
     "begin for i := 1 to 60 do begin t := IntToStr(i); u := 'ab';\n"
     "  if Pos('3', t) > 0 then w := w + u else w := w + t;\n"
     "  if Length(w) > 25 then w := 'long literal text' end; Writeln(w + u) end.",
     0},
    // A separator given literals in the branches and appended after them; lines cut with a
    // call in a branch the passes leave to the tokens.
    {"var i, s: Longint; t, sep, w: string;\n"
     "begin for i := 1 to 200 do begin t := IntToStr(i); if Pos('5', t) > 0 then sep := ', ' else sep := '-';\n"
     "  w := w + sep; if Length(w) > 40 then begin s := s + Length(w); w := '' end else w := w + t end;\n"
     "for i := 1 to 90 do begin if i mod 9 = 0 then sep := '' else if i mod 4 = 0 then sep := 'ab';\n"
     "  w := w + sep; if Length(w) > 30 then begin Writeln(w); w := '' end end;\n"
     "Writeln(w + IntToStr(s)) end.",
     0},
    // The same shapes in while and repeat loops, and in a for loop counting down.
    {"var i, s: Longint; t, line: string;\n"
     "begin i := 0; while i < 150 do begin i := i + 1; t := IntToStr(i);\n"
     "  if Pos('2', t) > 0 then line := line + Copy(t, 1, 1) else line := line + '.';\n"
     "  if Length(line) > 15 then begin s := s + 1; line := '' end end;\n"
     "repeat i := i - 1; t := IntToStr(i); if Length(t) < 3 then line := line + t else line := '';\n"
     "until i < 50;\n"
     "for i := 90 downto 10 do if Pos('9', IntToStr(i)) > 0 then line := line + Chr(48 + i mod 10) else s := s + 1;\n"
     "Writeln(IntToStr(s) + ' ' + line) end.",
     0},
    // Conditions that call functions, in a list outside any loop, nested, with break and continue.
    {"var i, s: Longint; t: string;\n"
     "begin t := 'hello world'; if Pos('o', t) > 4 then s := 1 else s := 2;\n"
     "if (Length(t) > 3) and (Pos('w', t) = 7) then begin s := s + 10; t := '' end;\n"
     "for i := 1 to 50 do begin t := IntToStr(i);\n"
     "  if Pos('4', t) > 0 then continue;\n"
     "  if Length(t) > 1 then if Copy(t, 2, 1) = '9' then break else s := s + 1 end;\n"
     "Writeln(IntToStr(s) + ' ' + t) end.",
     0},
    // Lists the passes do not take (a call statement among them, a procedure's body, a var
    // parameter): conditions of calls, string comparisons of calls' values, brackets in
    // arguments, a call's value beside a variable the branches change.
    {"var i, s: Longint; t: string;\n"
     "procedure Scan(var w: string; n: Longint); var k: Longint; u: string;\n"
     "begin for k := 1 to n do begin u := IntToStr(k * 7);\n"
     "  if (Pos(Copy(u, 1, 1), w) = 0) and (Length(w) < (n - 2) * 2) then w := w + Copy(u, 1, 1)\n"
     "  else if Copy(u, Length(u), 1) = '3' then Writeln(w + ' ' + u) end end;\n"
     "begin for i := 1 to 40 do begin t := IntToStr(i); Writeln(t);\n"
     "  if Pos('3', t) + Length(t) * (i mod 3) > 2 then s := s + 1 else t := '';\n"
     "  if Copy(t, 1, (i mod 4)) <> '' then s := s + Pos(Copy(t, 1, 1), '0123456789') end;\n"
     "t := ''; Scan(t, 30); Writeln(t + ' ' + IntToStr(s)) end.",
     0},
    // Conditions of calls with brackets among their arguments at every level of a recursion
    // that runs into the nesting limit.
    {"var s: Longint; t: string;\n"
     "procedure R(n: Longint); var u: string;\n"
     "begin u := IntToStr(n); if (Pos('1', u) > 0) or (Length(u) < ((n + (2 * (n + 1))) mod 7)) then s := s + 1;\n"
     "  if Copy(u, Length(u), 1) <> '9' then u := u + 'x' else t := t + Copy(u, 1, 1); R(n + 1) end;\n"
     "begin R(1) end.",
     EOutOfMemory},
    {"var s: Longint; t: string;\n"
     "procedure R(n: Longint); var u: string;\n"
     "begin u := IntToStr(n); if (Pos('1', u) > 0) or (Length(u) < ((n + (2 * (n + 1))) mod 7)) then s := s + 1;\n"
     "  if Copy(u, Length(u), 1) <> '9' then u := u + 'x' else t := t + Copy(u, 1, 1); R(n + 1) end;\n"
     "begin begin R(1) end end.",
     EOutOfMemory},
    {"var s: Longint; t: string;\n"
     "procedure R(n: Longint); var u: string;\n"
     "begin u := IntToStr(n); if (Pos('1', u) > 0) or (Length(u) < ((n + (2 * (n + 1))) mod 7)) then s := s + 1;\n"
     "  if Copy(u, Length(u), 1) <> '9' then u := u + 'x' else t := t + Copy(u, 1, 1); R(n + 1) end;\n"
     "begin if s = 0 then begin begin R(1) end end end.",
     EOutOfMemory},
    // Conditions of calls after caught errors.
    {"var i, s, k: Longint; t: string;\n"
     "begin for i := 1 to 6 do begin t := IntToStr(i); try s := s + 12 div (i - 3); except s := s - 5; end;\n"
     "  if Pos('4', t) = 0 then k := k + s else k := k - 1;\n"
     "  Writeln(IntToStr(k)) end end.",
     0},
    // A literal given to a number, a division by zero in a branch, a Copy of a number: the
    // token walk's errors at its positions.
    {"var i, s: Longint; t: string;\n"
     "begin for i := 1 to 30 do begin t := IntToStr(i); if Pos('2', t) > 0 then t := '' else s := 'x' end end.",
     ETypeMismatch},
    {"var i, s: Longint; t: string;\n"
     "begin for i := 1 to 30 do begin t := IntToStr(i);\n"
     "  if Length(t) > 1 then begin t := 'a'; s := s div (i - 12) end else t := t + Copy(t, 1, 1) end end.",
     EDivideByZero},
    {"var i, s: Longint; t: string;\n"
     "begin for i := 1 to 30 do begin t := IntToStr(i); if Pos('2', t) > 0 then t := t + Copy(s, 1, 1) end end.",
     ETypeMismatch},
};

INSTANTIATE_TEST_SUITE_P(Programs, ListedIfCalls, ::testing::ValuesIn(kCases));

// A small string limit: the loop's texts grown by bounded calls and given literals stop where
// the token walk stops them, or never reach it, with the same text both ways.
TEST(ListedIfCallsLimit, GrowsToTheSameTextBothWays) {
  struct Row {
    const char* text;
    uint16_t code;
  };
  const Row rows[] = {
      {"var i: Longint; s, t: string; begin for i := 1 to 300 do begin t := IntToStr(i);\n"
       "  if Pos('7', t) > 0 then s := s + Copy(t, 1, 3) else s := s + '.' end end.",
       EOutOfMemory},
      {"var i: Longint; s, t: string; begin for i := 1 to 3000 do begin t := IntToStr(i);\n"
       "  if Length(s) > 90 then s := '' else s := s + Copy(t, 2, 2) + '' end end.",
       0},
      {"var i: Longint; s, t: string; begin for i := 1 to 3000 do begin t := IntToStr(i);\n"
       "  if Length(s) > 90 then s := '' else s := s + Copy(t, 2, 2) end end.",
       0},
      {"var i: Longint; s, t: string; begin for i := 1 to 300 do begin t := IntToStr(i);\n"
       "  if Length(s) > 95 then s := '0123456789012345678901234567890123456789012345678901234567890123456789012345678901234'\n"
       "  else s := s + Copy(t, 1, 2); s := s + Copy('abcdefgh', 1, i mod 9) end end.",
       EOutOfMemory},
      // Grown by a text the passes give a long literal while it is short.
      {"var i: Longint; s, sep: string; begin for i := 1 to 300 do begin\n"
       "  if i mod 7 = 3 then sep := '0123456789012345678901234567890' else sep := '.'; s := s + sep end end.",
       EOutOfMemory},
      // Given a long literal while it is short: the passes count from the literal's length.
      {"var i: Longint; s, t: string; begin for i := 1 to 300 do begin t := IntToStr(i); if i mod 10 = 0 then s := '';\n"
       "  if (Length(s) < 9) and (i mod 10 = 4) then s := '01234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234';\n"
       "  s := s + Copy(t, 1, 1) end end.",
       EOutOfMemory},
  };
  for (const Row& row : rows) {
    std::string texts[2];
    int32_t positions[2] = {0, 0};
    scripttest::RunBothWays(
        row.text, [](TIfPasScript& e) { e.MaxStringLength = 100; },
        [&](TIfPasScript& e, bool compiled) {
          EXPECT_EQ(e.GetErrorCode(), row.code) << row.text << compiled;
          texts[compiled ? 0 : 1] = GetString(GetVarLink(e.GetVariable("S")));
          positions[compiled ? 0 : 1] = e.GetErrorPos();
        });
    EXPECT_EQ(texts[0], texts[1]) << row.text;
    EXPECT_EQ(positions[0], positions[1]) << row.text;
    EXPECT_LE(texts[0].size(), 100u) << row.text;
  }
}

}  // namespace
