#include "shell/qt/SessionBus.h"

#include <QAccessible>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool IsSocket(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The bus library runs the launcher from the folder it was installed beside, and failing that
// by its name through the PATH.
bool LauncherInstalled() {
  if (IsExecutableFile("/usr/bin/dbus-launch")) return true;
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest = path;
  while (true) {
    const size_t colon = rest.find(':');
    std::string_view folder = rest.substr(0, colon);
    // An empty entry is the current folder, as the shell's search takes it.
    const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/dbus-launch";
    if (IsExecutableFile(candidate)) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

bool SessionBusMayBeReached(const TSessionBusClues& clues) {
  return !clues.Address.empty() || clues.RuntimeBusSocket || clues.LauncherInstalled;
}

TSessionBusClues ReadSessionBusClues() {
  TSessionBusClues clues;
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) clues.Address = address;
  // A program the session bus started is told that bus's address this way too.
  if (const char* starter = std::getenv("DBUS_STARTER_ADDRESS"); clues.Address.empty() && starter)
    clues.Address = starter;
  // With an address the rest is not looked at.
  if (!clues.Address.empty()) return clues;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    clues.RuntimeBusSocket = IsSocket(std::string(runtime) + "/bus");
  if (!clues.RuntimeBusSocket) clues.LauncherInstalled = LauncherInstalled();
  return clues;
}

bool SettleSessionBusWithoutLauncher(const TSessionBusClues& clues) {
  if (SessionBusMayBeReached(clues)) return false;
  // The toolkit connects once and keeps what it got. An address of no known kind fails at
  // once, as the launcher's search does after its new process: the toolkit's session bus is
  // then the same unconnected one. The environment is given back before any other thread
  // reads it and before any program is started from ours.
  const char* was = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::optional<std::string> before = was ? std::optional<std::string>(was) : std::nullopt;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "none:", 1);
  (void)QAccessible::isActive();
  if (before)
    ::setenv("DBUS_SESSION_BUS_ADDRESS", before->c_str(), 1);
  else
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  return true;
}
