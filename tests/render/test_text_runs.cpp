// A text handed to the canvas in one call (Canvas::TextRuns) against one TextOut per run: the
// same calls recorded, and the same pixels painted directly and by the bands, over texts of
// single-byte, double-byte and mixed characters, empty ones, multi-line ones, turned ones, in
// every face and size the text drawing tests use, opaque and transparent.
#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/BandedCanvas.h"
#include "platform/qt/QImageCanvas.h"
#include "render/TextDraw.h"
#include "same_calls.h"
#include "view_fixture.h"

using pvtest::J;
using pvtest::TestView;
using pvtest::ViewTest;

namespace {

constexpr double kPi = 3.141592653589793;

struct Flag {
  bool saved = textdraw::RunsAtOnce;
  ~Flag() { textdraw::RunsAtOnce = saved; }
};

// Draws every text of the table in turn on the view's drawing canvas.
void DrawAll(TestView& v) {
  const std::string texts[] = {"",
                               "A",
                               "AB",
                               "ABCDEF",
                               "ABCDEFG",
                               "A-A 12.5 x 45",
                               J("日本"),
                               J("部品図"),
                               J("部品図面の注記"),
                               J("日本") + "ABCDE",
                               "M6" + J("ねじ") + " x 4" + J("箇所"),
                               std::string("ABCDEFG") + char(0x82),  // a lead byte at the very end
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};
  const std::string faces[] = {"", J("ＭＳ ゴシック"), J("ＭＳ 明朝")};
  const double heights[] = {3.9 / TDocView::PixelsPerMm, 4.0 / TDocView::PixelsPerMm, 3.2, 3.3, 4.0, 5.0,
                            300.0 / TDocView::PixelsPerMm};
  const double angles[] = {0.0, kPi / 6, kPi / 3, -kPi / 2, kPi, 5.0};
  int i = 0;
  for (const std::string& text : texts)
    for (const std::string& face : faces)
      for (const double h : heights) {
        ++i;
        const double a = angles[i % 6];
        const bool slant = i % 3 == 0;
        v.PenColour = i % 5 == 0 ? 17 : i % 16;
        const double x = -100 + (i * 37) % 200, y = -70 + (i * 53) % 140;
        v.DrawTextElement(x, y, a, h, text, face, slant);
        v.DrawWorldText(x + 3, y - 5, angles[(i + 1) % 6], h, text, slant);
        if (h < 10) {
          const std::string lines = text + "\r\n" + J("材質") + " SS400\r\n\r\n" + text + "ABCDEFGH";
          v.DrawMultiTextElement(x - 20, y + 30, 0.0, h, lines, face, 14, 4, i % 3, slant);
        }
      }
}

class TextRunsTest : public ViewTest {};

TEST_F(TextRunsTest, SameCallsRecorded) {
  Flag keep;
  std::vector<platform::RecordingCanvas::Call> calls[2];
  for (int at = 0; at < 2; ++at) {
    textdraw::RunsAtOnce = at == 1;
    TestView v;  // each from the same state
    v.SetDrawPen(0, 0, 1);
    v.canvas.Clear();
    DrawAll(v);
    calls[at] = v.canvas.calls;
  }
  ASSERT_GT(calls[0].size(), 1000u);
  pvtest::ExpectSameCalls(calls[0], calls[1]);
}

TEST_F(TextRunsTest, SamePixelsDirectlyAndByBands) {
  Flag keep;
  TestView v;
  v.SetDrawPen(0, 0, 1);
  const int width = 800, height = 600;
  // [runs at once][banded]
  QImage images[2][2];
  for (int at = 0; at < 2; ++at)
    for (int banded = 0; banded < 2; ++banded) {
      SCOPED_TRACE(at * 2 + banded);
      textdraw::RunsAtOnce = at == 1;
      QImage& img = images[at][banded];
      img = QImage(width, height, QImage::Format_RGB32);
      img.fill(Qt::white);
      platform::QImageCanvas canvas(&img);
      canvas.SetBandCount(banded ? 2 : 1);
      platform::Canvas* front = &canvas;
      if (banded) {
        front = canvas.BandedFront();
        ASSERT_NE(front, nullptr);
        ASSERT_NE(dynamic_cast<platform::BandedCanvas*>(front), nullptr);
      }
      v.SetWindowCanvas(front);
      v.SetDrawPen(0, 0, 1);
      DrawAll(v);
      front->Flush();
      v.SetWindowCanvas(&v.canvas);
    }
  QImage blank(width, height, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_FALSE(images[0][0] == blank) << "something is painted";
  EXPECT_TRUE(images[0][0] == images[1][0]);
  EXPECT_TRUE(images[0][1] == images[1][1]);
  EXPECT_TRUE(images[0][0] == images[1][1]);
}

}  // namespace
