// Elements of arrays read and written inside whole loop passes: in number assignments of the
// loop's list, in its if statements' conditions and in the first statement of their branches.
// A pass looks every element up in the array as it stands and stops before the statement where
// the token walk would raise an error (an index out of range at either end, a division by an
// element that is zero), so the tokens raise it at its position. Each program runs compiled and
// as the token walk, without a hook, hooked with stops and with the engine let to skip
// statements (so that the passes take the hook calls from the countdown), at a small nesting
// limit.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

const scripttest::Comparison& kHow = scripttest::kLoopPassRuns;

class PassElements : public ::testing::TestWithParam<Case> {};

TEST_P(PassElements, GiveTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

const Case kCases[] = {
    // A grid filled from its neighbours: element targets in both branches of an if statement,
    // reads on the else branch's right side; a nested for loop as the outer loop's body.
    {"var a: array of Longint; i, j, n, r: Longint;\n"
     "begin n := 12; SetArrayLength(a, n * n);\n"
     "for i := 0 to n - 1 do for j := 0 to n - 1 do\n"
     "  if (i = 0) or (j = 0) then a[i * n + j] := 1\n"
     "  else a[i * n + j] := (a[(i - 1) * n + j] + a[i * n + j - 1]) mod 10007;\n"
     "r := a[n * n - 1]; Writeln(IntToStr(r)) end.",
     0},
    // A var parameter's elements written in a procedure's loop, summed in the caller's.
    {"type TArr = array of Longint; var a: TArr; i, k, s: Longint;\n"
     "procedure Fill(var v: TArr; n, seed: Longint); var j: Longint;\n"
     "begin SetArrayLength(v, n); for j := 0 to n - 1 do v[j] := (seed * j + 7) mod 101 end;\n"
     "begin s := 0; for k := 1 to 6 do begin Fill(a, 30 + k, k); for i := 0 to 29 + k do s := (s + a[i]) mod 1000003 end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // Reads out of range past the top and below the bottom, after many passes.
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 40);\n"
     "for i := 0 to 39 do a[i] := i * 3;\n"
     "for i := 0 to 60 do s := s + a[i] * 2 - 1; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 40);\n"
     "for i := 39 downto -5 do begin s := s + 1; s := (s + a[i]) mod 97 end; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // Targets out of range at both ends, with statements before them in the same pass.
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 30);\n"
     "for i := 0 to 50 do begin s := s + i; a[i] := s mod 11 end; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 30);\n"
     "for i := 29 downto -2 do begin s := s + i; a[i - 1] := s; s := s + a[i div 2] end; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // An element in an if statement's condition out of range; in a branch's first statement,
    // the target on one side and a read on the other.
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 30);\n"
     "for i := 0 to 29 do a[i] := i mod 4;\n"
     "for i := 0 to 45 do if a[i] > 1 then s := s + a[i] else s := s - 1; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 30);\n"
     "for i := 0 to 45 do begin s := s + 1; if i mod 2 = 0 then a[i] := s else s := s + a[i - 1] end;\n"
     "Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 30);\n"
     "for i := 0 to 45 do begin if i mod 3 <> 0 then s := s + 2 else s := s + a[i * 2]; s := s mod 1000 end;\n"
     "Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // A branch whose second statement writes an element: run by the tokens, the pass stopping
    // before the if statement; in range and out of it.
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 30);\n"
     "for i := 0 to 29 do if i mod 4 = 1 then begin s := s + i; a[i] := s end else a[i] := a[i] - 1;\n"
     "for i := 0 to 29 do s := s + a[i]; Writeln(IntToStr(s)) end.",
     0},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 30);\n"
     "for i := 0 to 40 do if i > 3 then begin s := s + i; a[i] := s end; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // Branches of several statements with elements: an exchange sort; a later statement of the
    // branch out of range after earlier ones wrote a variable, an element twice and a REAL
    // element (their values restored, the tokens then run the if statement again).
    {"var a: array of Longint; i, j, t, n: Longint; begin n := 25; SetArrayLength(a, n);\n"
     "for i := 0 to n - 1 do a[i] := (i * 7919) mod 31;\n"
     "for i := 0 to n - 2 do for j := 0 to n - 2 - i do\n"
     "  if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     "t := 0; for i := 0 to n - 1 do t := t * 3 + a[i]; Writeln(IntToStr(t) + ' ' + IntToStr(a[0]));\n"
     "for j := 0 to n - 1 do if a[j] <= a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end end.",
     script::EOutOfRange},
    {"var a, b: array of Longint; r: array of Real; i, s: Longint; begin SetArrayLength(a, 10); SetArrayLength(b, 20);\n"
     "SetArrayLength(r, 3);\n"
     "for i := 0 to 30 do if a[i mod 10] >= 0 then begin s := s + 1; r[i mod 3] := r[i mod 3] + s / 4;\n"
     "  a[0] := a[0] + 1; a[0] := a[0] * 2 mod 1000; b[i] := s * 2; s := s + b[i] end else s := s - 1;\n"
     "Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 10);\n"
     "for i := 0 to 30 do if i mod 4 = 0 then s := s + 1 else begin s := s + 2; a[i mod 10] := s; s := s + 100 div a[(i + 5) mod 10] end;\n"
     "Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // A division by an element that is zero, and by one in range then out of it.
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 50);\n"
     "for i := 0 to 49 do a[i] := 40 - i;\n"
     "for i := 0 to 49 do s := s + 1000 div a[i]; Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 50);\n"
     "for i := 0 to 49 do a[i] := i + 1;\n"
     "for i := 0 to 60 do if 1000 mod a[i] = 0 then s := s + 1; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // REAL, DOUBLE, EXTENDED and BOOLEAN elements: values rounded to the element's kind, a
    // REAL left operand's rounding, conditions on BOOLEAN elements and their nots.
    {"var r: array of Real; d: array of Double; x: array of Extended; f: array of Boolean;\n"
     "i, k: Longint; y: Real; z: Extended;\n"
     "begin SetArrayLength(r, 40); SetArrayLength(d, 40); SetArrayLength(x, 40); SetArrayLength(f, 40);\n"
     "for i := 0 to 39 do begin r[i] := i / 3; d[i] := r[i] * 3 + 0.1; x[i] := (d[i] - r[i]) / 7;\n"
     "  f[i] := (r[i] > 4.5) and not (x[i] > 3) end;\n"
     "for i := 0 to 39 do begin y := y + r[i] * d[39 - i] - x[i]; if f[i] then k := k + 1 else z := z + x[i] / 3 end;\n"
     "for i := 1 to 39 do if not f[i - 1] and (d[i] > 20) then r[i] := r[i - 1] * 1.5 else x[i] := x[i] + r[i];\n"
     "for i := 0 to 39 do z := z + r[i] + x[i];\n"
     "Writeln(FloatToStr(y) + ' ' + IntToStr(k) + ' ' + FloatToStr(z)) end.",
     0},
    // NaN and infinity through elements; a real division by an element that is zero.
    {"var x: array of Extended; d: array of Double; i: Longint; s: Extended;\n"
     "begin SetArrayLength(x, 30); SetArrayLength(d, 30); x[0] := 1e4000 * 1e4000;\n"
     "for i := 1 to 29 do begin x[i] := x[i - 1] - x[i - 1]; d[i] := x[i] * 2 end;\n"
     "for i := 1 to 29 do if d[i] = d[i] then s := s + 1 else s := s + 2; Writeln(FloatToStr(s));\n"
     "for i := 29 downto 0 do s := s + 1 / d[i] end.",
     script::EDivideByZero},
    // BYTE elements: written (cut to their low byte); read only by the tokens.
    {"var b: array of Byte; i, s: Longint; begin SetArrayLength(b, 40);\n"
     "for i := 0 to 39 do b[i] := i * 37 + 200;\n"
     "for i := 0 to 39 do if i mod 3 = 0 then s := s + b[i] else s := s + 1;\n"
     "for i := 0 to 39 do begin s := s + b[i]; b[i] := s end; Writeln(IntToStr(s)) end.",
     0},
    {"var b: array of Byte; i: Longint; begin SetArrayLength(b, 10); for i := 0 to 20 do b[i] := i * 300 end.",
     script::EOutOfRange},
    // LONGINT elements wrapping at 32 bits.
    {"var a: array of Longint; i: Longint; begin SetArrayLength(a, 40); a[0] := 2147483600;\n"
     "for i := 1 to 39 do a[i] := a[i - 1] * 3 + 7; Writeln(IntToStr(a[39]) + ' ' + IntToStr(a[20])) end.",
     0},
    // The array resized between passes: by an if statement's branch that calls SetArrayLength
    // (the pass stops before it), shrunk so that a later index is out of range, or grown.
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 8);\n"
     "for i := 0 to 30 do begin if i = 12 then SetArrayLength(a, 5); a[i mod 8] := i; s := s + a[i mod 5] end;\n"
     "Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 10);\n"
     "for i := 0 to 39 do begin if i = 9 then SetArrayLength(a, 40); a[i] := i * i; s := s + a[i div 2] end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // The outer loop resizes the array the inner loop's passes fill.
    {"var a: array of Longint; i, k, s: Longint; begin\n"
     "for k := 1 to 6 do begin SetArrayLength(a, 7 * k); for i := 0 to 7 * k - 1 do a[i] := a[i] + i * k;\n"
     "  for i := 0 to 7 * k - 1 do s := (s + a[i]) mod 9973 end; Writeln(IntToStr(s));\n"
     "for k := 6 downto 1 do begin SetArrayLength(a, 7 * k); for i := 0 to 7 * 6 - 1 do s := s + a[i] end end.",
     script::EOutOfRange},
    // A routine called in the body could resize the array: no passes, the same results.
    {"var a: array of Longint; i, s: Longint;\n"
     "function G(k: Longint): Longint; begin Result := k * 2 end;\n"
     "begin SetArrayLength(a, 30); for i := 0 to 40 do begin s := s + G(i); a[i] := s end end.",
     script::EOutOfRange},
    // While and repeat loops: elements in their bodies; a while condition reading elements.
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 30); i := 0;\n"
     "while i < 40 do begin a[i] := i * 2; s := s + a[i]; i := i + 1 end end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 30); i := 0;\n"
     "repeat if i mod 2 = 0 then a[i] := i else s := s + a[i - 1]; i := i + 1 until i >= 30;\n"
     "i := 0; while a[i] < 20 do i := i + 2; Writeln(IntToStr(s) + ' ' + IntToStr(i));\n"
     "repeat i := i + 1; s := s + a[i] until i > 40 end.",
     script::EOutOfRange},
    // Elements of a local array and of global ones in the same statements; a continue.
    {"var g: array of Longint; s, k: Longint;\n"
     "function F(n: Longint): Longint; var w: array of Longint; j: Longint; begin SetArrayLength(w, n);\n"
     "for j := 0 to n - 1 do begin w[j] := g[j] + j; if w[j] mod 3 = 0 then continue; Result := Result + w[j] end end;\n"
     "begin SetArrayLength(g, 40); for k := 0 to 39 do g[k] := k * 5;\n"
     "s := F(40); Writeln(IntToStr(s)); s := F(41) end.",
     script::EOutOfRange},
};

INSTANTIATE_TEST_SUITE_P(Programs, PassElements, ::testing::ValuesIn(kCases));

// Passes with elements at every depth of a recursion, under nesting limits around the depth it
// reaches: the levels the tokens enter for the elements are reached at the token walk's points.
TEST(PassElementsNesting, ReachTheLimitWhereTheTokenWalkDoes) {
  const char* text =
      "var a: array of Longint; r: Longint;\n"
      "procedure D(n: Longint); var i: Longint; begin\n"
      "  for i := 0 to 19 do if i mod 5 <> 3 then a[(i + n) mod 20] := a[i] + n\n"
      "  else a[i] := ((a[i] + 1) * (2 + a[(((a[((i + 1) * 3) mod 20]) + 1) * 3) mod 20])) mod 7;\n"
      "  if n > 0 then D(n - 1) end;\n"
      "begin SetArrayLength(a, 20); D(2); D(12); r := a[7]; Writeln(IntToStr(r)) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(text, kHow);
}

}  // namespace
