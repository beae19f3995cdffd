// The preview panel's widget: it paints the panel into its picture at its size, zooms by the
// wheel notch, pans with the middle button and shows the cursor's coordinates as its hint.
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "exchange/qt/CADPanelWidget.h"
#include "support/TestEnv.h"

namespace {

class CadPanelWidgetTest : public pvtest::AppTest {};

TEST_F(CadPanelWidgetTest, PaintsZoomsPansAndHints) {
  CADPanelWidget w;
  w.resize(200, 150);
  w.show();
  QApplication::processEvents();
  w.Panel().AddCircle(0, 1, 0, 0, 10, 4, "0");
  w.AutoScale();
  ASSERT_EQ(w.Picture().size(), QSize(200, 150));
  int blue = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      if ((w.Picture().pixel(x, y) & 0xFFFFFF) == 0x0000FFu) ++blue;
  EXPECT_GT(blue, 50);

  const double scale = w.Panel().Scale;
  const QPointF at(100, 77);
  QWheelEvent wheel(at, w.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&w, &wheel);
  EXPECT_DOUBLE_EQ(w.Panel().Scale, scale * 1.5);

  const int32_t ox = w.Panel().OffsetX();
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(50, 50), w.mapToGlobal(QPointF(50, 50)), Qt::MiddleButton,
                   Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &down);
  QMouseEvent move(QEvent::MouseMove, QPointF(60, 50), w.mapToGlobal(QPointF(60, 50)), Qt::NoButton,
                   Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &move);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(60, 50), w.mapToGlobal(QPointF(60, 50)), Qt::MiddleButton,
                 Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &up);
  EXPECT_EQ(w.Panel().OffsetX(), ox + 10);
  EXPECT_FALSE(w.Panel().Panning());
  EXPECT_EQ(w.toolTip().left(1), "X");
}

}  // namespace
