// Functions of LONGINT numbers only, which compiled expressions work out on plain integers,
// under a line hook. Each program runs with every compiled form on and as the plain token walk,
// under a hook that records the position and Depth of every call, asks to be skipped for a
// number of statements after each call, stops the run at its n-th call (with a stop, a run-time
// error that a try statement catches, or exit) or runs a script procedure as the script
// window's events do; both runs must give the same hook calls, lines, variables, error code and
// position, and Depth afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::Outcome;
using scripttest::RunSetup;

void ExpectSameBothWays(const std::string& text, RunSetup s) {
  const std::string where = text + "\n depth " + std::to_string(s.maxDepth) + " stop at " +
                            std::to_string(s.stopAt) + " code " + std::to_string(s.stopCode) + " quiet " +
                            std::to_string(s.quiet) + (s.hooked ? "" : " no hook") +
                            (s.event.empty() ? "" : " event " + s.event);
  s.compiled = true;
  const Outcome a = scripttest::RunRecorded(text, s);
  s.compiled = false;
  const Outcome b = scripttest::RunRecorded(text, s);
  scripttest::ExpectSameOutcome(a, b, where);
}

constexpr int32_t kDeep = 2147483647;

struct Case {
  const char* what;
  const char* text;
  int32_t maxDepth;
};

const Case kCases[] = {
    {"recursion of two calls",
     "var r: Longint; function Fib(n: Longint): Longint; begin if n < 2 then Result := n else "
     "Result := Fib(n - 1) + Fib(n - 2) end; begin r := Fib(13); Writeln(IntToStr(r)) end.",
     1000},
    {"recursion to depth 400 in a loop",
     "var i, r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin for i := 1 to 3 do r := (r + S(400)) mod 100000; "
     "Writeln(IntToStr(r)) end.",
     kDeep},
    {"recursion past the nesting limit",
     "var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
     "Result := n + S(n - 1) end; begin r := S(400); Writeln(IntToStr(r)) end.",
     700},
    {"calls in expressions of loops, branches of begin blocks and of nested ifs skipped",
     "var i, s: Longint; function F(n: Longint): Longint; begin if n >= 2 then Result := F(n - 1) + F(n - 2) * 2 "
     "else if n = 0 then begin Result := 1 end else begin Result := 3 end end; "
     "function G(a, b: Longint): Longint; begin if a < 1 then if b = 0 then begin Result := 7 end else "
     "begin Result := b end; if a >= 1 then begin a := a - 1; Result := G(a, b + 1) + (a mod 3) end end; "
     "begin for i := 1 to 30 do s := (s + F(i mod 7) - G(i mod 5, i) * 3) mod 100000; i := 0; "
     "while i < 20 do begin i := i + 1; if F(i mod 4) > 2 then s := s + G(2, i) end; Writeln(IntToStr(s)) end.",
     kDeep},
    {"blocks as statements, calls in conditions and arguments",
     "var i, s: Longint; function H(a, b: Longint): Longint; begin begin Result := a * 3 - b; "
     "begin b := b div 2 end end; if a > 0 then if (b > 1) and (H(a - 1, b) > Result) or (a = 5) then "
     "Result := Result + 1; "
     "if a > 0 then Result := Result + H(a - 1, H(0, b)) mod 7 end; "
     "begin for i := 1 to 12 do begin s := s + H(i mod 4, i); if H(2, s mod 9) > 3 then s := s - 1 end; "
     "Writeln(IntToStr(s)) end.",
     kDeep},
    {"a division by zero deep in a recursion",
     "var r: Longint; function D(n: Longint): Longint; begin if n = 0 then Result := 100 div n else "
     "Result := D(n - 1) + 1 end; begin r := 5; r := D(60); Writeln(IntToStr(r)) end.",
     kDeep},
    {"a division by zero caught in the caller",
     "var r, k: Longint; function D(n: Longint): Longint; begin if n = 0 then Result := 100 div n else "
     "Result := D(n - 1) + 1 end; begin for k := 1 to 3 do try r := r + D(20 + k) except r := r - 1 end; "
     "Writeln(IntToStr(r)) end.",
     kDeep},
    {"calls caught in the caller, a run-time error from the hook among them",
     "var r, k: Longint; function Fib(n: Longint): Longint; begin if n < 2 then Result := n else "
     "Result := Fib(n - 1) + Fib(n - 2) end; begin for k := 1 to 4 do try r := r + Fib(9 + k) except "
     "r := r - 1000 end; Writeln(IntToStr(r)) end.",
     kDeep},
};

class PureCallsHooked : public ::testing::TestWithParam<Case> {};

TEST_P(PureCallsHooked, MatchTheTokens) {
  const Case& c = GetParam();
  ExpectSameBothWays(c.text, {.hooked = false, .maxDepth = c.maxDepth});
  // Without a stop a run ends by itself; one that would not is stopped at 10^6 calls.
  for (const uint32_t quiet : {0u, 1u, 3u, 7u, 4096u}) {
    for (const int32_t stopAt : {1000000, 1, 2, 3, 10, 57, 400, 1201, 5000}) {
      for (const uint16_t code : {uint16_t{255}, uint16_t{ECustomError}, uint16_t{EExitCommand}}) {
        if (stopAt == 1000000 && code != 255) continue;
        ExpectSameBothWays(c.text, {.maxDepth = c.maxDepth, .stopAt = stopAt, .stopCode = code, .quiet = quiet});
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, PureCallsHooked, ::testing::ValuesIn(kCases));

// A recursion under every nesting limit around the one it needs, ending with the depth error
// below it; the hook asked at a few strides, and stopping the run deep inside.
TEST(PureCallsHookedDepth, MatchTheTokensNearTheLimit) {
  const std::string text =
      "var r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else "
      "if n mod 3 = 0 then begin Result := n + S(n - 1) end else Result := S(n - 1) - 1 end; "
      "begin r := S(60); Writeln(IntToStr(r)) end.";
  for (int32_t depth = 176; depth <= 192; ++depth) {
    ExpectSameBothWays(text, {.hooked = false, .maxDepth = depth});
    for (const uint32_t quiet : {0u, 3u, 4096u})
      for (const int32_t stopAt : {1000000, 150, 299})
        ExpectSameBothWays(text, {.maxDepth = depth, .stopAt = stopAt, .quiet = quiet});
  }
}

// The hook runs a script procedure at every call that calls the same functions again, while a
// call of them is under way (as the script window's events run a script's handlers).
TEST(PureCallsHookedEvents, MatchTheTokens) {
  for (const std::string& text : {
           std::string("var r, g: Longint; function Fib(n: Longint): Longint; begin if n < 2 then Result := n else "
                       "Result := Fib(n - 1) + Fib(n - 2) end; procedure OnHook; begin g := g + Fib(4) end; "
                       "begin r := Fib(11); Writeln(IntToStr(r) + ' ' + IntToStr(g)) end."),
           // a handler that fails: its error is the hook's answer
           std::string("var r, g: Longint; function Fib(n: Longint): Longint; begin if n < 2 then Result := n else "
                       "Result := Fib(n - 1) + Fib(n - 2) end; procedure OnHook; begin g := g + Fib(3); "
                       "if g > 300 then g := g div (g - g) end; begin r := Fib(12); Writeln(IntToStr(r)) end."),
       }) {
    for (const uint32_t quiet : {0u, 7u, 50u})
      ExpectSameBothWays(text, {.maxDepth = 1000, .stopAt = 1000000, .quiet = quiet, .event = "ONHOOK"});
  }
}

}  // namespace
