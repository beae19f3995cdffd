#include "shell/qt/Startup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QBackingStore>
#include <QImage>
#include <QMessageBox>
#include <QEvent>
#include <QTimer>
#include <functional>


#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "commands/draw/qt/MultiTextForm.h"
#include "dimensions/qt/DimEditForm.h"
#include "platform/Cp932.h"
#include "platform/FreshMemory.h"
#include "platform/Paths.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtProgramStart.h"
#include "platform/qt/QtUi.h"
#include "base/Config.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"
#include "shell/qt/ScriptWindowWiring.h"
#include "shell/qt/SessionBus.h"
#include "shell/qt/CalcForm.h"
#include "shell/qt/FirstPaintPool.h"
#include "shell/qt/FontConfigLoad.h"
#include "shell/qt/GlyphIcons.h"
#include "shell/qt/IconCacheStyle.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/PagePanelWidgets.h"
#include "shell/qt/PrintForm.h"
#include "shell/qt/ProgramIcon.h"
#include "shell/qt/QtTranslations.h"
#include "shell/qt/SettingsDialog.h"
#include "shell/qt/SingleInstance.h"

namespace {

void ShowException(const QString& what) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), what, QMessageBox::Ok);
  box.exec();
}

// Exceptions that escape an event handler are shown and the loop goes on.
class TApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* e) override {
    try {
      return QApplication::notify(receiver, e);
    } catch (const std::exception& ex) {
      ShowException(QString::fromLocal8Bit(ex.what()));
    } catch (...) {
      ShowException(QString());
    }
    return false;
  }
};

// Runs one step of the start; a feature that fails to come up never keeps the window away.
template <class F>
void Guarded(F&& step) {
  try {
    step();
  } catch (const std::exception& ex) {
    ShowException(QString::fromLocal8Bit(ex.what()));
  } catch (...) {
    ShowException(QString());
  }
}

}  // namespace

namespace {

// Makes the window's backing store now, at the size its first paint gives it, and has its pages
// mapped in one call. The first paint would otherwise fault them in one at a time as it fills
// the window (some five megabytes for a window of 1440 by 900), each fault a trip through the
// kernel; under a virtual machine those trips are dear and were the largest part of the start.
// What is painted is the same; only when the memory is mapped changes.
void PrepareBackingStore(TMainWindow* window) {
  // Mapped while the window was built, at the size it has.
  if (window->StorePreparedEarly() && window->backingStore()->size() == window->size()) return;
  QBackingStore* store = window->backingStore();
  if (!store || window->size().isEmpty()) return;
  if (store->size() != window->size()) store->resize(window->size());
  const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
  if (!image || image->isNull()) return;
  platform::PopulatePages(image->constBits(), static_cast<std::size_t>(image->sizeInBytes()));
}

// Runs a job once, after the window's first paint has been handled (posted, so that the
// paint reaches the screen first), then removes itself.
class TAfterFirstPaint : public QObject {
 public:
  TAfterFirstPaint(QObject* parent, std::function<void()> job) : QObject(parent), job_(std::move(job)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!fired_ && (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)) {
      fired_ = true;
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        job_();
        deleteLater();
      });
    }
    return false;
  }

 private:
  std::function<void()> job_;
  bool fired_ = false;
};

}  // namespace

