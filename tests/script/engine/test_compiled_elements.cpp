// Elements of array variables read inside compiled expressions (Name[index]): the index goes
// through calc as GetIdentifier sends it, the element is range-checked and taken as ReadOperand
// takes a variable. Each program runs both ways, without a hook, with one that stops the run at
// its n-th call and with one that lets the engine skip statements, with a small nesting limit;
// lines, error code and position, variables, hook calls and Depth must be the token walk's.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

class CompiledElements : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledElements, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), {.maxDepth = 60, .quiets = {0u, 4u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40}});
}

const Case kCases[] = {
    // Reads in sums, conditions, arguments and with signs; an element of an element's index.
    {"var a, b: array of Longint; i, s: Longint; function F(x: Longint): Longint; begin Result := x * 2 end;\n"
     "begin SetArrayLength(a, 6); SetArrayLength(b, 6); for i := 0 to 5 do begin a[i] := i * i; b[i] := 5 - i end;\n"
     "for i := 1 to 5 do begin s := s + a[i] - a[i - 1] * 2 + -a[b[i]] + F(a[i] mod 4);\n"
     "if a[i] > 8 then s := s + 100 else if (a[b[i]] < 4) and (b[i] > 1) then s := s - 7 end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // An index past either end: the range error where the token walk reports it, with the
    // statements after it not run.
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 3); a[2] := 9;\n"
     "for i := 0 to 5 do s := s + a[3 - i] * 2; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 3);\n"
     "for i := 0 to 5 do s := s + a[i] + 1; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // An index of the wrong kind, and an empty one.
    {"var a: array of Longint; x: Real; s: Longint; begin SetArrayLength(a, 3); x := 1.5; s := 1 + a[x] end.",
     script::ETypeMismatch},
    {"var a: array of Longint; s: Longint; begin SetArrayLength(a, 3); s := 1 + a[] end.", script::EErrorInExpression},
    // The index calls a function that resizes the array and writes: the element is looked up
    // in the array as that call left it.
    {"var a: array of Longint; i, s: Longint;\n"
     "function G(k: Longint): Longint; begin SetArrayLength(a, k + 1); a[k] := k * 10; Writeln('G' + IntToStr(k));\n"
     "Result := k end;\n"
     "begin for i := 1 to 4 do s := s + a[G(i)] + a[G(i - 1)]; Writeln(IntToStr(s) + ' ' + IntToStr(GetArrayLength(a))) end.",
     0},
    // Strings, reals, booleans and records as elements; an element's field stays the tokens'.
    {"type TR = record x: Longint; end; var t: array of string; r: array of Real; f: array of Boolean;\n"
     "q: array of TR; i: Longint; s: string; y: Real;\n"
     "begin SetArrayLength(t, 3); SetArrayLength(r, 3); SetArrayLength(f, 3); SetArrayLength(q, 3);\n"
     "for i := 0 to 2 do begin t[i] := Chr(65 + i); r[i] := i / 4; f[i] := i <> 1; q[i].x := i end;\n"
     "for i := 0 to 2 do begin s := s + t[i] + t[2 - i]; y := y + r[i] * 2 - r[2 - i];\n"
     "if f[i] and not f[1] then s := s + '!'; s := s + IntToStr(q[i].x) end;\n"
     "Writeln(s + ' ' + FloatToStr(y)) end.",
     0},
    // A var parameter of an array type, a local array, and an element of a variable that is not
    // an array.
    {"type TA = array of Longint; var g: TA; n: Longint;\n"
     "function Sum(var v: TA; k: Longint): Longint; var j: Longint; w: TA; begin SetArrayLength(w, k);\n"
     "for j := 0 to k - 1 do begin w[j] := v[j] + j; Result := Result + w[j] * v[k - 1 - j] end end;\n"
     "begin SetArrayLength(g, 5); for n := 0 to 4 do g[n] := n + 1; Writeln(IntToStr(Sum(g, 5) + Sum(g, 3))); n := g[1] + n[0] end.",
     script::ETypeMismatch},
    // Reads of a nested array's elements and of two indexes stay the tokens'; the outer element
    // beside them is compiled.
    {"type TRow = array of Longint; var g: array of TRow; i, s: Longint;\n"
     "begin SetArrayLength(g, 3); for i := 0 to 2 do begin SetArrayLength(g[i], 2); g[i][1] := i end;\n"
     "for i := 0 to 2 do s := s + g[i][1] + GetArrayLength(g[i]); Writeln(IntToStr(s)); s := s + g[1, 1] end.",
     0},
    // Under a with statement the index's names are the with object's first.
    {"type TC = class i: Longint; end; var a: array of Longint; i, s: Longint; o: TC;\n"
     "begin o := TC.Create; o.i := 2; SetArrayLength(a, 4); for i := 0 to 3 do a[i] := i * 5;\n"
     "i := 0; with o do s := a[i] + a[i - 1]; Writeln(IntToStr(s)); o.Free end.",
     0},
    // Recursion reading elements near the nesting limit: the limit where the token walk meets it.
    {"var a: array of Longint; r: Longint; function D(n: Longint): Longint; begin if n = 0 then Result := a[0]\n"
     "else Result := a[n mod 3] + D(n - 1) end;\n"
     "begin SetArrayLength(a, 3); a[0] := 1; a[1] := 2; a[2] := 3; r := D(5); Writeln(IntToStr(r)); r := D(40) end.",
     script::EOutOfMemory},
};

INSTANTIATE_TEST_SUITE_P(Programs, CompiledElements, ::testing::ValuesIn(kCases));

}  // namespace
