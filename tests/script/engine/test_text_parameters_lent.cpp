// Script functions of texts (run on the native frame) whose STRING value parameters the body
// only reads take the caller's text where it lies instead of a copy; a parameter the body
// assigns is still copied in. The callee's writes must never reach the caller's variable, the
// same variable may be given for two parameters and be the call's own target, and a hook's
// procedure that changes the passed variable between calls must leave every call seeing the
// text it was given. Each program must end as the token walk ends it: lines, error code and
// position, variables, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kLentTexts[] = {
    // Only read: Length, Pos, StrGet, Copy, comparisons and concatenation of the parameter,
    // given a global, a literal, IntToStr and Copy of the global; called from a loop of no pass,
    // one, two and many, and alone.
    {"var s, r: string; i, n, m: Longint;\n"
     "function Len2(t: string): Longint; begin Result := Length(t) * 2 end;\n"
     "function Look(t: string; c: string): Longint; var k: Longint;\n"
     "begin Result := Pos(c, t); for k := 1 to Length(t) do if StrGet(t, k) = 'b' then Result := Result + k;\n"
     "  if t > c then Result := Result + 1000; if Copy(t, 2, 3) = 'aab' then Result := Result + 50 end;\n"
     "function Wrap(t: string): string; begin Result := '<' + t + '>' + Copy(t, 1, 2) end;\n"
     "begin s := StringOfChar('a', 40) + 'b' + StringOfChar('a', 3) + 'b';\n"
     "  for m := 0 to 3 do for i := 1 to m do n := n + Len2(s) mod 7 + Look(s, 'b');\n"
     "  for i := 1 to 200 do begin n := n + Len2(s) mod 7 + Look(s, Copy(s, i mod 45, 2)); r := Wrap(IntToStr(i)) end;\n"
     "  n := n + Look('aaabaab', 'ab') + Len2(Copy(s, 3, 10)); r := r + Wrap(s);\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // The same variable for both parameters, and the variable given is the call's own target.
    {"var s, r: string; i, n: Longint;\n"
     "function Join(t: string; u: string): string; var k: Longint;\n"
     "begin Result := ''; for k := 1 to 3 do Result := Result + Copy(t, k, 1) + Copy(u, Length(u) - k + 1, 1) end;\n"
     "function Same(t: string; u: string): Boolean; begin Result := (t = u) and (Length(t) = Length(u)) end;\n"
     "begin s := 'abcdef'; r := 'xyz';\n"
     "  for i := 1 to 30 do begin s := Join(s, s); r := Join(r, s); if Same(s, s) then n := n + 1;\n"
     "    if Same(r, s) then n := n + 100; s := s + IntToStr(i mod 10) end;\n"
     "  Writeln(s + ' ' + r + ' ' + IntToStr(n)) end.",
     0},
    // A parameter the body assigns (grown, replaced, in one branch only, from the other
    // parameter): copied, the caller's variable untouched, the other parameter still lent.
    {"var s, u, r: string; i, n: Longint;\n"
     "function Grow(t: string; w: string): string; var k: Longint;\n"
     "begin for k := 1 to 3 do t := t + w; Result := t + '|' + w end;\n"
     "function Maybe(t: string; c: Longint): Longint;\n"
     "begin if c mod 3 = 0 then t := 'zz'; Result := Length(t) + Pos('z', t) end;\n"
     "function Take(t: string; w: string): string; begin t := w; w := 'q'; Result := t + w end;\n"
     "begin s := 'ab'; u := 'cd';\n"
     "  for i := 1 to 60 do begin r := Grow(s, u); n := n + Maybe(s, i) + Length(Take(s, u));\n"
     "    if Length(s) <> 2 then n := n + 100000; if u <> 'cd' then n := n + 200000 end;\n"
     "  r := r + Grow(r, r) + Take(r, s);\n"
     "  Writeln(r + ' ' + s + ' ' + u + ' ' + IntToStr(n)) end.",
     0},
    // A const parameter beside a value one, and a local variable of the caller given.
    {"var s: string; i, n: Longint;\n"
     "function Has(const t: string; c: string): Boolean; begin Result := Pos(c, t) > 0 end;\n"
     "function Count(t: string; c: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(t) do if Copy(t, k, Length(c)) = c then Result := Result + 1 end;\n"
     "procedure Run; var l: string; j: Longint;\n"
     "begin l := s + 'xb'; for j := 1 to 20 do begin if Has(l, 'b') then n := n + 1; n := n + Count(l, 'a') end end;\n"
     "begin s := StringOfChar('a', 30); for i := 1 to 20 do begin if Has(s, 'b') then n := n + 1000;\n"
     "    n := n + Count(s, 'aa') end; Run; Writeln(IntToStr(n)) end.",
     0},
    // Errors inside the callee after reading a lent parameter: StrGet out of range and a
    // division by zero, raised where the token walk raises them.
    {"var s: string; i, n: Longint;\n"
     "function At(t: string; k: Longint): Longint; begin Result := Length(t) + Ord(StrGet(t, k)) end;\n"
     "begin s := 'abcdef'; for i := 1 to 10 do n := n + At(s, 8 - i); Writeln(IntToStr(n)) end.",
     script::EOutOfRange},
    {"var s: string; i, n: Longint;\n"
     "function Per(t: string; k: Longint): Longint; begin Result := Length(t) div k end;\n"
     "begin s := 'abcdef'; for i := 1 to 10 do n := n + Per(s, 5 - i); Writeln(IntToStr(n)) end.",
     script::EDivideByZero},
};

