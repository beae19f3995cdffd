// Failure messages that say why and where.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "base/Config.h"
#include "base/FileErrors.h"
#include "base/MessageTable.h"
#include "platform/Paths.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {
class FileErrorsTest : public pvtest::AppTest {};
}  // namespace

TEST_F(FileErrorsTest, UsualReasonsInPlainWordsAndTheRestInTheSystemsWords) {
  EXPECT_EQ(FileErrorReason(EACCES), J("この場所への書き込みは許可されていません（読み取り専用のファイルまたはフォルダ）。"));
  EXPECT_EQ(FileErrorReason(EPERM), FileErrorReason(EACCES));
  EXPECT_EQ(FileErrorReason(ENOSPC), J("ディスクの空き容量が足りません。"));
  EXPECT_EQ(FileErrorReason(EDQUOT), FileErrorReason(ENOSPC));
  EXPECT_EQ(FileErrorReason(ENOENT), J("ファイルまたはフォルダが見つかりません。"));
  EXPECT_EQ(FileErrorReason(EROFS), J("読み取り専用のドライブです。"));
  EXPECT_EQ(FileErrorReason(ENAMETOOLONG), J("ファイル名が長すぎます。"));
  EXPECT_EQ(FileErrorReason(EISDIR), J("同じ名前のフォルダがあります。"));
  // Anything else: our lead-in, the system's words and the number.
  const std::string other = FileErrorReason(EMFILE);
  EXPECT_EQ(other.rfind(J("システムのエラー："), 0), 0u) << other;
  EXPECT_NE(other.find("(24)"), std::string::npos) << other;

  EXPECT_EQ(FileFailureText("Text", "/a/b.zu8", ENOENT), "Text\n/a/b.zu8\n" + FileErrorReason(ENOENT));
  EXPECT_EQ(FileFailureText("Text", "/a/b.zu8", 0), "Text\n/a/b.zu8");
  EXPECT_EQ(FileFailureText("Text", "", 0), "Text");
  EXPECT_EQ(FileFailureTextWith("Text", "/a", kMsgFileTooLarge), "Text\n/a\n" + LookupMessage(kMsgFileTooLarge));
}

TEST_F(FileErrorsTest, ASettingsFileMadeReadOnlyIsNotReplacedAndTheBoxSaysWhy) {
  const std::string path = SettingsFilePath();
  ASSERT_TRUE(ConfigDlg().SaveSettings());
  std::string before;
  ASSERT_TRUE(platform::ReadFile(path, before));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(ConfigDlg().OkButtonClick({{"Grid", "7"}}));
  chmod(path.c_str(), 0644);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("設定ファイルに書き込めませんでした。\n") + path + "\n" +
                                        J("この場所への書き込みは許可されていません（読み取り専用のファイルまたはフォルダ）。"));
  std::string after;
  ASSERT_TRUE(platform::ReadFile(path, after));
  EXPECT_EQ(after, before);
}
