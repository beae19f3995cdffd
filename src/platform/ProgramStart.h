#pragma once
// Starting another program on its own: the program's path and its arguments go to it as they
// are, without a shell between (no quoting, no word splitting), and it is not waited for.
// The window installs the real start (platform/qt); tests install a recorder, so that what
// would be started is checked without starting anything.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// program and arguments are CP932, like every text inside the program; true when started.
using TProgramStarter = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;

// The start in force; unset, nothing is started and the answer is false.
TProgramStarter& ProgramStarter();

// Starts `program` with `args` through the start in force. An empty program name starts
// nothing. A stored name is resolved first (case and separators, see ResolvePath); a bare
// name that is no file is passed on as it is, to be looked for along PATH.
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace platform
