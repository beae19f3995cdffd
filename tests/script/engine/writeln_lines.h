// The scripts' Writeln in engine tests: a host procedure that collects the lines it is given
// in the Host passed as the engine's id.
#pragma once

#include <string>
#include <vector>

#include "script/engine/Engine.h"

namespace scripttest {

struct Host {
  std::vector<std::string> lines;
};

inline uint16_t WritelnProc(void*, void* id, script::TProcedure*, script::TIfList* params, script::TIfVariant*) {
  static_cast<Host*>(id)->lines.push_back(script::GetString(script::VM_Get2(params, 0)));
  return 0;
}

}  // namespace scripttest
