#include "shell/qt/MainWindow.h"
#include "shell/qt/BatchTabWidget.h"
#include "shell/qt/LazyIcon.h"
#include "shell/qt/GlyphIcons.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBackingStore>
#include <QImage>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QTextEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QShortcutEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <optional>
#include <cstdint>

#include "docwindow/MDIChild.h"
#include "platform/FreshMemory.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TypedText.h"
#include "platform/Ui.h"
#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "shell/StatusTexts.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUi.h"
#include "shell/qt/DrawingChooser.h"
#include "shell/CommandStart.h"
#include "shell/WindowPlacement.h"
#include "base/Config.h"
#include "base/state/InfoMemoState.h"
#include "shell/qt/CaptureServicesQt.h"
#include "shell/qt/DrawingInfoDlg.h"
#include "shell/qt/FontNameComboBox.h"
#include "shell/qt/FormPanel.h"
#include "shell/qt/Loupe.h"
#include "shell/qt/NamedChildren.h"
#include "shell/qt/ShownTexts.h"

#if __has_include("docwindow/qt/MDIChildWidget.h")
#include "docwindow/qt/MDIChildWidget.h"
#define PELVORO_HAS_DOCUMENT_WIDGET 1
#endif

using platform::FromQ;
using platform::ToQ;

// A status panel: its designed width when the bar has room, narrower (down to a floor) when
// the window is small, so that neighbouring panels never draw over each other; a text longer
// than the panel ends in "…" and shows whole as the panel's tool tip.
class TStatusPanel : public QLabel {
 public:
  TStatusPanel(QWidget* parent, int designed, int least) : QLabel(parent), designed_(designed), least_(least) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumWidth(least);
  }
  QSize sizeHint() const override { return {designed_, QLabel::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return {least_, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawFrame(&p);
    PaintText(p, contentsRect());
  }
  void PaintText(QPainter& p, const QRect& r) {
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, r.width() - 4));
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip) setToolTip(tip);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r.adjusted(2, 0, -2, 0), int(alignment()) | Qt::TextSingleLine, shown);
  }

 private:
  int designed_, least_;
};

// Status panel 0: the name of the running command, drawn yellow and inset while an
// interrupting command runs.
class TStatusPanel0 : public TStatusPanel {
 public:
  TStatusPanel0(QWidget* parent, int designed, int least) : TStatusPanel(parent, designed, least) {
    setObjectName("StatusPanel0");
    setAlignment(Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect r = rect();
    if (TheMainForm().CommandId < 0) {
      r.adjust(2, 0, -2, -2);
      p.fillRect(r, Qt::yellow);
    } else {
      p.fillRect(r, palette().window());
    }
    PaintText(p, r);
  }
};

namespace {

// Keeps a tool bar's extension button enabled and free of the bar's own popup menu.
class TOverflowButtonKeeper : public QObject {
 public:
  explicit TOverflowButtonKeeper(QToolButton* ext) : QObject(ext), ext_(ext) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::Show || e->type() == QEvent::Move ||
        e->type() == QEvent::Resize) {
      if (ext_->popupMode() != QToolButton::DelayedPopup) ext_->setPopupMode(QToolButton::DelayedPopup);
      if (ext_->menu()) ext_->setMenu(nullptr);
      if (!ext_->isEnabled()) ext_->setEnabled(true);
    }
    return false;
  }
 private:
  QToolButton* ext_;
};

// `text` with its first "%s" replaced by `value`.
std::string ReplaceFirstPercentS(std::string text, const std::string& value) {
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  else text += " " + value;
  return text;
}


TMainWindow* g_instance = nullptr;
bool g_buildHiddenPartsLater = false;
// The command tab that the first showing brings forward (TMainForm::FormShow): the one tab
// that a window leaving its hidden parts for later makes at once.
const char kFrontCommandTab[] = "LineTab";
std::function<QWidget*(TMDIChild*)> g_documentWidgetFactory;
std::function<bool(TMDIChild*)> g_documentCloseQuery;

// Buttons whose Down state the user toggles directly (all others are pressed by the logic).
const char* const kToggleButtons[] = {
    "VertPointButton",   "CrossPointButton",  "SidePointButton",  "PolePointButton", "CenterPointButton",
    "OnPointButton",     "AutoPointButton",   "DimShowButton",    "TextShowButton",  "NonWidthButton",
    "CrossCursorButton", "KbdShortCutButton", "FullScreenButton", "TextSlantButton", "DimCenterButton",
    "CopySwitchButton",  "GridSwitchButton",  "OriginButton",
};

bool IsToggle(const std::string& name) {
  for (const char* n : kToggleButtons)
    if (name == n) return true;
  return false;
}

// Whether the window speaks English: the language file names itself so.
bool EnglishWindow() { return LookupMessage(0x90, "").find("English") != std::string::npos; }

// A button's label: its hint without a trailing key mark such as "(L)" or "(F12)".
QString ShortLabel(const std::string& hint) {
  QString s = ToQ(hint);
  static const QRegularExpression kKeyMark(QStringLiteral("\\s*\\([^()]{1,6}\\)$"));  // compiled once
  s.remove(kKeyMark);
  return s.isEmpty() ? ToQ(hint) : s;
}

// Whether the settings file holds a window placement (a first start has none).
bool SavedPlacement(const platform::IniFile& ini) {
  return ini.ValueExists("WINDOW", "MainFormWidth") && ini.ValueExists("WINDOW", "MainFormHeight");
}
bool SavedPlacement(const std::string& iniPath) {
  return !iniPath.empty() && SavedPlacement(platform::IniFile(iniPath));
}

QColor FromColorRef(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// A 28x16 icon with one horizontal sample line from x1 to x2 across its middle.
QIcon LineSampleIcon(const QPen& pen, int x1, int x2) {
  QPixmap pm(28, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(pen);
  p.drawLine(x1, 8, x2, 8);
  return QIcon(pm);
}

QIcon LineTypeIcon(int type) {
  QPen pen(type == 6 ? QColor(0, 128, 128) : Qt::black, 2);
  static const QVector<qreal> patterns[] = {{}, {4, 2}, {1, 2}, {5, 2, 1, 2}, {5, 2, 1, 2, 1, 2},
                                            {5, 2, 1, 2, 1, 2, 1, 2}, {3, 3}};
  if (type > 0) pen.setDashPattern(patterns[type]);
  return LineSampleIcon(pen, 2, 26);
}

QIcon WidthIcon(int width) { return LineSampleIcon(QPen(Qt::black, width == 1 ? 1 : width == 2 ? 3 : 5), 3, 25); }

QIcon PenIcon(int pen, const QColor& colour) {
  // The text pen's "A" is drawn by the start's other thread, with the glyph pictures: its font
  // is loaded there, not by the first paint.
  if (pen < 0) return TextPenIcon();
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::darkGray);
  p.setBrush(colour);
  p.drawRect(1, 1, 13, 13);
  return QIcon(pm);
}

}  // namespace

TMainWindow* TMainWindow::Instance() { return g_instance; }

void TMainWindow::SetDocumentWidgetFactory(std::function<QWidget*(TMDIChild*)> factory) {
  g_documentWidgetFactory = std::move(factory);
}

void TMainWindow::SetDocumentCloseQuery(std::function<bool(TMDIChild*)> query) {
  g_documentCloseQuery = std::move(query);
}

void TMainWindow::SetBuildHiddenPartsLater(bool later) { g_buildHiddenPartsLater = later; }

namespace {
bool g_holdRefreshUntilShown = false;
}  // namespace

void TMainWindow::SetHoldRefreshUntilShown(bool hold) { g_holdRefreshUntilShown = hold; }

namespace {

bool g_prepareBackingStoreEarly = false;
bool g_showBeforeBuilding = false;

// The place and size the first showing gives the window (RunFirstShowing, from the placement
// that TMainForm::FormShow reads then), or an empty rectangle where they cannot be told before
// the window is built (a maximized window). A stored size below what the controls need is made
// larger there: the store is then made again at the first paint, and a window shown before it
// was built changes its size once, as without this.
QRect FirstShowingGeometry() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  // The start makes the window before the settings store reads the settings, and before the
  // form's start names its settings file (the same file): the two settings that place the
  // window and the placement are read here as those reads will read them.
  const std::string path = SettingsFilePath();
  const platform::IniFile settings(path);
  if (settings.ReadBool("CONFIG", "MaxMainWindow", false)) return {};
  if (settings.ReadBool("CONFIG", "RememberWindow", true) && SavedPlacement(settings)) {
    const platform::IniFile& ini = settings;
    std::vector<TScreenRect> screens;
    size_t primary = 0;
    for (QScreen* sc : QGuiApplication::screens()) {
      if (sc == screen) primary = screens.size();
      const QRect a = sc->availableGeometry();
      screens.push_back(TScreenRect{a.x(), a.y(), a.width(), a.height()});
    }
    int32_t left = ini.ReadInteger("WINDOW", "MainFormLeft", 50), top = ini.ReadInteger("WINDOW", "MainFormTop", 50);
    int32_t width = ini.ReadInteger("WINDOW", "MainFormWidth", 800), height = ini.ReadInteger("WINDOW", "MainFormHeight", 600);
    ClampPlacement(left, top, width, height, screens, primary);
    return QRect(left, top, width, height);
  }
  // As PlaceForFirstStart places it.
  const QRect avail = screen->availableGeometry();
  QRect g(QPoint(0, 0), QSize(std::max(std::min(avail.width(), 800), avail.width() * 9 / 10),
                              std::max(std::min(avail.height(), 600), avail.height() * 9 / 10)));
  g.moveCenter(avail.center());
  return g;
}

// Maps the whole pages of [begin, begin + bytes) and reads one byte of each from this thread.
// Under a virtual machine the first touch of each page is a trip through the host even when
// the kernel has mapped it already; made here, that trip is no longer the first paint's.
// Only reads, unless `fill` is given: then every 32-bit word of the block is set to it (the
// window's background, written by the touch itself), and the outline need not paint it again.
void MapAndTouchPages(const unsigned char* begin, std::size_t bytes, std::optional<std::uint32_t> fill) {
  // A quarter of a megabyte at a time: while the system maps a block it holds the process's
  // map, and the window's building (which allocates memory as it goes) would wait for all five
  // megabytes at its next allocation that changes the map.
  // The steps start on page boundaries, so that they cover the same whole pages as one call.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto b = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (b + page - 1) / page * page, last = (b + bytes) / page * page;
  const std::uintptr_t step = std::max<std::uintptr_t>(page, (std::uintptr_t(256) << 10) / page * page);
  for (std::uintptr_t p = first; p < last; p += step)
    platform::PopulatePages(reinterpret_cast<const void*>(p), static_cast<std::size_t>(std::min(step, last - p)));
  if (fill) {
    // The store's own memory, not shared with any other image: painting writes it the same way.
    auto* words = reinterpret_cast<std::uint32_t*>(const_cast<unsigned char*>(begin));
    std::fill_n(words, bytes / sizeof(std::uint32_t), *fill);
    return;
  }
  unsigned sum = 0;
  for (std::uintptr_t p = first; p < last; p += page) sum += *reinterpret_cast<const volatile unsigned char*>(p);
  (void)sum;
}

