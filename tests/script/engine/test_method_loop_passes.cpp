// A method whose body holds a for loop over straight LONGINT work, called again and again: the
// loop's passes run as steps on SELF's fields, the method's own variables, its parameters and
// the globals, found once per entry of the loop. Loops of no pass, one and many, up and down;
// parts with branches and nested blocks; a part that writes the loop's variable; a bound that
// fails at a later call; the object freed, replaced or nil between calls; a descendant that
// overrides the method; the hook's own procedure freeing the object or calling the method; a
// break or an exit near the loop; a recursion; every nesting limit. Each program runs compiled
// and as the token walk, unhooked, hooked with stops and with the engine let to skip statements.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class MethodLoopPasses : public ::testing::TestWithParam<Case> {};

TEST_P(MethodLoopPasses, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

#define ACC "type TAcc = class total, last: Longint; flag: Boolean; procedure AddRange(a, b: Longint);\n"
#define ADD_RANGE \
  "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"

const Case kCases[] = {
    // Loops of no pass, of one and of many, by the call's arguments.
    {ACC "end;\n" ADD_RANGE
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 200 do acc.AddRange(j mod 7, j mod 5 + 1);\n"
         "Writeln(IntToStr(acc.total)); acc.Free end.",
     0},
    // Down to, a part of branches and nested blocks over fields, a global, a parameter and a
    // BOOLEAN field; the loop's variable read after the loop.
    {ACC "end; var g: Longint;\n"
         "procedure TAcc.AddRange(a, b: Longint); var i, k: Longint;\n"
         "begin k := 3; for i := b downto a do begin if i mod 3 = 0 then begin total := total + i * k; flag := total > k * 9 end\n"
         "else if last > 2 then begin begin g := g + a - i end end else last := i; k := k + 1 end; last := last + i;\n"
         "if total > 100000 then total := total - 99999 end;\n"
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 150 do acc.AddRange(j mod 4, j mod 9);\n"
         "Writeln(IntToStr(acc.total) + ' ' + IntToStr(acc.last) + ' ' + IntToStr(g)); acc.Free end.",
     0},
    // A function: RESULT set before the loop and summed in it, called in an expression.
    {"type TAcc = class base: Longint; function SumTo(n: Longint): Longint; end;\n"
     "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do Result := Result + i mod 3 end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; acc.base := 2;\n"
     "for j := 1 to 300 do s := (s + acc.SumTo(j mod 9)) mod 1000000; Writeln(IntToStr(s)); acc.Free end.",
     0},
    // Parts of two operations whose order matters: a difference, a remainder of the loop's
    // variable less the field it writes, a quotient.
    {"type TAcc = class total, last: Longint; procedure Down(a, b: Longint); procedure Half(a, b: Longint);\n"
     "procedure Third(a, b: Longint); end;\n"
     "procedure TAcc.Down(a, b: Longint); var i: Longint; begin for i := a to b do total := total - i * 3 end;\n"
     "procedure TAcc.Half(a, b: Longint); var i: Longint; begin for i := b downto a do last := (i - last) mod 7 end;\n"
     "procedure TAcc.Third(a, b: Longint); var i: Longint; begin for i := a to b do total := (total + i) div -3 end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 120 do begin acc.Down(j mod 5, 6);\n"
     "acc.Half(-3, j mod 8); s := s + acc.last; if j mod 10 = 0 then acc.Third(1, j mod 4) end;\n"
     "Writeln(IntToStr(acc.total) + ' ' + IntToStr(s)) end.",
     0},
    // The loop's variable a global, read by the part; and a parameter as the loop's variable.
    {ACC "procedure Back(a: Longint); end; var i: Longint;\n"
         "procedure TAcc.AddRange(a, b: Longint); begin for i := a to b do total := total + i * 2 end;\n"
         "procedure TAcc.Back(a: Longint); begin for a := a downto 1 do last := last + a end;\n"
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 90 do begin acc.AddRange(j mod 6, 4); acc.Back(j mod 5) end;\n"
         "Writeln(IntToStr(acc.total) + ' ' + IntToStr(acc.last) + ' ' + IntToStr(i)) end.",
     0},
    // A part that writes the loop's own variable.
    {ACC "end; procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do i := i + total end;\n"
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 20 do acc.AddRange(1, 3) end.",
     script::EVariableExpected},
    // Sums that wrap at 32 bits, bounds at the ends of the range.
    {ACC "end; procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i * 1000003 end;\n"
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 30 do acc.AddRange(2147483640, 2147483647);\n"
         "for j := 1 to 30 do acc.AddRange(-2147483647 - 1, -2147483640); Writeln(IntToStr(acc.total)) end.",
     0},
    // A bound that divides by a field: it fails at a later call.
    {ACC "end; procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b div (5 - last) do total := total + i;\n"
         "last := last + 1 end;\n"
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 20 do acc.AddRange(j, 30) end.",
     script::EDivideByZero},
    // The part divides by its variable: the first call fails inside the loop, and a later one.
    {ACC "end; procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + 100 div i end;\n"
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 20 do acc.AddRange(0, 3) end.",
     script::EDivideByZero},
    {ACC "end; procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + 100 div i end;\n"
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 20 do acc.AddRange(5 - j, 6) end.",
     script::EDivideByZero},
    // The object freed between calls, replaced, and nil.
    {ACC "end;\n" ADD_RANGE
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 100 do begin acc.AddRange(1, j mod 4);\n"
         "if j = 60 then acc.Free end end.",
     script::EClassAlreadyFreed},
    {ACC "end;\n" ADD_RANGE
         "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 1 to 100 do begin acc.AddRange(1, j mod 4);\n"
         "if j mod 25 = 0 then begin s := s + acc.total; acc.Free; acc := TAcc.Create end end; Writeln(IntToStr(s + acc.total)) end.",
     0},
    {ACC "end;\n" ADD_RANGE
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 100 do begin acc.AddRange(1, j mod 4);\n"
         "if j = 70 then begin acc.Free; acc := nil end end end.",
     script::EClassNotCreated},
    // A descendant overrides the method: objects of both classes through one variable.
    {"type TAcc = class total: Longint; procedure AddRange(a, b: Longint); virtual; end;\n"
     "TDbl = class(TAcc) procedure AddRange(a, b: Longint); override; end;\n"
     "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"
     "procedure TDbl.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + 2 * i end;\n"
     "var o, p, q: TAcc; j: Longint; begin p := TAcc.Create; q := TDbl.Create;\n"
     "for j := 1 to 120 do begin if j mod 3 = 0 then o := q else o := p; o.AddRange(j mod 5, 6) end;\n"
     "Writeln(IntToStr(p.total) + ' ' + IntToStr(q.total)); p.Free; q.Free end.",
     0},
    // A descendant's object through the parent's method: its fields laid out after the parent's.
    {"type TAcc = class total: Longint; procedure AddRange(a, b: Longint); end; TMore = class(TAcc) extra: Longint; end;\n"
     "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"
     "var o: TAcc; m: TMore; j: Longint; begin m := TMore.Create; o := TAcc.Create;\n"
     "for j := 1 to 80 do begin m.AddRange(1, j mod 6); o.AddRange(2, j mod 3) end;\n"
     "Writeln(IntToStr(m.total) + ' ' + IntToStr(o.total)) end.",
     0},
    // A break in the part, an exit after the loop, and a break as the loop's last statement.
    {ACC "end; procedure TAcc.AddRange(a, b: Longint); var i: Longint;\n"
         "begin for i := a to b do begin total := total + i; if total mod 7 = 0 then break end; if total > 5000 then exit;\n"
         "last := last + 1 end;\n"
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 200 do acc.AddRange(j mod 3, 5);\n"
         "Writeln(IntToStr(acc.total) + ' ' + IntToStr(acc.last)) end.",
     0},
    {ACC "end; procedure TAcc.AddRange(a, b: Longint); var i: Longint;\n"
         "begin for i := a to b do begin total := total + i; last := i end; if last > 3 then exit; total := total - 1 end;\n"
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 100 do acc.AddRange(1, j mod 6);\n"
         "Writeln(IntToStr(acc.total)) end.",
     0},
    // Two loops in one body, the second nested in the first's part.
    {ACC "end; procedure TAcc.AddRange(a, b: Longint); var i, k: Longint;\n"
         "begin for i := a to b do for k := 1 to i do total := total + k; for i := 1 to 2 do last := last + i end;\n"
         "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 60 do acc.AddRange(j mod 3, j mod 5);\n"
         "Writeln(IntToStr(acc.total) + ' ' + IntToStr(acc.last)) end.",
     0},
    // A recursion: each level's loop over its own frame.
    {"type TAcc = class total: Longint; function Deep(n: Longint): Longint; end;\n"
     "function TAcc.Deep(n: Longint): Longint; var k: Longint; begin Result := n; if n > 0 then Result := Result + Deep(n - 1);\n"
     "for k := 1 to n do Result := Result + k; total := total + Result end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; for j := 0 to 15 do s := s + acc.Deep(j);\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(acc.total)) end.",
     0},
    // A with statement's part holding such a loop.
    {ACC "end;\n" ADD_RANGE
         "var acc: TAcc; j, i: Longint; begin acc := TAcc.Create; for j := 1 to 80 do with acc do for i := 1 to j mod 4 do\n"
         "total := total + i * last; acc.last := 3; for j := 1 to 50 do with acc do for i := 1 to j mod 4 do total := total + i;\n"
         "Writeln(IntToStr(acc.total)) end.",
     0},
    // A field of another kind among the part's places.
    {"type TAcc = class total: Byte; procedure AddRange(a, b: Longint); end;\n"
     "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"
     "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 60 do acc.AddRange(1, j mod 5);\n"
     "Writeln(IntToStr(acc.total)) end.",
     0},
};

#undef ADD_RANGE
#undef ACC

INSTANTIATE_TEST_SUITE_P(Programs, MethodLoopPasses, ::testing::ValuesIn(kCases));

// The loop at every nesting limit: its part's levels (a block in a block) met at the limit from
// a loop of calls, from a function, and in a recursion.
TEST(MethodLoopPassesAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"type TAcc = class total: Longint; procedure AddRange(a, b: Longint); end;\n"
       "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do begin begin total := total + i end end end;\n"
       "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 30 do acc.AddRange(1, j mod 4); acc.Free end.",
       "type TAcc = class total: Longint; procedure AddRange(a, b: Longint); end;\n"
       "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"
       "function Run(n: Longint): Longint; var acc: TAcc; j: Longint; begin acc := TAcc.Create;\n"
       "for j := 1 to n do acc.AddRange(j mod 3, 4); Result := acc.total end;\n"
       "var s: Longint; begin s := Run(25) end.",
       "type TAcc = class total: Longint; function Deep(n: Longint): Longint; end;\n"
       "function TAcc.Deep(n: Longint): Longint; var k: Longint; begin Result := n; if n > 0 then Result := Result + Deep(n - 1);\n"
       "for k := 1 to 3 do begin if k > 1 then begin Total := Total + k end end end;\n"
       "var a: TAcc; i, s: Longint; begin a := TAcc.Create; for i := 0 to 6 do s := s + a.Deep(i) end."},
      1, 16);
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "type TAcc = class Total: Longint; function Deep(n: Longint): Longint; end;\n"
      "function TAcc.Deep(n: Longint): Longint; var k: Longint; begin Result := n; if n > 0 then Result := Result + Deep(n - 1);\n"
      "for k := 1 to n mod 4 do begin Total := Total + k end end;\n"
      "var a: TAcc; s: Longint; begin a := TAcc.Create; s := a.Deep(60) end.",
      scripttest::kMethodCallRuns);
}

