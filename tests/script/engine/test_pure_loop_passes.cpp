// Calls of LONGINT and BOOLEAN functions whose bodies hold loops (or that reach themselves
// again), made by whole loop passes on plain integers: in assignments, in if conditions and in
// the statements of an if's branches, of for, while and repeat loops. Where such a call fails
// (a division by zero, the nesting limit, a turn of the hook the quiet countdown does not
// answer) the pass stops before its statement and the general path runs it. Each program runs
// with every compiled form on and as the plain token walk, unhooked, under hooks that skip
// statements and stop the run at many calls, and at small nesting limits; both runs must agree
// on lines, variables, error code and position, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::Comparison;
using scripttest::TokenWalkCase;

#define GCD                                                                                               \
  "function Gcd(a, b: Longint): Longint; var t: Longint; "                                                \
  "begin while b <> 0 do begin t := a mod b; a := b; b := t end; Result := a end; "
#define IS_PRIME                                                                                          \
  "function IsPrime(n: Longint): Boolean; var d: Longint; begin Result := n > 1; d := 2; "                \
  "while d * d <= n do begin if n mod d = 0 then begin Result := False; exit end; d := d + 1 end end; "

const TokenWalkCase kPrograms[] = {
    // The benchmark's shapes, and arguments of several shapes: variables, literals, sums,
    // products, negative values, another such call.
    {"var i, s: Longint; " GCD "begin for i := 1 to 40 do s := s + Gcd(i, 36); Writeln(IntToStr(s)) end.", 0},
    {"var i, c: Longint; " IS_PRIME "begin for i := 1 to 60 do if IsPrime(i) then c := c + 1; "
     "Writeln(IntToStr(c)) end.",
     0},
    {"var i, j, s: Longint; " GCD "begin j := 7; for i := -12 to 30 do s := s + Gcd(i + 1, j * 6) - Gcd(36, i) "
     "+ Gcd(-i, 4) * 3 + Gcd(Gcd(i, 60), 18 + j); Writeln(IntToStr(s)) end.",
     0},
    // The call alone as the value, a BOOLEAN target, an else part, conditions of several calls.
    {"var i, s, g: Longint; bb: Boolean; " GCD IS_PRIME
     "begin for i := 1 to 45 do begin g := Gcd(i, 30); bb := IsPrime(i + 2); "
     "if bb and IsPrime(i) then s := s + 1000 else if not IsPrime(g) then s := s + g else s := s - 1 end; "
     "Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
     0},
    // Calls in the statements of an if's branches, one branch a block of several statements.
    {"var i, s, u: Longint; " GCD "begin for i := 1 to 40 do if i mod 3 = 0 then s := s + Gcd(i, 12) else "
     "begin u := u + 1; s := s - Gcd(i * 2, 20); u := u + Gcd(u, 4) end; Writeln(IntToStr(s) + ' ' + IntToStr(u)) end.",
     0},
    // While and repeat loops.
    {"var i, s: Longint; " GCD IS_PRIME "begin i := 1; while i < 50 do begin s := s + Gcd(i, 42); "
     "if IsPrime(i) then s := s + 7; i := i + 1 end; repeat s := s - Gcd(i, 10); i := i - 3 until i < 4; "
     "Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     0},
    // Nested loops, the inner one's passes entered again at every outer pass.
    {"var i, j, s: Longint; " GCD "begin for j := 1 to 6 do for i := 1 to 15 do s := s + Gcd(i, j) * j; "
     "for j := 1 to 4 do begin i := 0; while i < 9 do begin i := i + 1; s := s + Gcd(j, i) end end; "
     "Writeln(IntToStr(s)) end.",
     0},
    // A recursion without a loop, one with a loop, and two functions reaching each other.
    {"var i, s: Longint; function Tri(n: Longint): Longint; begin if n > 0 then Result := Tri(n - 1) + n end; "
     "function R(n: Longint): Longint; var k: Longint; begin while k < 2 do begin k := k + 1; "
     "if n > 0 then Result := Result + R(n - 1) + k end end; "
     "function Ev(n: Longint): Boolean; forward; "
     "function Od(n: Longint): Boolean; begin if n = 0 then Result := False else Result := Ev(n - 1) end; "
     "function Ev(n: Longint): Boolean; begin if n = 0 then Result := True else Result := Od(n - 1) end; "
     "begin for i := 0 to 12 do begin s := s + Tri(i) + R(i mod 6); if Ev(i) then s := s + 1 end; "
     "Writeln(IntToStr(s)) end.",
     0},
    // exit inside a loop, in a function of several loops and locals.
    {"var i, s: Longint; function Find(n: Longint): Longint; var k, j: Longint; begin "
     "while j < 3 do j := j + 1; while k < 100 do begin if k * 7 mod 11 = n mod 11 then begin "
     "Result := k + j; exit end; k := k + 1 end; Result := -1 end; "
     "begin for i := -5 to 30 do s := s + Find(i); Writeln(IntToStr(s)) end.",
     0},
    // A division by zero in the called body: at the first pass, at a later one, never.
    {"var i, s: Longint; function D(n: Longint): Longint; var k: Longint; begin while k < 3 do begin "
     "Result := Result + 100 div (n - 5); k := k + 1 end end; "
     "begin for i := 5 to 9 do s := s + D(i); Writeln(IntToStr(s)) end.",
     EDivideByZero},
    {"var i, s: Longint; function D(n: Longint): Longint; var k: Longint; begin while k < 3 do begin "
     "Result := Result + 100 div (n - 5); k := k + 1 end end; "
     "begin for i := 1 to 9 do s := s + D(i); Writeln(IntToStr(s)) end.",
     EDivideByZero},
    {"var i, s: Longint; function D(n: Longint): Longint; var k: Longint; begin while k < 3 do begin "
     "Result := Result + 100 div (n - 50); k := k + 1 end end; "
     "begin for i := 1 to 9 do s := s + D(i); Writeln(IntToStr(s)) end.",
     0},
    // ... in a condition, in a branch, in a while loop's pass, in the second call of a statement.
    {"var i, c: Longint; function P(n: Longint): Boolean; var k: Longint; begin while k < 2 do begin "
     "Result := 60 mod (n - 7) = 0; k := k + 1 end end; "
     "begin for i := 1 to 12 do if P(i) then c := c + 1; Writeln(IntToStr(c)) end.",
     EDivideByZero},
    {"var i, s: Longint; " GCD "function D(n: Longint): Longint; var k: Longint; begin while k < 2 do begin "
     "Result := Result + 10 div (n - 6); k := k + 1 end end; "
     "begin for i := 1 to 9 do if i > 2 then begin s := s + 1; s := s + Gcd(i, 4) + D(i) end; Writeln(IntToStr(s)) end.",
     EDivideByZero},
    {"var i, s: Longint; " GCD "function D(n: Longint): Longint; var k: Longint; begin while k < 2 do begin "
     "Result := Result + 10 div (n - 6); k := k + 1 end end; "
     "begin i := 0; while i < 9 do begin i := i + 1; s := s + Gcd(i, 8) + D(i) end; Writeln(IntToStr(s)) end.",
     EDivideByZero},
    // ... caught inside the loop's body.
    {"var i, s: Longint; function D(n: Longint): Longint; var k: Longint; begin while k < 2 do begin "
     "Result := Result + 10 div (n mod 4); k := k + 1 end end; "
     "begin for i := 1 to 12 do try s := s + D(i); except s := s - 100 end; Writeln(IntToStr(s)) end.",
     0},
    // A statement that also calls a function with an effect, beside one that writes a global.
    {"var i, s, n: Longint; " GCD "function Bump(k: Longint): Longint; begin n := n + 1; Result := k + n end; "
     "begin for i := 1 to 20 do begin s := s + Gcd(i, 12) + Bump(i); s := s + Bump(Gcd(i, 8)) end; "
     "Writeln(IntToStr(s) + ' ' + IntToStr(n)) end.",
     0},
    // Direct library calls beside the call, an element target (out of range at the end), a
    // case selector, a loop condition.
    {"var i, s: Longint; txt: string; arr: array of Longint; " GCD IS_PRIME
     "begin txt := 'abc'; SetArrayLength(arr, 20); for i := 1 to 25 do begin "
     "if (Length(txt) > 2) and IsPrime(i) then s := s + Length(IntToStr(i)); arr[i] := Gcd(i, 24) end; "
     "Writeln(IntToStr(s)) end.",
     EOutOfRange},
    {"var i, s, k: Longint; " GCD IS_PRIME
     "begin for i := 1 to 30 do case Gcd(i, 12) of 1: s := s + 1; 2, 3: s := s + 5; else s := s + 100 end; "
     "for i := 1 to 5 do begin k := i * 6; while not IsPrime(k) do k := k + 1; s := s + k end; "
     "Writeln(IntToStr(s)) end.",
     0},
    // Wrap-around of LONGINT values and the lowest LONGINT divided by -1.
    {"var i, s, m: Longint; function P(a, b: Longint): Longint; var k: Longint; begin Result := 1; "
     "while k < 4 do begin Result := Result * 65521 + a div b + a mod b; k := k + 1 end end; "
     "begin m := -2147483647 - 1; for i := -4 to 4 do if i <> 0 then s := s + P(m, -1) + P(m + i, i) + "
     "P(2147483647, i); Writeln(IntToStr(s)) end.",
     0},
};

// A hook's stops at many of its calls, under countdowns short and long: the passes stop
// before a call's statement wherever the countdown runs out inside the call.
const Comparison kHookedRuns{.maxDepth = 200,
                             .quiets = {0u, 1u, 3u, 7u, 40u, 300u, 5000u},
                             .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377}};

