// Script functions of LONGINT and BOOLEAN values with a var section of their own and while
// loops, which compiled expressions work out on plain integers. Each program runs with every
// compiled form on and as the plain token walk, unhooked and under hooks that skip statements
// and stop the run inside the loops; both runs must agree on lines, variables, error code and
// position, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::Comparison;
using scripttest::TokenWalkCase;

const TokenWalkCase kPrograms[] = {
    // Euclid's algorithm: a local, a block as the body, the parameters written.
    {"var i, s: Longint; function Gcd(a, b: Longint): Longint; var t: Longint; "
     "begin while b <> 0 do begin t := a mod b; a := b; b := t end; Result := a end; "
     "begin for i := 1 to 60 do s := s + Gcd(i, 36); Writeln(IntToStr(s)) end.",
     0},
    // A body of one statement, an if of one statement, nested loops, RESULT in the condition.
    {"var i, s: Longint; function F(n: Longint): Longint; var k, j: Longint; "
     "begin while k < n do k := k + 3; while Result < n * 2 do if k > 4 then Result := Result + k else "
     "Result := Result + 1; j := 0; while j < 3 do begin k := 0; while k < j do begin Result := Result + k; "
     "k := k + 1 end; j := j + 1 end end; "
     "begin for i := 0 to 12 do s := s + F(i); Writeln(IntToStr(s)) end.",
     0},
    // BOOLEAN locals as the condition, two groups, Integer and an alias of LONGINT.
    {"type TN = Longint; var i, s: Longint; function Steps(n: Longint): Longint; var done, odd: Boolean; "
     "c: TN; m, x: Integer; begin m := n; while not done do begin odd := m mod 2 = 1; if odd then m := 3 * m + 1 "
     "else m := m div 2; c := c + 1; done := (m <= 1) or (c > 200) end; x := c; Result := x end; "
     "begin for i := 1 to 30 do s := s + Steps(i); Writeln(IntToStr(s)) end.",
     0},
    // A loop in an if branch, a loop whose body is skipped at once, exit inside a loop.
    {"var i, s: Longint; function Find(n: Longint): Longint; var k: Longint; "
     "begin if n > 5 then while k * k < n do k := k + 1 else Result := -1; "
     "while n < 0 do n := n + 1; k := 0; while k < 100 do begin if k * 7 mod 11 = n mod 11 then begin "
     "Result := Result + k; exit end; k := k + 1 end; Result := 1000 end; "
     "begin for i := 0 to 25 do s := s + Find(i); Writeln(IntToStr(s)) end.",
     0},
    // Bodies of one statement that holds blocks: the hook at each begin as the body is skipped.
    {"var i, s: Longint; function B(n: Longint): Longint; var k: Longint; "
     "begin while k < n do if k mod 2 = 0 then begin k := k + 1; Result := Result + 2 end else begin "
     "k := k + 3 end; while Result > 7 do if Result > 9 then Result := Result - 4 else Result := Result - 1 end; "
     "begin for i := 0 to 20 do s := s + B(i); Writeln(IntToStr(s)) end.",
     0},
    // Functions with loops calling each other and themselves, in conditions and arguments.
    {"var i, s: Longint; function Sq(n: Longint): Longint; var k: Longint; begin while k < n do begin "
     "Result := Result + n; k := k + 1 end end; "
     "function Tri(n: Longint): Longint; begin if n > 0 then Result := Tri(n - 1) + n end; "
     "function Mix(n: Longint): Longint; var k: Longint; begin while Sq(k) < Tri(n) do k := k + 1; "
     "Result := Sq(k + 1) - k end; "
     "begin for i := 1 to 15 do s := s + Mix(i); Writeln(IntToStr(s)) end.",
     0},
    // A division by zero after some iterations, caught by the caller.
    {"var i, s: Longint; function D(n: Longint): Longint; var k: Longint; begin k := 5; "
     "while k >= -1 do begin Result := Result + n div (k - n mod 3); k := k - 1 end end; "
     "begin for i := 1 to 6 do try s := s + D(i) except s := s - 100 end; Writeln(IntToStr(s)) end.",
     0},
    // ... and not caught.
    {"var i, s: Longint; function D(n: Longint): Longint; var k: Longint; begin k := 3; "
     "while k >= 0 do begin Result := Result + n div k; k := k - 1 end end; "
     "begin for i := 1 to 6 do s := s + D(i); Writeln(IntToStr(s)) end.",
     EDivideByZero},
    // A while statement whose body ends at the else of the if around it.
    {"var i, s: Longint; function W(n: Longint): Longint; var k: Longint; begin "
     "if n > 3 then while k < n do k := k + 2 else k := 100; Result := k end; "
     "begin for i := 0 to 9 do s := s + W(i); Writeln(IntToStr(s)) end.",
     0},
    // TRUE and FALSE in a BOOLEAN function left by exit from inside its loop.
    {"var i, c: Longint; function IsPrime(n: Longint): Boolean; var d: Longint; begin Result := n > 1; d := 2; "
     "while d * d <= n do begin if n mod d = 0 then begin Result := False; exit end; d := d + 1 end; "
     "if Result then Result := not false and TRUE end; "
     "begin for i := 1 to 200 do if IsPrime(i) then c := c + 1; Writeln(IntToStr(c)) end.",
     0},
    // div and mod of negative values, of the lowest LONGINT by -1 (wrapping) and by others.
    {"var i, s, m: Longint; function Q(a, b: Longint): Longint; var k: Longint; begin while k < 2 do begin "
     "Result := Result + a div b + a mod b * 3 + (a - k) div (b * 2 + 1); k := k + 1 end end; "
     "begin m := -2147483647 - 1; for i := -6 to 6 do if i <> 0 then s := s + Q(m, -1) + Q(m + i, i) + "
     "Q(-7 * i, 2) mod 1000 + Q(m, i) mod 7; Writeln(IntToStr(s)) end.",
     0},
    // Wrap-around of LONGINT values in a loop.
    {"var i, s: Longint; function P(n: Longint): Longint; var k: Longint; begin Result := 1; "
     "while k < n do begin Result := Result * 65521 + k; k := k + 1 end end; "
     "begin for i := 0 to 30 do s := s + P(i) mod 1000; Writeln(IntToStr(s)) end.",
     0},
};