// The hook's own procedure frees the object, gives the variable another or nil, or calls the
// method itself between and inside the loops' passes.
TEST(MethodLoopPassesUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TAcc = class total: Longint; procedure AddRange(a, b: Longint); end;\n"
      "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"
      "var acc: TAcc; j, e: Longint; procedure OnHook; begin e := e + 1; if e mod 13 = 0 then acc.AddRange(1, e mod 4);\n"
      "if e = 150 then begin acc.Free; acc := TAcc.Create end end;\n"
      "begin acc := TAcc.Create; for j := 1 to 120 do acc.AddRange(j mod 3, 5); Writeln(IntToStr(acc.total) + ' ' + IntToStr(e)) end.",
      "type TAcc = class total: Longint; procedure AddRange(a, b: Longint); end;\n"
      "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"
      "var acc: TAcc; j, e: Longint; procedure OnHook; begin e := e + 1; if e = 200 then acc.Free end;\n"
      "begin acc := TAcc.Create; for j := 1 to 120 do acc.AddRange(1, 4) end.",
      "type TAcc = class total: Longint; procedure AddRange(a, b: Longint); end;\n"
      "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"
      "var acc: TAcc; j, e: Longint; procedure OnHook; begin e := e + 1; if e = 90 then acc := nil end;\n"
      "begin acc := TAcc.Create; for j := 1 to 120 do acc.AddRange(2, 4) end.",
  });
}

}  // namespace
