#pragma once
// The arrow, balloon and tolerance commands: arrows of one, two and three lines (5020, 5030,
// 5040), balloons (5050), the diameter of a picked balloon (5060) and geometric tolerance
// frames (5070). Each is a command object run by CommandDispatcher and restarts itself after
// each element.
#include <cstdint>

#include "docwindow/Command.h"
#include "document/Records.h"

// Points collected between the steps: the leader point, two bends, the end or placement.
struct TLeaderPoints {
  tgDPoint Leader{}, Bend1{}, Bend2{}, End{};
};

class TCmdArrow : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  TLeaderPoints v;
};

class TCmdArrowTwoLines : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  TLeaderPoints v;
};

class TCmdArrowThreeLines : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  TLeaderPoints v;
};

class TCmdBalloon : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  TLeaderPoints v;
};

class TCmdBalloonDiameter : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdGeometricTolerance : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  TLeaderPoints v;
};

// The balloon diameter both balloon commands offer again (10 mm at program start).
double& BalloonDiameter();
