// A method's own variables (its var section) kept in the method's idle frame between calls:
// every call starts with them as the section makes them (zero, empty, false), whatever the call
// before left in them; a section that fails (a name taken twice, by a parameter, an unknown
// type) fails at every call as the tokens fail it; variables of kinds that own something, a
// recursion that takes several frames, tables that grow between calls, an object freed in the
// loop, by a called procedure or by the hook's own procedure. Each program runs compiled and as
// the token walk, unhooked, hooked with stops and with the engine let to skip statements, and at
// small nesting limits.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class MethodFrameLocals : public ::testing::TestWithParam<Case> {};

TEST_P(MethodFrameLocals, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

#define ACC "type TAcc = class Total: Longint; Text: string; Sum: Real; procedure AddUpTo(n: Longint);\n"

const Case kCases[] = {
    // The loop of calls of a method whose body is a for loop over its own variable.
    {ACC "end; procedure TAcc.AddUpTo(n: Longint); var k: Longint; begin for k := 1 to n do Total := Total + k end;\n"
         "var a: TAcc; i: Longint; begin a := TAcc.Create; for i := 1 to 300 do a.AddUpTo(i mod 5);\n"
         "Writeln(IntToStr(a.Total)); a.Free end.",
     0},
    // Each call finds its variables fresh: read before they are written, of every plain kind.
    {ACC "procedure Bump; end; procedure TAcc.AddUpTo(n: Longint); begin end;\n"
         "procedure TAcc.Bump; var k, m: Longint; s: string; r: Real; b: Boolean; c: Char; x: Extended;\n"
         "begin k := k + 1; m := m + k * 2; s := s + 'ab'; r := r + 0.5; x := x + 0.25; b := not b; if b then k := k + 10;\n"
         "if c = #0 then k := k + 100; c := 'q'; Total := Total + k + m + Length(s); Text := Text + s;\n"
         "Sum := Sum + r + x end;\n"
         "var a: TAcc; i: Longint; begin a := TAcc.Create; for i := 1 to 40 do a.Bump;\n"
         "Writeln(IntToStr(a.Total) + ' ' + IntToStr(Length(a.Text)) + ' ' + FloatToStr(a.Sum)); a.Free end.",
     0},
    // A function of its own variables and parameters called in expressions and as statements.
    {ACC "function Tri(n, d: Longint): Longint; end; procedure TAcc.AddUpTo(n: Longint); begin Total := Total + n end;\n"
         "function TAcc.Tri(n, d: Longint): Longint; var k, acc: Longint; begin acc := acc + d;\n"
         "for k := 1 to n do acc := acc + k; Result := acc; Total := Total + 1 end;\n"
         "var a: TAcc; i, s: Longint; begin a := TAcc.Create; for i := 1 to 200 do begin s := s + a.Tri(i mod 7, i);\n"
         "a.AddUpTo(a.Tri(2, 0)) end; Writeln(IntToStr(s) + ' ' + IntToStr(a.Total)); a.Free end.",
     0},
    // A name taken twice in the section, taken by a parameter, a type that does not exist: at
    // the first call, and after calls that went well.
    {ACC "end; procedure TAcc.AddUpTo(n: Longint); var k, k: Longint; begin Total := Total + n end;\n"
         "var a: TAcc; i: Longint; begin a := TAcc.Create; for i := 1 to 5 do a.AddUpTo(i) end.",
     script::EDuplicateIdentifier},
    {ACC "end; procedure TAcc.AddUpTo(n: Longint); var n: Longint; begin Total := Total + n end;\n"
         "var a: TAcc; i: Longint; begin a := TAcc.Create; for i := 1 to 5 do a.AddUpTo(i) end.",
     script::EDuplicateIdentifier},
    {ACC "procedure Odd(n: Longint); end; procedure TAcc.AddUpTo(n: Longint); var k: Longint; begin for k := 1 to n do\n"
         "Total := Total + k end; procedure TAcc.Odd(n: Longint); var w: TNoSuchType; begin Total := n end;\n"
         "var a: TAcc; i: Longint; begin a := TAcc.Create; for i := 1 to 50 do a.AddUpTo(3); a.Odd(1) end.",
     script::EUnknownIdentifier},
    // Variables that own something beside plain ones: an array, an object, a record.
    {"type TR = record p, q: Longint; end; TAcc = class Total: Longint; procedure Run(n: Longint); end;\n"
     "procedure TAcc.Run(n: Longint); var k: Longint; w: array of Longint; o: TAcc; r: TR;\n"
     "begin SetArrayLength(w, n + 1); r.p := r.p + n; for k := 0 to n do w[k] := w[k] + k * r.p;\n"
     "if o = nil then Total := Total + 1; for k := 0 to n do Total := Total + w[k] end;\n"
     "var a: TAcc; i: Longint; begin a := TAcc.Create; for i := 1 to 60 do a.Run(i mod 4); Writeln(IntToStr(a.Total)) end.",
     0},
    // A recursion: each level takes a frame of its own, kept ones and new ones.
    {ACC "function Deep(n: Longint): Longint; end; procedure TAcc.AddUpTo(n: Longint); begin end;\n"
         "function TAcc.Deep(n: Longint): Longint; var k, here: Longint; begin here := here + n;\n"
         "if n > 0 then here := here + Deep(n - 1); for k := 1 to 2 do here := here + k; Result := here end;\n"
         "var a: TAcc; i, s: Longint; begin a := TAcc.Create; for i := 0 to 12 do s := s + a.Deep(i);\n"
         "Writeln(IntToStr(s)) end.",
     0},
    // The type table grows between calls (a routine's own array of an anonymous type).
    {ACC "end; procedure TAcc.AddUpTo(n: Longint); var k: Longint; begin for k := 1 to n do Total := Total + k end;\n"
         "procedure Other(m: Longint); var v: array of Real; begin SetArrayLength(v, m) end;\n"
         "var a: TAcc; i: Longint; begin a := TAcc.Create; for i := 1 to 80 do begin a.AddUpTo(3);\n"
         "if i mod 3 = 0 then Other(i) end; Writeln(IntToStr(a.Total)) end.",
     0},
    // Two objects, one freed in the loop, one freed by a procedure the loop calls.
    {ACC "end; procedure TAcc.AddUpTo(n: Longint); var k: Longint; begin for k := 1 to n do Total := Total + k end;\n"
         "var a, b: TAcc; i: Longint; begin a := TAcc.Create; b := TAcc.Create;\n"
         "for i := 1 to 100 do begin a.AddUpTo(2); b.AddUpTo(3); if i = 70 then b.Free end end.",
     script::EClassAlreadyFreed},
    {ACC "end; procedure TAcc.AddUpTo(n: Longint); var k: Longint; begin for k := 1 to n do Total := Total + k end;\n"
         "var a: TAcc; i: Longint; procedure Drop; begin a.Free end;\n"
         "begin a := TAcc.Create; for i := 1 to 100 do begin a.AddUpTo(2); if i = 33 then Drop end end.",
     script::EClassAlreadyFreed},
    // A method whose loop has its own object freed in the middle (its fields are no longer found).
    {ACC "end; var a: TAcc; i: Longint; procedure Drop; begin a.Free end;\n"
         "procedure TAcc.AddUpTo(n: Longint); var k: Longint; begin for k := 1 to n do begin Total := Total + k;\n"
         "if Total > 400 then Drop end end;\n"
         "begin a := TAcc.Create; for i := 1 to 100 do a.AddUpTo(4) end.",
     script::EUnknownIdentifier},
    // A variable of the section given as a var argument, and the loop's bound a parameter
    // that wraps.
    {ACC "end; procedure Twice(var v: Longint); begin v := v * 2 end;\n"
         "procedure TAcc.AddUpTo(n: Longint); var k, t: Longint; begin t := t + 1; Twice(t);\n"
         "for k := n - 2 to n do Total := Total + k * t end;\n"
         "var a: TAcc; i: Longint; begin a := TAcc.Create; for i := 2147483600 to 2147483647 do a.AddUpTo(i);\n"
         "Writeln(IntToStr(a.Total)) end.",
     0},
};

#undef ACC

INSTANTIATE_TEST_SUITE_P(Programs, MethodFrameLocals, ::testing::ValuesIn(kCases));

// The method's loop at every nesting limit, called from a loop, from a function and in a
// recursion.
TEST(MethodFrameLocalsAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"type TAcc = class Total: Longint; procedure AddUpTo(n: Longint); end;\n"
       "procedure TAcc.AddUpTo(n: Longint); var k: Longint; begin for k := 1 to n do Total := Total + k end;\n"
       "var a: TAcc; i: Longint; begin a := TAcc.Create; for i := 1 to 30 do a.AddUpTo(3); a.Free end.",
       "type TAcc = class Total: Longint; function Deep(n: Longint): Longint; end;\n"
       "function TAcc.Deep(n: Longint): Longint; var k: Longint; begin Result := n; if n > 0 then Result := Result + Deep(n - 1);\n"
       "for k := 1 to 2 do Total := Total + k end;\n"
       "var a: TAcc; i, s: Longint; begin a := TAcc.Create; for i := 0 to 6 do s := s + a.Deep(i) end."},
      1, 16);
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "type TAcc = class Total: Longint; function Deep(n: Longint): Longint; end;\n"
      "function TAcc.Deep(n: Longint): Longint; var k: Longint; begin Result := n; if n > 0 then Result := Result + Deep(n - 1);\n"
      "for k := 1 to 2 do Total := Total + k end;\n"
      "var a: TAcc; s: Longint; begin a := TAcc.Create; s := a.Deep(60) end.",
      scripttest::kMethodCallRuns);
}

// The hook's own procedure frees the object, gives the variable another, or calls the method
// itself between the calls of the loop.
TEST(MethodFrameLocalsUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TAcc = class Total: Longint; procedure AddUpTo(n: Longint); end;\n"
      "procedure TAcc.AddUpTo(n: Longint); var k: Longint; begin for k := 1 to n do Total := Total + k end;\n"
      "var a: TAcc; i, e: Longint; procedure OnHook; begin e := e + 1; if e mod 17 = 0 then a.AddUpTo(e mod 4);\n"
      "if e = 120 then begin a.Free; a := TAcc.Create end end;\n"
      "begin a := TAcc.Create; for i := 1 to 150 do a.AddUpTo(3); Writeln(IntToStr(a.Total) + ' ' + IntToStr(e)) end.",
      "type TAcc = class Total: Longint; procedure AddUpTo(n: Longint); end;\n"
      "procedure TAcc.AddUpTo(n: Longint); var k: Longint; begin for k := 1 to n do Total := Total + k end;\n"
      "var a: TAcc; i, e: Longint; procedure OnHook; begin e := e + 1; if e = 90 then a.Free end;\n"
      "begin a := TAcc.Create; for i := 1 to 150 do a.AddUpTo(3) end.",
  });
}

}  // namespace
