// The sticky-note file "Fusen.txt": any bytes split into lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/Startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t total = 0;
  for (const auto& line : SplitNoteLines(bytes)) total += line.size();
  if (total > size) __builtin_trap();
  return 0;
}
