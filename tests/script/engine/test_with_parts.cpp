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
};

INSTANTIATE_TEST_SUITE_P(Programs, WithParts, ::testing::ValuesIn(kCases));

}  // namespace
