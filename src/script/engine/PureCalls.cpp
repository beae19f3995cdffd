// Script functions of LONGINT numbers only, run without their tokens. A function whose
// parameters are LONGINT values, whose var section has LONGINT and BOOLEAN variables only and
// whose body assigns RESULT, its parameters and variables from LONGINT operations on them,
// literals and calls of such functions (itself too), in if statements, while and for loops and
// blocks, changes nothing but its own frame. A call of one in a compiled expression, its
// arguments numbers of the caller's variables, is worked out here on plain integers, every call
// a frame of its own on the native stack. So is `Obj.Method(arguments)` of a method of that
// shape that also reads its object's LONGINT and BOOLEAN fields and writes none: the fields are
// loaded into its frame as the call starts, where nothing in the run can change them.
//
// What the general path would do differently is never done here: wherever it could fail (a
// division by zero, the nesting limit of RunBegin counted as it counts it, the native stack)
// nothing is kept of the work and the call runs on the general path from its start, which
// reports the error where it occurs. Since nothing outside the frames was written, that run is
// the one the program would have made.
//
// Routines that also read and write the program's own LONGINT variables and elements of its
// arrays of LONGINT (a stack's Push and Pop, a memo, a queue's Enq and Deq), procedures among
// them, called as statements too, are run here on those variables' storage (RunTouching). Such
// a run writes outside its frames, so giving it up is made safe another way: every write first
// journals its place and old value, and a run that gives up undoes them, newest first, before
// the general path runs the call from its start. That is the run the program would have made
// because nothing else acts while the native run goes: it never asks the hook (a turn the
// quiet countdown does not answer gives the run up, as a loop pass's call does, and the general
// path then asks it where the token walk asks it), calls nothing but routines of these kinds,
// and starts with nothing parked. The variables are found again at every run, of their kinds
// and writable where written (a for loop over one makes it read-only); a routine whose written
// value or element index calls anything, that binds var parameters, or names a variable of
// another kind, is left to the general path. Whole loop passes and methods never take them.
// A call statement of the program's own block, and an assignment there of one of its LONGINT
// variables whose value calls such functions (none of which writes that variable), runs as one
// such run, its arguments and value worked out on the variables' storage too.
//
// Under a line hook every statement takes its turn of the hook where the token walk takes it:
// the quiet countdown is counted down, and where it has run out the hook is called with the
// parser at the statement's token and Depth at its level, and its answer is taken as
// ExecRunLine takes it (a stop ends the run with the error recorded there, exit ends the
// innermost call). A run given up after some of those turns leaves them to the countdown, so
// that the general path's run of the call passes over them unasked instead of asking twice.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/ExpressionTokens.h"
#include "script/engine/IfsUtl.h"
#include "script/engine/PureReading.h"

namespace script {

namespace {

constexpr size_t kMaxParams = 15;
// The variables of a var section: the frame holds the parameters, RESULT, then these.
constexpr size_t kMaxLocals = 16;
constexpr size_t kMaxSlots = kMaxParams + 1 + kMaxLocals;
constexpr int32_t kMaxNodes = 512;
// What one level of RunBegin, or of brackets and call arguments, takes of the native stack on
// the general path at most (a recursion of if statements measured near 3.7 KiB per level of
// RunBegin in the sanitized build, far less in the others): a call is refused here before the
// general path could run short of stack where this one does not.
constexpr size_t kStackPerLevel = 4096;

struct TPureFn;

// pGlobal: a LONGINT variable of the program (v its place among the globals the store found);
// pElem: an element of an array of LONGINT of the program (v the array's place, a its index).
enum TPCode : uint8_t { pConst, pSlot, pNeg, pNot, pAdd, pSub, pMul, pDiv, pMod, pCmp, pAnd, pOr, pCall, pGlobal, pElem };

// Whether a node is an arithmetic operation or comparison of two operands (Operate's).
constexpr bool Operated(TPCode code) {
  return code == pAdd || code == pSub || code == pMul || code == pCmp || code == pDiv || code == pMod;
}

struct TPNode {
  TPCode code = pConst;
  TPerformType cmp = PtEqual;
  int32_t v = 0;  // pConst's value, pSlot's slot
  int16_t a = -1, b = -1;
  const TPureFn* fn = nullptr;  // pCall
  std::vector<int16_t> args;    // pCall
  bool leaves = false;          // an operation Operate works out, both operands leaves (Plain)
  // An operation Operate works out whose operands are each a literal, a frame slot or a
  // `leaves` operation: worked out in place too.
  bool shallow = false;
};

struct TPExpr {
  std::vector<TPNode> nodes;
  int16_t root = -1;
  char type = 0;  // a for statement's bound as the shared reader checks it: 'I'
};

struct TPCaseArm;

struct TPStmt {
  // 0 frame[slot] := expr, 1 if expr then thenPart else elsePart, 2 block, 3 exit,
  // 4 while expr do thenPart, 5 for frame[slot] := expr to (downto: down) expr2 do thenPart,
  // 6 case expr of arms (else elsePart), 7 global[slot] := expr, 8 global[slot][expr2] := expr,
  // 9 a procedure's call (expr's root, its value none)
  uint8_t kind = 0;
  uint32_t slot = 0;
  TPExpr expr, expr2;
  bool down = false;
  std::vector<TPStmt> thenPart, elsePart;  // an if's branches: its statement, or a block's list
  bool thenBlock = false, elseBlock = false;
  bool hasElse = false;
  std::vector<TPStmt> body;  // a block's list
  // Token indices where the token walk calls the hook: the statement's first token; an if's
  // else and the token after it; and, while a branch of one statement is skipped, each begin
  // of it outside a block (SkipOne's calls, one level deeper). A while statement's body is
  // its then branch: its turn at the body's first token (`elseAt`) every iteration, and its
  // skip after the last; so is a for statement's.
  int32_t at = -1;
  int32_t elseTok = -1, elseAt = -1;
  std::vector<int32_t> thenSkip, elseSkip;
  // A case statement's branches of integer literal labels, in their order; its else branch is
  // elsePart (hasElse), taking RunBegin's level and its skipping turns (elseSkip) as any arm.
  std::vector<TPCaseArm> arms;
};

// A case branch: its labels' values, the token of its first label (where the token walk takes
// the hook's turn before comparing them), its statement (a block's list, as an if's branch) and
// the turns of skipping it.
struct TPCaseArm {
  int32_t at = -1;
  std::vector<int32_t> values;
  std::vector<TPStmt> part;
  bool block = false;
  std::vector<int32_t> skip;
};

struct TPureFn {
  uint32_t params = 0;  // RESULT is the slot after them
  uint32_t locals = 0;  // the var section's variables, after RESULT
  // Each slot's type, the parameters' then RESULT's: 'I' LONGINT, 'B' BOOLEAN (0 or 1).
  std::vector<char> types;
  // A BOOLEAN among them, an exit statement or a loop: what the frame its call site keeps
  // does not take, so the function runs here even without calls.
  bool own = false;
  std::vector<TPStmt> body;
  // The deepest nesting of brackets and call arguments in its expressions: the general path
  // reads each on the native stack, beside the levels of RunBegin.
  uint32_t nesting = 0;
  // It calls functions: a body without calls runs as fast in the frame its call site keeps,
  // which whole loop passes also take, so it is left to that path.
  bool calls = false;
  // Its body, or one it calls, holds a loop, or it reaches itself again: whole loop passes,
  // which take only bodies of statements they can count, call it here.
  bool unbounded = false;
  // A method: the LONGINT and BOOLEAN fields of its object its body reads, each at its place
  // among the object's variables and of its letter, in the slots after the var section's. The
  // body writes none, so their values are loaded into the frame as the call starts.
  std::vector<uint32_t> fieldAt;
  std::vector<char> fieldTypes;
  // A procedure: RESULT's slot is kept, unnamed, and its letter is 'V'.
  bool proc = false;
  // The program's variables its body names (their places among the store's globals) and
  // whether it writes each; the functions it calls; and, once every function it reaches is
  // read, the same for its whole reach. A function that reaches any (`touches`) is run only
  // where those are bound and its writes journalled (RunTouching).
  std::vector<std::pair<uint16_t, bool>> globals;
  std::vector<const TPureFn*> callees;
  std::vector<std::pair<uint16_t, bool>> reach;
  bool touches = false;
};

// A variable of the program a function names: its place in the variable table, and whether it
// is a LONGINT ('I') or an array of LONGINT ('A').
struct TGlobalRef {
  uint32_t slot = 0;
  char kind = 'I';
};

struct TPRun {
  bool limit = false;  // failed at a limit of nesting or stack
  int32_t maxDepth = 0;
  int32_t entryDepth = 0;
  size_t avail = 0;
  const char* floor = nullptr;
  bool fail = false;
  // Under a hook:
  TIfPasScript* engine = nullptr;
  int32_t entryIdx = 0;  // the parser's token index, put back after every call of the hook
  uint64_t turns = 0;    // statements that took their turn of the hook (counted down or asked)
  bool stopped = false;  // failed with the error recorded (the hook's answer): not run again
  bool exiting = false;  // the hook answered exit: the innermost call ends with its RESULT
  bool exited = false;   // an exit statement ran: the innermost call ends with its RESULT
  // The token walk checks the values parked for live references before every statement; only
  // the hook's events can change them here, so they are checked after the hook was asked.
  bool checkRetired = true;
  // A call of a loop pass: a turn the countdown does not answer fails the run instead of asking
  // the hook, so that the pass stops before the statement and the general path asks it.
  bool noAsk = false;
  // A run of a function that touches the program's variables: each one's value bound (a
  // LONGINT's, an array's), and every write's place and old value, undone if the run fails.
  TIfVariant* const* g = nullptr;
  std::vector<std::pair<int32_t*, int32_t>>* journal = nullptr;
  bool asked = false;  // failed at a turn the countdown did not answer
  // Where such a failure is kept: each call open at that turn, by the turns taken before it
  // started and the level of the statement that made it (innermost first).
  std::vector<std::pair<uint64_t, int32_t>>* chain = nullptr;
};

// The hook asked at the token `idx` with Depth `depth`, as ExecRunLine asks it there: false when
// its answer ends the statement (the error recorded, or exit).
[[gnu::noinline]] bool AskHook(int32_t idx, int32_t depth, TPRun& r) {
  TIfPasScript& e = *r.engine;
  e.Parser.SetCurrentIndex(idx);
  e.Depth = depth;
  bool stop;
  {
    TValueHold hold;  // as the frames of the calls around the statement hold values
    stop = e.ExecRunLine();
  }
  e.Depth = r.entryDepth;
  e.Parser.SetCurrentIndex(r.entryIdx);
  r.maxDepth = e.MaxDepth;
  r.checkRetired = true;
  if (!stop) return true;
  if (e.Error.ErrorCode == EExitCommand) r.exiting = true;
  else r.fail = r.stopped = true;
  return false;
}

// One statement's turn of the hook: the countdown as ExecRunLine counts it (the error record
// is clear throughout a run), or the hook asked.
[[gnu::always_inline]] inline bool HookTurn(int32_t idx, int32_t depth, TPRun& r) {
  TIfPasScript& e = *r.engine;
  if (!e.OnRunLine) return true;
  if (const uint32_t quiet = e.RunLineQuiet.load(std::memory_order_relaxed); quiet != 0) {
    e.RunLineQuiet.store(quiet - 1, std::memory_order_relaxed);
    ++r.turns;
    return true;
  }
  if (r.noAsk) {
    r.fail = r.asked = true;
    return false;
  }
  ++r.turns;
  return AskHook(idx, depth, r);
}

// RunStatement's check of the parked values at a statement's first token.
[[gnu::noinline]] bool CheckRetired(int32_t idx, TPRun& r) {
  TIfPasScript& e = *r.engine;
  r.checkRetired = false;
  TValueHold hold;  // inside a call: checked, not destroyed
  e.Parser.SetCurrentIndex(idx);
  const bool ok = e.ReleaseRetired();
  e.Parser.SetCurrentIndex(r.entryIdx);
  if (!ok) r.fail = r.stopped = true;
  return ok;
}

// `used`: what the general path would have taken of the native stack since the first call, as
// kStackPerLevel counts it. `H`: under a hook.
template <bool H>
int32_t Eval(const TPExpr& x, int16_t at, int32_t* frame, int32_t level, size_t used, TPRun& r);
template <bool H>
bool ExecList(const std::vector<TPStmt>& list, int32_t* frame, int32_t level, size_t used, TPRun& r);

// The body of `f` run in `frame` (kMaxParams + 1 words, the arguments first) by a statement at
// `level`: RunRoutineBody's level is one more. The caller evaluates the arguments into the
// frame itself, so that a call copies nothing.
template <bool H>
int32_t CallPure(const TPureFn& f, int32_t* frame, int32_t level, size_t used, TPRun& r) {
  if (r.fail) return 0;  // nothing after a failure counts: the general path runs the call again
  const int32_t body = level + 1;
  used += (1 + f.nesting) * kStackPerLevel;
  char here;
  if (body > r.maxDepth || used > r.avail || &here < r.floor) {
    r.fail = r.limit = true;
    return 0;
  }
  // A new LONGINT result, or a new BOOLEAN one (false), and the var section's variables as
  // it makes them.
  for (uint32_t k = 0; k <= f.locals; ++k) frame[f.params + k] = 0;
  if (!ExecList<H>(f.body, frame, body, used, r)) {
    if (r.exited) {
      // RunRoutineBody clears the error of an exit statement: RESULT as it stands.
      r.exited = false;
      return frame[f.params];
    }
    if constexpr (H) {
      if (r.exiting) {
        // As RunRoutineBody ends a body left by exit: the error cleared, RESULT as it stands.
        r.exiting = false;
        r.engine->RunError(r.engine, 0);
        return frame[f.params];
      }
    }
    return 0;
  }
  return frame[f.params];
}

// `f` run in `frame` at `level` where the hook is never asked: under a hook its turns come from
// the quiet countdown, and a turn the countdown does not answer fails the run (the general path
// then asks the hook where the token walk asks it); nothing parked is checked, as nothing is.
template <bool H>
int32_t CallPure(const TPureFn& f, int32_t* frame, int32_t level, size_t used, TPRun& r);
int32_t CallPureUnasked(TIfPasScript& e, const TPureFn& f, int32_t* frame, int32_t level, TPRun& r) {
  if (!e.OnRunLine) return CallPure<false>(f, frame, level, 0, r);
  r.engine = &e;
  r.entryIdx = e.Parser.CurrentIndex();
  r.noAsk = true;
  r.checkRetired = false;
  return CallPure<true>(f, frame, level, 0, r);
}

// The call statement that is `site`'s body worked out by a statement at `level` whose turn of
// the hook was taken: its arguments, then the call, as CallPureUnasked runs a call.
int32_t RunSiteUnasked(TIfPasScript& e, const TPureFn& site, int32_t* frame, int32_t level, TPRun& r) {
  const TPExpr& x = site.body[0].expr;
  if (!e.OnRunLine) return Eval<false>(x, x.root, frame, level, 0, r);
  r.engine = &e;
  r.entryIdx = e.Parser.CurrentIndex();
  r.noAsk = true;
  r.checkRetired = false;
  return Eval<true>(x, x.root, frame, level, 0, r);
}

// LONGINT div and mod of a divisor that is not zero, wrapping as the general path wraps
// (-2147483648 div -1 gives -2147483648): a 32-bit division, much quicker than a 64-bit one.
[[gnu::always_inline]] inline int32_t DivMod(bool div, int32_t l, int32_t d) {
  if (d == -1) return div ? static_cast<int32_t>(0u - static_cast<uint32_t>(l)) : 0;
  return div ? l / d : l % d;
}

// An arithmetic operation or comparison `code` on two values; a division by zero fails the run.
[[gnu::always_inline]] inline int32_t Operate(TPCode code, TPerformType cmp, int32_t l, int32_t rv, TPRun& r) {
  switch (code) {
    case pAdd: return static_cast<int32_t>(static_cast<uint32_t>(l) + static_cast<uint32_t>(rv));
    case pSub: return static_cast<int32_t>(static_cast<uint32_t>(l) - static_cast<uint32_t>(rv));
    case pMul: return static_cast<int32_t>(static_cast<uint32_t>(l) * static_cast<uint32_t>(rv));
    case pCmp: return ComparisonHolds(ThreeWay<int64_t>(l, rv), cmp) ? 1 : 0;
    case pDiv:
    case pMod:
      if (rv == 0) {
        r.fail = true;
        return 0;
      }
      return DivMod(code == pDiv, l, rv);
    default:
      r.fail = true;
      return 0;
  }
}

// A literal, a frame slot or a LONGINT variable of the program (bound for the run: reading it
// cannot fail).
[[gnu::always_inline]] inline int32_t Plain(const TPNode& n, const int32_t* frame, const TPRun& r) {
  return n.code == pSlot ? frame[n.v] : n.code == pConst ? n.v : r.g[n.v]->V.ts32;
}

// A literal, a frame slot, a program's variable, or an operation of two of them (`leaves`).
[[gnu::always_inline]] inline int32_t Leaf(const TPExpr& x, const TPNode& n, const int32_t* frame, TPRun& r) {
  if (n.code == pSlot) return frame[n.v];
  if (n.code == pConst) return n.v;
  if (n.code == pGlobal) return r.g[n.v]->V.ts32;
  const TPNode& a = x.nodes[static_cast<size_t>(n.a)];
  const TPNode& b = x.nodes[static_cast<size_t>(n.b)];
  return Operate(n.code, n.cmp, Plain(a, frame, r), Plain(b, frame, r), r);
}

// An operand read in place when it is a literal, a frame slot or a program's variable, or worked
// out in place when it is an operation of two such, or of two such operations (`shallow`; a
// division by zero fails).
template <bool H>
[[gnu::always_inline]] inline int32_t Value(const TPExpr& x, int16_t at, int32_t* frame, int32_t level, size_t used,
                                            TPRun& r) {
  const TPNode& n = x.nodes[static_cast<size_t>(at)];
  if (n.code == pSlot) return frame[n.v];
  if (n.code == pConst) return n.v;
  if (n.code == pGlobal) return r.g[n.v]->V.ts32;
  if (n.leaves || n.shallow) {
    // Left before right, as calc works them out (only a division can fail, and either way the
    // run is given up).
    const int32_t l = Leaf(x, x.nodes[static_cast<size_t>(n.a)], frame, r);
    const int32_t rv = Leaf(x, x.nodes[static_cast<size_t>(n.b)], frame, r);
    if (r.fail) return 0;
    return Operate(n.code, n.cmp, l, rv, r);
  }
  return Eval<H>(x, at, frame, level, used, r);
}

// The element `i` of the array `arr` as the token walk finds it (its entry followed to its
// value), for writing where `write` (neither read-only); nil, the run failed, where the index is
// out of range or the element is not a LONGINT: the general path reports what it meets there.
[[gnu::always_inline]] inline TIfVariant* Element(TIfVariant* arr, int32_t i, bool write, TPRun& r) {
  TIfList* els = arr->Elements();
  TIfVariant* cur = els && i >= 0 ? static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(i))) : nullptr;
  TIfVariant* v = cur ? GetVarLink(cur) : nullptr;
  if (!v || !v->VType || v->VType->Kind != CSV_SInt32 || (write && ((cur->Flags & 1) || (v->Flags & 1)))) {
    r.fail = true;
    return nullptr;
  }
  return v;
}

