#pragma once
// A run of REAL functions on native frames (PureReals.cpp), shared with the call sites whose
// arguments are worked out for it (Compiled.cpp).
#include <cstdint>

#include "script/engine/Values.h"

namespace script {

struct TRRun {
  bool fail = false;
  bool tooLong = false;
  uint32_t passes = 0;
  bool hooked = false;
  uint64_t turns = 0;
  uint64_t cap = 0;
  // An exit statement ran: the innermost call ends with its RESULT as it stands.
  bool exited = false;
  // Below this the native stack is not used: a call deeper gives the run up.
  const char* floor = nullptr;
};

// The letter a value of type kind `kind` has in these runs ('I' LONGINT, 'B' BOOLEAN, 'D' REAL
// or DOUBLE, 'X' EXTENDED); 0 a kind they do not take.
inline char RealRunLetter(uint16_t kind) {
  switch (kind) {
    case CSV_SInt32: return 'I';
    case CSV_Bool: return 'B';
    case CSV_Real:
    case CSV_Double: return 'D';
    case CSV_Extended: return 'X';
    default: return 0;
  }
}

// What a call site needs to know of a function read for these runs: its parameters' letters
// ('I' LONGINT, 'D' REAL or DOUBLE, 'X' EXTENDED), which of them are var parameters (bit k for
// parameter k), its result's letter ('D', 'X', 'I' or 'B' BOOLEAN), and the levels of nesting the
// general path would enter for a call of it at most (its statements, brackets and calls).
struct TRealFnShape {
  uint32_t params = 0;
  const char* types = nullptr;
  uint32_t varMask = 0;
  char result = 0;
  uint32_t deep = 0;
};

}  // namespace script
