// s := s + ... with any right-hand side: the text grows in place where nothing after the name
// can read or write the variable, and keeps its old value wherever something can (the same
// name again, a script function reading the global, a var parameter standing for it) or the
// expression fails. String + stops at the string limit with 32778. Each program runs with
// compiled statement lists and from the tokens, and both must agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"

using namespace script;
using scripttest::Outcome;
using scripttest::RunRecorded;
using scripttest::RunSetup;

namespace {

struct AppendCase {
  const char* text;
  uint16_t code;
  std::vector<std::string> lines;
};

const AppendCase kAppends[] = {
    {"var s: string; i: Longint; begin for i := 0 to 5 do s := s + Chr(65 + i mod 26); Writeln(s) end.", 0,
     {"ABCDEF"}},
    {"var s, t: string; i: Longint; begin t := 'ab'; for i := 1 to 3 do s := s + t + IntToStr(i); Writeln(s) end.", 0,
     {"ab1ab2ab3"}},
    {"var s: string; i: Longint; begin for i := 1 to 3 do s := s + 'x'#65 + Copy('pqr', i, 1); Writeln(s) end.", 0,
     {"xApxAqxAr"}},
    {"var s: string; begin s := 'a'; s := s + s; s := s + s + 'b'; Writeln(s) end.", 0, {"aaaab"}},
    // the function reads the global: it sees the old text
    {"var s: string; function F: string; begin Result := IntToStr(Length(s)) end;\n"
     "begin s := 'abc'; s := s + F; s := s + F(); Writeln(s) end.", 0, {"abc34"}},
    // the function writes the global: the expression's value wins
    {"var s: string; function F: string; begin s := 'zz'; Result := '!' end;\n"
     "begin s := 'abc'; s := s + F; Writeln(s) end.", 0, {"abc!"}},
    // a function that reads the global only through another routine
    {"var s: string; function G: string; begin Result := s end; function F: string; begin Result := G end;\n"
     "begin s := 'abc'; s := s + F; Writeln(s) end.", 0, {"abcabc"}},
    // functions that leave the global alone, called for their values
    {"var s: string; i: Longint; function F(n: Longint): string; begin if n mod 2 = 0 then Result := 'e' "
     "else Result := Chr(48 + n) end;\n"
     "begin for i := 1 to 5 do s := s + F(i) + '.'; Writeln(s) end.", 0, {"1.e.3.e.5."}},
    {"var g: string; function F: string; begin Result := g; g := g + '-' end;\n"
     "procedure P; var s: string; i: Longint; begin g := 'q'; for i := 1 to 3 do s := s + F + IntToStr(i); Writeln(s) end;\n"
     "begin P end.", 0, {"q1q-2q--3"}},
    // a parameter or a local of the function named like the global is the function's own
    {"function Pad(s: string; n: Longint): string; begin Result := s; while Length(Result) < n do "
     "Result := '0' + Result; s := 'gone' end;\n"
     "var s: string; i: Longint; begin s := 'a'; for i := 8 to 11 do s := s + Pad(IntToStr(i), 2); Writeln(s) end.", 0,
     {"a08091011"}},
    {"function F(x: string): string; var k: Longint; s: string; begin s := x + x; k := Length(s); Result := s + "
     "IntToStr(k) end;\n"
     "var s: string; begin s := 'q'; s := s + F('ab') + F('c'); Writeln(s) end.", 0, {"qabab4cc2"}},
    {"function F(var s: string): string; begin s := s + '!'; Result := s end;\n"
     "var s, t: string; begin s := 'q'; t := 'w'; s := s + F(t); Writeln(s + t) end.", 0, {"qw!w!"}},
    // through other routines: one that writes the global, one with a local of its name
    {"var s: string; procedure Touch; begin s := 'zz' end; function F(k: Longint): string; begin Touch; "
     "Result := IntToStr(k) end;\n"
     "begin s := 'abc'; s := s + F(1); Writeln(s) end.", 0, {"abc1"}},
    {"var s: string; function G(k: Longint): string; var s: string; begin s := IntToStr(k); Result := s + s end;\n"
     "function F(k: Longint): string; begin Result := G(k) + '.' end;\n"
     "var i: Longint; begin s := 'a'; for i := 1 to 3 do s := s + F(i); Writeln(s) end.", 0, {"a11.22.33."}},
    // routines calling each other, one of them writing the global
    {"var s: string; function G(k: Longint): string; forward;\n"
     "function F(k: Longint): string; begin if k > 0 then Result := G(k - 1) else Result := '.' end;\n"
     "function G(k: Longint): string; begin if k = 1 then s := 'x'; Result := F(k) + IntToStr(k) end;\n"
     "begin s := 'abc'; s := s + F(3); Writeln(s) end.", 0, {"abc.012"}},
    // a method's value: its body, every override and every method it calls by name looked
    // through; one writing the global keeps the text read before the call
    {"type TC = class k: Longint; function Tag(n: Longint): string; end;\n"
     "function TC.Tag(n: Longint): string; begin Result := Chr(97 + n mod 26) end;\n"
     "var o: TC; i: Longint; s: string; begin o := TC.Create; for i := 1 to 4 do s := s + o.Tag(i); Writeln(s) end.",
     0, {"bcde"}},
    {"var s: string; type TC = class k: Longint; function Tag: string; procedure Touch; end;\n"
     "procedure TC.Touch; begin s := 'zz' end; function TC.Tag: string; begin Touch; Result := 'a' end;\n"
     "var o: TC; begin o := TC.Create; s := 'q'; s := s + o.Tag; Writeln(s) end.", 0, {"qa"}},
    {"var s: string; type TA = class function Tag: string; virtual; end; TB = class(TA) function Tag: string; override; end;\n"
     "function TA.Tag: string; begin Result := 'a' end; function TB.Tag: string; begin s := 'zz'; Result := 'b' end;\n"
     "var o: TA; begin o := TB.Create; s := 'q'; s := s + o.Tag; Writeln(s) end.", 0, {"qb"}},
    {"var s: string; type TA = class a2: string; function Get: string; property P: string read Get; end;\n"
     "function TA.Get: string; begin s := 'zz'; Result := 'p' end;\n"
     "var o: TA; begin o := TA.Create; s := 'q'; s := s + o.P; Writeln(s) end.", 0, {"qp"}},
    // the routine's own text given to a method's var parameter
    {"type TC = class function Grow(var x: string): string; end;\n"
     "function TC.Grow(var x: string): string; begin x := x + '!'; Result := 'r' end;\n"
     "procedure P; var s: string; o: TC; begin o := TC.Create; s := 'q'; s := s + o.Grow(s); Writeln(s) end;\n"
     "begin P end.", 0, {"qr"}},
    // a record's field
    {"type TR = record name: string; end; var s: string; r: TR; i: Longint;\n"
     "begin r.name := 'ab'; for i := 1 to 3 do s := s + r.name; Writeln(s) end.", 0, {"ababab"}},
    // a var parameter stands for the global under another name
    {"var s: string; procedure P(var t: string); begin s := s + t; Writeln(s) end;\n"
     "begin s := 'ab'; P(s) end.", 0, {"abab"}},
    {"var s: string; procedure P(const t: string); begin s := s + t + t end;\n"
     "begin s := 'q'; P(s); Writeln(s) end.", 0, {"qqq"}},
    // a local of a routine grows the same way
    {"procedure P; var s: string; i: Longint; begin for i := 1 to 4 do s := s + IntToStr(i * i); Writeln(s) end;\n"
     "begin P end.", 0, {"14916"}},
    // a failing expression leaves the variable as it was
    {"var s: string; z: Longint; begin s := 'keep'; try s := s + 'x' + IntToStr(1 div z); except end; Writeln(s) end.",
     0, {"keep"}},
    {"var s: string; begin s := 'keep'; s := s + 'x' = 'y'; Writeln(s) end.", ETypeMismatch, {}},
    // the library's Chr and IntToStr called where their arguments lie
    {"var s, t: string; c: Char; i: Longint; begin for i := -2 to 2 do t := IntToStr(i * 7); c := Chr(300);\n"
     "s := Chr(65) + Chr(66 + i) + c; for i := 1 to 3 do s := s + IntToStr(i - 2) + Chr(i + 96); Writeln(t + s) end.",
     0, {"14AD,-1a0b1c"}},
    // other operators than + do not join the text
    {"var s: string; i: Longint; begin s := 'a'; i := 3; s := s + IntToStr(i * 2 - 1); Writeln(s) end.", 0, {"a5"}},
};

class Appends : public ::testing::TestWithParam<AppendCase> {};

TEST_P(Appends, MatchTheValueAndTheTokens) {
  const AppendCase& c = GetParam();
  RunSetup compiled;
  RunSetup tokens;
  tokens.compiled = false;
  const Outcome a = RunRecorded(c.text, compiled);
  const Outcome b = RunRecorded(c.text, tokens);
  scripttest::ExpectSameOutcome(a, b, c.text);
  EXPECT_EQ(a.code, c.code) << c.text;
  EXPECT_EQ(a.lines, c.lines) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Shapes, Appends, ::testing::ValuesIn(kAppends));

// The string limit, made small here: every way of growing a text stops at it with 32778.
TEST(StringLimit, PlusRefusesLongerResults) {
  const char* texts[] = {
      "var s: string; i: Longint; begin for i := 1 to 200 do s := s + 'x' end.",
      "var s: string; i: Longint; begin for i := 1 to 200 do s := s + Chr(65) end.",
      "var s, t: string; i: Longint; begin t := 'yy'; for i := 1 to 200 do s := s + t end.",
      "var s, t: string; i: Longint; begin t := 'yy'; for i := 1 to 200 do s := t + s end.",
      "var s: string; i, n: Longint; begin for i := 1 to 200 do begin s := s + 'x'; n := n + 1 end end.",
  };
  for (const char* text : texts) {
    scripttest::RunBothWays(text, [](TIfPasScript& e) { e.MaxStringLength = 100; }, [&](TIfPasScript& e, bool compiled) {
      EXPECT_EQ(e.GetErrorCode(), EOutOfMemory) << text << compiled;
      EXPECT_LE(GetString(GetVarLink(e.GetVariable("S"))).size(), 100u) << text << compiled;
    });
  }
}

}  // namespace