// A write of the program's storage, its old value journalled first.
[[gnu::always_inline]] inline void WriteKept(int32_t* place, int32_t v, TPRun& r) {
  r.journal->emplace_back(place, *place);
  *place = v;
}

template <bool H>
int32_t Eval(const TPExpr& x, int16_t at, int32_t* frame, int32_t level, size_t used, TPRun& r) {
  const TPNode& n = x.nodes[static_cast<size_t>(at)];
  switch (n.code) {
    case pGlobal: return r.g[n.v]->V.ts32;
    case pElem: {
      const int32_t i = Value<H>(x, n.a, frame, level, used, r);
      if (r.fail) return 0;
      const TIfVariant* v = Element(r.g[n.v], i, false, r);
      return v ? v->V.ts32 : 0;
    }
    case pConst: return n.v;
    case pSlot: return frame[n.v];
    case pNeg: return static_cast<int32_t>(0u - static_cast<uint32_t>(Eval<H>(x, n.a, frame, level, used, r)));
    case pNot: return Eval<H>(x, n.a, frame, level, used, r) ^ 1;
    case pAdd:
    case pSub:
    case pMul: {
      const auto l = static_cast<uint32_t>(Value<H>(x, n.a, frame, level, used, r));
      const auto rv = static_cast<uint32_t>(Value<H>(x, n.b, frame, level, used, r));
      return static_cast<int32_t>(n.code == pAdd ? l + rv : n.code == pSub ? l - rv : l * rv);
    }
    case pDiv:
    case pMod: {
      const int32_t l = Value<H>(x, n.a, frame, level, used, r);
      const int32_t d = Value<H>(x, n.b, frame, level, used, r);
      if (d == 0) {
        r.fail = true;
        return 0;
      }
      return DivMod(n.code == pDiv, l, d);
    }
    case pCmp: {
      const int64_t l = Value<H>(x, n.a, frame, level, used, r);
      const int64_t rv = Value<H>(x, n.b, frame, level, used, r);
      return ComparisonHolds(ThreeWay<int64_t>(l, rv), n.cmp) ? 1 : 0;
    }
    case pAnd:
    case pOr: {
      const int32_t l = Eval<H>(x, n.a, frame, level, used, r);
      const int32_t rv = Eval<H>(x, n.b, frame, level, used, r);
      return n.code == pAnd ? (l && rv ? 1 : 0) : (l || rv ? 1 : 0);
    }
    case pCall: {
      std::array<int32_t, kMaxSlots> callee;
      for (size_t k = 0; k < n.args.size(); ++k) {
        callee[k] = Value<H>(x, n.args[k], frame, level, used, r);
        if (r.fail) return 0;
      }
      if constexpr (H) {
        const uint64_t turnsBefore = r.turns;
        const int32_t v = CallPure<H>(*n.fn, callee.data(), level, used, r);
        // A call open at a turn that gave the run up.
        if (r.asked && r.chain) [[unlikely]]
          r.chain->emplace_back(turnsBefore, level);
        return v;
      }
      return CallPure<H>(*n.fn, callee.data(), level, used, r);
    }
  }
  r.fail = true;
  return 0;
}

// A branch's statements at `level`, the branch's own: a branch of one assignment is run here,
// as its list would run it, without the list's call.
template <bool H>
[[gnu::always_inline]] inline bool RunBranch(const std::vector<TPStmt>& part, int32_t* frame, int32_t level,
                                             size_t used, TPRun& r) {
  if (part.size() != 1 || part[0].kind != 0) return ExecList<H>(part, frame, level, used, r);
  const TPStmt& a = part[0];
  if constexpr (H) {
    if (r.checkRetired && !CheckRetired(a.at, r)) return false;
    if (!HookTurn(a.at, level, r)) return false;
  }
  const int32_t v = Value<H>(a.expr, a.expr.root, frame, level, used, r);
  if (r.fail) return false;
  frame[a.slot] = v;
  return true;
}

// After a while or for loop's last pass, as the token walk leaves it: RunBegin's level for the
// body skipped, and the hook's turns of skipping it.
template <bool H>
[[gnu::always_inline]] inline bool SkipLoopBody(const TPStmt& s, int32_t level, TPRun& r) {
  if (level + 1 > r.maxDepth) {
    r.fail = r.limit = true;
    return false;
  }
  if constexpr (H) {
    for (const int32_t idx : s.thenSkip)
      if (!HookTurn(idx, level + 1, r)) return false;
  }
  return true;
}

// A case statement as CaseStatement runs it (no turn of the hook of its own): the selector; then at each
// branch the turn at its first label, the labels compared, RunBegin's level for its statement,
// run when it is the first branch that matched, else skipped (with the turns of skipping); the
// else branch run when none matched. CaseStatement keeps more on the native stack than an if
// statement: its branches are counted as two levels.
template <bool H>
[[gnu::noinline]] bool RunCase(const TPStmt& s, int32_t* frame, int32_t level, size_t used, TPRun& r) {
  const auto deeper = [&] {
    if (level + 1 <= r.maxDepth) return true;
    r.fail = r.limit = true;
    return false;
  };
  const int32_t sel = Value<H>(s.expr, s.expr.root, frame, level, used, r);
  if (r.fail) return false;
  const size_t inner = used + 2 * kStackPerLevel;
  bool matched = false;
  for (const TPCaseArm& arm : s.arms) {
    if constexpr (H) {
      if (!HookTurn(arm.at, level, r)) return false;
    }
    bool hit = false;
    for (const int32_t v : arm.values) hit = hit || v == sel;
    if (!deeper()) return false;
    if (hit && !matched) {
      if (!RunBranch<H>(arm.part, frame, level + 1, inner, r)) return false;
    } else if constexpr (H) {
      for (const int32_t idx : arm.skip)
        if (!HookTurn(idx, level + 1, r)) return false;
    }
    if (hit) matched = true;
  }
  if (s.hasElse) {
    if (!deeper()) return false;
    if (!matched) {
      if (!RunBranch<H>(s.elsePart, frame, level + 1, inner, r)) return false;
    } else if constexpr (H) {
      for (const int32_t idx : s.elseSkip)
        if (!HookTurn(idx, level + 1, r)) return false;
    }
  }
  return true;
}

