// The ZU8 drawing file: its byte layout, a document of every kind written and read back field
// by field, the conversions made on reading, merging into an open document, and saving.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/Clipboard.h"
#include "document/Document.h"
#include "document/NativeRecords.h"
#include "document/Soundness.h"
#include "document/ZU8.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "base/FileErrors.h"
#include "support/TestEnv.h"
#include "document/report_boxes.h"

namespace {

using pvtest::J;
constexpr double kTwoPi = 6.283185307179586;

class Zu8Test : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ConfigDlg().ResetDefaults();
    dir_ = pvtest::MakeTempDir("zu8");
  }
  void TearDown() override { ConfigDlg().ResetDefaults(); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static std::string Bytes(const std::string& path) {
    std::string b;
    EXPECT_TRUE(platform::ReadFile(path, b));
    return b;
  }
  // The bytes the writer makes for a document.
  std::string Written(TDocument& d) {
    const std::string p = Path("w.zu8");
    EXPECT_TRUE(pvtest::Shown(WriteZU8(d, p)));
    return Bytes(p);
  }

  std::string dir_;
};

// A raw element of any kind on the current page and layer.
int32_t RawElement(TDocument& d, uint8_t kind, uint8_t color = 1) {
  const int32_t i = d.AllocElement();
  tgDrawBase& e = d.Elements[i];
  std::memset(&e, 0, sizeof e);
  e.Kind = kind;
  e.Color = color;
  e.Width = 1;
  e.Page = static_cast<int16_t>(d.CurrentPage);
  e.Layer = static_cast<int16_t>(d.CurrentLayer);
  e.Str1 = e.Str2 = e.Str3 = -1;
  return i;
}

int32_t Point(TDocument& d, double x, double y) {
  const int32_t i = RawElement(d, kPoint);
  d.Elements[i].SetD(0, x);
  d.Elements[i].SetD(1, y);
  return i;
}

// Live elements of `a` in order must equal the elements of `b` field by field.
void ExpectSameElements(const TDocument& a, const TDocument& b) {
  std::vector<int32_t> live;
  for (int32_t i = 0; i < a.ElementCount; ++i)
    if (!a.Elements[i].Deleted) live.push_back(i);
  ASSERT_EQ(static_cast<int32_t>(live.size()), b.ElementCount);
  for (size_t k = 0; k < live.size(); ++k) {
    const tgDrawBase& x = a.Elements[live[k]];
    const tgDrawBase& y = b.Elements[k];
    SCOPED_TRACE("element " + std::to_string(k) + " kind " + std::to_string(x.Kind));
    EXPECT_EQ(x.Kind, y.Kind);
    EXPECT_EQ(x.Color, y.Color);
    EXPECT_EQ(x.LineType, y.LineType);
    EXPECT_EQ(x.Width, y.Width);
    EXPECT_EQ(x.Page, y.Page);
    EXPECT_EQ(x.Layer, y.Layer);
    EXPECT_EQ(x.Group, y.Group);
    EXPECT_EQ(a.ElementString(x.Str1), b.ElementString(y.Str1));
    EXPECT_EQ(a.ElementString(x.Str2), b.ElementString(y.Str2));
    EXPECT_EQ(a.ElementString(x.Str3), b.ElementString(y.Str3));
    EXPECT_EQ(y.Trap | y.Deleted | y.Drawn | y.Mark, 0);
    const int size = Zu8GeoBlockSize(x.Kind);
    ASSERT_GT(size, 0);
    if (x.Kind == kCurve) {
      EXPECT_EQ(0, std::memcmp(x.Geo + 4, y.Geo + 4, 8));
      const int32_t n = x.I32(4);
      for (int32_t p = 0; p < n; ++p) {
        EXPECT_EQ(a.CurveBlocks.Point(x.I32(0), p).x, b.CurveBlocks.Point(y.I32(0), p).x);
        EXPECT_EQ(a.CurveBlocks.Point(x.I32(0), p).y, b.CurveBlocks.Point(y.I32(0), p).y);
      }
    } else if (x.Kind == kHatch) {
      EXPECT_EQ(x.I32(4), y.I32(4));
      const tgP2Array& s = a.HatchLists[x.I32(0)];
      const tgP2Array& t = b.HatchLists[y.I32(0)];
      ASSERT_EQ(s.size(), t.size());
      EXPECT_EQ(0, std::memcmp(s.data(), t.data(), s.size() * sizeof(tgP2)));
    } else {
      EXPECT_EQ(0, std::memcmp(x.Geo, y.Geo, size));
    }
    for (size_t g = size; g < sizeof y.Geo; ++g) EXPECT_EQ(y.Geo[g], 0) << "geometry byte " << g;
  }
}

TEST_F(Zu8Test, SizesOfTheLayout) {
  TDocument d;
  const std::string empty = Written(d);
  // magic, header, page tag and block, layer tag and block, end of layers, end of pages
  EXPECT_EQ(empty.size(), 10u + 1248 + 24 + 552 + 24 + 264 + 24 + 24);
  EXPECT_EQ(empty.size(), 2170u);
  EXPECT_EQ(0, std::memcmp(empty.data(), "ZURURE V8\0", 10));
  EXPECT_EQ(d.DocHeader.Version, 7);
  int16_t version;
  std::memcpy(&version, empty.data() + 10, 2);
  EXPECT_EQ(version, 7);

  ASSERT_GE(d.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false), 0);
  const std::string line = Written(d);
  EXPECT_EQ(line.size(), 2170u + 56);

  ASSERT_GE(d.AddText({.Color = 12}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3.5, .Text = "AB", .Font = "", .Slant = 0},
                      false), 0);
  const std::string text = Written(d);
  EXPECT_EQ(text.size(), 2170u + 56 + 67);
  // the text record: header with string length 2, then "AB" and its NUL
  const char* rec = text.data() + 2170 + 56;
  int16_t len;
  std::memcpy(&len, rec + 12, 2);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(0, std::memcmp(rec + 24, "AB\0", 3));

  tgDPoint pts[5] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
  ASSERT_GE(d.AddSpline({1, 0, 1}, {.Points = pts, .Count = 5, .Closed = false}, false), 0);
  EXPECT_EQ(Written(d).size(), 2170u + 56 + 67 + 116);
}

TEST_F(Zu8Test, PageAndLayerBlocksLieAsStored) {
  TDocument d;
  d.Pages[0].Name = "Sheet";
  d.Pages[0].TitleFrame = "A3.WK8";
  d.Pages[0].Paper = 2;
  d.Pages[0].Direction = 1;
  d.Pages[0].OriginX = 12.5;
  d.Pages[0].DrawScale = 0.5;
  d.Pages[0].Layers[0].Reserved[0] = 77;  // never written
  const std::string b = Written(d);
  int16_t tag;
  std::memcpy(&tag, b.data() + 1258, 2);
  EXPECT_EQ(tag, 1000);
  tgZu8PageBlock page;
  std::memcpy(&page, b.data() + 1258 + 24, sizeof page);
  EXPECT_STREQ(page.Name, "Sheet");
  EXPECT_STREQ(page.TitleFrame, "A3.WK8");
  EXPECT_EQ(page.Paper, 2);
  EXPECT_EQ(page.Direction, 1);
  EXPECT_EQ(page.OriginX, 12.5);
  EXPECT_EQ(page.DrawScale, 0.5);
  std::memcpy(&tag, b.data() + 1258 + 24 + 552, 2);
  EXPECT_EQ(tag, 1001);
  tgZu8LayerBlock layer;
  std::memcpy(&layer, b.data() + 1258 + 24 + 552 + 24, sizeof layer);
  EXPECT_STREQ(layer.Name, "Layer0");
  EXPECT_EQ(layer.Reserved1, 0);
  EXPECT_EQ(layer.Reserved2, 0);
  std::memcpy(&tag, b.data() + 2122, 2);
  EXPECT_EQ(tag, 9999);
  std::memcpy(&tag, b.data() + 2146, 2);
  EXPECT_EQ(tag, 9999);
}

