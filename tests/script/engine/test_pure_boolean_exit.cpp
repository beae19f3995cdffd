// Script functions of LONGINT and BOOLEAN values, and functions left by exit, which compiled
// expressions work out on plain integers. Each program runs with every compiled form on and as
// the plain token walk, unhooked and under a hook that skips statements, stops the run inside
// the functions (with a stop, a run-time error or exit) and records position and Depth at every
// call; both runs must agree on lines, variables, error code and position, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::Comparison;
using scripttest::Outcome;
using scripttest::RunSetup;
using scripttest::TokenWalkCase;

constexpr int32_t kDeep = 2147483647;

void ExpectSameBothWays(const std::string& text, RunSetup s) {
  const std::string where = text + "\n depth " + std::to_string(s.maxDepth) + " stop at " +
                            std::to_string(s.stopAt) + " code " + std::to_string(s.stopCode) + " quiet " +
                            std::to_string(s.quiet) + (s.hooked ? "" : " no hook");
  s.compiled = true;
  const Outcome a = scripttest::RunRecorded(text, s);
  s.compiled = false;
  const Outcome b = scripttest::RunRecorded(text, s);
  scripttest::ExpectSameOutcome(a, b, where);
}

const TokenWalkCase kPrograms[] = {
    // A BOOLEAN function as an if statement's condition, in a loop and with not/and/or.
    {"var i, s: Longint; function IsEven(k: Longint): Boolean; begin Result := k mod 2 = 0 end; "
     "begin for i := 1 to 40 do if IsEven(i) then s := s + 1 else s := s - 2; "
     "if IsEven(s) and not IsEven(s + 1) or IsEven(3) then s := s * 3; "
     "for i := 9 downto 1 do if not IsEven(i) or (i > 7) and IsEven(i) then s := s - i; "
     "Writeln(IntToStr(s)) end.",
     0},
    // BOOLEAN parameters and results passed between functions; not not; BOOLEAN slots written.
    {"var i, s: Longint; function Sel(b: Boolean; k: Longint): Longint; begin if b then Result := k "
     "else Result := -k end; "
     "function Odd3(k: Longint): Boolean; begin Result := not (k mod 3 = 0) and (k > 1) or not not (k > 100) end; "
     "function Both(a, b: Boolean): Boolean; begin a := a and not b; Result := a or (Result and b) end; "
     "function G(k: Longint): Longint; begin Result := Sel(Odd3(k), k) + Sel(not Odd3(k + 1), 2); "
     "if Both(Odd3(k), k > 4) then Result := Result * 2 end; "
     "begin for i := 1 to 30 do s := s + G(i); Writeln(IntToStr(s)) end.",
     0},
    // exit: in a block inside a branch, as a branch of one statement with an else, at the end.
    {"var i, s: Longint; function Clamp(k: Longint): Longint; begin if k > 50 then begin Result := 50; exit "
     "end; Result := k end; "
     "function E(k: Longint): Longint; begin Result := 1; begin if k < 10 then begin begin Result := 2; "
     "if k < 5 then exit else Result := 3 end; Result := Result + 1 end end; if k > 20 then exit; "
     "Result := k * 2; exit end; "
     "begin for i := 1 to 120 do s := s + Clamp(i mod 100) + E(i mod 30); Writeln(IntToStr(s)) end.",
     0},
    // exit leaving a BOOLEAN function, recursion with exit in the callee.
    {"var i, s: Longint; function Ev(n: Longint): Boolean; begin Result := n <= 0; if Result then exit; "
     "Result := not Ev(n - 1) end; "
     "function R(n: Longint): Longint; begin if n <= 0 then exit; Result := R(n - 1) + n; "
     "if Result > 300 then begin Result := 300; exit end; Result := Result + 1 end; "
     "begin for i := 0 to 25 do begin if Ev(i) then s := s + R(i) else s := s - 1 end; "
     "Writeln(IntToStr(s)) end.",
     0},
    // A division by zero inside a BOOLEAN function, caught by the caller and not caught.
    {"var i, s: Longint; function Z(k: Longint): Boolean; begin if k > 3 then exit; Result := 10 div (k - 2) > 2 end; "
     "begin for i := 1 to 6 do try if Z(i) then s := s + 1 except s := s - 10 end; "
     "Writeln(IntToStr(s)); if Z(2) then s := 0 end.",
     0},
    // Conditions of if statements in lists calling functions that write the caller's variables,
    // with and/or and a branch of its own block; one left by exit.
    {"var i, s, g: Longint; function Bump(k: Longint): Boolean; begin g := g + k; if g > 90 then begin "
     "g := 0; exit end; Result := g mod 2 = 0 end; "
     "begin for i := 1 to 30 do begin if Bump(i) and (i > 3) then s := s + g else begin s := s - 1; g := g + 1 end; "
     "s := s + g mod 7; if not Bump(1) or (s > 50) then s := s - 2 end; Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
     0},
    // BOOLEAN literals, and comparisons of BOOLEAN values (left to the general path).
    {"var i, s: Longint; function T(k: Longint): Boolean; begin Result := true; if k > 2 then Result := false; "
     "if Result = (k > 1) then exit end; "
     "begin for i := 1 to 5 do if T(i) then s := s + i; Writeln(IntToStr(s)) end.",
     0},
};

