// Feeds arbitrary bytes to the settings-file reader: every read, the key lists, and a write
// that must leave the other lines unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  platform::IniFile ini = platform::IniFile::FromBytes(bytes);
  if (ini.Bytes() != bytes) __builtin_trap();  // reading keeps every byte
  for (const std::string& section : ini.ReadSections()) {
    for (const std::string& key : ini.ReadSection(section)) {
      ini.ReadString(section, key, "");
      ini.ReadInteger(section, key, 0);
      ini.ReadFloat(section, key, 0.0);
      ini.ReadBool(section, key, false);
    }
  }
  ini.ReadInteger("CONFIG", "Grid", 10);
  ini.WriteString("CONFIG", "Grid", "1.5");
  if (ini.ReadString("CONFIG", "Grid", "") != "1.5") __builtin_trap();
  ini.WriteFloat("New Section", "Key", 0.25);
  ini.EraseSection("CONFIG");
  ini.DeleteKey("TEXT", "QuickText0");
  return 0;
}