TEST_F(Zu8Test, EveryKindSurvivesWriteAndRead) {
  ConfigDlg().WhiteConvert = false;  // colour 7 is among the colours below
  TDocument d;
  std::strcpy(d.DocHeader.Title, J("題名").c_str());
  std::strcpy(d.DocHeader.Author, "Author");
  d.DocHeader.Created = 45000.0;
  d.DocHeader.Updated = 45001.0;
  std::strcpy(d.DocHeader.Memo, "line1\r\nline2");
  d.Pages[0].Name = J("第一");
  d.AddLayer("Second");
  d.AddPage("P1");
  d.Pages[1].TitleFrame = "A2.WK8";
  d.Pages[1].Paper = 1;
  d.Pages[1].Direction = 0;
  d.Pages[1].OriginX = -5.25;
  d.Pages[1].OriginY = 7.75;
  d.Pages[1].DrawScale = 2.0;
  d.Pages[1].DimScale = 0.5;
  d.CurrentPage = 0;
  d.CurrentLayer = 1;

  d.AddPoint({.Color = 3}, {.X = 1.5, .Y = -2.5}, false);
  d.AddLine({7, 2, 3}, {.X1 = 0, .Y1 = 0, .X2 = 100.25, .Y2 = 50.125}, false);
  d.AddCircle({4, 1, 2}, {.Cx = 10, .Cy = 10, .R = 5}, false);
  d.AddArc({5, 3, 1}, {.Cx = 0, .Cy = 0, .R = 20, .Start = 0.5, .End = 2.5}, false);
  d.AddSymbol({.X = 1, .Y = 2, .Angle = 0.3, .Scale = 2.0, .File = "BOLT.QS7"}, false);
  d.AddEllipse({6, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0.2, .Major = 40, .Minor = 20, .Start = 0, .End = kTwoPi},
               false);
  tgDPoint pts[4] = {{0, 0}, {10, 5}, {20, -5}, {30, 0}};
  d.AddSpline({8, 4, 1}, {.Points = pts, .Count = 4, .Closed = true}, false);
  tgP2Array segs = {{0, 0, 10, 0}, {0, 1, 10, 1}, {0, 2, 10, 2}};
  d.AddHatch({9, 0, 1}, {.Segments = segs}, false);
  d.CurrentPage = 1;
  d.CurrentLayer = 0;
  d.AddLinearDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 5, .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0, .Direction = 0,
                                            .Oblique = 0, .Term1 = 1, .Term2 = 2, .Hide1 = 0, .Hide2 = 1, .Slant = 0,
                                            .Value = "10", .Lower = "-0.1", .Upper = "+0.2"}, false);
  d.AddDiameterDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 5, .Cx = 0, .Cy = 0, .R = 3, .Term1 = 1, .Term2 = 2,
                                              .Slant = 1, .Value = J("φ6"), .Lower = "", .Upper = ""}, false);
  d.AddLeaderCircleDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 5, .Cx = 0, .Cy = 0, .R = 3, .Term1 = 1, .Term2 = 2,
                                                  .Slant = 0, .Value = "R3", .Lower = "", .Upper = ""}, false);
  d.AddRadiusDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 5, .Cx = 0, .Cy = 0, .R = 3, .StartDistance = 1.0, .Term = 1,
                                            .Inner = 0, .Slant = 0, .Value = "R3", .Lower = "", .Upper = ""}, false);
  d.AddChamferDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 5, .X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1, .Term = 1,
                                             .Slant = 0, .Value = "C1", .Lower = "", .Upper = ""}, false);
  d.AddAngleDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 5, .Vx = 0, .Vy = 0, .Angle1 = 0, .Angle2 = 1.0, .Dist1 = 10,
                                           .Dist2 = 12, .Term1 = 1, .Term2 = 1, .Hide1 = 0, .Hide2 = 0, .Slant = 0,
                                           .Value = "57", .Lower = "", .Upper = ""}, false);
  d.AddCoordinateDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 5, .Mx = 1, .My = 1, .Term = 1, .Slant = 0,
                                                .Lower = "X1", .Upper = "Y1"}, false);
  d.AddBaselineDim({.Color = 3, .Width = 1}, {.Tx = 0, .Ty = 0, .Mx = 5, .My = 5, .Ex = 10, .Ey = 10, .Slant = 0,
                                              .Value = "5", .Lower = "", .Upper = ""}, false);
  d.AddProgressiveDim({.Color = 3, .Width = 1}, {.Tx = 0, .Ty = 0, .Mx = 5, .My = 5, .Ex = 10, .Ey = 10, .Slant = 0,
                                                 .Value = "5", .Lower = "", .Upper = ""}, false);
  d.AddText({.Color = 12}, {.X = 1, .Y = 2, .Angle = 0.5, .Height = 3.5, .Text = J("文字"), .Font = "", .Slant = 1},
            false);
  d.AddArrowText({.Color = 12, .Width = 1}, {.Tx = 0, .Ty = 0, .Px = 5, .Py = 5, .Text = "note", .Term = 1, .Slant = 0},
                 false);
  d.AddArrow1Line({.Color = 12, .Width = 1}, {.Tx = 0, .Ty = 0, .Px = 5, .Py = 5, .Term = 1}, false);
  d.AddArrow2Line({.Color = 12, .Width = 1}, {.Tx = 0, .Ty = 0, .Px = 5, .Py = 5, .Bx = 6, .By = 6, .Term = 1}, false);
  d.AddArrow3Line({.Color = 12, .Width = 1}, {.Tx = 0, .Ty = 0, .Px = 5, .Py = 5, .B1x = 6, .B1y = 6, .B2x = 7,
                                              .B2y = 7, .Term = 1}, false);
  d.AddBalloon({.Color = 12, .Width = 1}, {.Cx = 0, .Cy = 0, .Px = 5, .Py = 5, .R = 2, .Text = "1", .Term = 1,
                                           .Slant = 0}, false);
  d.AddGeometricTolerance({.Color = 12, .Width = 1}, {.Fx = 0, .Fy = 0, .Px = 5, .Py = 5, .Sx = 6, .Sy = 6,
                                                      .Text = "0.01", .Term = 1, .Slant = 0}, false);
  d.AddMultiText({.Color = 12}, {.X = 0, .Y = 0, .Angle = 0, .Height = 2.5, .Text = "one\r\ntwo lines", .Font = "",
                                 .Align = 1, .Slant = 0}, false);
  d.AddRoughnessSymbol({.Color = 9, .Width = 1}, {.MarkKind = 2, .Px = 0, .Py = 0, .X1 = 1, .Y1 = 1, .X2 = 2, .Y2 = 2},
                       false);
  d.AddFinishSymbol({.Color = 9, .Width = 1}, {.MarkKind = 1, .Px = 0, .Py = 0, .X1 = 1, .Y1 = 1, .X2 = 2, .Y2 = 2},
                    false);
  const int32_t k50 = RawElement(d, 50, 9);
  for (int i = 0; i < 7; ++i) d.Elements[k50].SetD(i, i * 1.25);
  d.AddPicture({.X1 = 0, .Y1 = 0, .X2 = 100, .Y2 = 50, .Dpi = 300, .PixelWidth = 1000, .PixelHeight = 500,
                .Path = "/tmp/pic.bmp"}, false);
  // a group, and two deleted elements between live ones
  d.Elements[1].Group = 4;
  d.GroupCount = 4;
  const int32_t gone1 = d.AddLine({1, 0, 1}, {.X1 = 5, .Y1 = 5, .X2 = 6, .Y2 = 6}, false);
  const int32_t gone2 = d.AddPoint({.Color = 1}, {.X = 9, .Y = 9}, false);
  d.Elements[gone1].Deleted = 1;
  d.Elements[gone2].Deleted = 1;
  Point(d, 3, 4);
  std::vector<int> kinds;
  for (int32_t i = 0; i < d.ElementCount; ++i)
    if (!d.Elements[i].Deleted) kinds.push_back(d.Elements[i].Kind);
  ASSERT_EQ(kinds, (std::vector<int>{0,  1,  2,  3,  4,  5,  6,  7,  16, 17, 18, 19, 21, 22, 23,
                                     24, 25, 32, 33, 34, 35, 36, 37, 38, 39, 48, 49, 50, 64, 0}));

  ASSERT_TRUE(pvtest::Shown(WriteZU8(d, Path("all.zu8"))));
  TDocument r;
  ASSERT_TRUE(pvtest::Shown(ReadZU8(r, Path("all.zu8"))));
  EXPECT_TRUE(pvtest::Ui().boxes.empty()) << pvtest::Ui().LastBox();

  ExpectSameElements(d, r);
  EXPECT_EQ(r.GroupCount, 4);
  EXPECT_EQ(r.Modified, 0);
  // the point written last follows the two deleted elements: it moved down by two
  EXPECT_EQ(r.Elements[r.ElementCount - 1].Kind, kPoint);
  EXPECT_EQ(r.Elements[r.ElementCount - 1].D(0), 3.0);

  ASSERT_EQ(r.Pages.size(), 2u);
  for (size_t p = 0; p < 2; ++p) {
    const tgPage& s = d.Pages[p];
    const tgPage& t = r.Pages[p];
    EXPECT_EQ(s.Name, t.Name);
    EXPECT_EQ(s.TitleFrame, t.TitleFrame);
    EXPECT_EQ(s.Paper, t.Paper);
    EXPECT_EQ(s.Direction, t.Direction);
    EXPECT_EQ(s.OriginX, t.OriginX);
    EXPECT_EQ(s.OriginY, t.OriginY);
    EXPECT_EQ(s.DrawScale, t.DrawScale);
    EXPECT_EQ(s.DimScale, t.DimScale);
    ASSERT_EQ(s.Layers.size(), t.Layers.size());
    for (size_t l = 0; l < s.Layers.size(); ++l) {
      EXPECT_EQ(s.Layers[l].Name, t.Layers[l].Name);
      EXPECT_EQ(t.Layers[l].Visible, 1);
    }
  }
  EXPECT_EQ(r.Pages[0].Visible, 1);
  EXPECT_EQ(r.Pages[1].Visible, 0);
  EXPECT_EQ(r.CurrentPage, 0);
  EXPECT_EQ(r.CurrentLayer, 0);
  EXPECT_EQ(0, std::memcmp(&d.DocHeader, &r.DocHeader, sizeof(tgDocHeader)));
  EXPECT_EQ(pvtest::Ui().status[10], "G 4");

  // and what was read is written again byte for byte
  EXPECT_EQ(Bytes(Path("all.zu8")), Written(r));

  // The writer's bytes stay those of the recorded fixture: a change of the code's structure
  // must not change a saved drawing. PELVORO_UPDATE_GOLDEN=1 records it anew.
  const std::string fixture = std::string(PELVORO_TEST_DATA) + "/zu8/every_kind.zu8";
  if (std::getenv("PELVORO_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(std::filesystem::path(fixture).parent_path());
    std::ofstream(fixture, std::ios::binary) << Bytes(Path("all.zu8"));
  }
  EXPECT_EQ(Bytes(Path("all.zu8")), Bytes(fixture));
}

