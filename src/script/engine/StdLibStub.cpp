// Registers nothing: the standard library (StrToFloat, Abs, Copy, Round...) replaces this
// file together with StdLibStub.h.
#include "script/engine/StdLibStub.h"

namespace script {
void RegisterStdLib(TIfPasScript&) {}
}  // namespace script
