// Previews of DG4 drawings, symbol files and the earlier product's drawings and symbols, over
// files made by a writer of the fields the readers take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "base/Helpers.h"
#include "exchange/CADPanel.h"
#include "exchange/NativePreview.h"
#include "exchange/SymbolPreview.h"
#include "support/TestEnv.h"

namespace {

template <class T>
void Put(std::string& s, size_t at, T v) {
  std::memcpy(s.data() + at, &v, sizeof v);
}
std::string Magic(const std::string& m, size_t size) {
  std::string s(size, '\0');
  std::memcpy(s.data(), m.data(), m.size());
  return s;
}
// A record of `size` bytes with the given bytes at their offsets and doubles from `o`.
std::string Record(size_t size, std::vector<std::pair<size_t, uint8_t>> bytes, size_t o,
                   std::vector<double> d) {
  std::string r(size, '\0');
  for (auto [at, v] : bytes) r[at] = char(v);
  for (size_t i = 0; i < d.size(); ++i) Put(r, o + 8 * i, d[i]);
  return r;
}

struct TEntity {
  int32_t kind, lineType, width, colour;
  std::string layer;
};
TEntity Info(const TCADPanel& p, int32_t i) {
  TEntity e{};
  p.GetEntityInfo(i, e.kind, e.lineType, e.width, e.colour, e.layer);
  return e;
}

// A test-side writer of DG4 drawings: packed headers, blocks, strings after the block.
struct TDg4Writer {
  std::string b = std::string(10 + 120 + 1024, '\0');
  static uint32_t Header(int kind, int page, int lineType = 0, int colour = 0, int count = 0, bool bit30 = false) {
    return uint32_t(kind) | uint32_t(page) << 8 | uint32_t(lineType) << 16 | uint32_t(colour) << 19 |
           uint32_t(count) << 24 | uint32_t(bit30) << 30;
  }
  void Record(uint32_t header, const std::string& block, std::vector<std::string> strings = {}) {
    std::string h(4, '\0');
    Put(h, 0, header);
    b += h + block;
    for (const std::string& s : strings) b += char(s.size() + 1) + s + '\0';
  }
  void Page(int page, const std::string& frame, const std::string& name, double ox, double oy, double scale,
            double dim) {
    std::string g(44, '\0');
    Put(g, 4, ox);
    Put(g, 12, oy);
    Put(g, 20, scale);
    Put(g, 28, dim);
    Put<int32_t>(g, 36, 0);
    Put<int32_t>(g, 40, 1);
    Record(Header(255, page), g, {frame, name});
  }
};
std::string Doubles(std::vector<double> d, size_t size) {
  std::string g(size, '\0');
  for (size_t i = 0; i < d.size(); ++i) Put(g, 8 * i, d[i]);
  return g;
}
std::string Floats(std::vector<float> f, size_t size, std::vector<std::pair<size_t, int32_t>> indices = {}) {
  std::string g(size, '\0');
  for (size_t i = 0; i < f.size(); ++i) Put(g, 4 * i, f[i]);
  for (auto [at, v] : indices) Put(g, at, v);
  return g;
}

class SymbolPreviewTest : public pvtest::AppTest {};

TEST_F(SymbolPreviewTest, Dg4FirstPageWithItsV4FrameOnThePageLayer) {
  const std::string dir = pvtest::MakeTempDir("dg4-frame");
  std::filesystem::create_directories(dir + "/Frames");
  // A "QVTITLE V4" frame: a line, a kind without a block, a text.
  std::string frame = Magic("QVTITLE V4", 11);
  std::string h(4, '\0');
  Put(h, 0, TDg4Writer::Header(1, 0, 2));
  frame += h + Doubles({0, 0, 10, 0}, 32);
  Put(h, 0, TDg4Writer::Header(9, 0));
  frame += h;
  Put(h, 0, TDg4Writer::Header(32, 0));
  frame += h + Floats({1, 1, 0, 2}, 20, {{16, 0}}) + char(3) + std::string("AB") + '\0';
  std::ofstream(dir + "/Frames/a4.wk4", std::ios::binary) << frame;

  TDg4Writer w;
  w.Page(0, "frames\\A4.WK4", "Sheet", 100, 50, 0.5, 2);
  w.Record(TDg4Writer::Header(1, 0, 1, 3), Doubles({0, 0, 5, 5}, 32));
  w.Record(TDg4Writer::Header(1, 1), Doubles({0, 0, 7, 7}, 32));  // page 1: read, not shown
  w.Record(TDg4Writer::Header(2, 0), Doubles({1, 2, 3}, 40));
  w.Record(TDg4Writer::Header(5, 0), Doubles({0, 0, 0, 10, 4, 0, 1}, 56));
  w.Record(TDg4Writer::Header(7, 0, 0, 0, 3), Floats({0, 1, 2, 0, 0, 0, 0, 0, 5, 6, 7, 0, 1, 1, 1, 0}, 64));
  w.Record(TDg4Writer::Header(7, 0, 0, 0, 0), Floats({}, 64));
  w.Record(TDg4Writer::Header(32, 0), Floats({0, 0, 0, 5}, 20, {{16, 0}}), {"A1"});
  w.Record(TDg4Writer::Header(33, 0), Floats({0, 0, 5, 5}, 20, {{16, 0}}), {"A1"});
  w.Record(TDg4Writer::Header(77, 0), "");  // an unknown kind ends the walk silently
  w.Record(TDg4Writer::Header(1, 0), Doubles({0, 0, 9, 9}, 32));
  TCADPanel p;
  p.TitlePath = dir + "/";
  const TReport r = LoadDrawingV4Bytes(p, w.b);
  EXPECT_TRUE(r.Empty());
  EXPECT_EQ(p.DimScale(), 2);
  ASSERT_EQ(p.GetEntityCount(), 10);
  double x1, y1, x2, y2;
  ASSERT_TRUE(p.GetLine(0, x1, y1, x2, y2));
  EXPECT_EQ(x1, 100);
  EXPECT_EQ(y1, 50);
  EXPECT_EQ(x2, 120);
  EXPECT_EQ(y2, 50);
  TEntity e = Info(p, 0);
  EXPECT_EQ(e.colour, 14);
  EXPECT_EQ(e.lineType, 2);
  EXPECT_EQ(e.layer, "Sheet");
  double tx, ty, ta, th;
  std::string text;
  ASSERT_TRUE(p.GetText(1, tx, ty, ta, th, text));
  EXPECT_EQ(text, ToFullWidth("AB"));
  EXPECT_EQ(th, 4);  // frame text height 2 at drawing scale 0.5
  e = Info(p, 2);
  EXPECT_EQ(e.colour, 4);
  EXPECT_EQ(e.lineType, 1);
  EXPECT_EQ(e.layer, "Sheet");
  double cx, cy, rad;
  ASSERT_TRUE(p.GetCircle(3, cx, cy, rad));
  EXPECT_EQ(rad, 3);
  double rot, ax1, ax2, s, en;
  ASSERT_TRUE(p.GetEllipse(4, cx, cy, rot, ax1, ax2, s, en));
  EXPECT_EQ(ax1, 10);  // DG4 keeps the axes as stored
  EXPECT_EQ(ax2, 4);
  ASSERT_TRUE(p.GetLine(7, x1, y1, x2, y2));  // the third of the hatch's three lines
  EXPECT_EQ(x1, 2);
  EXPECT_EQ(x2, 7);
  ASSERT_TRUE(p.GetText(8, tx, ty, ta, th, text));
  EXPECT_EQ(text, ToFullWidth("A1"));
  EXPECT_EQ(th, 10);  // height 5 at dimension scale 2
}

TEST_F(SymbolPreviewTest, Dg4LinearDimensionAngleFromCosineAndSine) {
  struct Case {
    float cos, sin;
    double angle;
  } cases[] = {{-1, 0, std::numbers::pi}, {0, -1, 1.5 * std::numbers::pi}, {1, 0, 0}, {2, 0, 0}};
  for (const Case& c : cases) {
    TDg4Writer w;
    w.Record(TDg4Writer::Header(16, 0), Floats({0, 0, 0, 0, 10, 0, c.cos, c.sin}, 52, {{40, -1}, {44, -1}, {48, -1}}));
    TCADPanel p;
    LoadDrawingV4Bytes(p, w.b);
    double x1, y1, x2, y2, x3, y3, angle;
    int32_t a1, a2;
    std::string text;
    ASSERT_TRUE(p.GetLinearDim(0, x1, y1, x2, y2, x3, y3, angle, a1, a2, text)) << c.cos;
    EXPECT_NEAR(angle, c.angle, 1e-12) << c.cos << " " << c.sin;
  }
}

TEST_F(SymbolPreviewTest, Dg4RecordCutByTheEndReportsHowManyWereRead) {
  TDg4Writer w;
  w.Record(TDg4Writer::Header(1, 0), Doubles({0, 0, 5, 5}, 32));
  w.Record(TDg4Writer::Header(0, 0), Doubles({1, 1}, 16));
  w.Record(TDg4Writer::Header(1, 0), Doubles({0, 0, 5, 5}, 32));
  const std::string cut = w.b.substr(0, w.b.size() - 3);
  TCADPanel p;
  const TReport r = LoadDrawingV4Bytes(p, cut);
  EXPECT_EQ(p.GetEntityCount(), 2);
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_EQ(r.Messages[0].Text, "DG4 Read Error Line is : 2");
  for (size_t n = 0; n < w.b.size(); n += 5) {
    TCADPanel q;
    LoadDrawingV4Bytes(q, w.b.substr(0, n));
  }
}

TEST_F(SymbolPreviewTest, Qs7RecordsColoursAndTexts) {
  std::string f = Magic("DOZUDORI V7", 12);
  f += Record(48, {{0, 1}, {1, 0}, {2, 3}}, 8, {0, 0, 5, 0});
  std::string t = Record(48, {{0, 32}, {1, 2}}, 8, {1, 2, 0, 3});
  Put<int16_t>(t, 4, 2);
  f += t + "AB" + '\0';
  f += Record(48, {{0, 32}}, 8, {1, 2, 0, 3});  // length 0: nothing, the next record follows
  f += Record(48, {{0, 4}}, 8, {});             // kind 4: ignored
  f += Record(48, {{0, 3}, {2, 9}}, 8, {0, 0, 2, 0, 1});
  TCADPanel p;
  LoadSymbolV7Bytes(p, f);
  ASSERT_EQ(p.GetEntityCount(), 3);
  TEntity e = Info(p, 0);
  EXPECT_EQ(e.colour, 1);
  EXPECT_EQ(e.lineType, 3);
  EXPECT_EQ(e.layer, "");
  double x, y, a, h;
  std::string text;
  ASSERT_TRUE(p.GetText(1, x, y, a, h, text));
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(h, 3);
  EXPECT_EQ(Info(p, 1).colour, 3);
  EXPECT_EQ(Info(p, 2).lineType, 0);

  // The old magic in a *.QS7, a text running past the end, a file shorter than a record.
  const std::string dir = pvtest::MakeTempDir("qs7");
  std::string old = Magic("DOZUDORI V1", 12) + Record(48, {{0, 1}}, 8, {0, 0, 5, 0});
  std::ofstream(dir + "/OLD.QS7", std::ios::binary) << old;
  TCADPanel q;
  LoadSymbolV7(q, dir + "/OLD.QS7");
  LoadSymbolV7(q, dir + "/missing.qs7");
  LoadSymbolV7(q, dir);
  EXPECT_EQ(q.GetEntityCount(), 0);
  std::string runs = Magic("DOZUDORI V7", 12) + t + "A";
  LoadSymbolV7Bytes(q, runs);
  LoadSymbolV7Bytes(q, f.substr(0, 40));
  EXPECT_EQ(q.GetEntityCount(), 0);
}

TEST_F(SymbolPreviewTest, QvsFlagsAndVersions) {
  struct Case {
    uint16_t flags;
    int32_t lineType;
  } cases[] = {{0x0011, 2}, {0x0021, 1}, {0x0031, 3}, {0x0041, 4}, {0x0051, 0}, {0x0001, 0}};
  for (const Case& c : cases) {
    std::string r(42, '\0');
    Put(r, 0, c.flags);
    Put(r, 2, 0.0);
    Put(r, 18, 5.0);
    TCADPanel p;
    LoadSymbolV1Bytes(p, Magic("DOZUDORI V1", 12) + r);
    ASSERT_EQ(p.GetEntityCount(), 1) << c.flags;
    EXPECT_EQ(Info(p, 0).lineType, c.lineType) << c.flags;
    EXPECT_EQ(Info(p, 0).colour, 0);
  }
  TCADPanel p;
  LoadSymbolV1Bytes(p, Magic("DOZUDORI V2", 12) + Record(44, {{0, 2}, {1, 1}}, 4, {1, 1, 2}) +
                           Record(44, {{0, 32}}, 4, {1, 1, 2}));
  ASSERT_EQ(p.GetEntityCount(), 1);
  double cx, cy, r;
  ASSERT_TRUE(p.GetCircle(0, cx, cy, r));
  EXPECT_EQ(r, 2);
  EXPECT_EQ(Info(p, 0).lineType, 1);
}

TEST_F(SymbolPreviewTest, VnsSecondStringIsSkippedWithOrWithoutText) {
  std::string f = Magic("VARNEK SYM1", 12);
  std::string t = Record(56, {{0, 32}, {1, 5}}, 16, {1, 2, 0, 3});
  Put<int16_t>(t, 4, 2);
  Put<int16_t>(t, 6, 5);
  f += t + "AB" + '\0' + "12345" + '\0';
  std::string u = Record(56, {{0, 32}}, 16, {});
  Put<int16_t>(u, 6, 5);
  f += u + "12345" + '\0';
  f += Record(56, {{0, 1}, {1, 0}}, 16, {0, 0, 5, 0});
  TCADPanel p;
  LoadLegacySymbolBytes(p, f);
  ASSERT_EQ(p.GetEntityCount(), 2);
  EXPECT_EQ(Info(p, 0).colour, 6);
  double x1, y1, x2, y2;
  ASSERT_TRUE(p.GetLine(1, x1, y1, x2, y2));
  EXPECT_EQ(x2, 5);
}

TEST_F(SymbolPreviewTest, Vn1DrawingWithItsLegacyFrame) {
  const std::string dir = pvtest::MakeTempDir("vn1");
  // A "VARNEK WK1" frame: a text record without text whose second string is still skipped.
  std::string frame = Magic("VARNEK WK1", 11);
  std::string u = Record(56, {{0, 32}}, 16, {});
  Put<int16_t>(u, 6, 3);
  frame += u + "xyz" + '\0' + Record(56, {{0, 1}}, 16, {0, 0, 10, 0});
  std::ofstream(dir + "/f.wk1", std::ios::binary) << frame;
  std::string b = std::string(10 + 1248, '\0');
  std::string h(24, '\0');
  Put<int16_t>(h, 0, 1000);
  std::string page(552, '\0');
  std::memcpy(page.data() + 256, "F.WK1", 5);
  Put(page, 520, 100.0);
  Put(page, 528, 50.0);
  Put(page, 536, 0.5);
  Put(page, 544, 2.0);
  std::string end(24, '\0');
  Put<int16_t>(end, 0, 9999);
  b += h + page + end + end;
  auto element = [&](int kind, std::vector<double> g, size_t size, const std::string& text = "") {
    std::string e(24, '\0');
    Put<int16_t>(e, 0, int16_t(kind));
    Put<int16_t>(e, 12, int16_t(text.size()));
    b += e;
    if (!text.empty()) b += text + '\0';
    b += Doubles(g, size);
  };
  element(32, {0, 0, 0, 5}, 40, "T");
  element(1, {0, 0, 5, 5}, 32);
  element(39, {}, 56);  // unknown in the earlier product: one notice, the walk ends
  element(1, {0, 0, 6, 6}, 32);
  TCADPanel p;
  p.TitlePath = dir + "/";
  const TReport r = LoadLegacyDrawingBytes(p, b);
  ASSERT_EQ(p.GetEntityCount(), 3);
  double x1, y1, x2, y2;
  ASSERT_TRUE(p.GetLine(0, x1, y1, x2, y2));
  EXPECT_EQ(x1, 100);
  EXPECT_EQ(x2, 120);
  EXPECT_EQ(Info(p, 0).colour, 14);
  double tx, ty, ta, th;
  std::string text;
  ASSERT_TRUE(p.GetText(1, tx, ty, ta, th, text));
  EXPECT_EQ(th, 10);
  EXPECT_EQ(Info(p, 1).layer, "Page0");
  int boxes = 0;
  for (const TReportMessage& m : r.Messages)
    if (!m.BeepOnly) {
      EXPECT_EQ(m.Text, "0027");
      ++boxes;
    }
  EXPECT_EQ(boxes, 1);
}

}  // namespace
