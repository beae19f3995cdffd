// For loops whose body is a with statement on three or four objects: `with x, y, z do part`,
// `with x do with y do with z do part` and their mixtures. Each with statement puts its own
// names, first named first, before the entries of those around it, so a name is the field of
// the comma form's first named object that has it and of the nested form's innermost; a
// straight part runs as whole passes on all the objects' fields. Each program runs both ways,
// without a hook, stopped at its n-th hook call and with countdowns that answer a few passes'
// calls or fewer than one pass's; lines, error code and position, variables, hook calls and
// Depth must be the token walk's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

class WithThreeObjects : public ::testing::TestWithParam<Case> {};

TEST_P(WithThreeObjects, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 60, .quiets = {0u, 2u, 5u, 40u}, .stops = {-1, 0, 1, 2, 7, 13, 100, 333}});
}

const Case kCases[] = {
    // Each object's own field, every form of the list: commas, nested, and both mixtures.
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end;\n"
     "var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
     "for i := 1 to 300 do with x, y, z do begin a := a + 1; b := b + a mod 3; c := c + b mod 5 end;\n"
     "for i := 1 to 200 do with x do with y do with z do begin c := c - a mod 7; b := b + c mod 4; a := a + i end;\n"
     "for i := 1 to 100 do with x, y do with z do begin a := a + b mod 9; c := c + 1 end;\n"
     "for i := 1 to 100 do with z do with y, x do b := b + a mod 6 + c mod 2;\n"
     "Writeln(IntToStr(x.a) + ' ' + IntToStr(y.b) + ' ' + IntToStr(z.c)); x.Free; y.Free; z.Free end.",
     0},
    // A field name two or three of the classes share: with commas the first named object's, nested
    // the innermost's, mixed the inner statement's first named; a global of the same name hidden,
    // another read where no object has the name.
    {"type TC = class s, a: Longint; end; TD = class s, b: Longint; end; TE = class b, c: Longint; end;\n"
     "var x: TC; y: TD; z: TE; i, s, g: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create; s := 1000; g := 3;\n"
     "for i := 1 to 120 do with x, y, z do begin s := s + i; b := b + s mod 11 + g; c := c + b mod 7 end;\n"
     "for i := 1 to 120 do with y, z, x do begin s := s + 2 * i; b := b - s mod 13; a := a + g end;\n"
     "for i := 1 to 120 do with x do with y do with z do begin s := s - 1; b := b + s mod 5 end;\n"
     "for i := 1 to 120 do with z do with x, y do begin s := s + 3; b := b + 1 end;\n"
     "for i := 1 to 120 do with x, z do with y do begin s := s + b mod 3; g := g + s mod 2 end;\n"
     "Writeln(IntToStr(x.s) + ' ' + IntToStr(x.a) + ' ' + IntToStr(y.s) + ' ' + IntToStr(y.b) + ' ' + IntToStr(z.b) + ' ' +\n"
     "IntToStr(z.c) + ' ' + IntToStr(s) + ' ' + IntToStr(g)); x.Free; y.Free; z.Free end.",
     0},
    // Objects of one class: every name the first entry's; the same object three times, two
    // variables naming one object.
    {"type TC = class a, b: Longint; end; var x, y, z, w: TC; i: Longint;\n"
     "begin x := TC.Create; y := TC.Create; z := TC.Create; w := y;\n"
     "for i := 1 to 90 do with x, y, z do begin a := a + i; b := b + a mod 4 end;\n"
     "for i := 1 to 90 do with x do with y do with z do begin a := a - 1; b := b + 2 end;\n"
     "for i := 1 to 90 do with x, x, x do a := a + 5;\n"
     "for i := 1 to 90 do with w do with y, x do b := b - a mod 3;\n"
     "Writeln(IntToStr(x.a) + ' ' + IntToStr(x.b) + ' ' + IntToStr(y.a) + ' ' + IntToStr(y.b) + ' ' + IntToStr(z.a) + ' ' +\n"
     "IntToStr(z.b)); x.Free; y.Free; z.Free end.",
     0},
    // Four objects, and five (more than the passes take).
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; TF = class d, a: Longint; end;\n"
     "var x: TC; y: TD; z: TE; u, v: TF; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create; u := TF.Create; v := TF.Create;\n"
     "for i := 1 to 150 do with x, y, z, u do begin a := a + 1; b := b + a mod 3; c := c + b mod 5; d := d + c mod 7 end;\n"
     "for i := 1 to 150 do with u do with z do with y do with x do begin a := a + 2; d := d - a mod 3 end;\n"
     "for i := 1 to 150 do with u, y do with z, x do begin a := a + c mod 4; d := d + a mod 5 end;\n"
     "for i := 1 to 150 do with x, y, z, u, v do begin d := d + 1; a := a + d mod 2 end;\n"
     "for i := 1 to 150 do with x do with y do with z do with u do with v do begin d := d + 1; a := a + 1 end;\n"
     "Writeln(IntToStr(x.a) + ' ' + IntToStr(y.b) + ' ' + IntToStr(z.c) + ' ' + IntToStr(u.d) + ' ' + IntToStr(u.a) + ' ' +\n"
     "IntToStr(v.d) + ' ' + IntToStr(v.a)); x.Free; y.Free; z.Free; u.Free; v.Free end.",
     0},
    // A procedure's downto loop on local object variables: fields hiding locals, locals and
    // globals written, an if with an else, BOOLEAN fields, a single statement part; the loops in
    // an if's branches and a case branch.
    {"type TC = class a, t: Longint; f: Boolean; end; TD = class b: Longint; end; TE = class c: Longint; end;\n"
     "var p: TC; q: TD; r: TE; g: Longint;\n"
     "procedure Run(k: Longint); var i, t, s: Longint; x: TC; y: TD; z: TE; begin x := p; y := q; z := r; t := 5;\n"
     "for i := k downto 1 do with x, y, z do begin a := a + i * 3; s := s + a mod 5;\n"
     "if s > 20 then begin s := s - 20; b := b + 1; f := b > 2 end else begin g := g + t; c := c + 1 end end;\n"
     "if k mod 2 = 0 then for i := 1 to k do with z do with y do with x do if f then c := c + 2 else t := t + 1\n"
     "else for i := 1 to k do with y, x, z do b := b + c mod 3;\n"
     "case k of 7, 60: for i := 1 to k do with x, z do with y do a := a + b - c else g := g - 1 end;\n"
     "Writeln(IntToStr(t) + ' ' + IntToStr(s)) end;\n"
     "begin p := TC.Create; q := TD.Create; r := TE.Create; Run(60); Run(7); Run(0); Run(3);\n"
     "Writeln(IntToStr(p.a) + ' ' + IntToStr(p.t) + ' ' + IntToStr(q.b) + ' ' + IntToStr(r.c) + ' ' + IntToStr(g));\n"
     "p.Free; q.Free; r.Free end.",
     0},
    // LONGINT wrapping, divisions and remainders by negative literals.
    {"type TC = class a, d: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end;\n"
     "var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create; x.a := 7;\n"
     "for i := 1 to 90 do with x, y, z do begin a := a * 65537 + i; c := a div -3; b := b + a mod -7 end;\n"
     "for i := 1 to 40 do with x do with y do with z do begin d := a div -1; c := c + d mod 9 end;\n"
     "Writeln(IntToStr(x.a) + ' ' + IntToStr(x.d) + ' ' + IntToStr(y.b) + ' ' + IntToStr(z.c)); x.Free; y.Free; z.Free end.",
     0},
    // A name under an inner with statement that an outer object has: its field is the object
    // the inner statement takes (nested and mixed), and a method of an outer object is called
    // and its value refused as an object.
    {"type TE = class c: Longint; end; TC = class a: Longint; z: TE; end; TD = class b: Longint; end;\n"
     "var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; x.z := TE.Create; y := TD.Create; z := TE.Create;\n"
     "for i := 1 to 40 do with x do with y do with z do begin c := c + i; a := a + 1; b := b + 2 end;\n"
     "for i := 1 to 40 do with x, y do with z do c := c + 100;\n"
     "for i := 1 to 40 do with y, z do with x do c := c + 1;\n"
     "Writeln(IntToStr(x.a) + ' ' + IntToStr(y.b) + ' ' + IntToStr(x.z.c) + ' ' + IntToStr(z.c)); x.z.Free; x.Free; y.Free; z.Free end.",
     0},
    {"type TE = class c: Longint; end; TC = class a: Longint; function z: Longint; end; TD = class b: Longint; end;\n"
     "var x: TC; y: TD; z: TE; i: Longint;\n"
     "function TC.z: Longint; begin a := a + 1; Result := 0 end;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create; for i := 1 to 40 do with x do with y do with z do c := c + i end.",
     script::EClassTypeExpected},
    // An object never made, first, middle and last, in each form.
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin y := TD.Create; z := TE.Create; for i := 1 to 40 do with x, y, z do b := b + 1 end.",
     script::EClassNotCreated},
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; z := TE.Create; for i := 1 to 40 do with x do with y do with z do a := a + 1 end.",
     script::EClassNotCreated},
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; for i := 1 to 40 do with x, y do with z do a := a + 1 end.",
     script::EClassNotCreated},
    // An object freed before the loop, and one freed after a few passes by the loop's own
    // statements.
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create; z.Free; for i := 1 to 40 do with x, y, z do a := a + 1 end.",
     script::EClassAlreadyFreed},
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
     "for i := 1 to 40 do begin with x do with y do with z do begin a := a + 1; c := c + a end; if i = 25 then y.Free end end.",
     script::EClassAlreadyFreed},
    // A method called inside that frees its own object: its fields are no longer found, so the
    // names after the call are the next object's, then the globals'; the next pass's with
    // statement reports the freed object. A procedure that replaces one of the objects.
    {"type TD = class b: Longint; procedure Drop; end; TC = class b, a: Longint; end; TE = class c: Longint; end;\n"
     "var x: TC; y: TD; z: TE; i, b: Longint;\n"
     "procedure TD.Drop; begin if b > 30 then Free end;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
     "for i := 1 to 40 do with y, x, z do begin b := b + i; Drop; b := b + 1000; c := c + 1 end end.",
     script::EClassAlreadyFreed},
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i, a: Longint;\n"
     "procedure Swap; begin z.Free; z := TE.Create; z.c := 500 end;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
     "for i := 1 to 40 do with x, y, z do begin a := a + i; if i = 20 then Swap; c := c + a; b := b + c mod 3 end;\n"
     "Writeln(IntToStr(x.a) + ' ' + IntToStr(y.b) + ' ' + IntToStr(z.c) + ' ' + IntToStr(a)) end.",
     0},
    // Errors inside: a division by zero on a field, the loop's variable written, an unknown name.
    {"type TC = class d: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create; x.d := 40;\n"
     "for i := 1 to 100 do with x, y, z do begin d := d - 1; c := c + 1000 div d end end.",
     script::EDivideByZero},
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
     "for i := 1 to 30 do with x do with y do with z do begin a := a + i; if a > 100 then i := 3 end end.",
     script::EVariableExpected},
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
     "for i := 1 to 30 do with x, y, z do begin a := a + i; c := c + zz end end.",
     script::EUnknownIdentifier},
    // A LONGINT and a record among the objects of a with list.
    {"type TC = class a: Longint; end; TD = class b: Longint; end; var x: TC; y: TD; i, n: Longint;\n"
     "begin x := TC.Create; y := TD.Create; for i := 1 to 30 do with x, n, y do a := a + 1 end.",
     script::EClassTypeExpected},
    {"type TR = record r: Longint; end; TC = class a: Longint; end; TD = class b: Longint; end;\n"
     "var x: TC; y: TD; q: TR; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; for i := 1 to 30 do with x, q, y do begin a := a + 1; r := r + a; b := b + r mod 3 end;\n"
     "Writeln(IntToStr(x.a) + ' ' + IntToStr(q.r) + ' ' + IntToStr(y.b)) end.",
     0},
    // The with statement alone in the loop's begin block (a `;` before its end, or another
    // statement after it), and a block followed by a break.
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i, s: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
     "for i := 1 to 80 do begin with x, y, z do begin a := a + i; if a > 500 then a := a - 500 end end;\n"
     "for i := 1 to 80 do begin with x do with y do with z do c := c + a mod 7; end;\n"
     "for i := 1 to 80 do begin with z, y do with x do b := b - 1; s := s + i end;\n"
     "while s < 10000 do begin for i := 1 to 40 do begin with x, y, z do c := c + 1 end break end;\n"
     "Writeln(IntToStr(x.a) + ' ' + IntToStr(y.b) + ' ' + IntToStr(z.c) + ' ' + IntToStr(s)) end.",
     0},
    // Parts nested deep, in a routine that calls itself until the nesting limit ends it.
    {"type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE;\n"
     "procedure R(d: Longint); var i: Longint; begin\n"
     "for i := 1 to 30 do with x do with y, z do begin begin if a >= 0 then begin a := a + d; b := b + (a mod 5); c := c + b end end end;\n"
     "R(d + 1) end;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create; R(1); Writeln(IntToStr(x.a)) end.",
     script::EOutOfMemory},
};

