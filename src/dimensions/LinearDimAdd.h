#pragma once
// The last step the length, horizontal and vertical dimension commands share.
#include <cstdint>

#include "document/Records.h"

class TCommandContext;

namespace dimcmd {

// The tolerance below which two measured coordinates count as one.
inline constexpr double kTol = 0.00005;

// A length-dimension record (kind 16) with the placement point, the two measured points and
// the direction angle; attribute bytes are left to AddLinearDimension.
tgDrawBase LinearRecord(double px, double py, double x1, double y1, double x2, double y2, double direction);

// Formats the value, centres the text when DimCenterButton is down or Ctrl is held, ends the
// rubber band, adds the dimension (drawn at once) with the current dimension attributes and
// closes it as one undo step. The new element's index, or -1 when the store refused it.
int32_t AddLinearDimension(TCommandContext& c, tgDrawBase rec, double value);

}  // namespace dimcmd
