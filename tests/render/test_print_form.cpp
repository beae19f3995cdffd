// The print form's logic: paper, orientation, origin and scale of the three print modes, the
// printer's block and status texts, copies, printing, zoom and closing; with fake printers
// and without any printer.
#include <cmath>

#include "print_fixture.h"
#include "base/MessageTable.h"

using pvtest::J;
using pvtest::PrintTest;

namespace {

class PrintFormTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ASSERT_TRUE(LoadMessageTableFrom(platform::FindDataFile("Lang/Japanese.ms9")));
    form.FormCreate();
  }
  // A view whose window shows exactly w x h mm at a tenth of a millimetre per pixel, with
  // its bottom-left corner at (left, bottom).
  void ShowArea(double w, double h, double left = 0, double bottom = 0) {
    view.Zoom = 10.0 / TDocView::PixelsPerMm;
    view.ClientWidth = int32_t(w * 10), view.ClientHeight = int32_t(h * 10);
    view.ClipLeft = 0, view.ClipTop = 0, view.ClipRight = w * 10, view.ClipBottom = h * 10;
    view.CentreX = 0, view.CentreY = 0;
    view.PanX = int32_t(-left * 10), view.PanY = int32_t(h * 10 + bottom * 10);
  }
  const TPrintPreview& Preview() const { return form.PrintPreview; }
};

TEST_F(PrintFormTest, CaptionsFromTheMessageTable) {
  EXPECT_EQ(form.PrintItem.Caption, J("印刷実行(&X)"));
  EXPECT_EQ(form.CopiesItem.Caption, J("印刷部数:1"));
  EXPECT_EQ(form.Copies[9].Caption, J("印刷部数:10"));
  EXPECT_EQ(form.Copies[9].Tag, 10);
  EXPECT_EQ(form.PrintSetup.Caption, J("プリンタの設定(&E)"));
  EXPECT_EQ(form.ScaleItem.Caption, J("表示倍率(&S)"));
  EXPECT_EQ(form.CloseItem.Caption, J("閉じる"));
  EXPECT_EQ(form.AutoItem.Caption, "AUTO");
  EXPECT_EQ(form.P150Item.Caption, "150%");
  EXPECT_FALSE(form.SaveItem.Visible);
}

