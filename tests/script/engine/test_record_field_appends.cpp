// A STRING field of a record variable grown by itself and one more operand (`p.name :=
// p.name + x`): where x reads variables and calls library functions only, it is worked out
// first and appended where the field lies, instead of the field being copied into the
// expression and the sum back at every pass. x may read the field itself (it sees it as it was
// before the statement); a script function, a field of another record, a record inside the
// record, a var parameter of a record and a routine's local record all end as the token walk
// ends them. Each program runs compiled and as the token walk, without a hook, hooked with stops
// and with the engine let to skip statements, at small nesting limits, and past the string limit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;
using namespace script;

#define REC                                                                                       \
  "type TP = record name: string; n: Longint; tag: string; c: Char end;\n"                       \
  "TQ = record p: TP; note: string end;\n"                                                        \
  "var p, r: TP; q: TQ; a: array of string; i, k, z: Longint; s: string;\n"

const Case kFieldAppends[] = {
    // The shapes: a character's call, a number's text, a variable, a literal, another field.
    {REC "begin for i := 1 to 30 do p.name := p.name + Chr(65 + i mod 26); Writeln(p.name) end.", 0},
    {REC "begin for i := 1 to 30 do p.name := p.name + IntToStr(i * 7); Writeln(p.name) end.", 0},
    {REC "begin s := 'ab'; for i := 1 to 20 do p.name := p.name + s; Writeln(p.name) end.", 0},
    {REC "begin for i := 1 to 20 do p.tag := p.tag + '-'; Writeln(p.tag) end.", 0},
    {REC "begin r.tag := 'xy'; for i := 1 to 20 do begin p.n := i; p.name := p.name + r.tag end; Writeln(p.name) end.", 0},
    {REC "begin p.c := 'z'; for i := 1 to 20 do p.name := p.name + p.c; Writeln(p.name) end.", 0},
    // Operands that read the field being grown: they see it as it was before the statement.
    {REC "begin p.name := 'ab'; for i := 1 to 6 do p.name := p.name + p.name; Writeln(p.name) end.", 0},
    {REC "begin p.name := 'abc'; for i := 1 to 10 do p.name := p.name + Copy(p.name, Length(p.name) - 1, 2);\n"
     "Writeln(p.name) end.",
     0},
    {REC "begin p.name := 'x'; for i := 1 to 10 do p.name := p.name + IntToStr(Length(p.name)); Writeln(p.name) end.", 0},
    {REC "begin p.name := 'Ab'; for i := 1 to 5 do p.name := p.name + UpperCase(p.name); Writeln(p.name) end.", 0},
    {REC "begin p.name := 'q'; for i := 1 to 8 do p.name := p.name + StrGet(p.name, i); Writeln(p.name) end.", 0},
    // Elements, brackets and operations among the arguments.
    {REC "begin SetArrayLength(a, 3); a[0] := 'u'; a[1] := 'vw'; a[2] := 'x';\n"
     "for i := 1 to 12 do p.name := p.name + a[(i * 2) mod 3]; Writeln(p.name) end.",
     0},
    {REC "begin for i := 1 to 12 do p.name := p.name + (IntToStr(i) + ','); Writeln(p.name) end.", 0},
    // Errors in the operand: an index out of range, a division by zero, a character code out of
    // a byte's range; the field keeps what it had.
    {REC "begin SetArrayLength(a, 3); for i := 0 to 5 do p.name := p.name + a[i] + '.'; Writeln(p.name) end.",
     EOutOfRange},
    {REC "begin SetArrayLength(a, 3); for i := 0 to 5 do p.name := p.name + a[i]; Writeln(p.name) end.", EOutOfRange},
    {REC "begin z := 4; for i := 0 to 9 do p.name := p.name + IntToStr(12 div (z - i)); Writeln(p.name) end.",
     EDivideByZero},
    {REC "begin for i := 0 to 9 do p.name := p.name + Chr(i * 60); Writeln(IntToStr(Length(p.name))) end.", 0},
    // A number or a truth value added: refused as the token walk refuses it.
    {REC "begin p.name := 'a'; p.name := p.name + 5; Writeln(p.name) end.", ETypeMismatch},
    {REC "begin p.name := 'a'; p.name := p.name + True; Writeln(p.name) end.", ETypeMismatch},
    {REC "begin p.name := 'a'; p.name := p.name + 2.5; Writeln(p.name) end.", ETypeMismatch},
    // A script function among the operand, one that writes the field and one that reads it.
    {REC "function Grow: string; begin p.name := p.name + '!'; Result := '?' end;\n"
     "begin for i := 1 to 5 do p.name := p.name + Grow; Writeln(p.name) end.",
     0},
    {REC "function Len: string; begin Result := IntToStr(Length(p.name)) end;\n"
     "begin for i := 1 to 8 do p.name := p.name + Len + '.'; for i := 1 to 8 do p.name := p.name + Len;\n"
     "Writeln(p.name) end.",
     0},
    // Another record's field first, a field of a record inside the record, the record's whole
    // value read.
    {REC "begin p.name := 'P'; for i := 1 to 8 do r.name := p.name + IntToStr(i); Writeln(r.name) end.", 0},
    {REC "begin for i := 1 to 8 do q.p.name := q.p.name + IntToStr(i); for i := 1 to 4 do q.note := q.note + q.p.name;\n"
     "Writeln(q.p.name); Writeln(q.note) end.",
     0},
    {REC "begin for i := 1 to 8 do begin p.name := p.name + 'k'; r := p; r.name := r.name + IntToStr(i) end;\n"
     "Writeln(p.name + '/' + r.name) end.",
     0},
    // A routine's local record, a var parameter of a record given a global and an element's
    // field through a var parameter of a string.
    {REC "procedure Fill(var t: TP; m: Longint); var j: Longint; begin for j := 1 to m do t.name := t.name + IntToStr(j) end;\n"
     "procedure LocalTag; var l: TP; j: Longint; begin for j := 1 to 6 do l.tag := l.tag + Chr(97 + j); Writeln(l.tag) end;\n"
     "begin Fill(p, 5); Fill(p, 3); LocalTag; LocalTag; Writeln(p.name) end.",
     0},
    // In branches, a while loop, beside a statement that resets the field.
    {REC "begin for i := 1 to 40 do begin if i mod 3 = 0 then p.name := p.name + IntToStr(i) else p.name := p.name + '.';\n"
     "  if Length(p.name) > 20 then p.name := '' end; Writeln(p.name) end.",
     0},
    {REC "begin i := 0; while Length(p.name) < 25 do begin i := i + 1; p.name := p.name + IntToStr(i) end;\n"
     "Writeln(p.name) end.",
     0},
};

