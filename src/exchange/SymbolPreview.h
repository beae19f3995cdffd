#pragma once
// Previews of symbol files in the panel: the program's symbols (*.QS7, "DOZUDORI V7"), the
// first symbol format (*.QVS, "DOZUDORI V1" and "DOZUDORI V2") and the earlier product's
// symbols (*.VNS, "VARNEK SYM1"). Each adds the symbol's lines, circles, arcs and texts at
// their stored coordinates on the layer with the empty name and reports nothing. A missing or
// foreign file, or one shorter than a record, adds nothing, so that the icon maker, which
// clears the store before each symbol, never draws what is not that symbol. A text that runs
// past the file's end, or past 255 bytes, ends the walk with what was read.
#include <string>

class TCADPanel;

void LoadSymbolV7(TCADPanel& panel, const std::string& path);
void LoadSymbolV1(TCADPanel& panel, const std::string& path);
void LoadLegacySymbol(TCADPanel& panel, const std::string& path);

// The same walks over bytes held in memory.
void LoadSymbolV7Bytes(TCADPanel& panel, const std::string& bytes);
void LoadSymbolV1Bytes(TCADPanel& panel, const std::string& bytes);
void LoadLegacySymbolBytes(TCADPanel& panel, const std::string& bytes);
