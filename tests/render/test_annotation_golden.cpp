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
      w->AddGeometricTolerance(12, 1, fx + 8, fy, fx - 2, fy - 6, fx + 2, fy, "A", 6, 0, false);
    else if (c % 2)
      w->AddGeometricTolerance(12, 1, fx + 16, fy, fx + 22, fy - 5, fx + 20, fy, "0.01,A", 1, 0, false);
    else
      w->AddGeometricTolerance(12, 1, fx, fy, fx - 6, fy - 5, fx - 3, fy, "0.02", 9, 0, false);
  }

  // Surface marks on a line: the wave, one to four triangles, and the three finish forms,
  // above the line; one hanging below it and one on a slanted line.
  w->AddLine(0, 0, 1, -64, -28, 64, -28, false);
  for (int k = 0; k <= 4; ++k) w->AddRoughnessSymbol(9, 1, k, -58 + k * 14, -20, -64, -28, 64, -28, false);
  f.SiageEdit.Text = J("研削");
  f.SiageLoEdit.Text = "0.8";
  f.SiageHiEdit.Text = "1.6";
  for (int k = 0; k <= 2; ++k) w->AddFinishSymbol(9, 1, k, 14 + k * 16, -20, -64, -28, 64, -28, false);
  w->AddRoughnessSymbol(9, 1, 2, 0, -40, -64, -28, 64, -28, false);
  w->AddLine(0, 0, 1, 40, -46, 60, -36, false);
  w->AddFinishSymbol(9, 1, 1, 48, -36, 40, -46, 60, -36, false);

  // A leader note, arrows and balloons.
  w->AddArrowText(13, 1, -50, -40, -60, -46, J("注記 NOTE"), 6, 0, false);
  w->AddArrow2Line(13, 1, -20, -46, -35, -46, -28, -40, 7, false);
  w->AddBalloon(13, 1, -10, -40, -16, -46, 4, "7", 1, 0, false);
  w->AddBalloon(13, 1, 14, -42, 22, -46, 5, "12,3", 9, 1, false);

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
