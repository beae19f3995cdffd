// Functions of texts whose bodies call Insert on a text of their own frame (RESULT, a local, a
// value parameter) run on their native frame when called from a loop: each program ends as the
// token walk ends it (lines, error code and position, variables, hook calls and Depth) at every
// index Insert takes (below 1, inside, past the end, the extremes of LONGINT), with the text
// inserted into itself, empty texts, a const parameter or a global given to it, unhooked and
// hooked with stops and countdowns, at nesting limits, at string limits, and with a hook
// procedure that changes the arguments between calls.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

const Case kInserts[] = {
    // Thousands separators put into RESULT by a while loop counting down.
    {"var i, tot: Longint; s: string;\n"
     "function Thousands(n: Longint): string; var k: Longint;\n"
     "begin Result := IntToStr(n); k := Length(Result) - 3; while k > 0 do begin Insert(',', Result, k + 1); k := k - 3 end end;\n"
     "begin for i := 1 to 60 do begin s := Thousands(i * i * 7919 - 40000); tot := tot + Length(s) + Pos(',', s) end;\n"
     "  Writeln(s + ' ' + IntToStr(tot)) end.",
     0},
    // Every index around the text's ends and the extremes of LONGINT, into a value parameter,
    // a local and RESULT, of a literal, an empty text, a parameter and a CHAR made a text.
    {"var i, j, tot: Longint; s: string;\n"
     "function Put(t: string; at: Longint; w: string): string; var l: string;\n"
     "begin l := 'xy'; Insert(w, t, at); Insert('', l, at); Insert(t, l, at - 1); Result := '<';\n"
     "  Insert(l, Result, 2); Insert(Chr(65 + at mod 26), Result, at); Insert('>', Result, 2147483647);\n"
     "  Insert('^', Result, -2147483647 - 1) end;\n"
     "begin for i := -3 to 12 do for j := 0 to 2 do begin s := Put(Copy('abcdefgh', 1, j * 3), i, Copy('uvw', 1, j));\n"
     "  tot := (tot * 31 + Length(s) + Pos('u', s) * 7 + Pos('A', s)) mod 1000003 end; Writeln(s + ' ' + IntToStr(tot)) end.",
     0},
    // A text inserted into itself, and into itself at its end, in a loop of the body.
    {"var i, tot: Longint; s: string;\n"
     "function Doubled(t: string; n: Longint): string; var k: Longint;\n"
     "begin for k := 1 to n do begin Insert(t, t, k); Insert(t, t, Length(t) + 1) end; Result := t end;\n"
     "begin for i := 0 to 4 do begin s := Doubled('ab', i); tot := tot + Length(s) + Pos('ba', s) end;\n"
     "  Writeln(Copy(s, 1, 20) + ' ' + IntToStr(tot)) end.",
     0},
    // A const parameter given to Insert's var parameter: the tokens' error at the first call.
    {"var i: Longint; s: string;\n"
     "function Bad(const t: string): string; begin Result := t; Insert('x', t, 1) end;\n"
     "begin s := 'abc'; for i := 1 to 3 do s := Bad(s) end.",
     script::EVariableExpected},
    // A global's text given to Insert by the function, which then reads it: the caller sees it
    // grow from call to call.
    {"var i: Longint; s, g: string;\n"
     "function Own(n: Longint): string; begin Result := 'r'; Insert('-', g, n); Insert(g, Result, 2) end;\n"
     "begin g := 'ab'; for i := 1 to 5 do s := s + Own(i); Writeln(s + ' ' + g) end.",
     0},
    // Insert given a LONGINT for its text: the tokens' error.
    {"var i: Longint; s: string;\n"
     "function Odd(n: Longint): string; begin Result := 'abc'; Insert(n, Result, 2) end;\n"
     "begin for i := 1 to 3 do s := Odd(i) end.",
     script::ETypeMismatch},
    // Inside if branches, a repeat loop and a for loop counting down, the call's value compared
    // in the caller's condition.
    {"var i, tot: Longint; s: string;\n"
     "function Dotted(n: Longint): string; var k: Longint;\n"
     "begin Result := IntToStr(n); if n mod 2 = 0 then Insert('.', Result, 2) else begin Insert(':', Result, 1); Insert(':', Result, 100) end;\n"
     "  k := 0; repeat k := k + 1; Insert('-', Result, k * 2) until k >= n mod 4;\n"
     "  for k := Length(Result) downto 3 do if k mod 3 = 0 then Insert('_', Result, k) end;\n"
     "begin for i := 1 to 40 do begin s := Dotted(i * 13); if Pos('_', s) > 2 then tot := tot + Length(s) else tot := tot - 1 end;\n"
     "  Writeln(s + ' ' + IntToStr(tot)) end.",
     0},
};

