// Methods of objects whose value is a text (STRING or CHAR), reading their object's LONGINT,
// BOOLEAN, CHAR and STRING fields, their parameters and their own variables, called as
// `Obj.Method(arguments)` in a statement (`s := s + o.Tag(i)`, `x := o.Tag(i)`) and among other
// parts of a text: worked out on the native frame of the functions of texts, the object checked
// at every call (live, of the class the method was read for). Wherever the general path could do
// otherwise (a nil or freed object, another class, StrGet out of range, a division by zero, the
// string limit, the nesting limit, a turn of the hook the quiet countdown does not answer) the
// call is given up and the general path makes it, raising the error where the token walk raises
// it. Each program must end as the token walk ends it: lines, error code and position,
// variables, hook calls and Depth.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

#define TAG_CLASS                                                                  \
  "type TC = class k: Longint; function Tag(n: Longint): string; end;\n"           \
  "function TC.Tag(n: Longint): string; begin Result := Chr(97 + n mod 26) end;\n"

#define WORD_CLASS                                                                              \
  "type TW = class name: string; sep: Char; k: Longint; ok: Boolean;\n"                         \
  "  function Tag(n: Longint): string; function Mark(c: Char; t: string): Char; end;\n"         \
  "function TW.Tag(n: Longint): string; var j: Longint;\n"                                      \
  "begin Result := name; for j := 1 to n mod 3 do Result := Result + sep;\n"                    \
  "  if ok then Result := Result + IntToStr(k + n) end;\n"                                      \
  "function TW.Mark(c: Char; t: string): Char;\n"                                               \
  "begin if Pos(c, t + name) > 0 then Result := sep else Result := c end;\n"

