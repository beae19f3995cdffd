// Routines that call themselves on the general call path: each level runs its loops' conditions
// and one-assignment bodies in a frame of its own, and a call site keeps the frames of every
// level a recursion went down to for the next descent. What was checked against one frame holds
// for another of the same names only while the program's tables stand; a kept frame's values
// start fresh at the next call (texts empty, however long they grew). Each program runs compiled
// and as the token walk: unhooked, stopped at many hook calls, under quiet countdowns, at nesting
// limits from shallow to the deepest a run allows, and with a host that declares globals and
// routines from its hook between calls.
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

// A quicksort of REAL elements: two while loops and an if in a repeat loop, two calls of itself.
#define QUICKSORT                                                                                  \
  "var a: array of Real; i, k: Longint; s: Real;\n"                                               \
  "procedure QS(lo, hi: Longint); var i, j: Longint; p, t: Real;\n"                               \
  "begin i := lo; j := hi; p := a[(lo + hi) div 2];\n"                                            \
  " repeat while a[i] < p do i := i + 1; while a[j] > p do j := j - 1;\n"                         \
  "  if i <= j then begin t := a[i]; a[i] := a[j]; a[j] := t; i := i + 1; j := j - 1 end until i > j;\n" \
  " if lo < j then QS(lo, j); if i < hi then QS(i, hi) end;\n"

const char kQuicksort[] = QUICKSORT
    "begin SetArrayLength(a, 60); for k := 1 to 3 do begin for i := 0 to 59 do a[i] := ((i * 7919 + k * 13) mod 101) / 7;\n"
    " QS(0, 59); for i := 0 to 59 do s := s + a[i] * (i mod 3) end; Writeln(FloatToStr(s)) end.";

// Each level's loops read its own parameters and locals (values that differ between levels).
const char kLevels[] =
    "var a: array of Longint; tot: Longint;\n"
    "procedure Walk(n, step: Longint); var i, j: Longint; r: Real;\n"
    "begin i := 0; j := n; r := n / 2;\n"
    " while i < n do i := i + step; while j > step do j := j - step * 2;\n"
    " repeat r := r - 1 until r < n / 4;\n"
    " tot := tot + i * 10 + j + Round(r);\n"
    " if n > 1 then Walk(n - 1, step mod 3 + 1); if n > 3 then Walk(n div 3, 2) end;\n"
    "begin Walk(9, 1); Walk(6, 2); Writeln(IntToStr(tot)) end.";

// An index out of range inside a loop's condition some levels down (where `lim - d` passes the
// last element): not caught, and caught by the caller around the first call (the levels
// unwound), then a descent that stays inside the array.
#define DOWN                                                                              \
  "var a: array of Real; n, got: Longint;\n"                                              \
  "procedure Down(lo, d, lim: Longint); var i: Longint; p: Real;\n"                      \
  "begin i := lo; p := lim - d; while a[i] < p do i := i + 1; if d > 0 then Down(i - d, d - 1, lim) end;\n"
const char kOutOfRangeDeep[] = DOWN
    "begin SetArrayLength(a, 10); for n := 0 to 9 do a[n] := n; Down(0, 4, 10); Writeln('not reached') end.";
const char kOutOfRangeCaught[] = DOWN
    "begin SetArrayLength(a, 10); for n := 0 to 9 do a[n] := n;\n"
    " for n := 1 to 3 do try Down(0, n + 1, 10 + n) except got := got + 1 end;\n"
    " Down(0, 4, 9); Writeln(IntToStr(got)) end.";

// Exit from inside a loop some levels down; a raised error caught two levels up.
const char kExitAndRaise[] =
    "var tot: Longint;\n"
    "procedure E(n: Longint); var i: Longint;\n"
    "begin i := 0; while i < 10 do begin i := i + 1; if i = n then exit end;\n"
    " tot := tot + i; if n > 0 then E(n - 1) end;\n"
    "procedure R(n: Longint); var i: Longint;\n"
    "begin i := n; while i > 0 do i := i - 2; if n = 3 then RaiseError(40000, 'deep');\n"
    " if n > 0 then R(n - 1) end;\n"
    "procedure Catch(n: Longint); begin try R(n) except tot := tot + 100 end end;\n"
    "begin E(6); Catch(6); Catch(2); Writeln(IntToStr(tot)) end.";