TEST(PureLoopPasses, MatchTheTokenWalk) {
  for (const TokenWalkCase& c : kPrograms) scripttest::ExpectTheTokenWalksResult(c, kHookedRuns);
}

// Recursion through bodies with loops, called from a loop's own statements and from an if's
// branches (a level deeper), at every nesting limit around the ones they need.
TEST(PureLoopPasses, NestingLimitsSwept) {
  const char* texts[] = {
      "var i, s: Longint; function Deep(n: Longint): Longint; var k: Longint; begin while k < 1 do begin "
      "k := k + 1; if n > 0 then Result := Deep(n - 1) + 1 end end; "
      "begin for i := 1 to 12 do s := s + Deep(i); Writeln(IntToStr(s)) end.",
      "var i, s: Longint; function Deep(n: Longint): Longint; var k: Longint; begin while k < 1 do begin "
      "k := k + 1; if n > 0 then Result := Deep(n - 1) + 1 end end; "
      "begin for i := 1 to 12 do if i mod 2 = 0 then s := s + Deep(i) else s := s - Deep(i div 2); "
      "Writeln(IntToStr(s)) end.",
      "var i, c: Longint; function Deep(n: Longint): Boolean; var k: Longint; begin while k < 1 do begin "
      "k := k + 1; if n > 0 then Result := not Deep(n - 1) end end; "
      "begin i := 0; while i < 12 do begin i := i + 1; if Deep(i) then c := c + i end; Writeln(IntToStr(c)) end.",
  };
  std::vector<int32_t> limits;
  for (int32_t depth = 2; depth <= 20; ++depth) limits.push_back(depth);
  for (const char* text : texts)
    scripttest::ExpectTheTokenWalksResultAtLimits(text, limits,
                                                  Comparison{.quiets = {0, 3, 5000}, .stops = {-1, 0, 20, 150}});
}

