// Elements of arrays of strings read inside loops: as the argument of Length, Copy and Pos,
// compared with '=' and '<', appended to a text, and written with a text or an IntToStr value.
// Each element is looked up in the array as it stands when it is read, so an index out of range
// at either end, or an array a routine resized or freed in the loop, stops the compiled run
// before the statement and the tokens raise the error at its position. Each program runs
// compiled and as the token walk, without a hook, hooked with stops and with the engine let to
// skip statements, at a small nesting limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

const scripttest::Comparison& kHow = scripttest::kLoopPassRuns;

class StringElements : public ::testing::TestWithParam<Case> {};

TEST_P(StringElements, GiveTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

#define FILLED "var a: array of string; i, s: Longint; t: string;\n" \
               "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i] := IntToStr(i * 11);\n"

const Case kCases[] = {
    // The lengths of elements summed, the index worked out.
    {FILLED "for i := 1 to 3000 do s := s + Length(a[i mod 10]); Writeln(IntToStr(s)) end.", 0},
    // Out of range past the top and below the bottom, after many passes.
    {FILLED "for i := 0 to 40 do s := s + Length(a[i]) * 2; Writeln(IntToStr(s)) end.", script::EOutOfRange},
    {FILLED "for i := 9 downto -3 do begin s := s + 1; s := s + Length(a[i]) end; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // A division by zero in the index.
    {FILLED "for i := 1 to 20 do s := s + Length(a[(i * 7) mod (i - 9)]); Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // Compared with '=' and '<', with a literal, another element and a call's text.
    {FILLED "for i := 1 to 500 do begin\n"
     "  if a[i mod 10] = '33' then s := s + 1;\n"
     "  if a[i mod 10] < a[(i + 3) mod 10] then s := s + 2 else s := s - 1;\n"
     "  if IntToStr(i mod 100) = a[i mod 10] then s := s + 5 end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    {FILLED "for i := 1 to 30 do if a[i mod 12] <> '' then s := s + 1; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // Copy and Pos of an element, inside LONGINT operations.
    {FILLED "for i := 1 to 400 do s := s + Pos('4', a[i mod 10]) * 3 + Length(Copy(a[(i + 1) mod 10], 2, 1));\n"
     "Writeln(IntToStr(s)) end.",
     0},
    {FILLED "for i := 0 to 400 do s := s + Pos(Copy(a[i mod 10], 1, 1), a[(i * 7) mod 11]); Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // Appended to a text, and given a value: a text and an IntToStr value.
    {FILLED "for i := 1 to 300 do begin t := t + a[i mod 10]; if Length(t) > 40 then t := '';\n"
     "  a[(i * 3) mod 10] := IntToStr(i); s := s + Length(a[i mod 10]) end;\n"
     "Writeln(t); Writeln(IntToStr(s)) end.",
     0},
    {FILLED "for i := 1 to 300 do begin a[i mod 10] := t; t := IntToStr(i) + a[(i + 9) mod 10];\n"
     "  s := s + Length(a[i mod 10]) end; Writeln(t); Writeln(IntToStr(s)) end.",
     0},
    {FILLED "for i := 1 to 300 do begin s := s + Length(a[i mod 10]); a[i - 280] := 'x' end; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // The array resized and freed by a routine inside the loop.
    {"var a: array of string; i, s: Longint;\n"
     "procedure Shrink(n: Longint); begin SetArrayLength(a, n) end;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i] := IntToStr(i * 11);\n"
     "for i := 0 to 200 do begin s := s + Length(a[i mod 10]); if i = 57 then Shrink(5) end;\n"
     "Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {"var a: array of string; i, s: Longint;\n"
     "procedure Free; begin SetArrayLength(a, 0) end;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i] := IntToStr(i * 11);\n"
     "for i := 0 to 200 do begin if i = 33 then Free; s := s + Pos('1', a[i mod 10]) end;\n"
     "Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {"var a: array of string; i, s: Longint;\n"
     "procedure Grow; var k: Longint; begin SetArrayLength(a, 20); for k := 0 to 19 do a[k] := IntToStr(k * k) end;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i] := IntToStr(i * 11);\n"
     "for i := 0 to 200 do begin s := s + Length(a[i mod 10]); if i mod 50 = 7 then Grow end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // A var parameter's elements, and a local array, in a routine's loops; a downto loop.
    {"type TS = array of string; var g: TS; k, s: Longint;\n"
     "function Sum(var v: TS; n: Longint): Longint; var j: Longint;\n"
     "begin for j := n downto 0 do Result := Result + Length(v[j]) * (j + 1) end;\n"
     "function Own(n: Longint): Longint; var w: TS; j: Longint; begin SetArrayLength(w, n);\n"
     "  for j := 0 to n - 1 do w[j] := IntToStr(j * 7);\n"
     "  for j := 1 to 100 do if w[j mod n] < w[(j + 1) mod n] then Result := Result + Pos('7', w[j mod n]) end;\n"
     "begin SetArrayLength(g, 8); for k := 0 to 7 do g[k] := Copy('abcdefgh', 1, k);\n"
     "s := Sum(g, 7) + Own(9); Writeln(IntToStr(s)); s := Sum(g, 8) end.",
     script::EOutOfRange},
    // In the branches of a case statement and of nested if statements.
    {FILLED "for i := 1 to 600 do case i mod 3 of\n"
     "  0: s := s + Length(a[i mod 10]);\n"
     "  1: if a[i mod 10] = '22' then s := s + 7 else if Pos('5', a[(i + 2) mod 10]) > 0 then s := s - 2;\n"
     "  else s := s + Length(Copy(a[i mod 10], 1, 1)) end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // Outside whole loop passes: a statement alone, and a loop a script function's call keeps
    // statement by statement; an element out of range among a call's arguments.
    {FILLED "s := Pos('1', a[1]) + Length(a[9]) * 10; Writeln(IntToStr(s)); s := Length(Copy(a[3], 1, 1)) + Pos('3', a[10]) end.",
     script::EOutOfRange},
    {"var a: array of string; i, s: Longint; t: string;\n"
     "function F(n: Longint): Longint; begin if n mod 4 = 0 then SetArrayLength(a, 6); Result := n mod 3 end;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i] := IntToStr(i * 11);\n"
     "for i := 1 to 50 do s := s + F(i) + Length(a[i mod 10]); Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // Texts given a call of an element, grown by one.
    {FILLED "for i := 1 to 60 do begin t := Copy(a[i mod 10], 2, 1) + t; if Length(t) > 9 then t := Copy(a[(i * 3) mod 10], 1, 1) end;\n"
     "Writeln(t); for i := 1 to 60 do t := t + Copy(a[i mod 11], 1, 1); Writeln(t) end.",
     script::EOutOfRange},
    // Elements of numbers given to IntToStr, Chr and Trunc, and read back as texts.
    {"var a: array of Longint; r: array of Real; g: array of string; i, s: Longint; t: string;\n"
     "begin SetArrayLength(a, 8); SetArrayLength(r, 8); SetArrayLength(g, 8);\n"
     "for i := 0 to 7 do begin a[i] := i * 13 - 20; r[i] := i * 1.75 - 3 end;\n"
     "for i := 1 to 200 do begin s := s + Length(IntToStr(a[i mod 8])) + Trunc(r[(i + 3) mod 8]);\n"
     "  g[i mod 8] := IntToStr(a[(i * 5) mod 8]); t := Chr(65 + a[i mod 8] mod 20); s := s + Pos(t, g[i mod 7]) end;\n"
     "Writeln(IntToStr(s) + t); s := s + Length(IntToStr(a[i div 20])) end.",
     script::EOutOfRange},
    // The element of an array of numbers given to Length is left to the tokens' error.
    {"var a: array of Longint; i, s: Longint; begin SetArrayLength(a, 3);\n"
     "for i := 0 to 2 do s := s + Length(a[i]) end.",
     script::ETypeMismatch},
};

#undef FILLED

INSTANTIATE_TEST_SUITE_P(Programs, StringElements, ::testing::ValuesIn(kCases));

// Elements of strings read at every depth of a recursion, under nesting limits around the
// depth it reaches: the levels the tokens enter for the elements and the calls are reached at
// the token walk's points.
TEST(StringElementsNesting, ReachTheLimitWhereTheTokenWalkDoes) {
  const char* text =
      "var a: array of string; r: Longint;\n"
      "procedure D(n: Longint); var i: Longint; begin\n"
      "  for i := 0 to 19 do if a[i mod 10] < a[(i + n) mod 10] then r := r + Length(a[(i + 1) mod 10])\n"
      "  else r := r + Pos('1', a[((i + 1) * (Length(a[i mod 10]) + 2)) mod 10]);\n"
      "  if n > 0 then D(n - 1) end;\n"
      "begin SetArrayLength(a, 10); for r := 0 to 9 do a[r] := IntToStr(r * 13); r := 0;\n"
      "D(2); D(12); Writeln(IntToStr(r)) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(text, kHow);
}

}  // namespace
