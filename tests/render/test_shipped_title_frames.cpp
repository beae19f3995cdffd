// The title frames shipped with the program (data/TITLE/: A-size sheets with a border and a
// title block) are made here with the program's own writer. The test holds the committed
// files to what is made here;
//   PELVORO_UPDATE_TITLES=1 tests/test_render --gtest_filter='ShippedTitleFrames.*'
// writes them into the source tree after a deliberate change.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "render/TitleFrame.h"
#include "support/TestEnv.h"

namespace {

struct TShippedFrame {
  std::string Name;
  std::vector<TTitleEntry> Entries;
};

constexpr double kMargin = 10.0;     // border distance from the paper's edge
constexpr double kBlockWidth = 150.0;
constexpr double kRow = 8.0;          // height of one row of the title block
constexpr double kLabelWidth = 20.0;
constexpr double kTextHeight = 3.0;

TTitleEntry Line(double x1, double y1, double x2, double y2, uint8_t width) {
  TTitleEntry e;
  e.Rec.Kind = kTitleLine;
  e.Rec.LineType = 0;
  e.Rec.Width = width;
  e.Rec.A = x1, e.Rec.B = y1, e.Rec.C = x2, e.Rec.D = y2;
  return e;
}

TTitleEntry Point(double x, double y) {
  TTitleEntry e;
  e.Rec.Kind = kTitlePoint;
  e.Rec.A = x, e.Rec.B = y;
  return e;
}

TTitleEntry Text(double x, double y, const char* utf8) {
  TTitleEntry e;
  e.Rec.Kind = kTitleText;
  e.Rec.A = x, e.Rec.B = y, e.Rec.D = kTextHeight;
  e.Text = platform::Utf8ToCp932(utf8);
  return e;
}

// A border 10 mm in from the paper's edges (its corners snap points), and a title block of
// four labelled rows in the lower right corner.
std::vector<TTitleEntry> Frame(int32_t paper, int32_t direction) {
  double w, h;
  PaperExtentMm(paper, direction, w, h);
  const double l = kMargin, b = kMargin, r = w - kMargin, t = h - kMargin;
  std::vector<TTitleEntry> v = {Line(l, b, r, b, 3), Line(r, b, r, t, 3), Line(r, t, l, t, 3), Line(l, t, l, b, 3),
                                Point(l, b), Point(r, b), Point(r, t), Point(l, t)};
  const char* labels[] = {"作成", "尺度", "図番", "図名"};
  const double bl = r - kBlockWidth, bt = b + 4 * kRow;
  v.push_back(Line(bl, b, bl, bt, 2));
  v.push_back(Line(bl, bt, r, bt, 2));
  v.push_back(Line(bl + kLabelWidth, b, bl + kLabelWidth, bt, 1));
  for (int row = 1; row < 4; ++row) v.push_back(Line(bl, b + row * kRow, r, b + row * kRow, 1));
  for (int row = 0; row < 4; ++row) v.push_back(Text(bl + 3, b + row * kRow + 2.5, labels[row]));
  return v;
}

std::vector<TShippedFrame> MakeShippedTitleFrames() {
  return {{"A4-L.WK8", Frame(4, 0)}, {"A4-P.WK8", Frame(4, 1)}, {"A3-L.WK8", Frame(3, 0)},
          {"A2-L.WK8", Frame(2, 0)}, {"A1-L.WK8", Frame(1, 0)}};
}

bool Updating() {
  const char* v = std::getenv("PELVORO_UPDATE_TITLES");
  return v && *v && std::string(v) != "0";
}

class ShippedTitleFrames : public pvtest::AppTest {};

TEST_F(ShippedTitleFrames, AreWhatTheirMakerWritesAndReadBack) {
  const std::string source = std::string(PELVORO_TEST_DATA) + "/../../data/TITLE";
  for (const TShippedFrame& f : MakeShippedTitleFrames()) {
    if (Updating()) {
      ASSERT_TRUE(platform::MakeFolders(source));
      ASSERT_TRUE(WriteTitleFrameFile(platform::JoinPath(source, f.Name), f.Entries));
      continue;
    }
    std::string committed;
    ASSERT_TRUE(platform::ReadFile(platform::JoinPath(source, f.Name), committed)) << f.Name;
    EXPECT_EQ(committed, SerializeTitleFrame(f.Entries)) << f.Name;
    std::vector<TTitleEntry> back;
    ASSERT_EQ(ParseTitleFrame(committed, back), TTitleRead::Ok) << f.Name;
    EXPECT_EQ(back.size(), f.Entries.size()) << f.Name;
  }
}

}  // namespace
