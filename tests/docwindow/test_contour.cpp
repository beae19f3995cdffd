// Contour chaining: the direction of the first entry, chaining to a closed contour or an open
// end, branch choices by click, the candidate rules and the entry limit.
#include <cmath>
#include <vector>

#include "docwindow/Contour.h"
#include "test_dispatcher_fixture.h"

using pvtest::J;
using pvtest::Ui;

namespace {

constexpr double kPi = 3.14159265358979323846;

class ContourTest : public pvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MainForm().CamMode = 0;
    ContourRepairTolerance() = 0.0;
  }
  void TearDown() override {
    MainForm().CamMode = 0;
    EngineTest::TearDown();
  }
  int32_t Line(double x1, double y1, double x2, double y2) { return w->AddLine({0, 0, 1},
                                                                               {.X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2},
                                                                               false); }
  int32_t Arc(double cx, double cy, double r, double a0, double a1) {
    return w->AddArc({0, 0, 1}, {.Cx = cx, .Cy = cy, .R = r, .Start = a0, .End = a1}, false);
  }
  // The square (0,0)-(10,10) as four lines: bottom, right, top, left.
  std::vector<int32_t> Square() {
    return {Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 10), Line(0, 10, 0, 0)};
  }
  // Starts a contour at element i picked at (px, py) and chains as the window's click does.
  int32_t Chain(int32_t i, double px, double py) {
    EXPECT_EQ(ContourBegin(w.get(), i, px, py, false, false), 1);
    w->ChainState = 1;
    return ContourPickBranch(w.get());
  }
  // A branch click with the cursor at (x, y).
  int32_t Click(double x, double y) {
    w->LastInputPoint = {x, y};
    return ContourPickBranch(w.get());
  }
  std::vector<int32_t> ChainElements() const {
    std::vector<int32_t> v;
    for (int32_t k = 0; k < w->ContourCount; ++k) v.push_back(w->ContourEntries[size_t(k)].Element);
    return v;
  }
  // Twice the signed area of the chain's line path: positive counter-clockwise.
  double ChainArea() const {
    double a = 0;
    for (int32_t k = 0; k < w->ContourCount; ++k) {
      const auto& e = w->ContourEntries[size_t(k)];
      a += e.G[0] * e.G[3] - e.G[2] * e.G[1];
    }
    return a;
  }
};

TEST_F(ContourTest, SquarePickedInsideClosesCounterClockwiseAndOutsideClockwise) {
  const auto sq = Square();
  EXPECT_EQ(Chain(sq[0], 5, 1), kContourClosed);
  EXPECT_EQ(w->ChainState, 0);
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{sq[0], sq[1], sq[2], sq[3]}));
  EXPECT_GT(ChainArea(), 0);
  const auto& first = w->ContourEntries[0];
  EXPECT_EQ(first.Kind, 1);
  EXPECT_EQ(first.Tag, -1);
  EXPECT_DOUBLE_EQ(first.G[0], 0);
  EXPECT_DOUBLE_EQ(first.G[2], 10);
  // Every entry starts where the one before it left off.
  for (int32_t k = 1; k < w->ContourCount; ++k) {
    double ix, iy, ox, oy, px, py, qx, qy;
    ContourEntryPoints(w->ContourEntries[size_t(k - 1)], px, py, ox, oy);
    ContourEntryPoints(w->ContourEntries[size_t(k)], ix, iy, qx, qy);
    EXPECT_NEAR(ix, ox, 1e-12);
    EXPECT_NEAR(iy, oy, 1e-12);
  }

  EXPECT_EQ(Chain(sq[0], 5, -1), kContourClosed);
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{sq[0], sq[3], sq[2], sq[1]}));
  EXPECT_LT(ChainArea(), 0);
  // A pick exactly on the line runs from its first point.
  EXPECT_EQ(Chain(sq[0], 5, 0), kContourClosed);
  EXPECT_DOUBLE_EQ(w->ContourEntries[0].G[0], 0);
}

