// The application's style answers the tool bar extension icons from one copy: every picture
// of every answer is the base style's own, in both layout directions, with and without an
// option; every other standard icon is the base style's answer as asked.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
