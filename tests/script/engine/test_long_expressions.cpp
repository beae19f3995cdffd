// Expressions of up to sixteen operands are compiled (a series of a polynomial, a long sum of
// texts, a chain of BOOLEAN flags); Pi is a direct call, worked out as a constant in loop
// passes; StrGet reads its var string where it lies. Each program gives the token walk's lines,
// error, variables, hook calls and Depth, unhooked and hooked with stops and quiet countdowns.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kLongExpressions[] = {
    // A series of nine to sixteen operands into REAL, DOUBLE and EXTENDED targets.
    {"var i, n: Longint; a, x, s: Real; d: Double; e: Extended;\n"
     "begin n := 12; for i := 0 to 40 do begin a := 2 * 3.14159 * i / n;\n"
     "  x := 40 * (1 - a * a / 2 + a * a * a * a / 24); d := 1 - a * a / 2 + a * a * a * a / 24 - a * a * a * a * a * a / 720;\n"
     "  e := a - a * a * a / 6 + a * a * a * a * a / 120; s := s + x + d + e end;\n"
     "  Writeln(FloatToStr(s) + ' ' + FloatToStr(d) + ' ' + FloatToStr(e)) end.",
     0},
    // Sixteen operands, and seventeen (left to the tokens), with signs and a LONGINT wrap.
    {"var i, a, b, c: Longint;\n"
     "begin for i := 1 to 30 do begin\n"
     "  a := i + 1 - 2 + 3 * i - 4 + 5 * 6 - -7 + 8 + 9 * i - 10 + 11 - 12 + 13 * i + 14 - 15;\n"
     "  b := i + 1 - 2 + 3 * i - 4 + 5 * 6 - -7 + 8 + 9 * i - 10 + 11 - 12 + 13 * i + 14 - 15 + 16;\n"
     "  c := c * 65537 + a * 31 + b * 17 + i * 2147483 + 1 + 2 + 3 + 4 + 5 + 6 end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(c)) end.",
     0},
    // A divisor that reaches zero at a later pass, in the middle of a long expression.
    {"var i, n, s: Longint;\n"
     "begin n := 5; for i := 1 to 20 do begin s := s + i * 2 + 3 - i div 2 + 7 * i + i mod 3 + 100 div n - 1 + 2 - 3; n := n - 1 end;\n"
     "  Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // Texts of ten parts, elements among them, an index out of range at a later pass.
    {"var i: Longint; s: string; a: array of string;\n"
     "begin SetArrayLength(a, 4); a[0] := 'p'; a[1] := 'q'; a[2] := 'r'; a[3] := 's';\n"
     "  for i := 0 to 2 do s := s + '<' + a[i] + ',' + a[i + 1] + '>' + IntToStr(i) + ';' + a[3] + '|';\n"
     "  Writeln(s); for i := 0 to 5 do s := s + a[i] + '.' + a[i] + '.' + a[i] + '.' + a[i] + '.' + a[i] + '.';\n"
     "  Writeln(s) end.",
     script::EOutOfRange},
    // BOOLEAN chains of ten and twelve operands, as values and as conditions.
    {"var i, c: Longint; p, q, r, t, u: Boolean;\n"
     "begin for i := 0 to 40 do begin p := i mod 2 = 0; q := i mod 3 = 0; r := i mod 5 = 0;\n"
     "  t := p and q or r and p or not q and r or p and not r or q and p and r;\n"
     "  u := (i > 3) and (i < 30) and p or (i = 7) or q and r and (i <> 15) or not p and not q and not r;\n"
     "  if p and q or r and p or not q and r or p and not r or q and p and r then c := c + 1;\n"
     "  if t <> u then c := c + 100 end;\n"
     "  Writeln(IntToStr(c)) end.",
     0},
    // A script function, elements and brackets among the operands; a while condition and an
    // index of many operands.
    {"var i, j, s: Longint; a: array of Longint;\n"
     "function Sq(x: Longint): Longint; begin Result := x * x end;\n"
     "begin SetArrayLength(a, 50); for i := 0 to 49 do a[i] := i * 3;\n"
     "  for i := 1 to 10 do s := s + Sq(i) + a[i] + a[i + 1] * 2 + (i - 1) * (i + 1) + Sq(i - 1) + a[2 * i] - 3 + 1 - 2;\n"
     "  j := 0; while j + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 < 80 do j := j + 1;\n"
     "  s := s + a[j - 1 - 2 - 3 - 4 + 5 + 6 - 7 + 8 - 9 + 10];\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(j)) end.",
     0},
    // Pi with and without brackets, into each real type, compared, in a call's argument.
    {"var i, n, c: Longint; r, a, x, y, sx: Real; d: Double; e: Extended;\n"
     "begin r := 40; n := 12; for i := 0 to n - 1 do begin a := 2 * Pi * i / n;\n"
     "  x := r * (1 - a * a / 2 + a * a * a * a / 24); y := r * (a - a * a * a / 6); sx := sx + x + y;\n"
     "  d := Pi() * i; e := Pi + i; if a > Pi then c := c + 1; if Pi = e - i then c := c + 10;\n"
     "  c := c + Trunc(Pi * 1000) mod 7 + Round(Sqrt(Pi) * i) end;\n"
     "  e := Pi; Writeln(FloatToStr(sx) + ' ' + FloatToStr(d) + ' ' + FloatToStr(e) + ' ' + IntToStr(c)) end.",
     0},
    // Pi in a loop of whole passes: its value at every pass, its call's level at the limits.
    {"var i, k, n: Longint; r, a, x, y, sx: Real; e: Extended;\n"
     "begin r := 40; n := 12; for k := 1 to 3 do for i := 0 to n - 1 do begin a := 2 * Pi * i / n;\n"
     "  x := r * (1 - a * a / 2 + a * a * a * a / 24); y := r * (a - a * a * a / 6); sx := sx + x + y; e := e + Pi() * i end;\n"
     "  Writeln(FloatToStr(sx) + ' ' + FloatToStr(e)) end.",
     0},
    // StrGet counting a character; its index past the end at a later pass.
    {"var i, k, n: Longint; t: string;\n"
     "begin t := 'the quick brown fox jumps over the lazy dog';\n"
     "  for k := 1 to 3 do for i := 1 to Length(t) do if StrGet(t, i) = 'o' then n := n + 1;\n"
     "  Writeln(IntToStr(n)); for i := 1 to 100 do if StrGet(t, i) <> ' ' then n := n + 1 end.",
     script::EOutOfRange},
    {"var i, n: Longint; t: string;\n"
     "begin t := 'abc'; for i := 3 downto -1 do begin n := n + Ord(StrGet(t, i)); Writeln(IntToStr(n)) end end.",
     script::EOutOfRange},
    {"var n: Longint; t: string;\n"
     "begin t := ''; n := 1; if StrGet(t, 1) = 'a' then n := 2 end.",
     script::EOutOfRange},
    // The text changed between reads; characters put together and their codes summed; in a
    // routine on its own local and parameter.
    {"var i, s: Longint; t, r: string;\n"
     "function Count(u: string; c: Char): Longint; var k: Longint; w: string;\n"
     "begin w := u; Result := 0; for k := 1 to Length(w) do if StrGet(w, k) = c then Result := Result + 1;\n"
     "  for k := 1 to Length(u) do if StrGet(u, k) = c then Result := Result + 10 end;\n"
     "begin t := 'abcab'; for i := 1 to 8 do begin r := r + StrGet(t, i mod 5 + 1); s := s + Ord(StrGet(t, 1));\n"
     "  t := Copy(t, 2, 10) + StrGet(t, 1) end;\n"
     "  for i := 1 to 20 do s := s + Count('banana', 'a');\n"
     "  Writeln(r + ' ' + t + ' ' + IntToStr(s)) end.",
     0},
    // StrGet's var parameter given what is no STRING variable: the tokens' errors.
    {"var c: Char; n: Longint; begin c := 'x'; if StrGet(c, 1) = 'x' then n := 1 end.", script::ETypeMismatch},
    {"var n: Longint; procedure P(const s: string); begin if StrGet(s, 1) = 'x' then n := 1 end; begin P('xy') end.",
     script::EIdentifierExpected},
};

TEST(LongExpressions, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kLongExpressions);
}

TEST(LongExpressions, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kLongExpressions[0].text, kLongExpressions[1].text, kLongExpressions[5].text, kLongExpressions[6].text,
       kLongExpressions[7].text, kLongExpressions[8].text, kLongExpressions[11].text},
      2, 40);
}

}  // namespace
