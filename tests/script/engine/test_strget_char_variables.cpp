// StrGet of a STRING variable compared with a CHAR variable in a loop's statements: two CHARs,
// whose bytes Comparison orders unsigned whichever side the call stands on. The whole passes
// read the variable where it lies after the call, at each pass, so a variable changed in the
// loop, by a procedure through its var parameter or by the hook's procedure is seen as the tokens
// see it; an index outside the text or a division by zero in it stops the pass before the
// statement, whose tokens raise the error. Each program gives the token walk's lines, error,
// variables, hook calls and Depth, unhooked and hooked with stops and quiet countdowns, at
// nesting limits, under hook events, at string limits.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kCharVariableLoops[] = {
    // 0: a separator counted, the call on either side, and what is not it.
    {"var i, k, n, m, s: Longint; t: string; sep: Char;\n"
     "begin t := 'x1,y2,z3;alpha,beta,,gamma,delta;42'; sep := ',';\n"
     "  for k := 1 to 20 do for i := 1 to Length(t) do if StrGet(t, i) = sep then n := n + 1 else m := m + 1;\n"
     "  for i := 1 to Length(t) do if sep <> StrGet(t, i) then s := s + i;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + IntToStr(s)) end.",
     0},
    // 1: the six comparisons on both sides, the variable's byte and the text's above 127.
    {"var i, a, b, c, d, e, f, g, h: Longint; t: string; p, q: Char;\n"
     "begin t := 'gr\xC3\xB6\xC3\x9F\x65 A~z\x7F\x80\xFF'; p := 'e'; q := Chr(195); for i := 1 to Length(t) do begin\n"
     "  if StrGet(t, i) < p then a := a + i; if StrGet(t, i) > q then b := b + 1;\n"
     "  if StrGet(t, i) <= q then c := c + 1; if StrGet(t, i) >= p then d := d + i;\n"
     "  if StrGet(t, i) <> q then e := e + 1; if StrGet(t, i) = q then f := f + i;\n"
     "  if p < StrGet(t, i) then g := g + 1; if q > StrGet(t, i) then g := g + 100;\n"
     "  if q <= StrGet(t, i) then h := h + 1; if p >= StrGet(t, i) then h := h + 100;\n"
     "  if q = StrGet(t, i) then h := h + 10000; if p <> StrGet(t, i) then g := g + 10000 end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(c) + ' ' + IntToStr(d) + ' ' + IntToStr(e) + ' ' +\n"
     "    IntToStr(f) + ' ' + IntToStr(g) + ' ' + IntToStr(h)) end.",
     0},
    // 2: a CHAR never assigned, against a text holding the byte 0 and others; a routine's own
    // CHAR never assigned.
    {"var i, n, m: Longint; t: string; z: Char;\n"
     "function Zeros(const s: string): Longint; var k: Longint; w: string; y: Char;\n"
     "begin w := s; Result := 0; for k := 1 to Length(w) do if y = StrGet(w, k) then Result := Result + k end;\n"
     "begin t := 'a' + Chr(0) + 'b' + Chr(0) + Chr(255); for i := 1 to Length(t) do begin\n"
     "  if StrGet(t, i) = z then n := n + i; if StrGet(t, i) > z then m := m + 1 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + IntToStr(Zeros(t))) end.",
     0},
    // 3: the variable changed inside the loop: assigned there, and by a procedure through its var
    // parameter; the text changed beside it.
    {"var i, n, m: Longint; t: string; c: Char;\n"
     "procedure NextOf(var x: Char); begin if x = 'a' then x := 'b' else x := 'a' end;\n"
     "begin t := 'abababbbaa'; c := 'a';\n"
     "  for i := 1 to Length(t) do begin if StrGet(t, i) = c then n := n + 1; c := StrGet(t, 11 - i) end;\n"
     "  for i := 1 to 30 do begin if c < StrGet(t, 1 + i mod 10) then m := m + i; NextOf(c); if i = 15 then t := t + 'ba' end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + c) end.",
     0},
    // 4-7: the index outside the text: past the end at a later pass, 0 in the first, on an empty
    // text, the variable on the left.
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'oxoxo'; c := 'o'; for i := 1 to 9 do begin n := n + 1; if StrGet(t, i) = c then n := n + 100 end end.",
     script::EOutOfRange},
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'oxoxo'; c := 'x'; for i := 0 to 4 do if StrGet(t, i) <> c then n := n + 1 end.",
     script::EOutOfRange},
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := ''; for i := 1 to 3 do begin n := n + 1; if c >= StrGet(t, i) then n := n + 10 end end.",
     script::EOutOfRange},
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'abc'; c := 'b'; for i := 3 downto -3 do begin n := n + 1; if c < StrGet(t, i) then n := n * 2 end end.",
     script::EOutOfRange},
    // 8-9: a division by zero in the index, outside a try statement and inside one around the
    // loop and inside the loop.
    {"var i, j, n: Longint; t: string; c: Char;\n"
     "begin t := 'mississippi'; c := 's'; j := 4; for i := 1 to 10 do begin n := n + 1;\n"
     "  if StrGet(t, 12 div (j - i) - 1) = c then n := n + 100 end end.",
     script::EDivideByZero},
    {"var i, j, n, m: Longint; t: string; c: Char;\n"
     "begin t := 'mississippi'; c := 's'; j := 4;\n"
     "  try for i := 1 to 10 do if StrGet(t, 12 div (j - i)) = c then n := n + i; except n := n + 1000 end;\n"
     "  for i := 1 to 15 do try if c > StrGet(t, i) then m := m + 1; except m := m + 100 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m)) end.",
     0},
    // 10: a script function in the index that changes the variable (read before the call on the
    // left, after it on the right), and in a value beside.
    {"var i, n, m: Longint; t: string; c: Char;\n"
     "function At(k: Longint): Longint; begin if c = 'a' then c := 'b' else c := 'a'; Result := k end;\n"
     "begin t := 'abbaabab'; c := 'a'; for i := 1 to 8 do begin\n"
     "  if c = StrGet(t, At(i)) then n := n + i; if StrGet(t, At(i)) = c then m := m + i end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + c) end.",
     0},
    // 11: var parameters: the CHAR bound to a global and to a caller's local, the text bound to an
    // array's element; called again and again.
    {"var i, r: Longint; g: string; sep: Char; a: array of string;\n"
     "function Count(var s: string; var c: Char): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = c then Result := Result + 1 end;\n"
     "function Outer(w: string): Longint; var mine: Char; begin mine := 'a'; Result := Count(w, mine) end;\n"
     "begin g := 'banana;an;a'; sep := ';'; SetArrayLength(a, 2); a[1] := 'n;n;n';\n"
     "  for i := 1 to 30 do r := r + Count(g, sep) + Outer(g) + Count(a[1], sep);\n"
     "  Writeln(IntToStr(r)) end.",
     0},
    // 12: while and repeat loops whose conditions compare; and, or and not around the comparison.
    {"var i, n: Longint; t: string; c, d: Char;\n"
     "begin t := 'aaab;cd;'; c := 'a'; d := ';'; i := 1; while StrGet(t, i) = c do i := i + 1;\n"
     "  repeat n := n + Ord(StrGet(t, i)); i := i + 1 until StrGet(t, i) = d;\n"
     "  for i := 1 to 8 do if (StrGet(t, i) <> c) and (StrGet(t, i) <> d) or (i = 2) then n := n + 1000;\n"
     "  for i := 1 to 8 do if not (d = StrGet(t, i)) then n := n + 1;\n"
     "  Writeln(IntToStr(i) + ' ' + IntToStr(n)) end.",
     0},
    // 13: a while loop running past the end of the text.
    {"var i, n: Longint; t: string; c: Char;\n"
     "begin t := 'aaaa'; c := 'a'; i := 1; while c = StrGet(t, i) do begin n := n + 1; i := i + 1 end end.",
     script::EOutOfRange},
    // 14-15: a STRING variable on the other side (of one byte: compared; of two: the tokens fail),
    // and a CHAR compared with a literal beside.
    {"var i, n: Longint; t, s: string; c: Char;\n"
     "begin t := 'abcabc'; s := 'b'; c := 'c'; for i := 1 to 6 do begin\n"
     "  if StrGet(t, i) = s then n := n + i; if c = 'c' then n := n + 100; if StrGet(t, i) = c then n := n + 10000 end;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
    {"var i, n: Longint; t, s: string; c: Char;\n"
     "begin t := 'abc'; s := 'bc'; c := 'a'; for i := 1 to 3 do begin\n"
     "  if StrGet(t, i) = c then n := n + 1; if StrGet(t, i) < s then n := n + 10 end end.",
     script::ETypeMismatch},
    // 16-17: a var parameter bound to an element of an array of strings emptied while the loop
    // reads it; a CHAR var parameter bound to a record's field, the record given another whole.
    {"var a: array of string; n: Longint; c: Char;\n"
     "procedure P(var s: string); var i: Longint;\n"
     "begin for i := 1 to 8 do begin if StrGet(s, 2) = c then n := n + 1; if i = 4 then SetArrayLength(a, 0) end end;\n"
     "begin SetArrayLength(a, 3); a[1] := 'oxo'; c := 'x'; P(a[1]); Writeln(IntToStr(n)) end.",
     0},
    {"type TR = record k: Longint; c: Char; end;\n"
     "var r, q: TR; n: Longint; t: string;\n"
     "procedure P(var c: Char); var i: Longint;\n"
     "begin for i := 1 to 9 do begin if StrGet(t, i) >= c then n := n + i; if i = 3 then r := q end end;\n"
     "begin t := 'abcabcabc'; r.c := 'b'; q.c := 'c'; P(r.c); Writeln(IntToStr(n)) end.",
     0},
    // 18: a record variable's CHAR field, the six comparisons on both sides, bytes above 127, a
    // field never assigned (byte 0), a field of a record inside the record, a routine's own record.
    {"type TI = record w: Longint; c: Char; end; TR = record k: Longint; c, z: Char; inner: TI; end;\n"
     "var i, a, b, d, e, f, g, h: Longint; t: string; r: TR;\n"
     "function Local(const s: string): Longint; var k: Longint; m: TR; w: string;\n"
     "begin w := s; m.c := 'b'; Result := 0; for k := 1 to Length(w) do if m.c >= StrGet(w, k) then Result := Result + k end;\n"
     "begin t := 'gr\xC3\xB6\xC3\x9F\x65 A~z\x7F\x80\xFF' + Chr(0); r.c := 'e'; r.inner.c := Chr(195); for i := 1 to Length(t) do begin\n"
     "  if StrGet(t, i) < r.c then a := a + i; if StrGet(t, i) > r.inner.c then b := b + 1;\n"
     "  if StrGet(t, i) <= r.inner.c then d := d + 1; if StrGet(t, i) >= r.c then d := d + i;\n"
     "  if StrGet(t, i) <> r.z then e := e + 1; if StrGet(t, i) = r.z then f := f + i;\n"
     "  if r.c < StrGet(t, i) then g := g + 1; if r.inner.c > StrGet(t, i) then g := g + 100;\n"
     "  if r.z <= StrGet(t, i) then h := h + 1; if r.c >= StrGet(t, i) then h := h + 100;\n"
     "  if r.inner.c = StrGet(t, i) then h := h + 10000; if r.z <> StrGet(t, i) then g := g + 10000 end;\n"
     "  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(d) + ' ' + IntToStr(e) + ' ' + IntToStr(f) + ' ' +\n"
     "    IntToStr(g) + ' ' + IntToStr(h) + ' ' + IntToStr(Local(t))) end.",
     0},
    // 19: an element's CHAR field, the index moving and on both sides; a field never assigned.
    {"type TR = record k: Longint; c: Char; end;\n"
     "var i, j, n, m, s: Longint; t: string; a: array of TR;\n"
     "begin t := 'x1,y2;z3,,;a\xE9" "b;' + Chr(0); SetArrayLength(a, 4); a[0].c := ','; a[1].c := ';'; a[2].c := Chr(233);\n"
     "  for j := 1 to 6 do for i := 1 to Length(t) do begin\n"
     "    if StrGet(t, i) = a[(i + j) mod 4].c then n := n + i; if a[j mod 3].c < StrGet(t, i) then m := m + 1;\n"
     "    if StrGet(t, i) >= a[2].c then s := s + 1; if a[3].c <> StrGet(t, i) then s := s + 100 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + IntToStr(s)) end.",
     0},
    // 20: the fields changed inside the loop: assigned there (the statement left to the tokens),
    // the record given another whole, an element's record replaced, the array grown and cut.
    {"type TR = record k: Longint; c: Char; end;\n"
     "var i, n, m, s: Longint; t: string; r, q: TR; a: array of TR;\n"
     "begin t := 'abababbbaa'; r.c := 'a'; q.c := 'b'; SetArrayLength(a, 2); a[1].c := 'b';\n"
     "  for i := 1 to Length(t) do begin if StrGet(t, i) = r.c then n := n + 1; r.c := StrGet(t, 11 - i) end;\n"
     "  for i := 1 to 30 do begin if r.c < StrGet(t, 1 + i mod 10) then m := m + i; if i mod 4 = 0 then r := q else r.c := 'a' end;\n"
     "  for i := 1 to 30 do begin if StrGet(t, 1 + i mod 10) = a[1].c then s := s + i;\n"
     "    if i = 10 then a[1] := r; if i = 20 then SetArrayLength(a, 5); if i = 25 then a[1].c := 'a' end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m) + ' ' + IntToStr(s) + ' ' + r.c) end.",
     0},
    // 21-23: the element's index outside the array at a later pass, at the first, and the array
    // emptied inside the loop.
    {"type TR = record k: Longint; c: Char; end; var i, n: Longint; t: string; a: array of TR;\n"
     "begin t := 'oxoxoxoxo'; SetArrayLength(a, 5); a[2].c := 'o'; for i := 1 to 9 do begin n := n + 1;\n"
     "  if StrGet(t, i) = a[i - 3].c then n := n + 100 end end.",
     script::EOutOfRange},
    {"type TR = record k: Longint; c: Char; end; var i, n: Longint; t: string; a: array of TR;\n"
     "begin t := 'oxoxo'; SetArrayLength(a, 5); for i := 1 to 5 do if a[i].c <> StrGet(t, i) then n := n + 1 end.",
     script::EOutOfRange},
    {"type TR = record k: Longint; c: Char; end; var i, n: Longint; t: string; a: array of TR;\n"
     "begin t := 'oxoxo'; SetArrayLength(a, 3); a[1].c := 'x'; for i := 1 to 5 do begin n := n + 1;\n"
     "  if a[1].c = StrGet(t, i) then n := n + 10; if i = 3 then SetArrayLength(a, 1) end end.",
     script::EOutOfRange},
    // 24-25: both the text's index and the element's outside: whichever the tokens read first
    // raises its error there (the call on the left, then on the right).
    {"type TR = record k: Longint; c: Char; end; var i, n: Longint; t: string; a: array of TR;\n"
     "begin t := 'abc'; SetArrayLength(a, 3); for i := 1 to 5 do begin n := n + 1; if StrGet(t, i) > a[i].c then n := n + 10 end end.",
     script::EOutOfRange},
    {"type TR = record k: Longint; c: Char; end; var i, n: Longint; t: string; a: array of TR;\n"
     "begin t := 'abc'; SetArrayLength(a, 3); for i := 1 to 5 do begin n := n + 1; if a[i].c < StrGet(t, i) then n := n + 10 end end.",
     script::EOutOfRange},
    // 26-27: a division by zero in the element's index, outside a try statement and inside one.
    {"type TR = record k: Longint; c: Char; end; var i, j, n: Longint; t: string; a: array of TR;\n"
     "begin t := 'mississippi'; SetArrayLength(a, 20); a[3].c := 's'; j := 4; for i := 1 to 10 do begin n := n + 1;\n"
     "  if StrGet(t, i) = a[12 div (j - i)].c then n := n + 100 end end.",
     script::EDivideByZero},
    {"type TR = record k: Longint; c: Char; end; var i, j, n, m: Longint; t: string; a: array of TR;\n"
     "begin t := 'mississippi'; SetArrayLength(a, 20); a[3].c := 's'; a[4].c := 'i'; j := 4;\n"
     "  try for i := 1 to 10 do if StrGet(t, i) = a[12 div (j - i)].c then n := n + i; except n := n + 1000 end;\n"
     "  for i := 1 to 15 do try if a[i mod 5].c > StrGet(t, i) then m := m + 1; except m := m + 100 end;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(m)) end.",
     0},
    // 28: while and repeat conditions, not, and, or around the comparison with fields.
    {"type TR = record k: Longint; c, d: Char; end; var i, n: Longint; t: string; r: TR; a: array of TR;\n"
     "begin t := 'aaab;cd;'; r.c := 'a'; SetArrayLength(a, 2); a[1].d := ';'; i := 1; while StrGet(t, i) = r.c do i := i + 1;\n"
     "  repeat n := n + Ord(StrGet(t, i)); i := i + 1 until a[1].d = StrGet(t, i);\n"
     "  for i := 1 to 8 do if (StrGet(t, i) <> r.c) and (StrGet(t, i) <> a[1].d) or (i = 2) then n := n + 1000;\n"
     "  for i := 1 to 8 do if not (a[1].d = StrGet(t, i)) then n := n + 1;\n"
     "  Writeln(IntToStr(i) + ' ' + IntToStr(n)) end.",
     0},
    // 29: CHAR fields anywhere else (compared with each other, with a literal or a variable, put
    // into a text, given to Ord, as a target, a case selector, a var argument): the tokens' reads.
    {"type TR = record k: Longint; c: Char; end; var i, n: Longint; t, s: string; r: TR; a: array of TR; c: Char;\n"
     "procedure Next(var x: Char); begin if x = 'a' then x := 'b' else x := 'a' end;\n"
     "begin t := 'abcab'; r.c := 'a'; c := 'b'; SetArrayLength(a, 3); a[1].c := 'b'; for i := 1 to 5 do begin\n"
     "  if r.c = 'a' then n := n + 1; if a[1].c = c then n := n + 10; if r.c <> a[1].c then n := n + 100;\n"
     "  s := s + r.c + a[1].c; n := n + Ord(r.c); r.c := StrGet(t, i); a[2].c := StrGet(t, 6 - i);\n"
     "  case a[2].c of 'a': n := n + 1000; 'b': n := n + 2000 end; Next(a[1].c); Next(r.c);\n"
     "  if -Ord(r.c) < 0 then n := n + 1 end;\n"
     "  Writeln(IntToStr(n) + ' ' + s + ' ' + r.c + a[1].c + a[2].c) end.",
     0},
    // 30-31: elements beside StrGet in one condition: the text's index an element, and another
    // comparison of elements; at a later pass an element outside the array.
    {"var i, n: Longint; t: string; b: array of Longint;\n"
     "begin t := 'banana'; SetArrayLength(b, 7); for i := 0 to 6 do b[i] := 1 + (i * 5) mod 6;\n"
     "  for i := 0 to 6 do begin if StrGet(t, b[i]) = 'a' then n := n + i; if (StrGet(t, i + 1 - i div 6) = 'n') and (b[i] > 2) then n := n + 100 end;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
    {"var i, n: Longint; t: string; b: array of Longint;\n"
     "begin t := 'banana'; SetArrayLength(b, 5); for i := 0 to 4 do b[i] := i + 3;\n"
     "  for i := 0 to 6 do begin n := n + 1; if StrGet(t, b[i]) <> 'a' then n := n + 100 end end.",
     script::EOutOfRange},
    // 32: a routine's own array of records and a record parameter, called again and again.
    {"type TR = record k: Longint; c: Char; end; var i, r: Longint; g: string; q: TR;\n"
     "function Count(const s: string; p: TR): Longint; var k: Longint; w: string; a: array of TR;\n"
     "begin w := s; SetArrayLength(a, 2); a[1].c := p.c; Result := 0;\n"
     "  for k := 1 to Length(w) do begin if StrGet(w, k) = a[1].c then Result := Result + 1; if p.c < StrGet(w, k) then Result := Result + 10 end end;\n"
     "begin g := 'banana;an;a'; q.c := 'n'; for i := 1 to 30 do begin r := r + Count(g, q); if i = 15 then q.c := ';' end;\n"
     "  Writeln(IntToStr(r)) end.",
     0},
};

TEST(StrGetCharVariables, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kCharVariableLoops);
}

