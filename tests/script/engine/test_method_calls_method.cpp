// A method whose body calls another method of the same object by its bare name, with value
// arguments: when both bodies are straight LONGINT work, the call's site runs the callee's body
// within the caller's steps, in a frame of its own. Each program runs both ways (compiled and
// as the token walk), without a hook, with one that stops the run at its n-th call and with one
// that lets the engine skip statements, and at small nesting limits: the callee's levels, the
// name found as the token walk finds it (a field before a method, a parent's method, the
// instance's own version of a virtual one), a callee that frees SELF or another object or calls
// anything else, a function used in an expression, and recursion between two methods.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"
#include "writeln_lines.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class MethodCallsMethod : public ::testing::TestWithParam<Case> {};

TEST_P(MethodCallsMethod, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

// Near the nesting limit: the callee's block one level below the call statement's.
TEST_P(MethodCallsMethod, GivesTheTokenWalksResultAtSmallNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtSmallLimits(GetParam().text);
}

const Case kCases[] = {
    // The shape: a call in each branch of an if statement, a parameter and a literal passed.
    {"type TC = class n: Longint; procedure Inc1(k: Longint); procedure Step(k: Longint); end;\n"
     "procedure TC.Inc1(k: Longint); begin n := n + k end;\n"
     "procedure TC.Step(k: Longint); begin if k mod 2 = 0 then Inc1(k) else Inc1(1) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 300 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // Downwards, in a block of the loop beside other statements, the object a local of a routine.
    {"type TC = class n, m: Longint; procedure Add(a, b: Longint); procedure Step(k: Longint); end;\n"
     "procedure TC.Add(a, b: Longint); begin n := n + a * 3 - b; if n > 1000 then n := n - 997 end;\n"
     "procedure TC.Step(k: Longint); begin m := m + 1; Add(k, m); if k mod 3 = 0 then begin Add(m, k div 2); m := m - 1 end end;\n"
     "var s: Longint; procedure P; var i: Longint; o: TC; begin o := TC.Create;\n"
     "  for i := 250 downto 1 do begin o.Step(i); s := s + o.n mod 7 end; Writeln(IntToStr(o.n) + ' ' + IntToStr(o.m)); o.Free end;\n"
     "begin P; Writeln(IntToStr(s)) end.",
     0},
    // Arguments of fields, globals and the caller's locals; the callee writes a global and its
    // own parameter; a call without arguments, with and without brackets.
    {"type TC = class n, w: Longint; procedure Put(k, j: Longint); procedure Bump; procedure Step(k: Longint); end;\n"
     "var g, i: Longint; o: TC;\n"
     "procedure TC.Put(k, j: Longint); begin k := k * 2; g := g + k - j; n := n + k end;\n"
     "procedure TC.Bump; begin w := w + 1 end;\n"
     "procedure TC.Step(k: Longint); begin Put(n mod 11, g mod 5); Bump; if w mod 4 = 0 then Bump() else Put(k, w) end;\n"
     "begin o := TC.Create; for i := 1 to 200 do o.Step(i); Writeln(IntToStr(o.n) + ' ' + IntToStr(o.w) + ' ' + IntToStr(g));\n"
     "o.Free end.",
     0},
    // The callee's parameters written, one named as the caller's: each the name of its own
    // frame.
    {"type TC = class n: Longint; procedure Inc1(a, k: Longint); procedure Step(k: Longint); end;\n"
     "var g, i: Longint; o: TC;\n"
     "procedure TC.Inc1(a, k: Longint); begin a := a + 2; k := k - a; n := n + k end;\n"
     "procedure TC.Step(k: Longint); begin g := g + 1; Inc1(k, g); Inc1(g, k) end;\n"
     "begin o := TC.Create; for i := 1 to 50 do o.Step(i); Writeln(IntToStr(o.n) + ' ' + IntToStr(g)); o.Free end.",
     0},
    // LONGINT wrap-around in the argument and in the callee.
    {"type TC = class n: Longint; procedure Mul(k: Longint); procedure Step(k: Longint); end;\n"
     "procedure TC.Mul(k: Longint); begin n := n * 31 + k end;\n"
     "procedure TC.Step(k: Longint); begin Mul(k * 2147483 + 2147483647) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; o.n := 7; for i := 1 to 200 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // Calls three deep, and five deep (more than a site reads within itself).
    {"type TC = class n: Longint; procedure A(k: Longint); procedure B(k: Longint); procedure C(k: Longint);\n"
     "  procedure D(k: Longint); procedure E(k: Longint); procedure Step(k: Longint); procedure Deep(k: Longint); end;\n"
     "procedure TC.E(k: Longint); begin n := n + k end;\n"
     "procedure TC.D(k: Longint); begin if k > 2 then E(k - 1) else E(k) end;\n"
     "procedure TC.C(k: Longint); begin D(k + 1); n := n - 1 end;\n"
     "procedure TC.B(k: Longint); begin C(k mod 5) end;\n"
     "procedure TC.A(k: Longint); begin B(k); B(k + 1) end;\n"
     "procedure TC.Step(k: Longint); begin C(k) end;\n"
     "procedure TC.Deep(k: Longint); begin A(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do begin o.Step(i); o.Deep(i) end;\n"
     "Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // A method of the parent class, its fields and the child's.
    {"type TA = class a: Longint; procedure AddA(k: Longint); end; TB = class(TA) b: Longint; procedure Step(k: Longint); end;\n"
     "procedure TA.AddA(k: Longint); begin a := a + k end;\n"
     "procedure TB.Step(k: Longint); begin b := b + 1; if k mod 3 = 0 then AddA(k + b) else AddA(b) end;\n"
     "var i: Longint; o: TB; begin o := TB.Create; for i := 1 to 120 do o.Step(i); Writeln(IntToStr(o.a) + ' ' + IntToStr(o.b));\n"
     "o.Free end.",
     0},
    // A virtual method called by its bare name: the instance's own version, objects of both
    // classes in turn through one variable.
    {"type TS = class n: Longint; procedure Put(k: Longint); virtual; procedure Step(k: Longint); end;\n"
     "TQ = class(TS) procedure Put(k: Longint); override; end;\n"
     "procedure TS.Put(k: Longint); begin n := n + k end;\n"
     "procedure TQ.Put(k: Longint); begin n := n - 2 * k end;\n"
     "procedure TS.Step(k: Longint); begin if k > 3 then Put(k) else Put(1) end;\n"
     "var i, s: Longint; o, p, q: TS; begin p := TS.Create; q := TQ.Create;\n"
     "for i := 1 to 100 do begin if i mod 3 = 0 then o := q else o := p; o.Step(i); s := s + o.n mod 100 end;\n"
     "Writeln(IntToStr(p.n) + ' ' + IntToStr(q.n) + ' ' + IntToStr(s)); p.Free; q.Free end.",
     0},
    // The callee frees SELF: the caller's next statement no longer finds the field.
    {"type TC = class n: Longint; procedure Kill(k: Longint); procedure Step(k: Longint); end;\n"
     "procedure TC.Kill(k: Longint); begin if k = 40 then Free else n := n + k end;\n"
     "procedure TC.Step(k: Longint); begin Kill(k); n := n + 1 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EUnknownIdentifier},
    // The callee frees another object the caller then uses.
    {"type TC = class n: Longint; procedure Drop(k: Longint); procedure Step(k: Longint); end;\n"
     "var i: Longint; o, other: TC;\n"
     "procedure TC.Drop(k: Longint); begin n := n + k; if k = 25 then other.Free end;\n"
     "procedure TC.Step(k: Longint); begin Drop(k); other.n := other.n + n mod 3 end;\n"
     "begin o := TC.Create; other := TC.Create; for i := 1 to 50 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EClassAlreadyFreed},
    // A division by zero in the callee, and in an argument.
    {"type TC = class n: Longint; procedure Cut(k: Longint); procedure Step(k: Longint); end;\n"
     "procedure TC.Cut(k: Longint); begin n := n + 100 div (k - 30) end;\n"
     "procedure TC.Step(k: Longint); begin Cut(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 50 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EDivideByZero},
    {"type TC = class n: Longint; procedure Inc1(k: Longint); procedure Step(k: Longint); end;\n"
     "procedure TC.Inc1(k: Longint); begin n := n + k end;\n"
     "procedure TC.Step(k: Longint); begin Inc1(1000 mod (k - 17)) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 50 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EDivideByZero},
    // A range error: a Byte field written by the callee.
    {"type TC = class n: Longint; b: Byte; procedure Put(k: Longint); procedure Step(k: Longint); end;\n"
     "procedure TC.Put(k: Longint); begin b := k; n := n + b end;\n"
     "procedure TC.Step(k: Longint); begin Put(k * 3) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 120 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     0},
    // A function method used in an expression of the caller, and a function called as a
    // statement.
    {"type TC = class n: Longint; function Twice(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Twice(k: Longint): Longint; begin n := n + 1; Result := k * 2 end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Twice(k) mod 7; if k mod 5 = 0 then Twice(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // A callee with variables of its own, one that calls a library routine, one with a var
    // parameter: the general path.
    {"type TC = class n: Longint; s: string; procedure V(k: Longint); procedure L(k: Longint); procedure R(var k: Longint);\n"
     "  procedure Step(k: Longint); end;\n"
     "procedure TC.V(k: Longint); var t: Longint; begin t := k * 2; n := n + t end;\n"
     "procedure TC.L(k: Longint); begin s := IntToStr(k) end;\n"
     "procedure TC.R(var k: Longint); begin k := k + 1 end;\n"
     "procedure TC.Step(k: Longint); begin V(k); if k mod 10 = 0 then L(n); R(n) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n) + ' ' + o.s); o.Free end.",
     0},
    // Recursion between two methods: within the limit, and on to it.
    {"type TC = class n: Longint; procedure A(k: Longint); procedure B(k: Longint); end;\n"
     "procedure TC.A(k: Longint); begin if k > 0 then B(k - 1) end;\n"
     "procedure TC.B(k: Longint); begin n := n + 1; A(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 30 do o.A(i mod 6); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    {"type TC = class n: Longint; procedure A(k: Longint); procedure B(k: Longint); end;\n"
     "procedure TC.A(k: Longint); begin if k > 0 then B(k - 1) end;\n"
     "procedure TC.B(k: Longint); begin n := n + 1; A(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 30 do o.A(i * 10); Writeln(IntToStr(o.n)); o.Free end.",
     EOutOfMemory},
    // A method calling itself.
    {"type TC = class n: Longint; procedure A(k: Longint); end;\n"
     "procedure TC.A(k: Longint); begin n := n + k; if k > 0 then A(k - 1) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 20 do o.A(i mod 4); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // A constructor and a function that call a method by its bare name; the function's value
    // in an expression of the loop.
    {"type TP = class x, y: Longint; constructor Make(a, b: Longint); procedure Put(k: Longint);\n"
     "  function Sum(k: Longint): Longint; end;\n"
     "constructor TP.Make(a, b: Longint); begin x := a; Put(b) end;\n"
     "procedure TP.Put(k: Longint); begin if k > 2 then y := y + k else y := y - 1 end;\n"
     "function TP.Sum(k: Longint): Longint; begin Put(k mod 5); Result := x + y end;\n"
     "var i, s: Longint; o: TP; begin for i := 1 to 150 do begin o := TP.Make(i, i mod 4);\n"
     "  s := (s + o.Sum(i)) mod 1000; o.Free end; Writeln(IntToStr(s)) end.",
     0},
    // The call in the main program's if and case branches and inside a with statement.
    {"type TC = class n: Longint; procedure Inc1(k: Longint); procedure Step(k: Longint); end;\n"
     "procedure TC.Inc1(k: Longint); begin n := n + k end;\n"
     "procedure TC.Step(k: Longint); begin if k mod 2 = 0 then Inc1(k) else Inc1(1) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 90 do if i mod 4 = 1 then o.Step(i) else\n"
     "  case i mod 3 of 0: o.Step(i * 2); 1: with o do Step(i) else begin o.Step(1); o.Inc1(-1) end end;\n"
     "Writeln(IntToStr(o.n)); o.Free end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, MethodCallsMethod, ::testing::ValuesIn(kCases));

}  // namespace
