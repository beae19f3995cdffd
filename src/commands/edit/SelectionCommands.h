#pragma once
// The selection-set commands: the trap flag of elements builds the set that the transform,
// copy and clipboard commands work on. Window trap (7000), class trap (7010), contour trap
// (7020: every element of a chained contour), single or
// group toggle (7030), release all (7040); delete (7050), line type (7060) and colour (7070)
// of the whole set, each one undo step; group search (7300), grouping (7310) and ungrouping
// (7320). Each step function restarts itself when done.
#include <cstdint>

class TMDIChild;

void WindowTrap(TMDIChild* W, int32_t InputEvent);
void SortTrap(TMDIChild* W, int32_t InputEvent);
void ContourTrap(TMDIChild* W, int32_t InputEvent);
void ChangeTrap(TMDIChild* W, int32_t InputEvent);
void ReleaseTraps(TMDIChild* W, int32_t InputEvent);
void DeleteTraps(TMDIChild* W, int32_t InputEvent);
void TrapLineType(TMDIChild* W, int32_t InputEvent);
void TrapColour(TMDIChild* W, int32_t InputEvent);
void GroupSearch(TMDIChild* W, int32_t InputEvent);
void GroupTraps(TMDIChild* W, int32_t InputEvent);
void Ungroup(TMDIChild* W, int32_t InputEvent);

// Clears the trap flag of every element slot without drawing (another page was chosen).
void ClearTraps(TMDIChild* W);

// The group number a new group takes: one more than the document's counter, or, once the
// counter has passed the largest 16-bit number, the smallest number no element carries;
// 0 when every number is taken.
int32_t NextGroupNumber(const TMDIChild* W);
