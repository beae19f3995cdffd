// Elements of arrays of strings, STRING fields of record elements and of record variables as
// parts of a concatenation inside loops: a line joined with separators (`s := s + a[i] + ','`),
// a text given such a concatenation (`t := a[i] + '=' + b[i]`), the target on either side. The
// whole loop passes look every element up before the statement writes anything, and measure
// the text against the string limit as it runs: an index out of range at the first pass, at a
// later one or never, an array resized inside the loop or by the hook's procedure, and texts
// grown past the string limit all end where the token walk ends them. Each program runs compiled
// and as the token walk, without a hook, hooked with stops and with the engine let to skip
// statements, and at every small nesting limit.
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

#define VARS "var a, b: array of string; i, k, n, z: Longint; s, t: string;\n"
// Ten elements, '0' to '9', and b the same backwards with a mark.
#define TEN                                                                                             \
  VARS "begin SetArrayLength(a, 10); SetArrayLength(b, 10);\n"                                          \
       "for i := 0 to 9 do begin a[i] := IntToStr(i); b[9 - i] := 'b' + IntToStr(i) end;\n"
#define REC                                                                                              \
  "type TP = record name: string; n: Longint; tag: string end;\n"                                       \
  "var r: array of TP; p: TP; i, k: Longint; s, t: string;\n"                                           \
  "begin SetArrayLength(r, 6); for i := 0 to 5 do begin r[i].name := 'n' + IntToStr(i); r[i].n := i;\n" \
  "  r[i].tag := Copy('abcdef', 1, i) end; p.name := 'P'; p.tag := '#';\n"

