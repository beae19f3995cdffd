#pragma once
// The widgets of the CAM tabs over their logic (shell/CamTabs.cpp) and the grids' state
// (base/state/CamState.h): the CUT and MILL process grids with their Shift drags, the MILL
// information list, the post, material and work-height boxes, the A and D switches with
// their fields, the @-value boxes, and the tabs that SetCamMode shows and hides.
//
// InstallCamTabs builds them into the window's CutArea() and MillArea() (and beside the
// command-panel controls already there) and wires every CAM button to its TMainForm handler.
// The widgets carry their names as objectName (CutGrid, MillGrid, MillInfoGrid, AcodeCheck,
// cutVal0, ...), so tests and other parts find them with findChild.
#include <QTableWidget>

#include "shell/qt/RowDragGrid.h"

class TMainWindow;

// A process grid: 1 CutGrid (four columns 25, 120, 55, 30) or 2 MillGrid (25, 175, 30),
// column 0 fixed. A press goes to TMainForm::CamGridMouseDown; a Shift press on column 0
// starts a drag once the mouse moves a pixel, and the release over this grid drops it there
// (outside the rows as row -1). A drag from another control is refused on drop.
class TCamGridWidget : public TRowDragGrid {
  Q_OBJECT
 public:
  TCamGridWidget(int grid, QWidget* parent);
  int Grid() const { return grid_; }
  // Shows the state's rows and current row.
  void Sync();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  int grid_;
};

// Builds the CAM tabs' widgets into the window and wires the CAM buttons.
void InstallCamTabs(TMainWindow* window);
