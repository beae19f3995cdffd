// A document holding every element kind that has a drawing, redrawn into a Qt image and
// compared pixel by pixel with the approved picture in tests/data/golden/.
//
// After a deliberate change of the drawing, look at the new picture and approve it with
//   PELVORO_UPDATE_GOLDEN=1 tests/test_render --gtest_filter='RedrawGolden.*'
// which writes the pictures back into the source tree instead of comparing.
#include <QImage>
#include <string>

#include "golden_image.h"
#include "redraw_fixture.h"

using pvtest::ExpectGolden;
using pvtest::J;
using pvtest::RedrawTest;

namespace {

constexpr double kPi = 3.141592653589793;

class RedrawGolden : public RedrawTest {};

TEST_F(RedrawGolden, EveryKindDrawnSoFar) {
  pvtest::GoldenPicture picture(*w, 640, 480, 1.0);
  QImage& image = picture.Image;
  ConfigDlg().PointSize = 1;
  // An A4 sheet at a drawing scale of 2 placed about the view: its dotted outline in colour 19.
  ConfigDlg().ShowPaperSize = true;
  w->Pages[0].Paper = 4;
  w->Pages[0].DrawScale = 2.0;
  w->Pages[0].OriginX = -75;
  w->Pages[0].OriginY = -53;
  Button("GridSwitchButton", true);
  w->GridStep = 10.0;

  // Page 0, layer 1 (behind) and page 1 (shown): the subdued colour 23.
  w->AddLayer("");
  w->CurrentLayer = 1;
  w->AddLine({1, 0, 2}, {.X1 = -85, .Y1 = -60, .X2 = 85, .Y2 = -60}, false);
  w->AddPage("");
  w->CurrentPage = 1;
  w->AddCircle({2, 0, 1}, {.Cx = 70, .Cy = 45, .R = 12}, false);
  w->CurrentPage = 0;
  w->CurrentLayer = 0;

  // Points and lines of every line type and width.
  w->AddPoint({.Color = 0}, {.X = -84, .Y = 60}, false);
  w->AddPoint({.Color = 1}, {.X = -78, .Y = 60}, false);
  for (int lt = 0; lt <= 6; ++lt)
    for (int width = 1; width <= 3; ++width)
      w->AddLine({lt == 6 ? 0 : lt + 1, lt, width}, {.X1 = static_cast<double>(-85 + (width - 1) * 22),
                                                     .Y1 = static_cast<double>(52 - lt * 5),
                                                     .X2 = static_cast<double>(-67 + (width - 1) * 22),
                                                     .Y2 = static_cast<double>(52 - lt * 5)}, false);
  const int32_t selected = w->AddLine({0, 0, 1}, {.X1 = -20, .Y1 = 55, .X2 = 20, .Y2 = 55}, false);
  w->Elements[selected].Trap = 1;
  // Circle, arc, ellipse, curve and hatch.
  w->AddCircle({1, 0, 1}, {.Cx = -55, .Cy = -25, .R = 15}, false);
  w->AddArc({3, 1, 2}, {.Cx = -15, .Cy = -25, .R = 15, .Start = 0.3, .End = 4.0}, false);
  w->AddArc({9, 0, 1}, {.Cx = -15, .Cy = -25, .R = 8, .Start = -1.0, .End = 1.0}, false);
  w->AddEllipse({5, 0, 1}, {.Cx = 30, .Cy = -25, .Rotation = 0.4, .Major = 40, .Minor = 18, .Start = 0, .End = 2 * kPi},
                false);
  w->AddEllipse({12, 3, 1}, {.Cx = 30, .Cy = -25, .Rotation = 0.4, .Major = 24, .Minor = 10, .Start = 0.5, .End = 4.5},
                false);
  const tgDPoint pts[5] = {{50, -55}, {60, -40}, {70, -52}, {80, -38}, {85, -50}};
  w->AddSpline({12, 0, 1}, {.Points = pts, .Count = 5, .Closed = false}, false);
  tgP2Array hatch;
  for (int k = 0; k < 6; ++k) hatch.push_back({60.0 + k * 3, 5, 60.0 + k * 3 + 10, 20});
  w->AddHatch({9, 0, 1}, {.Segments = hatch}, false);
  // Texts: Japanese in the settings' face, turned and slanted in a face of its own, downwards,
  // long (by character), too small (a box), and a multi-line text centred.
  w->AddText({.Color = 0}, {.X = -20, .Y = 35, .Angle = 0, .Height = 5, .Text = J("図面 ABC"), .Font = "", .Slant = 0},
             false);
  w->AddText({.Color = 3}, {.X = 10, .Y = 10, .Angle = kPi / 6, .Height = 6, .Text = J("寸法テスト"), .Font = J("ＭＳ 明朝"),
                            .Slant = 1}, false);
  w->AddText({.Color = 1}, {.X = 50, .Y = 48, .Angle = -kPi / 2, .Height = 4, .Text = J("縦書き"), .Font = "", .Slant = 0},
             false);
  w->AddText({.Color = 8}, {.X = -85, .Y = 5, .Angle = 0, .Height = 3.5, .Text = J("長い文字列 Long text"), .Font = "",
                            .Slant = 0}, false);
  w->AddText({.Color = 0}, {.X = -40, .Y = 5, .Angle = 0, .Height = 0.8, .Text = "tiny", .Font = "", .Slant = 0},
             false);
  w->AddMultiText({.Color = 13}, {.X = -20, .Y = -40, .Angle = 0, .Height = 4, .Text = J("一行目\r\n二行\r\nThird line\r\n"),
                                  .Font = "", .Align = 1, .Slant = 0}, false);
  // The local origin mark.
  w->LocalOriginOn = 1;
  w->LocalOrigin = {0, -5};

  w->RedrawAll(true);
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  for (int32_t i = 0; i < w->ElementCount; ++i) EXPECT_EQ(w->Elements[i].Drawn, 1) << "element " << i;
  ExpectGolden(image, "redraw_all_kinds.png");

  // Erasing every element in the background colour leaves only the grid, the origin mark and
  // what is drawn behind (they are not erased here).
  for (int32_t i = 0; i < w->ElementCount; ++i)
    if (w->Elements[i].Page == 0 && w->Elements[i].Layer == 0) w->DrawElement(i, 17, false);
  ExpectGolden(image, "redraw_all_kinds_erased.png");
}

}  // namespace
