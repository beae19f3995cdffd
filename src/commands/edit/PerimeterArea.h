#pragma once
// Perimeter (8020), area (8030) and centroid (8040) of a contour: the user picks a line or an
// arc, the window chains the contour from it, and the command measures the chain and lists
// the result at the top of the information memo. Only the centroid changes the drawing: it
// marks the centroid with a new point (one undo step).
#include <cstdint>

#include "docwindow/Command.h"

// The steps the three share: 0 prompt, 1 the start pick (then chaining runs), 2 the
// chaining's result event.
class TCmdContourMeasure : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 protected:
  virtual int32_t PromptId() const = 0;
  // A closed (20) or open (21) chain in the window's ContourEntries.
  virtual void Measure(TCommandContext& c, bool closed) = 0;
  // The input point of the start pick.
  double PickX = 0, PickY = 0;
  bool Chaining = false;
};

class TCmdPerimeter : public TCmdContourMeasure {
  int32_t PromptId() const override { return 0x190210; }
  void Measure(TCommandContext& c, bool closed) override;
};

class TCmdArea : public TCmdContourMeasure {
  int32_t PromptId() const override { return 0x190310; }
  void Measure(TCommandContext& c, bool closed) override;
};

class TCmdCentroid : public TCmdContourMeasure {
  int32_t PromptId() const override { return 0x190410; }
  void Measure(TCommandContext& c, bool closed) override;
};