// Var parameters bound to a global, an element and a record's field in a recursion whose levels
// loop over them; an object's field, which a var parameter does not take.
const char kVarBindings[] =
    "type TRec = record v: Real; n: Longint end;\n"
    "var g: Real; e: array of Real; r: TRec; k: Longint;\n"
    "procedure Acc(var x: Real; n: Longint); var i: Longint;\n"
    "begin i := 0; while i < n do begin x := x + i; i := i + 1 end; if n > 0 then Acc(x, n - 1) end;\n"
    "begin SetArrayLength(e, 3);\n"
    " for k := 1 to 3 do begin Acc(g, k + 2); Acc(e[k mod 3], k); Acc(r.v, 4) end;\n"
    " Writeln(FloatToStr(g) + ' ' + FloatToStr(e[0] + e[1] + e[2]) + ' ' + FloatToStr(r.v)) end.";
const char kObjectFieldBound[] =
    "type TBox = class v: Real; end;\n"
    "var b: TBox; g: Real;\n"
    "procedure Acc(var x: Real; n: Longint); var i: Longint;\n"
    "begin i := 0; while i < n do begin x := x + i; i := i + 1 end; if n > 0 then Acc(x, n - 1) end;\n"
    "begin b := TBox.Create; Acc(g, 3); Acc(b.v, 4) end.";

const Case kRecursiveLoops[] = {
    {kQuicksort, 0}, {kLevels, 0}, {kOutOfRangeDeep, EOutOfRange}, {kOutOfRangeCaught, 0},
    {kExitAndRaise, 0}, {kVarBindings, 0}, {kObjectFieldBound, EVariableExpected},
};

TEST(GeneralCallCostsRecursiveLoops, MatchTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kRecursiveLoops);
}

TEST(GeneralCallCostsRecursiveLoops, MatchTheTokenWalkAtNestingLimits) {
  for (const Case& c : kRecursiveLoops) scripttest::ExpectTheTokenWalksResultAtEveryLimit({c.text}, 2, 40);
}

// Recursions down to the deepest level a run allows, twice (the second descent finds the frames
// the first left), with text locals grown long at every level and read before they are set:
// each level's text starts empty. One level more than a run allows ends with the same error.
std::string DeepText(int levels, int repeats) {
  return "var tot, k: Longint; last: string;\n"
         "procedure P(n: Longint); var s: string; i: Longint; r: Real;\n"
         "begin s := s + 'x'; r := n; i := 0; while i < 40 do begin s := s + 'abcdefghijklmnopqrstuvwxyz0123456789'; i := i + 1 end;\n"
         " tot := tot + Length(s) + Round(r); if n > 0 then P(n - 1); last := Copy(s, 1, 3) end;\n"
         "function F(n: Longint): Longint; var t: string;\n"
         "begin t := t + IntToStr(n); if n > 0 then Result := F(n - 1) + Length(t) else Result := Length(t) end;\n"
         "begin for k := 1 to " +
         std::to_string(repeats) + " do begin P(" + std::to_string(levels) + "); tot := tot + F(" +
         std::to_string(levels) + ") end; Writeln(IntToStr(tot) + last) end.";
}

TEST(GeneralCallCostsDeepFrames, MatchTheTokenWalkToTheDeepestLevel) {
  for (const int levels : {3, 70, 130, 300, 490}) {
    const std::string text = DeepText(levels, 2);
    for (const bool hooked : {false, true})
      scripttest::ExpectTheTokenWalksOutcome(text, {.hooked = hooked, .maxDepth = 1000, .uses = scripttest::SystemUnitWithExceptions});
    scripttest::ExpectTheTokenWalksOutcome(text, {.maxDepth = 1000, .stopAt = 5000, .quiet = 40, .uses = scripttest::SystemUnitWithExceptions});
  }
  const std::string tooDeep = DeepText(600, 1);
  const scripttest::Outcome compiled = scripttest::RunRecorded(tooDeep, {.hooked = false, .maxDepth = 1000});
  EXPECT_EQ(compiled.code, EOutOfMemory);
  scripttest::ExpectTheTokenWalksOutcome(tooDeep, {.hooked = false, .maxDepth = 1000});
}

TEST(GeneralCallCostsDeepFrames, MatchTheTokenWalkAcrossDeepLimits) {
  // Each limit ends a different level's descent; the frames the ended run kept serve the next
  // runs' descents in the same engine run (the outer loop).
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(DeepText(60, 3).c_str(), {});
}

