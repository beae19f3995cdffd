// Calls of the script's own string functions and procedures whose bodies hold loops and if
// statements, called again and again from a loop: a text variable given another alone (a
// function's RESULT given its parameter, a local copied, a var parameter on either side, the
// variable given itself), and while statements entered again at every call whose passes answer
// the condition. Each program gives the token walk's lines, error and position, variables, hook
// calls and Depth: also where the called body fails (a range error, division by zero, the string
// limit), is left by exit inside its loop, recurses, or meets the nesting limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::Comparison;
using scripttest::ExpectTheTokenWalksResult;
using scripttest::TokenWalkCase;

const TokenWalkCase kCalls[] = {
    // The padding function: RESULT given the parameter, then grown by a while loop.
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 200 do begin r := PadLeft(IntToStr(i), 5); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Padded on the right, the width a global; the text copied through a local first.
    {"var i, n, w: Longint; r, g: string;\n"
     "function PadRight(s: string): string; var t: string;\n"
     "begin t := s; g := t; while Length(t) < w do t := t + '.'; Result := t end;\n"
     "begin w := 6; for i := 1 to 150 do begin r := PadRight(IntToStr(i * 7)); n := n + Length(r) end;\n"
     "  Writeln(r + '|' + g + '|' + IntToStr(n)) end.",
     0},
    // Reversed by a for loop, a character counted by a while loop, an if statement in the body.
    {"var i, n: Longint; r: string;\n"
     "function Rev(s: string): string; var k: Longint;\n"
     "begin Result := ''; for k := Length(s) downto 1 do Result := Result + Copy(s, k, 1) end;\n"
     "function CountOf(s: string; c: string): Longint; var k: Longint;\n"
     "begin Result := 0; k := 1; while k <= Length(s) do begin if Copy(s, k, 1) = c then Result := Result + 1;\n"
     "  k := k + 1 end end;\n"
     "function Pick(s: string; odd: Boolean): string;\n"
     "begin if odd then Result := s else begin Result := s; Result := Result + '!' end end;\n"
     "begin for i := 1 to 120 do begin r := Rev(IntToStr(i * 13)); n := n + CountOf(r, '1');\n"
     "  r := Pick(r, i mod 2 = 1); n := n + Length(r) end; Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Texts given themselves, a string type of another name, a var parameter read and written.
    {"type TName = string;\n"
     "var a, b: string; c: TName; i: Longint;\n"
     "procedure Both(var s: string; t: string); begin s := s; t := s; s := t + 'x'; while Length(s) < 4 do s := s + 'y' end;\n"
     "procedure Into(var s: TName; t: string); begin s := t end;\n"
     "begin a := 'q'; for i := 1 to 30 do begin b := a; Both(a, b); c := a; a := c; Into(c, b); a := b end;\n"
     "  Writeln(a + b + c) end.",
     0},
    // A while loop whose condition is false at once, one broken out of, one of two conditions.
    {"var i, n: Longint; r: string;\n"
     "function F(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '-' + Result;\n"
     "  while Length(Result) > 0 do begin if Length(Result) > 3 then break; Result := Result + '+' end;\n"
     "  while (Length(Result) < w + 2) and (w > 0) do Result := Result + '#' end;\n"
     "begin for i := 1 to 80 do begin r := F(IntToStr(i), i mod 7 - 2); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Left by exit inside its loop, and a loop whose condition calls a function of the script.
    {"var i, n: Longint; r: string;\n"
     "function Short(s: string): Boolean; begin Result := Length(s) < 6 end;\n"
     "function Upto(s: string; w: Longint): string;\n"
     "begin Result := s; while True do begin if Length(Result) >= w then exit; Result := '0' + Result end end;\n"
     "function Grow(s: string): string; begin Result := s; while Short(Result) do Result := Result + 'a' end;\n"
     "begin for i := 1 to 60 do begin r := Upto(IntToStr(i), 4); n := n + Length(Grow(r)) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Recursion: each level copies its parameter and pads it.
    {"var r: string;\n"
     "function Nest(s: string; k: Longint): string;\n"
     "begin Result := s; while Length(Result) < k do Result := '<' + Result;\n"
     "  if k > 0 then Result := Nest(Result, k - 1) + '>' end;\n"
     "begin r := Nest('a', 9); Writeln(r) end.",
     0},
    // A range error inside the called body's loop, at a later call.
    {"var i, n: Longint; r: string; a: array of Longint;\n"
     "function F(s: string): string; var k: Longint;\n"
     "begin Result := s; k := 0; while Length(Result) < 6 do begin Result := '0' + Result; n := n + a[k]; k := k + 1 end end;\n"
     "begin SetArrayLength(a, 4); for i := 1 to 50 do r := F(IntToStr(i)); Writeln(r) end.",
     script::EOutOfRange},
    // Division by zero after the loop inside the body.
    {"var i, z: Longint; r: string;\n"
     "function F(s: string): string;\n"
     "begin Result := s; while Length(Result) < 5 do Result := Result + '.'; if s = '7' then z := 1 div z end;\n"
     "begin for i := 1 to 20 do r := F(IntToStr(i)); Writeln(r) end.",
     script::EDivideByZero},
    // A text copied from a variable that is not a text (a number given to a text): the type error
    // where the token walk reports it.
    {"var s: string; k: Longint;\n"
     "procedure P(t: string); var u: string; begin u := t; s := u end;\n"
     "begin k := 3; P('ab'); s := k end.",
     script::ETypeMismatch},
};

Comparison HookedRuns() {
  Comparison how;
  how.maxDepth = 200;
  how.quiets = {0, 1, 3, 40, 5000};
  how.stops = {-1, 0, 1, 2, 5, 13, 34, 89, 233, 610};
  return how;
}

TEST(StringFunctionCalls, AgreesWithTheTokenWalk) {
  const Comparison how = HookedRuns();
  for (const TokenWalkCase& c : kCalls) ExpectTheTokenWalksResult(c, how);
}

TEST(StringFunctionCalls, AgreesWithTheTokenWalkAtEveryNestingLimit) {
  std::vector<int32_t> limits;
  for (int32_t d = 2; d <= 30; ++d) limits.push_back(d);
  Comparison how;
  how.stops = {-1, 0, 7};
  how.quiets = {0, 5000};
  for (const TokenWalkCase& c : kCalls) scripttest::ExpectTheTokenWalksResultAtLimits(c.text, limits, how);
}

// A recursion of string functions with loops, swept across the nesting limits it meets.
TEST(StringFunctionCalls, RecursionAgreesWithTheTokenWalkAcrossDeepLimits) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "var r: string;\n"
      "function Nest(s: string; k: Longint): string;\n"
      "begin Result := s; while Length(Result) < 3 do Result := '<' + Result;\n"
      "  if k > 0 then Result := Nest(Result, k - 1) + '>' end;\n"
      "begin r := Nest('a', 40); Writeln(r) end.",
      Comparison{});
}

// Texts past the string limit inside the called body: out of memory where the token walk ends.
TEST(StringFunctionCalls, TheStringLimitInsideTheBodyEndsWhereTheTokenWalkEndsIt) {
  const char* texts[] = {
      "var r: string; i: Longint;\n"
      "function PadLeft(s: string; w: Longint): string;\n"
      "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
      "begin for i := 1 to 30 do r := PadLeft(IntToStr(i), i) end.",
      "var r, g: string; i: Longint;\n"
      "function Twice(s: string): string; var t: string;\n"
      "begin t := s; Result := t; while Length(Result) < 2 * Length(t) do Result := Result + 'x'; g := Result end;\n"
      "begin r := 'a'; for i := 1 to 8 do r := Twice(r) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 5, 8, 10, 16, 17, 31, 32, 33, 64, 1000});
}

}  // namespace
