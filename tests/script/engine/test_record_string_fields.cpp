// STRING fields of record variables read in loops: given to library calls that cannot fail
// (Length, Pos, Copy) among numbers, compared with strings in if conditions, and given a
// literal or grown by one. Whole loop passes and the listed statements read such a field where
// it lies and find the record again as it stands (a global, a routine's own record made anew at
// each call, a var parameter's record, a record given a whole other record inside the loop, a
// routine called inside the loop that writes the field or the record). Each program runs
// compiled and as the token walk, without a hook, hooked with stops and with the engine let to
// skip statements, at a small nesting limit; the fields are written out at the end, so that
// every value is compared.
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

class RecordStringFields : public ::testing::TestWithParam<Case> {};

TEST_P(RecordStringFields, GiveTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

const Case kCases[] = {
    // The field's length among numbers, a number field beside it, an if on the sum.
    {"type TP = record name: string; n: Longint; end; var p: TP; i, s: Longint;\n"
     "begin p.name := 'abc'; for i := 1 to 2000 do begin p.n := p.n + Length(p.name); if p.n mod 7 = 0 then s := s + 1 end;\n"
     "Writeln(IntToStr(p.n) + ' ' + IntToStr(s)) end.",
     0},
    // Compared with literals, string variables, another record's field and a call's value, by
    // each operator; downto; the condition's branches writing numbers.
    {"type TP = record name: string; n: Longint; end; var p, q: TP; t: string; i, s: Longint;\n"
     "begin p.name := 'abc'; q.name := 'abd'; t := 'ab';\n"
     "for i := 500 downto 1 do begin if p.name = 'abc' then s := s + 1 else s := s - 1;\n"
     "if p.name <> q.name then s := s + 2; if p.name < q.name then s := s + 3; if q.name > p.name then s := s + 5;\n"
     "if t < p.name then s := s + 7; if Copy(p.name, 1, 2) = t then s := s + 11; if p.name >= 'abcd' then s := s - 13;\n"
     "if p.name <= t then s := s - 17; if (p.name = 'abc') and (i mod 3 = 0) then p.n := p.n + i end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(p.n)) end.",
     0},
    // Pos and Copy on the field, the field as either argument, Copy's index from the loop; a
    // call among a call's arguments (the listed statements) in a loop of its own.
    {"type TP = record a, b: string; n: Longint; end; var p: TP; i, s: Longint;\n"
     "begin p.a := 'hello world'; p.b := 'o';\n"
     "for i := 1 to 400 do begin s := s + Pos(p.b, p.a) + Pos('wor', p.a) * 2;\n"
     "if Copy(p.a, i mod 11 + 1, 1) = p.b then s := s + 100 end;\n"
     "for i := 1 to 100 do p.n := p.n + Length(Copy(p.a, i mod 13, 4));\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(p.n)) end.",
     0},
    // In a case selector and a while condition; the field grown in the while loop's passes.
    {"type TP = record name: string; n: Longint; end; var p: TP; i, s: Longint;\n"
     "begin p.name := 'a'; for i := 1 to 300 do case Length(p.name) + i mod 3 of 1: s := s + 1; 2: p.n := p.n + Pos('a', p.name)\n"
     "else s := s - 1 end; while Length(p.name) < 60 do begin p.name := p.name + 'ab'; s := s + Pos('b', p.name) end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(p.n) + ' ' + p.name) end.",
     0},
    // An empty field: its length, compared with the empty string and with others, Copy of it.
    {"type TP = record name: string; n: Longint; end; var p: TP; i, s: Longint;\n"
     "begin for i := 1 to 300 do begin s := s + Length(p.name) + Pos('a', p.name); if p.name = '' then p.n := p.n + 1;\n"
     "if p.name < 'a' then s := s + 2; if Copy(p.name, 1, 3) <> '' then s := s - 1000 end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(p.n) + ' [' + p.name + ']') end.",
     0},
    // A routine's own record, made anew at every call, the field given inside.
    {"type TP = record name: string; n: Longint; end; var k, r: Longint;\n"
     "procedure P(m: Longint); var a: TP; i: Longint;\n"
     "begin a.name := Copy('abcdefgh', 1, m); for i := 1 to 40 do begin a.n := a.n + Length(a.name) * i;\n"
     "if a.name > 'abc' then r := r + 1 end; r := r + a.n end;\n"
     "begin for k := 1 to 7 do P(k); Writeln(IntToStr(r)) end.",
     0},
    {"type TP = record name: string; n: Longint; end; var k, r: Longint;\n"
     "procedure P(m: Longint); var a, b: TP; i: Longint;\n"
     "begin for i := 1 to 20 + m do begin a.name := a.name + 'x'; b.n := b.n + Length(a.name); if a.name = 'xxxx' then b.name := 'y' end;\n"
     "r := r + b.n + Length(b.name) end;\n"
     "begin for k := 1 to 7 do P(k); Writeln(IntToStr(r)) end.",
     0},
    {"type TP = record name: string; n: Longint; end; var k, r: Longint;\n"
     "procedure P(m: Longint); var a: TP; i: Longint;\n"
     "begin for i := 1 to 20 + m do a.name := a.name + 'x'; for i := 1 to m do begin a.name := 'ab'; r := r + i end;\n"
     "r := r + Length(a.name) end;\n"
     "begin for k := 1 to 7 do P(k); Writeln(IntToStr(r)) end.",
     0},
    {"type TP = record name: string; n: Longint; end; var k, r: Longint;\n"
     "function F(w: string): Longint; var q: TP; i: Longint;\n"
     "begin q.name := w; for i := 1 to 30 do begin q.n := q.n + Pos('b', q.name) + i mod 4; if q.name = 'ab' then q.n := q.n + 9 end;\n"
     "Result := q.n end;\n"
     "begin for k := 1 to 6 do r := r + F(Copy('xab', k mod 3 + 1, 2)); Writeln(IntToStr(r)) end.",
     0},
    // A var record parameter read in the routine's loop: two records in turn.
    {"type TP = record name: string; n: Longint; end; var p, q: TP; k: Longint;\n"
     "procedure Step(var r: TP; c: Longint); var i: Longint;\n"
     "begin for i := 1 to c do begin r.n := r.n + Length(r.name); if r.name = 'zz' then r.n := r.n - 1 end end;\n"
     "begin p.name := 'abcd'; q.name := 'zz'; for k := 1 to 5 do begin Step(p, 10 + k); Step(q, k) end;\n"
     "Writeln(IntToStr(p.n) + ' ' + IntToStr(q.n)) end.",
     0},
    // A var parameter's field grown in the routine's loop; a const parameter's field written.
    {"type TP = record name: string; n: Longint; end; var p: TP; k: Longint;\n"
     "procedure Grow(var r: TP; c: Longint); var i: Longint;\n"
     "begin for i := 1 to c do begin r.name := r.name + 'xy'; r.n := r.n + Length(r.name) end end;\n"
     "begin for k := 1 to 4 do Grow(p, k * 3); Writeln(IntToStr(p.n) + ' ' + p.name) end.",
     0},
    {"type TP = record name: string; n: Longint; end; var p: TP; s: Longint;\n"
     "function Sum(const r: TP): Longint; var i: Longint; begin for i := 1 to 50 do Result := Result + Length(r.name) + Pos('b', r.name) end;\n"
     "procedure Poke(const r: TP); var i: Longint; begin for i := 1 to 5 do r.name := r.name + 'z' end;\n"
     "begin p.name := 'abc'; s := Sum(p); Writeln(IntToStr(s)); Poke(p); Writeln(p.name) end.",
     0},
    // A record given another whole inside the loop; another field of it written before and after.
    {"type TP = record name: string; n: Longint; end; var p, q: TP; i: Longint;\n"
     "begin p.name := 'a'; q.name := 'abcdef'; for i := 1 to 300 do begin p.n := p.n + Length(p.name);\n"
     "if i mod 10 = 0 then p := q; if p.name = 'abcdef' then q.n := q.n + 1 end;\n"
     "Writeln(IntToStr(p.n) + ' ' + IntToStr(q.n) + ' ' + p.name) end.",
     0},
    {"type TP = record name: string; n: Longint; end; var p, q: TP; i: Longint;\n"
     "begin q.name := 'xy'; for i := 1 to 200 do begin q := p; p.n := q.n + Length(q.name) + i mod 3;\n"
     "if i mod 50 = 0 then p.name := p.name + 'z' end; Writeln(IntToStr(p.n) + ' ' + p.name + ' ' + q.name) end.",
     0},
    // Routines called inside the loop: one that writes the field, one that gives the record
    // another whole, one that changes nothing.
    {"type TP = record name: string; n: Longint; end; var p, q: TP; i, s: Longint;\n"
     "procedure Grow; begin p.name := p.name + 'x' end;\n"
     "procedure Swap; begin q.name := Copy(p.name, 1, 2); p := q end;\n"
     "procedure Idle; begin end;\n"
     "function Bump(k: Longint): Longint; begin p.name := IntToStr(k); Result := k end;\n"
     "begin p.name := 'ab'; for i := 1 to 200 do begin s := s + Length(p.name); if i mod 7 = 0 then Grow;\n"
     "if i mod 31 = 0 then Swap; Idle; if p.name = 'abxx' then s := s + 1000 end;\n"
     "for i := 1 to 100 do begin s := s + Bump(i mod 13) + Length(p.name); if p.name > '5' then s := s + 1 end;\n"
     "Writeln(IntToStr(s) + ' ' + p.name + ' ' + q.name) end.",
     0},
    // The field given a literal and grown by one inside the loop, read beside.
    {"type TP = record name: string; n: Longint; end; var p: TP; i, s: Longint;\n"
     "begin for i := 1 to 300 do begin if i mod 40 = 0 then p.name := 'ab'; p.name := p.name + 'x';\n"
     "s := s + Length(p.name); if p.name = 'abxx' then p.n := p.n + 1 end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(p.n) + ' ' + p.name) end.",
     0},
    // Errors: a division by zero through the field's length, an unknown field, a field compared
    // with a number, the field used as a number.
    {"type TP = record name: string; n: Longint; end; var p: TP; i: Longint;\n"
     "begin p.name := 'abcdefgh'; for i := 1 to 100 do begin p.n := p.n + 100 div (Length(p.name) - i) end end.",
     script::EDivideByZero},
    {"type TP = record name: string; n: Longint; end; var p: TP; i: Longint;\n"
     "begin for i := 1 to 10 do begin p.n := p.n + Length(p.nam) end end.",
     script::EUnknownIdentifier},
    {"type TP = record name: string; n: Longint; end; var p: TP; i, s: Longint;\n"
     "begin for i := 1 to 10 do begin s := s + i; if p.name = 3 then s := 0 end end.",
     script::ETypeMismatch},
    {"type TP = record name: string; n: Longint; end; var p: TP; i: Longint;\n"
     "begin for i := 1 to 10 do begin p.n := p.n + i; p.n := p.n + p.name end end.",
     script::ETypeMismatch},
    // A STRING field of an array's records, the index from the loop, out of range at the end.
    {"type TP = record name: string; n: Longint; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 4); for i := 0 to 3 do a[i].name := Copy('abcdef', 1, i + 1);\n"
     "for i := 1 to 300 do begin s := s + Length(a[i mod 4].name); if a[i mod 4].name = 'ab' then s := s + 10 end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    {"type TP = record name: string; n: Longint; end; var a: array of TP; i, s: Longint;\n"
     "begin SetArrayLength(a, 4); a[2].name := 'xyz'; for i := 0 to 10 do s := s + Length(a[i].name) + Pos('y', a[i].name) end.",
     script::EOutOfRange},
    // Other kinds beside: a CHAR and a REAL field, a record's record's string.
    {"type TI = record w: string; end; TP = record c: Char; name: string; r: Real; i: TI; end; var p: TP; k, s: Longint;\n"
     "begin p.c := 'q'; p.name := 'qq'; p.i.w := 'deep'; for k := 1 to 200 do begin p.r := p.r + Length(p.name) / 4;\n"
     "s := s + Length(p.i.w) + Pos(p.c, p.name); if p.name = p.c + 'q' then s := s + 1 end;\n"
     "Writeln(IntToStr(s) + ' ' + FloatToStr(p.r)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, RecordStringFields, ::testing::ValuesIn(kCases));

// A procedure the hook runs at every call that gives the field another text, gives the record
// another whole or leaves it be, between the passes: the same outcome both ways.
TEST(RecordStringFieldsHookEvents, FieldsChangedByTheHooksProcedure) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TP = record name: string; n: Longint; end; var p, q: TP; i, s, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 5 = 0 then p.name := Copy('abcdefgh', 1, h mod 7);\n"
      "if h mod 11 = 0 then begin q.name := 'zz'; p := q end end;\n"
      "begin p.name := 'abc'; for i := 1 to 400 do begin p.n := p.n + Length(p.name); if p.name = 'zz' then s := s + 1;\n"
      "p.name := p.name + 'k' end; Writeln(IntToStr(p.n) + ' ' + IntToStr(s) + ' ' + p.name) end.",
      "type TP = record name: string; n: Longint; end; var g: TP; h, r: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 3 = 0 then g.name := g.name + 'q' end;\n"
      "procedure Work(var v: TP); var l: TP; i: Longint; begin l.name := 'ab';\n"
      "for i := 1 to 60 do begin l.n := l.n + Length(l.name) + Pos('q', v.name); if v.name > l.name then l.name := 'abc' end;\n"
      "r := r + l.n end;\n"
      "begin Work(g); Work(g); Writeln(IntToStr(r) + ' ' + g.name) end.",
  });
}

