#include "shell/Startup.h"

#include <filesystem>
#include <system_error>

#include "platform/IniFile.h"

bool ReadBanMultiBoot(const std::string& iniPath) {
  platform::IniFile ini(iniPath);
  return ini.ReadBool("CONFIG", "BanMultiBoot", false);
}

std::vector<std::string> AbsoluteArguments(int argc, char** argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(p, ec);
    out.push_back(ec ? p.string() : abs.lexically_normal().string());
  }
  return out;
}
