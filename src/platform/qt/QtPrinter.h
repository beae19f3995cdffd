#pragma once
// QtPrinter: the printer through Qt's printing (CUPS on Linux). The device-mode block is a
// QPrinter's settings; paper codes are the classic numbers for the forms that have one (A3 8,
// A4 9, ...) and 1000 + Qt's page-size id for the others. With no printer installed it
// answers "none" but still writes PDF files, and the setup dialog offers printing to a file.
#include <QPrinter>

#include "platform/Printer.h"

namespace platform {

class QtPrinter : public Printer {
 public:
  QtPrinter();
  void Refresh() override;
  bool Available() const override;
  std::string Name() const override;
  bool PaperForms(std::vector<PaperForm>& forms) const override;
  int32_t PaperCode() const override { return paperCode_; }
  void SetPaperCode(int32_t code) override;
  int32_t Orientation() const override;
  void SetOrientation(int32_t orientation) override;
  void SetCopies(int32_t copies) override;
  int32_t PaperWidth() const override;
  int32_t PaperLength() const override;
  bool SetupDialog() override;
  bool Print(const std::string& title, const std::vector<PrintSheet>& sheets) override;
  bool PrintToPdf(const std::string& path, const std::string& title, const std::vector<PrintSheet>& sheets) override;

  QPrinter& Device() { return printer_; }

  // The paper code of a Qt page size, and back (false for a code no size has).
  static int32_t CodeOf(const QPageSize& size);
  static bool SizeOf(int32_t code, QPageSize& size);

 private:
  QPrinter printer_{QPrinter::HighResolution};
  int32_t paperCode_ = kPaperNone;
};

// Draws recorded sheets of 0.1 mm on a printer (or a PDF printer) as one job, each sheet on
// paper of its own size and orientation; false when the printer could not be started.
bool PrintSheetsOn(QPrinter& printer, const std::string& title, const std::vector<PrintSheet>& sheets);

}  // namespace platform
