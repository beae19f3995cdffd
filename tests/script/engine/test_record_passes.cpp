// Fields of record variables and of arrays' records read and written in loops: whole loop
// passes and the listed statements' numbers read and write a field where it lies, finding the
// record again as it stands (a var parameter's, a routine's own record made anew at each call,
// a record given a whole other record inside the loop, an element looked up at each read).
// Fields of other kinds (strings, records) and records reached otherwise (a with statement)
// are left to the tokens. Each program runs compiled and as the token walk, without
// a hook, hooked with stops and with the engine let to skip statements, at a small nesting
// limit; the fields are written out at the end, so that every value is compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

const scripttest::Comparison& kHow = scripttest::kLoopPassRuns;

class RecordPasses : public ::testing::TestWithParam<Case> {};

TEST_P(RecordPasses, GiveTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

const Case kCases[] = {
    // Global record fields read and written in one pass, each read after the other's write.
    {"type TP = record x, y: Longint; end; var p: TP; i: Longint;\n"
     "begin for i := 1 to 2000 do begin p.x := p.x + i mod 7; p.y := p.y + p.x mod 3 end;\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y)) end.",
     0},
    // A downto loop, the fields beside plain variables, negated and in brackets.
    {"type TP = record x, y: Longint; end; var p: TP; i, s: Longint;\n"
     "begin p.y := 5; for i := 300 downto 1 do begin s := s + -p.x; p.x := (p.y - i) * 2 + s mod 11;\n"
     "p.y := -(p.y + 1) end; Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y) + ' ' + IntToStr(s)) end.",
     0},
    // A routine's own record, made anew at every call (two records of one type, so that a
    // record made where another stood holds its fields elsewhere).
    {"type TP = record x, y: Longint; end; var k, r: Longint;\n"
     "procedure P(n: Longint); var a, b: TP; i: Longint;\n"
     "begin for i := 1 to 40 do begin a.x := a.x + n; b.y := b.y + a.x mod 5; a.y := a.y + 1; b.x := b.x - i end;\n"
     "r := r + a.x * 3 + b.y * 5 + a.y * 7 + b.x end;\n"
     "begin for k := 1 to 6 do P(k); Writeln(IntToStr(r)) end.",
     0},
    {"type TP = record x, y: Longint; end; var k, r: Longint;\n"
     "function F(n: Longint): Longint; var q: TP; i: Longint;\n"
     "begin q.y := n; for i := 1 to 30 do begin q.x := q.x + q.y; q.y := q.y + i mod 3 end; Result := q.x end;\n"
     "begin for k := 1 to 5 do r := r + F(k); Writeln(IntToStr(r)) end.",
     0},
    // A record passed as a var parameter: the caller's record written; two records in turn.
    {"type TP = record x, y: Longint; end; var p, q: TP; k: Longint;\n"
     "procedure Step(var r: TP; n: Longint); var i: Longint;\n"
     "begin for i := 1 to n do begin r.x := r.x + i; r.y := r.y + r.x mod 4 end end;\n"
     "begin for k := 1 to 4 do begin Step(p, 20 + k); Step(q, k) end;\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y) + ' ' + IntToStr(q.x) + ' ' + IntToStr(q.y)) end.",
     0},
    // Fields in if conditions and branches, in case selectors and branches.
    {"type TP = record x, y: Longint; f: Boolean; end; var p: TP; i: Longint;\n"
     "begin for i := 1 to 500 do begin p.f := i mod 3 = 0; if p.f then p.x := p.x + i else p.y := p.y - 1;\n"
     "if (p.x > p.y) and not p.f then p.y := p.y + 2 end;\n"
     "for i := 1 to 200 do case p.x mod 4 of 0: p.x := p.x + 3; 1, 2: p.y := p.y + p.x mod 5 else p.x := p.x + 1 end;\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y)) end.",
     0},
    // A Byte field takes the value's low byte; a field as an array's index.
    {"type TP = record b: Byte; n: Longint; end; var p: TP; a: array of Longint; i: Longint;\n"
     "begin SetArrayLength(a, 256); for i := 1 to 700 do begin p.b := p.b + i * 7; a[p.b] := a[p.b] + 1;\n"
     "p.n := p.n + a[p.b] end; Writeln(IntToStr(p.b) + ' ' + IntToStr(p.n)) end.",
     0},
    // REAL and EXTENDED fields beside LONGINT ones.
    {"type TR = record a: Real; e: Extended; n: Longint; end; var p: TR; i: Longint;\n"
     "begin for i := 1 to 400 do begin p.a := p.a + i / 3; p.e := p.e * 0.5 + p.a; p.n := Trunc(p.a) mod 1000 end;\n"
     "Writeln(FloatToStr(p.a) + ' ' + FloatToStr(p.e) + ' ' + IntToStr(p.n)) end.",
     0},
    // A string field: left to the tokens, the LONGINT fields beside it as well.
    {"type TS = record s: string; n: Longint; end; var p: TS; i: Longint;\n"
     "begin for i := 1 to 300 do begin p.s := p.s + Chr(65 + i mod 26); p.n := p.n + Length(p.s) mod 7;\n"
     "if Length(p.s) > 20 then p.s := Copy(p.s, 3, 5) end; Writeln(p.s + ' ' + IntToStr(p.n)) end.",
     0},
    // A record given another whole inside the loop, its fields written after and before.
    {"type TP = record x, y: Longint; end; var p, q: TP; i: Longint;\n"
     "begin q.x := 7; for i := 1 to 300 do begin p.x := p.x + i; if i mod 10 = 0 then p := q;\n"
     "p.y := p.y + p.x mod 9; q.y := q.y + 1 end; Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y) + ' ' + IntToStr(q.y)) end.",
     0},
    {"type TP = record x, y: Longint; end; var p, q: TP; i: Longint;\n"
     "begin for i := 1 to 300 do begin q := p; p.x := q.x + i mod 5; p.y := q.y + p.x end;\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y)) end.",
     0},
    // A routine called among the fields' statements that gives the record another whole or
    // writes its fields.
    {"type TP = record x, y: Longint; end; var p, q: TP; i: Longint;\n"
     "procedure Reset; begin q.x := q.x + 1; p := q end;\n"
     "function Bump(n: Longint): Longint; begin p.y := p.y + n; Result := n * 2 end;\n"
     "begin for i := 1 to 200 do begin p.x := p.x + Bump(i mod 3); if i mod 17 = 0 then Reset;\n"
     "p.y := p.y + p.x mod 4 end; Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y)) end.",
     0},
    // Division by a field that reaches zero; a field that is not the record's.
    {"type TP = record x, y: Longint; end; var p: TP; i: Longint;\n"
     "begin p.x := 40; for i := 1 to 100 do begin p.x := p.x - 1; p.y := p.y + 1000 div p.x end;\n"
     "Writeln(IntToStr(p.y)) end.",
     script::EDivideByZero},
    {"type TP = record x, y: Longint; end; var p: TP; i: Longint;\n"
     "begin for i := 1 to 10 do begin p.x := p.x + 1; p.z := p.x end end.",
     script::EUnknownIdentifier},
    // An index out of range read through a field.
    {"type TP = record x, y: Longint; end; var p: TP; a: array of Longint; i: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 1 to 30 do begin p.x := p.x + 1; p.y := p.y + a[p.x] end end.",
     script::EOutOfRange},
    // LONGINT wrap-around in a field.
    {"type TP = record x, y: Longint; end; var p: TP; i: Longint;\n"
     "begin p.x := 2147483000; for i := 1 to 100 do begin p.x := p.x + i * 3; p.y := p.y + p.x mod 1000 end;\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y)) end.",
     0},
    // Records reached otherwise: an array's element's field with an index of its own, a
    // record's record, a with statement, a const parameter read and written.
    {"type TP = record x, y: Longint; end; TA = array of TP; var a: TA; i: Longint;\n"
     "begin SetArrayLength(a, 4); for i := 1 to 200 do begin a[i mod 4].x := a[i mod 4].x + i; a[0].y := a[0].y + a[1].x mod 3 end;\n"
     "Writeln(IntToStr(a[0].y) + ' ' + IntToStr(a[3].x)) end.",
     0},
    // Fields of an array's records: targets and reads, an index out of range at either end,
    // REAL and BOOLEAN fields, the array resized between loops, a var parameter's array.
    {"type TP = record x, y: Longint; f: Boolean; r: Real; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 8); for i := 1 to 400 do begin a[i mod 8].x := a[(i + 3) mod 8].x + i mod 5;\n"
     "a[i mod 3].f := a[i mod 8].x > 7; if a[i mod 4].f then a[2].r := a[2].r * 0.5 + i else s := s + a[i mod 8].y;\n"
     "a[i mod 7].y := -a[i mod 6].y + s mod 13 end; SetArrayLength(a, 3);\n"
     "for i := 0 to 50 do a[i mod 3].y := a[i mod 3].y + a[(i + 1) mod 3].x;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(a[0].y) + ' ' + IntToStr(a[1].x) + ' ' + FloatToStr(a[2].r)) end.",
     0},
    {"type TP = record x, y: Longint; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 30 do begin s := s + i; a[i].x := s end end.",
     script::EOutOfRange},
    {"type TP = record x, y: Longint; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 9 downto -3 do begin a[i mod 10].y := i; s := s + a[i].y end end.",
     script::EOutOfRange},
    {"type TP = record x, y: Longint; end; TA = array of TP; var g: TA; k, r: Longint;\n"
     "procedure Fill(var v: TA; n: Longint); var j: Longint; w: TA;\n"
     "begin SetArrayLength(v, n); SetArrayLength(w, n); for j := 0 to n - 1 do begin w[j].x := j * n; v[j].y := w[j].x mod 7 + v[j].y end end;\n"
     "begin for k := 1 to 5 do begin Fill(g, 4 + k); r := r + g[k].y end; Writeln(IntToStr(r)) end.",
     0},
    {"type TI = record x: Longint; end; TQ = record i: TI; n: Longint; end; var p: TQ; k: Longint;\n"
     "begin for k := 1 to 200 do begin p.i.x := p.i.x + k; p.n := p.n + p.i.x mod 7 end;\n"
     "Writeln(IntToStr(p.i.x) + ' ' + IntToStr(p.n)) end.",
     0},
    {"type TP = record x, y: Longint; end; var p: TP; i: Longint;\n"
     "begin for i := 1 to 200 do with p do begin x := x + i mod 7; y := y + x mod 3 end;\n"
     "Writeln(IntToStr(p.x) + ' ' + IntToStr(p.y)) end.",
     0},
    {"type TP = record x, y: Longint; end; var p: TP; s: Longint;\n"
     "function Sum(const r: TP): Longint; var i: Longint; begin for i := 1 to 50 do Result := Result + r.x mod (i + 1) + r.y end;\n"
     "procedure Poke(const r: TP); var i: Longint; begin for i := 1 to 5 do r.x := r.x + i end;\n"
     "begin p.x := 9; p.y := 2; s := Sum(p); Writeln(IntToStr(s)); Poke(p); Writeln(IntToStr(p.x)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, RecordPasses, ::testing::ValuesIn(kCases));

// Fields read and written in loops at every depth of a recursion, under nesting limits around
// the depth it reaches: the limit is met where the token walk meets it.
TEST(RecordPassesNesting, ReachTheLimitWhereTheTokenWalkDoes) {
  const char* text =
      "type TP = record x, y: Longint; end; var g: TP; v: array of TP; r: Longint;\n"
      "procedure D(n: Longint); var l: TP; i: Longint; begin\n"
      "  for i := 0 to 19 do begin l.x := l.x + (g.y + i) mod 5; g.y := (g.y + l.x * ((i + 1) * (2 + n))) mod 97;\n"
      "  if l.x mod 3 = 1 then g.x := g.x + 1 else l.y := l.y - (g.x mod 4);\n"
      "  v[(i + n) mod 6].x := v[i mod 6].y + (v[(v[i mod 6].x mod 6 + 6) mod 6].x + 1) * 2 mod 11 end;\n"
      "  if n > 0 then D(n - 1); r := r + l.x + l.y + v[n mod 6].x end;\n"
      "begin SetArrayLength(v, 6); D(2); D(12); Writeln(IntToStr(r) + ' ' + IntToStr(g.x) + ' ' + IntToStr(g.y)) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(text, kHow);
}

}  // namespace
