// Script functions of REAL, DOUBLE and EXTENDED numbers with loops, run without their tokens.
// A function whose result is REAL, DOUBLE or EXTENDED, whose parameters are LONGINT, REAL,
// DOUBLE or EXTENDED values, whose var section has such variables and BOOLEAN ones, and whose
// body assigns them from operations on them and literals, in if statements, while and for
// loops and blocks, changes nothing but its own frame. Such a function called in a loop goes
// through the general call path at every call (a table, its entries, the body's statement
// lists and the loop's passes found again); here it is worked out on a native frame instead.
//
// The values are typed as the token walk types its holders: an operation whose left operand is
// a REAL or DOUBLE stores its value into that operand (rounded to a double), one whose left
// operand is a LONGINT and whose right one is not gives an EXTENDED, a real literal takes the
// type of the statement's target where that is a real type (EXTENDED elsewhere), brackets that
// divide give an EXTENDED, a store rounds to the variable's type.
//
// Nothing the general path could do differently is done here: where it could fail (a division
// by zero, the nesting limit, the native stack) the run is given up before or without keeping
// anything, and the call runs on the general path from its start, which reports the error
// where it occurs. Under a line hook the turns the token walk takes are counted as they are
// made and taken from the quiet countdown at the end, all or none; a run that would need more
// turns than the countdown holds is given up (a loop the hook must stop runs on the general
// path, which asks the hook).
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/ExpressionTokens.h"
#include "script/engine/IfsUtl.h"
#include "script/engine/Libraries.h"
#include "script/engine/PureReading.h"
#include "script/engine/PureRealRun.h"