// Whether the image's pixels are 32-bit words in which an opaque colour is 0xffRRGGBB, of a
// window that has no transparency (whose store the display's plugin never clears before a paint).
bool OpaqueWords(const QImage& image, const QWindow* window) {
  const QImage::Format f = image.format();
  return (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32) &&
         window && !window->format().hasAlpha();
}

// Sends what the program has asked of the X display server so far, instead of with its next
// request that waits for an answer. The server works through its requests in their order
// either way; sent now, it does its share (making the window's backing picture, megabytes to
// clear) while the window is still being built, and the first question the showing asks it
// is answered at once.
void SendToDisplayServer() {
  if (auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
}

}  // namespace

void TMainWindow::SetPrepareBackingStoreEarly(bool early) { g_prepareBackingStoreEarly = early; }

void TMainWindow::AwaitBackingStorePages() {
  if (storePages_.joinable()) storePages_.join();
}

bool TMainWindow::StorePreparedEarly() const {
  const QBackingStore* store = backingStore();
  const auto* image = store ? dynamic_cast<const QImage*>(const_cast<QBackingStore*>(store)->paintDevice()) : nullptr;
  return image && earlyStore_.bits && image->constBits() == earlyStore_.bits &&
         image->sizeInBytes() == earlyStore_.bytes;
}

namespace {
xcb_connection_t* X11Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}
}  // namespace

void TMainWindow::SetShowBeforeBuilding(bool early) { g_showBeforeBuilding = early; }

// Fills `rect` of the window with one opaque colour by the display server itself: no pixels
// travel, and the server does the filling while the program goes on.
bool TMainWindow::FillOnDisplay(const QRect& rect, const QColor& colour) {
  xcb_connection_t* c = X11Connection();
  if (!c || !x11Visual_ || rect.isEmpty() || colour.alpha() != 255) return false;
  const qreal ratio = devicePixelRatio();
  const QRect r(QPoint(qRound(rect.x() * ratio), qRound(rect.y() * ratio)),
                QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)));
  const std::uint32_t pixel = (x11Depth_ == 32 ? 0xff000000u : 0u) | (colour.rgb() & 0xffffffu);
  const auto window = static_cast<xcb_window_t>(winId());
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND, &pixel);
  const xcb_rectangle_t box{static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                            static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())};
  xcb_poly_fill_rectangle(c, window, gc, 1, &box);
  xcb_free_gc(c, gc);
  xcb_flush(c);
  return true;
}

void TMainWindow::ShowBeforeBuilding(const QRect& geometry) {
  setGeometry(geometry);
  shownBeforeBuilt_ = true;
  show();
  // The window's visual, and whether it is on the screen yet: a window manager maps it when it
  // has framed it, and pixels sent before that are dropped (the outline then sends them).
  xcb_connection_t* c = X11Connection();
  if (!c) return;
  const auto window = static_cast<xcb_window_t>(winId());
  xcb_get_window_attributes_reply_t* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  if (!attrs) return;
  const xcb_visualid_t visual = attrs->visual;
  const bool viewable = attrs->map_state == XCB_MAP_STATE_VIEWABLE;
  free(attrs);
  if (!viewable) return;
  // Opaque colours are written as pixels only into a visual of 8 bits of red, green and blue
  // each, in their usual places.
  for (xcb_screen_iterator_t sc = xcb_setup_roots_iterator(xcb_get_setup(c)); sc.rem; xcb_screen_next(&sc))
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(sc.data); d.rem; xcb_depth_next(&d))
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == visual && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
            v.data->red_mask == 0xff0000u && v.data->green_mask == 0xff00u && v.data->blue_mask == 0xffu &&
            (d.data->depth == 24 || d.data->depth == 32)) {
          x11Visual_ = true;
          x11Depth_ = d.data->depth;
        }
  // The window's first pixels, its background, filled by the display while the controls are
  // made; the first paint covers them.
  const QBrush background = palette().window();
  if (background.style() == Qt::SolidPattern && windowHandle() && !windowHandle()->format().hasAlpha())
    backgroundOnDisplay_ = FillOnDisplay(rect(), background.color());
}

void TMainWindow::CompleteShowing() {
  if (!shownBeforeBuilt_) {
    show();
    return;
  }
  shownBeforeBuilt_ = false;
  // What showing a window does for the controls in it, done now for the controls made after
  // the window was shown: each that was not hidden on purpose counts in the window's layout,
  // which places them all once, and is then shown with its own controls, in their order.
  std::vector<QWidget*> shown;
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden())) continue;
    w->setAttribute(Qt::WA_WState_Hidden, false);
    shown.push_back(w);
  }
  if (QLayout* l = layout()) {
    l->invalidate();
    l->activate();
  }
  for (QWidget* w : shown) w->setVisible(true);
  RunFirstShowing();
}

bool TMainWindow::SendOutlineToDisplay() {
  QBackingStore* store = backingStore();
  QWindow* handle = windowHandle();
  if (!store || !handle || !isVisible() || size().isEmpty() || store->size() != size()) return false;
  if (backgroundOnDisplay_) {
    // The background is there already, filled by the display when the window was shown: the
    // display fills the drawing area too.
    QWidget* area = mdiArea_->viewport();
    const QBrush areaBrush = mdiArea_->background();
    if (!area->isVisible() || areaBrush.style() != Qt::SolidPattern) return true;
    return FillOnDisplay(QRect(area->mapTo(this, QPoint(0, 0)), area->size()), areaBrush.color());
  }
  // The store filled with the background while the window was built holds it still: nothing
  // paints before the outline.
  const QBrush background = palette().window();
  const bool backgroundThere = StorePreparedEarly() && earlyStore_.filled &&
                               background.style() == Qt::SolidPattern && background.color().rgb() == earlyStore_.colour;
  // The drawing area as the workspace paints it while no drawing is open.
  QWidget* area = mdiArea_->viewport();
  const QRect areaRect = area->isVisible() ? QRect(area->mapTo(this, QPoint(0, 0)), area->size()) : QRect();
  const QBrush areaBrush = mdiArea_->background();
  const QRegion all(rect());
  store->beginPaint(all);
  auto* image = dynamic_cast<QImage*>(store->paintDevice());
  if (backgroundThere && image && OpaqueWords(*image, handle) && image->devicePixelRatio() == 1.0 &&
      areaBrush.style() == Qt::SolidPattern && areaBrush.color().alpha() == 255) {
    // One colour into whole rows of 32-bit pixels: written directly, without setting up a
    // painter for the store, which takes longer than the writing.
    const QRect r = areaRect & image->rect();
    const std::uint32_t colour = 0xff000000u | areaBrush.color().rgb();
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::fill_n(reinterpret_cast<std::uint32_t*>(image->scanLine(y)) + r.left(), r.width(), colour);
  } else {
    QPainter p(store->paintDevice());
    if (!backgroundThere) p.fillRect(rect(), background);
    if (!areaRect.isEmpty()) p.fillRect(areaRect, areaBrush);
  }
  store->endPaint();
  store->flush(all, handle);
  SendToDisplayServer();
  return true;
}

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent) {
  MakeNativeWindow();
  Build();
}

TMainWindow::TMainWindow(TShowFirst) : QMainWindow(nullptr) { MakeNativeWindow(); }

void TMainWindow::MakeNativeWindow() {
  setObjectName("MainForm");
  setProperty("windowClass", "TMainForm");
  // The font names' substitutes for the form's font; the catalogue of faces waits for the
  // first font name box.
  EnsureFontSubstitutes();
  // The form's font: "ＭＳ Ｐゴシック" at 12 pixels, drawn with its installed substitute.
  QFont f(QString::fromUtf8("ＭＳ Ｐゴシック"));
  f.setPixelSize(12);
  setFont(f);
  resize(1024, 720);
  if (g_prepareBackingStoreEarly) {
    // The native window now (showing would make it), and its backing store when the window is
    // built (Build), at the size of the first showing; nothing resizes the store before the
    // window is shown.
    const QRect firstGeometry = FirstShowingGeometry();
    if (!firstGeometry.size().isEmpty()) {
      create();
      earlyStoreSize_ = firstGeometry.size();
      // Shown first, the store after: making the store has the display server make a shared
      // memory block and a pixmap of the window's size, which on a large window keeps it busy
      // for tens of milliseconds; the window's map and background reach the server ahead of
      // that work.
      if (g_showBeforeBuilding) ShowBeforeBuilding(firstGeometry);
      SendToDisplayServer();
    }
  }
}

void TMainWindow::MakeStoreEarly(const QSize& size) {
  QBackingStore* store = backingStore();
  if (!store) return;
  store->resize(size);
  if (const auto* image = dynamic_cast<const QImage*>(store->paintDevice()); image && !image->isNull()) {
    const unsigned char* bits = image->constBits();
    const auto bytes = static_cast<std::size_t>(image->sizeInBytes());
    earlyStore_ = {bits, static_cast<qsizetype>(bytes)};
    // An opaque store of 32-bit pixels gets the window's background from the same thread
    // (the display's plugin keeps premultiplied pixels for opaque windows too).
    std::optional<std::uint32_t> fill;
    if (const QBrush b = palette().window(); OpaqueWords(*image, windowHandle()) && b.style() == Qt::SolidPattern &&
                                              b.color().alpha() == 255) {
      earlyStore_.filled = true;
      earlyStore_.colour = b.color().rgb();
      fill = 0xff000000u | earlyStore_.colour;
    }
    storePages_ = std::jthread([bits, bytes, fill] { MapAndTouchPages(bits, bytes, fill); });
  }
  SendToDisplayServer();
}

