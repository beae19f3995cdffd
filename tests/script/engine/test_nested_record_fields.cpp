// Fields of records inside records (b.a.x, c.b.a.x) read and written in loops: whole loop
// passes and the listed statements' numbers reach such a field through every record on its
// way and find each of them again as it stands (a record given another whole at any level,
// a routine's own record made anew at each call, a var parameter's record of another caller).
// Paths deeper than the engine takes, and fields of other kinds behind records (strings,
// objects, arrays), are left to the tokens. Each program runs compiled and as the token walk,
// without a hook, hooked with stops and with the engine let to skip statements, at a small
// nesting limit; the fields are written out at the end, so that every value is compared.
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

class NestedRecordFields : public ::testing::TestWithParam<Case> {};

TEST_P(NestedRecordFields, GiveTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

const Case kCases[] = {
    // The inner record's fields and the outer one's, each read after another's write.
    {"type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var b: TB; i: Longint;\n"
     "begin for i := 1 to 3000 do begin b.a.x := b.a.x + i mod 3; b.a.y := b.a.y + b.a.x mod 5; b.k := b.k + 1 end;\n"
     "Writeln(IntToStr(b.a.x) + ' ' + IntToStr(b.a.y) + ' ' + IntToStr(b.k)) end.",
     0},
    // Two fields of one record type in the outer record: each path reaches its own.
    {"type TA = record x, y: Longint; end; TB = record a, c: TA; end; var b: TB; i: Longint;\n"
     "begin for i := 500 downto 1 do begin b.a.x := b.a.x + i; b.c.x := b.c.x - b.a.x mod 7; b.c.y := -b.a.y + 1;\n"
     "b.a.y := (b.c.x - b.a.y) mod 1000 end;\n"
     "Writeln(IntToStr(b.a.x) + ' ' + IntToStr(b.a.y) + ' ' + IntToStr(b.c.x) + ' ' + IntToStr(b.c.y)) end.",
     0},
    // REAL, DOUBLE, EXTENDED, BYTE and BOOLEAN fields three records in, in conditions, branches
    // and case selectors.
    {"type TA = record r: Real; d: Double; e: Extended; n: Byte; f: Boolean; end; TB = record a: TA; m: Longint; end;\n"
     "TC = record b: TB; s: Longint; end; var c: TC; i: Longint;\n"
     "begin for i := 1 to 600 do begin c.b.a.r := c.b.a.r * 0.5 + i / 7; c.b.a.d := c.b.a.d + c.b.a.r;\n"
     "c.b.a.e := c.b.a.e - c.b.a.d / 3; c.b.a.n := c.b.a.n + i * 13; c.b.a.f := c.b.a.n > 100;\n"
     "if c.b.a.f and not (c.b.a.r > 40) then c.s := c.s + 1 else c.b.m := c.b.m + c.b.a.n mod 9;\n"
     "case c.b.a.n mod 3 of 0: c.s := c.s - 2; 1: c.b.m := c.b.m + c.s mod 5 else c.b.a.f := not c.b.a.f end end;\n"
     "Writeln(FloatToStr(c.b.a.r) + ' ' + FloatToStr(c.b.a.d) + ' ' + FloatToStr(c.b.a.e) + ' ' + IntToStr(c.b.a.n) + ' ' +\n"
     "IntToStr(c.s) + ' ' + IntToStr(c.b.m)); if c.b.a.f then Writeln('T') end.",
     0},
    // Whole records given inside the loop at each level: the outer record, the inner record
    // from another's inner record, from a record variable, and read into one.
    {"type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var b, c: TB; t: TA; i: Longint;\n"
     "begin c.a.x := 5; c.k := 3; t.y := 11; for i := 1 to 400 do begin b.a.x := b.a.x + i mod 4;\n"
     "if i mod 9 = 0 then b := c; b.a.y := b.a.y + b.a.x mod 3; if i mod 13 = 0 then b.a := t;\n"
     "b.k := b.k + b.a.y mod 5; if i mod 7 = 0 then b.a := c.a; if i mod 11 = 0 then t := b.a;\n"
     "c.a.x := c.a.x + 1 end;\n"
     "Writeln(IntToStr(b.a.x) + ' ' + IntToStr(b.a.y) + ' ' + IntToStr(b.k) + ' ' + IntToStr(t.x) + ' ' + IntToStr(c.a.x)) end.",
     0},
    {"type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; TC = record b: TB; end;\n"
     "var c, d: TC; i: Longint;\n"
     "begin for i := 1 to 300 do begin d.b.k := i; c.b.a.x := c.b.a.x + d.b.k mod 6; if i mod 5 = 0 then c.b := d.b;\n"
     "c.b.a.y := c.b.a.y + c.b.a.x; if i mod 8 = 0 then c := d; if i mod 3 = 0 then c.b.a := d.b.a;\n"
     "d.b.a.y := c.b.a.y mod 100 end; Writeln(IntToStr(c.b.a.x) + ' ' + IntToStr(c.b.a.y) + ' ' + IntToStr(c.b.k)) end.",
     0},
    // Routines called among the fields' statements that give the records others or write the
    // fields.
    {"type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var b, c: TB; t: TA; i: Longint;\n"
     "procedure Outer; begin c.k := c.k + 1; b := c end;\n"
     "procedure Inner; begin t.x := t.x + 2; b.a := t end;\n"
     "function Bump(n: Longint): Longint; begin b.a.y := b.a.y + n; Result := n * 2 end;\n"
     "begin for i := 1 to 300 do begin b.a.x := b.a.x + Bump(i mod 3); if i mod 17 = 0 then Outer;\n"
     "if i mod 11 = 0 then Inner; b.a.y := b.a.y + b.a.x mod 4 end;\n"
     "Writeln(IntToStr(b.a.x) + ' ' + IntToStr(b.a.y) + ' ' + IntToStr(b.k)) end.",
     0},
    // A routine's own records, made anew at every call; a function's loop over its own.
    {"type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var k, r: Longint;\n"
     "procedure P(n: Longint); var u, v: TB; i: Longint;\n"
     "begin for i := 1 to 40 do begin u.a.x := u.a.x + n; v.a.y := v.a.y + u.a.x mod 5; u.k := u.k + 1; v.a.x := v.a.x - i end;\n"
     "r := r + u.a.x * 3 + v.a.y * 5 + u.k * 7 + v.a.x end;\n"
     "function F(n: Longint): Longint; var q: TB; i: Longint;\n"
     "begin q.a.y := n; for i := 1 to 30 do begin q.a.x := q.a.x + q.a.y; q.a.y := q.a.y + i mod 3 end; Result := q.a.x end;\n"
     "begin for k := 1 to 6 do begin P(k); r := r + F(k) end; Writeln(IntToStr(r)) end.",
     0},
    // A var parameter's record: the callers' records in turn, an inner record given as the
    // argument, and the caller's record given another whole inside the routine's loop.
    {"type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var p, q: TB; k: Longint;\n"
     "procedure Step(var r: TB; n: Longint); var i: Longint;\n"
     "begin for i := 1 to n do begin r.a.x := r.a.x + i; r.a.y := r.a.y + r.a.x mod 4; r.k := r.k + r.a.y mod 3 end end;\n"
     "procedure Half(var s: TA); var i: Longint; begin for i := 1 to 9 do s.x := s.x div 2 + s.y mod 5 end;\n"
     "procedure Swap(var r: TB; n: Longint); var i: Longint;\n"
     "begin for i := 1 to n do begin r.a.x := r.a.x + 1; if i mod 4 = 0 then r := q; if i mod 6 = 0 then r.a := p.a;\n"
     "r.k := r.k + r.a.x end end;\n"
     "begin for k := 1 to 4 do begin Step(p, 20 + k); Step(q, k); Half(p.a); Swap(p, 10 + k) end;\n"
     "Writeln(IntToStr(p.a.x) + ' ' + IntToStr(p.a.y) + ' ' + IntToStr(p.k) + ' ' + IntToStr(q.a.x) + ' ' + IntToStr(q.k)) end.",
     0},
    // A const parameter's inner fields read in a loop, and written.
    {"type TA = record x, y: Longint; end; TB = record a: TA; end; var b: TB; s: Longint;\n"
     "function Sum(const r: TB): Longint; var i: Longint; begin for i := 1 to 50 do Result := Result + r.a.x mod (i + 1) + r.a.y end;\n"
     "procedure Poke(const r: TB); var i: Longint; begin for i := 1 to 5 do r.a.x := r.a.x + i end;\n"
     "begin b.a.x := 9; b.a.y := 2; s := Sum(b); Writeln(IntToStr(s)); Poke(b); Writeln(IntToStr(b.a.x)) end.",
     0},
    // Errors through inner fields: division by zero, an index out of range, a field the inner
    // record does not have, a field behind a number; LONGINT wrap-around.
    {"type TA = record x, y: Longint; end; TB = record a: TA; end; var b: TB; i: Longint;\n"
     "begin b.a.x := 40; for i := 1 to 100 do begin b.a.x := b.a.x - 1; b.a.y := b.a.y + 1000 div b.a.x end;\n"
     "Writeln(IntToStr(b.a.y)) end.",
     script::EDivideByZero},
    {"type TA = record x, y: Longint; end; TB = record a: TA; end; var b: TB; v: array of Longint; i: Longint;\n"
     "begin SetArrayLength(v, 10); for i := 1 to 30 do begin b.a.x := b.a.x + 1; b.a.y := b.a.y + v[b.a.x] end end.",
     script::EOutOfRange},
    {"type TA = record x, y: Longint; end; TB = record a: TA; end; var b: TB; i: Longint;\n"
     "begin for i := 1 to 10 do begin b.a.x := b.a.x + 1; b.a.z := b.a.x end end.",
     script::EUnknownIdentifier},
    {"type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var b: TB; i: Longint;\n"
     "begin for i := 1 to 10 do begin b.a.x := b.a.x + 1; b.k.x := b.a.x end end.",
     script::ETypeMismatch},
    {"type TA = record x, y: Longint; end; TB = record a: TA; end; var b: TB; i: Longint;\n"
     "begin b.a.x := 2147483000; for i := 1 to 100 do begin b.a.x := b.a.x + i * 3; b.a.y := b.a.y + b.a.x mod 1000 end;\n"
     "Writeln(IntToStr(b.a.x) + ' ' + IntToStr(b.a.y)) end.",
     0},
    // Other things behind records, left to the tokens: a string field, an array field, an
    // array's records holding records, a with statement on the inner record.
    {"type TA = record s: string; n: Longint; end; TB = record a: TA; end; var b: TB; i: Longint;\n"
     "begin for i := 1 to 300 do begin b.a.s := b.a.s + Chr(65 + i mod 26); b.a.n := b.a.n + Length(b.a.s) mod 7;\n"
     "if Length(b.a.s) > 20 then b.a.s := Copy(b.a.s, 3, 5) end; Writeln(b.a.s + ' ' + IntToStr(b.a.n)) end.",
     0},
    {"type TA = record v: array of Longint; n: Longint; end; TB = record a: TA; end; var b: TB; i: Longint;\n"
     "begin SetArrayLength(b.a.v, 5); for i := 1 to 200 do begin b.a.v[i mod 5] := b.a.v[i mod 5] + i; b.a.n := b.a.n + b.a.v[2] mod 7 end;\n"
     "Writeln(IntToStr(b.a.n) + ' ' + IntToStr(b.a.v[4])) end.",
     0},
    {"type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var w: array of TB; i: Longint;\n"
     "begin SetArrayLength(w, 3); for i := 1 to 200 do begin w[i mod 3].a.x := w[i mod 3].a.x + i; w[0].k := w[0].k + w[1].a.x mod 5 end;\n"
     "Writeln(IntToStr(w[0].k) + ' ' + IntToStr(w[2].a.x)) end.",
     0},
    {"type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var b: TB; i: Longint;\n"
     "begin for i := 1 to 200 do begin with b.a do begin x := x + i mod 7; y := y + x mod 3 end; b.k := b.k + b.a.y mod 4 end;\n"
     "Writeln(IntToStr(b.a.x) + ' ' + IntToStr(b.a.y) + ' ' + IntToStr(b.k)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, NestedRecordFields, ::testing::ValuesIn(kCases));

// The OnHook procedure the hook runs gives the records others, at the outer and inner levels,
// between the passes the engine takes: each pass finds the fields again.
TEST(NestedRecordFieldsUnderHookEvents, FindTheRecordsAgain) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var b, c: TB; t: TA; n, i: Longint;\n"
      "procedure OnHook; begin n := n + 1; if n mod 3 = 0 then b := c else if n mod 5 = 0 then b.a := t;\n"
      "t.x := t.x + 1; c.a.y := c.a.y + 2 end;\n"
      "begin for i := 1 to 2000 do begin b.a.x := b.a.x + i mod 3; b.a.y := b.a.y + b.a.x mod 5; b.k := b.k + 1 end;\n"
      "Writeln(IntToStr(b.a.x) + ' ' + IntToStr(b.a.y) + ' ' + IntToStr(b.k)) end.",
  });
}

