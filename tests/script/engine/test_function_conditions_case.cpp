// Functions of LONGINT numbers whose bodies hold case statements, called from if conditions,
// loop conditions and assignments. Their calls are worked out on plain integers, the case
// statements with them: each program runs compiled and as the plain token walk, unhooked and
// under a hook that records the position and Depth of every call, skips statements, stops the
// run (stop, a run-time error a try catches, exit) or runs a script procedure as the script
// window's events do; both runs must give the same lines, variables, error and position, hook
// calls and Depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::Outcome;
using scripttest::RunSetup;

void ExpectSameBothWays(const std::string& text, RunSetup s) { scripttest::ExpectTheTokenWalksOutcome(text, s); }

constexpr int32_t kDeep = 2147483647;

struct Case {
  const char* what;
  const char* text;
  int32_t maxDepth;
};

const Case kCases[] = {
    {"month lengths in an if condition of a loop, an if in a branch taking its else",
     "function MonthLen(y, m: Longint): Longint; begin case m of 2: if ((y mod 4 = 0) and (y mod 100 <> 0)) or "
     "(y mod 400 = 0) then Result := 29 else Result := 28; 4, 6, 9, 11: Result := 30 else Result := 31 end end; "
     "var y, m, d, i, t: Longint; begin y := 1999; m := 1; d := 1; for i := 1 to 800 do begin d := d + 1; "
     "if d > MonthLen(y, m) then begin d := 1; m := m + 1; if m > 12 then begin m := 1; y := y + 1 end end; "
     "t := t + d end; Writeln(IntToStr(y) + ' ' + IntToStr(m) + ' ' + IntToStr(d) + ' ' + IntToStr(t)) end.",
     kDeep},
    {"no branch matches and no else: RESULT stays as made",
     "function F(n: Longint): Longint; begin Result := 5; case n of 1: Result := 10; 2, 3: Result := 20 end; "
     "Result := Result + 1 end; var i, s: Longint; begin for i := 0 to 6 do if F(i) > 6 then s := s + F(i) "
     "else s := s - 1; Writeln(IntToStr(s)) end.",
     kDeep},
    {"a label repeated in a later branch, negative and hex labels, an else followed by ;",
     "function F(n: Longint): Longint; begin case n - 3 of -2: Result := 1; $10, -1: Result := 2; -1, 0: "
     "Result := 3; else Result := n * 7; end end; var i, s: Longint; begin for i := -2 to 25 do "
     "if F(i) <> 0 then s := s * 3 + F(i) mod 1000; Writeln(IntToStr(s)) end.",
     kDeep},
    {"block branches, a case inside a block branch skipped and run, a while loop in a branch",
     "function G(a, b: Longint): Longint; var k: Longint; begin case a mod 4 of 0: begin Result := b; "
     "case b mod 3 of 0: begin Result := Result + 1 end; 1: Result := Result - 2 else begin Result := 9 end "
     "end end; 1, 2: begin k := 0; while k < b mod 5 do begin k := k + 1; Result := Result + k end end "
     "else if b > 3 then begin Result := 4 end else Result := -b end end; "
     "var i, s: Longint; begin for i := 1 to 40 do if G(i, i * 3) > G(i + 1, i) then s := s + G(i, 2) "
     "else s := s - 1; Writeln(IntToStr(s)) end.",
     kDeep},
    {"a range label: left to the general path",
     "function F(n: Longint): Longint; begin case n of 1..3: Result := 1 else Result := 2 end end; "
     "var i, s: Longint; begin for i := 0 to 5 do if F(i) = 1 then s := s + i; Writeln(IntToStr(s)) end.",
     kDeep},
    {"a case as an if's only statement, a BOOLEAN selector",
     "function F(n: Longint): Longint; var b: Boolean; begin Result := 0; if n > 2 then case n of 3: Result := 1; "
     "4: Result := 2 end; b := n > 4; case b of True: Result := Result + 10 else Result := Result - 1 end end; "
     "var i, s: Longint; begin for i := 0 to 6 do if F(i) > 0 then s := s + F(i); Writeln(IntToStr(s)) end.",
     kDeep},
    {"exit inside a branch, a division by zero in a branch caught by the caller",
     "function F(n: Longint): Longint; begin Result := 1; case n mod 5 of 0: exit; 1: Result := 100 div (n - 11) "
     "else begin Result := n; exit end end; Result := -1 end; var i, s: Longint; begin for i := 0 to 20 do "
     "try if F(i) > 0 then s := s + i else s := s - 1 except s := s + 1000 end; Writeln(IntToStr(s)) end.",
     kDeep},
    {"a division by zero in a branch, in a while condition, not caught",
     "function F(n: Longint): Longint; begin case n of 7: Result := 5 div (n - 7) else Result := n end end; "
     "var i: Longint; begin i := 0; while F(i) < 100 do i := i + 1; Writeln(IntToStr(i)) end.",
     kDeep},
    {"a division by zero in the selector",
     "function F(n: Longint): Longint; begin case 10 div (n - 4) of 0: Result := 1; 1, 2: Result := 2 "
     "else Result := 3 end end; var i, s: Longint; begin for i := 0 to 6 do if F(i) > 1 then s := s + i; "
     "Writeln(IntToStr(s)) end.",
     kDeep},
    {"a recursion through case branches",
     "function S(n: Longint): Longint; begin case n mod 3 of 0: if n = 0 then Result := 0 else "
     "Result := S(n - 1) + 1; 1: begin Result := S(n - 1) - 1 end else Result := S(n - 1) * 2 mod 1000 end end; "
     "var r: Longint; begin if S(40) > 3 then r := S(41) else r := -S(39); Writeln(IntToStr(r)) end.",
     kDeep},
    {"a recursion through case branches past the nesting limit",
     "function S(n: Longint): Longint; begin case n mod 2 of 0: if n = 0 then Result := 0 else "
     "Result := S(n - 1) + 1 else begin Result := S(n - 1) end end end; "
     "var r: Longint; begin r := 1; if S(300) > r then r := 2; Writeln(IntToStr(r)) end.",
     600},
};

