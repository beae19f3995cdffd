// The values the adjust and offset commands keep across starts.
#include "commands/edit/ReshapeValues.h"

#include "docwindow/Command.h"

TReshapeValues& ReshapeFamilyValues() {
  static TReshapeValues values;
  return values;
}

namespace {
const TFamilyResetRegistrar kResetReshapeValues([] { ReshapeFamilyValues().Reset(); });
}  // namespace
