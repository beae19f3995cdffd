// A comma-separated line taken apart in a while loop: each field copied out, read by StrToInt or
// StrToFloat into a sum, the rest of the line given a Copy of itself. Whole loop passes run
// these statements and stop before one whose StrToInt meets a text that is no integer, so that
// its tokens raise the library's error; REAL while loops with Abs and Sqrt in their condition
// run there too. Each program gives the token walk's lines, error and position, variables,
// hook calls and Depth, unhooked and hooked with stops, and at small nesting limits.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

// The split of `line` into a sum, as the everyday script writes it.
#define SPLIT_LOOP(line, reps)                                                                   \
  "var src, rest, f: string; k, p, n, s: Longint;\n"                                             \
  "begin src := " line "; for k := 1 to " reps " do begin rest := src + ',';\n"                  \
  "  p := Pos(',', rest);\n"                                                                     \
  "  while p > 0 do begin f := Copy(rest, 1, p - 1); s := s + StrToInt(f); n := n + 1;\n"        \
  "    rest := Copy(rest, p + 1, Length(rest)); p := Pos(',', rest) end end;\n"                  \
  "  Writeln(IntToStr(s) + ' ' + IntToStr(n) + ' [' + rest + '] [' + f + ']') end."

const TokenWalkCase kSplits[] = {
    // Every field a number: never fails.
    {SPLIT_LOOP("'12,345,6,78,9012,3,45,678,9,10'", "40"), 0},
    // Not a number in the first field: the first pass stops before its sum.
    {SPLIT_LOOP("'x1,2,3'", "5"), script::ECustomError},
    // Not a number later in the line, and only at a later entry of the loop.
    {SPLIT_LOOP("'1,2,3,4a,5'", "5"), script::ECustomError},
    {"var src, rest, f: string; k, p, s: Longint;\n"
     "begin for k := 1 to 30 do begin src := '7,8,9'; if k = 17 then src := '7,8,9.5';\n"
     "  rest := src + ','; p := Pos(',', rest);\n"
     "  while p > 0 do begin f := Copy(rest, 1, p - 1); s := s + StrToInt(f);\n"
     "    rest := Copy(rest, p + 1, Length(rest)); p := Pos(',', rest) end end;\n"
     "  Writeln(IntToStr(s)) end.",
     script::ECustomError},
    // An empty field.
    {SPLIT_LOOP("'1,2,,4'", "3"), script::ECustomError},
    // Signs, spaces before the digits, hexadecimal, the ends of LONGINT and one past them.
    {SPLIT_LOOP("' 5,+6,-7,$1F,-$10,2147483647,-2147483648,-0'", "20"), 0},
    {SPLIT_LOOP("'1,2147483648'", "3"), script::ECustomError},
    {SPLIT_LOOP("'1,5 '", "3"), script::ECustomError},
    {SPLIT_LOOP("'1,$'", "3"), script::ECustomError},
    // Double-byte text: a field of full-width digits, a separator of several bytes.
    {SPLIT_LOOP("'1,\xef\xbc\x92,3'", "3"), script::ECustomError},
    {"var src, rest, f, sep: string; k, p, s: Longint;\n"
     "begin sep := '\xe3\x80\x81'; src := '10\xe3\x80\x81' + '20\xe3\x80\x81' + '30';\n"
     "  for k := 1 to 25 do begin rest := src + sep; p := Pos(sep, rest);\n"
     "    while p > 0 do begin f := Copy(rest, 1, p - 1); s := s + StrToInt(f);\n"
     "      rest := Copy(rest, p + Length(sep), Length(rest)); p := Pos(sep, rest) end end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // A separator cut through the middle of its bytes: the field keeps a part of it.
    {"var src, rest, f, sep: string; k, p, s: Longint;\n"
     "begin sep := '\xe3\x80\x81'; src := '10' + sep + '20';\n"
     "  for k := 1 to 4 do begin rest := src + sep; p := Pos(sep, rest);\n"
     "    while p > 0 do begin f := Copy(rest, 1, p); s := s + StrToInt(f);\n"
     "      rest := Copy(rest, p + 1, Length(rest)); p := Pos(sep, rest) end end;\n"
     "  Writeln(IntToStr(s)) end.",
     script::ECustomError},
    // Copy's indices past the end, before the start, counts negative or past the end.
    {"var src, rest, f: string; k, p, s: Longint;\n"
     "begin src := '123456789';\n"
     "  for k := -3 to 14 do begin rest := src; p := 1;\n"
     "    while p < 6 do begin f := Copy(rest, k, p - 2); if f <> '' then s := s + StrToInt(f);\n"
     "      rest := Copy(rest, k - 1, Length(rest) + k); p := p + 1 end end;\n"
     "  Writeln(IntToStr(s) + ' [' + rest + ']') end.",
     0},
    {"var src, rest: string; k, p, s: Longint;\n"
     "begin src := '9876543210';\n"
     "  for k := 1 to 12 do begin rest := src; p := k;\n"
     "    while Length(rest) > 0 do begin s := s + StrToInt(Copy(rest, 1, 1)) * p;\n"
     "      rest := Copy(rest, 2, p - 20); p := p + 1 end end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // A loop that ends at once: no separator in the text.
    {"var src, rest, f: string; k, p, s: Longint;\n"
     "begin src := '123'; for k := 1 to 20 do begin rest := src; p := Pos(',', rest);\n"
     "  while p > 0 do begin f := Copy(rest, 1, p - 1); s := s + StrToInt(f);\n"
     "    rest := Copy(rest, p + 1, Length(rest)); p := Pos(',', rest) end; s := s + StrToInt(rest) end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // StrToInt in an if statement's condition, and on both sides of an operation.
    {"var src, rest, f: string; k, p, s, big: Longint;\n"
     "begin src := '5,500,50,5000,7'; for k := 1 to 30 do begin rest := src + ','; p := Pos(',', rest);\n"
     "  while p > 0 do begin f := Copy(rest, 1, p - 1);\n"
     "    if StrToInt(f) > 60 then big := big + 1 else s := s + StrToInt(f) * 2 - StrToInt('3');\n"
     "    rest := Copy(rest, p + 1, Length(rest)); p := Pos(',', rest) end end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(big)) end.",
     0},
    {"var src, rest, f: string; k, p, s, big: Longint;\n"
     "begin src := '5,500,50,5000,x7'; for k := 1 to 3 do begin rest := src + ','; p := Pos(',', rest);\n"
     "  while p > 0 do begin f := Copy(rest, 1, p - 1);\n"
     "    if StrToInt(f) > 60 then big := big + 1 else s := s + 1;\n"
     "    rest := Copy(rest, p + 1, Length(rest)); p := Pos(',', rest) end end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(big)) end.",
     script::ECustomError},
    // A text that is no integer caught by the script: the try leaves the statement to the tokens.
    {"var src, rest, f: string; k, p, s, bad: Longint;\n"
     "begin src := '1,a,3,,5'; for k := 1 to 10 do begin rest := src + ','; p := Pos(',', rest);\n"
     "  while p > 0 do begin f := Copy(rest, 1, p - 1);\n"
     "    try s := s + StrToInt(f); except bad := bad + 1 end;\n"
     "    rest := Copy(rest, p + 1, Length(rest)); p := Pos(',', rest) end end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(bad)) end.",
     0},
    // Inside a function called from a loop: its frame kept, the error raised in it.
    {"var i, s: Longint;\n"
     "function SumOf(line: string): Longint; var rest, f: string; p: Longint;\n"
     "begin Result := 0; rest := line + ','; p := Pos(',', rest);\n"
     "  while p > 0 do begin f := Copy(rest, 1, p - 1); Result := Result + StrToInt(f);\n"
     "    rest := Copy(rest, p + 1, Length(rest)); p := Pos(',', rest) end end;\n"
     "begin for i := 1 to 30 do s := s + SumOf(IntToStr(i) + ',' + IntToStr(i * 7) + ',3');\n"
     "  s := s + SumOf('4,four'); Writeln(IntToStr(s)) end.",
     script::ECustomError},
    // StrToFloat into a REAL and an EXTENDED sum: a text that is no number reads as 0; an
    // exponent past EXTENDED's range an infinity, and infinities that meet a NaN.
    {"var src, rest, f: string; k, p: Longint; r: Real; x: Extended;\n"
     "begin src := '1.5,-2.25,abc,3e2,,.5,7.'; for k := 1 to 25 do begin rest := src + ','; p := Pos(',', rest);\n"
     "  while p > 0 do begin f := Copy(rest, 1, p - 1); r := r + StrToFloat(f); x := x - StrToFloat(f) / 3;\n"
     "    rest := Copy(rest, p + 1, Length(rest)); p := Pos(',', rest) end end;\n"
     "  Writeln(FloatToStr(r) + ' ' + FloatToStr(x)) end.",
     0},
    {"var src, rest, f: string; k, p: Longint; x: Extended;\n"
     "begin src := '1e5000,-1e5000,2'; for k := 1 to 6 do begin rest := src + ','; p := Pos(',', rest);\n"
     "  while p > 0 do begin f := Copy(rest, 1, p - 1); x := x + StrToFloat(f);\n"
     "    rest := Copy(rest, p + 1, Length(rest)); p := Pos(',', rest) end end;\n"
     "  Writeln(FloatToStr(x)) end.",
     0},
    // A text that is no integer in a for loop's own passes.
    {"var a: string; i, s: Longint;\n"
     "begin for i := 1 to 40 do begin a := IntToStr(i * 3); if i = 33 then a := a + '!'; s := s + StrToInt(a) end;\n"
     "  Writeln(IntToStr(s)) end.",
     script::ECustomError},
};

TEST(TextSplitPasses, GiveTheTokenWalksResultsUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kSplits);
}

// REAL while loops: Newton's square root with Abs in the condition, REAL values rounded at each
// step; a NaN that ends the loop at once, a zero that divides, loops that end at once.
const TokenWalkCase kRealWhiles[] = {
    {"var i: Longint; x, g, s: Real;\n"
     "begin for i := 1 to 300 do begin x := i; g := x; while Abs(g * g - x) > 0.000001 * x do g := (g + x / g) / 2;\n"
     "  s := s + g end; Writeln(FloatToStr(s)) end.",
     0},
    {"var i: Longint; x, g, s: Extended;\n"
     "begin for i := 1 to 200 do begin x := i * 0.37; g := x + 1;\n"
     "  while Abs(g * g - x) > 0.0000000001 * x do begin g := (g + x / g) / 2; s := s + 1 end;\n"
     "  s := s + Sqrt(g) end; Writeln(FloatToStr(s)) end.",
     0},
    // A negative: g starts as a NaN (Sqrt), the condition does not hold, the loop ends at once.
    {"var i: Longint; x, g, s: Real;\n"
     "begin for i := -5 to 40 do begin x := i; g := Sqrt(x);\n"
     "  while Abs(g * g - x) > 0.000001 * Abs(x) do g := (g + x / g) / 2; s := s + g end;\n"
     "  Writeln(FloatToStr(s)) end.",
     0},
    // Zero: the loop of 0 ends at once; that of -1 reaches g = 0, and x / g divides by it.
    {"var i: Longint; x, g, s: Real;\n"
     "begin for i := 9 downto -1 do begin x := i; g := x;\n"
     "  while Abs(g * g - x) > 0.000001 * x do g := (g + x / g) / 2; s := s + g end;\n"
     "  Writeln(FloatToStr(s)) end.",
     script::EDivideByZero},
    {"var i: Longint; x, g, s: Real;\n"
     "begin for i := 3 downto -1 do begin x := i; g := x + 1;\n"
     "  while Abs(g * g - x) >= 0 do begin g := g - 1; s := s + x / g end end;\n"
     "  Writeln(FloatToStr(s)) end.",
     script::EDivideByZero},
    // A condition that reaches NaN after some passes: inf - inf.
    {"var i: Longint; x, g, s: Real;\n"
     "begin for i := 1 to 20 do begin x := 1e300; g := i;\n"
     "  while Sqrt(Abs(g)) < 1e200 do begin g := g * x; s := s + 1 end; g := g - g;\n"
     "  while not (Abs(g) >= 0) or (s < 0) do s := s - 1 end;\n"
     "  Writeln(FloatToStr(s) + ' ' + FloatToStr(g)) end.",
     0},
    // DOUBLE, and a while loop in a while loop.
    {"var i: Longint; x, g: Double; s: Real;\n"
     "begin i := 1; while i < 120 do begin x := i / 7; g := x;\n"
     "  while Abs(g * g - x) > 0.00000001 * x do g := (g + x / g) / 2; s := s + g * g; i := i + 1 end;\n"
     "  Writeln(FloatToStr(s)) end.",
     0},
};

TEST(TextSplitPasses, RealWhileLoopsGiveTheTokenWalksResults) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kRealWhiles);
}