namespace {

// Appends of the values of functions that hide the global's name, or call routines that do,
// hooked and stopped at many statements; and with the hook's event writing the global while
// the function runs, where the text read before the call is the one that grows.
TEST(Appends, OfFunctionsHidingTheNameAgreeWithTheTokenWalkUnderHooks) {
  const char* texts[] = {
      "function Pad(s: string; n: Longint): string; begin Result := s; while Length(Result) < n do "
      "Result := '0' + Result end;\n"
      "var s: string; i: Longint; begin for i := 1 to 12 do s := s + Pad(IntToStr(i), 3) + ','; Writeln(s) end.",
      "var s: string; function G(k: Longint): string; var s: string; begin s := IntToStr(k); Result := s + s end;\n"
      "function F(k: Longint): string; begin Result := G(k) + '.' end;\n"
      "var i: Longint; begin for i := 1 to 6 do s := s + F(i); Writeln(s) end.",
  };
  scripttest::Comparison how;
  how.quiets = {0u, 1u, 3u, 5000u};
  how.stops = {-1, 0, 1, 2, 5, 13, 34};
  for (const char* text : texts) scripttest::ExpectTheTokenWalksResult({text, 0}, how);
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {"function Pad(s: string; n: Longint): string; begin Result := s; while Length(Result) < n do "
       "Result := '0' + Result end;\n"
       "var s: string; i: Longint; procedure OnHook; begin s := s + '#' end;\n"
       "begin for i := 1 to 5 do s := s + Pad(IntToStr(i), 3); Writeln(s) end.",
       "var s: string; i: Longint; procedure OnHook; begin s := s + '#' end;\n"
       "function F(k: Longint): string; var t: string; begin t := IntToStr(k); Result := t + t end;\n"
       "begin for i := 1 to 5 do s := s + F(i); Writeln(s) end.",
       "var s, u: string; i: Longint; procedure OnHook; begin u := u + IntToStr(Length(s)); s := s + '#' end;\n"
       "function F(k: Longint): string; var t: string; begin t := IntToStr(k); Result := t + t end;\n"
       "begin for i := 1 to 5 do s := s + 'a' + F(i) + '.'; Writeln(s); Writeln(u) end.",
       "var s, u: string; i, z: Longint; procedure OnHook; begin u := u + s; s := s + '#' end;\n"
       "function F(k: Longint): string; begin Result := IntToStr(k div z) end;\n"
       "begin s := 'w'; try s := s + F(1); except end; z := 1; s := s + F(2) + F(3); Writeln(s); Writeln(u) end."});
  // The events see the text as it stands, and the expression joins the one read before them;
  // what the events wrote meanwhile gives way to the assignment, as it would to any other.
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } events[] = {
      {"var s: string; i: Longint; procedure OnHook; begin s := s + '#' end;\n"
       "function F(k: Longint): string; var t: string; begin t := IntToStr(k); Result := t + t end;\n"
       "begin for i := 1 to 3 do s := s + F(i); Writeln(s) end.",
       {"##11##22##33#"}},
      {"var s, u: string; i: Longint; procedure OnHook; begin u := u + IntToStr(Length(s)) + ','; s := s + '#' end;\n"
       "function F(k: Longint): string; var t: string; begin t := IntToStr(k); Result := t + t end;\n"
       "begin s := 'ab'; s := s + 'c' + F(7) + '.'; Writeln(s); Writeln(u) end.",
       {"ab#c77.#", "0,2,3,4,7,8,"}},
  };
  for (const auto& c : events)
    for (const bool compiled : {true, false}) {
      RunSetup setup{.maxDepth = 1000, .stopAt = 1000000, .event = "ONHOOK"};
      setup.compiled = compiled;
      setup.tokensOnly = !compiled;
      const Outcome o = RunRecorded(c.text, setup);
      EXPECT_EQ(o.code, 0) << c.text;
      EXPECT_EQ(o.lines, c.lines) << c.text << " compiled " << compiled;
    }
}

}  // namespace
