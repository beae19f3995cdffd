// Calls of REAL functions whose argument expressions are read once into a program kept with the
// call site, later calls only running it: the variables the arguments read taken from their
// slots at each call with the types they have then, literals typed by the parameter they go to,
// brackets that divide EXTENDED, calls nested among the arguments, Sqrt, Abs and Pi, var
// parameters written back only after the whole run. Each program runs compiled and as the token
// walk: unhooked, hooked with stops and quiet countdowns, at every small nesting limit, under a
// script handler that changes the variables the arguments read between the calls, and under a
// host that declares globals and changes the types of the variables the arguments read from its
// hook between the calls (a program made for the old types must not run on the new ones).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"
#include "writeln_lines.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;
using scripttest::Host;
using scripttest::LoadAndRun;
using scripttest::SetCompiled;

#define KEPT_FNS                                                                                          \
  "function Sq(x: Real): Real; begin Result := x * x end;\n"                                             \
  "function Lerp(a, b, t: Real): Real; begin Result := a + (b - a) * t end;\n"                          \
  "function Dist(x1, y1, x2, y2: Real): Real; begin Result := Sqrt(Sq(x2 - x1) + Sq(y2 - y1)) end;\n" \
  "function Mix(a: Double; b: Extended; n: Longint): Extended; begin Result := a * n + b / 3 end;\n"     \
  "function Series(a: Real): Real; var s, t: Real; k: Longint;\n"                                        \
  "begin t := 1; s := 1; for k := 1 to 6 do begin t := -t * a * a / ((2 * k - 1) * (2 * k)); s := s + t end; " \
  "Result := s end;\n"

#define KEPT_INTERSECT                                                                                            \
  "function Cross(ax, ay, bx, by, cx, cy, dx, dy: Real; var px, py: Real): Boolean; var d, t: Real;\n"           \
  "begin d := (bx - ax) * (dy - cy) - (by - ay) * (dx - cx); if Abs(d) < 0.000000001 then begin Result := False; " \
  "exit end;\n"                                                                                                   \
  " t := ((cx - ax) * (dy - cy) - (cy - ay) * (dx - cx)) / d; px := ax + t * (bx - ax); py := ay + t * (by - ay);\n" \
  " Result := (t >= 0) and (t <= 1) end;\n"

