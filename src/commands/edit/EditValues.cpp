// The values the editing commands keep across starts.
#include "commands/edit/EditValues.h"

#include "docwindow/Command.h"

TEditValues& EditFamilyValues() {
  static TEditValues values;
  return values;
}

namespace {
const TFamilyResetRegistrar kResetEditValues([] { EditFamilyValues().Reset(); });
}  // namespace
