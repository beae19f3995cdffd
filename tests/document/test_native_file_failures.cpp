// Every failed read or write of a drawing names the file and the system's reason, a read
// failure in the words of a read; what is no regular file (a named pipe) is refused at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <new>
#include <string>

#include "base/Config.h"
#include "base/FileErrors.h"
#include "base/MessageTable.h"
#include "document/DG4.h"
#include "document/NativeRecords.h"
#include "document/Document.h"
#include "document/RA7.h"
#include "document/ZU8.h"
#include "platform/Paths.h"
#include "support/TestEnv.h"

namespace {

using pvtest::J;

std::string Text(const TReport& r) {
  std::string out;
  for (const TReportMessage& m : r.Messages) out += (out.empty() ? "" : "|") + m.Text;
  return out;
}

class NativeFileFailuresTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir = pvtest::MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string dir;
};

TEST_F(NativeFileFailuresTest, ReadingSaysWhichFileAndWhyForEveryKind) {
  const std::string fifo = dir + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directories(dir + "/folder");
  using Reader = std::function<TReadResult(TDocument&, const std::string&)>;
  const std::pair<const char*, Reader> readers[] = {
      {"ZU8", [](TDocument& d, const std::string& p) { return ReadZU8(d, p); }},
      {"RA7", [](TDocument& d, const std::string& p) { return ReadRA7(d, p); }},
      // Before, a DG4 that could not be read said nothing at all.
      {"DG4", [](TDocument& d, const std::string& p) { return ReadDG4(d, p, "MS Gothic"); }},
  };
  const std::pair<std::string, int> files[] = {{fifo, EINVAL}, {dir + "/folder", EISDIR}, {dir + "/none", ENOENT}};
  for (const auto& [kind, read] : readers) {
    for (const auto& [path, err] : files) {
      TDocument d;
      const TReadResult r = read(d, path);
      EXPECT_FALSE(r.Ok) << kind << " " << path;
      EXPECT_EQ(Text(r.Report), FileReadFailureText(J("ファイルが開けませんでした！"), path, err)) << kind << " " << path;
    }
  }
}

TEST_F(NativeFileFailuresTest, AReadThatIsNotAllowedIsNotCalledAWriteProblem) {
  EXPECT_EQ(FileReadErrorReason(EACCES), J("このファイルを読む権限がありません。"));
  EXPECT_EQ(FileReadErrorReason(EPERM), FileReadErrorReason(EACCES));
  EXPECT_NE(FileReadErrorReason(EACCES), FileErrorReason(EACCES));
  EXPECT_EQ(FileReadErrorReason(ENOENT), FileErrorReason(ENOENT));
  EXPECT_EQ(FileReadFailureText("T", "/a.zu8", EACCES), "T\n/a.zu8\n" + FileReadErrorReason(EACCES));
}

TEST_F(NativeFileFailuresTest, AFailedSaveNamesTheFileAndTheReasonForEveryKind) {
  const std::string path = dir + "/missing/folder/d";
  struct Case {
    const char* kind;
    std::function<TWriteResult(TDocument&, const std::string&)> write;
    std::string text;
  } cases[] = {
      {"ZU8", [](TDocument& d, const std::string& p) { return WriteZU8(d, p); }, "保存に失敗しました！"},
      {"RA7", [](TDocument& d, const std::string& p) { return WriteRA7(d, p); }, "保存に失敗しました！"},
      {"DG4", [](TDocument& d, const std::string& p) { return WriteDG4(d, p); }, "保存に失敗しました。"},
  };
  for (const Case& c : cases) {
    TDocument d;
    const TWriteResult w = c.write(d, path);
    EXPECT_FALSE(w.Ok) << c.kind;
    EXPECT_EQ(Text(w.Report), FileFailureText(J(c.text), path, ENOENT)) << c.kind;
  }
}

// Memory running out while the bytes are made is a failed write: no exception, the reason
// named, the old file whole and no temporary file left beside it. Before, the exception went
// out of the writer, and out of a closing window's question whether to save.
TEST_F(NativeFileFailuresTest, AWriteThatRunsOutOfMemoryFailsAndKeepsTheOldFile) {
  const std::string path = dir + "/kept.zu8";
  ASSERT_TRUE(nativefile::WriteFileThrough(path, [](nativefile::ByteSink& w) { w.Write("old", 3); }));
  for (size_t before : {size_t(0), size_t(10), size_t(3) << 20}) {
    SCOPED_TRACE(before);
    bool created = false, written = true;
    std::string target;
    int err = 0;
    EXPECT_NO_THROW(written = nativefile::WriteFileThrough(
                        path,
                        [before](nativefile::ByteSink& w) {
                          const std::string part(before, 'x');
                          w.Write(part.data(), part.size());
                          throw std::bad_alloc();
                        },
                        &created, &target, &err));
    EXPECT_FALSE(written);
    EXPECT_TRUE(created);
    EXPECT_EQ(target, path);
    EXPECT_EQ(err, ENOMEM);
    std::string kept;
    ASSERT_TRUE(platform::ReadFile(path, kept));
    EXPECT_EQ(kept, "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  }
}

}  // namespace