void TMainWindow::Build() {
  if (built_) return;
  built_ = true;
  if (!earlyStoreSize_.isEmpty()) MakeStoreEarly(earlyStoreSize_);
  g_instance = this;
  holdRefresh_ = g_holdRefreshUntilShown;
  InstallDrawingInfoForm();
  InstallCaptureServices();
  BuildMenus();

  auto* central = new QWidget(this);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* panel5 = new QWidget(central);
  panel5->setObjectName("Panel5");
  BuildTopPanel(panel5);
  v->addWidget(panel5);

  auto* middle = new QWidget(central);
  auto* mh = new QHBoxLayout(middle);
  mh->setContentsMargins(0, 0, 0, 0);
  mh->setSpacing(0);
  auto* panel1 = new QWidget(middle);
  panel1->setObjectName("Panel1");
  BuildAttributeBar(panel1);
  mh->addWidget(panel1);
  splitter_ = new QSplitter(Qt::Horizontal, middle);
  mdiArea_ = new QMdiArea(splitter_);
  mdiArea_->setObjectName("MDIClient");
  mdiArea_->setBackground(palette().brush(QPalette::Dark));
  mdiArea_->viewport()->installEventFilter(this);
  splitter_->addWidget(mdiArea_);
  BuildToolPanel();
  splitter_->addWidget(toolPanel_);
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->setCollapsible(0, false);
  mh->addWidget(splitter_, 1);
  v->addWidget(middle, 1);

  auto* panel3 = new QWidget(central);
  panel3->setObjectName("Panel3");
  BuildBottomBar(panel3);
  v->addWidget(panel3);
  setCentralWidget(central);
  BuildStatusBar();

  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sw) {
    if (!sw) return;
    for (auto& [child, w] : subWindows_)
      if (w == sw) TheMainForm().ActiveChild = child;
  });

  TMainForm& form = TheMainForm();
  form.View = this;
  form.ControlChanged = [this](const std::string& name) { ControlChanged(name); };
  // The memo state holds every line of InfoEditor, the measurement listings and the tapes
  // alike, so that one rebuild after each change shows both in their order.
  form.CalcTapeWriter = [](const std::string& tape) {
    // The newest tape stands first in the memo; a tape does not bring the tab forward.
    InfoMemo().Insert(tape + "\r\n", false);
  };
  infoMemoTabRequests_ = InfoMemo().TabRequests;
  InfoMemo().Changed = [this] { ShowInfoMemo(); };
  ShowInfoMemo();
  form.FocusDocumentWindow = [this](TMDIChild* child) {
    if (QMdiSubWindow* sw = SubWindowOf(child)) mdiArea_->setActiveSubWindow(sw);
    TheMainForm().ActiveChild = child;
  };
  form.DocumentCaptionChanged = [this](TMDIChild* child) {
    if (QMdiSubWindow* sw = SubWindowOf(child)) sw->setWindowTitle(ToQ(child->Caption));
  };
  form.MRUFiles.OnMenuChanged = [this](TMRUFiles&) { RebuildRecentMenus(); };
  form.MRUFilesDXF.OnMenuChanged = [this](TMRUFiles&) { RebuildRecentMenus(); };
  qApp->installEventFilter(this);
  wiringOwnHandlers_ = true;
  WireHandlers();
  wiringOwnHandlers_ = false;
  // A window held until its first showing shows its state there (Refresh), with the settings
  // read by then: showing it now as well would only be done again before any pixel.
  if (!holdRefresh_) SyncAll();
}

TMainWindow::~TMainWindow() {
  qApp->removeEventFilter(this);
  TMainForm& form = TheMainForm();
  if (form.View == this) form.View = nullptr;
  form.ControlChanged = nullptr;
  form.CalcTapeWriter = nullptr;
  InfoMemo().Changed = nullptr;
  form.FocusDocumentWindow = nullptr;
  form.ShowToolTab = nullptr;
  form.DocumentCaptionChanged = nullptr;
  form.MRUFiles.OnMenuChanged = nullptr;
  form.MRUFilesDXF.OnMenuChanged = nullptr;
  // The calculator is the application's form: give it back before the panel goes.
  if (formPanel1_) formPanel1_->SetForm(nullptr);
  if (g_instance == this) g_instance = nullptr;
}

// ------------------------------------------------------------------ building blocks

QToolBar* TMainWindow::MakeBar(const char* name, Qt::Orientation o) {
  auto* bar = new QToolBar(this);
  bar->setObjectName(name);
  bar->setOrientation(o);
  bar->setIconSize(QSize(20, 20));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The bars stand in plain layouts, where the tool bar's own extension button cannot grow
  // the bar: it opens a menu of the controls that did not fit instead.
  if (auto* ext = bar->findChild<QToolButton*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly)) {
    ext->disconnect();
    ext->setCheckable(false);
    // Outside a main window's tool bar area the bar makes its button an instant popup of its
    // own menu and disables it when only controls (not actions) overflow, which are all this
    // program's: each time the bar lays itself out the button is set back to opening ours.
    ext->installEventFilter(new TOverflowButtonKeeper(ext));
    connect(ext, &QToolButton::clicked, this, [this, bar, ext] { ShowOverflowMenu(bar, ext); });
  }
  return bar;
}

QMenu* TMainWindow::ShowOverflowMenu(QToolBar* bar, QToolButton* ext) {
  delete bar->findChild<QMenu*>("ToolBarOverflowMenu", Qt::FindDirectChildrenOnly);
  auto* menu = new QMenu(bar);
  menu->setObjectName("ToolBarOverflowMenu");
  const QRect inside = bar->rect();
  for (QAction* a : bar->actions()) {
    auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
    if (!b || b == ext) continue;
    if (b->isVisible() && inside.contains(b->geometry())) continue;
    const QString label = b->toolTip().isEmpty() ? b->text() : b->toolTip();
    QAction* item = nullptr;
    if (b->menu() && b->popupMode() == QToolButton::InstantPopup) {
      QMenu* sub = menu->addMenu(b->icon(), label);
      for (QAction* x : b->menu()->actions()) sub->addAction(x);
      item = sub->menuAction();
    } else {
      item = menu->addAction(b->icon(), label);
      item->setCheckable(b->isCheckable());
      item->setChecked(b->isChecked());
      item->setEnabled(b->isEnabled());
      connect(item, &QAction::triggered, b, [b] { b->click(); });
    }
    item->setData(b->objectName());
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(ext->mapToGlobal(QPoint(0, ext->height())));
  return menu;
}

QToolButton* TMainWindow::MakeButton(QToolBar* bar, const std::string& name, bool checkable, const QIcon& icon) {
  if (auto it = buttons_.find(name); it != buttons_.end()) return it->second;
  // Made without a parent: the bar takes it (addWidget) by first making it a window of its own,
  // and a button made inside the main window would have the window's whole focus chain walked
  // for that, at every button; the bar then makes the button its child all the same.
  auto* b = new QToolButton;
  b->setObjectName(QString::fromStdString(name));
  b->setCheckable(checkable);
  b->setAutoRaise(true);
  QIcon picture = icon;
  // In the English window a kanji picture would say nothing: the button carries a short
  // English caption instead.
  const char* english = picture.isNull() && EnglishWindow() ? EnglishCaptionOf(name) : nullptr;
  if (english) b->setProperty("ownCaption", QString::fromLatin1(english));
  if (picture.isNull() && !english)
    if (const char* g = GlyphOf(name)) picture = LazyIcon(QSize(20, 20), [g] { return GlyphIcon(g); });
  if (!picture.isNull()) {
    b->setIcon(picture);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  } else {
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  b->setFocusPolicy(Qt::NoFocus);
  connect(b, &QToolButton::clicked, this, [this, name] { Click(name); });
  bar->addWidget(b);
  buttons_[name] = b;
  return b;
}

QAction* TMainWindow::MakeAction(QMenu* menu, const std::string& name, const QKeySequence& key) {
  auto* a = new QAction(QString::fromStdString(name), this);
  a->setObjectName(QString::fromStdString(name));
  if (!key.isEmpty()) a->setShortcut(key);
  connect(a, &QAction::triggered, this, [this, name] { Click(name); });
  if (menu) menu->addAction(a);
  actions_[name] = a;
  return a;
}

QMenu* TMainWindow::MakeMenu(QMenu* parentMenu, const std::string& name) {
  QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromStdString(name))
                        : menuBar()->addMenu(QString::fromStdString(name));
  m->setObjectName(QString::fromStdString(name));
  m->menuAction()->setObjectName(QString::fromStdString(name));
  menus_[name] = m;
  return m;
}

void TMainWindow::ShowInfoMemo() {
  const TInfoMemoState& memo = InfoMemo();
  // An editor not made yet shows the memo when it is made.
  if (infoEditor_) {
    QStringList lines;
    lines.reserve(qsizetype(memo.Lines.size()));
    for (const std::string& line : memo.Lines) lines << ToQ(line);
    infoEditor_->setPlainText(lines.join('\n'));
    // The top line is the newest: keep it in sight.
    infoEditor_->moveCursor(QTextCursor::Start);
  }
  if (memo.TabRequests != infoMemoTabRequests_) {
    infoMemoTabRequests_ = memo.TabRequests;
    const auto it = tabs_.find("InfoTab");
    if (it != tabs_.end()) it->second.first->setCurrentWidget(it->second.second);
  }
}

void TMainWindow::CopyInfoMemo() {
  // The selection when there is one, else the whole memo.
  QPlainTextEdit* editor = InfoEditor();
  if (editor->textCursor().hasSelection())
    editor->copy();
  else
    QApplication::clipboard()->setText(editor->toPlainText());
}

void TMainWindow::RegisterTab(QTabWidget* tabs, QWidget* page, const std::string& name) {
  page->setObjectName(QString::fromStdString(name));
  // The tab takes the caption it shows (SyncControl) at once when the form has it already: a
  // tab bar measures its tabs at every insertion and again at every new text, and the names
  // would have their letters' shapes loaded for nothing.
  const TMainForm::TControlState* c = TheMainForm().FindControl(name);
  tabs->addTab(page, c && !c->Caption.empty() ? ToQ(c->Caption) : QString::fromStdString(name));
  tabs_[name] = {tabs, page};
}

// ------------------------------------------------------------------ regions

void TMainWindow::BuildMenus() {
  // The shortcuts act window-wide, whatever has the focus (a text field keeps the keys it
  // edits with), and the menus show them.
  fileMenu_ = MakeMenu(nullptr, "FileMenuItem");
  MakeAction(fileMenu_, "AcFileNew", QKeySequence(Qt::CTRL | Qt::Key_N));
  MakeAction(fileMenu_, "AcFileOpen", QKeySequence(Qt::CTRL | Qt::Key_O));
  MakeAction(fileMenu_, "AcFileAdd");
  MakeAction(fileMenu_, "AcFileClose");
  fileMenu_->addSeparator();
  MakeAction(fileMenu_, "AcFileSave", QKeySequence(Qt::CTRL | Qt::Key_S));
  MakeAction(fileMenu_, "AcFileSaveAs");
  fileMenu_->addSeparator();
  MakeAction(fileMenu_, "AcPrint", QKeySequence(Qt::Key_F7));
  MakeAction(fileMenu_, "AcMultiPrint", QKeySequence(Qt::SHIFT | Qt::Key_F7));
  QAction* n3 = fileMenu_->addSeparator();  // the recent drawings follow this line
  n3->setObjectName("N3");
  actions_["N3"] = n3;
  fileMenu_->addSeparator();  // between the recent drawings and Exit
  MakeAction(fileMenu_, "AcExit");
  // Tab switches the automatic point recognition (the button's hint names the key).
  addAction(MakeAction(nullptr, "AcAutoPoint", QKeySequence(Qt::Key_Tab)));

  convertMenu_ = MakeMenu(nullptr, "ConvertItem");
  for (const char* n : {"RA7WriteItem", "DG4WriteItem"}) MakeAction(convertMenu_, n);
  convertMenu_->addSeparator();
  for (const char* n : {"DXFReadItem", "DXFReadExItem", "DXFWriteItem"}) MakeAction(convertMenu_, n);
  convertMenu_->addSeparator();
  for (const char* n : {"DWGReadItem", "DWFReadItem", "JwwReadItem", "SXFReadItem", "BMIReadItem", "NcReadItem"})
    MakeAction(convertMenu_, n);

  QMenu* edit = MakeMenu(nullptr, "EditItem");
  for (const char* n : {"CutItem", "CopyItem", "PasteItem"}) MakeAction(edit, n);
  edit->addSeparator();
  MakeAction(edit, "UndoItem", QKeySequence(Qt::CTRL | Qt::Key_Z));
  // Ctrl+A redoes; Ctrl+Shift+Z and Ctrl+Y, as most programs have them, redo as well.
  MakeAction(edit, "RedoItem", QKeySequence(Qt::CTRL | Qt::Key_A))
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                      QKeySequence(Qt::CTRL | Qt::Key_Y)});
  edit->addSeparator();
  QMenu* del = MakeMenu(edit, "DeleteItem");
  for (const char* n : {"TextDeleteItem", "DimDeleteItem", "SymbolDeleteItem", "MarkDeeteItem"}) MakeAction(del, n);
  edit->addSeparator();
  MakeAction(edit, "DumpItem");

  QMenu* tools = MakeMenu(nullptr, "ToolsItem");
  MakeAction(tools, "AcTrace", QKeySequence(Qt::CTRL | Qt::Key_T));
  MakeAction(tools, "AcPDF", QKeySequence(Qt::CTRL | Qt::Key_P));
  for (const char* n : {"TTypeItem", "VectorFontItem"}) MakeAction(tools, n);
  MakeAction(tools, "AcProjection", QKeySequence(Qt::CTRL | Qt::Key_I));
  tools->addSeparator();
  MakeAction(tools, "NcViewItem", QKeySequence(Qt::CTRL | Qt::Key_G));
  MakeAction(tools, "NcEditItem", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
  tools->addSeparator();
  for (const char* n : {"SymbolConvertItem", "TitleConvertItem"}) MakeAction(tools, n);
  tools->addSeparator();
  MakeAction(tools, "EnvItem");

  windowMenu_ = MakeMenu(nullptr, "WindowItem");
  for (const char* n : {"WindowCascadeItem", "WindowHorizonalItem", "WindowVerticalItem", "WindowMinimizeItem",
                        "WindowArrangeItem"})
    MakeAction(windowMenu_, n);
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] {
    // The list of open document windows below the arrangement items.
    for (QAction* a : windowMenu_->actions())
      if (a->property("windowEntry").toBool()) {
        windowMenu_->removeAction(a);
        a->deleteLater();
      }
    const auto list = mdiArea_->subWindowList();
    if (!list.isEmpty()) {
      QAction* sep = windowMenu_->addSeparator();
      sep->setProperty("windowEntry", true);
    }
    int i = 1;
    for (QMdiSubWindow* sw : list) {
      QAction* a = windowMenu_->addAction(QString("&%1 %2").arg(i++).arg(sw->windowTitle()));
      a->setProperty("windowEntry", true);
      a->setCheckable(true);
      a->setChecked(sw == mdiArea_->activeSubWindow());
      connect(a, &QAction::triggered, this, [this, sw] { mdiArea_->setActiveSubWindow(sw); });
    }
  });

  QMenu* help = MakeMenu(nullptr, "HelpItem");
  QAction* show = MakeAction(help, "HelpShowItem", QKeySequence(Qt::Key_F1));
  actions_["AcHelp"] = show;
  MakeAction(help, "HelpAboutItem");
  // The system information has no entry of its own in the menus it came from: it sits here.
  MakeAction(help, "SysInfoItem");
}

