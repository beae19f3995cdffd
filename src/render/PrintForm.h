#pragma once
// TPrintForm: the print preview and everything that puts a drawing on paper. Its state and
// logic are plain C++ (this file; the Qt window is shell/qt/PrintForm.h): the three print
// modes, the choice of paper and orientation handed to the printer, the transform from world
// millimetres to sheet units of 0.1 mm, the page rendering, the print primitives and the
// preview pages, the copies, zoom and status texts the window shows.
//
// Sheet frame: one device unit is 0.1 mm; x grows to the right, y downward, (0, 0) is the
// sheet's top-left corner. The world point (OriginX, OriginY) lies at the sheet's bottom-left
// corner and one world millimetre is PrintScale paper millimetres.
//
// (render/PrintForm.cpp: the form and the preview; render/PrintPrimitives.cpp: transform, pen,
// lines; render/PrintText.cpp: texts, display list, pictures; render/PrintPage.cpp: pages.)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Printer.h"
#include "platform/Sheet.h"
#include "render/QVLine.h"

class TDocView;

// The print-preview component: the pages of one preview document, recorded in 0.1 mm as
// they were drawn, so that the preview shows them at any zoom and prints them unchanged.
class TPrintPreview {
 public:
  enum TPaperType : int32_t { pA3 = 0, pA4 = 1, pCustom = 2 };
  TPaperType PaperType = pA4;
  int32_t PaperWidth = 2100;   // 0.1 mm, of the pages begun next
  int32_t PaperHeight = 2970;  // 0.1 mm
  bool Landscape = false;      // orientation; see TPrintForm::FormShow
  bool ZoomFit = true;         // zoom to fit the window, else ZoomPercent
  int32_t ZoomPercent = 100;
  // While printing the printer's own options apply; while building, the page settings above.
  bool UsePrinterOptions = false;
  std::string Title;  // the print job's title

  struct TPage {
    int32_t Width = 0, Height = 0;  // 0.1 mm, as the page lies
    std::unique_ptr<platform::SheetRecorder> Sheet;
  };
  std::vector<TPage> Pages;

  // Starts a new document with its first page (the page size is PaperWidth x PaperHeight,
  // exchanged when Landscape is set).
  void BeginDoc();
  // Ends the current page and starts another one with the size now set.
  void NewPage();
  void EndDoc();
  bool Building() const { return building_; }
  int32_t PageCount() const { return int32_t(Pages.size()); }
  // The page being built; outside a document a canvas that keeps no drawing.
  platform::Canvas& Canvas();
  // The pages as sheets of a print job.
  std::vector<platform::PrintSheet> Sheets() const;

 private:
  void AddPage();
  bool building_ = false;
  platform::Canvas none_;
};

class TPrintForm {
 public:
  TPrintForm();

  // ---------------------------------------------------------------- print modes
  enum : int32_t { kModeViewRange = 0, kModeCurrentPage = 1, kModeMultiPrint = 2 };
  int32_t PrintMode = kModeCurrentPage;
  void SetPrintMode(int32_t mode) { PrintMode = mode; }

  // The document window to print (the main window's active one), set by whoever opens the
  // form, and its caption (the drawing's path) for the job title.
  TDocView* Window = nullptr;
  std::string WindowCaption;

  // ---------------------------------------------------------------- controls as the window shows them
  std::string Caption;           // "印刷プレビュー [A4]"
  std::string StatusPanel[4];    // 0 printer, 1 paper name, 2 orientation, 3 size or warning
  bool ThumbnailVisible = false;
  struct TMenuItem {
    std::string Caption;  // CP932
    int32_t Tag = 0;
    bool Visible = true;
  };
  TMenuItem PrintItem, CopiesItem, PrintSetup, ScaleItem, SaveItem, ClipItem, MetaFileItem, CloseItem;
  TMenuItem Copies[10];  // Copies1 .. Copies10
  TMenuItem AutoItem, P50Item, P100Item, P150Item, P200Item;
  // Set when the form should close (Esc, F6, F7, the close entry, after printing); the
  // window closes itself on it and clears it when shown again.
  bool CloseRequested = false;
  std::function<void()> OnClose;
  // Whether the screen shows the hourglass (rendering).
  bool Busy = false;

