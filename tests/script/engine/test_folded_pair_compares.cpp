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
};

TEST(FoldedPairCompares, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kFoldedPairs);
}

TEST(FoldedPairCompares, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kFoldedPairs[0].text, kFoldedPairs[2].text, kFoldedPairs[3].text, kFoldedPairs[4].text}, 2, 30);
}

// The hook's procedure changes both texts between the statements.
TEST(FoldedPairCompares, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a, b: string; i, s, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 7 = 0 then a := a + 'k'; if h mod 11 = 0 then b := UpperCase(a) end;\n"
      "begin a := 'k'; b := 'K'; for i := 1 to 40 do if UpperCase(a) = UpperCase(b) then s := s + i; Writeln(IntToStr(s)) end.",
  });
}

// The texts grown towards the string limit inside the loop while they are compared.
TEST(FoldedPairCompares, AgreeWithTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      "var a, b: string; i, n: Longint;\n"
      "begin a := 'x'; b := 'X'; for i := 1 to 40 do begin a := a + 'y'; b := b + 'Y'; if UpperCase(a) = UpperCase(b) then n := n + 1 end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {0, 1, 2, 3, 5, 8, 16, 17, 31, 32, 64, 100});
}

}  // namespace