template <bool H>
bool ExecList(const std::vector<TPStmt>& list, int32_t* frame, int32_t level, size_t used, TPRun& r) {
  for (const TPStmt& s : list) {
    if constexpr (H) {
      if (r.checkRetired && !CheckRetired(s.at, r)) return false;
    }
    if (s.kind == 3) {
      // RunStatement's exit: no turn of the hook, the error that ends the call.
      r.exited = true;
      return false;
    }
    if (s.kind == 0) {
      if constexpr (H) {
        if (!HookTurn(s.at, level, r)) return false;
      }
      const int32_t v = Value<H>(s.expr, s.expr.root, frame, level, used, r);
      if (r.fail) return false;
      frame[s.slot] = v;
      continue;
    }
    if (s.kind == 4) {
      // As WhileStatement runs it: the condition, then per iteration the turn at the body and
      // RunBegin's level for it; once the condition fails, the body skipped at that level.
      while (true) {
        const int32_t c = Value<H>(s.expr, s.expr.root, frame, level, used, r);
        if (r.fail) return false;
        if (!c) break;
        if constexpr (H) {
          if (!HookTurn(s.elseAt, level, r)) return false;
        }
        if (level + 1 > r.maxDepth) {
          r.fail = r.limit = true;
          return false;
        }
        if (!RunBranch<H>(s.thenPart, frame, level + 1, used + kStackPerLevel, r)) return false;
      }
      if (!SkipLoopBody<H>(s, level, r)) return false;
      continue;
    }
    if (s.kind == 5) {
      // As ForStatement runs it: each bound worked out into the variable, the passes counted
      // from the two; per pass the turn at the body, the variable set, RunBegin's level for the
      // body; the variable left at its last value (at the last bound where none ran), then the
      // body skipped at that level.
      const int32_t from = Value<H>(s.expr, s.expr.root, frame, level, used, r);
      if (r.fail) return false;
      frame[s.slot] = from;
      const int32_t to = Value<H>(s.expr2, s.expr2.root, frame, level, used, r);
      if (r.fail) return false;
      frame[s.slot] = to;
      const int64_t n = s.down ? (from >= to ? int64_t{from} - to + 1 : 0) : (to >= from ? int64_t{to} - from + 1 : 0);
      int64_t counter = from;
      for (int64_t k = 0; k < n; ++k) {
        if constexpr (H) {
          if (!HookTurn(s.elseAt, level, r)) return false;
        }
        if (level + 1 > r.maxDepth) {
          r.fail = r.limit = true;
          return false;
        }
        frame[s.slot] = static_cast<int32_t>(counter);
        if (!RunBranch<H>(s.thenPart, frame, level + 1, used + kStackPerLevel, r)) return false;
        counter += s.down ? -1 : 1;
      }
      if (!SkipLoopBody<H>(s, level, r)) return false;
      continue;
    }
    if (s.kind == 6) {
      if (!RunCase<H>(s, frame, level, used, r)) return false;
      continue;
    }
    if (s.kind >= 7) {
      // A write of the program's variables or a procedure's call: the statement's turn, then
      // (an element's) index, the value, the write journalled. Neither expression of a write
      // calls anything, so nothing between reading the index and writing can move it.
      if constexpr (H) {
        if (!HookTurn(s.at, level, r)) return false;
      }
      if (s.kind == 9) {
        Eval<H>(s.expr, s.expr.root, frame, level, used, r);
        if (r.fail || r.exited) return false;
        if constexpr (H) {
          if (r.exiting) return false;
        }
        continue;
      }
      TIfVariant* target = r.g[s.slot];
      if (s.kind == 8) {
        const int32_t i = Value<H>(s.expr2, s.expr2.root, frame, level, used, r);
        if (r.fail) return false;
        const int32_t v = Value<H>(s.expr, s.expr.root, frame, level, used, r);
        if (r.fail) return false;
        target = Element(target, i, true, r);
        if (!target) return false;
        WriteKept(&target->V.ts32, v, r);
        continue;
      }
      const int32_t v = Value<H>(s.expr, s.expr.root, frame, level, used, r);
      if (r.fail) return false;
      WriteKept(&target->V.ts32, v, r);
      continue;
    }
    if constexpr (!H) {
      // RunBegin's level for a branch (run or skipped) or a block.
      if (level + 1 > r.maxDepth) {
        r.fail = r.limit = true;
        return false;
      }
      if (s.kind == 2) {
        if (!ExecList<H>(s.body, frame, level + 1, used + kStackPerLevel, r)) return false;
        continue;
      }
      const int32_t c = Value<H>(s.expr, s.expr.root, frame, level, used, r);
      if (r.fail) return false;
      if (!RunBranch<H>(c ? s.thenPart : s.elsePart, frame, level + 1, used + kStackPerLevel, r)) return false;
    } else {
      // In the token walk's order: the if's turn, its condition, then each RunBegin's level
      // (MaxDepth read again after every call of the hook) and the turns of skipping.
      const auto deeper = [&] {
        if (level + 1 <= r.maxDepth) return true;
        r.fail = r.limit = true;
        return false;
      };
      if (s.kind == 2) {
        if (!deeper() || !ExecList<H>(s.body, frame, level + 1, used + kStackPerLevel, r)) return false;
        continue;
      }
      if (!HookTurn(s.at, level, r)) return false;
      const int32_t c = Value<H>(s.expr, s.expr.root, frame, level, used, r);
      if (r.fail || !deeper()) return false;
      if (c) {
        if (!RunBranch<H>(s.thenPart, frame, level + 1, used + kStackPerLevel, r)) return false;
        if (s.hasElse) {
          if (!HookTurn(s.elseTok, level, r) || !deeper()) return false;
          for (const int32_t idx : s.elseSkip)
            if (!HookTurn(idx, level + 1, r)) return false;
        }
      } else {
        for (const int32_t idx : s.thenSkip)
          if (!HookTurn(idx, level + 1, r)) return false;
        if (s.hasElse) {
          if (!HookTurn(s.elseAt, level, r) || !deeper()) return false;
          if (!RunBranch<H>(s.elsePart, frame, level + 1, used + kStackPerLevel, r)) return false;
        }
      }
    }
  }
  return true;
}

// `n` added to `x`, marked where its operands are literals, frame slots or the program's LONGINT
// variables (worked out in place) or such operations of two (worked out one step further): its
// index.
int16_t AddNode(TPExpr& x, TPNode n) {
  const auto leaf = [&](int16_t i) {
    if (i < 0) return false;
    const TPCode c = x.nodes[static_cast<size_t>(i)].code;
    return c == pConst || c == pSlot || c == pGlobal;
  };
  n.leaves = Operated(n.code) && leaf(n.a) && leaf(n.b);
  const auto leafOrLeaves = [&](int16_t i) { return leaf(i) || (i >= 0 && x.nodes[static_cast<size_t>(i)].leaves); };
  n.shallow = Operated(n.code) && !n.leaves && leafOrLeaves(n.a) && leafOrLeaves(n.b);
  x.nodes.push_back(std::move(n));
  return static_cast<int16_t>(x.nodes.size() - 1);
}

// Reads a pure function's body from the tokens as the general path reads it; any token it does
// not expect makes the function not pure.
class TPureReader {
 public:
  // `typeAt` and `procAt`: the type and the procedure a name at a token names there, as the
  // compiled form looks names up.
  using TTypeAt = std::function<bool(int32_t, const std::string&)>;
  using TProcAt = std::function<int32_t(int32_t, const std::string&)>;
  // Inside a method's body: what a name at a token is among the members of its object, as the
  // token walk's with list on SELF finds it before anything else: -1 no member; -2 a method,
  // a property or a field of another kind; else a LONGINT or BOOLEAN field's place among the
  // object's variables, its letter in `type`.
  using TFieldAt = std::function<int(int32_t, const std::string&, char&)>;
  TPureReader(TIfPasScript& e, const std::vector<TIFToken>& tokens, TProcedure* proc,
              std::unordered_map<const TProcedure*, std::unique_ptr<TPureFn>>& fns,
              std::unordered_map<const TProcedure*, bool>& refused, TTypeAt typeAt, TProcAt procAt)
      : e_(e), t_(tokens), proc_(proc), fns_(fns), refused_(refused), typeAt_(std::move(typeAt)),
        procAt_(std::move(procAt)) {}

  // The program's variables named by the bodies read are found in `globals` (added to it).
  void Globals(std::vector<TGlobalRef>* globals) { globals_ = globals; }
  // A call statement of the program's block at p, ending at `end`, as the one statement of
  // `site`'s body (its names the program's variables); or, `assign`, an assignment of a LONGINT
  // variable of the program whose value calls functions.
  bool ReadSite(TPureFn& site, int32_t p, int32_t end, bool assign = false);
  // The function `proc` made pure (nil when it is not), those it calls with it.
  const TPureFn* Make(TProcedure* proc, int depth);
  // The method `proc` made pure for objects whose members `fieldAt` finds (nil when it is not),
  // the functions it calls with it; the method itself is kept by the caller.
  std::unique_ptr<TPureFn> MakeMethod(TProcedure* proc, TFieldAt fieldAt);

 private:
  TIfPasToken Kind(int32_t i) const { return TokenKindAt(t_, i); }
  bool Expr(TPExpr& x, int32_t& p, TIfPasToken stopOn, char& type, int depth);
  bool Operand(TPExpr& x, int32_t& p, int16_t& node, char& type, int depth);
  bool Statement(std::vector<TPStmt>& list, int32_t& p, int depth);
  bool Block(std::vector<TPStmt>& list, int32_t& p, int depth);
  bool Branch(std::vector<TPStmt>& part, int32_t& p, bool& block, std::vector<int32_t>& skipTurns, int depth);
  bool CaseStmt(TPStmt& s, int32_t& p, int depth);
  int16_t Add(TPExpr& x, TPNode n) { return AddNode(x, std::move(n)); }
  // The program's variable `name` (the token walk found no variable of the frame by it) at p:
  // read as an operand, or written by the statement `s` (p after what each reads).
  bool GlobalOperand(TPExpr& x, int32_t& p, const std::string& name, int16_t& node, char& type, int depth);
  bool GlobalStatement(TPStmt& s, int32_t& p, const std::string& name, int depth);
  // The variable at `slot` of the variable table as a global of `kind` the body reads or
  // writes: its place among the store's, or -1.
  int GlobalPlace(uint32_t slot, char kind, bool write);
  // A procedure's arguments `(a, b)` (none: nothing or `()`) read into `n`, p after them.
  bool CallArguments(TPExpr& x, int32_t& p, TPNode& n, const TPureFn* fn, int depth);
  bool ArgumentsOf(TPExpr& x, int32_t& p, TPNode& n, const TPureFn* fn, int depth);

