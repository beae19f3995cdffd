#pragma once
// Printing tests: a recording sheet in 0.1 mm, a writer of hand-made title-frame files, fake
// printers, and a print form bound to a document view.
#include "support/window_inputs.h"
#include <cstring>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/Printer.h"
#include "platform/RecordingCanvas.h"
#include "platform/Sheet.h"
#include "render/DocView.h"
#include "render/PrintForm.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "support/TestEnv.h"

namespace pvtest {

// A recording canvas that is a sheet: 0.1 mm units, and pictures are recorded too.
struct RecordingSheet : platform::RecordingCanvas, platform::PictureSink {
  struct Picture {
    std::string path;
    PictureKind kind;
    int32_t srcW, srcH, x, y, w, h;
  };
  std::vector<Picture> pictures;
  RecordingSheet(int32_t w = 2970, int32_t h = 2100) : platform::RecordingCanvas(w, h) {}
  double UnitsPerMm() const override { return 10.0; }
  void StretchPicture(const std::string& path, PictureKind kind, int32_t srcWidth, int32_t srcHeight, int32_t x,
                      int32_t y, int32_t w, int32_t h) override {
    pictures.push_back({path, kind, srcWidth, srcHeight, x, y, w, h});
  }
};

// Title-frame files written byte by byte, independent of the reader.
struct Wk8Writer {
  std::string bytes;
  explicit Wk8Writer(const char* magic = "QVTITLE V8") { bytes.append(magic, 10), bytes.push_back('\0'); }
  static void Put16(std::string& b, int16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); }
  static void PutD(std::string& b, double v) { b.append(reinterpret_cast<const char*>(&v), 8); }
  Wk8Writer& Record(uint8_t kind, uint8_t lineType, uint8_t width, double a, double b, double c = 0, double d = 0,
                    double e = 0, int16_t textLen = 0, int16_t fontLen = 0, uint8_t italic = 0) {
    std::string r;
    r.push_back(char(kind));
    r.push_back(char(3));  // the colour of the source element: not used
    r.push_back(char(lineType));
    r.push_back(char(width));
    Put16(r, textLen);
    Put16(r, fontLen);
    r.push_back(char(italic));
    r.append(7, '\0');
    PutD(r, a), PutD(r, b), PutD(r, c), PutD(r, d), PutD(r, e);
    bytes += r;
    return *this;
  }
  Wk8Writer& Point(double x, double y) { return Record(0, 0, 1, x, y); }
  Wk8Writer& Line(double x1, double y1, double x2, double y2, uint8_t lineType = 0, uint8_t width = 1) {
    return Record(1, lineType, width, x1, y1, x2, y2);
  }
  Wk8Writer& Circle(double x, double y, double r) { return Record(2, 0, 1, x, y, r, 0, 6.283185307179586); }
  Wk8Writer& Arc(double x, double y, double r, double a0, double a1) { return Record(3, 0, 1, x, y, r, a0, a1); }
  // A text record, followed by its text and font name (each with its zero byte).
  Wk8Writer& Text(double x, double y, double angle, double height, const std::string& text,
                  const std::string& font = {}, uint8_t italic = 0) {
    Record(32, 0, 1, x, y, angle, height, italic, int16_t(text.size()), int16_t(font.size()), italic);
    if (!text.empty()) bytes += text, bytes.push_back('\0');
    if (!font.empty()) bytes += font, bytes.push_back('\0');
    return *this;
  }
  // Writes the file into the title-frame folder under `name`; returns its path.
  std::string Save(const std::string& name) const {
    platform::MakeFolders(ConfigDlg().TitleFolder);
    const std::string path = ConfigDlg().PathInTitleFolder(name);
    platform::WriteFileAtomically(path, bytes);
    return path;
  }
};

// A printer installed for a test: names its forms, remembers the block and the jobs.
struct FakePrinter : platform::Printer {
  bool available = true;
  bool listsForms = true;
  std::vector<platform::PaperForm> forms{{8, 2970, 4200, "A3"}, {9, 2100, 2970, "A4"}, {66, 4200, 5940, "A2"}};
  int32_t code = 9, orientation = platform::kOrientPortrait, copies = 0;
  bool setupResult = false;
  int setupCalls = 0;
  struct Job {
    std::string title, pdf;
    std::vector<platform::PrintSheet> sheets;
  };
  std::vector<Job> jobs;
  bool failPrint = false;

  bool Available() const override { return available; }
  std::string Name() const override { return available ? "Fake LP" : ""; }
  bool PaperForms(std::vector<platform::PaperForm>& out) const override {
    out = listsForms ? forms : std::vector<platform::PaperForm>{};
    return listsForms && !forms.empty();
  }
  int32_t PaperCode() const override { return code; }
  void SetPaperCode(int32_t c) override { code = c; }
  int32_t Orientation() const override { return orientation; }
  void SetOrientation(int32_t o) override { orientation = o; }
  void SetCopies(int32_t c) override { copies = c; }
  int32_t PaperWidth() const override {
    for (const auto& f : forms)
      if (f.Code == code) return f.Width;
    return 0;
  }
  int32_t PaperLength() const override {
    for (const auto& f : forms)
      if (f.Code == code) return f.Height;
    return 0;
  }
  bool SetupDialog() override {
    ++setupCalls;
    return setupResult;
  }
  bool Print(const std::string& title, const std::vector<platform::PrintSheet>& sheets) override {
    jobs.push_back({title, {}, sheets});
    return !failPrint;
  }
  bool PrintToPdf(const std::string& path, const std::string& title,
                  const std::vector<platform::PrintSheet>& sheets) override {
    jobs.push_back({title, path, sheets});
    return !failPrint;
  }
};

// A document with its view of an 800 x 600 window (the view of print mode 0) with one page.
struct PrintView : TDocument, TDocView {
  PrintView(int w = 800, int h = 600) : TDocView(static_cast<TDocument&>(*this)) {
    ClientWidth = w;
    ClientHeight = h;
    ClipLeft = 0;
    ClipTop = 0;
    ClipRight = w;
    ClipBottom = h;
    CentreX = w / 2;
    CentreY = h / 2;
    ReadMainWindowInputs(*this);
  }
};

// Settings, main-window buttons, the printer and the form put back before every test.
class PrintTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ConfigDlg().ResetDefaults();
    ConfigDlg().TitleFolder = MakeTempDir("title");
    view.Options = TViewOptions{};
    platform::SetPrinter(&printer);
    form.Window = &view;
    form.WindowCaption = "/tmp/drawings/part.zu8";
  }
  void TearDown() override { platform::SetPrinter(nullptr); }
  // Binds the form to a recording sheet of the given size with the print form's defaults:
  // scale 1, origin at (0, 0) at the bottom-left corner, the default dash lengths.
  void Bind(int32_t w = 2970, int32_t h = 2100) {
    sheet.Resize(w, h);
    form.BindSheet(&sheet);
    form.ClipXMin = form.ClipYMin = 0;
    form.ClipXMax = w;
    form.ClipYMax = h;
    form.DeviceYOffset = h;
    form.DeviceUnit = 0.1;
    form.PrintScale = 1;
    form.OriginX = form.OriginY = 0;
    form.QVLine.PixelsPerInch = 100;
    form.QVLine.SetPatternLengths(form.PrintDashLengths);
    sheet.SetTextAlign(platform::HAlign::Left, platform::VAlign::Bottom);
    form.SetPrintPen(0, 0, 1, false);
    sheet.Clear();
  }
  FakePrinter printer;
  PrintView view;
  TPrintForm form;
  RecordingSheet sheet;
};

}  // namespace pvtest
