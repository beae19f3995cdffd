// The application's style answers the tool bar extension icons from one copy: every picture
// of every answer is the base style's own, in both layout directions, with and without an
// option; every other standard icon is the base style's answer as asked.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/qt/IconCacheStyle.h"

namespace {

QImage Picture(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal) {
  return icon.pixmap(QSize(size, size), 1.0, mode, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}

void ExpectSamePictures(const QIcon& cached, const QIcon& base, const char* what) {
  EXPECT_EQ(cached.isNull(), base.isNull()) << what;
  EXPECT_EQ(cached.availableSizes(), base.availableSizes()) << what;
  for (int size : {8, 16, 24, 32, 48})
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
      EXPECT_EQ(Picture(cached, size, mode), Picture(base, size, mode)) << what << " at " << size << " mode " << mode;
}

TEST(IconCacheStyle, AnswersAsTheBaseStyleForEveryStandardIcon) {
  const QString key = QApplication::style()->name();
  std::unique_ptr<QStyle> base(QStyleFactory::create(key));
  ASSERT_NE(base, nullptr);
  TIconCacheStyle cached(QStyleFactory::create(key));
  QStyleOption option;
  option.direction = Qt::RightToLeft;
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    QApplication::setLayoutDirection(direction);
    for (int sp = QStyle::SP_TitleBarMenuButton; sp < QStyle::NStandardPixmap; ++sp) {
      const auto icon = QStyle::StandardPixmap(sp);
      const std::string what = "icon " + std::to_string(sp) + (direction == Qt::RightToLeft ? " rtl" : " ltr");
      // Asked twice: the second answer comes from the copy where there is one.
      for (int round = 0; round < 2; ++round) {
        ExpectSamePictures(cached.standardIcon(icon), base->standardIcon(icon), what.c_str());
        ExpectSamePictures(cached.standardIcon(icon, &option), base->standardIcon(icon, &option), what.c_str());
      }
    }
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}


QImage Painted(const QIcon& icon, QSize canvas, QRect rect, QIcon::Mode mode) {
  QImage image(canvas, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, rect, Qt::AlignCenter, mode, QIcon::Off);
  painter.end();
  return image;
}

// The extension icons are read when first needed: painted on a painter, measured, copied, or
// still held after the style has gone, they are the base style's pictures all the same.
TEST(IconCacheStyle, ExtensionIconsReadLaterAreTheBaseStylesPictures) {
  const QString key = QApplication::style()->name();
  std::unique_ptr<QStyle> base(QStyleFactory::create(key));
  ASSERT_NE(base, nullptr);
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (QStyle::StandardPixmap sp : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
      const std::string what = std::to_string(sp) + (direction == Qt::RightToLeft ? " rtl" : " ltr");
      QStyleOption option;
      option.direction = direction;
      const QIcon expected = base->standardIcon(sp, &option);
      QIcon painted, measured, copied, kept;
      {
        auto cached = std::make_unique<TIconCacheStyle>(QStyleFactory::create(key));
        painted = cached->standardIcon(sp, &option);
        measured = cached->standardIcon(sp, &option);
        QIcon original = cached->standardIcon(sp, &option);
        copied = original;
        copied.detach();
        kept = cached->standardIcon(sp, &option);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
          for (const QRect& rect : {QRect(0, 0, 16, 16), QRect(3, 2, 24, 12), QRect(0, 0, 40, 40)})
            EXPECT_EQ(Painted(painted, QSize(48, 48), rect, mode), Painted(expected, QSize(48, 48), rect, mode)) << what;
        for (int size : {8, 12, 16, 32, 64})
          EXPECT_EQ(measured.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size))) << what;
        EXPECT_FALSE(kept.isNull()) << what;
      }  // the style goes; what it handed out stays whole
      ExpectSamePictures(copied, expected, what.c_str());
      ExpectSamePictures(kept, expected, what.c_str());
    }
  }
}

}  // namespace
