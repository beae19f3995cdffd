// Functions of texts run on their native frame when called from a loop, in the shapes everyday
// scripts write them: const parameters (the caller's variable read where it lies; an argument
// of another type, a body that assigns the parameter or hands it to StrGet fail as the tokens
// fail), a text grown by several parts at once (`Result := Result + Copy(x, k, 1) + '.'`, also
// where a part reads the text being grown), and texts compared in a condition (Copy of a text
// against a text or a character, at starts and counts outside the text). Each program ends as
// the token walk ends it: lines, error code and position, variables, hook calls and Depth;
// unhooked, hooked with stops and countdowns, at nesting limits, at string limits, and with a
// hook procedure that changes the arguments between calls.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

const Case kQuickForms[] = {
    // Const text, CHAR and LONGINT parameters read by the loop; a global and a routine's local
    // given; the same variable for two parameters and as the call's own target.
    {"var i, n: Longint; w, c, r: string; dx: Char;\n"
     "function CountOf(const x: string; const y: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(x) do if Copy(x, k, 1) = y then Result := Result + 1 end;\n"
     "function Spaced(const x: string; const d: Char; const q: Longint): string; var k: Longint;\n"
     "begin Result := ''; for k := 1 to q do Result := Result + Copy(x, k, 1) + d + '.' end;\n"
     "procedure Run; var loc: string; e: Char; m: Longint;\n"
     "begin loc := 'loc-al'; e := '-'; for m := 0 to 7 do begin r := Spaced(loc, e, m); n := n + Length(r) + CountOf(loc, loc) end end;\n"
     "begin w := 'hello world, hello moon'; c := 'o'; for i := 1 to 30 do n := n + CountOf(w, c);\n"
     "w := 'abc'; dx := 'x'; for i := 1 to 5 do w := Spaced(w, dx, i); Run; Writeln(IntToStr(n) + ' ' + w + ' ' + r) end.",
     0},
    // A const parameter given a variable of a type named for STRING (the very type), and a
    // literal: no variable for the tokens to refer to.
    {"type TS = string; var i, n: Longint; z: TS;\n"
     "function CountOf(const x: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(x) do if Copy(x, k, 1) = 'a' then Result := Result + 1 end;\n"
     "begin z := 'banana'; for i := 1 to 3 do n := n + CountOf(z) end.",
     0},
    {"var i, n: Longint;\n"
     "function CountOf(const x: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(x) do if Copy(x, k, 1) = 'a' then Result := Result + 1 end;\n"
     "begin for i := 1 to 3 do n := n + CountOf('banana') end.",
     script::EIdentifierExpected},
    // A body that assigns a const parameter, counts with one, or gives one to StrGet, after
    // calls that did not reach that statement.
    {"var i, n: Longint; w: string;\n"
     "function F(const x: string; const q: Longint): Longint;\n"
     "begin Result := Length(x); if q > 3 then x := x + '!' end;\n"
     "begin w := 'ab'; for i := 1 to 6 do n := n + F(w, i) end.",
     script::EVariableExpected},
    {"var i, n: Longint; w: string;\n"
     "function F(const x: string; const q: Longint): Longint;\n"
     "begin Result := 0; if Length(x) > 2 then for q := 1 to 2 do Result := Result + q end;\n"
     "begin w := ''; for i := 1 to 6 do begin w := w + 'a'; n := n + F(w, i) end end.",
     script::EVariableExpected},
    {"var i, n: Longint; w: string;\n"
     "function F(const x: string; k: Longint): Longint;\n"
     "begin Result := 0; if k > 4 then Result := Ord(StrGet(x, 1)) end;\n"
     "begin w := 'ab'; for i := 1 to 6 do n := n + F(w, i) end.",
     script::EVariableExpected},
    // A text grown by several parts: literals, other texts, Copy at starts and counts outside the
    // text, characters (a CHAR variable, StrGet, Chr).
    {"var i, n: Longint; r, w: string; c: Char;\n"
     "function Grow(x: string; d: Char; q: Longint): string; var k: Longint; t: string;\n"
     "begin Result := '['; t := '-'; for k := -1 to q do Result := Result + Copy(x, k, q - k) + d + t + Chr(65 + k mod 3) + StrGet(x, 1);\n"
     "Result := Result + ']' + t end;\n"
     "begin w := 'alpha'; c := ':'; for i := 0 to 9 do begin r := Grow(w, c, i); n := n + Length(r) end; Writeln(r + IntToStr(n)) end.",
     0},
    // Parts that read the text being grown (its own text, its length, a character of it): worked
    // out whole, as the concatenations from the left give it.
    {"var i, n: Longint; r: string;\n"
     "function Twice(q: Longint): string; var k: Longint;\n"
     "begin Result := 'a'; for k := 1 to q do begin Result := Result + '.' + Result;\n"
     "Result := Result + Copy('xyz', 1, Length(Result) mod 4) + StrGet(Result, 1) end end;\n"
     "begin for i := 0 to 5 do begin r := Twice(i); n := n + Length(r) end; Writeln(r + IntToStr(n)) end.",
     0},
    // A part whose StrGet falls outside its text at a later call: the library's error there.
    {"var i, n: Longint; r: string;\n"
     "function Pick(x: string; q: Longint): string; var k: Longint;\n"
     "begin Result := ''; for k := 1 to q do Result := Result + '<' + StrGet(x, k) end;\n"
     "begin for i := 1 to 8 do begin r := Pick('abcde', i); n := n + Length(r) end end.",
     script::EOutOfRange},
    // Texts compared: Copy against a text, a literal, a CHAR, each comparison; the left one a
    // slot, a Copy beyond the text, of a count below 1; in while and repeat conditions.
    {"var i, n: Longint; w, y: string; c: Char;\n"
     "function Score(const x: string; const t: string; d: Char): Longint; var k: Longint;\n"
     "begin Result := 0; for k := -1 to Length(x) + 2 do begin\n"
     "  if Copy(x, k, 2) = t then Result := Result + 1; if Copy(x, k, 1) < d then Result := Result + 10;\n"
     "  if Copy(x, k, k - 2) >= 'b' then Result := Result + 100; if x <> Copy(x, 1, k) then Result := Result + 1000;\n"
     "  if Copy(x, k, 1) > t then Result := Result - 3; if Copy(x, 2, 3) <= Copy(x, k, 3) then Result := Result + 7 end;\n"
     "  k := 0; while Copy(x, k, 1) <> d do begin k := k + 1; if k > 30 then exit end; Result := Result * 3 + k;\n"
     "  repeat k := k + 2 until Copy(x, k, 1) = '' end;\n"
     "begin c := 'o'; y := 'lo'; w := 'hello world, hello moon';\n"
     "for i := 1 to 12 do begin n := n + Score(w, y, c); w := Copy(w, 2, 40) + StrGet(w, 1) end; Writeln(IntToStr(n)) end.",
     0},
    // A comparison with a character of a text outside it: the library's error at a later call;
    // and a const parameter given to StrGet, whose var parameter the tokens refuse it.
    {"var i, n: Longint; w: string;\n"
     "function Same(x: string; q: Longint): Longint;\n"
     "begin Result := 0; if Copy(x, 1, 1) = StrGet(x, q) then Result := 1 end;\n"
     "begin w := 'abca'; for i := 1 to 7 do n := n + Same(w, i) end.",
     script::EOutOfRange},
    {"var i, n: Longint; w: string;\n"
     "function Same(const x: string; q: Longint): Longint;\n"
     "begin Result := 0; if q > 2 then if Copy(x, 1, 1) = StrGet(x, q) then Result := 1 end;\n"
     "begin w := 'abca'; for i := 1 to 7 do n := n + Same(w, i) end.",
     script::EVariableExpected},
};