const TokenWalkCase kTextMethods[] = {
    // The benchmark's shape: a string grown by the method's text, the object made and freed.
    {TAG_CLASS
     "var o: TC; i: Longint; s: string;\n"
     "begin o := TC.Create; for i := 1 to 120 do s := s + o.Tag(i); o.Free; Writeln(s) end.",
     0},
    // The whole text given to a variable, and the text after the loop; a CHAR taking it.
    {TAG_CLASS
     "var o: TC; i, n: Longint; s, x: string; c: Char;\n"
     "begin o := TC.Create; for i := 1 to 60 do begin x := o.Tag(i * 7); c := o.Tag(i); n := n + Ord(c) end;\n"
     "  Writeln(x + c + IntToStr(n)) end.",
     0},
    // A STRING field, a CHAR field, a LONGINT and a BOOLEAN one read; the fields changed between
    // the calls by the program.
    {WORD_CLASS
     "var w: TW; i: Longint; s: string;\n"
     "begin w := TW.Create; w.name := 'ab'; w.sep := '-'; w.k := 40;\n"
     "  for i := 1 to 40 do begin s := s + w.Tag(i); if i mod 7 = 0 then begin w.name := w.name + 'c'; w.ok := not w.ok;\n"
     "    w.sep := Chr(Ord(w.sep) + 1) end end;\n"
     "  Writeln(s) end.",
     0},
    // A method of a CHAR result, given a CHAR variable and a text literal, and a text variable.
    {WORD_CLASS
     "var w: TW; i: Longint; s, t: string; c: Char;\n"
     "begin w := TW.Create; w.name := 'xyz'; w.sep := '#'; t := 'mno';\n"
     "  for i := 1 to 30 do begin c := Chr(105 + i mod 20); s := s + w.Mark(c, 'pq'); s := s + w.Mark(c, t) end;\n"
     "  Writeln(s) end.",
     0},
    // An object of a descendant class in a variable of the base class: the base's method reads
    // the fields where the descendant's object keeps them.
    {"type TB = class a: Longint; t: string; function Tag(n: Longint): string; end;\n"
     "TD = class(TB) b: Longint; u: string; end;\n"
     "function TB.Tag(n: Longint): string; begin Result := t + IntToStr(a + n) end;\n"
     "var o: TB; d: TD; i: Longint; s: string;\n"
     "begin d := TD.Create; d.b := 5; d.u := 'zz'; d.a := 100; d.t := 'q'; o := d;\n"
     "  for i := 1 to 30 do s := s + o.Tag(i); Writeln(s) end.",
     0},
    // A virtual method overridden: the variable holds the base's object and the descendant's
    // by turns, each call the method of the object's own class.
    {"type TB = class a: Longint; function Tag(n: Longint): string; virtual; end;\n"
     "TD = class(TB) t: string; function Tag(n: Longint): string; override; end;\n"
     "function TB.Tag(n: Longint): string; begin Result := IntToStr(a + n) end;\n"
     "function TD.Tag(n: Longint): string; begin Result := t + Chr(65 + n mod 26) end;\n"
     "var o, b: TB; d: TD; i: Longint; s: string;\n"
     "begin b := TB.Create; b.a := 10; d := TD.Create; d.t := '.';\n"
     "  for i := 1 to 40 do begin if i mod 3 = 0 then o := d else o := b; s := s + o.Tag(i) end; Writeln(s) end.",
     0},
    // A local text and a while loop in the method; a parameter it writes and one it only reads.
    {"type TP = class fill: Char; width: Longint; function Pad(x: string; w: Longint): string; end;\n"
     "function TP.Pad(x: string; w: Longint): string; var t: string; j: Longint;\n"
     "begin t := x; j := 0; while Length(t) < w + width do begin t := fill + t; j := j + 1 end;\n"
     "  w := w + j; Result := t + '/' + IntToStr(w) end;\n"
     "var p: TP; i: Longint; s, x: string;\n"
     "begin p := TP.Create; p.fill := '0'; p.width := 2;\n"
     "  for i := 1 to 50 do begin x := IntToStr(i); s := s + p.Pad(x, 3) + ',' end; Writeln(s) end.",
     0},
    // Chr of values past a byte's range, a CHAR result given to a text and to a CHAR.
    {"type TK = class base: Longint; function Code(n: Longint): Char; end;\n"
     "function TK.Code(n: Longint): Char; begin Result := Chr(base + n * 37); if Ord(Result) > 100 then Result := Chr(Ord(Result) - 20) end;\n"
     "var o: TK; i, n: Longint; s: string; c: Char;\n"
     "begin o := TK.Create; o.base := -900; for i := 1 to 40 do begin s := s + o.Code(i); c := o.Code(i * 11); n := n + Ord(c) end;\n"
     "  Writeln(IntToStr(n)); Writeln(IntToStr(Length(s)) + ' ' + IntToStr(Ord(StrGet(s, 7)))) end.",
     0},
    // In a procedure: the object, the arguments and the target its own variables.
    {TAG_CLASS
     "var g: string;\n"
     "procedure Run(m: Longint); var o: TC; i: Longint; s: string;\n"
     "begin o := TC.Create; for i := 1 to m do s := s + o.Tag(i + m); g := g + s; o.Free end;\n"
     "begin Run(10); Run(3); Run(0); Writeln(g) end.",
     0},
    // The object nil at a late call: the general path's error there.
    {TAG_CLASS
     "var o: TC; i: Longint; s: string;\n"
     "begin o := TC.Create; for i := 1 to 40 do begin if i = 25 then o := nil; s := s + o.Tag(i) end end.",
     script::EClassNotCreated},
    // The object freed at a late call.
    {TAG_CLASS
     "var o: TC; i: Longint; s: string;\n"
     "begin o := TC.Create; for i := 1 to 40 do begin if i = 31 then o.Free; s := s + o.Tag(i) end end.",
     script::EClassAlreadyFreed},
    // StrGet out of range and a division by zero in the method at a late call.
    {"type TW = class name: string; function At(n: Longint): string; end;\n"
     "function TW.At(n: Longint): string; begin Result := ''; Result := Result + StrGet(name, n) end;\n"
     "var w: TW; i: Longint; s: string;\n"
     "begin w := TW.Create; w.name := 'abcdefgh'; for i := 1 to 20 do s := s + w.At(i) end.",
     script::EOutOfRange},
    {"type TW = class d: Longint; function Per(n: Longint): string; end;\n"
     "function TW.Per(n: Longint): string; begin Result := IntToStr(100 div (d - n)) end;\n"
     "var w: TW; i: Longint; s: string;\n"
     "begin w := TW.Create; w.d := 17; for i := 1 to 30 do s := s + w.Per(i) + ';' end.",
     script::EDivideByZero},
    // The method's text put together with other parts, compared and given to the library, in
    // the branches of an if statement.
    {TAG_CLASS
     "var o: TC; i, n: Longint; line, t: string;\n"
     "begin o := TC.Create; for i := 1 to 80 do begin line := 'x=' + o.Tag(i) + ';';\n"
     "    if o.Tag(i) = 'e' then n := n + 100 else n := n + Length(line + o.Tag(i + 1));\n"
     "    if i mod 2 = 0 then t := t + o.Tag(i) + '.' else t := o.Tag(i * 3) + t end;\n"
     "  Writeln(line + ' ' + t + ' ' + IntToStr(n)) end.",
     0},
    // Texts and characters given to the method: a literal, a STRING and a CHAR variable, a
    // LONGINT literal; in while and repeat loops, the target given the method's text alone.
    {"type TJ = class sep: string; function Join(a: string; c: Char; n: Longint; b: string): string; end;\n"
     "function TJ.Join(a: string; c: Char; n: Longint; b: string): string; var k: Longint;\n"
     "begin Result := a; for k := 1 to n mod 4 do Result := Result + c; Result := Result + sep + b end;\n"
     "var j: TJ; i: Longint; s, t, x: string; c: Char;\n"
     "begin j := TJ.Create; j.sep := '|'; t := 'uv'; c := '*'; i := 0;\n"
     "  while i < 30 do begin i := i + 1; s := s + j.Join(t, c, i, 'e'); x := j.Join('a', c, 3, t) end;\n"
     "  repeat i := i - 1; t := j.Join(x, c, i, '') until i < 20;\n"
     "  Writeln(Copy(s, 1, 40) + ' ' + x + ' ' + t) end.",
     0},
    // A global object and the object of a procedure's own, called in the procedure's loops; the
    // method's text compared in a condition of the loop's if statement.
    {TAG_CLASS
     "var g: TC; n: Longint; out: string;\n"
     "procedure Run(m: Longint); var o: TC; i: Longint; s: string;\n"
     "begin o := TC.Create; for i := 1 to m do begin s := s + g.Tag(i) + o.Tag(i * 2);\n"
     "    if g.Tag(i) = 'k' then n := n + 1 else if o.Tag(i) + 'x' = 'dx' then n := n + 10 end;\n"
     "  out := out + s; o.Free end;\n"
     "begin g := TC.Create; Run(30); Run(5); Writeln(out + ' ' + IntToStr(n)) end.",
     0},
    // The method's own variable and a parameter named as fields of a descendant's; a variable
    // of the method named as a field of its own class, read only, and written.
    {"type TC = class k: Longint; name: string; function Tag(n: Longint): string; function Two(n: Longint): string; end;\n"
     "TD = class(TC) z: Longint; end;\n"
     "function TC.Tag(n: Longint): string; var k: Longint; begin Result := name + IntToStr(k + n) end;\n"
     "function TC.Two(n: Longint): string; var name: string; begin name := 'w'; Result := name + IntToStr(k + n) end;\n"
     "var o: TC; i: Longint; s: string;\n"
     "begin o := TD.Create; o.k := 5; o.name := 'v'; for i := 1 to 20 do s := s + o.Tag(i) + o.Two(i); Writeln(s) end.",
     0},
    // Where the native frame does not take the method: it writes a field, calls another method
    // or a script function, reads SELF, or a field of a kind it does not read.
    {"type TW = class n: Longint; r: Extended; name: string;\n"
     "  function Bump(k: Longint): string; function Twice(k: Longint): string; function Me(k: Longint): string;\n"
     "  function Real(k: Longint): string; end;\n"
     "function Up(x: string): string; begin Result := UpperCase(x) end;\n"
     "function TW.Bump(k: Longint): string; begin n := n + k; Result := IntToStr(n) end;\n"
     "function TW.Twice(k: Longint): string; begin Result := Bump(k) + Up(name) end;\n"
     "function TW.Me(k: Longint): string; begin Result := Self.name + IntToStr(k) end;\n"
     "function TW.Real(k: Longint): string; begin if r > k then Result := 'r' else Result := 'k' end;\n"
     "var w: TW; i: Longint; s: string;\n"
     "begin w := TW.Create; w.name := 'ab'; w.r := 3.5;\n"
     "  for i := 1 to 12 do s := s + w.Bump(i) + w.Twice(i) + w.Me(i) + w.Real(i); Writeln(s) end.",
     0},
    // Arguments the site does not read (an operation, a call) and a literal of zero.
    {TAG_CLASS
     "var o: TC; i: Longint; s: string;\n"
     "begin o := TC.Create; for i := 1 to 30 do s := s + o.Tag(i + 1) + o.Tag(Length(s)) + o.Tag(0) + o.Tag(3);\n"
     "  Writeln(s) end.",
     0},
    // A name of the method's frame that is also a global's, and one of the object's fields that
    // a global also names: the field found first.
    {"var k, j: Longint;\n"
     "type TC = class k: Longint; function Tag(n: Longint): string; end;\n"
     "function TC.Tag(n: Longint): string; var j: Longint; begin j := n * 2; Result := IntToStr(k) + ':' + IntToStr(j) end;\n"
     "var o: TC; i: Longint; s: string;\n"
     "begin k := 7; j := 9; o := TC.Create; o.k := 3; for i := 1 to 20 do s := s + o.Tag(i); Writeln(s) end.",
     0},
};

