#pragma once
// What the program start reads before any window or settings store exists.
#include <string>
#include <string_view>
#include <vector>

// The setting BanMultiBoot of section CONFIG of the settings file (false when the file or
// the key is missing or unreadable). The file is read for this one value and closed again.
bool ReadBanMultiBoot(const std::string& iniPath);

// The command-line arguments after the program name, each made absolute against the current
// folder (a running copy that is handed the path has another current folder). Raw bytes of
// the file system, not cut.
std::vector<std::string> AbsoluteArguments(int argc, char** argv);

// The hand-over message of a later start: "PV9H", the path's length in 4 bytes
// (little-endian), then the path's bytes, whole however long.
std::string EncodeHandOver(std::string_view path);
enum class THandOverState { NeedMore, Bad, Complete };
// Reads one message from the front of `bytes`. Complete: `path` holds the path and `used`
// the message's length. Bad: not such a message, or a length beyond kMaxHandOverPath.
THandOverState DecodeHandOver(std::string_view bytes, std::string& path, size_t& used);
constexpr size_t kMaxHandOverPath = 1 << 20;

// The lines of the sticky-note file: CR LF, LF or CR end a line; a last line without an end
// counts, a final line end adds no empty line.
std::vector<std::string> SplitNoteLines(std::string_view text);
