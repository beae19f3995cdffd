// A DXF file is streamed in pieces: a drawing many pieces long reads as its bytes do, every
// record crossing a piece's edge whole; a file cut anywhere gives an error naming where, and
// a file that changes while it is read gives a read error, never a signal or a crash.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "base/FileErrors.h"
#include "dxf_fixture.h"
#include "exchange/KitLayer.h"
#include "support/TestEnv.h"

using namespace dxftest;
using pvtest::J;

namespace {

class DxfStreamTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    pvtest::AppTest::SetUp();
    dir = pvtest::MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir;
};

// A drawing of `layers` layers in its table, a line on each, a polyline whose vertices run
// over several pieces of the file, an old-style polyline and a block inserted with an
// attribute; CR LF line ends, as most writers use.
std::string LargeDrawing(int layers, int vertices) {
  std::string table = Lines({"0", "TABLE", "2", "LAYER"});
  std::string entities;
  for (int i = 0; i < layers; ++i) {
    const std::string name = "Layer" + std::to_string(i);
    table += Lines({"0", "LAYER", "2", name, "70", "0", "62", std::to_string(i % 255 + 1), "6", "CONTINUOUS"});
    entities += Lines({"0", "LINE", "8", name, "10", std::to_string(i), "20", "0", "11", std::to_string(i), "21",
                       "5"});
  }
  table += Lines({"0", "ENDTAB"});
  entities += Lines({"0", "LWPOLYLINE", "8", "Layer0", "90", std::to_string(vertices), "70", "0"});
  for (int i = 0; i < vertices; ++i)
    entities += Lines({"10", std::to_string(i) + ".5", "20", std::to_string(i % 7)});
  entities += Lines({"0", "POLYLINE", "8", "Layer1", "66", "1", "70", "1", "0", "VERTEX", "10", "0", "20", "0", "0",
                     "VERTEX", "10", "4", "20", "0", "0", "VERTEX", "10", "4", "20", "3", "0", "SEQEND"});
  entities += Lines({"0", "INSERT", "8", "Layer2", "66", "1", "2", "B", "10", "100", "20", "100", "0", "ATTRIB",
                     "8", "Layer2", "1", "V", "2", "T", "10", "100", "20", "100", "40", "2.5", "0", "SEQEND"});
  const std::string blocks = Lines({"0", "BLOCK", "2", "B", "10", "0", "20", "0", "0", "CIRCLE", "8", "0", "10",
                                    "1", "20", "1", "40", "3", "0", "ENDBLK"});
  std::string dxf = Section("HEADER", Lines({"9", "$EXTMIN", "10", "-5", "20", "-7"})) + Section("TABLES", table) +
                    Section("BLOCKS", blocks) + Section("ENTITIES", entities) + Lines({"0", "EOF"});
  std::string crlf;
  crlf.reserve(dxf.size() * 2);
  for (char c : dxf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace

TEST_F(DxfStreamTest, ALargeDrawingReadThroughTheStreamIsTheDrawingOfItsBytes) {
  constexpr int kLayers = 40000, kVertices = 200000;
  const std::string dxf = LargeDrawing(kLayers, kVertices);
  ASSERT_GT(dxf.size(), size_t(8) << 20);  // many pieces of the stream
  const std::string path = Write("large.dxf", dxf);

  TPanelStore streamed, fromBytes;
  const TReadResult r = LoadDxfFile(path, streamed);
  EXPECT_TRUE(r.Ok) << ReportText(r.Report);
  ASSERT_EQ(ReportText(LoadDxfBytes(dxf, fromBytes).Report), "");

  EXPECT_EQ(streamed.ExtMinX, -5);
  EXPECT_EQ(streamed.ExtMinY, -7);
  ASSERT_EQ(streamed.GetLayerList().size(), size_t(kLayers));
  EXPECT_EQ(streamed.GetLayerList(), fromBytes.GetLayerList());
  EXPECT_EQ(streamed.GetLayerName(kLayers - 1), "Layer" + std::to_string(kLayers - 1));
  ASSERT_EQ(streamed.GetEntityCount(), fromBytes.GetEntityCount());
  ASSERT_EQ(streamed.VertexCount(), fromBytes.VertexCount());
  ASSERT_EQ(streamed.PointListCount(), fromBytes.PointListCount());
  for (int32_t i = 0; i < streamed.GetEntityCount(); ++i) {
    const TDrawBase &a = streamed.Entity(i), &b = fromBytes.Entity(i);
    ASSERT_EQ(a.Kind, b.Kind) << i;
    ASSERT_EQ(a.LayerIndex, b.LayerIndex) << i;
    ASSERT_EQ(a.Color, b.Color) << i;
    ASSERT_EQ(a.Text, b.Text) << i;
  }
  for (int32_t v = 0; v < streamed.VertexCount(); ++v) {
    ASSERT_EQ(streamed.Vertex(v).X, fromBytes.Vertex(v).X) << v;
    ASSERT_EQ(streamed.Vertex(v).Y, fromBytes.Vertex(v).Y) << v;
  }
  // The polyline that crosses pieces keeps every vertex: its segments follow the lines, the
  // last one ending at the last vertex as written.
  double x1, y1, x2, y2;
  ASSERT_TRUE(streamed.GetLine(kLayers + kVertices - 2, x1, y1, x2, y2));
  EXPECT_EQ(x1, kVertices - 2 + 0.5);
  EXPECT_EQ(x2, kVertices - 1 + 0.5);
  EXPECT_EQ(y2, (kVertices - 1) % 7);
  // The line on the last layer, and the inserted circle with its attribute text.
  int32_t kind, lineType, width, colour;
  std::string layer;
  ASSERT_TRUE(streamed.GetEntityInfo(kLayers - 1, kind, lineType, width, colour, layer));
  EXPECT_EQ(layer, "Layer" + std::to_string(kLayers - 1));
  ASSERT_TRUE(streamed.GetLine(kLayers - 1, x1, y1, x2, y2));
  EXPECT_EQ(x1, kLayers - 1);
  EXPECT_EQ(y2, 5);

  // The kit's loader streams the same file into the same image as from its bytes.
  TKitImage kitStreamed, kitBytes;
  EXPECT_EQ(kitStreamed.LoadFromFile(path), "");
  EXPECT_EQ(kitBytes.LoadDxf(dxf), "");
  EXPECT_EQ(kitStreamed.Layers().size(), kitBytes.Layers().size());
  EXPECT_EQ(kitStreamed.ModelSpace().size(), kitBytes.ModelSpace().size());
}

TEST_F(DxfStreamTest, AFileCutAnywhereSaysWhereAndKeepsWhatCameBefore) {
  const std::string dxf = LargeDrawing(3, 5);
  // Where a copy may stop: each cut leaves the bytes before the text, the line named is the
  // one the file ended in (or after), as for the same bytes in memory.
  struct Cut {
    const char* where;
    std::string after;  // the file ends right after the first occurrence of this text
    int32_t line;
  } cuts[] = {
      {"after the first section's name", "HEADER\r\n", 4},
      {"after a code line", "$EXTMIN\r\n10\r\n", 7},
      {"inside a header value", "$EXTMIN\r\n10\r\n-", 8},
      {"inside the layer table", "Layer1\r\n70\r\n", 35},
      {"inside a block", "CIRCLE\r\n8\r\n0\r\n10", 71},
      {"inside a line", "Layer2\r\n10\r\n2\r\n20", 115},
      {"inside the polyline's vertices", "10\r\n2.5\r\n", 138},
      {"inside the old polyline", "VERTEX\r\n10\r\n4", 166},
      {"inside the attributes", "ATTRIB\r\n8\r\n", 191},
      {"before the end of the entities", "SEQEND\r\n0\r\nEND", 206},
  };
  for (const Cut& c : cuts) {
    const size_t at = dxf.find(c.after);
    ASSERT_NE(at, std::string::npos) << c.where;
    const std::string cut = dxf.substr(0, at + c.after.size());
    const std::string path = Write("cut.dxf", cut);
    TPanelStore streamed, fromBytes;
    const TReadResult r = LoadDxfFile(path, streamed);
    EXPECT_FALSE(r.Ok) << c.where;
    EXPECT_EQ(ReportText(r.Report), "DXF Syntax Error Line is : " + std::to_string(c.line)) << c.where;
    EXPECT_EQ(ReportText(LoadDxfBytes(cut, fromBytes).Report), ReportText(r.Report)) << c.where;
    EXPECT_EQ(streamed.GetEntityCount(), fromBytes.GetEntityCount()) << c.where;
    TKitImage kit;
    EXPECT_EQ(kit.LoadFromFile(path), "DXF Syntax Error Line is : " + std::to_string(c.line)) << c.where;
  }
}

TEST_F(DxfStreamTest, AFileThatChangesBetweenPiecesGivesAReadError) {
  const std::string dxf = LargeDrawing(30000, 0);
  ASSERT_GT(dxf.size(), size_t(3) << 20);
  struct Change {
    const char* what;
    std::function<void(const std::string&)> apply;
  } changes[] = {
      {"cut short", [](const std::string& p) { std::filesystem::resize_file(p, uint64_t(1) << 20); }},
      {"cut to nothing", [](const std::string& p) { std::filesystem::resize_file(p, 0); }},
      {"grown", [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::app) << "0\nLINE\n"; }},
  };
  for (const Change& c : changes) {
    const std::string path = Write("changing.dxf", dxf);
    TDxfReadInfo info;
    int paused = 0;
    // The reader waits between its pieces while the file changes under it.
    info.BetweenPieces = [&] {
      if (paused++ == 1) c.apply(path);
    };
    TPanelStore store;
    const TReadResult r = LoadDxfFile(path, store, &info);
    EXPECT_FALSE(r.Ok) << c.what;
    EXPECT_GE(paused, 2) << c.what;
    EXPECT_EQ(ReportText(r.Report), FileFailureText(J("ファイルが開けませんでした！"), path, EIO)) << c.what;
  }
}

TEST_F(DxfStreamTest, ALineLongerThanAnyDrawingWritesIsASyntaxErrorNotAFileInMemory) {
  // No line break in 20 MiB of text: the reading stops at its bound, not at the file's end.
  const std::string path = Write("oneline.dxf", Lines({"0", "SECTION", "2", "ENTITIES", "0"}) +
                                                    std::string(size_t(20) << 20, 'x'));
  TPanelStore store;
  const TReadResult r = LoadDxfFile(path, store);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(ReportText(r.Report), "DXF Syntax Error Line is : 6");
}
