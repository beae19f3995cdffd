// The parts of with statements: their names resolve to the with target's fields first, as the
// token walk looks them up, while the compiled parts read and write the fields in place. Each
// program runs both ways, without a hook, with one that stops the run at its n-th call and with
// one that lets the engine skip statements; lines, error code and position, variables, hook
// calls and Depth must be the token walk's.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

class WithParts : public ::testing::TestWithParam<Case> {};

TEST_P(WithParts, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), {.maxDepth = 60, .quiets = {0u, 3u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 200}});
}

const Case kCases[] = {
    // Fields read and written in a loop's with statement, an if inside; the sums printed.
    {"type TP = class x, y: Longint; end; var p: TP; i: Longint;\n"
     "begin p := TP.Create; for i := 1 to 300 do with p do begin x := x + i mod 7; y := y + x mod 3;\n"
     "if y > 100 then y := y - 100 end; Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y)); p.Free end.",
     0},
    // A field that shadows a global of the same name, a global read beside it, a single
    // statement part and a while loop on a field.
    {"type TP = class x, n: Longint; end; var p: TP; x, g: Longint;\n"
     "begin p := TP.Create; x := 5; g := 3; with p do x := g * 2 + 1; with p do while n < 10 do n := n + x;\n"
     "Writeln(IntToStr(x) + ' ' + IntToStr(p.x) + ' ' + IntToStr(p.n)); p.Free end.",
     0},
    // Records as with targets (read from the tokens) and a nested with on two objects.
    {"type TR = record a, b: Longint; end; TP = class x: Longint; end; var r: TR; p, q: TP; i: Longint;\n"
     "begin p := TP.Create; q := TP.Create; for i := 1 to 20 do with r do begin a := a + i; b := a * 2 end;\n"
     "for i := 1 to 5 do with p do begin x := x + i; with q do x := x + 10 end;\n"
     "Writeln(IntToStr(r.a) + ' ' + IntToStr(r.b) + ' ' + IntToStr(p.x) + ' ' + IntToStr(q.x)); p.Free; q.Free end.",
     0},
    // The object freed inside the part: its fields are no longer found, so the names after it
    // are the globals'.
    {"type TP = class x: Longint; end; var p: TP; x, i: Longint;\n"
     "begin for i := 1 to 3 do begin p := TP.Create; with p do begin x := x + i; p.Free; x := x + 100 end end;\n"
     "Writeln(IntToStr(x)) end.",
     0},
    // The object freed and another made in its place inside the part: the names reach the
    // new object's fields.
    {"type TP = class x: Longint; end; var p: TP; i: Longint;\n"
     "begin p := TP.Create; for i := 1 to 4 do with p do begin x := x + i; p.Free; p := TP.Create; x := x + 1000 * i end;\n"
     "Writeln(IntToStr(p.x)); p.Free end.",
     0},
    // The with variable set to nil inside the part: the next field name is an unknown name.
    {"type TP = class x: Longint; end; var p: TP; i: Longint;\n"
     "begin p := TP.Create; for i := 1 to 4 do with p do begin x := x + i; if x > 5 then p := nil; x := x + 1 end end.",
     script::EUnknownIdentifier},
    // A method called inside the part, unqualified and through the variable; it changes the
    // fields the compiled statements read next.
    {"type TP = class x, y: Longint; procedure Bump(k: Longint); end;\n"
     "procedure TP.Bump(k: Longint); begin x := x * 2 + k; y := y - 1 end;\n"
     "var p: TP; i: Longint;\n"
     "begin p := TP.Create; for i := 1 to 6 do with p do begin x := x + 1; Bump(i); y := y + x mod 5; p.Bump(1) end;\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y)); p.Free end.",
     0},
    // Errors inside the part: a division by zero on a field, a string given to a field.
    {"type TP = class x, d: Longint; end; var p: TP; i: Longint;\n"
     "begin p := TP.Create; for i := 3 downto 0 do with p do begin d := i; x := x + 12 div d end end.",
     script::EDivideByZero},
    {"type TP = class x: Longint; s: string; end; var p: TP;\n"
     "begin p := TP.Create; with p do begin x := 1; s := 'a'; x := s end end.",
     script::ETypeMismatch},
    // A local of a procedure shadowed by a field, the procedure called from two places, and
    // exit inside the part.
    {"type TP = class x, k: Longint; end; var p: TP; t: Longint;\n"
     "procedure Run(n: Longint); var k, x: Longint; begin k := n; x := 7;\n"
     "with p do begin k := k + n; x := x + k; if x > 40 then exit end; t := t + x + k end;\n"
     "begin p := TP.Create; Run(2); Run(5); Run(30); Run(1); Writeln(IntToStr(p.x) + ' ' + IntToStr(p.k) + ' ' + IntToStr(t));\n"
     "p.Free end.",
     0},
    // A with statement on an object not created, and one on a freed object.
    {"type TP = class x: Longint; end; var p: TP; begin with p do x := 1 end.", script::EClassNotCreated},
    {"type TP = class x: Longint; end; var p: TP; begin p := TP.Create; p.Free; with p do x := 1 end.",
     script::EClassAlreadyFreed},
    // Objects of a class and of its subclass in turn through one with statement, a break out
    // of the loop from inside the part.
    {"type TA = class x: Longint; end; TB = class(TA) y: Longint; end; var a: TA; b: TB; o: TA; i: Longint;\n"
     "begin a := TA.Create; b := TB.Create; for i := 1 to 20 do begin if i mod 2 = 0 then o := a else o := b;\n"
     "with o do begin x := x + i; if x > 60 then break end end;\n"
     "Writeln(IntToStr(a.x) + ' ' + IntToStr(b.x)); a.Free; b.Free end.",
     0},
    // If statements whose conditions call functions (the condition's calls write what the
    // branches read; nested blocks in the branches skipped; an else-if chain; a call that
    // fails inside the condition).
    {"var i, s, n: Longint; t: string;\n"
     "function Odd2(k: Longint): Boolean; begin n := n + 1; Result := k mod 2 = 1 end;\n"
     "function Fail(k: Longint): Longint; begin Result := 10 div (k - 7) end;\n"
     "begin for i := 1 to 12 do begin t := IntToStr(i);\n"
     "if Pos('1', t) > 0 then begin s := s + n; if i > 5 then begin s := s + 1 end end else s := s - 1;\n"
     "if Odd2(i) then s := s + n * 2 else if Length(t) > 1 then begin s := s + 3; begin s := s * 2 end end;\n"
     "if Fail(i) > 100 then s := 0 end; Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // One with statement on a var parameter bound to objects of two variables in turn, on a
    // local in frames of a routine that calls itself, and on a name that is a function's.
    {"type TP = class x: Longint; end; var a, b: TP; i: Longint;\n"
     "procedure Q(var o: TP; k: Longint); begin with o do x := x + k end;\n"
     "procedure R(d: Longint); var o: TP; begin o := TP.Create; with o do x := d * 10;\n"
     "if d < 4 then R(d + 1); with o do begin a.x := a.x + x; x := 0 end; o.Free end;\n"
     "begin a := TP.Create; b := TP.Create; for i := 1 to 9 do if i mod 3 = 0 then Q(a, i) else Q(b, i);\n"
     "R(1); Writeln(IntToStr(a.x) + ' ' + IntToStr(b.x)); a.Free; b.Free end.",
     0},
    {"type TP = class x: Longint; end; var i: Longint; function F: TP; begin Result := nil end;\n"
     "begin for i := 1 to 3 do with F do x := 1 end.",
     script::EClassNotCreated},
    // A global with statement's variable hidden by a local of the same name from the second
    // call on (the routine's frame), and a type's name as the target.
    {"type TP = class x: Longint; end; var p: TP; n: Longint;\n"
     "procedure Run(k: Longint); var i: Longint; begin for i := 1 to k do with p do x := x + i end;\n"
     "procedure Own; var p: TP; begin p := TP.Create; with p do x := 5; n := p.x; p.Free end;\n"
     "begin p := TP.Create; Run(3); Own; Run(2); Writeln(IntToStr(p.x) + ' ' + IntToStr(n)); p.Free end.",
     0},
    {"type TP = class x: Longint; end; begin with TP do x := 1 end.", script::EClassTypeExpected},
};

INSTANTIATE_TEST_SUITE_P(Programs, WithParts, ::testing::ValuesIn(kCases));

// Loops whose body is one with statement on an object variable with straight LONGINT work in
// its part, which run as whole passes: long enough for many passes, and hooked with countdowns
// that answer a few passes' calls or fewer than one pass's.
class WithLoopPasses : public ::testing::TestWithParam<Case> {};

TEST_P(WithLoopPasses, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 60, .quiets = {0u, 2u, 5u, 40u}, .stops = {-1, 0, 1, 2, 7, 13, 100, 333}});
}

