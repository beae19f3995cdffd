// A method calling a function or procedure of its own object by its bare name, where the
// callee has a var section of its own: the call's site runs the callee's body in a frame of its
// own whose variables start at zero at every call, as the var section makes them. Each program
// runs both ways (compiled and as the token walk), without a hook, with one that stops the run
// at its n-th call and with one that lets the engine skip statements, and at small nesting
// limits: a variable read before it is written, a variable named like a field or a global, two
// calls of one function in an expression and one in another's argument, recursion through the
// function, a virtual function overridden with other variables, a division by zero, variables
// of other kinds and var sections the general path refuses; and var parameters bound to the
// caller's variables, one variable bound twice, var arguments the general path refuses.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class MethodFunctionLocals : public ::testing::TestWithParam<Case> {};

TEST_P(MethodFunctionLocals, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

// Near the nesting limit: the callee's block one level below the statement that calls it.
TEST_P(MethodFunctionLocals, GivesTheTokenWalksResultAtSmallNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtSmallLimits(GetParam().text);
}

const Case kCases[] = {
    // The shape.
    {"type TC = class n: Longint; function Calc(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Calc(k: Longint): Longint; var t: Longint; begin t := k * 3; Result := t mod 7 + n mod 3 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + Calc(k)) mod 100000 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 300 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // Variables read before they are written: zero at every call of the function and of the
    // procedure, whatever the call before left in them; groups of several, and a second group.
    {"type TC = class n: Longint; function Acc(k: Longint): Longint; procedure Add(k: Longint);\n"
     "  procedure Step(k: Longint); end;\n"
     "function TC.Acc(k: Longint): Longint; var t, u: Longint; w: Longint;\n"
     "begin Result := t + u * 3 + w + k; t := k * 7; u := t + 1; w := u - Result end;\n"
     "procedure TC.Add(k: Longint); var s: Longint; begin s := s + k; n := n + s * 2 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + Acc(k) + Acc(n mod 5)) mod 100003; Add(k mod 9) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 200 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // A variable named like a field of SELF's and one named like a global: each name found
    // where the token walk finds it.
    {"type TC = class n, t: Longint; function Calc(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "var g, i: Longint; o: TC;\n"
     "function TC.Calc(k: Longint): Longint; var t, g: Longint; begin t := t + k * 3; g := g + t mod 11;\n"
     "  Result := t mod 7 + g end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + Calc(k) + t) mod 100000; g := g + 1 end;\n"
     "begin o := TC.Create; for i := 1 to 150 do o.Step(i); Writeln(IntToStr(o.n) + ' ' + IntToStr(o.t) + ' ' + IntToStr(g));\n"
     "o.Free end.",
     0},
    // Two calls of one function in an expression, one in another's argument, a call in an if
    // statement's condition and in a branch; the variables in conditions and wrapping around.
    {"type TC = class n: Longint; function F(k: Longint): Longint; function G(a, b: Longint): Longint;\n"
     "  procedure Step(k: Longint); end;\n"
     "function TC.F(k: Longint): Longint; var t: Longint; begin t := t + k * 2147483; if t > 1000 then t := t mod 1000;\n"
     "  Result := t - n mod 13 end;\n"
     "function TC.G(a, b: Longint): Longint; var x, y: Longint; begin x := a * 31 + y; y := b - x; Result := x + y end;\n"
     "procedure TC.Step(k: Longint); begin if F(k) > F(k + 1) then n := n + G(F(k), n) else n := n - G(k, F(3)) mod 97;\n"
     "  n := n mod 1000003 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 150 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // A function calling another with variables of its own, and a procedure with variables
    // calling a function with them: each frame's variables fresh at each of its calls.
    {"type TC = class n, w: Longint; function Inner(k: Longint): Longint; function Outer(k: Longint): Longint;\n"
     "  procedure Put(k: Longint); procedure Step(k: Longint); end;\n"
     "function TC.Inner(k: Longint): Longint; var c: Longint; begin c := c + k + 1; Result := c * 2 end;\n"
     "function TC.Outer(k: Longint): Longint; var c, d: Longint; begin c := Inner(k) + c; d := Inner(c) - d; Result := c + d end;\n"
     "procedure TC.Put(k: Longint); var m: Longint; begin m := m + Outer(k mod 7); w := (w + m) mod 9973 end;\n"
     "procedure TC.Step(k: Longint); begin Put(k); n := (n + Outer(k) + w) mod 100000 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 150 do o.Step(i);\n"
     "Writeln(IntToStr(o.n) + ' ' + IntToStr(o.w)); o.Free end.",
     0},
    // A BOOLEAN variable written beside a LONGINT one, and one read back (by the general path).
    {"type TC = class n: Longint; f: Boolean; function A(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.A(k: Longint): Longint; var e: Boolean; t: Longint; begin e := k mod 2 = 0; f := k mod 3 = 0; t := k;\n"
     "  Result := t + 1 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + A(k) * 3) mod 10007 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 120 do o.Step(i);\n"
     "if o.f then Writeln(IntToStr(o.n)) else Writeln('-' + IntToStr(o.n)); o.Free end.",
     0},
    {"type TC = class n: Longint; function B(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.B(k: Longint): Longint; var e: Boolean; begin if e then Result := 1 else Result := k; e := k > 3 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + B(k)) mod 10007 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 120 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // Recursion through the function: within the limit, and on to it.
    {"type TC = class n: Longint; function F(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.F(k: Longint): Longint; var t: Longint; begin t := t + k; if k > 0 then Result := F(k - 1) + t\n"
     "  else Result := n mod 3 + t end;\n"
     "procedure TC.Step(k: Longint); begin n := n + F(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 30 do o.Step(i mod 6); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    {"type TC = class n: Longint; function F(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.F(k: Longint): Longint; var t: Longint; begin t := t + k; if k > 0 then Result := F(k - 1) + t\n"
     "  else Result := n mod 3 + t end;\n"
     "procedure TC.Step(k: Longint); begin n := n + F(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 30 do o.Step(i * 10); Writeln(IntToStr(o.n)); o.Free end.",
     EOutOfMemory},
    // A virtual function with variables, overridden in a subclass by one with others: the
    // instance's own version, objects of both classes in turn through one variable.
    {"type TS = class n: Longint; function Val(k: Longint): Longint; virtual; procedure Step(k: Longint); end;\n"
     "TQ = class(TS) m: Longint; function Val(k: Longint): Longint; override; end;\n"
     "function TS.Val(k: Longint): Longint; var t: Longint; begin t := t + k + 1; Result := t end;\n"
     "function TQ.Val(k: Longint): Longint; var a, b: Longint; begin a := a + k; b := b - a * 2; m := m + 1;\n"
     "  Result := b + m end;\n"
     "procedure TS.Step(k: Longint); begin n := (n + Val(k) * 3) mod 1000 end;\n"
     "var i, s: Longint; o, p: TS; q: TQ; begin p := TS.Create; q := TQ.Create;\n"
     "for i := 1 to 100 do begin if i mod 3 = 0 then o := q else o := p; o.Step(i); s := s + o.n mod 100 end;\n"
     "Writeln(IntToStr(p.n) + ' ' + IntToStr(q.n) + ' ' + IntToStr(q.m) + ' ' + IntToStr(s)); p.Free; q.Free end.",
     0},
    // The object a local of a routine, a downto loop, the call in the routine's if and case
    // branches and inside a with statement.
    {"type TC = class n: Longint; function Calc(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Calc(k: Longint): Longint; var t: Longint; begin t := k * 3; Result := t mod 7 + n mod 3 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + Calc(k)) mod 1000 end;\n"
     "var s: Longint; procedure P; var i, t: Longint; o: TC; begin o := TC.Create;\n"
     "  for i := 90 downto 1 do if i mod 4 = 1 then o.Step(i) else\n"
     "    case i mod 3 of 0: o.Step(i * 2); 1: with o do Step(i) else begin o.Step(1); t := t + o.Calc(i) end end;\n"
     "  s := t; Writeln(IntToStr(o.n)); o.Free end;\n"
     "begin P; Writeln(IntToStr(s)) end.",
     0},
    // A division by zero inside the function, by a variable of its own and by a literal.
    {"type TC = class n: Longint; function Cut(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Cut(k: Longint): Longint; var d: Longint; begin d := k - 30; Result := 100 div d end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Cut(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 50 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EDivideByZero},
    {"type TC = class n: Longint; function Cut(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Cut(k: Longint): Longint; var d: Longint; begin d := k; if k > 20 then d := d mod 0; Result := d end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Cut(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 50 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EDivideByZero},
    // The function frees SELF: the caller's statement then writes a freed object's field.
    {"type TC = class n: Longint; function Kill(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Kill(k: Longint): Longint; var t: Longint; begin t := k; if t = 40 then Free else n := n + t; Result := 1 end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Kill(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EClassAlreadyFreed},
    // Variables of other kinds: the general path runs the function.
    {"type TC = class n: Longint; s: string; function R(k: Longint): Longint; function S2(k: Longint): Longint;\n"
     "  function B(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.R(k: Longint): Longint; var x: Extended; begin x := x + k / 4; Result := Trunc(x) end;\n"
     "function TC.S2(k: Longint): Longint; var t: string; begin t := t + IntToStr(k); s := t; Result := Length(t) end;\n"
     "function TC.B(k: Longint): Longint; var b: Byte; a: array of Longint; begin b := k; SetArrayLength(a, 2);\n"
     "  a[1] := b; Result := a[1] + a[0] end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + R(k) + S2(k) + B(k * 3)) mod 100000 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n) + ' ' + o.s);\n"
     "o.Free end.",
     0},
    // Var sections the general path refuses: a name of a parameter's, of RESULT, of a
    // procedure, a name twice in a group, an unknown type.
    {"type TC = class n: Longint; function F(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.F(k: Longint): Longint; var k: Longint; begin Result := k end;\n"
     "procedure TC.Step(k: Longint); begin n := n + F(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 10 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EDuplicateIdentifier},
    {"type TC = class n: Longint; function F(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.F(k: Longint): Longint; var Result: Longint; begin Result := k end;\n"
     "procedure TC.Step(k: Longint); begin n := n + F(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 10 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EDuplicateIdentifier},
    {"type TC = class n: Longint; function F(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "procedure Q; begin end;\n"
     "function TC.F(k: Longint): Longint; var t: Longint; q: Longint; begin Result := k + t + q end;\n"
     "procedure TC.Step(k: Longint); begin n := n + F(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 10 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EDuplicateIdentifier},
    {"type TC = class n: Longint; function F(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.F(k: Longint): Longint; var t, u, t: Longint; begin Result := k + t + u end;\n"
     "procedure TC.Step(k: Longint); begin n := n + F(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 10 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EDuplicateIdentifier},
    {"type TC = class n: Longint; function F(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.F(k: Longint): Longint; var t: Longint; u: TNoSuch; begin Result := k + t end;\n"
     "procedure TC.Step(k: Longint); begin n := n + F(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 10 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EUnknownIdentifier},
    // A function called four deep through functions with variables (more than a site reads
    // within itself).
    {"type TC = class n: Longint; function A(k: Longint): Longint; function B(k: Longint): Longint;\n"
     "  function C(k: Longint): Longint; function D(k: Longint): Longint; function E(k: Longint): Longint;\n"
     "  procedure Step(k: Longint); end;\n"
     "function TC.E(k: Longint): Longint; var t: Longint; begin n := n + 1; t := t + k; Result := t + 1 end;\n"
     "function TC.D(k: Longint): Longint; var t: Longint; begin t := E(k) + t; Result := t * 2 end;\n"
     "function TC.C(k: Longint): Longint; var t: Longint; begin t := D(k) - E(k) + t; Result := t end;\n"
     "function TC.B(k: Longint): Longint; var t: Longint; begin t := t + C(k mod 5); Result := t + 1 end;\n"
     "function TC.A(k: Longint): Longint; var t: Longint; begin t := B(k) + B(k + 1) + t; Result := t end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + A(k) + C(k)) mod 1000 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // Var parameters bound to the caller's variables: a field, the caller's value parameter, a
    // global, a function's RESULT and a var parameter passed on; written and read back in the
    // caller's expression after the call.
    {"type TC = class n, m: Longint; function Take(var x: Longint; k: Longint): Longint;\n"
     "  procedure Bump(var x: Longint; k: Longint); procedure Step(k: Longint); end;\n"
     "var g, i: Longint; o: TC;\n"
     "function TC.Take(var x: Longint; k: Longint): Longint; var t: Longint; begin t := x * 3 + k; x := t mod 101; Result := t end;\n"
     "procedure TC.Bump(var x: Longint; k: Longint); var t: Longint; begin t := t + x; x := t + k * 2 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + Take(n, k) + n) mod 100003; Bump(k, m); Bump(g, Take(k, g mod 7) + k) end;\n"
     "begin o := TC.Create; for i := 1 to 150 do o.Step(i);\n"
     "Writeln(IntToStr(o.n) + ' ' + IntToStr(o.m) + ' ' + IntToStr(g)); o.Free end.",
     0},
    {"type TC = class m: Longint; function Take(var x: Longint; k: Longint): Longint;\n"
     "  procedure Bump(var x: Longint; k: Longint); function Pass(var y: Longint): Longint; procedure Step(k: Longint); end;\n"
     "var g, i: Longint; o: TC;\n"
     "function TC.Take(var x: Longint; k: Longint): Longint; begin x := x * 3 mod 101 + k; Result := x - k end;\n"
     "procedure TC.Bump(var x: Longint; k: Longint); begin x := x + k * 2 end;\n"
     "function TC.Pass(var y: Longint): Longint; begin Bump(y, 5); Result := Take(y, 1); Bump(Result, y) end;\n"
     "procedure TC.Step(k: Longint); begin m := (m + k + Pass(g) + g) mod 9973 end;\n"
     "begin o := TC.Create; for i := 1 to 150 do o.Step(i);\n"
     "Writeln(IntToStr(o.m) + ' ' + IntToStr(g)); o.Free end.",
     0},
    // One variable bound to two var parameters and read by its own name in the callee.
    {"type TC = class n: Longint; function Both(var a, b: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Both(var a, b: Longint): Longint; begin a := a + 1; b := b * 2; Result := a + b + n end;\n"
     "procedure TC.Step(k: Longint); begin n := Both(n, n) mod 100003 + k end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // Var arguments the general path refuses: a constant, a variable of another type, an
    // expression.
    {"type TC = class n: Longint; function Take(var x: Longint): Longint; procedure Step(k: Longint); end;\n"
     "const C = 5;\n"
     "function TC.Take(var x: Longint): Longint; begin Result := x + 1 end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Take(n); if k > 5 then n := n + Take(C) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 10 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EVariableExpected},
    {"type TC = class n: Longint; b: Byte; function Take(var x: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Take(var x: Longint): Longint; begin x := x + 1; Result := x end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Take(n); if k > 5 then n := n + Take(b) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 10 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     ETypeMismatch},
    {"type TC = class n: Longint; function Take(var x: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Take(var x: Longint): Longint; begin x := x + 1; Result := x end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Take(n); if k > 5 then n := n + Take(n + 1) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 10 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     ERoundCloseExpected},
};

INSTANTIATE_TEST_SUITE_P(Programs, MethodFunctionLocals, ::testing::ValuesIn(kCases));

}  // namespace
