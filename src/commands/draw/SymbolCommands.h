#pragma once
// The symbol commands: placing a symbol file (3000), moving (3010), scaling (3020), setting
// the angle of (3030) and turning (3040 by 90 degrees, 3041 by 180) placed symbols, placing a
// symbol at the positions of others (3050), replacing one symbol by another (3060),
// exploding a symbol into elements (3070) and saving elements as a symbol file (3080).
// Each is a step function of the document window, called by CommandDispatcher; they follow
// the common shape told in commands/draw/LineCommands.h.
//
// The symbol name being placed (and the name searched by 3050 and 3060) is the main window's
// CurrentSymbolFile, which the quick-symbol buttons set and the symbol preview draws.
#include <cstdint>

class TMDIChild;

void CmdSymbolPlace(TMDIChild* W, int32_t InputEvent);
void CmdSymbolMove(TMDIChild* W, int32_t InputEvent);
void CmdSymbolScale(TMDIChild* W, int32_t InputEvent);
void CmdSymbolAngle(TMDIChild* W, int32_t InputEvent);
void CmdSymbolTurn(TMDIChild* W, int32_t InputEvent);
void CmdSymbolQuotePositions(TMDIChild* W, int32_t InputEvent);
void CmdSymbolReplace(TMDIChild* W, int32_t InputEvent);
void CmdSymbolExplode(TMDIChild* W, int32_t InputEvent);
void CmdSymbolSave(TMDIChild* W, int32_t InputEvent);

// Values the commands offer again; they live for the whole run (tests set them).
struct TSymbolCommandState {
  double PlaceAngle = 0.0;   // radians, CmdSymbolPlace
  double Scale = 1.0;        // CmdSymbolScale
  double ChangeAngle = 0.0;  // radians, CmdSymbolAngle
};
TSymbolCommandState& SymbolCommandState();

// Copies the symbol files shipped with the program into the symbol folder when that folder
// does not exist yet, so that a first start has symbols to place. False when nothing was
// copied.
bool InstallShippedSymbols();
