// Loop passes compare UpperCase or LowerCase of a STRING variable or literal with UpperCase or
// LowerCase of another, byte by byte where the texts lie, without making the folded texts. The
// order is the token walk's: bytes unsigned, the shorter text first where one begins the other, a
// double-byte character left whole by the fold (its second byte may have a letter's code). Each
// program gives the token walk's lines, error and position, variables, hook calls and Depth,
// unhooked and hooked with stops and quiet countdowns, at nesting limits, under hook events and
// at string limits.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kFoldedPairs[] = {
    // 0: names matched whatever their case, the six comparisons, both folds on each side.
    {"var a, b: string; i, k, e, n, l, g, m, x: Longint;\n"
     "begin for k := 1 to 30 do for i := 0 to 7 do begin\n"
     "  case i of 0: begin a := 'Apple'; b := 'aPPLE' end; 1: begin a := 'apple'; b := 'Apples' end;\n"
     "    2: begin a := ''; b := 'a' end; 3: begin a := 'Zeta'; b := 'alpha' end; 4: begin a := 'a_b'; b := 'A' + Chr(96) + 'B' end;\n"
     "    5: begin a := '[x]'; b := '{X}' end; 6: begin a := 'M1'; b := 'm1' end; 7: begin a := ''; b := '' end end;\n"
     "  if UpperCase(a) = UpperCase(b) then e := e + 1; if UpperCase(a) <> UpperCase(b) then n := n + 1;\n"
     "  if LowerCase(a) < LowerCase(b) then l := l + i; if LowerCase(a) > LowerCase(b) then g := g + i;\n"
     "  if UpperCase(a) <= LowerCase(b) then m := m + i; if LowerCase(a) >= UpperCase(b) then x := x + i end;\n"
     "  Writeln(IntToStr(e) + ' ' + IntToStr(n) + ' ' + IntToStr(l) + ' ' + IntToStr(g) + ' ' + IntToStr(m) + ' ' + IntToStr(x)) end.",
     0},
    // 1: bytes above 127, a lead byte and a trail byte of a letter's code (left whole), a lead
    // byte alone at the end, literals on either side.
    {"var a, b: string; i, s: Longint;\n"
     "begin for i := 0 to 5 do begin\n"
     "  case i of 0: begin a := '\x83\x61x'; b := '\x83\x41X' end; 1: begin a := '\x83\x61'; b := '\x83\x61' end;\n"
     "    2: begin a := 'ab\x83'; b := 'AB\x83' end; 3: begin a := '\xE9t\xE9'; b := '\xC9T\xC9' end;\n"
     "    4: begin a := 'q\x81\x7A'; b := 'Q\x81\x5A' end; 5: begin a := 'z'; b := '\x80' end end;\n"
     "  if UpperCase(a) = UpperCase(b) then s := s + 1; if LowerCase(a) < LowerCase(b) then s := s + 10;\n"
     "  if UpperCase('\x83\x61') = UpperCase(a) then s := s + 100; if LowerCase(b) > LowerCase('AB') then s := s + 1000 end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // 2: the texts changed inside the loop: grown, cut, the same variable on both sides.
    {"var a, b: string; i, s: Longint;\n"
     "begin a := 'x'; b := 'X'; for i := 1 to 40 do begin\n"
     "  if UpperCase(a) = UpperCase(b) then s := s + i else if UpperCase(a) < UpperCase(b) then s := s - 1;\n"
     "  if LowerCase(a) = UpperCase(a) then s := s + 1000;\n"
     "  if i mod 3 = 0 then a := a + 'y' else b := b + 'Y'; if Length(b) > 6 then begin a := Copy(a, 2, 3); b := 'xy' end end;\n"
     "  Writeln(IntToStr(s) + ' ' + a + ' ' + b) end.",
     0},
    // 3: in a routine, a var and a value parameter folded; while and repeat conditions.
    {"var g, h: string; i, r: Longint;\n"
     "function Same(var p: string; q: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to 5 do begin if UpperCase(p) = UpperCase(q) then Result := Result + k; q := q + 'a' end end;\n"
     "begin g := 'ABC'; h := 'abc'; for i := 1 to 20 do r := r + Same(g, h) + Same(h, 'Ab');\n"
     "  i := 0; while UpperCase(g) <> UpperCase(h) do begin g := g + 'd'; i := i + 1; if i > 4 then h := LowerCase(g) end;\n"
     "  repeat h := Copy(h, 2, 99) until LowerCase(h) <= UpperCase('');\n"
     "  Writeln(IntToStr(r) + ' ' + IntToStr(i) + ' ' + g + ' ' + h) end.",
     0},
    // 4: beside a division that fails at a later pass, and an error in the same statement.
    {"var a, b: string; i, d, s: Longint;\n"
     "begin a := 'q'; b := 'Q'; d := 4; for i := 1 to 9 do begin if UpperCase(a) = UpperCase(b) then s := s + 10 div d; d := d - 1 end end.",
     script::EDivideByZero},
    // 5: an element of an array of strings on one side (the other fold's way), a STRING field.
    {"type TR = record k: Longint; s: string; end;\n"
     "var a: array of string; r: TR; b: string; i, s: Longint;\n"
     "begin SetArrayLength(a, 3); a[0] := 'one'; a[1] := 'TWO'; a[2] := 'Three'; b := 'two'; r.s := 'ONE';\n"
     "  for i := 0 to 8 do begin if UpperCase(a[i mod 3]) = UpperCase(b) then s := s + 1;\n"
     "    if LowerCase(r.s) = LowerCase(a[i mod 3]) then s := s + 10 end; Writeln(IntToStr(s)) end.",
     0},
    // 6: elements folded on one side or on both, the six comparisons, both folds, bytes above 127,
    // a lead byte and a trail byte of a letter's code, an empty element and one never assigned.
    {"var a: array of string; b: string; i, j, e, n, l, g, m, x: Longint;\n"
     "begin SetArrayLength(a, 9); a[0] := 'Apple'; a[1] := 'aPPLE'; a[2] := 'apples'; a[3] := '';\n"
     "  a[4] := '\x83\x61x'; a[5] := '\x83\x41X'; a[6] := 'Zeta'; a[7] := '\xE9t\xE9'; b := 'APPLE';\n"
     "  for j := 1 to 4 do for i := 0 to 8 do begin\n"
     "    if UpperCase(a[i]) = UpperCase(b) then e := e + 1; if LowerCase(b) <> LowerCase(a[i]) then n := n + i;\n"
     "    if UpperCase(a[i]) < LowerCase(a[(i + j) mod 9]) then l := l + i; if LowerCase(a[i]) > UpperCase(a[8 - i]) then g := g + i;\n"
     "    if UpperCase('\x83\x61X') <= UpperCase(a[i]) then m := m + i; if LowerCase(a[(i * j) mod 9]) >= LowerCase(a[i]) then x := x + 1 end;\n"
     "  Writeln(IntToStr(e) + ' ' + IntToStr(n) + ' ' + IntToStr(l) + ' ' + IntToStr(g) + ' ' + IntToStr(m) + ' ' + IntToStr(x)) end.",
     0},
    // 7: a folded side against an element as it is, the call on either side, of a variable, a
    // literal or an element.
    {"var a: array of string; s: string; i, j, e, n, l, g: Longint;\n"
     "begin SetArrayLength(a, 6); a[0] := 'ABC'; a[1] := 'abc'; a[2] := 'AbC'; a[3] := ''; a[4] := 'ABCD'; a[5] := '\x83\x61'; s := 'aBc';\n"
     "  for j := 1 to 5 do for i := 0 to 5 do begin\n"
     "    if UpperCase(a[i]) = a[(i + j) mod 6] then e := e + i; if a[i] <> LowerCase(a[j]) then n := n + 1;\n"
     "    if UpperCase(s) < a[i] then l := l + i; if a[i] >= LowerCase(s) then g := g + 1;\n"
     "    if LowerCase('ABc') > a[i] then l := l + 100; if a[5 - i] <= UpperCase(a[i]) then g := g + 100 end;\n"
     "  Writeln(IntToStr(e) + ' ' + IntToStr(n) + ' ' + IntToStr(l) + ' ' + IntToStr(g)) end.",
     0},
    // 8-10: an element's index outside the array: on the folded side at a later pass, on the
    // other side at the first, on an array emptied inside the loop.
    {"var a: array of string; b: string; i, n: Longint;\n"
     "begin SetArrayLength(a, 4); a[2] := 'x'; b := 'X'; for i := 0 to 6 do begin n := n + 1;\n"
     "  if UpperCase(a[i]) = UpperCase(b) then n := n + 100 end end.",
     script::EOutOfRange},
    {"var a: array of string; i, n: Longint;\n"
     "begin SetArrayLength(a, 4); for i := 0 to 3 do if LowerCase(a[i]) <> a[i - 1] then n := n + 1 end.",
     script::EOutOfRange},
    {"var a: array of string; b: string; i, n: Longint;\n"
     "begin SetArrayLength(a, 3); b := 'q'; for i := 1 to 6 do begin n := n + 1;\n"
     "  if LowerCase(b) < UpperCase(a[1]) then n := n + 10; if i = 3 then SetArrayLength(a, 1) end end.",
     script::EOutOfRange},
    // 11-12: a division by zero in an element's index, outside a try statement and inside one.
    {"var a: array of string; i, j, n: Longint;\n"
     "begin SetArrayLength(a, 20); j := 4; for i := 1 to 10 do begin n := n + 1;\n"
     "  if UpperCase(a[12 div (j - i)]) = a[1] then n := n + 100 end end.",
     script::EDivideByZero},
    {"var a: array of string; i, j, n, m: Longint;\n"
     "begin SetArrayLength(a, 20); a[3] := 'k'; a[1] := 'K'; j := 4;\n"
     "  try for i := 1 to 10 do if UpperCase(a[12 div (j - i)]) = UpperCase(a[1]) then n := n + i; except n := n + 1000 end;\n"
     "  for i := 1 to 25 do try if LowerCase(a[i]) = a[3] then m := m + 1; except m := m + 100 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m)) end.",
     0},
    // 13: the elements changed inside the loop: given, grown, the array grown and cut.
    {"var a: array of string; b: string; i, s: Longint;\n"
     "begin SetArrayLength(a, 3); a[0] := 'x'; a[1] := 'X'; b := 'x'; for i := 1 to 40 do begin\n"
     "  if UpperCase(a[i mod 2]) = UpperCase(b) then s := s + i; if LowerCase(a[1]) = a[0] then s := s + 1000;\n"
     "  if i mod 3 = 0 then a[0] := a[0] + 'y' else a[1] := a[1] + 'Y'; if i = 20 then SetArrayLength(a, 5);\n"
     "  if Length(a[1]) > 6 then begin a[0] := Copy(a[0], 2, 3); a[1] := 'xy' end end;\n"
     "  Writeln(IntToStr(s) + ' ' + a[0] + ' ' + a[1]) end.",
     0},
    // 14: a routine's own array and one given as a var parameter, called again and again;
    // while and repeat conditions.
    {"type TA = array of string; var g: TA; i, r: Longint;\n"
     "function Same(var v: TA; q: string): Longint; var k: Longint; w: TA;\n"
     "begin Result := 0; SetArrayLength(w, 3); w[1] := q; for k := 0 to GetArrayLength(v) - 1 do begin\n"
     "  if UpperCase(v[k]) = UpperCase(q) then Result := Result + k; if LowerCase(w[1]) = v[k] then Result := Result + 100 end end;\n"
     "begin SetArrayLength(g, 4); g[0] := 'ab'; g[1] := 'AB'; g[2] := 'aB'; g[3] := 'xy';\n"
     "  for i := 1 to 20 do r := r + Same(g, 'Ab') + Same(g, 'ab');\n"
     "  i := 0; while UpperCase(g[i]) = UpperCase(g[0]) do i := i + 1;\n"
     "  repeat i := i - 1 until LowerCase(g[i]) <> g[i];\n"
     "  Writeln(IntToStr(r) + ' ' + IntToStr(i)) end.",
     0},
    // 15: a while loop running past the end of the array.
    {"var a: array of string; i, n: Longint;\n"
     "begin SetArrayLength(a, 3); a[0] := 'q'; a[1] := 'Q'; a[2] := 'q'; i := 0;\n"
     "  while UpperCase(a[i]) = UpperCase(a[0]) do begin n := n + 1; i := i + 1 end end.",
     script::EOutOfRange},
};

