// Texts put together as operands in whole loop passes: a concatenation of literals, string
// variables, IntToStr, Chr, Copy and UpperCase results and script functions' texts given to a
// library function's string parameter (Length(UpperCase('ab' + IntToStr(i))), Pos('7', 'x' +
// IntToStr(i)), Copy(s + t, 2, 3)), and compared (Tag(i) + 'x' = 'ax'). Each program gives the
// token walk's lines, error and position, variables, hook calls and Depth: the parts are read in
// the token walk's order beside a function that changes them, a part the passes grow leaves the
// statement to the token walk, and a text that would cross the string limit ends where the token
// walk ends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"

namespace {

using scripttest::Comparison;
using scripttest::ExpectTheTokenWalksResult;
using scripttest::ExpectTheTokenWalksResultAtLimits;
using scripttest::TokenWalkCase;

const TokenWalkCase kConcatArguments[] = {
    // The shapes themselves.
    {"var i, n, c: Longint; s: string;\n"
     "begin s := 'k'; for i := 1 to 300 do begin n := n + Length(UpperCase('ab' + IntToStr(i mod 1000)));\n"
     "  if Pos('7', s + IntToStr(i)) > 0 then c := c + 1 end; Writeln(IntToStr(n) + ' ' + IntToStr(c)) end.",
     0},
    {"var i, c: Longint;\n"
     "begin for i := 1 to 400 do if Pos('7', 'x' + IntToStr(i)) > 0 then c := c + 1; Writeln(IntToStr(c)) end.",
     0},
    {"var i: Longint; s, t: string;\n"
     "begin s := 'ab'; for i := 1 to 200 do t := UpperCase(s + IntToStr(i mod 10)); Writeln(t) end.",
     0},
    {"var i, k: Longint; s, t: string;\n"
     "begin s := 'abc'; t := 'defg'; for i := 1 to 200 do k := k + Length(Copy(s + t, 2, 3)) + Pos('e', Copy(s + t, i mod 8, 4));\n"
     "  Writeln(IntToStr(k)) end.",
     0},
    {"var i, c: Longint;\n"
     "function Tag(k: Longint): string; begin if k mod 3 = 0 then Result := 'a' else Result := 'b' + IntToStr(k mod 4) end;\n"
     "begin for i := 1 to 200 do if Tag(i) + 'x' = 'ax' then c := c + 1 else c := c + 10; Writeln(IntToStr(c)) end.",
     0},
    // Every kind of part in one argument: literal, variable, IntToStr, Chr, Copy, UpperCase of
    // a literal, a character literal, a bracketed concatenation; LowerCase around it.
    {"var i, n: Longint; s: string;\n"
     "begin s := 'Qr'; for i := 1 to 250 do\n"
     "  n := n + Pos('c', LowerCase('A' + s + IntToStr(i) + Chr(65 + i mod 26) + Copy('xyzC', i mod 5, 2) + #67 + ('d' + s)))\n"
     "    + Length(Chr(66) + Chr(48 + i mod 10)) * 100;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
    // Empty texts: an empty variable, an empty literal, Copy out of range, an empty function text.
    {"var i, n: Longint; e, s: string;\n"
     "function None(k: Longint): string; begin Result := Copy('x', 1, k mod 1) end;\n"
     "begin s := 'ab'; for i := 1 to 150 do begin n := n + Length(e + '' + Copy(s, i, 0)) + Length(None(i) + e) * 7;\n"
     "  if '' + e = e + None(i) then n := n + 1; if e + None(i) + '' <> '' then n := n + 100 end; Writeln(IntToStr(n)) end.",
     0},
    // Double-byte text (UTF-8): bytes above 127 kept as they are, letters folded around them.
    {"var i, n: Longint; s, t: string;\n"
     "begin s := '\xc3\xa9t\xc3\xa9'; for i := 1 to 150 do t := UpperCase(s + IntToStr(i mod 10) + '\xe2\x82\xac');\n"
     "  for i := 1 to 150 do n := n + Length(LowerCase('\xc3\x9f' + t)) + Pos('\xa9T', UpperCase(s) + 'a') * 10;\n"
     "  for i := 1 to 150 do if LowerCase(t + s) = '\xc3\xa9t\xc3\xa9' + IntToStr(i mod 10) + '\xe2\x82\xac' + s then n := n + 1000;\n"
     "  Writeln(t + ' ' + IntToStr(n)) end.",
     0},
    // Comparisons of concatenations: every operator, both sides put together, a variable beside.
    {"var i, n: Longint; s: string;\n"
     "begin s := 'm'; for i := 1 to 200 do begin\n"
     "  if s + IntToStr(i mod 7) < 'm3' then n := n + 1;\n"
     "  if 'a' + IntToStr(i mod 5) >= s + Chr(48 + i mod 3) then n := n + 10;\n"
     "  if ('x' + s) <> ('x' + IntToStr(i mod 2)) then n := n + 100;\n"
     "  if Copy(s + 'abc', 2, 2) = 'ab' + '' then n := n + 1000 end; Writeln(IntToStr(n)) end.",
     0},
    // The function changes a variable that a part reads before its call and after it.
    {"var i, n: Longint; s: string;\n"
     "function Tag(k: Longint): string; begin s := IntToStr(k mod 10); Result := 'T' end;\n"
     "begin s := 'start'; for i := 1 to 120 do n := n + Length(s + Tag(i) + s) * 3 + Pos('7', Tag(i) + s);\n"
     "  Writeln(IntToStr(n) + ' ' + s) end.",
     0},
    {"var i, n: Longint; s: string;\n"
     "function Tag(k: Longint): string; begin s := s + 'z'; if Length(s) > 9 then s := 'q'; Result := IntToStr(k mod 3) end;\n"
     "begin for i := 1 to 120 do if s + Tag(i) = 'zzz1' then n := n + 1 else if Tag(i) + s = '2zz' then n := n + 5;\n"
     "  Writeln(IntToStr(n) + ' ' + s) end.",
     0},
    // Two functions compared, each on its side; the same function on both.
    {"var i, n: Longint;\n"
     "function A(k: Longint): string; begin Result := IntToStr(k mod 4) end;\n"
     "function B(k: Longint): string; begin Result := Copy('0123', k mod 3 + 1, 1) end;\n"
     "begin for i := 1 to 150 do begin if A(i) + 'x' = B(i) + 'y' then n := n + 1;\n"
     "  if A(i) + A(i + 2) = '13' then n := n + 100 end;\n"
     "  for i := 1 to 150 do if A(i) = A(i + 1) + '' then n := n + 10; Writeln(IntToStr(n)) end.",
     0},
    // Parts the passes give new values of a bounded length: a literal, a call's text, a
    // concatenation; read before and after they are given.
    {"var i, n: Longint; s, u, w: string;\n"
     "begin for i := 1 to 200 do begin if Pos('7', 'x' + s) > 0 then n := n + 1; s := IntToStr(i);\n"
     "  if i mod 5 = 0 then u := 'five' else u := Copy(s, 1, 2); w := 'w' + IntToStr(i mod 7);\n"
     "  n := n + Length(w + u + s) * 10 + Pos('1', u + w) end; Writeln(IntToStr(n) + ' ' + w) end.",
     0},
    // A part the passes grow: the statement left to the token walk.
    {"var i, n: Longint; s: string;\n"
     "begin for i := 1 to 100 do begin s := s + 'q'; n := n + Length(s + IntToStr(i)) end; Writeln(IntToStr(n)) end.",
     0},
    {"var i, n: Longint; s: string;\n"
     "begin for i := 1 to 100 do begin n := n + Pos('qq', 'a' + s); s := 'v' + IntToStr(i) + s; if Length(s) > 20 then s := '' end;\n"
     "  Writeln(IntToStr(n) + s) end.",
     0},
    // Errors inside the parts: a division by zero in IntToStr's argument, in the function.
    {"var i, n: Longint;\n"
     "begin for i := 1 to 40 do n := n + Length('a' + IntToStr(100 div (i - 23)) + 'b'); Writeln(IntToStr(n)) end.",
     script::EDivideByZero},
    {"var i, n: Longint;\n"
     "function Bad(k: Longint): string; begin Result := IntToStr(7 mod (k - 31)) end;\n"
     "begin for i := 1 to 40 do if 'x' + Bad(i) = 'x0' then n := n + 1; Writeln(IntToStr(n)) end.",
     script::EDivideByZero},
    // Inside routines: locals, a downto loop, a var parameter as a part, called again and again.
    {"var i, r: Longint; g: string;\n"
     "function Tag(k: Longint): string; begin Result := 'T' + IntToStr(k mod 10) end;\n"
     "function Sum(n: Longint; var p: string): Longint; var j, s: Longint; l: string;\n"
     "begin s := 0; l := 'L';\n"
     "  for j := n downto 1 do begin s := s + Length(UpperCase(l + IntToStr(j) + p));\n"
     "    if Tag(j) + p = 'T3g' then s := s + 1000; if Pos('1', p + Tag(j)) > 0 then s := s - 1 end;\n"
     "  Result := s end;\n"
     "begin g := 'g'; for i := 1 to 30 do r := r + Sum(i, g); Writeln(IntToStr(r)) end.",
     0},
    // Nested in if and case branches, a while loop and a repeat loop.
    {"var i, n: Longint; s: string;\n"
     "function Tag(k: Longint): string; begin Result := Chr(97 + k mod 3) end;\n"
     "begin s := 'ab'; for i := 1 to 200 do begin\n"
     "  if i mod 2 = 0 then begin if Pos('b', Tag(i) + s) = 1 then n := n + 1 else n := n + Length(s + Tag(i)) end\n"
     "  else case i mod 3 of 0: n := n + Pos('1', IntToStr(i) + s); 1: if Tag(i) + Tag(i + 1) = 'bc' then n := n - 3\n"
     "    else n := n + Length(Copy(s + IntToStr(i), 2, 2)) end end;\n"
     "  i := 0; while Length(s + IntToStr(i)) < 6 do i := i + 7; repeat i := i + 1 until Pos('9', 'z' + IntToStr(i)) > 0;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(i)) end.",
     0},
    // The function's body itself gives a library call a concatenation, and reads one it compares.
    {"var i, n: Longint; g: string;\n"
     "function Inner(k: Longint): string; begin if Pos('3', 'k' + IntToStr(k)) > 0 then Result := 'three' else Result := g + '.' end;\n"
     "function Tag(k: Longint): Longint; begin Result := Length(Inner(k) + IntToStr(k)) end;\n"
     "begin g := 'gg'; for i := 1 to 120 do n := n + Tag(i); Writeln(IntToStr(n)) end.",
     0},
    // A recursive function among the parts.
    {"var i, n: Longint;\n"
     "function R(k: Longint): string; begin if k > 0 then Result := R(k - 1) + 'x' else Result := '' end;\n"
     "begin for i := 1 to 50 do n := n + Length('<' + R(i mod 6) + '>'); Writeln(IntToStr(n)) end.",
     0},
};

Comparison HookedRuns() {
  Comparison how;
  how.quiets = {0, 1, 3, 40, 5000};
  how.stops = {-1, 0, 1, 2, 5, 13, 34, 89, 233};
  return how;
}

TEST(ConcatArguments, AgreeWithTheTokenWalk) {
  const Comparison how = HookedRuns();
  for (const TokenWalkCase& c : kConcatArguments) ExpectTheTokenWalksResult(c, how);
}

TEST(ConcatArguments, AgreeWithTheTokenWalkAtEveryNestingLimitNearTheCalls) {
  std::vector<int32_t> limits;
  for (int32_t d = 3; d <= 40; ++d) limits.push_back(d);
  Comparison how;
  how.stops = {-1, 0, 7};
  how.quiets = {0, 5000};
  for (const size_t k : {0u, 4u, 5u, 9u, 12u, 17u, 18u, 19u})
    ExpectTheTokenWalksResultAtLimits(kConcatArguments[k].text, limits, how);
}

// Texts near the string limit: the limit set just above, at and below what the programs put
// together, and both ways end alike (out of memory at the same statement, with the same values,
// or not).
TEST(ConcatArguments, TextsNearTheStringLimitEndWhereTheTokenWalkEndsThem) {
  const char* texts[] = {
      // at most 8 + 11 = 19, really 9 to 13 as i grows
      "var i, n: Longint;\n"
      "begin for i := 1 to 3000 do n := n + Length('abcdefgh' + IntToStr(i * 37)) end.",
      // a variable near the limit as a part, in a condition
      "var i, n: Longint; u: string;\n"
      "begin u := 'abcdefghijklmnopq'; for i := 1 to 3000 do if Pos('9', u + IntToStr(i)) > 0 then n := n + 1 end.",
      // a function's text, itself put together, then another part
      "var i, n: Longint;\n"
      "function Tag(k: Longint): string; begin Result := 'abcdefghijkl' + IntToStr(k) end;\n"
      "begin for i := 1 to 3000 do n := n + Length(Tag(i) + 'xyz') end.",
      // compared
      "var i, n: Longint;\n"
      "function Tag(k: Longint): string; begin Result := 'abcdefgh'; Result := Result + IntToStr(k) end;\n"
      "begin for i := 1 to 3000 do if Tag(i) + 'abcd' = 'x' then n := n + 1 else n := n + 2 end.",
      // a part the passes grow
      "var i, n: Longint; u: string;\n"
      "begin for i := 1 to 3000 do begin u := u + 'q'; n := n + Length(u + IntToStr(i)) end end.",
      // Copy's count bounds its part; UpperCase of a concatenation; two parts of one variable
      "var i, n: Longint; u: string;\n"
      "begin u := 'abcdefghij'; for i := 1 to 3000 do n := n + Length(UpperCase(Copy(u + u, 2, 5) + u + IntToStr(i))) end.",
      "var i: Longint; t, u: string;\n"
      "begin u := 'abcdefghi'; for i := 1 to 3000 do t := UpperCase(u + IntToStr(i) + u) end.",
      // a method among the statements grows a part
      "type TC = class k: Longint; procedure Grow; end; var o: TC; i, n: Longint; u: string;\n"
      "procedure TC.Grow; begin u := u + 'ab'; k := k + 1 end;\n"
      "begin o := TC.Create; for i := 1 to 3000 do begin o.Grow; if u + 'x' = 'y' then n := n + 1 end; o.Free end.",
      // a variable the passes give texts of a bounded length, read beside them
      "var i, n: Longint; t, u: string;\n"
      "begin for i := 1 to 3000 do begin t := IntToStr(i * 7); u := 'ab' + Copy(t, 1, 3);\n"
      "  if Pos('9', t + u + 'abcdefgh') > 0 then n := n + 1 end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {8, 10, 12, 14, 16, 17, 18, 19, 20, 21, 22, 24, 28, 29, 30, 31, 32, 40, 1000});
}

}  // namespace
