// Previews of the program's own drawings: the first page of a ZU8 drawing with its title frame
// placed by the page's origin and scale, the kinds that become panel entities, and files that
// end early or hold kinds the walk does not know.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "exchange/CADPanel.h"
#include "exchange/NativePreview.h"
#include "support/TestEnv.h"

namespace {

// A test-side writer of ZU8 drawings and "QVTITLE V8" frames with the fields the preview reads.
struct TZu8Writer {
  std::string b = std::string(10, 'Z') + std::string(1248, '\0');
  template <class T>
  static void Put(std::string& s, size_t at, T v) {
    std::memcpy(s.data() + at, &v, sizeof v);
  }
  void Page(const std::string& frame, double ox, double oy, double scale, double dim) {
    std::string h(24, '\0');
    Put<int16_t>(h, 0, 1000);
    std::string r(552, '\0');
    std::memcpy(r.data() + 256, frame.data(), frame.size());
    Put(r, 520, ox);
    Put(r, 528, oy);
    Put(r, 536, scale);
    Put(r, 544, dim);
    std::string end(24, '\0');
    Put<int16_t>(end, 0, 9999);
    b += h + r + end;
  }
  void EndPages() {
    std::string end(24, '\0');
    Put<int16_t>(end, 0, 9999);
    b += end;
  }
  void Element(int kind, int page, std::initializer_list<double> g, size_t size, const std::string& text = "",
               int colour = 0) {
    std::string h(24, '\0');
    Put<int16_t>(h, 0, int16_t(kind));
    Put<int16_t>(h, 2, int16_t(page));
    Put<int16_t>(h, 10, 1);
    Put<int16_t>(h, 12, int16_t(text.size()));
    Put<int32_t>(h, 20, colour);
    b += h;
    if (!text.empty()) b += text + '\0';
    std::string block(size, '\0');
    size_t at = 0;
    for (double v : g) Put(block, (at += 8) - 8, v);
    b += block;
  }
};

std::string FrameV8Line(double x1, double y1, double x2, double y2) {
  std::string f = std::string("QVTITLE V8") + '\0';
  std::string r(56, '\0');
  r[0] = 1;
  TZu8Writer::Put(r, 16, x1);
  TZu8Writer::Put(r, 24, y1);
  TZu8Writer::Put(r, 32, x2);
  TZu8Writer::Put(r, 40, y2);
  return f + r;
}

class NativePreviewTest : public pvtest::AppTest {};

TEST_F(NativePreviewTest, FirstPageWithItsFramePlacedByOriginAndScale) {
  const std::string dir = pvtest::MakeTempDir("preview-frame");
  std::filesystem::create_directories(dir + "/frames");
  std::ofstream(dir + "/frames/a3.wk8", std::ios::binary) << FrameV8Line(0, 0, 10, 0);
  TZu8Writer w;
  w.Page("Frames\\A3.WK8", 100, 50, 0.5, 2);
  w.Page("other.wk8", 0, 0, 1, 1);
  w.Page("other.wk8", 0, 0, 1, 1);
  w.EndPages();
  w.Element(1, 0, {0, 0, 5, 5}, 32);
  w.Element(1, 1, {0, 0, 7, 7}, 32);
  w.Element(2, 0, {1, 2, 3}, 40, "", 4);
  w.Element(5, 0, {0, 0, 0, 10, 4, 0, 1}, 56);
  w.Element(32, 0, {0, 0, 0, 5}, 40, "AB");
  w.Element(32, 0, {0, 0, 0, 5}, 40);
  w.Element(1, 2, {0, 0, 9, 9}, 32);
  TCADPanel p;
  p.TitlePath = dir + "/";
  const TReport r = LoadDrawingV8Bytes(p, w.b);
  EXPECT_TRUE(r.Empty());
  EXPECT_EQ(p.DimScale(), 2);
  ASSERT_EQ(p.GetEntityCount(), 6);
  double x1, y1, x2, y2;
  int32_t kind, lt, width, colour;
  std::string layer;
  ASSERT_TRUE(p.GetLine(0, x1, y1, x2, y2));  // the frame comes first
  EXPECT_EQ(x1, 100);
  EXPECT_EQ(y1, 50);
  EXPECT_EQ(x2, 120);
  EXPECT_EQ(y2, 50);
  p.GetEntityInfo(0, kind, lt, width, colour, layer);
  EXPECT_EQ(colour, 14);
  EXPECT_EQ(layer, "");
  p.GetEntityInfo(1, kind, lt, width, colour, layer);
  EXPECT_EQ(colour, 1);
  EXPECT_EQ(layer, "Page0");
  double cx, cy, rad, a0, a1;
  ASSERT_TRUE(p.GetArc(2, cx, cy, rad, a0, a1));
  EXPECT_EQ(a0, 0);
  EXPECT_NEAR(a1, 2 * std::numbers::pi, 1e-15);
  p.GetEntityInfo(2, kind, lt, width, colour, layer);
  EXPECT_EQ(colour, 5);
  double rot, ax1, ax2, s, e;
  ASSERT_TRUE(p.GetEllipse(3, cx, cy, rot, ax1, ax2, s, e));
  EXPECT_EQ(ax1, 5);
  EXPECT_EQ(ax2, 2);
  double tx, ty, ta, th;
  std::string text;
  ASSERT_TRUE(p.GetText(4, tx, ty, ta, th, text));
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(th, 10);  // height 5 at dimension scale 2
  ASSERT_TRUE(p.GetText(5, tx, ty, ta, th, text));
  EXPECT_EQ(text, "");
}

TEST_F(NativePreviewTest, ScaleZeroCountsAsOneAndMissingFrameAddsNothing) {
  const std::string dir = pvtest::MakeTempDir("preview-scale");
  std::ofstream(dir + "/f.wk8", std::ios::binary) << FrameV8Line(0, 0, 10, 0);
  for (double scale : {0.0, std::nan("")}) {
    TZu8Writer w;
    w.Page("f.wk8", 1, 1, scale, 1);
    w.EndPages();
    TCADPanel p;
    p.TitlePath = dir + "/";
    LoadDrawingV8Bytes(p, w.b);
    double x1, y1, x2, y2;
    ASSERT_TRUE(p.GetLine(0, x1, y1, x2, y2));
    EXPECT_EQ(x2, 11);
  }
  TZu8Writer w;
  w.Page("none.wk8", 1, 1, 1, 1);
  w.EndPages();
  TCADPanel p;
  p.TitlePath = dir + "/";
  LoadDrawingV8Bytes(p, w.b);
  EXPECT_EQ(p.GetEntityCount(), 0);
}

TEST_F(NativePreviewTest, UnknownKindEndsTheWalkWithOneNotice) {
  TZu8Writer w;
  w.EndPages();
  w.Element(1, 0, {0, 0, 5, 5}, 32);
  w.Element(50, 0, {}, 0);
  w.Element(1, 0, {0, 0, 6, 6}, 32);
  w.Element(50, 0, {}, 0);
  TCADPanel p;
  const TReport r = LoadDrawingV8Bytes(p, w.b);
  EXPECT_EQ(p.GetEntityCount(), 1);
  int boxes = 0;
  for (const TReportMessage& m : r.Messages)
    if (!m.BeepOnly) {
      EXPECT_EQ(m.Text, "0032");
      ++boxes;
    }
  EXPECT_EQ(boxes, 1);
}

// A colour is stored one below the panel's, and one out of range wraps within the byte, the
// largest and smallest values too.
TEST_F(NativePreviewTest, StoredColourOutOfRangeWrapsIntoTheByte) {
  const struct {
    int32_t stored, panel;
  } cases[] = {{0, 1}, {15, 16}, {254, 255}, {255, 0}, {-1, 0}, {-2, 255}, {270, 15}, {INT32_MAX, 0}, {INT32_MIN, 1}};
  TZu8Writer w;
  w.EndPages();
  for (const auto& c : cases) w.Element(1, 0, {0, 0, 5, 5}, 32, "", c.stored);
  TCADPanel p;
  LoadDrawingV8Bytes(p, w.b);
  ASSERT_EQ(p.GetEntityCount(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    int32_t kind, lt, width, colour;
    std::string layer;
    p.GetEntityInfo(int(i), kind, lt, width, colour, layer);
    EXPECT_EQ(colour, cases[i].panel) << cases[i].stored;
  }
}

TEST_F(NativePreviewTest, CountsBeyondTheEndStopTheWalk) {
  TZu8Writer w;
  w.EndPages();
  w.Element(1, 0, {0, 0, 5, 5}, 32);
  w.Element(7, 0, {0}, 8);
  TZu8Writer::Put<int32_t>(w.b, w.b.size() - 4, 0x7FFFFFFF);
  w.Element(1, 0, {0, 0, 6, 6}, 32);
  TCADPanel p;
  LoadDrawingV8Bytes(p, w.b);
  EXPECT_EQ(p.GetEntityCount(), 1);
  // Every cut of the file reads without fault.
  for (size_t n = 0; n < w.b.size(); n += 7) {
    TCADPanel q;
    LoadDrawingV8Bytes(q, w.b.substr(0, n));
  }
}

}  // namespace
