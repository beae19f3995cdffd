#include "exchange/qt/CADPanelWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "docwindow/ReportBoxes.h"
#include "exchange/DxfReader.h"
#include "platform/Cp932.h"
#include "base/MessageTable.h"

namespace {

TCADPanel::Button ButtonOf(Qt::MouseButton b) {
  if (b == Qt::MiddleButton) return TCADPanel::Button::Middle;
  if (b == Qt::RightButton) return TCADPanel::Button::Right;
  return TCADPanel::Button::Left;
}

}  // namespace

CADPanelWidget::CADPanelWidget(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  image_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  canvas_.Attach(&image_);
  panel_.AttachCanvas(&canvas_);
  panel_.SetSize(width(), height());
  menu_ = new QMenu(this);
  QAction* item = menu_->addAction(QString::fromStdString(platform::Cp932ToUtf8(LookupMessage(kMsgPanelAutoScale))));
  item->setObjectName("PopUpMenuItem0");
  connect(item, &QAction::triggered, this, [this] { AutoScale(); });
}

CADPanelWidget::~CADPanelWidget() = default;

void CADPanelWidget::AutoScale() {
  panel_.AutoScale();
  ShowPanelReport();
  update();
}

void CADPanelWidget::resizeEvent(QResizeEvent*) {
  image_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  canvas_.Attach(&image_);
  panel_.SetSize(width(), height());
  panel_.Paint();
}

void CADPanelWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void CADPanelWidget::mousePressEvent(QMouseEvent* e) {
  if (!panel_.MouseAction) return;
  if (e->button() == Qt::MiddleButton) setCursor(Qt::SizeAllCursor);
  panel_.MouseDown(ButtonOf(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
}

void CADPanelWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!panel_.MouseAction) return;
  const bool panning = panel_.Panning();
  panel_.MouseMove(e->position().toPoint().x(), e->position().toPoint().y());
  setToolTip(QString::fromStdString(panel_.Hint()));
  if (panning) update();
}

void CADPanelWidget::mouseReleaseEvent(QMouseEvent* e) {
  panel_.MouseUp(ButtonOf(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
  if (e->button() == Qt::MiddleButton) unsetCursor();
}

// The panel says what it refused (a zoom beyond its limits, a full store) in its report:
// the widget plays it after the event and empties it.
void CADPanelWidget::ShowPanelReport() {
  if (panel_.Report.Empty()) return;
  const TReport said = std::move(panel_.Report);
  panel_.Report = {};
  ShowReport(said, {});
}

void CADPanelWidget::wheelEvent(QWheelEvent* e) {
  const QPoint at = e->position().toPoint();
  const bool handled = panel_.MouseWheel(e->angleDelta().y(), at.x(), at.y());
  ShowPanelReport();
  if (handled) {
    update();
    e->accept();
  } else {
    e->ignore();
  }
}

void CADPanelWidget::contextMenuEvent(QContextMenuEvent* e) { menu_->exec(e->globalPos()); }
