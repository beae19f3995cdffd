// The texts the main window keeps converted are the texts converted each time: for plain and
// Japanese texts, bytes the code page does not map, a lead byte left alone at the end, the
// empty text, the same text asked for again, and after the kept ones were let go.
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/qt/QtText.h"
#include "shell/qt/ShownTexts.h"

namespace {

std::vector<std::string> Cases() {
  return {
      "",
      "LineButton",
      "2" "\x5c" "~",  // backslash and tilde stay as they are in the code page
      platform::Utf8ToCp932("2点線(L)"),
      platform::Utf8ToCp932("ファイル(&F)"),
      platform::Utf8ToCp932("表示スケール|縮尺を変えます"),
      platform::Utf8ToCp932("～①髙∥"),
      std::string("\x82\xa0\x82", 3),  // a lead byte alone at the end
      std::string("\x80\xa0\xfd\xfe\xff", 5),  // bytes with no character
      std::string("a\0b", 3),
  };
}

TEST(ShownTexts, EachTextIsTheTextConvertedAnew) {
  TShownTexts texts;
  for (int round = 0; round < 2; ++round)
    for (const std::string& s : Cases()) EXPECT_EQ(texts.Of(s), platform::ToQ(s)) << "round " << round;
  EXPECT_EQ(texts.Kept(), Cases().size());
}

TEST(ShownTexts, PastTheBoundTheKeptTextsAreLetGoAndStillRight) {
  TShownTexts texts;
  for (std::size_t i = 0; i < TShownTexts::kMostKept; ++i) texts.Of(platform::Utf8ToCp932("線") + std::to_string(i));
  EXPECT_EQ(texts.Kept(), TShownTexts::kMostKept);
  const std::string next = platform::Utf8ToCp932("円");
  EXPECT_EQ(texts.Of(next), platform::ToQ(next));
  EXPECT_EQ(texts.Kept(), 1u);
  for (const std::string& s : Cases()) EXPECT_EQ(texts.Of(s), platform::ToQ(s));
}

}  // namespace