TEST(TextSplitPasses, GiveTheTokenWalksResultsAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {SPLIT_LOOP("'12,345,6'", "6"), SPLIT_LOOP("'12,x,6'", "3"),
       "var i: Longint; x, g, s: Real;\n"
       "begin for i := 1 to 12 do begin x := i; g := x; while Abs(g * g - x) > 0.000001 * x do g := (g + x / g) / 2;\n"
       "  s := s + g end; Writeln(FloatToStr(s)) end."},
      2, 24);
}

// The text given a Copy of itself and grown again at each pass, near a small string limit.
TEST(TextSplitPasses, GiveTheTokenWalksResultsAtStringLimits) {
  const char* const texts[] = {
      "var rest, f: string; k, p, s: Longint;\n"
      "begin rest := '1,2,3,'; for k := 1 to 60 do begin p := Pos(',', rest);\n"
      "  while p > 0 do begin f := Copy(rest, 1, p - 1); s := s + StrToInt(f); rest := Copy(rest, p + 1, Length(rest));\n"
      "    p := Pos(',', rest) end; rest := IntToStr(k) + ',' + IntToStr(s) + ',' + f + ',' end end.",
      "var rest, f: string; k, p, s: Longint;\n"
      "begin rest := '7'; for k := 1 to 40 do begin rest := rest + ',' + IntToStr(k); p := 1;\n"
      "  while p < 4 do begin f := Copy(rest, p, 2); rest := Copy(rest, 1, Length(rest)) + f; p := p + 1 end end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {8, 20, 60, 200, 4000});
}

}  // namespace
