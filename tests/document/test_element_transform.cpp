// Moving, turning, mirroring and scaling element records kind by kind.
#include <cmath>

#include <gtest/gtest.h>

#include "document/Document.h"
#include "document/ElementTransform.h"
#include "document/Geometry.h"
#include "document/TrimGeometry.h"
#include "support/TestEnv.h"

namespace {

using geom::kPi;
using geom::kTwoPi;

class TransformTest : public pvtest::AppTest {
 protected:
  tgDrawBase El(int32_t i) const { return doc.Elements[size_t(i)]; }
  TDocument doc;
};

TEST_F(TransformTest, RotatedArcsKeepTheirRangeFolded) {
  struct Case {
    double s, e, turn, ws, we;
  } cases[] = {
      {0, kPi / 2, kPi, kPi, 3 * kPi / 2},
      {0, kPi / 2, -kPi, -kPi, -kPi / 2},
      {3 * kPi / 2, kTwoPi, kPi / 2, 0, kPi / 2},
  };
  for (const Case& c : cases) {
    tgDrawBase a = El(doc.AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5, .Start = c.s, .End = c.e}, false));
    xform::RotateElement(doc, a, 0, 0, c.turn);
    EXPECT_NEAR(a.D(3), c.ws, 1e-9) << c.s << " " << c.turn;
    EXPECT_NEAR(a.D(4), c.we, 1e-9) << c.s << " " << c.turn;
  }
  // A line about the origin by 90 degrees.
  tgDrawBase l = El(doc.AddLine({0, 0, 1}, {.X1 = 10, .Y1 = 0, .X2 = 20, .Y2 = 0}, false));
  xform::RotateElement(doc, l, 0, 0, kPi / 2);
  EXPECT_NEAR(l.D(0), 0, 1e-9);
  EXPECT_NEAR(l.D(1), 10, 1e-9);
  EXPECT_NEAR(l.D(2), 0, 1e-9);
  EXPECT_NEAR(l.D(3), 20, 1e-9);
  // An ellipse's axis angle is folded once; its parameters stay.
  tgDrawBase e = El(doc.AddEllipse({0, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 6.0, .Major = 10, .Minor = 5, .Start = 0.5,
                                               .End = 1.5}, false));
  xform::RotateElement(doc, e, 0, 0, 1.0);
  EXPECT_NEAR(e.D(2), 7.0 - kTwoPi, 1e-12);
  EXPECT_EQ(e.D(5), 0.5);
  // A multi-line text keeps its angle value, a text turns it; a picture stays.
  tgDrawBase m = El(doc.AddMultiText({.Color = 0}, {.X = 10, .Y = 0, .Angle = 0.25, .Height = 3, .Text = "AB",
                                                    .Font = "", .Align = 0, .Slant = 0}, false));
  tgDrawBase t = El(doc.AddText({.Color = 0}, {.X = 10, .Y = 0, .Angle = 0.25, .Height = 3, .Text = "AB", .Font = "",
                                               .Slant = 0}, false));
  tgDrawBase p = El(doc.AddPicture({.X1 = 1, .Y1 = 1, .X2 = 3, .Y2 = 4, .Dpi = 96, .PixelWidth = 10, .PixelHeight = 10,
                                    .Path = "a.bmp"}, false));
  xform::RotateElement(doc, m, 0, 0, kPi / 2);
  xform::RotateElement(doc, t, 0, 0, kPi / 2);
  xform::RotateElement(doc, p, 0, 0, kPi / 2);
  EXPECT_NEAR(m.D(1), 10, 1e-9);
  EXPECT_EQ(m.D(2), 0.25);
  EXPECT_NEAR(t.D(2), 0.25 + kPi / 2, 1e-12);
  EXPECT_EQ(p.D(0), 1);
  EXPECT_EQ(p.D(3), 4);
}

TEST_F(TransformTest, MirrorAxesAndPoints) {
  // Ends whose x differ by less than 0.00005: a vertical axis at the first end's x.
  const xform::TMirrorAxis v = xform::TMirrorAxis::FromLine(5, 0, 5.00004, 10);
  EXPECT_TRUE(v.Vertical);
  double x = 7, y = 3;
  v.MirrorPoint(x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 3);
  const xform::TMirrorAxis diag = xform::TMirrorAxis::FromLine(0, 0, 10, 10);
  x = 1, y = 0;
  diag.MirrorPoint(x, y);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
}

