// The print form: print modes, paper and orientation, the preview document, copies, zoom and
// the status texts.
#include "render/PrintForm.h"

#include <cmath>

#include "platform/FileFilters.h"
#include "platform/Paths.h"
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "render/DocView.h"
#include "render/TitleFrame.h"
#include "base/Config.h"
#include "base/MessageTable.h"

namespace {

// Ids into the message table, which LookupMessage turns into text. The text of kTxtCopies is only
// a beginning: the code adds the number of copies to it.
enum : int {
  kTxtCaption = 0x14100,
  kTxtUnknownPaper = 0x14110,
  kTxtCheckPaper = 0x14120,
  kTxtLandscape = 0x14130,
  kTxtPortrait = 0x14140,
  kTxtPrintItem = 0x14150,
  kTxtCopies = 0x14160,
  kTxtPrintSetup = 0x14170,
  kTxtScaleItem = 0x14180,
  kTxtSaveItem = 0x14190,
  kTxtClipItem = 0x141A0,
  kTxtMetaFileItem = 0x141B0,
  kTxtClose = 0x141C0,
  kTxtPrintFailed = 0x141D0,
  kTxtPdfFilter = 0x141E0,
  kTxtNoPrinter = 0x141F0,
};

constexpr int32_t kKeyF6 = 117, kKeyF7 = 118;

// Sheet size in 0.1 mm of a paper index and direction (0 landscape).
void SheetUnits(int32_t paper, int32_t direction, int32_t& w, int32_t& h) {
  // PaperExtentMm answers in millimetres. Times 10, truncated, this gives device units, so 297 mm
  // becomes 2970.
  double mw, mh;
  PaperExtentMm(paper, direction, mw, mh);
  w = int32_t(mw * 10), h = int32_t(mh * 10);
}

// A drawing scale that is no positive number (a damaged file) prints at scale 1.
double ValidScale(double s) { return std::isfinite(s) && s > 0 ? s : 1.0; }

std::string ToString(int64_t v) { return std::to_string(v); }

}  // namespace

// ================================================================ preview document

void TPrintPreview::AddPage() {
  // The size is fixed when the page is made: a later change of PaperWidth or PaperHeight touches
  // only pages begun afterwards.
  TPage p;
  p.Width = Landscape ? PaperHeight : PaperWidth;
  p.Height = Landscape ? PaperWidth : PaperHeight;
  p.Sheet = std::make_unique<platform::SheetRecorder>(p.Width, p.Height, 10.0);
  Pages.push_back(std::move(p));
}

// Clearing Pages destroys the recorders of the previous document, so canvas pointers and Sheets()
// results taken from it must not be used after this call.
void TPrintPreview::BeginDoc() {
  Pages.clear();
  building_ = true;
  AddPage();
}

void TPrintPreview::NewPage() {
  if (building_) AddPage();
}

// The pages stay for preview and printing; only Canvas() stops handing out the last one.
void TPrintPreview::EndDoc() { building_ = false; }

// The recorder is held by a unique_ptr, so the reference survives growth of Pages. After NewPage
// it still means the older page, which is why PreparePen binds again for each sheet.
platform::Canvas& TPrintPreview::Canvas() {
  if (building_ && !Pages.empty()) return *Pages.back().Sheet;
  return none_;
}

// The sheets borrow the recorders; the pages keep ownership and must outlive the result.
std::vector<platform::PrintSheet> TPrintPreview::Sheets() const {
  std::vector<platform::PrintSheet> out;
  for (const TPage& p : Pages) out.push_back({p.Width, p.Height, p.Sheet.get()});
  return out;
}

// ================================================================ the form

TPrintForm& PrintForm() {
  static TPrintForm form;
  return form;
}

