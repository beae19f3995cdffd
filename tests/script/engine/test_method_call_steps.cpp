// Method calls taken again and again from a loop, as statements and as operands of LONGINT
// expressions, where some call sites are straight work the engine runs on a kept frame and
// others (a body holding a for loop, a body that calls anything) go the method's general way,
// and one site may change from one to the other with the object's class. The arguments call
// functions with side effects or divide by zero at the first or a later call; the method frees
// or replaces its object or the variable holding it; a nil object; a virtual override; a
// recursion; every nesting limit; and the hook's own procedure changing the object. Each
// program runs compiled and as the token walk, unhooked, hooked with stops and with the engine
// let to skip statements.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class MethodCallSteps : public ::testing::TestWithParam<Case> {};

TEST_P(MethodCallSteps, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

// A class with a straight function (Twice), a function whose body is a for loop (SumTo) and a
// procedure whose body is one (AddRange).
#define ACC                                                                                                     \
  "type TAcc = class total, base: Longint; procedure AddRange(a, b: Longint); function SumTo(n: Longint): Longint;\n" \
  "function Twice(n: Longint): Longint; end;\n"                                                                   \
  "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"   \
  "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do Result := Result + i mod 3 end;\n" \
  "function TAcc.Twice(n: Longint): Longint; begin Result := n * 2 + base end;\n"

const Case kCases[] = {
    // The two benchmark programs' shapes, short; and a straight function beside them.
    {ACC "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; acc.base := 2;\n"
         "for j := 1 to 300 do begin acc.AddRange(j mod 7, j mod 7 + 5); s := (s + acc.SumTo(j mod 9)) mod 1000000;\n"
         "s := s + acc.Twice(j) end; Writeln(IntToStr(s) + ' ' + IntToStr(acc.total)); acc.Free end.",
     0},
    // Arguments that call functions with side effects on the object, a global and the loop's
    // bounds' variables.
    {ACC "var acc: TAcc; j, s, g: Longint;\n"
         "function Bump(n: Longint): Longint; begin g := g + n; acc.base := acc.base + 1; Result := g mod 11 end;\n"
         "begin acc := TAcc.Create; for j := 1 to 200 do begin acc.AddRange(Bump(j), Bump(1) + 3);\n"
         "s := (s + acc.SumTo(Bump(j mod 5))) mod 100000; s := s + acc.Twice(Bump(2)) end;\n"
         "Writeln(IntToStr(s) + ' ' + IntToStr(acc.total) + ' ' + IntToStr(g)) end.",
     0},
    // An argument divides by zero at the first call, and at a later one.
    {ACC "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 50 do s := s + acc.SumTo(10 div (j - 1)) end.",
     script::EDivideByZero},
    {ACC "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 50 do s := s + acc.SumTo(100 div (30 - j)) end.",
     script::EDivideByZero},
    {ACC "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 50 do acc.AddRange(1, 100 div (1 - j)) end.",
     script::EDivideByZero},
    {ACC "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 50 do acc.AddRange(j mod (40 - j), 3) end.",
     script::EDivideByZero},
    {ACC "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 50 do s := s + acc.Twice(7 mod (25 - j)) end.",
     script::EDivideByZero},
    // The method frees its own object, or the variable holding it is given another or nil by an
    // argument's function.
    {"type TAcc = class total: Longint; procedure AddRange(a, b: Longint); end;\n"
     "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i; if total > 300 then Free end;\n"
     "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 100 do acc.AddRange(1, j mod 6) end.",
     script::EClassAlreadyFreed},
    {ACC "var acc, other: TAcc; j, s: Longint;\n"
         "function Swap(n: Longint): Longint; var t: TAcc; begin t := acc; acc := other; other := t; Result := n end;\n"
         "begin acc := TAcc.Create; other := TAcc.Create; other.base := 5;\n"
         "for j := 1 to 120 do begin acc.AddRange(Swap(j mod 3), 4); s := (s + acc.SumTo(Swap(j mod 4))) mod 10000 end;\n"
         "Writeln(IntToStr(s) + ' ' + IntToStr(acc.total) + ' ' + IntToStr(other.total)) end.",
     0},
    {ACC "var acc: TAcc; j, s: Longint;\n"
         "function Drop(n: Longint): Longint; begin if n = 40 then begin acc.Free; acc := nil end; Result := n mod 5 end;\n"
         "begin acc := TAcc.Create; for j := 1 to 120 do s := s + acc.SumTo(Drop(j)); Writeln(IntToStr(s)) end.",
     script::EUnknownIdentifier},
    {ACC "var acc: TAcc; j, s: Longint;\n"
         "function Drop(n: Longint): Longint; begin if n = 40 then acc.Free; Result := n mod 5 end;\n"
         "begin acc := TAcc.Create; for j := 1 to 120 do acc.AddRange(1, Drop(j)); Writeln(IntToStr(s)) end.",
     script::EClassAlreadyFreed},
    // A nil object, at the first call and after some.
    {ACC "var acc: TAcc; j, s: Longint; begin for j := 1 to 10 do s := s + acc.SumTo(j) end.", script::EClassNotCreated},
    {ACC "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 100 do begin s := s + acc.Twice(j);\n"
         "acc.AddRange(1, 3); if j = 50 then acc := nil end end.",
     script::EClassNotCreated},
    // One call site for objects of two classes: the descendant overrides the straight function
    // with one whose body is a loop, and the loop procedure with a straight one.
    {"type TAcc = class total: Longint; function F(n: Longint): Longint; virtual; procedure P(a, b: Longint); virtual; end;\n"
     "TOther = class(TAcc) function F(n: Longint): Longint; override; procedure P(a, b: Longint); override; end;\n"
     "function TAcc.F(n: Longint): Longint; begin Result := n * 3 + total end;\n"
     "procedure TAcc.P(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"
     "function TOther.F(n: Longint): Longint; var i: Longint; begin Result := 1; for i := 1 to n do Result := Result + i end;\n"
     "procedure TOther.P(a, b: Longint); begin total := total + a * b end;\n"
     "var o, p, q: TAcc; j, s: Longint; begin p := TAcc.Create; q := TOther.Create;\n"
     "for j := 1 to 150 do begin if j mod 4 < 2 then o := q else o := p; s := (s + o.F(j mod 6)) mod 100000; o.P(j mod 3, 4) end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(p.total) + ' ' + IntToStr(q.total)) end.",
     0},
    // A recursion through a method function in an expression, its loop after the call.
    {"type TAcc = class total: Longint; function Deep(n: Longint): Longint; end;\n"
     "function TAcc.Deep(n: Longint): Longint; var k: Longint; begin Result := 1; if n > 0 then Result := Result + Deep(n - 1) * 2 mod 1000;\n"
     "for k := 1 to n mod 5 do Result := Result + k end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 0 to 40 do s := (s + acc.Deep(j mod 12)) mod 100000;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // A program's tables change between calls: a procedure declared after the class, a with
    // statement naming the object around the calls.
    {ACC "var acc: TAcc; j, s: Longint; procedure Step(k: Longint); begin acc.AddRange(k, k + 2); s := s + acc.SumTo(k) end;\n"
         "begin acc := TAcc.Create; for j := 1 to 80 do begin Step(j mod 4); with acc do s := s + SumTo(j mod 3) + Twice(j) end;\n"
         "Writeln(IntToStr(s) + ' ' + IntToStr(acc.total)) end.",
     0},
    // A function without parameters worked out by its formula, called with and without
    // brackets beside a loop function in one expression, its field changed between calls.
    {"type TAcc = class base: Longint; function Get: Longint; function SumTo(n: Longint): Longint; end;\n"
     "function TAcc.Get: Longint; begin Result := base * 2 + 1 end;\n"
     "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do Result := Result + i mod 3 end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; acc.base := 3;\n"
     "for j := 1 to 200 do begin s := (s + acc.Get() + acc.Get + acc.SumTo(j mod 9)) mod 100000; acc.base := j mod 13 end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // One site found not to be straight work first and taken by a straight override later, and
    // the other way round: what the site was found to be is kept for the token, whatever class
    // comes next.
    {"type TAcc = class total: Longint; function F(n: Longint): Longint; virtual; end;\n"
     "TOther = class(TAcc) function F(n: Longint): Longint; override; end;\n"
     "function TAcc.F(n: Longint): Longint; begin Result := n * 3 + total end;\n"
     "function TOther.F(n: Longint): Longint; var i: Longint; begin Result := 1; for i := 1 to n do Result := Result + i end;\n"
     "var o, p, q: TAcc; j, s, t: Longint; begin p := TAcc.Create; q := TOther.Create;\n"
     "for j := 1 to 120 do begin if j <= 60 then o := q else o := p; s := (s + o.F(j mod 6)) mod 100000 end;\n"
     "for j := 1 to 120 do begin if j <= 60 then o := p else o := q; t := (t + o.F(j mod 7)) mod 100000 end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // Literal and variable bounds and a literal result in a loop function's body, counting up
    // and down, an empty loop among them; and a bound that divides by the argument.
    {"type TAcc = class base: Longint; function Lit(n: Longint): Longint; end;\n"
     "function TAcc.Lit(n: Longint): Longint; var i: Longint; begin Result := 7; for i := 3 to n do Result := Result + i;\n"
     "for i := n downto 2 do Result := Result - 1; for i := base to 4 do Result := Result * 2 mod 1000 end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create;\n"
     "for j := 1 to 150 do begin acc.base := j mod 6; s := (s + acc.Lit(j mod 8)) mod 100000 end; Writeln(IntToStr(s)) end.",
     0},
    {"type TAcc = class base: Longint; function Lit(n: Longint): Longint; end;\n"
     "function TAcc.Lit(n: Longint): Longint; var i: Longint; begin Result := 7; for i := 12 div n to 5 do Result := Result + i end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 50 do s := s + acc.Lit(30 - j) end.",
     script::EDivideByZero},
};

#undef ACC

INSTANTIATE_TEST_SUITE_P(Programs, MethodCallSteps, ::testing::ValuesIn(kCases));

// The same programs hooked, stopped at many calls under several quiet countdowns.
TEST(MethodCallStepsUnderStops, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kCases);
}

// Calls of both kinds at every nesting limit, from a loop and from a recursion.
TEST(MethodCallStepsAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"type TAcc = class total, base: Longint; function SumTo(n: Longint): Longint; function Twice(n: Longint): Longint; end;\n"
       "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do Result := Result + i mod 3 end;\n"
       "function TAcc.Twice(n: Longint): Longint; begin Result := n * 2 + base end;\n"
       "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 30 do s := s + acc.SumTo(j mod 5) + acc.Twice(j) end.",
       "type TAcc = class total: Longint; function Deep(n: Longint): Longint; end;\n"
       "function TAcc.Deep(n: Longint): Longint; var k: Longint; begin Result := n; if n > 0 then Result := Result + Deep(n - 1);\n"
       "for k := 1 to 2 do Result := Result + k end;\n"
       "var a: TAcc; i, s: Longint; begin a := TAcc.Create; for i := 0 to 6 do s := s + a.Deep(i) end."},
      1, 16);
}

// The hook's own procedure frees the object, gives the variable another, or calls the methods.
TEST(MethodCallStepsUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TAcc = class total: Longint; function SumTo(n: Longint): Longint; end;\n"
      "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := total; for i := 1 to n do Result := Result + i end;\n"
      "var acc: TAcc; j, e, s: Longint; procedure OnHook; begin e := e + 1; if e mod 11 = 0 then acc.total := acc.total + 1;\n"
      "if e mod 17 = 0 then s := s + acc.SumTo(2); if e = 140 then begin acc.Free; acc := TAcc.Create end end;\n"
      "begin acc := TAcc.Create; for j := 1 to 120 do s := (s + acc.SumTo(j mod 4)) mod 100000;\n"
      "Writeln(IntToStr(s) + ' ' + IntToStr(e)) end.",
      "type TAcc = class total: Longint; function SumTo(n: Longint): Longint; end;\n"
      "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := total; for i := 1 to n do Result := Result + i end;\n"
      "var acc: TAcc; j, e, s: Longint; procedure OnHook; begin e := e + 1; if e = 100 then acc := nil end;\n"
      "begin acc := TAcc.Create; for j := 1 to 120 do s := s + acc.SumTo(3) end.",
  });
}

}  // namespace
