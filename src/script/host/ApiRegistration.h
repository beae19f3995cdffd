#pragma once
// The script API: the engine's uses handler registers the engine's libraries and the 140
// functions of the five families for every compile; one host callback serves each family
// and tells its functions apart by the upper-case name.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "script/engine/Engine.h"

class TScriptDlg;

// The engine's OnUses: "SYSTEM" registers everything (answer 1, which the engine ignores
// for its own request); a unit a script names itself is not found (32768).
uint16_t ScriptUsesHandler(void* id, script::TIfPasScript* sender, const std::string& name);

// The family callbacks (the engine's host-function convention). ScriptID is the script
// window that owns the engine. A function raising an exception ends the run as "Abnormal
// End" (the window reads TScriptDlg::AbnormalEnd).
uint16_t ScriptApiGeneral(void* sender, void* scriptId, script::TProcedure* proc, script::TIfList* params,
                          script::TIfVariant* res);
uint16_t ScriptApiMath(void* sender, void* scriptId, script::TProcedure* proc, script::TIfList* params,
                       script::TIfVariant* res);
uint16_t ScriptApiDrawing(void* sender, void* scriptId, script::TProcedure* proc, script::TIfList* params,
                          script::TIfVariant* res);
uint16_t ScriptApiQuery(void* sender, void* scriptId, script::TProcedure* proc, script::TIfList* params,
                        script::TIfVariant* res);
uint16_t ScriptApiDialog(void* sender, void* scriptId, script::TProcedure* proc, script::TIfList* params,
                         script::TIfVariant* res);

// One API function as registered: its family and header.
struct TScriptApiEntry {
  int Family;  // 0 general, 1 mathematics, 2 drawing, 3 query, 4 user dialog
  const char* Header;
};
// The 140 entries in registration order.
const TScriptApiEntry* ScriptApiTable(size_t& count);

// What a host function raises for a failure it does not report itself (a number that is
// none, a format that does not fit, a file that cannot be written).
struct THostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
