// A main window that makes its backing store while it builds its controls, at the size its
// first showing will give it, is the window made the usual way: the same size and place once
// shown, the same picture; and the store it made early is the one the first paint uses, for a
// first start, a stored placement, and placements the first showing has to bring onto the
// screen.
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QMdiArea>
#include <QScreen>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "base/Config.h"
#include "platform/AtomicWriter.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"
#include "fresh_home_fixture.h"

namespace {

class BackingStoreEarly : public pvtest::FreshHomeTest {
 protected:
  void TearDown() override {
    TMainWindow::SetPrepareBackingStoreEarly(false);
    TMainWindow::SetShowBeforeBuilding(false);
    TMainWindow::SetBuildHiddenPartsLater(false);
    TMainWindow::SetHoldRefreshUntilShown(false);
    FreshHomeTest::TearDown();
  }
  struct Case {
    const char* what;
    std::string ini;
  };
  // A first start, stored placements, and placements the first showing has to bring onto the
  // screen.
  static std::vector<Case> Placements() {
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    return {
        {"first start", ""},
        {"stored placement", "[WINDOW]\r\nMainFormLeft=10\r\nMainFormTop=20\r\nMainFormWidth=" +
                                 std::to_string(primary.width() - 40) + "\r\nMainFormHeight=" +
                                 std::to_string(primary.height() - 40) + "\r\n"},
        {"larger than the screen", "[WINDOW]\r\nMainFormLeft=0\r\nMainFormTop=0\r\nMainFormWidth=2147483647\r\n"
                                   "MainFormHeight=2147483647\r\n"},
        {"off every screen", "[WINDOW]\r\nMainFormLeft=100000\r\nMainFormTop=-100000\r\nMainFormWidth=" +
                                 std::to_string(primary.width() - 10) + "\r\nMainFormHeight=" +
                                 std::to_string(primary.height() - 10) + "\r\n"},
        {"not remembered", "[CONFIG]\r\nRememberWindow=0\r\n[WINDOW]\r\nMainFormWidth=900\r\nMainFormHeight=700\r\n"},
        {"maximized", "[CONFIG]\r\nMaxMainWindow=1\r\n"},
    };
  }
  // The program folder holds `ini` as its settings file, and the main form has read it.
  void Settings(const std::string& ini) {
    Fresh();
    if (!ini.empty()) platform::WriteFileAtomically(platform::JoinPath(platform::ProgramFolder(), "PELVORO9.ini"), ini);
    ConfigDlg().LoadSettings();
    TheMainForm().FormCreate();
  }
  // A window made with or without the early store. `storeBeforeShowing` gets the store's size
  // before the window is shown (empty when it has none yet).
  std::unique_ptr<TMainWindow> Made(bool early, QSize* storeBeforeShowing) {
    TMainWindow::SetPrepareBackingStoreEarly(early);
    auto w = std::make_unique<TMainWindow>();
    TMainWindow::SetPrepareBackingStoreEarly(false);
    w->AwaitBackingStorePages();
    QBackingStore* store = w->backingStore();
    *storeBeforeShowing = store ? store->size() : QSize();
    return w;
  }
  static void ShowAndPaint(TMainWindow& w) {
    w.show();
    QApplication::processEvents();
    w.repaint();
    QApplication::processEvents();
  }
  static const void* StoreBits(TMainWindow& w) {
    QBackingStore* store = w.backingStore();
    const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    return image ? image->constBits() : nullptr;
  }
};

TEST_F(BackingStoreEarly, TheStoreMadeEarlyIsTheOneTheFirstShowingPaintsInto) {
  std::vector<Case> cases = Placements();
  cases.pop_back();  // a maximized window has no size before it is built
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QRect usualGeometry;
    QImage usualPicture;
    {
      Settings(c.ini);
      QSize before;
      auto w = Made(false, &before);
      ShowAndPaint(*w);
      usualGeometry = w->geometry();
      usualPicture = w->grab().toImage();
    }
    Settings(c.ini);
    QSize before;
    auto w = Made(true, &before);
    ASSERT_TRUE(w->testAttribute(Qt::WA_WState_Created));
    const void* earlyBits = StoreBits(*w);
    ASSERT_NE(earlyBits, nullptr);
    ShowAndPaint(*w);
    EXPECT_EQ(w->geometry(), usualGeometry);
    // Made at the size of the first showing, the store was not made again.
    EXPECT_EQ(before, w->size());
    EXPECT_EQ(w->backingStore()->size(), w->size());
    EXPECT_EQ(StoreBits(*w), earlyBits);
    EXPECT_TRUE(w->grab().toImage() == usualPicture);
  }
}

