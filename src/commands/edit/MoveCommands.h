#pragma once
// The transforms of the move tab on the trapped elements of the current page: parallel move
// (7100) by a typed displacement, base move (7110) from a base point to a target point,
// rotation (7120) by a typed angle or by two points, mirror (7130) about a picked line,
// scale (7140) about a base point and grid copy (7220). With the copy switch down they leave
// the elements and add transformed copies; each whole transform is one undo step.
#include <cstdint>

#include "docwindow/Command.h"

class TCmdMoveCommand : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  double Dx = 0, Dy = 0;  // the displacement typed
};

class TCmdMoveBaseCommand : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  double Bx = 0, By = 0;  // the base point
};

class TCmdMoveRotCommand : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  void Rotate(TCommandContext& c, int32_t n);
  double Cx = 0, Cy = 0;  // the centre
  double Bx = 0, By = 0;  // the base point of a turn by two points
};

class TCmdMoveMirrCommand : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdMoveScaleCommand : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  double Bx = 0, By = 0;  // the base point
};

class TCmdGridCopyCommand : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  double Dx = 0, Dy = 0;   // the pitch of the columns and of the rows
  int32_t Nx = 1, Ny = 1;  // their counts
};

// The angle the rotation offers again (radians); lives for the whole run.
double& LastRotationAngle();

// The most elements one grid copy may add.
inline constexpr int64_t kMaxGridCopies = 1000000;
