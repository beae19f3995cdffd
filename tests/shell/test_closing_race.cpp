// Two running copies closing at one instant: each merges its recent files and its notes with
// what the files hold and writes them; neither may lose what the other added. Each trial runs
// the two closings in two processes released at the same moment.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/AtomicWriter.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/NoteMerge.h"
#include "shell/RecentFiles.h"
#include "shell/Startup.h"
#include "support/TestEnv.h"

namespace {

constexpr int kTrials = 25;

// Runs two processes: each calls prepare(k) and, once both are ready, closing(k), at the same
// instant as the other. True when both reported success.
bool CloseTwoAtOnce(const std::function<void(int)>& prepare, const std::function<bool(int)>& closing) {
  int ready[2], gun[2];
  if (pipe(ready) != 0 || pipe(gun) != 0) return false;
  pid_t pids[2] = {-1, -1};
  for (int k = 0; k < 2; ++k) {
    pids[k] = fork();
    if (pids[k] == 0) {
      ::close(ready[0]);
      ::close(gun[1]);
      prepare(k);
      const char c = 'r';
      if (write(ready[1], &c, 1) != 1) _exit(3);
      char g;
      // The gun fires when the parent closes its end: both read end-of-file at once.
      while (read(gun[0], &g, 1) > 0) {
      }
      _exit(closing(k) ? 0 : 1);
    }
  }
  ::close(ready[1]);
  ::close(gun[0]);
  char c;
  for (int k = 0; k < 2; ++k)
    if (read(ready[0], &c, 1) != 1) break;
  ::close(gun[1]);
  ::close(ready[0]);
  bool ok = true;
  for (pid_t p : pids) {
    int status = 0;
    if (p < 0 || waitpid(p, &status, 0) != p || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  return ok;
}

class ClosingRaceTest : public pvtest::AppTest {};

TEST_F(ClosingRaceTest, TwoCopiesClosingAtOnceBothKeepTheirRecentFiles) {
  const std::string dir = pvtest::MakeTempDir("closingrace");
  for (int t = 0; t < kTrials; ++t) {
    const std::string ini = dir + "/mru" + std::to_string(t) + ".ini";
    ASSERT_TRUE(platform::WriteFileAtomically(ini, "[FileHistory]\r\nFile1=/d/old.zu8\r\n[WINDOW]\r\nMainFormLeft=1\r\n"));
    auto path = [t](int k) { return "/d/copy" + std::to_string(k) + "_" + std::to_string(t) + ".zu8"; };
    TMRUFiles list;
    const bool ok = CloseTwoAtOnce([&](int k) {
      list.LoadFromIni(ini, "FileHistory");
      list.Add(path(k));
    }, [&](int) { return list.SaveMergedToIni(ini, "FileHistory"); });
    ASSERT_TRUE(ok) << "trial " << t;
    TMRUFiles after;
    after.LoadFromIni(ini, "FileHistory");
    std::vector<std::string> items = after.Items();
    auto has = [&](const std::string& p) { return std::find(items.begin(), items.end(), p) != items.end(); };
    EXPECT_TRUE(has(path(0))) << "trial " << t;
    EXPECT_TRUE(has(path(1))) << "trial " << t;
    EXPECT_TRUE(has("/d/old.zu8")) << "trial " << t;
    EXPECT_EQ(platform::IniFile(ini).ReadInteger("WINDOW", "MainFormLeft", 0), 1);
  }
}

TEST_F(ClosingRaceTest, TwoCopiesClosingAtOnceBothKeepTheirNotes) {
  const std::string dir = pvtest::MakeTempDir("closingnotes");
  for (int t = 0; t < kTrials; ++t) {
    const std::string notes = dir + "/Fusen" + std::to_string(t) + ".txt";
    ASSERT_TRUE(platform::WriteFileAtomically(notes, "shared\r\n"));
    auto line = [t](int k) { return "note of copy " + std::to_string(k) + " in trial " + std::to_string(t); };
    std::vector<std::string> base, ours;
    const bool ok = CloseTwoAtOnce([&](int k) {
      std::string bytes;
      platform::ReadFile(notes, bytes);
      base = SplitNoteLines(bytes);
      ours = base;
      ours.push_back(line(k));
    }, [&](int) { return SaveNotesMerged(notes, base, ours); });
    ASSERT_TRUE(ok) << "trial " << t;
    std::string bytes;
    ASSERT_TRUE(platform::ReadFile(notes, bytes));
    const std::vector<std::string> kept = SplitNoteLines(bytes);
    auto has = [&](const std::string& l) { return std::find(kept.begin(), kept.end(), l) != kept.end(); };
    EXPECT_TRUE(has("shared")) << "trial " << t;
    EXPECT_TRUE(has(line(0))) << "trial " << t;
    EXPECT_TRUE(has(line(1))) << "trial " << t;
  }
}

}  // namespace
