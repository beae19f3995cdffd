// Contour repair: gaps and overlaps between the pieces of a contour closed in one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "docwindow/Contour.h"
#include "edit_fixture.h"

using pvtest::J;
using pvtest::Ui;

namespace {

constexpr double kPi = 3.141592653589793;

class ContourRepairTest : public pvtest::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    MainForm().CamMode = 0;
    ContourRepairTolerance() = 0.0;
  }
  // A square of side 10 whose every side stops `gap` short of the next corner.
  std::vector<int32_t> GappySquare(double gap) {
    return {Line(0, 0, 10 - gap, 0), Line(10, 0, 10, 10 - gap), Line(10, 10, gap, 10), Line(0, 10, 0, gap)};
  }
  void Repair(double tolerance, int32_t i, double x, double y) {
    Start(8050);
    Number(tolerance);
    Pick(i, x, y);
  }
  std::string Box(size_t k = 0) const { return k < Ui().boxes.size() ? Ui().boxes[k].text : std::string(); }
};

TEST_F(ContourRepairTest, FourMissedCornersAreClosedInOneStep) {
  const auto sq = GappySquare(0.3);
  Start(8050);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  EXPECT_EQ(MainForm().RepeatValue, 0.0);
  Number(0.5);
  Pick(sq[0], 5, 1);
  EXPECT_EQ(Box(), J("修復箇所=") + "4");
  const double want[4][4] = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
  for (int k = 0; k < 4; ++k)
    for (int g = 0; g < 4; ++g) EXPECT_NEAR(El(sq[size_t(k)]).D(g), want[k][g], 1e-12) << k << " " << g;
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(MainForm().CommandStep, 1);
  ExpectDocumentSound();
  w->Undo();
  EXPECT_EQ(El(sq[0]).D(2), 9.7);
  EXPECT_EQ(El(sq[3]).D(3), 0.3);
  // The next start offers the tolerance last accepted.
  Start(8050);
  EXPECT_EQ(MainForm().RepeatValue, 0.5);
}

TEST_F(ContourRepairTest, AChainThatDoesNotCloseWithinTheToleranceIsRefused) {
  const auto sq = GappySquare(0.3);
  Repair(0.2, sq[0], 5, 1);
  EXPECT_EQ(Box(), J("修復不可能な輪郭か輪郭が閉じていません。"));
  EXPECT_EQ(El(sq[0]).D(2), 9.7);
  EXPECT_EQ(w->UndoCount, 0);
}

TEST_F(ContourRepairTest, ToleranceRange) {
  struct Case {
    double v;
    bool accepted;
  };
  for (const Case& k : {Case{0.001, true}, Case{1.0, true}, Case{0.0009, false}, Case{1.01, false}, Case{NAN, false},
                        Case{INFINITY, false}}) {
    Ui().boxes.clear();
    Start(8050);
    Number(k.v);
    EXPECT_EQ(MainForm().CommandStep, k.accepted ? 2 : 1) << k.v;
    EXPECT_EQ(Box(), k.accepted ? std::string() : J("許容値が範囲外です(0.001～1.0)")) << k.v;
  }
}

TEST_F(ContourRepairTest, CornersThatMeetAlreadyChangeNothing) {
  const auto sq = GappySquare(0.00005);
  Repair(0.5, sq[0], 5, 1);
  EXPECT_TRUE(Ui().boxes.empty());
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(El(sq[0]).D(2), 10 - 0.00005);
}

TEST_F(ContourRepairTest, LinesAgainstTheTravelAreStoredReversedAndArcsFollow) {
  // A half disc whose diameter is stored backwards and misses the arc by 0.2 at one end.
  const int32_t d = Line(9.8, 0, -10, 0);
  const int32_t a = Arc(0, 0, 10, 0, kPi);
  Repair(0.5, d, 0, 1);
  EXPECT_EQ(Box(), J("修復箇所=") + "1");
  EXPECT_NEAR(El(d).D(0), -10, 1e-9);
  EXPECT_NEAR(El(d).D(2), 10, 1e-9);
  EXPECT_NEAR(El(a).D(3), 0, 1e-9);
  EXPECT_NEAR(El(a).D(4), kPi, 1e-9);
  ExpectDocumentSound();
}

}  // namespace
