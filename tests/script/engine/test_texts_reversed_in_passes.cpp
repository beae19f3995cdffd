// StrSet given the character StrGet reads from a text (StrSet(StrGet(t, b), a, t)) inside loops,
// which whole loop passes make where the texts lie: every program must end as the token walk
// ends it (lines, error and position, variables, hook calls and Depth), with either index
// outside its text, on empty texts, on var parameters bound to globals the body also reads and
// writes or to one variable twice, at every nesting limit, under a string limit and with a hook
// whose procedure changes the texts between calls and during the loops.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kReversals[] = {
    // Texts reversed in place by a procedure of a var parameter, from empty and one character
    // up: the caller's global through the parameter, read back after each call.
    {"var s: string; i, n: Longint;\n"
     "procedure RevIn(var t: string); var a, b: Longint; c: Char;\n"
     "begin a := 1; b := Length(t); while a < b do begin c := StrGet(t, a); StrSet(StrGet(t, b), a, t);\n"
     "  StrSet(c, b, t); a := a + 1; b := b - 1 end end;\n"
     "begin s := ''; for i := 1 to 40 do begin RevIn(s); n := n * 3 + Length(s); if s <> '' then n := n + Ord(StrGet(s, 1));\n"
     "  n := n mod 1000003; s := 'abc' + IntToStr(i * 7) + Copy('xyzuvw', 1, i mod 7) end; Writeln(s + ' ' + IntToStr(n)) end.",
     0},
    // StrGet's index past the text at a late pass: StrGet's error where the tokens raise it,
    // with the text as the passes before it left it.
    {"var s: string; i, k: Longint;\n"
     "procedure Shift(var t: string; m: Longint); var a: Longint;\n"
     "begin a := 1; while a <= m do begin StrSet(StrGet(t, a + 1), a, t); a := a + 1; k := k + a end end;\n"
     "begin for i := 1 to 12 do begin s := 'abcdefgh'; Shift(s, i); Writeln(s) end end.",
     script::EOutOfRange},
    // StrGet's index below the text (0, then negative) at the first pass of a loop entered again.
    {"var s: string; i, j, k: Longint;\n"
     "begin for i := 1 to 6 do begin s := 'abcdef'; j := 4 - i;\n"
     "  repeat StrSet(StrGet(s, j), j + 2, s); k := k + Pos('a', s); j := j + 1 until j > 4 end; Writeln(s + IntToStr(k)) end.",
     script::EOutOfRange},
    // StrGet inside its text, StrSet's index past the other text: StrSet's error, nothing of that
    // statement done.
    {"var s, u: string; i: Longint;\n"
     "begin s := 'abcdefghij'; u := 'xyz'; for i := 1 to 9 do begin StrSet(StrGet(s, i), i, u); s := s + '!' end; Writeln(u) end.",
     script::EOutOfRange},
    // An empty text read by StrGet at the first pass.
    {"var s, u: string; i: Longint;\n"
     "begin u := 'abc'; s := ''; i := 1; while i < 3 do begin StrSet(StrGet(s, 1), i, u); i := i + 1 end; Writeln(u) end.",
     script::EOutOfRange},
    // The var parameter bound to a global the body also reads by its own name and gives new
    // texts, inside the loop and between the edits: the edits go to whatever the global holds.
    {"var g, log: string; i, k: Longint;\n"
     "procedure Mix(var t: string; n: Longint); var a, b: Longint;\n"
     "begin a := 1; b := Length(t);\n"
     "  while a < b do begin StrSet(StrGet(g, b), a, t); StrSet(StrGet(t, a), b, g); k := k + Ord(StrGet(g, a));\n"
     "    if a = n then g := g + 'qr'; if a = n + 2 then g := Copy(g, 2, 40); a := a + 1; b := b - 1 end;\n"
     "  log := log + t + ',' end;\n"
     "begin for i := 1 to 10 do begin g := 'abcdefghijk' + IntToStr(i); Mix(g, i mod 4) end;\n"
     "  Writeln(log + IntToStr(k)) end.",
     0},
    // One variable given to two var parameters, and two: the character read from one, written to
    // the other, which may be the same text.
    {"var s, u: string; i, k: Longint;\n"
     "procedure Cross(var x, y: string); var a: Longint;\n"
     "begin a := 1; while (a <= Length(x)) and (a <= Length(y)) do begin\n"
     "  StrSet(StrGet(y, Length(y) - a + 1), a, x); StrSet(StrGet(x, a), a, y); a := a + 2 end end;\n"
     "begin for i := 1 to 8 do begin s := 'abcdefgh' + IntToStr(i); u := 'uvw' + IntToStr(i * 13); Cross(s, s); Cross(s, u);\n"
     "  Cross(u, s); k := k + Ord(StrGet(s, 2)) + Ord(StrGet(u, 1)) end; Writeln(s + ' ' + u + ' ' + IntToStr(k)) end.",
     0},
    // StrGet of a const parameter (which its var parameter refuses) and of a CHAR variable: the
    // tokens' errors at their first pass.
    {"var s: string; i: Longint;\n"
     "procedure P(const c: string); var t: string; a: Longint;\n"
     "begin t := 'xyz'; for a := 1 to 3 do StrSet(StrGet(c, a), a, t) end;\n"
     "begin s := 'abc'; for i := 1 to 3 do P(s) end.",
     script::EVariableExpected},
    {"var s: string; ch: char; i: Longint;\n"
     "begin s := 'abc'; ch := 'q'; for i := 1 to 3 do StrSet(StrGet(ch, 1), i, s) end.",
     script::ETypeMismatch},
    // Indexes worked out with library calls and brackets within brackets: the levels the tokens
    // enter for StrGet inside StrSet's arguments near the nesting limit.
    {"var s, u: string; i, k: Longint;\n"
     "begin u := 'the quick brown fox'; for i := 1 to 30 do begin s := 'abcdefghijklmnopqrs';\n"
     "  StrSet(StrGet(u, (((Length(u) - i mod 19)))), ((i mod 7) + 1), s); StrSet(StrGet(s, Pos('m', s)), Length(s), s);\n"
     "  k := (k * 7 + Ord(StrGet(s, Length(s))) + Pos(' ', s)) mod 1000003 end; Writeln(s + ' ' + IntToStr(k)) end.",
     0},
    // Reversed by a function of its own text, a global of texts reversed again and again by a
    // procedure called from a for loop's passes, and a for loop over a global index.
    {"var g: string; i, j, k: Longint;\n"
     "function Rev(t: string): string; var a, b: Longint;\n"
     "begin Result := t; a := 1; b := Length(t); while b >= 1 do begin StrSet(StrGet(t, b), a, Result); a := a + 1; b := b - 1 end end;\n"
     "procedure Back; var a: Longint; c: char; begin for j := 1 to Length(g) div 2 do begin c := StrGet(g, j);\n"
     "  StrSet(StrGet(g, Length(g) - j + 1), j, g); StrSet(c, Length(g) - j + 1, g) end end;\n"
     "begin g := 'pelvoro'; for i := 1 to 15 do begin g := Rev(g) + Chr(97 + i); Back; k := k + Ord(StrGet(g, 1)) end;\n"
     "  Writeln(g + ' ' + IntToStr(k)) end.",
     0},
    // The var parameter bound to an element of an array of strings the loop resizes between the
    // edits, shorter than the element's index at a later call.
    {"var a: array of string; i: Longint;\n"
     "procedure P(var t: string); var j: Longint;\n"
     "begin for j := 1 to 3 do begin StrSet(StrGet(t, 1), 2, t); SetArrayLength(a, j - 1); StrSet(StrGet(t, 3), 1, t) end end;\n"
     "begin for i := 1 to 3 do begin SetArrayLength(a, 2); a[0] := 'abc'; a[1] := 'xyz'; P(a[i mod 2]) end;\n"
     "  Writeln(IntToStr(GetArrayLength(a))) end.",
     0},
};