TEST(StrGetCharVariables, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kCharVariableLoops[0].text, kCharVariableLoops[3].text, kCharVariableLoops[4].text,
       kCharVariableLoops[11].text, kCharVariableLoops[12].text},
      2, 30);
}

// Records' CHAR fields, a record variable's and an element's, at every nesting limit.
TEST(StrGetCharVariables, FieldsAgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kCharVariableLoops[18].text, kCharVariableLoops[19].text, kCharVariableLoops[20].text,
       kCharVariableLoops[21].text, kCharVariableLoops[27].text, kCharVariableLoops[28].text,
       kCharVariableLoops[32].text},
      2, 30);
}

// A recursion whose every level compares with a record's and an element's CHAR field in a loop of
// whole passes, down to the nesting limit.
TEST(StrGetCharVariables, FieldsAgreeWithTheTokenWalkAcrossDeepLimits) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "type TR = record k: Longint; c: Char; end; var n: Longint; t: string; r: TR; a: array of TR;\n"
      "function F(d: Longint): Longint; var i: Longint;\n"
      "begin Result := 0; for i := 1 to Length(t) do begin if r.c = StrGet(t, i) then Result := Result + i;\n"
      "  if StrGet(t, i) <> a[d mod 2].c then Result := Result + 1 end;\n"
      "  if d > 0 then Result := Result + F(d - 1) end;\n"
      "begin t := 'banana'; r.c := 'n'; SetArrayLength(a, 2); a[1].c := 'a'; n := F(40); Writeln(IntToStr(n)) end.",
      {});
}

