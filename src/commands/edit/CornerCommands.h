#pragma once
// The corner commands: edge (6030) trims or extends two picked elements to their common
// intersection; chamfer (6050) and fillet (6060) join two picked elements by a chamfer line
// or a fillet arc of a typed size, chosen among every candidate by a click on its side.
#include <cstdint>

#include "docwindow/Command.h"
#include "document/CornerGeometry.h"
#include "document/Records.h"
#include "document/TangentCircles.h"

// What the chamfer and the fillet keep from one start to the next.
struct TCornerValues {
  double ChamferSize = 10.0;
  double FilletRadius = 10.0;
  void Reset() { *this = TCornerValues{}; }
};
TCornerValues& CornerFamilyValues();

// The two picked elements of a corner command: index, the copy taken at the pick (its state
// before the command changes it) and the point the cursor stood at.
struct TCornerPick {
  int32_t Index = -1;
  tgDrawBase Image{};
  double X = 0.0, Y = 0.0;
};

class TCmdEdge : public TCommand {
 public:
  void Run(TCommandContext& c) override;
  TCornerPick Picks[2];
};

class TCmdChamfer : public TCommand {
 public:
  void Run(TCommandContext& c) override;
  TCornerPick Picks[2];
  corner::TChamferCandidates Candidates;
};

class TCmdFillet : public TCommand {
 public:
  void Run(TCommandContext& c) override;
  TCornerPick Picks[2];
  geom::TCircleCandidates Centres;
};
