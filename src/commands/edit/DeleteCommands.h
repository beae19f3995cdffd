#pragma once
// Delete (6070): deletes one picked element of the current layer. Range delete (6080):
// after a yes/no question deletes every element of the current page and layer that showed
// on the screen and lies in or crosses a rectangle of two corners, as one undo step.
#include <cstdint>

#include "commands/edit/RangeTest.h"
#include "docwindow/Command.h"

class TCmdDelete : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdBoxDelete : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  edit::TRangeCorner First;  // the first corner, kept between the steps
};