// The string limit, made small: a field grown by a literal (or a variable) stops at it where
// the token walk stops, with the same error, position and text, the number fields beside it the
// same.
TEST(RecordStringFieldsLimit, GrowingStopsWhereTheTokenWalkStops) {
  const char* texts[] = {
      "type TP = record name: string; n: Longint; end; var p: TP; i: Longint;\n"
      "begin for i := 1 to 200 do begin p.name := p.name + 'abc'; p.n := p.n + Length(p.name) mod 3 end end.",
      "type TP = record n: Longint; name: string; end; var p: TP; t: string; i: Longint;\n"
      "begin t := 'xy'; for i := 1 to 200 do begin p.n := p.n + Length(p.name); p.name := p.name + t end end.",
      "type TP = record name: string; n: Longint; end; var p: TP; s: string; i: Longint;\n"
      "begin for i := 1 to 200 do begin s := s + 'q'; p.name := p.name + 'x'; if p.name = 'xxx' then p.n := 7 end end.",
  };
  for (const char* text : texts) {
    std::vector<std::string> seen;
    scripttest::RunBothWays(text, [](script::TIfPasScript& e) { e.MaxStringLength = 100; },
                            [&](script::TIfPasScript& e, bool) {
                              script::TIfVariant* p = script::GetVarLink(e.GetVariable("P"));
                              std::string fields;
                              for (uint32_t k = 0; p && k < p->Elements()->Count(); ++k)
                                fields += scripttest::ValueText(
                                              static_cast<script::TIfVariant*>(p->Elements()->GetItem(k))) +
                                          " ";
                              seen.push_back(std::to_string(e.GetErrorCode()) + " " +
                                             std::to_string(e.GetErrorPos()) + " " + fields);
                            });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]) << text;
    EXPECT_EQ(seen[1].rfind(std::to_string(script::EOutOfMemory) + " ", 0), 0u) << text << seen[1];
  }
}

// String fields read in loops at every depth of a recursion, under nesting limits around the
// depth it reaches: the limit is met where the token walk meets it.
TEST(RecordStringFieldsNesting, ReachTheLimitWhereTheTokenWalkDoes) {
  const char* text =
      "type TP = record name: string; n: Longint; end; var g: TP; r: Longint;\n"
      "procedure D(k: Longint; var v: TP); var l: TP; i: Longint; begin l.name := Copy('abcdef', 1, k mod 5 + 1);\n"
      "  for i := 0 to 19 do begin l.n := l.n + Length(l.name) + Pos('c', g.name) * ((i + 1) * (2 + k));\n"
      "  if (l.name < g.name) and (Copy(v.name, 1, (i mod 3) + 1) <> 'ab') then g.n := g.n + 1 else v.n := v.n + Length(Copy(l.name, 2, 3)) end;\n"
      "  if k > 0 then D(k - 1, l); r := r + l.n + v.n end;\n"
      "begin g.name := 'abc'; D(2, g); D(12, g); Writeln(IntToStr(r) + ' ' + IntToStr(g.n)) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(text, kHow);
}

}  // namespace