// Var sections the general path reads or refuses on its own: a name taken by a parameter, by a
// routine or by a type, a STRING or array variable, a const section, each with a loop.
const TokenWalkCase kOtherSections[] = {
    {"var s: Longint; function F(n: Longint): Longint; var n: Longint; begin while n < 3 do n := n + 1; "
     "Result := n end; begin s := F(1) + F(2); Writeln(IntToStr(s)) end.",
     EDuplicateIdentifier},
    {"var s: Longint; function G(n: Longint): Longint; begin Result := n end; "
     "function F(n: Longint): Longint; var g: Longint; begin while g < n do g := g + 1; Result := g end; "
     "begin s := F(1) + F(2); Writeln(IntToStr(s)) end.",
     EDuplicateIdentifier},
    {"type TN = Longint; var s: Longint; function F(n: Longint): Longint; var k, tn: Longint; "
     "begin while k < n do k := k + 1; Result := k end; begin s := F(1) + F(2); Writeln(IntToStr(s)) end.",
     EDuplicateIdentifier},
    {"var s, i: Longint; function F(n: Longint): Longint; var k: Longint; t: string; "
     "begin while k < n do begin k := k + 1; t := t + 'a' end; Result := k + Length(t) end; "
     "begin for i := 1 to 9 do s := s + F(i); Writeln(IntToStr(s)) end.",
     0},
    {"var s, i: Longint; function F(n: Longint): Longint; var k, k: Longint; "
     "begin while k < n do k := k + 1; Result := k end; begin for i := 1 to 9 do s := s + F(i); "
     "Writeln(IntToStr(s)) end.",
     EDuplicateIdentifier},
    {"var s, i: Longint; function F(n: Longint): Longint; var k: Longint; var j: Longint; "
     "begin while k < n do k := k + 1; Result := k + j end; begin for i := 1 to 9 do s := s + F(i); "
     "Writeln(IntToStr(s)) end.",
     0},
    // A variable of its own that hides TRUE.
    {"var s, i: Longint; function F(n: Longint): Longint; var True: Boolean; begin while not True do begin "
     "n := n + 1; True := n > 5 end; if True then Result := n end; begin for i := 1 to 9 do s := s + F(i); "
     "Writeln(IntToStr(s)) end.",
     0},
    {"var s, i: Longint; function F(n: Longint): Longint; var k: Longint "
     "begin while k < n do k := k + 1; Result := k end; begin for i := 1 to 9 do s := s + F(i); "
     "Writeln(IntToStr(s)) end.",
     0},
};

