// A main window that leaves what its first paint does not show for later (the command tabs not
// in front, the CUT and MILL tabs of the tool panel, the CAM widgets) is, once those are made,
// the window made all at once: the same controls in the same places, with the same states;
// and a look-up or a tab brought forward makes them when they are needed before that.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/AtomicWriter.h"
#include "platform/qt/QtText.h"
#include "shell/MainForm.h"
#include "shell/qt/FormPanel.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/SettingsDialog.h"
#include "base/state/InfoMemoState.h"
#include "fresh_home_fixture.h"

namespace {

std::string Name(const QObject* o) { return o ? o->objectName().toStdString() : std::string("-"); }

// Where a widget stands: its place in its parent's layout, or in its tool bar.
int Place(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (!parent) return -1;
  if (auto* bar = qobject_cast<const QToolBar*>(parent)) {
    const auto actions = bar->actions();
    for (int i = 0; i < actions.size(); ++i)
      if (bar->widgetForAction(actions[i]) == w) return i;
  }
  if (parent->layout()) return parent->layout()->indexOf(const_cast<QWidget*>(w));
  return -1;
}

// One line for every named widget and action of the window with what it shows. Left out are
// what a layout pass decides on its own: whether a tool bar's control fits (the bar shows the
// ones that do when it is first laid out) and the tab bars' own scroll buttons.
std::vector<std::string> Describe(const TMainWindow& w) {
  std::vector<std::string> lines;
  for (const QWidget* c : w.findChildren<QWidget*>()) {
    if (c->objectName().isEmpty() || c->objectName().startsWith("qt_")) continue;
    if (c->parentWidget() && c->parentWidget()->objectName() == "qt_tabwidget_tabbar") continue;
    const bool inBar = qobject_cast<const QToolBar*>(c->parentWidget()) != nullptr;
    std::string line = std::string(c->metaObject()->className()) + " " + Name(c) + " in " + Name(c->parentWidget()) +
                       " at " + std::to_string(Place(c)) + (c->isHidden() && !inBar ? " hidden" : "") +
                       (c->isEnabled() ? "" : " disabled") + " tip=" + c->toolTip().toStdString();
    if (auto* b = qobject_cast<const QAbstractButton*>(c))
      line += " text=" + b->text().toStdString() + (b->isCheckable() ? " checkable" : "") +
              (b->isChecked() ? " checked" : "") + (b->icon().isNull() ? "" : " icon");
    if (auto* b = qobject_cast<const QToolButton*>(c)) {
      line += " popup=" + std::to_string(b->popupMode()) + " style=" + std::to_string(b->toolButtonStyle());
      if (b->menu())
        for (const QAction* a : b->menu()->actions()) line += " item=" + Name(a) + ":" + a->text().toStdString();
    }
    if (auto* box = qobject_cast<const QComboBox*>(c))
      line += " items=" + std::to_string(box->count()) + " current=" + box->currentText().toStdString();
    if (auto* e = qobject_cast<const QLineEdit*>(c)) line += " edit=" + e->text().toStdString();
    if (auto* tabs = qobject_cast<const QTabWidget*>(c))
      for (int i = 0; i < tabs->count(); ++i)
        line += " tab=" + tabs->tabText(i).toStdString() + (tabs->isTabVisible(i) ? "" : "(hidden)");
    lines.push_back(line);
  }
  for (const QAction* a : w.findChildren<QAction*>()) {
    if (a->objectName().isEmpty() || a->objectName().startsWith("qt_")) continue;
    lines.push_back("action " + Name(a) + " text=" + a->text().toStdString() + (a->isEnabled() ? "" : " disabled") +
                    (a->isVisible() ? "" : " invisible") + " key=" + a->shortcut().toString().toStdString() +
                    " tip=" + a->toolTip().toStdString());
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

class HiddenPartsLater : public pvtest::FreshHomeTest {
 protected:
  void TearDown() override {
    TMainWindow::SetBuildHiddenPartsLater(false);
    TMainWindow::SetHoldRefreshUntilShown(false);
    FreshHomeTest::TearDown();
  }
  // A window as the program's start makes it, shown and its first showing done.
  std::unique_ptr<TMainWindow> Shown(bool later, bool textsFirst = false) {
    Fresh();
    TheMainForm().FormCreate();
    // As the program's start does: the language file's texts taken before the window is made.
    if (textsFirst) TheMainForm().ApplyLanguage();
    TMainWindow::SetBuildHiddenPartsLater(later);
    auto w = std::make_unique<TMainWindow>();
    TMainWindow::SetBuildHiddenPartsLater(false);
    w->show();
    QApplication::processEvents();
    return w;
  }
};

TEST_F(HiddenPartsLater, MadeLaterTheWindowIsTheWindowMadeAtOnce) {
  std::vector<std::string> atOnce;
  {
    auto w = Shown(false);
    EXPECT_FALSE(w->HiddenPartsPending());
    atOnce = Describe(*w);
  }
  auto w = Shown(true);
  ASSERT_TRUE(w->HiddenPartsPending());
  // The front tab is there for the first paint; the others wait.
  EXPECT_EQ(w->CommandPanel()->currentWidget()->objectName(), QString("LineTab"));
  EXPECT_NE(w->findChild<QToolButton*>("LineButton"), nullptr);
  EXPECT_EQ(w->findChild<QToolButton*>("CircleButton"), nullptr);
  EXPECT_EQ(w->findChild<QWidget*>("CutGrid"), nullptr);
  w->BuildHiddenParts();
  EXPECT_FALSE(w->HiddenPartsPending());
  QApplication::processEvents();
  const std::vector<std::string> later = Describe(*w);
  EXPECT_EQ(later.size(), atOnce.size());
  std::vector<std::string> onlyAtOnce, onlyLater;
  std::set_difference(atOnce.begin(), atOnce.end(), later.begin(), later.end(), std::back_inserter(onlyAtOnce));
  std::set_difference(later.begin(), later.end(), atOnce.begin(), atOnce.end(), std::back_inserter(onlyLater));
  for (const std::string& l : onlyAtOnce) ADD_FAILURE() << "only made at once: " << l;
  for (const std::string& l : onlyLater) ADD_FAILURE() << "only made later: " << l;
  // Once made, nothing is made again.
  w->BuildHiddenParts();
  EXPECT_EQ(Describe(*w), later);
}

// A window made with the language file's texts already taken (as the program's start makes it,
// so that it is laid out with them) is, once shown, the window that takes them at its first
// showing: the same texts, tips, states and keys everywhere, and on the tabs the same titles.
TEST_F(HiddenPartsLater, MadeWithItsTextsTheWindowIsTheWindowThatTakesThemWhenShown) {
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "hidden parts later" : "all at once");
    std::vector<std::string> whenShown, textsFirst;
    std::vector<QString> tabsWhenShown, tabsTextsFirst;
    auto tabTitles = [](const TMainWindow& w) {
      std::vector<QString> titles;
      for (const QTabWidget* tabs : w.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) titles.push_back(tabs->objectName() + ":" + tabs->tabText(i));
      for (const QAction* a : w.menuBar()->actions()) titles.push_back("menu:" + a->text());
      return titles;
    };
    {
      auto w = Shown(later);
      w->BuildHiddenParts();
      QApplication::processEvents();
      whenShown = Describe(*w);
      tabsWhenShown = tabTitles(*w);
    }
    auto w = Shown(later, true);
    w->BuildHiddenParts();
    QApplication::processEvents();
    textsFirst = Describe(*w);
    tabsTextsFirst = tabTitles(*w);
    EXPECT_EQ(textsFirst, whenShown);
    EXPECT_EQ(tabsTextsFirst, tabsWhenShown);
    // The titles are the language file's, not the controls' names.
    EXPECT_EQ(std::count(tabsTextsFirst.begin(), tabsTextsFirst.end(), QString("CommandPanel:LineTab")), 0);
  }
}

// The tool tabs that the first showing hides are hidden, in a window leaving its hidden parts
// for later, before its tab bar first measures its tabs: once shown, the bars of both windows
// have the same tabs shown, the same one in front and every tab in the same place, and they
// stay alike when a hidden tab is shown again.
TEST_F(HiddenPartsLater, SpareToolTabsHiddenBeforeTheFirstMeasureLeaveTheBarAsHidingThemWhenShown) {
  auto barState = [](const QTabWidget* tabs) {
    std::vector<std::string> lines;
    const QTabBar* bar = tabs->tabBar();
    lines.push_back("current=" + std::to_string(tabs->currentIndex()) + " size=" + std::to_string(bar->width()) +
                    "x" + std::to_string(bar->height()));
    for (int i = 0; i < tabs->count(); ++i) {
      const QRect r = bar->tabRect(i);
      lines.push_back(tabs->tabText(i).toStdString() + (tabs->isTabVisible(i) ? "" : "(hidden)") + " at " +
                      std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                      std::to_string(r.height()) + (tabs->widget(i)->isVisibleTo(tabs) ? " page shown" : ""));
    }
    return lines;
  };
  std::vector<std::string> shown[2], again[2];
  for (bool later : {false, true}) {
    auto w = Shown(later, true);
    shown[later] = barState(w->ToolPageControl());
    QTabWidget* tabs = w->ToolPageControl();
    tabs->setTabVisible(tabs->indexOf(w->Widget("CutTab")), true);
    tabs->setCurrentWidget(w->Widget("CutTab"));
    QApplication::processEvents();
    again[later] = barState(tabs);
  }
  EXPECT_EQ(shown[true], shown[false]);
  EXPECT_EQ(again[true], again[false]);
}

// Made with the language file's texts taken, the tabs have the titles they show from the
// moment they are made: the first showing gives them no other.
TEST_F(HiddenPartsLater, MadeWithItsTextsTheTabsHaveTheirTitlesBeforeTheFirstShowing) {
  for (bool later : {false, true}) {
    Fresh();
    TheMainForm().FormCreate();
    TheMainForm().ApplyLanguage();
    TMainWindow::SetBuildHiddenPartsLater(later);
    auto w = std::make_unique<TMainWindow>();
    TMainWindow::SetBuildHiddenPartsLater(false);
    auto titles = [&w] {
      std::vector<QString> t;
      for (const QTabWidget* tabs : w->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) t.push_back(tabs->objectName() + ":" + tabs->tabText(i));
      return t;
    };
    const std::vector<QString> made = titles();
    EXPECT_EQ(std::count(made.begin(), made.end(), QString("CommandPanel:LineTab")), 0) << later;
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(titles(), made) << later;
  }
}

// A window that shows its state anew only from its first showing on (the settings' load before
// it asked for that) is, once shown, the window that showed it at every ask: the same controls,
// texts, states, script buttons and placement.
TEST_F(HiddenPartsLater, AskedToShowItsStateBeforeItsFirstShowingTheWindowIsTheSame) {
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "hidden parts later" : "all at once");
    std::vector<std::string> seen[2];
    QRect placed[2];
    QList<int> split[2];
    for (bool hold : {false, true}) {
      Fresh();
      TheMainForm().FormCreate();
      TheMainForm().ApplyLanguage();
      TMainWindow::SetBuildHiddenPartsLater(later);
      TMainWindow::SetHoldRefreshUntilShown(hold);
      auto w = std::make_unique<TMainWindow>();
      TMainWindow::SetBuildHiddenPartsLater(false);
      TMainWindow::SetHoldRefreshUntilShown(false);
      // As the program's start does: the settings read (which asks the window to show them).
      ConfigDlgFormCreate(w.get());
      w->show();
      QApplication::processEvents();
      placed[hold] = w->geometry();
      w->BuildHiddenParts();
      QApplication::processEvents();
      seen[hold] = Describe(*w);
      if (auto* splitter = w->findChild<QSplitter*>()) split[hold] = splitter->sizes();
      w.reset();
    }
    EXPECT_EQ(seen[true], seen[false]);
    EXPECT_EQ(placed[true], placed[false]);
    EXPECT_EQ(split[true], split[false]);
  }
}

