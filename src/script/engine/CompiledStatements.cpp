// Statement lists compiled once. A loop runs the same block at every pass; here a block's
// statements are read from the tokens at its first run into a list of compiled assignments
// and what ends the list (the token where RunBegin would return, or the token from which the
// list is left to the token reading: anything the list does not cover, and every error). The
// list is then run without reading its tokens again, in the order, with the nesting and the
// hook calls RunBegin makes, the parser put on each statement's first token before its hook
// and the statement run, so hook positions, errors and their positions do not change.
//
// What a compiled assignment's names were resolved against (the type, variable and procedure
// tables and the local table) is checked once when the list is entered, by comparing the
// tables' versions with those of the last full check; between two statements that call
// nothing it cannot change. After a statement with a call, an assignment left to the token
// reading or a hook that was called, the versions are compared again before the next
// statement, and the rest of the block runs from the tokens if they moved.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"
#include "script/engine/Operators.h"

namespace script {

namespace {

// RunBegin's kinds of statement list (Statements.cpp).
constexpr int kBlock = 0;
constexpr int kRepeat = 1;
constexpr int kSingle = 3;

constexpr uint8_t kMaxBlockTries = 3;
constexpr size_t kMaxEntries = 256;

// An assignment of numbers as a tree of typed operations: the operations EvalNumeric applies
// to these kinds, with the kinds worked out once. Values pass as return values, so EXTENDED
// intermediates stay in registers instead of going through memory at every operation.
enum TNumCode : uint8_t {
  kLoadI, kLoadX, kConstI, kConstX, kNegI, kNegX, kAddI, kSubI, kMulI, kDivI, kModI,
  kAddX, kSubX, kMulX, kDivX, kIToX, kCmpI, kCmpX,
  kCallI,  // a direct library call with a LONGINT result (whole passes only): calls[slot]
};

struct TNumNode {
  TNumCode code = kConstI;
  TPerformType cmp = PtEqual;
  bool local = false;
  int16_t a = -1, b = -1;  // operands (nodes)
  uint32_t slot = 0;
  int32_t i = 0;
  long double x = 0;
  TIfVariant* direct = nullptr;  // a for loop's copy: the variable, resolved once
};

// A direct library call inside a program: its arguments as string literals, string
// variables or LONGINT operations (nodes of the same program).
struct TCallPlan {
  TDirectFunction fn = nullptr;
  TTypeRec* resultType = nullptr;
  struct Arg {
    uint8_t kind = 0;  // 0 string literal, 1 string variable, 2 LONGINT operations
    std::string text;
    bool local = false;
    uint32_t slot = 0;
    TTypeRec* type = nullptr;
    int16_t node = -1;
  };
  std::vector<Arg> args;
};

struct TNumProgram {
  std::vector<TNumNode> nodes;
  std::vector<TCallPlan> calls;
  int16_t root = -1;
  uint16_t targetKind = 0;  // CSV_SInt32, CSV_Extended or CSV_Bool
  bool targetLocal = false;
  uint32_t targetSlot = 0;
};

constexpr size_t kMaxRegisters = 16;

struct TPassPlan;

struct TStmtEntry {
  int32_t idx = 0;           // the statement's first token
  int32_t end = 0;           // where the parser stands after it
  void* assignment = nullptr;
  bool callsNothing = false;
  std::shared_ptr<TNumProgram> numeric;  // nil: run as compiled
  // LONGINT operations with an object's function among them (CompiledBodies.cpp).
  std::shared_ptr<TMemberAssignment> member;
  // The forms whole for-loop passes take when `numeric` is nil, made at the first try.
  mutable bool passTried = false;
  mutable std::shared_ptr<TNumProgram> passNumeric;
  mutable std::shared_ptr<TStringAssignment> passString;
};

// The tables compiled names depend on, as they stood at the last full check.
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

struct TBlock {
  int kind = kBlock;
  std::vector<TStmtEntry> entries;
  int32_t tailIdx = -1;      // the parser's index after the entries
  bool tailReturns = false;  // the list ends there; otherwise the token reading goes on there
  bool fromTokens = false;   // some entries are read from the tokens (no whole passes)
  bool stampValid = false;
  TTablesStamp stamp;
  std::shared_ptr<TPassPlan> plan;  // RunCompiledForPasses' resolved passes of this list
};

// The index Parser.Next() moves to from `i`.
int32_t NextIndex(int32_t i, size_t count) {
  if (i < 0) return 0;
  return static_cast<size_t>(i) + 1 >= count ? -1 : i + 1;
}

// Where a statement starting with a name at `p` ends (the token that ends it: ";", end, else,
// until, except or finally outside brackets) when a period stands among its tokens; -1 for
// any other statement, or one the text ends in.
int32_t MemberStatementEnd(const std::vector<TIFToken>& tokens, int32_t p) {
  int depth = 0;
  bool member = false;
  for (size_t k = static_cast<size_t>(p); k < tokens.size(); ++k) {
    switch (tokens[k].Kind) {
      case CSTI_EOF:
        return -1;
      case CSTI_OpenRound:
      case CSTI_OpenBlock:
        ++depth;
        break;
      case CSTI_CloseRound:
      case CSTI_CloseBlock:
        if (depth > 0) --depth;
        break;
      case CSTI_Period:
        member = true;
        break;
      case CSTI_SemiColon:
      case CSTII_end:
      case CSTII_else:
      case CSTII_until:
      case CSTII_Except:
      case CSTII_Finally:
        if (depth == 0) return member ? static_cast<int32_t>(k) : -1;
        break;
      default:
        break;
    }
  }
  return -1;
}

}  // namespace

struct TIfPasScript::TBlockStore {
  uint64_t generation = ~0ull;
  const void* compiledOwner = nullptr;  // the compiled-expression store the handles live in
  std::vector<std::unique_ptr<TBlock>> at;  // by the token the list starts on
  std::vector<uint8_t> tries;
  std::vector<bool> never;
  // Lists replaced while a list runs (a recursive call reaching the same list): kept until
  // no list runs, since the outer run still reads them.
  std::vector<std::unique_ptr<TBlock>> retired;
  int32_t running = 0;
  void Retire(std::unique_ptr<TBlock>& b) {
    if (b && running > 0) retired.push_back(std::move(b));
    b.reset();
  }
};

namespace {

struct TRunningList {
  int32_t& n;
  explicit TRunningList(int32_t& count) : n(count) { ++n; }
  ~TRunningList() { --n; }
  TRunningList(const TRunningList&) = delete;
  TRunningList& operator=(const TRunningList&) = delete;
};

}  // namespace

void TIfPasScript::TBlockStoreFree::operator()(TBlockStore* s) const { delete s; }

namespace {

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

[[gnu::always_inline]] inline TIfVariant* SlotValue(TIfList* list, uint32_t slot) {
  auto* nv = list ? static_cast<TIFNamedVariable*>(list->GetItem(slot)) : nullptr;
  return nv ? nv->Value : nullptr;
}

// The typed operations of `form` for the kinds its variables have now; nil when a kind or
// an operation is not one EvalNumeric takes.
struct TNumValue {
  int16_t node;
  char type;  // 'I' LONGINT, 'X' EXTENDED, 'B' BOOLEAN
};

// A node added to `prog`, and its number.
int16_t AddNode(TNumProgram& prog, TNumCode code, int16_t a, int16_t b) {
  TNumNode n;
  n.code = code;
  n.a = a;
  n.b = b;
  prog.nodes.push_back(n);
  return static_cast<int16_t>(prog.nodes.size() - 1);
}

bool BuildExpression(TNumProgram* prog, const TNumericAssignment& form, TIfList* locals, TIfList* variables,
                     TNumValue& result);

// A direct call of a result of kind `resultKind` added to prog->calls: string parameters
// given a literal or a variable, LONGINT ones operations on LONGINTs.
bool PlanCall(TNumProgram* prog, const TDirectCallForm& f, TIfList* locals, TIfList* variables, uint16_t resultKind) {
  if (!f.fn || !f.resultType || f.resultType->Kind != resultKind || f.args.size() > kMaxRegisters) return false;
  TCallPlan plan;
  plan.fn = f.fn;
  plan.resultType = f.resultType;
  for (const TDirectCallForm::Arg& a : f.args) {
    TCallPlan::Arg pa;
    pa.type = a.type;
    if (a.kind == 0 || a.kind == 1 || a.kind == 2) {
      if (!a.type || a.type->Kind != CSV_String) return false;
      pa.kind = a.kind == 0 ? 0 : 1;
      pa.text = a.text;
      pa.local = a.kind == 1;
      pa.slot = a.slot;
    } else {
      TNumValue av{};
      if (!a.type || a.type->Kind != CSV_SInt32 || !a.num || !a.num->calls.empty() ||
          !BuildExpression(prog, *a.num, locals, variables, av) || av.type != 'I')
        return false;
      pa.kind = 2;
      pa.node = av.node;
    }
    plan.args.push_back(std::move(pa));
  }
  prog->calls.push_back(std::move(plan));
  return true;
}

// The nodes of `form`'s expression added to `prog`; false when a kind or an operation is not
// one EvalNumeric takes.
bool BuildExpression(TNumProgram* prog, const TNumericAssignment& form, TIfList* locals, TIfList* variables,
                     TNumValue& result) {
  if (form.operands.empty() || form.operands.size() > kMaxRegisters) return false;
  using Value = TNumValue;
  std::vector<Value> stack;
  auto node = [&](TNumCode code, int16_t a, int16_t b) { return AddNode(*prog, code, a, b); };
  auto toReal = [&](Value& v) {
    if (v.type == 'I') v = Value{node(kIToX, v.node, -1), 'X'};
  };
  for (const int8_t step : form.postfix) {
    if (step >= 0) {
      const auto& o = form.operands[static_cast<size_t>(step)];
      Value v{};
      if (o.kind == 0) {
        v = Value{node(kConstI, -1, -1), 'I'};
        prog->nodes[static_cast<size_t>(v.node)].i = o.ival;
      } else if (o.kind == 1) {
        v = Value{node(kConstX, -1, -1), 'X'};
        prog->nodes[static_cast<size_t>(v.node)].x = o.rval;
      } else if (o.kind == 4) {
        // A direct call of LONGINT result on string and LONGINT arguments.
        if (o.slot >= form.calls.size() || !PlanCall(prog, form.calls[o.slot], locals, variables, CSV_SInt32))
          return false;
        v = Value{node(kCallI, -1, -1), 'I'};
        prog->nodes[static_cast<size_t>(v.node)].slot = static_cast<uint32_t>(prog->calls.size() - 1);
      } else {
        TIfVariant* lv = GetVarLink(SlotValue(o.kind == 2 ? locals : variables, o.slot));
        if (!lv || !lv->VType) return false;
        if (lv->VType->Kind == CSV_SInt32)
          v = Value{node(kLoadI, -1, -1), 'I'};
        else if (lv->VType->Kind == CSV_Extended)
          v = Value{node(kLoadX, -1, -1), 'X'};
        else
          return false;
        prog->nodes[static_cast<size_t>(v.node)].local = o.kind == 2;
        prog->nodes[static_cast<size_t>(v.node)].slot = o.slot;
      }
      if (o.negated) v.node = node(v.type == 'I' ? kNegI : kNegX, v.node, -1);
      stack.push_back(v);
      continue;
    }
    if (stack.size() < 2) return false;
    const auto op = static_cast<TPerformType>(form.ops[static_cast<size_t>(-1 - step)]);
    Value r = stack.back();
    stack.pop_back();
    Value l = stack.back();
    if (l.type == 'B' || r.type == 'B') return false;
    const bool ints = l.type == 'I' && r.type == 'I';
    Value out{};
    switch (op) {
      case PtPlus:
      case ptMinus:
      case PtMul: {
        if (ints) {
          out = Value{node(op == PtPlus ? kAddI : op == ptMinus ? kSubI : kMulI, l.node, r.node), 'I'};
        } else {
          toReal(l);
          toReal(r);
          out = Value{node(op == PtPlus ? kAddX : op == ptMinus ? kSubX : kMulX, l.node, r.node), 'X'};
        }
        break;
      }
      case ptDiv:
        toReal(l);
        toReal(r);
        out = Value{node(kDivX, l.node, r.node), 'X'};
        break;
      case PtIntDiv:
      case PtIntMod:
        if (!ints) return false;
        out = Value{node(op == PtIntDiv ? kDivI : kModI, l.node, r.node), 'I'};
        break;
      case PtGreater:
      case PtLess:
      case PtEqual:
      case PtNotEqual:
      case PtGreaterEqual:
      case PtLessEqual:
        if (!ints) {
          toReal(l);
          toReal(r);
        }
        out = Value{node(ints ? kCmpI : kCmpX, l.node, r.node), 'B'};
        prog->nodes[static_cast<size_t>(out.node)].cmp = op;
        break;
      default:
        return false;
    }
    stack.back() = out;
  }
  if (stack.size() != 1) return false;
  result = stack[0];
  return true;
}

// The typed operations of `form` for the kinds its variables have now; nil when a kind or
// an operation is not one EvalNumeric takes.
// With `targetKind`, the value is for a target of that kind instead of the form's own.
std::shared_ptr<TNumProgram> BuildNumeric(const TNumericAssignment& form, TIfList* locals, TIfList* variables,
                                          uint16_t targetKind = 0) {
  auto prog = std::make_shared<TNumProgram>();
  TNumValue result{};
  if (!BuildExpression(prog.get(), form, locals, variables, result)) return nullptr;
  const auto node = [&](TNumCode code, int16_t a, int16_t b) { return AddNode(*prog, code, a, b); };
  auto toReal = [&](TNumValue& v) {
    if (v.type == 'I') v = TNumValue{node(kIToX, v.node, -1), 'X'};
  };
  uint16_t tk = targetKind;
  if (!tk) {
    TIfVariant* target = GetVarLink(SlotValue(form.targetLocal ? locals : variables, form.targetSlot));
    if (!target || !target->VType) return nullptr;
    tk = target->VType->Kind;
  }
  if (tk == CSV_Extended && result.type != 'B')
    toReal(result);
  else if (!(tk == CSV_SInt32 && result.type == 'I') && !(tk == CSV_Bool && result.type == 'B'))
    return nullptr;
  prog->root = result.node;
  prog->targetKind = tk;
  prog->targetLocal = form.targetLocal;
  prog->targetSlot = form.targetSlot;
  return prog;
}

struct TValueFree {
  void operator()(TIfVariant* v) const { DestroyCajVariant(v); }
};
using TValue = std::unique_ptr<TIfVariant, TValueFree>;

// A planned call with its arguments resolved for a run of passes: string variables read
// where they lie, literals and LONGINT arguments in values of the parameters' types, the
// result in a value of the result type.
struct TResolvedCall {
  TDirectFunction fn = nullptr;
  size_t n = 0;
  TIfVariant* argv[kMaxRegisters] = {};
  int16_t node[kMaxRegisters] = {};  // a LONGINT argument's operations; -1 for the others
  TValue res;
  std::vector<TValue> kept;
};

struct TNumRun {
  const TNumNode* nodes;
  TIfList* locals;
  TIfList* variables;
  bool fail = false;
  TResolvedCall* calls = nullptr;
  TIfPasScript* engine = nullptr;
};

template <bool D>
[[gnu::always_inline]] inline TIfVariant* LoadOf(const TNumNode& n, TNumRun& c, uint16_t kind) {
  if constexpr (D) return n.direct;
  TIfVariant* lv = GetVarLink(SlotValue(n.local ? c.locals : c.variables, n.slot));
  if (!lv || !lv->VType || lv->VType->Kind != kind) {
    c.fail = true;
    return nullptr;
  }
  return lv;
}

template <bool D>
int32_t EvalI(int16_t at, TNumRun& c);
template <bool D>
long double EvalX(int16_t at, TNumRun& c);

// A value read straight from a literal or a variable: evaluated in place, without a call
// that would make an EXTENDED on the other side of an operator go through memory.
[[gnu::always_inline]] inline bool LeafX(const TNumNode& n, const TNumRun& c) {
  if (n.code == kLoadX || n.code == kConstX) return true;
  return n.code == kIToX && (c.nodes[n.a].code == kLoadI || c.nodes[n.a].code == kConstI);
}

template <bool D>
[[gnu::always_inline]] inline long double ReadLeafX(const TNumNode& n, TNumRun& c) {
  if (n.code == kConstX) return n.x;
  if (n.code == kLoadX) {
    TIfVariant* lv = LoadOf<D>(n, c, CSV_Extended);
    return lv ? lv->V.textended : 0;
  }
  const TNumNode& i = c.nodes[n.a];
  if (i.code == kConstI) return static_cast<long double>(i.i);
  TIfVariant* lv = LoadOf<D>(i, c, CSV_SInt32);
  return lv ? static_cast<long double>(lv->V.ts32) : 0;
}

inline long double ApplyX(TNumCode code, long double l, long double r, TNumRun& c) {
  switch (code) {
    case kAddX: return l + r;
    case kSubX: return l - r;
    case kMulX: return l * r;
    default:
      if (r == 0) {
        c.fail = true;
        return 0;
      }
      return l / r;
  }
}

template <bool D>
long double EvalX(int16_t at, TNumRun& c) {
  const TNumNode& n = c.nodes[at];
  switch (n.code) {
    case kLoadX:
    case kConstX:
      return ReadLeafX<D>(n, c);
    case kIToX:
      return static_cast<long double>(EvalI<D>(n.a, c));
    case kNegX:
      return -EvalX<D>(n.a, c);
    case kAddX:
    case kSubX:
    case kMulX:
    case kDivX: {
      const TNumNode& l = c.nodes[n.a];
      const TNumNode& r = c.nodes[n.b];
      if (LeafX(r, c)) {
        if (LeafX(l, c)) return ApplyX(n.code, ReadLeafX<D>(l, c), ReadLeafX<D>(r, c), c);
        const long double lv = EvalX<D>(n.a, c);
        return ApplyX(n.code, lv, ReadLeafX<D>(r, c), c);
      }
      const long double rv = EvalX<D>(n.b, c);
      if (LeafX(l, c)) return ApplyX(n.code, ReadLeafX<D>(l, c), rv, c);
      return ApplyX(n.code, EvalX<D>(n.a, c), rv, c);
    }
    default:
      c.fail = true;
      return 0;
  }
}

// Operands of LONGINT operators read in place when they are literals or variables.
template <bool D>
[[gnu::always_inline]] inline int32_t OperandI(int16_t at, TNumRun& c) {
  const TNumNode& n = c.nodes[at];
  if (n.code == kConstI) return n.i;
  if (n.code == kLoadI) {
    TIfVariant* lv = LoadOf<D>(n, c, CSV_SInt32);
    return lv ? lv->V.ts32 : 0;
  }
  return EvalI<D>(at, c);
}

template <bool D>
int32_t EvalI(int16_t at, TNumRun& c) {
  const TNumNode& n = c.nodes[at];
  switch (n.code) {
    case kConstI:
      return n.i;
    case kLoadI: {
      TIfVariant* lv = LoadOf<D>(n, c, CSV_SInt32);
      return lv ? lv->V.ts32 : 0;
    }
    case kNegI:
      return static_cast<int32_t>(0u - static_cast<uint32_t>(OperandI<D>(n.a, c)));
    case kAddI:
    case kSubI:
    case kMulI: {
      // LONGINT arithmetic wraps at 32 bits.
      const auto l = static_cast<uint32_t>(OperandI<D>(n.a, c));
      const auto r = static_cast<uint32_t>(OperandI<D>(n.b, c));
      return static_cast<int32_t>(n.code == kAddI ? l + r : n.code == kSubI ? l - r : l * r);
    }
    case kDivI:
    case kModI: {
      const int64_t l = OperandI<D>(n.a, c);
      const int64_t r = OperandI<D>(n.b, c);
      if (r == 0) {
        c.fail = true;
        return 0;
      }
      return static_cast<int32_t>(static_cast<uint32_t>(n.code == kDivI ? l / r : l % r));
    }
    case kCmpI: {
      const int64_t l = OperandI<D>(n.a, c);
      const int64_t r = OperandI<D>(n.b, c);
      return ComparisonHolds(ThreeWay<int64_t>(l, r), n.cmp) ? 1 : 0;
    }
    case kCmpX: {
      const long double l = EvalX<D>(n.a, c);
      const long double r = EvalX<D>(n.b, c);
      return ComparisonHolds(ThreeWay(l, r), n.cmp) ? 1 : 0;
    }
    case kCallI:
      if constexpr (D) {
        TResolvedCall& k = c.calls[n.slot];
        for (size_t j = 0; j < k.n; ++j)
          if (k.node[j] >= 0) k.argv[j]->V.ts32 = EvalI<D>(k.node[j], c);
        // A fresh result value each time, as the call's own slot is.
        TIfVariant* r = k.res.get();
        std::memset(&r->V, 0, sizeof r->V);
        k.fn(*c.engine, k.argv, r);
        return r->V.ts32;
      }
      c.fail = true;
      return 0;
    default:
      c.fail = true;
      return 0;
  }
}

// Runs `p` and stores its value; false, with nothing changed, where EvalNumeric would not take
// the assignment (another kind met, a division by zero, the for variable as the target).
inline bool RunNumeric(const TNumProgram& p, TIfList* locals, TIfList* variables) {
  TIfVariant* v = SlotValue(p.targetLocal ? locals : variables, p.targetSlot);
  if (!v || (v->Flags & 1)) return false;
  TIfVariant* target = GetVarLink(v);
  if (!target || (target->Flags & 1) || !target->VType || target->VType->Kind != p.targetKind) return false;
  TNumRun c{p.nodes.data(), locals, variables};
  if (p.targetKind == CSV_Extended) {
    const long double x = EvalX<false>(p.root, c);
    if (c.fail) return false;
    target->V.textended = x;
  } else {
    const int32_t i = EvalI<false>(p.root, c);
    if (c.fail) return false;
    if (p.targetKind == CSV_SInt32)
      target->V.ts32 = i;
    else
      target->V.tbool = static_cast<uint8_t>(i);
  }
  return true;
}

}  // namespace

int TIfPasScript::RunCompiledBlock(TIfList* withList, TIfList* locals, int kind) {
  if (!CompiledStatements || (kind != kBlock && kind != kRepeat && kind != kSingle)) return -1;
  if (withList && withList->Count() != 0) return -1;
  const int32_t start = Parser.CurrentIndex();
  if (start < 0 || !Types) return -1;
  const size_t count = Parser.Tokens().size();
  TBlockStore* st = blocks_.get();
  if (!st || st->generation != Parser.Generation() || st->at.size() != count) {
    if (!st) {
      blocks_.reset(new TBlockStore());
      st = blocks_.get();
    }
    for (auto& b : st->at) st->Retire(b);
    st->at.clear();
    st->at.resize(count);
    st->tries.assign(count, 0);
    st->never.assign(count, false);
    st->generation = Parser.Generation();
    st->compiledOwner = nullptr;
  }
  if (st->running == 0 && !st->retired.empty()) st->retired.clear();
  const auto i = static_cast<size_t>(start);
  if (i >= count || st->never[i]) return -1;
  TRunningList runningList(st->running);
  TBlock* b = st->at[i].get();
  if (b && b->kind != kind) return -1;
  const TTablesStamp now = StampOf(Types, Variables, Procedures, locals);
  if (!b || !b->stampValid || !(b->stamp == now) || st->compiledOwner != compiled_.get()) {
    bool holds = b && st->compiledOwner == compiled_.get();
    for (size_t k = 0; holds && b && k < b->entries.size(); ++k)
      holds = !b->entries[k].assignment || CompiledAssignmentHolds(b->entries[k].assignment, withList, locals);
    if (!holds) {
      if (st->tries[i] >= kMaxBlockTries) {
        st->never[i] = true;
        st->Retire(st->at[i]);
        return -1;
      }
      ++st->tries[i];
      // Read the list as RunBlockLoop would read it from here.
      auto made = std::make_unique<TBlock>();
      made->kind = kind;
      int32_t p = start;
      while (true) {
        const TIfPasToken t = p < 0 ? CSTI_EOF : Parser.Tokens()[static_cast<size_t>(p)].Kind;
        bool returns = false, stop = true;
        switch (t) {
          case CSTII_break:
          case CSTII_Continue:
            returns = true;
            break;
          case CSTI_SemiColon:
            if (kind == kSingle) {
              returns = true;
            } else {
              p = NextIndex(p, count);
              stop = false;
            }
            break;
          case CSTII_end:
            if (kind == kBlock) {
              p = NextIndex(p, count);
              returns = true;
            } else {
              returns = kind == kSingle;
            }
            break;
          case CSTII_until:
            returns = kind == kRepeat;
            break;
          case CSTII_else:
            returns = kind == kSingle;
            break;
          case CSTI_Identifier: {
            if (made->entries.size() >= kMaxEntries) break;
            Parser.SetCurrentIndex(p);
            void* a = FindCompiledAssignment(withList, locals);
            Parser.SetCurrentIndex(start);
            int32_t compiledEnd = -1;
            bool compiledCallsNothing = false;
            if (a) CompiledAssignmentInfo(a, compiledEnd, compiledCallsNothing);
            if (!a || compiledEnd < 0) {
              // A statement naming a member (an object statement, or one with an object
              // expression) stays in the list, run from the tokens as RunBlockLoop runs it.
              const int32_t end = ObjectPaths ? MemberStatementEnd(Parser.Tokens(), p) : -1;
              if (end < 0) break;
              TStmtEntry e;
              e.idx = p;
              e.end = end;
              made->entries.push_back(e);
              made->fromTokens = true;
              p = end;
              stop = false;
              break;
            }
            TStmtEntry e;
            e.idx = p;
            e.assignment = a;
            e.end = compiledEnd;
            e.callsNothing = compiledCallsNothing;
            if (TNumericAssignment form; CompiledAssignmentNumeric(a, form))
              e.numeric = BuildNumeric(form, locals, Variables);
            if (!e.numeric && ObjectPaths) {
              e.member = CompileMemberAssignment(p, locals);
              if (e.member && MemberAssignmentEnd(*e.member) != e.end) e.member.reset();
            }
            made->entries.push_back(e);
            p = e.end;
            stop = false;
            break;
          }
          default:
            break;  // errors and the other statements: the token reading
        }
        if (stop) {
          made->tailIdx = p;
          made->tailReturns = returns;
          break;
        }
      }
      Parser.SetCurrentIndex(start);
      if (made->entries.empty()) {
        st->never[i] = true;
        st->Retire(st->at[i]);
        return -1;
      }
      st->Retire(st->at[i]);
      st->at[i] = std::move(made);
      b = st->at[i].get();
      st->compiledOwner = compiled_.get();
    }
    b->stamp = now;
    b->stampValid = true;
  }

  bool recheck = false;  // something since the last check may have changed the tables
  for (const TStmtEntry& e : b->entries) {
    Parser.SetCurrentIndex(e.idx);
    if (!ReleaseRetired()) return 0;
    if (OnRunLine) {
      const uint32_t quiet = RunLineQuiet.load(std::memory_order_relaxed);
      if (quiet != 0 && Error.ErrorCode == 0 && Error.ErrorPosition == -1 && Error.ErrorParam.empty() &&
          Error.ErrorModule.empty()) {
        RunLineQuiet.store(quiet - 1, std::memory_order_relaxed);
      } else {
        if (ExecRunLine()) return 0;
        recheck = true;
      }
    }
    if (recheck) {
      recheck = false;
      if (!(b->stamp == StampOf(Types, Variables, Procedures, locals))) {
        // The tables moved: this statement and the rest as the tokens read them.
        b->stampValid = false;
        if (!AssignmentAfterHook(withList, locals)) return 0;
        return RunBlockLoop(withList, locals, kind) ? 1 : 0;
      }
    }
    if (!e.assignment) {
      // From the tokens, as RunBlockLoop runs it after the hook (the object statement's own
      // reading first, as AssignmentAfterHook tries it); it may call anything.
      bool calledNothing = false;
      if (const int object = RunListedObjectStatement(withList, locals, calledNothing); object == 0 ||
          (object < 0 && !AssignmentAfterHook(withList, locals)))
        return 0;
      recheck = !calledNothing;
      if (Parser.CurrentIndex() != e.end) return RunBlockLoop(withList, locals, kind) ? 1 : 0;
      continue;
    }
    if (e.numeric && Error.ErrorCode == 0 && Depth >= 1 && Depth < MaxDepth - 3 && stackBase_) {
      // Where the compiled assignment would take its numeric path without nearing a limit
      // of nesting or stack: the same operations on the same kinds, typed once.
      char here;
      if ((!stackLimit_ || &here >= stackLimit_ + 131072) && RunNumeric(*e.numeric, locals, Variables)) {
        Parser.SetCurrentIndex(e.end);
        continue;
      }
    }
    if (e.member) {
      const int m = RunMemberAssignment(*e.member, locals);
      if (m == 0) return 0;
      if (m > 0) {
        recheck = true;  // it called a method
        if (Parser.CurrentIndex() != e.end) return RunBlockLoop(withList, locals, kind) ? 1 : 0;
        continue;
      }
    }
    const int r = RunPreparedAssignment(e.assignment, withList, locals);
    if (r == 0) return 0;
    if (r < 0) {
      // Not for the compiled form this time (the for variable, a property): the tokens.
      if (!AssignmentAfterHook(withList, locals)) return 0;
      recheck = true;
    } else if (!e.callsNothing) {
      recheck = true;
    }
    if (Parser.CurrentIndex() != e.end) return RunBlockLoop(withList, locals, kind) ? 1 : 0;
  }
  Parser.SetCurrentIndex(b->tailIdx);
  if (b->tailReturns) return 1;
  return RunBlockLoop(withList, locals, kind) ? 1 : 0;
}

namespace {

// A divisor that is a nonzero literal: the operation cannot fail, so a pass of resolved
// assignments never has to stop between two statements.
bool CannotFail(const TNumProgram& p) {
  for (const TCallPlan& c : p.calls)
    if (!DirectFunctionCannotFail(c.fn)) return false;
  for (const TNumNode& n : p.nodes) {
    if (n.code != kDivI && n.code != kModI && n.code != kDivX) continue;
    const TNumNode& d = p.nodes[static_cast<size_t>(n.b)];
    if (n.code == kDivX) {
      const bool constant = d.code == kConstX || (d.code == kIToX && p.nodes[static_cast<size_t>(d.a)].code == kConstI);
      const long double v = d.code == kConstX ? d.x : d.code == kIToX ? p.nodes[static_cast<size_t>(d.a)].i : 0;
      if (!constant || v == 0) return false;
    } else if (d.code != kConstI || d.i == 0) {
      return false;
    }
  }
  return true;
}

struct TResolvedScriptCall;

struct TResolvedAssignment {
  std::vector<TNumNode> nodes;
  int16_t root = -1;
  uint16_t targetKind = 0;
  TIfVariant* target = nullptr;
  uint8_t form = 0;  // 0 numbers, 1 a string grown by a literal, 2 a string given a call's value
  std::string* text = nullptr;  // forms 1 and 2: the target string
  std::string literal;
  std::vector<TResolvedCall> calls;
  std::unique_ptr<TResolvedScriptCall> call;  // instead of the above: `target := F(arguments)`
};

// A call of `plan` made ready for passes; false when an argument's kind is not the one planned.
bool ResolveCall(const TCallPlan& plan, TIfList* locals, TIfList* variables, TResolvedCall& out) {
  if (!DirectFunctionCannotFail(plan.fn) || plan.args.size() > kMaxRegisters) return false;
  out.fn = plan.fn;
  out.kept.clear();
  out.n = plan.args.size();
  out.res.reset(CreateCajVariant(plan.resultType));
  if (!out.res->VType || out.res->VType->Kind != plan.resultType->Kind) return false;
  for (size_t j = 0; j < out.n; ++j) {
    const TCallPlan::Arg& a = plan.args[j];
    out.node[j] = -1;
    if (a.kind == 1) {
      TIfVariant* lv = GetVarLink(SlotValue(a.local ? locals : variables, a.slot));
      if (!lv || !lv->VType || lv->VType->Kind != CSV_String) return false;
      out.argv[j] = lv;
      continue;
    }
    TValue v(CreateCajVariant(a.type));
    if (!v->VType || v->VType->Kind != (a.kind == 0 ? CSV_String : CSV_SInt32)) return false;
    if (a.kind == 0)
      v->Str = a.text;
    else
      out.node[j] = a.node;
    out.argv[j] = v.get();
    out.kept.push_back(std::move(v));
  }
  return true;
}

// The string variable an assignment of a string form writes: not the for variable (nor
// anything marked so), a plain string.
TIfVariant* StringTarget(TIfList* list, uint32_t slot) {
  TIfVariant* v = SlotValue(list, slot);
  if (!v || (v->Flags & 1)) return nullptr;
  TIfVariant* target = GetVarLink(v);
  if (!target || (target->Flags & 1) || !target->VType || target->VType->Kind != CSV_String) return nullptr;
  return target;
}

// A lone direct call of a string result as a program: its arguments' nodes and the call.
std::shared_ptr<TNumProgram> BuildStringCall(const TDirectCallForm& f, TIfList* locals, TIfList* variables) {
  auto prog = std::make_shared<TNumProgram>();
  if (!PlanCall(prog.get(), f, locals, variables, CSV_String)) return nullptr;
  prog->targetKind = CSV_String;
  return prog;
}

// A call of a script function in its kept frame: the arguments worked out into the parameters'
// values, the result and the body's own variables fresh, the body's assignments, the result
// stored into the target.
struct TResolvedScriptCall {
  std::vector<TResolvedAssignment> args;
  std::vector<TResolvedAssignment> body;
  std::vector<TIfVariant*> fresh;   // the result and the body's variables
  std::vector<TIfVariant*> frame;   // every value of the frame, fresh again after the passes
  TIfVariant* result = nullptr;
  TIfVariant* target = nullptr;
  uint16_t kind = 0;  // the result's and the target's
  TCallAssignment form;  // as the call site last described it
  const void* handle = nullptr;  // the assignment the argument programs were made for
  std::vector<std::shared_ptr<TNumProgram>> argPrograms;
};

// The resolved passes of a loop body, kept with its list and resolved again at every entry.
struct TPassPlan {
  std::vector<TResolvedAssignment> run;
};

[[gnu::always_inline]] inline void ApplyResolved(TResolvedAssignment& r, TIfList* locals, TIfList* variables,
                                                 TIfPasScript* engine) {
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine};
  if (r.form == 1) {
    if (r.literal.size() == 1)
      r.text->push_back(r.literal[0]);
    else
      r.text->append(r.literal);
    return;
  }
  if (r.form == 2) {
    TResolvedCall& k = r.calls[0];
    for (size_t j = 0; j < k.n; ++j)
      if (k.node[j] >= 0) k.argv[j]->V.ts32 = EvalI<true>(k.node[j], c);
    // The call's value made in a fresh result and moved into the target.
    TIfVariant* res = k.res.get();
    res->Str.clear();
    k.fn(*engine, k.argv, res);
    r.text->swap(res->Str);
    return;
  }
  if (r.targetKind == CSV_Extended) {
    const long double x = EvalX<true>(r.root, c);
    r.target->V.textended = x;
  } else {
    const int32_t i = EvalI<true>(r.root, c);
    if (r.targetKind == CSV_SInt32)
      r.target->V.ts32 = i;
    else
      r.target->V.tbool = static_cast<uint8_t>(i);
  }
}

inline void RunResolvedCall(TResolvedScriptCall& call, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  for (TResolvedAssignment& a : call.args) ApplyResolved(a, locals, variables, engine);
  for (TIfVariant* v : call.fresh) std::memset(&v->V, 0, sizeof v->V);
  for (TResolvedAssignment& a : call.body) ApplyResolved(a, locals, variables, engine);
  if (call.kind == CSV_SInt32)
    call.target->V.ts32 = call.result->V.ts32;
  else
    call.target->V.textended = call.result->V.textended;
}

}  // namespace

