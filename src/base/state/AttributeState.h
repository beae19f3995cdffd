#pragma once
// What new elements take: the line-type buttons (0 solid .. 6 construction line), the
// width buttons (1 thin, 2 medium, 3 thick) and the colour buttons (-1 AUTO: each family
// of elements takes its own default pen from the settings; else pen 0 to 15).
#include <cstdint>

struct TAttributeState {
  int32_t CurrentLineType = 0;
  int32_t CurrentLineWidth = 1;
  int32_t CurrentColor = -1;
};
