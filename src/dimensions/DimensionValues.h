#pragma once
// What the dimension commands remember from one start to the next, in one place with one
// reset (the fixtures reset it through ResetFamilyValues()).
//
// No dimension command carries a value over today: each start asks for its
// points and elements anew and everything a run needs lives on its command object. A value
// a later dimension command keeps across starts (a last offset, a last text) belongs here.
struct TDimensionValues {
  // Back to the values at program start.
  void Reset();
};

// The one instance.
TDimensionValues& DimensionValues();