const Case kPassCases[] = {
    // A procedure's downto loop on a local object variable: fields shadowing a local and a
    // global, a local and a global written, an if with an else and a block in its then part.
    {"type TP = class x, y, n: Longint; end; var p: TP; g, x: Longint;\n"
     "procedure Run(k: Longint); var i, t, y: Longint; q: TP; begin q := p; y := 4;\n"
     "for i := k downto 1 do with q do begin x := x + i * 3; t := t + x mod 5;\n"
     "if t > 20 then begin t := t - 20; n := n + 1 end else g := g + 1 end;\n"
     "Writeln(IntToStr(t) + ' ' + IntToStr(y)) end;\n"
     "begin p := TP.Create; x := 9; Run(50); Run(7); Run(0);\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y) + ' ' + IntToStr(p.n) + ' ' + IntToStr(g) + ' ' + IntToStr(x)); p.Free end.",
     0},
    // A single statement part wrapping around, divisions and remainders by negative literals.
    {"type TP = class x, d, m: Longint; end; var p: TP; i: Longint;\n"
     "begin p := TP.Create; p.x := 7; for i := 1 to 200 do with p do x := x * 65537 + i;\n"
     "for i := 1 to 50 do with p do begin d := x div -1; m := x mod -7; x := x + d div 3 end;\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.d) + ' ' + IntToStr(p.m)); p.Free end.",
     0},
    // The loop's variable written inside the part.
    {"type TP = class x: Longint; end; var p: TP; i: Longint;\n"
     "begin p := TP.Create; for i := 1 to 30 do with p do begin x := x + i; if x > 100 then i := 3 end end.",
     script::EVariableExpected},
    // Division by zero after some passes (the divisor a field), a break in a part with a call.
    {"type TP = class x, d: Longint; end; var p: TP; i: Longint;\n"
     "begin p := TP.Create; p.d := 40; for i := 1 to 100 do with p do begin d := d - 1; x := x + 1000 div d end end.",
     script::EDivideByZero},
    // Parts nested deep, in a routine that calls itself until the nesting limit ends it.
    {"type TP = class x: Longint; end; var p: TP;\n"
     "procedure R(d: Longint); var i: Longint; begin\n"
     "for i := 1 to 30 do with p do begin begin begin if x >= 0 then begin x := x + d end end end end;\n"
     "R(d + 1) end;\n"
     "begin p := TP.Create; R(1); Writeln(IntToStr(p.x)) end.",
     script::EOutOfMemory},
    // A BOOLEAN field written and read, the object of a subclass, and a part whose tail is an
    // else of the if statement around the loop.
    {"type TA = class x: Longint; b: Boolean; end; TB = class(TA) y: Longint; end; var o: TA; i, s: Longint;\n"
     "begin o := TB.Create; if o <> nil then for i := 1 to 40 do with o do begin x := x + i; b := x > 300 end\n"
     "else s := 1; for i := 1 to 40 do with o do if b then x := x - 1 else x := x + 2;\n"
     "Writeln(IntToStr(o.x) + ' ' + IntToStr(s)); o.Free end.",
     0},
    // An object made in the loop before its with statement (not one with statement alone), and
    // a loop on an object never made.
    {"type TP = class x: Longint; end; var p: TP; i, s: Longint;\n"
     "begin for i := 1 to 20 do begin p := TP.Create; with p do x := x + i; s := s + p.x; p.Free end;\n"
     "Writeln(IntToStr(s)); p := nil; for i := 1 to 20 do with p do x := x + i end.",
     script::EClassNotCreated},
    // The with statement alone in the loop's begin block (with a `;` before its end, or with
    // another statement after it), and a block followed by a break, which ends the loop at its
    // first iteration.
    {"type TP = class x, y: Longint; end; var p: TP; i, s: Longint;\n"
     "begin p := TP.Create; for i := 1 to 80 do begin with p do begin x := x + i; if x > 500 then x := x - 500 end end;\n"
     "for i := 1 to 80 do begin with p do y := y + x mod 7; end;\n"
     "for i := 1 to 80 do begin with p do y := y - 1; s := s + i end;\n"
     "while s < 10000 do begin for i := 1 to 40 do begin with p do x := x + 1 end break end;\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y) + ' ' + IntToStr(s)); p.Free end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, WithLoopPasses, ::testing::ValuesIn(kPassCases));

// A hook that runs a script procedure at its calls, as the script window's events do, and so
// frees the loop's object, puts another in its place, sets its variable to nil or changes its
// fields between passes.
TEST(WithLoopPassesEvents, MatchTheTokens) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TP = class x, y: Longint; end; var p, q: TP; i, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e mod 37 = 0 then begin q := p; p := TP.Create; p.x := e; q.Free end\n"
      "else if e mod 11 = 0 then p.y := p.y + 1000 end;\n"
      "begin p := TP.Create; for i := 1 to 400 do with p do begin x := x + i mod 7; y := y + x mod 3;\n"
      "if y > 5000 then y := y - 5000 end; Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y) + ' ' + IntToStr(e)) end.",
      "type TP = class x: Longint; end; var p: TP; i, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 150 then p.Free end;\n"
      "begin p := TP.Create; for i := 1 to 400 do with p do x := x + i end.",
      "type TP = class x: Longint; end; var p: TP; i, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 90 then p := nil end;\n"
      "begin p := TP.Create; for i := 1 to 400 do with p do begin x := x + i; x := x mod 1000 end end.",
  });
}

}  // namespace
