// A stored window placement brought onto the screens there are.
#include <gtest/gtest.h>

#include <climits>

#include "shell/WindowPlacement.h"

namespace {

struct Case {
  const char* what;
  int32_t left, top, width, height;
  int32_t wantLeft, wantTop, wantWidth, wantHeight;
};

}  // namespace

TEST(WindowPlacement, ClampedToTheScreenItOverlapsOrElseThePrimaryOne) {
  // The primary screen at (0, 0), a second one to its right, a third above it (negative).
  const std::vector<TScreenRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}, {0, -900, 1600, 900}};
  const Case cases[] = {
      {"on the primary screen", 50, 50, 800, 600, 50, 50, 800, 600},
      {"on the second screen", 2000, 100, 800, 600, 2000, 100, 800, 600},
      {"mostly on the second", 1800, 100, 800, 600, 1920, 100, 800, 600},
      {"on the screen above", 10, -800, 400, 300, 10, -800, 400, 300},
      {"largest values", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 1920, 1080},
      {"smallest values", INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 0, 200, 150},
      {"far right, normal size", 100000, 50, 800, 600, 1120, 50, 800, 600},
      {"larger than its screen", 1920, 0, 5000, 5000, 1920, 0, 1280, 1024},
      {"hanging off the bottom", 100, 1000, 800, 600, 100, 480, 800, 600},
      {"zero size at the origin", 0, 0, 0, 0, 0, 0, 200, 150},
  };
  for (const Case& c : cases) {
    int32_t l = c.left, t = c.top, w = c.width, h = c.height;
    ClampPlacement(l, t, w, h, screens, 0);
    EXPECT_EQ(l, c.wantLeft) << c.what;
    EXPECT_EQ(t, c.wantTop) << c.what;
    EXPECT_EQ(w, c.wantWidth) << c.what;
    EXPECT_EQ(h, c.wantHeight) << c.what;
  }
}

TEST(WindowPlacement, OffEveryScreenGoesToThePrimaryWhereverItIsListed) {
  const std::vector<TScreenRect> screens = {{-1280, 0, 1280, 1024}, {0, 0, 1920, 1080}};
  int32_t l = -50000, t = 50000, w = 800, h = 600;
  ClampPlacement(l, t, w, h, screens, 1);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 480);
  // Without screens (none known yet) nothing is changed.
  int32_t l2 = -50000, t2 = 3, w2 = 4, h2 = 5;
  ClampPlacement(l2, t2, w2, h2, {}, 0);
  EXPECT_EQ(l2, -50000);
  EXPECT_EQ(w2, 4);
}
