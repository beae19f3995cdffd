// A method whose body uses a LONGINT function of the same object, called by its bare name,
// inside an expression: when both bodies are straight LONGINT work, the call's site runs the
// function's body where calc would call it, in a frame of its own, and takes its RESULT as the
// operand. Each program runs both ways (compiled and as the token walk), without a hook, with
// one that stops the run at its n-th call and with one that lets the engine skip statements,
// and at small nesting limits: operands read before a call that changes them, the function's
// RESULT starting at zero at every call, two calls in one expression, a call in another's
// argument and in a procedure's, a call in a condition, the name found as the token walk finds
// it (a parent's function, the instance's own version of a virtual one), a function that frees
// SELF, divides by zero or writes out of range, and recursion on to the nesting limit.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class MethodFunctionInMethod : public ::testing::TestWithParam<Case> {};

TEST_P(MethodFunctionInMethod, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

// Near the nesting limit: the function's block one level below the statement that calls it.
TEST_P(MethodFunctionInMethod, GivesTheTokenWalksResultAtSmallNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtSmallLimits(GetParam().text);
}

const Case kCases[] = {
    // The shape.
    {"type TC = class n: Longint; function Twice(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Twice(k: Longint): Longint; begin Result := k * 2 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + Twice(k)) mod 100000 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 300 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // The function reads and writes fields the caller's expression reads before and after the
    // call: each operand as calc reads it, in turn.
    {"type TC = class n, m: Longint; function Bump(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Bump(k: Longint): Longint; begin n := n + k; m := (m * 3 + n) mod 1009; Result := n - m end;\n"
     "procedure TC.Step(k: Longint); begin n := (n * 5 + Bump(k) * 2 - n + m) mod 10007; m := Bump(1) + m - n mod 13 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 200 do o.Step(i);\n"
     "Writeln(IntToStr(o.n) + ' ' + IntToStr(o.m)); o.Free end.",
     0},
    // RESULT starts at zero at every call; a function that does not set it; its parameters
    // written in its own frame.
    {"type TC = class n: Longint; function Acc(k: Longint): Longint; function None(k: Longint): Longint;\n"
     "  procedure Step(k: Longint); end;\n"
     "function TC.Acc(k: Longint): Longint; begin Result := Result + k; k := k * 3; Result := Result + k end;\n"
     "function TC.None(k: Longint): Longint; begin n := n + 1 end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Acc(k) - None(k) + Acc(2) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 150 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // Two calls in one expression, a call in another's argument, globals and the caller's
    // parameters in the arguments, LONGINT wrap-around.
    {"type TC = class n: Longint; function Twice(k: Longint): Longint; function Add(a, b: Longint): Longint;\n"
     "  procedure Step(k: Longint); end;\n"
     "var g, i: Longint; o: TC;\n"
     "function TC.Twice(k: Longint): Longint; begin g := g + 1; Result := k * 2 end;\n"
     "function TC.Add(a, b: Longint): Longint; begin Result := a * 2147483 + b * 31 end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Twice(k) - Twice(g); n := n + Add(Twice(k + 1), Add(g, n mod 7)) mod 1000 end;\n"
     "begin o := TC.Create; for i := 1 to 120 do o.Step(i); Writeln(IntToStr(o.n) + ' ' + IntToStr(g)); o.Free end.",
     0},
    // A call in a procedure's argument, in an if statement's condition, in a branch; a
    // function that calls a procedure and one that calls a function.
    {"type TC = class n, w: Longint; function F(k: Longint): Longint; function G(k: Longint): Longint;\n"
     "  procedure Put(k: Longint); procedure Step(k: Longint); end;\n"
     "procedure TC.Put(k: Longint); begin w := w + k mod 17 end;\n"
     "function TC.F(k: Longint): Longint; begin Put(k); Result := w - k end;\n"
     "function TC.G(k: Longint): Longint; begin if k > 10 then Result := F(k div 2) else Result := k end;\n"
     "procedure TC.Step(k: Longint); begin Put(G(k) + n mod 5); if F(k) > 0 then n := n + G(k) else begin n := n - 1; Put(F(3)) end end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 150 do o.Step(i);\n"
     "Writeln(IntToStr(o.n) + ' ' + IntToStr(o.w)); o.Free end.",
     0},
    // A function without parameters, with and without brackets; a comparison of two calls.
    {"type TC = class n: Longint; function Next: Longint; procedure Step(k: Longint); end;\n"
     "function TC.Next: Longint; begin n := n + 3; Result := n mod 11 end;\n"
     "procedure TC.Step(k: Longint); begin if Next() < Next then n := n + Next * 2 else n := n - k mod 3 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 150 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // A function of the parent class, the child's fields and the parent's.
    {"type TA = class a: Longint; function Grow(k: Longint): Longint; end;\n"
     "TB = class(TA) b: Longint; procedure Step(k: Longint); end;\n"
     "function TA.Grow(k: Longint): Longint; begin a := a + k; Result := a mod 97 end;\n"
     "procedure TB.Step(k: Longint); begin b := b + Grow(k + b mod 3) end;\n"
     "var i: Longint; o: TB; begin o := TB.Create; for i := 1 to 120 do o.Step(i); Writeln(IntToStr(o.a) + ' ' + IntToStr(o.b));\n"
     "o.Free end.",
     0},
    // A virtual function: the instance's own version, objects of both classes in turn through
    // one variable.
    {"type TS = class n: Longint; function Val(k: Longint): Longint; virtual; procedure Step(k: Longint); end;\n"
     "TQ = class(TS) function Val(k: Longint): Longint; override; end;\n"
     "function TS.Val(k: Longint): Longint; begin Result := k + 1 end;\n"
     "function TQ.Val(k: Longint): Longint; begin n := n + 1; Result := -2 * k end;\n"
     "procedure TS.Step(k: Longint); begin n := (n + Val(k) * 3) mod 1000 end;\n"
     "var i, s: Longint; o, p, q: TS; begin p := TS.Create; q := TQ.Create;\n"
     "for i := 1 to 100 do begin if i mod 3 = 0 then o := q else o := p; o.Step(i); s := s + o.n mod 100 end;\n"
     "Writeln(IntToStr(p.n) + ' ' + IntToStr(q.n) + ' ' + IntToStr(s)); p.Free; q.Free end.",
     0},
    // The object a local of a routine, a downto loop, the call in the main program's if and
    // case branches and inside a with statement.
    {"type TC = class n: Longint; function Twice(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Twice(k: Longint): Longint; begin Result := k * 2 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + Twice(k)) mod 1000 end;\n"
     "var s: Longint; procedure P; var i: Longint; o: TC; begin o := TC.Create;\n"
     "  for i := 90 downto 1 do if i mod 4 = 1 then o.Step(i) else\n"
     "    case i mod 3 of 0: o.Step(i * 2); 1: with o do Step(i) else begin o.Step(1); s := s + o.Twice(i) end end;\n"
     "  Writeln(IntToStr(o.n)); o.Free end;\n"
     "begin P; Writeln(IntToStr(s)) end.",
     0},
    // The function frees SELF: the caller's statement then writes a freed object's field.
    {"type TC = class n: Longint; function Kill(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Kill(k: Longint): Longint; begin if k = 40 then Free else n := n + k; Result := 1 end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Kill(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EClassAlreadyFreed},
    // A division by zero in the function, and by its value.
    {"type TC = class n: Longint; function Cut(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Cut(k: Longint): Longint; begin Result := 100 div (k - 30) end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Cut(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 50 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EDivideByZero},
    {"type TC = class n: Longint; function Less(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Less(k: Longint): Longint; begin Result := k - 17 end;\n"
     "procedure TC.Step(k: Longint); begin n := n + 1000 mod Less(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 50 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     EDivideByZero},
    // A Byte field written by the function; a Byte result.
    {"type TC = class n: Longint; b: Byte; function Put(k: Longint): Longint; function Low(k: Longint): Byte;\n"
     "  procedure Step(k: Longint); end;\n"
     "function TC.Put(k: Longint): Longint; begin b := k; Result := b end;\n"
     "function TC.Low(k: Longint): Byte; begin Result := k end;\n"
     "procedure TC.Step(k: Longint); begin n := n + Put(k * 3) + Low(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 120 do o.Step(i); Writeln(IntToStr(o.n)) end.",
     0},
    // Functions the general path runs: one with a variable of its own, one setting its value by
    // its own name, one calling a library routine, one with a var parameter.
    {"type TC = class n: Longint; s: string; function V(k: Longint): Longint; function Own(k: Longint): Longint;\n"
     "  function L(k: Longint): Longint; function R(var k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.V(k: Longint): Longint; var t: Longint; begin t := k * 2; Result := t + 1 end;\n"
     "function TC.Own(k: Longint): Longint; begin Own := k - 1 end;\n"
     "function TC.L(k: Longint): Longint; begin s := IntToStr(k); Result := Length(s) end;\n"
     "function TC.R(var k: Longint): Longint; begin k := k + 1; Result := k end;\n"
     "procedure TC.Step(k: Longint); begin n := n + V(k) + Own(k) + L(n) mod 3; n := n + R(n) mod 5 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n) + ' ' + o.s); o.Free end.",
     0},
    // A function calling itself: within the limit, and on to it.
    {"type TC = class n: Longint; function F(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.F(k: Longint): Longint; begin if k > 0 then Result := F(k - 1) + 2 else Result := n mod 3 end;\n"
     "procedure TC.Step(k: Longint); begin n := n + F(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 30 do o.Step(i mod 6); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    {"type TC = class n: Longint; function F(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.F(k: Longint): Longint; begin if k > 0 then Result := F(k - 1) + 2 else Result := n mod 3 end;\n"
     "procedure TC.Step(k: Longint); begin n := n + F(k) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 30 do o.Step(i * 10); Writeln(IntToStr(o.n)); o.Free end.",
     EOutOfMemory},
    // Recursion between two functions, through the caller's chain, on to the limit.
    {"type TC = class n: Longint; function A(k: Longint): Longint; function B(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.A(k: Longint): Longint; begin if k > 0 then Result := B(k - 1) * 2 else Result := 1 end;\n"
     "function TC.B(k: Longint): Longint; begin n := n + 1; Result := A(k) + 1 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + A(k)) mod 100000 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 30 do o.Step(i * 3); Writeln(IntToStr(o.n)); o.Free end.",
     EOutOfMemory},
    // Calls nested four deep and more (more than a site reads within itself).
    {"type TC = class n: Longint; function A(k: Longint): Longint; function B(k: Longint): Longint;\n"
     "  function C(k: Longint): Longint; function D(k: Longint): Longint; function E(k: Longint): Longint;\n"
     "  procedure Step(k: Longint); end;\n"
     "function TC.E(k: Longint): Longint; begin n := n + 1; Result := k + 1 end;\n"
     "function TC.D(k: Longint): Longint; begin Result := E(k) * 2 end;\n"
     "function TC.C(k: Longint): Longint; begin Result := D(k) - E(k) end;\n"
     "function TC.B(k: Longint): Longint; begin Result := C(k mod 5) + 1 end;\n"
     "function TC.A(k: Longint): Longint; begin Result := B(k) + B(k + 1) end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + A(k) + C(k)) mod 1000 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
    // A function whose value is not a LONGINT, beside a field.
    {"type TC = class n, Twice: Longint; function Half(k: Longint): Boolean; procedure Step(k: Longint); end;\n"
     "function TC.Half(k: Longint): Boolean; begin Result := k mod 2 = 0 end;\n"
     "procedure TC.Step(k: Longint); begin Twice := Twice + 2; if Half(k) then n := n + Twice else n := n - 1 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100 do o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, MethodFunctionInMethod, ::testing::ValuesIn(kCases));

}  // namespace