TEST(FoldedPairCompares, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kFoldedPairs);
}

TEST(FoldedPairCompares, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kFoldedPairs[0].text, kFoldedPairs[2].text, kFoldedPairs[3].text, kFoldedPairs[4].text}, 2, 30);
}

// Elements folded, a side or both, at every nesting limit.
TEST(FoldedPairCompares, ElementsAgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kFoldedPairs[6].text, kFoldedPairs[7].text, kFoldedPairs[8].text, kFoldedPairs[13].text,
       kFoldedPairs[14].text},
      2, 30);
}

// A recursion whose every level compares folded elements in a loop of whole passes, down to the
// nesting limit.
TEST(FoldedPairCompares, ElementsAgreeWithTheTokenWalkAcrossDeepLimits) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "var a: array of string; n: Longint;\n"
      "function F(d: Longint): Longint; var i: Longint;\n"
      "begin Result := 0; for i := 0 to 3 do begin if UpperCase(a[i]) = UpperCase(a[d mod 4]) then Result := Result + i;\n"
      "  if LowerCase(a[i]) < a[(i + d) mod 4] then Result := Result + 10 end;\n"
      "  if d > 0 then Result := Result + F(d - 1) end;\n"
      "begin SetArrayLength(a, 4); a[0] := 'Ab'; a[1] := 'aB'; a[2] := 'ab'; a[3] := 'AC'; n := F(40); Writeln(IntToStr(n)) end.",
      {});
}

