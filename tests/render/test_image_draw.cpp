// Image elements on the screen: the picture stretched into its rectangle and framed, the
// erase, the rubber-band frame, and what shows when the picture cannot be read.
//
// After a deliberate change of the drawing, approve the new picture with
//   PELVORO_UPDATE_GOLDEN=1 tests/test_render --gtest_filter='ImageDraw.*'
#include <QDir>
#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/qt/QImageCanvas.h"
#include "redraw_fixture.h"
#include "support/PictureFiles.h"
#include "support/Golden.h"

namespace {

using pvtest::ExpectGolden;

using pvtest::RedrawTest;



const std::vector<uint32_t> k4x2 = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                    0x000000, 0x808080, 0xFFFF00, 0x00FFFF};

class ImageDraw : public RedrawTest {
 protected:
  void SetUp() override {
    RedrawTest::SetUp();
    dir_ = pvtest::MakeTempDir("imagedraw");
    bmp_ = dir_ + "/four.bmp";
    ASSERT_TRUE(platform::WriteFileAtomically(bmp_, pvtest::Bmp24(4, 2, k4x2)));
  }
  std::string dir_, bmp_;
};

TEST_F(ImageDraw, AFourByTwoBitmapStretched) {
  QImage image(160, 100, QImage::Format_RGB32);
  image.fill(Qt::black);
  platform::QImageCanvas canvas(&image);
  w->SetWindowCanvas(&canvas);
  w->SizeClientArea(160, 100);
  w->Zoom = 1.0;
  w->SetDrawPen(26, 0, 1);
  // 30 x 15 mm: 107 x 54 pixels for the 4 x 2 picture, blended where its pixels meet
  EXPECT_TRUE(w->DrawImageElement(-15, -7.5, 15, 7.5, 4, 2, bmp_));
  ExpectGolden(image, "image_stretched_4x2.png");
}

TEST_F(ImageDraw, TheSourceAreaIsTheStoredPixelSize) {
  w->SetDrawPen(26, 0, 1);
  EXPECT_TRUE(w->DrawImageElement(0, 0, 10, 5, 4, 2, bmp_));
  const auto calls = w->canvas.Of("StretchPixels");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], 4);
  EXPECT_EQ(calls[0].args[1], 2);
  EXPECT_GT(calls[0].args[4], 30);  // 10 mm wide
  EXPECT_EQ(w->canvas.Count("LineTo") + static_cast<int>(w->canvas.Of("Polyline").size()) > 0, true);
  w->canvas.Clear();
  EXPECT_TRUE(w->DrawImageElement(0, 0, 10, 5, 640, 480, bmp_));
  EXPECT_EQ(w->canvas.Of("StretchPixels")[0].args[0], 640);
}

TEST_F(ImageDraw, AMissingFileShowsItsPathInRed) {
  w->SetDrawPen(26, 0, 1);
  EXPECT_TRUE(w->DrawImageElement(0, 0, 20, 10, 4, 2, dir_ + "/gone.jpeg"));
  EXPECT_EQ(w->PenColour, 1);
  EXPECT_EQ(w->canvas.Count("StretchPixels"), 0);
  // the path, character by character, in red
  std::string shown;
  for (const auto& c : w->canvas.Of("TextOut")) {
    shown += c.text;
    EXPECT_EQ(c.fontColour, 0x0000FFu);
  }
  EXPECT_NE(shown.find("gone.jpeg"), std::string::npos) << shown;
}

TEST_F(ImageDraw, OtherTypesEraseRubberBandsAndFarRectangles) {
  w->SetDrawPen(26, 0, 1);
  // another type: framed, not read
  EXPECT_FALSE(w->DrawImageElement(0, 0, 20, 10, 4, 2, dir_ + "/p.png"));
  EXPECT_EQ(w->canvas.Count("StretchPixels"), 0);
  // erasing fills the rectangle with the background and reports nothing shown
  w->canvas.Clear();
  w->SetDrawPen(17, 0, 1);
  EXPECT_FALSE(w->DrawImageElement(0, 0, 20, 10, 4, 2, bmp_));
  EXPECT_EQ(w->canvas.Count("FillRect"), 1);
  EXPECT_EQ(w->canvas.Count("StretchPixels"), 0);
  // a rubber band draws the frame only
  w->canvas.Clear();
  w->SetDrawPen(22, 0, 1);
  w->DrawCanvas->SetPenMode(platform::PenMode::NotXor);
  EXPECT_TRUE(w->DrawImageElement(0, 0, 20, 10, 4, 2, bmp_));
  EXPECT_EQ(w->canvas.Count("StretchPixels"), 0);
  w->DrawCanvas->SetPenMode(platform::PenMode::Copy);
  // wholly beyond one edge of the window: not even read
  w->canvas.Clear();
  w->SetDrawPen(26, 0, 1);
  EXPECT_FALSE(w->DrawImageElement(5000, 0, 5020, 10, 4, 2, bmp_));
  EXPECT_TRUE(w->canvas.Drawing().empty());
}

TEST_F(ImageDraw, AJpegPictureIsDrawn) {
  const std::string jpeg = dir_ + "/photo.jpeg";
  ASSERT_TRUE(platform::WriteFileAtomically(jpeg, pvtest::Jpeg(16, 8, std::vector<uint32_t>(128, 0x3060C0))));
  w->SetDrawPen(26, 0, 1);
  EXPECT_TRUE(w->DrawImageElement(0, 0, 20, 10, 16, 8, jpeg));
  const auto calls = w->canvas.Of("StretchPixels");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[6], 16);  // the decoded picture's own size
  EXPECT_EQ(calls[0].args[7], 8);
  EXPECT_EQ(w->PenColour, 26);
}

TEST_F(ImageDraw, AnImageElementIsDrawnByTheRedraw) {
  const int32_t i = w->AddPicture({.X1 = 0, .Y1 = 0, .X2 = 20, .Y2 = 10, .Dpi = 96, .PixelWidth = 4, .PixelHeight = 2,
                                   .Path = bmp_});
  ASSERT_GE(i, 0);
  EXPECT_EQ(w->Elements[i].Drawn, 1);
  EXPECT_EQ(w->canvas.Count("StretchPixels"), 1);
}

}  // namespace
