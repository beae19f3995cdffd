// The text files' open and save dialogs: the pane under the file list shows the first 1024
// bytes of the selected file as CP932 text and nothing for what is no readable plain file;
// the save dialog answers the number of the chosen file type.
#include <sys/stat.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/AtomicWriter.h"
#include "platform/Cp932.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/QvDialog.h"
#include "support/TestEnv.h"

using platform::TQvOpenDialog;
using platform::TQvSaveDialog;
using pvtest::J;

namespace {

class QvDialogTest : public testing::Test {
 protected:
  std::string dir = pvtest::MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());

  QString Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
    return QString::fromStdString(path);
  }
  static std::string Times(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  }
};

TEST_F(QvDialogTest, SelectingAFileShowsItsFirst1024BytesDecoded) {
  TQvOpenDialog dlg(nullptr, "open");
  ASSERT_NE(dlg.Preview(), nullptr);
  EXPECT_TRUE(dlg.Preview()->isReadOnly());
  const std::string a = J("あ");  // two bytes
  struct Case {
    const char* what;
    std::string bytes;
    QString shown;
  } cases[] = {
      // 3000 bytes of double-byte characters: exactly the first 512 of them.
      {"double-byte", Times(a, 1500), QString(512, QChar(0x3042))},
      // A character that starts at byte 1023 is cut by the limit and left out, not garbled.
      {"cut character", std::string(1023, 'a') + Times(a, 990), QString(1023, QChar('a'))},
      // CP932 lines with CR LF come out as lines.
      {"lines", J("G00 Ｘ１\r\n（穴）\r\nM30\r\n"), QString::fromUtf8("G00 Ｘ１\n（穴）\nM30\n")},
      {"empty file", "", QString()},
      // 3000 bytes show their first 1024; 10 bytes show whole.
      {"3000 bytes", std::string(3000, 'x'), QString(1024, QChar('x'))},
      {"10 bytes", "0123456789", QStringLiteral("0123456789")},
  };
  for (const Case& c : cases) {
    const QString path = Write(std::string(c.what) + ".txt", c.bytes);
    // What the file list sends when the user selects an entry.
    emit dlg.currentChanged(path);
    EXPECT_EQ(dlg.Preview()->toPlainText(), c.shown) << c.what;
    EXPECT_FALSE(dlg.Preview()->toPlainText().contains(QChar(0xFFFD))) << c.what;
  }
}

TEST_F(QvDialogTest, SelectingInTheFileListFillsThePane) {
  // 15 bytes of text, then enough to pass the limit.
  Write("prog.nc", J("（加工）\r\nG00\r\n") + std::string(3000, 'x'));
  TQvOpenDialog dlg(nullptr, "open");
  dlg.setDirectory(QString::fromStdString(dir));
  dlg.show();
  dlg.selectFile(QStringLiteral("prog.nc"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.Preview()->toPlainText().isEmpty(); }, 5000));
  EXPECT_EQ(dlg.Preview()->toPlainText(),
            QString::fromUtf8("（加工）\nG00\n") + QString(1024 - 15, QChar('x')));
}

TEST_F(QvDialogTest, AFolderOrWhatCannotBeReadShowsNothing) {
  TQvOpenDialog dlg(nullptr, "open");
  const QString file = Write("a.txt", "abc");
  const std::string fifo = dir + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const QString nothing[] = {
      QString::fromStdString(dir),                 // a folder
      QString::fromStdString(dir + "/missing.txt"),  // gone meanwhile
      QString::fromStdString(fifo),                // opening it would block the dialog
      QString(),
  };
  for (const QString& path : nothing) {
    emit dlg.currentChanged(file);
    ASSERT_EQ(dlg.Preview()->toPlainText(), "abc");
    emit dlg.currentChanged(path);
    EXPECT_EQ(dlg.Preview()->toPlainText(), QString()) << path.toStdString();
  }
}

TEST_F(QvDialogTest, TheSaveChooserAnswersTheChosenFileType) {
  platform::QtUi ui;
  const std::vector<platform::FileFilter> filters = {
      {"Text (*.txt)", "*.txt"}, {"NC (*.nc)", "*.nc"}, {"All (*.*)", "*"}};
  Write("prog.nc", "G00\r\n");
  for (int type : {1, 2, 3}) {
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<TQvSaveDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      ASSERT_EQ(dlg->nameFilters().size(), 3);
      dlg->selectNameFilter(dlg->nameFilters()[type - 1]);
      dlg->selectFile(QString::fromStdString(dir + "/out"));
      static_cast<QDialog*>(dlg)->accept();  // QFileDialog::accept, as the Save button does
    });
    int got = -1;
    const std::string path = ui.ChooseTextSaveFile("save", dir, "prog.nc", filters, got);
    EXPECT_EQ(got, type);
    EXPECT_EQ(path, dir + "/out") << type;
  }
}

}  // namespace
