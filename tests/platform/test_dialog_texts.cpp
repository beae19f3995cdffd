// What Qt's dialogs are given: titles without menu accelerator marks, each file filter once.
#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUi.h"

TEST(DialogTexts, TitlesCarryNoAcceleratorMarks) {
  const std::pair<const char*, const char*> cases[] = {
      {"印刷実行(&X)", "印刷実行"},
      {"&Open", "Open"},
      {"Tom && Jerry", "Tom & Jerry"},
      {"開く(&O)...", "開く..."},
      {"Pelvoro Ver9", "Pelvoro Ver9"},
      {"", ""},
  };
  for (const auto& [in, want] : cases)
    EXPECT_EQ(platform::DialogTitle(platform::Utf8ToCp932(in)), QString::fromUtf8(want)) << in;
}

TEST(DialogTexts, EachFilterShowsItsPatternsOnce) {
  using F = platform::FileFilter;
  const std::vector<F> filters = {
      {platform::Utf8ToCp932("PelvoroVer8形式 (*.zu8)"), "*.zu8"},
      {platform::Utf8ToCp932("図面ファイル (*.zu8;*.ra7)"), "*.zu8;*.ra7"},
      {"Pictures", "*.bmp;*.jpg"},
  };
  EXPECT_EQ(platform::DialogFilter(filters),
            QString::fromUtf8("PelvoroVer8形式 (*.zu8);;図面ファイル (*.zu8 *.ra7);;Pictures (*.bmp *.jpg)"));
}

TEST(DialogTexts, AMessageBoxIsAsWideAsItsTitle) {
  // A short text under a long title: the box grows to the title, so no title bar cuts it.
  const QString title = QString::fromUtf8("とても長い題名のメッセージボックス、最後まで読めること");
  int boxWidth = 0;
  QTimer::singleShot(0, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      boxWidth = box->width();
      box->close();
    }
  });
  platform::QtUi ui;
  ui.MessageBox("OK", platform::FromQ(title), platform::MsgButtons::Ok, platform::MsgIcon::None);
  const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
  EXPECT_GE(boxWidth, titleWidth + 100);
}