TPrintForm::TPrintForm() {
  // The Tag of CopiesItem is the number of copies PrintItemClick prints; the Tag of each Copies
  // entry is the number it would set.
  CopiesItem.Tag = 1;
  for (int i = 0; i < 10; ++i) Copies[i].Tag = i + 1;
  AutoItem.Caption = "AUTO";
  P50Item.Caption = "50%";
  P100Item.Caption = "100%";
  P150Item.Caption = "150%";
  P200Item.Caption = "200%";
  SaveItem.Visible = false;
  ThumbnailVisible = false;
}

void TPrintForm::FormCreate() {
  Caption = LookupMessage(kTxtCaption);
  PrintItem.Caption = LookupMessage(kTxtPrintItem);
  CopiesItem.Caption = LookupMessage(kTxtCopies) + ToString(CopiesItem.Tag);
  for (int i = 0; i < 10; ++i) Copies[i].Caption = LookupMessage(kTxtCopies) + ToString(i + 1);
  PrintSetup.Caption = LookupMessage(kTxtPrintSetup);
  ScaleItem.Caption = LookupMessage(kTxtScaleItem);
  SaveItem.Caption = LookupMessage(kTxtSaveItem);
  ClipItem.Caption = LookupMessage(kTxtClipItem);
  MetaFileItem.Caption = LookupMessage(kTxtMetaFileItem);
  CloseItem.Caption = LookupMessage(kTxtClose);
}

// The form's own primitives and QVLine must draw on the same canvas, so both pointers change
// together. Null unbinds them.
void TPrintForm::BindSheet(platform::Canvas* sheet) {
  Sheet = sheet;
  QVLine.Canvas = sheet;
}

// Call this after BeginDoc or NewPage and after the clip fields are set: it binds the page started
// last and hands the clip box to QVLine.
void TPrintForm::PreparePen() {
  BindSheet(&PrintPreview.Canvas());
  QVLine.SetPatternLengths(PrintDashLengths);
  QVLine.SetVisibleBox(int32_t(ClipXMin), int32_t(ClipYMin), int32_t(ClipXMax), int32_t(ClipYMax));
  Sheet->SetTextAlign(platform::HAlign::Left, platform::VAlign::Bottom);
}