TEST(TextFunctionQuickForms, AgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kQuickForms);
}

TEST(TextFunctionQuickForms, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var i, n: Longint; w, c: string;\n"
       "function CountOf(const x: string; const y: string): Longint; var k: Longint;\n"
       "begin Result := 0; for k := 1 to Length(x) do if Copy(x, k, 1) = y then Result := Result + 1 end;\n"
       "begin w := 'hello moon'; c := 'o'; for i := 1 to 20 do n := n + CountOf(w, c) end.",
       "var i, n: Longint; w, r: string;\n"
       "function Spaced(const x: string): string; var k: Longint;\n"
       "begin Result := ''; for k := 1 to Length(x) do begin begin Result := Result + Copy(x, k, 1) + '.' end end end;\n"
       "procedure Deeper(d: Longint); begin if d > 0 then Deeper(d - 1) else begin r := Spaced(w); n := n + Length(r) end end;\n"
       "begin w := 'hello'; for i := 1 to 12 do Deeper(i mod 4) end."},
      2, 30);
}

TEST(TextFunctionQuickForms, RecursionAroundTheCallsAgreesAcrossDeepLimits) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "var n: Longint; w: string;\n"
      "function Spaced(const x: string): string; var k: Longint;\n"
      "begin Result := ''; for k := 1 to Length(x) do Result := Result + Copy(x, k, 1) + '.' end;\n"
      "function Walk(d: Longint): Longint; var t: string;\n"
      "begin t := Spaced(w); if d > 0 then Result := Walk(d - 1) + Length(t) else Result := Length(t) end;\n"
      "begin w := 'abcd'; n := Walk(45) end.",
      {});
}

