#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TestEnv.h"

int main(int argc, char** argv) {
  // Test programs are also run by ctest's discovery without the test environment.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  pvtest::PrepareProgramFolder();
  QApplication app(argc, argv);
  testing::AddGlobalTestEnvironment(new pvtest::GlobalEnv);
  return RUN_ALL_TESTS();
}