namespace script {

namespace {

constexpr size_t kRMaxParams = 15;
constexpr size_t kRMaxSlots = 32;
constexpr int32_t kRMaxNodes = 256;
constexpr size_t kRStackPerLevel = 4096;

// Slot and value types: 'I' LONGINT, 'B' BOOLEAN (0 or 1), 'D' REAL or DOUBLE (a double's
// value), 'X' EXTENDED. Every value is carried as a long double, which holds each exactly.
enum TRCode : uint8_t {
  rConst,   // x
  rSlot,    // v
  rNegI,    // LONGINT sign change, wrapping
  rNegR,    // a real's sign change
  rNotB,    // BOOLEAN not
  rArithI,  // LONGINT + - *, wrapping (op)
  rArithR,  // + - * of numbers, typed by the left operand (op); rounded when 'D'
  rDivR,    // /, typed the same way; a zero divisor fails the run
  rIDiv,    // div
  rIMod,    // mod
  rCmp,     // a comparison of numbers or of BOOLEANs (cmp)
  rAnd,
  rOr,
  rCall,  // a call of another such function (fn), its arguments (args) stored into its parameters
  rLib,   // Sqrt or Abs (lib) of an EXTENDED argument (a)
};

struct TRFn;

struct TRNode {
  TRCode code = rConst;
  char type = 'I';
  TPerformType op = PtPlus;
  int16_t a = -1, b = -1;
  int32_t v = 0;
  long double x = 0;
  const TRFn* fn = nullptr;     // rCall
  std::vector<int16_t> args;    // rCall
  TRealToReal lib = nullptr;    // rLib
};

struct TRExpr {
  std::vector<TRNode> nodes;
  int16_t root = -1;
  char type = 0;
};

struct TRStmt {
  // 0 frame[slot] := expr, 1 if expr then thenPart else elsePart, 2 block (thenPart), 3 exit,
  // 4 while expr do thenPart, 5 for frame[slot] := expr to (downto) expr2 do thenPart, 6 case
  // (below)
  uint8_t kind = 0;
  uint32_t slot = 0;
  char slotType = 'I';
  bool down = false;
  bool hasElse = false;
  TRExpr expr, expr2;
  std::vector<TRStmt> thenPart, elsePart;
  // The turns of the hook skipping each branch takes (SkipOne's at each begin of a single
  // statement): a loop's body skipped after its last iteration, an if's branch not run.
  uint32_t thenSkip = 0, elseSkip = 0;
  // 6 case expr of: each arm's integer labels, its statement and the turns skipping it takes;
  // an else branch in elsePart (hasElse, elseSkip).
  std::vector<std::vector<int32_t>> labels;
  std::vector<std::vector<TRStmt>> arms;
  std::vector<uint32_t> armSkip;
};

struct TRFn {
  uint32_t params = 0;  // RESULT is the slot after them, the var section's variables after it
  uint32_t slots = 0;
  std::vector<char> types;
  std::vector<TRStmt> body;
  // The deepest level of statements below the body's own (a branch, a block, a loop's body or
  // its skip one more), and of brackets in expressions.
  uint32_t levels = 0;
  uint32_t nesting = 0;
  // Calls given up for their loops' length (kRMostPasses).
  mutable uint32_t longRuns = 0;
  // A method: the fields of its object its body reads (their places among the object's
  // variables and their letters), loaded into the slots from `fieldBase` on as a call starts.
  std::vector<uint32_t> fieldAt;
  std::vector<char> fieldTypes;
  uint32_t fieldBase = 0;
  // RESULT's letter ('D', 'X', or for a function of REAL parameters 'I' or 'B'), the var
  // parameters (bit k for parameter k: their slots are loaded from the variables and written
  // back by the call site), and the levels the general path enters for a call at most: `levels`
  // for a function that calls nothing, more for its brackets and the calls it makes.
  char result = 'D';
  uint32_t varMask = 0;
  uint32_t deep = 0;
  // A body of one assignment to RESULT and no var section (`Result := expression`): its
  // statement, run without the walk of a statement list.
  const TRStmt* single = nullptr;
};

// The passes of loops a call makes here at most: the general path runs a long loop's passes as
// whole loop passes on number programs, quicker per pass than this walk of the body's tree, so
// that its cost per call pays off only for short loops. A function whose calls run longer
// again and again is left to that path.
constexpr uint32_t kRMostPasses = 16;
constexpr uint32_t kRLongRuns = 4;

inline long double Rounded(char type, long double x) {
  return type == 'D' ? static_cast<long double>(static_cast<double>(x)) : x;
}

inline long double ArithR(TPerformType op, long double a, long double b) {
  return op == ptMinus ? a - b : op == PtPlus ? a + b : a * b;
}

// A frame: LONGINT and BOOLEAN slots as integers, REAL, DOUBLE and EXTENDED ones as long
// doubles (a REAL's value rounded to a double), each slot in the array of its type. Integers
// stay out of the x87 unit: converting a long double to an integer costs two changes of its
// rounding mode.
struct TRFrame {
  int32_t i[kRMaxSlots];
  long double x[kRMaxSlots];
};

int32_t EvI(const TRExpr& x, int16_t at, const TRFrame& f, TRRun& r);
long double EvR(const TRExpr& x, int16_t at, const TRFrame& f, TRRun& r);
bool RunFn(const TRFn& fn, TRFrame& frame, TRRun& r);
long double AsR(const TRExpr& x, int16_t at, const TRFrame& f, TRRun& r);

// A call of another function of these (rCall): its arguments stored into a new frame's
// parameters as Assign stores them, its body run there. Out of line, so that the frame takes
// the native stack only where a call is made.
[[gnu::noinline]] bool CallNode(const TRExpr& x, const TRNode& n, const TRFrame& f, TRRun& r, int32_t& i,
                                long double& v) {
  TRFrame callee;
  const TRFn& fn = *n.fn;
  for (size_t k = 0; k < n.args.size(); ++k) {
    const char t = fn.types[k];
    if (t == 'I') callee.i[k] = EvI(x, n.args[k], f, r);
    else callee.x[k] = Rounded(t, AsR(x, n.args[k], f, r));
    if (r.fail) return false;
  }
  char here;
  if (&here < r.floor) {
    r.fail = true;
    return false;
  }
  // The passes of loops are counted for each call by itself.
  const uint32_t passes = r.passes;
  r.passes = 0;
  const bool ok = RunFn(fn, callee, r);
  r.passes = passes;
  if (!ok) return false;
  if (fn.result == 'I' || fn.result == 'B') i = callee.i[fn.params];
  else v = callee.x[fn.params];
  return true;
}

// A literal's or a slot's value as AsR reads it.
[[gnu::always_inline]] inline long double LeafR(const TRNode& n, const TRFrame& f) {
  if (n.code == rConst) return n.x;
  return n.type == 'I' || n.type == 'B' ? static_cast<long double>(f.i[n.v]) : f.x[n.v];
}

// A node's value as a long double, whatever its type: a literal or a slot read in place (a
// call would spill the x87 value the caller holds to memory and load it back).
[[gnu::always_inline]] inline long double AsR(const TRExpr& x, int16_t at, const TRFrame& f, TRRun& r) {
  const TRNode& n = x.nodes[static_cast<size_t>(at)];
  const bool integer = n.type == 'I' || n.type == 'B';
  if (n.code == rConst) return n.x;
  if (n.code == rSlot) return integer ? static_cast<long double>(f.i[n.v]) : f.x[n.v];
  if (n.code == rArithR) {
    // Of two literals or slots (x * x, b - a): worked out here as EvR works it out, without
    // a call (nothing in it can fail).
    const TRNode& a = x.nodes[static_cast<size_t>(n.a)];
    const TRNode& b = x.nodes[static_cast<size_t>(n.b)];
    if ((a.code == rConst || a.code == rSlot) && (b.code == rConst || b.code == rSlot))
      return Rounded(n.type, ArithR(n.op, LeafR(a, f), LeafR(b, f)));
  }
  return integer ? static_cast<long double>(EvI(x, at, f, r)) : EvR(x, at, f, r);
}

// A LONGINT or BOOLEAN node's value.
int32_t EvI(const TRExpr& x, int16_t at, const TRFrame& f, TRRun& r) {
  const TRNode& n = x.nodes[static_cast<size_t>(at)];
  switch (n.code) {
    case rConst: return n.v;
    case rSlot: return f.i[n.v];
    case rNegI: return static_cast<int32_t>(0u - static_cast<uint32_t>(EvI(x, n.a, f, r)));
    case rNotB: return EvI(x, n.a, f, r) != 0 ? 0 : 1;
    case rArithI: {
      const auto l = static_cast<uint32_t>(EvI(x, n.a, f, r));
      const auto rv = static_cast<uint32_t>(EvI(x, n.b, f, r));
      return WrappedArith(n.op, l, rv);
    }
    case rIDiv:
    case rIMod: {
      const int64_t l = EvI(x, n.a, f, r);
      const int64_t d = EvI(x, n.b, f, r);
      return IntDivide(l, d, n.code == rIDiv, r);
    }
    case rCmp: {
      const TRNode& a = x.nodes[static_cast<size_t>(n.a)];
      const TRNode& b = x.nodes[static_cast<size_t>(n.b)];
      if ((a.type == 'I' || a.type == 'B') && (b.type == 'I' || b.type == 'B')) {
        const int64_t l = EvI(x, n.a, f, r);
        const int64_t rv = EvI(x, n.b, f, r);
        return ComparisonHolds(ThreeWay<int64_t>(l, rv), n.op) ? 1 : 0;
      }
      const long double l = AsR(x, n.a, f, r);
      const long double rv = AsR(x, n.b, f, r);
      return ComparisonHolds(ThreeWay<long double>(l, rv), n.op) ? 1 : 0;
    }
    case rAnd:
    case rOr: {
      const bool l = EvI(x, n.a, f, r) != 0;
      const bool rv = EvI(x, n.b, f, r) != 0;
      return (n.code == rAnd ? (l && rv) : (l || rv)) ? 1 : 0;
    }
    case rCall: {
      int32_t i = 0;
      long double v = 0;
      return CallNode(x, n, f, r, i, v) ? i : 0;
    }
    default: break;
  }
  r.fail = true;
  return 0;
}

// A REAL, DOUBLE or EXTENDED node's value.
long double EvR(const TRExpr& x, int16_t at, const TRFrame& f, TRRun& r) {
  const TRNode& n = x.nodes[static_cast<size_t>(at)];
  switch (n.code) {
    case rConst: return n.x;
    case rSlot: return f.x[n.v];
    case rNegR: return -AsR(x, n.a, f, r);
    case rArithR: {
      const long double l = AsR(x, n.a, f, r);
      const long double rv = AsR(x, n.b, f, r);
      return Rounded(n.type, ArithR(n.op, l, rv));
    }
    case rDivR: {
      const long double l = AsR(x, n.a, f, r);
      const long double d = AsR(x, n.b, f, r);
      if (d == 0) {
        r.fail = true;
        return 0;
      }
      return Rounded(n.type, l / d);
    }
    case rCall: {
      int32_t i = 0;
      long double v = 0;
      return CallNode(x, n, f, r, i, v) ? v : 0;
    }
    case rLib: return n.lib(AsR(x, n.a, f, r));
    default: break;
  }
  r.fail = true;
  return 0;
}

// One more pass of a loop: false, the run given up, beyond kRMostPasses.
inline bool Pass(TRRun& r) {
  if (++r.passes <= kRMostPasses) return true;
  r.fail = r.tooLong = true;
  return false;
}

// An assignment's value stored into its slot as Assign stores it.
inline bool Store(const TRStmt& s, TRFrame& f, TRRun& r) {
  if (s.slotType == 'I' || s.slotType == 'B') {
    const int32_t v = EvI(s.expr, s.expr.root, f, r);
    if (r.fail) return false;
    f.i[s.slot] = v;
    return true;
  }
  const long double v = AsR(s.expr, s.expr.root, f, r);
  if (r.fail) return false;
  f.x[s.slot] = Rounded(s.slotType, v);
  return true;
}

bool Exec(const std::vector<TRStmt>& list, TRFrame& f, TRRun& r);
bool RunCaseStatement(const TRStmt& s, TRFrame& f, TRRun& r);

// A loop's body: one assignment run in place, anything else as a list.
[[gnu::always_inline]] inline bool Body(const std::vector<TRStmt>& part, TRFrame& f, TRRun& r) {
  if (part.size() == 1 && part[0].kind == 0) return TakeTurns(1, r) && Store(part[0], f, r);
  return Exec(part, f, r);
}

bool Exec(const std::vector<TRStmt>& list, TRFrame& f, TRRun& r) {
  // The parts the shared runs of if, while and for statements take, inlined where they run.
  const auto pass = [&]() __attribute__((always_inline)) { return Pass(r); };
  const auto body = [&](const std::vector<TRStmt>& part) __attribute__((always_inline)) { return Body(part, f, r); };
  const auto run = [&](const std::vector<TRStmt>& part) __attribute__((always_inline)) { return Exec(part, f, r); };
  for (const TRStmt& s : list) {
    const auto cond = [&]() __attribute__((always_inline)) { return EvI(s.expr, s.expr.root, f, r); };
    const auto bound = [&](bool last) __attribute__((always_inline)) {
      return last ? EvI(s.expr2, s.expr2.root, f, r) : EvI(s.expr, s.expr.root, f, r);
    };
    switch (s.kind) {
      case 0:
        if (!TakeTurns(1, r) || !Store(s, f, r)) return false;
        break;
      case 1:
        if (!RunIfStatement(s, r, cond, run)) return false;
        break;
      case 2:
        if (!Exec(s.thenPart, f, r)) return false;
        break;
      case 4:
        if (!RunWhileStatement(s, r, cond, pass, body)) return false;
        break;
      case 5:
        if (!RunForStatement(s, f.i, r, bound, pass, body)) return false;
        break;
      case 6:
        if (!RunCaseStatement(s, f, r)) return false;
        break;
      case 3:
        // No turn of the hook: the call ends with RESULT as it stands.
        r.exited = true;
        return false;
      default:
        r.fail = true;
        return false;
    }
  }
  return true;
}

// A case statement as CaseStatement runs it: its selector, then its arms.
bool RunCaseStatement(const TRStmt& s, TRFrame& f, TRRun& r) {
  const int32_t sel = EvI(s.expr, s.expr.root, f, r);
  if (r.fail) return false;
  return RunCaseArms(
      s, sel, [&](uint32_t n) { return TakeTurns(n, r); },
      [&](const std::vector<TRStmt>& part) { return Exec(part, f, r); });
}

// A call's body run in `frame`, its parameters stored: RESULT and the var section's variables
// made new, an exit ending it. False where the run is given up.
bool RunFn(const TRFn& fn, TRFrame& frame, TRRun& r) {
  if (const TRStmt* s = fn.single) {
    // Its one statement's turn, then RESULT (new, as the expression may read it) stored as
    // Store stores it.
    frame.i[fn.params] = 0;
    frame.x[fn.params] = 0;
    if (!TakeTurns(1, r)) return false;
    if (s->slotType == 'I' || s->slotType == 'B') {
      frame.i[s->slot] = EvI(s->expr, s->expr.root, frame, r);
    } else {
      frame.x[s->slot] = Rounded(s->slotType, AsR(s->expr, s->expr.root, frame, r));
    }
    return !r.fail;
  }
  for (uint32_t k = fn.params; k < fn.slots; ++k) {
    frame.i[k] = 0;
    frame.x[k] = 0;
  }
  if (Exec(fn.body, frame, r)) return true;
  if (!r.exited || r.fail) return false;
  r.exited = false;
  return true;
}

// Reads a function's body from the tokens as the general path reads it; any token it does not
// expect makes the function not one of these.
class TRReader {
 public:
  // `typeAt`: whether a name at a token names a type there, as the compiled form looks it up.
  using TTypeAt = std::function<bool(int32_t, const std::string&)>;
  // `procAt`: the procedure a name at a token names there (-1 none); `callee`: a function it
  // calls read as one of these (nil where it is not one; none, no call of a script function).
  using TProcAt = std::function<int32_t(int32_t, const std::string&)>;
  using TCallee = std::function<const TRFn*(TProcedure*)>;
  TRReader(TIfPasScript& e, const std::vector<TIFToken>& tokens, TTypeAt typeAt)
      : e_(e), t_(tokens), typeAt_(std::move(typeAt)) {}
  TRReader(TIfPasScript& e, const std::vector<TIFToken>& tokens, TTypeAt typeAt, TProcAt procAt,
           TCallee callee = nullptr)
      : e_(e), t_(tokens), typeAt_(std::move(typeAt)), procAt_(std::move(procAt)), callee_(std::move(callee)) {}
  std::unique_ptr<TRFn> Make(TProcedure* proc);
  // Inside a method's body: what a name at a token is among the members of its object, as the
  // token walk's with list on SELF finds it before anything else: -1 no member; -2 a member not
  // read here; else a LONGINT, BOOLEAN, REAL, DOUBLE or EXTENDED field's place among the
  // object's variables, its letter in `type`.
  using TFieldAt = std::function<int(int32_t, const std::string&, char&)>;
  // The method `proc` of a REAL, DOUBLE or EXTENDED result read for objects whose members
  // `fieldAt` finds; nil where it is not one of these for them.
  std::unique_ptr<TRFn> MakeMethod(TProcedure* proc, TFieldAt fieldAt);
  static char LetterOf(const TTypeRec* t) { return TypeOf(t); }