// Paths of every depth from one record to nine, the deepest beyond what the engine takes
// through: the same result at each.
TEST(NestedRecordFieldsDepths, GiveTheTokenWalksResultAtEveryDepth) {
  for (int depth = 1; depth <= 9; ++depth) {
    std::string types = "type T0 = record x, y: Longint; end;";
    std::string path = "v";
    for (int k = 1; k < depth; ++k) {
      types += " T" + std::to_string(k) + " = record pad: Longint; r: T" + std::to_string(k - 1) + "; end;";
      path += ".r";
    }
    const std::string x = path + ".x", y = path + ".y";
    const std::string text = types + " var v: T" + std::to_string(depth - 1) + "; i: Longint;\n" +
                             "begin for i := 1 to 300 do begin " + x + " := " + x + " + i mod 7; " + y + " := " + y +
                             " + " + x + " mod 3 end;\nWriteln(IntToStr(" + x + ") + ' ' + IntToStr(" + y + ")) end.";
    SCOPED_TRACE(text);
    scripttest::ExpectTheTokenWalksResult({text.c_str(), 0}, kHow);
  }
}

// Inner fields read and written in loops at every depth of a recursion, under nesting limits
// around the depth it reaches: the limit is met where the token walk meets it.
TEST(NestedRecordFieldsNesting, ReachTheLimitWhereTheTokenWalkDoes) {
  const char* text =
      "type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var g: TB; r: Longint;\n"
      "procedure D(n: Longint); var l: TB; i: Longint; begin\n"
      "  for i := 0 to 19 do begin l.a.x := l.a.x + (g.a.y + i) mod 5; g.a.y := (g.a.y + l.a.x * ((i + 1) * (2 + n))) mod 97;\n"
      "  if l.a.x mod 3 = 1 then g.k := g.k + 1 else l.a.y := l.a.y - (g.k mod 4) end;\n"
      "  if n > 0 then D(n - 1); r := r + l.a.x + l.a.y + l.k end;\n"
      "begin D(2); D(12); Writeln(IntToStr(r) + ' ' + IntToStr(g.k) + ' ' + IntToStr(g.a.y)) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(text, kHow);
}

}  // namespace
