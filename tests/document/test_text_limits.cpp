// A text longer than a drawing file keeps is cut where it comes into the document (typing,
// pasting, importing all pool their texts through the adders), with a message that names it;
// the save then writes what the document shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/Config.h"
#include "document/Document.h"
#include "document/DocumentTexts.h"
#include "document/Edit.h"
#include "document/Soundness.h"
#include "document/ZU8.h"
#include "support/TestEnv.h"

namespace {

class TextLimitTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ConfigDlg().ResetDefaults();
    d.Messages = [this](const TReportMessage& m) { said.push_back(m); };
  }
  int CutMessages() const {
    return int(std::count_if(said.begin(), said.end(), [](const TReportMessage& m) { return m.TextId == kMsgTextCut; }));
  }
  TDocument d;
  std::vector<TReportMessage> said;
};

using TAdd = std::function<int32_t(TDocument&, const std::string&)>;

struct Adder {
  const char* name;
  TAdd add;
};

const Adder kAdders[] = {
    {"text", [](TDocument& d, const std::string& t) { return d.AddText({.Color = 1}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = t}, false); }},
    {"multi-line text", [](TDocument& d, const std::string& t) { return d.AddMultiText({.Color = 1}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = t}, false); }},
    {"arrow text", [](TDocument& d, const std::string& t) { return d.AddArrowText({.Color = 1}, {.Tx = 0, .Ty = 0, .Px = 5, .Py = 5, .Text = t}, false); }},
    {"balloon", [](TDocument& d, const std::string& t) { return d.AddBalloon({.Color = 1}, {.Cx = 0, .Cy = 0, .Px = 5, .Py = 5, .R = 2, .Text = t}, false); }},
};

TEST_F(TextLimitTest, ALongTextIsCutWhereItComesInAndSaidOnce) {
  const std::string longText(40000, 'A');
  for (const Adder& a : kAdders) {
    said.clear();
    const int32_t i = a.add(d, longText);
    ASSERT_GE(i, 0) << a.name;
    const std::string kept = d.ElementString(d.Elements[size_t(i)].Str1);
    EXPECT_EQ(kept, std::string(size_t(kZu8MaxStringBytes), 'A')) << a.name;
    ASSERT_EQ(CutMessages(), 1) << a.name;
    // The message names the element by the start of its text and the length it had.
    const std::string& text = said.back().Text;
    EXPECT_NE(text.find(std::string(40, 'A')), std::string::npos) << a.name;
    EXPECT_NE(text.find("40000"), std::string::npos) << a.name;
  }
  // What the document holds is what the drawing file keeps: the save cuts nothing more.
  const std::string bytes = WriteZU8Bytes(d);
  TDocument back;
  ASSERT_TRUE(ReadZU8Bytes(back, bytes).Ok);
  ASSERT_EQ(back.ElementCount, d.ElementCount);
  for (int32_t i = 0; i < d.ElementCount; ++i)
    EXPECT_EQ(back.ElementString(back.Elements[size_t(i)].Str1), d.ElementString(d.Elements[size_t(i)].Str1));
  EXPECT_TRUE(DocumentIsSound(d));
}

TEST_F(TextLimitTest, TextsUpToTheLimitAreKeptWholeAndACutKeepsWholeCharacters) {
  struct Case {
    std::string text;
    size_t kept;
    int messages;
  };
  const std::string hiragana = "\x82\xA0";  // one double-byte character
  std::string oddCut(size_t(kZu8MaxStringBytes) - 1, 'B');
  oddCut += hiragana;  // its second byte lies past the limit
  std::string evenCut;
  while (evenCut.size() < 40000) evenCut += hiragana;
  const Case cases[] = {
      {std::string(size_t(kZu8MaxStringBytes), 'A'), size_t(kZu8MaxStringBytes), 0},
      {oddCut, size_t(kZu8MaxStringBytes) - 1, 1},
      {evenCut, size_t(kZu8MaxStringBytes) - 1, 1},
  };
  for (const Case& c : cases) {
    said.clear();
    const int32_t i = d.AddText({.Color = 1}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = c.text}, false);
    ASSERT_GE(i, 0);
    const std::string kept = d.ElementString(d.Elements[size_t(i)].Str1);
    EXPECT_EQ(kept.size(), c.kept);
    EXPECT_EQ(kept, c.text.substr(0, c.kept));
    EXPECT_EQ(CutMessages(), c.messages);
  }
}

TEST_F(TextLimitTest, ACutMultiLineTextCountsTheLinesItKept) {
  std::string text;
  while (text.size() < 40000) text += std::string(99, 'C') + "\r\n";
  const int32_t i = d.AddMultiText({.Color = 1}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = text}, false);
  ASSERT_GE(i, 0);
  const std::string kept = d.ElementString(d.Elements[size_t(i)].Str1);
  ASSERT_LE(kept.size(), size_t(kZu8MaxStringBytes));
  // 32767 bytes hold 324 lines of 101 bytes and the start of one more.
  EXPECT_EQ(d.Elements[size_t(i)].I32(44), 325);
  EXPECT_EQ(d.Elements[size_t(i)].I32(40), 99);
}

TEST_F(TextLimitTest, OneEditOfManyLongTextsSaysSoOnce) {
  {
    TEdit e(d);
    for (int k = 0; k < 50; ++k)
      e.Added(d.AddText({.Color = 1}, {.X = double(k), .Y = 0, .Angle = 0, .Height = 3, .Text = std::string(33000, 'D')}, false));
    e.Commit();
  }
  EXPECT_EQ(CutMessages(), 1);
  // The next edit says it again.
  {
    TEdit e(d);
    e.Added(d.AddText({.Color = 1}, {.X = 0, .Y = 9, .Angle = 0, .Height = 3, .Text = std::string(33000, 'E')}, false));
    e.Commit();
  }
  EXPECT_EQ(CutMessages(), 2);
  EXPECT_TRUE(DocumentIsSound(d));
}

// The same door for layers: a page takes no layer whose elements a drawing file could not
// number, and no name longer than the file keeps.
TEST_F(TextLimitTest, APageTakesNoLayerPastWhatADrawingFileNumbers) {
  while (d.LayerCount() < kZu8MaxLayers) ASSERT_GE(d.AddLayer(""), 0);
  EXPECT_EQ(d.AddLayer("one more"), -1);
  EXPECT_EQ(d.LayerCount(), kZu8MaxLayers);
  // Copying a layer of a full page leaves the page and the current layer as they were.
  d.CurrentLayer = 5;
  ASSERT_GE(d.AddPoint({.Color = 1}, {.X = 1, .Y = 2}, false), 0);
  d.CopyLayer();
  EXPECT_EQ(d.CurrentLayer, 5);
  EXPECT_EQ(d.LayerCount(), kZu8MaxLayers);
  EXPECT_EQ(d.ElementCount, 1);
  EXPECT_TRUE(DocumentIsSound(d));

  TDocument other;
  const int32_t n = other.AddLayer(std::string(300, 'n'));
  ASSERT_GE(n, 0);
  EXPECT_EQ(other.Pages[0].Layers[size_t(n)].Name, std::string(size_t(kZu8MaxNameBytes), 'n'));
}

}  // namespace