// Builds a one-page file holding the given element records behind the page section.
std::string FileWith(const std::string& records, const std::string& titleFrame = "") {
  TDocument d;
  d.Pages[0].TitleFrame = titleFrame;
  const std::string p = pvtest::MakeTempDir("zu8rec") + "/base.zu8";
  EXPECT_TRUE(pvtest::Shown(WriteZU8(d, p)));
  std::string b;
  EXPECT_TRUE(platform::ReadFile(p, b));
  return b + records;
}

std::string Record(int16_t kind, uint32_t color, const std::vector<std::string>& strings, const void* geo,
                   size_t geoSize, int16_t group = 0) {
  tgZu8RecordHeader h{};
  h.Kind = kind;
  h.Group = group;
  h.Width = 1;
  h.Color = color;
  std::string tail;
  for (size_t i = 0; i < strings.size(); ++i) {
    h.Len[i] = static_cast<int16_t>(strings[i].size());
    if (!strings[i].empty()) tail += strings[i] + '\0';
  }
  std::string out(reinterpret_cast<const char*>(&h), sizeof h);
  out += tail;
  out.append(static_cast<const char*>(geo), geoSize);
  return out;
}

std::string PointRecord(double x, double y, uint32_t color = 1, int16_t group = 0) {
  double g[2] = {x, y};
  return Record(kPoint, color, {}, g, sizeof g, group);
}

TEST_F(Zu8Test, ConversionsMadeOnReading) {
  double arc[5] = {0, 0, 10, 0.5, 6.8};
  double sym[4] = {1, 1, 0, 1};
  double text[5] = {0, 0, 0, 3.56789, 0};
  const std::string bytes = FileWith(Record(kArc, 1, {}, arc, 40) + Record(kSymbol, 0, {"BOLT.old"}, sym, 32) +
                                         Record(kSymbol, 0, {"NUT"}, sym, 32) + Record(kText, 1, {"T"}, text, 40),
                                     "A3.wk7");
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(d, bytes)));
  ASSERT_EQ(d.ElementCount, 4);
  EXPECT_EQ(d.Elements[0].D(3), 0.0);
  EXPECT_EQ(d.Elements[0].D(4), kTwoPi);
  EXPECT_EQ(d.ElementString(d.Elements[1].Str1), "BOLT.QS7");
  EXPECT_EQ(d.ElementString(d.Elements[2].Str1), "NUT.QS7");
  EXPECT_NEAR(d.Elements[3].D(3), 3.5678, 1e-12);
  EXPECT_EQ(d.Pages[0].TitleFrame, "A3.WK8");

  // only the two spellings .wk7 and .WK7 are converted
  TDocument mixed;
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(mixed, FileWith("", "A3.Wk7"))));
  EXPECT_EQ(mixed.Pages[0].TitleFrame, "A3.Wk7");
  TDocument upper;
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(upper, FileWith("", "frame.WK7"))));
  EXPECT_EQ(upper.Pages[0].TitleFrame, "frame.WK8");

  // an arc short of a full turn keeps its angles
  double part[5] = {0, 0, 10, 0.5, 6.7};
  TDocument p;
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(p, FileWith(Record(kArc, 1, {}, part, 40)))));
  EXPECT_EQ(p.Elements[0].D(3), 0.5);
  EXPECT_EQ(p.Elements[0].D(4), 6.7);
}

TEST_F(Zu8Test, BlackAndWhiteTakeTheAutomaticPen) {
  struct Case {
    bool black, white;
    uint32_t stored;
    uint8_t read;
  };
  const Case cases[] = {
      {true, false, 0, 5},  {false, false, 0, 0}, {false, true, 7, 5}, {false, false, 7, 7},
      {true, true, 3, 3},   {true, true, 0x107, 5},  // only the low byte counts
  };
  for (const Case& c : cases) {
    ConfigDlg().BlackConvert = c.black;
    ConfigDlg().WhiteConvert = c.white;
    ConfigDlg().AutoPenLine = 5;
    TDocument d;
    ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(d, FileWith(PointRecord(1, 1, c.stored)))));
    EXPECT_EQ(d.Elements[0].Color, c.read) << c.black << c.white << " " << c.stored;
  }
}

// Opening the recorded fixture and saving it again gives it back byte for byte, except where
// the settings convert colours on reading: with the defaults the white line (colour 7, in the
// colour field of its record header at offset 3406) takes the automatic line pen. That is the
// setting's purpose, not a loss: with the conversions off nothing changes.
TEST_F(Zu8Test, ResavingTheFixtureChangesOnlyConvertedColours) {
  const std::string fixture = Bytes(std::string(PELVORO_TEST_DATA) + "/zu8/every_kind.zu8");
  ASSERT_GT(fixture.size(), 3406u);
  {
    ConfigDlg().WhiteConvert = false;
    ConfigDlg().BlackConvert = false;
    TDocument d;
    ASSERT_TRUE(pvtest::Shown(ReadZU8(d, std::string(PELVORO_TEST_DATA) + "/zu8/every_kind.zu8")));
    EXPECT_EQ(Written(d), fixture);
  }
  ConfigDlg().ResetDefaults();
  ConfigDlg().AutoPenLine = 0;
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadZU8(d, std::string(PELVORO_TEST_DATA) + "/zu8/every_kind.zu8")));
  const std::string again = Written(d);
  ASSERT_EQ(again.size(), fixture.size());
  std::vector<size_t> changed;
  for (size_t i = 0; i < fixture.size(); ++i)
    if (again[i] != fixture[i]) changed.push_back(i);
  EXPECT_EQ(changed, std::vector<size_t>{3406});
  EXPECT_EQ(fixture[3406], 7);
  EXPECT_EQ(again[3406], 0);
}

