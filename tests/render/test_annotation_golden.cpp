// Notes, balloons, the fifteen tolerance symbols and the surface marks redrawn into a Qt image
// and compared pixel by pixel with the approved picture in tests/data/golden/.
//
// After a deliberate change of the drawing, look at the new picture and approve it with
//   PELVORO_UPDATE_GOLDEN=1 tests/test_render --gtest_filter='AnnotationGolden.*'
#include <QDir>
#include <QImage>
#include <cstdlib>
#include <string>

#include "platform/qt/QImageCanvas.h"
#include "redraw_fixture.h"
#include "support/Golden.h"

using pvtest::J;
using pvtest::RedrawTest;

namespace {

using pvtest::ExpectGolden;



class AnnotationGolden : public RedrawTest {};

TEST_F(AnnotationGolden, NotesToleranceSymbolsAndSurfaceMarks) {
  QImage image(960, 720, QImage::Format_RGB32);
  image.fill(Qt::black);
  platform::QImageCanvas canvas(&image);
  w->SetWindowCanvas(&canvas);
  w->SizeClientArea(960, 720);
  w->Zoom = 2.0;
  Button("GridSwitchButton", false);
  TMainFormState& f = MainForm();

  // The fifteen characteristics, datum last, in three columns; frames left and right of
  // their bends.
  for (int c = 0; c <= 14; ++c) {
    const double fx = -58 + (c % 3) * 45, fy = 42 - (c / 3) * 13;
    f.KikaKousaButton.ImageIndex = 20 + c;
    if (c == 14)
      w->AddGeometricTolerance({.Color = 12, .Width = 1}, {.Fx = fx + 8, .Fy = fy, .Px = fx - 2, .Py = fy - 6,
                                                           .Sx = fx + 2, .Sy = fy, .Text = "A", .Term = 6, .Slant = 0},
                               false);
    else if (c % 2)
      w->AddGeometricTolerance({.Color = 12, .Width = 1}, {.Fx = fx + 16, .Fy = fy, .Px = fx + 22, .Py = fy - 5,
                                                           .Sx = fx + 20, .Sy = fy, .Text = "0.01,A", .Term = 1,
                                                           .Slant = 0}, false);
    else
      w->AddGeometricTolerance({.Color = 12, .Width = 1}, {.Fx = fx, .Fy = fy, .Px = fx - 6, .Py = fy - 5, .Sx = fx - 3,
                                                           .Sy = fy, .Text = "0.02", .Term = 9, .Slant = 0}, false);
  }

  // Surface marks on a line: the wave, one to four triangles, and the three finish forms,
  // above the line; one hanging below it and one on a slanted line.
  w->AddLine({0, 0, 1}, {.X1 = -64, .Y1 = -28, .X2 = 64, .Y2 = -28}, false);
  for (int k = 0; k <= 4; ++k) w->AddRoughnessSymbol({.Color = 9, .Width = 1},
                                                     {.MarkKind = k, .Px = static_cast<double>(-58 + k * 14), .Py = -20,
                                                      .X1 = -64, .Y1 = -28, .X2 = 64, .Y2 = -28}, false);
  f.SiageEdit.Text = J("研削");
  f.SiageLoEdit.Text = "0.8";
  f.SiageHiEdit.Text = "1.6";
  for (int k = 0; k <= 2; ++k) w->AddFinishSymbol({.Color = 9, .Width = 1},
                                                  {.MarkKind = k, .Px = static_cast<double>(14 + k * 16), .Py = -20,
                                                   .X1 = -64, .Y1 = -28, .X2 = 64, .Y2 = -28}, false);
  w->AddRoughnessSymbol({.Color = 9, .Width = 1}, {.MarkKind = 2, .Px = 0, .Py = -40, .X1 = -64, .Y1 = -28, .X2 = 64,
                                                   .Y2 = -28}, false);
  w->AddLine({0, 0, 1}, {.X1 = 40, .Y1 = -46, .X2 = 60, .Y2 = -36}, false);
  w->AddFinishSymbol({.Color = 9, .Width = 1}, {.MarkKind = 1, .Px = 48, .Py = -36, .X1 = 40, .Y1 = -46, .X2 = 60,
                                                .Y2 = -36}, false);

  // A leader note, arrows and balloons.
  w->AddArrowText({.Color = 13, .Width = 1}, {.Tx = -50, .Ty = -40, .Px = -60, .Py = -46, .Text = J("注記 NOTE"),
                                              .Term = 6, .Slant = 0}, false);
  w->AddArrow2Line({.Color = 13, .Width = 1}, {.Tx = -20, .Ty = -46, .Px = -35, .Py = -46, .Bx = -28, .By = -40,
                                               .Term = 7}, false);
  w->AddBalloon({.Color = 13, .Width = 1}, {.Cx = -10, .Cy = -40, .Px = -16, .Py = -46, .R = 4, .Text = "7", .Term = 1,
                                            .Slant = 0}, false);
  w->AddBalloon({.Color = 13, .Width = 1}, {.Cx = 14, .Cy = -42, .Px = 22, .Py = -46, .R = 5, .Text = "12,3", .Term = 9,
                                            .Slant = 1}, false);

  w->RedrawAll(true);
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  for (int32_t i = 0; i < w->ElementCount; ++i) EXPECT_EQ(w->Elements[i].Drawn, 1) << "element " << i;
  ExpectGolden(image, "annotations_notes_tolerances_marks.png");
  f.SiageEdit.Text.clear();
  f.SiageLoEdit.Text.clear();
  f.SiageHiEdit.Text.clear();
  f.KikaKousaButton.ImageIndex = 34;
}

}  // namespace