// Chooses paper, scale and origin, passes paper and orientation to the printer, then records the
// whole preview. PrintItemClick later sends these recorded pages without rendering them again.
void TPrintForm::FormShow() {
  CloseRequested = false;
  StatusPanel[3].clear();
  platform::Printer& printer = platform::CurrentPrinter();
  printer.Refresh();
  // Without a printer the preview is still built, on the paper the page asks for, so the
  // drawing can be checked and printed to a PDF file; the status bar says what is missing.
  const bool hasPrinter = printer.Available();

  DeviceUnit = 0.1;
  // The code is reset first; A0 to A2 paper for which no printer form matches below keeps this
  // value.
  if (hasPrinter) printer.SetPaperCode(platform::kPaperNone);

  TDocView* w = Window;
  // A4 landscape stays in force when neither branch below applies, for example without a window.
  int32_t paper = 4, direction = 0;
  if (PrintMode == kModeViewRange) {
    const TConfigDlg& cfg = ConfigDlg();
    paper = cfg.QuickPrintSize != 0 ? 3 : 4;
    direction = cfg.QuickPrintDir;
    double pw, ph;
    PaperExtentMm(paper, direction, pw, ph);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (w) w->ClipRectToWorld(x1, y1, x2, y2);
    // H is y1 minus y2 because world y grows upward and y2 is the lower edge of the view.
    const double W = x2 - x1, H = y1 - y2;
    OriginX = x1;
    OriginY = y2;
    // A window without an area (not shown yet) prints at scale 1 from its corner.
    PrintScale = W > 0 && std::isfinite(W) ? pw / W : 1.0;
    // The width sets the scale, and this centres the view vertically. A view of 840 by 500 on a
    // sheet of 420 by 297 mm has scale 0.5; the sheet covers 594 in height, so the origin moves by
    // (500 - 594) / 2 = -47.
    if (W > 0 && std::isfinite(W)) OriginY += (H - W * ph / pw) / 2;
  } else if (w && w->Doc.CurrentPage >= 0 && size_t(w->Doc.CurrentPage) < w->Doc.Pages.size()) {
    const tgPage& page = w->Doc.Pages[size_t(w->Doc.CurrentPage)];
    paper = page.Paper <= 4 ? page.Paper : 4;
    direction = page.Direction;
    OriginX = page.OriginX;
    OriginY = page.OriginY;
    PrintScale = ValidScale(page.DrawScale);
  }

  Caption = LookupMessage(kTxtCaption) + " [";
  if (hasPrinter) printer.SetCopies(1);
  static const char* const kNames[5] = {"A0]", "A1]", "A2]", "A3]", "A4]"};
  int32_t sw, sh;
  // Printer forms are compared in portrait, so the extents are taken that way and exchanged
  // further down for landscape.
  SheetUnits(paper, 1, sw, sh);  // portrait extents
  if (paper <= 2) {
    std::vector<platform::PaperForm> forms;
    if (hasPrinter && printer.PaperForms(forms)) {
      for (const platform::PaperForm& f : forms) {
        // A form matches when both sides differ by less than 10 units, that is 1 mm. For 4200 by
        // 5940 a form of 4205 by 5940 is taken, one of 4210 by 5940 is not.
        if (std::abs(f.Width - sw) < 10 && std::abs(f.Height - sh) < 10) {
          printer.SetPaperCode(f.Code);
          break;
        }
      }
    }
    PrintPreview.PaperType = TPrintPreview::pCustom;
  } else {
    if (hasPrinter) printer.SetPaperCode(paper == 3 ? platform::kPaperA3 : platform::kPaperA4);
    PrintPreview.PaperType = paper == 3 ? TPrintPreview::pA3 : TPrintPreview::pA4;
  }
  Caption += kNames[paper];
  PrintPreview.PaperWidth = sw;
  PrintPreview.PaperHeight = sh;
  if (direction != 0) {
    if (hasPrinter) printer.SetOrientation(platform::kOrientPortrait);
  } else {
    if (hasPrinter) printer.SetOrientation(platform::kOrientLandscape);
    std::swap(PrintPreview.PaperWidth, PrintPreview.PaperHeight);
  }
  // AddPage would otherwise exchange the sides a second time and turn a landscape sheet back to
  // portrait.
  PrintPreview.Landscape = false;  // the extents above are used as they are
  if (hasPrinter)
    StatusPanel[3] = ToString(printer.PaperWidth() / 10) + "x" + ToString(printer.PaperLength() / 10);

  // This has to follow the paper, orientation and size text above: it reads the first two back
  // from the printer and may replace the size in panel 3 with a warning.
  CheckPrinterPaper();

  const TConfigDlg& cfg = ConfigDlg();
  const double lengths[13] = {cfg.Dash1,       cfg.Dash2,       cfg.Dot1,          cfg.Dot2,          cfg.DashDot1,
                              cfg.DashDot2,    cfg.DashDot3,    cfg.DashDotDot1,   cfg.DashDotDot2,   cfg.DashDotDot3,
                              cfg.DashDotDotDot1, cfg.DashDotDotDot2, cfg.DashDotDotDot3};
  for (int i = 0; i < 13; ++i) {
    // Settings are in millimetres, the pen wants 0.1 mm: 3.05 becomes 30. The range test comes
    // before the cast because converting a double that does not fit an int32_t is undefined.
    const double v = lengths[i] * 10;
    // A length that is no number, or beyond any sheet, counts as nothing.
    PrintDashLengths[i] = std::isfinite(v) && std::fabs(v) < 1e6 ? int32_t(v) : 0;
  }

  // Each showing starts fitted to the window, while the percentage chosen earlier is kept.
  SetZoom(true, PrintPreview.ZoomPercent);
  PrintPreview.UsePrinterOptions = false;
  ClipItem.Visible = true;
  MetaFileItem.Visible = true;

  ClipXMin = 0;
  ClipYMin = 0;
  ClipXMax = PrintPreview.PaperWidth;
  ClipYMax = PrintPreview.PaperHeight;

  platform::Hourglass hourglass;
  Busy = true;
  // Multi-page mode without a window also comes here; RenderPrintPage then returns at once and the
  // document is one empty sheet.
  if (PrintMode != kModeMultiPrint || !w) {
    ThumbnailVisible = false;
    DeviceYOffset = PrintPreview.PaperHeight;
    PrintPreview.BeginDoc();
    PrintPreview.Canvas().SetPenColour(0x000000);
    PreparePen();
    // With false, the elements of all visible pages are drawn on this one sheet, not only those of
    // the current page.
    RenderPrintPage(false);
    PrintPreview.EndDoc();
  } else {
    ThumbnailVisible = true;
    // RenderPrintPage and the title frame work from CurrentPage, so the loop makes each page
    // current in turn and the old value has to be put back afterwards.
    const int32_t remembered = w->Doc.CurrentPage;
    bool first = true;
    for (int32_t p = 0; p < int32_t(w->Doc.Pages.size()); ++p) {
      const tgPage& page = w->Doc.Pages[size_t(p)];
      if (!page.Visible) continue;
      // Every sheet lies on its own page's paper, in its orientation, from its frame origin.
      int32_t pw, ph;
      SheetUnits(page.Paper <= 4 ? page.Paper : 4, page.Direction, pw, ph);
      // The size must be set before BeginDoc or NewPage, which copy it into the new page.
      // SheetUnits has already applied the direction, so nothing is exchanged here.
      PrintPreview.PaperWidth = pw;
      PrintPreview.PaperHeight = ph;
      ClipXMax = pw;
      ClipYMax = ph;
      OriginX = page.OriginX;
      OriginY = page.OriginY;
      // The first visible page opens the document, whatever its index, and drops the previous
      // preview.
      if (first)
        PrintPreview.BeginDoc();
      else
        PrintPreview.NewPage();
      first = false;
      PrintScale = ValidScale(page.DrawScale);
      PrintPreview.Canvas().SetPenColour(0x000000);
      DeviceYOffset = ph;
      PreparePen();
      w->Doc.CurrentPage = p;
      w->SetDimMetrics(w->PageDimScale());
      RenderPrintPage(true);
    }
    if (first) PrintPreview.BeginDoc();  // no page is shown: one empty sheet
    PrintPreview.EndDoc();
    // The dimension metrics were changed with each page, so they are set again once the remembered
    // page is current.
    w->Doc.CurrentPage = remembered;
    w->SetDimMetrics(w->PageDimScale());
  }
  // The bound canvas belongs to a preview page that the next BeginDoc destroys; no pointer to it
  // may remain.
  BindSheet(nullptr);
  Busy = false;
}