// A drawing larger than the reader's chunk is read from the file in pieces: the same
// elements and strings as from its bytes in memory, the store sized once to the count, and
// the element count shown once at the end.
TEST_F(Zu8Test, ALargeFileReadInChunksGivesWhatItsBytesGive) {
  TDocument d;
  for (int i = 0; i < 30000; ++i) {
    if (i % 7 == 3)
      d.AddText({.Color = 12}, {.X = static_cast<double>(i), .Y = static_cast<double>(-i), .Angle = 0, .Height = 3.5,
                                .Text = "T" + std::to_string(i) + std::string(size_t(i % 40), 'x'), .Font = "",
                                .Slant = 0}, false);
    else if (i % 11 == 5) {
      tgP2Array segs(size_t(1 + i % 5), tgP2{double(i), 0, double(i) + 1, 1});
      d.AddHatch({9, 0, 1}, {.Segments = segs}, false);
    } else
      d.AddLine({1, 0, 1}, {.X1 = static_cast<double>(i), .Y1 = 0, .X2 = i + 0.5, .Y2 = 0.5}, false);
  }
  ASSERT_TRUE(pvtest::Shown(WriteZU8(d, Path("large.zu8"))));
  const std::string bytes = Bytes(Path("large.zu8"));
  ASSERT_GT(bytes.size(), size_t(1) << 20);

  const size_t logged = pvtest::Ui().statusLog.size();
  TDocument fromFile;
  ASSERT_TRUE(pvtest::Shown(ReadZU8(fromFile, Path("large.zu8"))));
  EXPECT_TRUE(pvtest::Ui().boxes.empty()) << pvtest::Ui().LastBox();
  size_t countTexts = 0;
  for (size_t i = logged; i < pvtest::Ui().statusLog.size(); ++i) countTexts += pvtest::Ui().statusLog[i].first == 9;
  EXPECT_EQ(countTexts, 1u);
  EXPECT_EQ(pvtest::Ui().status[9], "L  30000");
  TDocument fromBytes;
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(fromBytes, bytes)));
  ExpectSameElements(fromBytes, fromFile);
  EXPECT_EQ(fromFile.ElementCount, 30000);
  EXPECT_EQ(fromFile.Elements.size(), 30000u);
  EXPECT_EQ(fromFile.Elements.capacity(), 30000u);
  EXPECT_EQ(Written(fromFile), bytes);

  // A file cut inside a record keeps what came before the cut, as its bytes do; in chunks of
  // a few bytes, every record crosses the end of a chunk somewhere.
  const std::string cut = bytes.substr(0, bytes.size() - 1000);
  {
    std::ofstream(Path("cut.zu8"), std::ios::binary) << cut;
  }
  for (size_t chunk : {size_t(0), size_t(97), size_t(5)}) {
    nativefile::SetFileChunkBytes(chunk);
    TDocument a, b;
    ASSERT_TRUE(pvtest::Shown(ReadZU8(a, Path("cut.zu8"))));
    ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(b, cut)));
    ExpectSameElements(b, a);
    EXPECT_FALSE(pvtest::Ui().boxes.empty());  // the damaged record is reported
    pvtest::Ui().boxes.clear();
  }
  nativefile::SetFileChunkBytes(0);
}

TEST_F(Zu8Test, BadElementsAreDeletedWithOneMessage) {
  double line[4] = {0, 0, -2e12, 1};
  double circle[5] = {0, 0, 1e12 + 1, 0, kTwoPi};
  double negR[5] = {0, 0, -2e12, 0, kTwoPi};  // the radius itself is tested, not its size
  double nan[2] = {std::nan(""), 0};
  const std::string bytes = FileWith(PointRecord(1e13, 0) + Record(kLine, 1, {}, line, 32) +
                                     Record(kCircle, 1, {}, circle, 40) + Record(kCircle, 1, {}, negR, 40) +
                                     Record(kPoint, 1, {}, nan, 16) + PointRecord(999999999999.0, 1));
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(d, bytes)));
  ASSERT_EQ(d.ElementCount, 6);
  // A coordinate that is not a number is as bad as one too far out.
  const uint8_t deleted[] = {1, 1, 1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d.Elements[i].Deleted, deleted[i]) << i;
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(pvtest::Ui().boxes[0].text, J("不良要素 4個を削除しました。"));
  EXPECT_EQ(pvtest::Ui().boxes[0].icon, platform::MsgIcon::Information);

  pvtest::Ui().Reset();
  TDocument one;
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(one, FileWith(PointRecord(1e13, 0)))));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("不良要素 1個を削除しました。"));
}

// Angles far out are folded into one turn with their sweep kept, so that nothing that walks
// the arc by steps meets an angle a step no longer changes; what cannot be folded goes.
TEST_F(Zu8Test, FarAnglesAreFoldedIntoATurnAndNonFiniteOnesDropped) {
  const double far = 1.5e15;
  double arc[5] = {0, 0, 5, far, far + 1};
  double ellipse[7] = {0, 0, 0, 10, 4, 1e16, 1e16 + 4};
  double wide[5] = {0, 0, 5, -3e300, 3e300};  // the sweep is capped at one turn
  double infinite[5] = {0, 0, 5, std::nan(""), 1};
  double nanEllipse[7] = {0, 0, std::nan(""), 10, 4, 0, 1};
  double line[4] = {std::nan(""), 0, 1, 1};
  double near[5] = {0, 0, 5, -1, 2};  // within a turn: kept as stored
  const std::string bytes =
      FileWith(Record(kArc, 1, {}, arc, 40) + Record(kEllipse, 1, {}, ellipse, 56) + Record(kArc, 1, {}, wide, 40) +
               Record(kArc, 1, {}, infinite, 40) + Record(kEllipse, 1, {}, nanEllipse, 56) +
               Record(kLine, 1, {}, line, 32) + Record(kArc, 1, {}, near, 40));
  for (int merge = 0; merge < 2; ++merge) {
    SCOPED_TRACE(merge ? "merged" : "read");
    pvtest::Ui().Reset();
    TDocument d;
    if (merge) d.AddPoint({.Color = 1}, {.X = 0, .Y = 0}, false);
    ASSERT_TRUE(pvtest::Shown(merge ? AddZU8Bytes(d, bytes) : ReadZU8Bytes(d, bytes)));
    const int base = merge ? 1 : 0;
    ASSERT_EQ(d.ElementCount, base + 7);
    const uint8_t deleted[] = {0, 0, 0, 1, 1, 1, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(d.Elements[base + i].Deleted, deleted[i]) << i;
    const tgDrawBase& a = d.Elements[base];
    EXPECT_GE(a.D(3), 0.0);
    EXPECT_LT(a.D(3), kTwoPi);
    EXPECT_DOUBLE_EQ(a.D(4) - a.D(3), 1.0);
    EXPECT_DOUBLE_EQ(std::remainder(a.D(3) - std::fmod(far, kTwoPi), kTwoPi), 0.0);
    const tgDrawBase& e = d.Elements[base + 1];
    EXPECT_GE(e.D(5), 0.0);
    EXPECT_LT(e.D(5), kTwoPi);
    EXPECT_DOUBLE_EQ(e.D(6) - e.D(5), 4.0);
    EXPECT_DOUBLE_EQ(d.Elements[base + 2].D(4) - d.Elements[base + 2].D(3), kTwoPi);
    EXPECT_EQ(d.Elements[base + 6].D(3), -1.0);
    EXPECT_EQ(d.Elements[base + 6].D(4), 2.0);
    std::string why;
    EXPECT_TRUE(DocumentIsSound(d, &why)) << why;
    if (!merge) EXPECT_EQ(pvtest::Ui().LastBox(), J("不良要素 3個を削除しました。"));
  }
}

// A curve's points and a hatch's segments lie in blocks of their own; one that is not finite
// drops its element as a bad coordinate does, however the file is read: from memory on one
// thread, from the file by several, merged, or pasted from the clipboard file.
TEST_F(Zu8Test, CurvesAndHatchesWithNonFinitePointsAreDropped) {
  auto curve = [](const std::vector<tgDPoint>& pts) {
    std::string g(12, '\0');
    const int32_t n = static_cast<int32_t>(pts.size());
    std::memcpy(g.data() + 4, &n, 4);
    g.append(reinterpret_cast<const char*>(pts.data()), pts.size() * sizeof(tgDPoint));
    return Record(kCurve, 1, {}, g.data(), g.size());
  };
  auto hatch = [](const std::vector<tgP2>& segs) {
    std::string g(8, '\0');
    const int32_t n = static_cast<int32_t>(segs.size());
    std::memcpy(g.data() + 4, &n, 4);
    g.append(reinterpret_cast<const char*>(segs.data()), segs.size() * sizeof(tgP2));
    return Record(kHatch, 1, {}, g.data(), g.size());
  };
  const double nan = std::nan(""), inf = HUGE_VAL;
  const std::string records = curve({{0, 0}, {nan, 5}}) + hatch({{0, 0, 1, 1}, {0, 0, 1, -inf}}) +
                              curve({{0, 0}, {5, 5}}) + hatch({{0, 0, 1, 1}}) + curve({{inf, 0}, {1, 1}, {2, 2}}) +
                              PointRecord(1, 1);
  const std::string bytes = FileWith(records);
  {
    std::ofstream(Path("blocks.zu8"), std::ios::binary | std::ios::trunc) << bytes;
  }
  const uint8_t deleted[] = {1, 1, 0, 0, 1, 0};
  struct Way {
    const char* name;
    int merge;  // 0 read from memory, 1 read from the file by threads, 2 merged
  };
  for (const Way& w : {Way{"bytes", 0}, Way{"threads", 1}, Way{"merged", 2}}) {
    SCOPED_TRACE(w.name);
    pvtest::Ui().Reset();
    TDocument d;
    const int base = w.merge == 2 ? 1 : 0;
    if (base) d.AddPoint({.Color = 1}, {.X = 0, .Y = 0}, false);
    if (w.merge == 1) nativefile::SetParallelReading(2, 3);
    ASSERT_TRUE(pvtest::Shown(w.merge == 2   ? AddZU8Bytes(d, bytes)
                              : w.merge == 1 ? ReadZU8(d, Path("blocks.zu8"))
                                             : ReadZU8Bytes(d, bytes)));
    nativefile::SetParallelReading(0, 0);
    ASSERT_EQ(d.ElementCount, base + 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.Elements[base + i].Deleted, deleted[i]) << i;
    std::string why;
    EXPECT_TRUE(DocumentIsSound(d, &why)) << why;
    if (!base) EXPECT_EQ(pvtest::Ui().LastBox(), J("不良要素 3個を削除しました。"));
  }

  // The soundness check finds a live one.
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(d, FileWith(curve({{0, 0}, {5, 5}}) + hatch({{0, 0, 1, 1}})))));
  ASSERT_EQ(d.ElementCount, 2);
  EXPECT_TRUE(DocumentIsSound(d));
  d.CurveBlocks.SetPoint(0, 1, {5, nan});
  std::string why;
  EXPECT_FALSE(DocumentIsSound(d, &why));
  EXPECT_NE(why.find("element 0"), std::string::npos) << why;
  d.CurveBlocks.SetPoint(0, 1, {5, 5});
  d.HatchLists[0][0].x2 = inf;
  EXPECT_FALSE(DocumentIsSound(d, &why));
  EXPECT_NE(why.find("element 1"), std::string::npos) << why;

  // Pasted from the clipboard file: left out, the paste reported damaged.
  TClipboardContents pasted;
  ParseClipboard(records, pasted);
  EXPECT_TRUE(pasted.Damaged);
  EXPECT_EQ(pasted.Records.size(), 3u);
}