 private:
  TIfPasToken Kind(int32_t i) const { return TokenKindAt(t_, i); }
  static char TypeOf(const TTypeRec* t) { return t ? RealRunLetter(t->Kind) : 0; }
  static bool Number(char t) { return t == 'I' || t == 'D' || t == 'X'; }
  bool Expr(TRExpr& x, int32_t& p, TIfPasToken stopOn, char lit, int depth);
  bool Operand(TRExpr& x, int32_t& p, int16_t& node, char& type, char lit, int depth);
  bool Statement(std::vector<TRStmt>& list, int32_t& p, uint32_t level);
  std::unique_ptr<TRFn> MakeWider(TProcedure* proc);
  bool CallOperand(TRExpr& x, int32_t& p, int16_t& node, char& type, const std::string& name, int depth);
  bool Block(std::vector<TRStmt>& list, int32_t& p, uint32_t level);
  bool Branch(std::vector<TRStmt>& part, int32_t& p, uint32_t& skip, uint32_t level);
  bool CaseStmt(TRStmt& s, int32_t& p, uint32_t level);
  // Whether a name at `p` is a member of the method's object, or SELF: not a name of the frame.
  bool Member(int32_t p) const { return method_ && MethodMemberAt(t_, p, fieldAt_); }
  int16_t Add(TRExpr& x, TRNode n) {
    x.nodes.push_back(n);
    return static_cast<int16_t>(x.nodes.size() - 1);
  }
  int FindSlot(const std::string& name) const { return SlotNamed(names_, name); }