// The paper counts as confirmed only if the printer lists a form with its current code. No
// printer, a user-defined paper or a failed form query all lead to the warning.
void TPrintForm::CheckPrinterPaper() {
  platform::Printer& printer = platform::CurrentPrinter();
  const bool hasPrinter = printer.Available();
  StatusPanel[0] = hasPrinter ? printer.Name() : LookupMessage(kTxtNoPrinter);
  std::string name;
  bool ok = false;
  if (hasPrinter) {
    const int32_t code = printer.PaperCode();
    std::vector<platform::PaperForm> forms;
    if (code != platform::kPaperUser && printer.PaperForms(forms)) {
      for (const platform::PaperForm& f : forms) {
        if (f.Code == code) {
          name = f.Name.substr(0, 64);
          ok = true;
          break;
        }
      }
    }
  }
  PaperWarning = !ok;
  if (!ok) {
    name = LookupMessage(kTxtUnknownPaper);
    StatusPanel[3] = LookupMessage(kTxtCheckPaper);
  }
  StatusPanel[1] = name;
  // Without a printer the orientation follows from the preview extents; equal sides count as
  // portrait.
  const bool landscape = hasPrinter ? printer.Orientation() == platform::kOrientLandscape
                                    : PrintPreview.PaperWidth > PrintPreview.PaperHeight;
  StatusPanel[2] = LookupMessage(landscape ? kTxtLandscape : kTxtPortrait);
}