TEST(TextFunctionQuickForms, TextsGrownByPartsStopAtTheStringLimit) {
  const char* const texts[] = {
      // Each part past the limit in turn: the literal, the Copy, the character.
      "var i, n: Longint; w, r: string;\n"
      "function Spaced(x: string; q: Longint): string; var k: Longint;\n"
      "begin Result := ''; for k := 1 to q do Result := Result + Copy(x, k, 2) + StrGet(x, 1) + '..' end;\n"
      "begin w := 'hello'; for i := 1 to 12 do begin r := Spaced(w, i); n := n + Length(r) end end.",
      "var i, n: Longint; w, r: string; c: Char;\n"
      "function Spaced(const x: string; const d: Char; const q: Longint): string; var k: Longint;\n"
      "begin Result := '-'; for k := 1 to q do Result := Result + d + Copy(x, k, 3) end;\n"
      "begin w := 'hello'; c := '/'; for i := 1 to 12 do begin r := Spaced(w, c, i); n := n + Length(r) end end.",
      // The const argument itself past the limit, grown by the caller.
      "var i, n: Longint; g: string;\n"
      "function CountOf(const x: string): Longint; var k: Longint;\n"
      "begin Result := 0; for k := 1 to Length(x) do if Copy(x, k, 1) = 'q' then Result := Result + 1 end;\n"
      "begin for i := 1 to 40 do begin g := g + 'q'; n := n + CountOf(g) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 5, 8, 16, 17, 25, 64});
}

TEST(TextFunctionQuickForms, ArgumentsChangedByTheHookEventAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {"var i, n: Longint; g, y: string; q: Longint;\n"
       "procedure OnHook; begin g := g + Copy('ab', n mod 2 + 1, 1); if Length(g) > 9 then g := 'b'; q := n mod 5;\n"
       "if q = 3 then y := 'a' else y := 'ba' end;\n"
       "function CountOf(const x: string; const t: string; const m: Longint): Longint; var k: Longint;\n"
       "begin Result := m; for k := 1 to Length(x) do if Copy(x, k, Length(t)) = t then Result := Result + 1 end;\n"
       "function Spaced(const x: string): string; var k: Longint;\n"
       "begin Result := ''; for k := 1 to Length(x) do Result := Result + Copy(x, k, 1) + '.' end;\n"
       "begin g := 'a'; y := 'a'; for i := 1 to 60 do n := n + CountOf(g, y, q) + Length(Spaced(g)) end."});
}

}  // namespace
