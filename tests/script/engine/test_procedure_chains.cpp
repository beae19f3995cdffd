// Plain procedures and functions calling one another in a chain (A calls B calls C) from a for
// loop's body: the loop's passes may run the whole chain, each call in the frame its own call
// site keeps. Each program runs both ways (compiled and as the token walk), without a hook, with
// one that stops the run at its n-th call and with one that lets the engine skip statements,
// and at small nesting limits: value and var parameters passed down the chain, globals and a
// routine's locals, functions giving values up the chain, a chain longer than the passes take,
// recursion (direct, through the chain and down to the nesting limit), a callee resizing an
// array the loop reads, and errors raised in the innermost body.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"
#include "writeln_lines.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class ProcedureChains : public ::testing::TestWithParam<Case> {};

TEST_P(ProcedureChains, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 400, .quiets = {0u, 2u, 7u, 5000u}, .stops = {-1, 0, 1, 2, 3, 4, 5, 7, 13, 40, 301}});
}

// Near the nesting limit: each callee's block levels below its call statement's.
TEST_P(ProcedureChains, GivesTheTokenWalksResultAtSmallNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtLimits(GetParam().text,
                                                {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 17, 20, 24, 30, 40, 50, 64},
                                                {.quiets = {0u, 5000u}, .stops = {-1, 0, 3}});
}

