// The buttons' glyph pictures drawn by the start's other thread are the pictures the buttons
// draw themselves: the same pixels at every size and in every mode a button shows them.
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "shell/qt/GlyphIcons.h"

namespace {

QImage Image(const QIcon& icon, QSize size, QIcon::Mode mode, QIcon::State state) {
  return icon.pixmap(size, 1.0, mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

void ExpectSamePictures(const QIcon& drawnHere, const QIcon& taken, const std::string& name) {
  for (QSize size : {QSize(20, 20), QSize(16, 16), QSize(24, 24), QSize(40, 40)})
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
      for (QIcon::State state : {QIcon::Off, QIcon::On}) {
        const QImage a = Image(drawnHere, size, mode, state), b = Image(taken, size, mode, state);
        EXPECT_FALSE(a.isNull()) << name;
        EXPECT_EQ(a, b) << name << " at " << size.width() << " mode " << int(mode) << " state " << int(state);
      }
}

TEST(GlyphIcons, EveryButtonWithAGlyphHasOne) {
  ASSERT_FALSE(GlyphButtonNames().empty());
  for (const std::string& name : GlyphButtonNames()) EXPECT_NE(GlyphOf(name), nullptr) << name;
  EXPECT_EQ(GlyphOf("LineButton"), nullptr);
  EXPECT_EQ(GlyphOf(""), nullptr);
}

TEST(GlyphIcons, ThePicturesOfTheOtherThreadAreThePicturesDrawnHere) {
  // Drawn here first, before any thread drew them (the font's engine of this thread made by
  // these drawings, not by the other thread's).
  std::vector<std::pair<std::string, QIcon>> here;
  for (const std::string& name : GlyphButtonNames()) here.emplace_back(name, PaintGlyphIcon(GlyphOf(name)));
  const QIcon textPenHere = PaintTextPenIcon();
  StartGlyphPicturesInBackground();
  StartGlyphPicturesInBackground();  // a second start does nothing
  for (const auto& [name, icon] : here) ExpectSamePictures(icon, GlyphIcon(GlyphOf(name)), name);
  // The text pen's picture, written in another font than the glyphs, likewise.
  ExpectSamePictures(textPenHere, TextPenIcon(), "text pen");
  FinishGlyphPictures();
  // And an image drawn by yet another thread is the same image.
  for (const std::string& name : GlyphButtonNames()) {
    QImage there;
    std::thread other([&] { there = PaintGlyphImage(GlyphOf(name)); });
    other.join();
    EXPECT_EQ(there, PaintGlyphImage(GlyphOf(name))) << name;
    EXPECT_EQ(there.convertToFormat(QImage::Format_ARGB32),
              PaintGlyphIcon(GlyphOf(name)).pixmap(QSize(20, 20)).toImage().convertToFormat(QImage::Format_ARGB32))
        << name;
  }
  QImage textPenThere;
  std::thread other([&] { textPenThere = PaintTextPenImage(); });
  other.join();
  EXPECT_EQ(textPenThere, PaintTextPenImage());
  EXPECT_EQ(textPenThere.convertToFormat(QImage::Format_ARGB32),
            PaintTextPenIcon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32));
  // The picture has its letter: not only the frame.
  QImage frameOnly(16, 16, QImage::Format_ARGB32_Premultiplied);
  frameOnly.fill(Qt::transparent);
  {
    QPainter p(&frameOnly);
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 13, 13);
  }
  EXPECT_NE(textPenThere, frameOnly);
}

}  // namespace
