// Calls of routines whose bodies run loops, made from loops: the way from the call site to the
// body's first statement and back (the kept frame, its arguments and locals, a local array given
// up at the end of a call and grown again at the next), which must leave every call as the
// token walk leaves it: lines, error code and position, variables, hook calls and Depth.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"
#include "script/engine/Values.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kCalls[] = {
    // A procedure's loop over a var parameter, called from a loop; then from inside a routine.
    {"var r, k: Longint;\n"
     "procedure Work(n: Longint; var res: Longint); var j: Longint; begin for j := 0 to n - 1 do res := res + j end;\n"
     "procedure Outer(m: Longint); var i: Longint; begin for i := 1 to m do Work(i mod 5, r) end;\n"
     "begin for k := 1 to 30 do Work(k mod 7, r); Outer(12); Writeln(IntToStr(r)) end.",
     0},
    // A function of REAL sums, its result used in the caller's expression; downto loops.
    {"var i, r: Longint; acc: Real;\n"
     "function Mean(n: Longint): Real; var k: Longint; s: Real;\n"
     "begin s := 0; for k := n downto 1 do s := s + k * 0.5; Result := s / n end;\n"
     "begin acc := 0; for i := 1 to 40 do acc := acc + Mean(i mod 9 + 1); r := Trunc(acc * 100);\n"
     "  Writeln(IntToStr(r)) end.",
     0},
    // The local array of the benchmark's shape, each call checking it starts empty and zeroed.
    {"var r, k, bad: Longint;\n"
     "procedure Work(n: Longint; var res: Longint); var a: array of Longint; j: Longint;\n"
     "begin if GetArrayLength(a) <> 0 then bad := bad + 1; SetArrayLength(a, n);\n"
     "  for j := 0 to n - 1 do if a[j] <> 0 then bad := bad + 1;\n"
     "  for j := 0 to n - 1 do a[j] := j * j mod 7 + 1; res := 0; for j := 0 to n - 1 do res := res + a[j] end;\n"
     "begin for k := 1 to 30 do Work(10 + k mod 3 * 7, r); Writeln(IntToStr(r) + ' ' + IntToStr(bad)) end.",
     0},
    // Local arrays of other element kinds, given up and grown again in turn: an array of one
    // kind grown from the elements another kind's array gave up reads zero of its own kind.
    {"var k, bad: Longint; t: Extended;\n"
     "procedure Bytes(n: Longint); var a: array of Byte; j: Longint;\n"
     "begin SetArrayLength(a, n); for j := 0 to n - 1 do begin if a[j] <> 0 then bad := bad + 1; a[j] := 255 end end;\n"
     "procedure Reals(n: Longint); var a: array of Double; j: Longint;\n"
     "begin SetArrayLength(a, n); for j := 0 to n - 1 do begin if a[j] <> 0 then bad := bad + 1; a[j] := -1.5e300 end;\n"
     "  t := t + a[n - 1] / 1e300 end;\n"
     "procedure Exts(n: Longint); var a: array of Extended; j: Longint;\n"
     "begin SetArrayLength(a, n); for j := 0 to n - 1 do begin if a[j] <> 0 then bad := bad + 1; a[j] := 1 / 3 end;\n"
     "  t := t + a[0] end;\n"
     "procedure Flags(n: Longint); var a: array of Boolean; c: array of Char; j: Longint;\n"
     "begin SetArrayLength(a, n); SetArrayLength(c, n);\n"
     "  for j := 0 to n - 1 do begin if a[j] or (Ord(c[j]) <> 0) then bad := bad + 1; a[j] := True; c[j] := 'z' end end;\n"
     "begin for k := 1 to 20 do begin Bytes(k mod 4 + 2); Reals(k mod 3 + 3); Exts(k mod 5 + 1); Flags(k mod 6 + 1) end;\n"
     "  Writeln(IntToStr(bad) + ' ' + FloatToStr(t)) end.",
     0},
    // Lengths that change from call to call, shrinking and growing inside a call, global
    // arrays resized beside the local one, and an array of strings (whose elements own text).
    {"var k, bad, s: Longint; g: array of Longint; names: array of string;\n"
     "procedure Grow(n: Longint); var a: array of Longint; j: Longint;\n"
     "begin SetArrayLength(a, n); for j := 0 to n - 1 do begin if a[j] <> 0 then bad := bad + 1; a[j] := j + 1 end;\n"
     "  SetArrayLength(a, n div 2); SetArrayLength(a, n); for j := 0 to n - 1 do s := s + a[j];\n"
     "  SetArrayLength(g, 0); SetArrayLength(g, n + 1); g[n] := n; SetArrayLength(names, n); names[0] := IntToStr(n) end;\n"
     "begin for k := 1 to 25 do Grow((k * 7) mod 13 + 1); Writeln(IntToStr(s) + ' ' + IntToStr(bad) + ' ' + names[0]) end.",
     0},
    // Recursion, every level its own local array and loop.
    {"var r: Longint;\n"
     "function Sum(n: Longint): Longint; var a: array of Longint; j: Longint;\n"
     "begin SetArrayLength(a, n + 1); for j := 0 to n do a[j] := a[j] + j + n; if n > 0 then a[0] := Sum(n - 1);\n"
     "  Result := 0; for j := 0 to n do Result := Result + a[j] end;\n"
     "begin r := Sum(9) + Sum(4); Writeln(IntToStr(r)) end.",
     0},
    // The recursion of the benchmark (a function of numbers only) beside a loop.
    {"var r, k: Longint;\n"
     "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
     "begin for k := 1 to 12 do r := r + Fib(k); Writeln(IntToStr(r)) end.",
     0},
    // A call that fails inside its loop (an index out of range) under try, then called again.
    {"var k, t: Longint;\n"
     "function H(n: Longint): Longint; var a: array of Longint; j: Longint;\n"
     "begin Result := GetArrayLength(a); SetArrayLength(a, 4); for j := 0 to n do a[j] := j + a[j];\n"
     "  Result := Result + a[3] end;\n"
     "begin for k := 1 to 10 do try t := t + H(k mod 6); except t := t + 100 end; Writeln(IntToStr(t)) end.",
     0},
    // A division by zero inside a routine's REAL loop ends the run where the token walk ends it.
    {"var k: Longint; acc: Real;\n"
     "function Q(n: Longint): Real; var j: Longint; s: Real;\n"
     "begin s := 0; for j := 1 to 5 do s := s + j / (n - 3); Result := s end;\n"
     "begin for k := 1 to 6 do acc := acc + Q(k) end.",
     script::EDivideByZero},
    // An index out of range in a routine's loop, not caught.
    {"var k, r: Longint;\n"
     "procedure W(n: Longint); var a: array of Longint; j: Longint;\n"
     "begin SetArrayLength(a, 5); for j := 0 to n do a[j] := j; r := r + a[4] end;\n"
     "begin for k := 1 to 8 do W(k) end.",
     script::EOutOfRange},
    // Statements after for statements in lists of every kind: a begin block, a repeat loop's
    // list, a try's parts, for statements one after another, a for statement ended by break,
    // exit after a loop, and a list whose last for statement has no semicolon after it.
    {"var i, j, s, t: Longint;\n"
     "function F(n: Longint): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to n do Result := Result + k; Result := Result * 2; for k := n downto 1 do\n"
     "  begin Result := Result - 1; if k = 2 then break end; for k := 1 to 2 do Result := Result + 1;\n"
     "  for k := 1 to 0 do Result := 0; if n > 6 then exit; Result := Result + 1000; for k := 1 to 2 do Result := Result + k end;\n"
     "begin s := 0; for i := 1 to 9 do s := s + F(i); t := s; j := 0;\n"
     "  repeat for i := 1 to 3 do t := t + i; j := j + 1; t := t * 3 mod 1000 until j > 4;\n"
     "  try for i := 1 to 4 do s := s + i; s := s * 2; for i := 1 to 2 do s := s - 1; s := s + 7; except s := -1 end;\n"
     "  try for i := 1 to 3 do t := t + 1; t := t + 10; finally for j := 1 to 2 do t := t * 2; t := t + 1; end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // A statement after a loop that fails (a division by zero), its error at its own position.
    {"var i, s, z: Longint;\n"
     "procedure P(n: Longint); var k: Longint; begin for k := 1 to n do s := s + k; s := s div z; s := 1 end;\n"
     "begin for i := 1 to 3 do s := s + i; s := s + 1; P(4); s := 0 end.",
     script::EDivideByZero},
    // Functions of numbers only whose operations on literals and parameters wrap, compare and
    // recurse (the benchmark's recursion among them), with a division that fails deep inside.
    {"var r, k: Longint;\n"
     "function G(a, b: Longint): Longint; begin if a * b > 100000 then Result := a * b - b else Result := G(a + 1, b * 3) end;\n"
     "function W(a: Longint): Longint; begin if a < 2 then Result := a * 2147483647 + 5 else Result := W(a - 1) + W(a - 2) * 65537 end;\n"
     "function D(a: Longint): Longint; begin if a = 0 then Result := 10 div a else Result := D(a - 1) + 1 end;\n"
     "begin for k := 1 to 6 do r := r + G(k, k + 1) + W(k + 3); Writeln(IntToStr(r)); r := D(7) end.",
     script::EDivideByZero},
};

