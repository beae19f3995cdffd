// A fixture page on real sheets: rendered into an image at one pixel per 0.1 mm and compared
// with the reference picture in tests/data/golden/, and printed to a PDF file through Qt's
// printing, which pdftoppm turns back into a picture of the same size that must show the
// same drawing.
//
// PELVORO_UPDATE_GOLDEN=1 writes the reference picture anew; PELVORO_PRINT_OUTPUT=<folder>
// keeps the PDF, its picture and the rendered image there for a look.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/qt/QtPrinter.h"
#include "platform/qt/SheetImageCanvas.h"
#include "print_fixture.h"

using pvtest::J;
using pvtest::Wk8Writer;

namespace {

constexpr double kPi = 3.141592653589793;

class PrintOutputTest : public pvtest::PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ConfigDlg().Font = J("IPAゴシック");
    BuildFixture();
  }

  // An A4 landscape page: a title frame with its title block, lines of every line type and
  // width, circles, arcs, an ellipse, a curve, a hatch, texts and a picture.
  void BuildFixture() {
    tgPage& page = view.Pages[0];
    page.Paper = 4;
    page.Direction = 0;
    page.DrawScale = 1;
    page.DimScale = 1;
    page.OriginX = 0;
    page.OriginY = 0;
    page.TitleFrame = "A4Y.WK8";
    Wk8Writer w;
    w.Line(10, 10, 287, 10, 0, 2).Line(287, 10, 287, 200, 0, 2).Line(287, 200, 10, 200, 0, 2).Line(10, 200, 10, 10, 0, 2);
    w.Line(187, 10, 187, 40).Line(187, 40, 287, 40).Line(187, 25, 287, 25).Line(227, 10, 227, 40);
    w.Text(190, 29, 0, 6, J("部品図"), J("IPA明朝")).Text(230, 29, 0, 5, "PV-0001").Text(190, 14, 0, 4, J("尺度 1:1"));
    w.Point(10, 10).Circle(20, 190, 4).Arc(277, 190, 5, 0, kPi / 2);
    w.Save("A4Y.WK8");

    for (int lt = 0; lt <= 5; ++lt)
      view.AddLine({lt % 16, lt, 1 + lt % 3}, {.X1 = 20, .Y1 = static_cast<double>(180 - lt * 8), .X2 = 120,
                                               .Y2 = static_cast<double>(180 - lt * 8)}, false);
    view.AddCircle({1, 0, 2}, {.Cx = 160, .Cy = 150, .R = 25}, false);
    view.AddCircle({3, 1, 1}, {.Cx = 160, .Cy = 150, .R = 15}, false);
    view.AddArc({4, 0, 3}, {.Cx = 230, .Cy = 150, .R = 30, .Start = 0.3, .End = 2.6}, false);
    view.AddEllipse({5, 3, 1}, {.Cx = 230, .Cy = 100, .Rotation = 0.4, .Major = 60, .Minor = 25, .Start = 0,
                                .End = 2 * kPi}, false);
    const tgDPoint pts[5] = {{20, 60}, {45, 95}, {70, 55}, {95, 90}, {120, 60}};
    view.AddSpline({9, 0, 2}, {.Points = pts, .Count = 5, .Closed = false}, false);
    tgP2Array hatch;
    for (int i = 0; i < 8; ++i) hatch.push_back({130.0 + i * 5, 50, 140.0 + i * 5, 70});
    view.AddHatch({15, 0, 1}, {.Segments = hatch}, false);
    view.AddText({.Color = 12}, {.X = 20, .Y = 40, .Angle = 0, .Height = 5, .Text = J("印刷テスト Print 1:1"), .Font = "",
                                 .Slant = 0}, false);
    view.AddText({.Color = 8}, {.X = 140, .Y = 30, .Angle = kPi / 6, .Height = 4, .Text = "ROTATED", .Font = "",
                                .Slant = 1}, false);
    view.AddMultiText({.Color = 2}, {.X = 20, .Y = 30, .Angle = 0, .Height = 3.5, .Text = J("一行目\r\nLINE 2\r\n右寄せ"),
                                     .Font = "", .Align = 2, .Slant = false}, false);
    view.AddLine({0, 6, 1}, {.X1 = 0, .Y1 = 0, .X2 = 297, .Y2 = 210}, false);  // a construction line: never printed

    // A small picture written by the test.
    const std::string dir = pvtest::MakeTempDir("pictures");
    QImage pic(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) pic.setPixel(x, y, qRgb(x * 6, y * 8, 160));
    picture = dir + "/pattern.bmp";
    pic.save(QString::fromStdString(picture), "BMP");
    view.AddPicture({.X1 = 150, .Y1 = 170, .X2 = 190, .Y2 = 200, .Dpi = 96, .PixelWidth = 40, .PixelHeight = 30,
                     .Path = picture}, false);
  }

  // The page as the print form builds it in mode 1.
  const TPrintPreview::TPage& Render() {
    form.SetPrintMode(1);
    form.FormShow();
    return form.PrintPreview.Pages.at(0);
  }

  static std::string OutputFolder() {
    const char* keep = std::getenv("PELVORO_PRINT_OUTPUT");
    if (keep && *keep) {
      std::filesystem::create_directories(keep);
      return keep;
    }
    return pvtest::MakeTempDir("print-output");
  }

  std::string picture;
};

