// Opening a DXF file: what is no regular file is refused at once (a named pipe never blocks
// the opening), a failure names the file and the reason, and a file of zero bytes (a sparse
// or zero-filled file) ends the reading at its first piece.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "base/FileErrors.h"
#include "dxf_fixture.h"
#include "support/TestEnv.h"

using namespace dxftest;
using pvtest::J;

namespace {

class DxfFileReadTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    pvtest::AppTest::SetUp();
    dir = pvtest::MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  TPanelStore store;
  std::string dir;
};

}  // namespace

TEST_F(DxfFileReadTest, WhatIsNoRegularFileIsRefusedWithTheFileAndTheReason) {
  const std::string fifo = dir + "/pipe.dxf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directories(dir + "/folder.dxf");
  struct Case {
    std::string path;
    int err;
  } cases[] = {{fifo, EINVAL}, {dir + "/folder.dxf", EISDIR}, {"/dev/zero", EINVAL}};
  for (const Case& c : cases) {
    // Before, the pipe's open waited for a writer for ever.
    const TReadResult r = LoadDxfFile(c.path, store);
    EXPECT_FALSE(r.Ok) << c.path;
    EXPECT_EQ(ReportText(r.Report), FileFailureText(J("ファイルが開けませんでした！"), c.path, c.err)) << c.path;
  }
}

TEST_F(DxfFileReadTest, AFileOfZeroBytesStopsAtItsFirstPiece) {
  const std::string path = dir + "/sparse.dxf";
  {
    std::ofstream out(path, std::ios::binary);
    out << Lines({"0", "SECTION", "2", "ENTITIES"});
  }
  // A hole far larger than any piece read: only its first piece is ever read.
  std::filesystem::resize_file(path, uint64_t(64) << 30);
  const TReadResult r = LoadDxfFile(path, store);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(ReportText(r.Report), "DXF Syntax Error Line is : 5");
  EXPECT_EQ(store.GetEntityCount(), 0);
}

TEST_F(DxfFileReadTest, AFileReadInPiecesReadsAsItsBytes) {
  const std::string path = dir + "/many.dxf";
  std::string body;
  for (int i = 0; body.size() < 3u << 20; ++i)
    body += Lines({"0", "LINE", "8", "0", "10", std::to_string(i), "20", "2", "11", "3", "21", "4"});
  std::ofstream(path, std::ios::binary) << Entities(body);
  TPanelStore fromBytes;
  const std::string expected = ReportText(LoadDxfBytes(Entities(body), fromBytes).Report);
  EXPECT_EQ(ReportText(LoadDxfFile(path, store).Report), expected);
  EXPECT_EQ(store.GetEntityCount(), fromBytes.GetEntityCount());
  EXPECT_GT(store.GetEntityCount(), 10000);
}
