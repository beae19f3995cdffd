// The quick-symbol buttons of the main window: one per symbol file of the list, each placing
// the symbol it names; and a first start that finds its symbol folder filled.
#include <QApplication>
#include <QImage>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>

#include "base/Config.h"
#include "base/MessageTable.h"
#include "commands/draw/SymbolCommands.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "document/SymbolFile.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"
#include "fresh_home_fixture.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

class QuickSymbolTest : public pvtest::FreshHomeTest {
 protected:
  void SetUp() override {
    FreshHomeTest::SetUp();
    MessageTable().clear();
    ForgetSymbolFiles();
  }
  void TearDown() override {
    FreshHomeTest::TearDown();
  }
};

TEST_F(QuickSymbolTest, AButtonPlacesTheSymbolItNames) {
  // The second entry of the default list, with its icon.
  const std::string folder = home_ + "/SYMBOL";
  ASSERT_TRUE(platform::MakeFolders(folder));
  TSymbolEntry line;
  line.Rec.Kind = kSymbolLine;
  line.Rec.Width = 1;
  line.Rec.D3 = 5;
  ASSERT_TRUE(WriteSymbolFile(folder + "/1M.QS7", {line}));
  QImage icon(24, 24, QImage::Format_RGB32);
  icon.fill(Qt::white);
  icon.setPixel(12, 12, qRgb(0, 0, 0));
  ASSERT_TRUE(icon.save(QString::fromStdString(folder + "/1M.BMP"), "BMP"));

  TMainForm& form = TheMainForm();
  form.FormCreate();
  TMainWindow w;
  w.show();
  QApplication::processEvents();
  ASSERT_TRUE(w.FirstShowingDone());
  ASSERT_TRUE(form.QuickSymbolButtons[1].Used);
  EXPECT_FALSE(form.QuickSymbolButtons[0].Used);  // S.QS7 is not in this folder
  auto* button = w.findChild<QToolButton*>("QuickSymbolButton1");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->icon().isNull());

  ASSERT_TRUE(form.CreateDocumentWindow("/tmp/quick.zu8"));
  TMDIChild* child = form.ActiveChild;
  button->click();
  QApplication::processEvents();
  EXPECT_EQ(form.CommandId, 3000);
  EXPECT_EQ(form.CommandStep, 3);
  EXPECT_EQ(form.CurrentSymbolFile, "1M.QS7");
  EXPECT_EQ(form.StatusPanelText[1], J("配置角度を入力して下さい。（直線引用可）"));

  child->InputValue = 0;
  CommandDispatcher(child, kEvEntry);
  child->LastInputPoint = {3, 4};
  CommandDispatcher(child, kEvFreePoint);
  ASSERT_EQ(child->ElementCount, 1);
  EXPECT_EQ(child->Elements[0].Kind, kSymbol);
  EXPECT_EQ(child->ElementString(child->Elements[0].Str1), "1M.QS7");
  EXPECT_EQ(child->Elements[0].D(0), 3.0);
  form.DestroyDocumentWindow(child);
  QApplication::processEvents();
}

}  // namespace
