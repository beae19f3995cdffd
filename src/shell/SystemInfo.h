#pragma once
// The system-information box: nine lines under the labels 0x10530 to 0x10538 describing the
// machine the program runs on (its name, the system and its kernel, the toolkit, memory and
// the primary screen). The facts are gathered here from Linux; the screen comes from the
// window, which knows it.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kTxtSysInfoFirstLabel = 0x10530;  // nine labels, 0x10530 to 0x10538

struct TSystemFacts {
  std::string HostName;
  std::string SystemName;   // the distribution's name, else the kernel's system name
  std::string Kernel;       // the kernel release
  std::string Toolkit;      // the version of the widget toolkit in use
  uint64_t TotalBytes = 0;  // physical memory
  uint64_t AvailableBytes = 0;
  int32_t LoadPercent = 0;  // memory in use, percent
  int32_t ScreenWidth = 0, ScreenHeight = 0;
};

// Memory from the text of /proc/meminfo: MemTotal and MemAvailable (MemFree when the kernel
// gives no MemAvailable), in bytes, and the percentage in use. False when MemTotal is missing.
bool ParseMemInfo(std::string_view text, TSystemFacts& facts);
// The system name from the text of /etc/os-release (PRETTY_NAME, else NAME); "" without one.
std::string OsReleaseName(std::string_view text);

// This machine's facts; the screen and the toolkit are the caller's.
TSystemFacts ReadSystemFacts(int32_t screenWidth, int32_t screenHeight, std::string toolkit);

// The text of the box: the first label and two line feeds, then one line per label and value;
// memory in MByte (10^6 bytes), the screen as width "×" height " Dot" with no line feed after.
std::string SystemInfoText(const TSystemFacts& facts);