// Once shown, a window that held its showings shows its state at every ask again.
TEST_F(HiddenPartsLater, AfterItsFirstShowingAHeldWindowShowsItsStateAtOnce) {
  Fresh();
  TheMainForm().FormCreate();
  TheMainForm().ApplyLanguage();
  TMainWindow::SetHoldRefreshUntilShown(true);
  auto w = std::make_unique<TMainWindow>();
  TMainWindow::SetHoldRefreshUntilShown(false);
  w->show();
  QApplication::processEvents();
  QAction* open = w->Action("AcFileOpen");
  ASSERT_NE(open, nullptr);
  TMainForm::TControlState* c = TheMainForm().FindControl("AcFileOpen");
  ASSERT_NE(c, nullptr);
  const std::string before = c->Caption;
  c->Caption = "Open it";
  w->Refresh();
  EXPECT_EQ(open->text(), QString("Open it"));
  c->Caption = before;
  w->Refresh();
}

// Every way of reaching a control of the hidden parts makes them first.
TEST_F(HiddenPartsLater, ALookUpOrATabBroughtForwardMakesThem) {
  struct Reach {
    const char* what;
    bool (*reach)(TMainWindow&);
  };
  const Reach reaches[] = {
      {"ToolButton", [](TMainWindow& w) { return w.ToolButton("CircleButton") != nullptr; }},
      {"Widget", [](TMainWindow& w) { return w.Widget("SiageEdit") != nullptr; }},
      {"Widget of the CAM tabs", [](TMainWindow& w) { return w.Widget("CutGrid") != nullptr; }},
      {"Action", [](TMainWindow& w) { return w.Action("KikaKousa3Item") != nullptr; }},
      {"CutArea", [](TMainWindow& w) { return w.CutArea() != nullptr && w.MillArea() != nullptr; }},
      {"InfoEditor", [](TMainWindow& w) { return w.InfoEditor() != nullptr; }},
      {"FusenMemo", [](TMainWindow& w) { return w.FusenMemo() != nullptr; }},
      {"FormPanel1", [](TMainWindow& w) { return w.FormPanel1() != nullptr; }},
      {"Widget of the information tab", [](TMainWindow& w) { return w.Widget("InfoEditor") != nullptr; }},
      {"Action of the information memo", [](TMainWindow& w) { return w.Action("InfoEditorCopy") != nullptr; }},
      {"information tab brought forward",
       [](TMainWindow& w) {
         w.ToolPageControl()->setCurrentWidget(w.Widget("InfoTab"));
         return w.findChild<QWidget*>("InfoEditor") != nullptr;
       }},
      {"note tab brought forward",
       [](TMainWindow& w) {
         w.ToolPageControl()->setCurrentWidget(w.Widget("FusenTab"));
         return w.findChild<QWidget*>("FusenMemo") != nullptr;
       }},
      {"tab brought forward",
       [](TMainWindow& w) {
         w.CommandPanel()->setCurrentWidget(w.Widget("TextTab"));
         return w.findChild<QComboBox*>("TextSizeCombo") != nullptr;
       }},
  };
  for (const Reach& r : reaches) {
    auto w = Shown(true);
    ASSERT_TRUE(w->HiddenPartsPending()) << r.what;
    EXPECT_TRUE(r.reach(*w)) << r.what;
    EXPECT_FALSE(w->HiddenPartsPending()) << r.what;
    // Everything was made, not only what was asked for.
    EXPECT_NE(w->findChild<QToolButton*>("CircleButton"), nullptr) << r.what;
    EXPECT_NE(w->findChild<QWidget*>("CutGrid"), nullptr) << r.what;
    EXPECT_NE(w->findChild<QLineEdit*>("SiageEdit"), nullptr) << r.what;
  }
}

