// TBatchTabWidget: tabs added in one batch leave the tab widget exactly as tabs added one by
// one to a plain QTabWidget: the same tabs, current tab, places and sizes before showing, and
// the same places and pixels once shown, at widths where the tabs fit and where they scroll.
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "shell/qt/BatchTabWidget.h"

namespace {

// One row of the table at the end: Fill takes the texts and the document mode, and the test body
// takes the index and the width. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct Case {
  const char* name;
  QStringList texts;
  bool documentMode;
  int width;
  int current;  // brought forward after the building, -1: none
};

// Both widgets go through these same steps, so a difference can come only from the batching.
// addTab is not virtual, so the batch widget gets the plain QTabWidget call here too and can only
// rely on what BeginBatch set up. The size in pixels keeps the text widths independent of the
// screen's resolution.
void Fill(QTabWidget& w, const Case& c) {
  w.setDocumentMode(c.documentMode);
  QFont f(QString::fromUtf8("ＭＳ Ｐゴシック"));
  f.setPixelSize(12);
  w.setFont(f);
  for (const QString& t : c.texts) w.addTab(new QWidget(&w), t);
}

// The count is asserted because the loop indexes both widgets by it. A failed assertion leaves
// only this function, and the calling test goes on.
void ExpectSameBar(const QTabWidget& plain, const QTabWidget& batch) {
  ASSERT_EQ(plain.count(), batch.count());
  EXPECT_EQ(plain.currentIndex(), batch.currentIndex());
  EXPECT_EQ(plain.tabBar()->currentIndex(), batch.tabBar()->currentIndex());
  for (int i = 0; i < plain.count(); ++i) {
    EXPECT_EQ(plain.tabText(i), batch.tabText(i)) << i;
    EXPECT_EQ(plain.tabBar()->tabRect(i), batch.tabBar()->tabRect(i)) << i;
  }
  EXPECT_EQ(plain.tabBar()->sizeHint(), batch.tabBar()->sizeHint());
  EXPECT_EQ(plain.tabBar()->minimumSizeHint(), batch.tabBar()->minimumSizeHint());
  EXPECT_EQ(plain.sizeHint(), batch.sizeHint());
  EXPECT_EQ(plain.minimumSizeHint(), batch.minimumSizeHint());
}

class BatchTabWidgetCase : public testing::TestWithParam<Case> {};

// The pair is compared at each stage: after the building, after a tab is brought forward, once
// shown, and after a later tab. The first failing comparison tells which stage went apart.
TEST_P(BatchTabWidgetCase, LeavesTheTabsAsAddedOneByOne) {
  const Case c = GetParam();
  QTabWidget plain;
  Fill(plain, c);
  TBatchTabWidget batch;
  batch.BeginBatch();
  Fill(batch, c);
  batch.EndBatch();

  // A subclass without Q_OBJECT reports the name of its base, so giving the batch classes that
  // macro would fail these two lines.
  EXPECT_STREQ(batch.metaObject()->className(), "QTabWidget");
  EXPECT_STREQ(batch.tabBar()->metaObject()->className(), "QTabBar");
  EXPECT_EQ(batch.tabBar()->objectName(), plain.tabBar()->objectName());
  EXPECT_EQ(batch.tabBar()->drawBase(), plain.tabBar()->drawBase());
  EXPECT_EQ(batch.tabBar()->expanding(), plain.tabBar()->expanding());
  ExpectSameBar(plain, batch);

  if (c.current >= 0) {
    plain.setCurrentIndex(c.current);
    batch.setCurrentIndex(c.current);
  }
  ExpectSameBar(plain, batch);

  // The casts give the list one element type, which the loop needs. Both widgets are shown before
  // events are processed, so one pass lays out both.
  for (QTabWidget* w : {static_cast<QTabWidget*>(&plain), static_cast<QTabWidget*>(&batch)}) {
    w->resize(c.width, 60);
    w->show();
  }
  QApplication::processEvents();
  ExpectSameBar(plain, batch);
  EXPECT_EQ(plain.grab().toImage(), batch.grab().toImage());

  // Tabs added later, one by one, land alike too.
  plain.addTab(new QWidget(&plain), QStringLiteral("Later"));
  // The batch has ended by now, so this tab has to take the ordinary path.
  batch.addTab(new QWidget(&batch), QStringLiteral("Later"));
  QApplication::processEvents();
  ExpectSameBar(plain, batch);
  EXPECT_EQ(plain.grab().toImage(), batch.grab().toImage());
}

// Thirteen captions, so index 12 in documentScrolls is the last tab. At 200 pixels each tab would
// have about 15, too few to fit them all, and bringing the last one forward has to scroll the bar.
const QStringList kCommandTabs = {QString::fromUtf8("点"),   QString::fromUtf8("線"),     QString::fromUtf8("円"),
                                  QString::fromUtf8("記号"), QString::fromUtf8("寸法"),   QString::fromUtf8("文字"),
                                  QString::fromUtf8("記入"), QString::fromUtf8("編集"),   QString::fromUtf8("移動"),
                                  QString::fromUtf8("CAE"),  QString::fromUtf8("スクリプト"), QString::fromUtf8("CUT"),
                                  QString::fromUtf8("MILL")};

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchTabWidgetCase,
    testing::Values(Case{"none", {}, false, 300, -1}, Case{"one", {"Only"}, true, 300, 0},
                    Case{"documentFits", kCommandTabs, true, 900, 4},
                    Case{"documentScrolls", kCommandTabs, true, 200, 12},
                    Case{"plainFits", kCommandTabs, false, 900, 0},
                    Case{"plainScrolls", kCommandTabs, false, 160, 7},
                    Case{"emptyAndLong", {"", "A much longer caption than the others", "", "x"}, false, 250, 1},
                    Case{"lastForward", {"CUT", "MILL", QString::fromUtf8("頁"), QString::fromUtf8("情報")}, false, 120, 3}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
