#pragma once
// The snap and display buttons that the layers below the shell read: which of them is down.
// The shell's main form answers from its buttons; without a shell (the lower layers' tests)
// the answers are the plain values kept here.
#include <cstdint>

enum class TButtonId : int32_t {
  // snapping
  AutoPointButton,
  VertPointButton,
  CrossPointButton,
  SidePointButton,
  PolePointButton,
  CenterPointButton,
  OnPointButton,
  // display
  GridSwitchButton,
  DimShowButton,       // down: dimensions hidden
  TextShowButton,      // down: notes hidden
  BackLayerColorCheck, // down: elements of other layers in their own colours
  BackPageColorCheck,  // down: elements of other pages in their own colours
  CrossCursorButton,
  NonWidthButton,      // down: every line one pixel wide
  OriginButton,        // the local origin is on
  // move tab
  CopySwitchButton,    // down: the move-tab transforms copy instead of moving
  // CAM tabs
  CutToLeftButton,     // down: a CUT job runs with the material on the left
  MillToLeftButton,    // down: a MILL job runs with the material on the left
  Count
};

// The control name of a button ("AutoPointButton" ...), and the button of a name (Count when
// the name is none of them).
const char* ButtonName(TButtonId id);
TButtonId ButtonIdOf(const char* name);

struct TSnapDisplayState {
  bool ButtonDownValue[static_cast<int>(TButtonId::Count)] = {};
};
