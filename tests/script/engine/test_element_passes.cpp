// Whole loop passes over array elements, where a batch of passes keeps each array's element
// slots as they stood when it began and LONGINT operations read an element whose index is a
// variable (plus or minus a literal) in place: largest elements found in an if statement's
// condition and branch, sums, two neighbours read together, elements written and read again in
// the same pass; arrays given as value, var and const parameters (open arrays and named array
// types), local and global; arrays of BYTE, REAL, BOOLEAN and strings beside them; arrays
// resized by routines between loops, inside a loop and from one call of a routine to the next.
// Each program runs compiled and as the token walk, without a hook, hooked with stops and with
// the engine let to skip statements, at a small nesting limit, and across nesting limits.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

const scripttest::Comparison& kHow = scripttest::kLoopPassRuns;

class ElementPasses : public ::testing::TestWithParam<Case> {};

TEST_P(ElementPasses, GiveTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

const Case kCases[] = {
    // The largest element of an open array given as a const parameter, called many times, and
    // of a named array type given as a value parameter; an index one past the top at the end.
    {"var a: array of Longint; i, k, r: Longint;\n"
     "function MaxOf(const v: array of Longint): Longint; var j, m: Longint;\n"
     "begin m := v[0]; for j := 1 to High(v) do if v[j] > m then m := v[j]; Result := m end;\n"
     "begin SetArrayLength(a, 200); for i := 0 to 199 do a[i] := (i * 7919) mod 1000 - 500;\n"
     "for k := 1 to 7 do begin a[k * 13] := a[k * 13] + 600; r := r + MaxOf(a) end; Writeln(IntToStr(r)) end.",
     0},
    {"type TArr = array of Longint; var a: TArr; i, r: Longint;\n"
     "function MaxOf(v: TArr; n: Longint): Longint; var j, m: Longint;\n"
     "begin m := -2147483647; for j := 0 to n do if v[j] >= m then m := v[j] - 1; Result := m end;\n"
     "begin SetArrayLength(a, 60); for i := 0 to 59 do a[i] := (i * 37) mod 61;\n"
     "r := MaxOf(a, 59); Writeln(IntToStr(r)); r := MaxOf(a, 60) end.",
     script::EOutOfRange},
    // A condition out of range at the bottom (a downto loop reaching -1) and at the top, the
    // branch's element read out of range while the condition's is in range.
    {"var a: array of Longint; i, m: Longint; begin SetArrayLength(a, 50);\n"
     "for i := 0 to 49 do a[i] := i mod 9;\n"
     "for i := 49 downto -1 do if a[i] < m then m := a[i] else m := m + 1; Writeln(IntToStr(m)) end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, m: Longint; begin SetArrayLength(a, 50);\n"
     "for i := 0 to 49 do a[i] := 60 - i;\n"
     "for i := 0 to 49 do if a[i] > m then m := a[i + 1] - 100; Writeln(IntToStr(m)) end.",
     script::EOutOfRange},
    // Conditions on elements whose then part is another if statement or a block (skipping them
    // may call the hook where the outer condition does not hold).
    {"var a: array of Longint; j, m, n: Longint; begin SetArrayLength(a, 40);\n"
     "for j := 0 to 39 do a[j] := (j * 17) mod 40;\n"
     "for j := 0 to 39 do if a[j] > m then if j mod 2 = 0 then m := a[j] else n := n + 1;\n"
     "for j := 0 to 39 do if a[j] < m - 30 then begin m := m - 1; n := n + a[j] end;\n"
     "for j := 1 to 40 do if a[j - 1] > 20 then if a[j] > 0 then n := n + 1; Writeln(IntToStr(m + n)) end.",
     script::EOutOfRange},
    // Two neighbours read together: past the top, below the bottom, a literal first; an index
    // whose literal makes it wrap at 32 bits (out of range, as the token walk finds it).
    {"var a: array of Longint; j, s: Longint; begin SetArrayLength(a, 40);\n"
     "for j := 0 to 39 do a[j] := j * j;\n"
     "for j := 0 to 38 do s := s + a[j] + a[j + 1]; Writeln(IntToStr(s));\n"
     "for j := 0 to 39 do s := s + a[j] - a[j + 1] end.",
     script::EOutOfRange},
    {"var a: array of Longint; j, s: Longint; begin SetArrayLength(a, 40);\n"
     "for j := 0 to 39 do a[j] := j * 3 - 50;\n"
     "for j := 39 downto 1 do s := s * 3 + a[j - 1] * a[1 + j - 1] - a[j]; Writeln(IntToStr(s));\n"
     "for j := 10 downto 0 do if a[j - 1] <> a[j] then s := s + 1 end.",
     script::EOutOfRange},
    {"var a: array of Longint; j, s: Longint; begin SetArrayLength(a, 10);\n"
     "for j := 0 to 5 do s := s + a[2147483647 + j] end.",
     script::EOutOfRange},
    {"var a: array of Longint; j, s: Longint; begin SetArrayLength(a, 10);\n"
     "for j := 0 to 9 do s := s + a[j - 2147483647 - 2] end.",
     script::EOutOfRange},
    // Elements written and read again in the same pass, by the same index and a neighbour's;
    // a target out of range after the statements before it ran.
    {"var a: array of Longint; j, s: Longint; begin SetArrayLength(a, 31);\n"
     "for j := 0 to 29 do begin a[j] := a[j] + j; a[j + 1] := a[j] * 2 + 1; s := s + a[j + 1] - a[j] end;\n"
     "Writeln(IntToStr(s));\n"
     "for j := 0 to 40 do begin s := s + 1; a[j] := s mod 7; s := s + a[j] end end.",
     script::EOutOfRange},
    {"var a: array of Longint; j, s: Longint; begin SetArrayLength(a, 20);\n"
     "for j := 19 downto -3 do begin a[j] := j; if a[j] > 5 then a[j - 1] := a[j] + 1 end;\n"
     "for j := 0 to 19 do s := s + a[j] end.",
     script::EOutOfRange},
    // LONGINT elements beside BYTE, REAL, BOOLEAN and string elements in the same passes.
    {"var a: array of Longint; b: array of Byte; r: array of Real; f: array of Boolean; t: array of string;\n"
     "j, s: Longint; x: Real;\n"
     "begin SetArrayLength(a, 30); SetArrayLength(b, 30); SetArrayLength(r, 30); SetArrayLength(f, 30);\n"
     "SetArrayLength(t, 30);\n"
     "for j := 0 to 29 do begin a[j] := j * 41; b[j] := a[j] + 3; r[j] := a[j] / 7; f[j] := a[j] mod 3 = 0 end;\n"
     "for j := 0 to 29 do begin s := s + a[j] + a[29 - j]; if f[j] then x := x + r[j] else s := s - a[j];\n"
     "  t[j] := t[j] + 'x' end;\n"
     "for j := 0 to 29 do if a[j] > 600 then s := s + Length(t[j]) + b[j];\n"
     "Writeln(IntToStr(s) + ' ' + FloatToStr(x));\n"
     "for j := 0 to 30 do begin t[j mod 30] := 'y'; s := s + a[j] end end.",
     script::EOutOfRange},
    // An array of a named element type (an alias of LONGINT), and one of BYTE whose elements
    // are compared with LONGINT elements.
    {"type TInt = Longint; TA = array of TInt; var a: TA; b: array of Byte; j, m: Longint;\n"
     "begin SetArrayLength(a, 25); SetArrayLength(b, 25);\n"
     "for j := 0 to 24 do begin a[j] := (j * 11) mod 25; b[j] := 24 - j end;\n"
     "for j := 0 to 24 do if a[j] > b[j] then m := m + a[j] else m := m - 1;\n"
     "for j := 1 to 24 do if a[j] + a[j - 1] > m then m := a[j];\n"
     "Writeln(IntToStr(m)) end.",
     0},
    // Arrays as var parameters, two of them one array, and a local array beside a global one.
    {"type TA = array of Longint; var a: TA; s, k: Longint;\n"
     "procedure Shift(var x, y: TA; n: Longint); var j: Longint;\n"
     "begin for j := 0 to n - 2 do x[j] := y[j + 1] + x[j] end;\n"
     "function Sum(n: Longint): Longint; var w: TA; j: Longint; begin SetArrayLength(w, n);\n"
     "for j := 0 to n - 1 do w[j] := a[j] * 2; for j := 0 to n - 1 do Result := Result + w[j] + a[j] end;\n"
     "begin SetArrayLength(a, 20); for k := 0 to 19 do a[k] := k;\n"
     "Shift(a, a, 20); s := Sum(20); Writeln(IntToStr(s)); Shift(a, a, 21) end.",
     script::EOutOfRange},
    // The array resized by a routine between loops: shrunk below what the next loop reads,
    // grown again; by a routine called inside the loop (the loop's passes call it).
    {"var a: array of Longint; j, s: Longint;\n"
     "procedure Size(n: Longint); begin SetArrayLength(a, n) end;\n"
     "begin Size(30); for j := 0 to 29 do a[j] := j + 1;\n"
     "for j := 0 to 29 do s := s + a[j]; Size(40); for j := 0 to 39 do s := s + a[j];\n"
     "Writeln(IntToStr(s)); Size(10); for j := 0 to 29 do if a[j] > 3 then s := s + a[j] end.",
     script::EOutOfRange},
    {"var a: array of Longint; j, s: Longint;\n"
     "procedure Size(n: Longint); begin SetArrayLength(a, n) end;\n"
     "begin Size(30);\n"
     "for j := 0 to 29 do begin a[j mod 20] := j; if j = 15 then Size(12); s := s + a[j mod 20] end end.",
     script::EOutOfRange},
    {"var a: array of Longint; j, s: Longint;\n"
     "function Grow(n: Longint): Longint; begin SetArrayLength(a, n); Result := n end;\n"
     "begin SetArrayLength(a, 5);\n"
     "for j := 0 to 39 do s := s + Grow(j + 1) + a[j]; Writeln(IntToStr(s));\n"
     "for j := 0 to 39 do s := s + a[j] + Grow(39 - j) end.",
     script::EOutOfRange},
    // Elements written and read inside a try statement of the loop's list, out of range at
    // some passes: the except part catches it, the finally part runs, the loop goes on.
    {"var ga: array of Longint; i, s: Longint; begin SetArrayLength(ga, 3);\n"
     "for i := 1 to 9 do begin try ga[i mod 6] := ga[i mod 3] + 1; except s := s - 2 end; s := s + 1 end;\n"
     "for i := 1 to 9 do begin try ga[i mod 4] := 7; s := s + ga[i - 1]; except s := s * 2 end end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    {"type TP = record a, b: Longint; end; var gv: array of TP; i, s: Longint; ok: Boolean;\n"
     "begin SetArrayLength(gv, 3);\n"
     "for i := 1 to 7 do begin try gv[i mod 6].a := gv[i mod 3].b + 1; except s := s - 2 end;\n"
     "  if ok then s := s + 1 else if not ok then s := s + 3 end;\n"
     "for i := 1 to 7 do begin try s := s + 1; gv[i].b := s; finally s := s * 2 end end end.",
     script::EOutOfRange},
    // A routine whose loop's passes are kept from one call to the next while its local array
    // and the array given to it change size between the calls.
    {"var g: array of Longint; k, r: Longint;\n"
     "procedure Work(n: Longint; var res: Longint); var a: array of Longint; j: Longint;\n"
     "begin SetArrayLength(a, n); for j := 0 to n - 1 do a[j] := j * j mod 7 + g[j];\n"
     "res := 0; for j := 0 to n - 1 do res := res + a[j] end;\n"
     "begin SetArrayLength(g, 40); for k := 1 to 30 do begin Work(10 + k mod 9, r); SetArrayLength(g, 40 - k) end;\n"
     "Writeln(IntToStr(r)); for k := 1 to 30 do Work(k, r) end.",
     script::EOutOfRange},
};

INSTANTIATE_TEST_SUITE_P(Programs, ElementPasses, ::testing::ValuesIn(kCases));

// Element passes at small nesting limits, and in a recursion across nesting limits around the
// depth it reaches.
TEST(ElementPassesNesting, ReachTheLimitWhereTheTokenWalkDoes) {
  scripttest::ExpectTheTokenWalksResultAtSmallLimits(
      "var a: array of Longint; j, m: Longint; begin SetArrayLength(a, 30);\n"
      "for j := 0 to 29 do a[j] := (j * 7) mod 30;\n"
      "for j := 1 to 29 do if a[j] + a[j - 1] > m then m := a[j] + a[j - 1];\n"
      "for j := 0 to 28 do a[j] := a[j + 1] - m; Writeln(IntToStr(m + a[3])) end.");
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "var a: array of Longint; r: Longint;\n"
      "function MaxOf(const v: array of Longint; n: Longint): Longint; var j, m: Longint;\n"
      "begin m := v[0]; for j := 1 to High(v) do if v[j] - n > m then m := v[j] + v[j - 1];\n"
      "  if n > 0 then Result := MaxOf(v, n - 1) + m mod 7 else Result := m end;\n"
      "begin SetArrayLength(a, 25); for r := 0 to 24 do a[r] := (r * 13) mod 25;\n"
      "r := MaxOf(a, 3) + MaxOf(a, 14); Writeln(IntToStr(r)) end.",
      kHow);
}

}  // namespace