TEST_F(PrintFormTest, ViewRangeFillsTheSheetsWidth) {
  form.SetPrintMode(0);
  struct Case {
    double w, h;
    double scale, originY;
  } cases[] = {
      {297, 210, 1.0, 0.0},    // exactly the sheet
      {297, 250, 1.0, 20.0},   // taller: the middle band, origin up by half the excess
      {594, 420, 0.5, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    ShowArea(c.w, c.h, 100, 50);
    form.FormShow();
    EXPECT_NEAR(form.PrintScale, c.scale, 1e-9);
    EXPECT_NEAR(form.OriginX, 100, 1e-9);
    EXPECT_NEAR(form.OriginY, 50 + c.originY, 1e-9);
    ASSERT_EQ(Preview().PageCount(), 1);
    EXPECT_EQ(Preview().Pages[0].Width, 2970);  // A4 landscape by default
    EXPECT_EQ(Preview().Pages[0].Height, 2100);
    EXPECT_EQ(form.Caption, J("印刷プレビュー [A4]"));
    EXPECT_EQ(printer.code, platform::kPaperA4);
    EXPECT_EQ(printer.orientation, platform::kOrientLandscape);
    EXPECT_EQ(printer.copies, 1);
    EXPECT_FALSE(form.ThumbnailVisible);
  }
  // A3 portrait by the settings.
  ConfigDlg().QuickPrintSize = 1;
  ConfigDlg().QuickPrintDir = 1;
  ShowArea(297, 420);
  form.FormShow();
  EXPECT_NEAR(form.PrintScale, 1.0, 1e-9);
  EXPECT_EQ(Preview().Pages[0].Width, 2970);
  EXPECT_EQ(Preview().Pages[0].Height, 4200);
  EXPECT_EQ(form.Caption, J("印刷プレビュー [A3]"));
  EXPECT_EQ(printer.code, platform::kPaperA3);
  EXPECT_EQ(printer.orientation, platform::kOrientPortrait);
}

TEST_F(PrintFormTest, CurrentPageAtItsOwnPaperAndScale) {
  form.SetPrintMode(1);
  tgPage& page = view.Pages[0];
  page.Paper = 3;
  page.Direction = 1;
  page.DrawScale = 0.5;
  page.OriginX = -20;
  page.OriginY = -30;
  view.AddLine({0, 0, 1}, {.X1 = -20, .Y1 = -20, .X2 = 180, .Y2 = -20}, false);  // 200 mm at half size: 100 mm on paper
  form.FormShow();
  ASSERT_EQ(Preview().PageCount(), 1);
  EXPECT_EQ(Preview().Pages[0].Width, 2970);
  EXPECT_EQ(Preview().Pages[0].Height, 4200);
  EXPECT_EQ(Preview().PaperType, TPrintPreview::pA3);
  EXPECT_EQ(form.PrintScale, 0.5);
  EXPECT_EQ(form.ClipXMax, 2970);
  EXPECT_EQ(form.ClipYMax, 4200);
  EXPECT_EQ(form.DeviceYOffset, 4200);
  EXPECT_FALSE(Preview().Building());
  // The recorded sheet holds the line from the corner, 1000 units long.
  pvtest::RecordingSheet replay(2970, 4200);
  Preview().Pages[0].Sheet->Replay(replay);
  ASSERT_EQ(replay.Count("LineTo"), 1);
  EXPECT_EQ(replay.Of("LineTo")[0].args, (std::vector<int64_t>{1000, 4150}));
  EXPECT_EQ(replay.Of("MoveTo").back().args, (std::vector<int64_t>{0, 4150}));
  EXPECT_EQ(form.StatusPanel[0], "Fake LP");
  EXPECT_EQ(form.StatusPanel[1], "A3");
  EXPECT_EQ(form.StatusPanel[2], J("縦"));
  EXPECT_EQ(form.StatusPanel[3], "297x420");
  EXPECT_FALSE(form.PaperWarning);
}

TEST_F(PrintFormTest, MultiPrintGivesEachShownPageItsOwnSheet) {
  form.SetPrintMode(2);
  view.Pages[0].Paper = 4;  // A4 landscape
  view.Pages[0].Direction = 0;
  view.AddPage("");
  view.AddPage("");
  tgPage& p2 = view.Pages[2];
  p2.Paper = 3;  // A3 portrait, frame origin elsewhere, its own scales
  p2.Direction = 1;
  p2.OriginX = 1000;
  p2.OriginY = 2000;
  p2.DrawScale = 2;
  p2.DimScale = 3;
  view.Pages[1].Visible = 0;
  view.CurrentPage = 0;
  view.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 10, .X2 = 10, .Y2 = 10}, false);
  view.CurrentPage = 2;
  view.AddLine({0, 0, 1}, {.X1 = 1000, .Y1 = 2010, .X2 = 1010, .Y2 = 2010}, false);
  view.CurrentPage = 0;
  form.FormShow();
  ASSERT_EQ(Preview().PageCount(), 2);
  EXPECT_TRUE(form.ThumbnailVisible);
  EXPECT_EQ(view.CurrentPage, 0);  // put back
  // Every sheet lies on its own page's paper, in its orientation, from its frame origin.
  EXPECT_EQ(Preview().Pages[0].Width, 2970);
  EXPECT_EQ(Preview().Pages[0].Height, 2100);
  EXPECT_EQ(Preview().Pages[1].Width, 2970);
  EXPECT_EQ(Preview().Pages[1].Height, 4200);
  pvtest::RecordingSheet first(2970, 2100), second(2970, 4200);
  Preview().Pages[0].Sheet->Replay(first);
  Preview().Pages[1].Sheet->Replay(second);
  ASSERT_EQ(first.Count("LineTo"), 1);
  EXPECT_EQ(first.Of("LineTo")[0].args, (std::vector<int64_t>{100, 2000}));
  ASSERT_EQ(second.Count("LineTo"), 1);
  EXPECT_EQ(second.Of("LineTo")[0].args, (std::vector<int64_t>{200, 4000}));  // drawing scale 2
  // The printer's block describes the page that was current when the form opened.
  EXPECT_EQ(printer.code, platform::kPaperA4);
  EXPECT_EQ(printer.orientation, platform::kOrientLandscape);
  // The window's dimension metrics are those of the current page again.
  const double k = view.MetricCharSize;
  view.SetDimMetrics(1.0);
  EXPECT_EQ(view.MetricCharSize, k);

  // Printing sends both sheets in one job, each with its own size.
  form.PrintItemClick();
  ASSERT_EQ(printer.jobs.size(), 1u);
  ASSERT_EQ(printer.jobs[0].sheets.size(), 2u);
  EXPECT_EQ(printer.jobs[0].sheets[1].Height, 4200);
  EXPECT_EQ(printer.jobs[0].title, "Pelvoro( part.zu8 )");
  EXPECT_TRUE(form.CloseRequested);
}