TEST(TextMethodCalls, AgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kTextMethods);
}

TEST(TextMethodCalls, LongRunsAgreeUnderStopsAndCountdowns) {
  // Enough calls for the countdown to run out inside a method's own loop, stopped early and late.
  const char* const texts[] = {
      TAG_CLASS
      "var o: TC; i: Longint; s: string;\n"
      "begin o := TC.Create; for i := 1 to 600 do s := s + o.Tag(i); Writeln(Copy(s, 1, 30)) end.",
      "type TP = class fill: Char; function Pad(x: string; w: Longint): string; end;\n"
      "function TP.Pad(x: string; w: Longint): string; var t: string;\n"
      "begin t := x; while Length(t) < w do t := fill + t; Result := t end;\n"
      "var p: TP; i: Longint; s, x: string;\n"
      "begin p := TP.Create; p.fill := '*'; for i := 1 to 300 do begin x := IntToStr(i); s := s + p.Pad(x, 5) end;\n"
      "  Writeln(Copy(s, Length(s) - 20, 20)) end.",
  };
  for (const char* text : texts) {
    scripttest::Comparison how = scripttest::kLoopPassRuns;
    how.quiets = {0u, 1u, 2u, 3u, 7u, 30u, 64u, 5000u};
    how.stops = {-1, 0, 1, 2, 3, 5, 9, 40, 151, 700, 1500};
    scripttest::ExpectTheTokenWalksResult({text, 0}, how);
  }
}

