// LazyIcon: a tool button's picture painted when first shown looks exactly as the picture
// painted at once, and a layout's questions do not paint it.
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <string>

#include "shell/qt/LazyIcon.h"

namespace {

// Paints the sample picture used for both icons. The diagonal and the off-centre red block make a
// shift, a flip or a wrong scale show up in a pixel comparison.
QIcon Painted(QSize size) {
  QPixmap pm(size);
  // A new pixmap has undefined contents, so without this fill two paintings could differ by
  // chance.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(QColor(0, 0, 96), 2));
  p.drawLine(1, 1, size.width() - 2, size.height() - 2);
  p.fillRect(QRect(2, size.height() / 2, 4, 3), QColor(200, 30, 40));
  return QIcon(pm);
}

// The fixed ratio of 1.0 keeps the screen's scaling out of the result, and the common format
// leaves only pixels to compare.
QImage Image(const QIcon& icon, QSize size, QIcon::Mode mode) {
  return icon.pixmap(size, 1.0, mode, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}

// `made` is the size the picture is painted at, `asked` the size requested from the icon
// afterwards.
struct Case {
  QSize made, asked;
};

class LazyIconCase : public testing::TestWithParam<Case> {};

TEST_P(LazyIconCase, AnswersAndPaintsAsTheIconPaintedAtOnce) {
  const Case c = GetParam();
  int calls = 0;
  const QIcon eager = Painted(c.made);
  // The painter captures locals by reference; that holds because `lazy` and its copy are declared
  // later and so die first.
  const QIcon lazy = LazyIcon(c.made, [&] {
    ++calls;
    return Painted(c.made);
  });
  // What a layout asks, before anything is shown.
  EXPECT_FALSE(lazy.isNull());
  // An icon shrinks to fit but isn't enlarged: 28x16 asked at 14x14 answers 14x8, and 16x16 asked
  // at 24x24 stays 16x16.
  EXPECT_EQ(lazy.actualSize(c.asked), eager.actualSize(c.asked));
  EXPECT_EQ(lazy.actualSize(c.asked, QIcon::Disabled), eager.actualSize(c.asked, QIcon::Disabled));
  EXPECT_EQ(lazy.availableSizes(), eager.availableSizes());
  EXPECT_EQ(lazy.availableSizes(QIcon::Disabled), eager.availableSizes(QIcon::Disabled));
  EXPECT_EQ(calls, 0) << "not painted until shown";
  // Shown: the same pixels, enabled and greyed out, from a copy too.
  const QIcon copy = lazy;
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
    EXPECT_EQ(Image(lazy, c.asked, mode), Image(eager, c.asked, mode)) << int(mode);
    EXPECT_EQ(Image(copy, c.asked, mode), Image(eager, c.asked, mode)) << int(mode);
  }
  // The 6 extra pixels leave a 3-pixel white border around the icon, so painting outside the
  // rectangle would be noticed.
  QImage a(c.asked + QSize(6, 6), QImage::Format_ARGB32), b = a;
  a.fill(Qt::white);
  b.fill(Qt::white);
  {
    QPainter pa(&a), pb(&b);
    lazy.paint(&pa, QRect(QPoint(3, 3), c.asked));
    eager.paint(&pb, QRect(QPoint(3, 3), c.asked));
  }
  EXPECT_EQ(a, b);
  // Four modes on two icons plus one direct paint are nine uses, yet the painter ran once.
  EXPECT_EQ(calls, 1) << "painted once, for the copies too";
}

INSTANTIATE_TEST_SUITE_P(Sizes, LazyIconCase,
                         testing::Values(Case{{20, 20}, {20, 20}}, Case{{28, 16}, {28, 16}}, Case{{16, 16}, {24, 24}},
                                         Case{{28, 16}, {14, 14}}),
                         [](const auto& info) {
                           // Test names must be unique and free of punctuation, so the sizes are
                           // spelled out, as in Made16x16Asked24x24.
                           const Case& c = info.param;
                           return "Made" + std::to_string(c.made.width()) + "x" + std::to_string(c.made.height()) +
                                  "Asked" + std::to_string(c.asked.width()) + "x" + std::to_string(c.asked.height());
                         });

}  // namespace
