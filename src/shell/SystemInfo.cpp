/*
 * Gathers the facts about the machine and lays them out as the text of a box. ReadSystemFacts
 * fills a TSystemFacts from system calls and two small system files, whose texts go through
 * ParseMemInfo and OsReleaseName; these two take plain text and so need no real file.
 * SystemInfoText then formats the struct alone. A source that fails leaves its field at the
 * default, so the box still appears.
 */
#include "shell/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <fstream>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The value of "Key:   1234 kB" in kibibytes; false when the line does not hold a number.
bool KibValue(std::string_view value, uint64_t& out) {
  // from_chars does not skip leading blanks, so they must go first; it stops by itself before "
  // kB".
  value = Trim(value);
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
  return ec == std::errc() && end != value.data();
}

// A small text of the system (/proc and /etc): these report a size of 0 and are read to
// their end, at most 64 KiB.
std::string SmallFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char buffer[4096];
  // The last, short read puts the stream in a failed state but gcount still holds its bytes, so
  // they are appended before the loop tests again.
  while (in && text.size() < (1u << 16)) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, size_t(in.gcount()));
  }
  return text;
}

}  // namespace

bool ParseMemInfo(std::string_view text, TSystemFacts& facts) {
  uint64_t total = 0, available = 0, free = 0;
  bool haveTotal = false, haveAvailable = false;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    const std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, colon), value = line.substr(colon + 1);
    if (key == "MemTotal") haveTotal = KibValue(value, total);
    else if (key == "MemAvailable") haveAvailable = KibValue(value, available);
    else if (key == "MemFree") KibValue(value, free);
  }
  // Leaves before anything is stored, so facts stays unchanged on failure, and a zero total never
  // reaches the division.
  if (!haveTotal || total == 0) return false;
  if (!haveAvailable) available = free;
  // Keeps the unsigned subtraction below from wrapping. With 8000 total and 3000 available the
  // load is (500000 + 4000) / 8000 = 63.
  available = std::min(available, total);
  facts.TotalBytes = total * 1024;
  facts.AvailableBytes = available * 1024;
  // Whole percent in use, rounded as the system's own figure is.
  facts.LoadPercent = int32_t(((total - available) * 100 + total / 2) / total);
  return true;
}

std::string OsReleaseName(std::string_view text) {
  std::string name;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = Trim(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    std::string_view value = line.substr(eq + 1);
    // The length test keeps a lone quote from counting as both ends of a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // PRETTY_NAME wins wherever it stands; NAME is just remembered until the end of the text.
    if (key == "PRETTY_NAME" && !value.empty()) return std::string(value);
    if (key == "NAME" && name.empty()) name = value;
  }
  return name;
}

TSystemFacts ReadSystemFacts(int32_t screenWidth, int32_t screenHeight, std::string toolkit) {
  TSystemFacts f;
  char host[256] = {};
  // One byte less than the zeroed buffer is offered, so the name stays terminated even when cut.
  if (gethostname(host, sizeof host - 1) == 0) f.HostName = host;
  struct utsname u {};
  if (uname(&u) == 0) {
    f.SystemName = u.sysname;
    f.Kernel = u.release;
  }
  // Replaces the kernel's name from uname, which remains when the file gives none.
  if (std::string os = OsReleaseName(SmallFile("/etc/os-release")); !os.empty()) f.SystemName = os;
  // The result can be ignored: on failure the memory figures stay 0.
  ParseMemInfo(SmallFile("/proc/meminfo"), f);
  f.Toolkit = std::move(toolkit);
  f.ScreenWidth = screenWidth;
  f.ScreenHeight = screenHeight;
  return f;
}

std::string SystemInfoText(const TSystemFacts& f) {
  auto label = [](int i) { return LookupMessage(kTxtSysInfoFirstLabel + i); };
  // What the system reports is UTF-8; the program's texts are CP932.
  auto text = [](const std::string& s) { return platform::Utf8ToCp932(s); };
  const std::string toolkit = f.Toolkit.empty() ? platform::FormatReal(GetComctlVersion() * 0.01) : f.Toolkit;
  std::string out;
  out += label(0) + "\n\n";
  out += label(1) + text(f.HostName) + "\n";
  out += label(2) + text(f.SystemName) + "\n";
  out += label(3) + text(f.Kernel) + "\n";
  out += label(4) + text(toolkit) + "\n";
  // Integer division drops the fraction: 1999999999 bytes show as 1999.
  out += label(5) + std::to_string(f.TotalBytes / 1000000) + " MByte\n";
  out += label(6) + std::to_string(f.AvailableBytes / 1000000) + " MByte\n";
  out += label(7) + std::to_string(f.LoadPercent) + " %\n";
  out += label(8) + std::to_string(f.ScreenWidth) + platform::Utf8ToCp932("×") + std::to_string(f.ScreenHeight) +
         " Dot";
  return out;
}
