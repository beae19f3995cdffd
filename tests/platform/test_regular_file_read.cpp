// Reading a file never hangs on a named pipe and never dies of a file that changes under it:
// what is not a regular file is refused before it is opened for reading, and a file cut
// short or grown while it is read gives a read error.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/Paths.h"
#include "support/TestEnv.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class RegularFileReadTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = pvtest::MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name()); }
  std::string dir;
};

}  // namespace

TEST_F(RegularFileReadTest, WhatIsNoRegularFileIsRefusedAtOnce) {
  const std::string fifo = dir + "/pipe.dxf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directories(dir + "/folder.zu8");
  struct Case {
    std::string path;
    int err;
  } cases[] = {{fifo, EINVAL}, {dir + "/folder.zu8", EISDIR}, {"/dev/zero", EINVAL}, {dir + "/none.zu8", ENOENT}};
  for (const Case& c : cases) {
    std::string bytes = "old";
    // A blocking open of the pipe would wait here for a writer that never comes.
    const TFileRead r = ReadRegularFile(c.path, bytes);
    EXPECT_FALSE(r.Ok) << c.path;
    EXPECT_EQ(r.Error, c.err) << c.path;
    EXPECT_TRUE(bytes.empty()) << c.path;
    EXPECT_FALSE(ReadFile(c.path, bytes)) << c.path;
    int err = 0;
    EXPECT_EQ(OpenRegularFile(c.path, &err), -1) << c.path;
    EXPECT_EQ(err, c.err) << c.path;
  }
}

TEST_F(RegularFileReadTest, AWholeFileInPiecesAndOneOverTheLimitRefused) {
  const std::string path = dir + "/big.dxf";
  std::string made;
  for (int i = 0; made.size() < 3 * (1u << 20) + 17; ++i) made += std::to_string(i) + "\n";
  std::ofstream(path, std::ios::binary) << made;
  std::string bytes;
  int pieces = 0;
  const TFileRead r = ReadRegularFile(path, bytes, UINT64_MAX, [&](std::string_view) { return ++pieces, true; });
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(bytes, made);
  EXPECT_GE(pieces, 3);
  const TFileRead tooLarge = ReadRegularFile(path, bytes, made.size() - 1);
  EXPECT_FALSE(tooLarge.Ok);
  EXPECT_EQ(tooLarge.Error, EFBIG);
  std::ofstream(dir + "/empty.dxf");
  EXPECT_TRUE(ReadRegularFile(dir + "/empty.dxf", bytes).Ok);
  EXPECT_TRUE(bytes.empty());
}

TEST_F(RegularFileReadTest, AFileThatChangesWhileItIsReadIsAReadErrorNotASignal) {
  const std::string path = dir + "/arriving.dxf";
  const std::string made(3 * (1u << 20), 'x');
  // The reader pauses between pieces while the file is cut short, cut to nothing, or grows.
  const std::function<void()> changes[] = {
      [&] { fs::resize_file(path, (1u << 20) + 5); },
      [&] { fs::resize_file(path, 0); },
      [&] { std::ofstream(path, std::ios::binary | std::ios::app) << "more"; },
  };
  for (const auto& change : changes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << made;
    std::string bytes;
    bool changed = false;
    const TFileRead r = ReadRegularFile(path, bytes, UINT64_MAX, [&](std::string_view) {
      if (!changed) change();
      changed = true;
      return true;
    });
    EXPECT_TRUE(changed);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, EIO);
    EXPECT_TRUE(bytes.empty());
  }
  // The hook may also stop the reading.
  std::string bytes;
  EXPECT_EQ(ReadRegularFile(path, bytes, UINT64_MAX, [](std::string_view) { return false; }).Error, EIO);
}