  TIfPasScript& e_;
  const std::vector<TIFToken>& t_;
  TProcedure* proc_;
  std::unordered_map<const TProcedure*, std::unique_ptr<TPureFn>>& fns_;
  std::unordered_map<const TProcedure*, bool>& refused_;
  TTypeAt typeAt_;
  TProcAt procAt_;
  uint32_t nesting_ = 0;  // the deepest expression nesting of the body read now
  std::vector<char> types_;  // the types of names_
  bool exits_ = false;       // the body read now has an exit statement
  bool loops_ = false;       // the body read now has a loop
  bool cases_ = false;       // the body read now has a case statement
  bool calls_ = false;    // the body read now calls functions
  bool unbounded_ = false;  // the body read now holds a loop or calls an unbounded function
  std::vector<const TPureFn*> reading_;  // the functions whose bodies are being read, outermost first
  // The function whose body is read now: its parameters' names, RESULT after them.
  std::vector<std::string> names_;
  // The slots of the for loops around the statement read now, read-only there.
  std::vector<uint32_t> loopVars_;
  // A method's body is read now: its object's members found by fieldAt_, the fields it reads
  // (their places and letters) in the slots after names_.
  TFieldAt fieldAt_;
  bool method_ = false;
  std::vector<uint32_t> fieldPlaces_;
  std::vector<char> fieldLetters_;
  // Whether a name at `p` is a member of the method's object, or SELF: not a name of the frame.
  bool Member(int32_t p) { return method_ && MethodMemberAt(t_, p, fieldAt_); }
  std::vector<TGlobalRef>* globals_ = nullptr;
  TPureFn* cur_ = nullptr;  // the function whose body is read now
  // An assignment site is read now: its value may call functions (RunGlobalSite checks that
  // none of them writes the variable assigned).
  bool siteAssign_ = false;
};

// Whether an expression calls a function.
bool HasCall(const TPExpr& x) {
  return std::any_of(x.nodes.begin(), x.nodes.end(), [](const TPNode& n) { return n.code == pCall; });
}

// `f`'s reach: the globals named by it and by every function it reaches, writes marked.
void FindReach(TPureFn& f) {
  f.reach.clear();
  std::vector<const TPureFn*> seen{&f}, todo{&f};
  while (!todo.empty()) {
    const TPureFn* g = todo.back();
    todo.pop_back();
    for (const auto& own : g->globals) {
      auto at = std::find_if(f.reach.begin(), f.reach.end(), [&](const auto& e) { return e.first == own.first; });
      if (at == f.reach.end()) f.reach.push_back(own);
      else at->second = at->second || own.second;
    }
    for (const TPureFn* c : g->callees)
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) {
        seen.push_back(c);
        todo.push_back(c);
      }
  }
  f.touches = !f.reach.empty();
}

}  // namespace

struct TIfPasScript::TPureStore {
  TReadStamp stamp;
  std::unordered_map<const TProcedure*, std::unique_ptr<TPureFn>> fns;
  std::unordered_map<const TProcedure*, bool> refused;
  // Functions no longer found but perhaps still held: a loop's passes keep the handles
  // PureFunctionForPasses gave them while the tables and the tokens stand, so a function let go
  // for any other reason stays here until they change.
  std::vector<std::unique_ptr<TPureFn>> retired;
  // The function found last, while the maps stand: a call site calls the same one again.
  const TProcedure* lastProc = nullptr;
  const TPureFn* lastFn = nullptr;
  // Methods made pure, each for objects of one class (its fields' places are that class's);
  // nil where the method is not one of these for it.
  std::map<std::pair<const TProcedure*, const TTypeRec*>, std::unique_ptr<TPureFn>> methods;
  // Sites `Obj.Method(arguments)` at their first tokens (RunPureMember), one place per token.
  struct TMemberSite {
    // 0 to be read, 1 not one of these, 2 ready for objects of instCls in a variable of
    // declCls.
    int state = 0;
    int reads = 0;  // a site read again for other classes too often is given up
    int32_t endIdx = -1;
    TProcedure* method = nullptr;
    const TTypeRec* declCls = nullptr;
    const TTypeRec* instCls = nullptr;
    TTypeRec* resultType = nullptr;
    const TPureFn* fn = nullptr;
    // The caller's variables named: the object's first, then those the arguments read, each
    // found as the token walk finds a name there (the caller's frame, then the globals); the
    // frame's names checked again when another frame or a changed one is met.
    struct TRef {
      bool local = false;
      uint32_t slot = 0;
      std::string name;
    };
    std::vector<TRef> refs;
    TIfList* heldLocals = nullptr;
    uint64_t heldVersion = 0;
    // The arguments: LONGINT operations on literals and refs[1..] (slots from 0).
    std::vector<TPExpr> args;
    uint32_t argNesting = 0;
  };
  std::vector<std::unique_ptr<TMemberSite>> sites;
  // The program's variables the functions read here name (TPNode's and TPStmt's places), their
  // values bound for a run, and the run's journal of writes: a run never calls anything outside
  // itself, so one of each serves every run.
  std::vector<TGlobalRef> globals;
  std::vector<TIfVariant*> bound;
  std::vector<std::pair<int32_t*, int32_t>> journal;
  // The calls open at the turn of the hook a run last gave its call back for (pureChainOn_),
  // outermost first: each by the turns taken in the call given back before it started and the
  // level of the statement that made it; `chainBase` the countdown as that call started. The
  // general path's run of it makes the same calls in the same order, taking the same turns, up
  // to that turn: these would meet it again, every other call ends before it.
  std::vector<std::pair<uint64_t, int32_t>> chain;
  uint32_t chainBase = 0;
  std::vector<std::pair<uint64_t, int32_t>> chainRun;  // the run's own, kept where it gives back
  // Call statements of the program's block read as one (RunGlobalSite), by their first token:
  // 0 to be read, 1 not one of these, 2 ready.
  std::vector<uint8_t> siteState;
  std::vector<std::unique_ptr<TPureFn>> siteFns;
};

void TIfPasScript::TPureStoreFree::operator()(TPureStore* s) const { delete s; }

