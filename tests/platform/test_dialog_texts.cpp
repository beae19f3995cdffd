// What Qt's dialogs are given: titles without menu accelerator marks, each file filter once.
#include <QString>

#include <gtest/gtest.h>

#include "platform/Cp932.h"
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