void TPrintForm::FormKeyDown(int32_t key) {
  if (key == kKeyF6 || key == kKeyF7) RequestClose();
}

void TPrintForm::RequestClose() {
  CloseRequested = true;
  if (OnClose) OnClose();
}

void TPrintForm::CloseItemClick() { RequestClose(); }

// While a document is being built nothing is printed, but the form still closes.
void TPrintForm::PrintItemClick() {
  if (!PrintPreview.Building()) {
    platform::Printer& printer = platform::CurrentPrinter();
    const std::string title = "Pelvoro( " + platform::ExtractFileName(WindowCaption) + " )";
    const std::vector<platform::PrintSheet> sheets = PrintPreview.Sheets();
    bool ok = true;
    if (printer.Available()) {
      // Copies are separate jobs; the printer is always asked for one copy.
      for (int32_t i = 0; i < CopiesItem.Tag && ok; ++i) {
        PrintPreview.UsePrinterOptions = true;
        PrintPreview.Title = title;
        ok = printer.Print(title, sheets);
      }
    } else {
      // No printer: the job goes to a PDF file the user names.
      std::string name = platform::ChangeFileExt(platform::ExtractFileName(WindowCaption), ".pdf");
      std::string path = platform::Ui().ChooseSaveFile(LookupMessage(kTxtPrintItem),
                                                       platform::ExtractFileDir(WindowCaption), name,
                                                       platform::SplitFileFilters(LookupMessage(kTxtPdfFilter)));
      // An empty path leaves ok true, so no failure message is shown.
      if (!path.empty()) {
        // The file name is taken out first so that a dot in a folder name is not mistaken for an
        // extension. "plan" becomes "plan.pdf", "plan.txt" stays.
        if (platform::ExtractFileExt(platform::ExtractFileName(path)).empty()) path += ".pdf";
        PrintPreview.UsePrinterOptions = true;
        PrintPreview.Title = title;
        ok = printer.PrintToPdf(path, title, sheets);
      }
    }
    PrintPreview.UsePrinterOptions = false;
    if (!ok)
      platform::MessageBox(LookupMessage(kTxtPrintFailed), LookupMessage(kTxtCaption), platform::MsgButtons::Ok,
                           platform::MsgIcon::Warning);
  }
  RequestClose();
}

void TPrintForm::PrintSetupClick() {
  // Only the status texts are brought up to date; the recorded pages stay as they were drawn.
  if (platform::CurrentPrinter().SetupDialog()) CheckPrinterPaper();
}

void TPrintForm::SetZoom(bool fit, int32_t percent) {
  PrintPreview.ZoomFit = fit;
  PrintPreview.ZoomPercent = percent;
}

void TPrintForm::AutoItemClick() { SetZoom(true, PrintPreview.ZoomPercent); }
void TPrintForm::P50ItemClick() { SetZoom(false, 50); }
void TPrintForm::P100ItemClick() { SetZoom(false, 100); }
void TPrintForm::P150ItemClick() { SetZoom(false, 150); }
void TPrintForm::P200ItemClick() { SetZoom(false, 200); }

// Tag and caption move together so that the menu shows the number that will be printed: index 2
// carries Tag 3 and gives three jobs. An index outside 0 to 9 changes nothing.
void TPrintForm::Copies10Click(int32_t index) {
  if (index < 0 || index >= 10) return;
  CopiesItem.Tag = Copies[index].Tag;
  CopiesItem.Caption = Copies[index].Caption;
}
