// Screen capture: the window's picture in 16 colours to the clipboard, a bitmap or a JPEG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "commands/edit/ScreenCapture.h"
#include "edit_fixture.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/RasterCanvas.h"
#include "support/TestEnv.h"

using pvtest::J;
using pvtest::Ui;

namespace {

// Drives command 6180 with two screen corners and checks where the resulting picture goes. The
// window draws to an in-memory raster of uniform blue, and the output dialog and the clipboard are
// replaced by lambdas that read choice and mono and fill clipboard. A test sets those members and
// queues its file and box answers first, then calls Capture, because the second corner runs the
// whole command. Files are written to a temporary folder and judged by their header bytes.
class ScreenCaptureTest : public pvtest::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    pixels.assign(size_t(kW) * kH, 0xFF0000FFu);  // blue, as the raster canvas keeps it (0xAARRGGBB)
    // The canvas works on the memory of pixels, so that vector must not be resized while the
    // canvas is in use. The last argument is the row length in bytes, four per pixel.
    canvas.emplace(pixels.data(), kW, kH, kW * 4);
    saved = w->WindowCanvas;
    w->WindowCanvas = &*canvas;
    // Takes the place of the output dialog. In the tests 102 leads to a bitmap, 103 to a JPEG, and
    // the default 104 to the clipboard alone.
    CaptureServices().Choose = [this](const std::string&, const std::string&, const std::string (&)[4],
                                      const std::string&, bool& checked) {
      checked = mono;
      return choice;
    };
    CaptureServices().ToClipboard = [this](const platform::Picture& p) { clipboard = p; };
  }
  void TearDown() override {
    // The window must let go of the canvas before the fixture destroys it, and the lambdas must go
    // too because they hold this.
    w->WindowCanvas = saved;
    CaptureServices() = {};
    EditTest::TearDown();
  }
  // The two corners in world coordinates, 40 by 30 pixels apart on screen.
  void Capture() {
    Start(6180);
    double x0, y0;
    w->ScreenToWorld(100, 100, x0, y0);
    double x1, y1;
    w->ScreenToWorld(140, 130, x1, y1);
    Point(x0, y0, kEvFreePoint);
    Point(x1, y1, kEvFreePoint);
  }
  std::string TempPath(const std::string& name) {
    // The folder is made on first use and then kept, so all names within one test share it.
    if (dir.empty()) dir = pvtest::MakeTempDir("capture");
    return dir + "/" + name;
  }
  std::string Read(const std::string& path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
  }
  static constexpr int32_t kW = 400, kH = 300;
  std::vector<uint32_t> pixels;
  std::optional<platform::RasterCanvas> canvas;
  platform::Canvas* saved = nullptr;
  int choice = 104;
  bool mono = false;
  std::optional<platform::Picture> clipboard;
  std::string dir;
};

TEST_F(ScreenCaptureTest, CancelLeavesTheColourPictureOnTheClipboard) {
  Capture();
  ASSERT_TRUE(clipboard.has_value());
  EXPECT_GT(clipboard->width, 0);
  EXPECT_GT(clipboard->height, 0);
  EXPECT_EQ(clipboard->pixels[0], 0xFF0000FFu);
  EXPECT_EQ(MainForm().CommandStep, 1);
}

TEST_F(ScreenCaptureTest, BitmapsAndJpegFilesWithTheOverwriteQuestion) {
  const std::string bmp = TempPath("capture.bmp");
  choice = 102;
  Ui().fileAnswers.push_back(bmp);
  Capture();
  std::string bytes = Read(bmp);
  // 54 bytes are the 14-byte file header and the 40-byte info header of a bitmap. Byte 28 holds
  // the bits per pixel, 4 for 16 colours, and the width starts at byte 18.
  ASSERT_GE(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(bytes[28], 4);
  int32_t width;
  std::memcpy(&width, bytes.data() + 18, 4);
  EXPECT_EQ(width, clipboard->width);

  // Existing file, No: nothing written, the picture still goes to the clipboard.
  mono = true;
  // Emptied so that the check below proves this run filled it, not the one before.
  clipboard.reset();
  Ui().fileAnswers.push_back(bmp);
  Ui().boxAnswers.push_back(platform::MsgResult::No);
  Capture();
  EXPECT_EQ(Read(bmp)[28], 4);
  ASSERT_TRUE(clipboard.has_value());
  EXPECT_EQ(clipboard->pixels[0], 0xFF000000u);  // blue is dark: black in black and white
  Ui().fileAnswers.push_back(bmp);
  Ui().boxAnswers.push_back(platform::MsgResult::Yes);
  Capture();
  // The same path went from 4 bits to 1, so Yes really replaced the file.
  EXPECT_EQ(Read(bmp)[28], 1);

  const std::string jpg = TempPath("capture.jpg");
  choice = 103;
  Ui().fileAnswers.push_back(jpg);
  Capture();
  bytes = Read(jpg);
  // A JPEG stream begins with the bytes FF D8.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(uint8_t(bytes[0]), 0xFF);
  EXPECT_EQ(uint8_t(bytes[1]), 0xD8);
}

TEST_F(ScreenCaptureTest, AFileThatCannotBeWrittenIsNamedInAnErrorBox) {
  choice = 102;
  const std::string bad = TempPath("no-such-folder/capture.bmp");
  Ui().fileAnswers.push_back(bad);
  Capture();
  ASSERT_FALSE(Ui().boxes.empty());
  EXPECT_NE(Ui().boxes.back().text.find(bad), std::string::npos);
}

TEST_F(ScreenCaptureTest, AZeroPixelRectangleBeepsAndStaysAtTheSecondCorner) {
  Start(6180);
  double x0, y0, x1, y1;
  w->ScreenToWorld(100, 100, x0, y0);
  // Both corners share x = 100, so the rectangle is 0 pixels wide although it is 60 high.
  w->ScreenToWorld(100, 160, x1, y1);
  Point(x0, y0, kEvFreePoint);
  const int beeps = Ui().beeps;
  Point(x1, y1, kEvFreePoint);
  EXPECT_EQ(Ui().beeps, beeps + 1);
  // Still at step 2: the first corner is kept and only the second has to be given again.
  EXPECT_EQ(MainForm().CommandStep, 2);
  EXPECT_FALSE(clipboard.has_value());
}

}  // namespace