  // ---------------------------------------------------------------- preview and pen
  TPrintPreview PrintPreview;
  TQVLine QVLine;
  // The dash lengths handed to QVLine, 0.1 mm: Dash1, Dash2, Dot1, Dot2, DashDot1..3,
  // DashDotDot1..3, DashDotDotDot1..3 of the settings, each times 10, truncated.
  int32_t PrintDashLengths[13] = {30, 10, 10, 20, 50, 10, 10, 50, 10, 10, 50, 10, 10};
  // The canvas the primitives draw on: the preview page being built (tests may bind another
  // sheet with BindSheet).
  platform::Canvas* Sheet = nullptr;
  void BindSheet(platform::Canvas* sheet);

  // ---------------------------------------------------------------- transform (set by FormShow)
  double ClipXMin = 0, ClipYMin = 0, ClipXMax = 2100, ClipYMax = 2970;  // the sheet, device units
  double DeviceUnit = 0.1;    // mm per device unit
  double PrintScale = 1.0;    // paper mm per world mm
  double OriginX = 0.0, OriginY = 0.0;  // world point at the sheet's bottom-left corner
  double DeviceYOffset = 2970;          // the sheet height in device units
  double LastPrintPointX = 0.0, LastPrintPointY = 0.0;  // last vertex of the polyline being drawn

  // ---------------------------------------------------------------- handlers
  void FormCreate();
  void FormShow();
  // Closes the form on F6 (key code 117) and F7 (118).
  void FormKeyDown(int32_t key);
  void PrintItemClick();
  void PrintSetupClick();
  void AutoItemClick();
  void P50ItemClick();
  void P100ItemClick();
  void P150ItemClick();
  void P200ItemClick();
  // One of Copies1..Copies10 (index 0..9) was chosen.
  void Copies10Click(int32_t index);
  void CloseItemClick();
  void ClipItemClick() {}
  void MetaFileItemClick() {}
  void CheckPrinterPaper();
  // Whether the printer's paper could not be confirmed (status panel 3 shows the warning).
  bool PaperWarning = false;

  // ---------------------------------------------------------------- print primitives
  // World millimetres to device units (doubles, moved 0.5 away from zero plus the print offset).
  void ToPrintDevice(double x, double y, double& dx, double& dy) const;
  // 1 left of the sheet, 2 right, 4 above, 8 below; 0 on it.
  int32_t PrintOutCode(double x, double y) const;
  void SetPrintPen(int32_t colour, int32_t lineType, int32_t width, bool dimFactor);
  int32_t PrintClippedLine(double x1, double y1, double x2, double y2);
  int32_t PrintPolylineStep(double x, double y, bool start);
  int32_t PrintDeviceCircle(double cx, double cy, double r);
  int32_t PrintDeviceArc(double cx, double cy, double r, double start, double end);
  int32_t PrintLine(double x1, double y1, double x2, double y2);
  int32_t PrintCircle(double cx, double cy, double r);
  int32_t PrintArc(double cx, double cy, double r, double start, double end);
  void PrintEllipse(double cx, double cy, double axisAngle, double major, double minor, double t0, double t1);
  void PrintCurve(int32_t block, int32_t count, bool closed);

  void PrintSimpleText(double x, double y, double angle, double size, bool slant, const std::string& text);
  void PrintText(double x, double y, double angle, double size, bool slant, const std::string& text,
                 const std::string& font);
  void PrintMultiText(double x, double y, double size, const std::string& text, const std::string& font,
                      int32_t longest, int32_t lines, int32_t align, bool slant);
  int32_t PrintDisplayList(bool dimFactor);
  void PrintImage(double x1, double y1, double x2, double y2, int32_t pixelWidth, int32_t pixelHeight,
                  const std::string& path);

  // One sheet of the window's document: the current page's title frame, then every printable
  // element (only those of the current page when onlyCurrentPage is set).
  void RenderPrintPage(bool onlyCurrentPage);

  // The dimension scale of the window's current page (1 without one).
  double PageDimScale() const;
  // Font height of a text of `size` mm in device units, before the 1..1000 limits.
  double TextCell(double size) const;

 private:
  void PreparePen();
  void SetZoom(bool fit, int32_t percent);
  void RequestClose();
  void PrintTitleFrame();
  void SetTextFont(double height, int32_t escapement, bool slant, const std::string& face);
};

// The one print form of the run.
TPrintForm& PrintForm();
