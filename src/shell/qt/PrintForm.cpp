/*
 * Shows the print preview as a modal dialog over the TPrintForm logic, and installs the hook
 * through which the main form opens it. Menu actions run a handler of the form, after which
 * Refresh copies captions, visibility and status texts back into the widgets. The sheet and its
 * thumbnails are drawn by replaying each page's recording at a scale. For each showing the hook
 * sets the print mode and document first, then ShowModal calls Prepare, which runs FormShow before
 * anything is drawn.
 */
#include "shell/qt/PrintForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "docwindow/MDIChild.h"
#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtText.h"
#include "render/PrintForm.h"
#include "shell/MainForm.h"

using platform::ToQ;

// The page being previewed, drawn from its recording at the window's zoom on white paper.
class TPreviewArea : public QWidget {
 public:
  explicit TPreviewArea(QWidget* parent) : QWidget(parent) {
    setObjectName("PrintPreview");
    setAutoFillBackground(false);
  }
  // Sets what is shown and sizes the widget to the scaled page plus a margin on each side. A page
  // 2970 wide at scale 0.5 gives 1485 + 16 = 1501 pixels. Without a page, one pixel plus margins
  // remains.
  void Show(const TPrintPreview::TPage* page, double scale) {
    page_ = page;
    scale_ = scale;
    // The cached picture belongs to one page and scale, so it is dropped with either.
    cache_ = QPixmap();
    const int w = page ? std::max(1, int(std::ceil(page->Width * scale))) : 1;
    const int h = page ? std::max(1, int(std::ceil(page->Height * scale))) : 1;
    setFixedSize(w + 2 * kMargin, h + 2 * kMargin);
    update();
  }
  double Scale() const { return scale_; }
  const TPrintPreview::TPage* Page() const { return page_; }
  static constexpr int kMargin = 8;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (!page_ || !page_->Sheet) return;
    // The recording is replayed once per Show. Scrolling and uncovering the window then only copy
    // the finished picture.
    if (cache_.isNull()) {
      const int w = width() - 2 * kMargin, h = height() - 2 * kMargin;
      cache_ = QPixmap(w, h);
      cache_.fill(Qt::white);
      QPainter pp(&cache_);
      pp.setRenderHint(QPainter::Antialiasing, true);
      pp.setRenderHint(QPainter::TextAntialiasing, true);
      pp.scale(scale_, scale_);
      platform::QPainterCanvas canvas(&pp, page_->Width, page_->Height, 10.0);
      canvas.SetHairlineMinimum(true);
      page_->Sheet->Replay(canvas);
    }
    p.drawPixmap(kMargin, kMargin, cache_);
    p.setPen(Qt::black);
    // The outline lies one pixel outside the sheet, so it covers none of the page.
    p.drawRect(kMargin - 1, kMargin - 1, cache_.width() + 1, cache_.height() + 1);
  }

 private:
  // Points into the form's page list and is not owned. When that list changes, Show must be called
  // again before the next paint; ApplyZoom does this.
  const TPrintPreview::TPage* page_ = nullptr;
  double scale_ = 1.0;
  QPixmap cache_;
};

namespace {

QPointer<TPrintFormWindow> g_window;  // gone with its parent

// Fits the page into a square of box pixels by the tighter side. For 2100 x 2970 in 150 the height
// decides, 150 / 2970 = 0.0505, giving a width of 106. The lower limits of 1 keep an empty page
// from dividing by zero or giving a null image.
QImage Thumbnail(const TPrintPreview::TPage& page, int box) {
  const double scale = std::min(double(box) / std::max(1, page.Width), double(box) / std::max(1, page.Height));
  QImage img(std::max(1, int(page.Width * scale)), std::max(1, int(page.Height * scale)), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(scale, scale);
  platform::QPainterCanvas canvas(&p, page.Width, page.Height, 10.0);
  canvas.SetHairlineMinimum(true);
  if (page.Sheet) page.Sheet->Replay(canvas);
  // The frame is measured in image pixels, so the page's scale has to be taken off first.
  p.resetTransform();
  p.setPen(QColor(96, 96, 96));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, img.width() - 1, img.height() - 1);  // white paper shows on the white list
  p.end();
  return img;
}

}  // namespace

