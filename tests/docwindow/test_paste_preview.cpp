// The paste preview (rubber band kind 22) shows the clipboard's notes, arrows, balloons,
// tolerance frames and surface marks: rendered to an image it matches, pixel for pixel, the
// same annotations drawn by their drawers at the paste point, and it leaves the document's
// texts as they were.
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "docwindow/ClipboardCommands.h"
#include "document/Clipboard.h"
#include "platform/Paths.h"
#include "platform/qt/QImageCanvas.h"
#include "test_dispatcher_fixture.h"
#include "support/Golden.h"

using pvtest::J;

namespace {

using pvtest::ExpectGolden;

constexpr int kWidth = 480, kHeight = 360;

constexpr double kPasteX = 12.5, kPasteY = -7.25;

class PastePreviewTest : public pvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::remove(platform::FsPath(ClipboardPath()).c_str());
    TMainFormState& f = MainForm();
    f.KikaKousaButton.ImageIndex = 21;
    f.SiageEdit.Text = J("研削");
    f.SiageLoEdit.Text = "0.8";
    f.SiageHiEdit.Text = "1.6";
  }
  void TearDown() override {
    TMainFormState& f = MainForm();
    f.KikaKousaButton.ImageIndex = 34;
    f.SiageEdit.Text.clear();
    f.SiageLoEdit.Text.clear();
    f.SiageHiEdit.Text.clear();
    std::remove(platform::FsPath(ClipboardPath()).c_str());
    EngineTest::TearDown();
  }

  // The annotations of the clipboard, moved by (dx, dy): every kind the preview shows beside
  // lines, arcs, symbols, dimensions, texts and images, each in its own line width.
  static void AddAnnotations(TDocument& d, double dx, double dy) {
    d.AddArrowText(13, 1, -50 + dx, 30 + dy, -60 + dx, 24 + dy, J("注記 NOTE"), 6, 0, false);
    d.AddArrow1Line(13, 2, -30 + dx, 30 + dy, -40 + dx, 24 + dy, 1, false);
    d.AddArrow2Line(13, 1, -10 + dx, 24 + dy, -25 + dx, 24 + dy, -18 + dx, 30 + dy, 7, false);
    d.AddArrow3Line(13, 1, 10 + dx, 30 + dy, 0 + dx, 20 + dy, 5 + dx, 26 + dy, 10 + dx, 26 + dy, 9, false);
    d.AddBalloon(13, 1, 30 + dx, 26 + dy, 22 + dx, 20 + dy, 5, "12,3", 9, 1, false);
    d.AddGeometricTolerance(12, 1, -40 + dx, 0 + dy, -50 + dx, -6 + dy, -44 + dx, 0 + dy, "0.01,A", 1, 0, false);
    d.AddLine(0, 0, 1, -60 + dx, -25 + dy, 40 + dx, -25 + dy, false);
    d.AddRoughnessSymbol(9, 1, 3, -40 + dx, -18 + dy, -60 + dx, -25 + dy, 40 + dx, -25 + dy, false);
    d.AddFinishSymbol(9, 1, 2, 0 + dx, -18 + dy, -60 + dx, -25 + dy, 40 + dx, -25 + dy, false);
  }

  // A window drawing on `image`, as large as the image.
  static void Attach(TMDIChild& window, QImage& image, platform::QImageCanvas& canvas) {
    image.fill(Qt::black);
    window.SetWindowCanvas(&canvas);
    window.SizeClientArea(kWidth, kHeight);
    window.Zoom = 1.5;
  }
};

TEST_F(PastePreviewTest, AnnotationsShowAsTheirDrawersDrawThemAtThePastePoint) {
  TDocument src;
  AddAnnotations(src, 0, 0);
  for (int32_t i = 0; i < src.ElementCount; ++i) src.Elements[size_t(i)].Trap = 1;
  ASSERT_TRUE(WriteClipboard(src, 0, 0, false));

  // The preview, as the paste draws it at the cursor.
  QImage preview(kWidth, kHeight, QImage::Format_RGB32);
  platform::QImageCanvas previewCanvas(&preview);
  Attach(*w, preview, previewCanvas);
  w->AddString("kept");
  const int32_t strings = w->StringCount;
  ASSERT_TRUE(StartPastePreview());
  RubberBandPaste(w.get(), kPasteX, kPasteY, 0x42);
  EXPECT_EQ(w->RubberBandKind, 22);
  EXPECT_EQ(w->StringCount, strings);
  EXPECT_EQ(w->ElementString(strings - 1), "kept");

  // The same annotations as elements at the paste point, each exploded by its drawer and
  // drawn in the rubber-band colour with its own line type and width.
  QImage expected(kWidth, kHeight, QImage::Format_RGB32);
  platform::QImageCanvas expectedCanvas(&expected);
  TMDIChild reference;
  Attach(reference, expected, expectedCanvas);
  AddAnnotations(reference, kPasteX, kPasteY);
  reference.DrawCanvas->SetPenMode(platform::PenMode::NotXor);
  for (int32_t i = 0; i < reference.ElementCount; ++i) {
    const tgDrawBase& e = reference.Elements[size_t(i)];
    reference.SetDrawPen(22, e.LineType, e.Width);
    if (e.Kind == kLine) {
      reference.DrawWorldLine(e.D(0), e.D(1), e.D(2), e.D(3));
      continue;
    }
    reference.AnnotationToDisplayList(i);
    ASSERT_GT(reference.DisplayCount(), 0) << "kind " << int(e.Kind);
    reference.DrawDisplayList();
  }
  reference.DrawCanvas->SetPenMode(platform::PenMode::Copy);

  int differ = 0, lit = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      differ += (preview.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
      lit += (preview.pixel(x, y) & 0xFFFFFF) != 0;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(lit, 500);
  ExpectGolden(preview, "paste_preview_annotations.png");

  // Erased, the preview leaves nothing behind.
  RubberBandPaste(w.get(), 0, 0, 0x20);
  int left = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) left += (preview.pixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_EQ(left, 0);
  w->SetWindowCanvas(nullptr);
  reference.SetWindowCanvas(nullptr);
}

// Each annotation kind on its own shows something.
TEST_F(PastePreviewTest, EveryAnnotationKindIsShown) {
  TDocument all;
  AddAnnotations(all, 0, 0);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  platform::QImageCanvas canvas(&image);
  for (int32_t k = 0; k < all.ElementCount; ++k) {
    TDocument src;
    AddAnnotations(src, 0, 0);
    src.Elements[size_t(k)].Trap = 1;
    ASSERT_TRUE(WriteClipboard(src, 0, 0, false));
    Attach(*w, image, canvas);
    ASSERT_TRUE(StartPastePreview());
    RubberBandPaste(w.get(), 0, 0, 0x42);
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) lit += (image.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 20) << "kind " << int(all.Elements[size_t(k)].Kind);
    RubberBandPaste(w.get(), 0, 0, 0x20);
  }
  w->SetWindowCanvas(nullptr);
}

}  // namespace
