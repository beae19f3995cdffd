#include "docwindow/qt/MDIChildWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "docwindow/MDIChild.h"
#include "render/DrawHelpers.h"
#include "base/MainFormState.h"

namespace {

QColor QtColour(platform::Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

bool StillOpen(const TMainFormState& form, TMDIChild* child) {
  const auto& list = form.DocumentWindows;
  return child && std::find(list.begin(), list.end(), child) != list.end();
}

}  // namespace

MDIChildWidget::MDIChildWidget(TMDIChild* child, QWidget* parent) : QWidget(parent), child_(child) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  MakeImage(width(), height());
  canvas_.SetDamageHandler([this] { Repaint(); });
  if (!child_) return;
  form_ = &child_->Form();
  child_->SetWindowCanvas(&canvas_);
  child_->CursorClientPos = [this](int32_t& x, int32_t& y) {
    const QPoint p = mapFromGlobal(QCursor::pos());
    x = p.x();
    y = p.y();
    return true;
  };
  child_->RequestRepaint = [this] { Repaint(); };
  InstallInputHooks();
  child_->FormCreate(width(), height());
}

MDIChildWidget::~MDIChildWidget() {
  if (form_ && StillOpen(*form_, child_)) DetachChild();
}

void MDIChildWidget::DetachChild() {
  if (!child_) return;
  child_->SetWindowCanvas(nullptr);
  child_->CursorClientPos = nullptr;
  child_->RequestRepaint = nullptr;
  RemoveInputHooks();
  child_ = nullptr;
}

void MDIChildWidget::MakeImage(int width, int height) {
  QImage next(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  next.fill(QtColour(ColourOf(17)));
  if (!image_.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = next;
  canvas_.Attach(&image_);
}

void MDIChildWidget::Repaint() {
  if (!painting_) update();
}

void MDIChildWidget::Invalidate() {
  needsRedraw_ = true;
  update();
}

void MDIChildWidget::paintEvent(QPaintEvent* event) {
  painting_ = true;
  if (needsRedraw_ && child_) {
    needsRedraw_ = false;
    child_->FormPaint();
  }
  painting_ = false;
  QPainter p(this);
  p.drawImage(event->rect(), image_, event->rect());
  canvas_.ClearDamage();
}

void MDIChildWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  MakeImage(width(), height());
  if (child_) child_->FormResize(width(), height());
  Invalidate();
}

void MDIChildWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  subWindow_ = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (subWindow_) {
    connect(subWindow_, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
              const bool was = before.testFlag(Qt::WindowActive), is = now.testFlag(Qt::WindowActive);
              if (!was && is)
                Activated();
              else if (was && !is)
                Deactivated();
            });
  }
  if (child_) child_->FormShow();
  // The workspace may have made the window active while it was being shown, before the
  // connection above existed: it is activated now, or the panels would go on showing the
  // drawing that was in front before.
  if (subWindow_ && child_ && subWindow_->windowState().testFlag(Qt::WindowActive)) Activated();
}

void MDIChildWidget::Activated() {
  if (!child_) return;
  child_->Form().ActiveChild = child_;
  child_->FormActivate();
}

void MDIChildWidget::Deactivated() {
  if (child_) child_->FormDeactivate();
}

void MDIChildWidget::closeEvent(QCloseEvent* event) {
  if (!child_) {
    event->accept();
    return;
  }
  // Refused until the question says yes: an exception out of it (which the application shows
  // and goes on from) leaves the event as it is, and an event left accepted would close the
  // window and free its drawing unsaved.
  event->ignore();
  if (!child_->FormCloseQuery()) return;
  child_->FormClose();
  event->accept();
  // The main form frees the window logic once this event is over.
  TMDIChild* closing = child_;
  // The window may be gone when the timer fires: its main window is asked whether it still is.
  TMainFormState* form = &closing->Form();
  DetachChild();
  QTimer::singleShot(0, QCoreApplication::instance(), [form, closing] {
    if (StillOpen(*form, closing)) form->DestroyDocumentWindow(closing);
  });
}
