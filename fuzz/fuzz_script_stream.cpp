// Feeds arbitrary bytes to the precompiled token stream reader: it reads within the bytes it
// was given, and what it accepted writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/engine/Tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  script::TIfPascalParser p;
  bool ok = p.SetData(bytes);
  if (ok) {
    std::string again;
    p.GetData(again);
    if (again != bytes) __builtin_trap();
  }
  p.SetCurrTokenPos(0);
  for (int i = 0; i < 4 && p.CurrTokenID() != script::CSTI_EOF; ++i) p.Next();
  (void)p.GetToken();
  (void)p.GetCurrTokenPos();
  return 0;
}
