#pragma once
// The tables compiled names are found in (the types, the program's variables, the procedures
// and a routine's locals), as they stood when a compiled form found its names: a form kept
// beside its stamp stands for the same names while the stamp of the tables now is equal.
#include <cstddef>
#include <cstdint>

#include "script/engine/Engine.h"

namespace script {

struct TTablesStamp {
  const TTypeManager* types = nullptr;
  size_t typeNames = 0;
  const TIfList* vars = nullptr;
  uint64_t varsVersion = 0;
  const TIfList* procs = nullptr;
  uint64_t procsVersion = 0;
  const TIfList* locals = nullptr;
  uint64_t localsVersion = 0;
  uint32_t localsCount = 0;
  bool operator==(const TTablesStamp& o) const {
    // Differences or'ed together: checked at every block entry, so kept to a few plain
    // instructions rather than a chain the compiler turns into a library compare.
    const auto bits = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    return ((bits(types) ^ bits(o.types)) | (typeNames ^ o.typeNames) | (bits(vars) ^ bits(o.vars)) |
            (varsVersion ^ o.varsVersion) | (bits(procs) ^ bits(o.procs)) | (procsVersion ^ o.procsVersion) |
            (bits(locals) ^ bits(o.locals)) | (localsVersion ^ o.localsVersion) |
            static_cast<uint64_t>(localsCount ^ o.localsCount)) == 0;
  }
};

inline TTablesStamp StampOf(const TTypeManager* types, const TIfList* vars, const TIfList* procs,
                            const TIfList* locals) {
  TTablesStamp s;
  s.types = types;
  s.typeNames = types ? types->ByName.size() : 0;
  s.vars = vars;
  s.varsVersion = vars ? vars->Version() : 0;
  s.procs = procs;
  s.procsVersion = procs ? procs->Version() : 0;
  s.locals = locals;
  s.localsVersion = locals ? locals->Version() : 0;
  s.localsCount = locals ? locals->Count() : 0;
  return s;
}

}  // namespace script