TEST(TextMethodCalls, AgreeAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {TAG_CLASS
       "var o: TC; i: Longint; s: string;\n"
       "begin o := TC.Create; for i := 1 to 20 do s := s + o.Tag(i) end.",
       "type TP = class fill: Char; function Pad(x: string; w: Longint): string; end;\n"
       "function TP.Pad(x: string; w: Longint): string; var t: string;\n"
       "begin t := x; while Length(t) < w do begin begin if w > 0 then begin t := fill + t end end end; Result := t end;\n"
       "var p: TP; i: Longint; s, x: string;\n"
       "begin p := TP.Create; p.fill := '*'; for i := 1 to 20 do begin x := IntToStr(i); s := s + p.Pad(x, 4) end end.",
       TAG_CLASS
       "var g: string;\n"
       "procedure Run(d: Longint); var o: TC; i: Longint; s: string;\n"
       "begin if d > 0 then Run(d - 1); o := TC.Create; for i := 1 to 8 do s := s + o.Tag(i + d); g := g + s end;\n"
       "begin Run(4) end."},
      2, 30);
}

TEST(TextMethodCalls, StopAtTheStringLimit) {
  const char* const texts[] = {
      // The string grown by the method's text reaches the limit at a late call.
      TAG_CLASS
      "var o: TC; i: Longint; s: string;\n"
      "begin o := TC.Create; for i := 1 to 60 do s := s + o.Tag(i) end.",
      // The method's own text passes the limit at a late call.
      "type TP = class fill: Char; function Pad(w: Longint): string; end;\n"
      "function TP.Pad(w: Longint): string; var t: string; begin t := ''; while Length(t) < w do t := t + fill;\n"
      "  Result := t end;\n"
      "var p: TP; i, n: Longint; x: string;\n"
      "begin p := TP.Create; p.fill := '='; for i := 1 to 60 do begin x := p.Pad(i); n := n + Length(x) end end.",
      // A STRING field grown by the program, the method putting it together with more.
      "type TW = class name: string; function Tag(n: Longint): string; end;\n"
      "function TW.Tag(n: Longint): string; begin Result := name + name end;\n"
      "var w: TW; i: Longint; x: string;\n"
      "begin w := TW.Create; for i := 1 to 60 do begin w.name := w.name + 'ab'; x := w.Tag(i) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {20, 33, 47, 64, 100});
}

// The hook's own procedure frees the object and makes another, puts one of another class or
// nil in its variable, or changes the fields the method reads, between the calls.
TEST(TextMethodCalls, AgreeUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      WORD_CLASS
      "var w: TW; i, e: Longint; s: string;\n"
      "procedure OnHook; begin e := e + 1; w.k := e; if e mod 5 = 0 then w.name := w.name + 'h';\n"
      "  if e = 60 then begin w.Free; w := TW.Create; w.sep := '+' end end;\n"
      "begin w := TW.Create; w.name := 'a'; w.sep := '.'; w.ok := True;\n"
      "  for i := 1 to 80 do s := s + w.Tag(i); Writeln(Copy(s, Length(s) - 30, 30)) end.",
      TAG_CLASS
      "var o: TC; i, e: Longint; s: string;\n"
      "procedure OnHook; begin e := e + 1; if e = 70 then o.Free end;\n"
      "begin o := TC.Create; for i := 1 to 80 do s := s + o.Tag(i) end.",
      "type TB = class a: Longint; function Tag(n: Longint): string; virtual; end;\n"
      "TD = class(TB) t: string; function Tag(n: Longint): string; override; end;\n"
      "function TB.Tag(n: Longint): string; begin Result := IntToStr(a + n) end;\n"
      "function TD.Tag(n: Longint): string; begin Result := t + Chr(65 + n mod 26) end;\n"
      "var o: TB; d: TD; i, e: Longint; s: string;\n"
      "procedure OnHook; begin e := e + 1; if e = 40 then begin d := TD.Create; d.t := '/'; o := d end;\n"
      "  if e = 110 then o := nil end;\n"
      "begin o := TB.Create; for i := 1 to 80 do s := s + o.Tag(i); Writeln(s) end.",
  });
}

#undef TAG_CLASS
#undef WORD_CLASS

}  // namespace
