#pragma once
// What the program start reads before any window or settings store exists.
#include <string>
#include <vector>

// The setting BanMultiBoot of section CONFIG of the settings file (false when the file or
// the key is missing or unreadable). The file is read for this one value and closed again.
bool ReadBanMultiBoot(const std::string& iniPath);

// The command-line arguments after the program name, each made absolute against the current
// folder (a running copy that is handed the path has another current folder). Raw bytes of
// the file system, not cut.
std::vector<std::string> AbsoluteArguments(int argc, char** argv);