// The soundness check holds the same rule: a live element with a number that is not finite
// or an angle beyond reach fails it, a deleted one does not.
TEST_F(Zu8Test, SoundnessHoldsTheRuleOfTheDoor) {
  TDocument d;
  const int32_t i = Point(d, 1, 2);
  EXPECT_TRUE(DocumentIsSound(d));
  d.Elements[i].SetD(0, std::nan(""));
  std::string why;
  EXPECT_FALSE(DocumentIsSound(d, &why));
  EXPECT_NE(why.find("element 0"), std::string::npos) << why;
  d.Elements[i].Deleted = 1;
  EXPECT_TRUE(DocumentIsSound(d));
  const int32_t a = d.AddArc({.Color = 1}, {.Cx = 0, .Cy = 0, .R = 5, .Start = 1e16, .End = 1e16 + 4}, false);
  ASSERT_GE(a, 0);
  EXPECT_TRUE(DocumentIsSound(d));
  d.Elements[a].SetD(3, 1e16);
  EXPECT_FALSE(DocumentIsSound(d));
  const int32_t e =
      d.AddEllipse({.Color = 1}, {.Cx = 0, .Cy = 0, .Rotation = 0, .Major = 4, .Minor = 2, .Start = 1e16, .End = 1e16 + 4},
                   false);
  ASSERT_GE(e, 0);
  EXPECT_LT(d.Elements[e].D(5), kTwoPi);
  EXPECT_DOUBLE_EQ(d.Elements[e].D(6) - d.Elements[e].D(5), 4.0);
}

TEST_F(Zu8Test, CurvePointsAndBlocks) {
  auto curve = [](const std::vector<tgDPoint>& pts) {
    std::string g(12, '\0');
    int32_t idx = 55, n = static_cast<int32_t>(pts.size());
    std::memcpy(g.data(), &idx, 4);
    std::memcpy(g.data() + 4, &n, 4);
    g[8] = 1;
    g.append(reinterpret_cast<const char*>(pts.data()), pts.size() * sizeof(tgDPoint));
    return Record(kCurve, 1, {}, g.data(), g.size());
  };
  const std::string bytes = FileWith(curve({{0, 0}, {5, 5}}) + curve({{1, 1}, {1.00001, 1}, {3, 3}}));
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(d, bytes)));
  ASSERT_EQ(d.ElementCount, 2);
  EXPECT_EQ(d.Elements[0].I32(0), 0);
  EXPECT_EQ(d.Elements[1].I32(0), 1);  // the number of curves read before it
  EXPECT_EQ(d.Elements[1].U8(8), 1);
  ASSERT_EQ(d.CurveBlocks.size(), 2u);
  // a point closer than 0.00005 to the one before it is moved by 1.0 in x
  EXPECT_DOUBLE_EQ(d.CurveBlocks.Point(1, 1).x, 2.00001);
  EXPECT_EQ(d.CurveBlocks.Point(1, 0).x, 1.0);

  // merging keeps the points as read and appends to the blocks already there
  TDocument m;
  tgDPoint own[2] = {{0, 0}, {1, 1}};
  m.AddSpline({1, 0, 1}, {.Points = own, .Count = 2, .Closed = false}, false);
  ASSERT_TRUE(pvtest::Shown(AddZU8Bytes(m, bytes)));
  ASSERT_EQ(m.CurveBlocks.size(), 3u);
  EXPECT_EQ(m.Elements[2].I32(0), 2);
  EXPECT_EQ(m.CurveBlocks.Point(2, 1).x, 1.00001);
}

TEST_F(Zu8Test, MergingAppendsPagesAndRenumbers) {
  TDocument src;
  src.Pages[0].Name = "A";
  src.AddPage("B");
  src.CurrentPage = 1;
  const int32_t e = src.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 5, .Y2 = 5}, false);
  src.Elements[e].Group = 3;
  src.CurrentPage = 0;
  src.AddText({.Color = 2}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3.5, .Text = "t", .Font = "", .Slant = 0}, false);
  ASSERT_TRUE(pvtest::Shown(WriteZU8(src, Path("two.zu8"))));

  TDocument d;
  d.AddPage("");
  d.AddPage("");
  d.Pages[0].Visible = 1;
  d.Pages[1].Visible = 0;
  d.Pages[2].Visible = 1;
  d.GroupCount = 1;
  std::strcpy(d.DocHeader.Title, "mine");
  d.AddPoint({.Color = 1}, {.X = 1, .Y = 1}, false);
  ASSERT_TRUE(pvtest::Shown(AddZU8(d, Path("two.zu8"))));
  ASSERT_EQ(d.Pages.size(), 5u);
  EXPECT_EQ(d.Pages[3].Name, "A");
  EXPECT_EQ(d.Pages[4].Name, "B");
  EXPECT_EQ(d.CurrentPage, 3);
  EXPECT_EQ(d.CurrentLayer, 0);
  const uint8_t visible[] = {1, 0, 1, 1, 0};
  for (int p = 0; p < 5; ++p) EXPECT_EQ(d.Pages[p].Visible, visible[p]) << p;
  ASSERT_EQ(d.ElementCount, 3);
  EXPECT_EQ(d.Elements[1].Page, 4);
  EXPECT_EQ(d.Elements[1].Group, 0);
  EXPECT_EQ(d.Elements[2].Page, 3);
  EXPECT_EQ(d.ElementString(d.Elements[2].Str1), "t");
  EXPECT_EQ(d.GroupCount, 1);
  EXPECT_STREQ(d.DocHeader.Title, "mine");
}

