// File associations in the user's XDG folders: the written desktop entries pass the desktop's
// own checks, xdg-mime finds the drawing type and names this program as its default, and the
// open command works from a folder with blanks in its name.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/MessageTable.h"
#include "platform/Paths.h"
#include "shell/FileAssociations.h"
#include "support/TestEnv.h"

// Checks desktop registration at two levels: as plain text built by the quoting and list
// functions, and as files that the registration calls write under a fresh folder for each fixture
// test. The fixture points the XDG variables at that folder before a test registers anything, so
// the user's own associations stay untouched. The written files are then searched as text or
// handed to the desktop tools, whose exit code and output decide the result. Tests that need such
// a tool skip themselves when it is not installed.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing desktop entry shows up as a
// failed text search and not as an exception.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Tries each PATH folder in turn and accepts the first executable match. An unset PATH is treated
// like an empty one.
bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  // The bound includes the size so that the last folder is tried too. For "/usr/bin:/bin" (size
  // 13) start goes 0, 9, 14, and 14 ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (access((dirs.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs a tool with its arguments; its exit code and what it printed.
int RunTool(const std::vector<std::string>& args, std::string* out = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both output streams share one pipe, so error messages land in the text that the assertions
  // print.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which outlive the spawn call. The list must end
  // with a null pointer.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go before reading starts. While it is open, read would never
  // report the end of the output and the loop below would hang.
  close(fds[1]);
  std::string text;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  // Without a started child there is nothing to wait for, so this return comes before waitpid.
  if (rc != 0) return -1;
  int status = 0;
  // Waiting comes after the pipe is drained: a tool that prints more than the pipe holds would
  // block on writing and never exit.
  waitpid(pid, &status, 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Trailing line ends are already gone, so callers can compare an answer such as a MIME type
  // directly.
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExecArgument, QuotedAsTheDesktopEntryRulesSay) {
  // Two layers of escaping meet here. The Exec quoting puts one backslash before a reserved
  // character, then the desktop file's string rule doubles it, so $ ends up behind two backslashes
  // and a single backslash becomes four. A blank or an apostrophe only needs the quotes, and a
  // percent sign is doubled without needing them.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/pelvoro9", "/usr/bin/pelvoro9"},
      {"/opt/my apps/pelvoro9", "\"/opt/my apps/pelvoro9\""},
      {"/opt/a$b", "\"/opt/a\\\\$b\""},          // \$ inside quotes, then the backslash doubled
      {"/opt/say \"hi\"", "\"/opt/say \\\\\"hi\\\\\"\""},
      {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
      {"/opt/100%", "/opt/100%%"},               // a field code would start here
      {"/opt/it's", "\"/opt/it's\""},
      {"", "\"\""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(assoc::ExecArgument(in), out) << in;
  // The %f stays outside the quotes, because a field code inside a quoted argument is not reliably
  // expanded.
  EXPECT_EQ(assoc::OpenCommand("/opt/my apps/pelvoro9"), "\"/opt/my apps/pelvoro9\" %f");
}

TEST(MimeAppsList, SetsTheDefaultAndKeepsTheRest) {
  const std::string before =
      "[Default Applications]\n"
      "text/plain=gedit.desktop;\n"
      "application/x-pelvoro-zu8=other.desktop;\n"
      "\n"
      "[Removed Associations]\n"
      "image/png=gimp.desktop;\n";
  // The old default is replaced on its own line, while the text/plain line and the removed
  // associations stay as they are. The section for added associations did not exist, so it is put
  // at the end.
  const std::string after = assoc::MimeAppsList(before, "application/x-pelvoro-zu8", "pelvoro9.desktop");
  EXPECT_EQ(after,
            "[Default Applications]\n"
            "text/plain=gedit.desktop;\n"
            "application/x-pelvoro-zu8=pelvoro9.desktop;\n"
            "\n"
            "[Removed Associations]\n"
            "image/png=gimp.desktop;\n"
            "[Added Associations]\n"
            "application/x-pelvoro-zu8=pelvoro9.desktop;\n");
  // Once more changes nothing.
  EXPECT_EQ(assoc::MimeAppsList(after, "application/x-pelvoro-zu8", "pelvoro9.desktop"), after);
  // An empty list is valid input and gets both sections, the defaults first.
  EXPECT_EQ(assoc::MimeAppsList("", "image/vnd.dxf", "pelvoro9-dxf.desktop"),
            "[Default Applications]\nimage/vnd.dxf=pelvoro9-dxf.desktop;\n"
            "[Added Associations]\nimage/vnd.dxf=pelvoro9-dxf.desktop;\n");
}

class AssociationTest : public pvtest::UiTest {
 protected:
  // The folder is named after the running test. The variables are saved before they are changed,
  // and the desktop ones are cleared because xdg-mime picks its way of working by the desktop it
  // detects.
  void SetUp() override {
    UiTest::SetUp();
    root_ = pvtest::MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                          "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX"}) {
      const char* old = std::getenv(v);
      // The value is copied before unsetenv, as the pointer from getenv need not stay valid. An
      // empty optional records that the variable was not set at all, which differs from being set
      // to nothing.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    // The program lies in a folder with a blank in its name.
    program_ = root_ + "/my programs/pelvoro9";
    fs::create_directories(fs::path(program_).parent_path());
    std::ofstream(program_) << "#!/bin/sh\n";
    chmod(program_.c_str(), 0755);
  }
  void TearDown() override {
    // Puts back set variables and removes those that were unset before, so later tests in the same
    // process see the original environment.
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  std::string root_, program_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(AssociationTest, FilesGoIntoTheUsersFolders) {
  EXPECT_EQ(assoc::DataHome(), root_ + "/data");
  EXPECT_EQ(assoc::ConfigHome(), root_ + "/config");
  ASSERT_TRUE(assoc::RegisterZu8(program_, "Pelvoro Ver9図面"));
  ASSERT_TRUE(assoc::RegisterDxf(program_, "DXFファイル"));
  const std::string entry = Slurp(root_ + "/data/applications/pelvoro9.desktop");
  EXPECT_NE(entry.find("Exec=\"" + program_ + "\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=application/x-pelvoro-zu8;\n"), std::string::npos);
  const std::string dxf = Slurp(root_ + "/data/applications/pelvoro9-dxf.desktop");
  EXPECT_NE(dxf.find("MimeType=image/vnd.dxf;\n"), std::string::npos);
  EXPECT_NE(dxf.find("NoDisplay=true\n"), std::string::npos);
  const std::string type = Slurp(root_ + "/data/mime/packages/pelvoro9-zu8.xml");
  EXPECT_NE(type.find("<comment>Pelvoro Ver9図面</comment>"), std::string::npos);
  EXPECT_NE(type.find("<glob pattern=\"*.zu8\"/>"), std::string::npos);
  // Both registrations write to this one list, so finding both lines shows that the second call
  // kept the entry of the first.
  const std::string list = Slurp(root_ + "/config/mimeapps.list");
  EXPECT_NE(list.find("application/x-pelvoro-zu8=pelvoro9.desktop;"), std::string::npos);
  EXPECT_NE(list.find("image/vnd.dxf=pelvoro9-dxf.desktop;"), std::string::npos);
}

TEST_F(AssociationTest, DesktopEntriesPassTheValidator) {
  if (!OnPath("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
  ASSERT_TRUE(assoc::RegisterZu8(program_, "Pelvoro Ver9図面"));
  ASSERT_TRUE(assoc::RegisterDxf(program_, "DXFファイル"));
  for (const char* id : {"pelvoro9.desktop", "pelvoro9-dxf.desktop"}) {
    std::string out;
    EXPECT_EQ(RunTool({"desktop-file-validate", root_ + "/data/applications/" + id}, &out), 0) << id << ": " << out;
    // The validator can exit with 0 and still print warnings, so its output must be empty as well.
    EXPECT_EQ(out, "") << id;
  }
  // Even a program path full of reserved characters.
  const std::string odd = root_ + "/odd $dir \"quoted\" 100%/pel`vo\\ro";
  // This writes pelvoro9.desktop a second time. The program at that path is never created, so
  // registration has to succeed from the path text alone.
  ASSERT_TRUE(assoc::RegisterZu8(odd, "x"));
  std::string out;
  EXPECT_EQ(RunTool({"desktop-file-validate", root_ + "/data/applications/pelvoro9.desktop"}, &out), 0) << out;
}

TEST_F(AssociationTest, XdgMimeKnowsTheTypeAndItsProgram) {
  // The glob in the package XML takes effect only after update-mime-database has compiled it, so
  // both tools are needed.
  if (!OnPath("xdg-mime") || !OnPath("update-mime-database"))
    GTEST_SKIP() << "xdg-mime or update-mime-database is not installed";
  ASSERT_TRUE(assoc::RegisterZu8(program_, "Pelvoro Ver9図面"));
  ASSERT_TRUE(assoc::RegisterDxf(program_, "DXFファイル"));
  const std::string drawing = root_ + "/a.zu8";
  std::ofstream(drawing) << "ZURURE V8";
  std::string type;
  ASSERT_EQ(RunTool({"xdg-mime", "query", "filetype", drawing}, &type), 0) << type;
  EXPECT_EQ(type, "application/x-pelvoro-zu8");
  // The registered glob is written in lower case, and a name in capitals has to match it too.
  const std::string upper = root_ + "/B.ZU8";
  std::ofstream(upper) << "ZURURE V8";
  ASSERT_EQ(RunTool({"xdg-mime", "query", "filetype", upper}, &type), 0);
  EXPECT_EQ(type, "application/x-pelvoro-zu8");

  for (auto [mime, id] : {std::pair{"application/x-pelvoro-zu8", "pelvoro9.desktop"},
                          std::pair{"image/vnd.dxf", "pelvoro9-dxf.desktop"}}) {
    std::string app;
    ASSERT_EQ(RunTool({"xdg-mime", "query", "default", mime}, &app), 0) << app;
    EXPECT_EQ(app, id);
    // That entry opens the file with this program, quoted for its blank.
    const std::string entry = Slurp(root_ + "/data/applications/" + app);
    EXPECT_NE(entry.find("Exec=\"" + program_ + "\" %f"), std::string::npos) << entry;
  }
}

TEST_F(AssociationTest, TheButtonsReportTheirOutcome) {
  // The expected texts are looked up in the message table, so it is loaded before the first button
  // is pressed.
  LoadMessageTable();
  assoc::SetRa7ButtonClick();
  EXPECT_EQ(pvtest::Ui().beeps, 0);
  EXPECT_EQ(pvtest::Ui().status[1], LookupMessage(0x13581));
  EXPECT_TRUE(fs::exists(root_ + "/data/applications/pelvoro9.desktop"));
  // A data folder that is a file cannot take them: a beep and the failure.
  fs::remove_all(root_ + "/data");
  // The temporary stream closes at the end of this statement, so a plain file already blocks the
  // folder's path when the button is pressed.
  std::ofstream(root_ + "/data") << "not a folder";
  assoc::SetDxfButtonClick();
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  EXPECT_EQ(pvtest::Ui().status[1], LookupMessage(0x13582));
}

}  // namespace
