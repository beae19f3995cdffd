// What the redraw takes as known instead of computing it again (the sines and cosines of the
// ends of a whole circle, and those of the angles texts were last drawn at), and the small
// conversions it makes for every text and arc. Each gives the
// very values, and so the very drawing, of the computation it replaces.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "render/DrawHelpers.h"
#include "view_fixture.h"

using pvtest::TestView;
using pvtest::ViewTest;

namespace {

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || SameBits(a, b); }

}  // namespace

TEST(SinCosKept, GivesTheBitsOfSineAndCosine) {
  constexpr double kPi = 3.141592653589793;
  std::vector<double> angles = {0.0,     -0.0,          kPi / 4,     kPi / 2,      3 * kPi / 4,   kPi,
                                2 * kPi, kPi / 4 + kPi / 2, kPi + kPi / 2, -kPi / 2,  1e-310,        -1e-310,
                                1e300,   -1e300,        std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), 0.1, 0.1 + 1e-17, 12345.678};
  // More angles than are kept, asked for in turns and again, so that each is found both kept
  // and computed.
  for (int i = 0; i < 40; ++i) angles.push_back(0.01 * i);
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < angles.size(); ++i) {
      const double a = angles[(i * 7 + size_t(round)) % angles.size()];
      double s = 1.5, c = 1.5;
      SinCosKept(a, s, c);
      EXPECT_TRUE(SameValue(s, std::sin(a))) << a;
      EXPECT_TRUE(SameValue(c, std::cos(a))) << a;
    }
}

TEST_F(ViewTest, CirclesDrawWhatWholeTurnArcsDraw) {
  // Radii from below a pixel to far beyond the window, centres inside, on the edges and
  // outside, every line type and a few widths, in the order a redraw would meet them (the
  // pattern's state carried from one to the next).
  const double radii[] = {0.1, 0.9, 3, 15.9, 16, 40, 159.9, 160, 700, 5000, 40000, -2,
                          std::numeric_limits<double>::quiet_NaN()};
  const double centres[][2] = {{400, 300}, {10, 10}, {-30, 300}, {820, 640}, {400, -5000}, {1e7, 1e7}};
  struct Drawn {
    std::vector<platform::RecordingCanvas::Call> calls;
    std::vector<bool> shown;
    double patternX, patternY;
    int32_t phase;
    bool down;
  };
  auto draw = [&](bool circle) {
    TestView v;
    Drawn d;
    for (int type = 0; type <= 5; ++type)
      for (int width : {1, 2, 3})
        for (const auto& c : centres)
          for (double pixels : radii) {
            v.SetDrawPen(1 + type, type, width);
            double wx, wy;
            v.ScreenToWorld(int32_t(c[0]), int32_t(c[1]), wx, wy);
            const double r = v.Mm(pixels);
            d.shown.push_back(circle ? v.DrawWorldCircle(wx, wy, r) : v.DrawWorldArc(wx, wy, r, 0.0, 6.283185307179586));
          }
    d.calls = v.canvas.calls;
    d.patternX = v.PatternX, d.patternY = v.PatternY, d.phase = v.DashPhase, d.down = v.DashPenDown;
    return d;
  };
  const Drawn a = draw(true), b = draw(false);
  EXPECT_EQ(a.shown, b.shown);
  ASSERT_EQ(a.calls.size(), b.calls.size());
  for (size_t i = 0; i < a.calls.size(); ++i) {
    ASSERT_EQ(a.calls[i].op, b.calls[i].op) << i;
    ASSERT_EQ(a.calls[i].args, b.calls[i].args) << i;
  }
  EXPECT_TRUE(SameValue(a.patternX, b.patternX) && SameValue(a.patternY, b.patternY));
  EXPECT_EQ(a.phase, b.phase);
  EXPECT_EQ(a.down, b.down);
}

TEST(TruncToInt, SaturatesAndGivesZeroForNotANumber) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double v;
    int32_t want;
  } cases[] = {{0.0, 0},
               {-0.0, 0},
               {0.99, 0},
               {-0.99, 0},
               {1.5, 1},
               {-1.5, -1},
               {2147483646.9, 2147483646},
               {2147483647.0, 2147483647},
               {2147483647.5, 2147483647},
               {2147483648.0, 2147483647},
               {1e300, 2147483647},
               {inf, 2147483647},
               {-2147483647.9, -2147483647},
               {-2147483648.0, -2147483647 - 1},
               {-2147483648.9, -2147483647 - 1},
               {-2147483649.0, -2147483647 - 1},
               {-inf, -2147483647 - 1},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {-std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(TruncToInt(c.v), c.want) << c.v;
  EXPECT_EQ(RoundAway(2.5), 3.0);
  EXPECT_EQ(RoundAway(-2.5), -3.0);
  EXPECT_EQ(RoundAway(-0.4), 0.0);
}
