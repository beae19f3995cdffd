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

// Whether `s` still stands for the tables as they are now, read field by field without making
// a stamp of them (a list entered at every call checks its stamp each time): 1 equal to theirs;
// 2 equal but for the routine's frame, `locals`, a table of its own or changed since, whose
// names are those of `shape` (a frame's shape, TIfList::Shape) as the names of the frame of `s`
// were (what was checked against the names of that frame holds for this one); 0 otherwise.
inline int StampStands(const TTablesStamp& s, uint32_t shape, const TTypeManager* types, const TIfList* vars,
                       const TIfList* procs, const TIfList* locals) {
  if (s.types != types || s.vars != vars || s.procs != procs || !types ||
      s.typeNames != types->ByName.size() || s.varsVersion != (vars ? vars->Version() : 0) ||
      s.procsVersion != (procs ? procs->Version() : 0))
    return 0;
  if (s.locals == locals)
    return s.localsVersion == (locals ? locals->Version() : 0) && s.localsCount == (locals ? locals->Count() : 0) ? 1 : 0;
  return shape != 0 && locals && s.locals && locals->Shape() == shape && locals->Count() == s.localsCount ? 2 : 0;
}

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

// The tables a var section's reading depends on: the type table (its names, its records and
// its anonymous ones), the procedures and the units. A section read twice against the same
// state declares the same variables of the same types, or fails the same way.
struct TVarSectionKey {
  const TTypeManager* types = nullptr;
  size_t typeNames = 0;
  uint64_t typeVersion = 0;
  uint64_t anonGeneration = 0;
  uint64_t procVersion = ~0ull;
  uint32_t units = 0;
  bool operator==(const TVarSectionKey& o) const {
    return types == o.types && typeNames == o.typeNames && typeVersion == o.typeVersion &&
           anonGeneration == o.anonGeneration && procVersion == o.procVersion && units == o.units;
  }
};

inline TVarSectionKey CurrentVarSectionKey(const TTypeManager* types, const TIfList* procedures, uint32_t units) {
  TVarSectionKey k;
  k.types = types;
  k.typeNames = types ? types->ByName.size() : 0;
  k.typeVersion = types ? types->List.Version() : 0;
  k.anonGeneration = types ? types->AnonGeneration : 0;
  k.procVersion = procedures ? procedures->Version() : 0;
  k.units = units;
  return k;
}

}  // namespace script
