// For loops in functions of LONGINT numbers, and methods of such numbers that read their object's
// fields, worked out on plain integers: a function with a for loop called from statements and
// from whole loop passes, `Obj.Method(arguments)` in an assignment or an expression. Loops up and
// down, of no pass, one and many, bounds from parameters at the ends of the range, the variable
// read after the loop, an exit inside, nested loops and a loop in a while loop; methods reading
// one and several fields, BOOLEAN ones, a field named like a global or like a parameter, a method
// that writes a field, one that calls a function, a recursion, a division by zero at a late
// call; the object nil, freed or replaced by one of another class between calls, by the loop or
// by the hook's own procedure. Each program runs compiled and as the token walk, unhooked,
// hooked with stops and with the engine let to skip statements, and at every nesting limit.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class PureForLoops : public ::testing::TestWithParam<Case> {};

TEST_P(PureForLoops, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

const Case kForLoops[] = {
    // Up: the shape of a sum over a range, called from a loop's passes.
    {"function SumTo(n: Longint): Longint; var i: Longint; begin Result := 2; for i := 1 to n do Result := Result + i mod 3 end;\n"
     "var j, s: Longint; begin for j := 1 to 300 do s := (s + SumTo(j mod 9)) mod 1000000; Writeln(IntToStr(s)) end.",
     0},
    // Down, empty ranges both ways, the variable after the loop (its last value, or the last
    // bound where no pass ran).
    {"function F(a, b: Longint): Longint; var i: Longint; begin for i := a downto b do Result := Result + i;\n"
     "Result := Result * 1000 + i end;\n"
     "function G(a, b: Longint): Longint; var i: Longint; begin i := 77; for i := a to b do Result := Result - i;\n"
     "Result := Result * 1000 + i end;\n"
     "var j, s, t: Longint; begin for j := 1 to 60 do begin s := s + F(j mod 7, j mod 4); t := t + G(j mod 5, j mod 3) end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(t) + ' ' + IntToStr(F(3, 3)) + ' ' + IntToStr(G(4, 3))) end.",
     0},
    // Bounds from parameters at the ends of the range: the passes counted in 64 bits.
    {"function F(a, b: Longint): Longint; var i: Longint; begin for i := a to b do Result := Result + i * 3 end;\n"
     "function G(a, b: Longint): Longint; var i: Longint; begin for i := a downto b do Result := Result - i end;\n"
     "var j, s: Longint; begin for j := 1 to 20 do begin s := s + F(2147483647 - j mod 4, 2147483647);\n"
     "s := s + G(-2147483647 - 1 + j mod 3, -2147483647 - 1) end; Writeln(IntToStr(s)) end.",
     0},
    // An exit inside the loop, and one after it.
    {"function F(n, m: Longint): Longint; var i: Longint; begin for i := 1 to n do begin if i * i > m then exit; Result := i end;\n"
     "Result := -Result end;\n"
     "var j, s: Longint; begin for j := 1 to 80 do s := s + F(j mod 11, j mod 30); Writeln(IntToStr(s)) end.",
     0},
    // Nested loops, a loop in a while loop, a loop in an if's branch with a block skipped.
    {"function F(n: Longint): Longint; var i, k: Longint; begin for i := 1 to n do for k := i downto 1 do Result := Result + k * i end;\n"
     "function G(n: Longint): Longint; var i, k: Longint; begin k := 0; while k < n do begin for i := 1 to 3 do\n"
     "Result := Result + i + k; k := k + 1 end end;\n"
     "function H(n: Longint): Longint; var i: Longint; begin for i := 1 to n do if i mod 2 = 0 then begin Result := Result + i end\n"
     "else Result := Result - 1; if n > 3 then for i := n downto 1 do begin Result := Result + 1 end else Result := Result + 100 end;\n"
     "var j, s: Longint; begin for j := 1 to 50 do s := s + F(j mod 5) + G(j mod 4) + H(j mod 7); Writeln(IntToStr(s)) end.",
     0},
    // A for loop as a branch of one statement, its begins skipped with turns of the hook.
    {"function F(n: Longint): Longint; var i: Longint; begin if n > 2 then Result := 1 else for i := 1 to n do begin Result := Result + i end;\n"
     "if n < 2 then for i := 1 to n do if i > 0 then begin Result := Result + 2 end end;\n"
     "var j, s: Longint; begin for j := 1 to 40 do s := s + F(j mod 5); Writeln(IntToStr(s)) end.",
     0},
    // A body that is an exit alone; bounds that read the loop's own variable (the second one
    // finds it holding the first bound).
    {"function F(n: Longint): Longint; var i: Longint; begin Result := 5; for i := n to 3 do exit; Result := i end;\n"
     "function G(n: Longint): Longint; var i: Longint; begin i := n; for i := i + 1 to i * 2 do Result := Result * 3 + i;\n"
     "Result := Result + i end;\n"
     "var j, s: Longint; begin for j := 1 to 40 do s := s + F(j mod 6) + G(j mod 5 - 1); Writeln(IntToStr(s)) end.",
     0},
    // A loop over the variable of a loop around it: the token walk's error.
    {"function F(n: Longint): Longint; var i: Longint; begin for i := 1 to n do for i := 1 to 2 do Result := Result + 1 end;\n"
     "var j, s: Longint; begin for j := 1 to 10 do s := s + F(j mod 3) end.",
     script::EVariableExpected},
    // The loop's variable written in its body: the token walk's error.
    {"function F(n: Longint): Longint; var i: Longint; begin for i := 1 to n do i := i + 1 end;\n"
     "var j, s: Longint; begin for j := 1 to 10 do s := s + F(3) end.",
     script::EVariableExpected},
    // A recursion over loops, and a division by zero at a late call.
    {"function R(n: Longint): Longint; var i: Longint; begin if n > 0 then Result := R(n - 1); for i := 1 to n do Result := Result + i end;\n"
     "var j, s: Longint; begin for j := 0 to 40 do s := s + R(j mod 12); Writeln(IntToStr(s)) end.",
     0},
    {"function F(n: Longint): Longint; var i: Longint; begin for i := 1 to n do Result := Result + 100 div (n - 7) end;\n"
     "var j, s: Longint; begin for j := 1 to 40 do s := s + F(j mod 9); Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // A bound that divides by zero, and a bound that calls a function of a loop.
    {"function F(n: Longint): Longint; var i: Longint; begin for i := 10 div (n - 5) to 3 do Result := Result + i end;\n"
     "function G(n: Longint): Longint; var i: Longint; begin for i := 1 to n do Result := Result + 1 end;\n"
     "function H(n: Longint): Longint; var i: Longint; begin for i := G(n) downto G(n div 2) do Result := Result + i end;\n"
     "var j, s: Longint; begin for j := 1 to 30 do s := s + H(j mod 8); Writeln(IntToStr(s)); for j := 1 to 9 do s := s + F(j) end.",
     script::EDivideByZero},
    // BOOLEAN variables beside the loop; the loop's variable a parameter and RESULT.
    {"function F(n: Longint): Boolean; var i: Longint; b: Boolean; begin b := false; for i := 1 to n do b := not b; Result := b end;\n"
     "function G(n: Longint): Longint; begin for n := n downto 1 do Result := Result + n end;\n"
     "function H(n: Longint): Longint; begin for Result := 1 to n do n := n + 0 end;\n"
     "var j, s: Longint; begin for j := 1 to 40 do begin if F(j mod 5) then s := s + 1; s := s + G(j mod 6) + H(j mod 4) end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, PureForLoops, ::testing::ValuesIn(kForLoops));

class PureMethodCalls : public ::testing::TestWithParam<Case> {};

TEST_P(PureMethodCalls, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

#define ACC "type TAcc = class base, step: Longint; flag: Boolean; function SumTo(n: Longint): Longint;\n"
#define SUM_TO \
  "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do Result := Result + i mod 3 end;\n"

const Case kMethods[] = {
    // The benchmark's shape: one field, a for loop, called in an assignment of a loop.
    {ACC "end;\n" SUM_TO
         "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; acc.base := 2;\n"
         "for j := 1 to 300 do s := (s + acc.SumTo(j mod 9)) mod 1000000; Writeln(IntToStr(s)); acc.Free end.",
     0},
    // Several fields, a BOOLEAN one, two arguments of operations on globals and locals; a
    // BOOLEAN result in a condition.
    {"type TAcc = class base, step: Longint; flag: Boolean; function Mix(a, b: Longint): Longint; function Big(n: Longint): Boolean; end;\n"
     "function TAcc.Mix(a, b: Longint): Longint; var i: Longint; begin Result := base; for i := a downto b do\n"
     "if flag then Result := Result + i * step else Result := Result - step end;\n"
     "function TAcc.Big(n: Longint): Boolean; begin Result := (n > base) and flag end;\n"
     "function Run(k: Longint): Longint; var acc: TAcc; j, m: Longint; begin acc := TAcc.Create; acc.base := k; acc.step := 3;\n"
     "m := 2; for j := 1 to 50 do begin acc.flag := j mod 3 <> 0; Result := Result + acc.Mix(j mod 7 + m, -(j mod 4));\n"
     "if acc.Big(j mod 11) then Result := Result + 1000 end; acc.Free end;\n"
     "var s: Longint; begin s := Run(5); Writeln(IntToStr(s)) end.",
     0},
    // A field named like a global (the field is found first in the body), and a local
    // variable named like a field, which a for loop's head finds but the body does not.
    {"type TAcc = class base: Longint; function F(n: Longint): Longint; function G(n: Longint): Longint; end;\n"
     "function TAcc.F(n: Longint): Longint; begin Result := base * 10 + n end;\n"
     "function TAcc.G(n: Longint): Longint; var i: Longint; begin for i := 1 to 3 do Result := Result + base + n end;\n"
     "var acc: TAcc; base, j, s: Longint; begin base := 1000; acc := TAcc.Create; acc.base := 7;\n"
     "for j := 1 to 40 do s := s + acc.F(j) + acc.G(j); Writeln(IntToStr(s) + ' ' + IntToStr(base)) end.",
     0},
    {"type TAcc = class i: Longint; function F(n: Longint): Longint; end;\n"
     "function TAcc.F(n: Longint): Longint; var i: Longint; begin for i := 1 to n do Result := Result + i end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; acc.i := 5;\n"
     "for j := 1 to 40 do s := s + acc.F(j mod 4); Writeln(IntToStr(s)) end.",
     0},
    // A method that writes a field, and one that calls another method: the general path's.
    {ACC "procedure Bump; function Twice(n: Longint): Longint; end;\n" SUM_TO
         "procedure TAcc.Bump; begin base := base + 1 end;\n"
         "function TAcc.Twice(n: Longint): Longint; begin base := base + n; Result := SumTo(n) * 2 end;\n"
         "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create;\n"
         "for j := 1 to 60 do begin s := s + acc.Twice(j mod 4) + acc.SumTo(j mod 5); if j mod 7 = 0 then acc.Bump end;\n"
         "Writeln(IntToStr(s) + ' ' + IntToStr(acc.base)) end.",
     0},
    // A method calling a function of a loop, and a recursive function.
    {"function Tri(n: Longint): Longint; var i: Longint; begin for i := 1 to n do Result := Result + i end;\n"
     "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
     "type TAcc = class base: Longint; function F(n: Longint): Longint; end;\n"
     "function TAcc.F(n: Longint): Longint; begin Result := Tri(n + base) + Fib(n mod 8) end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; acc.base := 1;\n"
     "for j := 1 to 60 do s := s + acc.F(j mod 10); Writeln(IntToStr(s)) end.",
     0},
    // A method that calls itself: the general path's.
    {"type TAcc = class base: Longint; function Deep(n: Longint): Longint; end;\n"
     "function TAcc.Deep(n: Longint): Longint; var k: Longint; begin Result := base; if n > 0 then Result := Result + Deep(n - 1);\n"
     "for k := 1 to n do Result := Result + k end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; acc.base := 3; for j := 0 to 20 do s := s + acc.Deep(j mod 9);\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // A division by zero at a late call: by an argument, and by a field the loop changes.
    {ACC "function D(n: Longint): Longint; end;\n" SUM_TO
         "function TAcc.D(n: Longint): Longint; var i: Longint; begin for i := 1 to n do Result := Result + 60 div (base - i) end;\n"
         "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; acc.base := 9;\n"
         "for j := 1 to 50 do begin s := s + acc.D(j mod 5); if j = 30 then acc.base := 3 end end.",
     script::EDivideByZero},
    {ACC "end;\n" SUM_TO
         "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 50 do s := s + acc.SumTo(9 div (40 - j)) end.",
     script::EDivideByZero},
    // The object freed between calls, nil, and replaced by a new one.
    {ACC "end;\n" SUM_TO
         "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 100 do begin s := s + acc.SumTo(j mod 4);\n"
         "if j = 60 then acc.Free end end.",
     script::EClassAlreadyFreed},
    {ACC "end;\n" SUM_TO
         "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 100 do begin s := s + acc.SumTo(j mod 4);\n"
         "if j = 70 then begin acc.Free; acc := nil end end end.",
     script::EClassNotCreated},
    {ACC "end;\n" SUM_TO
         "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 100 do begin s := s + acc.SumTo(j mod 4);\n"
         "if j mod 25 = 0 then begin acc.Free; acc := TAcc.Create; acc.base := j end end; Writeln(IntToStr(s)) end.",
     0},
    // Objects of a descendant that overrides the method, of one with a field of its own, and of
    // one whose field of the same name hides the parent's, through one variable.
    {"type TAcc = class base: Longint; function F(n: Longint): Longint; virtual; end;\n"
     "TDbl = class(TAcc) function F(n: Longint): Longint; override; end;\n"
     "TMore = class(TAcc) extra: Longint; end;\n"
     "function TAcc.F(n: Longint): Longint; var i: Longint; begin for i := 1 to n do Result := Result + base end;\n"
     "function TDbl.F(n: Longint): Longint; var i: Longint; begin for i := 1 to n do Result := Result + 2 * base end;\n"
     "var o, p, q, r: TAcc; j, s: Longint; begin p := TAcc.Create; q := TDbl.Create; r := TMore.Create;\n"
     "p.base := 1; q.base := 5; r.base := 9;\n"
     "for j := 1 to 90 do begin if j mod 3 = 0 then o := q else if j mod 3 = 1 then o := p else o := r; s := s + o.F(j mod 5) end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // The object a local of a function; the method called with no arguments and with brackets.
    {"type TAcc = class base: Longint; flag: Boolean; function Get: Longint; end;\n"
     "function TAcc.Get: Longint; begin if flag then Result := base else Result := -base end;\n"
     "function Run(n: Longint): Longint; var acc: TAcc; j: Longint; begin acc := TAcc.Create; acc.base := n;\n"
     "for j := 1 to 30 do begin acc.flag := j mod 2 = 0; Result := Result + acc.Get() end; acc.Free end;\n"
     "var s, k: Longint; begin for k := 1 to 5 do s := s + Run(k); Writeln(IntToStr(s)) end.",
     0},
    // The object's name a field of a with statement's object and of SELF, hiding the global of
    // that name: the object the token walk finds there.
    {"type TAcc = class base: Longint; function F(n: Longint): Longint; end;\n"
     "TBox = class acc: TAcc; k: Longint; function Run(n: Longint): Longint; end;\n"
     "function TAcc.F(n: Longint): Longint; var i: Longint; begin for i := 1 to n do Result := Result + base end;\n"
     "function TBox.Run(n: Longint): Longint; var j: Longint; begin for j := 1 to n do Result := Result + acc.F(j mod 3) + k end;\n"
     "var acc: TAcc; box: TBox; j, s: Longint; begin acc := TAcc.Create; acc.base := 1; box := TBox.Create;\n"
     "box.acc := TAcc.Create; box.acc.base := 100; for j := 1 to 30 do begin with box do s := s + acc.F(j mod 4);\n"
     "s := s + acc.F(j mod 5) + box.Run(j mod 6) end; Writeln(IntToStr(s)) end.",
     0},
    // An argument of another kind, and a method of a text: the general path's.
    {"type TAcc = class base: Longint; function F(n: Longint): Longint; function T(n: Longint): string; end;\n"
     "function TAcc.F(n: Longint): Longint; begin Result := base + n end;\n"
     "function TAcc.T(n: Longint): string; begin Result := IntToStr(base + n) end;\n"
     "var acc: TAcc; j, s: Longint; b: Byte; t: string; begin acc := TAcc.Create; for j := 1 to 20 do begin b := j;\n"
     "s := s + acc.F(b); t := t + acc.T(j) end; Writeln(IntToStr(s) + t) end.",
     0},
};

#undef ACC
#undef SUM_TO

INSTANTIATE_TEST_SUITE_P(Programs, PureMethodCalls, ::testing::ValuesIn(kMethods));

// The loops and the methods at every nesting limit: called from the main program, from a
// function, and in a recursion.
TEST(PureMethodCallsAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"type TAcc = class base: Longint; function SumTo(n: Longint): Longint; end;\n"
       "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do begin begin\n"
       "Result := Result + i mod 3 end end end;\n"
       "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 30 do s := s + acc.SumTo(j mod 4); acc.Free end.",
       "type TAcc = class base: Longint; function SumTo(n: Longint): Longint; end;\n"
       "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do begin begin begin\n"
       "begin if i > 1 then begin Result := Result + i end end end end end end;\n"
       "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 30 do s := s + acc.SumTo(j mod 4) end.",
       "type TAcc = class base: Longint; function SumTo(n: Longint): Longint; end;\n"
       "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do Result := Result + i end;\n"
       "function Run(n: Longint): Longint; var acc: TAcc; j: Longint; begin acc := TAcc.Create;\n"
       "for j := 1 to n do Result := Result + acc.SumTo(j mod 3) end;\n"
       "var s: Longint; begin s := Run(25) end.",
       "function F(n: Longint): Longint; var i, k: Longint; begin for i := 1 to n do for k := 1 to i do begin Result := Result + k end end;\n"
       "var j, s: Longint; begin for j := 1 to 20 do s := s + F(j mod 4) end.",
       "function R(n: Longint): Longint; var i: Longint; begin if n > 0 then Result := R(n - 1); for i := 1 to n mod 3 do\n"
       "begin Result := Result + i end end;\n"
       "var j, s: Longint; begin for j := 1 to 8 do s := s + R(j) end."},
      1, 16);
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "function Tri(n: Longint): Longint; var i: Longint; begin for i := 1 to n do Result := Result + i end;\n"
      "type TAcc = class base: Longint; function F(n: Longint): Longint; end;\n"
      "function TAcc.F(n: Longint): Longint; begin Result := Tri(n + base) end;\n"
      "function Deep(n: Longint; a: TAcc): Longint; begin if n > 0 then Result := Deep(n - 1, a); Result := Result + a.F(n mod 4) end;\n"
      "var acc: TAcc; s: Longint; begin acc := TAcc.Create; s := Deep(60, acc) end.",
      scripttest::kMethodCallRuns);
}

// The hook's own procedure frees the object, gives the variable another, one of another class
// or nil, or changes the field the method reads, between and inside the calls.
TEST(PureMethodCallsUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TAcc = class base: Longint; function SumTo(n: Longint): Longint; end;\n"
      "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do Result := Result + i mod 3 end;\n"
      "var acc: TAcc; j, e, s: Longint; procedure OnHook; begin e := e + 1; acc.base := e mod 5;\n"
      "if e = 150 then begin acc.Free; acc := TAcc.Create end end;\n"
      "begin acc := TAcc.Create; for j := 1 to 120 do s := s + acc.SumTo(j mod 6); Writeln(IntToStr(s) + ' ' + IntToStr(e)) end.",
      "type TAcc = class base: Longint; function SumTo(n: Longint): Longint; end;\n"
      "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do Result := Result + i end;\n"
      "var acc: TAcc; j, e, s: Longint; procedure OnHook; begin e := e + 1; if e = 200 then acc.Free end;\n"
      "begin acc := TAcc.Create; for j := 1 to 120 do s := s + acc.SumTo(4) end.",
      "type TAcc = class base: Longint; function SumTo(n: Longint): Longint; end;\n"
      "TOther = class(TAcc) extra: Longint; function SumTo(n: Longint): Longint; end;\n"
      "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do Result := Result + i end;\n"
      "function TOther.SumTo(n: Longint): Longint; begin Result := extra + n end;\n"
      "var acc: TAcc; o: TOther; j, e, s: Longint; procedure OnHook; begin e := e + 1; if e = 90 then begin o := TOther.Create;\n"
      "o.extra := 1000; acc := o end; if e = 300 then acc := nil end;\n"
      "begin acc := TAcc.Create; for j := 1 to 120 do s := s + acc.SumTo(j mod 3); Writeln(IntToStr(s)) end.",
  });
}

}  // namespace
