// Script functions of texts, characters, numbers and truth values whose bodies hold loops,
// called again and again from loops: such a call is worked out on a native frame, and wherever
// the general path could fail (StrGet or Ord out of range, a division by zero, a character given
// a text of another length, a text past the string limit, the nesting limit) the call runs on
// the general path from its start. Each program must end as the token walk ends it: lines, error
// code and position, variables, hook calls and Depth, and the string limit.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kTextCalls[] = {
    // A character counted by a for loop over the text parameter.
    {"var i, n: Longint;\n"
     "function CountChar(s: string; c: Char): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = c then Result := Result + 1 end;\n"
     "begin for i := 1 to 60 do n := n + CountChar('a,b,,c,d,e,,f,g,h', ','); Writeln(IntToStr(n)) end.",
     0},
    // Empty texts, and loops of no pass, one pass and many: the text of each call differs.
    {"var i, n: Longint; r, all: string;\n"
     "function Count(s: string; c: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if Copy(s, k, 1) = c then Result := Result + 1 end;\n"
     "function Pad(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := Result + '.' end;\n"
     "begin for i := 0 to 40 do begin r := Pad(Copy('xyxyxyxyxy', 1, i mod 4), i mod 5);\n"
     "  n := n + Count(r, '.') * 100 + Count(r, 'x') + Count('', 'x') + Count(r, '');\n"
     "  all := all + r + '|' end; Writeln(all + ' ' + IntToStr(n)) end.",
     0},
    // The for variable after the loop: the last pass's value, or the end bound where there was
    // none; a downto loop; the bounds worked out once.
    {"var i, n: Longint; r: string;\n"
     "function Rev(s: string): string; var k, last: Longint;\n"
     "begin Result := ''; for k := Length(s) downto 1 do Result := Result + Copy(s, k, 1);\n"
     "  last := k; Result := Result + IntToStr(last) end;\n"
     "begin for i := 1 to 30 do begin r := Rev(Copy('abcdef', 1, i mod 7)); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n) + ' ' + Rev('') + Rev('q')) end.",
     0},
    // An exit inside a for loop, in an else branch and at the top, at some calls only.
    {"var i, n: Longint; t: string;\n"
     "function FirstDigit(s: string): Longint; var k: Longint;\n"
     "begin Result := -1; if Length(s) = 0 then exit;\n"
     "  for k := 1 to Length(s) do if (StrGet(s, k) < '0') or (StrGet(s, k) > '9') then Result := Result - 1\n"
     "    else begin Result := k; exit end; Result := 1000 end;\n"
     "begin for i := 1 to 50 do begin t := 'ab' + IntToStr(i); n := n + FirstDigit(Copy(t, i mod 3, i mod 5)) end;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
    // A repeat loop cutting the text, its until reading the parameter; an exit inside it.
    {"var i, n: Longint; r: string;\n"
     "function Tail(s: string; cut: Longint): string;\n"
     "begin repeat if Length(s) <= cut then exit; s := Copy(s, 2, Length(s)) until Pos('x', s) = 1; Result := s end;\n"
     "begin for i := 1 to 40 do begin r := Tail('abxcdxefxgh', i mod 6); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Texts compared (less, greater, equal, unequal), characters with texts and with each
    // other, Ord of both, a BOOLEAN result and CHAR variables.
    {"var i, n: Longint; ok: Boolean;\n"
     "function Sorted(s: string): Boolean; var k: Longint; a, b: Char;\n"
     "begin Result := True; for k := 2 to Length(s) do begin a := StrGet(s, k - 1); b := StrGet(s, k);\n"
     "  if (a > b) or (Copy(s, k - 1, 1) > Copy(s, k, 1)) then Result := False;\n"
     "  if not (Ord(a) <= Ord(Copy(s, k, 1))) = Result then Result := False end;\n"
     "  if (s < 'b') or (s >= 'zz') or (s = 'abc') or (s <> s) then Result := not Result end;\n"
     "begin for i := 1 to 60 do if Sorted(Copy('abcabdzzz', i mod 5, 2 + i mod 4)) then n := n + 1;\n"
     "  ok := Sorted('ab'); Writeln(IntToStr(n)) end.",
     0},
    // A CHAR result, literals with doubled quotes and character codes, concatenations of a
    // character and a text.
    {"var i, n: Longint; c: Char; r, t: string;\n"
     "function Last(s: string): Char; var k: Longint;\n"
     "begin Result := '-'; for k := 1 to Length(s) do Result := StrGet(s, k) end;\n"
     "function Quote(s: string): string; var k: Longint;\n"
     "begin Result := ''''; for k := 1 to Length(s) do Result := Result + StrGet(s, k) + #45; Result := Result + 'it''s'#33 end;\n"
     "begin for i := 1 to 30 do begin c := Last(Copy('wxyz', 1, i mod 5)); t := c + IntToStr(i); r := Quote(t); n := n + Ord(c) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Pos, Copy at every edge (a start below 1 and past the end, counts of none and beyond the end).
    {"var i, n: Longint; r: string;\n"
     "function Parts(s: string): string; var k, p: Longint;\n"
     "begin Result := ''; k := -2; while k < Length(s) + 3 do begin p := Pos(Copy(s, k, 2), s);\n"
     "  Result := Result + Copy(s, k, k) + IntToStr(p) + Copy(s, k, -1) + Copy(s, k, 2147483647); k := k + 1 end end;\n"
     "begin for i := 1 to 12 do begin r := Parts(Copy('abcab', 1, i mod 6)); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Long texts made and given back (the frame lets such texts go after each call), and a
    // short one after them.
    {"var i, n: Longint;\n"
     "function Grow(s: string; k: Longint): string; var j: Longint; t: string;\n"
     "begin t := s; for j := 1 to k do t := t + t; Result := t + '!' end;\n"
     "begin for i := 1 to 12 do n := n + Length(Grow('ab', 8 + i mod 4 * 3)) + Length(Grow('c', i mod 3));\n"
     "  Writeln(IntToStr(n) + Copy(Grow('xy', 17), 262140, 9)) end.",
     0},
    // Numbers only inside, texts in the var section: the pure path of numbers does not take it.
    {"var i, n: Longint;\n"
     "function Digits(v: Longint): Longint; var t: string; k: Longint;\n"
     "begin t := IntToStr(v); Result := 0; for k := 1 to Length(t) do Result := Result + Ord(StrGet(t, k)) - 48 end;\n"
     "begin for i := -30 to 60 do n := n + Digits(i * 97); Writeln(IntToStr(n)) end.",
     0},
    // Nested loops, a block in a skipped single statement (a turn of the hook when skipped), and
    // ifs without else inside loops.
    {"var i, n: Longint;\n"
     "function Pairs(s: string): Longint; var a, b: Longint;\n"
     "begin Result := 0; for a := 1 to Length(s) do for b := a + 1 to Length(s) do\n"
     "  if StrGet(s, a) = StrGet(s, b) then while Result < 0 do begin Result := Result + 1 end\n"
     "  else if a mod 2 = 0 then Result := Result + 1 else begin Result := Result + 2 end end;\n"
     "begin for i := 1 to 25 do n := n + Pairs(Copy('abacabad', i mod 3, i mod 9)); Writeln(IntToStr(n)) end.",
     0},
    // StrGet out of range at the first call.
    {"var i, n: Longint;\n"
     "function At(s: string; k: Longint): Longint; var j: Longint;\n"
     "begin Result := 0; for j := 1 to k do Result := Result + Ord(StrGet(s, j)) end;\n"
     "begin for i := 1 to 20 do n := n + At('abc', 4) end.",
     script::EOutOfRange},
    // At a later call only.
    {"var i, n: Longint;\n"
     "function At(s: string; k: Longint): Longint; var j: Longint;\n"
     "begin Result := 0; for j := 1 to k do Result := Result + Ord(StrGet(s, j)) end;\n"
     "begin for i := 1 to 20 do n := n + At('abcdefgh', i); Writeln(IntToStr(n)) end.",
     script::EOutOfRange},
    // Ord of a text of two characters, at a later call.
    {"var i, n: Longint;\n"
     "function Codes(s: string): Longint; var j: Longint;\n"
     "begin Result := 0; for j := 1 to Length(s) do Result := Result + Ord(Copy(s, j, 1 + j div 4)) end;\n"
     "begin for i := 1 to 20 do n := n + Codes(Copy('abcdefgh', 1, i)); Writeln(IntToStr(n)) end.",
     script::EOutOfRange},
    // A division by zero at the first call, and at a later one.
    {"var i, n: Longint;\n"
     "function Avg(s: string; d: Longint): Longint; var j: Longint;\n"
     "begin Result := 0; for j := 1 to Length(s) do Result := Result + Ord(StrGet(s, j)) div d end;\n"
     "begin for i := 1 to 20 do n := n + Avg('abc', 0) end.",
     script::EDivideByZero},
    {"var i, n: Longint;\n"
     "function Avg(s: string; d: Longint): Longint; var j: Longint;\n"
     "begin Result := 0; for j := 1 to Length(s) do Result := Result + Ord(StrGet(s, j)) div (d - 7) end;\n"
     "begin for i := 1 to 20 do n := n + Avg('abc', i); Writeln(IntToStr(n)) end.",
     script::EDivideByZero},
    // A CHAR given a text of two characters, and compared with one, at later calls.
    {"var i, n: Longint;\n"
     "function Firsts(s: string): Longint; var j: Longint; c: Char;\n"
     "begin Result := 0; for j := 1 to Length(s) do begin c := Copy(s, j, 1 + j div 5); Result := Result + Ord(c) end end;\n"
     "begin for i := 1 to 20 do n := n + Firsts(Copy('abcdefgh', 1, i)); Writeln(IntToStr(n)) end.",
     script::ETypeMismatch},
    {"var i, n: Longint;\n"
     "function Same(s: string): Longint; var j: Longint;\n"
     "begin Result := 0; for j := 1 to Length(s) do if StrGet(s, j) = Copy(s, 1, j div 3 + 1) then Result := Result + 1 end;\n"
     "begin for i := 1 to 20 do n := n + Same(Copy('aaaaaaaa', 1, i)); Writeln(IntToStr(n)) end.",
     script::ETypeMismatch},
    // The for variable written inside its loop: the token walk's error.
    {"var i, n: Longint;\n"
     "function Skip(s: string): Longint; var j: Longint;\n"
     "begin Result := 0; for j := 1 to Length(s) do begin Result := Result + 1; if Result > 2 then j := j + 1 end end;\n"
     "begin for i := 1 to 20 do n := n + Skip('abcdef'); Writeln(IntToStr(n)) end.",
     script::EVariableExpected},
    // The function calling itself: its loop entered again in a deeper frame.
    {"var i, n: Longint; r: string;\n"
     "function Spread(s: string): string; var k: Longint;\n"
     "begin Result := ''; for k := 1 to Length(s) do if (k = 2) and (Length(s) > 3) then Result := Result + Spread(Copy(s, 3, 9))\n"
     "  else Result := Result + Copy(s, k, 1) + ' ' end;\n"
     "begin for i := 1 to 30 do begin r := Spread(Copy('abcdefghij', i mod 4, i mod 11)); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Arguments from the caller's variables, texts and characters, from a procedure's frame too.
    {"var i, n: Longint; g: string; c: Char;\n"
     "function Count(s: string; ch: Char): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = ch then Result := Result + 1 end;\n"
     "procedure Local(t: string); var u: string; d: Char; j: Longint;\n"
     "begin u := t + t; d := 'b'; for j := 1 to 3 do n := n + Count(u, d) + Count(t, c) end;\n"
     "begin g := 'abcabc'; c := 'c'; for i := 1 to 30 do begin n := n + Count(g, c); if i mod 7 = 0 then Local(g + 'b');\n"
     "  g := g + Copy('xbc', i mod 3 + 1, 1) end; Writeln(IntToStr(n)) end.",
     0},
    // StringOfChar in the called body: counts below 1, of none and of many, an empty text, a
    // text of several characters (its first repeated); padding to a column and past it.
    {"var i, n: Longint; r, all: string;\n"
     "function PadRight(s: string; w: Longint): string;\n"
     "begin if Length(s) < w then Result := s + StringOfChar(' ', w - Length(s)) else Result := s end;\n"
     "function Rule(k: Longint): string; var t: string;\n"
     "begin t := ''; if k mod 3 = 0 then t := 'xy'; Result := StringOfChar(t, k - 2) + StringOfChar('-=', k mod 4 - 1) end;\n"
     "begin for i := 1 to 40 do begin r := PadRight(IntToStr(i * i), 4) + '|'; n := n + Length(r) + Length(Rule(i mod 7));\n"
     "  if i mod 9 = 0 then all := all + r + Rule(i mod 5) end; Writeln(IntToStr(n) + all) end.",
     0},
};

TEST(TextFunctionCalls, FunctionsOfTextsWithLoopsAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kTextCalls);
}

TEST(TextFunctionCalls, FunctionsOfTextsAgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var i, n: Longint;\n"
       "function CountChar(s: string; c: Char): Longint; var k: Longint;\n"
       "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = c then Result := Result + 1 end;\n"
       "begin for i := 1 to 30 do n := n + CountChar('a,b,,c', ',') end.",
       "var i, n: Longint; r: string;\n"
       "function Deep(s: string): string; var k: Longint;\n"
       "begin Result := s; for k := 1 to 2 do begin begin while Length(Result) < 4 do begin\n"
       "  if k = 1 then begin repeat Result := Result + '-' until Length(Result) > 2 end else Result := '+' + Result end end end end;\n"
       "begin for i := 1 to 20 do begin r := Deep(Copy('abc', 1, i mod 4)); n := n + Length(r) end end."},
      2, 30);
}

TEST(TextFunctionCalls, TextsGrownInsideTheCalledLoopStopAtTheStringLimit) {
  const char* const texts[] = {
      // Grown at its end, at a later call.
      "var i, n: Longint; r: string;\n"
      "function Fill(s: string; w: Longint): string; var k: Longint;\n"
      "begin Result := s; for k := 1 to w do Result := Result + '.' end;\n"
      "begin for i := 1 to 40 do begin r := Fill(IntToStr(i), i); n := n + Length(r) end end.",
      // Grown at its start, at the first call.
      "var i, n: Longint; r: string;\n"
      "function Fill(s: string; w: Longint): string;\n"
      "begin Result := s; repeat Result := 'ab' + Result until Length(Result) >= w end;\n"
      "begin for i := 1 to 5 do begin r := Fill(IntToStr(i), 100); n := n + Length(r) end end.",
      // A concatenation of several texts worked out whole, and a character added.
      "var i, n: Longint; r: string; c: Char;\n"
      "function Join(s: string; ch: Char; w: Longint): string; var k: Longint; t: string;\n"
      "begin t := ''; for k := 1 to w do t := s + t + ch + IntToStr(k); Result := t end;\n"
      "begin c := '/'; for i := 1 to 30 do begin r := Join(Copy('xyz', 1, i mod 4), c, i mod 9); n := n + Length(r) end end.",
      // StringOfChar's count past the limit at a later call: the library's error.
      "var i, n: Longint; r: string;\n"
      "function Fill(s: string; w: Longint): string; begin Result := StringOfChar(s, w) + '.' end;\n"
      "begin for i := 1 to 40 do begin r := Fill('ab', i); n := n + Length(r) end end.",
      // The argument itself past the limit, given by the caller.
      "var i, n: Longint; g: string;\n"
      "function Count(s: string): Longint; var k: Longint;\n"
      "begin Result := 0; for k := 1 to Length(s) do Result := Result + 1 end;\n"
      "begin for i := 1 to 40 do begin g := g + 'q'; n := n + Count(g) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 3, 8, 16, 17, 25, 31, 64});
}

TEST(TextFunctionCalls, ArgumentsChangedByTheHookEventAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {"var i, n: Longint; g: string; c: Char;\n"
       "procedure OnHook; var t: string;\n"
       "begin t := 'ba'; g := g + Copy('ab', n mod 2 + 1, 1); if Length(g) > 12 then g := ''; c := StrGet(t, n mod 2 + 1) end;\n"
       "function Count(s: string; ch: Char): Longint; var k: Longint;\n"
       "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = ch then Result := Result + 1 end;\n"
       "begin g := 'a'; c := 'a'; for i := 1 to 60 do n := n + Count(g, c) end."});
}

}  // namespace