// The hook's procedure changes both texts between the statements.
TEST(FoldedPairCompares, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a, b: string; i, s, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 7 = 0 then a := a + 'k'; if h mod 11 = 0 then b := UpperCase(a) end;\n"
      "begin a := 'k'; b := 'K'; for i := 1 to 40 do if UpperCase(a) = UpperCase(b) then s := s + i; Writeln(IntToStr(s)) end.",
      // The hook's procedure changes elements, grows the array and empties it.
      "var a: array of string; b: string; i, s, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 7 = 0 then a[1] := a[1] + 'k'; if h mod 11 = 0 then a[0] := UpperCase(a[1]);\n"
      "  if h = 30 then SetArrayLength(a, 4); if h = 60 then SetArrayLength(a, 0) end;\n"
      "begin SetArrayLength(a, 2); a[0] := 'k'; a[1] := 'K'; b := 'k';\n"
      "  for i := 1 to 40 do if UpperCase(a[0]) = UpperCase(a[1]) then s := s + i;\n"
      "  for i := 1 to 40 do if LowerCase(a[1]) <> a[0] then s := s + 100; Writeln(IntToStr(s)) end.",
  });
}

// The texts grown towards the string limit inside the loop while they are compared.
TEST(FoldedPairCompares, AgreeWithTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      "var a, b: string; i, n: Longint;\n"
      "begin a := 'x'; b := 'X'; for i := 1 to 40 do begin a := a + 'y'; b := b + 'Y'; if UpperCase(a) = UpperCase(b) then n := n + 1 end end.",
      "var a: array of string; i, n: Longint;\n"
      "begin SetArrayLength(a, 2); a[0] := 'x'; a[1] := 'X'; for i := 1 to 40 do begin a[0] := a[0] + 'y'; a[1] := a[1] + 'Y';\n"
      "  if UpperCase(a[0]) = UpperCase(a[1]) then n := n + 1; if LowerCase(a[1]) = a[0] then n := n + 100 end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {0, 1, 2, 3, 5, 8, 16, 17, 31, 32, 64, 100});
}

}  // namespace