void TMainWindow::BuildTopPanel(QWidget* host) {
  auto* h = new QHBoxLayout(host);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  auto* panel4 = new QWidget(host);
  panel4->setObjectName("Panel4");
  auto* pv = new QVBoxLayout(panel4);
  pv->setContentsMargins(0, 0, 0, 0);
  pv->setSpacing(0);
  QToolBar* bar7 = MakeBar("ToolBar7");
  for (const char* n : {"FileNewButton", "FileOpenButton", "FileSaveButton", "FileSaveAsButton", "SpecButton",
                        "PrintButton", "EnvButton"})
    MakeButton(bar7, n, false);
  QToolBar* arrowBar = MakeBar("ArrowToolBar");
  MakeButton(arrowBar, "TextSlantButton", true);
  QToolButton* arrow = MakeButton(arrowBar, "ArrowButton", false);
  auto* arrowMenu = new QMenu(arrow);
  arrowMenu->setObjectName("ArrowPopupMenu");
  for (int i = 0; i <= 8; ++i) MakeAction(arrowMenu, "Arrow" + std::to_string(i) + "Item");
  arrow->setMenu(arrowMenu);
  arrow->setPopupMode(QToolButton::InstantPopup);
  auto* row1 = new QWidget(panel4);
  auto* r1 = new QHBoxLayout(row1);
  r1->setContentsMargins(0, 0, 0, 0);
  r1->setSpacing(0);
  r1->addWidget(bar7);
  r1->addWidget(arrowBar);
  r1->addStretch(1);
  pv->addWidget(row1);
  QToolBar* bar8 = MakeBar("ToolBar8");
  // The table reads its ids from the registrations at every call: once for the whole bar.
  const auto& buttonTable = CommandButtonTable();
  for (const char* n : {"BoxZoomButton", "AllZoomButton", "ViewBackButton", "ViewFowerdButton", "UndoButton",
                        "RedoButton", "ClipCutButton", "ClipCopyButton", "ClipPasteButton", "SpoideButton"}) {
    bool interrupting = false;
    for (const auto& b : buttonTable)
      if (b.Name == std::string(n) && b.Role == TButtonRole::Interrupting) interrupting = true;
    MakeButton(bar8, n, interrupting);
  }
  pv->addWidget(bar8);
  h->addWidget(panel4);

  auto* commandPanel = new TBatchTabWidget(host);
  commandPanel_ = commandPanel;
  commandPanel_->setObjectName("CommandPanel");
  commandPanel_->setDocumentMode(true);
  h->addWidget(commandPanel_, 1);
  // The tabs are laid out once, when all are there.
  commandPanel->BeginBatch();
  BuildCommandTabs();
  commandPanel->EndBatch();
  connect(commandPanel_, &QTabWidget::currentChanged, this, [](int i) { TheMainForm().CommandTabIndex = i; });
}

void TMainWindow::BuildCommandTabs() {
  const TCommandTab tabEntries[] = {
      {"PointTab", "PointToolBar", {}},
      {"LineTab", "LineToolBar", {}},
      {"CircleTab", "CircleToolBar", {}},
      {"SymbolTab", "SymbolToolBar", {}},
      {"DimTab", "DimToolBar", {"DimRuisinButton", "DimCenterButton", "DimRoundButton", "DimOutScaleButton"}},
      {"TextTab", "TextToolBar", {"KikaKousaButton"}},
      {"MarkTab", "ArasaToolBar", {}},
      {"EditTab", "EditToolBar", {}},
      {"MoveTab", "MoveToolBar", {"CopySwitchButton"}},
      {"CaeTab", "CaeToolBar", {}},
      {"ScriptTab", "ScriptToolBar", {"ScriptEditButton", "ScriptLoadButton", "ScriptRunButton", "ScriptStopButton"}},
      {"CutMainTab", "ToolBar21", {"cutPostButton", "TomoDoriButton", "WorkNoClearButtonC", "CutVal0Button",
                                   "CutVal1Button", "CutVal2Button", "CutVal3Button", "CutVal4Button",
                                   "cutToLeftButton", "cutToRightButton", "cutG41Button", "cutG42Button",
                                   "cutG51Button", "cutG52Button"}},
      {"MillMainTab", "ToolBar14", {"millPostButton", "ZlevelButton", "WorkNoClearButton", "HelicalButton",
                                    "millLineInButton", "millArcInButton", "ArcInOutButton", "millToLeftButton",
                                    "millToRightButton", "millG41Button", "millG42Button"}},
  };
  for (const TCommandTab& entry : tabEntries) {
    auto* page = new QWidget(commandPanel_);
    auto* lay = new QHBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    if (g_buildHiddenPartsLater && std::string(entry.tab) != kFrontCommandTab) {
      RegisterTab(commandPanel_, page, entry.tab);
      hiddenParts_.push_back([this, entry, page, lay] { FillCommandTab(entry, page, lay); });
      continue;
    }
    FillCommandTab(entry, page, lay);
    RegisterTab(commandPanel_, page, entry.tab);
  }
  // A tab brought forward shows its controls: one still empty has the hidden parts made.
  connect(commandPanel_, &QTabWidget::currentChanged, this, [this] {
    QWidget* page = commandPanel_->currentWidget();
    if (page && page->layout() && page->layout()->count() == 0) BuildHiddenParts();
  });
}

void TMainWindow::FillCommandTab(const TCommandTab& s, QWidget* page, QHBoxLayout* lay) {
  QToolBar* bar = MakeBar(s.bar);
  for (const auto& b : CommandButtonTable())
    if (std::string(b.Tab) == s.tab) MakeButton(bar, b.Name, true);
  for (const char* extra : s.extras) MakeButton(bar, extra, IsToggle(extra) || std::string(extra) == "DimRuisinButton" ||
                                                               std::string(extra) == "KikaKousaButton");
  lay->addWidget(bar, 1);
  const std::string tab = s.tab;
  if (tab == "SymbolTab") {
    quickSymbolToolBar_ = MakeBar("QuickSymbolToolBar");
    quickSymbolToolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    quickSymbolToolBar_->setIconSize(QSize(24, 24));
    lay->addWidget(quickSymbolToolBar_);
  } else if (tab == "ScriptTab") {
    scriptToolBar_ = MakeBar("ScriptButtonToolBar");
    lay->addWidget(scriptToolBar_);
  } else if (tab == "DimTab") {
    auto* ruisin = new QMenu(buttons_["DimRuisinButton"]);
    for (const char* n : {"DimRuisinHItem", "DimRuisinVItem", "DimRuisinDItem"}) MakeAction(ruisin, n);
    buttons_["DimRuisinButton"]->setMenu(ruisin);
    buttons_["DimRuisinButton"]->setPopupMode(QToolButton::MenuButtonPopup);
    auto* round = new QMenu(buttons_["DimRoundButton"]);
    const char* captions[] = {"0", "0.1", "0.01", "0.001", "0.0001", "0.00001"};
    const char* names[] = {"DimRoundItem0", "MenuItem2", "MenuItem3", "MenuItem4", "MenuItem5", "MenuItem6"};
    for (int i = 0; i < 6; ++i) MakeAction(round, names[i])->setText(captions[i]);
    buttons_["DimRoundButton"]->setMenu(round);
    buttons_["DimRoundButton"]->setPopupMode(QToolButton::InstantPopup);
  } else if (tab == "TextTab") {
    auto* kika = new QMenu(buttons_["KikaKousaButton"]);
    for (int i = 0; i <= 14; ++i) MakeAction(kika, "KikaKousa" + std::to_string(i) + "Item");
    buttons_["KikaKousaButton"]->setMenu(kika);
    buttons_["KikaKousaButton"]->setPopupMode(QToolButton::MenuButtonPopup);
    textSizeCombo_ = new QComboBox(page);
    textSizeCombo_->setObjectName("TextSizeCombo");
    textSizeCombo_->setEditable(true);
    for (const char* t : {"0.5", "1", "1.5", "2", "2.5", "3", "3.2", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                          "13", "14", "15", "16"})
      textSizeCombo_->addItem(t);
    textSizeCombo_->setFixedWidth(60);
    connect(textSizeCombo_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
      if (!syncing_) TheMainForm().TextSizeCombo.Text = FromQ(t);
    });
    widgets_["TextSizeCombo"] = textSizeCombo_;
    fontComboBox_ = new TFontNameComboBox(page);
    fontComboBox_->setObjectName("FontComboBox");
    fontComboBox_->SetUpAsProgramBox();
    fontComboBox_->setFixedWidth(170);
    connect(fontComboBox_, &TFontNameComboBox::OnChange, this, [this] {
      if (!syncing_) TheMainForm().FontComboBox.SetValue(fontComboBox_->Value());
    });
    widgets_["FontComboBox"] = fontComboBox_;
    lay->insertWidget(1, textSizeCombo_);
    lay->insertWidget(2, fontComboBox_);
  } else if (tab == "MarkTab") {
    for (const char* n : {"SiageEdit", "SiageHiEdit", "SiageLoEdit"}) {
      auto* e = new QLineEdit(page);
      e->setObjectName(n);
      e->setFixedWidth(n == std::string("SiageEdit") ? 60 : 40);
      widgets_[n] = e;
      lay->addWidget(e);
      std::string name = n;
      connect(e, &QLineEdit::textEdited, this, [name](const QString& t) {
        TMainForm& f = TheMainForm();
        (name == "SiageEdit" ? f.SiageEdit : name == "SiageHiEdit" ? f.SiageHiEdit : f.SiageLoEdit).Text = FromQ(t);
      });
    }
    QToolBar* clear = MakeBar("SiageToolBar");
    for (const char* n : {"SiageTextButton", "SiageHiButton", "SiageLoButton"}) MakeButton(clear, n, false);
    lay->addWidget(clear);
  } else if (tab == "CutMainTab" || tab == "MillMainTab") {
    const bool cut = tab == "CutMainTab";
    std::vector<const char*> combos = cut ? std::vector<const char*>{"cutPostCombo", "cutMaterialCombo"}
                                          : std::vector<const char*>{"millPostCombo", "millMaterialCombo",
                                                                     "millWorkHeightCombo"};
    int at = 0;
    for (const char* n : combos) {
      auto* c = new QComboBox(page);
      c->setObjectName(n);
      c->setMinimumWidth(90);
      widgets_[n] = c;
      lay->insertWidget(at++, c);
    }
    if (cut)
      for (const char* n : {"AcodeEdit", "DcodeEdit"}) {
        auto* e = new QLineEdit(page);
        e->setObjectName(n);
        e->setFixedWidth(40);
        widgets_[n] = e;
        lay->insertWidget(at++, e);
      }
  }
}