TEST_F(Zu8Test, LongNamesAndStrings) {
  TDocument d;
  d.Pages[0].Name = std::string(300, 'n');
  // a name cut inside a double-byte character keeps no lone lead byte
  std::string kanji;
  for (int i = 0; i < 200; ++i) kanji += J("図");
  d.Pages[0].TitleFrame = "xy" + kanji;
  const std::string longText(2000, 'q');  // more than the 1023 bytes of the old readers
  d.AddMultiText({.Color = 1}, {.X = 0, .Y = 0, .Angle = 0, .Height = 2.5, .Text = longText, .Font = "", .Align = 0,
                                .Slant = 0}, false);
  ASSERT_TRUE(pvtest::Shown(WriteZU8(d, Path("long.zu8"))));
  TDocument r;
  ASSERT_TRUE(pvtest::Shown(ReadZU8(r, Path("long.zu8"))));
  EXPECT_EQ(r.Pages[0].Name, std::string(255, 'n'));
  EXPECT_EQ(r.Pages[0].TitleFrame, "xy" + kanji.substr(0, 252));  // 255 bytes would split a character
  EXPECT_EQ(r.ElementString(r.Elements[0].Str1), longText);
}

TEST_F(Zu8Test, SavingClearsModifiedExceptForBackups) {
  TDocument d;
  d.Modified = 1;
  ASSERT_TRUE(platform::MakeFolders(Path("BackUp")));
  ASSERT_TRUE(pvtest::Shown(WriteZU8(d, Path("BackUp/copy.zu8"))));
  EXPECT_EQ(d.Modified, 1);
  ASSERT_TRUE(pvtest::Shown(WriteZU8(d, Path("copy.zu8"))));
  EXPECT_EQ(d.Modified, 0);
}

TEST_F(Zu8Test, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  TDocument d;
  d.AddPoint({.Color = 1}, {.X = 1, .Y = 1}, false);
  d.Modified = 1;
  // the target is a folder holding a file: the write cannot take its place
  ASSERT_TRUE(platform::MakeFolders(Path("taken.zu8")));
  ASSERT_TRUE(platform::WriteFileAtomically(Path("taken.zu8/keep.txt"), "keep"));
  EXPECT_FALSE(pvtest::Shown(WriteZU8(d, Path("taken.zu8"))));
  // the program's text, the file and the reason
  EXPECT_EQ(pvtest::Ui().LastBox(), J("保存に失敗しました！\n") + Path("taken.zu8") + "\n" + J("同じ名前のフォルダがあります。"));
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  EXPECT_EQ(d.Modified, 1);
  std::string kept;
  ASSERT_TRUE(platform::ReadFile(Path("taken.zu8/keep.txt"), kept));
  EXPECT_EQ(kept, "keep");
  // no temporary file left behind
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);

  // a folder that does not exist
  pvtest::Ui().Reset();
  EXPECT_FALSE(pvtest::Shown(WriteZU8(d, Path("nowhere/x.zu8"))));
  EXPECT_EQ(pvtest::Ui().LastBox(),
            J("保存に失敗しました！\n") + Path("nowhere/x.zu8") + "\n" + J("ファイルまたはフォルダが見つかりません。"));
  EXPECT_EQ(d.Modified, 1);

  // an earlier drawing at the target stays whole until a write has succeeded
  ASSERT_TRUE(pvtest::Shown(WriteZU8(d, Path("ok.zu8"))));
  const std::string before = Bytes(Path("ok.zu8"));
  {
    platform::AtomicWriter w(Path("ok.zu8"));
    w.Write("partial");
    // not committed: the writer is dropped as a failing write would be
  }
  EXPECT_EQ(Bytes(Path("ok.zu8")), before);
}

// Every kind of record the reader takes in runs straight from the bytes at hand, and those it
// leaves to the record-by-record reading, with what the checks delete: read from memory and
// from the file in chunks of every size (the runs stop and start at the chunks' ends), the
// same elements, strings, blocks and messages in the same order, opened and merged.
// Two reads of one drawing agree: the same element records byte for byte, the same strings,
// group count, curve blocks and hatch lists byte for byte, and pages.
void ExpectSameReading(const TDocument& a, const TDocument& b) {
  ASSERT_EQ(a.ElementCount, b.ElementCount);
  EXPECT_EQ(0, std::memcmp(a.Elements.data(), b.Elements.data(), sizeof(tgDrawBase) * size_t(a.ElementCount)));
  ASSERT_EQ(a.StringCount, b.StringCount);
  for (int32_t i = 0; i < a.StringCount; ++i) EXPECT_EQ(a.ElementString(i), b.ElementString(i)) << i;
  EXPECT_EQ(a.GroupCount, b.GroupCount);
  ASSERT_EQ(a.CurveBlocks.size(), b.CurveBlocks.size());
  for (size_t i = 0; i < a.CurveBlocks.size(); ++i) {
    EXPECT_EQ(a.CurveBlocks.Held(i), b.CurveBlocks.Held(i)) << "curve block " << i;
    const tgP100 x = a.CurveBlocks.Whole(i), y = b.CurveBlocks.Whole(i);
    EXPECT_EQ(0, std::memcmp(&x, &y, sizeof(tgP100))) << "curve block " << i;
  }
  ASSERT_EQ(a.HatchLists.size(), b.HatchLists.size());
  for (size_t i = 0; i < a.HatchLists.size(); ++i) {
    ASSERT_EQ(a.HatchLists[i].size(), b.HatchLists[i].size()) << "hatch list " << i;
    if (!a.HatchLists[i].empty())
      EXPECT_EQ(0, std::memcmp(a.HatchLists[i].data(), b.HatchLists[i].data(), sizeof(tgP2) * a.HatchLists[i].size()))
          << "hatch list " << i;
  }
  EXPECT_EQ(a.Pages.size(), b.Pages.size());
}

// The texts of the boxes shown since the last call, in order.
std::vector<std::string> ShownTexts() {
  std::vector<std::string> t;
  for (const auto& box : pvtest::Ui().boxes) t.push_back(box.text);
  pvtest::Ui().Reset();
  return t;
}

