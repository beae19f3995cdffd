// The drawings' open dialog: the panel beside the file list previews the selected file by its
// extension in any case, and keeps what it showed for any other extension, a folder or a
// name that does not exist.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dxf_fixture.h"
#include "exchange/qt/CADDialog.h"
#include "exchange/qt/CADPanelWidget.h"
#include "support/TestEnv.h"

namespace {

class CadOpenDialogTest : public pvtest::AppTest {
 protected:
  std::string dir = pvtest::MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  QString Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    return QString::fromStdString(dir + "/" + name);
  }
};

const std::string kTwoLines = dxftest::Entities(dxftest::Lines({"0", "LINE", "8", "0", "10", "0", "20", "0", "11",
                                                               "10", "21", "0", "0", "LINE", "8", "0", "10", "0",
                                                               "20", "0", "11", "0", "21", "10"}));

TEST_F(CadOpenDialogTest, PreviewsByExtensionAndKeepsItOtherwise) {
  TCADOpenDialog dlg(nullptr, "open");
  dlg.Color = 0x00FAE5E6;
  ASSERT_NE(dlg.Preview(), nullptr);
  TCADPanel& panel = dlg.Preview()->Panel();
  emit dlg.currentChanged(Write("X.DXF", kTwoLines));
  EXPECT_EQ(panel.GetEntityCount(), 2);
  EXPECT_EQ(panel.Color, 0x00FAE5E6u);
  const QString keeps[] = {
      Write("notes.txt", "0\nSECTION\n"),         // not a drawing's extension
      QString::fromStdString(dir + "/gone.dxf"),  // does not exist
      QString::fromStdString(dir),                // a folder
      QString(),
  };
  for (const QString& path : keeps) {
    emit dlg.currentChanged(path);
    EXPECT_EQ(panel.GetEntityCount(), 2) << path.toStdString();
  }
  // A symbol replaces the drawing; a foreign file under a symbol's name empties the preview.
  std::string qs7 = std::string("DOZUDORI V7") + '\0' + std::string(48, '\0');
  qs7[12] = 2;
  qs7[12 + 24] = 0;  // circle of radius 3 at (0, 0)
  const double r = 3;
  std::memcpy(qs7.data() + 12 + 24, &r, 8);
  emit dlg.currentChanged(Write("s.Qs7", qs7));
  EXPECT_EQ(panel.GetEntityCount(), 1);
  emit dlg.currentChanged(Write("old.qs7", std::string("DOZUDORI V1") + '\0'));
  EXPECT_EQ(panel.GetEntityCount(), 0);
}

TEST_F(CadOpenDialogTest, SelectingInTheFileListPreviews) {
  Write("part.dxf", kTwoLines);
  TCADOpenDialog dlg(nullptr, "open");
  dlg.setDirectory(QString::fromStdString(dir));
  dlg.show();
  dlg.selectFile(QStringLiteral("part.dxf"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.Preview()->Panel().GetEntityCount() == 2; }, 5000));
}

}  // namespace