TEST_F(ContourTest, CamJobsRunThePickOnTheRightUnlessToLeftIsDown) {
  const auto sq = Square();
  struct Case {
    int32_t mode;
    bool cutLeft, millLeft, forceLeft;
    bool counterClockwise;  // picked inside
  } cases[] = {
      {1, false, false, false, false}, {2, false, false, false, false}, {1, true, false, false, true},
      {2, false, true, false, true},   {1, false, true, false, false},  {2, false, false, true, true},
  };
  for (const Case& c : cases) {
    MainForm().CamMode = c.mode;
    MainForm().ButtonDownValue[int(TButtonId::CutToLeftButton)] = c.cutLeft;
    MainForm().ButtonDownValue[int(TButtonId::MillToLeftButton)] = c.millLeft;
    ASSERT_EQ(ContourBegin(w.get(), sq[0], 5, 1, c.forceLeft, false), 1);
    w->ChainState = 1;
    EXPECT_EQ(ContourPickBranch(w.get()), kContourClosed);
    EXPECT_EQ(ChainArea() > 0, c.counterClockwise) << c.mode << c.cutLeft << c.millLeft << c.forceLeft;
  }
}

TEST_F(ContourTest, ArcDirectionFollowsThePickAndACircleIsRefused) {
  const int32_t a = Arc(0, 0, 5, 0, kPi / 2);
  struct Case {
    double px, py;
    int32_t kind;
  } cases[] = {{1, 1, 3}, {10, 10, 2}, {5, 0, 2}};
  for (const Case& c : cases) {
    ASSERT_EQ(ContourBegin(w.get(), a, c.px, c.py, false, false), 1);
    EXPECT_EQ(w->ContourEntries[0].Kind, c.kind) << c.px;
    EXPECT_DOUBLE_EQ(w->ContourEntries[0].G[2], 5);
    EXPECT_DOUBLE_EQ(w->ContourEntries[0].G[4], kPi / 2);
  }
  w->ContourCount = 7;
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 3}, false);
  EXPECT_EQ(ContourBegin(w.get(), circle, 1, 1, false, false), -1);
  EXPECT_EQ(w->ContourCount, 7);
}

TEST_F(ContourTest, ArcsChainInTheirDirectionOfTravel) {
  // A slot: two lines and two half circles.
  const int32_t bottom = Line(0, 0, 10, 0);
  const int32_t right = Arc(10, 5, 5, -kPi / 2, kPi / 2);
  const int32_t top = Line(10, 10, 0, 10);
  const int32_t left = Arc(0, 5, 5, kPi / 2, 3 * kPi / 2);
  EXPECT_EQ(Chain(bottom, 5, 1), kContourClosed);
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{bottom, right, top, left}));
  EXPECT_EQ(w->ContourEntries[1].Kind, 3);
  EXPECT_EQ(w->ContourEntries[3].Kind, 3);
  // The other way round the arcs run clockwise.
  EXPECT_EQ(Chain(bottom, 5, -1), kContourClosed);
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{bottom, left, top, right}));
  EXPECT_EQ(w->ContourEntries[1].Kind, 2);
}

TEST_F(ContourTest, OpenEndsGapsAndOtherLayersStopTheChain) {
  AllowUnsoundDocument();
  const int32_t lone = Line(100, 0, 110, 0);
  EXPECT_EQ(Chain(lone, 105, 1), kContourOpenEnd);
  EXPECT_EQ(w->ContourCount, 1);
  EXPECT_EQ(w->ChainState, 0);

  const int32_t a = Line(0, 0, 10, 0);
  const int32_t gapped = Line(10.0005, 0, 20, 0);  // a gap of 0.0005 ends the chain
  EXPECT_EQ(Chain(a, 5, 1), kContourOpenEnd);
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{a}));
  // The contour repair chains over its own tolerance.
  ContourRepairTolerance() = 0.001;
  MainForm().CommandId = 8050;
  EXPECT_EQ(Chain(a, 5, 1), kContourOpenEnd);
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{a, gapped}));
  MainForm().CommandId = 1000;

  // A line on another layer or page touching the end is never chained.
  w->CurrentLayer = 0;
  const int32_t b = Line(0, 50, 10, 50);
  const int32_t otherLayer = Line(10, 50, 20, 50);
  w->Elements[size_t(otherLayer)].Layer = 1;
  const int32_t otherPage = Line(10, 50, 10, 60);
  w->Elements[size_t(otherPage)].Page = 1;
  const int32_t deleted = Line(10, 50, 10, 40);
  w->Elements[size_t(deleted)].Deleted = 1;
  EXPECT_EQ(Chain(b, 5, 51), kContourOpenEnd);
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{b}));
}

