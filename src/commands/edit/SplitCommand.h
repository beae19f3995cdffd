#pragma once
// Split (6020): a picked line, circle or arc is cut in two where a reference line, circle,
// arc or point meets it. The element keeps the part from its start to the cut (a circle
// becomes the arc from 0), and a new element of its pen takes the rest: two undo steps.
#include <cstdint>

#include "docwindow/Command.h"
#include "document/Records.h"

class TCmdSplit : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  int32_t Index1 = -1;  // the element to cut and its copy
  tgDrawBase Image1{};
};
