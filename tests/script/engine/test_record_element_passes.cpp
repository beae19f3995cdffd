// Fields of arrays' records read and written in whole loop passes: LONGINT, BOOLEAN, REAL,
// DOUBLE and EXTENDED fields of `a[i].f`, `a[i + 1].f`, `a[i - 1].f` and `a[j].f` (j another
// loop's variable), as values, as targets, in if conditions and as indexes. A pass takes the
// element from the array as it stands at that read and the field from the record the element
// holds then (a record given another whole or an element replaced is found afresh), and stops
// before the statement where the token walk would raise an error (an index out of range in the
// first pass, a later one, a division by a field that is zero), so that the tokens raise it at
// its position with nothing of that statement done. Each program runs compiled and as the token
// walk, without a hook, hooked with stops and with the engine let to skip statements, at a small
// nesting limit; the fields are written out at the end, so that every value is compared.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

const scripttest::Comparison& kHow = scripttest::kLoopPassRuns;

class RecordElementPasses : public ::testing::TestWithParam<Case> {};

TEST_P(RecordElementPasses, GiveTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

// Writes the LONGINT fields x and y of every element of an array of TP as one line.
#define SHOW_XY                                                                                    \
  "procedure Show(const v: array of TP); var q: Longint; t: string;\n"                             \
  "begin for q := 0 to High(v) do t := t + IntToStr(v[q].x) + ',' + IntToStr(v[q].y) + ' ';\n" \
  "Writeln(t) end;\n"

const Case kCases[] = {
    // Point records updated in place, each read after the other's write.
    {"type TP = record x, y: Longint; end; var a: array of TP; i, k: Longint;\n" SHOW_XY
     "begin SetArrayLength(a, 10); for k := 1 to 30 do for i := 0 to 9 do begin a[i].x := a[i].x + i;\n"
     "a[i].y := a[i].y + a[i].x mod 7 end; Show(a) end.",
     0},
    // Neighbours read: i + 1, i - 1 and a literal plus i, wrapping LONGINTs.
    {"type TP = record x, y: Longint; end; var a: array of TP; i, k: Longint;\n" SHOW_XY
     "begin SetArrayLength(a, 12); a[0].x := 2147483000; a[11].y := 5;\n"
     "for k := 1 to 20 do for i := 1 to 10 do begin a[i].x := a[i - 1].x + a[i + 1].y * 3 + k;\n"
     "a[i].y := (a[1 + i].x - a[i - 1].y) mod 1000 + a[i].x div 7 end; Show(a) end.",
     0},
    // Another loop's variable as the index, outer and inner.
    {"type TP = record x, y: Longint; end; var a: array of TP; i, j: Longint;\n" SHOW_XY
     "begin SetArrayLength(a, 8); for j := 0 to 7 do begin a[j].x := j * 3; for i := 0 to 7 do begin\n"
     "a[i].y := a[i].y + a[j].x - a[i].x mod 4; a[j].x := a[j].x + a[i].y mod 5 end end; Show(a) end.",
     0},
    // A field as another element's index, an element's field read through a field.
    {"type TP = record x, y: Longint; end; var a: array of TP; i, s: Longint;\n" SHOW_XY
     "begin SetArrayLength(a, 9); for i := 0 to 8 do a[i].x := (i * 5) mod 9;\n"
     "for i := 0 to 400 do begin a[a[i mod 9].x].y := a[a[i mod 9].x].y + i; s := s + a[a[(i + 2) mod 9].x].y mod 11 end;\n"
     "Show(a); Writeln(IntToStr(s)) end.",
     0},
    // BOOLEAN fields: given comparisons and other fields, negated, in conditions and with and/or.
    {"type TP = record x: Longint; f, g: Boolean; end; var a: array of TP; i, k, s: Longint;\n"
     "begin SetArrayLength(a, 10); for k := 1 to 20 do for i := 1 to 8 do begin a[i].f := (a[i].x + k) mod 3 = 0;\n"
     "a[i].g := not a[i + 1].f; a[i - 1].f := a[i].f or a[i + 1].g and not a[i - 1].g;\n"
     "if a[i].f then a[i].x := a[i].x + i else s := s + 1; if a[i].g and not a[i - 1].f then s := s + a[i].x mod 5 end;\n"
     "for i := 0 to 9 do if a[i].f then Writeln(IntToStr(i) + ' ' + IntToStr(a[i].x)); Writeln(IntToStr(s)) end.",
     0},
    // REAL, DOUBLE and EXTENDED fields, beside LONGINT ones, with literals and conversions;
    // Trunc of a field as well (the passes leave a call that may fail to the tokens).
    {"type TR = record r: Real; d: Double; e: Extended; n: Longint; end; var a: array of TR; i, k: Longint; t: string;\n"
     "begin SetArrayLength(a, 6); for k := 1 to 25 do for i := 0 to 4 do begin a[i].r := a[i].r * 0.5 + a[i + 1].e / 3;\n"
     "a[i].d := a[i].d + a[i].r * 1.1 - i; a[i + 1].e := a[i + 1].e + a[i].d / 7 + a[i].n;\n"
     "a[i].n := a[i].n + (k + i) mod 5 - a[i + 1].n mod 3 end;\n"
     "for i := 0 to 5 do t := t + FloatToStr(a[i].r) + ' ' + FloatToStr(a[i].d) + ' ' + FloatToStr(a[i].e) + ' ' + IntToStr(a[i].n) + ';';\n"
     "Writeln(t) end.",
     0},
    {"type TR = record r: Real; d: Double; e: Extended; n: Longint; end; var a: array of TR; i, k: Longint; t: string;\n"
     "begin SetArrayLength(a, 6); for k := 1 to 25 do for i := 0 to 4 do begin a[i].r := a[i].r * 0.5 + a[i + 1].e / 3;\n"
     "a[i].d := a[i].d + a[i].r * 1.1 - i; a[i + 1].e := a[i + 1].e + a[i].d / 7 + a[i].n;\n"
     "a[i].n := a[i].n + Trunc(a[i].r) mod 5 end;\n"
     "for i := 0 to 5 do t := t + FloatToStr(a[i].r) + ' ' + FloatToStr(a[i].d) + ' ' + FloatToStr(a[i].e) + ' ' + IntToStr(a[i].n) + ';';\n"
     "Writeln(t) end.",
     0},
    // REAL fields compared in conditions, and given LONGINT operations.
    {"type TR = record r: Real; e: Extended; n: Longint; end; var a: array of TR; i, k, s: Longint;\n"
     "begin SetArrayLength(a, 7); for k := 1 to 30 do for i := 0 to 5 do begin\n"
     "if a[i].r < a[i + 1].e then a[i].r := a[i].r + k * 0.25 else a[i + 1].e := a[i + 1].e - 1.5;\n"
     "if (a[i].e > 2.5) and (a[i].n < 40) then a[i].n := a[i].n + i; a[i].e := a[i].e + (i + k) mod 3 end;\n"
     "for i := 0 to 6 do Writeln(FloatToStr(a[i].r) + ' ' + FloatToStr(a[i].e) + ' ' + IntToStr(a[i].n)) end.",
     0},
    // Fields compared with each other in if statements, both branches writing fields.
    {"type TP = record x, y: Longint; end; var a: array of TP; i, j, s: Longint;\n" SHOW_XY
     "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i].x := (i * 7) mod 10;\n"
     "for j := 1 to 9 do for i := 0 to 9 - j do if a[i].x > a[i + 1].x then begin s := a[i].x; a[i].x := a[i + 1].x;\n"
     "a[i + 1].x := s; a[i].y := a[i].y + 1 end else a[i + 1].y := a[i + 1].y - a[i].x; Show(a) end.",
     0},
    // An index out of range read in the first pass, at either end.
    {"type TP = record x, y: Longint; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do begin s := s + 1; a[i].x := a[i - 1].x + 1 end end.",
     script::EOutOfRange},
    {"type TP = record x, y: Longint; end; var a: array of TP; i: Longint;\n"
     "begin SetArrayLength(a, 3); for i := 3 to 9 do a[i].y := 4 end.",
     script::EOutOfRange},
    {"type TR = record r: Real; f: Boolean; end; var a: array of TR; i: Longint;\n"
     "begin for i := 0 to 9 do if a[i].f then a[i].r := 1 end.",
     script::EOutOfRange},
    // An index out of range in a later pass: read, written (the value worked out before is not
    // stored), in a condition, in the statement after one that was done.
    {"type TP = record x, y: Longint; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 20 do begin a[i mod 10].x := a[i mod 10].x + i; s := s + a[i + 1].x end end.",
     script::EOutOfRange},
    {"type TP = record x, y: Longint; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 20 do begin s := s + a[i mod 10].y mod 7 + i; a[i].y := a[i mod 10].y + s end end.",
     script::EOutOfRange},
    {"type TP = record x, y: Longint; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 9 downto -3 do begin s := s + a[(i + 10) mod 10].y mod 5 + 1; if a[i].x = 0 then a[i].y := s end end.",
     script::EOutOfRange},
    {"type TR = record r: Real; e: Extended; end; var a: array of TR; i: Longint; x: Extended;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 20 do begin a[i mod 10].r := a[i mod 10].r + 0.5 + i;\n"
     "a[i].e := a[i].e + a[i + 1].r; x := x * 0.5 + a[i].e end end.",
     script::EOutOfRange},
    {"type TP = record x: Longint; f: Boolean; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 5); a[3].f := True; for i := 0 to 9 do begin a[i].f := not a[i + 1].f; if a[i].f then s := s + i end end.",
     script::EOutOfRange},
    // Division by a field that is zero: LONGINT and REAL.
    {"type TP = record x, y: Longint; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i].x := 9 - i; for i := 0 to 9 do begin a[i].y := 100 div a[(i + 1) mod 10].x; s := s + a[i].y end end.",
     script::EDivideByZero},
    {"type TR = record r, s: Real; end; var a: array of TR; i: Longint; x: Real;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 8 do a[i].r := 9 - i; for i := 0 to 9 do begin a[i].s := 1 / a[i].r; x := x + a[i].s end end.",
     script::EDivideByZero},
    // A record element given another whole inside the loop, its fields read and written after:
    // a record variable's, the next element's, another array's.
    {"type TP = record x, y: Longint; end; var a: array of TP; b: TP; i, k: Longint;\n" SHOW_XY
     "begin SetArrayLength(a, 8); b.x := 100; b.y := -3; for k := 1 to 12 do for i := 0 to 7 do begin\n"
     "a[i].x := a[i].x + k; if (i + k) mod 5 = 0 then a[i] := b; a[i].y := a[i].y + a[i].x mod 9 end; Show(a) end.",
     0},
    {"type TP = record x, y: Longint; end; var a: array of TP; i, k: Longint;\n" SHOW_XY
     "begin SetArrayLength(a, 8); for i := 0 to 7 do a[i].x := i * i; for k := 1 to 6 do for i := 0 to 6 do begin\n"
     "a[i] := a[i + 1]; a[i].y := a[i].y + a[i].x + k; a[i + 1].x := a[i + 1].x + a[i].y mod 4 end; Show(a) end.",
     0},
    {"type TP = record x, y: Longint; end; var a, c: array of TP; i, k: Longint;\n" SHOW_XY
     "begin SetArrayLength(a, 6); SetArrayLength(c, 6); for k := 1 to 10 do begin c[k mod 6].y := k;\n"
     "for i := 0 to 5 do begin a[i].x := a[i].x + c[i].y; c[i].x := c[i].x + a[i].x mod 3 end; a[k mod 6] := c[(k + 1) mod 6] end;\n"
     "Show(a); Show(c) end.",
     0},
    // The array resized between batches of passes: the elements looked up as they stand.
    {"type TP = record x, y: Longint; end; var a: array of TP; i, k: Longint;\n" SHOW_XY
     "begin for k := 1 to 7 do begin SetArrayLength(a, 3 + k mod 4); for i := 0 to 2 + k mod 4 do begin\n"
     "a[i].x := a[i].x + k; a[i].y := a[i].y + a[i].x mod 4 end end; Show(a) end.",
     0},
    // A routine called among the statements that replaces the records or resizes the array.
    {"type TP = record x, y: Longint; end; var a: array of TP; b: TP; i: Longint;\n" SHOW_XY
     "procedure Swap(n: Longint); begin b.x := b.x + n; a[n mod 5] := b; if n mod 7 = 0 then SetArrayLength(a, 5) end;\n"
     "begin SetArrayLength(a, 5); for i := 0 to 60 do begin a[i mod 5].x := a[i mod 5].x + 1; if i mod 3 = 0 then Swap(i);\n"
     "a[i mod 5].y := a[i mod 5].y + a[(i + 1) mod 5].x end; Show(a) end.",
     0},
    // Records of records: the inner record's fields and the outer's side by side.
    {"type TI = record x: Longint; r: Real; end; TQ = record p: TI; n: Longint; end; var a: array of TQ; i, k: Longint;\n"
     "begin SetArrayLength(a, 5); for k := 1 to 20 do for i := 0 to 3 do begin a[i].p.x := a[i + 1].p.x + k;\n"
     "a[i].n := a[i].n + a[i].p.x mod 7; a[i].p.r := a[i].p.r + a[i].n / 4 end;\n"
     "for i := 0 to 4 do Writeln(IntToStr(a[i].p.x) + ' ' + IntToStr(a[i].n) + ' ' + FloatToStr(a[i].p.r)) end.",
     0},
    {"type TI = record x: Longint; end; TQ = record p: TI; n: Longint; end; var a: array of TQ; b: TI; i, k: Longint;\n"
     "begin SetArrayLength(a, 4); b.x := 50; for k := 1 to 9 do for i := 0 to 3 do begin\n"
     "a[i].p.x := a[i].p.x + i; if (i + k) mod 4 = 0 then a[i].p := b; a[i].n := a[i].n + a[i].p.x end;\n"
     "for i := 0 to 3 do Writeln(IntToStr(a[i].p.x) + ' ' + IntToStr(a[i].n)) end.",
     0},
    // The loop inside a procedure, the array a var parameter: two arrays in turn, one resized.
    {"type TP = record x, y: Longint; end; TA = array of TP; var g, h: TA; k: Longint;\n" SHOW_XY
     "procedure Step(var v: TA; n: Longint); var i, j: Longint;\n"
     "begin for j := 1 to n do for i := 0 to High(v) - 1 do begin v[i].x := v[i].x + v[i + 1].y + j;\n"
     "v[i + 1].y := v[i + 1].y + v[i].x mod 5 end end;\n"
     "begin SetArrayLength(g, 6); SetArrayLength(h, 6); for k := 1 to 4 do begin Step(g, k); Step(h, 5 - k);\n"
     "if k = 2 then SetArrayLength(h, 3) end; Show(g); Show(h) end.",
     0},
    {"type TR = record r: Real; f: Boolean; end; TA = array of TR; var g: TA; k: Longint; t: string;\n"
     "procedure Step(var v: TA; n: Longint); var i: Longint;\n"
     "begin for i := 0 to n do begin v[i].f := v[i].r > n; if v[i].f then v[i].r := v[i].r / 2 else v[i].r := v[i].r + i end end;\n"
     "begin SetArrayLength(g, 5); for k := 1 to 6 do Step(g, k mod 5);\n"
     "for k := 0 to 4 do t := t + FloatToStr(g[k].r) + ' '; Writeln(t); Step(g, 5) end.",
     script::EOutOfRange},
    // A routine's own array of records, made anew at each call.
    {"type TP = record x, y: Longint; end; var k, r: Longint;\n"
     "function F(n: Longint): Longint; var w: array of TP; i, j: Longint;\n"
     "begin SetArrayLength(w, n); for j := 1 to 3 do for i := 0 to n - 1 do begin w[i].x := w[i].x + i * j;\n"
     "w[i].y := w[i].y + w[i].x mod 4 end; Result := w[n - 1].x + w[0].y end;\n"
     "begin for k := 1 to 6 do r := r + F(k); Writeln(IntToStr(r)) end.",
     0},
    // String fields beside the number fields: left to the tokens.
    {"type TS = record s: string; n: Longint; end; var a: array of TS; i: Longint;\n"
     "begin SetArrayLength(a, 4); for i := 0 to 40 do begin a[i mod 4].n := a[i mod 4].n + i;\n"
     "a[i mod 4].s := a[i mod 4].s + IntToStr(a[i mod 4].n mod 10) end;\n"
     "for i := 0 to 3 do Writeln(a[i].s + ' ' + IntToStr(a[i].n)) end.",
     0},
};

#undef SHOW_XY

INSTANTIATE_TEST_SUITE_P(Programs, RecordElementPasses, ::testing::ValuesIn(kCases));

// Fields of record elements read and written in loops at every depth of a recursion, under the
// nesting limits around the depth it reaches: the limit is met where the token walk meets it.
TEST(RecordElementPassesNesting, ReachTheLimitWhereTheTokenWalkDoes) {
  const char* text =
      "type TP = record x, y: Longint; r: Real; f: Boolean; end; var v: array of TP; s: Longint;\n"
      "procedure D(n: Longint); var i: Longint; begin\n"
      "  for i := 0 to 6 do begin v[i].x := v[i + 1].y + (v[i].x + n) mod 5; v[i].f := v[i].x > v[i + 1].x;\n"
      "  if v[i].f then v[i + 1].r := v[i].r + (v[i].x + 1) * 0.5 else v[i].y := v[i].y - (v[i + 1].x mod 3) end;\n"
      "  if n > 0 then D(n - 1); s := s + v[n mod 8].x + v[n mod 8].y end;\n"
      "begin SetArrayLength(v, 8); D(3); D(14); Writeln(IntToStr(s) + ' ' + FloatToStr(v[3].r)) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(text, kHow);
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({text}, 2, 14);
}

// A hook whose procedure resizes the array, gives its elements other records and writes their
// fields at its calls, between the batches of passes that read and write those fields.
TEST(RecordElementPassesUnderHookEvents, FindTheElementsAndFieldsAfresh) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TP = record x, y: Longint; r: Real; end; var a: array of TP; b: TP; n, i, k, s: Longint;\n"
      "procedure OnHook; begin n := n + 1; if n mod 3 = 0 then a[n mod 4] := b else if n mod 7 = 0 then\n"
      "SetArrayLength(a, 4 + n mod 5); b.x := b.x + 1; if n mod 4 = 0 then a[1].y := a[1].y - 3 end;\n"
      "begin SetArrayLength(a, 6); for k := 1 to 60 do for i := 0 to 3 do begin a[i].x := a[i].x + a[i + 1].y mod 7 + k;\n"
      "a[i + 1].y := a[i + 1].y + a[i].x mod 5; a[i].r := a[i].r * 0.5 + a[i].x; s := s + a[i].y end;\n"
      "Writeln(IntToStr(s) + ' ' + IntToStr(a[0].x) + ' ' + IntToStr(a[3].y) + ' ' + FloatToStr(a[2].r)) end.",
  });
}

}  // namespace
