#include "support/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/Cp932.h"
#include "base/Config.h"
#include "base/MessageTable.h"

namespace fs = std::filesystem;

namespace pvtest {
namespace {
std::string g_home;
platform::ScriptedUi g_ui;

class ResetListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { g_ui.Reset(); }
};
}  // namespace

void PrepareProgramFolder() {
  if (!g_home.empty()) return;
  std::string tmpl = (fs::temp_directory_path() / "pelvoro9-test-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  g_home = made ? made : tmpl;
  setenv("PELVORO9_HOME", g_home.c_str(), 1);
}

std::string ProgramFolder() { return g_home; }

std::string MakeTempDir(const std::string& name) {
  fs::path p = fs::path(g_home) / "tmp" / name;
  std::error_code ec;
  fs::remove_all(p, ec);
  fs::create_directories(p);
  return p.string();
}

std::string J(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

void GlobalEnv::SetUp() {
  platform::SetUi(&g_ui);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

platform::ScriptedUi& Ui() { return g_ui; }

void UiTest::SetUp() { g_ui.Reset(); }

void AppTest::SetUp() {
  UiTest::SetUp();
  static bool loaded = LoadMessageTable();
  (void)loaded;
  ConfigDlg().ResetDefaults();
}

}  // namespace pvtest

const char* pvtest::TestDataDir() { return PELVORO_TEST_DATA_DIR; }
const char* pvtest::BuildDir() { return PELVORO_BUILD_DIR; }
const char* pvtest::SourceDir() { return PELVORO_SOURCE_ROOT; }