// A pass runs the body's resolved number assignments in order; an assignment `v := F(...)` of
// a script function whose body is itself such a list runs as the compiled call would: the
// arguments into the frame its call site keeps, the result and the body's variables fresh,
// the body, the result into v.
int64_t TIfPasScript::RunCompiledForPasses(TIfList* withList, TIfList* locals, TIfVariant* var, int64_t counter,
                                           int64_t left, bool down, int32_t body) {
  if (!CompiledStatements || left <= 0 || (withList && withList->Count() != 0) || !var->VType ||
      var->VType->Kind != CSV_SInt32 || body < 0 || !Types)
    return -1;
  const size_t count = Parser.Tokens().size();
  if (static_cast<size_t>(body) >= count) return -1;
  // RunBegin at the body: a begin block from the next token, or one statement here.
  const TIfPasToken first = Parser.Tokens()[static_cast<size_t>(body)].Kind;
  int kind = kSingle;
  int32_t start = body;
  if (first == CSTII_begin) {
    kind = kBlock;
    start = NextIndex(body, count);
  } else if (first != CSTI_Identifier) {
    return -1;
  }
  if (start < 0) return -1;
  TBlockStore* st = blocks_.get();
  if (!st || st->generation != Parser.Generation() || st->at.size() != count) return 0;
  const auto si = static_cast<size_t>(start);
  if (st->never[si]) return -1;
  TBlock* b = st->at[si].get();
  if (!b || b->kind != kind || !b->stampValid || st->compiledOwner != compiled_.get() ||
      !(b->stamp == StampOf(Types, Variables, Procedures, locals)))
    return 0;
  if (!b->tailReturns || b->tailIdx < 0 || b->fromTokens) return -1;
  const TIfPasToken tail = Parser.Tokens()[static_cast<size_t>(b->tailIdx)].Kind;
  if (tail == CSTII_break || tail == CSTII_Continue) return -1;
  // The nesting RunBegin and the list would count, with the margins the list's numeric path keeps.
  {
    const int32_t d = Depth + 1;
    char here;
    if (d <= 1 || d >= MaxDepth - 3 || !stackBase_ || (stackLimit_ && &here < stackLimit_ + 131072 + 16384))
      return 0;
  }
  if (Error.ErrorCode != 0) return 0;
  const size_t statements = b->entries.size();
  if (OnRunLine && RunLineQuiet.load(std::memory_order_relaxed) < statements + 1) return 0;

  // A program resolved against `lcl`, its value stored into `into` when given, else into its
  // own target. `r` is rewritten in place: a plan kept from the loop's last passes is resolved
  // again without making anything new.
  bool directCalls = false;
  const auto resolve = [&](const TNumProgram& p, TIfList* lcl, TIfVariant* into, TResolvedAssignment& r) {
    if (!CannotFail(p)) return false;
    r.call.reset();
    r.form = 0;
    r.text = nullptr;
    TIfVariant* target = into;
    if (!target) {
      TIfVariant* v = SlotValue(p.targetLocal ? lcl : Variables, p.targetSlot);
      if (!v || (v->Flags & 1)) return false;
      target = GetVarLink(v);
      if (!target || (target->Flags & 1) || !target->VType || target->VType->Kind != p.targetKind) return false;
    }
    r.nodes.assign(p.nodes.begin(), p.nodes.end());
    r.root = p.root;
    r.targetKind = p.targetKind;
    r.target = target;
    r.calls.resize(p.calls.size());
    for (size_t k = 0; k < p.calls.size(); ++k)
      if (!ResolveCall(p.calls[k], lcl, Variables, r.calls[k])) return false;
    directCalls = directCalls || !p.calls.empty();
    for (TNumNode& n : r.nodes) {
      if (n.code != kLoadI && n.code != kLoadX) continue;
      TIfVariant* lv = GetVarLink(SlotValue(n.local ? lcl : Variables, n.slot));
      if (!lv || !lv->VType || lv->VType->Kind != (n.code == kLoadI ? CSV_SInt32 : CSV_Extended)) return false;
      n.direct = lv;
    }
    return true;
  };
  if (!b->plan) b->plan = std::make_shared<TPassPlan>();
  TPassPlan& plan = *b->plan;
  std::vector<TResolvedAssignment>& run = plan.run;
  run.resize(b->entries.size());
  uint32_t hooks = 1;  // the iteration's own
  bool scriptCalls = false;
  for (size_t ei = 0; ei < b->entries.size(); ++ei) {
    const TStmtEntry& e = b->entries[ei];
    if (!e.assignment) return -1;  // read from the tokens
    TResolvedAssignment& r = run[ei];
    ++hooks;
    if (!e.numeric && !e.passTried) {
      // Statements the list runs one by one that passes can still take: strings grown by a
      // literal or given a direct call's value, numbers with direct calls among them.
      e.passTried = true;
      TStringAssignment sa;
      TNumericAssignment na;
      if (CompiledAssignmentString(e.assignment, sa) &&
          (sa.append || (e.passNumeric = BuildStringCall(sa.call, locals, Variables)))) {
        e.passString = std::make_shared<TStringAssignment>(std::move(sa));
      } else if (CompiledAssignmentPassNumeric(e.assignment, na)) {
        e.passNumeric = BuildNumeric(na, locals, Variables);
      }
    }
    if (e.numeric) {
      if (!resolve(*e.numeric, locals, nullptr, r)) return -1;
      continue;
    }
    if (e.passString) {
      const TStringAssignment& sa = *e.passString;
      TIfVariant* target = StringTarget(sa.targetLocal ? locals : Variables, sa.targetSlot);
      if (!target) return -1;
      if (sa.append) {
        // Grown in place only where the variable read is the target itself.
        if (GetVarLink(SlotValue(sa.sourceLocal ? locals : Variables, sa.sourceSlot)) != target) return -1;
        r.call.reset();
        r.calls.clear();
        r.form = 1;
        r.text = &target->Str;
        r.literal = sa.literal;
        continue;
      }
      if (!e.passNumeric || !resolve(*e.passNumeric, locals, target, r)) return -1;
      r.form = 2;
      r.text = &target->Str;
      continue;
    }
    if (e.passNumeric) {
      if (!resolve(*e.passNumeric, locals, nullptr, r)) return -1;
      continue;
    }
    // `v := F(arguments)`: the call as RunCompiledCall makes it in the frame its call site keeps.
    r.form = 0;
    r.calls.clear();
    if (!r.call) r.call = std::make_unique<TResolvedScriptCall>();
    TResolvedScriptCall& call = *r.call;
    TCallAssignment& form = call.form;
    if (const int got = CompiledCallAssignment(e.assignment, form); got <= 0) return got;
    call.kind = form.result->VType->Kind;
    TIfVariant* v = SlotValue(form.targetLocal ? locals : Variables, form.targetSlot);
    if (!v || (v->Flags & 1)) return -1;
    call.target = GetVarLink(v);
    if (!call.target || (call.target->Flags & 1) || !call.target->VType || call.target->VType->Kind != call.kind)
      return -1;
    // The arguments' programs depend on the call site alone; the kinds they were made for are
    // checked again as they are resolved.
    if (call.handle != e.assignment || call.argPrograms.size() != form.args.size()) {
      call.handle = nullptr;
      call.argPrograms.clear();
      for (size_t k = 0; k < form.args.size(); ++k) {
        auto prog = BuildNumeric(form.args[k], locals, Variables, form.params[k]->VType->Kind);
        if (!prog) return -1;
        call.argPrograms.push_back(std::move(prog));
      }
      call.handle = e.assignment;
    }
    call.args.resize(form.args.size());
    for (size_t k = 0; k < form.args.size(); ++k)
      if (call.argPrograms[k]->targetKind != form.params[k]->VType->Kind ||
          !resolve(*call.argPrograms[k], locals, form.params[k], call.args[k])) {
        call.handle = nullptr;  // made again for the kinds of the next loop
        return -1;
      }
    // The body: a begin block compiled into number assignments for this very frame.
    const int32_t bodyStart = NextIndex(form.bodyIdx, count);
    if (bodyStart < 0 || st->never[static_cast<size_t>(bodyStart)]) return -1;
    const TBlock* body = st->at[static_cast<size_t>(bodyStart)].get();
    if (!body || body->kind != kBlock || !body->stampValid) return 0;
    if (!(body->stamp == StampOf(Types, Variables, Procedures, form.frame))) {
      // Last run in another frame (another call site's): its names as RunCompiledBlock checks
      // them before it runs the list there.
      for (const TStmtEntry& be : body->entries) {
        if (!be.assignment) return -1;
        if (!CompiledAssignmentHolds(be.assignment, nullptr, form.frame)) return 0;
      }
    }
    if (!body->tailReturns || body->tailIdx <= 0 ||
        Parser.Tokens()[static_cast<size_t>(body->tailIdx - 1)].Kind != CSTII_end)
      return -1;
    call.body.resize(body->entries.size());
    for (size_t bi = 0; bi < body->entries.size(); ++bi) {
      ++hooks;
      const TStmtEntry& be = body->entries[bi];
      if (!be.numeric || !resolve(*be.numeric, form.frame, nullptr, call.body[bi])) return -1;
    }
    call.fresh.assign(form.bodyLocals.begin(), form.bodyLocals.end());
    call.fresh.push_back(form.result);
    call.frame.assign(call.fresh.begin(), call.fresh.end());
    call.frame.insert(call.frame.end(), form.params.begin(), form.params.end());
    call.result = form.result;
    scriptCalls = true;
  }
  // A call nests a few levels deeper than an assignment (the designator, the expression, the
  // operand, the body's block): kept well away from the limit.
  if (scriptCalls && Depth + 16 >= MaxDepth) return 0;

  // A direct call clears the error record as the call leaves it: passes with such calls start
  // on a clear one only.
  if (directCalls && (Error.ErrorPosition != -1 || !Error.ErrorParam.empty() || !Error.ErrorModule.empty()))
    return 0;

  // Strings grown by a literal at every pass stay within the string limit: the passes stop
  // short of it, and the general path reports the pass that would cross it.
  {
    size_t grow = 0, longest = 0;
    for (const TResolvedAssignment& r : run)
      if (r.form == 1 && !r.call && r.text) {
        grow += r.literal.size();
        longest = std::max(longest, r.text->size());
      }
    if (grow != 0) {
      const auto limit = static_cast<size_t>(std::max(MaxStringLength, 0));
      const int64_t fit = longest >= limit ? 0 : static_cast<int64_t>((limit - longest) / grow);
      if (fit <= 0) return 0;
      left = std::min(left, fit);
    }
  }
  // Every pass calls the hook once for the iteration and once before each statement; a pass
  // runs here only when all of those calls are answered by the quiet countdown.
  const uint32_t need = hooks;
  int64_t done = 0;
  // The countdown is taken for a few passes at a time (nothing in them touches the error record
  // or the hook's state), so a stop request is still seen within a few microseconds.
  constexpr int64_t kPassesPerCheck = 64;
  while (done < left) {
    int64_t batch = std::min<int64_t>(left - done, kPassesPerCheck);
    if (OnRunLine) {
      const uint32_t quiet = RunLineQuiet.load(std::memory_order_relaxed);
      if (quiet < need || Error.ErrorCode != 0 || Error.ErrorPosition != -1 || !Error.ErrorParam.empty() ||
          !Error.ErrorModule.empty())
        break;
      batch = std::min<int64_t>(batch, quiet / need);
      RunLineQuiet.store(quiet - static_cast<uint32_t>(batch) * need, std::memory_order_relaxed);
    }
    for (int64_t k = 0; k < batch; ++k) {
      var->V.ts32 = static_cast<int32_t>(counter);
      for (TResolvedAssignment& r : run) {
        if (r.call)
          RunResolvedCall(*r.call, locals, Variables, this);
        else
          ApplyResolved(r, locals, Variables, this);
      }
      counter += down ? -1 : 1;
    }
    done += batch;
  }
  // The kept frames as a finished call leaves them: every value fresh.
  for (TResolvedAssignment& r : run)
    if (r.call)
      for (TIfVariant* v : r.call->frame) std::memset(&v->V, 0, sizeof v->V);
  Parser.SetCurrentIndex(body);
  return done;
}

}  // namespace script