int PelvoroMain(int argc, char** argv) {
  // The font configuration is read while the application connects to the display: the first
  // texts the window measures wait for it otherwise.
  StartFontConfigLoad();
  TApplication app(argc, argv);
  // Without a session bus to reach, the toolkit's first look for it (the menu bar's question
  // about a desktop menu, the accessibility bridge) does not start the bus launcher from a new
  // process while the window waits: the look fails at once, as it would have after that.
  // That changes the environment for a moment, which the font configuration's read looks at:
  // the read is done first then.
  const TSessionBusClues busClues = ReadSessionBusClues();
  if (!SessionBusMayBeReached(busClues)) FinishFontConfigLoad();
  SettleSessionBusWithoutLauncher(busClues);
  const std::vector<std::string> args = AbsoluteArguments(argc, argv);

  // One copy only, when the settings say so: a later start hands its first argument over.
  const std::string programFolder = platform::ProgramFolder();
  const bool banMultiBoot = ReadBanMultiBoot(SettingsFilePath());
  std::unique_ptr<TSingleInstance> instance;
  if (banMultiBoot) {
    instance = std::make_unique<TSingleInstance>(TSingleInstance::DefaultServerPath(programFolder));
    const QByteArray path = args.empty() ? QByteArray() : QByteArray::fromStdString(args[0]);
    if (instance->Start(path) == TSingleInstance::Result::HandedOver) return 0;
  }

  QApplication::setApplicationName("Pelvoro Ver9");
  // The usual style, with the tool bars' extension icons read once for all the bars.
  QApplication::setStyle(new TIconCacheStyle);
  int rc = 0;
  // The drawing engine's helper threads: one until the first paint is done (made below).
  std::shared_ptr<TFirstPaintPool> firstPaintPool;
  static platform::QtUi ui;
  try {
    // 1. The main window, first and alone: its native window is made (and shown, below)
    // before the form and the rest of the start.
    // What the first paint does not show is made after it, unless a drawing opens at once.
    TMainWindow::SetBuildHiddenPartsLater(args.empty());
    TMainWindow::SetPrepareBackingStoreEarly(true);
    // On the X display the window is shown, with its background, as soon as its native window
    // is made, and the form's start and the window's controls are made while the display shows
    // it: the first pixels do not wait for them. The window is shown where and as large as its
    // first showing places it.
    TMainWindow::SetShowBeforeBuilding(args.empty() && QGuiApplication::platformName() == QLatin1String("xcb"));
    // The settings' load below asks the window to show its state; the first showing does it.
    TMainWindow::SetHoldRefreshUntilShown(args.empty());
    auto window = std::make_unique<TMainWindow>(TMainWindow::TShowFirst{});
    // The buttons' glyph pictures are drawn by another thread while the window is built.
    StartGlyphPicturesInBackground();
    firstPaintPool = std::make_shared<TFirstPaintPool>();
    platform::SetUi(&ui);
    platform::InstallQtProgramStarter();
    TMainForm& form = TheMainForm();
    for (const std::string& a : args) form.CommandLineArgs.push_back(platform::FromFsPath(a));
    // The help page is looked up after the first paint, unless a drawing opens at once.
    if (args.empty()) form.DeferHelpLookup();
    Guarded([&] { form.FormCreate(); });
    // The captions and hints of the language file, which the first showing gives the controls
    // (TMainForm::FormShow), are taken now as well: the window is then built with the texts it
    // shows, and its tab bars and menu bar are laid out once with them instead of once with
    // their names and again at every text. The first showing takes the same texts again.
    Guarded([&] { form.ApplyLanguage(); });
    // Qt's own dialogs in the language of the language file.
    Guarded([&] { InstallQtTranslations(LanguageFileSetting(form.IniPath)); });
    window->Build();
    TMainWindow::SetBuildHiddenPartsLater(false);
    TMainWindow::SetPrepareBackingStoreEarly(false);
    TMainWindow::SetShowBeforeBuilding(false);
    TMainWindow::SetHoldRefreshUntilShown(false);
    window->InstallStatusSink(ui);

    // 2. The calculator, hidden until the information tab hosts it: made when that tab is
    // made (after the first paint, or when first asked for).
    TCalcForm* calc = nullptr;
    auto makeCalculator = [&calc] {
      if (calc) return;
      Guarded([&] {
        calc = new TCalcForm(nullptr);
        calc->setObjectName("CalcForm");
        calc->hide();
      });
    };
    window->SetCalculatorMaker(makeCalculator);
    if (!args.empty()) makeCalculator();
    // 5. The settings store reads every setting; the script buttons follow its list.
    Guarded([&] { ConfigDlgFormCreate(window.get()); });
    // Further dialog forms are made here, each once, in their order.
    // The multi-line text dialog of the note commands.
    Guarded([&] { InstallMultiTextForm(window.get()); });
    // The dimension edit dialog of the dimension edit command.
    Guarded([&] { InstallDimEditForm(window.get()); });
    // The script window behind the script tab: made after the first paint, or by the first
    // script command before it.
    Guarded([&] { InstallScriptWindow(window.get(), args.empty()); });
    // The print preview, with Qt's printing as the printer: made when a print command first
    // opens it, since the first paint does not need it.
    Guarded([&] { InstallPrintFormOnFirstUse(window.get()); });

    // The page tab (page information, page and layer grids, layer playback) is built once
    // the window has painted itself the first time, for the same reason.
    TMainWindow* const main = window.get();
    // The editor tab's editor follows.
    auto* afterFirstPaint = new TAfterFirstPaint(main, [main, makeCalculator] {
      // The program icon (painted once, in all its sizes, for the window and the dialogs
      // alike) is no part of the window's first paint.
      Guarded([main] {
        const QIcon programIcon = ProgramIcon();
        main->setWindowIcon(programIcon);
        QApplication::setWindowIcon(programIcon);
        // Drawings opened before this (from the command line) took the icon in force when
        // their windows were made: they get the program's too.
        for (QMdiSubWindow* sw : main->findChildren<QMdiSubWindow*>()) sw->setWindowIcon(programIcon);
      });
      makeCalculator();
      Guarded([] { MakeScriptWindow(); });
      Guarded([main] { main->BuildHiddenParts(); });
      Guarded([main] { InstallPagePanel(main); });
      Guarded([main] { main->MakeEditorTab(); });
      Guarded([] { TheMainForm().LookUpHelpFile(); });
    });
    main->installEventFilter(afterFirstPaint);

    // Timing the start (bench/first_paint.py): the moment the first paint is done goes to
    // standard output on the monotonic clock, and the program ends. With
    // PELVORO9_FIRST_PAINT_SHOT naming a file, the window's first frame as painted (its
    // backing store) is saved there too, after the time is taken, so that two builds' first
    // frames can be compared pixel for pixel.
    if (const char* report = std::getenv("PELVORO9_FIRST_PAINT_EXIT"); report && *report)
      main->installEventFilter(new TAfterFirstPaint(main, [main] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        std::printf("first-paint %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
        std::fflush(stdout);
        if (const char* shot = std::getenv("PELVORO9_FIRST_PAINT_SHOT"); shot && *shot)
          if (QBackingStore* store = main->backingStore())
            if (const auto* image = dynamic_cast<const QImage*>(store->paintDevice()))
              image->save(QString::fromLocal8Bit(shot));
        QApplication::quit();
      }));

    main->installEventFilter(new TAfterFirstPaint(main, [firstPaintPool] { firstPaintPool->Release(); }));
    window->AwaitBackingStorePages();
    // The first showing runs here (and the controls made since the window was shown are shown).
    window->CompleteShowing();
    PrepareBackingStore(window.get());
    // The window's outline: its background (unless the display filled it when the window was
    // shown before its controls were made) and empty drawing area, sent before the paint of
    // all its controls, which comes with the first turn of the event loop. On the X
    // display only, where pixels sent to a window before its first exposure are shown (or
    // dropped while a window manager has not mapped it yet); other display protocols take
    // no picture from a window before the display has configured it.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) window->SendOutlineToDisplay();
    // A handed-over path opens like a dropped file, once the window has been shown.
    if (instance) {
      TMainWindow* w = window.get();
      instance->SetHandler([w](const QByteArray& path) {
        w->BringToFront();
        if (!path.isEmpty()) TheMainForm().WMCopyData(1, platform::FromFsPath(std::filesystem::path(path.toStdString())));
      });
    }

    // The start-up check under a virtual display: a picture of the window, then quit.
    if (const char* shot = std::getenv("PELVORO9_SNAPSHOT"); shot && *shot) {
      const QString file = QString::fromLocal8Bit(shot);
      QTimer::singleShot(2500, window.get(), [w = window.get(), file] {
        w->grab().save(file);
        QApplication::quit();
      });
    }

    rc = app.exec();

    // Closing: the window's state goes back to the form, which writes it.
    window->HandBackState();
    if (instance) instance->Stop();
    Guarded([&] { form.FormDestroy(); });
    window.reset();
    delete calc;
    form.View = nullptr;
  } catch (const std::exception& ex) {
    ShowException(QString::fromLocal8Bit(ex.what()));
  } catch (...) {
    ShowException(QString());
  }
  FinishGlyphPictures();
  platform::SetUi(nullptr);
  (void)rc;
  return 0;
}
