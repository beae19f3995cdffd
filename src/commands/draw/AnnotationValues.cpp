// The annotation commands' values of the run and their reset.
#include "commands/draw/AnnotationValues.h"

#include "docwindow/Command.h"

TAnnotationValues& AnnotationValues() {
  static TAnnotationValues values;
  return values;
}

const TFamilyResetRegistrar kResetAnnotationValues([] { AnnotationValues().Reset(); });
