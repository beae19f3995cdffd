#pragma once
// Stand-in for the standard library's registration until the library itself is in this
// tree: the script window asks for it at every compile. StdLibStub.cpp registers nothing.
namespace script {
class TIfPasScript;
void RegisterStdLib(TIfPasScript& engine);
}  // namespace script
