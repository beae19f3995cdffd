// Case statements over a character in loops: a CHAR variable given Chr's value and a case over
// it (or over Chr's value itself) whose labels are string literals of one character, which
// whole loop passes take by the character's code. Labels of another length, ranges, character
// codes and numbers are the token walk's (a mismatch or a syntax error there). Each program
// runs both ways, without a hook, with one that stops the run at its n-th call and with one
// that lets the engine skip statements; lines, error code and position, variables and hook
// calls must be the token walk's.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

const scripttest::Comparison kHow{.maxDepth = 200,
                                  .quiets = {0u, 3u, 40u, 5000u},
                                  .stops = {-1, 0, 1, 2, 7, 60, 333},
                                  .uses = scripttest::StdLibSystemUnit};

class CharCase : public ::testing::TestWithParam<Case> {};

TEST_P(CharCase, GivesTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

const Case kCases[] = {
    // The benchmark's shape: a label alone, two to a branch, an else part.
    {"var i, s: Longint; c: Char; begin for i := 1 to 300 do begin c := Chr(97 + i mod 5);\n"
     "case c of 'a': s := s + 1; 'b', 'c': s := s + 2 else s := s - 1 end end; Writeln(IntToStr(s) + c) end.",
     0},
    // Inside a function on its locals, a downto loop, no else part, a label in two branches (the
    // first takes it), a begin block and an if statement as branches.
    {"function F(n: Longint): Longint; var i, s, u: Longint; c: Char; begin\n"
     "for i := n downto 1 do begin c := Chr(64 + i mod 7);\n"
     "case c of 'A', 'C': begin s := s + i; u := u + 1 end; 'B': if i mod 2 = 0 then s := s * 3 mod 10007 else u := u - 2;\n"
     "'C', 'D': s := s - 1000; 'F': u := u + s mod 5 end end; Result := s * 100 + u end;\n"
     "begin Writeln(IntToStr(F(250)) + ' ' + IntToStr(F(17))) end.",
     0},
    // Codes outside 0..255 (Chr keeps the low byte) and codes above 127 against labels of such
    // bytes.
    {"var i, s: Longint; c: Char; begin for i := -300 to 300 do begin c := Chr(i * 37);\n"
     "case c of '\xe9': s := s + 1; 'a', '\x80', '\xff': s := s + 100; '\x01': s := s + 7 else s := s - 1 end end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(Ord(c))) end.",
     0},
    // The code 0 as a character code label beside literal ones (left to calc).
    {"var i, s: Longint; c: Char; begin for i := -300 to 300 do begin c := Chr(i * 37);\n"
     "case c of '\xe9': s := s + 1; #0: s := s + 7; 'a', '\x80', '\xff': s := s + 100 else s := s - 1 end end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(Ord(c))) end.",
     0},
    // Chr's value as the selector, with a calculation among its arguments, and a global selector
    // written in a branch (the next iteration reads it).
    {"var i, s: Longint; c: Char; begin c := 'x'; for i := 1 to 200 do begin\n"
     "case Chr(96 + (i * 7) mod 6) of 'a': s := s + 1; 'b', 'e': s := s + 20 else s := s + 300 end;\n"
     "case c of 'x': begin c := Chr(121); s := s + 1 end; 'y': c := Chr(122 - i mod 2) else c := Chr(120) end end;\n"
     "Writeln(IntToStr(s) + c) end.",
     0},
    // A case over a character nested in an if statement's branch and in another case's branch,
    // in blocks and standing alone.
    {"var i, s: Longint; c, d: Char; begin for i := 1 to 150 do begin c := Chr(48 + i mod 10); d := Chr(97 + i mod 3);\n"
     "if i mod 4 <> 0 then begin case c of '0', '9': s := s + 1; '5': s := s + 2 end end else s := s - 1;\n"
     "case d of 'a': begin case c of '1': s := s + 10 else s := s + 1 end end; 'b': s := s * 2 mod 9973 end end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    {"var i, s: Longint; c, d: Char; begin for i := 1 to 150 do begin c := Chr(48 + i mod 10); d := Chr(97 + i mod 3);\n"
     "if i mod 4 <> 0 then case c of '0', '9': s := s + 1; '5': s := s + 2 end else s := s - 1;\n"
     "case d of 'a': case c of '1': s := s + 10 else s := s + 1 end; 'b': s := s * 2 mod 9973 end end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // A while loop and a repeat loop around the case.
    {"var i, s: Longint; c: Char; begin i := 0; while i < 90 do begin i := i + 1; c := Chr(65 + i mod 4);\n"
     "case c of 'A': s := s + 1; 'B', 'D': s := s + 2 end end;\n"
     "repeat i := i - 1; c := Chr(120 + i mod 3); case c of 'x': s := s + 5 else s := s - 1 end until i = 0;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // A var parameter as the selector, inside a routine's loop.
    {"var g: Char; t: Longint; procedure P(var c: Char; n: Longint); var i: Longint; begin\n"
     "for i := 1 to n do begin c := Chr(97 + i mod 3); case c of 'a': t := t + 1; 'b': t := t + 10 end end end;\n"
     "begin P(g, 100); P(g, 31); Writeln(IntToStr(t) + g) end.",
     0},
    // A branch that fails at its division by zero: the tokens report it.
    {"var i, s, z: Longint; c: Char; begin for i := 1 to 100 do begin c := Chr(97 + i mod 26);\n"
     "case c of 'a', 'b': s := s + 1; 'q': s := s div z else s := s + 2 end end; Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // An element out of its array's range in a branch.
    {"var i, s: Longint; c: Char; a: array of Longint; begin SetArrayLength(a, 4); for i := 1 to 100 do begin\n"
     "c := Chr(97 + i mod 6); case c of 'a': a[i mod 4] := a[i mod 4] + 1; 'f': s := s + a[i mod 9] else s := s + 1 end end;\n"
     "Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // A branch calling a routine that resizes an array the other branch reads and gives the
    // selector another character.
    {"var i, s: Longint; c: Char; a: array of Longint; procedure Grow; begin SetArrayLength(a, GetArrayLength(a) + 1);\n"
     "c := 'z' end;\n"
     "begin SetArrayLength(a, 1); for i := 1 to 120 do begin c := Chr(97 + i mod 3);\n"
     "case c of 'a': Grow; 'b': s := s + a[GetArrayLength(a) - 1] + GetArrayLength(a); 'z': s := s - 1000 end;\n"
     "if c = 'z' then s := s + 1 end; Writeln(IntToStr(s)) end.",
     0},
    // Labels of several characters or none: the mismatch where the token walk reports it.
    {"var i, s: Longint; c: Char; begin for i := 1 to 40 do begin c := Chr(97 + i mod 3);\n"
     "case c of 'a': s := s + 1; 'bc': s := s + 2 else s := s + 3 end end; Writeln(IntToStr(s)) end.",
     script::ETypeMismatch},
    {"var i, s: Longint; c: Char; begin for i := 1 to 40 do begin c := Chr(97 + i mod 3);\n"
     "case c of 'a': s := s + 1; '': s := s + 2 else s := s + 3 end end; Writeln(IntToStr(s)) end.",
     script::ETypeMismatch},
    // A number label.
    {"var i, s: Longint; c: Char; begin for i := 1 to 40 do begin c := Chr(97 + i mod 3);\n"
     "case c of 'a': s := s + 1; 98: s := s + 2 else s := s + 3 end end; Writeln(IntToStr(s)) end.",
     script::ETypeMismatch},
    {"var i, s: Longint; c: Char; begin for i := 1 to 40 do begin c := Chr(97 + i mod 3);\n"
     "case c of 97: s := s + 1; 98, 99: s := s + 2 end end; Writeln(IntToStr(s)) end.",
     script::ETypeMismatch},
    // A character code, a doubled quote and a character constant as labels: left to calc.
    {"const Q = 'c'; var i, s: Longint; c: Char; begin for i := 1 to 60 do begin c := Chr(37 + i mod 5 * 30);\n"
     "case c of #37: s := s + 1; '''': s := s + 20; Q, 'a': s := s + 300 else s := s - 1 end end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // A range of characters as a label: what the token walk makes of it.
    {"var i, s: Longint; c: Char; begin for i := 1 to 40 do begin c := Chr(97 + i mod 8);\n"
     "case c of 'a'..'c': s := s + 1 else s := s + 3 end end; Writeln(IntToStr(s)) end.",
     script::EErrorInExpression},
    // Chr's value into a string and a string's character into a character: not a character's
    // pass, the same values.
    {"var i, s: Longint; c: Char; t: string; begin for i := 1 to 80 do begin t := Chr(97 + i mod 3);\n"
     "c := Chr(Length(t) + 96); case c of 'a': s := s + 1 end; case t of 'a': s := s + 10; 'b': s := s - 1 end end;\n"
     "Writeln(IntToStr(s) + t + c) end.",
     0},
    {"var i, s: Longint; c: Char; t: string; begin t := 'xy'; for i := 1 to 30 do begin\n"
     "c := Copy(t, 1 + i mod 3, 1); case c of 'x': s := s + 1; 'y': s := s + 2 end end; Writeln(IntToStr(s)) end.",
     script::ETypeMismatch},
};

INSTANTIATE_TEST_SUITE_P(Programs, CharCase, ::testing::ValuesIn(kCases));

// Loops at every level of a recursion that ends at the nesting limit, a case over a character
// in each: the level where the passes stop and the tokens meet the limit.
TEST(CharCaseAtLimits, GivesTheTokenWalksResult) {
  const char* text =
      "var n: Longint; procedure Rec(k: Longint); var i, s: Longint; c: Char; begin\n"
      "for i := 1 to 20 do begin c := Chr(97 + (i + k) mod 4);\n"
      "case c of 'a': s := s + 1; 'b', 'd': begin s := s + 2; n := n + 1 end else if i mod 2 = 0 then s := s - 1 end end;\n"
      "n := n + s; Rec(k + 1) end;\n"
      "begin Rec(0) end.";
  std::vector<int32_t> limits;
  for (int32_t d = 3; d < 40; ++d) limits.push_back(d);
  scripttest::ExpectTheTokenWalksResultAtLimits(
      text, limits, {.quiets = {0u, 30u}, .stops = {-1, 0, 5}, .uses = scripttest::StdLibSystemUnit});
}

}  // namespace