void TMainWindow::BuildAttributeBar(QWidget* host) {
  auto* v = new QVBoxLayout(host);
  v->setContentsMargins(0, 0, 0, 0);
  auto* scroller = new QScrollArea(host);
  scroller->setObjectName("PageScroller1");
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* panel6 = new QWidget(scroller);
  panel6->setObjectName("Panel6");
  auto* pv = new QVBoxLayout(panel6);
  pv->setContentsMargins(0, 0, 0, 0);
  pv->setSpacing(4);
  QToolBar* types = MakeBar("ToolBar1", Qt::Vertical);
  QToolBar* widths = MakeBar("ToolBar9", Qt::Vertical);
  QToolBar* pens = MakeBar("ToolBar10", Qt::Vertical);
  for (const auto& b : CommandButtonTable()) {
    // Painted when first shown; a pen's colour is the one the table has now.
    const int tag = b.Tag;
    if (b.Role == TButtonRole::LineType)
      MakeButton(types, b.Name, true, LazyIcon(QSize(28, 16), [tag] { return LineTypeIcon(tag); }));
    if (b.Role == TButtonRole::Width)
      MakeButton(widths, b.Name, true, LazyIcon(QSize(28, 16), [tag] { return WidthIcon(tag); }));
    if (b.Role == TButtonRole::Color) {
      const QColor colour = tag < 0 ? QColor() : FromColorRef(ConfigDlg().ColorTable[tag]);
      MakeButton(pens, b.Name, true, LazyIcon(QSize(16, 16), [tag, colour] { return PenIcon(tag, colour); }));
    }
  }
  types->setIconSize(QSize(28, 16));
  widths->setIconSize(QSize(28, 16));
  pv->addWidget(types);
  pv->addWidget(widths);
  pv->addWidget(pens);
  pv->addStretch(1);
  panel6->adjustSize();
  scroller->setWidget(panel6);
  scroller->setWidgetResizable(false);
  // Room for the scroll bar that appears on a low window, so the palette is never cut.
  host->setFixedWidth(panel6->sizeHint().width() + scroller->verticalScrollBar()->sizeHint().width() + 4);
  v->addWidget(scroller);
}

void TMainWindow::BuildBottomBar(QWidget* host) {
  auto* h = new QHBoxLayout(host);
  h->setContentsMargins(2, 1, 2, 1);
  h->setSpacing(2);
  QToolBar* left = MakeBar("Panel3Buttons");
  for (const char* n : {"CommonDlgButton", "RangePrintButton", "LoupeButton"}) MakeButton(left, n, false);
  h->addWidget(left);
  inputComboBox_ = new QComboBox(host);
  inputComboBox_->setObjectName("InputComboBox");
  inputComboBox_->setEditable(true);
  inputComboBox_->setInsertPolicy(QComboBox::NoInsert);
  inputComboBox_->setMinimumWidth(220);
  inputComboBox_->installEventFilter(this);
  inputComboBox_->lineEdit()->installEventFilter(this);
  widgets_["InputComboBox"] = inputComboBox_;
  connect(inputComboBox_, &QComboBox::editTextChanged, this, [this](const QString& t) {
    if (!syncing_) {
      auto& box = TheMainForm().InputComboBox;
      box.Unconvertible = !platform::TypedToCp932(t.toStdString(), box.Text);
    }
  });
  connect(inputComboBox_, qOverload<int>(&QComboBox::activated), this, [this](int) {
    TheMainForm().InputComboBox.Text = FromQ(inputComboBox_->currentText());
    TheMainForm().InputComboBoxClick();
    SyncInputLine();
  });
  auto* inputMenu = new QMenu(inputComboBox_);
  inputMenu->setObjectName("InputBoxPopupMenu");
  for (const char* n : {"InputBoxCutItem", "InputBoxCopyItem", "InputBoxPasteItem"}) MakeAction(inputMenu, n);
  inputComboBox_->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(inputComboBox_->lineEdit(), &QWidget::customContextMenuRequested, this,
          [this, inputMenu](const QPoint& pos) { inputMenu->exec(inputComboBox_->lineEdit()->mapToGlobal(pos)); });
  h->addWidget(inputComboBox_, 1);
  QToolBar* pointing = MakeBar("PointingToolBar");
  for (const char* n : {"VertPointButton", "CrossPointButton", "SidePointButton", "PolePointButton",
                        "CenterPointButton", "OnPointButton", "AutoPointButton"})
    MakeButton(pointing, n, true);
  h->addWidget(pointing);
  QToolBar* show = MakeBar("ShowToolBar");
  for (const char* n : {"DimShowButton", "TextShowButton", "NonWidthButton", "CrossCursorButton", "KbdShortCutButton",
                        "FullScreenButton"})
    MakeButton(show, n, true);
  h->addWidget(show);
}

void TMainWindow::BuildStatusBar() {
  QStatusBar* sb = statusBar();
  sb->setObjectName("StatusBar");
  sb->setSizeGripEnabled(true);
  // RzStatusBar1: the repeat, grid, origin and scale buttons, a row above the panels.
  QToolBar* rz = MakeBar("RzStatusBar1");
  rz->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  MakeButton(rz, "RepeatButton", false);
  MakeButton(rz, "GridSwitchButton", true);
  MakeButton(rz, "GridButton", false);
  MakeButton(rz, "OriginButton", true);
  MakeButton(rz, "OriginDummyButton", true)->setVisible(false);
  MakeButton(rz, "ScaleButton", false);
  for (QAction* a : rz->actions())
    if (auto* w = rz->widgetForAction(a); w && w->objectName() == "OriginDummyButton") a->setVisible(false);
  if (auto* lay = qobject_cast<QVBoxLayout*>(centralWidget()->layout())) lay->addWidget(rz);
  const int widths[12] = {125, 330, 90, 80, 30, 50, 30, 100, 100, 60, 40, 200};
  // The least each panel keeps on a small screen: room for its usual text ("X -1234.567").
  const int least[12] = {80, 140, 48, 40, 24, 34, 24, 76, 76, 58, 34, 16};
  const char* initial[12] = {"", "", "Repeat", "S", "GS", "GP", "LP", "X", "Y", "L", "G", ""};
  for (int i = 0; i < 12; ++i) {
    int designed = widths[i], keep = least[i];
    if (i == 9) {
      // The element count holds up to seven digits after its "L" (a million elements and
      // more): the panel takes that width in the window's font, whatever the font.
      const int full = sb->fontMetrics().horizontalAdvance(QStringLiteral("L 99999999")) + 10;
      designed = std::max(designed, full);
      keep = std::max(keep, full);
    }
    TStatusPanel* l = i == 0 ? (panel0_ = new TStatusPanel0(sb, designed, keep))
                             : new TStatusPanel(sb, designed, keep);
    if (i > 0) l->setObjectName(QString("StatusPanel%1").arg(i));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setText(initial[i]);
    panels_[i] = l;
    sb->addPermanentWidget(l, i == 11 ? 1 : 0);
  }
}

