/*
 * Passes program starts to one shared, replaceable function object.
 */
#include "platform/ProgramStart.h"

#include "platform/Paths.h"

namespace platform {

TProgramStarter& ProgramStarter() {
  static TProgramStarter starter;
  return starter;
}

bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& args) {
  // Calling an empty std::function throws std::bad_function_call, so it is tested first.
  if (program.empty() || !ProgramStarter()) return false;
  const std::string resolved = ResolvePath(program);
  return ProgramStarter()(FileExists(resolved) ? resolved : program, args);
}

}  // namespace platform
