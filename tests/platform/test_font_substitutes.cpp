// Faces this system lacks are drawn with installed ones: the table, and what the Qt image
// canvas actually renders with a mapped face.
#include <QImage>
#include <string>

#include "platform/FontSubstitutes.h"
#include "platform/qt/QImageCanvas.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

TEST(FontSubstitutes, MapsTheJapaneseFacesToInstalledOnes) {
  struct Case {
    std::string face, installed;
  } cases[] = {
      {J("ＭＳ ゴシック"), "IPAGothic"},  {J("ＭＳ Ｐゴシック"), "IPAPGothic"}, {J("ＭＳ 明朝"), "IPAMincho"},
      {J("ＭＳ Ｐ明朝"), "IPAPMincho"},   {J("MS Gothic"), "IPAGothic"},     {"ms pmincho", "IPAPMincho"},
      {J("ＭＳゴシック"), "IPAGothic"},   {J("@ＭＳ 明朝"), "IPAMincho"},     {J("MS　ゴシック"), "IPAGothic"},
      {J("ｍｓ ｐゴシック"), "IPAPGothic"},  // full-width lower-case letters
  };
  for (const Case& c : cases) EXPECT_EQ(platform::InstalledFace(c.face), c.installed) << c.face;
  // Anything else comes back as it is.
  EXPECT_EQ(platform::InstalledFace("DejaVu Sans"), "DejaVu Sans");
  EXPECT_EQ(platform::InstalledFace(J("ＭＳ ゴシック体")), J("ＭＳ ゴシック体"));
  EXPECT_EQ(platform::InstalledFace(""), "");
}

// A text rendered into a fresh image with a face.
QImage Render(const std::string& face, const std::string& text, int escapement = 0, int x = 10) {
  QImage img(160, 80, QImage::Format_RGB32);
  img.fill(Qt::white);
  platform::QImageCanvas c(&img);
  platform::FontSpec f;
  f.face = face;
  f.height = 32;
  f.escapement = escapement;
  c.SetFont(f);
  c.SetFontColour(0x000000);
  c.SetTextAlign(platform::HAlign::Left, platform::VAlign::Bottom);
  c.TextOut(x, 60, text);
  return img;
}

int InkPixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return n;
}

TEST(FontSubstitutes, QImageCanvasDrawsMappedFaces) {
  const std::string text = J("日本語");
  const QImage gothic = Render(J("ＭＳ ゴシック"), text);
  const QImage mincho = Render(J("ＭＳ 明朝"), text);
  EXPECT_EQ(gothic, Render("IPAGothic", text));
  EXPECT_EQ(mincho, Render("IPAMincho", text));
  EXPECT_NE(gothic, mincho);
  EXPECT_GT(InkPixels(gothic), 100);
  // Turned texts render too, and differently from upright ones.
  // Turned up, the text's cells lie left of the reference point.
  const QImage turned = Render(J("ＭＳ ゴシック"), "AB", 900, 60);
  EXPECT_GT(InkPixels(turned), 20);
  EXPECT_NE(turned, Render(J("ＭＳ ゴシック"), "AB", 0));
}

}  // namespace
