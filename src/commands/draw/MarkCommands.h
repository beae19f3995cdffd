#pragma once
// The surface-mark commands: roughness symbols (5210 to 5250, forms 0 to 4), finish symbols
// (5260 to 5280, forms 0 to 2), and the copying of a finish symbol's three texts into the
// main window's mark tab (5300) and from it back into a symbol (5310).
#include <cstdint>

class TMDIChild;

void CmdRoughnessSymbol(TMDIChild* W, int32_t InputEvent);
void CmdFinishSymbol(TMDIChild* W, int32_t InputEvent);
void CmdFinishPrecisionPick(TMDIChild* W, int32_t InputEvent);
void CmdFinishPrecisionUpdate(TMDIChild* W, int32_t InputEvent);
