// Delete, Insert and StrSet called alone on a STRING variable inside loops, which whole loop
// passes make where the text lies: every program must end as the token walk ends it (lines,
// error and position, variables, hook calls and Depth), at every index and count the library
// takes (below 1, 0, past the end, the extremes of LONGINT), on locals, globals and var
// parameters, in repeat and while loops entered again and again, under a string limit.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kEdits[] = {
    // Words taken off the front of a line by Pos, Copy and Delete in a repeat loop entered at
    // every pass of a for loop, its until on a text.
    {"var s, t, all: string; i, n, c: Longint;\n"
     "begin for i := 1 to 30 do begin s := 'alpha beta  gamma delta'; repeat n := Pos(' ', s); if n = 0 then n := Length(s) + 1;\n"
     "  t := Copy(s, 1, n - 1); Delete(s, 1, n); c := c + Length(t) until s = '' end;\n"
     "  Writeln(t + ' ' + IntToStr(c)) end.",
     0},
    // Delete at every index and count around the text's ends: below 1, 0, inside, the last
    // character, past the end; each result measured and kept.
    {"var s, t: string; i, j, k: Longint;\n"
     "begin for i := -2 to 10 do for j := -2 to 10 do begin s := 'abcdefg'; Delete(s, i, j);\n"
     "  k := (k * 31 + Length(s) * 7 + Pos('d', s)) mod 1000003; t := Copy(s, 1, 9) end;\n"
     "  Writeln(IntToStr(k) + ' ' + t) end.",
     0},
    // The extremes of LONGINT as index and count, and counts from operations and calls.
    {"var s: string; i, k: Longint;\n"
     "begin for i := 1 to 12 do begin s := 'abcdefghij'; Delete(s, 2, 2147483647); k := k + Length(s);\n"
     "  s := 'abcdefghij'; Delete(s, -2147483647 - 1, 5); k := k + Length(s);\n"
     "  s := 'abcdefghij'; Delete(s, 2147483647, 1); k := k + Length(s);\n"
     "  s := 'abcdefghij'; Delete(s, i mod 4, (i * 3) mod 7 - 2); k := k * 3 + Length(s) + Pos('e', s);\n"
     "  s := 'abcdefghij'; Delete(s, Length(s) - i mod 3, Pos('c', s) div 2); k := k * 5 + Length(s) + Pos('h', s) end;\n"
     "  Writeln(IntToStr(k)) end.",
     0},
    // Insert at every index around the text's ends, of a literal, an empty one, another variable
    // and the text itself.
    {"var s, u, t: string; i, k: Longint;\n"
     "begin u := 'XY'; for i := -3 to 14 do begin s := 'abcdef'; Insert('123', s, i); k := k * 7 + Pos('1', s);\n"
     "  Insert('', s, i - 2); Insert(u, s, 10 - i); k := (k * 7 + Pos('X', s) + Length(s)) mod 1000003;\n"
     "  Insert(s, s, i); k := (k * 11 + Pos('Y', s) + Length(s)) mod 1000003; t := Copy(s, 1, 40) end;\n"
     "  Insert('q', s, -2147483647 - 1); Insert('z', s, 2147483647);\n"
     "  Writeln(IntToStr(k) + ' ' + t + ' ' + Copy(s, 1, 3)) end.",
     0},
    // The same without the text inserted into itself (which leaves the loop to the tokens), the
    // extremes of LONGINT as the index.
    {"var s, u, t: string; i, k: Longint;\n"
     "begin u := 'XY'; for i := -3 to 14 do begin s := 'abcdef'; Insert('123', s, i); k := k * 7 + Pos('1', s);\n"
     "  Insert('', s, i - 2); Insert(u, s, 10 - i); k := (k * 7 + Pos('X', s) + Length(s)) mod 1000003;\n"
     "  Insert('q', s, -2147483647 - 1); Insert('z', s, 2147483647); k := (k * 3 + Pos('q', s) + Pos('z', s)) mod 1000003;\n"
     "  t := Copy(s, 1, 40) end; Writeln(IntToStr(k) + ' ' + t) end.",
     0},
    // StrSet inside the text at each pass until its index passes the end: the library's error,
    // raised at the statement where the tokens raise it.
    {"var s: string; i, k: Longint; c: char;\n"
     "begin s := 'abcdefghijkl'; c := '*'; for i := 1 to 30 do begin StrSet(c, i, s); k := k + Pos('*', s);\n"
     "  StrSet('#', 13 - i, s); k := k + Pos('#', s) end; Writeln(s) end.",
     script::EOutOfRange},
    // And below the text at the first pass of a loop entered again.
    {"var s: string; i, j, k: Longint;\n"
     "begin for i := 1 to 6 do begin s := 'abcdef'; j := 7 - i * 2;\n"
     "  repeat StrSet('-', j, s); k := k + Pos('-', s); j := j + 1 until j > 6 end; Writeln(s + IntToStr(k)) end.",
     script::EOutOfRange},
    // A local of a procedure called again and again, edited by a while loop entered at each call
    // (its condition on a number), and by Insert from a local text.
    {"var i, k: Longint; t: string;\n"
     "procedure P(n: Longint); var s, w: string; j: Longint;\n"
     "begin s := 'one two three four'; w := '<>'; j := 0; while j < n mod 5 do begin Delete(s, 1, Pos(' ', s));\n"
     "  Insert(w, s, j + 2); j := j + 1; k := k + Length(s) end; t := s end;\n"
     "begin for i := 1 to 25 do P(i); Writeln(t + ' ' + IntToStr(k)) end.",
     0},
    // A var parameter's text: the caller's global (and a local of the caller's) edited through it.
    {"var g, h: string; i, k: Longint;\n"
     "procedure Cut(var x: string; n: Longint); var j: Longint;\n"
     "begin for j := 1 to n do begin Delete(x, 2, 1); Insert('ab', x, j); StrSet('Q', 1, x); k := k + Length(x) end end;\n"
     "procedure Outer; var l: string; begin l := 'local text'; Cut(l, 4); h := l end;\n"
     "begin g := 'global'; for i := 1 to 8 do begin Cut(g, i); Outer end; Writeln(g + ' ' + h + ' ' + IntToStr(k)) end.",
     0},
    // Repeat loops on texts and numbers entered many times, ending on a text growing and one
    // shrinking; a break inside one.
    {"var s, t: string; i, n: Longint;\n"
     "begin for i := 1 to 40 do begin s := ''; n := 0; repeat Insert('ab', s, n); n := n + 1 until Length(s) >= i mod 9 + 2;\n"
     "  t := s; repeat Delete(t, Length(t) - 1, 2); n := n - 1; if n < -3 then break until t = '';\n"
     "  repeat Insert(s, t, 2); n := n + 1 until n > i mod 4 end; Writeln(s + ' ' + t + ' ' + IntToStr(n)) end.",
     0},
    // A text edited that the loop's other statements read and give: Copy of it, a case over it,
    // a literal given to it.
    {"var s, t: string; i, k: Longint;\n"
     "begin s := 'xyz'; for i := 1 to 50 do begin Insert('k', s, i mod 4); if Length(s) > 9 then s := 'reset';\n"
     "  t := Copy(s, 2, 3); case t of 'kxy': k := k + 1; 'ese': k := k + 10; else k := k + 100 end;\n"
     "  Delete(s, i mod 3 + 1, 1) end; Writeln(s + ' ' + t + ' ' + IntToStr(k)) end.",
     0},
    // Arguments in brackets within brackets, and a library call among them: the levels the
    // tokens enter for them near the nesting limit.
    {"var s: string; i, k: Longint;\n"
     "begin for i := 1 to 20 do begin s := 'abcdefghijkl'; Delete(s, ((((i mod 5)) + 1)), (((2 + Length(s) mod 3))));\n"
     "  Insert('xy', s, (((((i mod 3)))))); k := k + Length(s) * i + Pos('y', s) end; Writeln(IntToStr(k) + s) end.",
     0},
    // In the branches of if and case statements and in a try statement's parts; a StrSet in a
    // branch (left to the tokens with its loop) beside them.
    {"var s, t: string; i, k: Longint;\n"
     "begin s := 'abcdefghij'; for i := 1 to 60 do begin if i mod 3 = 0 then Delete(s, i mod 5, 2) else Insert('pq', s, i mod 7);\n"
     "  case i mod 4 of 0: Insert('Z', s, 1); 1: Delete(s, Length(s), 1); else k := k + 1 end;\n"
     "  try Delete(s, 1, 1); Insert('r', s, 3) finally k := k + Length(s) end; if Length(s) > 30 then s := 'abcdefghij' end;\n"
     "  t := s; for i := 1 to 20 do if i < 9 then StrSet('!', i, t) else Delete(t, 1, 1);\n"
     "  Writeln(s + ' ' + t + ' ' + IntToStr(k)) end.",
     0},
    // A function's RESULT edited in its loop, a const parameter given to Delete (the tokens'
    // error at its first pass), and Insert of a global into itself through a var parameter.
    {"var g: string; i, k: Longint;\n"
     "function Trimmed(n: Longint): string; var j: Longint;\n"
     "begin Result := 'abcdefghijklmnop'; for j := 1 to n do begin Delete(Result, 1, 1); Insert('-', Result, j) end end;\n"
     "procedure Twice(var x: string); var j: Longint; begin for j := 1 to 2 do Insert(g, x, 2) end;\n"
     "procedure Cut(const c: string); var j: Longint; begin for j := 1 to 3 do Delete(c, 1, 1) end;\n"
     "begin for i := 1 to 9 do begin g := 'ab'; Twice(g); k := k + Length(Trimmed(i)) + Pos('ba', g) end;\n"
     "  Writeln(Trimmed(5) + ' ' + g + ' ' + IntToStr(k)); Cut(g) end.",
     script::EVariableExpected},
    // A division by a variable reaching zero in Delete's count: the error where the tokens give it.
    {"var s: string; i, k: Longint;\n"
     "begin for i := 1 to 9 do begin s := 'abcdefgh'; Delete(s, 1, 12 div (5 - i)); k := k + Length(s) end end.",
     script::EDivideByZero},
    // A constant text and a CHAR variable given to the var parameter: the tokens' errors.
    {"const c = 'abc'; var i: Longint;\n"
     "begin for i := 1 to 5 do Delete(c, 1, 1) end.",
     script::EVariableExpected},
    {"var ch: char; s: string; i: Longint;\n"
     "begin s := 'abc'; for i := 1 to 5 do begin Insert('x', s, 1); Delete(ch, 1, 1) end end.",
     script::ETypeMismatch},
};