const Case kKept[] = {
    // Variables of every real kind and LONGINTs read by the arguments, literals going to REAL,
    // DOUBLE, EXTENDED and LONGINT parameters, brackets that divide, signs, Pi, Sqrt and Abs.
    {KEPT_FNS "var i: Longint; r: Real; d: Double; x, tot: Extended;\n"
     "begin for i := 0 to 60 do begin r := i / 7; d := i / 3; x := i / 11;\n"
     "  tot := tot + Lerp(r, d * 0.1, (x / 3)) + Mix(0.1 + r, 0.1 + x, i mod 5) + Dist(-r, +d, x * Pi, Abs(r - 3))\n"
     "    + Sq(Sqrt(i) * 0.3) + Mix(r * 0.7, (i + 1) / 3, -i) + Series((i mod 9) / 4 - 1) end;\n"
     "Writeln(FloatToStr(tot)) end.",
     0},
    // Brackets that divide given to an EXTENDED parameter beside nested calls: the REAL and
    // DOUBLE values in them EXTENDED from the division on, what follows them not rounded.
    {KEPT_FNS "function Ext(b: Extended; k: Longint): Extended; begin Result := b * k end;\n"
     "var i: Longint; r: Real; d: Double; tot: Extended;\n"
     "begin for i := 1 to 40 do begin r := i / 7; d := r;\n"
     "  tot := tot + Ext((r / 3) * Sq(r), 2) + Ext((d / 7) + Sq(r) * 0.1, i) + Ext(-(d / 9) * d + Sq(0.5), 1)\n"
     "    + Mix(Sq(r), (r / 3) * 0.7, 2) end;\n"
     "Writeln(FloatToStr(tot)) end.",
     0},
    // Calls nested in each other's arguments, in a routine's locals (a new frame at each call of
    // the routine), its value parameters and its var parameter read by the arguments.
    {KEPT_FNS "var i: Longint; tot: Real;\n"
     "procedure Step(k: Longint; var acc: Real); var t, u: Real; e: Extended;\n"
     "begin t := (k mod 10) / 10; u := 1 - t; e := t / 3;\n"
     "  acc := acc + Dist(Lerp(0, 10, t), Lerp(5, 1, u), Lerp(3, 8, Sq(e)), Sq(Lerp(acc / 1000, 1, e))) end;\n"
     "begin for i := 0 to 80 do Step(i, tot); Writeln(FloatToStr(tot)) end.",
     0},
    // A BOOLEAN function answering through var REAL parameters of two kinds of variables, in an
    // if condition; the point read after the calls and by the next call's arguments.
    {KEPT_INTERSECT "var i, j, n: Longint; px: Real; py: Extended; sx: Real;\n"
     "begin for i := 0 to 14 do for j := 0 to 9 do\n"
     "  if Cross(i mod 13, px / 100, (i * 7) mod 17, 10, 0, j mod 11, 12, (j * 3) mod 10, px, sx) then\n"
     "  begin n := n + 1; py := py + px + sx end;\n"
     "Writeln(IntToStr(n) + ' ' + FloatToStr(py)) end.",
     0},
    // A real division by zero in an argument at the seventh call, after the site kept its program.
    {KEPT_FNS "var i: Longint; t, tot: Real;\n"
     "begin for i := 0 to 20 do begin t := i - 6; tot := tot + Lerp(1, 2, 1 / t) + Sq(t) end end.",
     EDivideByZero},
    // An integer division by zero in an argument, nested in a call.
    {KEPT_FNS "var i: Longint; tot: Real;\n"
     "begin for i := 0 to 20 do tot := tot + Sq(Lerp(i, 1, 100 div (9 - i))) end.",
     EDivideByZero},
    // A division by zero in a bracket of an EXTENDED argument, the divisor a variable's value.
    {KEPT_FNS "var i: Longint; x, tot: Extended;\n"
     "begin x := 3; for i := 0 to 20 do begin x := x - 0.5; tot := tot + Mix(i, (2 / x), i) end end.",
     EDivideByZero},
    // Infinities and NaNs carried through the arguments and compared in a BOOLEAN function's body.
    {KEPT_FNS KEPT_INTERSECT "var i, n: Longint; big, px, py, tot: Real;\n"
     "begin big := 1; for i := 0 to 40 do begin big := big * 1e30; tot := tot + Sq(big) - Sq(big * 2);\n"
     "  if Cross(big, 0, big * 2, 1, 0, Sq(big) - Sq(big), 1, 1, px, py) then n := n + 1 end;\n"
     "Writeln(IntToStr(n) + ' ' + FloatToStr(px)) end.",
     0},
    // A LONGINT argument wrapping past the top of its range, an EXTENDED one past a REAL's.
    {KEPT_FNS "var i, k: Longint; x, tot: Extended;\n"
     "begin k := 2147483600; x := 1e300; for i := 0 to 30 do begin k := k + 7; x := x * 1e10;\n"
     "  tot := tot + Mix(k * 2, x * x, k + i) / 1e300 end; Writeln(FloatToStr(tot)) end.",
     0},
    // A function whose loop runs long at every call (left to the general path after a few).
    {"function Slow(a: Real; n: Longint): Real; var k: Longint; s: Real; begin s := 0; for k := 1 to n do "
     "s := s + a / k; Result := s end;\n"
     "var i: Longint; t, tot: Real;\n"
     "begin for i := 0 to 30 do begin t := i / 4; tot := tot + Slow(t * 2, 40 + i) + Slow(t + 1, 3) end;\n"
     "Writeln(FloatToStr(tot)) end.",
     0},
    // Arguments of types the runs do not take at one call site among kept ones: a text, a BOOLEAN.
    {KEPT_FNS "var i: Longint; t, tot: Real; s: string;\n"
     "begin for i := 1 to 5 do begin t := i; tot := tot + Sq(t) + Lerp(t, Sq(t), 0.5) end; s := 'a';\n"
     "tot := tot + Lerp(Sq(i), s, 0.5) end.",
     ETypeMismatch},
};

class KeptRealCallSites : public ::testing::TestWithParam<Case> {};

TEST_P(KeptRealCallSites, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 80, .quiets = {0u, 3u, 64u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 301}});
}

INSTANTIATE_TEST_SUITE_P(Programs, KeptRealCallSites, ::testing::ValuesIn(kKept));

// Every nesting limit from a few levels to past what the programs need: a kept site whose nested
// calls meet the limit at some calls and not at others.
TEST(KeptRealCallSitesLimits, GiveTheTokenWalksResultAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kKept[0].text, kKept[2].text, kKept[3].text, kKept[4].text}, 2,
                                                    44);
}