TEST(TextsReversedInPasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kReversals);
}

TEST(TextsReversedInPasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kReversals[0].text, kReversals[1].text, kReversals[5].text, kReversals[6].text, kReversals[9].text,
       kReversals[10].text},
      2, 30);
}

// The hook's procedure gives the texts the loops edit new values and shortens them, between the
// calls and during the loops.
TEST(TextsReversedInPasses, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var s: string; i, n, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 7 = 0 then s := 'hooked'; if h mod 13 = 0 then Delete(s, 1, 2) end;\n"
      "procedure RevIn(var t: string); var a, b: Longint; c: Char;\n"
      "begin a := 1; b := Length(t); while a < b do begin c := StrGet(t, a); StrSet(StrGet(t, b), a, t);\n"
      "  StrSet(c, b, t); a := a + 1; b := b - 1 end end;\n"
      "begin for i := 1 to 30 do begin s := 'abc' + IntToStr(i * 7) + 'xyz'; RevIn(s); n := n + Length(s) end;\n"
      "  Writeln(s + ' ' + IntToStr(n) + ' ' + IntToStr(h)) end.",
      "var s, u: string; i, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 5 = 0 then u := ''; if h mod 9 = 0 then u := 'abcdefghijklmnop' end;\n"
      "begin u := 'abcdefghijklmnop'; s := '0123456789'; for i := 1 to 40 do StrSet(StrGet(u, i mod 10 + 1), i mod 10 + 1, s);\n"
      "  Writeln(s + ' ' + IntToStr(h)) end.",
  });
}

// A text grown by Insert beside StrSet given StrGet's character, under a small string limit: the
// library's error where the tokens raise it, every global as they leave it.
TEST(TextsReversedInPasses, EditsBesideInsertsPastTheStringLimitAgreeWithTheTokenWalk) {
  const char* const texts[] = {
      "var s: string; i: Longint;\n"
      "begin s := 'ab'; for i := 1 to 60 do begin Insert('xyz', s, i mod 5); StrSet(StrGet(s, Length(s)), 1, s) end end.",
      "var s: string; i: Longint;\n"
      "procedure Grow(var t: string); var a: Longint;\n"
      "begin for a := 1 to 3 do begin Insert('12', t, 2); StrSet(StrGet(t, a), Length(t), t) end end;\n"
      "begin s := 'q'; for i := 1 to 30 do Grow(s) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {16, 33, 64, 100});
}

}  // namespace
