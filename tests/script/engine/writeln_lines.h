// The scripts' Writeln in engine tests: a host procedure that collects the lines it is given
// in the Host passed as the engine's id; and an IntToStr for the scripts that print numbers.
#pragma once

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"

namespace scripttest {

struct Host {
  std::vector<std::string> lines;
};

inline uint16_t WritelnProc(void*, void* id, script::TProcedure*, script::TIfList* params, script::TIfVariant*) {
  static_cast<Host*>(id)->lines.push_back(script::GetString(script::VM_Get2(params, 0)));
  return 0;
}

// IntToStr(i: Longint): string, for scripts that print numbers.
inline uint16_t IntToStrProc(void*, void*, script::TProcedure*, script::TIfList* params, script::TIfVariant* res) {
  script::SetString(res, std::to_string(script::GetInteger(script::VM_Get2(params, 0))));
  return 0;
}

// The SYSTEM unit of the engine tests that print: Writeln and IntToStr.
inline uint16_t PrintingSystemUnit(void*, script::TIfPasScript* e, const std::string& name) {
  if (name != "SYSTEM") return 0;
  e->AddFunction(WritelnProc, "procedure Writeln(s: string)", nullptr);
  e->AddFunction(IntToStrProc, "function IntToStr(i: Longint): string", nullptr);
  return 0;
}

// The SYSTEM unit of the engine tests that use the standard library: Writeln and the library.
inline uint16_t StdLibSystemUnit(void*, script::TIfPasScript* e, const std::string& name) {
  if (name != "SYSTEM") return 0;
  e->AddFunction(WritelnProc, "procedure Writeln(s: string)", nullptr);
  script::RegisterStdLib(*e);
  return 0;
}

// Loads `text` and runs it when it loaded; true when it loaded.
inline bool LoadAndRun(script::TIfPasScript& engine, const std::string& text) {
  engine.SetText(text);
  const bool loaded = engine.GetErrorCode() == 0;
  if (loaded) engine.RunScript();
  return loaded;
}

// Every compiled and kept form on, or all of them off: the plain token walk.
inline void SetCompiled(script::TIfPasScript& e, bool compiled) {
  e.CompiledStatements = compiled;
  e.CompiledExpressions = compiled;
  e.ObjectPaths = compiled;
}

// Runs `text` with every compiled form and then as the plain token walk, each time in a fresh
// engine with the standard library as SYSTEM that `setUp` adjusts first (a limit made small);
// `check` sees the engine after the run and which way it ran.
template <class SetUp, class Check>
void RunBothWays(const std::string& text, SetUp setUp, Check check) {
  for (const bool compiled : {true, false}) {
    Host host;
    script::TIfPasScript e(&host);
    SetCompiled(e, compiled);
    e.OnUses = StdLibSystemUnit;
    setUp(e);
    LoadAndRun(e, text);
    check(e, compiled);
  }
}

}  // namespace scripttest
