// Runs of one script with compiled statement lists and with every list read from the tokens,
// under a hook that records the position and Depth of every call (and stops the run at its
// n-th call or asks to be skipped for a number of statements), and what both must agree on.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"
#include "writeln_lines.h"

namespace scripttest {

struct Outcome {
  uint16_t code = 0;
  int32_t position = -1;
  std::vector<std::string> lines;
  std::vector<std::string> variables;
  std::vector<int32_t> hooked;  // position and Depth of every hook call
  int32_t depthAfter = 0;
  bool loaded = false;
};

struct HookLog {
  int32_t stopAt = 0;  // answer stopCode at this call (0: never)
  uint16_t stopCode = 255;
  uint32_t quiet = 0;  // ask to be skipped for this many statements after each call
  int32_t calls = 0;
  std::vector<int32_t> positions;
  // A script procedure run at every call, as the script window's events run the handlers a
  // script set (its statements call the hook again, which then only records); an error it ends
  // with is the answer, as the window answers it.
  std::string event;
  bool inEvent = false;
};
inline HookLog* gHook = nullptr;

inline uint16_t RecordingHook(void*, script::TIfPasScript* sender, int32_t position) {
  gHook->positions.push_back(position);
  gHook->positions.push_back(sender->Depth);
  if (gHook->quiet) sender->RunLineQuiet.store(gHook->quiet);
  if (!gHook->event.empty() && !gHook->inEvent && sender->GetErrorCode() == 0) {
    const int32_t index = sender->FindProcedure(gHook->event);
    if (index >= 0) {
      gHook->inEvent = true;
      script::TIfList* params = script::VM_Create();
      script::DestroyCajVariant(
          sender->RunScriptProc(script::PM_Get(sender->Procedures, static_cast<uint32_t>(index)), params));
      script::VM_Destroy(params);
      gHook->inEvent = false;
      if (const uint16_t left = sender->GetErrorCode()) return left;
    }
  }
  return ++gHook->calls == gHook->stopAt ? gHook->stopCode : 0;
}

// A variable's value as text; strings quoted so that an empty one shows.
inline std::string ValueText(script::TIfVariant* v) {
  using namespace script;
  const uint16_t k = v && v->VType ? v->VType->Kind : CSV_NONE;
  char buf[64];
  if (k >= CSV_UByte && k <= CSV_SInt32) return std::to_string(GetInteger(v));
  if (k >= CSV_Real && k <= CSV_Comp) {
    std::snprintf(buf, sizeof buf, "%.21Lg", GetReal(v));
    return buf;
  }
  if (k == CSV_String || k == CSV_Char) return "'" + GetString(v) + "'";
  if (k == CSV_Bool) return v->V.tbool ? "T" : "F";
  return "?";
}

struct RunSetup {
  bool compiled = true;
  bool hooked = true;
  int32_t maxDepth = 2147483647;
  int32_t stopAt = 0;
  uint16_t stopCode = 255;
  uint32_t quiet = 0;
  std::string event;  // HookLog's event procedure
  script::TIfPasOnUses uses = StdLibSystemUnit;
  // The hook a hooked run asks; a host's own (one that also acts on the engine) ends by
  // answering through RecordingHook, so that its calls are recorded the same way.
  script::TIfPasOnRunLine hook = RecordingHook;
  // Kept for callers that say it outright: a run that is not compiled is the plain token walk
  // anyway, every compiled and kept form off (statement lists, expressions, object paths).
  bool tokensOnly = false;
};

inline Outcome RunRecorded(const std::string& text, const RunSetup& s) {
  Host host;
  script::TIfPasScript engine(&host);
  const bool compiled = s.compiled && !s.tokensOnly;
  SetCompiled(engine, compiled);
  HookLog log;
  log.stopAt = s.stopAt;
  log.stopCode = s.stopCode;
  log.quiet = s.quiet;
  log.event = s.event;
  gHook = &log;
  if (s.hooked) engine.OnRunLine = s.hook;
  engine.OnUses = s.uses;
  engine.MaxDepth = s.maxDepth;
  Outcome o;
  o.loaded = LoadAndRun(engine, text);
  o.code = engine.GetErrorCode();
  o.position = engine.GetErrorPos();
  o.lines = host.lines;
  o.depthAfter = engine.Depth;
  for (uint32_t i = 0; i < script::VM_Count(engine.Variables); ++i)
    o.variables.push_back(script::VM_GetName(engine.Variables, i) + "=" +
                          ValueText(script::VM_Get2(engine.Variables, i)));
  o.hooked = log.positions;
  gHook = nullptr;
  return o;
}

inline void ExpectSameOutcome(const Outcome& a, const Outcome& b, const std::string& where) {
  ASSERT_TRUE(a.loaded && b.loaded) << where;
  EXPECT_EQ(a.code, b.code) << where;
  EXPECT_EQ(a.position, b.position) << where;
  EXPECT_EQ(a.lines, b.lines) << where;
  EXPECT_EQ(a.variables, b.variables) << where;
  EXPECT_EQ(a.hooked, b.hooked) << where;
  EXPECT_EQ(a.depthAfter, b.depthAfter) << where;
}

// Writeln, the standard library and the exception functions.
inline uint16_t SystemUnitWithExceptions(void* id, script::TIfPasScript* e, const std::string& name) {
  if (name != "SYSTEM") return 0;
  StdLibSystemUnit(id, e, name);
  script::RegisterExceptionLib(*e);
  return 0;
}

// Writeln, the standard library, the exception functions and the StringList class.
inline uint16_t SystemUnitWithStringList(void* id, script::TIfPasScript* e, const std::string& name) {
  if (name != "SYSTEM") return 0;
  SystemUnitWithExceptions(id, e, name);
  script::RegisterStringList(*e);
  return 0;
}

// A program run compiled and as the token walk under one setup: the same outcome, the setup named
// where they differ.
inline void ExpectTheTokenWalksOutcome(const std::string& text, RunSetup s) {
  const std::string where = text + "\n depth " + std::to_string(s.maxDepth) + " stop at " + std::to_string(s.stopAt) +
                            " code " + std::to_string(s.stopCode) + " quiet " + std::to_string(s.quiet) +
                            (s.hooked ? "" : " no hook") + (s.event.empty() ? "" : " event " + s.event);
  s.compiled = true;
  const Outcome a = RunRecorded(text, s);
  s.compiled = false;
  s.tokensOnly = true;
  const Outcome b = RunRecorded(text, s);
  ExpectSameOutcome(a, b, where);
}

// A program of a table and the error code the token walk ends it with.
struct TokenWalkCase {
  const char* text;
  uint16_t code;
};

// How a table's programs are run both ways: each stop of `stops` (-1 without a hook, 0 hooked
// and never stopped, n stopped at the hook's n-th call), each with the hook asked at every
// statement and, for the hooked runs, with it letting the engine skip each count of `quiets`.
struct Comparison {
  int32_t maxDepth = 200;
  std::vector<uint32_t> quiets{0};
  std::vector<int32_t> stops{-1, 0, 1, 2, 3, 5, 8, 13};
  script::TIfPasOnUses uses = SystemUnitWithExceptions;
};

// The compiled run gives the token walk's lines, error and position, variables, hook calls
// and Depth; where nothing stops it and `code` is given, the token walk ends with it.
inline void CompareBothWays(const char* text, const Comparison& how, const uint16_t* code) {
  for (const uint32_t quiet : how.quiets) {
    for (const int32_t stopAt : how.stops) {
      if (quiet && stopAt < 0) continue;
      RunSetup compiled{.hooked = stopAt >= 0, .maxDepth = how.maxDepth, .stopAt = stopAt > 0 ? stopAt : 0,
                        .quiet = quiet, .uses = how.uses};
      RunSetup tokens = compiled;
      tokens.compiled = false;
      tokens.tokensOnly = true;
      const Outcome a = RunRecorded(text, compiled);
      const Outcome b = RunRecorded(text, tokens);
      ExpectSameOutcome(a, b, std::string(text) + " limit " + std::to_string(how.maxDepth) + " stop at " +
                                  std::to_string(stopAt) + " quiet " + std::to_string(quiet));
      if (code && stopAt <= 0) EXPECT_EQ(b.code, *code) << text;
    }
  }
}

inline void ExpectTheTokenWalksResult(const TokenWalkCase& c, const Comparison& how) {
  CompareBothWays(c.text, how, &c.code);
}

// The same at each nesting limit of `limits`, where a run may end anywhere on the limit.
inline void ExpectTheTokenWalksResultAtLimits(const char* text, const std::vector<int32_t>& limits, Comparison how) {
  for (const int32_t limit : limits) {
    how.maxDepth = limit;
    CompareBothWays(text, how, nullptr);
  }
}

// The runs the tables of loop passes over records and elements compare: a nesting limit well
// above the programs' own, stops at many calls, quiet countdowns short and long.
inline const Comparison kLoopPassRuns{.maxDepth = 60,
                                      .quiets = {0u, 4u, 64u, 5000u},
                                      .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 150, 700}};

