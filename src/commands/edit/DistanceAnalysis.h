#pragma once
// Distance analysis (8010): between two inputs, each a snapped point or a picked point, line,
// circle, arc, symbol or ellipse, the distance (for circles also the centre distance) or the
// crossing angle of two lines, listed at the top of the information memo.
#include <cstdint>
#include <string>

#include "docwindow/Command.h"
#include "document/Records.h"

namespace edit {

// One input: the element kind (0 for a snapped point), a copy of the element (a snapped
// point's x and y in D(0), D(1)) and the cursor position at the pick.
struct TDistanceInput {
  int32_t Kind = 0;
  tgDrawBase Image{};
  double PickX = 0, PickY = 0;
};

// What the two inputs give: a line for the memo (CP932, ended by CR LF), or the id of the
// error to show (0x190130 the same circle, 0x190170 touching).
struct TDistanceResult {
  std::string Text;
  int32_t ErrorId = 0;
};
TDistanceResult EvaluateDistance(const TDistanceInput& first, const TDistanceInput& second);

}  // namespace edit

class TCmdDistanceAnalysis : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  bool Take(TCommandContext& c, edit::TDistanceInput& in, int32_t& element);
  edit::TDistanceInput First, Second;
  int32_t FirstElement = -1;
};
