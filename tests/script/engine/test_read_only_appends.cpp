// s := s + x where x reads variables and calls library functions only (a field of a record,
// an element, a library call on s itself): nothing in x can change s, so x is worked out first
// and appended where s lies, whatever s stands for (a var parameter given a global, an element
// or a record's field) and whatever x reads (the variable s stands for too, under its own name
// or another var parameter's). A script function in x leaves the statement to the usual checks.
// Each program runs compiled and as the token walk, without a hook, hooked with stops and with
// the engine let to skip statements, at small nesting limits, and past the string limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;
using namespace script;

#define DECL                                                         \
  "type TP = record name: string; n: Longint; c: Char end;\n"        \
  "var p: TP; a: array of string; g, s, t: string; i, k, z: Longint;\n"

const Case kReadOnlyAppends[] = {
    // A record's field, an element, a character field, a call on the text itself.
    {DECL "begin p.name := 'abc'; for i := 1 to 20 do s := s + p.name; Writeln(s) end.", 0},
    {DECL "begin SetArrayLength(a, 3); a[0] := 'x'; a[1] := 'yz'; for i := 1 to 20 do s := s + a[i mod 3]; Writeln(s) end.",
     0},
    {DECL "begin p.c := 'q'; for i := 1 to 20 do s := s + p.c; Writeln(s) end.", 0},
    {DECL "begin s := 'ab'; for i := 1 to 8 do s := s + Copy(s, Length(s) - 1, 2); Writeln(s) end.", 0},
    {DECL "begin s := 'a'; for i := 1 to 6 do s := s + UpperCase(s + 'b'); Writeln(s) end.", 0},
    // Var parameters given a global, an element and a record's field, growing by what they
    // stand for themselves, under their own name or another parameter's.
    {DECL "procedure Grow(var v: string; m: Longint); var j: Longint; begin for j := 1 to m do v := v + IntToStr(j) end;\n"
     "begin SetArrayLength(a, 2); Grow(g, 6); Grow(a[1], 4); Grow(p.name, 5); Grow(g, 2);\n"
     "Writeln(g); Writeln(a[1]); Writeln(p.name) end.",
     0},
    {DECL "procedure Twice(var v: string); begin v := v + g end;\n"
     "begin g := 'ab'; Twice(g); Twice(g); s := 'x'; Twice(s); Writeln(g); Writeln(s) end.",
     0},
    {DECL "procedure Both(var v, w: string); var j: Longint; begin for j := 1 to 3 do v := v + w end;\n"
     "begin g := 'ab'; Both(g, g); Writeln(g); t := 'c'; Both(g, t); Writeln(g) end.",
     0},
    {DECL "procedure Field(var v: string; var r: TP); begin v := v + r.name end;\n"
     "begin p.name := 'pq'; Field(p.name, p); Field(p.name, p); Writeln(p.name) end.",
     0},
    // More than one operand after the var parameter's own text (s := s + x + ','): a global,
    // an element and a record's field given, the parts reading the text itself, another var
    // parameter bound to the same text, a later part failing with the text left as it was.
    {DECL "procedure Emit(var v: string; x: string); begin v := v + x + ',' end;\n"
     "begin SetArrayLength(a, 2); for i := 1 to 12 do Emit(g, IntToStr(i)); Emit(a[1], 'p'); Emit(a[1], g);\n"
     "Emit(p.name, a[1] + '|'); Writeln(g); Writeln(a[1]); Writeln(p.name) end.",
     0},
    {DECL "procedure Echo(var v, w: string); var j: Longint; begin for j := 1 to 3 do v := v + '<' + w + Copy(v, 1, 2) + '>' end;\n"
     "begin g := 'ab'; Echo(g, g); Writeln(g); t := 'c'; Echo(t, g); Writeln(t) end.",
     0},
    {DECL "procedure Part(var v: string; m: Longint); var j: Longint; begin for j := 0 to m do v := v + '-' + a[j] + UpperCase(a[j]) end;\n"
     "begin SetArrayLength(a, 3); a[0] := 'x'; a[1] := 'y'; a[2] := 'z'; g := '#'; Part(g, 2); Writeln(g); Part(g, 5) end.",
     EOutOfRange},
    {DECL "procedure Mix(var v: string); begin v := v + 'a' + 1 end; begin g := 'q'; Mix(g); Writeln(g) end.", ETypeMismatch},
    // A script function in x: it may change the text (left to the usual checks).
    {DECL "function Bump: string; begin s := s + '!'; Result := '?' end;\n"
     "begin for i := 1 to 4 do s := s + Bump; Writeln(s) end.",
     0},
    {DECL "function Peek(const v: string): string; begin Result := IntToStr(Length(v)) end;\n"
     "begin for i := 1 to 6 do s := s + Peek(s); Writeln(s) end.",
     0},
    // Errors in x: an index out of range, a division by zero; a number added.
    {DECL "begin SetArrayLength(a, 3); for i := 0 to 5 do s := s + a[i]; Writeln(s) end.", EOutOfRange},
    {DECL "begin z := 3; for i := 0 to 5 do s := s + IntToStr(6 div (z - i)); Writeln(s) end.", EDivideByZero},
    {DECL "begin s := 'a'; s := s + i; Writeln(s) end.", ETypeMismatch},
    {DECL "procedure Add(var v: string); begin v := v + 1.5 end; begin g := 'a'; Add(g); Writeln(g) end.", ETypeMismatch},
    // A routine's local text, and a function's RESULT grown by a record's field.
    {DECL "function Line(const r: TP; m: Longint): string; var j: Longint; u: string;\n"
     "begin u := ''; for j := 1 to m do u := u + r.name; Result := u; for j := 1 to m do Result := Result + r.c end;\n"
     "begin p.name := 'ab'; p.c := '.'; for i := 1 to 4 do Writeln(Line(p, i)) end.",
     0},
};

