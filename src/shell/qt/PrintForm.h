#pragma once
// The print preview window: shows the pages TPrintForm (render/PrintForm.h) built, lets the
// user choose copies, the printer settings and the zoom, print, and close. The window only
// shows the form's state and turns clicks and keys into the form's handlers.
//
// InstallPrintForm makes the one window at start, installs Qt's printing as the printer and
// gives the main window its ShowPrintForm, so that its three print commands open it.
#include <QDialog>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;
class TPrintForm;
class TPreviewArea;

class TPrintFormWindow : public QDialog {
 public:
  explicit TPrintFormWindow(TPrintForm& form, QWidget* parent = nullptr);

  // FormShow of the form (the preview is built again), then the window is brought up to date.
  void Prepare();
  // Prepare, then show modally until the form asks to close.
  int ShowModal();

  // The page shown (0-based) and the zoom the preview shows it at: screen pixels per device
  // unit of the sheet (0.1 mm).
  int CurrentPage() const { return page_; }
  void SetCurrentPage(int page);
  double ViewScale() const;

  QAction* Action(const char* name) const;  // "PrintItem", "AutoItem", "Copies3", "CloseItem", ...
  QListWidget* Thumbnails() const { return thumbs_; }
  QLabel* StatusPanel(int i) const { return status_[i]; }
  TPreviewArea* Preview() const { return area_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void Refresh();
  void RefreshThumbnails();
  void ApplyZoom();
  void Run(void (TPrintForm::*handler)());

  TPrintForm& form_;
  QMenu* copiesMenu_ = nullptr;
  QListWidget* thumbs_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  TPreviewArea* area_ = nullptr;
  QLabel* status_[4] = {nullptr, nullptr, nullptr, nullptr};
  int page_ = 0;
};

// The one print window of the run (null before InstallPrintForm).
TPrintFormWindow* PrintFormWindow();
// Creates the print window (its form's FormCreate), installs Qt's printing and the main
// window's ShowPrintForm. Safe to call again: later calls only re-install the hook.
void InstallPrintForm(QWidget* parent);
// Gives the main window a ShowPrintForm that makes the printer and the print window the first
// time a print command opens it (InstallPrintForm then), so that a start pays for neither.
void InstallPrintFormOnFirstUse(QWidget* parent);