TPrintFormWindow::TPrintFormWindow(TPrintForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName("PrintForm");
  setModal(true);
  resize(624, 463);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  auto* bar = new QMenuBar(this);
  top->setMenuBar(bar);
  auto* middle = new QHBoxLayout;
  thumbs_ = new QListWidget(this);
  thumbs_->setObjectName("ThumbnailPreview");
  thumbs_->setViewMode(QListView::IconMode);
  thumbs_->setFlow(QListView::TopToBottom);
  thumbs_->setIconSize(QSize(150, 150));
  thumbs_->setFixedWidth(185);
  thumbs_->setMovement(QListView::Static);
  connect(thumbs_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Selecting the page already shown is ignored, which stops the list and SetCurrentPage from
    // answering each other.
    if (row >= 0 && row != page_) SetCurrentPage(row);
  });
  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  area_ = new TPreviewArea(scroll_);
  scroll_->setWidget(area_);
  // The filter reads both scroll_ and area_, so it is installed once both exist.
  scroll_->viewport()->installEventFilter(this);
  middle->addWidget(thumbs_);
  middle->addWidget(scroll_, 1);
  top->addLayout(middle, 1);
  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar");
  status->setSizeGripEnabled(false);
  status->setToolTip(ToQ(platform::Utf8ToCp932("現在のプリンターの状態")));
  const int widths[4] = {200, 150, 50, 50};
  for (int i = 0; i < 4; ++i) {
    status_[i] = new QLabel(this);
    status_[i]->setMinimumWidth(widths[i]);
    if (i == 2) status_[i]->setAlignment(Qt::AlignCenter);
    status->addWidget(status_[i], i == 3 ? 1 : 0);
  }
  top->addWidget(status);
  BuildMenu();
  // The form can ask to close before the dialog is open. Then nothing is done here, and ShowModal
  // sees CloseRequested instead.
  form_.OnClose = [this] {
    if (isVisible()) done(QDialog::Accepted);
  };
  // Comes last because it finds the actions by name and writes to the status labels, so the menu
  // and labels must be there.
  Refresh();
}

// Creates the actions with names but without texts; Refresh fills in captions and visibility from
// the form. The names must match those used there.
void TPrintFormWindow::BuildMenu() {
  QMenuBar* bar = findChild<QMenuBar*>();
  auto add = [this](QWidget* menu, const char* name, auto handler) {
    auto* a = new QAction(this);
    a->setObjectName(name);
    menu->addAction(a);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  add(bar, "PrintItem", [this] { Run(&TPrintForm::PrintItemClick); });
  copiesMenu_ = new QMenu(this);
  copiesMenu_->menuAction()->setObjectName("CopiesItem");
  bar->addMenu(copiesMenu_);
  for (int i = 0; i < 10; ++i) {
    const std::string name = "Copies" + std::to_string(i + 1);
    auto* a = new QAction(this);
    a->setObjectName(QString::fromStdString(name));
    copiesMenu_->addAction(a);
    // The names count from Copies1 to Copies10, while the handler takes the index from 0: Copies3
    // passes 2.
    connect(a, &QAction::triggered, this, [this, i] {
      form_.Copies10Click(i);
      Refresh();
    });
  }
  add(bar, "PrintSetup", [this] { Run(&TPrintForm::PrintSetupClick); });
  auto* scale = new QMenu(this);
  scale->menuAction()->setObjectName("ScaleItem");
  bar->addMenu(scale);
  add(scale, "AutoItem", [this] { Run(&TPrintForm::AutoItemClick); });
  add(scale, "P50Item", [this] { Run(&TPrintForm::P50ItemClick); });
  add(scale, "P100Item", [this] { Run(&TPrintForm::P100ItemClick); });
  add(scale, "P150Item", [this] { Run(&TPrintForm::P150ItemClick); });
  add(scale, "P200Item", [this] { Run(&TPrintForm::P200ItemClick); });
  auto* save = new QMenu(this);
  save->menuAction()->setObjectName("SaveItem");
  bar->addMenu(save);
  add(save, "ClipItem", [this] { Run(&TPrintForm::ClipItemClick); });
  add(save, "MetaFileItem", [this] { Run(&TPrintForm::MetaFileItemClick); });
  QAction* close = add(bar, "CloseItem", [this] { Run(&TPrintForm::CloseItemClick); });
  close->setShortcut(QKeySequence(Qt::Key_Escape));
  close->setShortcutContext(Qt::WindowShortcut);
  // F6 and F7 close the preview too: the key that opened it closes it.
  for (int key : {Qt::Key_F6, Qt::Key_F7}) {
    auto* a = new QAction(this);
    a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    // The form expects the numbers 117 for F6 and 118 for F7, not Qt's key codes.
    connect(a, &QAction::triggered, this, [this, key] { form_.FormKeyDown(key == Qt::Key_F6 ? 117 : 118); });
  }
}

// The search goes through all levels of children, so it also finds the title actions of the
// submenus. An unknown name gives null.
QAction* TPrintFormWindow::Action(const char* name) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->objectName() == QLatin1String(name)) return a;
  return nullptr;
}

// Runs one of the form's handlers and shows the result. When the handler asked to close, the
// refresh is left out, since the dialog is on its way out.
void TPrintFormWindow::Run(void (TPrintForm::*handler)()) {
  (form_.*handler)();
  if (!form_.CloseRequested) Refresh();
}