void TMainWindow::BuildToolPanel() {
  toolPanel_ = new QWidget(splitter_);
  toolPanel_->setObjectName("ToolPanel");
  auto* v = new QVBoxLayout(toolPanel_);
  v->setContentsMargins(0, 0, 0, 0);
  auto* toolPageControl = new TBatchTabWidget(toolPanel_);
  toolPageControl_ = toolPageControl;
  toolPageControl_->setObjectName("ToolPageControl");
  // A tab's caption is never cut: the tabs scroll when the panel is narrow.
  toolPageControl_->setElideMode(Qt::ElideNone);
  toolPageControl_->setUsesScrollButtons(true);
  v->addWidget(toolPageControl_);
  // The tabs are laid out once, when all are there.
  toolPageControl->BeginBatch();

  auto makeArea = [](QWidget* parent, const char* name) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
  };
  // A page of the tool tabs with its margin-less column layout.
  auto makeTab = [this](QVBoxLayout*& layout) {
    auto* page = new QWidget(toolPageControl_);
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
  };
  // CUT and MILL: their machining buttons, and room for the process lists.
  for (const char* tab : {"CutTab", "MillTab"}) {
    QVBoxLayout* pageLayout;
    QWidget* page = makeTab(pageLayout);
    auto fill = [this, tab, page, l = pageLayout, makeArea] {
      QToolBar* bar = MakeBar(std::string(tab) == "CutTab" ? "ToolBar23" : "ToolBar26");
      bar->setOrientation(Qt::Horizontal);
      for (const auto& b : CommandButtonTable())
        if (std::string(b.Tab) == tab) MakeButton(bar, b.Name, true);
      const std::vector<const char*> more =
          std::string(tab) == "CutTab"
              ? std::vector<const char*>{"cutOp1Button", "cutOp2Button", "cutDeleteButton", "cutStopButton",
                                         "cutOufukuButton"}
              : std::vector<const char*>{"millAutoAreaOffButton", "MillMouseCtrlButton", "millDeleteButton",
                                         "millShowPathButton", "millStopButton"};
      for (const char* n : more) MakeButton(bar, n, false);
      l->addWidget(bar);
      QWidget* area = makeArea(page, std::string(tab) == "CutTab" ? "CutArea" : "MillArea");
      (std::string(tab) == "CutTab" ? cutArea_ : millArea_) = area;
      l->addWidget(area, 1);
    };
    // Hidden until a CAM job shows them.
    if (g_buildHiddenPartsLater) {
      RegisterTab(toolPageControl_, page, tab);
      hiddenParts_.push_back(fill);
      continue;
    }
    fill();
    RegisterTab(toolPageControl_, page, tab);
  }
  pageArea_ = makeArea(toolPageControl_, "PagePanel");
  QVBoxLayout* pl;
  QWidget* pageTab = makeTab(pl);
  pl->addWidget(pageArea_);
  RegisterTab(toolPageControl_, pageTab, "PageTab");

  // The information and note tabs are not the tab of the first paint: their text boxes and
  // the calculator's panel are made after it, or when first asked for.
  QVBoxLayout* il;
  QWidget* info = makeTab(il);
  auto fillInfo = [this, info, il, later = g_buildHiddenPartsLater] {
    infoEditor_ = new QPlainTextEdit(info);
    infoEditor_->setObjectName("InfoEditor");
    infoEditor_->setReadOnly(true);
    infoEditor_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* infoMenu = new QMenu(infoEditor_);
    infoMenu->setObjectName("InfoEditorMenu");
    // The items only show their keys: the memo copies with them itself (as the window wires them).
    MakeAction(infoMenu, "InfoEditorCopy", QKeySequence(Qt::CTRL | Qt::Key_C))->setShortcutContext(Qt::WidgetShortcut);
    MakeAction(infoMenu, "InfoEditorClean", QKeySequence(Qt::CTRL | Qt::Key_X))->setShortcutContext(Qt::WidgetShortcut);
    connect(infoEditor_, &QWidget::customContextMenuRequested, this,
            [this, infoMenu](const QPoint& pos) { infoMenu->exec(infoEditor_->mapToGlobal(pos)); });
    widgets_["InfoEditor"] = infoEditor_;
    il->addWidget(infoEditor_, 1);
    formPanel1_ = new TFormPanel(info);
    formPanel1_->setObjectName("FormPanel1");
    formPanel1_->setFixedHeight(160);
    widgets_["FormPanel1"] = formPanel1_;
    il->addWidget(formPanel1_);
    // Made after the window: the memo as it stands (the window shows it once made).
    if (later) ShowInfoMemo();
    if (calculatorWanted_) HostCalculator();
  };
  if (g_buildHiddenPartsLater)
    hiddenParts_.push_back(fillInfo);
  else
    fillInfo();
  RegisterTab(toolPageControl_, info, "InfoTab");

  QVBoxLayout* el;
  QWidget* editorTab = makeTab(el);
  editorArea_ = makeArea(editorTab, "EditorPanel");
  el->addWidget(editorArea_);
  RegisterTab(toolPageControl_, editorTab, "EditorTab");

  QVBoxLayout* fl;
  QWidget* fusen = makeTab(fl);
  auto fillFusen = [this, fusen, fl] {
    fusenMemo_ = new QPlainTextEdit(fusen);
    fusenMemo_->setObjectName("FusenMemo");
    widgets_["FusenMemo"] = fusenMemo_;
    fl->addWidget(fusenMemo_);
    // Made after the first showing: the note read then.
    if (firstShown_) ShowFusenLines();
  };
  if (g_buildHiddenPartsLater)
    hiddenParts_.push_back(fillFusen);
  else
    fillFusen();
  RegisterTab(toolPageControl_, fusen, "FusenTab");

  for (const char* t : {"TempTab1", "TempTab2", "TempTab3"}) RegisterTab(toolPageControl_, new QWidget(toolPageControl_), t);
  // The tabs that the first showing hides (RunFirstShowing) are hidden before the bar measures
  // its tabs, in the same order, so that the texts of tabs never shown are not measured: the
  // bar lays out only the tabs it shows.
  if (g_buildHiddenPartsLater) HideSpareToolTabs();
  toolPageControl->EndBatch();
  // The information or note tab brought forward while still empty has the hidden parts made.
  connect(toolPageControl_, &QTabWidget::currentChanged, this, [this, info, fusen] {
    QWidget* page = toolPageControl_->currentWidget();
    if ((page == info && !infoEditor_) || (page == fusen && !fusenMemo_)) BuildHiddenParts();
  });
  toolPanel_->setMinimumWidth(20);
}

// ------------------------------------------------------------------ named controls and clicks

QToolButton* TMainWindow::BuiltButton(const std::string& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

void TMainWindow::BuildHiddenParts() {
  if (hiddenParts_.empty()) return;
  // Taken first: a look-up while they are made finds what is made so far.
  const std::vector<std::function<void()>> parts = std::move(hiddenParts_);
  hiddenParts_.clear();
  for (const auto& make : parts) make();
  if (textSizeCombo_) WireTextSizeBox();
  // The new controls show the state as the others do.
  RebuildDynamicButtons();
  SyncAll();
}

QWidget* TMainWindow::CutArea() const {
  if (!cutArea_) const_cast<TMainWindow*>(this)->BuildHiddenParts();
  return cutArea_;
}

QWidget* TMainWindow::MillArea() const {
  if (!millArea_) const_cast<TMainWindow*>(this)->BuildHiddenParts();
  return millArea_;
}

QToolButton* TMainWindow::ToolButton(const std::string& name) const {
  if (QToolButton* b = BuiltButton(name)) return b;
  if (hiddenParts_.empty()) return nullptr;
  const_cast<TMainWindow*>(this)->BuildHiddenParts();
  return BuiltButton(name);
}

QAction* TMainWindow::Action(const std::string& name) const {
  auto it = actions_.find(name);
  if (it != actions_.end()) return it->second;
  auto m = menus_.find(name);
  if (m != menus_.end()) return m->second->menuAction();
  if (hiddenParts_.empty()) return nullptr;
  const_cast<TMainWindow*>(this)->BuildHiddenParts();
  return Action(name);
}

QWidget* TMainWindow::Widget(const std::string& name) const {
  if (QToolButton* b = BuiltButton(name)) return b;
  if (auto it = widgets_.find(name); it != widgets_.end() && it->second) return it->second;
  if (auto it = tabs_.find(name); it != tabs_.end()) return it->second.second;
  if (QWidget* w = findChild<QWidget*>(QString::fromStdString(name))) return w;
  // A control of the parts left for later: made now.
  if (!hiddenParts_.empty()) {
    const_cast<TMainWindow*>(this)->BuildHiddenParts();
    return Widget(name);
  }
  // A widget of the editor tab, before the tab was made: made now.
  if (!editorTab_ && editorArea_) {
    const_cast<TMainWindow*>(this)->MakeEditorTab();
    return Widget(name);
  }
  return nullptr;
}

QLabel* TMainWindow::StatusPanel(int i) const { return i >= 0 && i < 12 ? panels_[i] : nullptr; }

QMdiSubWindow* TMainWindow::SubWindowOf(TMDIChild* child) const {
  auto it = subWindows_.find(child);
  return it == subWindows_.end() ? nullptr : it->second.data();
}

void TMainWindow::OnClick(const std::string& name, std::function<void()> handler) {
  handlers_[name] = std::move(handler);
  // A control that has work now is enabled (at once, unless the window is still being made).
  if (!wiringOwnHandlers_) SyncControl(name);
}

bool TMainWindow::HasWork(const std::string& name) const {
  if (auto h = handlers_.find(name); h != handlers_.end() && h->second) return true;
  if (IsToggle(name)) return true;
  if (QToolButton* b = BuiltButton(name); b && b->menu()) return true;
  if (auto a = actions_.find(name); a != actions_.end() && (a->second->isSeparator() || a->second->menu()))
    return true;
  return menus_.count(name) != 0;
}

void TMainWindow::Click(const std::string& name) {
  TMainForm& form = TheMainForm();
  if (QToolButton* b = BuiltButton(name); b && IsToggle(name)) {
    if (TMainForm::TControlState* c = form.FindControl(name)) c->Down = b->isChecked();
    // The annotation values that new elements read follow their buttons.
    if (name == "TextSlantButton") form.TextSlantButton.Down = b->isChecked();
    if (name == "DimCenterButton") form.DimCenterButton.Down = b->isChecked();
  }
  if (auto it = handlers_.find(name); it != handlers_.end() && it->second) {
    it->second();
  }
  SyncAll();
}

// ------------------------------------------------------------------ showing the state

void TMainWindow::SyncControl(const std::string& name) {
  TMainForm& form = TheMainForm();
  const TMainForm::TControlState* c = form.FindControl(name);
  if (QToolButton* b = BuiltButton(name)) {
    if (c) {
      if (b->isCheckable() && b->isChecked() != c->Down) {
        QSignalBlocker block(b);
        b->setChecked(c->Down);
      }
      b->setEnabled(c->Enabled && HasWork(name));
      const QString hint = shownTexts_.Of(c->Hint);
      if (b->toolTip() != hint) b->setToolTip(hint);
      if (b->toolButtonStyle() == Qt::ToolButtonTextOnly) {
        QString label = b->property("ownCaption").isValid() ? b->property("ownCaption").toString()
                        : !c->Caption.empty()                  ? shownTexts_.Of(c->Caption)
                                                               : ShortLabel(c->Hint);
        if (label.isEmpty()) label = QString::fromStdString(name);
        if (b->text() != label) b->setText(label);
      } else if (!c->Caption.empty()) {
        b->setText(shownTexts_.Of(c->Caption));
      }
    } else {
      b->setEnabled(HasWork(name));
    }
    return;
  }
  if (!c) {
    if (auto a = actions_.find(name); a != actions_.end()) a->second->setEnabled(HasWork(name));
    return;
  }
  if (auto t = tabs_.find(name); t != tabs_.end()) {
    if (!c->Caption.empty()) {
      // A tab bar lays out all its tabs again at every new text, even the same text.
      QTabWidget* tabs = t->second.first;
      const int i = tabs->indexOf(t->second.second);
      if (const QString text = shownTexts_.Of(c->Caption); i >= 0 && tabs->tabText(i) != text) tabs->setTabText(i, text);
    }
    return;
  }
  if (auto m = menus_.find(name); m != menus_.end()) {
    if (!c->Caption.empty()) m->second->setTitle(shownTexts_.Of(c->Caption));
    return;
  }
  if (auto a = actions_.find(name); a != actions_.end()) {
    if (!c->Caption.empty()) a->second->setText(shownTexts_.Of(c->Caption));
    if (!c->Hint.empty()) {
      // A hint of the "short|long" kind: the short form as the tool tip, the long one in
      // the status line while the menu entry is highlighted.
      const QString hint = shownTexts_.Of(c->Hint);
      const int bar = hint.indexOf('|');
      a->second->setToolTip(bar < 0 ? hint : hint.left(bar));
      a->second->setStatusTip(bar < 0 ? QString() : hint.mid(bar + 1));
    }
    a->second->setEnabled(c->Enabled && HasWork(name));
    return;
  }
  if (auto w = widgets_.find(name); w != widgets_.end()) {
    if (!c->Hint.empty() || !w->second->toolTip().isEmpty()) w->second->setToolTip(shownTexts_.Of(c->Hint));
    return;
  }
  // A control that another part of the program made and named: only a hint is shown on it,
  // so without one there is nothing to look the control up for.
  if (c->Hint.empty()) return;
  const QString named = QString::fromStdString(name);
  QWidget* w = nullptr;
  if (syncingAll_) {
    // A whole showing looks the names up in one walk of the window.
    if (!namedChildren_) namedChildren_ = std::make_unique<TNamedChildren>(this);
    w = namedChildren_->Find(named);
  } else {
    w = findChild<QWidget*>(named);
  }
  if (w) w->setToolTip(shownTexts_.Of(c->Hint));
}

void TMainWindow::SyncAll() {
  TMainForm& form = TheMainForm();
  syncing_ = true;
  const bool outer = !syncingAll_;
  syncingAll_ = true;
  for (const auto& c : form.Controls) SyncControl(c.Name);
  if (outer) {
    syncingAll_ = false;
    namedChildren_.reset();
  }
  // Controls without a state of their own still show whether they have work.
  for (const auto& [name, a] : actions_)
    if (!form.FindControl(name)) SyncControl(name);
  for (const auto& [name, b] : buttons_)
    if (!form.FindControl(name)) SyncControl(name);
  if (!form.Caption.empty()) setWindowTitle(ToQ(form.Caption));
  if (textSizeCombo_ && textSizeCombo_->currentText() != ToQ(form.TextSizeCombo.Text))
    textSizeCombo_->setEditText(ToQ(form.TextSizeCombo.Text));
  if (fontComboBox_ && fontComboBox_->Value() != form.FontComboBox.GetValue())
    fontComboBox_->SetValue(form.FontComboBox.GetValue());
  const std::pair<const char*, const TMainForm::TTextValues*> edits[] = {
      {"SiageEdit", &form.SiageEdit}, {"SiageHiEdit", &form.SiageHiEdit}, {"SiageLoEdit", &form.SiageLoEdit}};
  for (const auto& [n, v] : edits) {
    const auto it = widgets_.find(n);
    if (auto* e = it == widgets_.end() ? nullptr : qobject_cast<QLineEdit*>(it->second); e && e->text() != ToQ(v->Text))
      e->setText(ToQ(v->Text));
  }
  syncing_ = false;
  if (panel0_) panel0_->update();
}

void TMainWindow::SyncInputLine() {
  const auto& in = TheMainForm().InputComboBox;
  syncing_ = true;
  QStringList items;
  for (const std::string& s : in.Items) items << ToQ(s);
  QStringList current;
  for (int i = 0; i < inputComboBox_->count(); ++i) current << inputComboBox_->itemText(i);
  if (items != current) {
    inputComboBox_->clear();
    inputComboBox_->addItems(items);
  }
  if (inputComboBox_->currentText() != ToQ(in.Text)) inputComboBox_->setEditText(ToQ(in.Text));
  syncing_ = false;
}

void TMainWindow::ControlChanged(const std::string& name) {
  if (name == "InputComboBox") {
    SyncInputLine();
  } else if (name == "FocusInputLine") {
    SyncInputLine();
    inputComboBox_->setFocus();
    inputComboBox_->lineEdit()->end(false);
  } else if (name == "FocusDocument") {
    if (QMdiSubWindow* sw = SubWindowOf(TheMainForm().ActiveChild)) {
      if (sw->widget()) sw->widget()->setFocus();
    } else {
      setFocus();
    }
  } else {
    syncing_ = true;
    SyncControl(name);
    syncing_ = false;
  }
  if (panel0_) panel0_->update();
}

void TMainWindow::InstallStatusSink(platform::QtUi& ui) {
  ui.SetParent(this);
  // Drawings and symbols are chosen in the open dialog with its preview.
  InstallDrawingChooser(ui);
  QPointer<TMainWindow> self(this);
  ui.SetStatusSink([self](int panel, const std::string& text) {
    if (!self) return;
    if (QLabel* l = self->StatusPanel(panel)) l->setText(ToQ(text));
    if (self->panel0_) self->panel0_->update();
  });
}

void TMainWindow::Refresh() {
  if (holdRefresh_) {
    refreshHeld_ = true;
    return;
  }
  SyncAll();
  // The command's name and prompt as the logic last set them.
  for (int i = 0; i < 2; ++i)
    if (!TheMainForm().StatusPanelText[i].empty()) panels_[i]->setText(ToQ(TheMainForm().StatusPanelText[i]));
  SyncInputLine();
  RebuildDynamicButtons();
  RebuildRecentMenus();
}

void TMainWindow::RebuildDynamicButtons() {
  TMainForm& form = TheMainForm();
  auto rebuild = [this](QToolBar* bar, const std::vector<TMainForm::TDynamicButton>& entries, bool symbols) {
    if (!bar) return;
    bar->clear();
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto& s = entries[i];
      if (!s.Used) continue;
      auto* b = new QToolButton(bar);
      b->setObjectName(QString("%1%2").arg(symbols ? "QuickSymbolButton" : "ScriptButton").arg(i));
      b->setToolTip(ToQ(s.Hint));
      b->setFixedSize(31, 30);
      b->setAutoRaise(true);
      if (!s.IconPath.empty()) {
        QPixmap pm(QString::fromStdString(platform::FsPath(s.IconPath).string()));
        if (!pm.isNull()) {
          // The top-left pixel gives the transparent colour of the icon.
          QColor key = pm.toImage().pixelColor(0, 0);
          pm.setMask(pm.createMaskFromColor(key, Qt::MaskInColor));
          b->setIcon(QIcon(pm.scaled(24, 24)));
          b->setIconSize(QSize(24, 24));
        }
      } else if (!symbols) {
        b->setText(ToQ(s.Caption));
      }
      const std::string hint = s.Hint;
      const size_t index = i;
      connect(b, &QToolButton::clicked, this, [this, symbols, hint, index] {
        if (symbols) {
          TheMainForm().QuickSymbolButtonClick(hint);
        } else if (scriptButtonHandler_) {
          scriptButtonHandler_(static_cast<int>(index));
        }
        SyncAll();
      });
      bar->addWidget(b);
    }
  };
  rebuild(quickSymbolToolBar_, form.QuickSymbolButtons, true);
  rebuild(scriptToolBar_, form.ScriptButtons, false);
}