// A window shown before its controls are made, as the program's start does it, is shown at once
// where and as large as its first showing places it, and settles as the window shown the usual
// way: the same place and size, the same picture, the same store; a maximized window is shown
// the usual way.
TEST_F(BackingStoreEarly, AWindowShownBeforeItsControlsAreMadeSettlesAsTheUsualOne) {
  // As the start has it: the settings file written, the window made before the settings store
  // reads the settings, which it reads next.
  auto startWith = [this](const std::string& ini) {
    Fresh();
    if (!ini.empty()) platform::WriteFileAtomically(platform::JoinPath(platform::ProgramFolder(), "PELVORO9.ini"), ini);
  };
  // The window as shown before its controls are made is made before the form's own start (which
  // names the settings file) and built after it; the usual one is made after that start. The
  // size the early window is shown at, before the form's start, goes to `shownAt`.
  auto made = [](bool showEarly, QSize* shownAt = nullptr) {
    TMainWindow::SetBuildHiddenPartsLater(true);
    TMainWindow::SetPrepareBackingStoreEarly(true);
    TMainWindow::SetShowBeforeBuilding(showEarly);
    TMainWindow::SetHoldRefreshUntilShown(true);
    std::unique_ptr<TMainWindow> w;
    if (showEarly) {
      w = std::make_unique<TMainWindow>(TMainWindow::TShowFirst{});
      if (shownAt) *shownAt = w->isVisible() ? w->size() : QSize();
      TheMainForm().FormCreate();
      w->Build();
    } else {
      TheMainForm().FormCreate();
      w = std::make_unique<TMainWindow>();
    }
    TMainWindow::SetBuildHiddenPartsLater(false);
    TMainWindow::SetPrepareBackingStoreEarly(false);
    TMainWindow::SetShowBeforeBuilding(false);
    TMainWindow::SetHoldRefreshUntilShown(false);
    ConfigDlg().LoadSettings();
    // The start asks for the window's state between its making and its showing.
    w->Refresh();
    w->AwaitBackingStorePages();
    return w;
  };
  auto shownAndPainted = [](TMainWindow& w) {
    w.CompleteShowing();
    QApplication::processEvents();
    w.repaint();
    QApplication::processEvents();
  };
  std::vector<Case> cases = Placements();
  // A stored size below what the controls need: shown at it, then made as large as they need.
  cases.push_back({"smaller than the controls", "[WINDOW]\r\nMainFormLeft=30\r\nMainFormTop=30\r\nMainFormWidth=200\r\n"
                                                "MainFormHeight=150\r\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool maximized = std::string(c.what) == "maximized";
    const bool small = std::string(c.what) == "smaller than the controls";
    QRect usualGeometry;
    QImage usualPicture;
    std::string usualState;
    {
      startWith(c.ini);
      auto w = made(false);
      EXPECT_FALSE(w->isVisible());
      shownAndPainted(*w);
      usualGeometry = w->geometry();
      usualPicture = w->grab().toImage();
      w->HandBackState();
      const TMainForm& f = TheMainForm();
      usualState = std::to_string(f.Left) + " " + std::to_string(f.Top) + " " + std::to_string(f.Width) + " " +
                   std::to_string(f.Height) + " " + std::to_string(f.ToolPanelWidth);
    }
    startWith(c.ini);
    QSize shownAt;
    auto w = made(true, &shownAt);
    EXPECT_EQ(w->isVisible(), !maximized);
    EXPECT_FALSE(w->FirstShowingDone());
    // As large as it ends, from its showing on, before the form's start (where it stands at
    // once is the platform's: this one adds a frame).
    if (!maximized && !small) {
      EXPECT_EQ(shownAt, usualGeometry.size());
      EXPECT_EQ(w->size(), usualGeometry.size());
    }
    // On the X display its first pixels, the background, are there before its first paint.
    if (!maximized && QGuiApplication::platformName() == QLatin1String("xcb")) {
      xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
      const auto window = static_cast<xcb_window_t>(w->winId());
      xcb_get_image_reply_t* shown = xcb_get_image_reply(
          c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(w->width() / 2), int16_t(w->height() - 2), 1, 1, ~0u),
          nullptr);
      ASSERT_NE(shown, nullptr);
      std::uint32_t pixel = 0;
      if (xcb_get_image_data_length(shown) >= 4) std::memcpy(&pixel, xcb_get_image_data(shown), 4);
      std::free(shown);
      EXPECT_EQ(pixel & 0xffffffu, w->palette().window().color().rgb() & 0xffffffu);
    }
    const void* earlyBits = StoreBits(*w);
    shownAndPainted(*w);
    EXPECT_TRUE(w->FirstShowingDone());
    EXPECT_EQ(w->geometry(), usualGeometry);
    if (!maximized && !small) EXPECT_EQ(StoreBits(*w), earlyBits);
    EXPECT_TRUE(w->grab().toImage() == usualPicture);
    w->HandBackState();
    const TMainForm& f = TheMainForm();
    EXPECT_EQ(std::to_string(f.Left) + " " + std::to_string(f.Top) + " " + std::to_string(f.Width) + " " +
                  std::to_string(f.Height) + " " + std::to_string(f.ToolPanelWidth),
              usualState);
  }
}

