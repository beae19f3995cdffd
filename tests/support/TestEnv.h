#pragma once
// Shared test environment: a temporary program folder and the scripted UI services.
#include <string>

#include <gtest/gtest.h>

#include "platform/Ui.h"

namespace pvtest {

// Points PELVORO9_HOME at a fresh temporary folder (once per test program).
void PrepareProgramFolder();
// The program folder the tests run in (UTF-8 path).
std::string ProgramFolder();
// A fresh empty folder below the program folder for one test.
std::string MakeTempDir(const std::string& name);
// Converts a UTF-8 literal to the CP932 text the program works in.
std::string J(const std::string& utf8);

// Installs a scripted UI for every test so that no test ever opens a real dialog.
class GlobalEnv : public testing::Environment {
 public:
  void SetUp() override;
};

// The scripted UI installed for the running test; cleared before every test.
platform::ScriptedUi& Ui();

// Base fixture: clears the scripted UI's log and queued answers.
class UiTest : public testing::Test {
 protected:
  void SetUp() override;
};

// Base fixture of the tests that run the program's logic: UiTest, the message table loaded
// (once per test program) and the settings at their defaults.
class AppTest : public UiTest {
 protected:
  void SetUp() override;
};

}  // namespace pvtest

namespace pvtest {
// The tests' data folder (tests/data) and the build folder, where the program and Lang/ lie.
const char* TestDataDir();
const char* BuildDir();
const char* SourceDir();
}  // namespace pvtest

// Kept as the names the tests use; defined once in TestEnv.cpp, so that no compiler command
// line carries a folder of this checkout.
#define PELVORO_TEST_DATA (::pvtest::TestDataDir())
#define PELVORO_DATA_DIR (::pvtest::BuildDir())
#define PELVORO_SOURCE_DIR (::pvtest::SourceDir())
