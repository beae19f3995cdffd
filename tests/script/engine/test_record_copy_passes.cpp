// Whole records copied inside loops (t := a[j]; a[j] := a[j + 1]; a[j + 1] := t, a[i] := a[i - 1],
// a[k] := t) and elements compared by their STRING fields (a[j].name > a[j + 1].name), as sorting
// programs write them. The passes copy a record field by field where its fields lie and compare
// the fields' texts where they lie; the element written is found before the record read, each
// index checked at every pass: an index out of range (past the top, negative) or a division by
// zero in one, at the first pass or a later one, in the loop's own list or in an if statement's
// branch after copies that were made (and are given back), stops the pass before the statement,
// and the tokens raise the error at its position. Records of several kinds of fields, in a
// routine's local array, records assigned to themselves, and records the copy does not take (an
// array, an object or a record among the fields, records of another type, a var parameter's
// record) give the token walk's results too; so do runs without a hook, hooked with stops and
// with the engine let to skip statements, a hook procedure that resizes the array between the
// passes' batches, a sweep over nesting limits and small string limits.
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

class RecordCopyPasses : public ::testing::TestWithParam<Case> {};

TEST_P(RecordCopyPasses, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

// Records of a name and a number, an array of them filled with names out of order, and a
// procedure that writes them all in one line.
#define TP "type TP = record name: string; n: Longint; end;\n"
#define VARS TP "var a: array of TP; t, u: TP; i, j, k, m, s: Longint; w: string;\n"
#define SHOW                                                                                         \
  "procedure Show(const v: array of TP); var q: Longint; x: string;\n"                                \
  "begin for q := 0 to High(v) do x := x + v[q].name + ':' + IntToStr(v[q].n) + ' '; Writeln(x) end;\n"
#define FILL(N)                                                                                 \
  "m := " #N "; SetArrayLength(a, m); for i := 0 to m - 1 do begin a[i].name := 'n' + IntToStr((i * 7919) mod 23);\n" \
  "  a[i].n := i end;\n"
#define SWAP "begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end"
#define SWAP_I "begin t := a[i]; a[i] := a[i + 1]; a[i + 1] := t end"
#define BUBBLE(COND) "for i := 0 to m - 2 do for j := 0 to m - 2 - i do if " COND " then " SWAP ";\n"
#define END "Show(a); Writeln(t.name + IntToStr(t.n)) end."

// A record of every kind of field the copy takes, and one line of all of them.
#define TR                                                                                              \
  "type TR = record s: string; i: Longint; r: Real; d: Double; e: Extended; f: Boolean; c: Char; b: Byte;\n" \
  "  h: Word; end;\n"
#define SHOW_TR                                                                                          \
  "procedure ShowR(const v: array of TR); var q: Longint; x: string;\n"                                   \
  "begin for q := 0 to High(v) do begin x := x + v[q].s + ',' + IntToStr(v[q].i) + ',' + FloatToStr(v[q].r) + ',' +\n" \
  "  FloatToStr(v[q].d) + ',' + FloatToStr(v[q].e) + ',' + v[q].c + ',' + IntToStr(v[q].b) + ',' + IntToStr(v[q].h);\n" \
  "  if v[q].f then x := x + ',T ' else x := x + ',F ' end; Writeln(x) end;\n"
#define FILL_TR(N)                                                                                   \
  "SetArrayLength(a, " #N "); for i := 0 to " #N " - 1 do begin a[i].s := 'k' + IntToStr((i * 37) mod 11);\n" \
  "  a[i].i := i * 3 - 7; a[i].r := i / 3; a[i].d := 1.5 * i - 2; a[i].e := i / 7; a[i].f := i mod 3 = 0;\n"    \
  "  a[i].c := Chr(65 + (i * 5) mod 26); a[i].b := 240 + i; a[i].h := 65000 + i end;\n"

const Case kCases[] = {
    // The benchmark's sort: names compared where they lie, records swapped through a variable.
    {VARS SHOW "begin " FILL(40) BUBBLE("a[j].name > a[j + 1].name") END, 0},
    // The other comparisons of the names, the names with duplicates.
    {VARS SHOW "begin " FILL(30) BUBBLE("a[j].name < a[j + 1].name") END, 0},
    {VARS SHOW "begin " FILL(30) BUBBLE("a[j].name >= a[j + 1].name") END, 0},
    {VARS SHOW "begin " FILL(30) BUBBLE("a[j].name <= a[j + 1].name") END, 0},
    {VARS SHOW "begin " FILL(30) "for i := 0 to m - 1 do a[i].name := IntToStr((i div 3) mod 4);\n" BUBBLE(
        "a[j].name = a[j + 1].name") END,
     0},
    {VARS SHOW "begin " FILL(30) "for i := 0 to m - 1 do a[i].name := IntToStr(i mod 3);\n" BUBBLE(
        "a[j].name <> a[j + 1].name") END,
     0},
    // By the number field, and back by the names.
    {VARS SHOW "begin " FILL(30) "for i := 0 to m - 1 do a[i].n := (i * 13) mod 31;\n" BUBBLE(
        "a[j].n > a[j + 1].n") BUBBLE("a[j].n < a[j + 1].n") BUBBLE("a[j].name > a[j + 1].name") END,
     0},
    // The number fields compared by =, <> and <=, the records swapped or given one another.
    {VARS SHOW "begin " FILL(24) "for i := 0 to m - 1 do a[i].n := (i * 5) mod 7;\n" BUBBLE("a[j].n = a[j + 1].n")
     "for i := 0 to m - 2 do for j := 0 to m - 2 - i do if a[j].n <> a[j + 1].n then u := a[j] else a[j] := u;\n"
     BUBBLE("a[j].n <= a[j + 1].n") END,
     0},
    // A name compared with a literal, a string variable and an element of an array of strings,
    // on either side; empty names and bytes past 127 among them.
    {VARS "var g: array of string;\n" SHOW "begin " FILL(20)
     "a[3].name := ''; a[7].name := 'n' + #200; a[9].name := 'ä'; SetArrayLength(g, 20);\n"
     "for i := 0 to 19 do g[i] := 'n' + IntToStr(i mod 9); w := 'n15';\n"
     "for k := 1 to 3 do for i := 0 to 18 do begin if a[i].name > 'n12' then s := s + 1; if w <= a[i].name then s := s + 10;\n"
     "  if g[i] < a[i + 1].name then s := s + 100; if a[i].name <> g[i + 1] then " SWAP_I " end;\n"
     "Writeln(IntToStr(s)); " END,
     0},
    // Several kinds of fields copied whole, sorted by the text, then by the number.
    {TR "var a: array of TR; t: TR; i, j: Longint;\n" SHOW_TR "begin " FILL_TR(15)
     "for i := 0 to 13 do for j := 0 to 13 - i do if a[j].s > a[j + 1].s then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     "ShowR(a); for i := 0 to 13 do for j := 0 to 13 - i do if a[j].i < a[j + 1].i then begin t := a[j]; a[j] := a[j + 1];\n"
     "  a[j + 1] := t end; ShowR(a); Writeln(t.s + t.c + FloatToStr(t.d)) end.",
     0},
    // Fields compared by their REAL and BOOLEAN values.
    {TR "var a: array of TR; t: TR; i, j: Longint;\n" SHOW_TR "begin " FILL_TR(12)
     "for i := 0 to 11 do a[i].r := ((i * 5) mod 12) / 4;\n"
     "for i := 0 to 10 do for j := 0 to 10 - i do if a[j].r < a[j + 1].r then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     "for i := 0 to 10 do for j := 0 to 10 - i do if a[j].f and not a[j + 1].f then begin t := a[j]; a[j] := a[j + 1];\n"
     "  a[j + 1] := t end; ShowR(a) end.",
     0},
    // CHAR fields compared: the copies beside a condition the passes leave to the tokens.
    {TR "var a: array of TR; t: TR; i, j: Longint;\n" SHOW_TR "begin " FILL_TR(10)
     "for i := 0 to 8 do for j := 0 to 8 - i do if a[j].c > a[j + 1].c then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     "ShowR(a) end.",
     0},
    // In a routine, on its local array and record, called twice (the passes kept from the first
    // call meet a fresh frame); and a var parameter's array sorted by a routine's local record.
    {TP "type TA = array of TP; var g: TA; i: Longint;\n" SHOW
     "procedure Own(m: Longint); var a: TA; t: TP; i, j: Longint; begin SetArrayLength(a, m);\n"
     "  for i := 0 to m - 1 do begin a[i].name := IntToStr((i * 17) mod m); a[i].n := i end;\n"
     "  for i := 0 to m - 2 do for j := 0 to m - 2 - i do if a[j].name > a[j + 1].name then " SWAP ";\n"
     "  Show(a); Writeln(t.name) end;\n"
     "procedure Sort(var a: TA); var t: TP; i, j: Longint; begin\n"
     "  for i := 0 to GetArrayLength(a) - 2 do for j := 0 to GetArrayLength(a) - 2 - i do\n"
     "    if a[j].name < a[j + 1].name then " SWAP " end;\n"
     "begin Own(12); Own(7); SetArrayLength(g, 9); for i := 0 to 8 do g[i].name := IntToStr((i * 4) mod 9);\n"
     "Sort(g); Show(g); Own(3) end.",
     0},
    // Records shifted by copies between elements, given a variable, and given themselves.
    {VARS SHOW "begin " FILL(10)
     "for k := 1 to 13 do begin t := a[0]; for i := 0 to 8 do a[i] := a[i + 1]; a[9] := t end; Show(a);\n"
     "for k := 1 to 4 do begin t := a[9]; for i := 9 downto 1 do a[i] := a[i - 1]; a[0] := t end; Show(a);\n"
     "for i := 0 to 9 do a[i] := a[i]; for i := 0 to 9 do begin t := t; u := a[(i * 3) mod 10]; a[(i * 7) mod 10] := u end;\n"
     "for i := 0 to 9 do if a[i].name > a[i].name then a[i] := a[i] else begin a[i] := a[i]; t := a[i] end;\n"
     "for i := 0 to 9 do begin u := t; t := a[i]; a[i] := u end; " END,
     0},
    // The copies change the fields their conditions read next.
    {VARS SHOW "begin " FILL(12)
     "for k := 1 to 5 do for i := 0 to 10 do begin if a[i].n > a[i + 1].n then a[i] := a[i + 1] else a[i + 1] := a[i];\n"
     "  a[i].n := a[i].n + k; t := a[i + 1]; t.n := t.n - 1 end; " END,
     0},
    // An index out of range at the first pass and at a later one, as the target and as the
    // record read, past the top and below zero.
    {VARS SHOW "begin " FILL(10) "for i := 0 to 5 do a[i + 10] := a[i]; " END, EOutOfRange},
    {VARS SHOW "begin " FILL(10) "for i := 0 to 5 do a[i] := a[i + 10]; " END, EOutOfRange},
    {VARS SHOW "begin " FILL(10) "for i := 0 to 20 do begin s := s + 1; a[i + 1] := a[i] end; " END, EOutOfRange},
    {VARS SHOW "begin " FILL(10) "for i := 3 to 20 do begin t := a[i - 3]; s := s + i end; " END, EOutOfRange},
    {VARS SHOW "begin " FILL(10) "for i := 5 downto -2 do begin a[i] := t; t := a[9 - i] end; " END, EOutOfRange},
    {VARS SHOW "begin " FILL(10) "i := 0; while i < 15 do begin a[i] := a[9 - i]; i := i + 1 end; " END, EOutOfRange},
    {VARS SHOW "begin " FILL(10) "i := 9; repeat t := a[i]; a[i] := a[i - 2]; i := i - 1 until i < -5; " END,
     EOutOfRange},
    // Out of range inside an if statement's branch, after copies of that branch were made: the
    // third copy, the second, and the first of a later pass.
    {VARS SHOW "begin " FILL(10) BUBBLE("a[j].name > a[j + 1].name")
     "for j := 0 to 9 do if a[j].n >= 0 then begin t := a[j]; a[j] := a[9 - j]; a[j + 3] := t end; " END,
     EOutOfRange},
    {VARS SHOW "begin " FILL(10) "t.name := 'T'; for j := 0 to 9 do if j >= 0 then begin a[j] := a[j + 1]; a[j + 1] := t;\n"
     "  a[j + 3] := a[j] end; " END,
     EOutOfRange},
    {VARS SHOW "begin " FILL(10) "for j := 0 to 8 do if a[j].name > a[j + 1].name then begin t := a[j]; a[j] := a[j + 4];\n"
     "  a[j + 1] := t end; " END,
     EOutOfRange},
    {VARS SHOW "begin " FILL(10) "for j := 0 to 12 do if a[j mod 10].n < 4 then begin t := a[j]; a[j mod 10] := u;\n"
     "  s := s + 1 end else u := a[j mod 10]; " END,
     EOutOfRange},
    // An index read through a var parameter bound to the record variable's number field, which
    // the branch's first copy changes: the second copy's element is the one it names then.
    {VARS SHOW "procedure StepOn(var ix: Longint); var q: Longint; begin for q := 0 to 8 do if q >= 0 then begin t := a[q];\n"
     "  a[ix] := a[q + 1] end end;\n"
     "begin " FILL(10) "a[6].n := 50; t.n := 2; StepOn(t.n); " END,
     EOutOfRange},
    // Indexes read from elements of another array between the copies of a branch.
    {VARS "var g: array of Longint;\n" SHOW "begin " FILL(10) "SetArrayLength(g, 10); for i := 0 to 9 do g[i] := (i * 3) mod 10;\n"
     "for k := 1 to 3 do for j := 0 to 8 do if a[j].name > a[g[j]].name then begin t := a[g[j]]; a[g[j]] := a[j + 1];\n"
     "  a[j + 1] := t end; g[4] := 12; for j := 0 to 8 do if j >= 0 then begin u := a[j]; a[g[j]] := a[j] end; " END,
     EOutOfRange},
    // The comparison's element out of range at a late pass.
    {VARS SHOW "begin " FILL(10) "for j := 0 to 9 do if a[j].name > a[j + 1].name then " SWAP "; " END, EOutOfRange},
    {VARS SHOW "begin " FILL(10) "for j := 9 downto -1 do if a[j].name > w then t := a[j]; " END, EOutOfRange},
    // A division by zero in an index, read and written.
    {VARS SHOW "begin " FILL(10) "for i := 1 to 20 do a[i mod 10] := a[9 mod (i - 7)]; " END, EDivideByZero},
    {VARS SHOW "begin " FILL(10) "for i := 1 to 20 do a[9 mod (12 - i)] := t; " END, EDivideByZero},
    // Records of another type: the tokens' type mismatch.
    {VARS "type TQ = record name: string; n: Longint; end; var q: TQ; b: array of TQ;\n" SHOW
     "begin " FILL(6) "for i := 0 to 5 do q := a[i]; " END,
     ETypeMismatch},
    {VARS "type TQ = record name: string; n: Longint; end; var b: array of TQ;\n" SHOW
     "begin " FILL(6) "SetArrayLength(b, 6); for i := 0 to 5 do b[i] := a[i]; " END,
     ETypeMismatch},
    // Records the copy does not take: an array field, an object field, a record field, an
    // enumeration; each sorted as the tokens sort them.
    {"type TA = record name: string; l: array of Longint; end; var a: array of TA; t: TA; i, j: Longint; x: string;\n"
     "begin SetArrayLength(a, 8); for i := 0 to 7 do begin a[i].name := IntToStr((i * 5) mod 8); SetArrayLength(a[i].l, 2);\n"
     "  a[i].l[1] := i end;\n"
     "for i := 0 to 6 do for j := 0 to 6 - i do if a[j].name > a[j + 1].name then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     "t.l[1] := 99; for i := 0 to 7 do x := x + a[i].name + IntToStr(a[i].l[1]); Writeln(x) end.",
     0},
    {"type TC = class public v: Longint; end; TK = record name: string; o: TC; end; var a: array of TK; t: TK; i, j: Longint;\n"
     "  x: string;\n"
     "begin SetArrayLength(a, 8); for i := 0 to 7 do begin a[i].name := IntToStr((i * 5) mod 8); a[i].o := TC.Create;\n"
     "  a[i].o.v := i end;\n"
     "for i := 0 to 6 do for j := 0 to 6 - i do if a[j].name > a[j + 1].name then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     "t.o.v := 99; for i := 0 to 7 do x := x + a[i].name + IntToStr(a[i].o.v); Writeln(x);\n"
     "for i := 0 to 7 do a[i].o.Free end.",
     0},
    {TP "type TN = record p: TP; k: Longint; end; var a: array of TN; t: TN; i, j: Longint; x: string;\n"
     "begin SetArrayLength(a, 8); for i := 0 to 7 do begin a[i].p.name := IntToStr((i * 5) mod 8); a[i].k := i end;\n"
     "for i := 0 to 6 do for j := 0 to 6 - i do if a[j].k < a[j + 1].k then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     "t.p.name := 'z'; for i := 0 to 7 do x := x + a[i].p.name + IntToStr(a[i].k); Writeln(x) end.",
     0},
    {"type TE = (eA, eB, eC); TR = record name: string; e: TE; end; var a: array of TR; t: TR; i, j: Longint; x: string;\n"
     "begin SetArrayLength(a, 8); for i := 0 to 7 do begin a[i].name := IntToStr((i * 5) mod 8); if i mod 2 = 0 then a[i].e := eC end;\n"
     "for i := 0 to 6 do for j := 0 to 6 - i do if a[j].name > a[j + 1].name then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
     "for i := 0 to 7 do x := x + a[i].name + IntToStr(Ord(a[i].e)); Writeln(x) end.",
     0},
    // A var parameter's record and a const one's: left to the tokens.
    {VARS SHOW "procedure Pick(var r: TP); var q: Longint; begin for q := 0 to 9 do if a[q].name > r.name then r := a[q] end;\n"
     "procedure Give(const r: TP); var q: Longint; begin for q := 0 to 9 do a[q] := r end;\n"
     "begin " FILL(10) "Pick(t); Pick(a[3]); Give(a[5]); " END,
     0},
    // Global records written from a routine's loop.
    {VARS SHOW "procedure Rotate(c: Longint); var q, z: Longint; begin for z := 1 to c do begin t := a[0];\n"
     "  for q := 0 to m - 2 do a[q] := a[q + 1]; a[m - 1] := t end end;\n"
     "begin " FILL(9) "Rotate(4); Rotate(11); " END,
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, RecordCopyPasses, ::testing::ValuesIn(kCases));

// A record's fields' values, each as ValueText writes it, after a bar.
std::string FieldTexts(TIfVariant* r) {
  std::string texts = "|";
  TIfList* fields = r && r->VType && r->VType->Kind == CSV_Record ? r->Elements() : nullptr;
  for (uint32_t f = 0, m = fields ? fields->Count() : 0; f < m; ++f)
    texts += (f ? "," : "") + scripttest::ValueText(GetVarLink(static_cast<TIfVariant*>(fields->GetItem(f))));
  return texts;
}

// The records of an array of records (`name`, a global), or the record variable `name`.
std::string RecordTexts(TIfPasScript& e, const char* name) {
  TIfVariant* a = GetVarLink(e.GetVariable(name));
  if (a && a->VType && a->VType->Kind == CSV_Record) return FieldTexts(a);
  std::string texts;
  TIfList* els = a && a->VType && a->VType->Kind == CSV_Array ? a->Elements() : nullptr;
  for (uint32_t k = 0, n = els ? els->Count() : 0; k < n; ++k)
    texts += FieldTexts(GetVarLink(static_cast<TIfVariant*>(els->GetItem(k))));
  return texts;
}

// Where a program ends on an error, the records as it leaves them: a statement the compiled run
// stops before has written nothing, and a branch's copies made before it are given back.
TEST(RecordCopyPassesLeft, TheRecordsAsTheTokenWalkLeavesThem) {
  for (const Case& c : kCases) {
    std::vector<std::string> seen;
    scripttest::RunBothWays(
        c.text, [](TIfPasScript&) {},
        [&](TIfPasScript& e, bool) {
          seen.push_back(std::to_string(e.GetErrorCode()) + "@" + std::to_string(e.GetErrorPos()) +
                         RecordTexts(e, "A") + " t" + RecordTexts(e, "T") + " u" + RecordTexts(e, "U"));
        });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]) << c.text;
  }
}

