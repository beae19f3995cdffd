#include "document/WorkOffsets.h"

#include "platform/Numbers.h"

tgWorkOffset* WorkOffsets() {
  static tgWorkOffset table[kWorkOffsetCount];
  return table;
}

void ClearWorkOffsets() {
  for (int32_t i = 0; i < kWorkOffsetCount; ++i) WorkOffsets()[i] = tgWorkOffset{};
}

std::string WorkOffsetHint(double x, double y) {
  return "X" + platform::FormatReal(x) + " : Y" + platform::FormatReal(y);
}