// The runs the tables of methods calling methods compare, and their small nesting limits,
// where the callee's block is one level below the statement that calls it.
inline const Comparison kMethodCallRuns{.maxDepth = 200,
                                        .quiets = {0u, 2u, 7u, 5000u},
                                        .stops = {-1, 0, 1, 2, 3, 4, 5, 7, 13, 40, 301}};
inline void ExpectTheTokenWalksResultAtSmallLimits(const char* text) {
  ExpectTheTokenWalksResultAtLimits(text, {2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, {.quiets = {0u, 5000u}, .stops = {-1, 0, 3}});
}

// Every case of a table unhooked, and hooked with stops at many calls under several quiet
// countdowns (none, short ones, one longer than the programs).
template <size_t N>
inline void ExpectTheTokenWalksResultsUnderStopsAndCountdowns(const TokenWalkCase (&cases)[N]) {
  Comparison how;
  how.quiets = {0, 1, 3, 40, 5000};
  how.stops = {-1, 0, 1, 2, 5, 13, 34, 89, 233};
  for (const TokenWalkCase& c : cases) ExpectTheTokenWalksResult(c, how);
}

// Each program at every nesting limit from `from` to `to`, where the compiled paths' margins
// meet the limit at different statements: unhooked, hooked and stopped early, with no quiet
// countdown and a long one.
inline void ExpectTheTokenWalksResultAtEveryLimit(std::initializer_list<const char*> texts, int32_t from, int32_t to) {
  std::vector<int32_t> limits;
  for (int32_t d = from; d <= to; ++d) limits.push_back(d);
  Comparison how;
  how.stops = {-1, 0, 7};
  how.quiets = {0, 5000};
  for (const char* text : texts) ExpectTheTokenWalksResultAtLimits(text, limits, how);
}

// The sweep for a recursion over compiled loops: every second nesting limit from 20 to 110,
// unhooked, hooked, and stopped at the 40th call, with no quiet countdown and a long one.
inline void ExpectTheTokenWalksResultAcrossDeepLimits(const char* text, Comparison how) {
  how.quiets = {0u, 5000u};
  how.stops = {-1, 0, 40};
  std::vector<int32_t> limits;
  for (int32_t limit = 20; limit <= 110; limit += 2) limits.push_back(limit);
  ExpectTheTokenWalksResultAtLimits(text, limits, how);
}

// Programs whose procedure OnHook the hook runs at every call (it may free, replace or nil the
// objects the compiled passes hold), with several quiet countdowns: the same outcome both ways.
inline void ExpectTheTokenWalksResultUnderHookEvents(std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    for (const uint32_t quiet : {0u, 3u, 7u, 50u}) {
      RunSetup s{.maxDepth = 1000, .stopAt = 1000000, .quiet = quiet, .event = "ONHOOK"};
      const Outcome a = RunRecorded(text, s);
      s.compiled = false;
      s.tokensOnly = true;
      const Outcome b = RunRecorded(text, s);
      ExpectSameOutcome(a, b, std::string(text) + " quiet " + std::to_string(quiet));
    }
  }
}

