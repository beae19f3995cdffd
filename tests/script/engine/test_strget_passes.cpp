// StrGet of a STRING variable in a loop's statements, its character compared with a literal or
// given to Ord, is worked out by the whole passes where the variable's text lies: an index
// outside the text stops the pass before the statement, and the tokens raise the error at its
// position. The comparison is Comparison's: a CHAR on the left takes only a text of one byte
// (any other literal fails in the tokens), a literal on the left is ordered as a text against
// the character's text of one; bytes compare unsigned. Each program gives the token walk's
// lines, error, variables, hook calls and Depth, unhooked and hooked with stops and quiet
// countdowns, at nesting limits, under hook events that change the text, at string limits.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kStrGetLoops[] = {
    // 0: the count, and its opposite; Ord of each character summed.
    {"var i, k, n, m, s: Longint; t: string;\n"
     "begin t := 'the quick brown fox jumps over the lazy dog';\n"
     "  for k := 1 to 20 do for i := 1 to Length(t) do if StrGet(t, i) = 'o' then n := n + 1 else m := m + 1;\n"
     "  for i := 1 to Length(t) do s := s + Ord(StrGet(t, i)) * i;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + IntToStr(s)) end.",
     0},
    // 1: every ordering with a character on the left, bytes above 127 compared unsigned, a text
    // of two bytes a character read byte by byte.
    {"var i, a, b, c, d, e, f, g: Longint; t: string;\n"
     "begin t := 'gr\xC3\xB6\xC3\x9F\x65 A~z\x7F\x80\xFF'; for i := 1 to Length(t) do begin\n"
     "  if StrGet(t, i) < 'e' then a := a + i; if StrGet(t, i) > 'z' then b := b + 1;\n"
     "  if StrGet(t, i) <= '\x80' then c := c + 1; if StrGet(t, i) >= '\xC3' then d := d + i;\n"
     "  if StrGet(t, i) <> '\xB6' then e := e + 1; if StrGet(t, i) = '\xC3' then f := f + i;\n"
     "  if Ord(StrGet(t, i)) > 127 then g := g + Ord(StrGet(t, i)) end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(c) + ' ' + IntToStr(d) + ' ' + IntToStr(e) + ' ' +\n"
     "    IntToStr(f) + ' ' + IntToStr(g)) end.",
     0},
    // 2: the literal on the left: empty (before every character), of one byte, of two (after a
    // character it begins), a two-byte character.
    {"var i, a, b, c, d, e, f: Longint; t: string;\n"
     "begin t := 'abcab\xC3\xB6z'; for i := 1 to Length(t) do begin\n"
     "  if '' < StrGet(t, i) then a := a + 1; if '' = StrGet(t, i) then a := a + 100;\n"
     "  if 'b' = StrGet(t, i) then b := b + i; if 'b' > StrGet(t, i) then c := c + 1;\n"
     "  if 'ab' > StrGet(t, i) then d := d + i; if 'ab' <= StrGet(t, i) then d := d + 1000;\n"
     "  if '\xC3\xB6' >= StrGet(t, i) then e := e + i; if 'bz' <> StrGet(t, i) then f := f + 1 end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(c) + ' ' + IntToStr(d) + ' ' + IntToStr(e) + ' ' +\n"
     "    IntToStr(f)) end.",
     0},
    // 3-5: a character on the left against a literal of no byte, of two, of a two-byte
    // character: the tokens fail at the first comparison.
    {"var i, n: Longint; t: string;\n"
     "begin t := 'abc'; for i := 1 to 3 do begin n := n + 1; if StrGet(t, i) = '' then n := n + 10 end end.",
     script::ETypeMismatch},
    {"var i, n: Longint; t: string;\n"
     "begin t := 'abc'; for i := 1 to 3 do begin n := n + 1; if StrGet(t, i) < 'ab' then n := n + 10 end end.",
     script::ETypeMismatch},
    {"var i, n: Longint; t: string;\n"
     "begin t := '\xC3\xB6'; for i := 1 to 2 do begin n := n + 1; if StrGet(t, i) = '\xC3\xB6' then n := n + 10 end end.",
     script::ETypeMismatch},
    // 6-10: the index outside the text: past the end at a later pass, 0 in the first, below 0,
    // on an empty text; Ord's in an assignment after statements of the same pass.
    {"var i, n: Longint; t: string;\n"
     "begin t := 'oxoxo'; for i := 1 to 9 do begin n := n + 1; if StrGet(t, i) = 'o' then n := n + 100 end end.",
     script::EOutOfRange},
    {"var i, n: Longint; t: string;\n"
     "begin t := 'oxoxo'; for i := 0 to 4 do if StrGet(t, i) = 'o' then n := n + 1 end.",
     script::EOutOfRange},
    {"var i, n: Longint; t: string;\n"
     "begin t := 'abc'; for i := 3 downto -3 do begin n := n + 1; n := n + Ord(StrGet(t, i)); n := n * 2 end end.",
     script::EOutOfRange},
    {"var i, n: Longint; t: string;\n"
     "begin t := ''; for i := 1 to 3 do begin n := n + 1; if 'a' <> StrGet(t, i) then n := n + 10 end end.",
     script::EOutOfRange},
    {"var i, n: Longint; t: string;\n"
     "begin t := 'abc'; for i := 2147483640 to 2147483647 do if StrGet(t, i - 2147483640) = 'a' then n := n + 1 end.",
     script::EOutOfRange},
    // 11: the error caught by a try statement around the loop, and inside it pass after pass.
    {"var i, n, m: Longint; t: string;\n"
     "begin t := 'abcd'; try for i := 1 to 10 do if StrGet(t, i) = 'c' then n := n + i; except n := n + 1000 end;\n"
     "  for i := 1 to 6 do try if StrGet(t, i) > 'a' then m := m + 1; except m := m + 100 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m)) end.",
     0},
    // 12-14: the text changed inside the loop: grown, cut by SetLength, replaced, emptied; the
    // read sees the text as it stands at each pass.
    {"var i, n: Longint; t: string;\n"
     "begin t := 'oxo'; for i := 1 to 30 do begin if StrGet(t, i) = 'o' then n := n + 1; t := t + 'xo' end;\n"
     "  Writeln(IntToStr(n) + ' ' + t) end.",
     0},
    {"var i, n: Longint; t: string;\n"
     "begin t := 'abcdefghij'; for i := 1 to 10 do begin if StrGet(t, i) > 'c' then n := n + i;\n"
     "  if i = 4 then SetLength(t, 6); if i = 5 then t := 'zzzzzzzzzz' end; Writeln(IntToStr(n)) end.",
     0},
    {"var i, n: Longint; t: string;\n"
     "begin t := 'abcabc'; for i := 1 to 6 do begin n := n + Ord(StrGet(t, i)); if i = 3 then t := '' end end.",
     script::EOutOfRange},
    // 15: a procedure changing the text through its var parameter inside the loop.
    {"var i, n: Longint; t: string;\n"
     "procedure Grow(var s: string; k: Longint); begin if k mod 3 = 0 then s := s + 'o' else SetLength(s, Length(s) - 1) end;\n"
     "begin t := 'oooooooooo'; for i := 1 to 12 do begin if StrGet(t, i) = 'o' then n := n + 1; Grow(t, i) end;\n"
     "  Writeln(IntToStr(n) + ' ' + t) end.",
     script::EOutOfRange},
    // 16: StrGet in routines: on a var parameter bound to a global and to a caller's local, on a
    // value parameter, on a local; called again and again.
    {"var i, r: Longint; g: string;\n"
     "function CountVar(var s: string; c: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = 'a' then Result := Result + 1 end;\n"
     "function CountVal(s: string): Longint; var k: Longint; w: string;\n"
     "begin w := s + 'a'; Result := 0; for k := Length(w) downto 1 do if 'a' = StrGet(w, k) then Result := Result + Ord(StrGet(s, 1)) end;\n"
     "function Outer: Longint; var mine: string; begin mine := 'aaxa'; Result := CountVar(mine, 'a') end;\n"
     "begin g := 'banana'; for i := 1 to 30 do r := r + CountVar(g, 'a') + CountVal('abca') + Outer;\n"
     "  Writeln(IntToStr(r)) end.",
     0},
    // 17: a const parameter and a CHAR variable given to StrGet's var parameter: the tokens'
    // errors; a record's STRING field and an array's element (left to the general path).
    {"var n, i: Longint; procedure P(const s: string); var k: Longint; begin for k := 1 to 3 do if StrGet(s, k) = 'x' then n := n + 1 end;\n"
     "begin for i := 1 to 3 do P('xyx') end.",
     script::EIdentifierExpected},
    {"var c: Char; i, n: Longint; begin c := 'x'; for i := 1 to 3 do if StrGet(c, 1) = 'x' then n := n + 1 end.",
     script::ETypeMismatch},
    {"type TR = record x: Longint; s: string; end;\n"
     "var r: TR; a: array of string; i, n: Longint;\n"
     "begin r.s := 'oxo'; SetArrayLength(a, 2); a[1] := 'ooo'; for i := 1 to 3 do begin\n"
     "  if StrGet(r.s, i) = 'o' then n := n + 1; if StrGet(a[1], i) = 'o' then n := n + 10 end; Writeln(IntToStr(n)) end.",
     0},
    // 20: while and repeat loops, the condition a StrGet comparison, a case branch, a
    // concatenation and a character target beside (left to the general path).
    {"var i, n: Longint; t, u: string; c: Char;\n"
     "begin t := 'aaab'; i := 1; while StrGet(t, i) = 'a' do i := i + 1;\n"
     "  repeat n := n + Ord(StrGet(t, i)); i := i - 1 until StrGet(t, i + 1) = 'a';\n"
     "  for i := 1 to 8 do case i mod 2 of 0: if StrGet(t, i div 2) <> 'b' then n := n + 1; 1: n := n + 10 end;\n"
     "  for i := 1 to 4 do begin u := u + StrGet(t, i); c := StrGet(t, 5 - i) end;\n"
     "  Writeln(IntToStr(i) + ' ' + IntToStr(n) + ' ' + u + c) end.",
     0},
    // 21: a while loop running past the end of the text.
    {"var i, n: Longint; t: string;\n"
     "begin t := 'aaaa'; i := 1; while StrGet(t, i) = 'a' do begin n := n + 1; i := i + 1 end end.",
     script::EOutOfRange},
    // 22: the index worked out: sums, a product, a division that may fail before the read.
    {"var i, j, n: Longint; t: string;\n"
     "begin t := 'mississippi'; j := 3; for i := 1 to 10 do begin\n"
     "  if StrGet(t, i + 1) = 's' then n := n + 1; if StrGet(t, 2 * i - 1) = 'i' then n := n + 10;\n"
     "  if StrGet(t, 11 - i) = 'p' then n := n + 100; n := n + Ord(StrGet(t, 12 div (j - i mod 4) - 1)) end;\n"
     "  Writeln(IntToStr(n)) end.",
     script::EDivideByZero},
    // 23-24: a var parameter bound to an array's element, the array emptied while the loop reads
    // it; bound to a record's field, the record given another whole.
    {"var a: array of string; n, m: Longint;\n"
     "procedure P(var s: string); var i: Longint;\n"
     "begin for i := 1 to 8 do begin if StrGet(s, 2) = 'x' then n := n + 1; m := m + Ord(StrGet(s, 1));\n"
     "  if i = 4 then SetArrayLength(a, 0) end end;\n"
     "begin SetArrayLength(a, 3); a[1] := 'oxo'; P(a[1]); Writeln(IntToStr(n) + ' ' + IntToStr(m)) end.",
     0},
    {"type TR = record k: Longint; s: string; end;\n"
     "var r, q: TR; n: Longint;\n"
     "procedure P(var s: string); var i: Longint;\n"
     "begin for i := 1 to 6 do begin if StrGet(s, i) >= 'b' then n := n + i; if i = 2 then r := q end end;\n"
     "begin r.s := 'abcabc'; q.s := 'cccc'; P(r.s) end.",
     script::EOutOfRange},
};