bool Ink(QRgb c) { return qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200; }

// Share of the ink pixels of `a` that have ink in `b` within `reach` pixels.
double InkCovered(const QImage& a, const QImage& b, int reach) {
  int64_t ink = 0, covered = 0;
  for (int y = 0; y < a.height(); y += 2) {
    const QRgb* row = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    for (int x = 0; x < a.width(); x += 2) {
      if (!Ink(row[x])) continue;
      ++ink;
      bool found = false;
      for (int dy = -reach; dy <= reach && !found; ++dy)
        for (int dx = -reach; dx <= reach && !found; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < b.width() && yy < b.height() && Ink(b.pixel(xx, yy))) found = true;
        }
      covered += found;
    }
  }
  return ink ? double(covered) / double(ink) : 0.0;
}

TEST_F(PrintOutputTest, PageImageMatchesItsReferencePicture) {
  const TPrintPreview::TPage& page = Render();
  ASSERT_EQ(page.Width, 2970);
  ASSERT_EQ(page.Height, 2100);
  const QImage image = platform::RenderSheetImage(*page.Sheet).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.width(), 2970);
  const std::string golden = std::string(PELVORO_TEST_DATA) + "/golden/print_page_a4.png";
  image.save(QString::fromStdString(OutputFolder() + "/print_page_a4.png"));
  const char* update = std::getenv("PELVORO_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::string(PELVORO_TEST_DATA) + "/golden");
    ASSERT_TRUE(image.save(QString::fromStdString(golden)));
  }
  QImage ref(QString::fromStdString(golden));
  ASSERT_FALSE(ref.isNull()) << "missing reference picture " << golden;
  ref = ref.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(ref.size(), image.size());
  // Lines and shapes come from the program's own rasteriser and match to the pixel; texts
  // are rendered by the font engine, which may differ by a few pixels between machines.
  int64_t differ = 0;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(ref.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) differ += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
  }
  EXPECT_LT(double(differ) / (double(image.width()) * image.height()), 0.002) << differ << " pixels differ";
  // What must be there: the frame's corner, the picture's first pixel, nothing of the
  // construction line in the sheet's middle.
  EXPECT_TRUE(Ink(image.pixel(100, 2000)));
  EXPECT_FALSE(Ink(image.pixel(1490, 1055)));
  const QRgb corner = image.pixel(1502, 102);  // the picture's top-left pixel, stretched
  EXPECT_LT(qRed(corner), 12);
  EXPECT_LT(qGreen(corner), 12);
  EXPECT_NEAR(qBlue(corner), 160, 12);
}

