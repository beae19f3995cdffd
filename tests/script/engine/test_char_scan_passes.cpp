// A loop's if condition comparing a part of a text, Copy(t, j, n), with a literal or a string
// variable is worked out by the passes where the text lies, without the call. Copy's own rules
// decide the part: a start below 1 counts as 1, a start past the end or a count below 1 gives
// the empty text, a count past the end stops at it. Each program gives the token walk's lines,
// error, variables, hook calls and Depth, unhooked and hooked with stops and quiet countdowns.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kCharScans[] = {
    // The scan itself, and its opposite.
    {"var i, j, c: Longint; t: string;\n"
     "begin t := 'the quick brown fox jumps over the lazy dog';\n"
     "  for i := 1 to 30 do for j := 1 to Length(t) do if Copy(t, j, 1) = 'o' then c := c + 1;\n"
     "  Writeln(IntToStr(c)) end.",
     0},
    {"var j, c, d: Longint; t: string;\n"
     "begin t := 'bookkeeper'; for j := 1 to Length(t) do if Copy(t, j, 1) <> 'o' then c := c + 1 else d := d + 1;\n"
     "  Writeln(IntToStr(c) + ' ' + IntToStr(d)) end.",
     0},
    // Two characters, Copy on the right, ordering comparisons (bytes compared unsigned, the
    // shorter text first where one begins the other).
    {"var j, a, b, e, f: Longint; t: string;\n"
     "begin t := 'abracadabra ab'; for j := 0 to 16 do begin\n"
     "  if Copy(t, j, 2) = 'ab' then a := a + j; if 'a' = Copy(t, j, 1) then b := b + 1;\n"
     "  if Copy(t, j, 2) < 'b' then e := e + 1; if 'ac' >= Copy(t, j, 3) then f := f + 1 end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(e) + ' ' + IntToStr(f)) end.",
     0},
    // Starts at 0, below it and past the end; counts of 0, below it and past the end.
    {"var j, k, a, b: Longint; t: string;\n"
     "begin t := 'tot'; for j := -4 to 7 do begin if Copy(t, j, 1) = 't' then a := a + 1;\n"
     "  if Copy(t, j, 1) = '' then b := b + 100 end;\n"
     "  for k := -2 to 5 do for j := -1 to 5 do if Copy(t, j, k) = 'to' then a := a + 1000 * k + j;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b)) end.",
     0},
    {"var j, c: Longint; t: string;\n"
     "begin t := 'xox'; for j := 2147483640 to 2147483647 do if Copy(t, j, 1) = '' then c := c + 1;\n"
     "  for j := -2147483647 to -2147483640 do if Copy(t, j, 2147483647) = 'xox' then c := c + 10 end.",
     0},
    // The empty text.
    {"var j, c: Longint; t: string;\n"
     "begin t := ''; for j := -1 to 3 do begin if Copy(t, j, 1) = '' then c := c + 1; if Copy(t, j, 1) = 'o' then c := c + 100 end end.",
     0},
    // Texts of two bytes a character: a byte alone, a whole character, bytes above 127.
    {"var j, a, b, e: Longint; t: string;\n"
     "begin t := 'gr\xC3\xB6\xC3\x9F\x65 o\xC3\xB6'; for j := 1 to Length(t) + 1 do begin\n"
     "  if Copy(t, j, 2) = '\xC3\xB6' then a := a + j; if Copy(t, j, 1) > 'z' then b := b + 1;\n"
     "  if Copy(t, j, 1) = '\xC3' then e := e + 1 end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(e)) end.",
     0},
    // The text changed inside the loop: grown, cut, given another; the other side a variable
    // that changes too.
    {"var j, c: Longint; t: string;\n"
     "begin t := 'oxo'; for j := 1 to 20 do begin if Copy(t, j, 1) = 'o' then c := c + 1; t := t + 'o' end;\n"
     "  Writeln(IntToStr(c) + ' ' + t) end.",
     0},
    {"var j, c: Longint; t, s: string;\n"
     "begin t := 'abcabcabc'; s := 'a'; for j := 1 to 12 do begin if Copy(t, j, 1) = s then c := c + j;\n"
     "  if j mod 4 = 0 then s := Copy(t, j, 1); if j = 6 then t := 'cba' end;\n"
     "  Writeln(IntToStr(c) + ' ' + s + ' ' + t) end.",
     0},
    // Starts and counts worked out: sums, a variable count, a literal's parts, a character
    // variable's (left to the call).
    {"var j, n, c: Longint; t: string; ch: Char;\n"
     "begin t := 'mississippi'; ch := 's'; n := 3; for j := 1 to 12 do begin\n"
     "  if Copy(t, j + 1, 1) = 's' then c := c + 1; if Copy(t, 2 * j - 3, n - 1) = 'ss' then c := c + 10;\n"
     "  if Copy('level', j, 1) = 'l' then c := c + 100; if Copy(ch, j, 1) = 's' then c := c + 1000; n := n - 1 end;\n"
     "  Writeln(IntToStr(c)) end.",
     0},
    // In a routine on its locals and parameters, called again and again, a downto loop, a
    // while loop, inside a case branch.
    {"var i, r: Longint;\n"
     "function CountOf(t, ch: string): Longint; var j, n: Longint; s: string;\n"
     "begin s := t; n := 0; for j := Length(s) downto 0 do if Copy(s, j, 1) = ch then n := n + 1; Result := n end;\n"
     "begin for i := 1 to 40 do r := r + CountOf('banana bandana', 'a') + CountOf('', 'a'); Writeln(IntToStr(r)) end.",
     0},
    {"var j, c, m: Longint; t: string;\n"
     "begin t := 'hello world'; j := 0; while j < 14 do begin j := j + 1; if Copy(t, j, 1) = 'l' then c := c + 1 end;\n"
     "  for j := 1 to 12 do case j mod 2 of 0: if Copy(t, j, 1) = 'o' then m := m + 1; 1: m := m + 10 end;\n"
     "  Writeln(IntToStr(c) + ' ' + IntToStr(m)) end.",
     0},
    // Errors in the start: a division by zero, an element out of range.
    {"var j, c: Longint; t: string;\n"
     "begin t := 'abcdef'; for j := 1 to 10 do begin c := c + 1; if Copy(t, 12 div (5 - j), 1) = 'c' then c := c + 100 end end.",
     script::EDivideByZero},
    {"var j, c: Longint; t: string; a: array of Longint;\n"
     "begin t := 'abcdef'; SetArrayLength(a, 4); a[2] := 3; for j := 0 to 8 do begin c := c + 1;\n"
     "  if Copy(t, a[j], 1) = 'c' then c := c + 100 end end.",
     script::EOutOfRange},
};

TEST(CharScanPasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kCharScans);
}

TEST(CharScanPasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kCharScans[0].text, kCharScans[3].text, kCharScans[10].text}, 2,
                                                    30);
}

}  // namespace
