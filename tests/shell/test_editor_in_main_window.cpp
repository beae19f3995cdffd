// The editor tab inside the main window: the Edit menu's element dump lands in it and brings
// its tab to the front; without a document the menu item beeps.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <cstdlib>

#include "base/Config.h"
#include "base/EditorControl.h"
#include "base/MessageTable.h"
#include "docwindow/MDIChild.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/TextEditorTab.h"
#include "fresh_home_fixture.h"
#include "support/TestEnv.h"

namespace {

class EditorInMainWindowTest : public pvtest::FreshHomeTest {
 protected:
  void SetUp() override {
    FreshHomeTest::SetUp();
    MessageTable().clear();
  }
  void TearDown() override {
    FreshHomeTest::TearDown();
  }
};

TEST_F(EditorInMainWindowTest, DumpItemWritesTheDumpIntoTheEditorTab) {
  TMainForm& form = TheMainForm();
  form.FormCreate();
  {
    TMainWindow w;
    w.show();
    QApplication::processEvents();
    auto* editor = qobject_cast<TCodeEditor*>(w.Widget("Editor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dynamic_cast<TPlainEditor*>(&Editor()), nullptr);

    w.Click("DumpItem");
    EXPECT_EQ(pvtest::Ui().beeps, 1);  // no document

    ASSERT_TRUE(form.CreateDocumentWindow("/tmp/a.zu8"));
    form.ActiveChild->AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 5}, false);
    w.ToolPageControl()->setCurrentIndex(0);
    w.Click("DumpItem");
    EXPECT_EQ(editor->toPlainText(), "ID:0000 P0 L0 LINE X10.00 Y10.00 X210.00 Y25.00");
    EXPECT_TRUE(w.ToolPageControl()->currentWidget()->isAncestorOf(editor));
    form.DestroyDocumentWindow(form.ActiveChild);
    QApplication::processEvents();
  }
  EXPECT_NE(dynamic_cast<TPlainEditor*>(&Editor()), nullptr);
}

}  // namespace
