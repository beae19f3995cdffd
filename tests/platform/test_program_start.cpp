// Starting another program: the name as stored in the settings is resolved, the arguments
// pass unchanged, and nothing is started without a name or without a start installed.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Paths.h"
#include "platform/ProgramStart.h"
#include "support/TestEnv.h"

namespace {

class ProgramStart : public pvtest::UiTest {
 protected:
  void TearDown() override { platform::ProgramStarter() = nullptr; }
};

TEST_F(ProgramStart, StoredNameIsResolvedAndArgumentsPassAsTheyAre) {
  const std::string dir = pvtest::MakeTempDir("progstart");
  std::ofstream(dir + "/NcView.sh") << "#!/bin/sh\n";
  std::string program;
  std::vector<std::string> args;
  platform::ProgramStarter() = [&](const std::string& p, const std::vector<std::string>& a) {
    program = p, args = a;
    return true;
  };
  // A name written on another system: other case, backslash separators.
  EXPECT_TRUE(platform::StartDetachedProgram(dir + "\\ncview.SH", {"/tmp/a b \"c\".nc", "x;y"}));
  EXPECT_EQ(program, dir + "/NcView.sh");
  EXPECT_EQ(args, (std::vector<std::string>{"/tmp/a b \"c\".nc", "x;y"}));
  // A bare name that is no file is left to the search along PATH.
  EXPECT_TRUE(platform::StartDetachedProgram("some-viewer", {}));
  EXPECT_EQ(program, "some-viewer");
}

TEST_F(ProgramStart, NothingStartsWithoutANameOrAStart) {
  int starts = 0;
  EXPECT_FALSE(platform::StartDetachedProgram("some-viewer", {}));  // none installed
  platform::ProgramStarter() = [&](const std::string&, const std::vector<std::string>&) { return ++starts, true; };
  EXPECT_FALSE(platform::StartDetachedProgram("", {"x"}));
  EXPECT_EQ(starts, 0);
}

}  // namespace
