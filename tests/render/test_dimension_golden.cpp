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
  w->AddLinearDim(0, 1, -70, 52, -85, 40, -45, 40, kPi / 2, 0, 1, 1, 0, 0, 0, "40", "", "", false);
  w->AddLinearDim(1, 1, -12, 52, -35, 40, -25, 40, kPi / 2, 0, 6, 6, 0, 0, 0, "10", "", "", false);
  w->AddLinearDim(2, 1, -60, 10, -85, 0, -85, 30, 0, 0, 7, 7, 0, 0, 0, "30", "", "", false);
  w->AddLinearDim(3, 1, 10, 55, 5, 40, 45, 40, kPi / 2, 0, 12, 13, 0, 0, 0, "40", "-0.1", "+0.2", false);
  w->AddLinearDim(4, 1, 60, 55, 55, 40, 80, 40, kPi / 2, 20, 9, 9, 0, 0, 1, "25", "", "", false);
  // Diameters: text inside, and outside the circle.
  w->AddCircle(0, 0, 1, -40, 0, 12, false);
  w->AddDiameterDim(5, 1, -45, 4, -40, 0, 12, 1, 1, 0, "24", "", "", false);
  w->AddCircle(0, 0, 1, -10, 5, 5, false);
  w->AddDiameterDim(6, 1, 2, 14, -10, 5, 5, 6, 6, 0, "10", "", "", false);
  // Leader diameter with its shelf to the right, radius inside and outside, inner radius.
  w->AddCircle(0, 0, 1, 20, 5, 6, false);
  w->AddLeaderCircleDim(8, 1, 32, 20, 20, 5, 6, 9, 9, 0, J("φ12"), "", "", false);
  w->AddArc(0, 0, 1, 60, 5, 12, 0, kPi, false);
  w->AddRadiusDim(9, 1, 60, 9, 60, 5, 12, 0, 1, 0, 0, "R12", "", "", false);
  w->AddRadiusDim(10, 1, 80, 22, 60, 5, 12, 4, 6, 0, 0, "R12", "", "", false);
  w->AddArc(0, 0, 1, 65, -20, 8, kPi, 3 * kPi / 2, false);
  w->AddRadiusDim(11, 1, 70, -15, 65, -20, 8, 0, 1, 1, 0, "R8", "", "", false);
  // Chamfer with its leader beyond the chamfer line.
  w->AddLine(0, 0, 1, 30, -30, 40, -20, false);
  w->AddChamferDim(12, 1, 50, -40, 30, -30, 40, -20, 1, 0, "C10", "", "", false);
  // Angles: text inside the arc; text beyond the arc with a slash and a hollow dot.
  w->AddLine(0, 0, 1, -85, -55, -60, -55, false);
  w->AddLine(0, 0, 1, -85, -55, -85, -30, false);
  w->AddAngleDim(13, 1, -85 + 18 * std::cos(kPi / 4), -55 + 18 * std::sin(kPi / 4), -85, -55, 0, kPi / 2, 25, 25,
                 1, 1, 0, 0, 0, J("90°"), "", "", false);
  w->AddAngleDim(14, 1, -45 + 15 * std::cos(2.2), -55 + 15 * std::sin(2.2), -45, -55, 0, kPi / 3, 5, 5, 10, 3, 0, 0,
                 0, J("60°"), "", "", false);
  // Coordinate, step and progressive dimensions.
  w->AddPoint(0, -10, -55, false);
  w->AddCoordinateDim(15, 1, 0, -40, -10, -55, 7, 0, "Y-55  ", "X-10  ", false);
  w->AddBaselineDim(2, 1, 22, -38, 22, -58, 22, -45, 0, "10", "", "", false);
  w->AddProgressiveDim(3, 1, 75, -55, 60, -55, 70, -55, 0, "60", "", "", false);
  w->AddProgressiveDim(4, 1, 0, -30, 10, -30, 6, -30, 0, "10", "", "", false);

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