TEST(TextFunctionInserts, AgreeWithTheTokenWalk) { scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kInserts); }

TEST(TextFunctionInserts, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kInserts[0].text, kInserts[1].text, kInserts[2].text, kInserts[6].text}, 2, 30);
}

// Texts grown by Insert past small string limits: the library's error where the tokens raise it.
TEST(TextFunctionInserts, InsertsPastTheStringLimitAgreeWithTheTokenWalk) {
  const char* const texts[] = {
      "var i: Longint; s: string;\n"
      "function Grown(n: Longint): string; var k: Longint; begin Result := 'ab'; for k := 1 to n do Insert('xyz', Result, k) end;\n"
      "begin for i := 1 to 30 do s := Grown(i) end.",
      "var i: Longint; s: string;\n"
      "function Twice(t: string; n: Longint): string; var k: Longint; begin for k := 1 to n do Insert(t, t, 2); Result := t end;\n"
      "begin for i := 1 to 8 do s := Twice('abc', i) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 5, 16, 17, 25, 64, 100});
}

// The hook's procedure changes the globals given as the arguments between the calls.
TEST(TextFunctionInserts, ArgumentsChangedByTheHookEventAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var g, s: string; i, h, tot: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 4 = 0 then g := g + 'q'; if h mod 9 = 0 then g := '' end;\n"
      "function Framed(const t: string; n: Longint): string; var k: Longint;\n"
      "begin Result := '[]'; for k := 1 to n do Insert(t, Result, 2) end;\n"
      "begin g := 'ab'; for i := 1 to 40 do begin s := Framed(g, i mod 5); tot := tot + Length(s) end;\n"
      "  Writeln(s + ' ' + IntToStr(tot) + ' ' + IntToStr(h)) end.",
      "var g, s, all: string; i, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 3 = 0 then g := g + 'q'; if h mod 7 = 0 then g := '' end;\n"
      "function Framed(const t: string): string; begin Result := '[]'; Insert(t, Result, 2) end;\n"
      "begin g := 'ab'; for i := 1 to 40 do begin s := Framed(g); all := all + s end;\n"
      "  Writeln(all + ' ' + IntToStr(h)) end.",
  });
}

