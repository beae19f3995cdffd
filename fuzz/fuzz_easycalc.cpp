// Any text typed into the input line reaches the expression evaluator: it must neither crash
// nor recurse without bound, and whatever it accepts is a finite number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/EasyCalc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TEasyCalc calc;  // one for the run, as the main window has it: variables persist
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double v = 0;
  if (calc.EvaluateExpression(text, v) && !std::isfinite(v)) std::abort();
  FormatGeneral(v, 15);
  return 0;
}
