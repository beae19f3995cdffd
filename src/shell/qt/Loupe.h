#pragma once
// TLoupe: the screen magnifier of the loupe button. A small window that follows the mouse
// and shows the area around it enlarged; a click or Esc closes it.
#include <QWidget>

class QTimer;

class TLoupe : public QWidget {
  Q_OBJECT
 public:
  // `source`: the window magnified when the screen itself cannot be read (Wayland, offscreen).
  explicit TLoupe(QWidget* source);
  int Factor() const { return factor_; }
  // Takes a new picture around the cursor and moves next to it.
  void Follow();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QWidget* source_;
  QTimer* timer_;
  QPixmap shot_;
  int factor_ = 3;
};