TEST_F(PrintFormTest, LargePapersAreLookedUpByTheirSize) {
  form.SetPrintMode(1);
  view.Pages[0].Paper = 2;  // A2, listed by the fake printer as code 66
  view.Pages[0].Direction = 1;
  form.FormShow();
  EXPECT_EQ(printer.code, 66);
  EXPECT_EQ(form.Caption, J("印刷プレビュー [A2]"));
  EXPECT_EQ(Preview().PaperType, TPrintPreview::pCustom);
  EXPECT_EQ(Preview().Pages[0].Width, 4200);
  EXPECT_EQ(Preview().Pages[0].Height, 5940);
  EXPECT_EQ(form.StatusPanel[1], "A2");
  EXPECT_FALSE(form.PaperWarning);

  // A printer without an A1 form: no paper chosen, "unknown" and the warning; the preview
  // still shows the A1 sheet.
  view.Pages[0].Paper = 1;
  form.FormShow();
  EXPECT_EQ(printer.code, platform::kPaperNone);
  EXPECT_EQ(form.StatusPanel[1], J("不明"));
  EXPECT_EQ(form.StatusPanel[3], J("プリンターの用紙設定をご確認下さい。"));
  EXPECT_TRUE(form.PaperWarning);
  EXPECT_EQ(form.Caption, J("印刷プレビュー [A1]"));
  EXPECT_EQ(Preview().Pages[0].Width, 5940);
  EXPECT_EQ(Preview().Pages[0].Height, 8410);

  // A driver that cannot list its papers, and a user-defined paper: the same two texts.
  view.Pages[0].Paper = 4;
  printer.listsForms = false;
  form.FormShow();
  EXPECT_EQ(form.StatusPanel[1], J("不明"));
  EXPECT_TRUE(form.PaperWarning);
  printer.listsForms = true;
  printer.forms.push_back({platform::kPaperUser, 2100, 2970, "User"});
  form.FormShow();
  printer.code = platform::kPaperUser;
  form.CheckPrinterPaper();
  EXPECT_EQ(form.StatusPanel[1], J("不明"));
}

