#pragma once
// Reading the arguments of an API call and keeping a host function's exception inside the
// run: the family callbacks share these.
#include <cstdint>
#include <exception>
#include <string>

#include "script/engine/Engine.h"
#include "script/host/ScriptDlg.h"

inline TScriptDlg& DlgOf(void* scriptId) { return scriptId ? *static_cast<TScriptDlg*>(scriptId) : ScriptDlg(); }

inline script::TIfVariant* Arg(script::TIfList* params, uint32_t i) { return script::VM_Get2(params, i); }
inline int32_t ArgInt(script::TIfList* params, uint32_t i) { return script::GetInteger(Arg(params, i)); }
inline double ArgReal(script::TIfList* params, uint32_t i) {
  return static_cast<double>(script::GetReal(Arg(params, i)));
}
inline std::string ArgStr(script::TIfList* params, uint32_t i) { return script::GetString(Arg(params, i)); }

// Runs one function; an exception it raises is not let through the engine (whose state it
// would leave half unwound) but ends the run at the current token as an abnormal end.
template <typename F>
uint16_t GuardHost(TScriptDlg& dlg, F&& f) {
  try {
    f();
    return 0;
  } catch (const std::exception&) {
    dlg.AbnormalEnd = true;
    return script::ECustomError;
  }
}