// Copies the form's state into the window. Thumbnails are only shown or hidden here; drawing them
// is left to RefreshThumbnails, since it replays every page.
void TPrintFormWindow::Refresh() {
  setWindowTitle(ToQ(form_.Caption));
  auto set = [this](const char* name, const TPrintForm::TMenuItem& item) {
    if (QAction* a = Action(name)) {
      a->setText(ToQ(item.Caption));
      a->setVisible(item.Visible);
    }
  };
  set("PrintItem", form_.PrintItem);
  set("CopiesItem", form_.CopiesItem);
  for (int i = 0; i < 10; ++i) set(("Copies" + std::to_string(i + 1)).c_str(), form_.Copies[i]);
  set("PrintSetup", form_.PrintSetup);
  set("ScaleItem", form_.ScaleItem);
  set("AutoItem", form_.AutoItem);
  set("P50Item", form_.P50Item);
  set("P100Item", form_.P100Item);
  set("P150Item", form_.P150Item);
  set("P200Item", form_.P200Item);
  set("SaveItem", form_.SaveItem);
  set("ClipItem", form_.ClipItem);
  set("MetaFileItem", form_.MetaFileItem);
  set("CloseItem", form_.CloseItem);
  // Each panel keeps its designed width where its text is shorter, and is never narrower
  // than its text: the paper warning of the last panel shows whole.
  const int designed[4] = {200, 150, 50, 50};
  for (int i = 0; i < 4; ++i) {
    status_[i]->setText(ToQ(form_.StatusPanel[i]));
    const int text = status_[i]->fontMetrics().horizontalAdvance(status_[i]->text()) + 8;
    // The least width is 60 for the first two panels and 50 for the other two, or the text plus 8
    // if that is more: a text of 120 pixels needs 128.
    status_[i]->setMinimumWidth(i < 3 ? std::max(std::min(designed[i], 60), text) : std::max(designed[i], text));
  }
  thumbs_->setVisible(form_.ThumbnailVisible);
  // A handler may have changed the zoom or the pages, so the sheet's pointer and scale are
  // renewed.
  ApplyZoom();
}

void TPrintFormWindow::RefreshThumbnails() {
  // Clearing the list and choosing a row would otherwise report row changes and switch pages
  // halfway through.
  thumbs_->blockSignals(true);
  thumbs_->clear();
  if (form_.ThumbnailVisible) {
    const auto& pages = form_.PrintPreview.Pages;
    for (size_t i = 0; i < pages.size(); ++i) {
      auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(Thumbnail(pages[i], 150))), QString::number(i + 1));
      thumbs_->addItem(item);
    }
    thumbs_->setCurrentRow(page_);
  }
  thumbs_->blockSignals(false);
}

// Gives the pixels per page unit, with 254 units to the inch. At 150 percent and 96 dpi that is
// 1.5 * 96 / 254 = 0.567. Zoom to fit takes the tighter side: a viewport of 620 x 420 leaves 600 x
// 400, and a 2100 x 2970 page gets 400 / 2970 = 0.135.
double TPrintFormWindow::ViewScale() const {
  const TPrintPreview& pv = form_.PrintPreview;
  if (!pv.ZoomFit) return pv.ZoomPercent / 100.0 * logicalDpiX() / 254.0;
  const auto& pages = pv.Pages;
  // With no page to fit, the scale for 100 percent is used.
  if (pages.empty() || page_ >= int(pages.size())) return logicalDpiX() / 254.0;
  const TPrintPreview::TPage& p = pages[size_t(page_)];
  const QSize view = scroll_->viewport()->size();
  const double w = std::max(1, view.width() - 2 * TPreviewArea::kMargin - 4);
  const double h = std::max(1, view.height() - 2 * TPreviewArea::kMargin - 4);
  return std::max(1e-4, std::min(w / std::max(1, p.Width), h / std::max(1, p.Height)));
}

void TPrintFormWindow::ApplyZoom() {
  const auto& pages = form_.PrintPreview.Pages;
  // When the list has become shorter than page_, no page is passed and the area shows plain grey.
  const TPrintPreview::TPage* page = page_ < int(pages.size()) ? &pages[size_t(page_)] : nullptr;
  area_->Show(page, ViewScale());
}

void TPrintFormWindow::SetCurrentPage(int page) {
  const int count = form_.PrintPreview.PageCount();
  // Keeps the page within the list, so callers may step past the ends: with three pages, Page Down
  // on the last asks for 3 and stays at 2. An empty list gives 0.
  page_ = std::clamp(page, 0, std::max(0, count - 1));
  // The list is empty while thumbnails are hidden, so its row is moved only if it exists.
  if (thumbs_->currentRow() != page_ && page_ < thumbs_->count()) {
    thumbs_->blockSignals(true);
    thumbs_->setCurrentRow(page_);
    thumbs_->blockSignals(false);
  }
  ApplyZoom();
}

