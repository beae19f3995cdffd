// Damaged and foreign ZU8 files: the readers report them, keep what they read before the
// damage and never read past the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/ZU8.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "support/TestEnv.h"
#include "document/report_boxes.h"

namespace {

using pvtest::J;

class Zu8FaultTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ConfigDlg().ResetDefaults();
  }
};

// A valid file of one page with one point at (1, 2).
std::string ValidFile() {
  TDocument d;
  d.AddPoint({.Color = 1}, {.X = 1, .Y = 2}, false);
  const std::string p = pvtest::MakeTempDir("zu8faults") + "/valid.zu8";
  EXPECT_TRUE(pvtest::Shown(WriteZU8(d, p)));
  std::string b;
  EXPECT_TRUE(platform::ReadFile(p, b));
  return b;
}

std::string Header(int16_t kind, int16_t len1 = 0) {
  tgZu8RecordHeader h{};
  h.Kind = kind;
  h.Len[0] = len1;
  h.Width = 1;
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

std::string Geometry(const std::vector<int32_t>& ints, size_t size) {
  std::string g(size, '\0');
  std::memcpy(g.data(), ints.data(), std::min(size, ints.size() * 4));
  return g;
}

TEST_F(Zu8FaultTest, AnOlderVersionIsRefused) {
  std::string b = ValidFile();
  std::memcpy(b.data(), "ZURURE V7", 9);
  TDocument d;
  std::strcpy(d.DocHeader.Title, "keep");
  EXPECT_FALSE(pvtest::Shown(ReadZU8Bytes(d, b)));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("バージョンが違います。"));
  EXPECT_EQ(pvtest::Ui().beeps, 2);
  EXPECT_EQ(d.ElementCount, 0);
  ASSERT_EQ(d.Pages.size(), 1u);
  EXPECT_STREQ(d.DocHeader.Title, "keep");
  EXPECT_FALSE(pvtest::Shown(AddZU8Bytes(d, b)));
  EXPECT_EQ(d.Pages.size(), 1u);
  // a file too short to hold the magic says the same
  pvtest::Ui().Reset();
  EXPECT_FALSE(pvtest::Shown(ReadZU8Bytes(d, "ZURU")));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("バージョンが違います。"));
}

TEST_F(Zu8FaultTest, AMissingFileIsReported) {
  TDocument d;
  const std::string missing = pvtest::MakeTempDir("zu8missing") + "/none.zu8";
  EXPECT_FALSE(pvtest::Shown(ReadZU8(d, missing)));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("ファイルが開けませんでした！\n") + missing + "\n" + J("ファイルまたはフォルダが見つかりません。"));
  EXPECT_FALSE(pvtest::Shown(AddZU8(d, pvtest::MakeTempDir("zu8missing") + "/none.zu8")));
}

