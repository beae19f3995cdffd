#pragma once
// Contour repair (8050): a contour whose lines and arcs almost meet is chained with the
// user's gap tolerance, every joint that misses is closed at a common point of the two pieces,
// and the elements are written back in one undo step.
#include <cstdint>

#include "docwindow/Command.h"

class TCmdContourRepair : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  void Repair(TCommandContext& c);
  bool Chaining = false;
};
