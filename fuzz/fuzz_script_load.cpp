// Loads arbitrary text as a script: loading either succeeds or records one error at a
// position inside the text, and running afterwards never fails silently or crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/engine/Engine.h"

namespace {
uint16_t AcceptUnits(void*, script::TIfPasScript*, const std::string&) { return 0; }
// Scripts now run: an endless loop ends after this many statements.
uint16_t StopAfterBudget(void* id, script::TIfPasScript*, int32_t) {
  return ++*static_cast<uint32_t*>(id) > 100000 ? 255 : 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  uint32_t statements = 0;
  script::TIfPasScript engine(&statements);
  engine.OnUses = AcceptUnits;
  engine.OnRunLine = StopAfterBudget;
  engine.MaxDepth = 1000;
  engine.SetText(text);
  if (engine.GetErrorCode() != 0) {
    if (engine.MainPos != -1) __builtin_trap();
    if (engine.GetErrorPos() < 0 || static_cast<size_t>(engine.GetErrorPos()) > size) __builtin_trap();
  }
  if (engine.GetErrorCode() == 0) engine.RunScript();
  std::string stream;
  engine.GetPData(stream);
  engine.SetPData(stream);
  return 0;
}