TEST_F(Zu8Test, RecordsTakenInRunsReadAsRecordByRecord) {
  auto on = [](std::string rec, int16_t page, int16_t layer) {
    std::memcpy(rec.data() + offsetof(tgZu8RecordHeader, Page), &page, 2);
    std::memcpy(rec.data() + offsetof(tgZu8RecordHeader, Layer), &layer, 2);
    return rec;
  };
  std::string records;
  for (int i = 0; i < 60; ++i) {
    const double x = i * 1.5;
    double line[4] = {x, 0, x + 1, 1};
    double text[5] = {x, 1, 0, 3.56789, 0};
    double dim[8] = {x, 0, x + 5, 0, 0, 2, 0, 0};
    double arc[5] = {x, 2, 1, 0.5, 0.5 + 7.0};
    double sym[4] = {x, 3, 0, 1};
    double badCircle[5] = {x, 0, 2e12, 0, kTwoPi};
    records += Record(kLine, 1, {}, line, 32, int16_t(i % 7));
    records += Record(kText, 7, {"T" + std::to_string(i)}, text, 40, int16_t(i % 5));
    records += Record(kText, 1, {std::string("\0cut", 4)}, text, 40);  // a text that is empty
    records += Record(kDimLinear, 2, {"a", "", "ccc" + std::string(size_t(i), 'c')}, dim, 64);
    records += Record(kArc, 0, {}, arc, 40);
    if (i % 4 == 0) records += Record(kSymbol, 1, {"BOLT" + std::to_string(i) + ".old"}, sym, 32);
    if (i % 5 == 1) records += PointRecord(1e13, x);
    if (i % 6 == 2) records += Record(kCircle, 1, {}, badCircle, 40);
    if (i % 7 == 3) records += on(Record(kLine, 1, {}, line, 32), 3, 0);
    if (i % 9 == 4) records += on(Record(kLine, 1, {}, line, 32), 0, 5);
    if (i % 10 == 5) {
      tgP2 seg{x, 0, x + 1, 1};
      std::string hatch(8, '\0');
      const int32_t n = 1;
      std::memcpy(hatch.data() + 4, &n, 4);
      hatch.append(reinterpret_cast<const char*>(&seg), sizeof seg);
      records += Record(kHatch, 1, {}, hatch.data(), hatch.size());
    }
  }
  records += PointRecord(5, 5);  // the last record, fewer bytes than any run starts with
  const std::string bytes = FileWith(records);
  {
    std::ofstream(Path("mixed.zu8"), std::ios::binary) << bytes;
  }
  for (bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merged" : "opened");
    TDocument fromBytes;
    if (merge) fromBytes.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1},
                                 false);  // a store with slots to spare
    pvtest::Ui().Reset();
    ASSERT_TRUE(merge ? pvtest::Shown(AddZU8Bytes(fromBytes, bytes)) : pvtest::Shown(ReadZU8Bytes(fromBytes, bytes)));
    const std::vector<std::string> shown = ShownTexts();
    if (!merge) {
      EXPECT_EQ(fromBytes.ElementCount, 60 * 5 + 15 + 12 + 10 + 9 + 7 + 6 + 1);
      EXPECT_EQ(fromBytes.GroupCount, 6);
      EXPECT_EQ(fromBytes.ElementString(fromBytes.Elements[0].Str1), "");
      EXPECT_EQ(fromBytes.ElementString(fromBytes.Elements[1].Str1), "T0");
      EXPECT_EQ(fromBytes.Elements[2].Str1, -1);
      EXPECT_NEAR(fromBytes.Elements[1].D(3), 3.5678, 1e-12);
      EXPECT_EQ(fromBytes.Elements[4].D(4), kTwoPi);
      EXPECT_EQ(fromBytes.ElementString(fromBytes.Elements[5].Str1), "BOLT0.QS7");
      // The bad elements first, then the last finding of a missing page or layer (here a
      // missing page: i = 59 puts a line on page 3 after the last one on layer 5, i = 58).
      EXPECT_EQ(shown, (std::vector<std::string>{J("不良要素 22個を削除しました。"),
                                                 J("ページオーバー要素を発見しましたが削除しました。")}));
      int32_t deleted = 0;
      for (int32_t i = 0; i < fromBytes.ElementCount; ++i) deleted += fromBytes.Elements[i].Deleted;
      EXPECT_EQ(deleted, 12 + 10 + 9 + 7);
    } else {
      // A merge deletes what is bad without a word, and warns of the last finding.
      EXPECT_EQ(shown, std::vector<std::string>{J("ページオーバー要素を発見しましたが削除しました。")});
    }
    for (size_t chunk : {size_t(5), size_t(97), size_t(200), size_t(0)}) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      nativefile::SetFileChunkBytes(chunk);
      TDocument fromFile;
      if (merge) fromFile.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1}, false);
      ASSERT_TRUE(merge ? pvtest::Shown(AddZU8(fromFile, Path("mixed.zu8"))) : pvtest::Shown(ReadZU8(fromFile, Path("mixed.zu8"))));
      EXPECT_EQ(ShownTexts(), shown);
      ExpectSameReading(fromBytes, fromFile);
    }
    nativefile::SetFileChunkBytes(0);
  }
}

// A drawing read by several threads at once, in stretches small enough that every kind of
// record starts and ends one somewhere, from memory and from the file in chunks: the same
// elements, strings, groups and messages as read on one thread, also when a stretch reads
// as if the file had changed under it (the one thread goes on from there) and when the file
// is cut inside a record.
TEST_F(Zu8Test, ReadingOnSeveralThreadsGivesWhatOneThreadGives) {
  auto on = [](std::string rec, int16_t page, int16_t layer) {
    std::memcpy(rec.data() + offsetof(tgZu8RecordHeader, Page), &page, 2);
    std::memcpy(rec.data() + offsetof(tgZu8RecordHeader, Layer), &layer, 2);
    return rec;
  };
  auto records = [&](int from, int to, bool others) {
    std::string out;
    for (int i = from; i < to; ++i) {
      const double x = i * 1.5;
      double line[4] = {x, 0, x + 1, 1};
      double text[5] = {x, 1, 0, 3.56789, 0};
      double dim[8] = {x, 0, x + 5, 0, 0, 2, 0, 0};
      double sym[4] = {x, 3, 0, 1};
      out += Record(kLine, 1, {}, line, 32, int16_t(i % 9));
      out += Record(kText, 7, {"T" + std::to_string(i)}, text, 40);
      if (i % 3 == 0) out += Record(kText, 1, {std::string("\0cut", 4), "b"}, text, 40);
      if (i % 4 == 1) out += Record(kDimLinear, 2, {"a", "", std::string(size_t(i * 7), 'c')}, dim, 64);
      if (i % 5 == 2) out += PointRecord(1e13, x);
      if (i % 7 == 3) out += on(Record(kLine, 1, {}, line, 32), 3, 0);
      if (i % 8 == 4) out += on(Record(kLine, 1, {}, line, 32), 0, 5);
      if (others && i % 6 == 5) out += Record(kSymbol, 1, {"S.old"}, sym, 32);
      if (others && i % 5 == 1) out += Record(kSymbol, 2, {"DIR\\P" + std::to_string(i), "", "x"}, sym, 32);
      if (others && i % 11 == 6) out += Record(kSymbol, 2, {std::string("\0gone", 5)}, sym, 32);  // no name
      if (others && i % 4 == 2) {
        // A curve of i % 9 points (none, and more than the longest geometry), two of them
        // closer than the nudge's distance, on a missing layer now and then.
        const int32_t count = i % 9 == 8 ? kZu8MaxCurvePoints : i % 9;
        std::string curve(12, '\0');
        std::memcpy(curve.data() + 4, &count, 4);
        curve[8] = char(i % 2);
        for (int32_t k = 0; k < count; ++k) {
          const tgDPoint pt{x + (k == 2 ? 1 : k), k == 2 ? 1.00001 : double(k)};
          curve.append(reinterpret_cast<const char*>(&pt), sizeof pt);
        }
        const std::string rec = Record(kCurve, 3, {}, curve.data(), curve.size(), int16_t(i % 4));
        out += i % 12 == 10 ? on(rec, 0, 7) : rec;
      }
      if (others && i % 3 == 1) {
        // A hatch of i % 5 segments (none too), one with a string.
        const int32_t count = i % 5 == 4 ? 40 : i % 5;
        std::string hatch(8, '\0');
        std::memcpy(hatch.data() + 4, &count, 4);
        for (int32_t k = 0; k < count; ++k) {
          const tgP2 seg{x, double(k), x + 1, double(k) + 1};
          hatch.append(reinterpret_cast<const char*>(&seg), sizeof seg);
        }
        out += Record(kHatch, 4, i % 2 ? std::vector<std::string>{"H"} : std::vector<std::string>{}, hatch.data(),
                      hatch.size());
      }
    }
    return out;
  };
  const std::string plain = FileWith(records(0, 80, false));
  const std::string mixed = FileWith(records(0, 50, false) + records(50, 80, true));
  const std::string others = FileWith(records(0, 90, true));
  for (const std::string& whole : {plain, mixed, others}) {
    for (size_t cut : {size_t(0), size_t(30)}) {
      const std::string bytes = whole.substr(0, whole.size() - cut);
      {
        std::ofstream(Path("threads.zu8"), std::ios::binary | std::ios::trunc) << bytes;
      }
      nativefile::SetParallelReading(0, 1);
      TDocument one;
      pvtest::Ui().Reset();
      ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(one, bytes)));
      const std::vector<std::string> shown = ShownTexts();
      ASSERT_GE(shown.size(), 2u);
      EXPECT_EQ(shown.size(), cut ? 3u : 2u);  // the read error, the bad elements, the last finding
      struct Setting {
        size_t stretch;
        int threads, failing;
      };
      for (const Setting& s : {Setting{1, 4, -1}, Setting{7, 3, -1}, Setting{64, 2, -1}, Setting{5, 3, 0},
                               Setting{5, 3, 4}, Setting{5, 3, 1000}}) {
        SCOPED_TRACE("stretch " + std::to_string(s.stretch) + " threads " + std::to_string(s.threads) + " failing " +
                     std::to_string(s.failing) + " cut " + std::to_string(cut));
        nativefile::SetParallelReading(s.stretch, s.threads, s.failing);
        TDocument fromBytes;
        ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(fromBytes, bytes)));
        EXPECT_EQ(ShownTexts(), shown);
        ExpectSameReading(one, fromBytes);
        for (size_t chunk : {size_t(5), size_t(200), size_t(0)}) {
          nativefile::SetFileChunkBytes(chunk);
          TDocument fromFile;
          ASSERT_TRUE(pvtest::Shown(ReadZU8(fromFile, Path("threads.zu8"))));
          EXPECT_EQ(ShownTexts(), shown) << "chunk " << chunk;
          ExpectSameReading(one, fromFile);
        }
        nativefile::SetFileChunkBytes(0);
      }
    }
  }
  nativefile::SetParallelReading(0, 0);
}


