// Elements of arrays inside the list's typed number programs: read as operands (their index
// itself such a program) and written as targets (`a[i] := ...`). The programs give up to the
// tokens wherever the token walk would raise an error (an index out of range at either end, an
// element of another kind), so the error and its position stay the token walk's. Each program
// runs both ways, without a hook, with one that stops the run at its n-th call and with one
// that lets the engine skip statements, with a small nesting limit.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

class CompiledElementNumbers : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledElementNumbers, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), {.maxDepth = 60, .quiets = {0u, 4u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40}});
}

const Case kCases[] = {
    // A grid filled from its neighbours, the element targets and reads in brackets.
    {"var a: array of Longint; i, j, n, r: Longint;\n"
     "begin n := 7; SetArrayLength(a, n * n);\n"
     "for i := 0 to n - 1 do for j := 0 to n - 1 do\n"
     "  if (i = 0) or (j = 0) then a[i * n + j] := 1\n"
     "  else a[i * n + j] := (a[(i - 1) * n + j] + a[i * n + j - 1]) mod 10007;\n"
     "r := a[n * n - 1]; Writeln(IntToStr(r)) end.",
     0},
    // A var parameter's elements written in a procedure, read back in sums.
    {"type TArr = array of Longint; var a: TArr; i, k, s: Longint;\n"
     "procedure Fill(var v: TArr; n, seed: Longint); var j: Longint;\n"
     "begin SetArrayLength(v, n); for j := 0 to n - 1 do v[j] := (seed * j + 7) mod 101 end;\n"
     "begin s := 0; for k := 1 to 5 do begin Fill(a, 20, k); for i := 0 to 19 do s := (s + a[i]) mod 1000003 end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // A target index past the top and below the bottom: the range error where the tokens meet it,
    // nothing stored before it.
    {"var a: array of Longint; i: Longint; begin SetArrayLength(a, 3);\n"
     "for i := 0 to 5 do begin a[i] := i * 2 + 1; Writeln(IntToStr(a[i])) end end.",
     script::EOutOfRange},
    {"var a: array of Longint; i: Longint; begin SetArrayLength(a, 3);\n"
     "for i := 2 downto -3 do begin a[i] := (i + 5) * 2; Writeln(IntToStr(a[i])) end end.",
     script::EOutOfRange},
    // A read index out of range on the right side of an element target, and inside brackets.
    {"var a, b: array of Longint; i: Longint; begin SetArrayLength(a, 4); SetArrayLength(b, 3);\n"
     "for i := 0 to 3 do begin b[i mod 3] := (a[i] + 2) * (b[i mod 3] + 1); a[i] := b[i] + 1 end end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 4);\n"
     "for i := 0 to 9 do begin s := (s + a[3 - i]) mod 7; Writeln(IntToStr(s)) end end.",
     script::EOutOfRange},
    // Reals, doubles, extendeds and booleans as elements: kinds converted as the target takes
    // them, rounding to a REAL or DOUBLE left operand, NaN and infinity, division by zero.
    {"var r: array of Real; d: array of Double; x: array of Extended; f: array of Boolean; i, k: Longint; y: Real;\n"
     "begin SetArrayLength(r, 4); SetArrayLength(d, 4); SetArrayLength(x, 4); SetArrayLength(f, 4);\n"
     "for i := 0 to 3 do begin r[i] := i / 3; d[i] := r[i] * 3 + 0.1; x[i] := (d[i] - r[i]) / 7;\n"
     "f[i] := (r[i] > 0.5) and (x[i] < 1) end;\n"
     "for i := 0 to 3 do begin y := y + r[i] * d[3 - i] - x[i]; if f[i] then k := k + 1 end;\n"
     "x[0] := 1e4000 * 1e4000; d[1] := x[0] - x[0]; r[2] := d[1] * 2;\n"
     "Writeln(FloatToStr(y) + ' ' + IntToStr(k) + ' ' + FloatToStr(r[2]) + ' ' + FloatToStr(d[1]));\n"
     "r[3] := r[1] / (r[0] * 2) end.",
     script::EDivideByZero},
    // LONGINT elements wrapping at 32 bits, div and mod by an element that is zero.
    {"var a: array of Longint; i: Longint; begin SetArrayLength(a, 3); a[0] := 2147483647; a[1] := a[0] + 1;\n"
     "a[2] := a[1] * 3 - -a[0]; Writeln(IntToStr(a[1]) + ' ' + IntToStr(a[2])); i := 5;\n"
     "a[2] := (a[1] + i) div a[2 - 2 * 1 - 0 * i + 0] + 1; a[0] := 0; a[1] := i mod a[0] end.",
     script::EDivideByZero},
    // An element target of another kind than the value (a LONGINT array given a real, a string
    // element given a number), a byte array.
    {"var a: array of Longint; i: Longint; begin SetArrayLength(a, 3); a[1] := 7; a[2] := a[1] / 2 end.",
     script::ETypeMismatch},
    {"var t: array of string; b: array of Byte; i: Longint; begin SetArrayLength(t, 2); SetArrayLength(b, 2);\n"
     "b[0] := 300; b[1] := b[0] + 1; i := b[1] * 2; Writeln(IntToStr(i)); t[0] := i + 1 end.",
     script::ETypeMismatch},
    // The index calls a function that resizes the array: read and written elements are looked
    // up in the array as the call left it.
    {"var a: array of Longint; i, s: Longint;\n"
     "function G(k: Longint): Longint; begin SetArrayLength(a, k + 1); a[k] := k * 10; Result := k end;\n"
     "begin for i := 1 to 4 do begin a[G(i)] := a[i] + 1 + a[G(i - 1)]; s := s + a[G(i)] end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(GetArrayLength(a))) end.",
     0},
    {"var a: array of Longint; i, s: Longint;\n"
     "function G(k: Longint): Longint; begin SetArrayLength(a, 1); Result := k end;\n"
     "begin SetArrayLength(a, 5); for i := 1 to 4 do begin s := s + a[i - 1]; a[i] := G(i) + s end end.",
     script::EOutOfRange},
    // Elements of a local array and of a const parameter's array (its elements still written).
    {"type TA = array of Longint; var g: TA; n: Longint;\n"
     "function Sum(const v: TA; k: Longint): Longint; var j: Longint; w: TA; begin SetArrayLength(w, k);\n"
     "for j := 0 to k - 1 do begin w[j] := v[j] + j; Result := Result + w[j] * v[k - 1 - j] end; v[0] := 1 end;\n"
     "begin SetArrayLength(g, 5); for n := 0 to 4 do g[n] := n + 1; Writeln(IntToStr(Sum(g, 5)) + IntToStr(g[0])) end.",
     0},
    // Recursion near the nesting limit with element targets and reads.
    {"var a: array of Longint; r: Longint; function D(n: Longint): Longint; begin a[n mod 3] := a[(n + 1) mod 3] + n;\n"
     "if n = 0 then Result := a[0] else Result := a[n mod 3] + D(n - 1) end;\n"
     "begin SetArrayLength(a, 3); r := D(5); Writeln(IntToStr(r)); r := D(40) end.",
     script::EOutOfMemory},
};

INSTANTIATE_TEST_SUITE_P(Programs, CompiledElementNumbers, ::testing::ValuesIn(kCases));

}  // namespace
