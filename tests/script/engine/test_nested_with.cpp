// For loops whose body is a with statement on two objects, `with a do with b do part` and
// `with a, b do part`: the with list searches its first entry first ([b, a] nested, [a, b] with
// a comma), and a straight part runs as whole passes on both objects' fields. Each program runs
// both ways, without a hook, stopped at its n-th hook call and with countdowns that answer a few
// passes' calls or fewer than one pass's; lines, error code and position, variables, hook calls
// and Depth must be the token walk's.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

class NestedWith : public ::testing::TestWithParam<Case> {};

TEST_P(NestedWith, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 60, .quiets = {0u, 2u, 5u, 40u}, .stops = {-1, 0, 1, 2, 7, 13, 100, 333}});
}

const Case kCases[] = {
    // Fields of both objects read and written, nested and with a comma.
    {"type TA = class n: Longint; end; TB = class m: Longint; end; var a: TA; b: TB; i: Longint;\n"
     "begin a := TA.Create; b := TB.Create; for i := 1 to 300 do with a do with b do begin n := n + 1; m := m + n mod 3 end;\n"
     "for i := 1 to 200 do with a, b do begin m := m - n mod 5; n := n + i end;\n"
     "Writeln(IntToStr(a.n) + ' ' + IntToStr(b.m)); a.Free; b.Free end.",
     0},
    // Both classes with a field of the same name: nested, the inner object's; with a comma, the
    // first named. A field named as a global, which it hides, and the global read where no
    // object has the name.
    {"type TA = class x, n: Longint; end; TB = class x, m: Longint; end; var a: TA; b: TB; i, x, g: Longint;\n"
     "begin a := TA.Create; b := TB.Create; x := 1000; g := 7;\n"
     "for i := 1 to 150 do with a do with b do begin x := x + i; n := n + x mod 11 + g end;\n"
     "for i := 1 to 150 do with a, b do begin x := x + 2 * i; m := m + x mod 13 - g end;\n"
     "for i := 1 to 150 do with b, a do begin x := x - 1; g := g + x mod 3 end;\n"
     "Writeln(IntToStr(a.x) + ' ' + IntToStr(a.n) + ' ' + IntToStr(b.x) + ' ' + IntToStr(b.m) + ' ' + IntToStr(x) + ' ' +\n"
     "IntToStr(g)); a.Free; b.Free end.",
     0},
    // A procedure's downto loop on local object variables: fields hiding locals, locals and
    // globals written, an if with an else, BOOLEAN fields, a single statement part.
    {"type TA = class x, t: Longint; f: Boolean; end; TB = class y: Longint; end; var p: TA; q: TB; g: Longint;\n"
     "procedure Run(k: Longint); var i, t, s: Longint; a: TA; b: TB; begin a := p; b := q; t := 5;\n"
     "for i := k downto 1 do with a do with b do begin x := x + i * 3; s := s + x mod 5;\n"
     "if s > 20 then begin s := s - 20; y := y + 1; f := y > 2 end else g := g + t end;\n"
     "for i := 1 to k do with b, a do if f then y := y + 2 else t := t + 1;\n"
     "Writeln(IntToStr(t) + ' ' + IntToStr(s)) end;\n"
     "begin p := TA.Create; q := TB.Create; Run(60); Run(7); Run(0);\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.t) + ' ' + IntToStr(q.y) + ' ' + IntToStr(g)); p.Free; q.Free end.",
     0},
    // LONGINT wrapping, divisions and remainders by negative literals; the loops in an if's then
    // and else parts and a case branch, the part's tail an else of the if around the loop.
    {"type TA = class x, d: Longint; end; TB = class m: Longint; end; var a: TA; b: TB; i, k: Longint;\n"
     "begin a := TA.Create; b := TB.Create; a.x := 7;\n"
     "for k := 1 to 3 do if k <> 2 then for i := 1 to 90 do with a do with b do x := x * 65537 + i\n"
     "else for i := 1 to 40 do with a, b do begin d := x div -1; m := x mod -7; x := x + d div 3 end;\n"
     "case k of 3, 4: for i := 1 to 30 do with b do with a do m := m + d mod 9 else k := 0 end;\n"
     "Writeln(IntToStr(a.x) + ' ' + IntToStr(a.d) + ' ' + IntToStr(b.m) + ' ' + IntToStr(k)); a.Free; b.Free end.",
     0},
    // The same object twice, and two variables naming one object.
    {"type TA = class n: Longint; end; var a, c: TA; i: Longint;\n"
     "begin a := TA.Create; c := a; for i := 1 to 50 do with a do with a do n := n + i;\n"
     "for i := 1 to 50 do with a, c do n := n - 1; for i := 1 to 50 do with c do with a do n := n + 2;\n"
     "Writeln(IntToStr(a.n)); a.Free end.",
     0},
    // A subclass's object in a variable of its parent class, and fields of the subclass that
    // the parent's declaration does not show.
    {"type TA = class n: Longint; end; TC = class(TA) m: Longint; end; var a: TA; c: TC; i: Longint;\n"
     "begin a := TC.Create; c := TC.Create; for i := 1 to 60 do with c do with a do begin n := n + i; m := m + n mod 4 end;\n"
     "Writeln(IntToStr(a.n) + ' ' + IntToStr(c.n) + ' ' + IntToStr(c.m)); a.Free; c.Free end.",
     0},
    // The inner name a field of the outer object: the outer object's field is the inner object.
    {"type TB = class m: Longint; end; TA = class n: Longint; b: TB; end; var a: TA; b: TB; i: Longint;\n"
     "begin a := TA.Create; a.b := TB.Create; b := TB.Create;\n"
     "for i := 1 to 40 do with a do with b do begin m := m + i; n := n + 1 end;\n"
     "Writeln(IntToStr(a.n) + ' ' + IntToStr(a.b.m) + ' ' + IntToStr(b.m)); a.b.Free; a.Free; b.Free end.",
     0},
    // The inner name a method of the outer object (called, and its value refused as an object).
    {"type TB = class m: Longint; end; TA = class n: Longint; function b: Longint; end; var a: TA; b: TB; i: Longint;\n"
     "function TA.b: Longint; begin n := n + 1; Result := 0 end;\n"
     "begin a := TA.Create; b := TB.Create; for i := 1 to 40 do with a do with b do m := m + i end.",
     script::EClassTypeExpected},
    // An object never made, outer and inner.
    {"type TA = class n: Longint; end; TB = class m: Longint; end; var a: TA; b: TB; i: Longint;\n"
     "begin a := TA.Create; for i := 1 to 40 do with a do with b do begin n := n + 1; m := m + 1 end end.",
     script::EClassNotCreated},
    {"type TA = class n: Longint; end; TB = class m: Longint; end; var a: TA; b: TB; i: Longint;\n"
     "begin b := TB.Create; for i := 1 to 40 do with a, b do m := m + 1 end.",
     script::EClassNotCreated},
    // An object freed before the loop.
    {"type TA = class n: Longint; end; TB = class m: Longint; end; var a: TA; b: TB; i: Longint;\n"
     "begin a := TA.Create; b := TB.Create; b.Free; for i := 1 to 40 do with a do with b do n := n + 1 end.",
     script::EClassAlreadyFreed},
    // A method called inside that frees one of the objects: its fields are no longer found, so
    // the names after the call are the other object's, then the globals'; the next pass's
    // with statement reports the freed object.
    {"type TB = class m: Longint; procedure Drop; end; TA = class m, n: Longint; end; var a: TA; b: TB; i, m, n: Longint;\n"
     "procedure TB.Drop; begin if m > 30 then Free end;\n"
     "begin a := TA.Create; b := TB.Create;\n"
     "for i := 1 to 40 do with a do with b do begin m := m + i; Drop; m := m + 1000; n := n + 1 end end.",
     script::EClassAlreadyFreed},
    {"type TA = class n: Longint; end; TB = class m: Longint; end; var a: TA; b: TB; i, n: Longint;\n"
     "procedure Drop; begin a.Free; a := TA.Create; a.n := 500 end;\n"
     "begin a := TA.Create; b := TB.Create;\n"
     "for i := 1 to 40 do with a, b do begin n := n + i; if i = 20 then Drop; m := m + n end;\n"
     "Writeln(IntToStr(a.n) + ' ' + IntToStr(b.m) + ' ' + IntToStr(n)) end.",
     0},
    // Errors inside: a division by zero on a field, the loop's variable written, an unknown name.
    {"type TA = class d: Longint; end; TB = class x: Longint; end; var a: TA; b: TB; i: Longint;\n"
     "begin a := TA.Create; b := TB.Create; a.d := 40;\n"
     "for i := 1 to 100 do with a do with b do begin d := d - 1; x := x + 1000 div d end end.",
     script::EDivideByZero},
    {"type TA = class n: Longint; end; TB = class m: Longint; end; var a: TA; b: TB; i: Longint;\n"
     "begin a := TA.Create; b := TB.Create; for i := 1 to 30 do with a, b do begin n := n + i; if n > 100 then i := 3 end end.",
     script::EVariableExpected},
    {"type TA = class n: Longint; end; TB = class m: Longint; end; var a: TA; b: TB; i: Longint;\n"
     "begin a := TA.Create; b := TB.Create; for i := 1 to 30 do with a do with b do begin n := n + i; m := m + zz end end.",
     script::EUnknownIdentifier},
    // The with statement alone in the loop's begin block (a `;` before its end, or another
    // statement after it), and a block followed by a break.
    {"type TA = class x: Longint; end; TB = class y: Longint; end; var a: TA; b: TB; i, s: Longint;\n"
     "begin a := TA.Create; b := TB.Create;\n"
     "for i := 1 to 80 do begin with a do with b do begin x := x + i; if x > 500 then x := x - 500 end end;\n"
     "for i := 1 to 80 do begin with a, b do y := y + x mod 7; end;\n"
     "for i := 1 to 80 do begin with b do with a do y := y - 1; s := s + i end;\n"
     "while s < 10000 do begin for i := 1 to 40 do begin with a, b do x := x + 1 end break end;\n"
     "Writeln(IntToStr(a.x) + ' ' + IntToStr(b.y) + ' ' + IntToStr(s)); a.Free; b.Free end.",
     0},
    // Parts nested deep, in a routine that calls itself until the nesting limit ends it.
    {"type TA = class x: Longint; end; TB = class y: Longint; end; var a: TA; b: TB;\n"
     "procedure R(d: Longint); var i: Longint; begin\n"
     "for i := 1 to 30 do with a do with b do begin begin if x >= 0 then begin x := x + d; y := y + (x mod 5) end end end;\n"
     "R(d + 1) end;\n"
     "begin a := TA.Create; b := TB.Create; R(1); Writeln(IntToStr(a.x)) end.",
     script::EOutOfMemory},
};

