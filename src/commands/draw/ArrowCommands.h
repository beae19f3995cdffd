#pragma once
// The arrow, balloon and tolerance commands: arrows of one, two and three lines (5020, 5030,
// 5040), balloons (5050), the diameter of a picked balloon (5060) and geometric tolerance
// frames (5070). Each is a step function of the document window called by
// CommandDispatcher and restarts itself after each element.
#include <cstdint>

class TMDIChild;

void CmdArrow(TMDIChild* W, int32_t InputEvent);
void CmdArrowTwoLines(TMDIChild* W, int32_t InputEvent);
void CmdArrowThreeLines(TMDIChild* W, int32_t InputEvent);
void CmdBalloon(TMDIChild* W, int32_t InputEvent);
void CmdBalloonDiameter(TMDIChild* W, int32_t InputEvent);
void CmdGeometricTolerance(TMDIChild* W, int32_t InputEvent);

// The balloon diameter both balloon commands offer again (10 mm at program start).
double& BalloonDiameter();