// Functions of texts whose bodies loop, called from the statements of a loop's passes (which
// do not resolve such bodies into their own statements): each call made on the native frame at
// its pass, the pass stopping before the statement where the call is given up.
const Case kLoopingCalls[] = {
    // The call's value read by the next statement of the pass, at each of many passes.
    {"var i, tot: Longint; s: string;\n"
     "function Thousands(n: Longint): string; var k: Longint;\n"
     "begin Result := IntToStr(n); k := Length(Result) - 3; while k > 0 do begin Insert(',', Result, k + 1); k := k - 3 end end;\n"
     "begin for i := 1 to 300 do begin s := Thousands(i * 7919); tot := tot + Length(s) + Pos(',', s) end;\n"
     "  Writeln(s + ' ' + IntToStr(tot)) end.",
     0},
    // StrGet past the argument's text inside the called loop at a late pass: the error where the
    // tokens raise it, the passes before it kept.
    {"var i, tot: Longint; s, w: string;\n"
     "function Every(t: string; n: Longint): string; var k: Longint;\n"
     "begin Result := ''; for k := 1 to n do Result := Result + StrGet(t, k * 2) end;\n"
     "begin w := 'abcdefghijklmnop'; for i := 1 to 20 do begin s := Every(w, i); tot := tot + Length(s) end end.",
     script::EOutOfRange},
    // A division by zero in the called loop, and a number function of texts whose loop counts.
    {"var i, tot: Longint; w: string;\n"
     "function Count(t: string; d: Longint): Longint; var k: Longint;\n"
     "begin Result := 0; k := 1; repeat if StrGet(t, k) = 'a' then Result := Result + 12 div d; k := k + 1 until k > Length(t) end;\n"
     "begin w := 'banana bread'; for i := 5 downto -3 do tot := tot + Count(w, i) end.",
     script::EDivideByZero},
    // Bodies the native frame does not take (a global read in the loop, a var parameter): the
    // calls as before.
    {"var i, tot: Longint; s, g: string;\n"
     "function Glued(n: Longint): string; var k: Longint; begin Result := ''; for k := 1 to n do Result := Result + g end;\n"
     "procedure Twice(var t: string); var k: Longint; begin for k := 1 to 2 do t := t + '.' end;\n"
     "begin g := 'xy'; for i := 1 to 12 do begin s := Glued(i mod 4); Twice(s); tot := tot + Length(s); g := g + IntToStr(i mod 3) end;\n"
     "  Writeln(s + ' ' + IntToStr(tot)) end.",
     0},
    // Called in a while loop's passes whose condition reads the value, and in a branch of an if.
    {"var i, tot: Longint; s: string;\n"
     "function Pad(t: string; n: Longint): string; begin Result := t; while Length(Result) < n do Result := '0' + Result end;\n"
     "begin i := 0; s := ''; while Length(s) < 9 do begin i := i + 1; s := Pad(IntToStr(i * 37), i div 3);\n"
     "  if i mod 2 = 0 then s := Pad(s, 4) else tot := tot + 1 end; Writeln(s + ' ' + IntToStr(tot + i)) end.",
     0},
};

TEST(TextFunctionsWithLoopsInPasses, AgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kLoopingCalls);
}

TEST(TextFunctionsWithLoopsInPasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kLoopingCalls[0].text, kLoopingCalls[1].text, kLoopingCalls[2].text, kLoopingCalls[4].text}, 2, 30);
}

TEST(TextFunctionsWithLoopsInPasses, TextsPastTheStringLimitAgreeWithTheTokenWalk) {
  const char* const texts[] = {
      "var i: Longint; s: string;\n"
      "function Grown(n: Longint): string; var k: Longint; begin Result := 'ab'; for k := 1 to n do Insert('xyz', Result, k) end;\n"
      "begin for i := 1 to 30 do begin s := Grown(i); s := s + '!' end end.",
      "var i: Longint; s, t: string;\n"
      "function Rep(const w: string; n: Longint): string; var k: Longint; begin Result := ''; for k := 1 to n do Result := Result + w end;\n"
      "begin t := 'abc'; for i := 1 to 30 do begin s := Rep(t, i); t := Copy(s, 1, 5) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 5, 16, 17, 25, 64, 100});
}

// The hook's procedure changes the global the passes hand to the function, during the loop.
TEST(TextFunctionsWithLoopsInPasses, ArgumentsChangedByTheHookEventAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var g, s, all: string; i, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 3 = 0 then g := g + 'q'; if h mod 7 = 0 then g := '' end;\n"
      "function Framed(const t: string; n: Longint): string; var k: Longint;\n"
      "begin Result := '[]'; for k := 1 to n do Insert(t, Result, 2) end;\n"
      "begin g := 'ab'; for i := 1 to 40 do begin s := Framed(g, i mod 3); all := all + s end;\n"
      "  Writeln(all + ' ' + IntToStr(h)) end.",
  });
}

}  // namespace
