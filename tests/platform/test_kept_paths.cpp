#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/KeptPaths.h"
#include "platform/Paths.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class KeptPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("pelvoro9-kept-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "SYMBOL");
    Settle();
    ForgetKeptPaths();
  }
  void TearDown() override { fs::remove_all(root_); }
  // Folders changed a moment ago are looked at again on every lookup (their clock may not
  // have moved): the tests date their folders back to see the kept answers.
  void Settle() {
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (auto& e : fs::recursive_directory_iterator(root_))
      if (e.is_directory()) fs::last_write_time(e.path(), past);
    fs::last_write_time(root_, past);
  }
  void Make(const std::string& relative) { std::ofstream(root_ / relative) << "x"; }
  std::string P(const std::string& relative) const { return FromFsPath(root_) + "/" + relative; }
  fs::path root_;
};

TEST_F(KeptPaths, AnswersAsResolvePathDoes) {
  Make("SYMBOL/Part1.QS7");
  Settle();
  for (const std::string name : {"SYMBOL/Part1.QS7", "symbol\\part1.qs7", "SYMBOL/missing.QS7", "NOFOLDER/a.QS7"})
    EXPECT_EQ(ResolvePathKept(P(name)), ResolvePath(P(name))) << name;
}

TEST_F(KeptPaths, AMissingFileIsLookedUpOnceWhileItsFolderStaysTheSame) {
  const int64_t before = KeptPathLookups();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ResolvePathKept(P("SYMBOL/gone.QS7")), P("SYMBOL/gone.QS7"));
  EXPECT_EQ(KeptPathLookups() - before, 1);
}

TEST_F(KeptPaths, AFileAddedLaterIsFoundWhateverItsCase) {
  EXPECT_EQ(ResolvePathKept(P("SYMBOL/Part2.QS7")), P("SYMBOL/Part2.QS7"));
  Make("SYMBOL/part2.qs7");
  EXPECT_EQ(ResolvePathKept(P("SYMBOL/Part2.QS7")), P("SYMBOL/part2.qs7"));
  // Renamed away: missing again.
  fs::rename(root_ / "SYMBOL/part2.qs7", root_ / "SYMBOL/other.qs7");
  EXPECT_EQ(ResolvePathKept(P("SYMBOL/Part2.QS7")), P("SYMBOL/Part2.QS7"));
}

TEST_F(KeptPaths, AMissingFolderMadeLaterIsFound) {
  EXPECT_EQ(ResolvePathKept(P("SYMBOL/PARTS/a.QS7")), P("SYMBOL/PARTS/a.QS7"));
  fs::create_directories(root_ / "SYMBOL/parts");
  Make("SYMBOL/parts/A.qs7");
  EXPECT_EQ(ResolvePathKept(P("SYMBOL/PARTS/a.QS7")), P("SYMBOL/parts/A.qs7"));
}

TEST_F(KeptPaths, WithinAScopeAnAnswerIsNotCheckedAgain) {
  const int64_t before = KeptPathLookups();
  {
    const TKeptPathsScope redraw;
    EXPECT_EQ(ResolvePathKept(P("SYMBOL/Part3.QS7")), P("SYMBOL/Part3.QS7"));
    Make("SYMBOL/part3.qs7");
    // The same picture shows the same answer throughout.
    EXPECT_EQ(ResolvePathKept(P("SYMBOL/Part3.QS7")), P("SYMBOL/Part3.QS7"));
    EXPECT_EQ(KeptPathLookups() - before, 1);
  }
  // The next one sees the file.
  const TKeptPathsScope next;
  EXPECT_EQ(ResolvePathKept(P("SYMBOL/Part3.QS7")), P("SYMBOL/part3.qs7"));
}

// Inside a scope a name is answered by the name as it was asked: every spelling of one file
// (letter case, either separator) answers as the lookup itself does, round after round, a
// name asked in one scope is looked at again in the next, and forgetting inside a scope
// forgets those answers too.
TEST_F(KeptPaths, WithinAScopeEverySpellingAnswersAsResolvePathDoes) {
  Make("SYMBOL/Part4.QS7");
  Settle();
  const char* const names[] = {"SYMBOL/Part4.QS7",    "symbol\\part4.qs7", "SYMBOL\\Part4.QS7", "SYMBOL/missing4.QS7",
                               "symbol\\MISSING4.qs7", "NOFOLDER\\a.QS7",  "SYMBOL//Part4.QS7"};
  {
    const TKeptPathsScope redraw;
    for (int round = 0; round < 3; ++round)
      for (const std::string name : names) EXPECT_EQ(ResolvePathKept(P(name)), ResolvePath(P(name))) << name;
  }
  Make("SYMBOL/missing4.qs7");
  Settle();
  {
    const TKeptPathsScope next;
    EXPECT_EQ(ResolvePathKept(P("symbol\\MISSING4.qs7")), P("SYMBOL/missing4.qs7"));
    EXPECT_EQ(ResolvePathKept(P("SYMBOL\\Part5.QS7")), P("SYMBOL/Part5.QS7"));
    Make("SYMBOL/part5.qs7");
    EXPECT_EQ(ResolvePathKept(P("SYMBOL\\Part5.QS7")), P("SYMBOL/Part5.QS7"));
    ForgetKeptPaths();
    EXPECT_EQ(ResolvePathKept(P("SYMBOL\\Part5.QS7")), P("SYMBOL/part5.qs7"));
  }
}

}  // namespace
