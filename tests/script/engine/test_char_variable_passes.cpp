// CHAR variables in a loop's statements: a CHAR given a literal, StrGet's character or another
// CHAR's, compared with literals, with other CHARs and with STRING variables, inside and, or and
// not, given to Ord and back through Chr, as a case selector. The whole passes read and write the
// variables where they lie at each pass, so a variable changed in the loop, by a procedure through
// its var parameter or by the hook's procedure is seen as the tokens see it; what may fail (StrGet
// outside its text, a CHAR against a STRING variable of another length) stops the pass before the
// statement, whose tokens raise the error, and what always fails (a literal of another length) is
// left to the tokens. Each program gives the token walk's lines, error, variables, hook calls and
// Depth, unhooked and hooked with stops and quiet countdowns, at nesting limits, under hook events.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kCharVariableLoops[] = {
    // 0: a CHAR given StrGet's character, another CHAR's and a literal; compared with a CHAR.
    {"var i, j, n, m: Longint; t: string; c, d, e: Char;\n"
     "begin t := 'a1b2;c3 d4'; d := 'x';\n"
     "  for j := 1 to 3 do for i := 1 to Length(t) do begin\n"
     "    c := StrGet(t, i); e := c; if i mod 3 = 0 then d := 'y' else d := e;\n"
     "    if c = d then n := n + i; if e <> 'b' then m := m + 1 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + c + d + e) end.",
     0},
    // 1: the six comparisons with literals on both sides, bytes above 127 and 0, an empty and a
    // longer literal on the left.
    {"var i, a, b, f, g, h, k: Longint; t: string; c: Char;\n"
     "begin t := 'gr\xC3\xB6\xC3\x9F\x65 A~z\x7F\xC3\xFF' + Chr(0) + Chr(128) + Chr(233); for i := 1 to Length(t) do begin\n"
     "  c := StrGet(t, i);\n"
     "  if c < 'e' then a := a + i; if c > '\xC3' then b := b + 1; if c <= '~' then f := f + 1; if c >= 'z' then f := f + 100;\n"
     "  if c <> 'A' then g := g + 1; if c = ' ' then g := g + 1000;\n"
     "  if 'e' < c then h := h + 1; if 'ab' > c then h := h + 100; if '' < c then k := k + 1; if 'zz' <= c then k := k + 100;\n"
     "  if 'gr' >= c then k := k + 10000; if 'a' <> c then a := a + 1000; if '~' = c then a := a + 100000 end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(f) + ' ' + IntToStr(g) + ' ' + IntToStr(h) + ' ' +\n"
     "    IntToStr(k)) end.",
     0},
    // 2: two CHAR variables, the six comparisons both ways, one never assigned (byte 0), bytes
    // above 127.
    {"var i, a, b, f, g: Longint; t: string; c, d, z: Char;\n"
     "begin t := 'mAz~ ' + Chr(0) + Chr(200) + Chr(127); d := 'm'; for i := 1 to Length(t) do begin\n"
     "  c := StrGet(t, i); if c < d then a := a + i; if c > d then a := a + 100; if d <= c then b := b + 1;\n"
     "  if d >= c then b := b + 100; if c = d then f := f + i; if c <> d then f := f + 100;\n"
     "  if z < c then g := g + 1; if c = z then g := g + 100; if z >= c then g := g + 10000; d := c end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(f) + ' ' + IntToStr(g) + ' ' + d) end.",
     0},
    // 3: a STRING variable on the other side: of one byte on the right, longer or empty on the
    // left (ordered as texts).
    {"var i, n, m: Longint; t, s, u, v: string; c: Char;\n"
     "begin t := 'abcabcd'; s := 'b'; u := 'bb'; for i := 1 to Length(t) do begin c := StrGet(t, i);\n"
     "  if c = s then n := n + i; if c >= s then n := n + 100; if u < c then m := m + 1; if u = c then m := m + 100;\n"
     "  if v < c then m := m + 10000; if s <> c then n := n + 10000 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m)) end.",
     0},
    // 4-5: the STRING variable on the right given two bytes at a later pass, empty at the first.
    {"var i, n: Longint; t, s: string; c: Char;\n"
     "begin t := 'abcabc'; s := 'b'; for i := 1 to 6 do begin c := StrGet(t, i); n := n + 1;\n"
     "  if c = s then n := n + 100; if i = 4 then s := 'bc' end end.",
     script::ETypeMismatch},
    {"var i, n: Longint; t, s: string; c: Char;\n"
     "begin t := 'abc'; c := 'a'; for i := 1 to 3 do begin n := n + 1; if c < s then n := n + 10 end end.",
     script::ETypeMismatch},
    // 6-7: StrGet's character given to a CHAR with the index past the end at a later pass, 0 at
    // the first.
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'oxoxo'; for i := 1 to 9 do begin n := n + 1; c := StrGet(t, i); if c = 'o' then n := n + 100 end end.",
     script::EOutOfRange},
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'oxoxo'; c := 'x'; for i := 0 to 4 do begin c := StrGet(t, i); n := n + 1 end end.",
     script::EOutOfRange},
    // 8-10: a CHAR given a literal of two bytes in a branch at a later pass, an empty literal, a
    // STRING variable that grows to two bytes.
    {"var i, n: Longint; c: Char;\n"
     "begin for i := 1 to 9 do begin n := n + 1; c := 'a'; if i = 4 then c := 'ab'; if c = 'a' then n := n + 10 end end.",
     script::ETypeMismatch},
    {"var i, n: Longint; c: Char;\n"
     "begin c := 'q'; for i := 1 to 3 do begin n := n + 1; c := '' end end.",
     script::ETypeMismatch},
    {"var i, n: Longint; s: string; c: Char;\n"
     "begin s := 'k'; for i := 1 to 6 do begin c := s; if c = 'k' then n := n + 1; if i = 3 then s := s + 'k' end end.",
     script::ETypeMismatch},
    // 11: try statements inside the loop and around it: StrGet outside its text caught, a CHAR
    // against an empty STRING variable not (the token walk ends the run with the mismatch).
    {"var i, n, m: Longint; t, s: string; c: Char;\n"
     "begin t := 'mississippi'; s := 's';\n"
     "  for i := 1 to 14 do try c := StrGet(t, i); if c = s then n := n + i; except n := n + 1000 end;\n"
     "  try for i := 1 to 11 do begin c := StrGet(t, i); if c <> s then m := m + 1; if i = 7 then s := '' end;\n"
     "  except m := m + 100 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + c) end.",
     script::ETypeMismatch},
    // 12: and, or and not chains with brackets, a BOOLEAN given them.
    {"var i, n, m: Longint; t: string; c, d: Char; b, q: Boolean;\n"
     "begin t := 'Az09 _-x;Q7'; d := '_'; for i := 1 to Length(t) do begin c := StrGet(t, i);\n"
     "  if (c >= '0') and (c <= '9') then n := n + 1;\n"
     "  if ((c >= 'a') and (c <= 'z')) or ((c >= 'A') and (c <= 'Z')) then n := n + 10;\n"
     "  if not (c = ' ') and not (c = d) then n := n + 100;\n"
     "  if (c = '1') or (c = '3') or (c = '7') or (c = ';') then m := m + i;\n"
     "  b := (c <> d) and (c > ' '); if b then m := m + 1000; q := not b or (c = 'Q'); if q then m := m + 100000 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m)) end.",
     0},
    // 13: Ord of a CHAR, Chr of it and back, wrapping past 255.
    {"var i, n, m: Longint; t: string; c, e: Char;\n"
     "begin t := 'az{' + Chr(255) + Chr(0) + '~'; for i := 1 to Length(t) do begin c := StrGet(t, i);\n"
     "  n := n + Ord(c); c := Chr(Ord(c) + 1); if Ord(c) > 100 then m := m + i; e := Chr(Ord(c) + 200);\n"
     "  if e < c then m := m + 100; n := n + Ord(e) * 1000 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + c + e) end.",
     0},
    // 14: a case over the CHAR.
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'a-b c,d;e'; for i := 1 to Length(t) do begin c := StrGet(t, i);\n"
     "  case c of 'a', 'e': n := n + 1; '-', ',', ';': n := n + 10; ' ': n := n + 100 else n := n + 1000 end end;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
    // 15-16: while and repeat loops whose conditions compare the CHAR; one running past the end.
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'abc;def.gh'; i := 1; c := StrGet(t, 1); while c <> ';' do begin i := i + 1; c := StrGet(t, i) end;\n"
     "  repeat i := i + 1; c := StrGet(t, i); n := n + Ord(c) until (c = '.') or (i >= Length(t));\n"
     "  Writeln(IntToStr(i) + ' ' + IntToStr(n) + c) end.",
     0},
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'abcdef'; i := 1; c := 'a'; while c <> ';' do begin i := i + 1; n := n + 1; c := StrGet(t, i) end end.",
     script::EOutOfRange},
    // 17: a procedure's CHAR local and value parameter, a var CHAR parameter given StrGet's
    // character, called again and again.
    {"var i, n: Longint; w: string; g: Char;\n"
     "procedure Count(var k: Longint; sep: Char); var j: Longint; c: Char;\n"
     "begin for j := 1 to Length(w) do begin c := StrGet(w, j); if (c = sep) or (c = '3') then k := k + j end end;\n"
     "procedure Take(var x: Char; k: Longint); begin x := StrGet(w, k) end;\n"
     "begin w := 'w12;345;67'; for i := 1 to 30 do begin Count(n, ';'); Take(g, 1 + i mod 10); if g = '3' then n := n + 1000 end;\n"
     "  Writeln(IntToStr(n) + g) end.",
     0},
    // 18: a script function in the statement that changes the CHAR (called before it is compared,
    // and in StrGet's index of the CHAR's own assignment).
    {"var i, n, m: Longint; t: string; c, d: Char;\n"
     "function Flip(k: Longint): Longint; begin if c = 'a' then c := 'b' else c := 'a'; Result := k end;\n"
     "begin t := 'abbaabab'; c := 'a'; for i := 1 to 8 do begin\n"
     "  if (Flip(i) > 0) and (c = 'a') then n := n + i; c := StrGet(t, Flip(i)); if c = 'b' then m := m + i; d := c end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + c + d) end.",
     0},
    // 19: a loop the passes do not take (a line written at each pass): its if statements' CHAR
    // conditions, Ord among them.
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'a{b|'; for i := 1 to 4 do begin c := StrGet(t, i); Writeln(c);\n"
     "  if (c = 'a') or (Ord(c) > 120) then n := n + i; if c <> 'b' then n := n + 100 end;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
    // 20: a CHAR against a STRING variable of two bytes inside a try statement in the loop, which
    // does not catch the mismatch.
    {"var i, n: Longint; t, s: string; c: Char;\n"
     "begin t := 'ababab'; s := 'a'; for i := 1 to 6 do try c := StrGet(t, i); if c = s then n := n + i;\n"
     "  if i = 2 then s := 'ab'; if i = 4 then s := 'b'; except n := n + 100 end;\n"
     "  Writeln(IntToStr(n)) end.",
     script::ETypeMismatch},
    // 21: the target a CHAR the comparisons also read, assigned from itself; a literal on the
    // left of a CHAR on both sides of and.
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'xyzzy'; c := 'y'; for i := 1 to 5 do begin c := c; if ('y' = c) and (c = StrGet(t, i)) then n := n + i;\n"
     "  if StrGet(t, i) <> c then c := StrGet(t, i) end;\n"
     "  Writeln(IntToStr(n) + c) end.",
     0},
    // 22: and, or and not chains over every byte, the six comparisons, literals on both sides
    // (longer and empty ones on the left), nots around brackets.
    {"var i, a, b, f, g: Longint; t: string; c: Char;\n"
     "begin for i := 0 to 255 do t := t + Chr(i); for i := 1 to Length(t) do begin c := StrGet(t, i);\n"
     "  if (c < 'A') or ('z' < c) and not (c = '~') then a := a + i;\n"
     "  if not ((c >= 'a') and (c <= 'f') or ('0' <= c) and ('9' >= c)) then b := b + i;\n"
     "  if ('ab' < c) and ('b' >= c) or ('zz' > c) and not ('z' <= c) or ('' = c) then f := f + i;\n"
     "  if not (c <> 'q') or not not ('' < c) and (c > 'p') then g := g + i end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(f) + ' ' + IntToStr(g)) end.",
     0},
    // 23-25: Chr's character given to a CHAR: of negative values and past 255 (the low byte),
    // of StrGet's code past the end of the text at a later pass, of a division by zero there.
    {"var i, n: Longint; c, d: Char;\n"
     "begin for i := -300 to 300 do begin c := Chr(i * 7); d := Chr(-i); if c > d then n := n + i; n := n + Ord(c) end;\n"
     "  Writeln(IntToStr(n) + c + d) end.",
     0},
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'abcde'; for i := 1 to 9 do begin n := n + 1; c := Chr(Ord(StrGet(t, i)) + 1); if c = 'c' then n := n + 100 end end.",
     script::EOutOfRange},
    {"var i, n: Longint; c: Char;\n"
     "begin for i := 1 to 9 do begin n := n + 1; c := Chr(65 + 10 div (i - 6)); if c <> 'A' then n := n + 100 end end.",
     script::EDivideByZero},
    // 26-27: a procedure's var CHAR parameter given StrGet's character, bound to a record's
    // field (the record given another whole in the loop) and to an element of an array of CHARs
    // (the array cut short at a later pass).
    {"type TR = record k: Longint; c: Char; end; var r, q: TR; n, i: Longint; t: string;\n"
     "procedure Take(var x: Char; k: Longint); begin x := StrGet(t, k); if x = 'b' then n := n + 1000 end;\n"
     "begin t := 'abcabc'; q.c := 'z'; for i := 1 to 6 do begin Take(r.c, i); if i = 3 then r := q; n := n + Ord(r.c) end;\n"
     "  Writeln(IntToStr(n) + r.c + q.c) end.",
     0},
    {"var a: array of Char; n, i: Longint; t: string;\n"
     "procedure Take(var x: Char; k: Longint); begin x := StrGet(t, k); if x <> 'a' then n := n + k end;\n"
     "begin t := 'abcabc'; SetArrayLength(a, 3); for i := 1 to 6 do begin Take(a[i mod 3], i); n := n + Ord(a[1]);\n"
     "  if i = 4 then SetArrayLength(a, 1) end end.",
     script::EOutOfRange},
    // 28-30: a CHAR given a STRING variable's text and a direct call's (Copy, Uppercase) of one
    // byte; Copy's empty part past the end at a later pass; a variable's text of two bytes.
    {"var i, n: Longint; t, s: string; c, d: Char;\n"
     "begin t := 'aBcAbC'; s := 'b'; for i := 1 to 6 do begin c := Copy(t, i, 1); d := s;\n"
     "  if c = d then n := n + i; c := Uppercase(Copy(t, 7 - i, 1)); if c < 'B' then n := n + 100; s := c end;\n"
     "  Writeln(IntToStr(n) + c + d + s) end.",
     0},
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'abcabc'; for i := 1 to 9 do begin n := n + 1; c := Copy(t, i, 1); if c = 'c' then n := n + 100 end end.",
     script::ETypeMismatch},
    {"var i, n: Longint; s: string; c: Char;\n"
     "begin s := 'q'; for i := 1 to 9 do begin n := n + 1; c := s; if i = 5 then s := s + s end end.",
     script::ETypeMismatch},
};

