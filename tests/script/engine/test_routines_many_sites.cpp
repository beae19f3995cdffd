// Small routines called over and over from several places and from themselves: a stack kept in a
// global array by Push and Pop, memoised and plain recursions, callees with var sections, var
// parameters, if chains and exits, errors raised inside callees and caught by the caller or not.
// Each call runs in a frame of its own, and what was checked against one frame's names stands
// for the next frame of the same names only while the program's tables stand as they were. Each
// program runs compiled and as the token walk: unhooked, stopped at many hook calls, under quiet
// countdowns, at every small nesting limit, under small string limits, with a script handler run
// at every hook call, and with a host that declares globals while the program runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"
#include "writeln_lines.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;
using scripttest::Host;
using scripttest::LoadAndRun;
using scripttest::SetCompiled;

// The stack of integers the survey programs keep, with its Push and Pop.
#define STACK_OF_INTEGERS                                                 \
  "var st: array of Longint; sp, i, k, r: Longint;\n"                     \
  "procedure Push(v: Longint); begin st[sp] := v; sp := sp + 1 end;\n" \
  "function Pop: Longint; begin sp := sp - 1; Result := st[sp] end;\n"

const char kPostfixSums[] = STACK_OF_INTEGERS
    "begin SetArrayLength(st, 10); r := 0;\n"
    "for i := 1 to 40 do begin sp := 0; Push(i); Push(7); Push(Pop + Pop); Push(3); Push(Pop * Pop);\n"
    "  Push(i mod 5 + 1); k := Pop; Push(Pop div k); r := (r + Pop) mod 1000003 end;\n"
    "Writeln(IntToStr(r)) end.";

const char kFibMemo[] =
    "var memo: array of Longint; i, k, s: Longint;\n"
    "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else if memo[n] >= 0 then Result := memo[n]\n"
    "else begin Result := (Fib(n - 1) + Fib(n - 2)) mod 1000000; memo[n] := Result end end;\n"
    "begin SetArrayLength(memo, 40); for k := 1 to 4 do begin for i := 0 to 39 do memo[i] := -1;\n"
    "s := (s + Fib(20 + k)) mod 1000000 end; Writeln(IntToStr(s)) end.";

const char kWalk[] =
    "function Walk(n, d: Longint): Longint; begin if n <= 0 then Result := d\n"
    "else if n mod 2 = 0 then Result := Walk(n - 1, d + 1) else Result := Walk(n div 2, d + 2) end;\n"
    "var i, s: Longint; begin for i := 1 to 30 do s := s + Walk(i * 3, 0) + Walk(i, 1); Writeln(IntToStr(s)) end.";