namespace {

// The node code of a LONGINT operator (+, -, *, div, mod); false for any other.
bool ArithmeticCode(TPerformType op, TPCode& code) {
  switch (op) {
    case PtPlus: code = pAdd; return true;
    case ptMinus: code = pSub; return true;
    case PtMul: code = pMul; return true;
    case PtIntDiv: code = pDiv; return true;
    case PtIntMod: code = pMod; return true;
    default: return false;
  }
}

// A slot's letter for a LONGINT ('I') or BOOLEAN ('B') type, 0 for any other.
char IntOrBoolean(const TTypeRec* t) { return !t ? 0 : t->Kind == CSV_SInt32 ? 'I' : t->Kind == CSV_Bool ? 'B' : 0; }

const TPureFn* TPureReader::Make(TProcedure* proc, int depth) {
  if (const auto f = fns_.find(proc); f != fns_.end()) return f->second.get();
  if (refused_.count(proc) || depth > 8) return nullptr;
  refused_[proc] = true;  // until it is read whole
  std::vector<std::string> names;
  std::vector<char> types;
  // LONGINT and BOOLEAN slots only; the body at its begin. A procedure keeps RESULT's slot
  // unnamed, so that nothing in its body finds it.
  int32_t p = 0;
  const bool isProc = globals_ && MainTextFunction(e_, proc) && !IntProcDefParam(e_, proc->Decl, 0);
  const auto resultOf = [&](const TTypeRec* t) { return isProc ? 'V' : IntOrBoolean(t); };
  const int32_t n = ReadHead(e_, t_, proc, resultOf, IntOrBoolean, kMaxParams, IntOrBoolean, kMaxSlots, false,
                             names, types, p);
  if (n < 0) return nullptr;
  if (isProc) names[static_cast<size_t>(n)].clear();
  auto fn = std::make_unique<TPureFn>();
  fn->proc = isProc;
  fn->params = static_cast<uint32_t>(n);
  fn->locals = static_cast<uint32_t>(names.size()) - fn->params - 1;
  fn->types = types;
  fn->own = std::find(types.begin(), types.end(), 'B') != types.end();
  TPureFn* raw = fn.get();
  // Calls of itself among its own statements refer to it while it is read.
  fns_[proc] = std::move(fn);
  std::vector<std::string> outer = std::move(names_);
  names_ = std::move(names);
  std::vector<char> outerTypes = std::move(types_);
  types_ = std::move(types);
  const bool outerExits = exits_;
  exits_ = false;
  const bool outerLoops = loops_;
  loops_ = false;
  const bool outerCases = std::exchange(cases_, false);
  std::vector<uint32_t> outerLoopVars = std::move(loopVars_);
  loopVars_.clear();
  const bool outerMethod = std::exchange(method_, false);
  TProcedure* outerProc = proc_;
  proc_ = proc;
  const uint32_t outerNesting = nesting_;
  const bool outerCalls = calls_;
  const bool outerUnbounded = unbounded_;
  nesting_ = 0;
  calls_ = false;
  unbounded_ = false;
  reading_.push_back(raw);
  TPureFn* const outerCur = std::exchange(cur_, raw);
  const bool ok = Block(raw->body, p, 0) && Kind(p) == CSTI_SemiColon;
  cur_ = outerCur;
  reading_.pop_back();
  raw->nesting = nesting_;
  raw->calls = calls_;
  // The frame its call site keeps takes no case statement either.
  raw->own = raw->own || exits_ || loops_ || cases_;
  raw->unbounded = raw->unbounded || unbounded_ || loops_;
  unbounded_ = outerUnbounded;
  names_ = std::move(outer);
  types_ = std::move(outerTypes);
  exits_ = outerExits;
  loops_ = outerLoops;
  cases_ = outerCases;
  loopVars_ = std::move(outerLoopVars);
  method_ = outerMethod;
  proc_ = outerProc;
  nesting_ = outerNesting;
  calls_ = outerCalls;
  if (!ok) {
    fns_.erase(proc);
    return nullptr;
  }
  refused_.erase(proc);
  return raw;
}

std::unique_ptr<TPureFn> TPureReader::MakeMethod(TProcedure* proc, TFieldAt fieldAt) {
  // A script method of the main text (as CallMethod runs it), of LONGINT and BOOLEAN slots
  // only, its body at its begin.
  if (!proc || proc->Mode != 0 || !proc->ClassType || (proc->Owner && proc->Owner != &e_) || proc->Entry < 0)
    return nullptr;
  const char resultType = IntOrBoolean(GetTypeLink(IntProcDefParam(e_, proc->Decl, 0)));
  if (!resultType) return nullptr;
  std::vector<std::string> names;
  std::vector<char> types;
  const int32_t n = ReadParameterSlots(e_, proc, kMaxParams, IntOrBoolean, resultType, names, types);
  if (n < 0) return nullptr;
  int32_t p = BodyEntry(e_, proc);
  if (Kind(p) == CSTII_var && !ReadVarGroups(e_, t_, ++p, kMaxSlots, false, IntOrBoolean, names, types))
    return nullptr;
  if (Kind(p) != CSTII_begin) return nullptr;
  // SELF stands first in the method's frame: a parameter or variable of that name is not one
  // this reader finds as the general path would.
  for (const std::string& name : names)
    if (FastUpperCase(name) == "SELF") return nullptr;
  auto fn = std::make_unique<TPureFn>();
  fn->params = static_cast<uint32_t>(n);
  fn->locals = static_cast<uint32_t>(names.size()) - fn->params - 1;
  fn->types = types;
  fn->own = true;
  names_ = std::move(names);
  types_ = std::move(types);
  exits_ = loops_ = calls_ = unbounded_ = false;
  nesting_ = 0;
  loopVars_.clear();
  proc_ = proc;
  fieldAt_ = std::move(fieldAt);
  method_ = true;
  fieldPlaces_.clear();
  fieldLetters_.clear();
  cur_ = fn.get();
  const bool ok = Block(fn->body, p, 0) && Kind(p) == CSTI_SemiColon;
  cur_ = nullptr;
  method_ = false;
  if (!ok) return nullptr;
  fn->nesting = nesting_;
  fn->calls = calls_;
  fn->unbounded = unbounded_ || loops_;
  fn->fieldAt = std::move(fieldPlaces_);
  fn->fieldTypes = std::move(fieldLetters_);
  return fn;
}

// `begin` statements `end`, as RunBegin's block reads it; p after the end.
bool TPureReader::Block(std::vector<TPStmt>& list, int32_t& p, int depth) {
  return ReadBlock(t_, p, depth > 16, [&](int32_t& at) { return Statement(list, at, depth); });
}

// A branch of an if statement or a while statement's body: one statement that ends at ;, end
// or else (RunBegin's single statement), or a block. Skipping one statement (SkipOne) calls
// the hook at each begin it meets outside a block, and steps over that block: `skipTurns`.
bool TPureReader::Branch(std::vector<TPStmt>& part, int32_t& p, bool& block, std::vector<int32_t>& skipTurns,
                         int depth) {
  block = Kind(p) == CSTII_begin;
  return ReadBranch(
      t_, p,
      [](TIfPasToken k) {
        return k == CSTI_Identifier || k == CSTII_if || k == CSTII_exit || k == CSTII_while || k == CSTII_for;
      },
      [&](int32_t& at) {
        std::vector<TPStmt> inner;
        if (!Block(inner, at, depth + 1)) return false;
        part = std::move(inner);
        return true;
      },
      [&](int32_t& at) { return Statement(part, at, depth + 1); }, [&](int32_t i) { skipTurns.push_back(i); },
      [](TIfPasToken) { return true; });
}

bool TPureReader::Statement(std::vector<TPStmt>& list, int32_t& p, int depth) {
  if (depth > 16 || list.size() > 64) return false;
  TPStmt s;
  s.at = p;
  switch (Kind(p)) {
    case CSTII_begin:
      s.kind = 2;
      if (!Block(s.body, p, depth + 1)) return false;
      break;
    case CSTII_if: {
      s.kind = 1;
      ++p;
      char type = 0;
      if (!Expr(s.expr, p, CSTII_then, type, 0) || type != 'B' || Kind(p) != CSTII_then) return false;
      ++p;
      if (!Branch(s.thenPart, p, s.thenBlock, s.thenSkip, depth)) return false;
      if (Kind(p) == CSTII_else) {
        s.hasElse = true;
        s.elseTok = p;
        ++p;
        s.elseAt = p;
        if (!Branch(s.elsePart, p, s.elseBlock, s.elseSkip, depth) || Kind(p) == CSTII_else) return false;
      }
      break;
    }
    case CSTII_while: {
      s.kind = 4;
      ++p;
      char type = 0;
      if (!Expr(s.expr, p, CSTII_do, type, 0) || type != 'B' || Kind(p) != CSTII_do) return false;
      ++p;
      s.elseAt = p;
      if (!Branch(s.thenPart, p, s.thenBlock, s.thenSkip, depth)) return false;
      loops_ = true;
      break;
    }
    case CSTII_for: {
      const auto bound = [&](TPExpr& x, int32_t& at, TIfPasToken stopOn) {
        return Expr(x, at, stopOn, x.type, 0);
      };
      const auto branch = [&](std::vector<TPStmt>& part, int32_t& at, std::vector<int32_t>& skip) {
        s.elseAt = at;
        return Branch(part, at, s.thenBlock, skip, depth);
      };
      // ForStatement finds its variable in the frame, where the body would find a member of
      // that name: left to the general path.
      if (Kind(p + 1) == CSTI_Identifier && Member(p + 1)) return false;
      if (!ReadForStatement(t_, p, s, names_, types_, loopVars_, bound, branch)) return false;
      loops_ = true;
      break;
    }
    case CSTII_case:
      if (!CaseStmt(s, p, depth)) return false;
      break;
    case CSTII_exit: {
      // Ends the statement at whatever follows (RunStatement reads no further): only where a
      // statement ends, so that what follows is the block's or the branch's own.
      const TIfPasToken after = Kind(p + 1);
      if (after != CSTI_SemiColon && after != CSTII_end && after != CSTII_else) return false;
      s.kind = 3;
      ++p;
      exits_ = true;
      break;
    }
    case CSTI_Identifier: {
      // A member of a method's object is written through it: left to the general path.
      if (Member(p)) return false;
      const std::string name = FastUpperCase(t_[static_cast<size_t>(p)].Text);
      const int slot = SlotNamed(names_, name);
      if (slot < 0) {
        if (!GlobalStatement(s, p, name, depth)) return false;
        break;
      }
      if (Kind(p + 1) != CSTI_Assignment) return false;
      // The variable of a for loop around it is read-only there: the tokens' error.
      if (std::find(loopVars_.begin(), loopVars_.end(), static_cast<uint32_t>(slot)) != loopVars_.end()) return false;
      s.kind = 0;
      s.slot = static_cast<uint32_t>(slot);
      p += 2;
      char type = 0;
      if (!Expr(s.expr, p, CSTI_SemiColon, type, 0) || type != types_[static_cast<size_t>(slot)]) return false;
      break;
    }
    default:
      return false;
  }
  list.push_back(std::move(s));
  return true;
}

// `case selector of` branches of integer literal labels (no ranges), each `labels: statement`
// ended by ; or by what follows, an optional `else statement [;]`, then `end`, as CaseStatement
// reads them; a LONGINT selector. Anything else is left to the general path.
bool TPureReader::CaseStmt(TPStmt& s, int32_t& p, int depth) {
  s.kind = 6;
  ++p;
  char type = 0;
  if (!Expr(s.expr, p, CSTII_of, type, 0) || type != 'I' || Kind(p) != CSTII_of) return false;
  ++p;
  while (Kind(p) != CSTII_end) {
    if (Kind(p) == CSTII_else) {
      ++p;
      s.hasElse = true;
      s.elseAt = p;
      if (!Branch(s.elsePart, p, s.elseBlock, s.elseSkip, depth) || Kind(p) == CSTII_else) return false;
      if (Kind(p) == CSTI_SemiColon) ++p;
      if (Kind(p) != CSTII_end) return false;
      break;
    }
    if (s.arms.size() >= 64) return false;
    TPCaseArm arm;
    arm.at = p;
    const int32_t colon = IntegerLabels(t_, p, arm.values);
    if (colon < 0) return false;
    p = colon + 1;
    if (!Branch(arm.part, p, arm.block, arm.skip, depth)) return false;
    s.arms.push_back(std::move(arm));
    if (Kind(p) == CSTI_SemiColon) ++p;
  }
  if (s.arms.empty() || Kind(p) != CSTII_end) return false;
  ++p;
  cases_ = true;
  return true;
}

// An expression up to `stopOn` or a token that ends one, its operators bound as calc binds
// them (level 1 before 2 before 3, each left to right); `type` 'I' LONGINT or 'B' BOOLEAN.
bool TPureReader::Expr(TPExpr& x, int32_t& p, TIfPasToken stopOn, char& type, int depth) {
  if (depth > 16) return false;
  nesting_ = std::max(nesting_, static_cast<uint32_t>(depth));
  const auto operand = [&](int32_t& q, const TPrefixes& prefixes, TReadValue& v) {
    return ReadPrefixedOperand(
        q, prefixes, v, [&](int32_t& at, TReadValue& o) { return Operand(x, at, o.node, o.type, depth); },
        [](char type) { return type == 'I'; },
        [&](bool invert, const TReadValue& o) {
          TPNode n;
          n.code = invert ? pNot : pNeg;
          n.a = o.node;
          return Add(x, std::move(n));
        });
  };
  const auto combine = [&](TPerformType op, TReadValue l, TReadValue r, TReadValue& v) {
    TPNode n;
    n.a = l.node;
    n.b = r.node;
    char out = 'I';
    if (!ArithmeticCode(op, n.code)) {
      if (op == PtAnd || op == ptOr) {
        if (l.type != 'B' || r.type != 'B') return false;
        n.code = op == PtAnd ? pAnd : pOr;
      } else {
        if (!IsComparison(op)) return false;
        n.code = pCmp;
        n.cmp = op;
      }
      out = 'B';
    }
    if ((n.code != pAnd && n.code != pOr) && (l.type != 'I' || r.type != 'I')) return false;
    v = TReadValue{Add(x, std::move(n)), out};
    return static_cast<int32_t>(x.nodes.size()) < kMaxNodes;
  };
  TReadValue whole;
  if (!ReadOperations(t_, p, stopOn, operand, combine, whole)) return false;
  x.root = whole.node;
  type = whole.type;
  return true;
}

bool TPureReader::Operand(TPExpr& x, int32_t& p, int16_t& node, char& type, int depth) {
  const TIfPasToken k = Kind(p);
  if (k == CSTI_Integer || k == CSTI_HexInt) {
    TPNode n;
    n.code = pConst;
    n.v = static_cast<int32_t>(IntegerLiteralValue(t_[static_cast<size_t>(p)].Text, k == CSTI_HexInt));
    node = Add(x, std::move(n));
    type = 'I';
    ++p;
    return true;
  }
  if (k == CSTI_OpenRound) {
    ++p;
    TPExpr sub;
    // Brackets: their own expression, its nodes moved into this one's.
    char t = 0;
    if (!Expr(sub, p, CSTI_CloseRound, t, depth + 1) || Kind(p) != CSTI_CloseRound) return false;
    ++p;
    node = AppendNodes(x.nodes, sub.nodes, sub.root);
    type = t;
    return static_cast<int32_t>(x.nodes.size()) < kMaxNodes;
  }
  if (k != CSTI_Identifier) return false;
  const std::string name = FastUpperCase(t_[static_cast<size_t>(p)].Text);
  if (method_) {
    // In a method's body the with list on SELF first: its object's fields (LONGINT and BOOLEAN
    // ones read), any other member left to the general path; SELF itself too.
    if (name == "SELF") return false;
    char ft = 0;
    const int place = fieldAt_(p, t_[static_cast<size_t>(p)].Text, ft);
    if (place == -2) return false;
    if (place >= 0) {
      const int32_t slot = MethodFieldSlot(fieldPlaces_, fieldLetters_, names_.size(), place, ft, kMaxSlots);
      if (slot < 0) return false;
      TPNode n;
      n.code = pSlot;
      n.v = slot;
      node = Add(x, std::move(n));
      type = ft;
      ++p;
      return true;
    }
  }
  // As CompileOperand looks a name up: types (casts) first, then the frame, then globals (not
  // read here), then functions.
  if (typeAt_(p, name)) return false;
  if (const int slot = SlotNamed(names_, name); slot >= 0) {
    TPNode n;
    n.code = pSlot;
    n.v = slot;
    node = Add(x, std::move(n));
    type = types_[static_cast<size_t>(slot)];
    ++p;
    return true;
  }
  // TRUE and FALSE; no other global.
  int32_t value = 0;
  if (const int global = TrueOrFalse(e_, name, value); global >= 0) {
    if (global == 0) return GlobalOperand(x, p, name, node, type, depth);
    TPNode n;
    n.code = pConst;
    n.v = value;
    node = Add(x, std::move(n));
    type = 'B';
    ++p;
    return true;
  }
  const int32_t pi = procAt_(p, name);
  if (pi < 0) return false;
  TProcedure* callee = PM_Get(e_.Procedures, static_cast<uint32_t>(pi));
  // The function's own name without brackets is its RESULT there: left to the general path.
  // Another function's name alone is its call without arguments (`Pop`), taken where the
  // program's variables are (the functions that have none are called with brackets).
  const bool bare = Kind(p + 1) != CSTI_OpenRound;
  if (!callee || (bare && (!globals_ || callee == proc_))) return false;
  const TPureFn* fn = Make(callee, depth + 1);
  if (!fn || fn->proc || (bare && fn->params != 0)) return false;
  calls_ = true;
  if (cur_) cur_->callees.push_back(fn);
  // A function still being read is reached again (a recursion): every one of them is unbounded
  // (those between learn it from the ones they call, once read).
  if (const auto at = std::find(reading_.begin(), reading_.end(), fn); at != reading_.end()) {
    for (auto k = at; k != reading_.end(); ++k) const_cast<TPureFn*>(*k)->unbounded = true;
    unbounded_ = true;
  }
  if (fn->unbounded) unbounded_ = true;
  TPNode n;
  n.code = pCall;
  n.fn = fn;
  if (bare) {
    ++p;
    node = Add(x, std::move(n));
    type = fn->types[0];
    return true;
  }
  p += 2;
  if (!ArgumentsOf(x, p, n, fn, depth)) return false;
  if (fn->params == 0) {
    if (Kind(p) != CSTI_CloseRound) return false;
    ++p;
  }
  node = Add(x, std::move(n));
  type = fn->types[fn->params];
  return true;
}

// Whether `v` is an array whose elements are LONGINT values.
bool ArrayOfLongint(const TIfVariant* v) {
  if (!v || !v->VType || v->VType->Kind != CSV_Array) return false;
  const TTypeRec* el = GetTypeLink(static_cast<TTypeRec*>(v->VType->Ext));
  return el && el->Kind == CSV_SInt32;
}

// The program's variable named `name` as GetIdentifier finds it, followed to its value.
TIfVariant* ProgramVariable(TIfPasScript& e, const std::string& name, int32_t& slot) {
  slot = VM_Find(e.Variables, name);
  TIfVariant* v = slot >= 0 ? VM_Get(e.Variables, static_cast<uint32_t>(slot)) : nullptr;
  v = v ? GetVarLink(v) : nullptr;
  return v && v->VType ? v : nullptr;
}

// What may follow a name read as a value of its own: not a selector, a call or a dereference.
bool EndsDesignator(TIfPasToken k) {
  return k != CSTI_OpenBlock && k != CSTI_Period && k != CSTI_OpenRound && k != CSTI_Dereference &&
         k != CSTI_AddressOf && k != CSTI_Assignment;
}

int TPureReader::GlobalPlace(uint32_t slot, char kind, bool write) {
  if (!globals_ || !cur_) return -1;
  size_t i = 0;
  while (i < globals_->size() && (*globals_)[i].slot != slot) ++i;
  if (i == globals_->size()) {
    if (i >= 256) return -1;
    globals_->push_back(TGlobalRef{slot, kind});
  } else if ((*globals_)[i].kind != kind) {
    return -1;
  }
  const auto place = static_cast<uint16_t>(i);
  auto& own = cur_->globals;
  auto at = std::find_if(own.begin(), own.end(), [&](const auto& e) { return e.first == place; });
  if (at == own.end()) own.emplace_back(place, write);
  else at->second = at->second || write;
  return static_cast<int>(i);
}

bool TPureReader::GlobalOperand(TPExpr& x, int32_t& p, const std::string& name, int16_t& node, char& type,
                                int depth) {
  if (!globals_) return false;
  int32_t slot = -1;
  TIfVariant* v = ProgramVariable(e_, name, slot);
  if (!v) return false;
  TPNode n;
  int32_t q = p + 1;
  if (v->VType->Kind == CSV_SInt32) {
    n.code = pGlobal;
    n.v = GlobalPlace(static_cast<uint32_t>(slot), 'I', false);
  } else if (ArrayOfLongint(v) && Kind(q) == CSTI_OpenBlock) {
    // One index, as GetIdentifier reads it, of LONGINT operations (calls among them too: an
    // element read is no write, and the element is found after the index is worked out).
    ++q;
    TPExpr index;
    char t = 0;
    if (!Expr(index, q, CSTI_CloseBlock, t, depth + 1) || t != 'I' || Kind(q) != CSTI_CloseBlock) return false;
    ++q;
    n.code = pElem;
    n.a = AppendNodes(x.nodes, index.nodes, index.root);
    n.v = GlobalPlace(static_cast<uint32_t>(slot), 'A', false);
  } else {
    return false;
  }
  if (n.v < 0 || !EndsDesignator(Kind(q))) return false;
  node = Add(x, std::move(n));
  type = 'I';
  p = q;
  return static_cast<int32_t>(x.nodes.size()) < kMaxNodes;
}

bool TPureReader::CallArguments(TPExpr& x, int32_t& p, TPNode& n, const TPureFn* fn, int depth) {
  // `P;` of a procedure without parameters; else its arguments in brackets, each up to its
  // comma or the closing bracket.
  if (Kind(p) != CSTI_OpenRound) return fn->params == 0;
  if (fn->params == 0) return false;
  ++p;
  return ArgumentsOf(x, p, n, fn, depth);
}

bool TPureReader::ArgumentsOf(TPExpr& x, int32_t& p, TPNode& n, const TPureFn* fn, int depth) {
  // Each argument of fn's type up to its comma or, the last, the closing bracket (passed).
  for (uint32_t a = 0; a < fn->params; ++a) {
    TPExpr arg;
    char t = 0;
    if (!Expr(arg, p, CSTI_CloseRound, t, depth + 1) || t != fn->types[a]) return false;
    if (Kind(p) != (a + 1 == fn->params ? CSTI_CloseRound : CSTI_Comma)) return false;
    ++p;
    n.args.push_back(AppendNodes(x.nodes, arg.nodes, arg.root));
    if (static_cast<int32_t>(x.nodes.size()) >= kMaxNodes) return false;
  }
  return true;
}

bool TPureReader::ReadSite(TPureFn& site, int32_t p, int32_t end, bool assign) {
  names_ = {std::string()};
  types_ = {'V'};
  cur_ = &site;
  proc_ = nullptr;
  reading_.clear();
  loopVars_.clear();
  method_ = false;
  nesting_ = 0;
  exits_ = loops_ = cases_ = calls_ = unbounded_ = false;
  siteAssign_ = assign;
  const bool read = Statement(site.body, p, 0);
  siteAssign_ = false;
  if (!read || p != end || site.body.size() != 1 || site.body[0].kind != (assign ? 7 : 9)) return false;
  site.params = 0;
  site.locals = 0;
  site.types = types_;
  site.proc = true;
  site.calls = true;
  site.nesting = nesting_;
  site.unbounded = unbounded_;
  cur_ = nullptr;
  return true;
}

bool TPureReader::GlobalStatement(TPStmt& s, int32_t& p, const std::string& name, int depth) {
  // As AssignmentAfterHook finds the name: no type; the frame's names were looked at; then the
  // program's variables, then its procedures.
  if (!globals_ || !cur_ || typeAt_(p, name)) return false;
  int32_t truth = 0;
  const int global = TrueOrFalse(e_, name, truth);
  if (global == 1) return false;
  if (global == 0) {
    int32_t slot = -1;
    TIfVariant* v = ProgramVariable(e_, name, slot);
    if (!v) return false;
    int32_t q = p + 1;
    TPExpr index;
    char kind = 'I';
    if (ArrayOfLongint(v)) {
      if (Kind(q) != CSTI_OpenBlock) return false;
      ++q;
      char t = 0;
      if (!Expr(index, q, CSTI_CloseBlock, t, 1) || t != 'I' || Kind(q) != CSTI_CloseBlock || HasCall(index))
        return false;
      ++q;
      kind = 'A';
    } else if (v->VType->Kind != CSV_SInt32) {
      return false;
    }
    if (Kind(q) != CSTI_Assignment) return false;
    ++q;
    // The value calls nothing either: no call can change the variable (or move the element)
    // between the target found and the value written into it. An assignment site's may call
    // functions that leave its LONGINT variable alone (checked once their reach is known).
    TPExpr value;
    char t = 0;
    const bool callsAllowed = siteAssign_ && kind == 'I' && reading_.empty();
    if (!Expr(value, q, CSTI_SemiColon, t, 0) || t != 'I' || (HasCall(value) && !callsAllowed)) return false;
    const int place = GlobalPlace(static_cast<uint32_t>(slot), kind, true);
    if (place < 0) return false;
    s.kind = kind == 'A' ? 8 : 7;
    s.slot = static_cast<uint32_t>(place);
    s.expr = std::move(value);
    s.expr2 = std::move(index);
    p = q;
    return true;
  }
  // A procedure's call as a statement.
  const int32_t pi = procAt_(p, name);
  if (pi < 0) return false;
  TProcedure* callee = PM_Get(e_.Procedures, static_cast<uint32_t>(pi));
  if (!callee) return false;
  const TPureFn* fn = Make(callee, 1);
  if (!fn || !fn->proc) return false;
  calls_ = true;
  cur_->callees.push_back(fn);
  if (const auto at = std::find(reading_.begin(), reading_.end(), fn); at != reading_.end()) {
    for (auto k = at; k != reading_.end(); ++k) const_cast<TPureFn*>(*k)->unbounded = true;
    unbounded_ = true;
  }
  if (fn->unbounded) unbounded_ = true;
  int32_t q = p + 1;
  TPNode n;
  n.code = pCall;
  n.fn = fn;
  if (!CallArguments(s.expr, q, n, fn, 0)) return false;
  s.expr.root = Add(s.expr, std::move(n));
  s.kind = 9;
  p = q;
  (void)depth;
  return true;
}

}  // namespace