TEST(CharVariablePasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kCharVariableLoops);
}

TEST(CharVariablePasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kCharVariableLoops[0].text, kCharVariableLoops[6].text, kCharVariableLoops[12].text,
       kCharVariableLoops[13].text, kCharVariableLoops[15].text, kCharVariableLoops[17].text,
       kCharVariableLoops[19].text, kCharVariableLoops[20].text},
      2, 30);
}

// A recursion whose every level scans the text into a CHAR local in a loop of whole passes, down
// to the nesting limit.
TEST(CharVariablePasses, AgreeWithTheTokenWalkAcrossDeepLimits) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "var n: Longint; t: string; g: Char;\n"
      "function F(d: Longint): Longint; var i: Longint; c: Char;\n"
      "begin Result := 0; for i := 1 to Length(t) do begin c := StrGet(t, i);\n"
      "  if (c = g) or (c > 'm') then Result := Result + i; Result := Result + Ord(c) end;\n"
      "  if d > 0 then Result := Result + F(d - 1) end;\n"
      "begin t := 'banana'; g := 'n'; n := F(40); Writeln(IntToStr(n)) end.",
      {});
}

// The hook's procedure changes the CHAR and the scanned text between the statements (the text
// cut short: StrGet then fails).
TEST(CharVariablePasses, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var i, n, h: Longint; t: string; c: Char;\n"
      "procedure OnHook; begin h := h + 1; if h mod 4 = 0 then if c = 'o' then c := 'x' else c := 'o' end;\n"
      "begin t := 'oxoxxooxoxooxxooxxo'; for i := 1 to Length(t) do begin if c = 'o' then n := n + i;\n"
      "  c := StrGet(t, i); if (c = 'x') or (c < 'p') then n := n + 100 end; Writeln(IntToStr(n)) end.",
      "var i, n, h: Longint; t: string; c, d: Char;\n"
      "procedure OnHook; begin h := h + 1; if h = 30 then t := 'oo'; if h mod 7 = 0 then d := c end;\n"
      "begin t := 'abcdefghijklmnopqrstuvwxyz'; d := 'm'; for i := 1 to 26 do begin c := StrGet(t, i);\n"
      "  if c < d then n := n + i; n := n + Ord(c) end end.",
      "var i, n, h: Longint; t, s: string; c: Char;\n"
      "procedure OnHook; begin h := h + 1; if h = 20 then s := 'xy'; if h = 9 then s := 'o' end;\n"
      "begin t := 'oxoxxooxoxooxxo'; s := 'x'; for i := 1 to 15 do begin c := StrGet(t, i); if c = s then n := n + i end end.",
      "var i, n, h: Longint; t, s: string; c: Char;\n"
      "procedure OnHook; begin h := h + 1; if h = 9 then s := 'o'; if h = 24 then s := '' end;\n"
      "begin t := 'oxoxxooxoxooxxo'; s := 'x'; for i := 1 to 15 do begin c := s; if c = StrGet(t, i) then n := n + i end end.",
  });
}

}  // namespace