// A division by zero that nothing catches ends the run with its error.
TEST(PureBooleanExit, MatchTheTokenWalk) {
  for (const TokenWalkCase& c : kPrograms) {
    if (std::string(c.text).find("if Z(2)") != std::string::npos) {
      scripttest::CompareBothWays(c.text, Comparison{}, nullptr);
      continue;
    }
    scripttest::ExpectTheTokenWalksResult(c, Comparison{.quiets = {0, 1, 3}});
  }
}

// Every program under hooks that stop the run inside the functions, with each answer.
TEST(PureBooleanExit, HookStopsInsideTheFunctions) {
  for (const TokenWalkCase& c : kPrograms) {
    ExpectSameBothWays(c.text, {.hooked = false, .maxDepth = kDeep});
    for (const uint32_t quiet : {0u, 2u, 7u}) {
      for (const int32_t stopAt : {1000000, 1, 2, 3, 4, 6, 11, 37, 120}) {
        for (const uint16_t code : {uint16_t{255}, uint16_t{ECustomError}, uint16_t{EExitCommand}}) {
          if (stopAt == 1000000 && code != 255) continue;
          ExpectSameBothWays(c.text, {.maxDepth = kDeep, .stopAt = stopAt, .stopCode = code, .quiet = quiet});
        }
      }
    }
  }
}

// Recursions of a BOOLEAN function and of one left by exit, at every nesting limit around the
// ones they need.
TEST(PureBooleanExit, RecursionToTheNestingLimit) {
  const char* const texts[] = {
      "var r: Longint; function Ev(n: Longint): Boolean; begin Result := n <= 0; if Result then exit; "
      "if n mod 3 = 0 then begin Result := not Ev(n - 1) end else Result := not Ev(n - 1) end; "
      "begin if Ev(60) then r := 1 else r := 2; Writeln(IntToStr(r)) end.",
      "var r: Longint; function Rc(n: Longint): Longint; begin if n <= 0 then begin Result := 7; exit end; "
      "Result := Rc(n - 1) + 1; if n > 1000 then exit; Result := Result * 2 mod 1000 end; "
      "begin r := Rc(60); Writeln(IntToStr(r)) end.",
  };
  std::vector<int32_t> limits;
  for (int32_t depth = 170; depth <= 200; ++depth) limits.push_back(depth);
  for (const char* text : texts) {
    scripttest::ExpectTheTokenWalksResultAtLimits(text, limits, Comparison{.stops = {-1, 0, 150, 299}});
    for (int32_t depth = 176; depth <= 196; depth += 4)
      for (const uint32_t quiet : {0u, 3u})
        for (const int32_t stopAt : {1000000, 150, 299})
          ExpectSameBothWays(text, {.maxDepth = depth, .stopAt = stopAt, .quiet = quiet});
  }
}

}  // namespace
