#include "dimensions/DimensionValues.h"

#include "docwindow/Command.h"

void TDimensionValues::Reset() { *this = TDimensionValues{}; }

TDimensionValues& DimensionValues() {
  static TDimensionValues values;
  return values;
}

const TFamilyResetRegistrar kResetDimensionValues([] { DimensionValues().Reset(); });