TIfPasScript::TPureStore* TIfPasScript::PureStoreNow() {
  TPureStore* st = pure_.get();
  if (!st) {
    pure_.reset(new TPureStore());
    st = pure_.get();
  }
  if (!StampHolds(*this, st->stamp)) {
    st->fns.clear();
    st->refused.clear();
    st->retired.clear();
    st->methods.clear();
    st->sites.clear();
    st->lastProc = nullptr;
    st->globals.clear();
    st->siteState.clear();
    st->siteFns.clear();
  }
  return st;
}

const void* TIfPasScript::FindPureFunction(TProcedure* proc, int& refused) {
  refused = -1;
  TPureStore* st = PureStoreNow();
  const TPureFn* fn = nullptr;
  if (proc == st->lastProc) {
    fn = st->lastFn;
  } else if (st->refused.count(proc)) {
    refused = -3;
    return nullptr;
  } else if (const auto f = st->fns.find(proc); f != st->fns.end()) {
    fn = f->second.get();
  } else {
    const int32_t saved = Parser.CurrentIndex();
    TPureReader reader(
        *this, Parser.Tokens(), proc, st->fns, st->refused,
        [this](int32_t at, const std::string& name) { return TypeNamedAt(at, name); },
        [this](int32_t at, const std::string& name) { return ProcedureNamedAt(at, name); });
    reader.Globals(&st->globals);
    fn = reader.Make(proc, 0);
    Parser.SetCurrentIndex(saved);
    if (fn)
      for (auto& entry : st->fns) FindReach(*entry.second);
    if (!fn) {
      // Functions read on the way may refer to one that turned out not pure: none is found
      // again, but each stays while a pass may still hold it.
      for (auto& entry : st->fns) st->retired.push_back(std::move(entry.second));
      st->fns.clear();
      st->lastProc = nullptr;
      st->refused[proc] = true;
      refused = -3;
      return nullptr;
    }
  }
  st->lastProc = proc;
  st->lastFn = fn;
  return fn;
}

int TIfPasScript::RunPureCall(TProcedure* proc, const int32_t* args, size_t n, int32_t& out) {
  // pureRunning_: a call made while the hook is asked from inside a run (events running script
  // procedures) takes the general path, leaving the functions that run uses as they are.
  if (!CompiledStatements || pureOff_ || pureRunning_ || !proc || n > kMaxParams || !ErrorRecordClear() || !stackLimit_ ||
      Depth < 1)
    return -1;
  int refused = -1;
  const auto* fn = static_cast<const TPureFn*>(FindPureFunction(proc, refused));
  if (!fn) return refused;
  if (fn->proc || fn->params != n || (!fn->calls && !fn->own && !fn->touches)) return -3;
  // The call site passes LONGINT values only.
  for (size_t k = 0; k < n; ++k)
    if (fn->types[k] != 'I') return -3;
  if (fn->touches) return RunTouching(fn, args, out);
  char here;
  if (&here < stackLimit_ + 262144) return -1;
  TPRun r;
  r.maxDepth = MaxDepth;
  r.entryDepth = Depth;
  r.avail = static_cast<size_t>(&here - stackLimit_) - 131072;
  r.floor = stackLimit_ + 131072;
  std::array<int32_t, kMaxSlots> frame{};
  std::copy_n(args, n, frame.data());
  if (!OnRunLine) {
    const int32_t v = CallPure<false>(*fn, frame.data(), Depth, 0, r);
    if (r.fail) return r.limit ? -2 : -1;
    out = v;
    return 1;
  }
  r.engine = this;
  r.entryIdx = Parser.CurrentIndex();
  int32_t v;
  {
    // Put back on every way out, an exception from the hook too.
    struct TRunning {
      TIfPasScript& e;
      int32_t depth, idx;
      ~TRunning() {
        e.pureRunning_ = false;
        e.Depth = depth;
        e.Parser.SetCurrentIndex(idx);
      }
    } running{*this, Depth, Parser.CurrentIndex()};
    pureRunning_ = true;
    v = CallPure<true>(*fn, frame.data(), Depth, 0, r);
  }
  if (r.stopped) return 0;
  if (r.fail) {
    // The general path runs the call again and meets the statements that took their turn here
    // first: they go by on the countdown (unless a stop request set it meanwhile), so the hook
    // is asked at the same statements as if this run had not been made.
    if (OnRunLine && r.turns != 0) {
      uint32_t quiet = RunLineQuiet.load(std::memory_order_relaxed);
      const uint64_t back = std::min<uint64_t>(uint64_t{quiet} + r.turns, UINT32_MAX);
      RunLineQuiet.compare_exchange_strong(quiet, static_cast<uint32_t>(back), std::memory_order_relaxed);
    }
    return r.limit ? -2 : -1;
  }
  out = v;
  return 1;
}

