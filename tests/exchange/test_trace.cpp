// The image tracer: the point list and its append rule, the geometry the passes share, the
// seven passes, the outline image and the boundary follower, and the emission into a drawing.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "document/Records.h"
#include "document/Soundness.h"
#include "exchange/TraceImage.h"
#include "exchange/TracePoints.h"
#include "import_window_fixture.h"
#include "platform/Picture.h"
#include "platform/qt/QImageCanvas.h"
#include "support/Golden.h"
#include "support/PictureFiles.h"

namespace {

std::vector<VEC> Positions(const PNTs& l) {
  std::vector<VEC> out;
  for (const PNT& p : l.items) out.push_back(p.V());
  return out;
}

// Fills the list directly instead of through Add, whose thinning rule would remove points the
// passes are to be tested on. CloseChain then marks the last point as the end of the chain.
PNTs Chain(const std::vector<VEC>& pts) {
  PNTs l(100, 100);
  for (VEC p : pts) l.items.push_back({p.x, p.y, PNT_VERTEX});
  l.CloseChain();
  return l;
}

// Adds a further chain to the same list, again without thinning. The chains lie one after another
// and are told apart by their PNT_END points alone.
void Append(PNTs& l, const std::vector<VEC>& pts) {
  for (VEC p : pts) l.items.push_back({p.x, p.y, PNT_VERTEX});
  l.CloseChain();
}

TEST(TracePoints, AppendRuleThinsStraightRuns) {
  struct Case {
    const char* name;
    std::vector<VEC> in, kept;
  } cases[] = {
      {"horizontal", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {{0, 0}, {3, 0}, {4, 0}}},
      {"vertical", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {{0, 0}, {0, 3}, {0, 4}}},
      {"diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {3, 3}}},
      {"stair", {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
      {"three horizontal", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
  };
  // The cases fit a rule over the last four points: when they lie on one line, the two inner ones
  // go. For the horizontal run 0, 1, 2 stay, 3 removes 1 and 2, and 4 is again the third point of
  // a run, which leaves 0, 3, 4.
  for (const Case& c : cases) {
    PNTs l;
    for (VEC p : c.in) l.Add(p);
    const auto got = Positions(l);
    ASSERT_EQ(got.size(), c.kept.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.kept[i].x) << c.name << " " << i;
      EXPECT_EQ(got[i].y, c.kept[i].y) << c.name << " " << i;
    }
  }
}

TEST(TracePoints, AppendDoesNotThinAcrossChainEnds) {
  PNTs l;
  l.Add({0, 0});
  l.Add({1, 0});
  // The four points lie on one line, but the end of a chain is among them. Removing it would run
  // the two chains together.
  l.CloseChain();
  l.Add({2, 0});
  l.Add({3, 0});
  EXPECT_EQ(l.Count(), 4);
}

TEST(TracePoints, AppendKeepsEveryPointOfABigPicture) {
  PNTs l;
  // x changes between 0 and 1 at every step, so no run is ever straight and the thinning rule has
  // nothing to remove.
  for (int32_t i = 0; i < 1'000'000; ++i) l.Add({double(i % 2), double(i)});  // a zigzag keeps all
  EXPECT_EQ(l.Count(), 1'000'000);
}

TEST(TracePoints, CircumcircleStatuses) {
  struct Case {
    VEC a, b, c;
    int32_t status;
  } cases[] = {
      {{0, 0}, {1, 0}, {2, 0}, -1},
      {{0, 0}, {0, 0}, {1, 0}, 2},
      {{1, 1}, {1, 1}, {1, 1}, 3},
      {{0, 0}, {2, 0}, {1, 1}, 0},
  };
  // Status 0 means a proper circle. Three different points on one line give -1, two equal points
  // 2, and three equal points 3.
  for (const Case& c : cases) EXPECT_EQ(Circumcircle(c.a, c.b, c.c).Status, c.status);
  const TCircumcircle r = Circumcircle({0, 0}, {2, 0}, {1, 1});
  EXPECT_NEAR(r.Centre.x, 1, 1e-12);
  EXPECT_NEAR(r.Centre.y, 0, 1e-12);
  EXPECT_NEAR(r.Radius, 1, 1e-12);
}

TEST(TracePoints, GeometryHelpers) {
  EXPECT_EQ(LengthRatio(2, 6), 3);
  // A zero length gives a large fixed value instead of a division by zero, so callers can compare
  // the ratio without a check of their own.
  EXPECT_EQ(LengthRatio(0, 5), 1e10);
  // Positive from the x axis towards the y axis, negative the other way round. A zero vector has
  // no direction and gives 0.
  EXPECT_NEAR(SignedAngle({1, 0}, {0, 1}), M_PI / 2, 1e-12);
  EXPECT_NEAR(SignedAngle({1, 0}, {0, -1}), -M_PI / 2, 1e-12);
  EXPECT_EQ(SignedAngle({0, 0}, {1, 0}), 0);
  // The distance of the second vector from the line along the first: 2 for a point 2 above the x
  // axis. With a zero first vector there is no line, and the plain length counts: 5 for (3, 4).
  EXPECT_NEAR(Deviation({10, 0}, {5, 2}), 2, 1e-9);
  EXPECT_NEAR(Deviation({0, 0}, {3, 4}), 5, 1e-12);
  // Opposite directions count as parallel too.
  EXPECT_TRUE(IsParallel({1, 1}, {-2, -2}));
  VEC x;
  // The arguments are point, direction, point, direction. Two parallel lines have no single
  // crossing, so the call returns false and x must not be used.
  EXPECT_FALSE(LineIntersect({0, 0}, {1, 0}, {0, 1}, {2, 0}, x));
  ASSERT_TRUE(LineIntersect({0, 0}, {1, 0}, {3, 5}, {0, 1}, x));
  EXPECT_NEAR(x.x, 3, 1e-12);
  // The half chord is 1 and the radius the root of 2, so the centre is sqrt(2 - 1) = 1 away from
  // the chord, at (0, 1) or (0, -1). The third point chooses the side: (0, 5) picks (0, 1).
  const VEC o = CentreFromChord({-1, 0}, {1, 0}, {0, 5}, std::sqrt(2.0));
  EXPECT_NEAR(o.x, 0, 1e-12);
  EXPECT_NEAR(o.y, 1, 1e-12);
}

TEST(TracePoints, NextQuadNeverSpansAnArcStart) {
  PNTs l = Chain({{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 6}, {5, 10}, {6, 15}});
  l[1].kind = PNT_ARC_CW;
  // The four indices carry the search from call to call, so they start at 0 and must not be
  // touched in between. The assertion in the loop ends the test when no group is found before the
  // end of the list.
  int32_t a = 0, b = 0, c = 0, d = 0;
  while (!l.NextQuad(a, b, c, d)) ASSERT_LT(d, l.Count());
  // The arc start is point 1, so a group of four that begins at 0 or at 1 would contain it or run
  // across it.
  EXPECT_GE(a, 2);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(c, d);
}

TEST(TracePasses, JoinChainsJoinsAtOnePixelNotAtOneAndAHalf) {
  struct Case {
    double gap;
    bool closedLater;
    int32_t chains;
  } cases[] = {{1.0, false, 1}, {1.5, false, 2}, {1.0, true, 2}};
  for (const Case& c : cases) {
    PNTs l = Chain({{10, 0}, {20, 0}, {20, 10}});
    if (c.closedLater)
      Append(l, {{10 - c.gap, 0}, {0, 0}, {0, 10}, {10 - c.gap, 0}});
    else
      Append(l, {{0, 10}, {0, 0}, {10 - c.gap, 0}});
    l.JoinChains();
    int32_t ends = 0;
    for (const PNT& p : l.items) ends += p.kind == PNT_END;
    EXPECT_EQ(ends, c.chains) << c.gap << " " << c.closedLater;
    if (c.chains == 1) {
      // All six points remain: the contact points (9, 0) and (10, 0) are both kept, not merged
      // into one.
      ASSERT_EQ(l.Count(), 6);
      EXPECT_EQ(l[0].x, 0);  // the moved chain runs on into the current one
      EXPECT_EQ(l[0].y, 10);
      // This was the end of the moved chain. It has to become a plain vertex, or the joined chain
      // would still count as two.
      EXPECT_EQ(l[2].kind, PNT_VERTEX);
      EXPECT_EQ(l[3].x, 10);
    }
  }
}

TEST(TracePasses, JoinChainsTurnsAChainWhoseFirstPointIsNear) {
  PNTs l = Chain({{10, 0}, {20, 0}});
  // This chain touches the first one with its start, at a distance of 1, so it must be reversed
  // before it can be placed in front. The third chain is far away and shows that the points behind
  // the joined ones keep their order.
  Append(l, {{9, 0}, {0, 0}, {0, 5}});
  Append(l, {{50, 50}, {60, 60}});
  l.JoinChains();
  const std::vector<VEC> want = {{0, 5}, {0, 0}, {9, 0}, {10, 0}, {20, 0}, {50, 50}, {60, 60}};
  ASSERT_EQ(l.Count(), int32_t(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(l.items[i].x, want[i].x);
    EXPECT_EQ(l.items[i].y, want[i].y);
  }
  EXPECT_EQ(l[4].kind, PNT_END);
  EXPECT_EQ(l[6].kind, PNT_END);
}

TEST(TracePasses, JoinChainsIgnoresContactAtTheCurrentChainsEnd) {
  PNTs l = Chain({{0, 0}, {10, 0}});
  // (11, 0) is one pixel from (10, 0), near enough to join, but (10, 0) is the end of the first
  // chain. Chains are joined at the start of the current one, so both stay as they are.
  Append(l, {{11, 0}, {20, 5}});
  l.JoinChains();
  EXPECT_EQ(l.Count(), 4);
  EXPECT_EQ(l[1].kind, PNT_END);
}

TEST(TracePasses, DropShortChainsRemovesTwoAndThreePointChains) {
  PNTs l;
  // A chain of a single point is kept although it is shorter than those removed; so the rule is
  // not simply fewer than four points.
  Append(l, {{0, 0}});
  Append(l, {{1, 1}, {2, 2}, {3, 3}});
  Append(l, {{4, 4}, {5, 5}});
  Append(l, {{6, 6}, {7, 7}, {8, 8}, {9, 9}});
  l.DropShortChains();
  const std::vector<double> xs = {0, 6, 7, 8, 9};
  ASSERT_EQ(l.Count(), 5);
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(l.items[i].x, xs[i]);
}

TEST(TracePasses, MergeNearCollinearDropsBothInnerPoints) {
  PNTs l = Chain({{0, 0}, {10, 0.2}, {20, 0.2}, {30, 0}, {40, 0}});
  l.MergeNearCollinear();
  // The pass marks points and does not take them out, so the indices used here stay valid and
  // later code has to skip the marked ones.
  EXPECT_EQ(l[1].kind, PNT_DROPPED);
  EXPECT_EQ(l[2].kind, PNT_DROPPED);
  EXPECT_EQ(l[0].kind, PNT_VERTEX);
}

TEST(TracePasses, DropFlatVerticesCases) {
  struct Case {
    VEC mid;
    double scale;
    bool dropped;
  } cases[] = {
      {{5, 0}, 1, true},      // parallel
      {{5, 0.5}, 1, true},    // flat: both sides longer than 2.9
      {{1.4, 0.1}, 0.28, false},  // short sides: only exactly parallel points go
      {{1.4, 0}, 0.28, true},
  };
  // The point next to the corner decides each case. With sides of about 5, an offset of 0.5 is
  // dropped; with sides of about 1.4, an offset of 0.1 stays although its angle is flatter (0.07
  // against 0.1). Length therefore matters as well as angle.
  for (const Case& c : cases) {
    PNTs l = Chain({{0, 0}, c.mid, {10 * c.scale, 0}, {10 * c.scale, 10}});
    l.DropFlatVertices();
    EXPECT_EQ(l[1].kind == PNT_DROPPED, c.dropped) << c.mid.x << "," << c.mid.y;
  }
}

// Points of a circle, every `step` degrees from `from` to `to`.
std::vector<VEC> CirclePoints(double r, double from, double to, double step) {
  std::vector<VEC> out;
  // The small allowance keeps the last angle in when the sum of the steps ends slightly above it.
  // From 0 to 120 in steps of 20 this gives seven points.
  for (double a = from; a <= to + 1e-9; a += step)
    out.push_back({50 + r * std::cos(a * M_PI / 180), 50 + r * std::sin(a * M_PI / 180)});
  return out;
}

TEST(TracePasses, FitArcsNeedsARadiusAboveThreePixels) {
  struct Case {
    double r;
    bool arc;
  } cases[] = {{2.95, false}, {2.5, false}, {3.1, true}, {10, true}};
  for (const Case& c : cases) {
    // The same seven points over 120 degrees in each case, so the radius alone decides between arc
    // and no arc.
    PNTs l = Chain(CirclePoints(c.r, 0, 120, 20));
    l.FitArcs();
    EXPECT_EQ(IsArcStart(l[0].kind), c.arc) << c.r;
  }
}

TEST(TracePasses, FitArcsCoversAWholeLoopAsACircle) {
  auto pts = CirclePoints(10, 0, 340, 20);
  // The first point is added again at the end, which is how a closed chain is stored: 18 points
  // round the circle and the repeated one.
  pts.push_back(pts.front());
  PNTs l = Chain(pts);
  l.FitArcs();
  ASSERT_TRUE(IsArcStart(l[0].kind));
  // A fitted arc is stored as its start point followed by its centre. That second item is not a
  // point of the outline, so code walking the list has to tell the kinds apart.
  EXPECT_EQ(l[1].kind, PNT_CENTRE);
  EXPECT_NEAR(l[1].x, 50, 0.5);
  EXPECT_NEAR(l[1].y, 50, 0.5);
  EXPECT_EQ(l[l.Count() - 1].kind, PNT_END);
}

class TraceEmission : public pvtest::ImportWindowTest {
 protected:
  // Deleted elements stay in the window's array with a flag, so ElementCount alone says nothing
  // about what is visible. The result points into that array, so it is to be taken after the
  // drawing has been filled.
  std::vector<const tgDrawBase*> Live() const {
    std::vector<const tgDrawBase*> out;
    for (int32_t i = 0; i < w->ElementCount; ++i)
      if (!w->Elements[size_t(i)].Deleted) out.push_back(&w->Elements[size_t(i)]);
    return out;
  }
};

TEST_F(TraceEmission, FullLoopArcBecomesACircle) {
  auto pts = CirclePoints(10, 0, 340, 20);
  pts.push_back(pts.front());
  PNTs l = Chain(pts);
  l.FitArcs();
  FitTracedPoints(l, *w, 100, 100);
  const auto els = Live();
  // One element of kind circle, not an arc that happens to go all the way round.
  ASSERT_EQ(els.size(), 1u);
  EXPECT_EQ(els[0]->Kind, kCircle);
  EXPECT_TRUE(DocumentIsSound(*w));
}

TEST_F(TraceEmission, RestoreCornersMakesChamferedCornerSharp) {
  struct Case {
    double cut;
    bool sharp;
  } cases[] = {{1.5, true}, {3, false}};
  for (const Case& c : cases) {
    // A right angle at (20, 0) cut by a chamfer of `cut` pixels each way.
    PNTs l = Chain({{0, 0}, {20 - c.cut, 0}, {20, c.cut}, {20, 20}, {20, 40}});
    l.RestoreCorners();
    // With a cut of 1.5 the chamfer runs from (18.5, 0) to (20, 1.5) and is about 2.1 pixels long;
    // with 3 it is about 4.2 and counts as part of the shape. For the short one, point 1 moves to
    // where the two sides meet, (20, 0), and point 2 is marked as deleted.
    EXPECT_EQ(l[2].kind == PNT_DELETED, c.sharp) << c.cut;
    if (c.sharp) {
      EXPECT_NEAR(l[1].x, 20, 1e-9);
      EXPECT_NEAR(l[1].y, 0, 1e-9);
    }
  }
}

// The dark pixels are given as x, y, whereas At of the traced image takes the row first.
platform::Picture Picture(int32_t w, int32_t h, const std::vector<std::pair<int32_t, int32_t>>& dark) {
  platform::Picture p;
  p.width = w;
  p.height = h;
  // The conversion to size_t comes before the multiplication, so the product is not formed in 32
  // bits.
  p.pixels.assign(size_t(w) * h, 0xFFFFFFFFu);
  for (auto [x, y] : dark) p.pixels[size_t(y) * w + x] = 0xFF000000u;
  return p;
}

TEST(TraceImage, ThresholdAndModes) {
  platform::Picture p = Picture(6, 6, {{2, 2}});
  p.pixels[size_t(4) * 6 + 4] = 0xFF030303u;  // grey 3
  const TTraceImage line = ProcessTraceImage(p, 4, true);
  EXPECT_EQ(line.At(2, 2), kTraceOutline);
  EXPECT_EQ(line.At(4, 4), kTraceOutline);
  // The grey value must lie below the threshold: 3 counts as ink at 4 but as paper at 3.
  EXPECT_EQ(ProcessTraceImage(p, 3, true).At(4, 4), kTraceBackground);
  const TTraceImage cont = ProcessTraceImage(p, 64, false);
  // In contour mode one pixel at (2, 2) marks a block of two by two, reaching one further right
  // and down: the four corners of the pixel, which the follower goes round.
  for (auto [r, c] : {std::pair{2, 2}, {2, 3}, {3, 2}, {3, 3}}) EXPECT_EQ(cont.At(r, c), kTraceOutline);
  EXPECT_EQ(cont.At(1, 2), kTraceBackground);
  const TTraceImage all = ProcessTraceImage(p, 256, false);
  // No grey value reaches 256, so everything is ink. Without any paper there is no edge, and even
  // the rim of the picture is interior.
  for (uint8_t g : all.Grey) EXPECT_EQ(g, kTraceInterior);
}

TEST_F(TraceEmission, Threshold256GivesAnEmptyDrawing) {
  const platform::Picture p = Picture(20, 20, {{5, 5}});
  PNTs l = TraceBoundaries(ProcessTraceImage(p, 256, false));
  FitTracedPoints(l, *w, 20, 20);
  EXPECT_TRUE(Live().empty());
}

TEST_F(TraceEmission, IsolatedPixelInContourModeGivesASquareOfATenthMillimetre) {
  const platform::Picture p = Picture(10, 10, {{5, 5}});
  PNTs l = TraceBoundaries(ProcessTraceImage(p, 64, false));
  FitTracedPoints(l, *w, 10, 10);
  const auto els = Live();
  // A pixel is a tenth of a millimetre, so the outline of one pixel is four lines of 0.1 mm each.
  ASSERT_EQ(els.size(), 4u);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const tgDrawBase* e : els) {
    EXPECT_EQ(e->Kind, kLine);
    EXPECT_NEAR(std::hypot(e->D(2) - e->D(0), e->D(3) - e->D(1)), 0.1, 1e-9);
    for (int k : {0, 2}) minX = std::min(minX, e->D(k)), maxX = std::max(maxX, e->D(k));
    for (int k : {1, 3}) minY = std::min(minY, e->D(k)), maxY = std::max(maxY, e->D(k));
  }
  // The pixel spans columns 5 to 6, hence x from 0.5 to 0.6. For y, the rows count from the top:
  // (10 - 6) * 0.1 = 0.4 and (10 - 5) * 0.1 = 0.5.
  EXPECT_NEAR(minX, 0.5, 1e-9);
  EXPECT_NEAR(maxX, 0.6, 1e-9);
  EXPECT_NEAR(minY, 0.4, 1e-9);  // rows 5 and 6 of 10, the y axis turned up
  EXPECT_NEAR(maxY, 0.5, 1e-9);
  EXPECT_TRUE(DocumentIsSound(*w));
}

TEST(TraceImage, LineModeLeavesLoneLinesAndPixelsOut) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> dark;
  } cases[] = {
      {"pixel", {{5, 5}}},
      {"horizontal", {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}}},
      {"vertical", {{5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}}},
      {"diagonal", {{3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
  };
  for (const Case& c : cases) {
    PNTs l = TraceBoundaries(ProcessTraceImage(Picture(12, 12, c.dark), 64, true));
    // A chain of one point consists of its end alone, so a list holding nothing but PNT_END points
    // has no chain with any length.
    for (const PNT& p : l.items) EXPECT_EQ(p.kind, PNT_END) << c.name;  // at most single points
  }
}

TEST(TraceImage, FramePixelsAreNeverTraced) {
  std::vector<std::pair<int32_t, int32_t>> frame;
  // The corners come up more than once, which does no harm: the same pixel is blackened again.
  for (int32_t i = 0; i < 12; ++i) frame.insert(frame.end(), {{i, 0}, {i, 11}, {0, i}, {11, i}});
  PNTs l = TraceBoundaries(ProcessTraceImage(Picture(12, 12, frame), 64, true));
  EXPECT_EQ(l.Count(), 0);
}

TEST(TraceImage, JpegTracesLikeTheBitmapOfItsPixels) {
  std::vector<uint32_t> px(size_t(40) * 30, 0xFFFFFF);
  for (int32_t y = 8; y < 22; ++y)
    for (int32_t x = 10; x < 30; ++x) px[size_t(y) * 40 + x] = 0x000000;
  platform::Picture jpg;
  ASSERT_TRUE(platform::DecodeJpeg(pvtest::Jpeg(40, 30, px), jpg));
  std::vector<uint32_t> decoded;
  // The bitmap is made from the decoded JPEG, not from px: the compression is lossy, so the two
  // pictures would differ otherwise. The mask takes off the top byte, which a 24-bit bitmap does
  // not store.
  for (uint32_t p : jpg.pixels) decoded.push_back(p & 0xFFFFFF);
  platform::Picture bmp;
  ASSERT_TRUE(platform::DecodeBmp(pvtest::Bmp24(40, 30, decoded), bmp));
  const PNTs a = TraceBoundaries(ProcessTraceImage(jpg, 64, false));
  const PNTs b = TraceBoundaries(ProcessTraceImage(bmp, 64, false));
  ASSERT_EQ(a.Count(), b.Count());
  ASSERT_GT(a.Count(), 0);
  for (int32_t i = 0; i < a.Count(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
    EXPECT_EQ(a[i].kind, b[i].kind);
  }
}

// A small part drawing as it comes off a scanner (grey paper, noise, lying a little askew,
// JPEG): a chamfered plate with three holes and a slot, traced at the dialog's default level
// in contour mode. Every ink line has two outlines; the noise breaks the round ones into arcs,
// which must follow the holes and the slot's ends; the lines lie inside the sheet of 36 x 24 mm. The drawing
// is compared with the approved picture (PELVORO_UPDATE_GOLDEN=1 approves a new one).
TEST_F(TraceEmission, ScannedPartDrawingGolden) {
  const std::string path = std::string(PELVORO_TEST_DATA) + "/trace/part_scan.jpg";
  const std::shared_ptr<const platform::Picture> pic = platform::LoadPictureFile(path);
  ASSERT_TRUE(pic) << path;
  ASSERT_EQ(pic->width, 360);
  ASSERT_EQ(pic->height, 240);
  // The contour mode outlines an ink line on both sides, so each ring on the sheet gives one
  // outline outside its drawn radius and one inside.
  PNTs l = TraceBoundaries(ProcessTraceImage(*pic, 64, false));
  FitTracedPoints(l, *w, pic->width, pic->height);
  ASSERT_TRUE(DocumentIsSound(*w));

  // The holes and the slot's ends as drawn on the sheet (mm, y up).
  struct Round {
    double cx, cy, r;
  } const rounds[] = {{8.0, 16.0, 2.4}, {26.0, 8.0, 1.6}, {8.0, 7.0, 1.2}, {15.0, 15.0, 2.0}, {23.0, 15.0, 2.0}};
  int circles = 0, arcs = 0, lines = 0;
  for (const tgDrawBase* e : Live()) {
    if (e->Kind == kCircle) {
      ++circles;
      EXPECT_GT(e->D(0) - e->D(2), 0.0);
      EXPECT_LT(e->D(0) + e->D(2), 36.0);
    } else if (e->Kind == kArc) {
      ++arcs;
      // Noise breaks a hole's outline into arcs; each must still follow a hole or a slot end.
      bool followsARound = false;
      for (const Round& r : rounds) {
        bool near = true;
        // D(3) and D(4) are the angles at which the arc starts and ends, in radians. The middle is
        // tested as well, since an arc bulging the wrong way could still have both ends near the
        // hole.
        for (double a : {e->D(3), (e->D(3) + e->D(4)) / 2, e->D(4)}) {
          const double x = e->D(0) + e->D(2) * std::cos(a), y = e->D(1) + e->D(2) * std::sin(a);
          // The tolerance of 0.4 mm is four pixels and has to cover half the width of the ink, the
          // noise and the slight turn of the sheet. All three points must be near the same round,
          // so an arc between two holes does not pass.
          near = near && std::abs(std::hypot(x - r.cx, y - r.cy) - r.r) < 0.4;
        }
        followsARound = followsARound || near;
      }
      EXPECT_TRUE(followsARound) << e->D(0) << ", " << e->D(1) << " r " << e->D(2);
    } else if (e->Kind == kLine) {
      ++lines;
      // A line has its x values at 0 and 2 and its y values at 1 and 3. The limits are the picture
      // size at a tenth of a millimetre per pixel: 360 by 240 pixels.
      for (int k : {0, 2}) EXPECT_TRUE(e->D(k) >= 0.0 && e->D(k) <= 36.0) << e->D(k);
      for (int k : {1, 3}) EXPECT_TRUE(e->D(k) >= 0.0 && e->D(k) <= 24.0) << e->D(k);
    }
  }
  // Noise keeps every round outline from closing as one arc, so a full circle here would mean that
  // the fit had changed.
  EXPECT_EQ(circles, 0);
  EXPECT_GE(arcs, 5 * 2);  // at least one arc for each side of every ink ring
  EXPECT_GE(lines, 12);  // the plate's five sides and the slot's two, inside and out

  QImage image(720, 480, QImage::Format_RGB32);
  image.fill(Qt::black);
  platform::QImageCanvas canvas;
  // The canvas draws into the image it is given, so the image has to be declared first and stay
  // alive until the comparison below.
  canvas.Attach(&image);
  w->SetWindowCanvas(&canvas);
  w->SizeClientArea(image.width(), image.height());
  w->GridStep = 0;
  w->Zoom = 5.0;  // 18 pixels a millimetre: the sheet fills the picture
  // 18.0 and 12.0 are millimetres here, half of the 36 by 24 sheet, so its centre is what the view
  // is moved by. The signs differ because y points up in the drawing and down on the screen.
  w->PanX = -int32_t(18.0 * w->Zoom * w->PixelsPerMm);
  w->PanY = int32_t(12.0 * w->Zoom * w->PixelsPerMm);
  w->RedrawAll(true);
  pvtest::ExpectGolden(image, "trace_part_scan.png");
}

}  // namespace
