#pragma once
// Range copy (7210): every element shown on the screen that a window takes, on any shown page
// and visible layer (the current one included), is copied unmoved into the current page and
// layer after a yes.
#include <cstdint>

#include "commands/edit/RangeTest.h"
#include "docwindow/Command.h"

class TMDIChild;
struct tgDrawBase;

namespace edit {
// The colour the window draws an element in when it is not highlighted: an element of
// another page in its own colour with `backPageOwn` (the back-page colour check down), else
// in the colour of the other pages and layers (23); of another layer of the current page
// likewise with `backLayerOwn`; of the current layer in its own colour.
int32_t ReleasedColour(const TMDIChild* W, const tgDrawBase& e, bool backPageOwn, bool backLayerOwn);
}  // namespace edit

class TCmdRangeCopy : public TCommand {
 public:
  void Run(TCommandContext& c) override;
  edit::TRangeCorner First;
};