// What a run under a small string limit ends with: its error, where, and every global's value;
// compiled or as the token walk, with or without a hook that asks to be skipped.
struct TLimitOutcome {
  uint16_t code = 0;
  int32_t position = -1;
  std::vector<std::string> variables;
};

inline TLimitOutcome RunWithStringLimit(const std::string& text, int32_t limit, bool compiled, bool hooked = false,
                                        script::TIfPasOnUses uses = StdLibSystemUnit) {
  Host host;
  script::TIfPasScript e(&host);
  SetCompiled(e, compiled);
  e.OnUses = uses;
  e.MaxStringLength = limit;
  HookLog log;
  log.quiet = 5000;
  if (hooked) {
    gHook = &log;
    e.OnRunLine = RecordingHook;
  }
  LoadAndRun(e, text);
  gHook = nullptr;
  TLimitOutcome o;
  o.code = e.GetErrorCode();
  o.position = e.GetErrorPos();
  for (uint32_t k = 0; k < script::VM_Count(e.Variables); ++k)
    o.variables.push_back(script::VM_GetName(e.Variables, k) + "=" + ValueText(script::VM_Get2(e.Variables, k)));
  return o;
}

// Each program compiled and as the token walk at each string limit, unhooked and hooked: the
// same error, position and globals.
template <size_t N>
inline void ExpectTheTokenWalksResultAtStringLimits(const char* const (&texts)[N], std::initializer_list<int32_t> limits,
                                                   script::TIfPasOnUses uses = StdLibSystemUnit) {
  for (const char* text : texts)
    for (const int32_t limit : limits)
      for (const bool hooked : {false, true}) {
        const TLimitOutcome a = RunWithStringLimit(text, limit, true, hooked, uses);
        const TLimitOutcome b = RunWithStringLimit(text, limit, false, hooked, uses);
        EXPECT_EQ(a.code, b.code) << text << " limit " << limit;
        EXPECT_EQ(a.position, b.position) << text << " limit " << limit;
        EXPECT_EQ(a.variables, b.variables) << text << " limit " << limit;
      }
}

}  // namespace scripttest
