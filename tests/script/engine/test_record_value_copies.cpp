// Whole records read as values (swapped through a record variable, assigned element to element,
// given as value arguments, compared by a field): a copy of a record whose fields own nothing
// takes the source's values into its fresh fields where they lie. The token walk makes the same
// copies, so each program's lines are also held against the values the program must print;
// records with fields of every kind (texts, numbers, characters, truth values, enumerations,
// objects, nested records and arrays) and fields of a type copy take the general copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

struct TPrinted {
  TokenWalkCase run;
  const char* lines;  // the lines the program prints, joined by '|'
};

const TPrinted kRecordCopies[] = {
    // The bubble sort by a text field, swapping whole records through a record variable; the
    // copy is changed afterwards and the sorted records must not follow it.
    {{"type TP = record name: string; n: Longint; end; var a: array of TP; t: TP; i, j, m: Longint; s: string;\n"
      "begin m := 9; SetArrayLength(a, m); for i := 0 to m - 1 do begin a[i].name := 'n' + IntToStr((i * 7919) mod 13);\n"
      "  a[i].n := i end;\n"
      "for i := 0 to m - 2 do for j := 0 to m - 2 - i do if a[j].name > a[j + 1].name then\n"
      "  begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
      "t.name := 'changed'; t.n := -1; s := '';\n"
      "for i := 0 to m - 1 do s := s + a[i].name + ':' + IntToStr(a[i].n) + ' ';\n"
      "Writeln(s); Writeln(t.name + IntToStr(t.n)) end.",
      0},
     "n0:0 n1:7 n10:5 n12:6 n2:1 n3:8 n4:2 n6:3 n8:4 |changed-1"},
    // Fields of every plain kind, and the copy given as a value argument that changes it.
    {{"type TE = (eRed, eGreen, eBlue); TR = record s: string; i: Longint; b: Byte; c: Char; f: Boolean;\n"
      "  d: Double; e: TE; w: Word; end;\n"
      "var x, y: TR; k: Longint;\n"
      "function Show(r: TR): string; begin r.s := r.s + '!'; r.i := r.i + 1;\n"
      "  Result := r.s + ' ' + IntToStr(r.i) + ' ' + IntToStr(r.b) + ' ' + r.c + ' ' + IntToStr(Ord(r.e)) + ' ' + IntToStr(r.w);\n"
      "  if r.f then Result := Result + ' yes' else Result := Result + ' no';\n"
      "  if r.d > 1.25 then Result := Result + ' big' end;\n"
      "begin x.s := 'abc'; x.i := -7; x.b := 200; x.c := 'q'; x.f := True; x.d := 2.5; x.e := eBlue; x.w := 65000;\n"
      "  for k := 1 to 3 do begin y := x; x.s := x.s + IntToStr(k); x.i := x.i * 2; x.f := not x.f end;\n"
      "  Writeln(Show(y)); Writeln(Show(x)); Writeln(y.s + ' ' + IntToStr(y.i)) end.",
      0},
     "abc12! -27 200 q 2 65000 yes big|abc123! -55 200 q 2 65000 no big|abc12 -28"},
    // Nested records and an array field: the general copy, the copies independent of the source.
    {{"type TIn = record s: string; n: Longint; end; TOut = record a: TIn; l: array of Longint; t: string; end;\n"
      "var x, y: TOut; z: TIn; i: Longint;\n"
      "begin x.a.s := 'in'; x.a.n := 5; SetArrayLength(x.l, 3); x.l[0] := 1; x.l[2] := 9; x.t := 'out';\n"
      "  y := x; z := x.a; x.a.s := 'changed'; x.l[0] := 100; z.n := z.n + 1;\n"
      "  for i := 0 to 2 do x.t := x.t + IntToStr(y.l[i]);\n"
      "  Writeln(y.a.s + ' ' + IntToStr(y.a.n) + ' ' + IntToStr(y.l[0]) + ' ' + x.t + ' ' + z.s + IntToStr(z.n)) end.",
      0},
     "in 5 1 out109 in6"},
    // An object field: the copy refers to the same object.
    {{"type TC = class public v: Longint; end; TR = record o: TC; s: string; end; var x, y: TR;\n"
      "begin x.o := TC.Create; x.o.v := 3; x.s := 'k'; y := x; y.o.v := 8; y.s := 'm';\n"
      "  Writeln(IntToStr(x.o.v) + x.s + IntToStr(y.o.v) + y.s); x.o.Free end.",
      0},
     "8k8m"},
    // A record of records in an array, swapped whole, and a record assigned to itself.
    {{"type TP = record name: string; n: Longint; end; var a: array of TP; t: TP; i: Longint; s: string;\n"
      "begin SetArrayLength(a, 4); for i := 0 to 3 do begin a[i].name := StringOfChar('x', i); a[i].n := i * i end;\n"
      "  for i := 0 to 2 do begin t := a[i]; a[i] := a[3 - i]; a[3 - i] := t end; a[1] := a[1]; t := t;\n"
      "  for i := 0 to 3 do s := s + a[i].name + IntToStr(a[i].n) + ','; Writeln(s + t.name) end.",
      0},
     "xxx9,x1,xx4,0,x"},
};

std::vector<std::string> Split(const std::string& joined) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = joined.find('|'); at != std::string::npos; at = joined.find('|', from)) {
    lines.push_back(joined.substr(from, at - from));
    from = at + 1;
  }
  lines.push_back(joined.substr(from));
  return lines;
}

TEST(RecordValueCopies, CopiesAgreeWithTheTokenWalkAndPrintTheirValues) {
  scripttest::Comparison how;
  how.quiets = {0, 1, 3, 40, 5000};
  how.stops = {-1, 0, 1, 2, 5, 13, 34, 89, 233};
  for (const TPrinted& c : kRecordCopies) {
    scripttest::ExpectTheTokenWalksResult(c.run, how);
    const scripttest::Outcome o = scripttest::RunRecorded(c.run.text, {.hooked = false});
    EXPECT_EQ(o.code, 0) << c.run.text;
    EXPECT_EQ(o.lines, Split(c.lines)) << c.run.text;
  }
}

// The hook's procedure swaps, changes and shortens the records the loops copy.
TEST(RecordValueCopies, CopiesAgreeWhenTheHookChangesTheRecords) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {"type TP = record name: string; n: Longint; end; var a: array of TP; t: TP; i, j, m, h: Longint; s: string;\n"
       "procedure OnHook; begin h := h + 1; if h mod 5 = 0 then a[h mod m].name := 'z' + IntToStr(h);\n"
       "  if h mod 7 = 0 then t.name := 'hook'; if h mod 11 = 0 then begin t := a[0]; a[0] := a[m - 1]; a[m - 1] := t end end;\n"
       "begin m := 8; SetArrayLength(a, m); for i := 0 to m - 1 do begin a[i].name := 'n' + IntToStr((i * 7919) mod 13);\n"
       "  a[i].n := i end;\n"
       "for i := 0 to m - 2 do for j := 0 to m - 2 - i do if a[j].name > a[j + 1].name then\n"
       "  begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
       "for i := 0 to m - 1 do s := s + a[i].name + ':' + IntToStr(a[i].n) + ' '; Writeln(s + t.name) end."});
}

}  // namespace
