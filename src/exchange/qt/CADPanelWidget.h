#pragma once
// The preview panel as a Qt widget: a thin shell over TCADPanel that keeps the picture in an
// image of its size, hands size, mouse and wheel to the panel, shows the hint as its tool tip
// and offers the popup item "AutoScale(&A)". Everything the panel does lives in TCADPanel.
#include <QImage>
#include <QWidget>

#include "exchange/CADPanel.h"
#include "platform/qt/QImageCanvas.h"

class QMenu;

class CADPanelWidget : public QWidget {
  Q_OBJECT
 public:
  explicit CADPanelWidget(QWidget* parent = nullptr);
  ~CADPanelWidget() override;

  TCADPanel& Panel() { return panel_; }
  // The painted picture (what GetCanvas paints into).
  const QImage& Picture() const { return image_; }
  // Fits and paints at once, then shows it.
  void AutoScale();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void ShowPanelReport();
  TCADPanel panel_;
  QImage image_;
  platform::QImageCanvas canvas_;
  QMenu* menu_ = nullptr;
};
