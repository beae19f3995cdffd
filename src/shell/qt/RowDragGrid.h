#pragma once
// A grid whose rows the user drags with the mouse, as the page, layer and process grids do:
// a press the grid's logic arms (a Shift press on a row) becomes a drag once the mouse has
// moved a pixel, shown by the move cursor; the release ends it and the grid drops the row.
#include <QCursor>
#include <QMouseEvent>
#include <QTableWidget>

class TRowDragGrid : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;
  bool Dragging() const { return dragActive_; }

 protected:
  // The row under a point of the viewport (and its column), -1 off the rows.
  int RowAt(const QPoint& pos, int* column = nullptr) const {
    const QModelIndex at = indexAt(pos);
    if (column) *column = at.isValid() ? at.column() : -1;
    return at.isValid() ? at.row() : -1;
  }
  // After the logic has taken a press: whether it may start a drag.
  void ArmDrag(const QMouseEvent* e, bool armed) {
    dragActive_ = false;
    dragArmed_ = armed;
    pressPos_ = e->position().toPoint();
  }
  void DisarmDrag() { dragArmed_ = false; }
  // At a release: whether a drag ends here (the cursor is restored).
  bool EndDrag() {
    const bool dragged = dragActive_;
    dragArmed_ = dragActive_ = false;
    if (dragged) viewport()->setCursor(QCursor());
    return dragged;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (dragArmed_ && !dragActive_ && (e->position().toPoint() - pressPos_).manhattanLength() >= 1) {
      dragActive_ = true;
      viewport()->setCursor(Qt::DragMoveCursor);
    }
    e->accept();
  }

 private:
  bool dragArmed_ = false;
  bool dragActive_ = false;
  QPoint pressPos_;
};
