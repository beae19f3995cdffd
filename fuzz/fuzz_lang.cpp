// Feeds arbitrary bytes to the language-file reader and looks up the ids it found.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/MessageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<tgMessageBuf>& table = MessageTable();
  ParseLanguageFile(std::string_view(reinterpret_cast<const char*>(data), size), table);
  for (const tgMessageBuf& e : table) {
    if (e.Id < 0 || e.Id > 0xFFFFFF) __builtin_trap();
    LookupMessage(e.Id);
    LookupMessagePtr(e.Id);
  }
  LookupMessage(0x90000);
  return 0;
}
