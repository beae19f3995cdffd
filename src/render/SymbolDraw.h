#pragma once
// Placed symbols: the full path of a symbol name and the explosion of a placed symbol into
// the window's display list (TDocView::SymbolToDisplayList, render/SymbolDraw.cpp).
#include <string>

// The symbol folder joined with a stored symbol name, as the program shows it.
std::string SymbolFullPath(const std::string& name);
// The same path found on the file system whatever the letter case of its parts.
std::string ResolvedSymbolPath(const std::string& name);
// Whether placements inside one TKeptPathsScope take the first lookup of their name (on by
// default; tests compare with every placement looking afresh).
extern bool UseSymbolLookupMemo;
