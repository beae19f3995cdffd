#pragma once
// The widgets of the main window's page tab over the page panel's logic (shell/PagePanel.h):
// the page information panel, the page and layer tool bars, the two grids with their lamps,
// Shift-drag and popup menus, and the playback's timer.
//
// InstallPagePanel builds them into the main window's PageArea() once the window exists; the
// controls carry their names as objectName (PageGrid, LayerGrid, PageAddButton,
// PageInsertItem, ...), so tests and other parts find them with findChild.
#include <QTableWidget>

#include "shell/qt/RowDragGrid.h"

class TMainWindow;
class TPagePanel;

// A page or layer grid: two columns (index with its lamp, name), rows 21 pixels high; the
// selected row is the one the state names. Any mouse button on a cell goes to the logic; a
// Shift-press on column 0 starts a drag once the mouse moves, dropped on a row of this grid.
class TLampGrid : public TRowDragGrid {
  Q_OBJECT
 public:
  TLampGrid(bool pages, QWidget* parent);
  bool IsPageGrid() const { return pages_; }
  // The grid the other drag goes to (its twin); a drop there is refused.
  void SetTwin(TLampGrid* twin) { twin_ = twin; }
  // Shows the state's rows, selected row and cursor.
  void Sync();
  // The lamp image of a row (2 current, 1 visible, 0 hidden, -1 none).
  int Lamp(int row) const;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  bool pages_;
  TLampGrid* twin_ = nullptr;
};

// The 16 x 16 lamp pictures drawn over column 0: 0 hidden (grey), 1 visible (green),
// 2 current (red).
QPixmap LampPixmap(int image);

// Builds the page tab into the window and wires it to PagePanel().
void InstallPagePanel(TMainWindow* window);