TEST(StrGetPasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kStrGetLoops);
}

TEST(StrGetPasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kStrGetLoops[0].text, kStrGetLoops[2].text, kStrGetLoops[6].text, kStrGetLoops[12].text,
       kStrGetLoops[16].text, kStrGetLoops[20].text},
      2, 30);
}

// A recursion whose every level counts characters in a loop of whole passes, down to the
// nesting limit.
TEST(StrGetPasses, AgreeWithTheTokenWalkAcrossDeepLimits) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "var n: Longint; t: string;\n"
      "function F(d: Longint): Longint; var i: Longint;\n"
      "begin Result := 0; for i := 1 to Length(t) do if StrGet(t, i) = 'a' then Result := Result + Ord(StrGet(t, i)) - 96;\n"
      "  if d > 0 then Result := Result + F(d - 1) end;\n"
      "begin t := 'banana'; n := F(40); Writeln(IntToStr(n)) end.",
      {});
}

// The hook's procedure changes the text between the statements: grows it, cuts it, empties it.
TEST(StrGetPasses, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var i, n, h: Longint; t: string;\n"
      "procedure OnHook; begin h := h + 1; if h mod 4 = 0 then t := t + 'o' end;\n"
      "begin t := 'oxo'; for i := 1 to 40 do if StrGet(t, i) = 'o' then n := n + 1; Writeln(IntToStr(n)) end.",
      "var i, n, h: Longint; t: string;\n"
      "procedure OnHook; begin h := h + 1; if h mod 7 = 0 then SetLength(t, Length(t) - 1) end;\n"
      "begin t := 'oooooooooooooooooooooooo'; for i := 1 to 20 do n := n + Ord(StrGet(t, i)); Writeln(IntToStr(n)) end.",
      "var i, n, h: Longint; t: string;\n"
      "procedure OnHook; begin h := h + 1; if h = 30 then t := '' end;\n"
      "begin t := 'abcdefghijklmnopqrstuvwxyz'; for i := 1 to 26 do if 'm' < StrGet(t, i) then n := n + i end.",
      "var a: array of string; n, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h = 20 then SetArrayLength(a, 0) end;\n"
      "procedure P(var s: string); var i: Longint; begin for i := 1 to 30 do if StrGet(s, 1 + i mod 3) = 'o' then n := n + 1 end;\n"
      "begin SetArrayLength(a, 2); a[1] := 'oxo'; P(a[1]) end.",
  });
}

// The text grown towards the string limit inside the loop while it is read.
TEST(StrGetPasses, AgreeWithTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      "var i, n: Longint; t: string;\n"
      "begin t := 'o'; for i := 1 to 40 do begin t := t + 'xo'; if StrGet(t, i) = 'o' then n := n + 1 end end.",
      "var i, n: Longint; t: string;\n"
      "begin t := 'ab'; for i := 1 to 40 do begin n := n + Ord(StrGet(t, i)); t := t + t end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {0, 1, 2, 3, 5, 8, 16, 17, 31, 32, 64, 100, 1000});
}

}  // namespace