INSTANTIATE_TEST_SUITE_P(Programs, WithThreeObjects, ::testing::ValuesIn(kCases));

// The loops at every nesting limit near the levels their statements enter, where a run may end
// anywhere on the limit.
TEST(WithThreeObjectsLimits, MatchTheTokens) {
  std::vector<int32_t> limits;
  for (int32_t l = 2; l <= 26; ++l) limits.push_back(l);
  for (const char* text : {
           "type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i: Longint;\n"
           "procedure P(k: Longint); var j: Longint; begin for j := 1 to k do with x do with y do with z do begin\n"
           "begin if (a mod 3) = ((b + 1) mod 3) then begin a := a + ((j)); c := c - 1 end else b := b + a mod 7 end end;\n"
           "if k > 0 then P(k - 1) end;\n"
           "begin x := TC.Create; y := TD.Create; z := TE.Create; for i := 1 to 20 do with x, y, z do c := c + (i mod (4)); P(6);\n"
           "Writeln(IntToStr(x.a) + ' ' + IntToStr(y.b) + ' ' + IntToStr(z.c)) end.",
           "type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; TF = class d: Longint; end;\n"
           "var x: TC; y: TD; z: TE; u: TF; i: Longint;\n"
           "procedure P(k: Longint); var j: Longint; begin for j := k downto 1 do with x, y do with z, u do begin a := a + j; d := d + c end;\n"
           "if k > 0 then P(k - 1) end;\n"
           "begin x := TC.Create; y := TD.Create; z := TE.Create; u := TF.Create; P(5);\n"
           "for i := 1 to 20 do with u do with z do with y do with x do b := b + (d mod 3); Writeln(IntToStr(y.b) + ' ' + IntToStr(u.d)) end.",
       })
    scripttest::ExpectTheTokenWalksResultAtLimits(text, limits, {.quiets = {0u, 3u, 40u}, .stops = {-1, 0, 2, 50}});
}

