// Texts a canvas keeps rendered are found again, whichever way (short texts by their packed
// bytes, any text by its string) and however many other texts and fonts came between: the
// same kept rendering for the same text, font and alignment, another for any other, and the
// pixels of a text rendered afresh.
#include <QImage>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Cp932.h"
#include "platform/qt/QImageCanvas.h"

namespace {

using platform::FontSpec;
using platform::HAlign;
using platform::QImageCanvas;
using platform::VAlign;

// Texts of every length around the packed ones' limit (7 bytes), texts that share their first
// bytes or differ only in length, bytes of 0 and above 0x7F, and two-byte characters.
std::vector<std::string> Texts() {
  std::vector<std::string> t = {"A", "AB", "ABC", "ABCDEFG", "ABCDEFGH", "ABCDEFGHI", "B", "BA", "A-A", "R5",
                                std::string("A\0", 2), std::string("\0A", 2), std::string(1, '\0'),
                                std::string(7, '\0'), "\xFF", "\x81\x40", "1234567", "1234568", "12345678",
                                platform::Utf8ToCp932("部"), platform::Utf8ToCp932("品"), platform::Utf8ToCp932("部品図"),
                                platform::Utf8ToCp932("加工指示 R5 面取り"), "SS400", " "};
  // Enough single characters that short texts of one font share the places they are kept in.
  for (char c = 'a'; c <= 'z'; ++c) t.push_back(std::string(1, c));
  for (char c = 'a'; c <= 'z'; ++c) t.push_back(std::string("x") + c);
  for (char c = 'a'; c <= 'z'; ++c) t.push_back(std::string("1234") + c + "67");
  return t;
}

struct Style {
  int32_t height, escapement;
  bool italic;
  HAlign h;
  VAlign v;
};

const Style kStyles[] = {{14, 0, false, HAlign::Left, VAlign::Bottom},   {14, 450, false, HAlign::Left, VAlign::Bottom},
                         {14, 900, false, HAlign::Left, VAlign::Bottom}, {14, 1350, false, HAlign::Left, VAlign::Bottom},
                         {10, 0, false, HAlign::Left, VAlign::Bottom},   {10, 0, true, HAlign::Left, VAlign::Bottom},
                         {12, 0, false, HAlign::Left, VAlign::Top},      {14, 0, false, HAlign::Left, VAlign::Top},
                         {14, 0, false, HAlign::Center, VAlign::Top},    {9, 2700, true, HAlign::Right, VAlign::Baseline}};

void Apply(QImageCanvas& c, const Style& s) {
  FontSpec f;
  f.height = s.height;
  f.escapement = s.escapement;
  f.italic = s.italic;
  c.SetFont(f);
  c.SetTextAlign(s.h, s.v);
  c.SetFontColour(0x102030);
}

}  // namespace

TEST(KeptTexts, TheSameTextInTheSameFontIsTheSameKeptRendering) {
  QImage image(200, 150, QImage::Format_RGB32);
  image.fill(Qt::white);
  QImageCanvas c(&image);
  c.ForgetTexts();
  const std::vector<std::string> texts = Texts();
  std::map<std::pair<size_t, size_t>, const void*> first;
  std::map<const void*, std::pair<size_t, size_t>> owner;
  std::mt19937 rng(5);
  for (int i = 0; i < 6000; ++i) {
    const size_t s = rng() % std::size(kStyles), t = rng() % texts.size();
    Apply(c, kStyles[s]);
    int32_t top = 0, bottom = 0;
    const int32_t y = int32_t(rng() % 100);
    const void* kept = c.KeptTextAt(10, y, texts[t], top, bottom);
    ASSERT_NE(kept, nullptr) << t;
    const auto key = std::make_pair(s, t);
    const auto [at, isNew] = first.emplace(key, kept);
    ASSERT_EQ(at->second, kept) << "style " << s << " text " << t;
    if (isNew) {
      const auto [who, fresh] = owner.emplace(kept, key);
      ASSERT_TRUE(fresh) << "style " << s << " text " << t << " found the rendering of style " << who->second.first
                         << " text " << who->second.second;
    }
    // Its rows follow the reference point as those of the first time.
    int32_t top0 = 0, bottom0 = 0;
    c.KeptTextAt(10, 0, texts[t], top0, bottom0);
    EXPECT_EQ(top - top0, y);
    EXPECT_EQ(bottom - bottom0, y);
  }
}

TEST(KeptTexts, KeptTextsPaintWhatTextsRenderedAfreshPaint) {
  // The same run of texts drawn with the kept renderings and with every text rendered anew
  // (the kept ones forgotten before each; canvases of one thread share what they keep, so the
  // runs come one after the other).
  const std::vector<std::string> texts = Texts();
  struct One {
    size_t style, text;
    int32_t x, y;
  };
  std::vector<One> run;
  std::mt19937 rng(9);
  for (int i = 0; i < 600; ++i)
    run.push_back({rng() % std::size(kStyles), rng() % texts.size(), int32_t(rng() % 240), int32_t(rng() % 180)});
  QImage kept(240, 180, QImage::Format_RGB32), fresh(240, 180, QImage::Format_RGB32);
  kept.fill(Qt::white);
  fresh.fill(Qt::white);
  QImageCanvas a(&kept), b(&fresh);
  a.ForgetTexts();
  for (const One& o : run) {
    Apply(a, kStyles[o.style]);
    a.TextOut(o.x, o.y, texts[o.text]);
  }
  for (const One& o : run) {
    Apply(b, kStyles[o.style]);
    b.ForgetTexts();
    b.TextOut(o.x, o.y, texts[o.text]);
  }
  EXPECT_TRUE(kept == fresh);
}

// Texts written in runs of one font (the pieces of a long text, character by character),
// fonts taking turns between the runs and the kept texts forgotten now and then: each text
// of each font is found as the one rendering it had first (since it was last forgotten), and
// no two fonts' texts share one.
TEST(KeptTexts, RunsOfOneFontFindTheirOwnRenderings) {
  QImage image(200, 150, QImage::Format_RGB32);
  image.fill(Qt::white);
  QImageCanvas c(&image);
  c.ForgetTexts();
  const std::vector<std::string> texts = Texts();
  std::map<std::pair<size_t, size_t>, const void*> first;
  std::map<const void*, std::pair<size_t, size_t>> owner;
  std::mt19937 rng(11);
  for (int i = 0; i < 1500; ++i) {
    if (i % 400 == 399) {
      c.ForgetTexts();
      first.clear();
      owner.clear();
    }
    const size_t s = rng() % std::size(kStyles);
    Apply(c, kStyles[s]);
    // The font set again between the pieces or not, as text routines do.
    const size_t pieces = 1 + rng() % 12;
    for (size_t k = 0; k < pieces; ++k) {
      if (k % 5 == 4) Apply(c, kStyles[s]);
      const size_t t = rng() % texts.size();
      int32_t top = 0, bottom = 0;
      const void* kept = c.KeptTextAt(int32_t(k) * 7, 20, texts[t], top, bottom);
      ASSERT_NE(kept, nullptr) << t;
      const auto key = std::make_pair(s, t);
      const auto [at, isNew] = first.emplace(key, kept);
      ASSERT_EQ(at->second, kept) << "style " << s << " text " << t;
      if (isNew) {
        const auto [who, fresh] = owner.emplace(kept, key);
        ASSERT_TRUE(fresh) << "style " << s << " text " << t << " found the rendering of style " << who->second.first
                           << " text " << who->second.second;
      }
    }
  }
}