TEST_F(Zu8FaultTest, ADamagedRecordStopsReadingAndKeepsWhatWasRead) {
  const std::string valid = ValidFile();
  struct Case {
    const char* what;
    std::string tail;
    bool atEnd = false;  // a cut record can only be told at the end of the file
  };
  const std::string curveHead = Header(kCurve);
  const std::string hatchHead = Header(kHatch);
  const Case cases[] = {
      {"negative string length", Header(kText, -5) + std::string(40, '\0')},
      {"string beyond the file", Header(kText, 3000) + "abc"},
      {"101 curve points", curveHead + Geometry({0, 101}, 12) + std::string(1616, '\0')},
      {"negative curve count", curveHead + Geometry({0, -1}, 12)},
      {"curve points beyond the file", curveHead + Geometry({0, 50}, 12) + std::string(16 * 4, '\0')},
      {"huge hatch count", hatchHead + Geometry({0, 0x7FFFFFFF}, 8) + std::string(64, '\0')},
      {"negative hatch count", hatchHead + Geometry({0, -3}, 8)},
      {"hatch segments beyond the file", hatchHead + Geometry({0, 30}, 8) + std::string(64, '\0')},
      {"kind 20", Header(20) + std::string(64, '\0')},
      {"kind -1", Header(-1) + std::string(64, '\0')},
      {"kind 65", Header(65) + std::string(64, '\0')},
      {"kind 257", Header(257) + std::string(64, '\0')},
      {"geometry cut short", Header(kPoint) + std::string(8, '\0'), true},
      {"header cut short", std::string(10, '\0'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pvtest::Ui().Reset();
    TDocument d;
    // the damaged record, then a good one that must not be read
    const std::string good = c.atEnd ? std::string() : valid.substr(2170);
    EXPECT_TRUE(pvtest::Shown(ReadZU8Bytes(d, valid + c.tail + good)));
    EXPECT_EQ(pvtest::Ui().LastBox(), "ZU8 Read Erroe...");
    EXPECT_EQ(pvtest::Ui().boxes.back().icon, platform::MsgIcon::Error);
    ASSERT_EQ(d.ElementCount, 1);
    EXPECT_EQ(d.Elements[0].D(1), 2.0);

    pvtest::Ui().Reset();
    TDocument m;
    EXPECT_TRUE(pvtest::Shown(AddZU8Bytes(m, valid + c.tail + good)));
    EXPECT_EQ(pvtest::Ui().LastBox(), "ZU8 Read Erroe...");
    EXPECT_EQ(m.ElementCount, 1);
    EXPECT_EQ(m.Pages.size(), 2u);
  }
}

TEST_F(Zu8FaultTest, PageTextsMustEndInsideTheirFields) {
  std::string b = ValidFile();
  std::memset(b.data() + 1258 + 24, 'A', 256);  // page name without its NUL
  TDocument d;
  EXPECT_FALSE(pvtest::Shown(ReadZU8Bytes(d, b)));  // no page could be read
  EXPECT_EQ(pvtest::Ui().LastBox(), "ZU8 Read Erroe...");
  EXPECT_EQ(d.Pages.size(), 1u);

  std::string l = ValidFile();
  std::memset(l.data() + 1258 + 24 + 552 + 24, 'B', 256);  // layer name without its NUL
  pvtest::Ui().Reset();
  TDocument e;
  EXPECT_TRUE(pvtest::Shown(ReadZU8Bytes(e, l)));
  EXPECT_EQ(pvtest::Ui().LastBox(), "ZU8 Read Erroe...");
  ASSERT_EQ(e.Pages.size(), 1u);
  EXPECT_EQ(e.Pages[0].Layers.size(), 1u);  // a page always keeps a layer
  EXPECT_EQ(e.ElementCount, 0);
}

TEST_F(Zu8FaultTest, AFileWithoutPagesIsRefused) {
  const std::string valid = ValidFile();
  const std::string noPages = valid.substr(0, 1258) + Header(kZu8TagEnd);
  TDocument d;
  d.AddPoint({.Color = 1}, {.X = 0, .Y = 0}, false);
  EXPECT_FALSE(pvtest::Shown(ReadZU8Bytes(d, noPages)));
  EXPECT_EQ(pvtest::Ui().LastBox(), "ZU8 Read Erroe...");
  EXPECT_EQ(d.Pages.size(), 1u);
  EXPECT_EQ(d.ElementCount, 1);
  // merging nothing leaves the current page where it was
  TDocument m;
  EXPECT_TRUE(pvtest::Shown(AddZU8Bytes(m, noPages)));
  EXPECT_EQ(m.CurrentPage, 0);
  EXPECT_EQ(m.Pages.size(), 1u);
}

TEST_F(Zu8FaultTest, ElementsOnMissingPagesArePurged) {
  std::string b = ValidFile();
  int16_t page = 3;
  std::memcpy(b.data() + 2170 + 2, &page, 2);
  TDocument d;
  EXPECT_TRUE(pvtest::Shown(ReadZU8Bytes(d, b)));
  ASSERT_EQ(d.ElementCount, 1);
  EXPECT_EQ(d.Elements[0].Deleted, 1);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("ページオーバー要素を発見しましたが削除しました。"));
}

TEST_F(Zu8FaultTest, EveryCutOfAFileReadsSafely) {
  TDocument src;
  src.AddPage("second");
  src.AddText({.Color = 1}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3.5, .Text = "text", .Font = "", .Slant = 0}, false);
  tgDPoint pts[3] = {{0, 0}, {1, 1}, {2, 0}};
  src.AddSpline({1, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  src.AddHatch({1, 0, 1}, {.Segments = tgP2Array{{0, 0, 1, 1}, {1, 1, 2, 2}}}, false);
  const std::string p = pvtest::MakeTempDir("zu8cut") + "/cut.zu8";
  ASSERT_TRUE(pvtest::Shown(WriteZU8(src, p)));
  std::string whole;
  ASSERT_TRUE(platform::ReadFile(p, whole));
  // every cut behind the header, where the records begin, and a few inside it
  for (size_t n = 0; n <= whole.size(); n += n < 1250 ? 97 : 1) {
    TDocument d;
    pvtest::Shown(ReadZU8Bytes(d, std::string_view(whole).substr(0, n)));
    ASSERT_GE(d.Pages.size(), 1u) << n;
    for (int32_t i = 0; i < d.ElementCount; ++i) {
      const tgDrawBase& e = d.Elements[i];
      if (e.Kind == kCurve) ASSERT_LT(e.I32(0), static_cast<int32_t>(d.CurveBlocks.size()));
      if (e.Kind == kHatch) ASSERT_EQ(d.HatchLists[e.I32(0)].size(), static_cast<size_t>(e.I32(4)));
    }
  }
}

}  // namespace

namespace {

// The most memory the process has held so far, in megabytes.
long PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

// A sparse file of `size` bytes that begins with `head` (the rest reads as zeros).
std::string SparseFile(const std::string& name, const std::string& head, off_t size) {
  const std::string p = pvtest::MakeTempDir("zu8sparse") + "/" + name;
  const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  EXPECT_EQ(ftruncate(fd, size), 0);
  close(fd);
  return p;
}

}  // namespace

// A huge file is judged by its magic and its size before anything else of it is read: a
// file of zeros is no drawing, and one that begins like a drawing is too large to be one.
TEST_F(Zu8FaultTest, AHugeFileIsRefusedBeforeItIsRead) {
  const off_t twoGb = off_t{2} << 30;
  const long before = PeakMegabytes();
  TDocument d;
  const std::string zeros = SparseFile("zeros.zu8", "", twoGb);
  EXPECT_FALSE(pvtest::Shown(ReadZU8(d, zeros)));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("バージョンが違います。\n") + zeros);

  // One page, then nothing but zeros: each 40 zero bytes would be a point at the origin.
  std::string head = ValidFile();
  head.resize(head.size() - 24 - 16);  // without its point
  const std::string drawing = SparseFile("drawing.zu8", head, twoGb);
  pvtest::Ui().Reset();
  EXPECT_FALSE(pvtest::Shown(ReadZU8(d, drawing)));
  EXPECT_EQ(pvtest::Ui().LastBox(),
            J("ファイルが開けませんでした！\n") + drawing + "\n" + J("図面ファイルとしては大きすぎます（1024 MB まで）。"));
  EXPECT_FALSE(pvtest::Shown(AddZU8(d, drawing)));
  EXPECT_EQ(d.ElementCount, 0);
  ASSERT_EQ(d.Pages.size(), 1u);
  EXPECT_LT(PeakMegabytes() - before, 64) << "the reader held the file in memory";

  // Just under the limit the same file is a drawing of points.
  const std::string small = SparseFile("small.zu8", head, static_cast<off_t>(head.size() + 40 * 3));
  EXPECT_TRUE(pvtest::Shown(ReadZU8(d, small)));
  EXPECT_EQ(d.ElementCount, 3);
}