// A hook that runs a script procedure at its calls, as the script window's events do: it frees
// one of the loop's objects, puts another in its place, sets a variable to nil or changes the
// fields between passes.
TEST(WithThreeObjectsEvents, MatchTheTokens) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TC = class a, s: Longint; end; TD = class b: Longint; end; TE = class s, c: Longint; end;\n"
      "var p, q: TC; y: TD; z: TE; i, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e mod 37 = 0 then begin q := p; p := TC.Create; p.a := e; q.Free end\n"
      "else if e mod 11 = 0 then z.c := z.c + 1000 end;\n"
      "begin p := TC.Create; y := TD.Create; z := TE.Create;\n"
      "for i := 1 to 400 do with p, y, z do begin a := a + i mod 7; b := b + a mod 3; s := s + 1; c := c + b mod 5;\n"
      "if c > 5000 then c := c - 5000 end;\n"
      "Writeln(IntToStr(p.a) + ' ' + IntToStr(p.s) + ' ' + IntToStr(y.b) + ' ' + IntToStr(z.c) + ' ' + IntToStr(e)) end.",
      "type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i, e, c: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 150 then z.Free end;\n"
      "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
      "for i := 1 to 400 do with x do with y do with z do begin c := c + i; a := a + 1; b := b + c mod 3 end end.",
      "type TC = class a: Longint; end; TD = class a: Longint; end; TE = class a: Longint; end; var x: TC; y: TD; z: TE; i, e, a: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 90 then y := nil else if e = 200 then z := TE.Create end;\n"
      "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
      "for i := 1 to 400 do with z do with y, x do begin a := a + i; a := a mod 1000 end end.",
      "type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end; var x: TC; y: TD; z: TE; i, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e mod 50 = 0 then begin x.Free; x := TC.Create; x.a := e end end;\n"
      "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
      "for i := 1 to 400 do with x, y, z do begin a := a + 1; b := b + a mod 3; c := c + b mod 5 end;\n"
      "Writeln(IntToStr(x.a) + ' ' + IntToStr(y.b) + ' ' + IntToStr(z.c)) end.",
  });
}

}  // namespace
