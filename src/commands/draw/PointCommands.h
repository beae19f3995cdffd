#pragma once
// The point commands: a point by coordinates (0), relative to a base point (10), at the
// intersection of two elements (20), at the defining points of an element (30), at divisions
// of an element (40), showing every point (50) and deleting every point (60) of the current
// page and layer. Step functions of the document window in the common shape of the line
// commands (commands/draw/LineCommands.h).
#include <cstdint>

class TMDIChild;

void CmdPoint(TMDIChild* W, int32_t InputEvent);
void CmdPointRelative(TMDIChild* W, int32_t InputEvent);
void CmdPointIntersection(TMDIChild* W, int32_t InputEvent);
void CmdPointRepresentative(TMDIChild* W, int32_t InputEvent);
void CmdPointDivide(TMDIChild* W, int32_t InputEvent);
void CmdPointEmphasize(TMDIChild* W, int32_t InputEvent);
void CmdPointDeleteAll(TMDIChild* W, int32_t InputEvent);

// The division count offered again (2 at start).
int32_t& LastDivisionCount();