// The outline sent right after the showing is the window's background with the drawing area
// as the workspace paints it; the first paint that follows covers it wholly: the settled window
// is the one shown without the outline. A window not shown yet sends nothing.
TEST_F(BackingStoreEarly, TheOutlineIsTheBackgroundAndTheDrawingAreaAndThePaintCoversIt) {
  QImage usualPicture;
  {
    Settings("");
    QSize before;
    auto w = Made(true, &before);
    ShowAndPaint(*w);
    usualPicture = w->grab().toImage();
  }
  Settings("");
  QSize before;
  auto w = Made(true, &before);
  EXPECT_FALSE(w->SendOutlineToDisplay());
  w->show();
  // The store made early is the one shown: the background it was filled with is the outline's.
  EXPECT_TRUE(w->StorePreparedEarly());
  ASSERT_TRUE(w->SendOutlineToDisplay());
  const auto* image = dynamic_cast<const QImage*>(w->backingStore()->paintDevice());
  ASSERT_NE(image, nullptr);
  const QImage outline = image->copy();
  const QWidget* area = w->MdiArea()->viewport();
  const QRect areaRect(area->mapTo(w.get(), QPoint(0, 0)), area->size());
  ASSERT_FALSE(areaRect.isEmpty());
  const QRgb areaColour = w->MdiArea()->background().color().rgb();
  const QRgb windowColour = w->palette().window().color().rgb();
  ASSERT_NE(areaColour, windowColour);
  const qreal ratio = outline.devicePixelRatio();
  auto pixel = [&](QPoint p) { return outline.pixel(QPoint(int(p.x() * ratio), int(p.y() * ratio))) | 0xff000000u; };
  for (QPoint p : {areaRect.topLeft(), areaRect.center(), areaRect.bottomRight()}) EXPECT_EQ(pixel(p), areaColour);
  // Outside the drawing area: the window's background, where the controls come later.
  for (QPoint p : {QPoint(0, 0), QPoint(w->width() - 1, w->height() - 1), QPoint(areaRect.right() + 2, areaRect.center().y()),
                   QPoint(areaRect.center().x(), areaRect.bottom() + 2)})
    EXPECT_EQ(pixel(p), windowColour);
  QApplication::processEvents();
  w->repaint();
  QApplication::processEvents();
  EXPECT_TRUE(w->grab().toImage() == usualPicture);
  const auto* painted = dynamic_cast<const QImage*>(w->backingStore()->paintDevice());
  ASSERT_NE(painted, nullptr);
  EXPECT_FALSE(*painted == outline);
}

// A window that is never shown, or goes while its pages are still being mapped, waits for that
// before its store is freed.
TEST_F(BackingStoreEarly, AWindowThatGoesBeforeItIsShownWaitsForTheMapping) {
  for (int i = 0; i < 3; ++i) {
    Settings("");
    TMainWindow::SetPrepareBackingStoreEarly(true);
    auto w = std::make_unique<TMainWindow>();
    TMainWindow::SetPrepareBackingStoreEarly(false);
    EXPECT_TRUE(w->testAttribute(Qt::WA_WState_Created));
    w.reset();
  }
  // Without the request the window makes nothing before it is shown.
  Settings("");
  TMainWindow w;
  EXPECT_FALSE(w.testAttribute(Qt::WA_WState_Created));
  EXPECT_FALSE(w.StorePreparedEarly());
  w.AwaitBackingStorePages();
}

}  // namespace