void TMainWindow::RebuildRecentMenus() {
  for (QAction* a : recentActions_) {
    if (QMenu* m = qobject_cast<QMenu*>(a->parent())) m->removeAction(a);
    a->deleteLater();
  }
  recentActions_.clear();
  TMainForm& form = TheMainForm();
  auto insert = [this](TMRUFiles& list, QMenu* menu, const std::string& anchorName) {
    QAction* anchor = Action(anchorName);
    if (!anchor || !menu) return;
    const auto all = menu->actions();
    int at = all.indexOf(anchor);
    QAction* before = at >= 0 && at + 1 < all.size() ? all[at + 1] : nullptr;
    for (const TMRUFiles::TMenuItem& item : list.MenuItems()) {
      QAction* a = item.Separator ? new QAction(menu) : new QAction(ToQ(item.Caption), menu);
      a->setSeparator(item.Separator);
      if (!item.Separator) {
        a->setToolTip(ToQ(item.Hint));
        const int tag = item.Tag;
        TMRUFiles* l = &list;
        connect(a, &QAction::triggered, this, [this, l, tag] {
          l->ClickItem(tag);
          SyncAll();
        });
      }
      menu->insertAction(before, a);
      recentActions_.push_back(a);
    }
  };
  insert(form.MRUFiles, fileMenu_, form.MRUFiles.MenuItem().empty() ? "N3" : form.MRUFiles.MenuItem());
  insert(form.MRUFilesDXF, convertMenu_,
         form.MRUFilesDXF.MenuItem().empty() ? "DXFWriteItem" : form.MRUFilesDXF.MenuItem());
}

// ------------------------------------------------------------------ document windows

void TMainWindow::DocumentWindowCreated(TMDIChild* child) {
  QWidget* w = g_documentWidgetFactory ? g_documentWidgetFactory(child) : nullptr;
#ifdef PELVORO_HAS_DOCUMENT_WIDGET
  if (!w) w = new MDIChildWidget(child);
#endif
  if (!w) {
    // A plain window until the document window's own widget is part of the program; it
    // closes without asking.
    auto* plain = new QLabel(ToQ(child->Caption));
    plain->setProperty("plainDocumentWindow", true);
    plain->setAlignment(Qt::AlignCenter);
    plain->setAutoFillBackground(true);
    QPalette pal = plain->palette();
    pal.setColor(QPalette::Window, Qt::white);
    plain->setPalette(pal);
    w = plain;
  }
  QMdiSubWindow* sw = mdiArea_->addSubWindow(w);
  sw->setAttribute(Qt::WA_DeleteOnClose);
  sw->setWindowTitle(ToQ(child->Caption));
  sw->installEventFilter(this);
  subWindows_[child] = sw;
  if (ConfigDlg().MaxChildWindow) {
    sw->showMaximized();
  } else {
    // A new window takes most of the visible workspace, each a step below and right of the
    // one before, and lies wholly inside it (the workspace is measured once laid out).
    if (QLayout* l = centralWidget()->layout()) l->activate();
    const QRect area = mdiArea_->viewport()->rect();
    const int n = static_cast<int>(subWindows_.size()) - 1;
    const int step = 24 * (n % 6);
    sw->setGeometry(step, step, std::max(320, area.width() * 4 / 5), std::max(240, area.height() * 4 / 5));
    KeepInside(sw);
    sw->show();
  }
  mdiArea_->setActiveSubWindow(sw);
  TheMainForm().ActiveChild = child;
  UpdateFileActionsSoon();
}

void TMainWindow::UpdateFileActionsSoon() {
  // After the window list settled: the file actions follow whether a drawing is open.
  QTimer::singleShot(0, this, [this] {
    if (TheMainForm().UpdateFileActions()) SyncAll();
  });
}

void TMainWindow::DocumentWindowDestroying(TMDIChild* child) {
  auto it = subWindows_.find(child);
  if (it == subWindows_.end()) return;
  QPointer<QMdiSubWindow> sw = it->second;
  subWindows_.erase(it);
  UpdateFileActionsSoon();
  if (!sw || closingChild_) return;
  // Closed by the program (File Close, the end of the run): the question was asked already.
  sw->removeEventFilter(this);
#ifdef PELVORO_HAS_DOCUMENT_WIDGET
  if (auto* dw = qobject_cast<MDIChildWidget*>(sw->widget())) dw->DetachChild();
#endif
  sw->close();
}

bool TMainWindow::CloseAllDocuments() {
  TMainForm& form = TheMainForm();
  // Each window is asked in turn, as its own close box would ask; the first refusal stops.
  const std::vector<TMDIChild*> open = form.DocumentWindows;
  for (TMDIChild* c : open) {
    QPointer<QMdiSubWindow> sw = SubWindowOf(c);
    // The drawing a save question names is in front while it is asked.
    if (sw && !sw->isHidden()) mdiArea_->setActiveSubWindow(sw);
    if (sw && !sw->close()) return false;
    if (!sw && g_documentCloseQuery && !g_documentCloseQuery(c)) return false;
  }
  // Windows whose widget left the freeing for later are freed now.
  const std::vector<TMDIChild*> left = form.DocumentWindows;
  for (TMDIChild* c : left) form.DestroyDocumentWindow(c);
  return true;
}

