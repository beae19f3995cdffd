#pragma once
// Delete (6070): deletes one picked element of the current layer. Range delete (6080):
// after a yes/no question deletes every element of the current page and layer that showed
// on the screen and lies in or crosses a rectangle of two corners, as one undo step.
#include <cstdint>

class TMDIChild;

void CmdDelete(TMDIChild* W, int32_t InputEvent);
void CmdBoxDelete(TMDIChild* W, int32_t InputEvent);
