#pragma once
// The icons of the quick symbols: for each of the first 50 lines of the symbol list whose
// symbol file exists and has no ".BMP" beside it yet, the symbol drawn fitted into 24 x 24
// pixels is saved there. An existing icon is never drawn again.
#include "base/Config.h"

// Number of icons written.
int MakeSymbolIcons(const TConfigDlg& cfg);