TEST(PureLoops, MatchTheTokenWalk) {
  const Comparison how{.quiets = {0, 1, 3, 40}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 34, 89, 233, 610}};
  for (const TokenWalkCase& c : kPrograms) scripttest::ExpectTheTokenWalksResult(c, how);
  for (const TokenWalkCase& c : kOtherSections) {
    const Comparison few{.quiets = {0, 3}, .stops = {-1, 0, 2, 9, 40}};
    if (c.code) scripttest::ExpectTheTokenWalksResult(c, few);
    else scripttest::CompareBothWays(c.text, few, nullptr);
  }
}

// A loop that never ends, stopped by the hook inside it (an answer of exit would leave the
// next call spinning).
TEST(PureLoops, EndlessLoopStoppedByTheHook) {
  const char* text =
      "var i, s: Longint; function Spin(n: Longint): Longint; var k: Longint; begin "
      "while n = n do begin k := k + 1; if k > 1000000 then k := 0 end; Result := k end; "
      "begin for i := 1 to 3 do s := s + Spin(i) end.";
  for (const uint16_t code : {uint16_t{255}, uint16_t{ECustomError}}) {
    for (const uint32_t quiet : {0u, 5u, 300u}) {
      for (const int32_t stopAt : {1, 4, 50, 777}) {
        scripttest::RunSetup s{.maxDepth = 200, .stopAt = stopAt, .stopCode = code, .quiet = quiet};
        const scripttest::Outcome a = scripttest::RunRecorded(text, s);
        s.compiled = false;
        s.tokensOnly = true;
        const scripttest::Outcome b = scripttest::RunRecorded(text, s);
        scripttest::ExpectSameOutcome(a, b, std::string(text) + " stop at " + std::to_string(stopAt));
      }
    }
  }
}

// Recursion through a body with loops, at every nesting limit around the one it needs.
TEST(PureLoops, RecursionToTheNestingLimit) {
  const char* text =
      "var r: Longint; function Rc(n: Longint): Longint; var k: Longint; begin while k < 2 do begin "
      "k := k + 1; if n > 0 then Result := Result + Rc(n - 1) mod 1000 + k end end; "
      "function Deep(n: Longint): Longint; var k: Longint; begin while k < n do begin k := k + 1; "
      "while Result < k do Result := Result + 1 end; if n > 0 then Result := Result + Deep(n - 1) end; "
      "begin r := Rc(6) + Deep(40); Writeln(IntToStr(r)) end.";
  std::vector<int32_t> limits;
  for (int32_t depth = 2; depth <= 20; ++depth) limits.push_back(depth);
  for (int32_t depth = 78; depth <= 90; ++depth) limits.push_back(depth);
  scripttest::ExpectTheTokenWalksResultAtLimits(text, limits, Comparison{.quiets = {0, 3}, .stops = {-1, 0, 150, 299}});
}

}  // namespace