TEST_F(PrintOutputTest, PdfThroughQtPrintingShowsTheSamePage) {
  const TPrintPreview::TPage& page = Render();
  const std::string out = OutputFolder();
  const std::string pdf = out + "/print_page_a4.pdf";
  std::filesystem::remove(pdf);
  platform::QtPrinter qt;
  ASSERT_TRUE(qt.PrintToPdf(pdf, "Pelvoro( fixture )", form.PrintPreview.Sheets()));
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  // Nothing is left beside the file.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(out)) entries += e.path().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(entries, 0);

  const QString tool = QStandardPaths::findExecutable("pdftoppm");
  if (tool.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed (poppler-utils)";
  // 254 dots per inch: one pixel per 0.1 mm, the sheet's own unit.
  const std::string base = out + "/print_page_a4_pdf";
  QProcess p;
  p.start(tool, {"-r", "254", "-png", "-singlefile", QString::fromStdString(pdf), QString::fromStdString(base)});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QImage fromPdf(QString::fromStdString(base + ".png"));
  ASSERT_FALSE(fromPdf.isNull());
  fromPdf = fromPdf.convertToFormat(QImage::Format_RGB32);
  // The PDF's page is in points: its size in pixels may round up by one.
  EXPECT_NEAR(fromPdf.width(), page.Width, 1);
  EXPECT_NEAR(fromPdf.height(), page.Height, 1);
  const QImage image = platform::RenderSheetImage(*page.Sheet).convertToFormat(QImage::Format_RGB32);
  // The same drawing in the same places: nearly every ink pixel of either picture has ink
  // near it in the other (texts are shaped by different engines).
  EXPECT_GT(InkCovered(image, fromPdf, 3), 0.95);
  EXPECT_GT(InkCovered(fromPdf, image, 3), 0.95);
  EXPECT_TRUE(Ink(fromPdf.pixel(100, 2000)));
  EXPECT_FALSE(Ink(fromPdf.pixel(1490, 1055)));
}

TEST_F(PrintOutputTest, EachSheetOfAJobKeepsItsPaper) {
  // Two sheets of different papers in one PDF: pdftoppm sees an A4 landscape and an A3
  // portrait page.
  view.AddPage("");
  view.Pages[1].Paper = 3;
  view.Pages[1].Direction = 1;
  form.SetPrintMode(2);
  form.FormShow();
  ASSERT_EQ(form.PrintPreview.PageCount(), 2);
  const std::string out = OutputFolder();
  const std::string pdf = out + "/two_papers.pdf";
  platform::QtPrinter qt;
  ASSERT_TRUE(qt.PrintToPdf(pdf, "two", form.PrintPreview.Sheets()));
  const QString tool = QStandardPaths::findExecutable("pdftoppm");
  if (tool.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed (poppler-utils)";
  for (int n : {1, 2}) {
    QProcess p;
    const std::string base = out + "/two_papers_" + std::to_string(n);
    p.start(tool, {"-r", "25.4", "-png", "-singlefile", "-f", QString::number(n), "-l", QString::number(n),
                   QString::fromStdString(pdf), QString::fromStdString(base)});
    ASSERT_TRUE(p.waitForFinished(60000));
    QImage img(QString::fromStdString(base + ".png"));
    ASSERT_FALSE(img.isNull());
    // One pixel per millimetre.
    EXPECT_NEAR(img.width(), 297, 1);
    EXPECT_NEAR(img.height(), n == 1 ? 210 : 420, 1);
  }
  // A PDF that cannot be written is a failure, and leaves nothing behind.
  EXPECT_FALSE(qt.PrintToPdf(out + "/no/such/folder/x.pdf", "x", form.PrintPreview.Sheets()));
}

}  // namespace