TEST_F(TransformTest, MirroredArcsSymbolsAndEllipses) {
  const xform::TMirrorAxis horizontal = xform::TMirrorAxis::FromLine(-10, 0, 10, 0);
  const xform::TMirrorAxis vertical = xform::TMirrorAxis::FromLine(0, -10, 0, 10);
  tgDrawBase a = El(doc.AddArc({0, 0, 1}, {.Cx = 0, .Cy = 5, .R = 1, .Start = 0, .End = kPi / 2}, false));
  xform::MirrorElement(doc, a, horizontal);
  EXPECT_NEAR(a.D(1), -5, 1e-12);
  EXPECT_NEAR(a.D(3), -kPi / 2, 1e-9);
  EXPECT_NEAR(a.D(4), 0, 1e-9);

  const tgDrawBase symbol = El(doc.AddSymbol({.X = 3, .Y = 4, .Angle = 0.0, .Scale = 2.0, .File = "S.QS7"}, false));
  tgDrawBase s1 = symbol, s2 = symbol;
  xform::MirrorElement(doc, s1, vertical);
  xform::MirrorElement(doc, s2, horizontal);
  EXPECT_NEAR(s1.D(2), 0, 1e-9);
  EXPECT_NEAR(s2.D(2), kPi, 1e-9);
  EXPECT_EQ(s2.D(3), 2.0);

  const tgDrawBase full = El(doc.AddEllipse({0, 0, 1}, {.Cx = 2, .Cy = 3, .Rotation = 0.0, .Major = 10, .Minor = 5,
                                                        .Start = 0, .End = kTwoPi}, false));
  tgDrawBase e1 = full, e2 = full;
  xform::MirrorElement(doc, e1, vertical);
  xform::MirrorElement(doc, e2, horizontal);
  EXPECT_NEAR(e1.D(2), 0, 1e-9);
  EXPECT_NEAR(e2.D(2), kPi, 1e-9);
  EXPECT_NEAR(e1.D(6) - e1.D(5), kTwoPi, 1e-12);
  EXPECT_EQ(e1.D(3), 10);
  // An elliptic arc about a vertical axis covers the mirror image: t becomes pi - t.
  tgDrawBase part = El(doc.AddEllipse({0, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0.0, .Major = 10, .Minor = 5,
                                                  .Start = 0.2, .End = 1.0}, false));
  xform::MirrorElement(doc, part, vertical);
  EXPECT_NEAR(part.D(5), kPi - 1.0, 1e-12);
  EXPECT_NEAR(part.D(6), kPi - 0.2, 1e-12);
}

TEST_F(TransformTest, ScaleTakesSizesAlong) {
  tgDrawBase c = El(doc.AddCircle({0, 0, 1}, {.Cx = 5, .Cy = 0, .R = 5}, false));
  xform::ScaleElement(doc, c, 0, 0, 2);
  EXPECT_EQ(c.D(0), 10);
  EXPECT_EQ(c.D(2), 10);
  tgDrawBase m = El(doc.AddMultiText({.Color = 0}, {.X = 1, .Y = 1, .Angle = 0, .Height = 3, .Text = "AB", .Font = "",
                                                    .Align = 0, .Slant = 0}, false));
  xform::ScaleElement(doc, m, 0, 0, 2);
  EXPECT_EQ(m.D(3), 6);
  EXPECT_EQ(m.D(4), 3);  // the second copy of the size stays
  tgDrawBase d = El(doc.AddLinearDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 10, .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0,
                                                                .Direction = 0.0, .Oblique = 0, .Term1 = 1, .Term2 = 1,
                                                                .Hide1 = 0, .Hide2 = 0, .Slant = 0, .Value = "10",
                                                                .Lower = "", .Upper = ""}, false));
  const tgDrawBase before = d;
  xform::ScaleElement(doc, d, 0, 0, 2);
  EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0);
  EXPECT_FALSE(xform::ScaleChangesKind(kDimLinear));
}

TEST_F(TransformTest, CurvesAndHatchesGetNewBlocksAndPicturesShift) {
  const tgDPoint pts[3] = {{0, 0}, {5, 5}, {10, 0}};
  tgDrawBase c = El(doc.AddSpline({0, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false));
  const int32_t oldBlock = c.CurveBlock();
  xform::TranslateElement(doc, c, 1, 2);
  EXPECT_NE(c.CurveBlock(), oldBlock);
  EXPECT_EQ(doc.CurveBlocks.Point(size_t(oldBlock), 1).x, 5);
  EXPECT_EQ(doc.CurveBlocks.Point(size_t(c.CurveBlock()), 1).x, 6);
  EXPECT_EQ(doc.CurveBlocks.Point(size_t(c.CurveBlock()), 1).y, 7);
  tgDrawBase h = El(doc.AddHatch({0, 0, 1}, {.Segments = tgP2Array{{0, 0, 1, 1}}}, false));
  const int32_t oldList = h.HatchList();
  xform::TranslateElement(doc, h, 1, 0);
  EXPECT_NE(h.HatchList(), oldList);
  EXPECT_EQ(doc.HatchLists[size_t(h.HatchList())][0].x2, 2);
  tgDrawBase p = El(doc.AddPicture({.X1 = 1, .Y1 = 1, .X2 = 3, .Y2 = 4, .Dpi = 96, .PixelWidth = 10, .PixelHeight = 10,
                                    .Path = "a.bmp"}, false));
  xform::TranslateElement(doc, p, 10, 0);
  EXPECT_EQ(p.D(0), 11);
  EXPECT_EQ(p.D(2), 13);
  EXPECT_EQ(p.D(3), 4);
}

TEST_F(TransformTest, TrimOfALineBetweenTwoCuts) {
  const std::vector<tgDPoint> cuts = {{7, 0}, {3, 0}};
  trim::TResult r = trim::TrimLine(0, 0, 10, 0, cuts, 5, 0);
  EXPECT_EQ(r.Action, trim::TResult::kSplit);
  EXPECT_EQ(r.Keep[2], 3);
  EXPECT_EQ(r.Piece[0], 7);
  r = trim::TrimLine(0, 0, 10, 0, cuts, 10, 0);
  EXPECT_EQ(r.Action, trim::TResult::kChange);
  EXPECT_EQ(r.Keep[2], 7);
}

}  // namespace