// A recursion whose every level counts a CHAR variable's byte in a loop of whole passes, down to
// the nesting limit.
TEST(StrGetCharVariables, AgreeWithTheTokenWalkAcrossDeepLimits) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "var n: Longint; t: string; c: Char;\n"
      "function F(d: Longint): Longint; var i: Longint;\n"
      "begin Result := 0; for i := 1 to Length(t) do if c = StrGet(t, i) then Result := Result + i;\n"
      "  if d > 0 then Result := Result + F(d - 1) end;\n"
      "begin t := 'banana'; c := 'n'; n := F(40); Writeln(IntToStr(n)) end.",
      {});
}

// The hook's procedure changes the variable and the text between the statements.
TEST(StrGetCharVariables, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var i, n, h: Longint; t: string; c: Char;\n"
      "procedure OnHook; begin h := h + 1; if h mod 5 = 0 then if c = 'o' then c := 'x' else c := 'o' end;\n"
      "begin t := 'oxoxxooxoxooxxo'; c := 'o'; for i := 1 to 15 do if StrGet(t, i) = c then n := n + i;\n"
      "  Writeln(IntToStr(n)) end.",
      "var i, n, h: Longint; t: string; c: Char;\n"
      "procedure OnHook; begin h := h + 1; if h = 25 then t := '' end;\n"
      "begin t := 'abcdefghijklmnopqrstuvwxyz'; c := 'm'; for i := 1 to 26 do if c < StrGet(t, i) then n := n + i end.",
      "var a: array of string; n, h: Longint; c: Char;\n"
      "procedure OnHook; begin h := h + 1; if h = 20 then SetArrayLength(a, 0); if h = 10 then c := 'x' end;\n"
      "procedure P(var s: string); var i: Longint; begin for i := 1 to 30 do if StrGet(s, 1 + i mod 3) = c then n := n + 1 end;\n"
      "begin SetArrayLength(a, 2); a[1] := 'oxo'; c := 'o'; P(a[1]) end.",
      // The hook's procedure changes a record's field, gives the record another, changes an
      // element's field and empties the array.
      "type TR = record k: Longint; c: Char; end; var i, n, h: Longint; t: string; r, q: TR; a: array of TR;\n"
      "procedure OnHook; begin h := h + 1; if h mod 5 = 0 then if r.c = 'o' then r.c := 'x' else r.c := 'o';\n"
      "  if h = 12 then r := q; if h = 9 then a[1].c := 'x'; if h = 30 then SetArrayLength(a, 1) end;\n"
      "begin t := 'oxoxxooxoxooxxo'; r.c := 'o'; q.c := 'x'; SetArrayLength(a, 2); a[1].c := 'o';\n"
      "  for i := 1 to 15 do if StrGet(t, i) = r.c then n := n + i;\n"
      "  for i := 1 to 15 do if a[1].c < StrGet(t, i) then n := n + 100 * i; Writeln(IntToStr(n)) end.",
  });
}

// The text grown towards the string limit inside the loop while it is read.
TEST(StrGetCharVariables, AgreeWithTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      "var i, n: Longint; t: string; c: Char;\n"
      "begin t := 'o'; c := 'o'; for i := 1 to 40 do begin t := t + 'xo'; if StrGet(t, i) = c then n := n + 1 end end.",
      "type TR = record k: Longint; c: Char; end; var i, n: Longint; t: string; r: TR; a: array of TR;\n"
      "begin t := 'o'; r.c := 'o'; SetArrayLength(a, 2); a[1].c := 'x'; for i := 1 to 40 do begin t := t + 'xo';\n"
      "  if StrGet(t, i) = r.c then n := n + 1; if a[1].c <= StrGet(t, i) then n := n + 100 end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {0, 1, 2, 3, 5, 8, 16, 17, 31, 32, 64, 100, 1000});
}

}  // namespace