class FunctionConditionsCase : public ::testing::TestWithParam<Case> {};

TEST_P(FunctionConditionsCase, MatchTheTokenWalk) {
  const Case& c = GetParam();
  ExpectSameBothWays(c.text, {.hooked = false, .maxDepth = c.maxDepth});
  for (const uint32_t quiet : {0u, 1u, 3u, 7u, 4096u}) {
    for (const int32_t stopAt : {1000000, 1, 2, 3, 10, 57, 400, 1201}) {
      for (const uint16_t code : {uint16_t{255}, uint16_t{ECustomError}, uint16_t{EExitCommand}}) {
        if (stopAt == 1000000 && code != 255) continue;
        ExpectSameBothWays(c.text, {.maxDepth = c.maxDepth, .stopAt = stopAt, .stopCode = code, .quiet = quiet});
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FunctionConditionsCase, ::testing::ValuesIn(kCases));

// A recursion through case branches under every nesting limit around the one it needs: the
// depth error where the token walk meets it, unhooked, hooked and stopped deep inside.
TEST(FunctionConditionsCaseDepth, MatchTheTokenWalkNearTheLimit) {
  const std::string text =
      "function S(n: Longint): Longint; begin case n mod 3 of 0: if n = 0 then Result := 0 else "
      "Result := S(n - 1) + 1; 1: begin Result := S(n - 1) - 1 end else Result := S(n - 1) end end; "
      "var r: Longint; begin r := 3; if S(30) > r then r := 1; Writeln(IntToStr(r)) end.";
  for (int32_t depth = 80; depth <= 100; ++depth) {
    ExpectSameBothWays(text, {.hooked = false, .maxDepth = depth});
    for (const uint32_t quiet : {0u, 3u, 4096u})
      for (const int32_t stopAt : {1000000, 50, 120})
        ExpectSameBothWays(text, {.maxDepth = depth, .stopAt = stopAt, .quiet = quiet});
  }
  scripttest::ExpectTheTokenWalksResultAtSmallLimits(
      "function F(n: Longint): Longint; begin case n of 1: begin Result := 1 end else Result := 2 end end; "
      "var i, s: Longint; begin for i := 0 to 3 do if F(i) > 1 then begin s := s + 1 end; Writeln(IntToStr(s)) end.");
}

// The hook runs a script procedure at every call that changes the globals passed to the
// function and calls it too, while a call of it is under way; one handler fails.
TEST(FunctionConditionsCaseEvents, MatchTheTokenWalk) {
  for (const std::string& text : {
           std::string("var m, g, i, s: Longint; function L(k: Longint): Longint; begin case k of 2: Result := 28; "
                       "4, 6, 9, 11: Result := 30 else Result := 31 end end; procedure OnHook; begin "
                       "m := m mod 12 + 1; g := g + L(m) end; begin m := 1; for i := 1 to 30 do "
                       "if i mod 31 < L(m) then s := s + m; Writeln(IntToStr(s) + ' ' + IntToStr(g)) end."),
           std::string("var m, g, i, s: Longint; function L(k: Longint): Longint; begin case k of 2: Result := 28; "
                       "4, 6: Result := 30 else Result := 100 div (k - 12) end end; procedure OnHook; begin "
                       "m := m mod 12 + 1; g := g + L(m) end; begin m := 1; for i := 1 to 30 do "
                       "if L(m) > 29 then s := s + m; Writeln(IntToStr(s) + ' ' + IntToStr(g)) end."),
       }) {
    for (const uint32_t quiet : {0u, 1u, 7u, 50u})
      ExpectSameBothWays(text, {.maxDepth = 1000, .stopAt = 1000000, .quiet = quiet, .event = "ONHOOK"});
  }
}

// Dates put together as text beside the month-length test, under small string limits: the
// error where the text outgrows the limit, its position and the globals, as the token walk.
TEST(FunctionConditionsCaseStrings, MatchTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      "function MonthLen(y, m: Longint): Longint; begin case m of 2: if y mod 4 = 0 then Result := 29 else "
      "Result := 28; 4, 6, 9, 11: Result := 30 else Result := 31 end end; var y, m, d, i: Longint; s, t: string; "
      "begin y := 1999; m := 1; d := 25; for i := 1 to 40 do begin s := IntToStr(y) + '-' + IntToStr(m) + '-' + "
      "IntToStr(d); d := d + 1; if d > MonthLen(y, m) then begin d := 1; m := m + 1; t := t + s end end; "
      "Writeln(s + t) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {6, 9, 10, 21, 40});
}

}  // namespace
