#pragma once
// What the editing commands remember from one start to the next. Everything else a command
// needs lives in its own object and goes with it.
struct TEditValues {
  // The angle the rotation offers again as the repeat value (radians); the last one used.
  double LastRotationAngle = 0.0;

  void Reset() { *this = TEditValues{}; }
};

// The one set of the editing commands' values.
TEditValues& EditFamilyValues();
