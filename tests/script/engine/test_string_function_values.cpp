// Texts in whole loop passes: a script function's text given to a library function's string
// parameter (Length(Tag(i)), Pos, Copy), the call made in the frame its site keeps, and a string
// given a concatenation of literals, variables and library calls in one assignment. Each program
// gives the token walk's lines, error and position, variables, hook calls and Depth: the
// function runs before what the expression reads after it and after what it reads before it, a
// variable read beside it keeps the token walk's order, a function that cannot run in the passes
// (recursive, failing, growing its text in a loop) leaves them to the token walk, and texts near
// the string limit end where the token walk ends them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"

namespace {

using scripttest::Comparison;
using scripttest::ExpectTheTokenWalksResult;
using scripttest::ExpectTheTokenWalksResultAtLimits;
using scripttest::TokenWalkCase;

const TokenWalkCase kFunctionTexts[] = {
    // The shape itself.
    {"var i, s: Longint;\n"
     "function Tag(k: Longint): string; begin Result := 'T' + IntToStr(k mod 10) end;\n"
     "begin for i := 1 to 300 do s := s + Length(Tag(i)); Writeln(IntToStr(s)) end.",
     0},
    // The function writes the global the expression reads before the call and after it.
    {"var i, s, u: Longint;\n"
     "function Tag(k: Longint): string; begin s := s + 1000; u := u + 7; Result := IntToStr(k * 3) end;\n"
     "begin for i := 1 to 120 do begin s := s + Length(Tag(i)); u := Length(Tag(i)) + u * 2 mod 1000 end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(u)) end.",
     0},
    // An empty text: the result never assigned, or assigned ''.
    {"var i, s: Longint;\n"
     "function None(k: Longint): string; begin if k < 0 then Result := 'x' end;\n"
     "function Empty(k: Longint): string; begin Result := '' end;\n"
     "begin for i := 1 to 100 do s := s + Length(None(i)) * 3 + Length(Empty(i)) + 1; Writeln(IntToStr(s)) end.",
     0},
    // The result grown by its statements, fresh at every call; and grown in a loop of the body.
    {"var i, s: Longint;\n"
     "function Grow(k: Longint): string; begin Result := Result + 'ab'; Result := Result + IntToStr(k) end;\n"
     "function Loop(k: Longint): string; var j: Longint; begin for j := 1 to k mod 7 do Result := Result + 'z' end;\n"
     "begin for i := 1 to 150 do s := s + Length(Grow(i)) + Length(Loop(i)); Writeln(IntToStr(s)) end.",
     0},
    // A recursive function.
    {"var i, s: Longint;\n"
     "function R(k: Longint): string; begin if k > 0 then Result := R(k - 1) + 'x' else Result := '' end;\n"
     "begin for i := 1 to 60 do s := s + Length(R(i mod 6)); Writeln(IntToStr(s)) end.",
     0},
    // A division by zero inside the function: the error where the token walk raises it.
    {"var i, s: Longint;\n"
     "function Bad(k: Longint): string; begin Result := IntToStr(10 div (k - 37)) end;\n"
     "begin for i := 1 to 80 do s := s + Length(Bad(i)); Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    {"var i, s: Longint;\n"
     "function Bad(k: Longint): string; begin Result := 'v' + IntToStr(k mod (k - 37)) end;\n"
     "begin for i := 1 to 80 do s := s + Length(Bad(i)); Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // Pos with a variable a function changes: read after the call where it stands after it,
    // before the call where it stands before it.
    {"var i, s: Longint; t: string;\n"
     "function Short(k: Longint): string; begin t := Copy('0123456789012345', k mod 10 + 1, 5); Result := IntToStr(k * 3 mod 10) end;\n"
     "function Long(k: Longint): string; begin t := IntToStr(k mod 10); Result := Copy('01234567890123456789', k * 7 mod 10 + 1, 8) end;\n"
     "begin t := 'zz'; for i := 1 to 90 do s := s + Pos(Short(i), t) * 100 + Pos(t, Long(i + 3));\n"
     "  Writeln(IntToStr(s) + ' ' + t) end.",
     0},
    // Copy of a variable the function changes, its start given by the function's text.
    {"var i, s: Longint; t: string;\n"
     "function Tag(k: Longint): string;\n"
     "begin t := IntToStr(k mod 10) + IntToStr(k mod 7) + IntToStr(k mod 3); Result := Copy('abc', 1, k mod 3 + 1) end;\n"
     "begin t := 'start'; for i := 1 to 70 do if Copy(t, Length(Tag(i)), 1) = '1' then s := s + 1 else s := s + 3;\n"
     "  Writeln(IntToStr(s) + ' ' + t) end.",
     0},
    // A comparison of a variable with a call whose argument the function gives.
    {"var i, s: Longint; t: string;\n"
     "function Tag(k: Longint): string; begin t := IntToStr(k mod 3); Result := IntToStr(k mod 2) end;\n"
     "begin t := '1'; for i := 1 to 60 do if t = Copy(Tag(i), 1, 1) then s := s + 1 else s := s + 100;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // Two functions in one call, each in its own frame, and a var parameter the function moves.
    {"var i, s, n: Longint;\n"
     "function A(k: Longint): string; begin Result := IntToStr(k mod 5) end;\n"
     "function B(k: Longint): string; begin Result := IntToStr(k mod 3) + IntToStr(k mod 5) end;\n"
     "function C(var k: Longint): string; begin k := k + 2; Result := 'c' + IntToStr(k) end;\n"
     "begin for i := 1 to 100 do s := s + Pos(A(i), B(i)) + Length(C(n)); Writeln(IntToStr(s) + ' ' + IntToStr(n)) end.",
     0},
    // Inside a routine (its locals, a downto loop), called again and again; in if and case
    // branches.
    {"var i, r: Longint;\n"
     "function Tag(k: Longint): string; begin Result := 'T' + IntToStr(k mod 10) end;\n"
     "function Sum(n: Longint): Longint; var j, s: Longint; begin s := 0;\n"
     "  for j := n downto 1 do if j mod 2 = 0 then s := s + Length(Tag(j)) else s := s - Length(Tag(j * 100));\n"
     "  Result := s end;\n"
     "begin for i := 1 to 30 do begin r := r + Sum(i);\n"
     "  case i mod 3 of 0: r := r + Length(Tag(i * i)); 1: r := r - 1 end end; Writeln(IntToStr(r)) end.",
     0},
    // The function's body calls a function of numbers and writes a global string by a
    // concatenation.
    {"var i, s: Longint; g: string;\n"
     "function Inner(k: Longint): Longint; begin Result := k * 2 end;\n"
     "function Tag(k: Longint): string; var n: Longint; begin n := Inner(k); g := 'g' + IntToStr(n); Result := g + '!' end;\n"
     "begin for i := 1 to 100 do s := s + Length(Tag(i)); Writeln(IntToStr(s) + ' ' + g) end.",
     0},
    // The function's text given to a string, grown by a call of it, the selector of a case and
    // a string given a call of it: the text given whole goes through the kept frame, the others
    // to the general path.
    {"var i, s: Longint; t, u, v: string;\n"
     "function Tag(k: Longint): string; begin u := u + '.'; Result := 'T' + IntToStr(k mod 10) + Chr(65 + k mod 3) end;\n"
     "begin for i := 1 to 80 do begin t := Tag(i); v := v + Copy(Tag(i + 1), 2, 1); u := Copy(Tag(i), 1, 2);\n"
     "  case Copy(Tag(i), 2, 1) of '1': s := s + 1; '2': s := s + 2 else s := s - 1 end end;\n"
     "  Writeln(t + ' ' + u + ' ' + v + ' ' + IntToStr(s)) end.",
     0},
    // A function whose argument is a string: left to the general path.
    {"var i, s: Longint;\n"
     "function Twice(t: string): string; begin Result := t + t end;\n"
     "begin for i := 1 to 50 do s := s + Length(Twice(IntToStr(i))); Writeln(IntToStr(s)) end.",
     0},
};

const TokenWalkCase kConcatenations[] = {
    // The shape itself.
    {"var i: Longint; t: string;\n"
     "begin for i := 1 to 300 do begin t := 'item ' + IntToStr(i) + ': ' + IntToStr(i * 2);\n"
     "  if Length(t) > 100 then t := '' end; Writeln(t) end.",
     0},
    // A string variable among the parts: one the loop gives a literal, one it does not write.
    {"var i: Longint; t, u, w: string;\n"
     "begin w := '<'; for i := 1 to 200 do begin if i mod 3 = 0 then u := 'ab' else u := 'cde';\n"
     "  t := w + u + '-' + IntToStr(i) + w end; Writeln(t + u) end.",
     0},
    // Another variable and one part: a call, a literal, a variable; and a var parameter standing
    // for the variable read, which then grows in place.
    {"var i: Longint; t, u, w: string;\n"
     "procedure Q(var o: string; k: Longint); var j: Longint; begin for j := 1 to k do o := w + IntToStr(j mod 3) end;\n"
     "begin u := 'p'; for i := 1 to 120 do begin t := u + IntToStr(i); w := u + '-'; u := t + w; if Length(u) > 30 then u := 'r' end;\n"
     "  Q(w, 5); Q(u, 4); Writeln(t + ' ' + u + ' ' + w) end.",
     0},
    // The target among its own parts grows at every pass.
    {"var i: Longint; t: string;\n"
     "begin for i := 1 to 60 do t := 'x' + t + IntToStr(i mod 10); Writeln(t) end.",
     0},
    {"var i: Longint; t: string;\n"
     "begin for i := 1 to 60 do t := t + 'x' + IntToStr(i mod 10); Writeln(t) end.",
     0},
    // A variable grown by the passes as a part.
    {"var i: Longint; t, u: string;\n"
     "begin for i := 1 to 60 do begin u := u + 'q'; t := 'a' + u + IntToStr(i) end; Writeln(t) end.",
     0},
    // Characters among the parts: a literal, Chr.
    {"var i: Longint; t: string;\n"
     "begin for i := 1 to 200 do t := 'a' + Chr(65 + i mod 26) + #66 + IntToStr(i) + Chr(48 + i mod 10);\n"
     "  Writeln(t) end.",
     0},
    {"var i: Longint; t: string;\n"
     "begin for i := 1 to 100 do t := Chr(65 + i mod 26) + Chr(97 + i mod 26); Writeln(t) end.",
     0},
    // Copy and Pos of a variable the loop changes, then grown by another statement.
    {"var i, n: Longint; t, u: string;\n"
     "begin u := 'abcdefgh'; for i := 1 to 150 do begin t := Copy(u, i mod 5, 3) + IntToStr(Pos('c', u) + i);\n"
     "  t := t + 'zz'; n := n + Length(t); if i mod 7 = 0 then u := 'xcv' end; Writeln(t + ' ' + IntToStr(n)) end.",
     0},
    // A division by zero in a call's argument, and LONGINT wrap-around there.
    {"var i: Longint; t: string;\n"
     "begin for i := 1 to 20 do t := 'a' + IntToStr(10 div (i - 9)) + 'b'; Writeln(t) end.",
     script::EDivideByZero},
    {"var i: Longint; t: string;\n"
     "begin for i := 1 to 40 do t := 'w' + IntToStr(i * 1000000000) + IntToStr(-i * 65536 * 65536); Writeln(t) end.",
     0},
    // Inside a routine, into a local and into a var parameter's variable; in a called body
    // writing a global.
    {"var i, n: Longint; g, h: string;\n"
     "procedure P(k: Longint; var o: string); var j: Longint; l: string;\n"
     "begin for j := k downto 1 do begin l := 'L' + IntToStr(j) + ';'; o := l + IntToStr(k) end end;\n"
     "function F(k: Longint): Longint; begin g := 'v' + IntToStr(k) + '.'; Result := Length(g) end;\n"
     "begin for i := 1 to 40 do begin P(i, h); n := n + F(i) end; Writeln(h + g + IntToStr(n)) end.",
     0},
};

TEST(StringFunctionValues, FunctionsTextsInCallsAgreeWithTheTokenWalk) {
  Comparison how;
  how.quiets = {0, 1, 3, 40, 5000};
  how.stops = {-1, 0, 1, 2, 5, 13, 34, 89, 233};
  for (const TokenWalkCase& c : kFunctionTexts) ExpectTheTokenWalksResult(c, how);
}

TEST(StringFunctionValues, ConcatenationsAgreeWithTheTokenWalk) {
  Comparison how;
  how.quiets = {0, 1, 3, 40, 5000};
  how.stops = {-1, 0, 1, 2, 5, 13, 34, 89, 233};
  for (const TokenWalkCase& c : kConcatenations) ExpectTheTokenWalksResult(c, how);
}

TEST(StringFunctionValues, AgreeWithTheTokenWalkAtEveryNestingLimitNearTheCalls) {
  std::vector<int32_t> limits;
  for (int32_t d = 3; d <= 40; ++d) limits.push_back(d);
  Comparison how;
  how.stops = {-1, 0, 7};
  how.quiets = {0, 5000};
  for (const TokenWalkCase* c : {&kFunctionTexts[0], &kFunctionTexts[7], &kFunctionTexts[10], &kFunctionTexts[11],
                                 &kFunctionTexts[12], &kConcatenations[0], &kConcatenations[2], &kConcatenations[11]})
    ExpectTheTokenWalksResultAtLimits(c->text, limits, how);
}

// Texts near the string limit: the limit set just above, at and below what the programs make,
// and both ways end alike (out of memory at the same statement, with the same values, or not).
TEST(StringFunctionValues, TextsNearTheStringLimitEndWhereTheTokenWalkEndsThem) {
  const char* texts[] = {
      // concatenations whose longest is 5 + 11 + 2 + 11 = 29, their real lengths growing with i
      "var i: Longint; t: string;\n"
      "begin for i := 1 to 3000 do t := 'item ' + IntToStr(i * 37) + ': ' + IntToStr(i * 2) end.",
      // a part near the limit itself
      "var i: Longint; t, u: string;\n"
      "begin u := 'abcdefghijklmnopq'; for i := 1 to 3000 do t := u + IntToStr(i) end.",
      // then grown by another statement of the passes
      "var i: Longint; t: string;\n"
      "begin for i := 1 to 3000 do begin t := 'ab' + IntToStr(i); t := t + 'xyz' end end.",
      // a function's text near the limit given to Length
      "var i, s: Longint; u: string;\n"
      "function Tag(k: Longint): string; begin Result := u + IntToStr(k) end;\n"
      "begin u := 'abcdefghijklmnopq'; for i := 1 to 3000 do s := s + Length(Tag(i)) end.",
      "var i, s: Longint;\n"
      "function Tag(k: Longint): string; begin Result := 'abcdefghijkl' + IntToStr(k) end;\n"
      "begin for i := 1 to 3000 do s := s + Length(Tag(i)) end.",
      // a function whose result grows by statements
      "var i, s: Longint;\n"
      "function Tag(k: Longint): string; begin Result := 'abcdefgh'; Result := Result + IntToStr(k) end;\n"
      "begin for i := 1 to 3000 do s := s + Length(Tag(i)) end.",
  };
  for (const char* text : texts)
    for (const int32_t limit : {10, 12, 14, 16, 18, 19, 20, 21, 22, 24, 28, 29, 30, 40, 1000}) {
      const scripttest::TLimitOutcome a = scripttest::RunWithStringLimit(text, limit, true);
      const scripttest::TLimitOutcome b = scripttest::RunWithStringLimit(text, limit, false);
      EXPECT_EQ(a.code, b.code) << text << " limit " << limit;
      EXPECT_EQ(a.position, b.position) << text << " limit " << limit;
      EXPECT_EQ(a.variables, b.variables) << text << " limit " << limit;
    }
}

}  // namespace