  TIfPasScript& e_;
  const std::vector<TIFToken>& t_;
  TTypeAt typeAt_;
  TProcAt procAt_;
  std::vector<std::string> names_;
  std::vector<char> types_;
  std::vector<uint32_t> loopVars_;  // the for loops' variables around the statement read now
  uint32_t levels_ = 0;
  uint32_t nesting_ = 0;
  // A method's body is read now: its object's members found by fieldAt_, the fields it reads
  // (their places and letters) in the slots after names_.
  TFieldAt fieldAt_;
  bool method_ = false;
  std::vector<uint32_t> fieldPlaces_;
  std::vector<char> fieldLetters_;
  TCallee callee_;
  // Calls of functions and of Sqrt or Abs met, and the deepest of the functions called.
  bool calls_ = false;
  uint32_t calleeDeep_ = 0;
};

std::unique_ptr<TRFn> TRReader::MakeMethod(TProcedure* proc, TFieldAt fieldAt) {
  // A script method of the main text (as CallMethod runs it), its head as a function's.
  if (!proc || proc->Mode != 0 || !proc->ClassType || (proc->Owner && proc->Owner != &e_) || proc->Entry < 0)
    return nullptr;
  const char resultType = TypeOf(GetTypeLink(IntProcDefParam(e_, proc->Decl, 0)));
  if (resultType != 'D' && resultType != 'X') return nullptr;
  const int32_t n = ReadParameterSlots(e_, proc, kRMaxParams, [](const TTypeRec* t) -> char {
    return Number(TypeOf(t)) ? TypeOf(t) : 0;
  }, resultType, names_, types_);
  if (n < 0) return nullptr;
  int32_t p = BodyEntry(e_, proc);
  if (Kind(p) == CSTII_var && !ReadVarGroups(e_, t_, ++p, kRMaxSlots, true, TypeOf, names_, types_)) return nullptr;
  if (Kind(p) != CSTII_begin) return nullptr;
  // SELF stands first in the method's frame: a parameter or variable of that name is not one
  // this reader finds as the general path would.
  for (const std::string& name : names_)
    if (name == "SELF") return nullptr;
  fieldAt_ = std::move(fieldAt);
  method_ = true;
  std::unique_ptr<TRFn> fn = ReadFunctionBody<TRFn>(
      t_, n, p, [&](std::vector<TRStmt>& body, int32_t& at) { return Block(body, at, 0); }, names_, types_, levels_,
      nesting_);
  method_ = false;
  if (!fn || fn->slots + fieldPlaces_.size() > kRMaxSlots) return nullptr;
  fn->fieldAt = std::move(fieldPlaces_);
  fn->fieldTypes = std::move(fieldLetters_);
  fn->fieldBase = fn->slots;
  return fn;
}

// `case selector of` arms of integer literal labels, each `labels: statement` ended by ; or by
// what follows, an optional `else statement [;]`, then `end`, as CaseStatement reads them; a
// LONGINT selector. An arm's statement at RunBegin's level below, as an if's branch.
bool TRReader::CaseStmt(TRStmt& s, int32_t& p, uint32_t level) {
  s.kind = 6;
  ++p;
  if (!Expr(s.expr, p, CSTII_of, 'X', 0) || s.expr.type != 'I' || Kind(p) != CSTII_of) return false;
  ++p;
  return ReadCaseArms(
      t_, s, p, [&](int32_t at) { return Kind(at); },
      [&](std::vector<TRStmt>& part, int32_t& at, uint32_t& skip) { return Branch(part, at, skip, level); });
}

std::unique_ptr<TRFn> TRReader::Make(TProcedure* proc) {
  // A real result, number parameters, and variables of numbers and BOOLEANs.
  const auto realOf = [](const TTypeRec* t) -> char {
    const char c = TypeOf(t);
    return c == 'D' || c == 'X' ? c : 0;
  };
  const auto numberOf = [](const TTypeRec* t) -> char { return Number(TypeOf(t)) ? TypeOf(t) : 0; };
  int32_t p = 0;
  if (procAt_) return MakeWider(proc);
  const int32_t n = ReadHead(e_, t_, proc, realOf, numberOf, kRMaxParams, TypeOf, kRMaxSlots, true, names_, types_, p);
  return ReadFunctionBody<TRFn>(
      t_, n, p, [&](std::vector<TRStmt>& body, int32_t& at) { return Block(body, at, 0); }, names_, types_, levels_,
      nesting_);
}

std::unique_ptr<TRFn> TRReader::MakeWider(TProcedure* proc) {
  // A result of a number or a BOOLEAN, parameters of numbers (var ones too), at least one of
  // them or the result real: a function of LONGINTs alone is the integer reader's.
  if (!MainTextFunction(e_, proc)) return nullptr;
  const char result = TypeOf(GetTypeLink(IntProcDefParam(e_, proc->Decl, 0)));
  if (!result) return nullptr;
  const int32_t n = IntProcDefParamCount(proc->Decl);
  if (n < 0 || static_cast<size_t>(n) > kRMaxParams) return nullptr;
  bool reals = result == 'D' || result == 'X';
  uint32_t varMask = 0;
  for (int32_t i = 1; i <= n; ++i) {
    std::string name = IntProcDefName(proc->Decl, i);
    const char pt = TypeOf(GetTypeLink(IntProcDefParam(e_, proc->Decl, i)));
    if (!name.empty() && name[0] == '!') {
      name.erase(0, 1);
      varMask |= 1u << (i - 1);
    }
    if (name.empty() || name[0] == '!' || name[0] == '^' || !Number(pt)) return nullptr;
    reals = reals || pt != 'I';
    names_.push_back(FastUpperCase(name));
    types_.push_back(pt);
  }
  if (!reals) return nullptr;
  names_.push_back("RESULT");
  types_.push_back(result);
  int32_t p = BodyEntry(e_, proc);
  if (TokenKindAt(t_, p) == CSTII_var && !ReadVarGroups(e_, t_, ++p, kRMaxSlots, true, TypeOf, names_, types_))
    return nullptr;
  if (TokenKindAt(t_, p) != CSTII_begin) return nullptr;
  auto fn = ReadFunctionBody<TRFn>(
      t_, n, p, [&](std::vector<TRStmt>& body, int32_t& at) { return Block(body, at, 0); }, names_, types_, levels_,
      nesting_);
  if (!fn) return nullptr;
  fn->result = result;
  fn->varMask = varMask;
  if (fn->body.size() == 1 && fn->body[0].kind == 0 && fn->body[0].slot == fn->params &&
      fn->slots == fn->params + 1)
    fn->single = &fn->body[0];
  // The general path enters a level for each bracket and each name it reads, and a call's
  // frame, body and arguments beside the callee's own: counted generously, so that a call
  // near the nesting limit is left to that path.
  fn->deep = calls_ ? fn->levels + fn->nesting + calleeDeep_ + 8 : fn->levels;
  return fn;
}

bool TRReader::Block(std::vector<TRStmt>& list, int32_t& p, uint32_t level) {
  return ReadBlock(t_, p, level > 16, [&](int32_t& at) { return Statement(list, at, level); });
}

// A branch of an if statement or a loop's body, one level below `level`: one statement that
// ends at ;, end or else (RunBegin's single statement), or a block (skipped without a turn).
// Skipping one statement calls the hook at each begin it meets outside a block: `skip`.
bool TRReader::Branch(std::vector<TRStmt>& part, int32_t& p, uint32_t& skip, uint32_t level) {
  levels_ = std::max(levels_, level + 1);
  return ReadBranch(
      t_, p,
      [&](TIfPasToken k) {
        return k == CSTI_Identifier || k == CSTII_if || k == CSTII_while || k == CSTII_for ||
               (procAt_ && k == CSTII_exit);
      },
      [&](int32_t& at) { return Block(part, at, level + 1); },
      [&](int32_t& at) { return Statement(part, at, level + 1); }, [&](int32_t) { ++skip; },
      [&](TIfPasToken k) {
        if (procAt_ && (k == CSTII_exit || k == CSTI_Comma)) return true;
        if (k == CSTI_Identifier || k == CSTII_if || k == CSTII_then || k == CSTII_else || k == CSTII_while ||
            k == CSTII_for || k == CSTII_do || k == CSTII_to || k == CSTII_downto || k == CSTI_Assignment ||
            k == CSTI_SemiColon || k == CSTI_OpenRound || k == CSTI_CloseRound || k == CSTI_Integer ||
            k == CSTI_HexInt || k == CSTI_Real || k == CSTII_not || k == CSTII_and || k == CSTII_or ||
            k == CSTII_div || k == CSTII_mod)
          return true;
        // Operators and comparisons only besides: nothing else SkipOne treats on its own.
        TPerformType op{};
        return OperatorOf(k, op) != 0;
      });
}

bool TRReader::Statement(std::vector<TRStmt>& list, int32_t& p, uint32_t level) {
  if (level > 16 || list.size() > 64) return false;
  levels_ = std::max(levels_, level);
  TRStmt s;
  // Conditions and bounds: a real literal in them an EXTENDED.
  const auto expr = [&](TRExpr& x, int32_t& at, TIfPasToken stopOn) { return Expr(x, at, stopOn, 'X', 0); };
  const auto branch = [&](std::vector<TRStmt>& part, int32_t& at, uint32_t& skip) {
    return Branch(part, at, skip, level);
  };
  switch (Kind(p)) {
    case CSTII_begin:
      s.kind = 2;
      levels_ = std::max(levels_, level + 1);
      if (!Block(s.thenPart, p, level + 1)) return false;
      break;
    case CSTII_if:
      if (!ReadIfStatement(t_, p, s, expr, branch)) return false;
      break;
    case CSTII_while:
      if (!ReadWhileStatement(t_, p, s, expr, branch)) return false;
      break;
    case CSTII_for:
      // ForStatement finds its variable in the frame, where the body would find a member of
      // that name: left to the general path.
      if (Kind(p + 1) == CSTI_Identifier && Member(p + 1)) return false;
      if (!ReadForStatement(t_, p, s, names_, types_, loopVars_, expr, branch)) return false;
      break;
    case CSTII_case:
      levels_ = std::max(levels_, level + 1);
      if (!CaseStmt(s, p, level)) return false;
      break;
    case CSTII_exit:
      if (!procAt_) return false;
      s.kind = 3;
      ++p;
      break;
    case CSTI_Identifier: {
      // A member of a method's object is written through it: left to the general path.
      if (Member(p)) return false;
      if (!ReadStoreHead(t_, p, s, names_, types_, loopVars_)) return false;
      // A real literal takes the target's type where that is REAL, DOUBLE or EXTENDED.
      const char lit = s.slotType == 'D' || s.slotType == 'X' ? s.slotType : 'X';
      if (!Expr(s.expr, p, CSTI_SemiColon, lit, 0)) return false;
      const char t = s.expr.type;
      // A store as Assign makes it: integers into LONGINT, numbers into reals, BOOLEANs.
      if (s.slotType == 'I' ? t != 'I' : s.slotType == 'B' ? t != 'B' : !Number(t)) return false;
      break;
    }
    default:
      return false;
  }
  list.push_back(std::move(s));
  return true;
}

// An expression up to `stopOn` or a token that ends one, its operators bound as calc binds them
// (level 1 before 2 before 3, each left to right); a real literal in it of type `lit`.
bool TRReader::Expr(TRExpr& x, int32_t& p, TIfPasToken stopOn, char lit, int depth) {
  if (depth > 16) return false;
  nesting_ = std::max(nesting_, static_cast<uint32_t>(depth));
  bool divides = false;
  const auto operand = [&](int32_t& q, const TPrefixes& prefixes, TReadValue& v) {
    return ReadPrefixedOperand(
        q, prefixes, v, [&](int32_t& at, TReadValue& o) { return Operand(x, at, o.node, o.type, lit, depth); },
        Number, [&](bool invert, const TReadValue& o) {
          TRNode n;
          n.code = invert ? rNotB : o.type == 'I' ? rNegI : rNegR;
          n.type = o.type;
          n.a = o.node;
          return Add(x, n);
        });
  };
  const auto combine = [&](TPerformType op, TReadValue l, TReadValue r, TReadValue& v) {
    TRNode n;
    n.a = l.node;
    n.b = r.node;
    n.op = op;
    switch (op) {
      case PtPlus:
      case ptMinus:
      case PtMul:
        if (l.type == 'I' && r.type == 'I') {
          n.code = rArithI;
          n.type = 'I';
        } else if (Number(l.type) && Number(r.type)) {
          n.code = rArithR;
          n.type = l.type == 'I' ? 'X' : l.type;
        } else {
          return false;
        }
        break;
      case ptDiv:
        if (!Number(l.type) || !Number(r.type)) return false;
        n.code = rDivR;
        n.type = l.type == 'I' ? 'X' : l.type;
        // Every operator is combined once the expression is read whole.
        divides = true;
        break;
      case PtIntDiv:
      case PtIntMod:
        if (l.type != 'I' || r.type != 'I') return false;
        n.code = op == PtIntDiv ? rIDiv : rIMod;
        n.type = 'I';
        break;
      case PtAnd:
      case ptOr:
        if (l.type != 'B' || r.type != 'B') return false;
        n.code = op == PtAnd ? rAnd : rOr;
        n.type = 'B';
        break;
      default:
        // A comparison of numbers or of BOOLEANs.
        if (!IsComparison(op) || (!(Number(l.type) && Number(r.type)) && !(l.type == 'B' && r.type == 'B')))
          return false;
        n.code = rCmp;
        n.type = 'B';
        break;
    }
    v = TReadValue{Add(x, n), n.type};
    return static_cast<int32_t>(x.nodes.size()) < kRMaxNodes;
  };
  TReadValue whole;
  if (!ReadOperations(t_, p, stopOn, operand, combine, whole)) return false;
  x.root = whole.node;
  x.type = whole.type;
  if (depth > 0 && divides) {
    // A bracket's untyped holder becomes an EXTENDED at its first division, and takes the
    // value as one: the same value, typed EXTENDED.
    if (!Number(x.type)) return false;
    x.type = 'X';
  }
  return true;
}

bool TRReader::Operand(TRExpr& x, int32_t& p, int16_t& node, char& type, char lit, int depth) {
  const TIfPasToken k = Kind(p);
  if (k == CSTI_Integer || k == CSTI_HexInt) {
    TRNode n;
    n.code = rConst;
    n.type = 'I';
    n.v = static_cast<int32_t>(IntegerLiteralValue(t_[static_cast<size_t>(p)].Text, k == CSTI_HexInt));
    n.x = n.v;
    node = Add(x, n);
    type = 'I';
    ++p;
    return true;
  }
  if (k == CSTI_Real) {
    if (!lit) return false;
    TRNode n;
    n.code = rConst;
    n.type = lit;
    n.x = Rounded(lit, StrToReal(t_[static_cast<size_t>(p)].Text));
    node = Add(x, n);
    type = lit;
    ++p;
    return true;
  }
  if (k == CSTI_OpenRound) {
    ++p;
    TRExpr sub;
    // Brackets: an untyped holder, in which a real literal is an EXTENDED.
    if (!Expr(sub, p, CSTI_CloseRound, 'X', depth + 1) || Kind(p) != CSTI_CloseRound) return false;
    ++p;
    node = AppendNodes(x.nodes, sub.nodes, sub.root);
    type = sub.type;
    return static_cast<int32_t>(x.nodes.size()) < kRMaxNodes;
  }
  if (k != CSTI_Identifier) return false;
  const std::string name = FastUpperCase(t_[static_cast<size_t>(p)].Text);
  if (method_) {
    // In a method's body the with list on SELF first: its object's fields of number and
    // BOOLEAN types read, any other member left to the general path; SELF itself too.
    if (name == "SELF") return false;
    char ft = 0;
    const int place = fieldAt_(p, t_[static_cast<size_t>(p)].Text, ft);
    if (place == -2) return false;
    if (place >= 0) {
      if (Kind(p + 1) == CSTI_OpenRound || Kind(p + 1) == CSTI_OpenBlock || Kind(p + 1) == CSTI_Period) return false;
      const int32_t slot = MethodFieldSlot(fieldPlaces_, fieldLetters_, names_.size(), place, ft, kRMaxSlots);
      if (slot < 0) return false;
      TRNode n;
      n.code = rSlot;
      n.v = slot;
      n.type = ft;
      node = Add(x, n);
      type = ft;
      ++p;
      return true;
    }
  }
  // As CompileOperand looks a name up: types (casts) first, then the frame, then globals.
  if (typeAt_(p, name)) return false;
  if (const int slot = FindSlot(name); slot >= 0) {
    if (Kind(p + 1) == CSTI_OpenRound || Kind(p + 1) == CSTI_OpenBlock || Kind(p + 1) == CSTI_Period) return false;
    TRNode n;
    n.code = rSlot;
    n.v = slot;
    n.type = types_[static_cast<size_t>(slot)];
    node = Add(x, n);
    type = n.type;
    ++p;
    return true;
  }
  // TRUE and FALSE; no other global.
  int32_t value = 0;
  const int global = TrueOrFalse(e_, name, value);
  if (global == 1) {
    TRNode n;
    n.code = rConst;
    n.type = 'B';
    n.v = value;
    n.x = n.v;
    node = Add(x, n);
    type = 'B';
    ++p;
    return true;
  }
  if (global == 0 || !procAt_) return false;
  return CallOperand(x, p, node, type, name, depth);
}

// A call of a function named `name` at p: Pi, Sqrt or Abs of the library, or a script function
// read as one of these without var parameters (not one being read: no recursion here).
bool TRReader::CallOperand(TRExpr& x, int32_t& p, int16_t& node, char& type, const std::string& name, int depth) {
  const int32_t pi = procAt_(p, name);
  if (pi < 0) return false;
  TProcedure* callee = PM_Get(e_.Procedures, static_cast<uint32_t>(pi));
  if (!callee || callee->ClassType) return false;
  if (callee->Mode == 1) {
    const TDirectFunction d = DirectFunctionOf(callee);
    if (!d) return false;
    long double c = 0;
    if (DirectConstantOf(d, c)) {
      if (Kind(p + 1) == CSTI_OpenRound) return false;
      TRNode n;
      n.code = rConst;
      n.type = 'X';
      n.x = c;
      node = Add(x, n);
      type = 'X';
      ++p;
      return true;
    }
    const TRealToReal lib = DirectRealToRealOf(d);
    if (!lib || Kind(p + 1) != CSTI_OpenRound) return false;
    p += 2;
    // The argument stored into an EXTENDED parameter: a real literal in it an EXTENDED. Abs's
    // argument reads no real literal (left to the general path, which types it there).
    TRExpr arg;
    const char argLit = lib == &RealAbs ? 0 : 'X';
    if (!Expr(arg, p, CSTI_CloseRound, argLit, depth + 1) || !Number(arg.type) || Kind(p) != CSTI_CloseRound)
      return false;
    ++p;
    TRNode n;
    n.code = rLib;
    n.type = 'X';
    n.lib = lib;
    n.a = AppendNodes(x.nodes, arg.nodes, arg.root);
    node = Add(x, n);
    type = 'X';
    calls_ = true;
    return static_cast<int32_t>(x.nodes.size()) < kRMaxNodes;
  }
  // A method's body calls no script function here: its run loads its object's fields once and
  // is measured for its own levels alone.
  if (method_ || !callee_ || callee->Mode != 0 || Kind(p + 1) != CSTI_OpenRound) return false;
  const TRFn* fn = callee_(callee);
  if (!fn || fn->varMask != 0 || fn->params == 0) return false;
  p += 2;
  TRNode n;
  n.code = rCall;
  n.fn = fn;
  n.type = fn->result;
  for (uint32_t a = 0; a < fn->params; ++a) {
    // Each argument stored into its parameter: a real literal in it of the parameter's type.
    const char pt = fn->types[a];
    TRExpr arg;
    if (!Expr(arg, p, CSTI_CloseRound, pt == 'I' ? 'X' : pt, depth + 1)) return false;
    if (pt == 'I' ? arg.type != 'I' : !Number(arg.type)) return false;
    if (Kind(p) != (a + 1 == fn->params ? CSTI_CloseRound : CSTI_Comma)) return false;
    ++p;
    n.args.push_back(AppendNodes(x.nodes, arg.nodes, arg.root));
    if (static_cast<int32_t>(x.nodes.size()) >= kRMaxNodes) return false;
  }
  calls_ = true;
  calleeDeep_ = std::max(calleeDeep_, fn->deep);
  node = Add(x, std::move(n));
  type = fn->result;
  return static_cast<int32_t>(x.nodes.size()) < kRMaxNodes;
}

}  // namespace

struct TIfPasScript::TRealStore {
  TReadStamp stamp;
  std::unordered_map<const TProcedure*, std::unique_ptr<TRFn>> fns;  // nil: not one of these
  const TProcedure* lastProc = nullptr;
  const TRFn* lastFn = nullptr;
  // Methods read for objects of one class each (their fields' places are that class's), nil
  // where one is not of these for it: all let go once what they were read from changed.
  TReadStamp methodStamp;
  std::map<std::pair<const TProcedure*, const TTypeRec*>, std::unique_ptr<TRFn>> methods;
  // The method last asked for, and the class it was read for (a loop asks the same again).
  const TProcedure* lastMethod = nullptr;
  const TTypeRec* lastClass = nullptr;
  const TRFn* lastMethodFn = nullptr;
  // The functions being read now, callers first: a call of one of them is not read again.
  std::vector<const TProcedure*> reading;
  // The functions found last by RealPureFunction, by their procedure's address.
  std::array<std::pair<const TProcedure*, const TRFn*>, 8> recent{};
  // Counts the times `fns` was let go: what was found in it stands while this is unchanged.
  uint64_t generation = 0;
};

void TIfPasScript::TRealStoreFree::operator()(TRealStore* s) const { delete s; }

int TIfPasScript::RunRealPureCall(TProcedure* proc, const long double* args, const char* kinds, size_t n,
                                  long double& out) {
  if (!CompiledStatements || pureOff_ || pureRunning_ || !proc || n > kRMaxParams || !ErrorRecordClear() || !stackLimit_ ||
      Depth < 1 || RetiredCount() != 0 || !parkedObjects_.empty())
    return -1;
  const TRFn* fn = static_cast<const TRFn*>(RealPureFunction(proc, nullptr));
  if (!fn || fn->longRuns >= kRLongRuns) return -3;
  // A var parameter is bound by the call site's own run (RunRealPureSite).
  if (fn->varMask != 0 || (fn->result != 'D' && fn->result != 'X')) return -3;
  if (fn->params != n) return -3;
  for (size_t k = 0; k < n; ++k)
    if (fn->types[k] != kinds[k]) return -3;
  // Well within the nesting limit and the native stack at every level the general path would
  // enter; near either, that path runs the call and meets the limit where it meets it.
  if (static_cast<int64_t>(Depth) + 1 + fn->deep + 2 > MaxDepth) return -1;
  char here;
  if (&here < stackLimit_ + 262144 + (fn->deep + fn->nesting + 8) * kRStackPerLevel) return -1;
  TRRun r;
  r.floor = stackLimit_ + 262144;
  if (OnRunLine) {
    r.hooked = true;
    r.cap = RunLineQuiet.load(std::memory_order_relaxed);
    if (r.cap == 0) return -1;
  }
  TRFrame frame;
  for (size_t k = 0; k < n; ++k) {
    if (kinds[k] == 'I')
      frame.i[k] = static_cast<int32_t>(args[k]);
    else
      frame.x[k] = args[k];
  }
  if (!RunFn(*fn, frame, r) || r.fail) {
    if (r.tooLong) ++fn->longRuns;
    return -1;
  }
  if (r.hooked && r.turns != 0 && !TakeQuiet(static_cast<uint32_t>(r.turns))) return -1;
  out = frame.x[fn->params];
  return 1;
}

int TIfPasScript::RunRealMethod(TCreatedClass* inst, TProcedure* m, long double& out, int32_t margin) {
  // As RunRealPureCall asks, for a method without arguments of an object found by the caller
  // (live, its method resolved for its class as the general path resolves it).
  if (!CompiledStatements || !ObjectPaths || pureOff_ || pureRunning_ || !inst || !m || !ErrorRecordClear() || !stackLimit_ ||
      Depth < 1 || RetiredCount() != 0 || !parkedObjects_.empty())
    return -1;
  TRealStore* st = realPure_.get();
  if (!st) {
    realPure_.reset(new TRealStore());
    st = realPure_.get();
  }
  if (!StampHolds(*this, st->methodStamp)) {
    st->methods.clear();
    st->lastMethod = nullptr;
    st->lastClass = nullptr;
    st->lastMethodFn = nullptr;
  }
  if (m != st->lastMethod || inst->ClassType != st->lastClass) {
    const auto key = std::make_pair(static_cast<const TProcedure*>(m), static_cast<const TTypeRec*>(inst->ClassType));
    auto made = st->methods.find(key);
    if (made == st->methods.end()) {
      const int32_t saved = Parser.CurrentIndex();
      TTypeRec* const selfType = m->ClassType;
      TRReader reader(
          *this, Parser.Tokens(), [this](int32_t at, const std::string& name) { return TypeNamedAt(at, name); },
          [this](int32_t at, const std::string& name) { return ProcedureNamedAt(at, name); });
      std::unique_ptr<TRFn> read = reader.MakeMethod(m, [&](int32_t at, const std::string& name, char& type) {
        return SelfFieldAt(*this, inst, selfType, at, name, type, TRReader::LetterOf);
      });
      Parser.SetCurrentIndex(saved);
      made = st->methods.emplace(key, std::move(read)).first;
    }
    st->lastMethod = m;
    st->lastClass = inst->ClassType;
    st->lastMethodFn = made->second.get();
  }
  const TRFn* fn = st->lastMethodFn;
  if (!fn || fn->params != 0 || fn->longRuns >= kRLongRuns) return -1;
  // Well within the nesting limit and the native stack at every level the general path would
  // enter (the caller's `margin` for the levels before the call, then the body's).
  if (static_cast<int64_t>(Depth) + margin + 1 + fn->levels + fn->nesting + 2 > MaxDepth) return -1;
  char here;
  if (&here < stackLimit_ + 262144 + 32768 + (fn->levels + fn->nesting + 8) * kRStackPerLevel) return -1;
  TRRun r;
  r.floor = stackLimit_ + 262144;
  if (OnRunLine) {
    r.hooked = true;
    r.cap = RunLineQuiet.load(std::memory_order_relaxed);
    if (r.cap == 0) return -1;
  }
  TRFrame frame;
  // The fields the body reads, loaded as the call starts: nothing in the run can change them
  // (it writes none, calls only Sqrt, Abs and Pi and never asks the hook). RunFn makes RESULT
  // and the var section's variables new, below them.
  for (size_t j = 0; j < fn->fieldAt.size(); ++j) {
    const TIfVariant* v = VM_Get(inst->Vars, fn->fieldAt[j]);
    if (!v || v != GetVarLink(const_cast<TIfVariant*>(v)) || !v->VType) return -1;
    const uint32_t k = fn->fieldBase + static_cast<uint32_t>(j);
    const uint16_t kind = v->VType->Kind;
    switch (fn->fieldTypes[j]) {
      case 'I':
        if (kind != CSV_SInt32) return -1;
        frame.i[k] = v->V.ts32;
        break;
      case 'B':
        if (kind != CSV_Bool || v->V.tbool > 1) return -1;
        frame.i[k] = v->V.tbool;
        break;
      case 'D':
        if (kind != CSV_Real && kind != CSV_Double) return -1;
        frame.x[k] = v->V.tdouble;
        break;
      case 'X':
        if (kind != CSV_Extended) return -1;
        frame.x[k] = v->V.textended;
        break;
      default: return -1;
    }
  }
  if (!RunFn(*fn, frame, r) || r.fail) {
    if (r.tooLong) ++fn->longRuns;
    return -1;
  }
  if (r.hooked && r.turns != 0 && !TakeQuiet(static_cast<uint32_t>(r.turns))) return -1;
  out = frame.x[fn->params];
  return 1;
}

const void* TIfPasScript::RealPureFunction(TProcedure* proc, TRealFnShape* shape) {
  TRealStore* st = realPure_.get();
  if (!st) {
    realPure_.reset(new TRealStore());
    st = realPure_.get();
  }
  if (!StampHolds(*this, st->stamp)) {
    st->fns.clear();
    st->lastProc = nullptr;
    st->lastFn = nullptr;
    st->recent.fill({});
    ++st->generation;
  }
  auto& recent = st->recent[(reinterpret_cast<uintptr_t>(proc) >> 4) & 7u];
  const TRFn* fn = recent.first == proc ? recent.second : nullptr;
  if (!fn) fn = StoredFunction(*this, *st, proc, [&]() -> std::unique_ptr<TRFn> {
    if (st->reading.size() > 8) return nullptr;
    st->reading.push_back(proc);
    TRReader reader(
        *this, Parser.Tokens(), [this](int32_t at, const std::string& name) { return TypeNamedAt(at, name); },
        [this](int32_t at, const std::string& name) { return ProcedureNamedAt(at, name); },
        [this, st](TProcedure* callee) -> const TRFn* {
          if (std::find(st->reading.begin(), st->reading.end(), callee) != st->reading.end()) return nullptr;
          return static_cast<const TRFn*>(RealPureFunction(callee, nullptr));
        });
    auto made = reader.Make(proc);
    st->reading.pop_back();
    return made;
  });
  // Kept once read whole (a function read while its callers are read may be kept as none for
  // now, and is read again alone).
  if (st->reading.empty()) recent = {proc, fn};
  if (fn && shape) {
    shape->params = fn->params;
    shape->types = fn->types.data();
    shape->varMask = fn->varMask;
    shape->result = fn->result;
    shape->deep = fn->deep + fn->nesting;
  }
  return fn;
}

uint64_t TIfPasScript::RealPureGeneration() const { return realPure_ ? realPure_->generation : 0; }

bool TIfPasScript::RunRealPureFunction(const void* handle, int32_t* ints, long double* reals, TRRun& r,
                                       int32_t& outI, long double& outX) {
  const TRFn& fn = *static_cast<const TRFn*>(handle);
  if (fn.longRuns >= kRLongRuns) {
    r.fail = true;
    return false;
  }
  TRFrame frame;
  for (uint32_t k = 0; k < fn.params; ++k) {
    if (fn.types[k] == 'I') frame.i[k] = ints[k];
    else frame.x[k] = reals[k];
  }
  const uint32_t passes = r.passes;
  r.passes = 0;
  const bool ok = RunFn(fn, frame, r) && !r.fail;
  r.passes = passes;
  if (!ok) {
    if (r.tooLong) ++fn.longRuns;
    r.fail = true;
    return false;
  }
  // The var parameters as the body left them, written back by the call site.
  for (uint32_t k = 0; fn.varMask != 0 && k < fn.params; ++k) {
    if (!((fn.varMask >> k) & 1u)) continue;
    if (fn.types[k] == 'I') ints[k] = frame.i[k];
    else reals[k] = frame.x[k];
  }
  if (fn.result == 'I' || fn.result == 'B') outI = frame.i[fn.params];
  else outX = frame.x[fn.params];
  return true;
}

}  // namespace script