TEST(ReadOnlyAppends, GiveTheTokenWalksResult) {
  for (const Case& c : kReadOnlyAppends) scripttest::ExpectTheTokenWalksResult(c, scripttest::kLoopPassRuns);
}

TEST(ReadOnlyAppends, GiveTheTokenWalksResultUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kReadOnlyAppends);
}

TEST(ReadOnlyAppends, GiveTheTokenWalksResultAtSmallNestingLimits) {
  for (const Case& c : kReadOnlyAppends) scripttest::ExpectTheTokenWalksResultAtSmallLimits(c.text);
}

// The hook's procedure empties the text or changes the field appended between statements.
TEST(ReadOnlyAppends, GiveTheTokenWalksResultWhereTheHookChangesTheParts) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      DECL "procedure OnHook; begin k := k + 1; if k mod 4 = 0 then s := '' end;\n"
           "begin p.name := 'ab'; for i := 1 to 50 do s := s + p.name; Writeln(s) end.",
      DECL "procedure OnHook; begin k := k + 1; if k mod 3 = 0 then p.name := IntToStr(k) end;\n"
           "procedure Grow(var v: string); var j: Longint; begin for j := 1 to 30 do v := v + p.name end;\n"
           "begin Grow(g); Writeln(g) end.",
      DECL "procedure OnHook; begin k := k + 1; if k mod 5 = 0 then g := 'R' + IntToStr(k) end;\n"
           "procedure Emit(var v: string; x: string); begin v := v + x + ',' + g end;\n"
           "begin for i := 1 to 30 do Emit(g, IntToStr(i)); Writeln(g) end.",
  });
}

// Texts grown past the string limit: out of memory at the same statement with the same values.
TEST(ReadOnlyAppends, TextsGrownPastTheStringLimitEndWhereTheTokenWalkEndsThem) {
  const char* texts[] = {
      DECL "begin p.name := 'abc'; for i := 1 to 40 do s := s + p.name end.",
      DECL "begin s := 'ab'; for i := 1 to 40 do s := s + Copy(s, 1, 3) end.",
      DECL "procedure Grow(var v: string); var j: Longint; begin for j := 1 to 40 do v := v + IntToStr(j) end;\n"
           "begin SetArrayLength(a, 2); Grow(g); Grow(a[1]) end.",
      DECL "procedure Emit(var v: string; x: string); begin v := v + x + ',' end;\n"
           "begin SetArrayLength(a, 2); for i := 1 to 40 do Emit(g, IntToStr(i)); for i := 1 to 40 do Emit(a[1], 'ab') end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {0, 1, 2, 3, 4, 5, 7, 8, 10, 16, 17, 31, 32, 33, 64, 100});
}

}  // namespace