TEST(RecordFieldAppends, GiveTheTokenWalksResult) {
  for (const Case& c : kFieldAppends) scripttest::ExpectTheTokenWalksResult(c, scripttest::kLoopPassRuns);
}

TEST(RecordFieldAppends, GiveTheTokenWalksResultUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kFieldAppends);
}

TEST(RecordFieldAppends, GiveTheTokenWalksResultAtSmallNestingLimits) {
  for (const Case& c : kFieldAppends) scripttest::ExpectTheTokenWalksResultAtSmallLimits(c.text);
}

// The hook's procedure empties the field or changes the variable appended between statements.
TEST(RecordFieldAppends, GiveTheTokenWalksResultWhereTheHookChangesTheRecord) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      REC "procedure OnHook; begin k := k + 1; if k mod 4 = 0 then p.name := '' end;\n"
          "begin for i := 1 to 50 do p.name := p.name + IntToStr(i); Writeln(p.name) end.",
      REC "procedure OnHook; begin k := k + 1; if k mod 3 = 0 then s := IntToStr(k) end;\n"
          "begin s := 'a'; for i := 1 to 50 do p.name := p.name + s; Writeln(p.name) end.",
  });
}

// Fields grown past the string limit: out of memory at the same statement with the same values.
TEST(RecordFieldAppends, FieldsGrownPastTheStringLimitEndWhereTheTokenWalkEndsThem) {
  const char* texts[] = {
      REC "begin for i := 1 to 40 do p.name := p.name + Chr(65 + i mod 26) end.",
      REC "begin for i := 1 to 40 do p.name := p.name + IntToStr(i * 13) end.",
      REC "begin p.name := 'ab'; for i := 1 to 40 do p.name := p.name + p.name end.",
      REC "begin s := 'xyz'; for i := 1 to 40 do begin p.name := p.name + s; p.n := Length(p.name) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {0, 1, 2, 3, 4, 5, 7, 8, 10, 16, 17, 31, 32, 33, 64, 100});
}

}  // namespace
