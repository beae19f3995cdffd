#pragma once
// The point commands: a point by coordinates (0), relative to a base point (10), at the
// intersection of two elements (20), at the defining points of an element (30), at divisions
// of an element (40), showing every point (50) and deleting every point (60) of the current
// page and layer. Command objects registered in PointCommands.cpp, in the common shape of the
// line commands (commands/draw/LineCommands.h).
#include <cstdint>

// The division count offered again (2 at start; commands/draw/DrawValues.h).
int32_t& LastDivisionCount();
