// Until the first paint is done the drawing engine keeps one helper thread: what it paints then
// is what it paints with all of them, and afterwards the pool has all of them again.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "shell/qt/FirstPaintPool.h"

namespace {

// Fills large enough to be split among the helpers, as a window's first paint has them.
QImage Painted(QImage::Format format) {
  QImage image(1440, 900, format);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.fillRect(QRect(0, 0, 1440, 900), QColor(160, 160, 160));
  p.fillRect(QRect(60, 85, 1065, 690), QColor(0, 0, 96, 128));
  QLinearGradient g(0, 0, 0, 900);
  g.setColorAt(0, Qt::white);
  g.setColorAt(1, QColor(20, 40, 60));
  p.fillRect(QRect(1130, 85, 310, 700), g);
  p.end();
  return image;
}

TEST(FirstPaintPool, WithOneHelperTheFillsAreTheSameAndTheHelpersComeBack) {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int helpers = pool->maxThreadCount();
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    const QImage withAll = Painted(format);
    QImage withOne;
    {
      TFirstPaintPool held;
      EXPECT_EQ(pool->maxThreadCount(), 1);
      withOne = Painted(format);
      held.Release();
      EXPECT_EQ(pool->maxThreadCount(), helpers);
      held.Release();  // once only
      EXPECT_EQ(pool->maxThreadCount(), helpers);
    }
    EXPECT_EQ(withOne, withAll) << int(format);
    // Let go without Release: the helpers come back all the same.
    { TFirstPaintPool held; }
    EXPECT_EQ(pool->maxThreadCount(), helpers);
  }
}

}  // namespace
