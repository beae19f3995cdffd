// The hand-over message a later start sends to the running copy: any bytes on the socket.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/Startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string path;
  size_t used = 0;
  if (DecodeHandOver(bytes, path, used) == THandOverState::Complete) {
    if (used > size || path.size() + 8 != used) __builtin_trap();
    if (EncodeHandOver(path) != bytes.substr(0, used)) __builtin_trap();
  }
  return 0;
}
