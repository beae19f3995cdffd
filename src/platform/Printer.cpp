/*
 * Holds the current printer as an unowned pointer, which must outlive its installation here.
 */
#include "platform/Printer.h"

namespace platform {
namespace {
Printer* g_printer = nullptr;
}  // namespace

Printer& CurrentPrinter() {
  static NoPrinter none;
  return g_printer ? *g_printer : none;
}

void SetPrinter(Printer* printer) { g_printer = printer; }

}  // namespace platform
