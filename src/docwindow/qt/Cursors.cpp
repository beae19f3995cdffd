#include "docwindow/qt/Cursors.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

QCursor Make(int number) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  // A white halo under a black cross-hair keeps it visible on any background.
  for (int pass = 0; pass < 2; ++pass) {
    p.setPen(QPen(pass == 0 ? Qt::white : Qt::black, pass == 0 ? 3 : 1));
    p.drawLine(0, 15, 12, 15);
    p.drawLine(18, 15, 31, 15);
    p.drawLine(15, 0, 15, 12);
    p.drawLine(15, 18, 15, 31);
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  const QRect mark(20, 20, 9, 9);
  switch (number) {
    case 1: p.drawLine(20, 24, 28, 24); p.drawLine(25, 21, 28, 24); p.drawLine(25, 27, 28, 24); break;  // next
    case 2: p.drawRect(20, 20, 8, 10); break;                                                         // page
    case 3: p.drawLine(20, 28, 28, 28); p.drawLine(24, 20, 24, 28); break;                            // vertical
    case 4: p.drawLine(20, 20, 28, 28); p.drawLine(28, 20, 20, 28); break;                            // cross
    case 5: p.drawLine(20, 28, 28, 20); p.fillRect(26, 20, 3, 3, Qt::black); break;                   // side
    case 6: p.drawLine(20, 28, 28, 20); p.drawEllipse(22, 22, 4, 4); break;                           // on
    case 7: p.drawLine(20, 24, 28, 24); p.drawLine(24, 21, 24, 27); break;                            // centre
    case 8: p.drawEllipse(mark); p.drawPoint(24, 24); break;                                         // arc centre
    case 9: p.drawArc(mark, 0, 180 * 16); p.drawLine(24, 20, 24, 23); break;                          // pole
    case 12: p.drawText(mark.adjusted(0, -2, 2, 2), Qt::AlignCenter, "?"); break;                     // answer
    case 13: p.drawRect(20, 20, 8, 10); p.drawLine(22, 24, 26, 24); break;                            // page settings
    default: return QCursor(Qt::ArrowCursor);
  }
  return QCursor(pm, 15, 15);
}

}  // namespace

QCursor ProgramCursor(int number) {
  static QHash<int, QCursor> cache;
  auto it = cache.find(number);
  if (it == cache.end()) it = cache.insert(number, Make(number));
  return *it;
}