const Case kJoins[] = {
    // The benchmark's shape: a line joined anew for each outer pass.
    {TEN "for k := 1 to 30 do begin s := ''; for i := 0 to 9 do s := s + a[i] + ',' end; Writeln(s) end.", 0},
    // The element before the target, the target between two parts, two elements of two arrays.
    {TEN "for i := 0 to 9 do s := a[i] + s; for i := 9 downto 0 do t := '[' + a[i] + ']' + t; Writeln(s); Writeln(t) end.",
     0},
    {TEN "for i := 0 to 9 do s := s + a[i] + '=' + b[i] + ';'; for i := 0 to 9 do t := b[i] + t + a[i];\n"
     "Writeln(s); Writeln(t) end.",
     0},
    // Given a concatenation (not grown), read by a number statement beside it.
    {TEN "for i := 0 to 9 do begin t := a[i] + '=' + b[9 - i]; n := n + Length(t) end; Writeln(t + IntToStr(n)) end.", 0},
    // Indexes of several shapes: a variable plus and minus a literal, operations, a division.
    {TEN "for i := 1 to 8 do s := s + a[i + 1] + a[i - 1] + a[(i * 3) mod 7] + a[i div 2] + a[9 - i]; Writeln(s) end.", 0},
    // Direct calls among the parts, one on an element, a character's call, IntToStr.
    {TEN "for i := 0 to 9 do s := s + Copy(b[i], 1, 1) + a[i] + Chr(44) + IntToStr(i * i); Writeln(s) end.", 0},
    // The same element twice, and the element read being the element just written before it.
    {TEN "for i := 0 to 9 do begin s := s + a[i] + a[i]; a[i] := 'x' end; Writeln(s) end.", 0},
    // An index out of range: at the first pass (above and below), at a later pass, never.
    {TEN "for i := 10 to 12 do s := s + a[i] + ','; Writeln(s) end.", EOutOfRange},
    {TEN "for i := 9 to 12 do s := s + a[i] + ','; Writeln(s) end.", EOutOfRange},
    {TEN "for i := 8 downto 0 do s := b[i - 7] + s; Writeln(s) end.", EOutOfRange},
    {TEN "for i := -1 to 5 do s := s + a[i + 0] + ','; Writeln(s) end.", EOutOfRange},
    {TEN "for i := 0 to 20 do s := s + a[i] + ','; Writeln(s) end.", EOutOfRange},
    {TEN "for i := 9 downto -3 do begin n := n + 1; s := b[i] + s end; Writeln(s) end.", EOutOfRange},
    {TEN "for i := 0 to 20 do t := a[i mod 10] + b[(i * 7) mod 11]; Writeln(t) end.", EOutOfRange},
    {TEN "for i := 0 to 99 do s := s + a[i mod 10] + b[(i * 7) mod 10]; Writeln(IntToStr(Length(s))) end.", 0},
    // A division by zero in an element's index.
    {TEN "z := 5; for i := 0 to 9 do s := s + a[(i * 7) mod (z - i)]; Writeln(s) end.", EDivideByZero},
    // A division by zero in a call's argument among the parts, beside elements and without.
    {TEN "for i := 0 to 9 do s := s + a[i] + IntToStr(10 div (i - 6)); Writeln(s) end.", EDivideByZero},
    {TEN "for i := 0 to 9 do t := 'a' + IntToStr(10 div (i - 6)) + b[3]; Writeln(t) end.", EDivideByZero},
    {TEN "for i := 0 to 9 do t := 'a' + IntToStr(10 div (i - 6)) + 'b'; Writeln(t) end.", EDivideByZero},
    // The separator only between elements (an if statement growing the same text), and the
    // elements in a branch.
    {TEN "for k := 1 to 20 do begin s := ''; for i := 0 to 9 do begin if i > 0 then s := s + ', '; s := s + a[i] end end;\n"
     "Writeln(s) end.",
     0},
    {TEN "for i := 0 to 29 do if i mod 3 = 0 then s := s + a[i mod 10] + '/' else n := n + 1; Writeln(s + IntToStr(n)) end.",
     0},
    {TEN "for i := 0 to 29 do if i mod 3 = 0 then s := s + a[i mod 10] else s := s + '-'; Writeln(s) end.", 0},
    {TEN "for i := 0 to 29 do if i mod 4 = 1 then s := s + a[i] + '.'; Writeln(s) end.", EOutOfRange},
    {TEN "for i := 0 to 29 do begin s := s + ':'; if i mod 3 = 0 then continue; s := s + a[i mod 10] end; Writeln(s) end.",
     0},
    // Two statements of such parts on one text, and on two texts; a text read by another
    // statement of the passes; an element grown by the passes beside them.
    {TEN "for i := 0 to 9 do begin s := s + a[i]; s := s + b[i] end; Writeln(s) end.", 0},
    {TEN "for i := 0 to 9 do begin s := s + a[i]; t := b[i] + t end; Writeln(s); Writeln(t) end.", 0},
    {TEN "for i := 0 to 9 do begin s := s + a[i]; t := t + s end; Writeln(s); Writeln(t) end.", 0},
    {TEN "for i := 0 to 9 do begin a[i] := a[i] + 'x'; s := s + a[i] end; Writeln(s) end.", 0},
    // An element given the target's text in the same body (read back at the next statement).
    {TEN "s := 'q'; for i := 0 to 9 do begin a[i] := s; s := s + a[i] end; Writeln(s) end.", 0},
    // The array resized inside the loop, and the loop's own array emptied before it.
    {TEN "for i := 0 to 9 do begin s := s + a[i]; if i = 4 then SetArrayLength(a, 3) end; Writeln(s) end.",
     EOutOfRange},
    {TEN "SetArrayLength(a, 0); for i := 0 to 3 do s := s + a[i]; Writeln(s) end.", EOutOfRange},
    // A while loop and a repeat loop.
    {TEN "i := 0; while i < 10 do begin s := s + a[i] + ' '; i := i + 1 end;\n"
     "repeat t := t + b[i - 1]; i := i - 2 until i < 1; Writeln(s); Writeln(t) end.",
     0},
    // Double-byte text in the elements.
    {VARS "begin SetArrayLength(a, 4); for i := 0 to 3 do a[i] := '\xC3\xA4' + IntToStr(i);\n"
     "for k := 1 to 5 do for i := 0 to 3 do s := s + a[i] + '\xC3\xB6'; Writeln(s + IntToStr(Length(s))) end.",
     0},
    // STRING fields of record elements and of a record variable.
    {REC "for k := 1 to 3 do for i := 0 to 5 do s := s + r[i].name + '=' + r[i].tag + ';'; Writeln(s) end.", 0},
    {REC "for i := 0 to 5 do begin t := r[i].tag + p.name + r[5 - i].name; s := p.tag + s + r[i].name end;\n"
     "Writeln(s); Writeln(t) end.",
     0},
    {REC "for i := 0 to 5 do begin t := r[i].tag + p.name + r[5 - i].name; s := p.tag + s + t end; Writeln(s) end.", 0},
    {REC "for i := 0 to 5 do s := s + p.name + '/' + p.tag; for i := 0 to 5 do t := p.tag + t + p.name; Writeln(s + t) end.",
     0},
    {REC "for i := 0 to 9 do s := s + r[i].name; Writeln(s) end.", EOutOfRange},
    {REC "for i := 0 to 5 do begin s := s + p.name + p.tag; p.name := p.name + 'x' end; Writeln(s) end.", 0},
    {REC "for i := 0 to 5 do begin r[i].name := r[i].name + '!'; s := s + r[i].name end; Writeln(s) end.", 0},
    // A routine's local array, a const open array parameter, its RESULT grown.
    {"var g: array of string; i: Longint; s: string;\n"
     "function Join(const v: array of string; sep: string): string; var j: Longint;\n"
     "begin Result := ''; for j := 0 to High(v) do Result := Result + v[j] + sep end;\n"
     "procedure Local(n: Longint); var l: array of string; j: Longint; u: string;\n"
     "begin SetArrayLength(l, n); for j := 0 to n - 1 do l[j] := Chr(65 + j); for j := 0 to n do u := l[j] + u;\n"
     "  Writeln(u) end;\n"
     "begin SetArrayLength(g, 7); for i := 0 to 6 do g[i] := IntToStr(i * 11);\n"
     "for i := 1 to 20 do s := Join(g, '|'); Writeln(s); Local(5) end.",
     EOutOfRange},
    // A var parameter that is an element of the array read: the target's own text as a part.
    {"var a: array of string; i: Longint;\n"
     "procedure Grow(var s: string); var j: Longint; begin for j := 0 to 3 do s := s + a[0] + a[j] end;\n"
     "procedure Thrice(var s: string); var j: Longint; begin for j := 0 to 5 do s := s + a[2] + '-' + a[2] end;\n"
     "procedure Front(var s: string); var j: Longint; begin for j := 0 to 3 do s := a[j] + a[1] + s end;\n"
     "begin SetArrayLength(a, 4); for i := 0 to 3 do a[i] := IntToStr(i); Grow(a[0]); Front(a[1]); Thrice(a[2]);\n"
     "  Writeln(a[0]); Writeln(a[1]); Writeln(a[2]) end.",
     0},
    // Elements of other kinds: an array of LONGINT and of characters beside a text.
    {"var c: array of Char; i: Longint; s: string;\n"
     "begin SetArrayLength(c, 5); for i := 0 to 4 do c[i] := Chr(97 + i); for i := 0 to 4 do s := s + c[i] + ',';\n"
     "  Writeln(s) end.",
     0},
};