TEST(CallEntryCost, RoutinesWithLoopsAgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kCalls);
}

TEST(CallEntryCost, RoutinesWithLoopsAgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kCalls[0].text, kCalls[2].text, kCalls[5].text, kCalls[6].text, kCalls[7].text, kCalls[10].text, kCalls[12].text},
      2, 40);
}

// An array grown from empty after arrays of other kinds were given up with values in them: every
// element new, zero and of the array's own element type, whatever was kept of the others.
TEST(CallEntryCost, ArraysGrownAfterOthersWereGivenUpAreZeroOfTheirOwnType) {
  using namespace script;
  TTypeManager* tm = TM_Create(nullptr);
  TTypeRec* lng = TM_Add(tm, "LONGINT", CSV_SInt32, nullptr);
  TTypeRec* dbl = TM_Add(tm, "DOUBLE", CSV_Double, nullptr);
  TTypeRec* ext = TM_Add(tm, "EXTENDED", CSV_Extended, nullptr);
  TTypeRec* str = TM_Add(tm, "STRING", CSV_String, nullptr);
  TTypeRec* types[] = {TM_Add(tm, "", CSV_Array, lng), TM_Add(tm, "", CSV_Array, dbl), TM_Add(tm, "", CSV_Array, ext),
                       TM_Add(tm, "", CSV_Array, str)};
  for (int round = 0; round < 6; ++round) {
    for (int k = 0; k < 4; ++k) {
      TIfVariant* a = CreateCajVariant(types[k]);
      const uint32_t n = 3 + static_cast<uint32_t>((round * 5 + k * 3) % 7);
      SetArrayLength(a, n);
      ASSERT_EQ(a->Elements()->Count(), n);
      for (uint32_t i = 0; i < n; ++i) {
        auto* e = static_cast<TIfVariant*>(a->Elements()->GetItem(i));
        ASSERT_EQ(e->VType, GetTypeLink(static_cast<TTypeRec*>(types[k]->Ext))) << round << " " << k << " " << i;
        EXPECT_EQ(e->Flags, 0);
        EXPECT_TRUE(e->Str.empty());
        EXPECT_EQ(e->Link, nullptr);
        EXPECT_EQ(e->V.tcomp, 0);
        EXPECT_EQ(e->V.textended, 0.0L);
        // Left behind for the next array: every byte of the number set, a read-only mark, text.
        std::memset(&e->V, 0xA5, sizeof e->V);
        e->Flags = 1;
        if (k == 3) e->Str = "kept text that must not come back";
      }
      if (round % 2) ChangeType(a, types[(k + 1) % 4]);  // given up as a retyped value gives them up
      DestroyCajVariant(a);
    }
  }
  TM_Destroy(tm);
}

}  // namespace