// A call whose loop never ends (from the fourth on), stopped by the hook: made by a pass, it
// gives up where the countdown runs out, and the general path asks the hook inside it.
TEST(PureLoopPasses, EndlessCallStoppedByTheHook) {
  const char* texts[] = {
      "var i, s: Longint; function Spin(n: Longint): Longint; var k: Longint; begin "
      "while (n >= 4) or (k < 5) do begin k := k + 1; if k > 1000000 then k := 0 end; Result := k end; "
      "begin for i := 1 to 6 do s := s + Spin(i) end.",
      "var i, s: Longint; function Spin(n: Longint): Boolean; var k: Longint; begin "
      "while (n >= 4) or (k < 5) do begin k := k + 1; if k > 1000000 then k := 0 end end; "
      "begin i := 0; while i < 6 do begin i := i + 1; if Spin(i) then s := s + 1 end end.",
  };
  for (const char* text : texts)
    for (const uint16_t code : {uint16_t{255}, uint16_t{ECustomError}})
      for (const uint32_t quiet : {0u, 5u, 300u, 5000u})
        for (const int32_t stopAt : {1, 4, 30}) {
          scripttest::RunSetup s{.maxDepth = 200, .stopAt = stopAt, .stopCode = code, .quiet = quiet};
          const scripttest::Outcome a = scripttest::RunRecorded(text, s);
          s.compiled = false;
          s.tokensOnly = true;
          const scripttest::Outcome b = scripttest::RunRecorded(text, s);
          scripttest::ExpectSameOutcome(a, b, std::string(text) + " stop at " + std::to_string(stopAt) +
                                                  " quiet " + std::to_string(quiet));
        }
}

// A hook that runs a script procedure at its calls, as the script window's events do: it frees
// objects (values parked while references may live) and calls the functions itself.
TEST(PureLoopPasses, HookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TA = class x: Longint; end; var p: TA; i, s, e: Longint;\n" GCD
      "procedure OnHook; begin e := e + 1; if e mod 5 = 0 then begin p.Free; p := TA.Create end;\n"
      "s := s + Gcd(e, 6) end;\n"
      "begin p := TA.Create; for i := 1 to 300 do s := s + Gcd(i, 48); Writeln(IntToStr(s) + ' ' + IntToStr(e)) end.",
  });
}

}  // namespace
