// The values the drawing commands remember across starts.
#include "commands/draw/DrawValues.h"

#include "docwindow/Command.h"

TDrawValues& DrawValues() {
  static TDrawValues values;
  return values;
}

namespace {
const TFamilyResetRegistrar kResetDrawValues([] { DrawValues().Reset(); });
}  // namespace
