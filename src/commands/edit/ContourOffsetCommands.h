#pragma once
// The two contour offset commands: a new contour parallel to a chained one, on the side the
// first element was picked from. 7160 rounds the outer corners with arcs and works in steps,
// refusing a contour that crosses itself; 7170 offsets every piece once and closes each
// corner sharply at the intersection of the neighbouring pieces.
#include <cstdint>

#include "docwindow/Command.h"

// What both commands remember between starts: the distance last accepted by either.
struct TContourOffsetValues {
  double LastDistance = 0.0;
  void Reset() { *this = TContourOffsetValues{}; }
};
TContourOffsetValues& ContourOffsetValues();

class TCmdContourOffsetBase : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 protected:
  virtual int32_t PickPromptId() const = 0;
  // Events 20 and 21: asks for the distance (or refuses the chain and restarts).
  virtual void Chained(TCommandContext& c) = 0;
  // The typed distance.
  virtual void Distance(TCommandContext& c, double value) = 0;
  void AskDistance(TCommandContext& c, int32_t promptId);
  // Puts the chain's entries as new lines and arcs with the current attributes, in one undo
  // step; entries [from, to).
  static void AddChainElements(TCommandContext& c, int32_t from, int32_t to);

  bool Chaining = false;
  bool Closed = false;
};

// 7160: outer corners rounded, stepwise.
class TCmdContourOffset : public TCmdContourOffsetBase {
  int32_t PickPromptId() const override { return 0x181810; }
  void Chained(TCommandContext& c) override;
  void Distance(TCommandContext& c, double value) override;
};

// 7170: sharp corners.
class TCmdContourOffsetCorner : public TCmdContourOffsetBase {
  int32_t PickPromptId() const override { return 0x181910; }
  void Chained(TCommandContext& c) override;
  void Distance(TCommandContext& c, double value) override;
};
