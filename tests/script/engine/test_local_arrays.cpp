// A routine's local arrays and records, whose call site keeps the finished call's frame for
// the next call: each call must find them as its var section makes them (an array empty, a
// record's fields zero), whatever the last call, a recursion level, an error or a reference
// into the elements left behind. Each program gives the token walk's lines, error, variables,
// hook calls and Depth.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kLocals[] = {
    // The shape itself, each call checking that the array starts empty and grows zeroed.
    {"var r, k, bad: Longint;\n"
     "procedure Work(n: Longint; var res: Longint); var a: array of Longint; j: Longint;\n"
     "begin if GetArrayLength(a) <> 0 then bad := bad + 1; SetArrayLength(a, n);\n"
     "  for j := 0 to n - 1 do begin if a[j] <> 0 then bad := bad + 1; a[j] := j * j mod 7 end;\n"
     "  res := 0; for j := 0 to n - 1 do res := res + a[j] end;\n"
     "begin for k := 1 to 40 do Work(k mod 9 + 1, r); Writeln(IntToStr(r) + ' ' + IntToStr(bad)) end.",
     0},
    // A local record's fields and a local array of strings, written and read back next call.
    {"type TP = record a, b: Longint; s: string; end; var k, t: Longint; u: string;\n"
     "function F(n: Longint): Longint; var p: TP; names: array of string;\n"
     "begin Result := p.a + p.b + Length(p.s) + GetArrayLength(names); p.a := n; p.b := n * 2; p.s := 'xyz';\n"
     "  SetArrayLength(names, n mod 4); if n mod 4 > 0 then names[0] := IntToStr(n); u := u + p.s end;\n"
     "begin for k := 1 to 30 do t := t + F(k); Writeln(IntToStr(t) + ' ' + IntToStr(Length(u))) end.",
     0},
    // Recursion: every level its own array.
    {"var r: Longint;\n"
     "function Sum(n: Longint): Longint; var a: array of Longint; j: Longint;\n"
     "begin SetArrayLength(a, n + 1); for j := 0 to n do a[j] := j + n; if n > 0 then a[0] := Sum(n - 1);\n"
     "  Result := 0; for j := 0 to n do Result := Result + a[j] + GetArrayLength(a) end;\n"
     "begin r := Sum(12) + Sum(3); r := r + Sum(5); Writeln(IntToStr(r)) end.",
     0},
    // An element of the local array passed by reference while the callee empties the array.
    {"var k, t: Longint;\n"
     "procedure Clear(var arr: array of Longint; var x: Longint); begin SetArrayLength(arr, 0); x := 5 end;\n"
     "function G(n: Longint): Longint; var a: array of Longint;\n"
     "begin SetArrayLength(a, 4); a[2] := n; Clear(a, a[2]); Result := GetArrayLength(a) + n end;\n"
     "begin for k := 1 to 6 do t := t + G(k); Writeln(IntToStr(t)) end.",
     0},
    // A call that fails halfway (an index out of range) inside a try, then called again.
    {"var k, t: Longint;\n"
     "function H(n: Longint): Longint; var a: array of Longint; j: Longint;\n"
     "begin Result := GetArrayLength(a); SetArrayLength(a, 3); for j := 0 to n do a[j] := j; Result := Result + a[2] end;\n"
     "begin for k := 1 to 8 do try t := t + H(k mod 4); except t := t + 100 end; Writeln(IntToStr(t)) end.",
     0},
    // Arrays of records and of arrays made at every call.
    {"type TP = record a: Longint; f: Boolean; end; TA = array of Longint; var k, t: Longint;\n"
     "function M(n: Longint): Longint; var rs: array of TP; grid: array of TA; j: Longint;\n"
     "begin Result := GetArrayLength(rs) + GetArrayLength(grid); SetArrayLength(rs, n); SetArrayLength(grid, n);\n"
     "  for j := 0 to n - 1 do begin if rs[j].f then Result := Result + 1000; rs[j].a := j; rs[j].f := True;\n"
     "  SetArrayLength(grid[j], j + 1); grid[j][j] := j * n; Result := Result + rs[j].a + grid[j][j] end end;\n"
     "begin for k := 1 to 12 do t := t + M(k mod 5 + 1); Writeln(IntToStr(t)) end.",
     0},
};

TEST(LocalArraysPerCall, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kLocals);
}

TEST(LocalArraysPerCall, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kLocals[0].text, kLocals[2].text}, 3, 40);
}

}  // namespace
