#pragma once
// The transforms of the move tab on the trapped elements of the current page: parallel move
// (7100) by a typed displacement, base move (7110) from a base point to a target point,
// rotation (7120) by a typed angle or by two points, mirror (7130) about a picked line,
// scale (7140) about a base point and grid copy (7220). With the copy switch down they leave
// the elements and add transformed copies; each whole transform is one undo step.
#include <cstdint>

class TMDIChild;

void MoveCommand(TMDIChild* W, int32_t InputEvent);
void MoveBaseCommand(TMDIChild* W, int32_t InputEvent);
void MoveRotCommand(TMDIChild* W, int32_t InputEvent);
void MoveMirrCommand(TMDIChild* W, int32_t InputEvent);
void MoveScaleCommand(TMDIChild* W, int32_t InputEvent);
void GridCopyCommand(TMDIChild* W, int32_t InputEvent);

// The angle the rotation offers again (radians); lives for the whole run.
double& LastRotationAngle();

// The most elements one grid copy may add.
inline constexpr int64_t kMaxGridCopies = 1000000;
