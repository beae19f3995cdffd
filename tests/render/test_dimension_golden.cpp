// Every dimension kind, with texts inside and outside and the terminators, redrawn into a Qt
// image and compared pixel by pixel with the approved picture in tests/data/golden/.
//
// After a deliberate change of the drawing, look at the new picture and approve it with
//   PELVORO_UPDATE_GOLDEN=1 tests/test_render --gtest_filter='DimensionGolden.*'
#include <QImage>
#include <cmath>
#include <string>

#include "golden_image.h"
#include "redraw_fixture.h"

using pvtest::ExpectGolden;
using pvtest::J;
using pvtest::RedrawTest;

namespace {

constexpr double kPi = 3.141592653589793;

class DimensionGolden : public RedrawTest {};

TEST_F(DimensionGolden, EveryDimensionKind) {
  pvtest::GoldenPicture picture(*w, 640, 480, 1.0);
  QImage& image = picture.Image;

  // Length dimensions: text inside with closed arrows; text outside with filled arrows;
  // vertical with filled dots; with tolerances and the two triangles; slanted text and
  // obliqued extension lines with open arrows.
  w->AddLinearDim({.Color = 0, .Width = 1}, {.Px = -70, .Py = 52, .X1 = -85, .Y1 = 40, .X2 = -45, .Y2 = 40,
                                             .Direction = kPi / 2, .Oblique = 0, .Term1 = 1, .Term2 = 1, .Hide1 = 0,
                                             .Hide2 = 0, .Slant = 0, .Value = "40", .Lower = "", .Upper = ""}, false);
  w->AddLinearDim({.Color = 1, .Width = 1}, {.Px = -12, .Py = 52, .X1 = -35, .Y1 = 40, .X2 = -25, .Y2 = 40,
                                             .Direction = kPi / 2, .Oblique = 0, .Term1 = 6, .Term2 = 6, .Hide1 = 0,
                                             .Hide2 = 0, .Slant = 0, .Value = "10", .Lower = "", .Upper = ""}, false);
  w->AddLinearDim({.Color = 2, .Width = 1}, {.Px = -60, .Py = 10, .X1 = -85, .Y1 = 0, .X2 = -85, .Y2 = 30,
                                             .Direction = 0, .Oblique = 0, .Term1 = 7, .Term2 = 7, .Hide1 = 0,
                                             .Hide2 = 0, .Slant = 0, .Value = "30", .Lower = "", .Upper = ""}, false);
  w->AddLinearDim({.Color = 3, .Width = 1}, {.Px = 10, .Py = 55, .X1 = 5, .Y1 = 40, .X2 = 45, .Y2 = 40,
                                             .Direction = kPi / 2, .Oblique = 0, .Term1 = 12, .Term2 = 13, .Hide1 = 0,
                                             .Hide2 = 0, .Slant = 0, .Value = "40", .Lower = "-0.1", .Upper = "+0.2"},
                  false);
  w->AddLinearDim({.Color = 4, .Width = 1}, {.Px = 60, .Py = 55, .X1 = 55, .Y1 = 40, .X2 = 80, .Y2 = 40,
                                             .Direction = kPi / 2, .Oblique = 20, .Term1 = 9, .Term2 = 9, .Hide1 = 0,
                                             .Hide2 = 0, .Slant = 1, .Value = "25", .Lower = "", .Upper = ""}, false);
  // Diameters: text inside, and outside the circle.
  w->AddCircle({0, 0, 1}, {.Cx = -40, .Cy = 0, .R = 12}, false);
  w->AddDiameterDim({.Color = 5, .Width = 1}, {.Px = -45, .Py = 4, .Cx = -40, .Cy = 0, .R = 12, .Term1 = 1, .Term2 = 1,
                                               .Slant = 0, .Value = "24", .Lower = "", .Upper = ""}, false);
  w->AddCircle({0, 0, 1}, {.Cx = -10, .Cy = 5, .R = 5}, false);
  w->AddDiameterDim({.Color = 6, .Width = 1}, {.Px = 2, .Py = 14, .Cx = -10, .Cy = 5, .R = 5, .Term1 = 6, .Term2 = 6,
                                               .Slant = 0, .Value = "10", .Lower = "", .Upper = ""}, false);
  // Leader diameter with its shelf to the right, radius inside and outside, inner radius.
  w->AddCircle({0, 0, 1}, {.Cx = 20, .Cy = 5, .R = 6}, false);
  w->AddLeaderCircleDim({.Color = 8, .Width = 1}, {.Px = 32, .Py = 20, .Cx = 20, .Cy = 5, .R = 6, .Term1 = 9,
                                                   .Term2 = 9, .Slant = 0, .Value = J("φ12"), .Lower = "", .Upper = ""},
                        false);
  w->AddArc({0, 0, 1}, {.Cx = 60, .Cy = 5, .R = 12, .Start = 0, .End = kPi}, false);
  w->AddRadiusDim({.Color = 9, .Width = 1}, {.Px = 60, .Py = 9, .Cx = 60, .Cy = 5, .R = 12, .StartDistance = 0,
                                             .Term = 1, .Inner = 0, .Slant = 0, .Value = "R12", .Lower = "",
                                             .Upper = ""}, false);
  w->AddRadiusDim({.Color = 10, .Width = 1}, {.Px = 80, .Py = 22, .Cx = 60, .Cy = 5, .R = 12, .StartDistance = 4,
                                              .Term = 6, .Inner = 0, .Slant = 0, .Value = "R12", .Lower = "",
                                              .Upper = ""}, false);
  w->AddArc({0, 0, 1}, {.Cx = 65, .Cy = -20, .R = 8, .Start = kPi, .End = 3 * kPi / 2}, false);
  w->AddRadiusDim({.Color = 11, .Width = 1}, {.Px = 70, .Py = -15, .Cx = 65, .Cy = -20, .R = 8, .StartDistance = 0,
                                              .Term = 1, .Inner = 1, .Slant = 0, .Value = "R8", .Lower = "",
                                              .Upper = ""}, false);
  // Chamfer with its leader beyond the chamfer line.
  w->AddLine({0, 0, 1}, {.X1 = 30, .Y1 = -30, .X2 = 40, .Y2 = -20}, false);
  w->AddChamferDim({.Color = 12, .Width = 1}, {.Px = 50, .Py = -40, .X1 = 30, .Y1 = -30, .X2 = 40, .Y2 = -20, .Term = 1,
                                               .Slant = 0, .Value = "C10", .Lower = "", .Upper = ""}, false);
  // Angles: text inside the arc; text beyond the arc with a slash and a hollow dot.
  w->AddLine({0, 0, 1}, {.X1 = -85, .Y1 = -55, .X2 = -60, .Y2 = -55}, false);
  w->AddLine({0, 0, 1}, {.X1 = -85, .Y1 = -55, .X2 = -85, .Y2 = -30}, false);
  w->AddAngleDim({.Color = 13, .Width = 1}, {.Px = -85 + 18 * std::cos(kPi / 4), .Py = -55 + 18 * std::sin(kPi / 4),
                                             .Vx = -85, .Vy = -55, .Angle1 = 0, .Angle2 = kPi / 2, .Dist1 = 25,
                                             .Dist2 = 25, .Term1 = 1, .Term2 = 1, .Hide1 = 0, .Hide2 = 0, .Slant = 0,
                                             .Value = J("90°"), .Lower = "", .Upper = ""}, false);
  w->AddAngleDim({.Color = 14, .Width = 1}, {.Px = -45 + 15 * std::cos(2.2), .Py = -55 + 15 * std::sin(2.2), .Vx = -45,
                                             .Vy = -55, .Angle1 = 0, .Angle2 = kPi / 3, .Dist1 = 5, .Dist2 = 5,
                                             .Term1 = 10, .Term2 = 3, .Hide1 = 0, .Hide2 = 0, .Slant = 0,
                                             .Value = J("60°"), .Lower = "", .Upper = ""}, false);
  // Coordinate, step and progressive dimensions.
  w->AddPoint({.Color = 0}, {.X = -10, .Y = -55}, false);
  w->AddCoordinateDim({.Color = 15, .Width = 1}, {.Px = 0, .Py = -40, .Mx = -10, .My = -55, .Term = 7, .Slant = 0,
                                                  .Lower = "Y-55  ", .Upper = "X-10  "}, false);
  w->AddBaselineDim({.Color = 2, .Width = 1}, {.Tx = 22, .Ty = -38, .Mx = 22, .My = -58, .Ex = 22, .Ey = -45,
                                               .Slant = 0, .Value = "10", .Lower = "", .Upper = ""}, false);
  w->AddProgressiveDim({.Color = 3, .Width = 1}, {.Tx = 75, .Ty = -55, .Mx = 60, .My = -55, .Ex = 70, .Ey = -55,
                                                  .Slant = 0, .Value = "60", .Lower = "", .Upper = ""}, false);
  w->AddProgressiveDim({.Color = 4, .Width = 1}, {.Tx = 0, .Ty = -30, .Mx = 10, .My = -30, .Ex = 6, .Ey = -30,
                                                  .Slant = 0, .Value = "10", .Lower = "", .Upper = ""}, false);

  w->RedrawAll(true);
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  for (int32_t i = 0; i < w->ElementCount; ++i) EXPECT_EQ(w->Elements[i].Drawn, 1) << "element " << i;
  ExpectGolden(image, "dimension_kinds.png");

  // Drawn in the background colour, every part of every dimension goes: lines, arcs,
  // triangles, dots and texts.
  for (int32_t i = 0; i < w->ElementCount; ++i) w->DrawElement(i, 17, false);
  const QRgb background = image.pixel(0, 0) & 0xFFFFFF;
  int left = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) left += (image.pixel(x, y) & 0xFFFFFF) != background;
  EXPECT_EQ(left, 0);
}

}  // namespace