const Case kCases[] = {
    // The shape: three procedures, value parameters, the innermost writing a global.
    {"var i, s: Longint;\n"
     "procedure C(k: Longint); begin s := s + k end;\n"
     "procedure B(k: Longint); begin C(k + 1) end;\n"
     "procedure A(k: Longint); begin B(k * 2) end;\n"
     "begin for i := 1 to 300 do A(i mod 10); Writeln(IntToStr(s)) end.",
     0},
    // A var parameter passed down the chain, beside a value; downwards.
    {"var i, s: Longint;\n"
     "procedure C(var x: Longint; k: Longint); begin x := x + k end;\n"
     "procedure B(var x: Longint; k: Longint); begin C(x, k + 1); x := x - 1 end;\n"
     "procedure A(var x: Longint; k: Longint); begin B(x, k * 3) end;\n"
     "begin for i := 250 downto 1 do A(s, i mod 7); Writeln(IntToStr(s)) end.",
     0},
    // In a routine's loop on its locals, the chain's bodies with locals of their own, several
    // statements and calls in each, and an if statement's branches.
    {"var g: Longint;\n"
     "procedure C(k: Longint); var t: Longint; begin t := k * 2; g := g + t - 1 end;\n"
     "procedure B(k, j: Longint); begin C(k + j); g := g mod 100000; C(j) end;\n"
     "procedure A(k: Longint); var u: Longint; begin u := k + 1; B(u, k mod 3); B(k, u) end;\n"
     "procedure P; var i, s: Longint; begin\n"
     "  for i := 1 to 200 do begin s := s + i; A(s mod 13); if i mod 3 = 0 then A(i) else B(i, 2) end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(g)) end;\n"
     "begin P; P end.",
     0},
    // Functions giving their values up the chain into variables; a function's result read by
    // an expression within a body stays with the general path.
    {"var i, s, t: Longint;\n"
     "function H(k: Longint): Longint; begin Result := k * k - 3 end;\n"
     "function G(k: Longint): Longint; var v: Longint; begin v := H(k + 1); Result := v + 1 end;\n"
     "procedure A(k: Longint); var w: Longint; begin w := G(k); s := (s + w) mod 99991 end;\n"
     "procedure B(k: Longint); begin t := t + G(k) mod 5 end;\n"
     "begin for i := 1 to 300 do begin A(i); B(i) end; Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // Reals and a string result down the chain.
    {"var i: Longint; x: Extended; t: string;\n"
     "procedure C(a: Extended); begin x := x + a / 4 end;\n"
     "procedure B(a: Extended); begin C(a * 1.5) end;\n"
     "function N(k: Longint): string; begin Result := IntToStr(k) end;\n"
     "function M(k: Longint): string; begin Result := N(k * 2) end;\n"
     "procedure A(k: Longint); begin B(k); t := M(k) end;\n"
     "begin for i := 1 to 200 do A(i); Writeln(FloatToStr(x) + ' ' + t) end.",
     0},
    // A chain longer than the passes run one inside another.
    {"var i, s: Longint;\n"
     "procedure F(k: Longint); begin s := s + k end;\n"
     "procedure E(k: Longint); begin F(k + 1) end;\n"
     "procedure D(k: Longint); begin E(k + 1) end;\n"
     "procedure C(k: Longint); begin D(k + 1) end;\n"
     "procedure B(k: Longint); begin C(k + 1) end;\n"
     "procedure A(k: Longint); begin B(k + 1) end;\n"
     "begin for i := 1 to 200 do A(i mod 10); Writeln(IntToStr(s)) end.",
     0},
    // Recursion: a routine calling itself below a chain, and one the loop calls directly.
    {"var i, s: Longint;\n"
     "procedure R(k: Longint); begin if k > 0 then R(k - 1) else s := s + 1 end;\n"
     "procedure B(k: Longint); begin R(k mod 4); s := s + k end;\n"
     "procedure A(k: Longint); begin B(k + 1) end;\n"
     "begin for i := 1 to 150 do begin A(i); R(i mod 3) end; Writeln(IntToStr(s)) end.",
     0},
    // Recursion without end, through the chain: the nesting limit ends it.
    {"var i, s: Longint;\n"
     "procedure R(k: Longint); begin s := s + 1; R(k + 1) end;\n"
     "procedure B(k: Longint); begin R(k) end;\n"
     "procedure A(k: Longint); begin B(k * 2) end;\n"
     "begin for i := 1 to 10 do A(i); Writeln(IntToStr(s)) end.",
     EOutOfMemory},
    // A callee resizing an array the loop's own statements read.
    {"type TArr = array of Longint; var i, s: Longint; v: TArr;\n"
     "procedure C(k: Longint); begin SetArrayLength(v, k + 1); v[k] := k end;\n"
     "procedure B(k: Longint); begin C(k + 1) end;\n"
     "procedure A(k: Longint); begin B(k * 2) end;\n"
     "begin for i := 1 to 200 do begin A(i mod 10); s := s + v[GetArrayLength(v) - 1] + v[0] end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // The same shrinking it below what the loop reads: an index out of range.
    {"type TArr = array of Longint; var i, s: Longint; v: TArr;\n"
     "procedure C(k: Longint); begin SetArrayLength(v, k) end;\n"
     "procedure B(k: Longint); begin C(k + 1) end;\n"
     "procedure A(k: Longint); begin B(k - 1) end;\n"
     "begin SetArrayLength(v, 20); for i := 20 downto 1 do begin s := s + v[5]; A(i); v[i - 1] := i end;\n"
     "  Writeln(IntToStr(s)) end.",
     EOutOfRange},
    // Errors in the innermost body: a division by zero, and an element out of range.
    {"var i, s: Longint;\n"
     "procedure C(k: Longint); begin s := s + 1000 div k end;\n"
     "procedure B(k: Longint); begin C(k - 1) end;\n"
     "procedure A(k: Longint); begin B(k mod 50) end;\n"
     "begin for i := 2 to 300 do A(i); Writeln(IntToStr(s)) end.",
     EDivideByZero},
    {"type TArr = array of Longint; var i, s: Longint; v: TArr;\n"
     "procedure C(k: Longint); begin s := s + v[k] end;\n"
     "procedure B(k: Longint); begin C(k + 1) end;\n"
     "procedure A(k: Longint); begin B(k * 2) end;\n"
     "begin SetArrayLength(v, 16); for i := 1 to 300 do A(i mod 10); Writeln(IntToStr(s)) end.",
     EOutOfRange},
    // LONGINT wrap-around in the innermost body.
    {"var i, s: Longint;\n"
     "procedure C(k: Longint); begin s := s + k * 123456789 end;\n"
     "procedure B(k: Longint); begin C(k + 1) end;\n"
     "procedure A(k: Longint); begin B(k * 2) end;\n"
     "begin for i := 1 to 300 do A(i); Writeln(IntToStr(s)) end.",
     0},
    // Two call sites of the same procedure in one body, in a case statement's branches.
    {"var i, s: Longint;\n"
     "procedure C(k: Longint); begin s := s + k end;\n"
     "procedure B(k: Longint); begin C(k); C(k * 2) end;\n"
     "procedure A(k: Longint); begin case k mod 3 of 0: B(k); 1: C(k) else B(1) end end;\n"
     "begin for i := 1 to 200 do A(i); Writeln(IntToStr(s)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, ProcedureChains, ::testing::ValuesIn(kCases));

// Recursion through the chain without a nesting limit of the script's: the engine's own bound
// ends it with the token walk's error. (Where exactly depends on how much native stack each
// way takes for a call, which the chain's passes never run: they refuse a routine reaching
// itself.)
TEST(ProcedureChains, DeepRecursionThroughTheChainEndsAsTheTokenWalkEndsIt) {
  const char* text =
      "var i, s: Longint;\n"
      "procedure R(k: Longint); begin s := s + 1; R(k + 1) end;\n"
      "procedure B(k: Longint); begin R(k) end;\n"
      "procedure A(k: Longint); begin B(k * 2) end;\n"
      "begin for i := 1 to 3 do A(i); Writeln(IntToStr(s)) end.";
  scripttest::RunSetup compiled{.hooked = false};
  scripttest::RunSetup tokens = compiled;
  tokens.compiled = false;
  tokens.tokensOnly = true;
  const scripttest::Outcome a = scripttest::RunRecorded(text, compiled);
  const scripttest::Outcome b = scripttest::RunRecorded(text, tokens);
  EXPECT_EQ(b.code, EOutOfMemory);
  EXPECT_EQ(a.code, b.code);
  EXPECT_TRUE(a.lines.empty() && b.lines.empty());
}

}  // namespace