TEST_F(PrintFormTest, WithoutAPrinterThePreviewStillWorksAndPrintsToPdf) {
  printer.available = false;
  form.SetPrintMode(0);
  ShowArea(297, 210);
  view.AddLine({0, 0, 1}, {.X1 = 10, .Y1 = 10, .X2 = 100, .Y2 = 10}, false);
  form.FormShow();
  ASSERT_EQ(Preview().PageCount(), 1);  // a virtual A4 sheet
  EXPECT_EQ(Preview().Pages[0].Width, 2970);
  EXPECT_FALSE(Preview().Pages[0].Sheet->Empty());
  EXPECT_EQ(form.StatusPanel[1], J("不明"));
  EXPECT_EQ(form.StatusPanel[2], J("横"));
  EXPECT_EQ(form.StatusPanel[3], J("プリンターの用紙設定をご確認下さい。"));
  EXPECT_NE(form.StatusPanel[0], "");
  EXPECT_EQ(printer.copies, 0);  // no block to set

  // Printing asks for a PDF file and writes the job there.
  pvtest::Ui().fileAnswers.push_back("/tmp/out/part");
  form.PrintItemClick();
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0].pdf, "/tmp/out/part.pdf");
  EXPECT_EQ(printer.jobs[0].sheets.size(), 1u);
  EXPECT_TRUE(form.CloseRequested);
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  // Cancelling the file choice prints nothing; a failing write is reported.
  form.FormShow();
  pvtest::Ui().fileAnswers.push_back("");
  form.PrintItemClick();
  EXPECT_EQ(printer.jobs.size(), 1u);
  printer.failPrint = true;
  form.FormShow();
  pvtest::Ui().fileAnswers.push_back("/tmp/out/x.pdf");
  form.PrintItemClick();
  EXPECT_EQ(pvtest::Ui().LastBox(), J("印刷できませんでした。"));
}

TEST_F(PrintFormTest, CopiesAreSeparateJobs) {
  form.SetPrintMode(1);
  form.FormShow();
  form.Copies10Click(2);
  EXPECT_EQ(form.CopiesItem.Tag, 3);
  EXPECT_EQ(form.CopiesItem.Caption, J("印刷部数:3"));
  form.PrintItemClick();
  EXPECT_EQ(printer.jobs.size(), 3u);
  EXPECT_EQ(printer.copies, 1);  // the block always asks for one copy
  EXPECT_FALSE(form.PrintPreview.UsePrinterOptions);
  // Copies stay chosen for the next showing.
  form.FormShow();
  EXPECT_EQ(form.CopiesItem.Tag, 3);
  printer.jobs.clear();
  printer.failPrint = true;  // a failed job is reported once and ends the copies
  form.PrintItemClick();
  EXPECT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(pvtest::Ui().boxes.size(), 1u);
}

TEST_F(PrintFormTest, ZoomSetupAndClosing) {
  form.FormShow();
  EXPECT_TRUE(Preview().ZoomFit);
  form.P150ItemClick();
  EXPECT_FALSE(Preview().ZoomFit);
  EXPECT_EQ(Preview().ZoomPercent, 150);
  form.P50ItemClick();
  EXPECT_EQ(Preview().ZoomPercent, 50);
  form.AutoItemClick();
  EXPECT_TRUE(Preview().ZoomFit);

  // The setup dialog refreshes the status only when confirmed.
  printer.code = 8;
  form.PrintSetupClick();
  EXPECT_EQ(printer.setupCalls, 1);
  EXPECT_NE(form.StatusPanel[1], "A3");
  printer.setupResult = true;
  form.PrintSetupClick();
  EXPECT_EQ(form.StatusPanel[1], "A3");

  int closes = 0;
  form.OnClose = [&] { ++closes; };
  for (int key : {116, 117, 118, 27}) form.FormKeyDown(key);  // F6 and F7 close; F5 and Esc keys do not here
  EXPECT_EQ(closes, 2);
  form.CloseItemClick();  // Esc and the close entry
  EXPECT_EQ(closes, 3);
  form.FormShow();
  EXPECT_FALSE(form.CloseRequested);
}

TEST_F(PrintFormTest, DashLengthsComeFromTheSettings) {
  ConfigDlg().Dash1 = 4.55;
  ConfigDlg().Dot2 = -1;
  ConfigDlg().DashDotDotDot3 = 1e300;
  form.FormShow();
  EXPECT_EQ(form.PrintDashLengths[0], 45);
  EXPECT_EQ(form.PrintDashLengths[1], 10);
  EXPECT_EQ(form.PrintDashLengths[3], -10);
  EXPECT_EQ(form.PrintDashLengths[12], 0);
  EXPECT_EQ(form.QVLine.BaseLengths[0], 45);
}

}  // namespace
