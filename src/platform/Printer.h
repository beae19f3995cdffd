#pragma once
// The printer: what the print form asks of the system's printing. One printer is current at
// a time (Printer()); the Qt layer installs one backed by Qt's printing at start, tests
// install fakes, and before anything is installed the current printer is "none installed"
// (the usual state of a machine without printers), which still lets the preview work and
// prints to PDF files through the installed backend only.
//
// Paper codes follow the classic numbering the settings and the print form use: 8 A3, 9 A4,
// 256 a user-defined paper; other forms get the codes their driver lists. -1 means no paper
// chosen. Sizes are in tenths of a millimetre, width the short side (portrait).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class SheetRecorder;

struct PaperForm {
  int32_t Code = 0;
  int32_t Width = 0;   // 0.1 mm
  int32_t Height = 0;  // 0.1 mm
  std::string Name;    // CP932
};

// One sheet of a print job: a recorded page and the paper it lies on (0.1 mm, as seen:
// a landscape sheet is wider than high).
struct PrintSheet {
  int32_t Width = 0;
  int32_t Height = 0;
  const SheetRecorder* Page = nullptr;
};

enum : int32_t { kPaperNone = -1, kPaperA3 = 8, kPaperA4 = 9, kPaperUser = 256 };
enum : int32_t { kOrientPortrait = 1, kOrientLandscape = 2 };

class Printer {
 public:
  virtual ~Printer() = default;
  // Selects the current printer again (the system's default when none was chosen).
  virtual void Refresh() {}
  // Whether a printer is installed: false means there is no device-mode block to set.
  virtual bool Available() const = 0;
  // The printer's name ("" without one).
  virtual std::string Name() const = 0;
  // The driver's paper forms; false when it cannot list them.
  virtual bool PaperForms(std::vector<PaperForm>& forms) const = 0;

  // The device-mode block.
  virtual int32_t PaperCode() const = 0;
  virtual void SetPaperCode(int32_t code) = 0;
  virtual int32_t Orientation() const = 0;  // kOrientPortrait or kOrientLandscape
  virtual void SetOrientation(int32_t orientation) = 0;
  virtual void SetCopies(int32_t copies) = 0;
  // The block's paper width and length (0.1 mm, portrait); 0 when it names no paper.
  virtual int32_t PaperWidth() const = 0;
  virtual int32_t PaperLength() const = 0;

  // The printer setup dialog; true when it was confirmed.
  virtual bool SetupDialog() = 0;
  // Prints the sheets as one job on the printer, each on its own paper; false when the job
  // could not be made.
  virtual bool Print(const std::string& title, const std::vector<PrintSheet>& sheets) = 0;
  // The same job written as a PDF file (a CP932 path); false when it could not be written.
  virtual bool PrintToPdf(const std::string& path, const std::string& title,
                          const std::vector<PrintSheet>& sheets) = 0;
};

// No printer installed: every query answers "none", the setup dialog is refused and nothing
// can be printed or written.
class NoPrinter : public Printer {
 public:
  bool Available() const override { return false; }
  std::string Name() const override { return {}; }
  bool PaperForms(std::vector<PaperForm>&) const override { return false; }
  int32_t PaperCode() const override { return kPaperNone; }
  void SetPaperCode(int32_t) override {}
  int32_t Orientation() const override { return kOrientPortrait; }
  void SetOrientation(int32_t) override {}
  void SetCopies(int32_t) override {}
  int32_t PaperWidth() const override { return 0; }
  int32_t PaperLength() const override { return 0; }
  bool SetupDialog() override { return false; }
  bool Print(const std::string&, const std::vector<PrintSheet>&) override { return false; }
  bool PrintToPdf(const std::string&, const std::string&, const std::vector<PrintSheet>&) override { return false; }
};

// The current printer; NoPrinter until one is installed. SetPrinter(nullptr) goes back to it.
Printer& CurrentPrinter();
void SetPrinter(Printer* printer);

}  // namespace platform