// A script handler run at every hook call that changes the variables the arguments read, the
// var parameters' variables and the accumulating total between the statements.
TEST(KeptRealCallSitesHooked, HandlersChangingTheArgumentsVariables) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {KEPT_FNS KEPT_INTERSECT "var i, n, hooks: Longint; w, tot, px, py: Real; e: Extended;\n"
       "procedure OnHook; begin hooks := hooks + 1; w := w + 0.25; e := e - w; px := px - 1; tot := tot * 0.5 end;\n"
       "begin for i := 0 to 60 do begin w := (i mod 10) / 10;\n"
       "  tot := tot + Dist(Lerp(0, 10, w), Lerp(5, 1, e), Lerp(3, 8, 1 - w), Sq(w)) + Mix(w, e / 3, i);\n"
       "  if Cross(i mod 13, w, (i * 7) mod 17, 10, 0, px, 12, (i * 3) mod 10, px, py) then n := n + 1 end;\n"
       "Writeln(FloatToStr(tot) + ' ' + IntToStr(n) + ' ' + FloatToStr(px)) end."});
}

// A host that changes the program's tables and variables from its hook: at given hook calls a
// new global declared, or the global T (read by the arguments) given another type, which makes
// it zero of that type.
struct TRetypingHost {
  std::vector<int32_t> at;  // hook calls at which `what[k]` is done
  std::vector<const char*> what;  // "+NAME" declares NAME; else the type T is given
  int32_t calls = 0;
};
TRetypingHost* gRetyping = nullptr;

uint16_t RetypingHook(void* id, TIfPasScript* sender, int32_t position) {
  ++gRetyping->calls;
  for (size_t k = 0; k < gRetyping->at.size(); ++k) {
    if (gRetyping->at[k] != gRetyping->calls) continue;
    const std::string what = gRetyping->what[k];
    if (what[0] == '+') {
      sender->AddVariable(what.substr(1), "Longint", false);
    } else if (TIfVariant* t = sender->GetVariable("T")) {
      if (TTypeRec* type = sender->GetType(what)) ChangeType(GetVarLink(t), type);
    }
  }
  return scripttest::RecordingHook(id, sender, position);
}

scripttest::Outcome RunRetyping(const std::string& text, bool compiled, const TRetypingHost& plan, uint32_t quiet) {
  TRetypingHost retyping = plan;
  gRetyping = &retyping;
  const scripttest::Outcome o = scripttest::RunRecorded(
      text, {.compiled = compiled,
             .maxDepth = 300,
             .quiet = quiet,
             .uses = scripttest::SystemUnitWithExceptions,
             .hook = RetypingHook});
  gRetyping = nullptr;
  return o;
}

TEST(KeptRealCallSitesRetypingHost, MatchTheTokenWalk) {
  // T is assigned LONGINT values only, so that each of its types takes them; the arguments
  // round T's products by T's type (a REAL's products rounded, an EXTENDED's not, a LONGINT's
  // EXTENDED), which the total shows to the last digit.
  const std::string text = KEPT_FNS KEPT_INTERSECT
      "var i, n: Longint; t, px, py: Real; tot: Extended;\n"
      "begin for i := 0 to 150 do begin t := i mod 7 + 1;\n"
      "  tot := tot + Lerp(t * 0.1, t / 3, t * 0.3) + Dist(Lerp(0, 10, t * 0.7), t * 0.1, Sq(t * 0.3), 1 / (t + 1))\n"
      "    + Mix(t * 0.1, t * 0.1, i);\n"
      "  if Cross(t * 0.1, 0, t * 3, 10, 0, i mod 11, 12, t * 0.7, px, py) then n := n + 1 end;\n"
      "Writeln(FloatToStr(tot) + ' ' + IntToStr(n)) end.";
  const std::vector<TRetypingHost> plans = {
      {{6}, {"Extended"}},
      {{4, 9, 15}, {"Longint", "Double", "Real"}},
      {{3, 5, 7, 9, 11, 13, 15, 17, 19, 21}, {"Extended", "Real", "Longint", "Real", "Extended", "Double", "Longint",
                                              "Extended", "Real", "Longint"}},
      {{5, 8}, {"+EXTRA", "Extended"}},
      {{2, 3, 4, 30}, {"+D1", "+D2", "Longint", "+D3"}},
      {{7}, {"string"}},
  };
  // The hook asked every few statements, so that the calls between its turns run natively.
  for (const TRetypingHost& plan : plans)
    for (const uint32_t quiet : {0u, 3u, 9u, 20u, 50u}) {
      const scripttest::Outcome a = RunRetyping(text, true, plan, quiet);
      const scripttest::Outcome b = RunRetyping(text, false, plan, quiet);
      scripttest::ExpectSameOutcome(a, b, text + " at " + std::to_string(plan.at[0]) + " quiet " + std::to_string(quiet));
      // The program runs to its end but where T is made a text (its assignment then fails).
      if (std::string(plan.what.back()) != "string") EXPECT_EQ(b.code, 0) << plan.at[0] << " quiet " << quiet;
    }
}

}  // namespace
