// The bracketed argument list of a call as the calls read it.
#pragma once

#include <cstdint>

#include "script/engine/Engine.h"

namespace script {

// `( a, b, ... )` for `n` parameters: `arg(i)` reads the i-th argument (from 0) with the parser at
// its first token and leaves the parser at the token after it, false where it failed. The
// brackets and commas are checked and their errors raised where the calls raise them; no brackets
// at all are right for a routine without parameters. False where anything failed.
template <class Arg>
bool ReadArgumentList(TIfPasScript& e, int32_t n, Arg&& arg) {
  if (e.Parser.CurrTokenID() != CSTI_OpenRound) {
    if (n > 0) {
      e.RunError(ERoundOpenExpected);
      return false;
    }
    return true;
  }
  if (n == 0) {
    e.Parser.Next();
    if (e.Parser.CurrTokenID() != CSTI_CloseRound) {
      e.RunError(ECloseRoundExpected);
      return false;
    }
    e.Parser.Next();
    return true;
  }
  for (int32_t i = 0; i < n; ++i) {
    e.Parser.Next();
    if (!arg(i)) return false;
    if (i + 1 == n) {
      if (e.Parser.CurrTokenID() != CSTI_CloseRound) {
        e.RunError(ERoundCloseExpected);
        return false;
      }
    } else if (e.Parser.CurrTokenID() != CSTI_Comma) {
      e.RunError(ECommaExpected);
      return false;
    }
  }
  e.Parser.Next();
  return true;
}

}  // namespace script