void TMainWindow::KeepInside(QMdiSubWindow* sw) {
  if (!sw || sw->isMaximized() || sw->isMinimized()) return;
  const QRect area = mdiArea_->viewport()->rect();
  if (area.width() < 160 || area.height() < 120) return;  // not laid out yet
  QRect g = sw->geometry();
  g.setWidth(std::min(g.width(), area.width()));
  g.setHeight(std::min(g.height(), area.height()));
  g.moveLeft(std::clamp(g.left(), 0, area.width() - g.width()));
  g.moveTop(std::clamp(g.top(), 0, area.height() - g.height()));
  if (g != sw->geometry()) sw->setGeometry(g);
}

void TMainWindow::PlaceForFirstStart() {
  // No placement saved yet: most of the screen, centred, so that every panel has room.
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  const QSize size(std::max(std::min(avail.width(), 800), avail.width() * 9 / 10),
                   std::max(std::min(avail.height(), 600), avail.height() * 9 / 10));
  QRect g(QPoint(0, 0), size);
  g.moveCenter(avail.center());
  resize(size);
  move(g.topLeft());
}

// ------------------------------------------------------------------ life cycle

void TMainWindow::RunFirstShowing() {
  if (firstShown_) return;
  firstShown_ = true;
  TMainForm& form = TheMainForm();
  // The form's show asks for the whole window to be shown anew more than once (texts, then
  // states); without a drawing to open, nothing between those asks reads the window, so one
  // showing after it does the same.
  // A showing asked for before (SetHoldRefreshUntilShown) is done with the form's.
  refreshHeld_ = holdRefresh_ && refreshHeld_;
  holdRefresh_ = form.CommandLineArgs.empty();
  auto letGo = [this] {
    holdRefresh_ = false;
    if (refreshHeld_) Refresh();
  };
  try {
    form.FormShow();
    form.UpdateFileActions();  // no drawing yet: what needs one is disabled from the start
  } catch (...) {
    letGo();  // however the form's show ends
    throw;
  }
  // The one showing of the state, with the file actions as they start: nothing after it
  // changes what the controls show.
  refreshHeld_ = true;
  letGo();
  setAcceptDrops(true);
  const int active = form.CommandTabIndex;
  commandPanel_->setCurrentIndex(active);
  HideSpareToolTabs();
  toolPageControl_->setCurrentWidget(tabs_["PageTab"].second);
  if (fusenMemo_) ShowFusenLines();
  if (form.PlacementRestored && SavedPlacement(form.IniPath)) {
    // The stored numbers may lie anywhere: the window goes onto a screen there is.
    std::vector<TScreenRect> screens;
    size_t primary = 0;
    for (QScreen* sc : QGuiApplication::screens()) {
      if (sc == QGuiApplication::primaryScreen()) primary = screens.size();
      const QRect a = sc->availableGeometry();
      screens.push_back(TScreenRect{a.x(), a.y(), a.width(), a.height()});
    }
    // The window is never smaller than its controls need: place it at the size it will have.
    const QSize least = minimumSizeHint();
    form.Width = std::max(form.Width, least.width());
    form.Height = std::max(form.Height, least.height());
    ClampPlacement(form.Left, form.Top, form.Width, form.Height, screens, primary);
    setGeometry(form.Left, form.Top, form.Width, form.Height);
  } else if (!form.Maximized) {
    PlaceForFirstStart();
  }
  const int total = splitter_->width() > 0 ? splitter_->width() : width();
  splitter_->setSizes({std::max(0, total - form.ToolPanelWidth), form.ToolPanelWidth});
  toolPanel_->resize(form.ToolPanelWidth, toolPanel_->height());
  if (form.Maximized) showMaximized();
}

void TMainWindow::HideSpareToolTabs() {
  for (const char* t : {"TempTab1", "TempTab2", "TempTab3", "CutTab", "MillTab"}) {
    auto& [tabs, page] = tabs_[t];
    if (const int i = tabs->indexOf(page); tabs->isTabVisible(i)) tabs->setTabVisible(i, false);
  }
}

void TMainWindow::HandBackState() {
  TMainForm& form = TheMainForm();
  const QRect g = geometry();
  form.Left = g.x();
  form.Top = g.y();
  form.Width = g.width();
  form.Height = g.height();
  const QList<int> sizes = splitter_->sizes();
  form.ToolPanelWidth = sizes.size() == 2 && toolPanel_->isVisible() ? sizes[1] : toolPanel_->width();
  // A note never made kept the lines read at the start.
  if (!fusenMemo_) return;
  form.FusenLines.clear();
  for (QTextBlock b = fusenMemo_->document()->begin(); b.isValid(); b = b.next()) form.FusenLines.push_back(FromQ(b.text()));
  // An empty memo is one empty block: no line to keep.
  if (form.FusenLines.size() == 1 && form.FusenLines[0].empty()) form.FusenLines.clear();
}

void TMainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // A window shown before its controls were made runs its first showing once they are
  // (CompleteShowing).
  if (!firstShown_ && !shownBeforeBuilt_) RunFirstShowing();
}

void TMainWindow::closeEvent(QCloseEvent* e) {
  if (!CloseAllDocuments()) {
    e->ignore();
    return;
  }
  if (loupe_) loupe_->close();
  e->accept();
}

void TMainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  TheMainForm().FormResize();
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* e) {
  std::vector<std::string> paths;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) paths.push_back(platform::FromFsPath(std::filesystem::path(u.toLocalFile().toStdString())));
  e->acceptProposedAction();
  // The whole name of each file, however long, in the order given.
  TheMainForm().WMDropFiles(paths);
  SyncAll();
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::ToolTip && !TheMainForm().ShowHints) return true;
  if (e->type() == QEvent::KeyPress && ForwardTypingToInputLine(watched, static_cast<QKeyEvent*>(e))) return true;
  if (e->type() == QEvent::ShortcutOverride) {
    // Text editors (the sticky notes, the editor tab) take Tab as a character; everywhere
    // else Tab is the automatic point switch.
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier) {
      auto* edit = qobject_cast<QPlainTextEdit*>(watched);
      if (edit && !edit->isReadOnly()) {
        e->accept();
        return true;
      }
    }
  }
  if (watched == mdiArea_->viewport() && e->type() == QEvent::Resize) {
    // A workspace grown or shrunk keeps every document window in sight.
    QTimer::singleShot(0, this, [this] {
      for (QMdiSubWindow* sw : mdiArea_->subWindowList()) KeepInside(sw);
    });
  }
  if (watched == inputComboBox_->lineEdit() || watched == inputComboBox_) {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        TMainForm& form = TheMainForm();
        // A character a drawing cannot hold is named and the line stays as typed, so that it
        // is corrected rather than stored as "?" (a diameter sign becomes φ on the way).
        std::string unheld;
        form.InputComboBox.Unconvertible =
            !platform::TypedToCp932(inputComboBox_->currentText().toStdString(), form.InputComboBox.Text, &unheld);
        if (form.InputComboBox.Unconvertible) {
          platform::Beep();
          ShowOperationErrorText(ReplaceFirstPercentS(LookupMessage(kTxtCharacterNotHeld), unheld));
          return true;
        }
        form.InputComboBox.SelStart = static_cast<int32_t>(form.InputComboBox.Text.size());
        form.InputComboBoxKeyDown(13);
        SyncInputLine();
        SyncAll();
        return true;  // Enter never reaches the box itself
      }
      if (k->key() == Qt::Key_Escape) return true;
    }
  }
  if (e->type() == QEvent::Close) {
    for (auto& [child, sw] : subWindows_) {
      if (sw != watched) continue;
      // The document window's own widget asks and frees by itself.
      if (!sw->widget() || !sw->widget()->property("plainDocumentWindow").toBool()) break;
      if (g_documentCloseQuery && !g_documentCloseQuery(child)) {
        e->ignore();
        return true;
      }
      TMDIChild* c = child;
      closingChild_ = true;
      TheMainForm().DestroyDocumentWindow(c);
      closingChild_ = false;
      return false;  // the sub-window closes and deletes itself
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

bool TMainWindow::ForwardTypingToInputLine(QObject* watched, QKeyEvent* k) {
  // Only the key as it first reaches a widget, not as it travels up to that widget's parents.
  // That is mostly the widget with the focus, but a key can be sent to a control that has
  // just passed the focus on (the remaining keys of a typed burst): it goes on in the input
  // line as well.
  QWidget* focus = QApplication::focusWidget();
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target) return false;
  if (target != focus && focus && target->isAncestorOf(focus)) return false;
  if (!focus && target != this) return false;
  if (target->window() != this || !inputComboBox_ || !inputComboBox_->isEnabled()) return false;
  if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = k->text();
  if (text.isEmpty()) return false;
  for (QChar ch : text)
    if (!ch.isPrint()) return false;
  // Widgets that take typing themselves keep it: text fields, lists and grids, the drawing.
  for (QWidget* w = target; w && w != this; w = w->parentWidget()) {
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<MDIChildWidget*>(w))
      return false;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) return false;
  }
  // A space presses a check box or a radio button that has the focus.
  if (text == " " && qobject_cast<QAbstractButton*>(target)) return false;
  // Anything else is a tool control (a colour swatch, a line type, a tab, a panel): what is
  // typed there goes on in the input line, as it would from the drawing.
  QLineEdit* line = inputComboBox_->lineEdit();
  line->setFocus(Qt::OtherFocusReason);
  line->end(false);
  QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), text, k->isAutoRepeat(), ushort(k->count()));
  QCoreApplication::sendEvent(line, &copy);
  return true;
}

void TMainWindow::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void TMainWindow::ShowLoupe() {
  if (loupe_) {
    loupe_->close();
    return;
  }
  loupe_ = new TLoupe(this);
  loupe_->show();
}

void TMainWindow::HostCalculator() {
  calculatorWanted_ = true;
  if (!formPanel1_) return;  // hosted when the information tab is made
  if (calculatorMaker_) calculatorMaker_();
  formPanel1_->SetFormName("CalcForm");
}

void TMainWindow::ShowFusenLines() {
  QStringList lines;
  for (const std::string& l : TheMainForm().FusenLines) lines << ToQ(l);
  fusenMemo_->setPlainText(lines.join('\n'));
}

QPlainTextEdit* TMainWindow::InfoEditor() const {
  if (!infoEditor_) const_cast<TMainWindow*>(this)->BuildHiddenParts();
  return infoEditor_;
}

QPlainTextEdit* TMainWindow::FusenMemo() const {
  if (!fusenMemo_) const_cast<TMainWindow*>(this)->BuildHiddenParts();
  return fusenMemo_;
}

TFormPanel* TMainWindow::FormPanel1() const {
  if (!formPanel1_) const_cast<TMainWindow*>(this)->BuildHiddenParts();
  return formPanel1_;
}

void TMainWindow::OpenHelp(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(platform::FsPath(path).string())));
}