// A record laid out whole and written at once gives the bytes of writing it piece by piece:
// every kind of the fixture, in both header forms, in place and moved, with texts that are
// empty, hold a NUL (first or later), are named by an index outside the pool, are as long
// as a header can say or longer, and fill the record up to and past the room it is laid out in.
TEST_F(Zu8Test, RecordsLaidOutAtOnceAreWrittenAsPieceByPiece) {
  ConfigDlg().WhiteConvert = false;
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadZU8(d, std::string(PELVORO_TEST_DATA) + "/zu8/every_kind.zu8")));
  const int32_t kinds = d.ElementCount;
  ASSERT_GT(kinds, 20);
  const std::vector<std::string> texts = {"",
                                          std::string("\0lead", 5),
                                          std::string("mid\0dle", 7),
                                          J("漢字") + "\\DIR\\Part.QS7",
                                          std::string(900, 'a'),
                                          std::string(960, 'b'),
                                          std::string(1100, 'c'),
                                          std::string(size_t(kZu8MaxStringBytes), 'd'),
                                          std::string(size_t(kZu8MaxStringBytes) + 3, 'e')};
  // The pool takes the texts as they are (adding a text would cut the longest).
  auto pooled = [&d](const std::string& text) {
    const int32_t k = d.AddString("x");
    d.StringPool[size_t(k)] = text;
    return k;
  };
  // Each element again with its strings taken from the list (and indices outside the pool).
  for (int32_t k = 0; k < kinds; ++k) {
    for (size_t t = 0; t < texts.size(); ++t) {
      const int32_t i = d.AllocElement();
      d.Elements[size_t(i)] = d.Elements[size_t(k)];
      d.Elements[size_t(i)].Str1 = pooled(texts[t]);
      d.Elements[size_t(i)].Str2 = t % 3 == 0 ? -1 : pooled(texts[(t + 4) % texts.size()]);
      d.Elements[size_t(i)].Str3 = t % 4 == 1 ? d.StringCount + 1 : pooled(texts[(t + 1) % texts.size()]);
    }
  }
  for (const nativefile::HeaderForm form : {nativefile::HeaderForm::WithGroup, nativefile::HeaderForm::WithoutGroup}) {
    for (const double dx : {0.0, 1.5}) {
      for (int32_t i = 0; i < d.ElementCount; ++i) {
        SCOPED_TRACE("element " + std::to_string(i) + " kind " + std::to_string(d.Elements[size_t(i)].Kind) +
                     " moved " + std::to_string(dx));
        nativefile::StringSink whole, pieces;
        nativefile::LayRecordsAtOnce = true;
        nativefile::PutElementRecord(whole, form, d, d.Elements[size_t(i)], dx, -dx);
        nativefile::LayRecordsAtOnce = false;
        nativefile::PutElementRecord(pieces, form, d, d.Elements[size_t(i)], dx, -dx);
        EXPECT_EQ(whole.out, pieces.out);
      }
    }
  }
  nativefile::LayRecordsAtOnce = false;
  const std::string pieces = WriteZU8Bytes(d);
  nativefile::LayRecordsAtOnce = true;
  EXPECT_EQ(WriteZU8Bytes(d), pieces);
}

// Enough elements for several rounds of runs laid out by threads, the last round short and
// its last run cut; deleted elements, curves and texts on either side of the runs' edges.
void MakeLargeDrawing(TDocument& d) {
  const tgDPoint pts[3] = {{0, 0}, {1, 2}, {3, 1}};
  const int32_t count = 16384 * 5 + 123;
  for (int32_t i = 0; i < count; ++i) {
    const double x = i;
    if (i % 997 == 0)
      d.AddSpline({1, 0, 1}, {.Points = pts, .Count = 1 + i % 3, .Closed = false}, false);
    else if (i % 13 == 0)
      d.AddText({.Color = 2}, {.X = x, .Y = 1, .Angle = 0, .Height = 3, .Text = "T" + std::to_string(i), .Font = "",
                               .Slant = 0}, false);
    else
      d.AddLine({1, 0, 1}, {.X1 = x, .Y1 = 0, .X2 = x + 1, .Y2 = 1}, false);
  }
  for (int32_t i : {0, 16383, 16384, 65535, 65536, count - 1}) d.Elements[size_t(i)].Deleted = 1;
}

// The bytes of laying one record after the other.
std::string OneRecordAfterAnother(TDocument& d) {
  nativefile::StringSink one;
  nativefile::PutDocumentHead(one, d, kZu8Magic, nativefile::HeaderForm::WithGroup,
                              [](const std::string& name) { return name; });
  for (int32_t i = 0; i < d.ElementCount; ++i)
    if (!d.Elements[size_t(i)].Deleted)
      nativefile::PutElementRecord(one, nativefile::HeaderForm::WithGroup, d, d.Elements[size_t(i)]);
  return one.out;
}

TEST_F(Zu8Test, ALargeDrawingSavedInRunsGivesTheBytesOfOneRecordAfterAnother) {
  TDocument d;
  MakeLargeDrawing(d);
  const std::string one = OneRecordAfterAnother(d);
  EXPECT_TRUE(WriteZU8Bytes(d) == one);
  EXPECT_TRUE(Written(d) == one);
}

// The runs laid out on several threads take memory that laying one record after the other
// does not: when a run finds none (in the first round, a later one, the last), the save goes
// on one record after the other and writes the same bytes. Before, the memory failure left
// the save with an exception and no file.
TEST_F(Zu8Test, ALargeDrawingIsSavedWholeWhenItsRunsFindNoMemory) {
  TDocument d;
  MakeLargeDrawing(d);
  d.Modified = 1;
  const std::string one = OneRecordAfterAnother(d);
  for (int64_t run : {0, 2, 4, 5}) {
    SCOPED_TRACE(run);
    SetSaveRunOutOfMemory(run);
    std::string bytes;
    EXPECT_NO_THROW(bytes = WriteZU8Bytes(d));
    EXPECT_TRUE(bytes == one);
    d.Modified = 1;
    TWriteResult written;
    EXPECT_NO_THROW(written = WriteZU8(d, Path("large.zu8")));
    EXPECT_TRUE(written.Ok);
    EXPECT_EQ(d.Modified, 0);
    EXPECT_TRUE(Bytes(Path("large.zu8")) == one);
  }
  SetSaveRunOutOfMemory(-1);
}

// A disk that fills while the runs are written (the file may grow no further): the save
// fails with the reason, the drawing saved before stays whole, no temporary file is left,
// and the next save, with room again, writes the same bytes as ever.
TEST_F(Zu8Test, ALargeDrawingsSaveThatFillsTheDiskKeepsTheOldFile) {
  TDocument d;
  MakeLargeDrawing(d);
  const std::string one = OneRecordAfterAnother(d);
  ASSERT_GT(one.size(), size_t(3) << 20);
  TDocument small;
  small.AddPoint({.Color = 1}, {.X = 1, .Y = 1}, false);
  ASSERT_TRUE(pvtest::Shown(WriteZU8(small, Path("kept.zu8"))));
  const std::string before = Bytes(Path("kept.zu8"));
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = rlim_t(2) << 20;  // past the first round of runs, short of the whole
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  d.Modified = 1;
  const TWriteResult written = WriteZU8(d, Path("kept.zu8"));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(pvtest::Shown(written));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("保存に失敗しました！\n") + Path("kept.zu8") + "\n" + FileErrorReason(EFBIG));
  EXPECT_EQ(d.Modified, 1);
  EXPECT_TRUE(Bytes(Path("kept.zu8")) == before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
  ASSERT_TRUE(pvtest::Shown(WriteZU8(d, Path("kept.zu8"))));
  EXPECT_TRUE(Bytes(Path("kept.zu8")) == one);
}

}  // namespace
