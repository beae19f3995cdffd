#include "shell/qt/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QImage ProgramIconImage(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / 64.0, size / 64.0);
  // The sheet.
  QLinearGradient sheet(0, 0, 0, 64);
  sheet.setColorAt(0, QColor(34, 92, 170));
  sheet.setColorAt(1, QColor(18, 52, 110));
  p.setPen(Qt::NoPen);
  p.setBrush(sheet);
  p.drawRoundedRect(QRectF(3, 3, 58, 58), 9, 9);
  // A fine grid.
  p.setPen(QPen(QColor(255, 255, 255, 40), 0.6));
  for (int i = 11; i < 60; i += 8) {
    p.drawLine(QPointF(i, 6), QPointF(i, 58));
    p.drawLine(QPointF(6, i), QPointF(58, i));
  }
  // The set square.
  QPainterPath tri;
  tri.moveTo(12, 52);
  tri.lineTo(12, 14);
  tri.lineTo(46, 52);
  tri.closeSubpath();
  QPainterPath hole;
  hole.moveTo(18, 46);
  hole.lineTo(18, 29);
  hole.lineTo(33, 46);
  hole.closeSubpath();
  p.setPen(QPen(QColor(255, 255, 255), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawPath(tri.subtracted(hole));
  // The circle with its centre mark.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 196, 64), 2.6));
  p.drawEllipse(QPointF(42, 23), 11, 11);
  p.setPen(QPen(QColor(255, 196, 64), 1.2));
  p.drawLine(QPointF(38, 23), QPointF(46, 23));
  p.drawLine(QPointF(42, 19), QPointF(42, 27));
  // A dimension line under the square, with its arrow heads.
  p.setPen(QPen(QColor(255, 120, 110), 1.6));
  p.drawLine(QPointF(13, 57), QPointF(45, 57));
  p.setBrush(QColor(255, 120, 110));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({QPointF(12, 57), QPointF(16, 55.4), QPointF(16, 58.6)}));
  p.drawPolygon(QPolygonF({QPointF(46, 57), QPointF(42, 55.4), QPointF(42, 58.6)}));
  return img;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int s : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(ProgramIconImage(s)));
  return icon;
}