TEST(StringArrayJoins, GiveTheTokenWalksResult) {
  for (const Case& c : kJoins) scripttest::ExpectTheTokenWalksResult(c, scripttest::kLoopPassRuns);
}

TEST(StringArrayJoins, GiveTheTokenWalksResultUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kJoins);
}

TEST(StringArrayJoins, GiveTheTokenWalksResultAtEveryNestingLimit) {
  std::vector<const char*> texts;
  for (const Case& c : kJoins) texts.push_back(c.text);
  std::vector<int32_t> limits;
  for (int32_t d = 2; d <= 14; ++d) limits.push_back(d);
  for (const int32_t d : {16, 19, 24}) limits.push_back(d);
  scripttest::Comparison how;
  how.stops = {-1, 0, 7};
  how.quiets = {0, 5000};
  for (const char* text : texts) scripttest::ExpectTheTokenWalksResultAtLimits(text, limits, how);
}

// The hook's procedure resizes the array the loop joins, empties its elements or gives them
// longer texts between the statements it is called at.
TEST(StringArrayJoins, GiveTheTokenWalksResultWhereTheHookResizesTheArray) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a: array of string; i, k, calls: Longint; s: string;\n"
      "procedure OnHook; begin calls := calls + 1; if calls mod 4 = 0 then SetArrayLength(a, 6 + calls mod 7) end;\n"
      "begin SetArrayLength(a, 12); for k := 1 to 40 do begin s := ''; for i := 0 to 9 do s := s + a[i] + ',' end end.",
      "var a: array of string; i, k, calls: Longint; s: string;\n"
      "procedure OnHook; var j: Longint; begin calls := calls + 1;\n"
      "  if calls mod 7 = 0 then for j := 0 to GetArrayLength(a) - 1 do a[j] := a[j] + IntToStr(calls) end;\n"
      "begin SetArrayLength(a, 12); for k := 1 to 20 do begin s := ''; for i := 0 to 11 do s := a[i] + s + ';' end end.",
      "type TP = record name: string; n: Longint end; var r: array of TP; i, k, calls: Longint; s: string;\n"
      "procedure OnHook; begin calls := calls + 1; if calls mod 3 = 0 then SetArrayLength(r, 5 + calls mod 4) end;\n"
      "begin SetArrayLength(r, 8); for k := 1 to 30 do begin s := ''; for i := 0 to 7 do s := s + r[i].name + '.' end end.",
  });
}

