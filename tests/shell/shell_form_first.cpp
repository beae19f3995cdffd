// The shell's tests run against the main form of the shell: it is made before the first test
// (not during static initialisation, when the hooks it installs may not exist yet), so that
// MainForm() answers it, and the command-engine fixtures put its buttons back.
#include <gtest/gtest.h>

#include "docwindow/test_dispatcher_fixture.h"
#include "shell/MainForm.h"

namespace {
class ShellFormFirst : public ::testing::Environment {
 public:
  void SetUp() override {
    TheMainForm();
    pvtest::EngineTest::ResetShell() = [] { TheMainForm().Controls = TMainForm::InitialControls(); };
  }
};
[[maybe_unused]] ::testing::Environment* const kShellFormFirst =
    ::testing::AddGlobalTestEnvironment(new ShellFormFirst);
}  // namespace
