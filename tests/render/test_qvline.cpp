// The print dash pen: patterns by style and device resolution, the pattern walk along one
// line and on from line to line, and patterns that cannot be walked.
#include <gtest/gtest.h>

#include "platform/RecordingCanvas.h"
#include "render/QVLine.h"

namespace {

constexpr int32_t kFormLengths[13] = {30, 10, 10, 20, 50, 10, 10, 50, 10, 10, 50, 10, 10};

struct Pen {
  platform::RecordingCanvas canvas{4000, 4000};
  TQVLine pen;
  explicit Pen(int ppi = 100, const int32_t* lengths = kFormLengths) {
    pen.Canvas = &canvas;
    pen.PixelsPerInch = ppi;
    pen.SetPatternLengths(lengths);
  }
  // The canvas moves and lines as "M x y" and "L x y".
  std::vector<std::string> Path() const {
    std::vector<std::string> out;
    for (const auto& c : canvas.calls) {
      if (c.op == "MoveTo") out.push_back("M " + std::to_string(c.args[0]) + " " + std::to_string(c.args[1]));
      if (c.op == "LineTo") out.push_back("L " + std::to_string(c.args[0]) + " " + std::to_string(c.args[1]));
    }
    return out;
  }
};

std::vector<int32_t> PatternOf(const TQVLine& p) { return {p.Pattern + 1, p.Pattern + 1 + p.SegCount}; }

TEST(QVLine, ConstructorDefaults) {
  TQVLine p;
  EXPECT_EQ(PatternOf(p), (std::vector<int32_t>{20, 20}));
  EXPECT_EQ(p.PatternTotal, 40);
  EXPECT_EQ(p.SegIndex, 1);
  EXPECT_EQ(p.SegPos, 1);
  EXPECT_EQ(p.Width, 1);
  EXPECT_EQ(p.Style, 0);
  const int32_t defaults[13] = {24, 8, 4, 4, 16, 8, 4, 12, 4, 4, 12, 4, 4};
  EXPECT_TRUE(std::equal(defaults, defaults + 13, p.BaseLengths));
}

TEST(QVLine, PatternsByStyle) {
  Pen p;
  struct Case {
    int style;
    std::vector<int32_t> pattern;
  } cases[] = {
      {2, {10, 20}},
      {3, {30, 10}},
      {4, {50, 10, 10, 10}},
      {5, {50, 10, 10, 10, 10, 10}},
      {6, {50, 10, 10, 10, 10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    p.pen.SetStyle(c.style);
    EXPECT_EQ(PatternOf(p.pen), c.pattern);
    int total = 0;
    for (int32_t v : c.pattern) total += v;
    EXPECT_EQ(p.pen.PatternTotal, total);
  }
  // Style 1 and unknown styles keep the pattern; loading lengths changes nothing until the
  // next SetStyle.
  p.pen.SetStyle(3);
  p.pen.SetStyle(1);
  EXPECT_EQ(PatternOf(p.pen), (std::vector<int32_t>{30, 10}));
  p.pen.SetStyle(9);
  EXPECT_EQ(PatternOf(p.pen), (std::vector<int32_t>{30, 10}));
  const int32_t other[13] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  p.pen.SetPatternLengths(other);
  EXPECT_EQ(PatternOf(p.pen), (std::vector<int32_t>{30, 10}));
}

TEST(QVLine, LengthsScaleWithTheDeviceResolution) {
  Pen p96(96);
  p96.pen.SetStyle(3);
  EXPECT_EQ(PatternOf(p96.pen), (std::vector<int32_t>{29, 10}));  // 0.96 x 30 = 28.8
  Pen p600(600);
  p600.pen.SetStyle(3);
  EXPECT_EQ(PatternOf(p600.pen), (std::vector<int32_t>{180, 60}));
}

TEST(QVLine, DashPhasesRunOnFromLineToLine) {
  Pen p;
  p.pen.SetStyle(3);
  p.pen.MoveTo(0, 0);
  p.canvas.Clear();
  p.pen.LineTo(95, 0);
  EXPECT_EQ(p.Path(), (std::vector<std::string>{"L 30 0", "M 40 0", "L 70 0", "M 80 0", "L 95 0"}));
  EXPECT_EQ(p.pen.SegIndex, 1);
  EXPECT_EQ(p.pen.SegPos, 16);

  p.canvas.Clear();
  p.pen.LineTo(115, 0);  // the dash ends after 15 units, then 5 units into the gap
  EXPECT_EQ(p.Path(), (std::vector<std::string>{"L 110 0", "M 115 0"}));
  EXPECT_EQ(p.pen.SegIndex, 2);
  EXPECT_EQ(p.pen.SegPos, 6);

  // MoveTo restarts: the next line begins with a full dash, solid pen of the set width.
  p.pen.SetWidth(4);
  p.pen.MoveTo(0, 100);
  EXPECT_EQ(p.canvas.Pen().style, platform::PenStyle::Solid);
  EXPECT_EQ(p.canvas.Pen().width, 4);
  EXPECT_EQ(p.pen.SegIndex, 1);
  EXPECT_EQ(p.pen.SegPos, 1);
  p.canvas.Clear();
  p.pen.LineTo(0, 140);
  EXPECT_EQ(p.Path(), (std::vector<std::string>{"L 0 130", "M 0 140", "L 0 140"}));
  // Ending exactly at a pattern boundary leaves the pattern at its start.
  EXPECT_EQ(p.pen.SegIndex, 1);
  EXPECT_EQ(p.pen.SegPos, 1);
}

TEST(QVLine, SlantedLinesRoundTheirIntermediatePoints) {
  Pen p;
  p.pen.SetStyle(3);
  p.pen.MoveTo(0, 0);
  p.canvas.Clear();
  p.pen.LineTo(30, 40);  // length 50: dash 30, gap 10, 10 of the next dash
  EXPECT_EQ(p.Path(), (std::vector<std::string>{"L 18 24", "M 24 32", "L 30 40"}));
  EXPECT_EQ(p.pen.SegPos, 11);
}

TEST(QVLine, SolidAndZeroLengthLines) {
  Pen p;
  p.pen.SetStyle(3);
  p.pen.MoveTo(0, 0);
  p.pen.LineTo(20, 0);
  const int seg = p.pen.SegIndex, pos = p.pen.SegPos;
  p.canvas.Clear();
  p.pen.LineTo(20, 0);  // nothing drawn, the phase kept
  EXPECT_TRUE(p.canvas.calls.empty());
  EXPECT_EQ(p.pen.SegIndex, seg);
  EXPECT_EQ(p.pen.SegPos, pos);
  p.pen.SetStyle(1);
  p.pen.LineTo(500, 0);  // style 1 ignores the pattern
  EXPECT_EQ(p.Path(), (std::vector<std::string>{"L 500 0"}));
}

TEST(QVLine, WidthIsAtLeastOne) {
  TQVLine p;
  for (int w : {0, -5}) {
    p.SetWidth(w);
    EXPECT_EQ(p.Width, 1);
  }
  p.SetWidth(3);
  EXPECT_EQ(p.Width, 3);
}

TEST(QVLine, PatternsThatRoundToNothingDrawSolid) {
  // Lengths that round to zero at this resolution (and negative ones) cannot be walked:
  // the line is drawn solid instead of dividing by zero or looping.
  const int32_t tiny[13] = {0, 0, 0, 0, 0, 0, 0, -3, 0, 0, 1, 1, 1};
  Pen p(40, tiny);  // 0.4 x 1 rounds to 0 as well
  for (int style : {2, 3, 4, 5, 6}) {
    SCOPED_TRACE(style);
    p.pen.SetStyle(style);
    EXPECT_EQ(p.pen.PatternTotal, 0);
    p.pen.MoveTo(0, 0);
    p.canvas.Clear();
    p.pen.LineTo(1000, 0);
    EXPECT_EQ(p.Path(), (std::vector<std::string>{"L 1000 0"}));
  }
}

TEST(QVLine, OneZeroSegmentStillWalks) {
  // A dot of length 0 between gaps: dots become zero-length lines, the walk ends.
  const int32_t lengths[13] = {30, 10, 0, 20, 50, 10, 10, 50, 10, 10, 50, 10, 10};
  Pen p(100, lengths);
  p.pen.SetStyle(2);
  p.pen.MoveTo(0, 0);
  p.canvas.Clear();
  p.pen.LineTo(50, 0);
  EXPECT_EQ(p.Path(), (std::vector<std::string>{"L 0 0", "M 20 0", "L 20 0", "M 40 0", "L 40 0", "M 50 0"}));
}

TEST(QVLine, FarLinesOnlyWalkTheirVisiblePart) {
  // A line millions of units long across a small sheet: the pieces away from the sheet are
  // not drawn one by one, and the pieces on it are where a full walk puts them.
  Pen far;
  far.pen.SetStyle(3);
  far.pen.SetVisibleBox(0, 0, 2000, 2000);
  far.pen.MoveTo(-400000, 1000);
  far.canvas.Clear();
  far.pen.LineTo(400000, 1000);
  EXPECT_LT(far.canvas.calls.size(), 400u);
  Pen full(100);
  full.pen.SetStyle(3);
  full.pen.SetVisibleBox(-400000, 0, 400000, 2000);
  full.pen.MoveTo(-400000, 1000);
  full.canvas.Clear();
  full.pen.LineTo(400000, 1000);
  auto onSheet = [](const Pen& p) {
    std::vector<std::string> out;
    int64_t lastX = 0;
    for (const auto& c : p.canvas.calls) {
      if (c.op == "LineTo" && c.args[0] >= 0 && lastX <= 2000) out.push_back(std::to_string(lastX) + ">" + std::to_string(c.args[0]));
      if (c.op == "MoveTo" || c.op == "LineTo") lastX = c.args[0];
    }
    return out;
  };
  EXPECT_FALSE(onSheet(full).empty());
  EXPECT_EQ(onSheet(far), onSheet(full));
  EXPECT_EQ(far.pen.SegIndex, full.pen.SegIndex);
  EXPECT_EQ(far.pen.SegPos, full.pen.SegPos);
}

}  // namespace