const Case kCases[] = {
    // Push and Pop from many places, Pop's value an argument of Push.
    {kPostfixSums, 0},
    // Pop once too often: the index out of range inside the function, nothing catching it.
    {STACK_OF_INTEGERS
     "begin SetArrayLength(st, 10); for i := 1 to 30 do begin Push(i); k := Pop;\n"
     "  if i mod 7 = 0 then begin r := r + Pop end else Push(k + 1) end; Writeln(IntToStr(r)) end.",
     EOutOfRange},
    // The same failures caught by the caller at each place: the stack emptied and the run goes on.
    {STACK_OF_INTEGERS
     "begin SetArrayLength(st, 6); for i := 1 to 30 do begin\n"
     "  try begin Push(i); if i mod 4 = 0 then r := r + Pop + Pop + Pop + Pop + Pop else Push(i * 2) end\n"
     "  except r := r + GetLastErrorCode mod 7; sp := 0 end end; Writeln(IntToStr(r) + ' ' + IntToStr(sp)) end.",
     0},
    // An else part of one statement the except word ends: the tokens' error, after calls that
    // filled the stack and one that failed inside the callee.
    {STACK_OF_INTEGERS
     "begin SetArrayLength(st, 6); for i := 1 to 30 do begin\n"
     "  try Push(i); if i mod 4 = 0 then r := r + Pop + Pop + Pop + Pop + Pop else Push(i * 2)\n"
     "  except r := r + GetLastErrorCode mod 7; sp := 0 end end; Writeln(IntToStr(r) + ' ' + IntToStr(sp)) end.",
     EEndExpected},
    // A callee with a var section and an if chain, called from several places with arguments of
    // its own calls.
    {"function Clamp(v, lo, hi: Longint): Longint; var t: Longint; begin t := v;\n"
     "if t < lo then t := lo else if t > hi then t := hi; Result := t end;\n"
     "var i, s: Longint; begin for i := -20 to 60 do begin s := s + Clamp(i, 0, 40);\n"
     "  s := s + Clamp(Clamp(i * 3, -5, 100), 10, 50) - Clamp(s mod 97, 20, 30) end; Writeln(IntToStr(s)) end.",
     0},
    // A memoised recursion through an else-if chain.
    {kFibMemo, 0},
    // A recursion calling itself from two places with two arguments.
    {kWalk, 0},
    // A division by zero at the bottom of a recursion: caught at the top, then not.
    {"function F(n: Longint): Longint; begin if n = 0 then Result := 10 div n else Result := F(n - 1) + 1 end;\n"
     "var i, r: Longint; begin for i := 1 to 5 do try r := r + F(i) except r := r + 100 end;\n"
     "Writeln(IntToStr(r)); r := F(3) end.",
     EDivideByZero},
    // A procedure of a var parameter called from several places, one of them inside a function
    // it is given the function's own local to.
    {"var a, b, i: Longint; procedure Bump(var x: Longint; d: Longint); begin x := x + d; if x > 100 then x := x - 100 end;\n"
     "function Twice(v: Longint): Longint; var w: Longint; begin w := v; Bump(w, v); Bump(a, 1); Result := w end;\n"
     "begin for i := 1 to 50 do begin Bump(a, i); Bump(b, Twice(i) mod 13); Bump(a, b) end;\n"
     "Writeln(IntToStr(a) + ' ' + IntToStr(b)) end.",
     0},
    // A function left by exit inside its loop, called from several places, and a function called
    // as a statement of its own.
    {STACK_OF_INTEGERS
     "function Find(v: Longint): Longint; var j: Longint; begin Result := -1;\n"
     "for j := 0 to sp - 1 do if st[j] = v then begin Result := j; exit end end;\n"
     "begin SetArrayLength(st, 50); for i := 1 to 40 do begin Push(i mod 9); r := r + Find(i mod 11) + Find(3); Pop end;\n"
     "Writeln(IntToStr(r) + ' ' + IntToStr(sp)) end.",
     0},
    // Two recursions of the same parameter names, each calling the other's sites by turns.
    {"function A(n: Longint): Longint; begin if n < 1 then Result := 1 else Result := A(n - 1) + n end;\n"
     "function B(n: Longint): Longint; begin if n < 1 then Result := 2 else Result := B(n - 2) + A(n div 2) end;\n"
     "var i, s: Longint; begin for i := 0 to 25 do s := s + A(i) - B(i) + B(A(i mod 4)); Writeln(IntToStr(s)) end.",
     0},
};

class RoutinesManySites : public ::testing::TestWithParam<Case> {};

TEST_P(RoutinesManySites, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 200, .quiets = {0u, 1u, 4u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 300, 2000}});
}

INSTANTIATE_TEST_SUITE_P(Programs, RoutinesManySites, ::testing::ValuesIn(kCases));

// The recursions and the stack at every small nesting limit, where a call's frame is made or a
// callee's list entered at the limit.
TEST(RoutinesManySitesDepth, MatchTheTokenWalkAtEveryLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kFibMemo, kWalk, kPostfixSums}, 2, 36);
}

// A handler run at every hook call pushes and pops on the same stack and runs the recursion
// while a call of it is under way; another fails inside a callee.
TEST(RoutinesManySitesEvents, MatchTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var st: array of Longint; sp, i, r, g: Longint;\n"
      "procedure Push(v: Longint); begin st[sp] := v; sp := sp + 1 end;\n"
      "function Pop: Longint; begin if sp > 0 then begin sp := sp - 1; Result := st[sp] end else Result := 0 end;\n"
      "procedure OnHook; begin g := g + 1; if g mod 3 = 0 then Push(g) else if sp > 0 then r := r + Pop end;\n"
      "begin SetArrayLength(st, 5000); for i := 1 to 60 do begin Push(i); Push(i * 2); r := r + Pop - Pop end;\n"
      "Writeln(IntToStr(r) + ' ' + IntToStr(sp) + ' ' + IntToStr(g)) end.",
      "var memo: array of Longint; i, s, g: Longint;\n"
      "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else if memo[n] >= 0 then Result := memo[n]\n"
      "else begin Result := (Fib(n - 1) + Fib(n - 2)) mod 1000000; memo[n] := Result end end;\n"
      "procedure OnHook; begin g := g + 1; if g mod 5 = 0 then memo[g mod 30] := -1; s := s + Fib(g mod 12) end;\n"
      "begin SetArrayLength(memo, 40); for i := 0 to 39 do memo[i] := -1; for i := 1 to 8 do s := (s + Fib(20 + i)) mod 1000000;\n"
      "Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
      "var st: array of Longint; sp, i, r, g: Longint;\n"
      "procedure Push(v: Longint); begin st[sp] := v; sp := sp + 1 end;\n"
      "function Pop: Longint; begin sp := sp - 1; Result := st[sp] end;\n"
      "procedure OnHook; begin g := g + 1; if g = 40 then sp := 0 end;\n"
      "begin SetArrayLength(st, 100); for i := 1 to 60 do begin Push(i); Push(i + 1); r := r + Pop * Pop; Push(r mod 7) end;\n"
      "Writeln(IntToStr(r)) end.",
  });
}