TEST_F(ContourTest, AGapBelowTheToleranceClosesTheContour) {
  const int32_t a = Line(0, 0, 10, 0);
  Line(10, 0, 10, 10);
  Line(10, 10, 0.0003, 0.0002);
  EXPECT_EQ(Chain(a, 5, 1), kContourClosed);
  EXPECT_EQ(w->ContourCount, 3);
}

TEST_F(ContourTest, ABranchAwaitsAClickAndTheUnchosenBranchIsUsedUp) {
  const int32_t a = Line(0, 0, 10, 0);
  const int32_t up = Line(10, 0, 20, 5);
  const int32_t down = Line(10, 0, 20, -5);
  const int32_t back = Line(20, -5, 20, 5);  // leads to the far end of `up`
  EXPECT_EQ(Chain(a, 5, 1), kContourAwaitBranch);
  EXPECT_EQ(w->ChainState, 2);
  EXPECT_EQ(Prompt(), J("進行要素を選択して下さい(中止=ESC)"));
  EXPECT_EQ(Click(18, -4), kContourOpenEnd);
  EXPECT_EQ(w->ChainState, 0);
  // `up` was offered at the branch and is not offered again at its other end.
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{a, down, back}));
  (void)up;
}

TEST_F(ContourTest, EqualDistancesTakeTheEarlierCandidate) {
  const int32_t a = Line(0, 0, 10, 0);
  const int32_t first = Line(10, 0, 20, 5);
  Line(10, 0, 20, -5);
  EXPECT_EQ(Chain(a, 5, 1), kContourAwaitBranch);
  EXPECT_EQ(Click(20, 0), kContourOpenEnd);
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{a, first}));
}

TEST_F(ContourTest, OnlyTheFirstEightTouchingCandidatesAreOfferedAndUsedUp) {
  const int32_t a = Line(0, 0, 10, 0);
  std::vector<int32_t> spokes;
  for (int k = 0; k < 9; ++k) {
    const double ang = -kPi / 2 + k * kPi / 8;
    spokes.push_back(Line(10, 0, 10 + 10 * std::cos(ang), 10 * std::sin(ang)));
  }
  // spokes[4] runs to (20, 0); from there a line leads back to the fork, where only the ninth
  // spoke, not offered at the branch, is still free.
  const int32_t back = Line(20, 0, 10, 0);
  EXPECT_EQ(Chain(a, 5, 1), kContourAwaitBranch);
  EXPECT_EQ(Click(19, 0.1), kContourOpenEnd);
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{a, spokes[4], back, spokes[8]}));
}

TEST_F(ContourTest, TheEntryLimitCountsAClosingEntryAsClosed) {
  auto polygon = [&](int n, double cx) {
    std::vector<int32_t> v;
    for (int k = 0; k < n; ++k) {
      const double a0 = 2 * kPi * k / n, a1 = 2 * kPi * (k + 1) / n;
      v.push_back(Line(cx + 1000 * std::cos(a0), 1000 * std::sin(a0), cx + 1000 * std::cos(a1), 1000 * std::sin(a1)));
    }
    return v;
  };
  const auto closing = polygon(kContourChainLimit, 0);
  EXPECT_EQ(Chain(closing[0], 0, 0), kContourClosed);
  EXPECT_EQ(w->ContourCount, kContourChainLimit);
  EXPECT_TRUE(Ui().boxes.empty());

  const auto tooMany = polygon(kContourChainLimit + 1, 5000);
  EXPECT_EQ(Chain(tooMany[0], 5000, 0), kContourFailed);
  EXPECT_EQ(w->ContourCount, kContourChainLimit);
  ASSERT_EQ(Ui().boxes.size(), 1u);
  EXPECT_EQ(Ui().boxes[0].text, J("輪郭構成要素が多すぎます"));
}

