// Hit testing and snapping reach a dimension through its drawer.
#include <cmath>
#include <string>

#include "docwindow/HitTest.h"
#include "docwindow/Snap.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "document/Soundness.h"

using pvtest::EngineTest;

namespace {

constexpr double kPi = 3.141592653589793;

class DimensionReachTest : public EngineTest {
 protected:
  void TearDown() override {
    std::string why;
    EXPECT_TRUE(DocumentIsSound(*w, &why)) << why;
    EngineTest::TearDown();
  }
};

TEST_F(DimensionReachTest, TheHoverSearchMeasuresTheExplodedDimension) {
  const int32_t dim = w->AddLinearDim(0, 1, 20, 15, 0, 0, 50, 0, kPi / 2, 0, 1, 1, 0, 0, 0, "50", "", "", false);
  ASSERT_GE(dim, 0);
  // On the dimension line, on an extension line, and far from everything.
  EXPECT_NEAR(hit::ElementDistance(w.get(), dim, 35, 15), 0, 1e-9);
  EXPECT_NEAR(hit::ElementDistance(w.get(), dim, 50, 8), 0, 1e-9);
  EXPECT_GT(hit::ElementDistance(w.get(), dim, 25, 60), 30);
  // A dimension whose geometry is no number is never hit.
  w->Elements[dim].SetD(6, std::nan(""));
  EXPECT_EQ(hit::ElementDistance(w.get(), dim, 35, 15), hit::kNoHitDistance);
}

TEST_F(DimensionReachTest, SnappingFindsTheNearestPointOnItsLines) {
  const int32_t dim = w->AddLinearDim(0, 1, 20, 15, 0, 0, 50, 0, kPi / 2, 0, 1, 1, 0, 0, 0, "50", "", "", false);
  double x = 0, y = 0;
  ASSERT_TRUE(NearestPointOnAnnotation(w.get(), dim, 30, 16, x, y));
  EXPECT_NEAR(x, 30, 1e-9);
  EXPECT_NEAR(y, 15, 1e-9);
}

}  // namespace