// The information memo, the note and the calculator made after the window show what the ones
// made with it show: the memo's lines written before, the note read at the start, the
// calculator in its panel, and the memo's keys.
TEST_F(HiddenPartsLater, TheInformationAndNoteTabsMadeLaterShowTheSame) {
  for (bool later : {false, true}) {
    Fresh();
    platform::WriteFileAtomically(home_ + "/Fusen.txt", "first line\r\n\r\nthird line\r\n");
    TheMainForm().FormCreate();
    QWidget calc;
    calc.setObjectName("CalcForm");
    TMainWindow::SetBuildHiddenPartsLater(later);
    auto w = std::make_unique<TMainWindow>();
    TMainWindow::SetBuildHiddenPartsLater(false);
    int made = 0;
    w->SetCalculatorMaker([&made] { ++made; });
    w->show();
    QApplication::processEvents();
    InfoMemo().Insert("written before\r\n", false);
    EXPECT_EQ(w->findChild<QWidget*>("InfoEditor") == nullptr, later);
    EXPECT_EQ(w->findChild<QWidget*>("FusenMemo") == nullptr, later);
    // Closing before the note was made keeps the lines read.
    if (later) {
      w->HandBackState();
      EXPECT_EQ(TheMainForm().FusenLines, (std::vector<std::string>{"first line", "", "third line"}));
    }
    w->BuildHiddenParts();
    ASSERT_NE(w->InfoEditor(), nullptr) << later;
    EXPECT_TRUE(w->InfoEditor()->toPlainText().startsWith("written before")) << later;
    EXPECT_EQ(w->FusenMemo()->toPlainText(), QString("first line\n\nthird line")) << later;
    EXPECT_EQ(w->FormPanel1()->HostedForm(), &calc) << later;
    EXPECT_EQ(made, 1) << later;
    QAction* copy = w->Action("InfoEditorCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C)) << later;
    EXPECT_EQ(copy->shortcutContext(), Qt::WidgetShortcut) << later;
    w->FormPanel1()->SetForm(nullptr);
    w.reset();
    InfoMemo().Clear();
  }
}

// A look-up of a name that no part has makes the hidden parts and still finds nothing; the
// tabs themselves and the front tab's controls are found without making them.
TEST_F(HiddenPartsLater, NamesOfTheFrontAndOfNothing) {
  auto w = Shown(true);
  EXPECT_NE(w->ToolButton("LineButton"), nullptr);
  EXPECT_NE(w->Widget("CircleTab"), nullptr);
  EXPECT_NE(w->Widget("CutTab"), nullptr);
  EXPECT_NE(w->Action("AcFileOpen"), nullptr);
  EXPECT_TRUE(w->HiddenPartsPending());
  EXPECT_EQ(w->ToolButton("NoSuchButton"), nullptr);
  EXPECT_FALSE(w->HiddenPartsPending());
  EXPECT_EQ(w->ToolButton("NoSuchButton"), nullptr);
  EXPECT_EQ(w->Widget("NoSuchWidget"), nullptr);
  EXPECT_EQ(w->Action("NoSuchAction"), nullptr);
}

// The text size box typed into after it was made later keeps its keys as the box made at once.
TEST_F(HiddenPartsLater, TheTextSizeBoxIsWiredOnce) {
  for (bool later : {false, true}) {
    auto w = Shown(later);
    w->BuildHiddenParts();
    auto* box = w->findChild<QComboBox*>("TextSizeCombo");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert) << later;
    EXPECT_TRUE(box->property("sizeKeysWired").toBool()) << later;
  }
}

}  // namespace
