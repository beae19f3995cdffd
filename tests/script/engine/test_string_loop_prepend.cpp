// A string grown by a concatenation of which it is itself a part (`Result := '0' + Result`,
// `s := t + s + 'x'`) inside a loop, often a while loop on `Length(s)` compared with a number:
// the whole loop passes run it. Each program gives the token walk's lines, error and position,
// variables, hook calls and Depth: prepending and appending literals, variables, parameters and
// the target itself, loops whose body never runs, var parameters as the target (also the very
// variable read as another part), double-byte text, texts the passes must leave to the token
// walk, and the string limit met where the token walk meets it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"

namespace {

using scripttest::Comparison;
using scripttest::ExpectTheTokenWalksResult;
using scripttest::TokenWalkCase;

const TokenWalkCase kPrepends[] = {
    // The shape itself: a function padding its text on the left.
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 300 do begin r := PadLeft(IntToStr(i), 5); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Appended on the right, through a concatenation of several parts.
    {"var i, n: Longint; r: string;\n"
     "function PadRight(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := Result + '.' + '' end;\n"
     "begin for i := 1 to 200 do begin r := PadRight(IntToStr(i * 3), 7); n := n + Length(r) end;\n"
     "  Writeln(r + '|' + IntToStr(n)) end.",
     0},
    // A parameter appended alone, to RESULT and to a local string, the width a variable.
    {"var i, n, w: Longint; r: string;\n"
     "function Rep(p: string; k: Longint): string; var t: string;\n"
     "begin Result := ''; while Length(Result) < k do Result := Result + p;\n"
     "  t := p; while Length(t) < w do t := t + p; Result := Result + t end;\n"
     "begin w := 7; for i := 1 to 120 do begin r := Rep(IntToStr(i mod 7), i mod 11); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // A parameter and a variable prepended, the target in the middle of three parts.
    {"var i, n: Longint; r, fill: string;\n"
     "function Wrap(s, p: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) <= w do Result := p + Result + fill end;\n"
     "begin fill := '>'; for i := 1 to 150 do begin r := Wrap(IntToStr(i), '<', 9); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // `<>`: a step of one reaches the width exactly; a local string as the target.
    {"var i, n: Longint; r: string;\n"
     "function Zeros(w: Longint): string; var t: string;\n"
     "begin t := ''; while Length(t) <> w do t := '0' + t; Result := t end;\n"
     "begin for i := 0 to 40 do begin r := Zeros(i mod 13); n := n + Length(r) end; Writeln(r + IntToStr(n)) end.",
     0},
    // Prepended by a function's text (IntToStr) and a Chr, in a for loop of the main program.
    {"var i: Longint; s, t: string;\n"
     "begin for i := 1 to 60 do s := IntToStr(i mod 10) + s; for i := 65 to 90 do t := Chr(i) + t + Chr(i);\n"
     "  Writeln(s); Writeln(t) end.",
     0},
    // The target twice (doubling), and twice through two statements of one pass.
    {"var i: Longint; s, t: string;\n"
     "begin s := 'ab'; for i := 1 to 5 do s := s + s; t := 'x';\n"
     "  while Length(t) < 50 do begin t := 'a' + t; t := t + 'bc' end; Writeln(s); Writeln(t) end.",
     0},
    // Loops whose body is skipped at once: the text already as long, an empty width.
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do begin Result := '0' + Result end end;\n"
     "begin for i := 1 to 100 do begin r := PadLeft(IntToStr(i * 1000), 3 - i mod 4); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // A procedure growing its var parameter; called with the variable also read as a part
    // (both names one variable: the text doubles).
    {"var g, h: string; i: Longint;\n"
     "procedure Pad(var s: string; w: Longint); begin while Length(s) < w do s := '*' + s end;\n"
     "procedure Grow(var s: string; w: Longint); begin while Length(s) < w do s := g + s end;\n"
     "begin for i := 1 to 20 do begin h := IntToStr(i); Pad(h, 6) end; g := 'ab'; Grow(g, 20); Grow(h, 30);\n"
     "  Writeln(g); Writeln(h) end.",
     0},
    // Double-byte text (two bytes a character as Length counts them).
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '\xC3\xA4' + Result end;\n"
     "begin for i := 1 to 50 do begin r := PadLeft('\xC3\xB6' + IntToStr(i), 9); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // A part the passes change (another growing text; a text read beside the grown one): left
    // to the token walk, with the same outcome.
    {"var s, t, u: string;\n"
     "begin while Length(s) < 30 do begin t := t + 'x'; s := t + s end;\n"
     "  while Length(u) < 20 do begin u := '0' + u; t := u + 'y' end; Writeln(s); Writeln(t); Writeln(u) end.",
     0},
    // A part given a literal by the passes.
    {"var s, t: string; i: Longint;\n"
     "begin for i := 1 to 40 do begin if i mod 2 = 0 then t := 'ab' else t := 'c'; s := t + s end; Writeln(s) end.",
     0},
    // The width read from a variable the body changes, and a recursion padding at each level.
    {"var w: Longint; s: string;\n"
     "function Deep(k: Longint): string;\n"
     "begin Result := ''; while Length(Result) < k do Result := 'a' + Result;\n"
     "  if k > 0 then Result := Deep(k - 1) + Result end;\n"
     "begin w := 3; while Length(s) < w do begin s := '-' + s; w := w + 1; if w > 12 then w := 0 end;\n"
     "  Writeln(s); Writeln(Deep(6)) end.",
     0},
    // An error after the loop, and one in the body at a later pass (a range error): both where
    // the token walk has them.
    {"var i, n: Longint; s: string; a: array of Longint;\n"
     "begin SetArrayLength(a, 3); while Length(s) < 10 do begin s := 'z' + s; n := n + a[Length(s) div 4] end;\n"
     "  Writeln(s + IntToStr(n)) end.",
     0},
    {"var i, z: Longint; s: string;\n"
     "begin while Length(s) < 10 do s := 'z' + s; i := 10 div z end.",
     script::EDivideByZero},
};

Comparison HookedRuns() {
  Comparison how;
  how.maxDepth = 200;
  how.quiets = {0, 1, 3, 40, 5000};
  how.stops = {-1, 0, 1, 2, 5, 13, 34, 89, 233};
  return how;
}

TEST(StringLoopPrepend, AgreesWithTheTokenWalk) {
  const Comparison how = HookedRuns();
  for (const TokenWalkCase& c : kPrepends) ExpectTheTokenWalksResult(c, how);
}

TEST(StringLoopPrepend, AgreesWithTheTokenWalkAtEveryNestingLimit) {
  std::vector<const char*> texts;
  for (const TokenWalkCase& c : kPrepends) texts.push_back(c.text);
  std::vector<int32_t> limits;
  for (int32_t d = 2; d <= 24; ++d) limits.push_back(d);
  Comparison how;
  how.stops = {-1, 0, 7};
  how.quiets = {0, 5000};
  for (const char* text : texts) scripttest::ExpectTheTokenWalksResultAtLimits(text, limits, how);
}

// Texts grown past the string limit: out of memory at the same statement with the same values
// both ways, whatever side the target stands on, also where a pass gives the text a longer value
// than it had when the passes began.
TEST(StringLoopPrepend, TextsGrownPastTheStringLimitEndWhereTheTokenWalkEndsThem) {
  const char* texts[] = {
      "var r: string; i: Longint;\n"
      "function PadLeft(s: string; w: Longint): string;\n"
      "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
      "begin for i := 1 to 30 do r := PadLeft(IntToStr(i), i) end.",
      "var s, p: string;\n"
      "begin p := 'abc'; while Length(s) < 100 do s := p + s end.",
      "var s: string;\n"
      "begin s := 'q'; while Length(s) < 100 do s := 'xy' + s + 'z' end.",
      "var s: string; i: Longint;\n"
      "begin for i := 1 to 100 do s := IntToStr(i) + s end.",
      "var g: string;\n"
      "procedure Grow(var s: string); begin while Length(s) < 1000 do s := s + g end;\n"
      "begin g := 'ab'; Grow(g) end.",
      "var s: string;\n"
      "begin while Length(s) <= 40 do begin s := '0' + s; s := s + '12' end end.",
      // Given a call's value (longer than it was) at one pass, grown by each: it grows from there
      // (on either side, by a literal or its own concatenation).
      "var s, t: string; i: Longint;\n"
      "begin t := 'abcdefghijklmnopqrstuvwxyz'; for i := 1 to 60 do begin if i = 20 then s := Copy(t, 1, 25);\n"
      "  s := s + 'x' end end.",
      "var s, t: string; i: Longint;\n"
      "begin t := 'abcdefghijklmnopqrstuvwxyz'; for i := 1 to 60 do begin if i = 20 then s := Copy(t, 1, 25);\n"
      "  s := '0' + s end end.",
      "var s, t: string; i: Longint;\n"
      "function Long: string; begin Result := t + t end;\n"
      "begin t := 'abcdefghijklm'; for i := 1 to 60 do begin if i = 20 then s := Long; s := '0' + s end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 5, 8, 10, 12, 16, 17, 20, 24, 29, 30, 31, 32, 33, 40, 64, 1000});
}

}  // namespace
