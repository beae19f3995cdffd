#pragma once
// Values the editing commands remember between runs.
struct TEditState {
  double LastOffsetDistance = 10.0;  // the distance last used by the offset commands
  double RepairTolerance = 0.1;      // gap tolerance of contour repair and contour picking
};