void TPrintFormWindow::Prepare() {
  // FormShow goes first because the thumbnails and the sheet are drawn from the form's pages
  // afterwards. Page 0 is set before the thumbnails, which select the row of page_.
  form_.FormShow();
  page_ = 0;
  RefreshThumbnails();
  Refresh();
}

int TPrintFormWindow::ShowModal() {
  Prepare();
  // If the form already asked to close during Prepare, the dialog is not opened at all.
  if (form_.CloseRequested) return QDialog::Accepted;
  if (!property("placed").toBool()) {
    // The first showing takes most of the screen, centred: room for the sheet and for the
    // whole of each status text. Later showings keep what the user made of it.
    setProperty("placed", true);
    if (QScreen* sc = parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
      const QRect avail = sc->availableGeometry();
      // Three quarters of the width and 17/20 of the height: 1920 x 1080 free pixels give 1440 x
      // 918. The lower limits are the designed size, and the next line cuts them down on a smaller
      // screen.
      QSize want(std::max(624, avail.width() * 3 / 4), std::max(463, avail.height() * 17 / 20));
      want = want.boundedTo(avail.size());
      QRect g(QPoint(0, 0), want);
      g.moveCenter(avail.center());
      resize(want);
      move(g.topLeft());
    }
  }
  return exec();
}

// The shortcuts set in BuildMenu normally take Escape, F6 and F7 first; the cases here also serve
// key events sent straight to the window. Page Up and Page Down have no menu action.
void TPrintFormWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: Run(&TPrintForm::CloseItemClick); return;
    case Qt::Key_F6: form_.FormKeyDown(117); return;
    case Qt::Key_F7: form_.FormKeyDown(118); return;
    case Qt::Key_PageDown: SetCurrentPage(page_ + 1); return;
    case Qt::Key_PageUp: SetCurrentPage(page_ - 1); return;
    default: QDialog::keyPressEvent(event);
  }
}

void TPrintFormWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (form_.PrintPreview.ZoomFit) ApplyZoom();
}

bool TPrintFormWindow::eventFilter(QObject* watched, QEvent* event) {
  // Zoom to fit follows the room the preview has, known only once the window is laid out.
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize && form_.PrintPreview.ZoomFit) {
    const double scale = ViewScale();
    // Showing again changes the area's size, which can resize the viewport once more. Comparing
    // the scales ends that circle as soon as the scale settles, and spares redrawing the sheet.
    if (std::fabs(scale - area_->Scale()) > 1e-9) area_->Show(area_->Page(), scale);
  }
  return QDialog::eventFilter(watched, event);
}

// Gives null until the window is installed, and again after its parent has deleted it.
TPrintFormWindow* PrintFormWindow() { return g_window; }

// Puts a small hook in place so that the printer and the preview window are created only when a
// preview is first asked for. If the window exists already, its own hook is just set again.
void InstallPrintFormOnFirstUse(QWidget* parent) {
  if (g_window) {
    InstallPrintForm(parent);
    return;
  }
  QPointer<QWidget> owner(parent);
  TheMainForm().ShowPrintForm = [owner](int mode) {
    // This call overwrites the very function that is running. After it nothing captured may be
    // used; the line below needs only the mode argument. An owner deleted in the meantime gives a
    // window without a parent.
    InstallPrintForm(owner.data());  // replaces this hook with the window's own
    if (TheMainForm().ShowPrintForm) TheMainForm().ShowPrintForm(mode);
  };
}

void InstallPrintForm(QWidget* parent) {
  // The printer lives for the whole run (it is never destroyed after the application).
  static platform::QtPrinter* printer = nullptr;
  if (!printer) {
    printer = new platform::QtPrinter();
    platform::SetPrinter(printer);
  }
  // If the former window went with its parent, a new one is made here and FormCreate runs again.
  if (!g_window) {
    PrintForm().FormCreate();
    g_window = new TPrintFormWindow(PrintForm(), parent);
  }
  TheMainForm().ShowPrintForm = [](int mode) {
    TPrintForm& form = PrintForm();
    form.SetPrintMode(mode);
    TMDIChild* child = TheMainForm().ActiveChild;
    // The document is set before ShowModal because FormShow runs inside it. Without an active
    // child the window is null and the caption empty.
    form.Window = child;
    form.WindowCaption = child ? child->Caption : std::string();
    // The hook can outlive the window, so it tests the guarded pointer at each use.
    if (g_window) g_window->ShowModal();
  };
}
