// Loads and runs arbitrary text as a script with a host that prints: every run ends, by its
// own end, an error or the hook's stop after 10^5 statements, and never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/engine/Engine.h"

namespace {

struct Budget {
  uint32_t statements = 0;
  size_t printed = 0;
};

uint16_t AcceptUnits(void*, script::TIfPasScript* e, const std::string& name) {
  if (name == "SYSTEM")
    e->AddFunction(
        [](void*, void* id, script::TProcedure*, script::TIfList* params, script::TIfVariant*) -> uint16_t {
          static_cast<Budget*>(id)->printed += script::GetString(script::VM_Get2(params, 0)).size();
          return 0;
        },
        "procedure Writeln(s: string)", nullptr);
  return 0;
}

uint16_t StopAfterBudget(void* id, script::TIfPasScript*, int32_t) {
  return ++static_cast<Budget*>(id)->statements > 100000 ? 255 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Budget budget;
  script::TIfPasScript engine(&budget);
  engine.OnUses = AcceptUnits;
  engine.OnRunLine = StopAfterBudget;
  engine.MaxDepth = 1000;
  engine.MaxArrayLength = 100000;
  engine.SetText(text);
  if (engine.GetErrorCode() != 0) return 0;
  engine.RunScript();
  if (engine.Depth != 0 || engine.CallStack.Count() != 0 || engine.Locals) __builtin_trap();
  return 0;
}
