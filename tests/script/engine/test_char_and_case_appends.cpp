// A text grown in a loop by a CHAR variable (`s := s + c`) or by UpperCase or LowerCase of
// another STRING variable (`s := s + UpperCase(t)`): whole loop passes append the character, or
// the other text with its letters folded where they were appended, instead of the statement
// building a copy at every pass. The character is read as each pass runs (the loop may change
// it), the folded text is the library's (a double-byte character's second byte is no letter,
// whatever came before it in the grown text), a text the loop changes other than by a literal
// leaves the statement to the tokens, and the passes stop short of the string limit, where the
// tokens raise the error at the append that crosses it. Each program ends as the token walk
// ends it: lines, error and position, variables, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

#define VARS "var s, t, u: string; c, d: Char; i, k, n: Longint;\n"

const TokenWalkCase kAppends[] = {
    // A CHAR variable: the same one, one the loop changes, two of them, a local and a var
    // parameter's, beside a literal's append and a variable's.
    {VARS "begin c := 'x'; for i := 1 to 50 do s := s + c; Writeln(s) end.", 0},
    {VARS "begin for i := 1 to 60 do begin c := Chr(65 + i mod 26); s := s + c; if i mod 7 = 0 then s := s + '.' end;\n"
          "  Writeln(s) end.",
     0},
    {VARS "begin c := 'a'; d := 'b'; t := 'T'; for i := 1 to 30 do begin s := s + c; s := s + d; s := s + t; d := c; c := Chr(97 + i mod 5) end;\n"
          "  Writeln(s) end.",
     0},
    {VARS "procedure Grow(var w: string; var ch: Char; times: Longint); var j: Longint; e: Char;\n"
          "begin e := '-'; for j := 1 to times do begin w := w + ch; w := w + e; ch := Chr(Ord(ch) + 1) end end;\n"
          "begin c := 'a'; for k := 1 to 3 do Grow(s, c, 8); Writeln(s + c) end.",
     0},
    // UpperCase and LowerCase of another text: the same one, one given a literal in the loop,
    // one the loop grows (left to the tokens), the target itself, a double-byte character.
    {VARS "begin t := 'abC1z'; for i := 1 to 40 do s := s + UpperCase(t); Writeln(s) end.", 0},
    {VARS "begin t := 'AbC1Z'; for i := 1 to 40 do begin s := s + LowerCase(t); if i mod 3 = 0 then t := 'Qw' else t := 'eRt' end;\n"
          "  Writeln(s) end.",
     0},
    {VARS "begin t := 'a'; for i := 1 to 30 do begin s := s + UpperCase(t); t := t + Chr(97 + i mod 26) end; Writeln(s) end.", 0},
    {VARS "begin s := 'ab'; for i := 1 to 8 do s := s + UpperCase(s); Writeln(s) end.", 0},
    {VARS "begin s := Chr(131); t := 'a' + Chr(131) + 'ab' + Chr(131); u := 'x';\n"
          "  for i := 1 to 20 do begin s := s + UpperCase(t); s := s + LowerCase(u); s := s + UpperCase(u) end;\n"
          "  for i := 1 to Length(s) do n := n * 3 + Ord(StrGet(s, i)) mod 1000; Writeln(IntToStr(n)) end.",
     0},
    // Both in one loop with numbers, in an if statement's branches, in a routine's loop.
    {VARS "function Make(w: string; m: Longint): string; var j: Longint; ch: Char;\n"
          "begin Result := ''; ch := 'k'; for j := 1 to m do begin Result := Result + ch; Result := Result + UpperCase(w) end end;\n"
          "begin t := 'mn'; c := 'z'; for i := 1 to 40 do begin if i mod 2 = 0 then s := s + c else s := s + UpperCase(t);\n"
          "  n := n + Length(s) end; Writeln(s + Make('pq', 5) + IntToStr(n)) end.",
     0},
    // An error after the appends, where the tokens raise it.
    {VARS "begin c := 'y'; t := 'ab'; for i := 1 to 10 do begin s := s + c; s := s + UpperCase(t); n := n + 10 div (5 - i) end end.",
     script::EDivideByZero},
};

TEST(CharAndCaseAppends, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kAppends);
  for (const TokenWalkCase& c : kAppends) scripttest::ExpectTheTokenWalksResult(c, scripttest::kLoopPassRuns);
}

TEST(CharAndCaseAppendsAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {VARS "procedure P; var j: Longint; ch: Char; w: string; begin ch := 'a'; w := 'bc';\n"
            "  for j := 1 to 12 do begin s := s + ch; s := s + UpperCase(w) end end;\n"
            "begin for i := 1 to 3 do P; Writeln(s) end.",
       VARS "function F(q: Longint): Longint; var j: Longint; begin for j := 1 to 6 do begin s := s + c; s := s + LowerCase(t) end;\n"
            "  if q > 0 then Result := F(q - 1) + 1 else Result := 0 end;\n"
            "begin c := 'q'; t := 'XY'; n := F(5); Writeln(s + IntToStr(n)) end."},
      2, 24);
}

TEST(CharAndCaseAppendsAtStringLimits, GiveTheTokenWalksResult) {
  // The limit crossed at a late pass, by the character or by the folded text, alone or beside
  // other appends.
  const char* const texts[] = {
      VARS "begin c := 'x'; for i := 1 to 200 do s := s + c; Writeln(s) end.",
      VARS "begin t := 'abc'; for i := 1 to 200 do s := s + UpperCase(t); Writeln(s) end.",
      VARS "begin c := 'x'; t := 'Ab'; for i := 1 to 200 do begin s := s + c; s := s + LowerCase(t); s := s + '.' end end.",
      VARS "begin t := 'abcdefg'; for i := 1 to 200 do begin s := s + UpperCase(t); if i mod 4 = 0 then t := 'z' end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 7, 30, 31, 97, 200, 401, 1000});
}

TEST(CharAndCaseAppendsUnderHookEvents, GiveTheTokenWalksResult) {
  // The hook's procedure changes the character and the text appended, and the grown text.
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      VARS "procedure OnHook; begin c := Chr(65 + Length(s) mod 26); t := t + 'q' end;\n"
           "begin c := 'a'; t := 'b'; for i := 1 to 60 do begin s := s + c; s := s + UpperCase(t) end; Writeln(s) end.",
      VARS "procedure OnHook; begin if Length(s) > 20 then s := 'r' end;\n"
           "begin c := 'a'; t := 'Bc'; for i := 1 to 60 do begin s := s + c; s := s + LowerCase(t) end; Writeln(s) end.",
  });
}

}  // namespace