// Known answers, so that the two ways do not merely agree: the sort leaves the names in the
// engine's order, each with its own number, and the variable holds the last record swapped.
TEST(RecordCopyPassesAnswers, TheSortedRecords) {
  const char* text = VARS SHOW "begin " FILL(9) BUBBLE("a[j].name > a[j + 1].name") END;
  scripttest::RunBothWays(
      text, [](TIfPasScript&) {},
      [](TIfPasScript& e, bool compiled) {
        EXPECT_EQ(e.GetErrorCode(), 0) << compiled;
        EXPECT_EQ(RecordTexts(e, "A"), "|'n0',0|'n10',8|'n12',5|'n14',2|'n19',6|'n21',3|'n3',7|'n5',4|'n7',1")
            << compiled;
      });
}

// A hook procedure that resizes the array (shorter, longer, emptied) and changes its records
// between the passes' batches, as the script window's events run a script's handlers: the next
// batch reads the array as the procedure left it, and both ways agree on every hook call, line
// and error.
TEST(RecordCopyPassesHookResizes, MatchTheTokens) {
  const std::string body = VARS SHOW
      "var g: Longint;\n"
      "procedure OnHook; begin g := g + 1; if g mod 37 = 0 then SetArrayLength(a, 12 + (g mod 5) * 3);\n"
      "  if g mod 53 = 0 then a[1].name := 'zz' + IntToStr(g); if g = 400 then SetArrayLength(a, 0) end;\n";
  for (const std::string& text : {
           body + "begin " FILL(20) "for k := 1 to 20 do for i := 0 to GetArrayLength(a) - 2 do\n"
                  "  for j := 0 to GetArrayLength(a) - 2 - i do if a[j].name > a[j + 1].name then " SWAP ";\n" END,
           body + "begin " FILL(20) "for k := 1 to 40 do for i := 0 to 18 do begin a[i + 1] := a[i]; a[i] := t;\n"
                  "  t.name := 'v' + IntToStr(i) end; " END,
           body + "begin " FILL(20) "i := 0; while a[i mod 20].n < 1000 do begin a[(i + 1) mod 20] := a[i mod 20];\n"
                  "  a[i mod 20].n := a[i mod 20].n + 1; i := i + 1 end; " END,
       }) {
    for (const uint32_t quiet : {0u, 7u, 50u, 5000u})
      for (const int32_t stopAt : {1000000, 300}) {
        scripttest::RunSetup s{.maxDepth = 1000, .stopAt = stopAt, .quiet = quiet, .event = "ONHOOK"};
        const std::string where = text + " quiet " + std::to_string(quiet) + " stop " + std::to_string(stopAt);
        s.compiled = true;
        const scripttest::Outcome a = scripttest::RunRecorded(text, s);
        s.compiled = false;
        s.tokensOnly = true;
        const scripttest::Outcome b = scripttest::RunRecorded(text, s);
        scripttest::ExpectSameOutcome(a, b, where);
      }
  }
}

