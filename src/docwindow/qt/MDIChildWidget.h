#pragma once
// MDIChildWidget: the Qt widget of a document window, placed by the main window inside a
// QMdiSubWindow. It owns the window's picture, a persistent image of the client size that
// the window logic (TMDIChild) draws on at any moment through a QImageCanvas (rubber bands in
// not-XOR mode need the pixels beneath), and copies it to the screen when painted. Resizing,
// activation and closing are handed to TMDIChild.
#include <QImage>
#include <QWidget>

#include "platform/qt/QImageCanvas.h"

class TMDIChild;
class TMainFormState;
class QMdiSubWindow;

class MDIChildWidget : public QWidget {
  Q_OBJECT

 public:
  // The widget shows `child` (owned by the main form) and makes its image the window's canvas;
  // FormCreate runs at once.
  explicit MDIChildWidget(TMDIChild* child, QWidget* parent = nullptr);
  ~MDIChildWidget() override;

  TMDIChild* Child() const { return child_; }
  const QImage& Image() const { return image_; }
  platform::QImageCanvas& Canvas() { return canvas_; }
  // Has the next paint redraw the whole window (as a resize does).
  void Invalidate();
  // Lets go of the window logic before it is destroyed; the widget then shows its last image.
  void DetachChild();

 public slots:
  void Activated();
  void Deactivated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  // ---------------------------------------------------------------- mouse, wheel and keys
  // Forwarded to TMDIChild by the input code of the window (its overrides go here).
  // (docwindow/qt/MDIChildWidgetInput.cpp)
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  // Connects the window logic's requests (focus, input method, help) to this widget, and
  // takes them back; the cursor follows the window's CursorId after every event.
  void InstallInputHooks();
  void RemoveInputHooks();
  void SyncCursor();

 private:
  void MakeImage(int width, int height);
  void Repaint();

  TMDIChild* child_;
  // The main window the window logic belongs to: asked whether the logic still lives.
  TMainFormState* form_ = nullptr;
  QImage image_;
  platform::QImageCanvas canvas_;
  QMdiSubWindow* subWindow_ = nullptr;
  bool needsRedraw_ = true;
  bool painting_ = false;
  bool shownOnce_ = false;
};
