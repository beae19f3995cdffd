// Loop passes compare texts where they lie: a STRING variable with a literal or another variable
// (a literal of one byte by its byte), UpperCase or LowerCase of a variable, a literal or an
// element with a text, without making the folded text; and they write Copy of a variable or a
// literal into a STRING variable in place. The order is the token walk's: bytes unsigned, the
// shorter text first where one begins the other, a double-byte character left whole by the fold
// (its second byte may have a letter's code). Copy cuts as the library cuts past either end.
// Each program gives the token walk's lines, error and position, variables, hook calls and
// Depth, unhooked and hooked with stops and quiet countdowns, at nesting limits and string limits.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kTextCompares[] = {
    // Characters counted by class: a part of one byte into a variable, then compared with
    // literals of one byte.
    {"var t: string; i, k, d, l, o, p: Longint; c: string;\n"
     "begin t := 'abc123 def45, ghi6789;'; for k := 1 to 30 do\n"
     "  for i := 0 to Length(t) + 1 do begin c := Copy(t, i, 1);\n"
     "    if (c >= '0') and (c <= '9') then d := d + 1 else if (c >= 'a') and (c <= 'z') then l := l + 1\n"
     "    else o := o + 1; if ('e' > c) or (c = ';') then p := p + 1 end;\n"
     "  Writeln(IntToStr(d) + ' ' + IntToStr(l) + ' ' + IntToStr(o) + ' ' + IntToStr(p) + ' ' + c) end.",
     0},
    // Every comparison, the literal on either side; the part empty (past either end), of two
    // bytes, bytes above 127, a lead byte alone.
    {"var t, c: string; i, n, a, b, e, f, g, h: Longint;\n"
     "begin t := 'a\xC3z' + #0 + 'b\x83\x61'; for n := -1 to 3 do for i := -2 to 9 do begin c := Copy(t, i, n);\n"
     "  if c < 'b' then a := a + 1; if c <= 'b' then b := b + 1; if c > 'b' then e := e + 1;\n"
     "  if c >= 'b' then f := f + 1; if c = 'b' then g := g + 1; if c <> 'b' then h := h + 1;\n"
     "  if 'b' < c then a := a + 100; if 'b' <= c then b := b + 100; if 'b' > c then e := e + 100;\n"
     "  if 'b' >= c then f := f + 100; if 'b' = c then g := g + 100; if 'b' <> c then h := h + 100;\n"
     "  if c > '\xC2' then a := a + 10000; if c = '' then b := b + 10000; if '' < c then e := e + 10000 end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(e) + ' ' + IntToStr(f) + ' ' + IntToStr(g) + ' ' +\n"
     "    IntToStr(h)) end.",
     0},
    // Two variables, longer literals, texts one of which begins the other; the variables
    // changed inside the loop.
    {"var s, t: string; i, a, b, e: Longint;\n"
     "begin s := 'ab'; t := 'abc'; for i := 1 to 12 do begin\n"
     "  if s < t then a := a + i; if t <= s then b := b + i; if s = t then e := e + 1;\n"
     "  if s >= 'abb' then a := a + 100; if 'ab' <> s then b := b + 100;\n"
     "  s := s + Copy(t, i mod 4, 1); if i mod 3 = 0 then t := Copy(s, 2, i) end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(e) + ' ' + s + ' ' + t) end.",
     0},
    // Copy into a variable: starts and counts below 1, past the end, at LONGINT's ends, worked
    // out from sums, products that wrap, Length; the text a literal; the empty text.
    {"var t, c, u: string; i, n, sum: Longint;\n"
     "begin t := 'hello, world'; n := 2147483647; for i := -3 to 16 do begin\n"
     "  c := Copy(t, i, 3); u := u + c; c := Copy(t, i + 1, Length(t) - i); sum := sum + Length(c);\n"
     "  c := Copy(t, n, i); sum := sum + Length(c); c := Copy(t, i, n); sum := sum + 10 * Length(c);\n"
     "  c := Copy(t, -n - 1, i); u := u + c; c := Copy('xyz', i * 2, 2); u := u + c;\n"
     "  c := Copy(t, i * n, 2); u := u + c; c := Copy(t, 2, i - n); sum := sum + Length(c);\n"
     "  c := Copy('', i, 1); sum := sum + 100 * Length(c) end;\n"
     "  Writeln(u); Writeln(IntToStr(sum) + ' ' + c) end.",
     0},
    // The text changed by the loop itself; the target its own text (left to the call), and a
    // text given to another and back.
    {"var t, c, s: string; i, a: Longint;\n"
     "begin t := 'ab'; s := 'qwertyuiop'; for i := 1 to 15 do begin c := Copy(t, i, 1); t := t + c + 'x';\n"
     "  if c = 'x' then a := a + 1; s := Copy(s, 2, 20); c := Copy(s, 1, 2); s := s + c; t := Copy(t, 1, 30) end;\n"
     "  Writeln(t + ' ' + s + ' ' + c + ' ' + IntToStr(a)) end.",
     0},
    // UpperCase and LowerCase of elements, variables and literals compared with texts, the call
    // on either side; letters of two-byte characters left as they are, a lead byte last.
    {"var a: array of string; i, k, n, m, p, q: Longint; s: string;\n"
     "begin SetArrayLength(a, 8); for i := 0 to 7 do a[i] := 'layer' + IntToStr(i);\n"
     "  a[3] := 'LaYeR3'; a[4] := ''; a[5] := '\x83\x61y'; a[6] := 'x\x83'; a[7] := '\x83\x41';\n"
     "  for k := 1 to 20 do for i := 0 to 7 do begin\n"
     "    if UpperCase(a[i]) = 'LAYER3' then n := n + 1; if 'layer3' = LowerCase(a[i]) then n := n + 100;\n"
     "    if UpperCase(a[i]) < 'LAYER2' then m := m + 1; if LowerCase(a[i]) >= 'layer5' then m := m + 100;\n"
     "    if 'LAYER' > UpperCase(a[i]) then p := p + 1; if UpperCase(a[i]) <> '' then p := p + 100;\n"
     "    if UpperCase(a[i]) = '\x83\x61Y' then q := q + 1; if UpperCase(a[i]) = 'X\x83' then q := q + 100;\n"
     "    if LowerCase(a[i]) = '\x83\x41' then q := q + 10000; if LowerCase(a[i]) <= '\x83\x61' then q := q + 1000000 end;\n"
     "  s := 'MiXeD'; for i := 1 to 9 do begin if UpperCase(s) = 'MIXED' then n := n + 10000;\n"
     "    if LowerCase(s) > 'mixed' then m := m + 10000; if UpperCase('abc') <= s then p := p + 10000;\n"
     "    s := s + Chr(96 + i) end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + IntToStr(p) + ' ' + IntToStr(q)) end.",
     0},
    // The element's index worked out, a literal, and out of range at either end (the error at
    // the statement, with what the passes did before it kept).
    {"var a: array of string; i, n: Longint;\n"
     "begin SetArrayLength(a, 5); for i := 0 to 4 do a[i] := Chr(97 + i);\n"
     "  for i := 0 to 20 do begin n := n + 1; if UpperCase(a[(i * 3) mod 5]) = 'B' then n := n + 100;\n"
     "    if UpperCase(a[2]) <> 'C' then n := n + 10000 end;\n"
     "  for i := 0 to 9 do begin n := n + 1; if UpperCase(a[i]) = 'E' then n := n + 1000 end end.",
     script::EOutOfRange},
    {"var a: array of string; i, n: Longint;\n"
     "begin SetArrayLength(a, 3); a[0] := 'x'; for i := 2 downto -3 do begin n := n + 1;\n"
     "  if LowerCase(a[i]) = '' then n := n + 100 end end.",
     script::EOutOfRange},
    // The array's elements changed and the array resized by the passes' statements.
    {"var a: array of string; i, n: Longint;\n"
     "begin SetArrayLength(a, 4); for i := 0 to 3 do a[i] := 'k' + IntToStr(i);\n"
     "  for i := 0 to 11 do begin if UpperCase(a[i mod 4]) = 'K1' then n := n + 1; a[i mod 4] := a[(i + 1) mod 4] end;\n"
     "  for i := 0 to 5 do begin if i = 3 then SetArrayLength(a, 2); if UpperCase(a[i mod 3]) <> 'K1' then n := n + 10 end;\n"
     "  Writeln(IntToStr(n)) end.",
     script::EOutOfRange},
    // In a routine on its locals and parameters, called again and again; in a while loop's
    // condition and a case branch.
    {"var i, r: Longint; names: array of string;\n"
     "function Hits(what: string; var list: array of string): Longint; var j, n: Longint; c, t: string;\n"
     "begin n := 0; t := what; for j := 0 to 5 do begin c := Copy(t, j, 1);\n"
     "  if (c >= 'a') and (c <= 'm') then n := n + 1; if UpperCase(list[j]) = UpperCase(what) then n := n + 10;\n"
     "  if UpperCase(list[j]) = 'B' then n := n + 100 end; Result := n end;\n"
     "begin SetArrayLength(names, 6); for i := 0 to 5 do names[i] := Chr(97 + i);\n"
     "  for i := 1 to 30 do r := r + Hits('bar', names);\n"
     "  i := 0; while UpperCase(names[i]) <> 'E' do i := i + 1; r := r + 1000 * i;\n"
     "  for i := 0 to 8 do case i mod 3 of 0: if LowerCase(names[i mod 6]) = 'c' then r := r + 1; 1: r := r - 1 end;\n"
     "  Writeln(IntToStr(r)) end.",
     0},
};

TEST(TextComparePasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kTextCompares);
}

TEST(TextComparePasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kTextCompares[0].text, kTextCompares[3].text, kTextCompares[5].text, kTextCompares[6].text}, 2, 30);
}

TEST(TextComparePasses, AgreeWithTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      "var t, c, s: string; i: Longint;\n"
      "begin t := 'abcdefgh'; for i := 1 to 40 do begin c := Copy(t, i mod 9, 3); s := s + c;\n"
      "  if c >= 'c' then s := s + UpperCase(c) end end.",
      "var a: array of string; s, c: string; i: Longint;\n"
      "begin SetArrayLength(a, 3); a[0] := 'ab'; a[1] := 'Cd'; a[2] := '';\n"
      "  for i := 0 to 50 do begin c := Copy(s, i, 2); if UpperCase(a[i mod 3]) <> 'CD' then s := s + a[i mod 3] + c end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {0, 1, 5, 17, 64, 200});
}

}  // namespace
