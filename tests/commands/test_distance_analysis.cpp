// Distance analysis between points, lines and circles.
#include <gtest/gtest.h>

#include <string>

#include "base/state/InfoMemoState.h"
#include "commands/edit/DistanceAnalysis.h"
#include "edit_fixture.h"

using pvtest::J;
using pvtest::Ui;

namespace {

class DistanceAnalysisTest : public pvtest::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    InfoMemo().Clear();
  }
  std::string Top() const { return InfoMemo().Lines.empty() ? std::string() : InfoMemo().Lines[0]; }
  std::string Box(size_t k = 0) const { return k < Ui().boxes.size() ? Ui().boxes[k].text : std::string(); }
  void SnapAt(double x, double y) { Point(x, y, kEvSnapPoint); }
};

TEST_F(DistanceAnalysisTest, PointsAndAPointAgainstACircle) {
  Start(8010);
  SnapAt(0, 0);
  SnapAt(3, 4);
  EXPECT_EQ(Top(), J("距離 : 5.00000 X3.00000 Y4.00000"));
  EXPECT_EQ(MainForm().CommandStep, 1);
  const int32_t circle = Circle(0, 0, 10);
  struct Case {
    double x;
    const char* text;
  };
  for (const Case& k : {Case{12, "距離 : 2.00000 中心間 12.00000"}, Case{4, "距離 : 6.00000 中心間 4.00000"},
                        Case{15, "距離 : 5.00000 中心間 15.00000"}, Case{0, "距離 : 10.00000 中心間 0.00000"}}) {
    SnapAt(k.x, 0);
    Pick(circle, 0, 10);
    EXPECT_EQ(Top(), J(k.text)) << k.x;
  }
  SnapAt(10, 0);
  Pick(circle, 0, 10);
  EXPECT_EQ(Box(), J("二つの要素は接しています。"));
}

TEST_F(DistanceAnalysisTest, ACircleAgainstALineByThePickedSide) {
  const int32_t line = Line(-50, 0, 50, 0);
  const int32_t circle = Circle(0, 20, 5);
  Start(8010);
  Pick(line, 0, 0);
  Pick(circle, 0, 15);
  EXPECT_EQ(Top(), J("距離 : 15.00000"));
  Pick(circle, 0, 25);
  Pick(line, 0, 0);
  EXPECT_EQ(Top(), J("距離 : 25.00000"));
  SnapAt(60, 3);  // the infinite line counts
  Pick(line, 0, 0);
  EXPECT_EQ(Top(), J("距離 : 3.00000"));
}

TEST_F(DistanceAnalysisTest, CrossingAndParallelLines) {
  const int32_t h = Line(-10, 0, 10, 0);
  const int32_t v = Line(0, -10, 0, 10);
  const int32_t p = Line(-10, 7, 10, 7);
  Start(8010);
  Pick(h, 5, 0);
  Pick(v, 0, 5);
  EXPECT_EQ(Top(), J("交差角度:90.00000ﾟ"));
  Pick(h, 5, 0);
  Pick(v, 0, -5);
  EXPECT_EQ(Top(), J("交差角度:270.00000ﾟ"));
  Pick(h, 5, 0);
  Pick(p, 5, 7);
  EXPECT_EQ(Top(), J("距離 : 7.00000"));
}

TEST_F(DistanceAnalysisTest, TheSameElementTwiceAndEqualConcentricCircles) {
  const int32_t a = Circle(0, 0, 5);
  const int32_t b = Circle(0, 0, 5);
  const int32_t c = Circle(0, 0, 8);
  const int32_t far1 = Circle(0, 0, 5), far2 = Circle(20, 0, 5);
  Start(8010);
  Pick(a, 5, 0);
  Pick(a, 5, 0);
  EXPECT_EQ(Box(), J("違う要素を選択して下さい。"));
  EXPECT_EQ(MainForm().CommandStep, 2);
  Pick(b, 5, 0);
  EXPECT_EQ(Box(1), J("二つの要素は接しています。"));
  Pick(a, 5, 0);
  Pick(c, 8, 0);
  EXPECT_EQ(Top(), J("距離 : 3.00000 中心間 0.00000"));
  Pick(far1, 5, 0);
  Pick(far2, 15, 0);
  EXPECT_EQ(Top(), J("距離 : 10.00000 中心間 20.00000"));
  EXPECT_EQ(w->UndoCount, 0);
}

}  // namespace
