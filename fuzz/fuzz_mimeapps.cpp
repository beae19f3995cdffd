// The user's "mimeapps.list" as the file associations rewrite it: any bytes, whatever other
// programs left there. The rewritten list names our entry, and rewriting it again changes
// nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/FileAssociations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string once = assoc::MimeAppsList(bytes, "application/x-pelvoro-zu8", "pelvoro9.desktop");
  const std::string twice = assoc::MimeAppsList(once, "application/x-pelvoro-zu8", "pelvoro9.desktop");
  if (once.find("\napplication/x-pelvoro-zu8=pelvoro9.desktop;\n") == std::string::npos) __builtin_trap();
  if (twice != once) __builtin_trap();
  return 0;
}
