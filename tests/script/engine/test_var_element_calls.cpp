// Calls of script routines whose var parameters are given elements of arrays (of global, local
// and var-parameter arrays, of records and strings), records and records' fields: the compiled
// call binds each as the token walk binds it, with the same errors where the index is out of
// range or the argument cannot be a variable, and a body that resizes or empties the array
// while the references live writes the element it was given, never freed memory. Each program
// runs both ways, unhooked, hooked with stops and quiet countdowns, and at small nesting limits.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class VarElementCalls : public ::testing::TestWithParam<Case> {};

TEST_P(VarElementCalls, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 60, .quiets = {0u, 4u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 300}});
}

const Case kCases[] = {
    // A bubble sort exchanging elements of a global array.
    {"var a: array of Longint; i, j, s: Longint;\n"
     "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
     "begin SetArrayLength(a, 30); for i := 0 to 29 do a[i] := (i * 7919) mod 31;\n"
     "for i := 0 to 28 do for j := 0 to 28 - i do if a[j] > a[j + 1] then Swap(a[j], a[j + 1]);\n"
     "for i := 0 to 29 do s := s * 3 + a[i]; Writeln(IntToStr(a[0]) + ' ' + IntToStr(a[29]) + ' ' + IntToStr(s)) end.",
     0},
    // The same element twice.
    {"var a: array of Longint; i: Longint;\n"
     "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t + 1 end;\n"
     "begin SetArrayLength(a, 4); for i := 0 to 3 do Swap(a[i], a[i]); for i := 0 to 3 do Swap(a[i mod 2], a[i mod 2]);\n"
     "Writeln(IntToStr(a[0]) + ' ' + IntToStr(a[1]) + ' ' + IntToStr(a[3])) end.",
     0},
    // A routine's own array, and an array given as a var parameter.
    {"type TA = array of Longint; var g: TA; i: Longint;\n"
     "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
     "procedure SortIt(var v: TA); var i, j: Longint;\n"
     "begin for i := 0 to GetArrayLength(v) - 2 do for j := 0 to GetArrayLength(v) - 2 - i do\n"
     "  if v[j] < v[j + 1] then Swap(v[j], v[j + 1]) end;\n"
     "function LocalSum(n: Longint): Longint; var b: TA; k: Longint;\n"
     "begin SetArrayLength(b, n); for k := 0 to n - 1 do b[k] := k * k;\n"
     "  for k := 0 to n - 2 do Swap(b[k], b[k + 1]); Result := b[n - 1] * 100 + b[0] end;\n"
     "begin SetArrayLength(g, 12); for i := 0 to 11 do g[i] := (i * 5) mod 12; SortIt(g);\n"
     "Writeln(IntToStr(g[0]) + ' ' + IntToStr(g[11])); for i := 1 to 5 do Writeln(IntToStr(LocalSum(i + 2))) end.",
     0},
    // An index out of range: the first and the second argument.
    {"var a: array of Longint; i, j: Longint;\n"
     "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i] := 10 - i;\n"
     "for i := 0 to 9 do for j := 0 to 9 - i do if a[j] > a[j + 1] then Swap(a[j], a[j + 1]) end.",
     EOutOfRange},
    {"var a: array of Longint; i: Longint;\n"
     "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
     "begin SetArrayLength(a, 5); for i := 0 to 9 do begin Swap(a[i], a[0]); Writeln(IntToStr(i)) end end.",
     EOutOfRange},
    {"var a: array of Longint; i: Longint;\n"
     "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
     "begin SetArrayLength(a, 5); for i := 3 downto -2 do Swap(a[4], a[i]) end.",
     EOutOfRange},
    // A body that empties the array while its references live: they write the elements they
    // were given, which the array no longer holds.
    {"var a: array of Longint; i, s: Longint;\n"
     "procedure Shrink(var x, y: Longint); begin SetArrayLength(a, 0); x := 7; y := x + 1; s := s + y end;\n"
     "begin for i := 1 to 50 do begin SetArrayLength(a, 5); a[2] := i; Shrink(a[2], a[4]) end;\n"
     "Writeln(IntToStr(GetArrayLength(a)) + ' ' + IntToStr(s)) end.",
     0},
    {"var a: array of Longint; i, s: Longint;\n"
     "procedure Regrow(var x: Longint); begin SetArrayLength(a, 1); SetArrayLength(a, 6); a[3] := 9; x := x + 5;\n"
     "  s := s + x + a[3] end;\n"
     "begin SetArrayLength(a, 6); for i := 0 to 5 do a[i] := i; for i := 0 to 5 do if a[i] >= 0 then Regrow(a[i]);\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(a[3]) + ' ' + IntToStr(a[5])) end.",
     0},
    // The second index calls a function that shrinks the array the first element lies in.
    {"var a: array of Longint; i: Longint;\n"
     "function F(n: Longint): Longint; begin SetArrayLength(a, 3); Result := n end;\n"
     "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
     "begin for i := 0 to 2 do begin SetArrayLength(a, 10); a[7] := 70 + i; a[1] := 10;\n"
     "  Swap(a[7], a[F(1)]); Writeln(IntToStr(a[1]) + ' ' + IntToStr(GetArrayLength(a))) end end.",
     0},
    // Elements of arrays of strings and of records, records and their fields.
    {"type TP = record x, y: Longint; n: string; end; var pts: array of TP; p: TP; names: array of string;\n"
     "  i, z: Longint;\n"
     "procedure Move(var q: TP; dx, dy: Longint); begin q.x := q.x + dx; q.y := q.y + dy end;\n"
     "procedure Bump(var v: Longint); begin v := v * 2 + 1 end;\n"
     "procedure Tag(var s: string; k: Longint); begin s := s + IntToStr(k) end;\n"
     "begin SetArrayLength(pts, 4); SetArrayLength(names, 3);\n"
     "for i := 1 to 20 do begin Move(p, 1, 2); Move(pts[i mod 4], i, 1); Bump(pts[i mod 4].y); Bump(p.x);\n"
     "  Tag(names[i mod 3], i); Tag(pts[i mod 4].n, i mod 10); Bump(z) end;\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y) + ' ' + IntToStr(pts[1].x) + ' ' + IntToStr(pts[3].y) + ' ' +\n"
     "  names[2] + ' ' + pts[2].n + ' ' + IntToStr(z)) end.",
     0},
    // A local record and the var parameter's record handed on.
    {"type TP = record x, y: Longint; end;\n"
     "procedure Move(var q: TP; dx, dy: Longint); begin q.x := q.x + dx; q.y := q.y + dy end;\n"
     "procedure Twice(var q: TP); begin Move(q, 1, 1); Move(q, q.x, 0) end;\n"
     "function Walk(n: Longint): Longint; var r: TP; k: Longint;\n"
     "begin for k := 1 to n do if k mod 3 <> 0 then Move(r, k, -k) else Twice(r); Result := r.x * 1000 + r.y end;\n"
     "var i: Longint; begin for i := 1 to 8 do Writeln(IntToStr(Walk(i))) end.",
     0},
    // Loop passes writing a record's fields through the var parameter bound to it: a global
    // record given another between the loops, a routine's own record in a routine entered again
    // (its loop's kept resolution checked against the record found anew), a record inside a
    // record, and a condition reading the fields.
    {"type TP = record x, y: Longint; end; TN = record p: TP; k: Longint; end; var pa, pb: TP; n: TN; i, r: Longint;\n"
     "procedure Move(var q: TP; dx, dy: Longint); begin q.x := q.x + dx; q.y := q.y + dy end;\n"
     "procedure Fold(var q: TP; d: Longint); begin if q.x > q.y then q.y := q.y + q.x mod 7 else q.x := q.x + d end;\n"
     "function Run(m: Longint): Longint; var t: TP; k: Longint;\n"
     "begin for k := 1 to m do Move(t, k, 1); for k := 1 to m do Fold(t, k); Result := t.x * 100 + t.y end;\n"
     "begin for i := 1 to 40 do Move(pa, 1, 2); pb := pa; for i := 1 to 40 do begin Move(pb, i, -1); Fold(pa, i) end;\n"
     "pa := pb; for i := 1 to 30 do Move(pa, 2, 2); for i := 1 to 25 do Move(n.p, i, n.k); for i := 1 to 6 do r := r + Run(i);\n"
     "Writeln(IntToStr(pa.x) + ' ' + IntToStr(pa.y) + ' ' + IntToStr(pb.x) + ' ' + IntToStr(pb.y) + ' ' + IntToStr(n.p.x) + ' ' +\n"
     "  IntToStr(r)) end.",
     0},
    // The record given another whole inside the loop whose passes write its fields through
    // the var parameter, and a routine's record given the global one.
    {"type TP = record x, y: Longint; end; var pa, pb: TP; i: Longint;\n"
     "procedure Move(var q: TP; dx, dy: Longint); begin q.x := q.x + dx; q.y := q.y + dy end;\n"
     "function Local(m: Longint): Longint; var t: TP; k: Longint;\n"
     "begin for k := 1 to m do begin Move(t, k, 1); if k mod 3 = 0 then t := pa end; Result := t.x + t.y end;\n"
     "begin for i := 1 to 40 do begin Move(pa, 1, 2); if i mod 7 = 0 then pb := pa else Move(pb, i, 0);\n"
     "  if i mod 5 = 0 then pa := pb end;\n"
     "for i := 1 to 9 do pb.x := pb.x + Local(i); Writeln(IntToStr(pa.x) + ' ' + IntToStr(pa.y) + ' ' + IntToStr(pb.x)) end.",
     0},
    // Var parameters handed on from one body to the next inside the passes, and a body that
    // divides by a field (by zero at one pass).
    {"type TP = record x, y: Longint; end; var p: TP; i, s: Longint;\n"
     "procedure Move(var q: TP; dx, dy: Longint); begin q.x := q.x + dx; q.y := q.y + dy end;\n"
     "procedure Twice(var q: TP; d: Longint); begin Move(q, d, 1); Move(q, 1, -d) end;\n"
     "procedure Part(var q: TP; d: Longint); begin s := s + 1000 div (q.y + d) end;\n"
     "begin p.y := 30; for i := 1 to 30 do Twice(p, i mod 4); for i := 1 to 30 do Part(p, i - 33);\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y) + ' ' + IntToStr(s)) end.",
     EDivideByZero},
    // A function of a var element in an expression.
    {"var a: array of Longint; i, s: Longint;\n"
     "function Next(var x: Longint): Longint; begin x := x + 3; Result := x mod 7 end;\n"
     "begin SetArrayLength(a, 5); for i := 0 to 99 do s := s + Next(a[i mod 5]) * 2 + Next(a[(i + 2) mod 5]);\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(a[0]) + ' ' + IntToStr(a[4])) end.",
     0},
    // Elements of a const parameter's array (which the token walk lets a var parameter take),
    // a negated element, and an element of another type.
    {"type TA = array of Longint; var g: TA;\n"
     "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t + 1 end;\n"
     "procedure Q(const v: TA); begin Swap(v[0], v[1]) end;\n"
     "begin SetArrayLength(g, 2); g[1] := 4; Q(g); Writeln(IntToStr(g[0]) + ' ' + IntToStr(g[1])) end.",
     0},
    {"var a: array of Longint; i: Longint;\n"
     "procedure Bump(var x: Longint); begin x := x + 1 end;\n"
     "begin SetArrayLength(a, 3); for i := 0 to 5 do Bump(-a[i]) end.",
     EIdentifierExpected},
    {"var s: array of string; a: array of Longint;\n"
     "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
     "begin SetArrayLength(s, 2); SetArrayLength(a, 2); Swap(a[0], s[1]) end.",
     ETypeMismatch},
    // A record's field of the wrong type, and a record given for a number.
    {"type TP = record x: Longint; n: string; end; var p: TP; i: Longint;\n"
     "procedure Bump(var v: Longint); begin v := v + 1 end;\n"
     "begin for i := 1 to 3 do Bump(p.x); Writeln(IntToStr(p.x)); Bump(p.n) end.",
     ETypeMismatch},
    // The recursion through elements, each call's reference to another element.
    {"var a: array of Longint; s: Longint;\n"
     "procedure R(var x: Longint; n: Longint); begin x := x + n; if n > 0 then R(a[n mod 5], n - 1) end;\n"
     "begin SetArrayLength(a, 5); R(a[0], 12); R(a[2], 7); s := a[0] * 10000 + a[1] * 100 + a[4];\n"
     "Writeln(IntToStr(s)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, VarElementCalls, ::testing::ValuesIn(kCases));

// Near the nesting limit the call's own levels (the argument's designator, its index) end the
// run where the token walk ends it.
TEST(VarElementCallLimits, EndWhereTheTokenWalkEnds) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var a: array of Longint; i: Longint;\n"
       "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
       "begin SetArrayLength(a, 6); for i := 0 to 5 do a[i] := 6 - i;\n"
       "for i := 0 to 4 do if a[i] > a[i + 1] then Swap(a[i], a[(i + 1) mod 6]) end.",
       "var a: array of Longint; s: Longint;\n"
       "procedure R(var x: Longint; n: Longint); begin x := x + n; if n > 0 then R(a[(n * 3) mod 5], n - 1) end;\n"
       "begin SetArrayLength(a, 5); R(a[1], 9); s := a[0] + a[1] * 10 + a[3] * 100; Writeln(IntToStr(s)) end.",
       "type TP = record x, y: Longint; end; var pts: array of TP; i: Longint;\n"
       "procedure Move(var q: TP; d: Longint); begin q.x := q.x + d; q.y := q.x - d end;\n"
       "begin SetArrayLength(pts, 3); for i := 0 to 8 do Move(pts[i mod 3], i) end."},
      1, 14);
}

}  // namespace
