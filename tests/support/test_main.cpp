#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/MainFormState.h"
#include "support/TestEnv.h"

int main(int argc, char** argv) {
  // Test programs are also run by ctest's discovery without the test environment.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  pvtest::PrepareProgramFolder();
  QApplication app(argc, argv);
  testing::AddGlobalTestEnvironment(new pvtest::GlobalEnv);
  // Windows a test makes directly (`TMDIChild w;`) read the run's main-window state; a test
  // program of the shell makes its main form later, which installs itself over this one.
  InstallFormState(&MainForm());
  return RUN_ALL_TESTS();
}
