// Any byte sequence as a ZU8 or RA7 drawing for the open dialog's preview: the walk must
// neither crash nor hang nor read outside the bytes, whatever its lengths and counts say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "exchange/CADPanel.h"
#include "exchange/NativePreview.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static std::string home = (std::filesystem::temp_directory_path() / "pelvoro9-fuzz-preview").string();
  std::filesystem::create_directories(home);
  setenv("PELVORO9_HOME", home.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TCADPanel panel;
  panel.TitlePath = "/nonexistent-title-folder/";
  const TReport r = (size & 1) ? LoadDrawingV8Bytes(panel, bytes) : LoadDrawingV7Bytes(panel, bytes);
  // At most one notice of an unknown kind (a beep and its box).
  if (r.Messages.size() > 2) __builtin_trap();
  return 0;
}
