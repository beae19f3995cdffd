// s := s + F(s) and its kin grow the text where it lies once the call is made; the hook asked
// meanwhile (inside F's statements) sees the variable as it stands, and where its events read,
// write or shorten the text, the expression still joins the text as it stood when its name
// was read, as the token walk does. The text is kept aside only once the events run script
// code or reach the variable: each program runs compiled and as the token walk, under stops,
// quiet countdowns, hook events, a host hook reaching the variable, string and nesting limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"

using namespace script;
using scripttest::Outcome;
using scripttest::RunRecorded;
using scripttest::RunSetup;
using scripttest::TokenWalkCase;

namespace {

// The growth by a function of the text itself, in the main block and in a routine, through a
// var parameter, with more parts, with a call that fails, and a callee that calls another.
const TokenWalkCase kGrowths[] = {
    {"var i: Longint; s: string;\n"
     "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
     "begin s := 'ab'; for i := 1 to 40 do s := s + Last(s); Writeln(s) end.",
     0},
    {"var i: Longint; s: string;\n"
     "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
     "begin s := 'ab'; i := 0; while i < 30 do begin s := s + Last(s); i := i + 1 end; Writeln(s) end.",
     0},
    {"function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
     "procedure Grow(var t: string; n: Longint); var i: Longint; begin for i := 1 to n do t := t + Last(t) end;\n"
     "var s: string; begin s := 'xy'; Grow(s, 25); Writeln(s) end.",
     0},
    {"function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
     "function Make(n: Longint): string; var i: Longint; s: string;\n"
     "begin s := 'pq'; for i := 1 to n do s := s + Last(s); Result := s end;\n"
     "begin Writeln(Make(33)) end.",
     0},
    {"var i: Longint; s: string;\n"
     "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
     "function Tail(x: string): string; begin Result := Last(x) + Copy(x, 1, 1) end;\n"
     "begin s := 'ab'; for i := 1 to 20 do s := s + Tail(s) + '.'; Writeln(s) end.",
     0},
    {"var i, z: Longint; s: string;\n"
     "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) + IntToStr(10 div z) end;\n"
     "begin s := 'ab'; z := 1; for i := 1 to 30 do begin if i = 17 then z := 0; s := s + Last(s) end; Writeln(s) end.",
     32771},
    {"var i, z: Longint; s: string;\n"
     "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) + IntToStr(10 div z) end;\n"
     "begin s := 'ab'; z := 1; for i := 1 to 30 do begin if i = 17 then z := 0;\n"
     "try s := s + Last(s); except end; if i = 17 then s := s + '!' end; Writeln(s) end.",
     0},
    // A callee that writes its parameter, one given the text twice, one given it last of two.
    {"var i: Longint; s: string;\n"
     "function Last(x: string): string; begin x := x + '.'; Result := Copy(x, Length(x) - 1, 1) end;\n"
     "begin s := 'ab'; for i := 1 to 30 do s := s + Last(s); Writeln(s) end.",
     0},
    {"var i: Longint; s: string;\n"
     "function Both(x, y: string): string; begin Result := Copy(x, 1, 1) + Copy(y, Length(y), 1) end;\n"
     "begin s := 'ab'; for i := 1 to 30 do s := s + Both(s, s); Writeln(s) end.",
     0},
    // The text also bound by reference ahead of the last argument: a const and a var parameter
    // reading it while the body runs, and a var parameter naming it under another name.
    {"var i: Longint; s: string;\n"
     "function Both(const x: string; y: string): string; begin Result := Copy(x, 1, 1) + Copy(y, Length(y), 1) end;\n"
     "begin s := 'ab'; for i := 1 to 30 do if i > 0 then s := s + Both(s, s); Writeln(s) end.",
     0},
    {"var i: Longint; s: string;\n"
     "function Both(var x: string; y: string): string; begin Result := Copy(x, Length(x), 1) + Copy(y, 1, 1) end;\n"
     "begin s := 'ab'; for i := 1 to 30 do if i > 0 then s := s + Both(s, s); Writeln(s) end.",
     0},
    {"var i: Longint; s: string;\n"
     "function Both(var x: string; y: string): string; begin Result := Copy(x, Length(x), 1) + Copy(y, 1, 1) end;\n"
     "procedure Grow(var t: string); var i: Longint; begin for i := 1 to 20 do if i > 0 then t := t + Both(t, s) end;\n"
     "begin s := 'cd'; Grow(s); Writeln(s) end.",
     0},
    {"var i: Longint; s: string;\n"
     "function At(k: Longint; x: string): string; begin Result := Copy(x, k, 1) end;\n"
     "begin s := 'abc'; for i := 1 to 30 do s := s + At(i, s); Writeln(s) end.",
     0},
    {"var i: Longint; s, t: string;\n"
     "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
     "begin s := 'ab'; for i := 1 to 30 do begin t := Last(s); s := s + t + Last(s) end; Writeln(s + t) end.",
     0},
};

TEST(PendingAppendHooks, GrowthByAFunctionOfTheTextMatchesTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::Comparison how;
  how.quiets = {0u, 1u, 2u, 3u, 7u, 40u, 76u, 5000u};
  how.stops = {-1, 0, 1, 2, 3, 5, 8, 13, 34, 55, 89, 144};
  for (const TokenWalkCase& c : kGrowths) scripttest::ExpectTheTokenWalksResult(c, how);
}

// OnHook, run at every call of the hook, reads the text (its length, its last character),
// writes it (grows it, gives it a new value) or shortens it; the growth joins the text as it
// stood before the events, whatever they did to the variable.
const char* const kEventPrograms[] = {
    "var i: Longint; s: string; procedure OnHook; begin Writeln(IntToStr(Length(s))) end;\n"
    "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
    "begin s := 'ab'; for i := 1 to 30 do s := s + Last(s); Writeln(s) end.",
    "var i: Longint; s: string; procedure OnHook; begin if s <> '' then Writeln(s[Length(s)]) end;\n"
    "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
    "begin s := 'ab'; for i := 1 to 30 do s := s + Last(s); Writeln(s) end.",
    "var i: Longint; s: string; procedure OnHook; begin s := s + '#' end;\n"
    "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
    "begin s := 'ab'; for i := 1 to 30 do s := s + Last(s); Writeln(s) end.",
    "var i: Longint; s: string; procedure OnHook; begin s := 'new' end;\n"
    "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
    "begin s := 'ab'; for i := 1 to 30 do s := s + Last(s); Writeln(s) end.",
    "var i: Longint; s: string; procedure OnHook; begin Delete(s, 1, 1) end;\n"
    "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
    "begin s := 'abcdef'; for i := 1 to 30 do s := s + Last(s); Writeln(s) end.",
    "var i: Longint; s: string; procedure OnHook; begin s := Copy(s, 1, Length(s) div 2) end;\n"
    "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
    "begin s := 'abcdef'; for i := 1 to 30 do s := s + Last(s); Writeln(s) end.",
    "var i: Longint; s: string; procedure OnHook; begin if Length(s) > 3 then s[2] := '*'; Writeln(s) end;\n"
    "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
    "begin s := 'abc'; for i := 1 to 20 do s := s + Last(s); Writeln(s) end.",
    // The events read and write the text while it grows in a routine, through a var parameter.
    "var s, u: string; procedure OnHook; begin u := u + IntToStr(Length(s)) + ','; s := s + '#' end;\n"
    "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
    "procedure Grow(var t: string; n: Longint); var i: Longint; begin for i := 1 to n do t := t + Last(t) end;\n"
    "begin s := 'xy'; Grow(s, 20); Writeln(s); Writeln(u) end.",
    // A callee of several statements: the hook is asked more than once during one growth.
    "var i: Longint; s, u: string; procedure OnHook; begin u := u + Copy(s, Length(s), 1); s := s + '-' end;\n"
    "function Last(x: string): string; var c: string; begin c := Copy(x, Length(x), 1); c := c + '.'; "
    "Result := c end;\n"
    "begin s := 'ab'; for i := 1 to 15 do s := s + Last(s) + '|'; Writeln(s); Writeln(u) end.",
    // The event grows a text of its own the same way while the program's is pending.
    "var i: Longint; s, t: string;\n"
    "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
    "procedure OnHook; begin t := t + Last(s); s := s + '+' end;\n"
    "begin s := 'ab'; t := 'T'; for i := 1 to 20 do s := s + Last(s); Writeln(s); Writeln(t) end.",
    // The text lent to a callee that calls another with it, and to a callee given it last.
    "var i: Longint; s, u: string; procedure OnHook; begin u := u + IntToStr(Length(s)); s := s + '~' end;\n"
    "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
    "function Tail(x: string): string; var c: string; begin c := Last(x); Result := c + Copy(x, 1, 1) end;\n"
    "begin s := 'ab'; for i := 1 to 15 do s := s + Tail(s); Writeln(s); Writeln(u) end.",
    "var i: Longint; s, u: string; procedure OnHook; begin u := u + Copy(s, 1, 2); Delete(s, 1, 1) end;\n"
    "function At(k: Longint; x: string): string; var c: string; begin c := Copy(x, k, 1); Result := c end;\n"
    "begin s := 'abcdef'; for i := 1 to 15 do begin u := u + At(i, s); s := s + At(1, s) end; Writeln(s); Writeln(u) end.",
};

TEST(PendingAppendHooks, EventsThatReadWriteOrShortenTheTextSeeWhatTheTokenWalkShows) {
  for (const char* text : kEventPrograms) {
    for (const uint32_t quiet : {0u, 1u, 2u, 3u, 5u, 7u, 50u, 76u}) {
      for (const int32_t stopAt : {1000000, 1, 4, 9, 30}) {
        RunSetup s{.maxDepth = 1000, .stopAt = stopAt, .quiet = quiet, .event = "ONHOOK"};
        const Outcome a = RunRecorded(text, s);
        s.compiled = false;
        s.tokensOnly = true;
        const Outcome b = RunRecorded(text, s);
        scripttest::ExpectSameOutcome(a, b, std::string(text) + " quiet " + std::to_string(quiet) + " stop " +
                                                std::to_string(stopAt));
      }
    }
  }
}

// A host hook that reaches the global S through GetVariable, not through script code: it
// records the text's length and, as `mode` says, leaves it, grows it or shortens it.
struct HostReach {
  int mode = 0;  // 0 read, 1 grow, 2 shorten, 3 give a new value
  uint32_t quiet = 0;
  std::vector<std::string> seen;
};
HostReach* gReach = nullptr;

uint16_t ReachingHook(void*, TIfPasScript* sender, int32_t) {
  if (gReach->quiet) sender->RunLineQuiet.store(gReach->quiet);
  TIfVariant* v = GetVarLink(sender->GetVariable("S"));
  if (!v || !v->VType || v->VType->Kind != CSV_String) return 0;
  gReach->seen.push_back(v->Str);
  if (gReach->mode == 1) v->Str += '#';
  else if (gReach->mode == 2) v->Str.resize(v->Str.size() / 2);
  else if (gReach->mode == 3) v->Str = "host";
  return 0;
}

TEST(PendingAppendHooks, AHostHookReachingTheVariableSeesWhatTheTokenWalkShows) {
  const char* const texts[] = {
      "var i: Longint; s: string;\n"
      "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
      "begin s := 'abcd'; for i := 1 to 30 do s := s + Last(s); Writeln(s) end.",
      "var i: Longint; s: string;\n"
      "function Last(x: string): string; var c: string; begin c := Copy(x, Length(x), 1); Result := c + '.' end;\n"
      "begin s := 'abcd'; for i := 1 to 20 do s := s + Last(s) + ','; Writeln(s) end.",
  };
  for (const char* text : texts)
    for (const int mode : {0, 1, 2, 3})
      for (const uint32_t quiet : {0u, 1u, 3u, 7u, 76u}) {
        Outcome got[2];
        std::vector<std::string> seen[2];
        for (const bool compiled : {true, false}) {
          scripttest::Host host;
          TIfPasScript e(&host);
          scripttest::SetCompiled(e, compiled);
          e.OnUses = scripttest::StdLibSystemUnit;
          HostReach reach{mode, quiet, {}};
          gReach = &reach;
          e.OnRunLine = ReachingHook;
          scripttest::LoadAndRun(e, text);
          gReach = nullptr;
          got[compiled].code = e.GetErrorCode();
          got[compiled].lines = host.lines;
          seen[compiled] = reach.seen;
        }
        const std::string where = std::string(text) + " mode " + std::to_string(mode) + " quiet " + std::to_string(quiet);
        EXPECT_EQ(got[1].code, got[0].code) << where;
        EXPECT_EQ(got[1].lines, got[0].lines) << where;
        EXPECT_EQ(seen[1], seen[0]) << where;
      }
}

TEST(PendingAppendHooks, GrowthByAFunctionOfTheTextStopsAtTheStringLimitAsTheTokenWalkDoes) {
  const char* const texts[] = {
      "var i: Longint; s: string;\n"
      "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
      "begin s := 'ab'; for i := 1 to 60 do s := s + Last(s) end.",
      "var i: Longint; s: string;\n"
      "function Two(x: string): string; begin Result := Copy(x, Length(x) - 1, 2) end;\n"
      "begin s := 'ab'; for i := 1 to 60 do s := s + Two(s) + '.' end.",
      "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
      "procedure Grow(var t: string); var i: Longint; begin for i := 1 to 60 do t := t + Last(t) end;\n"
      "var s: string; begin s := 'xy'; Grow(s) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 10, 31, 32, 33, 61, 62, 63, 100});
}

TEST(PendingAppendHooks, GrowthByAFunctionOfTheTextMeetsNestingLimitsAsTheTokenWalkDoes) {
  const char* const texts[] = {
      "var i: Longint; s: string;\n"
      "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
      "begin s := 'ab'; for i := 1 to 12 do s := s + Last(s); Writeln(s) end.",
      "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
      "function Make(d: Longint): string; var i: Longint; s: string;\n"
      "begin s := 'pq'; if d > 0 then s := s + Make(d - 1); for i := 1 to 5 do s := s + Last(s); Result := s end;\n"
      "begin Writeln(Make(6)) end.",
  };
  for (const char* text : texts) {
    scripttest::ExpectTheTokenWalksResultAtSmallLimits(text);
    scripttest::ExpectTheTokenWalksResultAtEveryLimit({text}, 2, 24);
  }
  for (const char* text : kEventPrograms)
    for (const int32_t limit : {3, 4, 5, 6, 8}) {
      RunSetup s{.maxDepth = limit, .stopAt = 1000000, .quiet = 2, .event = "ONHOOK"};
      const Outcome a = RunRecorded(text, s);
      s.compiled = false;
      s.tokensOnly = true;
      const Outcome b = RunRecorded(text, s);
      scripttest::ExpectSameOutcome(a, b, std::string(text) + " limit " + std::to_string(limit));
    }
}

}  // namespace
