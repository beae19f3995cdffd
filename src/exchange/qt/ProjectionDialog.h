#pragma once
// The projection tool window: turns the view of the current page's view layers in steps of
// 10 degrees, chooses the division angle of circles and arcs and the sweep lines, shows the
// projection in a preview panel at every change, and on OK copies it into a new page of the
// active drawing. The view it was left with is kept for the next showing.
#include <QDialog>
#include <functional>

#include "exchange/Projection.h"

class CADPanelWidget;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSlider;
class QStatusBar;
class TMDIChild;

class TProjectionDlg : public QDialog {
 public:
  // `active` answers the active document window (null when none is open).
  explicit TProjectionDlg(std::function<TMDIChild*()> active, QWidget* parent = nullptr);

  // Handlers, public so that tests can drive the form as a user does.
  void FormShow();
  void TrackBarChange(int axis, int position);
  void ArcDivAnglClick(int item);
  void ShowSweepCheckClick();
  void OkBtnClick();
  // Rebuilds the preview from the active drawing; shows what the run had to say.
  void ProjectDrawing();

  const TProjectionView& View() const { return view_; }
  CADPanelWidget& Panel() { return *panel_; }
  QSlider* TrackBar(int axis) { return bars_[axis]; }
  QLineEdit* AngleEdit(int axis) { return edits_[axis]; }
  QString StatusText() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::function<TMDIChild*()> active_;
  TProjectionView view_;
  bool created_ = false;  // no run before the form is complete
  QSlider* bars_[3] = {};
  QLineEdit* edits_[3] = {};
  QButtonGroup* division_ = nullptr;
  QCheckBox* sweep_ = nullptr;
  QCheckBox* arcSweep_ = nullptr;
  CADPanelWidget* panel_ = nullptr;
  QStatusBar* status_ = nullptr;
};
