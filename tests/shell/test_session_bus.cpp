// The start settles the toolkit's session bus at once when none can be reached, instead of
// letting the first look for it start the bus launcher; where a bus may be reached it does
// nothing. Either way the environment is left as it was found.
#include <QAccessible>
#include <QMainWindow>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "shell/qt/SessionBus.h"

namespace {

namespace fs = std::filesystem;

// Sets (or unsets) one variable for a test and gives back what it was.
class TEnvVar {
 public:
  TEnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~TEnvVar() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& v) {
    if (v) ::setenv(name_, v->c_str(), 1);
    else ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

fs::path FreshFolder(const char* tag) {
  fs::path p = fs::temp_directory_path() / (std::string("pv-session-bus-") + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

void MakeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof(addr.sun_path));
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ::close(fd);
}

void MakeFile(const fs::path& path, bool executable) {
  std::ofstream(path) << "#!/bin/sh\nexit 1\n";
  fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

bool LauncherAtItsInstalledPlace() { return ::access("/usr/bin/dbus-launch", X_OK) == 0; }

}  // namespace

TEST(SessionBus, AnyOneClueMeansTheBusMayBeReached) {
  struct Case {
    const char* address;
    bool socket, launcher, reachable;
  } cases[] = {
      {"", false, false, false},
      {"unix:path=/run/user/1000/bus", false, false, true},
      {"", true, false, true},
      {"", false, true, true},
      {"unix:path=/x", true, true, true},
      {"disabled:", false, false, true},  // an address of any kind is the library's to judge
  };
  for (const Case& c : cases) {
    TSessionBusClues clues;
    clues.Address = c.address;
    clues.RuntimeBusSocket = c.socket;
    clues.LauncherInstalled = c.launcher;
    EXPECT_EQ(SessionBusMayBeReached(clues), c.reachable) << c.address << " " << c.socket << " " << c.launcher;
  }
}

TEST(SessionBus, CluesAreReadFromTheEnvironmentAndTheFileSystem) {
  const fs::path runtime = FreshFolder("runtime");
  const fs::path bin = FreshFolder("bin");
  {
    TEnvVar address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere");
    EXPECT_EQ(ReadSessionBusClues().Address, "unix:path=/nowhere");
  }
  TEnvVar address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  {
    TEnvVar starter("DBUS_STARTER_ADDRESS", "unix:path=/starter");
    EXPECT_EQ(ReadSessionBusClues().Address, "unix:path=/starter");
  }
  TEnvVar starter("DBUS_STARTER_ADDRESS", std::nullopt);
  TEnvVar xdg("XDG_RUNTIME_DIR", runtime.string());
  {
    // No bus in the runtime folder, no launcher on the path.
    TEnvVar path("PATH", bin.string());
    const TSessionBusClues clues = ReadSessionBusClues();
    EXPECT_TRUE(clues.Address.empty());
    EXPECT_FALSE(clues.RuntimeBusSocket);
    EXPECT_EQ(clues.LauncherInstalled, LauncherAtItsInstalledPlace());
    // A plain file named like the bus is no bus; nor is a launcher that cannot be run.
    MakeFile(runtime / "bus", false);
    MakeFile(bin / "dbus-launch", false);
    const TSessionBusClues again = ReadSessionBusClues();
    EXPECT_FALSE(again.RuntimeBusSocket);
    EXPECT_EQ(again.LauncherInstalled, LauncherAtItsInstalledPlace());
    // A launcher that can be run, in the second folder of the path.
    fs::remove(bin / "dbus-launch");
    const fs::path other = FreshFolder("bin2");
    MakeFile(other / "dbus-launch", true);
    TEnvVar twoFolders("PATH", "/nonexistent-folder:" + other.string());
    EXPECT_TRUE(ReadSessionBusClues().LauncherInstalled);
    fs::remove_all(other);
  }
  {
    // The user's bus socket in the runtime folder.
    fs::remove(runtime / "bus");
    MakeSocket(runtime / "bus");
    TEnvVar path("PATH", bin.string());
    EXPECT_TRUE(ReadSessionBusClues().RuntimeBusSocket);
  }
  fs::remove_all(runtime);
  fs::remove_all(bin);
}

TEST(SessionBus, SettlingLeavesTheEnvironmentAsItWasAndTheToolkitAsAskingWould) {
  // What the toolkit shows without settling: accessibility and the menu bar's place.
  const bool activeBefore = QAccessible::isActive();
  bool nativeBefore = false;
  {
    QMainWindow w;
    nativeBefore = w.menuBar()->isNativeMenuBar();
  }
  {
    // A bus may be reached: nothing is done.
    TEnvVar address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere");
    TSessionBusClues clues;
    clues.Address = "unix:path=/nowhere";
    EXPECT_FALSE(SettleSessionBusWithoutLauncher(clues));
    EXPECT_EQ(Env("DBUS_SESSION_BUS_ADDRESS"), std::optional<std::string>("unix:path=/nowhere"));
  }
  for (const std::optional<std::string>& before : {std::optional<std::string>(), std::optional<std::string>("")}) {
    // None can be reached: settled, and the variable is back as it was (unset, or empty).
    TEnvVar address("DBUS_SESSION_BUS_ADDRESS", before);
    EXPECT_TRUE(SettleSessionBusWithoutLauncher(TSessionBusClues{}));
    EXPECT_EQ(Env("DBUS_SESSION_BUS_ADDRESS"), before);
  }
  EXPECT_EQ(QAccessible::isActive(), activeBefore);
  QMainWindow w;
  EXPECT_EQ(w.menuBar()->isNativeMenuBar(), nativeBefore);
}