TEST_F(ContourTest, AutoChainStopsAtABranchAndTagsWithSingleByteNotes) {
  const int32_t a = Line(0, 0, 10, 0);
  const int32_t b = Line(10, 0, 10, 10);
  const int32_t c = Line(10, 10, 0, 10);
  const int32_t note = w->AddArrowText({.Color = 0, .Width = 1}, {.Tx = 15, .Ty = 5, .Px = 10.005, .Py = 5,
                                                                  .Text = "T1", .Term = 1, .Slant = 0}, false);
  // A double-byte note earlier in element order near c hides the single-byte one after it.
  const int32_t wide = w->AddArrowText({.Color = 0, .Width = 1}, {.Tx = 5, .Ty = 15, .Px = 5, .Py = 10.01,
                                                                  .Text = J("穴"), .Term = 1, .Slant = 0}, false);
  w->AddArrowText({.Color = 0, .Width = 1}, {.Tx = 5, .Ty = 15, .Px = 5, .Py = 10, .Text = "T2", .Term = 1, .Slant = 0},
                  false);
  ASSERT_EQ(ContourBegin(w.get(), a, 5, 1, false, true), 1);
  w->ChainState = 1;
  EXPECT_EQ(ContourAutoChain(w.get()), kContourOpenEnd);
  EXPECT_EQ(ChainElements(), (std::vector<int32_t>{a, b, c}));
  EXPECT_EQ(w->ContourEntries[0].Tag, -1);
  EXPECT_EQ(w->ContourEntries[1].Tag, note);
  EXPECT_EQ(w->ContourEntries[2].Tag, -1);
  (void)wide;

  // A fork ends the automatic chain.
  Line(10, 10, 20, 20);
  ASSERT_EQ(ContourBegin(w.get(), a, 5, 1, false, false), 1);
  w->ChainState = 1;
  EXPECT_EQ(ContourAutoChain(w.get()), kContourOpenEnd);
  EXPECT_EQ(w->ContourCount, 2);
}

// The window's left click runs the chaining and passes its end to the command; a branch
// passes nothing and End gives up.
TEST_F(ContourTest, TheWindowsClickDeliversTheResultAsAnEvent) {
  MainForm().CommandId = 99001;
  RegisterStepFunction(99001, pvtest::RecordingStep);
  const int32_t a = Line(0, 0, 10, 0);
  Line(10, 0, 20, 5);
  Line(10, 0, 20, -5);
  ASSERT_EQ(ContourBegin(w.get(), a, 5, 1, false, false), 1);
  MainForm().CommandStep = 2;
  ContourStartChaining(w.get());
  EXPECT_EQ(w->ChainState, 2);
  EXPECT_EQ(w->PickFilter, 0);
  EXPECT_EQ(w->InputFlags, 0);
  EXPECT_TRUE(pvtest::RecordedEvents().empty());
  w->LastInputPoint = {19, 4};
  w->FormMouseDown(TMDIChild::kLeftButton, 0, 0, 0);
  ASSERT_EQ(pvtest::RecordedEvents().size(), 1u);
  EXPECT_EQ(pvtest::RecordedEvents()[0].Event, kContourOpenEnd);
  EXPECT_EQ(pvtest::RecordedEvents()[0].Step, 2);

  ASSERT_EQ(ContourBegin(w.get(), a, 5, 1, false, false), 1);
  w->ChainState = 1;
  w->FormMouseDown(TMDIChild::kLeftButton, 0, 0, 0);
  EXPECT_EQ(pvtest::RecordedEvents().size(), 1u);  // a branch: wait
  w->FormKeyDown(TMDIChild::kKeyEnd, 0);
  ASSERT_EQ(pvtest::RecordedEvents().size(), 2u);
  EXPECT_EQ(pvtest::RecordedEvents()[1].Event, kContourFailed);
  RegisterStepFunction(99001, nullptr);
}

}  // namespace