int TIfPasScript::RunTouching(const void* handle, const int32_t* args, int32_t& out, bool site) {
  // A function that reads and writes the program's LONGINT variables and elements of its
  // arrays of LONGINT, on their storage. Nothing outside the run can act while it goes: it never
  // asks the hook (a turn the countdown does not answer gives the run up, as a loop pass's
  // call does), calls only functions of its own kind, and starts with nothing parked, which the
  // token walk's checks before each statement would release. Whatever makes it give up (an index
  // out of range, a division by zero, a limit met, a turn to ask) undoes every write it made,
  // newest first, so that the general path runs the call from its start on the values the
  // program had: that run is the one the program makes.
  const TPureFn& f = *static_cast<const TPureFn*>(handle);
  TPureStore& st = *pure_;
  char here;
  if (RetiredCount() != 0 || !parkedObjects_.empty() || !st.journal.empty() || &here < stackLimit_ + 262144)
    return -1;
  if (pureChainOn_ && OnRunLine) {
    // A call open at the turn of the hook a run gave back for: it would meet the turn again.
    const uint32_t quiet = RunLineQuiet.load(std::memory_order_relaxed);
    const std::pair<uint64_t, int32_t> key(st.chainBase - quiet, Depth);
    if (quiet <= st.chainBase && std::binary_search(st.chain.begin(), st.chain.end(), key)) return -1;
  }
  // Each variable as the token walk would find it now: of its kind, and writable where the
  // function writes it (a for loop running over it makes it read-only).
  // (Only the function's reach is read: the entries of others stay as they were.)
  if (st.bound.size() < st.globals.size()) st.bound.resize(st.globals.size());
  for (const auto& [place, write] : f.reach) {
    const TGlobalRef& ref = st.globals[place];
    TIfVariant* v = VM_Get(Variables, ref.slot);
    if (!v) return -1;
    if (ref.kind == 'I') {
      if (write && (v->Flags & 1)) return -1;
      v = GetVarLink(v);
      if (!v || !v->VType || v->VType->Kind != CSV_SInt32 || (write && (v->Flags & 1))) return -1;
    } else {
      v = GetVarLink(v);
      if (!ArrayOfLongint(v)) return -1;
    }
    st.bound[place] = v;
  }
  TPRun r;
  r.maxDepth = MaxDepth;
  r.entryDepth = Depth;
  r.avail = static_cast<size_t>(&here - stackLimit_) - 131072;
  r.floor = stackLimit_ + 131072;
  r.g = st.bound.data();
  r.journal = &st.journal;
  st.chainRun.clear();
  r.chain = &st.chainRun;
  std::array<int32_t, kMaxSlots> frame;
  std::copy_n(args, f.params, frame.data());
  const int32_t v = site ? RunSiteUnasked(*this, f, frame.data(), Depth, r) : CallPureUnasked(*this, f, frame.data(), Depth, r);
  if (r.fail) {
    for (auto k = st.journal.rbegin(); k != st.journal.rend(); ++k) *k->first = k->second;
    st.journal.clear();
    // The turns taken go back to the countdown: the general path's run passes them unasked.
    if (OnRunLine && r.turns != 0) {
      uint32_t quiet = RunLineQuiet.load(std::memory_order_relaxed);
      const uint64_t back = std::min<uint64_t>(uint64_t{quiet} + r.turns, UINT32_MAX);
      RunLineQuiet.compare_exchange_strong(quiet, static_cast<uint32_t>(back), std::memory_order_relaxed);
    }
    if (r.limit) return -2;
    if (!r.asked) return -1;
    if (!site) st.chainRun.emplace_back(0, Depth);  // the call itself
    // Met at a turn of the hook to ask: the general path's run of this call asks it there. The
    // calls inside that run open at the turn would each meet it again (a recursion retried at
    // every level), and go without trying; the others run natively, as they all do again
    // once the hook has been asked.
    st.chain.swap(st.chainRun);
    std::sort(st.chain.begin(), st.chain.end());
    st.chainBase = RunLineQuiet.load(std::memory_order_relaxed);
    pureChainOn_ = true;
    return -4;
  }
  st.journal.clear();
  // An assignment site's variable, written once its value is worked out (bound writable).
  if (site && f.body[0].kind == 7) st.bound[f.body[0].slot]->V.ts32 = v;
  out = v;
  return 1;
}

int TIfPasScript::RunGlobalRoutine(TProcedure* proc, TIfList* vars, const int32_t* values, size_t n, char want,
                                   int32_t& out) {
  // As RunPureCall asks, for functions and procedures that touch the program's variables only.
  if (!CompiledStatements || pureOff_ || pureRunning_ || !proc || n > kMaxParams || !ErrorRecordClear() ||
      !stackLimit_ || Depth < 1)
    return -1;
  int refused = -1;
  const auto* fn = static_cast<const TPureFn*>(FindPureFunction(proc, refused));
  if (!fn) return refused;
  if (!fn->touches || fn->params != n || fn->types[n] != want) return -3;
  for (size_t k = 0; k < n; ++k)
    if (fn->types[k] != 'I') return -3;
  if (values) return RunTouching(fn, values, out);
  std::array<int32_t, kMaxParams> args;
  for (size_t k = 0; k < n; ++k) {
    const TIfVariant* v = VM_Get(vars, static_cast<uint32_t>(k));
    if (!v || !v->VType || v->VType->Kind != CSV_SInt32) return -1;
    args[k] = v->V.ts32;
  }
  return RunTouching(fn, args.data(), out);
}

int TIfPasScript::RunGlobalSite(TProcedure* proc, int32_t at, int32_t end, int32_t targetSlot) {
  if (!CompiledStatements || pureOff_ || pureRunning_ || (!proc && targetSlot < 0) || at < 0 || !ErrorRecordClear() ||
      !stackLimit_ || Depth < 1)
    return -1;
  TPureStore* st = PureStoreNow();
  const auto& t = Parser.Tokens();
  if (st->siteState.size() != t.size()) {
    st->siteState.assign(t.size(), 0);
    st->siteFns.clear();
    st->siteFns.resize(t.size());
  }
  if (static_cast<size_t>(at) >= t.size()) return -1;
  uint8_t& state = st->siteState[static_cast<size_t>(at)];
  if (state == 1) return -1;
  if (state == 0) {
    state = 1;
    // The statement's first token names the procedure the compiled call found (or the
    // variable the compiled assignment writes, checked once read).
    if (TokenKindAt(t, at) != CSTI_Identifier ||
        (proc && FastUpperCase(t[static_cast<size_t>(at)].Text) != FastUpperCase(proc->Name)))
      return -1;
    const int32_t saved = Parser.CurrentIndex();
    TPureReader reader(
        *this, t, nullptr, st->fns, st->refused,
        [this](int32_t i, const std::string& name) { return TypeNamedAt(i, name); },
        [this](int32_t i, const std::string& name) { return ProcedureNamedAt(i, name); });
    reader.Globals(&st->globals);
    auto site = std::make_unique<TPureFn>();
    const bool ok = reader.ReadSite(*site, at, end, !proc);
    Parser.SetCurrentIndex(saved);
    if (!ok) {
      // As FindPureFunction lets go of the functions read on the way.
      for (auto& entry : st->fns) st->retired.push_back(std::move(entry.second));
      st->fns.clear();
      st->lastProc = nullptr;
      return -1;
    }
    for (auto& entry : st->fns) FindReach(*entry.second);
    FindReach(*site);
    const TPStmt& s = site->body[0];
    if (proc) {
      const TPNode& call = s.expr.nodes[static_cast<size_t>(s.expr.root)];
      const auto made = st->fns.find(proc);
      if (!site->touches || call.code != pCall || !call.fn || !call.fn->touches || made == st->fns.end() ||
          made->second.get() != call.fn)
        return -1;
    } else {
      // `v := value`: v the compiled assignment's LONGINT variable, the value calling functions
      // none of which writes v, so that the token walk's run (v found, the value worked out,
      // then written) and this one (worked out, then written) leave v alike.
      bool fits = site->touches && s.kind == 7 && HasCall(s.expr) && s.slot < st->globals.size() &&
                  st->globals[s.slot].kind == 'I' && st->globals[s.slot].slot == static_cast<uint32_t>(targetSlot);
      for (const TPNode& n : s.expr.nodes) {
        if (!fits) break;
        if (n.code != pCall) continue;
        fits = n.fn && std::none_of(n.fn->reach.begin(), n.fn->reach.end(),
                                    [&](const auto& g) { return g.first == s.slot && g.second; });
      }
      if (!fits) return -1;
    }
    st->siteFns[static_cast<size_t>(at)] = std::move(site);
    state = 2;
  }
  int32_t unused = 0;
  const int run = RunTouching(st->siteFns[static_cast<size_t>(at)].get(), nullptr, unused, true);
  if (run == 1) Parser.SetCurrentIndex(end);
  return run;
}

const void* TIfPasScript::PureFunctionForPasses(TProcedure* proc, size_t n) {
  if (!CompiledStatements || pureOff_ || pureRunning_ || !proc || n > kMaxParams) return nullptr;
  int refused = -1;
  const auto* fn = static_cast<const TPureFn*>(FindPureFunction(proc, refused));
  // A pass may hold the program's variables where such a function would write them.
  if (!fn || !fn->unbounded || fn->params != n || fn->proc || fn->touches) return nullptr;
  for (size_t k = 0; k < n; ++k)
    if (fn->types[k] != 'I') return nullptr;
  return fn;
}

const void* TIfPasScript::BoundedPureFunctionForPasses(TProcedure* proc, size_t n) {
  if (!CompiledStatements || pureOff_ || pureRunning_ || !proc || n > kMaxParams) return nullptr;
  int refused = -1;
  const auto* fn = static_cast<const TPureFn*>(FindPureFunction(proc, refused));
  // As RunPureCall takes it, but for one that touches the program's variables: a pass runs its
  // calls on plain frames, with no variables bound and no journal of writes (and may hold the
  // variables such a function would write).
  if (!fn || fn->params != n || (!fn->calls && !fn->own) || fn->touches) return nullptr;
  for (size_t k = 0; k < n; ++k)
    if (fn->types[k] != 'I') return nullptr;
  return fn;
}

int32_t TIfPasScript::RunPureInPass(const void* handle, const int32_t* args, int32_t level, bool& fail) {
  const TPureFn& f = *static_cast<const TPureFn*>(handle);
  // The frames the general path would have entered down to the call site, which the pass has
  // not: kept free beside RunPureCall's margins, so that a call given up for the stack here
  // is the one the general path gives up.
  constexpr size_t kSiteFrames = 32768;
  char here;
  // What RunPureCall asks for; and nothing parked, so that each of the body's checks of the
  // parked values, which the token walk makes before its statements, finds nothing to do.
  if (pureOff_ || pureRunning_ || !ErrorRecordClear() || !stackLimit_ || &here < stackLimit_ + 262144 + kSiteFrames ||
      RetiredCount() != 0 || !parkedObjects_.empty()) {
    fail = true;
    return 0;
  }
  TPRun r;
  r.maxDepth = MaxDepth;
  r.entryDepth = Depth;
  r.avail = static_cast<size_t>(&here - stackLimit_) - 131072 - kSiteFrames;
  r.floor = stackLimit_ + 131072;
  // The parameters; CallPure makes RESULT and the variables fresh.
  std::array<int32_t, kMaxSlots> frame;
  std::copy_n(args, f.params, frame.data());
  const int32_t v = CallPureUnasked(*this, f, frame.data(), level, r);
  pureTurns_ += r.turns;
  if (r.fail) {
    fail = true;
    return 0;
  }
  return v;
}


