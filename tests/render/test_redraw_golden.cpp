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
  w->AddLine(1, 0, 2, -85, -60, 85, -60, false);
  w->AddPage("");
  w->CurrentPage = 1;
  w->AddCircle(2, 0, 1, 70, 45, 12, false);
  w->CurrentPage = 0;
  w->CurrentLayer = 0;

  // Points and lines of every line type and width.
  w->AddPoint(0, -84, 60, false);
  w->AddPoint(1, -78, 60, false);
  for (int lt = 0; lt <= 6; ++lt)
    for (int width = 1; width <= 3; ++width)
      w->AddLine(lt == 6 ? 0 : lt + 1, lt, width, -85 + (width - 1) * 22, 52 - lt * 5, -67 + (width - 1) * 22,
                 52 - lt * 5, false);
  const int32_t selected = w->AddLine(0, 0, 1, -20, 55, 20, 55, false);
  w->Elements[selected].Trap = 1;
  // Circle, arc, ellipse, curve and hatch.
  w->AddCircle(1, 0, 1, -55, -25, 15, false);
  w->AddArc(3, 1, 2, -15, -25, 15, 0.3, 4.0, false);
  w->AddArc(9, 0, 1, -15, -25, 8, -1.0, 1.0, false);
  w->AddEllipse(5, 0, 1, 30, -25, 0.4, 40, 18, 0, 2 * kPi, false);
  w->AddEllipse(12, 3, 1, 30, -25, 0.4, 24, 10, 0.5, 4.5, false);
  const tgDPoint pts[5] = {{50, -55}, {60, -40}, {70, -52}, {80, -38}, {85, -50}};
  w->AddSpline(12, 0, 1, pts, 5, false, false);
  tgP2Array hatch;
  for (int k = 0; k < 6; ++k) hatch.push_back({60.0 + k * 3, 5, 60.0 + k * 3 + 10, 20});
  w->AddHatch(9, 0, 1, hatch, false);
  // Texts: Japanese in the settings' face, turned and slanted in a face of its own, downwards,
  // long (by character), too small (a box), and a multi-line text centred.
  w->AddText(0, -20, 35, 0, 5, J("図面 ABC"), "", 0, false);
  w->AddText(3, 10, 10, kPi / 6, 6, J("寸法テスト"), J("ＭＳ 明朝"), 1, false);
  w->AddText(1, 50, 48, -kPi / 2, 4, J("縦書き"), "", 0, false);
  w->AddText(8, -85, 5, 0, 3.5, J("長い文字列 Long text"), "", 0, false);
  w->AddText(0, -40, 5, 0, 0.8, "tiny", "", 0, false);
  w->AddMultiText(13, -20, -40, 0, 4, J("一行目\r\n二行\r\nThird line\r\n"), "", 1, 0, false);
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