TEST(TextEditsInPasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kEdits);
}

TEST(TextEditsInPasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kEdits[0].text, kEdits[4].text, kEdits[5].text, kEdits[7].text, kEdits[8].text, kEdits[9].text,
       kEdits[11].text},
      2, 30);
}

// The hook's procedure writes the globals the passes edit and read.
TEST(TextEditsInPasses, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var s, t: string; i, n, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 5 = 0 then s := s + ' z'; if h mod 11 = 0 then Delete(t, 1, 1) end;\n"
      "begin for i := 1 to 30 do begin s := 'alpha beta gamma'; t := 'abcdefgh';\n"
      "  repeat n := Pos(' ', s); if n = 0 then n := Length(s) + 1; Delete(s, 1, n); Insert('.', t, 3) until s = '' end;\n"
      "  Writeln(t + ' ' + IntToStr(h)) end.",
      "var s: string; i, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 7 = 0 then s := 'abc' end;\n"
      "begin s := 'abcdefghij'; for i := 1 to 40 do begin StrSet('x', i mod 4 + 1, s); Insert('yy', s, 2);\n"
      "  Delete(s, 3, 3) end; Writeln(s) end.",
  });
}

// Insert making a text longer than a small string limit at a late pass: the library's error
// where the tokens raise it, and every global as they leave it.
TEST(TextEditsInPasses, InsertsPastTheStringLimitAgreeWithTheTokenWalk) {
  const char* const texts[] = {
      "var s, t: string; i: Longint;\n"
      "begin s := 'ab'; for i := 1 to 60 do begin Insert('xyz', s, i mod 5); t := Copy(s, 1, 4) end end.",
      "var s, u: string; i: Longint;\n"
      "begin s := ''; u := 'abcd'; i := 0; repeat Insert(u, s, 2); Delete(s, 1, 1); i := i + 1 until i > 50 end.",
      "var s: string; i: Longint;\n"
      "begin s := 'ab'; for i := 1 to 40 do begin s := s + 'q'; Insert('12', s, 1) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {16, 33, 64, 100});
}

}  // namespace