namespace {

// The caller's side of `Obj.Method(arguments)`: each argument's LONGINT operations on literals
// and variables, read as calc reads them (the reader's operators, signs and brackets), a
// variable found by `ref(p)` (its slot among the values the run loads, -1 refused).
template <class Ref>
bool ReadCallerExpr(const std::vector<TIFToken>& t, int32_t& p, TPExpr& x, char& type, int depth, uint32_t& nesting,
                    Ref& ref) {
  if (depth > 16) return false;
  nesting = std::max(nesting, static_cast<uint32_t>(depth));
  const auto add = [&](TPNode n) { return AddNode(x, std::move(n)); };
  const auto read = [&](int32_t& q, TReadValue& v) -> bool {
    const TIfPasToken k = TokenKindAt(t, q);
    TPNode n;
    if (k == CSTI_Integer || k == CSTI_HexInt) {
      n.code = pConst;
      n.v = static_cast<int32_t>(IntegerLiteralValue(t[static_cast<size_t>(q)].Text, k == CSTI_HexInt));
      ++q;
    } else if (k == CSTI_Identifier) {
      const int slot = ref(q);
      if (slot < 0) return false;
      n.code = pSlot;
      n.v = slot;
      ++q;
    } else if (k == CSTI_OpenRound) {
      ++q;
      TPExpr sub;
      char st = 0;
      if (!ReadCallerExpr(t, q, sub, st, depth + 1, nesting, ref) || st != 'I' ||
          TokenKindAt(t, q) != CSTI_CloseRound)
        return false;
      ++q;
      v = TReadValue{AppendNodes(x.nodes, sub.nodes, sub.root), 'I'};
      return x.nodes.size() < static_cast<size_t>(kMaxNodes);
    } else {
      return false;
    }
    v = TReadValue{add(std::move(n)), 'I'};
    return true;
  };
  const auto operand = [&](int32_t& q, const TPrefixes& prefixes, TReadValue& v) {
    return ReadPrefixedOperand(q, prefixes, v, read, [](char ty) { return ty == 'I'; },
                               [&](bool invert, const TReadValue& o) {
                                 TPNode n;
                                 n.code = invert ? pNot : pNeg;
                                 n.a = o.node;
                                 return add(std::move(n));
                               });
  };
  const auto combine = [&](TPerformType op, TReadValue l, TReadValue r, TReadValue& v) {
    TPNode n;
    n.a = l.node;
    n.b = r.node;
    if (!ArithmeticCode(op, n.code) || l.type != 'I' || r.type != 'I') return false;
    v = TReadValue{add(std::move(n)), 'I'};
    return x.nodes.size() < static_cast<size_t>(kMaxNodes);
  };
  TReadValue whole;
  if (!ReadOperations(t, p, CSTI_CloseRound, operand, combine, whole)) return false;
  x.root = whole.node;
  type = whole.type;
  return true;
}

}  // namespace

int TIfPasScript::ReadPureMemberSite(void* handle, TIfList* locals, int32_t startIdx, int32_t endIdx) {
  auto& site = *static_cast<TPureStore::TMemberSite*>(handle);
  TPureStore& st = *pure_;
  site.state = 1;
  if (++site.reads > 4) return -1;
  const auto& t = Parser.Tokens();
  const auto kind = [&](int32_t i) { return TokenKindAt(t, i); };
  if (!MethodCallAt(t, startIdx)) return -1;
  site.refs.clear();
  site.args.clear();
  site.argNesting = 0;
  // A name of the caller as GetIdentifier finds it without a with list: a type name first (not
  // read here), then the frame, then the globals; a LONGINT variable where `integer`.
  const auto refAt = [&](int32_t at, bool integer) -> int {
    const std::string& name = t[static_cast<size_t>(at)].Text;
    Parser.SetCurrentIndex(at);
    if (TypeNamedHere(name)) return -1;
    TPureStore::TMemberSite::TRef r;
    r.name = name;
    int32_t i = locals ? VM_Find(locals, name) : -1;
    r.local = i >= 0;
    if (i < 0) i = VM_Find(Variables, name);
    if (i < 0) return -1;
    r.slot = static_cast<uint32_t>(i);
    TIfVariant* v = GetVarLink(VM_Get(r.local ? locals : Variables, r.slot));
    if (!v || !v->VType || (integer && v->VType->Kind != CSV_SInt32)) return -1;
    for (size_t k = 1; k < site.refs.size(); ++k)
      if (integer && site.refs[k].local == r.local && site.refs[k].slot == r.slot) return static_cast<int>(k - 1);
    if (site.refs.size() > kMaxSlots) return -1;
    site.refs.push_back(std::move(r));
    return static_cast<int>(site.refs.size() - 2);
  };
  if (refAt(startIdx, false) != -1 || site.refs.size() != 1) return -1;
  // The object, and its method as RunMemberValue finds it for the classes found now.
  TIfVariant* rv = GetVarLink(VM_Get(site.refs[0].local ? locals : Variables, site.refs[0].slot));
  TCreatedClass* const inst = LiveObject(rv);
  if (!inst) return -1;
  TTypeRec* resultType = nullptr;
  TProcedure* const m = ObjectFunctionAt(*this, inst, rv->VType, startIdx + 2, resultType);
  if (!m || (resultType->Kind != CSV_SInt32 && resultType->Kind != CSV_Bool)) return -1;
  // The method made pure for objects of this class.
  const auto key = std::make_pair(static_cast<const TProcedure*>(m), static_cast<const TTypeRec*>(inst->ClassType));
  auto made = st.methods.find(key);
  if (made == st.methods.end()) {
    TTypeRec* const selfType = m->ClassType;
    TPureReader reader(
        *this, Parser.Tokens(), m, st.fns, st.refused,
        [this](int32_t at, const std::string& name) { return TypeNamedAt(at, name); },
        [this](int32_t at, const std::string& name) { return ProcedureNamedAt(at, name); });
    std::unique_ptr<TPureFn> fn = reader.MakeMethod(m, [&](int32_t at, const std::string& name, char& type) {
      return SelfFieldAt(*this, inst, selfType, at, name, type, IntOrBoolean);
    });
    if (!fn) {
      // As FindPureFunction lets go of the functions read on the way.
      for (auto& entry : st.fns) st.retired.push_back(std::move(entry.second));
      st.fns.clear();
      st.lastProc = nullptr;
    }
    made = st.methods.emplace(key, std::move(fn)).first;
  }
  if (made->second) FindReach(*made->second);
  const TPureFn* fn = made->second.get();
  // Its object's fields are loaded into its frame, the program's variables not bound.
  if (!fn || fn->touches || fn->types[fn->params] != (resultType->Kind == CSV_Bool ? 'B' : 'I')) return -1;
  for (uint32_t k = 0; k < fn->params; ++k)
    if (fn->types[k] != 'I') return -1;
  // The arguments, as CallMethod reads them: none in `()`, else each up to its comma or the
  // closing bracket.
  int32_t p = startIdx + 4;
  if (fn->params == 0) {
    if (kind(p) != CSTI_CloseRound) return -1;
  } else {
    const auto ref = [&](int32_t at) { return refAt(at, true); };
    for (uint32_t k = 0; k < fn->params; ++k) {
      TPExpr x;
      char type = 0;
      if (!ReadCallerExpr(t, p, x, type, 0, site.argNesting, ref) || type != 'I') return -1;
      if (kind(p) != (k + 1 == fn->params ? CSTI_CloseRound : CSTI_Comma)) return -1;
      site.args.push_back(std::move(x));
      if (k + 1 < fn->params) ++p;
    }
  }
  if (p + 1 != endIdx || site.refs.size() > kMaxSlots + 1) return -1;
  site.endIdx = endIdx;
  site.method = m;
  site.declCls = rv->VType;
  site.instCls = inst->ClassType;
  site.resultType = resultType;
  site.fn = fn;
  site.heldLocals = locals;
  site.heldVersion = locals ? locals->Version() : 0;
  site.state = 2;
  return 1;
}

int TIfPasScript::RunPureMember(TIfList* locals, int32_t startIdx, int32_t endIdx, char want, int32_t& out,
                                TTypeRec** resultType) {
  // As RunPureInPass asks, with RunMemberValue's room for the levels a method call enters.
  char here;
  if (!CompiledStatements || !ObjectPaths || pureOff_ || pureRunning_ || startIdx < 0 || !ErrorRecordClear() || !stackLimit_ ||
      &here < stackLimit_ + 262144 + 32768 || Depth < 1 || Depth + 4 >= MaxDepth || RetiredCount() != 0 ||
      !parkedObjects_.empty())
    return -1;
  TPureStore* st = PureStoreNow();
  if (st->sites.size() != Parser.Tokens().size()) {
    st->sites.clear();
    st->sites.resize(Parser.Tokens().size());
  }
  if (static_cast<size_t>(startIdx) >= st->sites.size()) return -1;
  std::unique_ptr<TPureStore::TMemberSite>& place = st->sites[static_cast<size_t>(startIdx)];
  if (!place) place = std::make_unique<TPureStore::TMemberSite>();
  TPureStore::TMemberSite& site = *place;
  if (site.state == 1) return -1;
  if (site.state == 2 && site.endIdx != endIdx) return -1;
  const int32_t saved = Parser.CurrentIndex();
  if (site.state == 0) {
    const int read = ReadPureMemberSite(&site, locals, startIdx, endIdx);
    Parser.SetCurrentIndex(saved);
    if (read < 0) return -1;
  }
  // The caller's names found where they were, in this frame too.
  if (locals != site.heldLocals || (locals && locals->Version() != site.heldVersion)) {
    for (const auto& r : site.refs) {
      if (r.local) {
        auto* nv = locals ? static_cast<TIFNamedVariable*>(locals->GetItem(r.slot)) : nullptr;
        if (!nv || nv->Name != r.name) return -1;
      } else if (locals && VM_Find(locals, r.name) >= 0) {
        return -1;
      }
    }
    site.heldLocals = locals;
    site.heldVersion = locals ? locals->Version() : 0;
  }
  // The object: live, of the classes the method was found for (another is read again).
  TIfVariant* rv = GetVarLink(VM_Get(site.refs[0].local ? locals : Variables, site.refs[0].slot));
  TCreatedClass* const inst = LiveObject(rv);
  if (!inst) return -1;
  if (rv->VType != site.declCls || inst->ClassType != site.instCls) {
    const int read = ReadPureMemberSite(&site, locals, startIdx, endIdx);
    Parser.SetCurrentIndex(saved);
    if (read < 0) return -1;
  }
  const TPureFn& f = *site.fn;
  if (want && f.types[f.params] != want) return -1;
  if (Depth + 4 + static_cast<int32_t>(site.argNesting) >= MaxDepth) return -1;
  // The values the arguments read, then the arguments (nothing in them has an effect: a
  // division by zero gives the call up before anything was done).
  std::array<int32_t, kMaxSlots> vals;
  for (size_t k = 1; k < site.refs.size(); ++k) {
    const auto& r = site.refs[k];
    TIfVariant* v = GetVarLink(VM_Get(r.local ? locals : Variables, r.slot));
    if (!v || !v->VType || v->VType->Kind != CSV_SInt32) return -1;
    vals[k - 1] = v->V.ts32;
  }
  TPRun r;
  std::array<int32_t, kMaxSlots> frame;
  for (uint32_t k = 0; k < f.params; ++k) {
    frame[k] = Value<false>(site.args[k], site.args[k].root, vals.data(), 0, 0, r);
    if (r.fail) return -1;
  }
  // The fields the body reads: nothing in the run can change them (it writes none, calls only
  // functions of their own frames and never asks the hook, which could).
  const uint32_t base = f.params + 1 + f.locals;
  for (size_t j = 0; j < f.fieldAt.size(); ++j) {
    TIfVariant* v = VM_Get(inst->Vars, f.fieldAt[j]);
    if (!v || v != GetVarLink(v) || !v->VType) return -1;
    if (f.fieldTypes[j] == 'I') {
      if (v->VType->Kind != CSV_SInt32) return -1;
      frame[base + j] = v->V.ts32;
    } else {
      if (v->VType->Kind != CSV_Bool || v->V.tbool > 1) return -1;
      frame[base + j] = v->V.tbool;
    }
  }
  r.maxDepth = MaxDepth;
  r.entryDepth = Depth;
  r.avail = static_cast<size_t>(&here - stackLimit_) - 131072 - 32768;
  r.floor = stackLimit_ + 131072;
  // The body at the level RunMethodBody runs it, RunRoutineBody's one below the statement's
  // (the levels of the name and the arguments are checked, not counted).
  // A turn the countdown does not answer gives the run up: the hook, which could change or
  // free the object, is asked by the general path.
  const int32_t v = CallPureUnasked(*this, f, frame.data(), Depth, r);
  if (r.fail) {
    // The turns taken go back to the countdown: the general path's run passes them unasked.
    if (OnRunLine && r.turns != 0) {
      uint32_t quiet = RunLineQuiet.load(std::memory_order_relaxed);
      const uint64_t back = std::min<uint64_t>(uint64_t{quiet} + r.turns, UINT32_MAX);
      RunLineQuiet.compare_exchange_strong(quiet, static_cast<uint32_t>(back), std::memory_order_relaxed);
    }
    return -1;
  }
  out = v;
  if (resultType) *resultType = site.resultType;
  innerBlock_ = false;
  Parser.SetCurrentIndex(endIdx);
  return 1;
}

}  // namespace script