// Value arguments of operations on LONGINT variables and literals read into a kept frame: brackets,
// signs, div and mod, a division by zero (the call's error where the tokens raise it), values
// that wrap, variables of other integer types and of REAL, parameters of other integer types, a
// function's RESULT; at every small nesting limit too, where the reading meets the limit.
const Case kLongintArguments[] = {
    {"var tot, k: Longint;\n"
     "procedure P(a, b: Longint; c: Real); begin tot := tot + a * 3 + b + Round(c) end;\n"
     "begin for k := 1 to 4 do begin P(k - 1, -(k * 2) + (k div 2), k); P((k + 1) * (k - 3) mod 5, k mod 3, 0.5);\n"
     " P(2147483647 + k, -2147483647 - k - 1, k) end; Writeln(IntToStr(tot)) end.",
     0},
    {"var tot, k, z: Longint;\n"
     "procedure P(a: Longint); begin tot := tot + a end;\n"
     "begin for k := 1 to 3 do P(k * 5); P(k div z); Writeln('not reached') end.",
     EDivideByZero},
    {"var tot, k, z: Longint;\n"
     "procedure P(a: Longint); begin tot := tot + a end;\n"
     "begin for k := 1 to 3 do try P(10 mod (k - 2)) except tot := tot + 100 end; Writeln(IntToStr(tot)) end.",
     0},
    {"var tot: Longint; b: Byte; w: Integer; r: Real;\n"
     "procedure P(a: Longint); begin tot := tot + a end;\n"
     "begin b := 200; w := -3; r := 2; P(b + 1); P(w * 2); P(b + w); P(Round(r) + 1); Writeln(IntToStr(tot)) end.",
     0},
    {"var tot, k: Longint;\n"
     "procedure Q(b: Byte; w: Integer; c: Cardinal); begin tot := tot + b * 1000 + w + c end;\n"
     "begin for k := 1 to 3 do Q(k + 250, k * 1000 - 5, k * 7); Writeln(IntToStr(tot)) end.",
     0},
    {"function F(n, m: Longint): Longint; var i: Longint;\n"
     "begin i := n; while i > 0 do i := i - 3; if n > 0 then Result := F(n - 1, (m + n) mod 7) + i + m else Result := m end;\n"
     "begin Writeln(IntToStr(F(12, 1) + F(((5)), -((2))))) end.",
     0},
    {"var tot: Longint;\n"
     "function G(n: Longint): Longint; begin if n > 0 then Result := G(n - 1) + (n mod 4) else Result := 0; tot := tot + Result end;\n"
     "begin tot := G(30) + G(3 * (2 + 1)); Writeln(IntToStr(tot)) end.",
     0},
};

TEST(GeneralCallCostsLongintArguments, MatchTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kLongintArguments);
}

TEST(GeneralCallCostsLongintArguments, MatchTheTokenWalkAtNestingLimits) {
  for (const Case& c : kLongintArguments) scripttest::ExpectTheTokenWalksResultAtEveryLimit({c.text}, 2, 50);
}

// A host that declares globals and routines from its hook while the recursions run: the tables
// the loops' conditions and the kept frames were checked against change between calls.
struct TDeclaring {
  std::vector<int32_t> at;  // hook calls at which `names[k]` is declared
  std::vector<const char*> names;
  bool routines = false;  // declared as routines rather than variables
  int32_t calls = 0;
};
TDeclaring* gDeclaring = nullptr;

uint16_t HostSeven(void*, void*, TProcedure*, TIfList*, TIfVariant* result) {
  if (result) result->V.ts32 = 7;
  return 0;
}

uint16_t DeclaringHook(void* id, TIfPasScript* sender, int32_t position) {
  ++gDeclaring->calls;
  for (size_t k = 0; k < gDeclaring->at.size(); ++k) {
    if (gDeclaring->at[k] != gDeclaring->calls) continue;
    if (gDeclaring->routines)
      sender->AddFunction(HostSeven,
                          std::string("function ") + gDeclaring->names[k] + "(v: Longint): Longint;", nullptr);
    else
      sender->AddVariable(gDeclaring->names[k], "Real", false);
  }
  return scripttest::RecordingHook(id, sender, position);
}

scripttest::Outcome RunDeclaring(const std::string& text, bool compiled, const TDeclaring& plan, uint32_t quiet) {
  TDeclaring declaring = plan;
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

TEST(GeneralCallCostsDeclaringHost, MatchTheTokenWalk) {
  const std::vector<TDeclaring> plans = {
      {{3}, {"EXTRA"}},
      {{2, 30, 200}, {"P", "NEW1", "S"}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, {"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8"}},
      {{4, 60}, {"HOSTLEN", "QS"}, true},
  };
  for (const char* text : {kQuicksort, kLevels, kExitAndRaise, kOutOfRangeCaught})
    for (const TDeclaring& plan : plans)
      for (const uint32_t quiet : {0u, 3u, 50u}) {
        const scripttest::Outcome a = RunDeclaring(text, true, plan, quiet);
        const scripttest::Outcome b = RunDeclaring(text, false, plan, quiet);
        scripttest::ExpectSameOutcome(a, b, std::string(text) + " declaring at " + std::to_string(plan.at[0]) +
                                                " quiet " + std::to_string(quiet));
      }
}

}  // namespace
