#include "shell/qt/Loupe.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TLoupe::TLoupe(QWidget* source) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
                                  source_(source), timer_(new QTimer(this)) {
  setObjectName("sMagnifier");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(180, 180);
  connect(timer_, &QTimer::timeout, this, &TLoupe::Follow);
  timer_->start(60);
  Follow();
}

void TLoupe::Follow() {
  const QPoint c = QCursor::pos();
  const int w = width() / factor_, h = height() / factor_;
  QPixmap pm;
  if (QScreen* screen = QGuiApplication::screenAt(c)) {
    const QPoint local = c - screen->geometry().topLeft();
    pm = screen->grabWindow(0, local.x() - w / 2, local.y() - h / 2, w, h);
  }
  if (pm.isNull() && source_) {
    // The screen cannot be read here: magnify our own main window instead.
    const QPoint in = source_->mapFromGlobal(c);
    pm = source_->grab(QRect(in.x() - w / 2, in.y() - h / 2, w, h));
  }
  shot_ = pm;
  // Stay clear of the cursor so that the loupe never shows itself.
  move(c + QPoint(24, 24));
  update();
}

void TLoupe::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!shot_.isNull()) p.drawPixmap(rect(), shot_);
  p.setPen(QPen(Qt::red, 1));
  p.drawLine(width() / 2, height() / 2 - 6, width() / 2, height() / 2 + 6);
  p.drawLine(width() / 2 - 6, height() / 2, width() / 2 + 6, height() / 2);
  p.setPen(QPen(Qt::darkGray, 2));
  p.drawRect(rect().adjusted(1, 1, -1, -1));
}

void TLoupe::mousePressEvent(QMouseEvent*) { close(); }

void TLoupe::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) close();
}
