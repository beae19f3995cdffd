// Any byte sequence as an NC program: reading must neither crash nor hang, and the drawing it
// leaves is sound whatever the numbers (huge, tiny, missing) of its blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "docwindow/MDIChild.h"
#include "exchange/NcReader.h"
#include "SoundDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The program folder must not be the fuzzer's working folder.
  static std::string home = (std::filesystem::temp_directory_path() / "pelvoro9-fuzz-nc").string();
  std::filesystem::create_directories(home);
  setenv("PELVORO9_HOME", home.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMDIChild* w = new TMDIChild();
  w->ResetDocument();
  if (!ReadNcText(*w, std::string_view(reinterpret_cast<const char*>(data), size))) __builtin_trap();
  RequireSoundDocument(*w, "reading an NC program");
  return 0;
}
