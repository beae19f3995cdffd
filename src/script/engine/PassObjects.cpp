// Object statements inside whole passes of a for loop. A loop whose body calls methods, makes
// objects or frees them was walked statement by statement: every iteration went through the
// loop statement, RunBegin, the compiled list's checks and its dispatch before it reached the
// object statement's own reading. The passes (CompiledStatements.cpp) now take such a body
// when no hook is set: the plain number assignments run resolved as before, and each object
// statement runs here exactly as the compiled list runs it at the same nesting level, so that
// its errors, positions and reference safety are the list's own.
#include "script/engine/Engine.h"

namespace script {

int TIfPasScript::RunPassObjectEntry(int32_t idx, int32_t end, void* assignment, TMemberAssignment* member,
                                     TIfList* locals) {
  Parser.SetCurrentIndex(idx);
  if (!ReleaseRetired()) return 0;
  if (!assignment) {
    // As RunCompiledBlock runs a listed object statement: its own reading first, the token
    // reading of the statement where it has none.
    bool calledNothing = false;
    bool quiet = false;
    // A statement the step found of another kind goes to the listed reading without a call.
    const auto at = static_cast<size_t>(idx);
    const bool other = passStepGeneration_ == Parser.Generation() && at < passStepOther_.size() && passStepOther_[at];
    int object = other ? -1 : RunPassObjectStep(locals, quiet);
    if (object < 0) {
      quiet = false;
      object = RunListedObjectStatement(nullptr, locals, calledNothing);
    }
    if (object == 0 || (object < 0 && !AssignmentAfterHook(nullptr, locals))) return 0;
    return Parser.CurrentIndex() != end ? 2 : quiet ? 3 : 1;
  }
  // An assignment with an object's function among its operands: its compiled form, else the
  // compiled assignment, else the tokens.
  bool quiet = false;
  const int m = member ? RunMemberAssignment(*member, locals, &quiet) : -1;
  if (m == 0) return 0;
  if (m < 0) {
    quiet = false;
    const int r = RunPreparedAssignment(assignment, nullptr, locals);
    if (r == 0) return 0;
    if (r < 0 && !AssignmentAfterHook(nullptr, locals)) return 0;
  }
  return Parser.CurrentIndex() != end ? 2 : quiet ? 3 : 1;
}

}  // namespace script