TEST(TextParametersLent, CallsAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kLentTexts);
}

TEST(TextParametersLent, CallsAgreeAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var s: string; n: Longint;\n"
       "function Len2(t: string): Longint; var k: Longint;\n"
       "begin Result := 0; for k := 1 to Length(t) do if StrGet(t, k) = 'a' then Result := Result + 2 end;\n"
       "function Grow(t: string): string; begin t := t + 'a'; Result := t end;\n"
       "procedure Down(d: Longint); var i: Longint;\n"
       "begin for i := 1 to 3 do begin n := n + Len2(s); s := Grow(s) end; if d > 0 then Down(d - 1) end;\n"
       "begin s := 'ab'; Down(6); Writeln(s + ' ' + IntToStr(n)) end."},
      2, 30);
}

// The hook's procedure changes, empties or grows the variable the loops pass, between calls.
TEST(TextParametersLent, CallsAgreeWhenTheHookChangesThePassedVariable) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {"var s, r: string; i, n, h: Longint;\n"
       "function Len2(t: string): Longint; begin Result := Length(t) * 2 + Pos('z', t) end;\n"
       "function Mark(t: string; u: string): string; var k: Longint;\n"
       "begin Result := ''; for k := 1 to Length(t) do if StrGet(t, k) = 'z' then Result := Result + u end;\n"
       "procedure OnHook; begin h := h + 1; if h mod 3 = 0 then s := s + 'z'; if h mod 11 = 0 then s := '';\n"
       "  if h mod 7 = 0 then r := s end;\n"
       "begin s := 'abc'; for i := 1 to 120 do begin n := n + Len2(s); r := Mark(s, r + 'q');\n"
       "  if Length(r) > 40 then r := '' end; Writeln(s + ' ' + r + ' ' + IntToStr(n)) end.",
       "var s: string; i, n, h: Longint;\n"
       "function Grow(t: string; w: Longint): Longint; var k: Longint;\n"
       "begin for k := 1 to w do t := t + 'y'; Result := Length(t) + Pos('z', t) end;\n"
       "procedure OnHook; begin h := h + 1; if h mod 4 = 0 then s := 'z' + s; if h mod 13 = 0 then s := 'a' end;\n"
       "begin s := 'abc'; for i := 1 to 90 do n := n + Grow(s, i mod 5); Writeln(s + ' ' + IntToStr(n)) end."});
}

// Texts made from lent parameters meet the string limit where the token walk meets it.
TEST(TextParametersLent, TextsMadeFromLentParametersStopAtTheStringLimit) {
  const char* const texts[] = {
      "var s, r: string; i, n: Longint;\n"
      "function Twice(t: string): string; begin Result := t + t end;\n"
      "function Len2(t: string): Longint; begin Result := Length(t) * 2 end;\n"
      "begin s := 'abc'; for i := 1 to 12 do begin r := Twice(s); n := n + Len2(r); s := s + 'de' end;\n"
      "  Writeln(r + ' ' + IntToStr(n)) end.",
      "var s, r: string; i: Longint;\n"
      "function Grow(t: string; u: string): string; var k: Longint;\n"
      "begin Result := u; for k := 1 to 3 do Result := Result + t end;\n"
      "begin s := 'ab'; for i := 1 to 12 do begin r := Grow(s, r); if Length(r) > 20 then r := Copy(r, 1, 5) end;\n"
      "  Writeln(r) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {4, 7, 12, 16, 25, 40});
}

}  // namespace
