#pragma once
// Range copy (7210): every element shown on the screen that a window takes, on any shown page
// and visible layer (the current one included), is copied unmoved into the current page and
// layer after a yes.
#include "commands/edit/RangeTest.h"
#include "docwindow/Command.h"

class TCmdRangeCopy : public TCommand {
 public:
  void Run(TCommandContext& c) override;
  edit::TRangeCorner First;
};
