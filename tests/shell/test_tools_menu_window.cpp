// The Exchange, Tools and Help menus of the main window as the user meets them: entries in
// order with their keys, the recent DXF exports after the DXF export, the PDF entry greyed,
// the entries whose work is elsewhere saying so, and the about and system-information boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>

#include "base/MessageTable.h"
#include "docwindow/MDIChild.h"
#include "platform/qt/QtText.h"
#include "shell/MainForm.h"
#include "shell/ToolsMenu.h"
#include "shell/qt/AboutDlg.h"
#include "shell/qt/MainWindow.h"
#include "fresh_home_fixture.h"
#include "support/TestEnv.h"

namespace {

class ToolsMenuWindow : public pvtest::FreshHomeTest {
 protected:
  void TearDown() override {
    window_.reset();
    TAboutDlg::ModalHook = nullptr;
    FreshHomeTest::TearDown();
  }
  TMainWindow& Start() {
    TheMainForm().FormCreate();
    window_ = std::make_unique<TMainWindow>();
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QApplication::processEvents();
    return *window_;
  }
  // The menu's entries by object name, "-" for a separator.
  QStringList Entries(const char* menu) const {
    QStringList out;
    const QMenu* m = window_->findChild<QMenu*>(menu);
    if (!m) return out;
    for (const QAction* a : m->actions()) out << (a->isSeparator() ? QString("-") : a->objectName());
    return out;
  }
  std::unique_ptr<TMainWindow> window_;
};

TEST_F(ToolsMenuWindow, EntriesInOrderWithTheirKeys) {
  TMainWindow& w = Start();
  EXPECT_EQ(Entries("ToolsItem"), QStringList({"AcTrace", "AcPDF", "TTypeItem", "VectorFontItem", "AcProjection", "-",
                                               "NcViewItem", "NcEditItem", "-", "SymbolConvertItem",
                                               "TitleConvertItem", "-", "EnvItem"}));
  EXPECT_EQ(Entries("ConvertItem"),
            QStringList({"RA7WriteItem", "DG4WriteItem", "-", "DXFReadItem", "DXFReadExItem", "DXFWriteItem", "-",
                         "DWGReadItem", "DWFReadItem", "JwwReadItem", "SXFReadItem", "BMIReadItem", "NcReadItem"}));
  EXPECT_EQ(Entries("HelpItem"), QStringList({"HelpShowItem", "HelpAboutItem", "SysInfoItem"}));
  const std::pair<const char*, QKeySequence> keys[] = {
      {"AcTrace", QKeySequence(Qt::CTRL | Qt::Key_T)},
      {"AcPDF", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"AcProjection", QKeySequence(Qt::CTRL | Qt::Key_I)},
      {"NcViewItem", QKeySequence(Qt::CTRL | Qt::Key_G)},
      {"NcEditItem", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)},
  };
  for (const auto& [name, key] : keys) EXPECT_EQ(w.Action(name)->shortcut(), key) << name;
  EXPECT_EQ(platform::FromQ(w.findChild<QMenu*>("ToolsItem")->title()), pvtest::J("ツール(&T)"));
  EXPECT_EQ(platform::FromQ(w.findChild<QMenu*>("ConvertItem")->title()), pvtest::J("互換(&C)"));
  // Every entry but PDF has work to do, with or without a drawing.
  for (bool open : {false, true}) {
    if (open) TheMainForm().AcFileNewExecute();
    QApplication::processEvents();
    EXPECT_FALSE(w.Action("AcPDF")->isEnabled()) << open;
    for (const char* n : {"BMIReadItem", "NcViewItem", "NcEditItem", "SymbolConvertItem", "TitleConvertItem",
                          "TTypeItem", "VectorFontItem", "HelpAboutItem", "SysInfoItem", "NcReadItem"})
      EXPECT_TRUE(w.Action(n)->isEnabled()) << n << " " << open;
  }
}

TEST_F(ToolsMenuWindow, RecentDxfExportsFollowTheDxfExport) {
  TMainWindow& w = Start();
  TheMainForm().MRUFilesDXF.Add("/x/plan.DXF");
  QApplication::processEvents();
  const QStringList entries = Entries("ConvertItem");
  const int at = int(entries.indexOf("DXFWriteItem"));
  ASSERT_GE(at, 0);
  const QMenu* m = w.findChild<QMenu*>("ConvertItem");
  bool found = false;
  // The list follows a line of its own, up to the next line.
  for (int i = at + 2; i < m->actions().size() && !m->actions()[i]->isSeparator(); ++i)
    found = found || m->actions()[i]->text().contains("plan.DXF");
  EXPECT_TRUE(m->actions()[at + 1]->isSeparator());
  EXPECT_TRUE(found);
}

TEST_F(ToolsMenuWindow, TheBoxesOfTheHelpMenuAndTheEntriesNotThereYet) {
  TMainWindow& w = Start();
  std::string caption;
  TAboutDlg::ModalHook = [&](TAboutDlg& d) {
    caption = d.Caption;
    return 1;
  };
  w.Click("HelpAboutItem");
  EXPECT_EQ(caption, LookupMessage(0x20));
  pvtest::Ui().boxes.clear();
  w.Click("SysInfoItem");
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(pvtest::Ui().boxes[0].text.rfind(LookupMessage(0x10530) + "\n\n", 0), 0u);
}

// The outline and vector text entries open their dialogs (closed here as soon as they show).
TEST_F(ToolsMenuWindow, TheTextGeneratorsOpenTheirDialogs) {
  TMainWindow& w = Start();
  for (const char* entry : {"TTypeItem", "VectorFontItem"}) {
    QString shown;
    QTimer::singleShot(0, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        shown = m->objectName();
        m->close();
      }
    });
    pvtest::Ui().boxes.clear();
    w.Click(entry);
    EXPECT_EQ(shown, std::string(entry) == "TTypeItem" ? "TtTextDlg" : "VectorFontDlg") << entry;
    EXPECT_TRUE(pvtest::Ui().boxes.empty()) << entry;
  }
}

}  // namespace