// A routine sorting records, called from a recursion, at every nesting limit around the
// programs' own depth: the passes' margins meet the limit at different statements.
TEST(RecordCopyPassesNesting, AtEveryLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {TP "type TA = array of TP; var g: TA; i: Longint;\n"
          "procedure Sort(var a: TA); var t: TP; i, j: Longint; begin\n"
          "  for i := 0 to GetArrayLength(a) - 2 do for j := 0 to GetArrayLength(a) - 2 - i do\n"
          "    if a[j].name > a[j + 1].name then " SWAP " end;\n"
          "procedure Down(m: Longint); var q: Longint; begin if m > 0 then begin Sort(g);\n"
          "  for q := 0 to 8 do g[q].name := IntToStr((q * m) mod 9); Down(m - 1) end end;\n"
          "begin SetArrayLength(g, 9); for i := 0 to 8 do g[i].name := IntToStr((i * 5) mod 9); Down(6);\n"
          "Writeln(g[0].name + g[8].name) end.",
       VARS SHOW "begin " FILL(8) BUBBLE("a[j].name > a[j + 1].name") END},
      2, 40);
}

// Small string limits: records copied beside texts that grow from their names, or with names
// near the limit, stop where the token walk stops (or never reach it).
TEST(RecordCopyPassesStringLimits, StopWhereTheTokenWalkStops) {
  const char* const texts[] = {
      VARS "begin " FILL(12) "for i := 0 to 10 do for j := 0 to 10 - i do if a[j].name > a[j + 1].name then begin\n"
           "  t := a[j]; a[j] := a[j + 1]; a[j + 1] := t; w := w + t.name end end.",
      VARS "begin " FILL(12) "for i := 0 to 11 do a[i].name := a[i].name + StringOfChar('x', i * 4);\n"
           "for k := 1 to 30 do for i := 0 to 10 do begin t := a[i + 1]; a[i + 1] := a[i]; a[i] := t; w := t.name + 'y' end end.",
      VARS "begin " FILL(12) "for k := 1 to 30 do for i := 0 to 10 do begin a[i] := a[i + 1]; a[i].name := a[i].name + 'q' end end.",
      // A text grown by a var parameter bound to the record variable's name, which the copies
      // change: it grows by what the name holds at each pass.
      VARS "procedure Grow(var x: string); var q: Longint; begin for q := 0 to 11 do begin t := a[q]; w := w + x end end;\n"
           "begin " FILL(12) "for i := 0 to 11 do a[i].name := StringOfChar('x', i * i); t.name := 'y'; Grow(t.name) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {8, 20, 45, 100, 1000});
}

#undef SWAP_I
#undef END
#undef BUBBLE
#undef SWAP
#undef FILL_TR
#undef SHOW_TR
#undef TR
#undef FILL
#undef SHOW
#undef VARS
#undef TP

}  // namespace
