// The print preview window offscreen: the three modes, zoom steps, the keys that close it,
// and the command that restarts when it closes.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "render/print_fixture.h"
#include "base/MessageTable.h"
#include "shell/MainForm.h"
#include "shell/qt/PrintForm.h"

using pvtest::J;

namespace {

std::vector<int32_t>& StepEvents() {
  static std::vector<int32_t> events;
  return events;
}
void RecordStep(TMDIChild*, int32_t e) { StepEvents().push_back(e); }
constexpr int32_t kProbeCommand = 424242;

class PrintWindowTest : public pvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(LoadMessageTableFrom(platform::FindDataFile("Lang/Japanese.ms9")));
    ConfigDlg().ResetDefaults();
    ConfigDlg().TitleFolder = pvtest::MakeTempDir("title");
    InstallPrintForm(nullptr);
    platform::SetPrinter(&printer);  // in place of the system's printing
    child = std::make_unique<TMDIChild>();
    child->Caption = "/tmp/drawings/window.zu8";
    child->ClientWidth = 800, child->ClientHeight = 600;
    child->ClipRight = 800, child->ClipBottom = 600;
    child->CentreX = 400, child->CentreY = 300;
    child->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 100, .Y2 = 50}, false);
    child->AddPage("");
    child->CurrentPage = 0;
    TheMainForm().ActiveChild = child.get();
    RegisterStepFunction(kProbeCommand, &RecordStep);
    savedCommand = TheMainForm().CommandId;
    TheMainForm().CommandId = kProbeCommand;
    StepEvents().clear();
  }
  void TearDown() override {
    TheMainForm().CommandId = savedCommand;
    RegisterStepFunction(kProbeCommand, nullptr);
    TheMainForm().ActiveChild = nullptr;
    platform::SetPrinter(nullptr);
    child.reset();
  }
  TPrintFormWindow& W() { return *PrintFormWindow(); }
  // Opens the window as the main window's command does and answers it with a key once it is
  // up; returns when it has closed.
  void OpenAndPress(void (TMainForm::*command)(), int key) {
    QTimer::singleShot(0, [key] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) w = PrintFormWindow();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(w, &press);
    });
    (TheMainForm().*command)();
  }

  pvtest::FakePrinter printer;
  std::unique_ptr<TMDIChild> child;
  int32_t savedCommand = 0;
};

TEST_F(PrintWindowTest, ModesZoomAndStatus) {
  TPrintForm& form = PrintForm();
  form.Window = child.get();
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    form.SetPrintMode(mode);
    W().Prepare();
    EXPECT_EQ(W().windowTitle().toStdString(), "印刷プレビュー [A4]");
    EXPECT_EQ(W().StatusPanel(0)->text().toStdString(), "Fake LP");
    EXPECT_EQ(W().Thumbnails()->isVisibleTo(&W()), mode == 2);
    EXPECT_EQ(W().Thumbnails()->count(), mode == 2 ? 2 : 0);
  }
  // A look at the window (PELVORO_PRINT_OUTPUT=<folder> keeps its picture).
  if (const char* keep = std::getenv("PELVORO_PRINT_OUTPUT"); keep && *keep) {
    W().show();
    QApplication::processEvents();
    W().grab().save(QString::fromStdString(std::string(keep) + "/print_window.png"));
    W().hide();
  }
  // Mode 2 with the second page hidden: one sheet.
  child->Pages[1].Visible = 0;
  W().Prepare();
  EXPECT_EQ(W().Thumbnails()->count(), 1);

  // Zoom steps: 100 % shows a sheet at its size on the screen; 200 % twice that.
  W().Action("P100Item")->trigger();
  const double s100 = W().ViewScale();
  EXPECT_NEAR(s100, W().logicalDpiX() / 254.0, 1e-9);
  W().Action("P200Item")->trigger();
  EXPECT_NEAR(W().ViewScale(), 2 * s100, 1e-9);
  W().Action("P50Item")->trigger();
  EXPECT_NEAR(W().ViewScale(), 0.5 * s100, 1e-9);
  W().Action("AutoItem")->trigger();
  EXPECT_TRUE(form.PrintPreview.ZoomFit);
  EXPECT_EQ(W().Action("PrintItem")->text().toStdString(), "印刷実行(&X)");
  EXPECT_FALSE(W().Action("SaveItem")->isVisible());

  // Copies through the menu.
  W().Action("Copies4")->trigger();
  EXPECT_EQ(W().Action("CopiesItem")->text().toStdString(), "印刷部数:4");
  W().Action("Copies1")->trigger();
}

TEST_F(PrintWindowTest, KeysCloseThePreviewAndTheCommandRestarts) {
  struct Case {
    void (TMainForm::*command)();
    int key;
    int mode;
  } cases[] = {
      {&TMainForm::AcPrintExecute, Qt::Key_F7, 1},
      {&TMainForm::AcMultiPrintExecute, Qt::Key_F6, 2},
      {&TMainForm::RangePrintButtonClick, Qt::Key_Escape, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    StepEvents().clear();
    OpenAndPress(c.command, c.key);
    EXPECT_EQ(PrintForm().PrintMode, c.mode);
    EXPECT_FALSE(W().isVisible());
    EXPECT_TRUE(PrintForm().CloseRequested);
    // The running command started again with the start event once the preview closed.
    EXPECT_EQ(StepEvents(), (std::vector<int32_t>{kEvStart}));
  }
  EXPECT_TRUE(printer.jobs.empty());
}

TEST_F(PrintWindowTest, PrintingFromTheWindowClosesIt) {
  QTimer::singleShot(0, [] {
    if (TPrintFormWindow* w = PrintFormWindow()) w->Action("PrintItem")->trigger();
  });
  TheMainForm().AcPrintExecute();
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0].title, "Pelvoro( window.zu8 )");
  EXPECT_FALSE(W().isVisible());
  EXPECT_EQ(StepEvents(), (std::vector<int32_t>{kEvStart}));
}

TEST_F(PrintWindowTest, WithoutADocumentWindowNothingOpens) {
  TheMainForm().ActiveChild = nullptr;
  TheMainForm().AcPrintExecute();
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  EXPECT_FALSE(W().isVisible());
}

}  // namespace
