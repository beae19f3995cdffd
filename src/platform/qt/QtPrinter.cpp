#include "platform/qt/QtPrinter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <cmath>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "platform/Paths.h"
#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/QtText.h"

namespace platform {
namespace {

struct TCode {
  int32_t code;
  QPageSize::PageSizeId id;
};
// The classic numbers of the common forms.
constexpr TCode kCodes[] = {
    {1, QPageSize::Letter}, {3, QPageSize::Tabloid}, {5, QPageSize::Legal}, {8, QPageSize::A3},
    {9, QPageSize::A4},     {11, QPageSize::A5},     {12, QPageSize::B4},   {13, QPageSize::B5},
    {66, QPageSize::A2},    {70, QPageSize::A6},
};
constexpr int32_t kQtCodeBase = 1000;

// Sizes of a page size in 0.1 mm, short side first.
void Units(const QPageSize& size, int32_t& w, int32_t& h) {
  const QSizeF mm = size.size(QPageSize::Millimeter);
  w = int32_t(std::lround(std::min(mm.width(), mm.height()) * 10));
  h = int32_t(std::lround(std::max(mm.width(), mm.height()) * 10));
}

// The standard forms offered when the target is a PDF file.
std::vector<QPageSize> PdfSizes() {
  return {QPageSize(QPageSize::A0), QPageSize(QPageSize::A1), QPageSize(QPageSize::A2), QPageSize(QPageSize::A3),
          QPageSize(QPageSize::A4), QPageSize(QPageSize::A5), QPageSize(QPageSize::B4), QPageSize(QPageSize::B5),
          QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal)};
}

QPageLayout LayoutFor(const PrintSheet& s) {
  const double w = std::max(1, std::min(s.Width, s.Height)) / 10.0;
  const double h = std::max(1, std::max(s.Width, s.Height)) / 10.0;
  // A standard size keeps its name (the printer then picks its own tray for it).
  QPageSize size(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  return QPageLayout(size, s.Width > s.Height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

int32_t QtPrinter::CodeOf(const QPageSize& size) {
  if (!size.isValid()) return kPaperNone;
  const QPageSize::PageSizeId id = size.id();
  if (id == QPageSize::Custom) return kPaperUser;
  for (const TCode& c : kCodes)
    if (c.id == id) return c.code;
  return kQtCodeBase + int32_t(id);
}

bool QtPrinter::SizeOf(int32_t code, QPageSize& size) {
  for (const TCode& c : kCodes)
    if (c.code == code) {
      size = QPageSize(c.id);
      return true;
    }
  if (code >= kQtCodeBase && code < kQtCodeBase + int32_t(QPageSize::LastPageSize) + 1) {
    size = QPageSize(QPageSize::PageSizeId(code - kQtCodeBase));
    return size.isValid();
  }
  return false;
}

QtPrinter::QtPrinter() { Refresh(); }

void QtPrinter::Refresh() {
  if (printer_.outputFormat() == QPrinter::PdfFormat) return;  // printing to a file was chosen
  const QStringList names = QPrinterInfo::availablePrinterNames();
  if (names.isEmpty()) return;
  if (!names.contains(printer_.printerName())) {
    QString def = QPrinterInfo::defaultPrinterName();
    printer_.setPrinterName(def.isEmpty() ? names.first() : def);
  }
}

bool QtPrinter::Available() const {
  if (printer_.outputFormat() == QPrinter::PdfFormat) return !printer_.outputFileName().isEmpty();
  return !printer_.printerName().isEmpty() && !QPrinterInfo::availablePrinterNames().isEmpty();
}

std::string QtPrinter::Name() const {
  if (printer_.outputFormat() == QPrinter::PdfFormat) return FromQ(printer_.outputFileName());
  return FromQ(printer_.printerName());
}

bool QtPrinter::PaperForms(std::vector<PaperForm>& forms) const {
  forms.clear();
  QList<QPageSize> sizes;
  if (printer_.outputFormat() == QPrinter::PdfFormat) {
    for (const QPageSize& s : PdfSizes()) sizes << s;
  } else {
    sizes = QPrinterInfo(printer_).supportedPageSizes();
  }
  for (const QPageSize& s : sizes) {
    PaperForm f;
    f.Code = CodeOf(s);
    Units(s, f.Width, f.Height);
    f.Name = FromQ(s.name());
    forms.push_back(f);
  }
  return !forms.empty();
}

void QtPrinter::SetPaperCode(int32_t code) {
  paperCode_ = code;
  QPageSize size;
  if (SizeOf(code, size)) printer_.setPageSize(size);
}

int32_t QtPrinter::Orientation() const {
  return printer_.pageLayout().orientation() == QPageLayout::Landscape ? kOrientLandscape : kOrientPortrait;
}

void QtPrinter::SetOrientation(int32_t orientation) {
  printer_.setPageOrientation(orientation == kOrientLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void QtPrinter::SetCopies(int32_t copies) { printer_.setCopyCount(copies < 1 ? 1 : copies); }

int32_t QtPrinter::PaperWidth() const {
  if (paperCode_ == kPaperNone) return 0;
  int32_t w, h;
  Units(printer_.pageLayout().pageSize(), w, h);
  return w;
}

int32_t QtPrinter::PaperLength() const {
  if (paperCode_ == kPaperNone) return 0;
  int32_t w, h;
  Units(printer_.pageLayout().pageSize(), w, h);
  return h;
}

bool QtPrinter::SetupDialog() {
  QPrintDialog dialog(&printer_);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (dialog.exec() != QDialog::Accepted) return false;
  paperCode_ = CodeOf(printer_.pageLayout().pageSize());
  return true;
}

bool PrintSheetsOn(QPrinter& printer, const std::string& title, const std::vector<PrintSheet>& sheets) {
  if (sheets.empty()) return false;
  printer.setDocName(ToQ(title));
  printer.setFullPage(true);
  printer.setPageLayout(LayoutFor(sheets.front()));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  for (size_t i = 0; i < sheets.size(); ++i) {
    const PrintSheet& s = sheets[i];
    if (i > 0) {
      printer.setPageLayout(LayoutFor(s));
      if (!printer.newPage()) {
        painter.end();
        return false;
      }
    }
    if (!s.Page) continue;
    painter.save();
    // Sheet units are 0.1 mm; the printer counts dots from the paper's corner.
    const double scale = printer.resolution() / 254.0;
    painter.scale(scale, scale);
    QPainterCanvas canvas(&painter, s.Width, s.Height, 10.0);
    s.Page->Replay(canvas);
    painter.restore();
  }
  return painter.end();
}

bool QtPrinter::Print(const std::string& title, const std::vector<PrintSheet>& sheets) {
  return PrintSheetsOn(printer_, title, sheets);
}

bool QtPrinter::PrintToPdf(const std::string& path, const std::string& title, const std::vector<PrintSheet>& sheets) {
  // The file is written beside the target and put in its place only when complete, so a
  // failure never destroys an earlier file.
  const std::filesystem::path target = FsPath(path);
  std::filesystem::path temp = target;
  static std::mt19937 rng{std::random_device{}()};
  temp += ".tmp" + std::to_string(getpid()) + "_" + std::to_string(rng() % 1000000);
  bool ok;
  {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QString::fromStdString(temp.string()));
    pdf.setCreator("Pelvoro Ver9");
    ok = PrintSheetsOn(pdf, title, sheets);
  }
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(temp, target, ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(temp, ec);
  return ok;
}

}  // namespace platform
