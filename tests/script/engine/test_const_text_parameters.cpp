// Script functions of texts with const parameters, called from loops: only a variable of the
// parameter's very type named alone is bound (a literal, an expression, a variable of another
// type fail on the tokens, and so they must on every path), a body that assigns a const
// parameter or gives it to StrGet's var parameter fails where the tokens fail, after calls that
// did not reach that statement, and a hook's procedure that changes the passed variable between
// calls must leave every call seeing the text it was given. Each program ends as the token walk
// ends it: lines, error code and position, variables, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

#define DECL                                                                                                  \
  "var s, r, w: string; c: Char; i, n, m: Longint; a: array of string;\n"                                     \
  "function Count(const x: string; const y: string): Longint; var k: Longint;\n"                              \
  "begin Result := 0; for k := 1 to Length(x) do if Copy(x, k, Length(y)) = y then Result := Result + 1 end;\n" \
  "function Wrap(const x: string): string; begin Result := '<' + x + '>' + Copy(x, 1, 2) end;\n"                \
  "function Mix(const x: string; y: string; const d: Char; const q: Longint): string; var k: Longint;\n"       \
  "begin y := y + d; Result := ''; for k := 1 to q do Result := Result + Copy(x, k, 1) + y end;\n"

const TokenWalkCase kConstTexts[] = {
    // Read only: from loops of no pass, one, many; a global and a routine's local given; the
    // same variable for two parameters and as the call's own target; a const beside a value
    // parameter the body grows; const CHAR and LONGINT parameters.
    {DECL "procedure Run; var l: string; j: Longint; begin l := s + 'xb'; for j := 1 to 20 do n := n + Count(l, s) end;\n"
          "begin s := 'ab'; w := 'b'; for m := 0 to 3 do for i := 1 to m do n := n + Count(s, w);\n"
          "  for i := 1 to 100 do begin n := n + Count(s, s) + Length(Wrap(s)); s := s + Copy('abc', i mod 3 + 1, 1) end;\n"
          "  Run; r := Wrap(r); r := Wrap(r); c := 'z'; m := 3; w := Mix(s, r, c, m); Writeln(r + w + IntToStr(n)) end.",
     0},
    {DECL "begin s := 'hello world'; w := 'l'; c := 'o'; m := 4; for i := 1 to 60 do begin r := Mix(s, s, c, m); s := Wrap(s);\n"
          "  if Length(s) > 40 then s := Copy(s, 5, 12); n := n + Count(s, w) end; Writeln(r + s + IntToStr(n)) end.",
     0},
    // What the tokens refuse for a const parameter: a literal, a value of another type, an
    // expression; an element is taken (bound where it lies).
    {DECL "begin s := 'abc'; for i := 1 to 5 do if i < 4 then n := n + Count(s, s) else n := n + Count(s, 'a') end.",
     script::EIdentifierExpected},
    {DECL "begin s := 'abc'; c := 'a'; for i := 1 to 5 do if i < 3 then r := Wrap(s) else r := Wrap(c) end.",
     script::ETypeMismatch},
    {DECL "begin s := 'abc'; for i := 1 to 5 do if i < 3 then r := Wrap(s) else r := Wrap(s + 'x') end.",
     script::ERoundCloseExpected},
    {DECL "begin s := 'abc'; m := 2; for i := 1 to 5 do if i < 4 then r := Mix(s, s, 'q', m) else r := Mix(s, s, c, m) end.",
     script::EIdentifierExpected},
    {DECL "begin SetArrayLength(a, 3); a[1] := 'xyx'; for i := 1 to 20 do n := n + Count(a[1], a[i mod 3]) + Length(Wrap(a[2]));\n"
          "  Writeln(IntToStr(n)) end.",
     0},
    // Bodies that fail on the tokens: a const parameter assigned, grown, given to StrGet, the
    // loop variable of a for loop; an error after reading it.
    {"var s, r: string; i: Longint;\n"
     "function Bad(const x: string): string; begin if Length(x) > 3 then x := 'q'; Result := x end;\n"
     "begin s := 'ab'; for i := 1 to 5 do begin r := Bad(s); s := s + 'c' end end.",
     script::EVariableExpected},
    {"var s, r: string; i: Longint;\n"
     "function Bad(const x: string): string; begin Result := x; x := x + 'z' end;\n"
     "begin s := 'ab'; for i := 1 to 5 do r := Bad(s) end.",
     script::EVariableExpected},
    {"var s: string; i, n: Longint;\n"
     "function At(const x: string; k: Longint): Longint; begin if k > 3 then Result := Ord(StrGet(x, k)) else Result := k end;\n"
     "begin s := 'abcdef'; for i := 1 to 5 do n := n + At(s, i) end.",
     script::EVariableExpected},
    {"var i, n: Longint;\n"
     "function Loop(const k: Longint): Longint; begin Result := 0; for k := 1 to 3 do Result := Result + k end;\n"
     "begin i := 5; for n := 1 to 3 do i := i + Loop(i) end.",
     script::EVariableExpected},
    {"var s: string; i, n: Longint;\n"
     "function Per(const x: string; k: Longint): Longint; begin Result := Length(x) div k end;\n"
     "begin s := 'abcdef'; for i := 1 to 10 do n := n + Per(s, 5 - i); Writeln(IntToStr(n)) end.",
     script::EDivideByZero},
};

TEST(ConstTextParameters, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kConstTexts);
}

TEST(ConstTextParametersAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {DECL "function Deep(const x: string; k: Longint): Longint; begin if k > 0 then Result := Deep(x, k - 1) + Count(x, w) "
            "else Result := Length(Wrap(x)) end;\n"
            "begin s := 'banana'; w := 'a'; for i := 1 to 5 do n := n + Deep(s, i); Writeln(IntToStr(n)) end."},
      2, 30);
}

TEST(ConstTextParametersAtStringLimits, GiveTheTokenWalksResult) {
  // The function's text crosses the limit inside the body, at a late call.
  const char* const texts[] = {
      DECL "begin s := 'ab'; for i := 1 to 40 do s := Wrap(s); Writeln(s) end.",
      DECL "begin s := 'xy'; c := 'c'; m := 3; for i := 1 to 40 do begin r := Mix(s, r, c, m); s := s + 'k' end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {3, 10, 40, 97, 400});
}

TEST(ConstTextParametersUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      DECL "procedure OnHook; begin s := s + 'a'; if Length(s) > 12 then s := 'b' end;\n"
           "begin s := 'ab'; w := 'a'; for i := 1 to 60 do begin n := n + Count(s, w); r := Wrap(s) end; Writeln(r + IntToStr(n)) end.",
  });
}

}  // namespace
