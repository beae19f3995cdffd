#pragma once
// Hatch (6090): the user picks an element of a group and types the angle and the pitch; the
// area the group's lines, circles and arcs bound is filled with parallel segments, added as
// one hatch element in one undo step.
#include "docwindow/Command.h"

// The angle (degrees) and pitch (millimetres) the hatch offers again on the repeat button.
struct THatchValues {
  double HatchAngle = 45.0;
  double HatchPitch = 10.0;
  void Reset() { *this = THatchValues{}; }
};
THatchValues& HatchFamilyValues();

class TCmdHatch : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
