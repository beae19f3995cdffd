#pragma once
// What the adjust and offset commands remember from one start to the next (the whole run of
// the program): the last increment adjust took and the last offset distance.
struct TReshapeValues {
  // Millimetres along a line, degrees along an arc; offered again on the repeat button.
  double AdjustIncrement = 0.0;
  // The offset distance (millimetres); 0 until a distance is accepted.
  double OffsetDistance = 0.0;

  void Reset() { *this = TReshapeValues{}; }
};

// The one set of these values.
TReshapeValues& ReshapeFamilyValues();