// The file is read in pieces: records that straddle the pieces read as from memory.
TEST_F(Zu8FaultTest, ReadingInPiecesGivesWhatTheBytesGive) {
  TDocument src;
  for (int i = 0; i < 30000; ++i) {
    if (i % 3 == 0)
      src.AddText({.Color = 1}, {.X = static_cast<double>(i), .Y = 0, .Angle = 0, .Height = 3.5,
                                 .Text = "T" + std::string(static_cast<size_t>(i % 50), 'x'), .Font = "", .Slant = 0},
                  false);
    else
      src.AddLine({1, 0, 1}, {.X1 = static_cast<double>(i), .Y1 = 0, .X2 = static_cast<double>(i), .Y2 = 1}, false);
  }
  const tgDPoint pts[3] = {{0, 0}, {1, 1}, {2, 0}};
  src.AddSpline({1, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  const std::string path = pvtest::MakeTempDir("zu8pieces") + "/big.zu8";
  ASSERT_TRUE(pvtest::Shown(WriteZU8(src, path)));
  std::string bytes;
  ASSERT_TRUE(platform::ReadFile(path, bytes));
  ASSERT_GT(bytes.size(), size_t{1} << 20);  // more than one piece
  TDocument fromFile, fromBytes;
  ASSERT_TRUE(pvtest::Shown(ReadZU8(fromFile, path)));
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(fromBytes, bytes)));
  ASSERT_EQ(fromFile.ElementCount, src.ElementCount);
  EXPECT_EQ(WriteZU8Bytes(fromFile), WriteZU8Bytes(fromBytes));
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
}

// What is no file is refused, and a named pipe does not make the program wait for a writer.
TEST_F(Zu8FaultTest, WhatIsNoFileIsRefused) {
  const std::string dir = pvtest::MakeTempDir("zu8nofile");
  ASSERT_EQ(mkfifo((dir + "/pipe.zu8").c_str(), 0644), 0);
  ASSERT_TRUE(platform::MakeFolders(dir + "/folder.zu8"));
  TDocument d;
  EXPECT_FALSE(pvtest::Shown(ReadZU8(d, dir + "/pipe.zu8")));
  EXPECT_EQ(pvtest::Ui().LastBox(),
            J("ファイルが開けませんでした！\n") + dir + "/pipe.zu8\n" + J("通常のファイルではありません。"));
  EXPECT_FALSE(pvtest::Shown(ReadZU8(d, dir + "/folder.zu8")));
  EXPECT_EQ(pvtest::Ui().LastBox(),
            J("ファイルが開けませんでした！\n") + dir + "/folder.zu8\n" + J("同じ名前のフォルダがあります。"));
}