// Texts joined past the string limit: out of memory at the same statement with the same values
// both ways, whatever side the target stands on and however long the elements are; also where
// another statement grows the same text by a literal, and where the elements grow as the loop runs.
TEST(StringArrayJoins, TextsJoinedPastTheStringLimitEndWhereTheTokenWalkEndsThem) {
  const char* texts[] = {
      TEN "for k := 1 to 5 do for i := 0 to 9 do s := s + a[i] + ',' end.",
      TEN "for i := 0 to 40 do s := b[i mod 10] + s end.",
      TEN "for i := 0 to 40 do s := '<' + s + a[i mod 10] + b[i mod 10] end.",
      TEN "for i := 0 to 40 do begin if i > 0 then s := s + ', '; s := s + b[i mod 10] end end.",
      TEN "for i := 0 to 40 do begin s := s + a[i mod 10]; s := s + '--' end end.",
      TEN "for i := 0 to 40 do begin t := a[i mod 10] + b[i mod 10] + s; s := s + 'x' end end.",
      TEN "for i := 0 to 40 do begin a[i mod 10] := a[i mod 10] + 'yy'; s := s + a[i mod 10] end end.",
      TEN "for i := 0 to 40 do begin a[i mod 10] := s; s := s + a[i mod 10] + 'z' end end.",
      TEN "for i := 0 to 40 do s := s + Copy(b[i mod 10], 1, 2) + a[(i + 3) mod 10] end.",
      REC "for k := 1 to 9 do for i := 0 to 5 do s := s + r[i].name + r[i].tag end.",
      REC "for i := 0 to 40 do s := s + p.name + p.tag end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(
      texts, {0, 1, 2, 3, 4, 5, 7, 8, 10, 12, 16, 17, 20, 24, 29, 30, 31, 32, 33, 40, 64, 100, 1000});
}

}  // namespace