INSTANTIATE_TEST_SUITE_P(Programs, NestedWith, ::testing::ValuesIn(kCases));

// The same loops at every nesting limit near the levels their statements enter, where a run
// may end anywhere on the limit.
TEST(NestedWithLimits, MatchTheTokens) {
  std::vector<int32_t> limits;
  for (int32_t l = 2; l <= 24; ++l) limits.push_back(l);
  for (const char* text :
       {"type TA = class x: Longint; end; TB = class y: Longint; end; var a: TA; b: TB; i: Longint;\n"
        "procedure P(k: Longint); var j: Longint; begin for j := 1 to k do with a do with b do begin\n"
        "begin if (x mod 3) = ((y + 1) mod 3) then begin x := x + ((j)); y := y - 1 end else y := y + x mod 7 end end;\n"
        "if k > 0 then P(k - 1) end;\n"
        "begin a := TA.Create; b := TB.Create; for i := 1 to 20 do with a, b do x := x + (i mod (4)); P(6);\n"
        "Writeln(IntToStr(a.x) + ' ' + IntToStr(b.y)) end."})
    scripttest::ExpectTheTokenWalksResultAtLimits(text, limits, {.quiets = {0u, 3u, 40u}, .stops = {-1, 0, 2, 50}});
}

// A hook that runs a script procedure at its calls, as the script window's events do: it frees
// one of the loop's objects, puts another in its place, sets a variable to nil or changes the
// fields between passes.
TEST(NestedWithEvents, MatchTheTokens) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TA = class x, y: Longint; end; TB = class y: Longint; end; var p, q: TA; b: TB; i, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e mod 37 = 0 then begin q := p; p := TA.Create; p.x := e; q.Free end\n"
      "else if e mod 11 = 0 then b.y := b.y + 1000 end;\n"
      "begin p := TA.Create; b := TB.Create; for i := 1 to 400 do with p do with b do begin x := x + i mod 7; y := y + x mod 3;\n"
      "if y > 5000 then y := y - 5000 end; Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y) + ' ' + IntToStr(b.y) + ' ' + IntToStr(e)) end.",
      "type TA = class x: Longint; end; TB = class y: Longint; end; var a: TA; b: TB; i, e, x: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 150 then b.Free end;\n"
      "begin a := TA.Create; b := TB.Create; for i := 1 to 400 do with a, b do begin x := x + i; y := y + 1 end end.",
      "type TA = class x: Longint; end; TB = class x: Longint; end; var a: TA; b: TB; i, e, x: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 90 then b := nil end;\n"
      "begin a := TA.Create; b := TB.Create; for i := 1 to 400 do with a do with b do begin x := x + i; x := x mod 1000 end end.",
  });
}

}  // namespace