// A stack of texts grown by its own pops under small string limits: the error where a text
// outgrows the limit, inside the callee or at the caller's concatenation, as the token walk.
TEST(RoutinesManySitesStrings, MatchTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      "var st: array of string; sp, i: Longint; s: string;\n"
      "procedure Push(v: string); begin st[sp] := v; sp := sp + 1 end;\n"
      "function Pop: string; begin sp := sp - 1; Result := st[sp] end;\n"
      "function Wrap(v: string): string; begin Result := '(' + v + ')' end;\n"
      "begin SetArrayLength(st, 10); for i := 1 to 12 do begin sp := 0; Push(IntToStr(i)); Push('x');\n"
      "  Push(Pop + Pop); Push(Wrap(Pop)); s := Pop + s end; Writeln(s) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {3, 5, 8, 13, 30, 200});
}

// A host that declares globals from its hook while the program runs: at given hook calls a new
// variable, one of a name already declared (the first keeps being found), one named as the
// function the callees call. The program's table of variables changes under the kept checks.
struct TDeclaringHost {
  std::vector<int32_t> at;  // hook calls at which `names[k]` is declared
  std::vector<const char*> names;
  int32_t calls = 0;
};
TDeclaringHost* gDeclaring = nullptr;

uint16_t DeclaringHook(void* id, TIfPasScript* sender, int32_t position) {
  ++gDeclaring->calls;
  for (size_t k = 0; k < gDeclaring->at.size(); ++k)
    if (gDeclaring->at[k] == gDeclaring->calls) sender->AddVariable(gDeclaring->names[k], "Longint", false);
  return scripttest::RecordingHook(id, sender, position);
}

scripttest::Outcome RunDeclaring(const std::string& text, bool compiled, const TDeclaringHost& plan, uint32_t quiet) {
  TDeclaringHost declaring = plan;
  gDeclaring = &declaring;
  const scripttest::Outcome o = scripttest::RunRecorded(
      text, {.compiled = compiled,
             .maxDepth = 300,
             .quiet = quiet,
             .uses = scripttest::SystemUnitWithExceptions,
             .hook = DeclaringHook});
  gDeclaring = nullptr;
  return o;
}

TEST(RoutinesManySitesDeclaringHost, MatchTheTokenWalk) {
  const std::string twice =
      "var a, i, s: Longint; function Twice(v: Longint): Longint; begin Result := v * 2 end;\n"
      "procedure Add(v: Longint); begin s := s + Twice(v) + a; a := a + 1 end;\n"
      "function Sum(n: Longint): Longint; begin if n < 1 then Result := 0 else Result := Sum(n - 1) + Twice(n) end;\n"
      "begin for i := 1 to 30 do begin Add(i); Add(i * 2); s := s + Sum(i mod 6) end; Writeln(IntToStr(s)) end.";
  const std::vector<TDeclaringHost> plans = {
      {{3}, {"EXTRA"}},
      {{2, 9, 40}, {"NEW1", "SP", "NEW2"}},
      {{5, 6}, {"TWICE", "A"}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, {"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8"}},
  };
  for (const std::string& text : {std::string(kPostfixSums), std::string(kFibMemo), std::string(kWalk), twice})
    for (const TDeclaringHost& plan : plans)
      for (const uint32_t quiet : {0u, 3u, 50u}) {
        const scripttest::Outcome a = RunDeclaring(text, true, plan, quiet);
        const scripttest::Outcome b = RunDeclaring(text, false, plan, quiet);
        scripttest::ExpectSameOutcome(a, b, text + " declaring at " + std::to_string(plan.at[0]) + " quiet " +
                                                std::to_string(quiet));
      }
}

}  // namespace
