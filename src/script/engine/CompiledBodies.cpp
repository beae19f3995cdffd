// Method bodies compiled whole. A method runs its body under a with list of one entry, its
// SELF, so none of its statements reaches the compiled statement lists, and every call read
// its tokens statement by statement again. Here a method's body is read once, for the class of
// the instance it runs on, into a tree that follows the token reading step by step: the same
// nesting levels entered at the same tokens, the same hook calls at the same positions, the
// same skips over the parts not taken. What it compiles are blocks, if, while and for
// statements and the assignments and conditions of LONGINT operations on SELF's fields, the
// parameters, RESULT, the body's own variables and the globals; every other statement runs
// from its tokens where it stands, and a compiled piece whose values are not what it was
// compiled for (another kind, a freed SELF, a division by zero) runs from its tokens too,
// before it has changed anything. Whatever follows a part run from the tokens is read from
// where the parser stands, as the token reading reads it.
//
// The same reading serves two neighbours: a method's value arguments of LONGINT operations
// (CalcArgument), and assignments in compiled statement lists of LONGINT operations with one
// object function among the operands (CompileMemberAssignment), where nothing after the call
// can fail, so that the call is the only step that can end the statement.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/ExpressionTokens.h"
#include "script/engine/OperandRun.h"
#include "script/engine/Operators.h"

namespace script {

namespace {

// RunBegin's kinds of statement list (Statements.cpp).
constexpr int kBlock = 0;
constexpr int kSingle = 3;

constexpr size_t kMaxNodes = 64;
constexpr size_t kMaxStatements = 512;
constexpr int kMaxNesting = 32;
constexpr uint8_t kMaxTries = 3;
constexpr uint8_t kMaxBodyTries = 8;  // a method's forms for a few classes, each read again a few times
// Room on the machine stack a compiled body keeps: its own levels skip the stack checks the
// token reading makes inside expressions and names, which cannot fail this far from the end.
constexpr ptrdiff_t kStackMargin = 262144;

// kMember: Obj.Function(arguments) from token i to token slot, a LONGINT (assignments outside
// any with statement only). kSelfFn (straight sites only): a LONGINT function of SELF's called
// by its bare name, the expression's calls[i]. kRead: a variable's value taken where the step
// stands (laid out steps only), for an operand read before a call that may change it.
// kLoadB: a BOOLEAN variable's value (1 or 0), only as a whole if or while condition.
enum TBodyCode : uint8_t { kConst, kLoad, kNeg, kAdd, kSub, kMul, kDiv, kMod, kCmp, kMember, kSelfFn, kRead, kLoadB };
// kCaller: a variable of the calling statement's own (a straight call's arguments). kSecond,
// kThird, kFourth: a field of that object of a with list of several (RunNestedWithLoopPasses;
// such a form is only ever laid out as straight steps, never run as a tree). kInner: a
// parameter of a method a straight body calls by its bare name, in the frame the site keeps for
// that call (the slot's high half the frame, the low half the variable).
enum TWhere : uint8_t { kField, kLocal, kGlobal, kCaller, kSecond, kInner, kThird, kFourth };
// The most objects a with list of the loop passes names (RunNestedWithLoopPasses).
constexpr int kMostWithObjects = 4;

struct TBodyNode {
  TBodyCode code = kConst;
  TWhere where = kField;
  TPerformType cmp = PtEqual;
  int16_t a = -1, b = -1;
  uint32_t slot = 0;
  int32_t i = 0;
};

struct TBodyList;
struct TBodyExpr;

// A function of SELF's an expression of a straight body calls by its bare name: its value
// arguments in the caller's names, its body read in the frame `frame` of the site's inner
// frames (SELF, the parameters, then RESULT at `resultSlot`, then its own variables). A var
// parameter's bit in `byRef`: its argument is the caller's variable it names (one kLoad).
struct TSelfFn {
  uint32_t frame = 0;
  uint32_t resultSlot = 0;
  uint8_t byRef = 0;
  std::vector<std::shared_ptr<TBodyExpr>> args;
  std::shared_ptr<TBodyList> body;
};

// An expression of LONGINT operations as calc reads it from startIdx up to its stop token:
// its value a LONGINT ('I') or a comparison's BOOLEAN ('B').
struct TBodyExpr {
  std::vector<TBodyNode> nodes;
  int16_t root = -1;
  char type = 'I';
  int32_t startIdx = 0;
  int32_t endIdx = 0;
  std::vector<std::shared_ptr<const TSelfFn>> calls;  // kSelfFn's
};

// How RunBegin(skip) steps over a part at its first token: the hook positions SkipOne calls
// on the way and where it leaves the parser.
struct TSkip {
  int32_t idx = 0;
  int32_t end = 0;
  std::vector<int32_t> hooks;
};

struct TBodyStmt {
  enum Kind : uint8_t { kAssign, kIf, kWhile, kFor, kBlockStmt, kTokens, kSelfCall };
  Kind kind = kTokens;
  int32_t idx = 0;  // the statement's first token
  int32_t end = 0;  // where the parser stands after it
  // kAssign: the target and the expression (nil: the tokens).
  TWhere where = kField;
  uint32_t slot = 0;
  uint16_t targetKind = CSV_SInt32;
  std::unique_ptr<TBodyExpr> expr;
  // kIf and kWhile: the condition (nil: calc at condIdx), the part run and what skips it;
  // kIf's else part (elseIdx -1 without one). kBlockStmt: `part` is the block.
  int32_t condIdx = 0;
  std::unique_ptr<TBodyExpr> cond;
  std::unique_ptr<TBodyList> part;
  TSkip partSkip;
  int32_t elseIdx = -1;
  std::unique_ptr<TBodyList> elsePart;
  TSkip elseSkip;
  // kFor: the variable (where, slot), the start (expr, from condIdx) and the end (cond, from
  // toIdx) expressions, nil where calc reads them; the part is the loop's body.
  int32_t toIdx = 0;
  // kSelfCall (straight sites only): a method of SELF's called by its bare name, its value
  // arguments in the caller's names, `part` the method's body read in the frame `slot` of the
  // site's inner frames; a var parameter's bit in `byRef` (as TSelfFn's).
  std::vector<std::unique_ptr<TBodyExpr>> args;
  uint8_t byRef = 0;
  // kFor: whether its part runs as whole passes of steps (TBodyRunner::LoopPasses), read at the
  // loop's first run: 0 not read yet, 1 never, 2 the steps the form keeps at passAt.
  mutable uint8_t passState = 0;
  mutable int16_t passAt = -1;
};

// One RunBegin: entered at enterIdx, its statements, and where the list ends (tailIdx; with
// tailReturns RunBlockLoop returns there, otherwise it goes on from there).
struct TBodyList {
  int kind = kBlock;
  int32_t enterIdx = 0;
  std::vector<TBodyStmt> stmts;
  int32_t tailIdx = 0;
  bool tailReturns = true;
};

// The tables the names were resolved against.
struct TBodyStamp {
  const TTypeManager* types = nullptr;
  size_t typeNames = 0;
  uint64_t varsVersion = 0;
  uint64_t procsVersion = 0;
  uint32_t localsCount = 0;
  bool operator==(const TBodyStamp& o) const {
    return types == o.types && typeNames == o.typeNames && varsVersion == o.varsVersion &&
           procsVersion == o.procsVersion && localsCount == o.localsCount;
  }
};

TBodyStamp StampNow(const TTypeManager* types, TIfList* vars, TIfList* procs, TIfList* locals) {
  TBodyStamp s;
  s.types = types;
  s.typeNames = types ? types->ByName.size() : 0;
  s.varsVersion = vars ? vars->Version() : 0;
  s.procsVersion = procs ? procs->Version() : 0;
  s.localsCount = VM_Count(locals);
  return s;
}

bool Opens(TIfPasToken t) { return t == CSTII_begin || t == CSTII_case || t == CSTII_repeat || t == CSTII_Try; }

}  // namespace

struct TIfPasScript::TBodyForm {
  int32_t entryIdx = -1;  // the body's begin
  TTypeRec* selfType = nullptr;
  TTypeRec* instClass = nullptr;
  TBodyStamp stamp;
  TBodyList body;
  // The steps of the for loops of the body whose parts run as whole passes (TBodyStmt's passAt).
  std::vector<std::unique_ptr<TStraightSite>> loopPasses;
};

// Method calls whose whole body is straight LONGINT work (RunStraightMethod), by the token
// after the method's name: the value arguments read in the caller's names, the body read in
// the frame the site keeps, laid out as CallMethod lays out its frames (SELF, the parameters,
// RESULT), so that every name is resolved as the general path resolves it.
struct TIfPasScript::TStraightSite {
  struct Target {
    TWhere where = kField;
    uint32_t slot = 0;
    uint16_t kind = CSV_SInt32;
  };
  uint8_t state = 0;  // 0 not read yet, 1 never, 2 ready
  uint8_t tries = 0;
  const TProcedure* proc = nullptr;
  TTypeRec* instClass = nullptr;
  TTypeRec* resultType = nullptr;
  TBodyStamp stamp;  // the frame's names
  const TIfList* heldLocals = nullptr;
  uint64_t heldVersion = 0;
  std::vector<std::pair<uint32_t, std::string>> localNames;
  std::vector<std::unique_ptr<TBodyExpr>> args;
  int32_t endIdx = 0;
  int32_t levels = 0;  // the deepest RunBegin level the body enters, its own block's 1
  std::vector<Target> targets;
  TBodyList body;
  // The body as one run of steps: each expression's nodes (a step's value kept at its own
  // index), then the store, branch or jump that uses them. Variables by their index in
  // `refs`: the frame's found once, SELF's fields and the globals found at every call.
  struct Step {
    uint8_t code = 0;  // TBodyCode, or kStore, kStoreBool, kBranchIfFalse, kJump
    TPerformType cmp = PtEqual;
    // The operands: ka/kb 0 the value of step a/b, 1 the literal a/b, 2 the variable refs[a/b].
    uint8_t ka = 0, kb = 0;
    int32_t a = -1, b = -1;
    int32_t i = 0;  // a literal, a variable's index in refs, or a step to go to
    // An operation whose value an assignment stores at once: the variable (refs' index) and
    // whether it is a BOOLEAN.
    int32_t dst = -1;
    bool dstBool = false;
    // A branch (kBranchIfFalse, kCmpBranch): the hook calls the token reading makes in the
    // if statement's parts besides the nested if statements' own, where it goes on (`fallHooks`,
    // the then part run and the else part skipped) and where it jumps (the other way round).
    uint8_t fallHooks = 0, jumpHooks = 0;
  };
  struct Ref {
    TWhere where = kField;
    uint32_t slot = 0;
    uint16_t kind = CSV_SInt32;
    bool written = false;
    TIfVariant* frameValue = nullptr;  // kLocal: the frame's value itself
  };
  std::vector<Step> steps;
  std::vector<Ref> refs;
  // The hook calls the body's statements make as the token reading runs them: those at its own
  // level whichever way its if statements go (the branches add theirs), and the most any run
  // makes; `hookable` false where a branch's count does not fit its step.
  uint32_t hooksBase = 0;
  uint32_t hooksMost = 0;
  bool hookable = false;
  // refs' values as a call starts: the frame's filled in once, the others found per call
  // (`found`, their indexes in refs).
  std::vector<TIfVariant*> start;
  std::vector<uint8_t> found;
  TIfList* vars = nullptr;
  TIfVariant* self = nullptr;
  TIfVariant* result = nullptr;
  std::vector<TIfVariant*> params;
  // The frames of the methods the body calls by their bare names (kInner), one per call
  // statement: SELF and the value parameters.
  std::vector<TIfList*> inner;
  TStraightSite() = default;
  TStraightSite(const TStraightSite&) = delete;
  TStraightSite& operator=(const TStraightSite&) = delete;
  // The types may already be gone when a site is dropped (a new text): its values, which own
  // nothing, are given up without reading them.
  void DropFrame() {
    for (uint32_t i = 0; vars && i < vars->Count(); ++i)
      if (TIfVariant* v = VM_Get(vars, i)) {
        v->VType = nullptr;
        v->Link = nullptr;
      }
    if (vars) VM_Destroy(vars);
    for (TIfList* f : inner) {
      for (uint32_t i = 0; i < f->Count(); ++i)
        if (TIfVariant* v = VM_Get(f, i)) {
          v->VType = nullptr;
          v->Link = nullptr;
        }
      VM_Destroy(f);
    }
    inner.clear();
    if (result) {
      result->VType = nullptr;
      DestroyCajVariant(result);
    }
    vars = nullptr;
    self = nullptr;
    result = nullptr;
    params.clear();
  }
  ~TStraightSite() { DropFrame(); }
};

struct TIfPasScript::TBodyStore {
  // A method's forms, one per pair of SELF's declared class and the instance's class it ran
  // for (a loop may call it on objects of a few classes in turn).
  static constexpr size_t kForms = 4;
  struct Entry {
    std::unique_ptr<TBodyForm> form[kForms];
    uint8_t next = 0;
    uint8_t tries = 0;
    bool never = false;
  };
  uint64_t generation = ~0ull;
  std::unordered_map<const TProcedure*, Entry> byProc;
  // The entries found last (a loop calls a few methods in turn); map entries stay where they
  // are until the map is emptied.
  static constexpr size_t kRecent = 4;
  const TProcedure* recentProc[kRecent] = {};
  Entry* recent[kRecent] = {};
  size_t nextRecent = 0;
  // Forms replaced or dropped while a body runs (a recursion reaching the same method): kept
  // until none runs, since the outer run still reads them.
  int32_t running = 0;
  std::vector<std::unique_ptr<TBodyForm>> retired;
  void Retire(std::unique_ptr<TBodyForm>& f) {
    if (f && running > 0) retired.push_back(std::move(f));
    f.reset();
  }
  void Reset(uint64_t g) {
    for (auto& e : byProc)
      for (auto& f : e.second.form) Retire(f);
    byProc.clear();
    for (size_t i = 0; i < kRecent; ++i) {
      recentProc[i] = nullptr;
      recent[i] = nullptr;
    }
    args.clear();
    sites.clear();
    for (auto& w : withParts)
      for (auto& f : w.second.form) Retire(f);
    withParts.clear();
    withNames.clear();
    withPairs.clear();
    generation = g;
  }
  Entry* Find(const TProcedure* proc) {
    for (size_t i = 0; i < kRecent; ++i)
      if (recentProc[i] == proc && recent[i]) return recent[i];
    Entry* en = &byProc[proc];
    recentProc[nextRecent] = proc;
    recent[nextRecent] = en;
    nextRecent = (nextRecent + 1) % kRecent;
    return en;
  }

  // Value arguments of LONGINT operations as calc reads them, by the token they start at, with
  // the context their names were resolved in.
  struct Arg {
    uint8_t state = 0;  // 0 not read yet, 1 never, 2 read
    uint8_t tries = 0;
    TIfPasToken stopOn = CSTI_CloseRound;
    std::unique_ptr<TBodyExpr> expr;
    TTypeRec* withType = nullptr;
    TTypeRec* withInstClass = nullptr;
    TBodyStamp stamp;
    const TIfList* heldLocals = nullptr;
    uint64_t heldVersion = 0;
    std::vector<std::pair<uint32_t, std::string>> localNames;
  };
  std::vector<Arg> args;

  std::vector<std::unique_ptr<TStraightSite>> sites;

  // The parts of with statements on one object (RunWithBody), by the token the part starts
  // at: a form per pair of the with variable's declared class and the instance's class, with
  // the names of the local table they were read against.
  struct WithPart {
    std::unique_ptr<TBodyForm> form[kForms];
    std::vector<std::string> localNames[kForms];
    const TIfList* heldLocals = nullptr;  // the local table last found to have those names
    uint64_t heldVersion = 0;
    uint8_t next = 0;
    uint8_t tries = 0;
    bool never = false;
    // Each form's steps for whole passes of a loop around the with statement
    // (RunWithLoopPasses): 0 not read yet, 1 never, 2 ready; dropped with the form.
    std::unique_ptr<TStraightSite> passes[kForms];
    uint8_t passState[kForms] = {};
    void DropPasses(size_t k) {
      passes[k].reset();
      passState[k] = 0;
    }
  };
  std::unordered_map<int32_t, WithPart> withParts;

  // With statements on one variable, by their `with` token (RunWithStatement): where the name
  // was found, and the tables it was found in.
  struct WithName {
    bool found = false;
    bool local = false;
    uint32_t slot = 0;
    TBodyStamp stamp;
    const TIfList* heldLocals = nullptr;
    uint64_t heldVersion = 0;
  };
  std::vector<WithName> withNames;

  // Loops whose body is a with statement on two to four objects (RunNestedWithLoopPasses), by
  // the token the part starts at: its steps, for the with list's declared classes and instances'
  // classes and the tables the names were read against.
  struct WithPair {
    bool never = false;
    uint8_t tries = 0;
    int count = 0;
    TTypeRec* types[kMostWithObjects] = {};
    TTypeRec* classes[kMostWithObjects] = {};
    TBodyStamp stamp;
    std::vector<std::string> localNames;
    const TIfList* heldLocals = nullptr;
    uint64_t heldVersion = 0;
    int32_t levels = 0;
    std::unique_ptr<TStraightSite> site;
  };
  std::unordered_map<int32_t, WithPair> withPairs;
};

void TIfPasScript::TBodyStoreFree::operator()(TBodyStore* s) const { delete s; }

namespace {

template <class Target>
bool StraightList(const TBodyList& l, const std::vector<TIFToken>& toks, int32_t level, int32_t& deepest,
                  std::vector<Target>& targets);

}  // namespace

// Reading a body into its form, and running the form. A member of the engine's own so that
// it reaches the token reading's statements.
struct TIfPasScript::TBodyRunner {
  // Made at every run of a body: the arrays only reading fills are not zeroed whole (a block
  // clear costs a method call more than its size says); `others` ends at its first nil, and
  // `chain` and `otherTypes` are read only as far as chainLen and `others` go.
  TBodyRunner(TIfPasScript& engine, TIfList* with, TIfList* vars, TCreatedClass* object, TTypeRec* type,
              const std::vector<TIFToken>& toks)
      : e(engine), withList(with), locals(vars), inst(object), selfType(type), tokens(toks) {
    for (TCreatedClass*& o : others) o = nullptr;
  }
  TIfPasScript& e;
  TIfList* withList;
  TIfList* locals;
  TCreatedClass* inst;
  TTypeRec* selfType;
  const std::vector<TIFToken>& tokens;
  // Running: the names may no longer be what they were compiled to (a table moved after a
  // part run from the tokens): every compiled piece is left to the tokens from then on.
  bool stale = false;
  bool recheck = false;
  const TBodyStamp* stamp = nullptr;
  // Running: the form run, which keeps the steps of its for loops' whole passes.
  TBodyForm* form = nullptr;
  // Reading: whether an object's function may stand among the operands, and how many did.
  bool allowMembers = false;
  int members = 0;
  // And Name[Index].Function(arguments) of an array of objects among them (a member assignment
  // that whole loop passes alone take); whether one was read.
  bool allowElementMembers = false;
  bool elementMember = false;
  // Running a with statement's part: the with list's entry, whose variable the part may give
  // another object (or nil); every compiled piece checks that it still names `inst`.
  TIfVariant* withEntry = nullptr;
  TTypeRec* instClass = nullptr;
  // Reading only: the with list's further objects, whose fields are found after the first's,
  // in their order.
  TCreatedClass* others[kMostWithObjects - 1];
  TTypeRec* otherTypes[kMostWithObjects - 1];
  // Reading a straight site: the site that keeps the frames of the methods the body calls by
  // their bare names, and the methods whose bodies are being read (none is read in itself).
  TStraightSite* site = nullptr;
  static constexpr int kMaxInline = 4;
  const TProcedure* chain[kMaxInline];
  int chainLen = 0;
  // Reading a statement: its nesting and the statements left, for the bodies of the functions
  // its expressions call.
  int stmtDepth = 0;
  size_t* stmtBudget = nullptr;

  bool InstHolds() const {
    if (!withEntry) return true;
    TIfVariant* rv = GetVarLink(withEntry);
    if (!rv || rv->VType != selfType || rv->Link != inst) return false;
    return static_cast<TCreatedClass*>(rv->Link)->ClassType == instClass;
  }

  TIfPasToken Tok(int32_t i) const {
    return i >= 0 && static_cast<size_t>(i) < tokens.size() ? tokens[static_cast<size_t>(i)].Kind : CSTI_EOF;
  }
  int32_t After(int32_t i) const { return i < 0 || static_cast<size_t>(i) + 1 >= tokens.size() ? -1 : i + 1; }

  // --- reading ---

  // Where the with list's further objects take a name, first one first: 1 + the object's place
  // among them with `field` its field, -1 for a method of one (or an object without fields), 0
  // where none has it.
  int OtherWith(const std::string& name, TIfVariant*& field) {
    for (int o = 0; o < kMostWithObjects - 1 && others[o]; ++o) {
      if (e.GetClassVariable2(others[o], otherTypes[o], name, true, field)) return others[o]->Vars ? o + 1 : -1;
      if (TProcedure* m = nullptr; e.GetClassProcedure(nullptr, otherTypes[o], name, true, m)) return -1;
    }
    return 0;
  }

  // A name where GetIdentifier and the compiled expressions find it, when that is a LONGINT
  // (or, with `boolOk`, a BOOLEAN) variable: a field of SELF, a local or a global.
  bool Resolve(int32_t idx, TWhere& where, uint32_t& slot, uint16_t& kind) {
    const std::string& name = tokens[static_cast<size_t>(idx)].Text;
    TIfVariant* var = nullptr;
    TIfVariant* field = nullptr;
    if (inst && e.GetClassVariable2(inst, selfType, name, true, field)) {
      if (!inst->Vars) return false;
      const int32_t at = VM_IndexOf(inst->Vars, field);
      if (at < 0) return false;
      where = kField;
      slot = static_cast<uint32_t>(at);
      var = field;
    } else if (TProcedure* m = nullptr; inst && e.GetClassProcedure(nullptr, selfType, name, true, m)) {
      return false;
    } else if (const int o = OtherWith(name, field); o != 0) {
      if (o < 0) return false;
      const int32_t at = VM_IndexOf(others[o - 1]->Vars, field);
      if (at < 0) return false;
      where = o == 1 ? kSecond : o == 2 ? kThird : kFourth;
      slot = static_cast<uint32_t>(at);
      var = field;
    } else {
      e.Parser.SetCurrentIndex(idx);
      if (e.TypeNamedHere(name)) return false;
      int32_t i = locals ? VM_Find(locals, name) : -1;
      if (i >= 0) {
        where = kLocal;
        slot = static_cast<uint32_t>(i);
        var = VM_Get(locals, slot);
      } else {
        i = VM_Find(e.Variables, name);
        if (i < 0) return false;
        where = kGlobal;
        slot = static_cast<uint32_t>(i);
        var = VM_Get(e.Variables, slot);
      }
    }
    TIfVariant* lv = GetVarLink(var);
    if (!lv || !lv->VType) return false;
    kind = lv->VType->Kind;
    return kind == CSV_SInt32 || kind == CSV_Bool;
  }

  // calc's reading of an expression from `p` up to `stopOn`, when it is LONGINT operations.
  std::unique_ptr<TBodyExpr> CompileExpr(int32_t p, TIfPasToken stopOn) {
    auto x = std::make_unique<TBodyExpr>();
    x->startIdx = p;
    int32_t at = p;
    if (!ReadExpr(*x, at, stopOn, 0, x->root, x->type)) return nullptr;
    x->endIdx = at;
    return x;
  }

  // A condition that is one BOOLEAN variable (a field of SELF's, a local or a global) up to
  // `stopOn`, read as calc reads it: nil for anything else, which calc then reads.
  std::unique_ptr<TBodyExpr> LoneBoolean(int32_t p, TIfPasToken stopOn) {
    if (Tok(p) != CSTI_Identifier || Tok(After(p)) != stopOn) return nullptr;
    TBodyNode n;
    n.code = kLoadB;
    uint16_t kind = 0;
    if (!Resolve(p, n.where, n.slot, kind) || kind != CSV_Bool) return nullptr;
    if (n.where != kField && n.where != kLocal && n.where != kGlobal) return nullptr;
    auto x = std::make_unique<TBodyExpr>();
    x->startIdx = p;
    x->endIdx = After(p);
    x->type = 'B';
    x->nodes.push_back(n);
    x->root = 0;
    return x;
  }

  int16_t Add(TBodyExpr& x, TBodyNode n) {
    if (x.nodes.size() >= kMaxNodes) return -1;
    x.nodes.push_back(n);
    return static_cast<int16_t>(x.nodes.size() - 1);
  }

  // q from an `open` token to after the `close` that pairs with it; false where the text ends first.
  bool SkipPair(int32_t& q, TIfPasToken open, TIfPasToken close) const {
    int depth = 0;
    do {
      const TIfPasToken t = Tok(q);
      if (t == CSTI_EOF) return false;
      if (t == open) ++depth;
      if (t == close) --depth;
      q = After(q);
    } while (depth > 0);
    return true;
  }

  // A member's call from p, q after the member's name: its arguments' brackets skipped, the call
  // a node in `node`, p after it. False where the text ends in the brackets, more of a name
  // follows the call or it is the expression's second member.
  bool MemberCall(TBodyExpr& x, int32_t& p, int32_t q, int16_t& node) {
    if (Tok(q) == CSTI_OpenRound && !SkipPair(q, CSTI_OpenRound, CSTI_CloseRound)) return false;
    const TIfPasToken after = Tok(q);
    if (q < 0 || after == CSTI_OpenBlock || after == CSTI_Period || after == CSTI_Dereference || ++members > 1)
      return false;
    TBodyNode n;
    n.code = kMember;
    n.i = p;
    n.slot = static_cast<uint32_t>(q);
    node = Add(x, n);
    p = q;
    return true;
  }

  bool ReadExpr(TBodyExpr& x, int32_t& p, TIfPasToken stopOn, int depth, int16_t& root, char& type) {
    if (depth > kMaxNesting) return false;
    struct Operand {
      int16_t node;
      char type;
    };
    std::vector<Operand> operands;
    std::vector<TPerformType> ops;
    std::vector<uint8_t> levels;
    while (true) {
      const TIfPasToken t = Tok(p);
      if (t == stopOn || EndsExpression(t)) break;
      if (t == CSTI_EOF) return false;
      if (operands.size() > ops.size()) {
        if (t == CSTI_Identifier && stopOn == CSTI_SemiColon) break;
        TPerformType op{};
        const int level = OperatorOf(t, op);
        if (!level) return false;
        ops.push_back(op);
        levels.push_back(static_cast<uint8_t>(level));
        p = After(p);
        continue;
      }
      bool negated = false;
      while (Tok(p) == CSTI_Minus || Tok(p) == CSTI_Plus) {
        if (Tok(p) == CSTI_Minus) negated = !negated;
        p = After(p);
      }
      Operand o{-1, 'I'};
      const TIfPasToken k = Tok(p);
      if (k == CSTI_Integer || k == CSTI_HexInt) {
        TBodyNode n;
        n.code = kConst;
        n.i = static_cast<int32_t>(IntegerLiteralValue(tokens[static_cast<size_t>(p)].Text, k == CSTI_HexInt));
        o.node = Add(x, n);
        p = After(p);
      } else if (k == CSTI_OpenRound) {
        p = After(p);
        if (!ReadExpr(x, p, CSTI_CloseRound, depth + 1, o.node, o.type) || Tok(p) != CSTI_CloseRound) return false;
        p = After(p);
      } else if (k == CSTI_Identifier && allowElementMembers && Tok(After(p)) == CSTI_OpenBlock) {
        // Name[Index].Function(arguments): its extent, to the closing bracket of its arguments.
        int32_t q = After(p);
        if (!SkipPair(q, CSTI_OpenBlock, CSTI_CloseBlock)) return false;
        if (Tok(q) != CSTI_Period || Tok(After(q)) != CSTI_Identifier) return false;
        if (!MemberCall(x, p, After(After(q)), o.node)) return false;
        elementMember = true;
      } else if (k == CSTI_Identifier && allowMembers && Tok(After(p)) == CSTI_Period) {
        // Obj.Function(arguments): its extent, to the closing bracket of its arguments.
        const int32_t q = After(After(p));
        if (Tok(q) != CSTI_Identifier) return false;
        if (!MemberCall(x, p, After(q), o.node)) return false;
      } else if (k == CSTI_Identifier && site && ReadSelfFn(x, p, o.node)) {
        // p stands after the call.
      } else if (k == CSTI_Identifier) {
        TBodyNode n;
        n.code = kLoad;
        uint16_t kind = 0;
        if (!Resolve(p, n.where, n.slot, kind) || kind != CSV_SInt32) return false;
        o.node = Add(x, n);
        p = After(p);
        const TIfPasToken s = Tok(p);
        if (s == CSTI_OpenBlock || s == CSTI_Period || s == CSTI_Dereference || s == CSTI_OpenRound) return false;
      } else {
        return false;
      }
      if (o.node < 0) return false;
      if (negated) {
        if (o.type != 'I') return false;
        TBodyNode n;
        n.code = kNeg;
        n.a = o.node;
        o.node = Add(x, n);
        if (o.node < 0) return false;
      }
      operands.push_back(o);
      if (operands.size() > 16) return false;
    }
    if (operands.empty() || operands.size() != ops.size() + 1) return false;
    // Levels bind as calc applies them: all of level 1 left to right, then 2, then 3.
    std::vector<int8_t> postfix;
    {
      std::vector<int8_t> opStack;
      postfix.push_back(0);
      for (size_t i = 0; i < ops.size(); ++i) {
        while (!opStack.empty() && levels[static_cast<size_t>(opStack.back())] <= levels[i]) {
          postfix.push_back(static_cast<int8_t>(-1 - opStack.back()));
          opStack.pop_back();
        }
        opStack.push_back(static_cast<int8_t>(i));
        postfix.push_back(static_cast<int8_t>(i + 1));
      }
      while (!opStack.empty()) {
        postfix.push_back(static_cast<int8_t>(-1 - opStack.back()));
        opStack.pop_back();
      }
    }
    std::vector<Operand> stack;
    for (const int8_t step : postfix) {
      if (step >= 0) {
        stack.push_back(operands[static_cast<size_t>(step)]);
        continue;
      }
      if (stack.size() < 2) return false;
      const Operand r = stack.back();
      stack.pop_back();
      const Operand l = stack.back();
      if (l.type != 'I' || r.type != 'I') return false;
      TBodyNode n;
      n.a = l.node;
      n.b = r.node;
      char out = 'I';
      switch (ops[static_cast<size_t>(-1 - step)]) {
        case PtPlus: n.code = kAdd; break;
        case ptMinus: n.code = kSub; break;
        case PtMul: n.code = kMul; break;
        case PtIntDiv: n.code = kDiv; break;
        case PtIntMod: n.code = kMod; break;
        case PtGreater:
        case PtLess:
        case PtEqual:
        case PtNotEqual:
        case PtGreaterEqual:
        case PtLessEqual:
          n.code = kCmp;
          n.cmp = ops[static_cast<size_t>(-1 - step)];
          out = 'B';
          break;
        default:
          return false;
      }
      const int16_t node = Add(x, n);
      if (node < 0) return false;
      stack.back() = Operand{node, out};
    }
    if (stack.size() != 1) return false;
    root = stack[0].node;
    type = stack[0].type;
    return true;
  }

  // Where RunBegin(skip) at `idx` leaves the parser and the hooks SkipOne calls on the way;
  // false where the text ends first.
  bool SkipBlockAt(int32_t& p) {
    int depth = 1;
    p = After(p);
    while (true) {
      const TIfPasToken t = Tok(p);
      if (t == CSTI_EOF) return false;
      if (Opens(t)) ++depth;
      else if (t == CSTII_end || t == CSTII_until) --depth;
      p = After(p);
      if (depth == 0) return true;
    }
  }
  bool SkipExpressionAt(int32_t& p) {
    int nest = 0;
    while (true) {
      const TIfPasToken t = Tok(p);
      if (t == CSTI_EOF) return false;
      if (nest == 0 && (t == CSTI_SemiColon || t == CSTI_Comma || t == CSTI_CloseRound || t == CSTII_do ||
                        t == CSTII_downto || t == CSTII_else || t == CSTII_end || t == CSTII_to || t == CSTII_until ||
                        t == CSTII_then))
        return true;
      if (t == CSTI_OpenRound || t == CSTI_OpenBlock) ++nest;
      else if ((t == CSTI_CloseRound || t == CSTI_CloseBlock) && nest > 0) --nest;
      p = After(p);
    }
  }
  bool PlanSkip(int32_t idx, TSkip& s) {
    s.idx = idx;
    s.hooks.clear();
    int32_t p = idx;
    const TIfPasToken first = Tok(p);
    if (first == CSTII_repeat) {
      if (!SkipBlockAt(p) || !SkipExpressionAt(p)) return false;
    } else if (Opens(first) || first == CSTII_Except || first == CSTII_Finally) {
      if (!SkipBlockAt(p)) return false;
    } else {
      int count = 1;
      bool done = false;
      while (!done) {
        const TIfPasToken t = Tok(p);
        switch (t) {
          case CSTI_EOF:
            return false;
          case CSTII_if:
            ++count;
            break;
          case CSTII_else:
            if (--count == 0) done = true;
            break;
          case CSTI_SemiColon:
          case CSTII_end:
          case CSTII_until:
            done = true;
            break;
          default:
            if (Opens(t)) {
              s.hooks.push_back(p);
              if (!SkipBlockAt(p)) return false;
              continue;
            }
            break;
        }
        if (!done) p = After(p);
      }
    }
    s.end = p;
    return true;
  }

  // The part a then, else or do leads to, as RunBegin runs it from `idx`.
  std::unique_ptr<TBodyList> CompilePart(int32_t idx, int depth, size_t& budget) {
    return CompileList(Tok(idx) == CSTII_begin ? kBlock : kSingle, idx, depth + 1, budget);
  }

  std::unique_ptr<TBodyList> CompileList(int kind, int32_t enterIdx, int depth, size_t& budget) {
    if (depth > kMaxNesting) return nullptr;
    auto l = std::make_unique<TBodyList>();
    l->kind = kind;
    l->enterIdx = enterIdx;
    int32_t p = kind == kBlock ? After(enterIdx) : enterIdx;
    while (true) {
      const TIfPasToken t = Tok(p);
      bool stop = true, returns = false;
      switch (t) {
        case CSTI_SemiColon:
          if (kind == kSingle) {
            returns = true;
          } else {
            p = After(p);
            stop = false;
          }
          break;
        case CSTII_end:
          if (kind == kBlock) {
            p = After(p);
            returns = true;
          } else {
            returns = true;
          }
          break;
        case CSTII_else:
          returns = kind == kSingle;
          break;
        case CSTII_break:
        case CSTII_Continue:
          return nullptr;
        case CSTII_until:
        case CSTII_Except:
        case CSTII_Finally:
        case CSTI_EOF:
          break;  // the token reading reports it
        default: {
          if (budget == 0) return nullptr;
          --budget;
          TBodyStmt s;
          if (!CompileStatement(p, s, depth, budget)) return nullptr;
          p = s.end;
          l->stmts.push_back(std::move(s));
          stop = false;
          break;
        }
      }
      if (stop) {
        l->tailIdx = p;
        l->tailReturns = returns;
        return l;
      }
    }
  }

  bool CompileStatement(int32_t p, TBodyStmt& s, int depth, size_t& budget) {
    s.idx = p;
    stmtDepth = depth;
    stmtBudget = &budget;
    switch (Tok(p)) {
      case CSTI_Identifier: {
        const int32_t assign = After(p);
        TWhere where{};
        uint32_t slot = 0;
        uint16_t kind = 0;
        if (site && Tok(assign) != CSTI_Assignment) {
          if (CompileSelfCall(p, s, depth, budget)) return true;
          s.args.clear();
          s.byRef = 0;
        }
        if (Tok(assign) == CSTI_Assignment && Resolve(p, where, slot, kind)) {
          auto x = CompileExpr(After(assign), CSTI_SemiColon);
          if (x && ((kind == CSV_SInt32 && x->type == 'I') || (kind == CSV_Bool && x->type == 'B'))) {
            s.kind = TBodyStmt::kAssign;
            s.where = where;
            s.slot = slot;
            s.targetKind = kind;
            s.end = x->endIdx;
            s.expr = std::move(x);
            return true;
          }
        }
        [[fallthrough]];
      }
      case CSTI_OpenRound:
      case CSTII_inherited: {
        s.kind = TBodyStmt::kTokens;
        s.end = SimpleStatementEnd(tokens, p);
        return s.end >= 0;
      }
      case CSTII_exit:
        s.kind = TBodyStmt::kTokens;
        s.end = After(p);
        return s.end >= 0;
      case CSTII_begin: {
        s.kind = TBodyStmt::kBlockStmt;
        s.part = CompileList(kBlock, p, depth + 1, budget);
        if (!s.part || !PlanSkip(p, s.partSkip)) return false;
        s.end = s.partSkip.end;
        return true;
      }
      case CSTII_if:
      case CSTII_while: {
        const bool isIf = Tok(p) == CSTII_if;
        const TIfPasToken stop = isIf ? CSTII_then : CSTII_do;
        s.kind = isIf ? TBodyStmt::kIf : TBodyStmt::kWhile;
        s.condIdx = After(p);
        s.cond = CompileExpr(s.condIdx, stop);
        if (s.cond && s.cond->type != 'B') s.cond.reset();
        if (!s.cond) s.cond = LoneBoolean(s.condIdx, stop);
        int32_t q = s.cond ? s.cond->endIdx : s.condIdx;
        if (!s.cond && !SkipExpressionAt(q)) return false;
        if (Tok(q) != stop) return false;
        const int32_t partIdx = After(q);
        s.part = CompilePart(partIdx, depth, budget);
        if (!s.part || !PlanSkip(partIdx, s.partSkip)) return false;
        s.end = s.partSkip.end;
        if (isIf && Tok(s.end) == CSTII_else) {
          s.elseIdx = s.end;
          const int32_t elsePart = After(s.elseIdx);
          s.elsePart = CompilePart(elsePart, depth, budget);
          if (!s.elsePart || !PlanSkip(elsePart, s.elseSkip)) return false;
          s.end = s.elseSkip.end;
        }
        return true;
      }
      case CSTII_for:
        if (CompileFor(p, s, depth, budget)) return true;
        s = TBodyStmt();
        s.idx = p;
        [[fallthrough]];
      case CSTII_with: {
        // Run from the tokens where it stands: its header to `do`, then the part it runs,
        // which it leaves where RunBegin(skip) leaves it.
        int32_t q = After(p);
        int depth = 0;
        for (; q >= 0; q = After(q)) {
          const TIfPasToken t = Tok(q);
          if (t == CSTI_OpenRound || t == CSTI_OpenBlock) ++depth;
          else if ((t == CSTI_CloseRound || t == CSTI_CloseBlock) && depth > 0) --depth;
          else if (depth == 0 && t == CSTII_do) break;
          else if (t == CSTI_EOF || (depth == 0 && (t == CSTI_SemiColon || t == CSTII_end || Opens(t)))) return false;
        }
        if (q < 0) return false;
        TSkip skip;
        if (!PlanSkip(After(q), skip)) return false;
        s.kind = TBodyStmt::kTokens;
        s.end = skip.end;
        return true;
      }
      case CSTII_case:
      case CSTII_repeat:
      case CSTII_Try: {
        // Run from the tokens where it stands, to the end of its block (and a repeat's
        // condition).
        TSkip skip;
        if (!PlanSkip(p, skip)) return false;
        s.kind = TBodyStmt::kTokens;
        s.end = skip.end;
        return true;
      }
      default:
        return false;  // anything else: the whole body from the tokens
    }
  }

  // A method of SELF's called by its bare name at `p`, as GetIdentifier finds it in the with list
  // of SELF (a field of the name first, then the method, the instance's own version of a
  // virtual one) and CallMethod reads it: a procedure, or with `function` a LONGINT function, of
  // LONGINT value parameters, whose body starts at its begin and is not one of those being read.
  // Its arguments go to `args` (ended by `,` and `)`), `q` stands after the call, which
  // `endsWell` accepts by the token there; its body is read at `depth` in a frame of the site's
  // own (`at`: SELF, the parameters, then RESULT for a function).
  template <typename Args, typename EndsWell>
  bool ReadSelfMethod(int32_t p, bool function, Args& args, uint8_t& byRef, int32_t& q, EndsWell endsWell,
                      std::unique_ptr<TBodyList>& body, uint32_t& at, uint32_t& resultSlot, int depth,
                      size_t& budget) {
    const std::string name = tokens[static_cast<size_t>(p)].Text;
    TIfVariant* field = nullptr;
    if (e.GetClassVariable2(inst, selfType, name, true, field)) return false;
    TProcedure* m = nullptr;
    if (!e.GetClassProcedure(nullptr, selfType, name, true, m) || !m) return false;
    if (!e.GetClassProcedure(inst, selfType, name, true, m) || !m) return false;
    if (m->Mode != 0 || !m->ClassType || (m->Owner && m->Owner != &e)) return false;
    for (int k = 0; k < chainLen; ++k)
      if (chain[k] == m) return false;
    TTypeRec* resultType = IntProcDefParam(e, m->Decl, 0);
    if (function) {
      TTypeRec* resultLink = GetTypeLink(resultType);
      if (!resultLink || resultLink->Kind != CSV_SInt32) return false;
    } else if (resultType) {
      return false;
    }
    const int32_t nParams = IntProcDefParamCount(m->Decl);
    if (nParams < 0 || nParams > 8) return false;
    std::vector<TTypeRec*> types;
    std::vector<std::string> names;
    for (int32_t i = 1; i <= nParams; ++i) {
      std::string pn = IntProcDefName(m->Decl, i);
      TTypeRec* t = IntProcDefParam(e, m->Decl, i);
      TTypeRec* l = GetTypeLink(t);
      const bool var = !pn.empty() && pn[0] == '!';
      if (var) pn.erase(0, 1);
      if (pn.empty() || pn[0] == '!' || pn[0] == '^' || !l || l->Kind != CSV_SInt32) return false;
      if (var) byRef = static_cast<uint8_t>(byRef | 1u << (i - 1));
      types.push_back(t);
      names.push_back(std::move(pn));
    }
    // The arguments as CallMethod reads them.
    q = After(p);
    if (nParams > 0) {
      if (Tok(q) != CSTI_OpenRound) return false;
      for (int32_t i = 0; i < nParams; ++i) {
        auto x = (byRef >> i) & 1 ? VarArgument(After(q), types[static_cast<size_t>(i)])
                                  : CompileExpr(After(q), CSTI_CloseRound);
        if (!x || x->type != 'I') return false;
        q = x->endIdx;
        if (Tok(q) != (i + 1 == nParams ? CSTI_CloseRound : CSTI_Comma)) return false;
        args.push_back(std::move(x));
      }
      q = After(q);
    } else if (Tok(q) == CSTI_OpenRound) {
      q = After(q);
      if (Tok(q) != CSTI_CloseRound) return false;
      q = After(q);
    }
    if (!endsWell(q)) return false;
    // The body at its begin, after the variables of its var section.
    e.Parser.SetCurrTokenPos(m->Entry);
    int32_t entryIdx = e.Parser.CurrentIndex();
    e.Parser.SetCurrentIndex(p);
    std::vector<std::pair<std::string, TTypeRec*>> own;
    if (Tok(entryIdx) == CSTII_var && !ReadOwnVars(entryIdx, own, entryIdx)) return false;
    if (Tok(entryIdx) != CSTII_begin) return false;
    TIfList* frame = VM_Create();
    site->inner.push_back(frame);
    at = static_cast<uint32_t>(site->inner.size() - 1);
    TIfVariant* self = CreateCajVariant(m->ClassType);
    if (!self) return false;
    self->Flags |= 1;
    VM_Add(frame, self, "SELF");
    for (size_t i = 0; i < types.size(); ++i) VM_Add(frame, CreateCajVariant(types[i]), names[i]);
    if (function) {
      TIfVariant* result = CreateCajVariant(resultType);
      if (!result) return false;
      VM_Add(frame, result, "RESULT");
    }
    resultSlot = static_cast<uint32_t>(1 + types.size());
    // Its own variables after them, as ProcessVars adds them at every call (a name it would
    // refuse is left to it to report).
    for (const auto& v : own) {
      if (e.IdentifierExists(false, frame, v.first)) return false;
      VM_Add(frame, CreateCajVariant(v.second), v.first);
    }
    TBodyRunner callee{e, nullptr, frame, inst, self->VType, tokens};
    callee.site = site;
    std::copy(chain, chain + chainLen, callee.chain);
    callee.chainLen = chainLen;
    callee.chain[callee.chainLen++] = m;
    self->Link = inst;
    body = callee.CompileList(kBlock, entryIdx, depth + 1, budget);
    self->Link = nullptr;
    e.Parser.SetCurrentIndex(p);
    if (!body) return false;
    InFrame(*body, at);
    return true;
  }

  // A var argument at `p` as CallMethod reads it, when it is a LONGINT variable Resolve finds
  // (not the second object's), of the parameter's very type and writable, named alone before
  // the `,` or `)` that ends it: one kLoad of it. Anything else is left to the general path,
  // which reports what it refuses.
  std::unique_ptr<TBodyExpr> VarArgument(int32_t p, TTypeRec* type) {
    const TIfPasToken after = Tok(After(p));
    if (Tok(p) != CSTI_Identifier || (after != CSTI_Comma && after != CSTI_CloseRound)) return nullptr;
    TBodyNode n;
    n.code = kLoad;
    uint16_t kind = 0;
    if (!Resolve(p, n.where, n.slot, kind) || kind != CSV_SInt32) return nullptr;
    TIfVariant* v = n.where == kField    ? (inst && inst->Vars ? VM_Get(inst->Vars, n.slot) : nullptr)
                    : n.where == kLocal  ? (locals ? VM_Get(locals, n.slot) : nullptr)
                    : n.where == kGlobal ? VM_Get(e.Variables, n.slot)
                                         : nullptr;
    TIfVariant* lv = v ? GetVarLink(v) : nullptr;
    if (!lv || (v->Flags & 1) || (lv->Flags & 1) || lv->VType != GetTypeLink(type)) return nullptr;
    auto x = std::make_unique<TBodyExpr>();
    x->startIdx = p;
    x->endIdx = After(p);
    x->root = Add(*x, n);
    x->type = 'I';
    return x;
  }

  // A var section at `at` as ProcessVars reads it, when each group is of a LONGINT or BOOLEAN
  // type named by one identifier: the variables in order, and where the body's begin should
  // stand after it. Anything else (another kind, a type written out, a slip ProcessVars
  // reports) is left to the general path.
  static constexpr size_t kMostOwnVars = 8;
  bool ReadOwnVars(int32_t at, std::vector<std::pair<std::string, TTypeRec*>>& own, int32_t& bodyIdx) {
    int32_t p = After(at);
    do {
      const size_t group = own.size();
      while (true) {
        if (Tok(p) != CSTI_Identifier || own.size() >= kMostOwnVars) return false;
        own.emplace_back(tokens[static_cast<size_t>(p)].Text, nullptr);
        p = After(p);
        if (Tok(p) != CSTI_Comma) break;
        p = After(p);
      }
      if (Tok(p) != CSTI_Colon) return false;
      p = After(p);
      if (Tok(p) != CSTI_Identifier) return false;
      TTypeRec* t = GetTypeLink(TM_Get(e.Types, tokens[static_cast<size_t>(p)].Text));
      if (!t || (t->Kind != CSV_SInt32 && t->Kind != CSV_Bool)) return false;
      p = After(p);
      if (Tok(p) != CSTI_SemiColon) return false;
      for (size_t k = group; k < own.size(); ++k) own[k].second = t;
      p = After(p);
    } while (Tok(p) == CSTI_Identifier);
    bodyIdx = p;
    return true;
  }

  // A statement that calls a procedure of SELF's by its bare name (ReadSelfMethod), the
  // statement ended by the call.
  bool CompileSelfCall(int32_t p, TBodyStmt& s, int depth, size_t& budget) {
    if (!inst || !site || !selfType || chainLen >= kMaxInline || site->inner.size() >= 8) return false;
    int32_t q = -1;
    uint32_t at = 0, resultSlot = 0;
    std::unique_ptr<TBodyList> body;
    const auto endsStatement = [&](int32_t t) {
      const TIfPasToken after = Tok(t);
      return after == CSTI_SemiColon || after == CSTII_end || after == CSTII_else;
    };
    if (!ReadSelfMethod(p, false, s.args, s.byRef, q, endsStatement, body, at, resultSlot, depth, budget))
      return false;
    s.kind = TBodyStmt::kSelfCall;
    s.slot = at;
    s.part = std::move(body);
    s.end = q;
    return true;
  }

  // An operand that calls a LONGINT function of SELF's by its bare name (ReadSelfMethod; its
  // arguments may call such functions too), nothing after it selecting from its value. On
  // success `p` stands after the call.
  bool ReadSelfFn(TBodyExpr& x, int32_t& p, int16_t& node) {
    if (!inst || !site || !selfType || !stmtBudget || chainLen >= kMaxInline || site->inner.size() >= 8 ||
        x.calls.size() >= 8)
      return false;
    auto call = std::make_shared<TSelfFn>();
    int32_t q = -1;
    uint32_t at = 0;
    std::unique_ptr<TBodyList> body;
    const auto endsOperand = [&](int32_t t) {
      const TIfPasToken after = Tok(t);
      return t >= 0 && after != CSTI_OpenBlock && after != CSTI_Period && after != CSTI_Dereference &&
             after != CSTI_OpenRound;
    };
    if (!ReadSelfMethod(p, true, call->args, call->byRef, q, endsOperand, body, at, call->resultSlot, stmtDepth,
                        *stmtBudget))
      return false;
    call->frame = at;
    call->body = std::shared_ptr<TBodyList>(std::move(body));
    TBodyNode n;
    n.code = kSelfFn;
    n.i = static_cast<int32_t>(x.calls.size());
    n.slot = at;
    node = Add(x, n);
    if (node < 0) return false;
    x.calls.push_back(std::move(call));
    p = q;
    return true;
  }

  // A callee's body read in its own frame: its frame's variables as that inner frame's; the
  // arguments of the functions it calls are in its names, their bodies in frames of their own.
  static void InFrame(TBodyExpr& x, uint32_t frame) {
    for (TBodyNode& n : x.nodes)
      if ((n.code == kLoad || n.code == kLoadB) && n.where == kLocal) {
        n.where = kInner;
        n.slot = frame << 16 | n.slot;
      }
    for (const auto& c : x.calls)
      for (const auto& a : c->args) InFrame(*a, frame);
  }
  static void InFrame(TBodyList& l, uint32_t frame) {
    for (TBodyStmt& s : l.stmts) {
      if (s.expr) InFrame(*s.expr, frame);
      if (s.cond) InFrame(*s.cond, frame);
      for (auto& a : s.args) InFrame(*a, frame);
      if ((s.kind == TBodyStmt::kAssign || s.kind == TBodyStmt::kFor) && s.where == kLocal) {
        s.where = kInner;
        s.slot = frame << 16 | s.slot;
      }
      // A call's body is in its own frame already.
      if (s.kind == TBodyStmt::kSelfCall) continue;
      if (s.part) InFrame(*s.part, frame);
      if (s.elsePart) InFrame(*s.elsePart, frame);
    }
  }

  // A for statement over a LONGINT variable: the variable as ForStatement finds it (the
  // locals, then the globals), the two bounds and the body.
  bool CompileFor(int32_t p, TBodyStmt& s, int depth, size_t& budget) {
    const int32_t nameIdx = After(p);
    if (Tok(nameIdx) != CSTI_Identifier || Tok(After(nameIdx)) != CSTI_Assignment) return false;
    const std::string& name = tokens[static_cast<size_t>(nameIdx)].Text;
    int32_t i = locals ? VM_Find(locals, name) : -1;
    TIfVariant* var = nullptr;
    if (i >= 0) {
      s.where = kLocal;
      var = VM_Get(locals, static_cast<uint32_t>(i));
    } else {
      i = VM_Find(e.Variables, name);
      if (i < 0) return false;
      s.where = kGlobal;
      var = VM_Get(e.Variables, static_cast<uint32_t>(i));
    }
    TIfVariant* lv = GetVarLink(var);
    if (!lv || !lv->VType || lv->VType->Kind != CSV_SInt32) return false;
    s.slot = static_cast<uint32_t>(i);
    s.condIdx = After(After(nameIdx));
    s.expr = CompileExpr(s.condIdx, CSTII_to);
    if (s.expr && s.expr->type != 'I') s.expr.reset();
    int32_t q = s.expr ? s.expr->endIdx : s.condIdx;
    if (!s.expr && !SkipExpressionAt(q)) return false;
    if (Tok(q) != CSTII_to && Tok(q) != CSTII_downto) return false;
    s.toIdx = After(q);
    s.cond = CompileExpr(s.toIdx, CSTII_do);
    if (s.cond && s.cond->type != 'I') s.cond.reset();
    q = s.cond ? s.cond->endIdx : s.toIdx;
    if (!s.cond && !SkipExpressionAt(q)) return false;
    if (Tok(q) != CSTII_do) return false;
    const int32_t body = After(q);
    s.part = CompilePart(body, depth, budget);
    if (!s.part || !PlanSkip(body, s.partSkip)) return false;
    s.kind = TBodyStmt::kFor;
    s.end = s.partSkip.end;
    return true;
  }

  // --- running ---

  // A bound of a for statement into its variable, as calc reads it from `at`.
  bool Bound(const TBodyExpr* x, int32_t at, TIfPasToken stopOn, TIfVariant* var) {
    int32_t v = 0;
    if (Value(x, v)) {
      var->V.ts32 = v;
      e.Parser.SetCurrentIndex(x->endIdx);
      return true;
    }
    e.Parser.SetCurrentIndex(at);
    recheck = true;
    return e.calc(withList, locals, var, stopOn);
  }

  // ForStatement, from after its hook-less start, with the variable found where the tokens
  // find it.
  bool RunFor(const TBodyStmt& s) {
    if (recheck) Recheck();
    TIfVariant* slot = stale ? nullptr : VM_Get(s.where == kLocal ? locals : e.Variables, s.slot);
    TIfVariant* var = slot ? GetVarLink(slot) : nullptr;
    if (!slot || (slot->Flags & 1) || !var || (var->Flags & 1) || !var->VType || var->VType->Kind != CSV_SInt32) {
      recheck = true;
      e.Parser.SetCurrentIndex(s.idx);
      return e.ForStatement(withList, locals);
    }
    if (!Bound(s.expr.get(), s.condIdx, CSTII_to, var)) return false;
    const int64_t first = var->VType->Kind == CSV_SInt32   ? var->V.ts32
                         : var->VType->Kind == CSV_UInt32 ? static_cast<int64_t>(var->V.tu32)
                                                          : GetInteger(var);
    const bool down = e.Parser.CurrTokenID() == CSTII_downto;
    if (!down && e.Parser.CurrTokenID() != CSTII_to) {
      e.RunError(EToExpected);
      return false;
    }
    e.Parser.Next();
    const int32_t toIdx = e.Parser.CurrentIndex();
    if (!Bound(toIdx == s.toIdx ? s.cond.get() : nullptr, toIdx, CSTII_do, var)) return false;
    const int64_t last = var->VType->Kind == CSV_SInt32   ? var->V.ts32
                         : var->VType->Kind == CSV_UInt32 ? static_cast<int64_t>(var->V.tu32)
                                                          : GetInteger(var);
    if (e.Parser.CurrTokenID() != CSTII_do) {
      e.RunError(EDoExpected);
      return false;
    }
    e.Parser.Next();
    const int32_t body = e.Parser.CurrentIndex();
    var->Flags |= 1;
    const int64_t n = down ? (first >= last ? first - last + 1 : 0) : (last >= first ? last - first + 1 : 0);
    int64_t counter = first;
    const TStraightSite* passes = n > 0 && body == s.part->enterIdx ? LoopPasses(s) : nullptr;
    for (int64_t k = 0; k < n; ++k) {
      if (passes) {
        // As many whole passes as can run as steps; the pass after them (if any) as below.
        const int64_t done = WholePasses(*passes, var, counter, n - k, down, body);
        if (done < 0) {
          passes = nullptr;
        } else if (done > 0) {
          k += done;
          counter += down ? -done : done;
          if (k >= n) break;
        }
      }
      if (e.ExecRunLine()) return false;  // the mark stays: the run ends here
      if (var->VType->Kind == CSV_SInt32)
        var->V.ts32 = static_cast<int32_t>(counter);
      else
        SetInteger(var, static_cast<int32_t>(counter));
      if (!RunPart(*s.part)) {
        var->Flags &= ~1;
        return false;
      }
      if (e.Parser.CurrTokenID() == CSTII_break) break;
      e.Parser.SetCurrentIndex(body);
      counter += down ? -1 : 1;
    }
    var->Flags &= ~1;
    e.Parser.SetCurrentIndex(body);
    return SkipPart(s.partSkip);
  }

  // The steps of the for statement `s`'s part as whole passes take them, read at the loop's
  // first run with this form: a part of straight LONGINT work (StraightList) that the token
  // reading leaves where a pass goes on with the next (nothing after it the loop would take for
  // a break). Nil where it is not such a part.
  const TStraightSite* LoopPasses(const TBodyStmt& s) {
    if (!form || !s.part || s.passState == 1) return nullptr;
    if (s.passState == 2) return form->loopPasses[static_cast<size_t>(s.passAt)].get();
    s.passState = 1;
    const TIfPasToken after = Tok(s.part->tailIdx);
    if (after == CSTII_break || after == CSTII_Continue || after == CSTI_EOF) return nullptr;
    std::vector<TStraightSite::Target> targets;
    int32_t deepest = 0;
    if (!StraightList(*s.part, tokens, 1, deepest, targets) || form->loopPasses.size() >= INT16_MAX) return nullptr;
    auto site = std::make_unique<TStraightSite>();
    // Without a frame of its own (vars nil) the site finds the locals as it finds the fields and
    // the globals, at each entry of the loop; the part lent for the reading and given back.
    auto& lent = const_cast<TBodyList&>(*s.part);
    std::swap(site->body, lent);
    const bool flat = e.FlattenStraight(*site);
    std::swap(site->body, lent);
    if (!flat) return nullptr;
    site->levels = deepest;
    site->instClass = form->instClass;
    site->stamp = form->stamp;
    s.passAt = static_cast<int16_t>(form->loopPasses.size());
    form->loopPasses.push_back(std::move(site));
    s.passState = 2;
    return form->loopPasses.back().get();
  }

  // Whole passes of a for loop from `counter` on (at most `left`), `var` marked as the loop's,
  // with the parser on the part at `body`: where the names stand as the form was read, SELF
  // still the object it was, nothing parked to release, no error recorded, the part's levels
  // within MaxDepth and, under a hook, the quiet countdown answering a pass's calls. The passes
  // run (0 where none could), or -1 where the steps cannot run on these places (the loop goes
  // on pass by pass).
  int64_t WholePasses(const TStraightSite& p, TIfVariant* var, int64_t counter, int64_t left, bool down,
                      int32_t body) {
    if (recheck) Recheck();
    if (stale || !inst || inst->Freed || !inst->Vars || !InstHolds()) return 0;
    char here;
    if (e.Error.ErrorCode != 0 || tRetiredCount != 0 || !e.parkedObjects_.empty() || e.Depth < 1 ||
        e.Depth + p.levels > e.MaxDepth || !e.stackBase_ || (e.stackLimit_ && &here < e.stackLimit_ + kStackMargin))
      return 0;
    if (e.OnRunLine && e.RunLineQuiet.load(std::memory_order_relaxed) < 1 + p.hooksMost) return 0;
    return e.RunStraightLoopPasses(p, inst->Vars, nullptr, locals, var, counter, left, down, body);
  }

  struct Eval {
    const TBodyNode* nodes;
    TCreatedClass* inst;
    TIfList* locals;
    TIfList* variables;
    // kMember: the engine that calls it; whether it was called, and failed with its error.
    TIfPasScript* engine = nullptr;
    // The flags side by side, set up with one store.
    bool fail = false;
    bool called = false;
    bool error = false;
    bool general = false;  // kMember: left to the general path

    int32_t Member(const TBodyNode& n) {
      if (!engine) {
        fail = true;
        return 0;
      }
      int32_t straight = 0;
      // A method of numbers that only reads its object's fields: worked out on plain integers.
      if (engine->RunPureMember(locals, n.i, static_cast<int32_t>(n.slot), 'I', straight) == 1) {
        called = true;
        return straight;
      }
      const int taken = engine->RunMemberStraight(locals, n.i, straight);
      if (taken == 1) {
        called = true;
        if (engine->Parser.CurrentIndex() == static_cast<int32_t>(n.slot)) return straight;
        engine->RunError(EErrorInExpression);
        fail = error = true;
        return 0;
      }
      general = true;
      TIfVariant slot;
      TIfVariant* out = nullptr;
      const int r = engine->RunMemberValue(locals, n.i, &slot, out, true, taken == -3 ? 1 : taken == -2 ? 0 : -1);
      int32_t v = 0;
      if (r < 0) {
        fail = true;  // not called: nothing was done
      } else {
        called = true;
        if (r == 0) {
          fail = error = true;
        } else if (engine->Parser.CurrentIndex() != static_cast<int32_t>(n.slot)) {
          // Not the extent found when compiling: not an operand calc would end there.
          engine->RunError(EErrorInExpression);
          fail = error = true;
        } else if (out->VType && out->VType->Kind == CSV_SInt32) {
          v = out->V.ts32;
        } else {
          engine->RunError(ETypeMismatch);
          fail = error = true;
        }
        if (out && out != &slot) DestroyCajVariant(out);
      }
      if (slot.VType && !PlainKind(slot.VType->Kind)) ChangeType(&slot, engine->AnonType(CSV_SInt32));
      return v;
    }

    // The variable a load reads, of the kind `kind`; nil, the run failed, for anything else.
    [[gnu::always_inline]] TIfVariant* Place(const TBodyNode& n, uint16_t kind) {
      TIfVariant* v;
      if (n.where == kField) {
        if (inst->Freed) {
          fail = true;
          return nullptr;
        }
        v = VM_Get(inst->Vars, n.slot);
      } else {
        v = VM_Get(n.where == kLocal ? locals : variables, n.slot);
      }
      v = GetVarLink(v);
      if (!v || !v->VType || v->VType->Kind != kind) {
        fail = true;
        return nullptr;
      }
      return v;
    }
    [[gnu::always_inline]] int32_t Load(const TBodyNode& n) {
      const TIfVariant* v = Place(n, CSV_SInt32);
      return v ? v->V.ts32 : 0;
    }
    int32_t LoadB(const TBodyNode& n) {
      const TIfVariant* v = Place(n, CSV_Bool);
      return v && v->V.tbool ? 1 : 0;
    }
    // A literal or a variable read in place, anything else evaluated.
    [[gnu::always_inline]] int32_t Operand(int16_t at) {
      const TBodyNode& n = nodes[at];
      if (n.code == kConst) return n.i;
      if (n.code == kLoad) return Load(n);
      if (n.code == kMember) return Member(n);
      return Run(at);
    }
    int32_t Run(int16_t at) {
      const TBodyNode& n = nodes[at];
      switch (n.code) {
        case kConst:
          return n.i;
        case kLoad:
          return Load(n);
        case kNeg:
          return static_cast<int32_t>(0u - static_cast<uint32_t>(Operand(n.a)));
        case kAdd:
        case kSub:
        case kMul: {
          // LONGINT arithmetic wraps at 32 bits.
          const auto l = static_cast<uint32_t>(Operand(n.a));
          const auto r = static_cast<uint32_t>(Operand(n.b));
          return static_cast<int32_t>(n.code == kAdd ? l + r : n.code == kSub ? l - r : l * r);
        }
        case kDiv:
        case kMod: {
          const int64_t l = Operand(n.a);
          const int64_t r = Operand(n.b);
          if (r == 0) {
            fail = true;
            return 0;
          }
          return static_cast<int32_t>(static_cast<uint32_t>(n.code == kDiv ? l / r : l % r));
        }
        case kCmp: {
          const int64_t l = Operand(n.a);
          const int64_t r = Operand(n.b);
          return ComparisonHolds(ThreeWay<int64_t>(l, r), n.cmp) ? 1 : 0;
        }
        case kMember:
          return Member(n);
        case kLoadB:
          return LoadB(n);
        case kSelfFn:  // straight sites only
        case kRead:
          break;
      }
      fail = true;
      return 0;
    }
  };

  // After a part that may have called anything: whether the names still stand as compiled.
  void Recheck() {
    recheck = false;
    if (!stale && !(*stamp == StampNow(e.Types, e.Variables, e.Procedures, locals))) stale = true;
  }

  bool Value(const TBodyExpr* x, int32_t& out) {
    if (!x || stale) return false;
    if (recheck) {
      Recheck();
      if (stale) return false;
    }
    if (!InstHolds()) return false;
    // A bound or a value of one variable or one literal read in place, as Run reads it; the
    // evaluator is set up only where something is to be read.
    const TBodyNode& top = x->nodes[static_cast<size_t>(x->root)];
    if (top.code == kConst) {
      out = top.i;
      return true;
    }
    Eval ev{x->nodes.data(), inst, locals, e.Variables};
    out = top.code == kLoad ? ev.Load(top) : ev.Run(x->root);
    return !ev.fail;
  }

  // A condition as calc reads it into a fresh BOOLEAN, the parser on its stop token after it.
  bool Condition(const TBodyStmt& s, TIfPasToken stopOn, bool& c) {
    int32_t v = 0;
    if (Value(s.cond.get(), v)) {
      c = v != 0;
      e.Parser.SetCurrentIndex(s.cond->endIdx);
      return true;
    }
    e.Parser.SetCurrentIndex(s.condIdx);
    TIfVariant* cond = CreateCajVariant(e.AnonType(CSV_Bool));
    const bool ok = e.calc(withList, locals, cond, stopOn);
    c = cond->V.tbool != 0;
    DestroyCajVariant(cond);
    recheck = true;
    return ok;
  }

  // RunBegin(false) at the current token.
  bool RunPart(const TBodyList& l) {
    if (e.Parser.CurrentIndex() != l.enterIdx) {
      recheck = true;
      return e.RunBegin(withList, locals, false);
    }
    TNestGuard nest(e, true);
    if (!nest.Enter()) return false;
    e.innerBlock_ = false;
    return RunList(l);
  }

  // RunBegin(true) at the current token.
  bool SkipPart(const TSkip& s) {
    if (e.Parser.CurrentIndex() != s.idx) return e.RunBegin(withList, locals, true);
    TNestGuard nest(e, true);
    if (!nest.Enter()) return false;
    e.innerBlock_ = false;
    for (const int32_t h : s.hooks) {
      e.Parser.SetCurrentIndex(h);
      if (e.ExecRunLine()) return false;
    }
    e.Parser.SetCurrentIndex(s.end);
    return true;
  }

  // The statement list of a RunBegin whose level was entered, from its first token.
  bool RunList(const TBodyList& l) {
    for (const TBodyStmt& s : l.stmts) {
      e.Parser.SetCurrentIndex(s.idx);
      if (!RunStatement(s)) return false;
      if (e.Parser.CurrentIndex() != s.end) return e.RunBlockLoop(withList, locals, l.kind);
    }
    e.Parser.SetCurrentIndex(l.tailIdx);
    if (l.tailReturns) return true;
    return e.RunBlockLoop(withList, locals, l.kind);
  }

  bool Tokens() {
    recheck = true;
    return e.RunStatement(withList, locals, 0);
  }

  bool RunStatement(const TBodyStmt& s) {
    switch (s.kind) {
      case TBodyStmt::kTokens:
      case TBodyStmt::kSelfCall:  // straight sites only: never run from a list
        return Tokens();
      case TBodyStmt::kAssign: {
        if (!e.ReleaseRetired()) return false;
        if (e.ExecRunLine()) return false;
        int32_t v = 0;
        if (Value(s.expr.get(), v)) {
          TIfVariant* slot = s.where == kField ? (inst->Freed ? nullptr : VM_Get(inst->Vars, s.slot))
                                               : VM_Get(s.where == kLocal ? locals : e.Variables, s.slot);
          TIfVariant* target = slot && !(slot->Flags & 1) ? GetVarLink(slot) : nullptr;
          if (target && !(target->Flags & 1) && target->VType && target->VType->Kind == s.targetKind) {
            if (s.targetKind == CSV_SInt32)
              target->V.ts32 = v;
            else
              target->V.tbool = static_cast<uint8_t>(v);
            e.Parser.SetCurrentIndex(s.end);
            return true;
          }
        }
        recheck = true;
        return e.AssignmentAfterHook(withList, locals);
      }
      case TBodyStmt::kBlockStmt:
        if (!e.ReleaseRetired()) return false;
        return RunPart(*s.part);
      case TBodyStmt::kFor:
        if (!e.ReleaseRetired()) return false;
        return RunFor(s);
      case TBodyStmt::kIf: {
        if (!e.ReleaseRetired()) return false;
        if (e.ExecRunLine()) return false;
        bool c = false;
        if (!Condition(s, CSTII_then, c)) return false;
        if (e.Parser.CurrTokenID() != CSTII_then) {
          e.RunError(EThenExpected);
          return false;
        }
        e.Parser.Next();
        if (c) {
          if (!RunPart(*s.part)) return false;
          if (e.Parser.CurrTokenID() == CSTII_else) {
            if (e.ExecRunLine()) return false;
            e.Parser.Next();
            return s.elsePart ? SkipPart(s.elseSkip) : e.RunBegin(withList, locals, true);
          }
          return true;
        }
        if (!SkipPart(s.partSkip)) return false;
        if (e.Parser.CurrTokenID() == CSTII_else) {
          e.Parser.Next();
          if (e.ExecRunLine()) return false;
          if (s.elsePart) return RunPart(*s.elsePart);
          recheck = true;
          return e.RunBegin(withList, locals, false);
        }
        return true;
      }
      case TBodyStmt::kWhile: {
        if (!e.ReleaseRetired()) return false;
        bool c = false;
        if (!Condition(s, CSTII_do, c)) return false;
        if (e.Parser.CurrTokenID() != CSTII_do) {
          e.RunError(EDoExpected);
          return false;
        }
        e.Parser.Next();
        const int32_t body = e.Parser.CurrentIndex();
        while (c) {
          if (e.ExecRunLine()) return false;
          if (!RunPart(*s.part)) return false;
          if (e.Parser.CurrTokenID() == CSTII_break) break;
          if (!Condition(s, CSTII_do, c)) return false;
          e.Parser.SetCurrentIndex(body);
        }
        e.Parser.SetCurrentIndex(body);
        return SkipPart(s.partSkip);
      }
    }
    return false;
  }
};

TIfPasScript::TBodyStore* TIfPasScript::RenewBodies() {
  if (!bodies_) bodies_.reset(new TBodyStore());
  TBodyStore* st = bodies_.get();
  if (st->generation != Parser.Generation()) st->Reset(Parser.Generation());
  return st;
}

// Asked at every call a compiled body makes: the store standing for these tokens is the usual
// answer, checked where it is asked; making or renewing it stays out of line.
[[gnu::always_inline]] inline TIfPasScript::TBodyStore* TIfPasScript::Bodies() {
  if (bodies_ && bodies_->generation == Parser.Generation()) [[likely]]
    return bodies_.get();
  return RenewBodies();
}

bool TIfPasScript::CalcArgument(TIfList* withList, TIfList* locals, TIfVariant* target, TIfPasToken stopOn) {
  const int32_t start = Parser.CurrentIndex();
  TIfVariant* const t = GetVarLink(target);
  char here;
  // An error already recorded (a prefix operator refused its operand before the call): calc
  // fails on it, as the tokens' reading of the argument does.
  if (!ObjectPaths || !CompiledStatements || Error.ErrorCode != 0 || start < 0 || !Types || !t || !t->VType ||
      t->VType->Kind != CSV_SInt32 || !stackBase_ || Depth < 1 ||
      (stackLimit_ && &here < stackLimit_ + kStackMargin))
    return calc(withList, locals, target, stopOn);
  // The names' context: no with list, or one object.
  TCreatedClass* inst = nullptr;
  TTypeRec* withType = nullptr;
  if (withList && withList->Count() != 0) {
    TIfVariant* entry = withList->Count() == 1 ? GetVarLink(static_cast<TIfVariant*>(withList->GetItem(0))) : nullptr;
    if (!entry || !entry->VType || entry->VType->Kind != CSV_Class) return calc(withList, locals, target, stopOn);
    inst = static_cast<TCreatedClass*>(entry->Link);
    if (!inst || inst->Freed || !inst->Vars) return calc(withList, locals, target, stopOn);
    withType = entry->VType;
  }
  TBodyStore* st = Bodies();
  const size_t n = Parser.Tokens().size();
  if (st->args.size() != n) {
    st->args.clear();
    st->args.resize(n);
  }
  TBodyStore::Arg& a = st->args[static_cast<size_t>(start)];
  if (a.state == 1) return calc(withList, locals, target, stopOn);
  const TBodyStamp now = StampNow(Types, Variables, Procedures, locals);
  bool holds = a.state == 2 && a.stopOn == stopOn && a.withType == withType &&
               a.withInstClass == (inst ? inst->ClassType : nullptr) && a.stamp == now;
  if (holds && !a.localNames.empty() && (locals != a.heldLocals || locals->Version() != a.heldVersion)) {
    for (const auto& l : a.localNames) {
      auto* nv = static_cast<TIFNamedVariable*>(locals->GetItem(l.first));
      if (!nv || nv->Name != l.second) {
        holds = false;
        break;
      }
    }
    if (holds) {
      a.heldLocals = locals;
      a.heldVersion = locals->Version();
    }
  }
  if (!holds) {
    if (a.tries >= kMaxTries) {
      a.state = 1;
      a.expr.reset();
      return calc(withList, locals, target, stopOn);
    }
    ++a.tries;
    TBodyRunner r{*this, withList, locals, inst, withType, Parser.Tokens()};
    auto x = r.CompileExpr(start, stopOn);
    Parser.SetCurrentIndex(start);
    // Resolving names may have changed the tables or the store.
    TBodyStore* again = Bodies();
    if (again != st || again->args.size() != n) return calc(withList, locals, target, stopOn);
    TBodyStore::Arg& b = again->args[static_cast<size_t>(start)];
    if (!x || x->type != 'I') {
      b.state = 1;
      b.expr.reset();
      return calc(withList, locals, target, stopOn);
    }
    b.localNames.clear();
    for (const TBodyNode& node : x->nodes)
      if (node.code == kLoad && node.where == kLocal)
        b.localNames.emplace_back(node.slot, static_cast<TIFNamedVariable*>(locals->GetItem(node.slot))->Name);
    b.expr = std::move(x);
    b.state = 2;
    b.stopOn = stopOn;
    b.withType = withType;
    b.withInstClass = inst ? inst->ClassType : nullptr;
    b.stamp = StampNow(Types, Variables, Procedures, locals);
    b.heldLocals = locals;
    b.heldVersion = locals ? locals->Version() : 0;
    if (!(b.stamp == now)) return calc(withList, locals, target, stopOn);
  }
  TBodyStore::Arg& c = st->args[static_cast<size_t>(start)];
  TBodyRunner::Eval ev{c.expr->nodes.data(), inst, locals, Variables};
  const int32_t v = ev.Run(c.expr->root);
  // calc's value where nothing failed; anything else (a division by zero, another kind met)
  // from the tokens, before anything was changed.
  if (ev.fail) return calc(withList, locals, target, stopOn);
  t->V.ts32 = v;
  Parser.SetCurrentIndex(c.expr->endIdx);
  return true;
}

struct TMemberAssignment {
  TWhere where = kLocal;
  uint32_t slot = 0;
  TBodyExpr expr;
  std::vector<int16_t> loads;  // expr's kLoad nodes
  // The function is an array element's object's (Name[Index].Function): only whole loop passes
  // run it (RunFusedObjectPasses); everywhere else the compiled assignment or the tokens.
  bool element = false;
};

std::shared_ptr<TMemberAssignment> TIfPasScript::CompileMemberAssignment(int32_t idx, TIfList* locals) {
  const auto& toks = Parser.Tokens();
  if (idx < 0 || static_cast<size_t>(idx) + 2 >= toks.size() || toks[static_cast<size_t>(idx)].Kind != CSTI_Identifier ||
      toks[static_cast<size_t>(idx) + 1].Kind != CSTI_Assignment)
    return nullptr;
  const int32_t saved = Parser.CurrentIndex();
  TBodyRunner r{*this, nullptr, locals, nullptr, nullptr, toks};
  r.allowMembers = true;
  r.allowElementMembers = true;
  auto made = std::make_shared<TMemberAssignment>();
  uint16_t kind = 0;
  const bool target = r.Resolve(idx, made->where, made->slot, kind) && kind == CSV_SInt32 && made->where != kField;
  auto x = target ? r.CompileExpr(idx + 2, CSTI_SemiColon) : nullptr;
  Parser.SetCurrentIndex(saved);
  if (!x || x->type != 'I' || r.members != 1) return nullptr;
  // Nothing after the call may fail: a division only by a literal other than zero.
  for (const TBodyNode& n : x->nodes)
    if ((n.code == kDiv || n.code == kMod) &&
        (x->nodes[static_cast<size_t>(n.b)].code != kConst || x->nodes[static_cast<size_t>(n.b)].i == 0))
      return nullptr;
  made->expr = std::move(*x);
  made->element = r.elementMember;
  for (size_t k = 0; k < made->expr.nodes.size(); ++k)
    if (made->expr.nodes[k].code == kLoad) made->loads.push_back(static_cast<int16_t>(k));
  return made;
}

int32_t TIfPasScript::MemberAssignmentEnd(const TMemberAssignment& a) { return a.expr.endIdx; }

bool TIfPasScript::MemberAssignmentOfElement(const TMemberAssignment& a) { return a.element; }

int TIfPasScript::RunMemberAssignment(TMemberAssignment& a, TIfList* locals, bool* quiet) {
  if (quiet) *quiet = false;
  if (a.element) return -1;
  char here;
  if (!ObjectPaths || Error.ErrorCode != 0 || !stackBase_ || Depth < 1 ||
      (stackLimit_ && &here < stackLimit_ + kStackMargin))
    return -1;
  TIfVariant* v = VM_Get(a.where == kLocal ? locals : Variables, a.slot);
  TIfVariant* t = v && !(v->Flags & 1) ? GetVarLink(v) : nullptr;
  if (!t || (t->Flags & 1) || !t->VType || t->VType->Kind != CSV_SInt32) return -1;
  // Every variable read is a LONGINT before anything is called, so that nothing after the call
  // can fail.
  for (const int16_t at : a.loads) {
    const TBodyNode& n = a.expr.nodes[static_cast<size_t>(at)];
    TIfVariant* lv = GetVarLink(VM_Get(n.where == kLocal ? locals : Variables, n.slot));
    if (n.where == kField || !lv || !lv->VType || lv->VType->Kind != CSV_SInt32) return -1;
  }
  TBodyRunner::Eval ev{a.expr.nodes.data(), nullptr, locals, Variables};
  ev.engine = this;
  const uint64_t reads = straightReads_;
  const int32_t value = ev.Run(a.expr.root);
  if (!ev.called) return -1;
  if (ev.error) return 0;
  if (ev.fail) {
    RunError(EErrorInExpression);
    return 0;
  }
  t->V.ts32 = value;
  Parser.SetCurrentIndex(a.expr.endIdx);
  if (quiet) *quiet = !ev.general && reads == straightReads_;
  return 1;
}

int TIfPasScript::RunMethodBody(TProcedure* proc, TIfList* withList, TIfList* vars, TCreatedClass* inst) {
  if (!ObjectPaths || !CompiledStatements || !proc || !inst || inst->Freed || !inst->Vars || !Types) return -1;
  const int32_t start = Parser.CurrentIndex();
  if (start < 0 || Parser.CurrTokenID() != CSTII_begin || !withList || withList->Count() != 1) return -1;
  TIfVariant* entry = GetVarLink(static_cast<TIfVariant*>(withList->GetItem(0)));
  if (!entry || !entry->VType || entry->VType->Kind != CSV_Class || entry->Link != inst) return -1;
  // The levels the compiled form enters are RunBegin's own, checked as it checks them; the
  // stack checks of the expression and name levels in between are left out this far from the
  // end of the stack only.
  char here;
  if (!stackBase_ || Depth < 0 || (stackLimit_ && &here < stackLimit_ + kStackMargin)) return -1;
  TBodyStore* st = Bodies();
  if (st->running == 0 && !st->retired.empty()) st->retired.clear();
  TBodyStore::Entry* en = st->Find(proc);
  if (en->never) return -1;
  const TBodyStamp now = StampNow(Types, Variables, Procedures, vars);
  size_t at = TBodyStore::kForms;
  for (size_t k = 0; k < TBodyStore::kForms; ++k) {
    const TBodyForm* f = en->form[k].get();
    if (f && f->entryIdx == start && f->selfType == entry->VType && f->instClass == inst->ClassType) {
      at = k;
      break;
    }
  }
  TBodyForm* form = at < TBodyStore::kForms ? en->form[at].get() : nullptr;
  if (!form || !(form->stamp == now)) {
    if (en->tries >= kMaxBodyTries) {
      en->never = true;
      for (auto& f : en->form) st->Retire(f);
      return -1;
    }
    ++en->tries;
    if (at == TBodyStore::kForms) {
      at = en->next;
      en->next = static_cast<uint8_t>((en->next + 1) % TBodyStore::kForms);
    }
    TBodyRunner r{*this, withList, vars, inst, entry->VType, Parser.Tokens()};
    size_t budget = kMaxStatements;
    auto made = std::make_unique<TBodyForm>();
    made->entryIdx = start;
    made->selfType = entry->VType;
    made->instClass = inst->ClassType;
    auto list = r.CompileList(kBlock, start, 0, budget);
    Parser.SetCurrentIndex(start);
    // Resolving names may add to the type table (and so empty the member caches): the stamp
    // is read after.
    made->stamp = StampNow(Types, Variables, Procedures, vars);
    if (!list) {
      en->never = true;
      for (auto& f : en->form) st->Retire(f);
      return -1;
    }
    made->body = std::move(*list);
    st->Retire(en->form[at]);
    en->form[at] = std::move(made);
    form = en->form[at].get();
    if (!(form->stamp == now)) return -1;
  }
  // The form stays while it runs, whatever the body does to the store (Retire).
  TBodyRunner r{*this, withList, vars, inst, form->selfType, Parser.Tokens()};
  r.stamp = &form->stamp;
  r.form = form;
  struct Running {
    int32_t& n;
    explicit Running(int32_t& c) : n(c) { ++n; }
    ~Running() { --n; }
  } running(st->running);
  bool ok;
  {
    // RunRoutineBody's level for the block at its begin.
    TNestGuard nest(*this, true);
    if (!nest.Enter()) {
      ok = false;
    } else {
      innerBlock_ = false;
      ok = r.RunList(form->body);
    }
  }
  if (!ok && Error.ErrorCode == EExitCommand) {
    RunError(this, 0);
    ok = true;
  }
  return ok ? 1 : 0;
}


namespace {

std::vector<std::string> LocalNames(TIfList* locals) {
  std::vector<std::string> names;
  for (uint32_t i = 0; locals && i < locals->Count(); ++i) {
    auto* nv = static_cast<TIFNamedVariable*>(locals->GetItem(i));
    names.push_back(nv ? nv->Name : std::string());
  }
  return names;
}

bool SameLocalNames(TIfList* locals, const std::vector<std::string>& names) {
  if (VM_Count(locals) != names.size()) return false;
  for (uint32_t i = 0; i < names.size(); ++i) {
    auto* nv = static_cast<TIFNamedVariable*>(locals->GetItem(i));
    if (!nv || nv->Name != names[i]) return false;
  }
  return true;
}

}  // namespace

int TIfPasScript::RunWithBody(TIfList* withList, TIfList* locals) {
  if (!ObjectPaths || !CompiledStatements || !Types || innerBlock_ || !withList || withList->Count() != 1) return -1;
  const int32_t start = Parser.CurrentIndex();
  const TIfPasToken first = Parser.CurrTokenID();
  if (start < 0 || first == CSTII_Except || first == CSTII_Finally) return -1;
  TIfVariant* entry = GetVarLink(static_cast<TIfVariant*>(withList->GetItem(0)));
  if (!entry || !entry->VType || entry->VType->Kind != CSV_Class) return -1;
  auto* inst = static_cast<TCreatedClass*>(entry->Link);
  if (!inst || inst->Freed || !inst->Vars) return -1;
  char here;
  if (!stackBase_ || Depth < 0 || (stackLimit_ && &here < stackLimit_ + kStackMargin)) return -1;
  TBodyStore* st = Bodies();
  if (st->running == 0 && !st->retired.empty()) st->retired.clear();
  TBodyStore::WithPart* wp = &st->withParts[start];
  if (wp->never) return -1;
  const TBodyStamp now = StampNow(Types, Variables, Procedures, locals);
  size_t at = TBodyStore::kForms;
  for (size_t k = 0; k < TBodyStore::kForms; ++k) {
    const TBodyForm* f = wp->form[k].get();
    if (f && f->selfType == entry->VType && f->instClass == inst->ClassType) {
      at = k;
      break;
    }
  }
  TBodyForm* form = at < TBodyStore::kForms ? wp->form[at].get() : nullptr;
  if (form && form->stamp == now && (locals != wp->heldLocals || (locals && locals->Version() != wp->heldVersion))) {
    if (!SameLocalNames(locals, wp->localNames[at])) {
      form = nullptr;
    } else {
      wp->heldLocals = locals;
      wp->heldVersion = locals ? locals->Version() : 0;
    }
  }
  if (!form || !(form->stamp == now)) {
    if (wp->tries >= kMaxBodyTries) {
      wp->never = true;
      for (auto& f : wp->form) st->Retire(f);
      for (size_t k = 0; k < TBodyStore::kForms; ++k) wp->DropPasses(k);
      return -1;
    }
    ++wp->tries;
    if (at == TBodyStore::kForms) {
      at = wp->next;
      wp->next = static_cast<uint8_t>((wp->next + 1) % TBodyStore::kForms);
    }
    TBodyRunner r{*this, withList, locals, inst, entry->VType, Parser.Tokens()};
    size_t budget = kMaxStatements;
    auto made = std::make_unique<TBodyForm>();
    made->entryIdx = start;
    made->selfType = entry->VType;
    made->instClass = inst->ClassType;
    auto list = r.CompilePart(start, 0, budget);
    Parser.SetCurrentIndex(start);
    made->stamp = StampNow(Types, Variables, Procedures, locals);
    // Resolving names may have emptied the store.
    st = Bodies();
    wp = &st->withParts[start];
    if (!list) {
      wp->never = true;
      for (auto& f : wp->form) st->Retire(f);
      for (size_t k = 0; k < TBodyStore::kForms; ++k) wp->DropPasses(k);
      return -1;
    }
    made->body = std::move(*list);
    st->Retire(wp->form[at]);
    wp->DropPasses(at);
    wp->form[at] = std::move(made);
    wp->localNames[at] = LocalNames(locals);
    wp->heldLocals = locals;
    wp->heldVersion = locals ? locals->Version() : 0;
    form = wp->form[at].get();
    if (!(form->stamp == now)) return -1;
  }
  // As RunBegin(false) runs the part: its level entered at the part's first token.
  TBodyRunner r{*this, withList, locals, inst, form->selfType, Parser.Tokens()};
  r.stamp = &form->stamp;
  r.form = form;
  r.withEntry = static_cast<TIfVariant*>(withList->GetItem(0));
  r.instClass = form->instClass;
  struct Running {
    int32_t& n;
    explicit Running(int32_t& c) : n(c) { ++n; }
    ~Running() { --n; }
  } running(st->running);
  return r.RunPart(form->body) ? 1 : 0;
}

// `with name do part` at the current token, outside any with statement, where the name is an
// object variable: the variable found where GetIdentifier finds it the first time and taken
// from there while the tables stay as they were, the part run as WithStatement runs it.
int TIfPasScript::RunWithStatement(TIfList* withList, TIfList* locals) {
  if (!ObjectPaths || !CompiledStatements || !Types || innerBlock_ || (withList && withList->Count() != 0)) return -1;
  const int32_t at = Parser.CurrentIndex();
  const std::vector<TIFToken>& toks = Parser.Tokens();
  if (at < 0 || static_cast<size_t>(at) + 3 >= toks.size()) return -1;
  const auto i0 = static_cast<size_t>(at);
  if (toks[i0].Kind != CSTII_with || toks[i0 + 1].Kind != CSTI_Identifier || toks[i0 + 2].Kind != CSTII_do) return -1;
  // GetIdentifier's level checks, well away from the end of the stack.
  char here;
  if (!stackBase_ || Depth < 1 || (stackLimit_ && &here < stackLimit_ + kStackMargin)) return -1;
  TBodyStore* st = Bodies();
  if (st->withNames.size() != toks.size()) st->withNames.assign(toks.size(), TBodyStore::WithName{});
  const TBodyStamp now = StampNow(Types, Variables, Procedures, locals);
  const uint64_t version = locals ? locals->Version() : 0;
  {
    TBodyStore::WithName& wn = st->withNames[i0];
    if (!wn.found || !(wn.stamp == now) || wn.heldLocals != locals || wn.heldVersion != version) {
      wn.found = false;
      // Not a type's name, then a local, then a global.
      const std::string& name = toks[i0 + 1].Text;
      Parser.SetCurrentIndex(at + 1);
      const bool typeName = TypeNamedHere(name) != nullptr;
      Parser.SetCurrentIndex(at);
      if (typeName || !(StampNow(Types, Variables, Procedures, locals) == now)) return -1;
      bool local = true;
      int32_t i = locals ? VM_Find(locals, name) : -1;
      if (i < 0) {
        local = false;
        i = VM_Find(Variables, name);
        if (i < 0) return -1;
      }
      TBodyStore::WithName& w = Bodies()->withNames[i0];
      w.local = local;
      w.slot = static_cast<uint32_t>(i);
      w.stamp = now;
      w.heldLocals = locals;
      w.heldVersion = version;
      w.found = true;
    }
  }
  const TBodyStore::WithName& wn = st->withNames[i0];
  TIfVariant* v = VM_Get(wn.local ? locals : Variables, wn.slot);
  TIfVariant* rv = v ? GetVarLink(v) : nullptr;
  // Anything else, and an object the statement refuses, from the tokens.
  if (!rv || !rv->VType || rv->VType->Kind != CSV_Class) return -1;
  auto* inst = static_cast<TCreatedClass*>(rv->Link);
  if (!inst || inst->Freed) return -1;
  // As WithStatement: its list (the variable's entry) held for the whole statement.
  TValueHold hold;
  TIfList list;
  TIfVariant* entry = CreateVarType(v);
  struct Owner {
    TIfVariant* v;
    ~Owner() { DestroyCajVariant(v); }
  } own{entry};
  list.Add(entry);
  Parser.SetCurrentIndex(at + 3);
  if (const int ran = RunWithBody(&list, locals); ran >= 0) return ran;
  return RunBegin(&list, locals, false) ? 1 : 0;
}

namespace {

// A LONGINT expression of a straight body: nothing in it can fail or call anything (a division
// only by a literal other than zero, no object's function); with `calls`, the functions of
// SELF's it calls are left to StraightExpr.
bool CannotFail(const TBodyExpr& x, bool calls = false) {
  if (x.nodes.empty() || x.root != static_cast<int16_t>(x.nodes.size() - 1)) return false;
  if (!calls && !x.calls.empty()) return false;
  for (size_t k = 0; k < x.nodes.size(); ++k) {
    const TBodyNode& n = x.nodes[k];
    const bool unary = n.code == kNeg, binary = n.code >= kAdd && n.code <= kCmp;
    if ((unary || binary) && (n.a < 0 || static_cast<size_t>(n.a) >= k)) return false;
    if (binary && (n.b < 0 || static_cast<size_t>(n.b) >= k)) return false;
    if (n.code == kMember || n.code == kRead) return false;
    if (n.code == kSelfFn && (!calls || n.i < 0 || static_cast<size_t>(n.i) >= x.calls.size())) return false;
    if ((n.code == kDiv || n.code == kMod) &&
        (n.b < 0 || x.nodes[static_cast<size_t>(n.b)].code != kConst || x.nodes[static_cast<size_t>(n.b)].i == 0))
      return false;
  }
  return true;
}

template <class Target>
bool StraightList(const TBodyList& l, const std::vector<TIFToken>& toks, int32_t level, int32_t& deepest,
                  std::vector<Target>& targets);

// An expression of a statement at `level` that cannot fail, and the functions it calls
// straight bodies whose blocks RunMethodBody enters one level below the statement's list.
template <class Target>
bool StraightExpr(const TBodyExpr& x, const std::vector<TIFToken>& toks, int32_t level, int32_t& deepest,
                  std::vector<Target>& targets) {
  if (!CannotFail(x, true)) return false;
  for (const auto& c : x.calls) {
    if (!c || !c->body) return false;
    for (const auto& a : c->args)
      if (!a || !StraightExpr(*a, toks, level, deepest, targets)) return false;
    if (!StraightList(*c->body, toks, level + 1, deepest, targets)) return false;
  }
  return true;
}

// A body list of assignments, if statements and blocks of such expressions only, each part
// left where its skip leaves it, so that running it needs no token and no check the token
// reading could fail: the deepest level it enters (`level` its own) and the variables it writes.
template <class Target>
bool StraightList(const TBodyList& l, const std::vector<TIFToken>& toks, int32_t level, int32_t& deepest,
                  std::vector<Target>& targets) {
  if (level > kMaxNesting || !l.tailReturns) return false;
  deepest = std::max(deepest, level);
  for (const TBodyStmt& s : l.stmts) {
    switch (s.kind) {
      case TBodyStmt::kAssign:
        if (!s.expr || !StraightExpr(*s.expr, toks, level, deepest, targets)) return false;
        targets.push_back(Target{s.where, s.slot, s.targetKind});
        break;
      case TBodyStmt::kBlockStmt:
        if (!s.part || s.part->tailIdx != s.partSkip.end || !StraightList(*s.part, toks, level + 1, deepest, targets))
          return false;
        break;
      case TBodyStmt::kSelfCall:
        // The callee's block one level below the statement's list, as RunMethodBody enters it.
        for (const auto& a : s.args)
          if (!a || !StraightExpr(*a, toks, level, deepest, targets)) return false;
        if (!s.part || !StraightList(*s.part, toks, level + 1, deepest, targets)) return false;
        break;
      case TBodyStmt::kIf:
        if (!s.cond || !StraightExpr(*s.cond, toks, level, deepest, targets) || !s.part ||
            s.part->tailIdx != s.partSkip.end ||
            !StraightList(*s.part, toks, level + 1, deepest, targets))
          return false;
        if (s.elseIdx >= 0) {
          if (!s.elsePart || s.elseIdx != s.partSkip.end || s.elsePart->tailIdx != s.elseSkip.end ||
              !StraightList(*s.elsePart, toks, level + 1, deepest, targets))
            return false;
        } else if (s.partSkip.end >= 0 && static_cast<size_t>(s.partSkip.end) < toks.size() &&
                   toks[static_cast<size_t>(s.partSkip.end)].Kind == CSTII_else) {
          return false;
        }
        break;
      default:
        return false;
    }
  }
  return true;
}

uint32_t LevelHooks(const TBodyList& l);
uint32_t MostHooks(const TBodyList& l);

// The hook calls the bodies of the functions an expression calls make whichever way their if
// statements go (`most`: the most they make).
uint32_t ExprHooks(const TBodyExpr* x, bool most) {
  uint32_t n = 0;
  if (!x) return 0;
  for (const auto& c : x->calls) {
    for (const auto& a : c->args) n += ExprHooks(a.get(), most);
    n += most ? MostHooks(*c->body) : LevelHooks(*c->body);
  }
  return n;
}

// The hook calls a straight list's statements make at its own level: one per assignment and if
// statement, a nested block's as its own list's (a block has none of its own), and those of
// the functions their expressions call.
uint32_t LevelHooks(const TBodyList& l) {
  uint32_t n = 0;
  for (const TBodyStmt& s : l.stmts) {
    n += s.kind == TBodyStmt::kBlockStmt ? LevelHooks(*s.part)
         : s.kind == TBodyStmt::kSelfCall ? 1 + LevelHooks(*s.part)
                                          : 1;
    if (s.kind == TBodyStmt::kAssign) n += ExprHooks(s.expr.get(), false);
    if (s.kind == TBodyStmt::kIf) n += ExprHooks(s.cond.get(), false);
    if (s.kind == TBodyStmt::kSelfCall)
      for (const auto& a : s.args) n += ExprHooks(a.get(), false);
  }
  return n;
}

// The most hook calls a run of a straight list makes: an if statement's own, then the then part
// run and the else part's hook and skip, or the then part's skip and the else part's hook and
// run, whichever makes more.
uint32_t MostHooks(const TBodyList& l) {
  uint32_t n = 0;
  for (const TBodyStmt& s : l.stmts) {
    if (s.kind == TBodyStmt::kBlockStmt) {
      n += MostHooks(*s.part);
    } else if (s.kind == TBodyStmt::kSelfCall) {
      n += 1 + MostHooks(*s.part);
      for (const auto& a : s.args) n += ExprHooks(a.get(), true);
    } else if (s.kind == TBodyStmt::kIf) {
      n += ExprHooks(s.cond.get(), true);
      const bool withElse = s.elsePart != nullptr;
      const uint32_t taken = MostHooks(*s.part) + (withElse ? 1 + static_cast<uint32_t>(s.elseSkip.hooks.size()) : 0);
      const uint32_t other =
          static_cast<uint32_t>(s.partSkip.hooks.size()) + (withElse ? 1 + MostHooks(*s.elsePart) : 0);
      n += 1 + std::max(taken, other);
    } else {
      n += 1;
      if (s.kind == TBodyStmt::kAssign) n += ExprHooks(s.expr.get(), true);
    }
  }
  return n;
}

}  // namespace


namespace {

constexpr uint8_t kStore = 100, kStoreBool = 101, kBranchIfFalse = 102, kJump = 103, kCmpBranch = 104, kDropped = 105;

// LONGINT div and mod by anything but zero, as the 64-bit operation wrapped to 32 bits gives
// them, in the machine's 32-bit division: only -1 can overflow it.
inline int32_t DivMod32(bool div, int32_t l, int32_t r) {
  if (r == -1) return div ? static_cast<int32_t>(0u - static_cast<uint32_t>(l)) : 0;
  return div ? l / r : l % r;
}
constexpr size_t kMaxSteps = 256;
constexpr size_t kMaxRefs = 16;

}  // namespace

bool TIfPasScript::FlattenStraight(TStraightSite& site) {
  using Step = TStraightSite::Step;
  site.steps.clear();
  site.refs.clear();
  // The var parameters of the frames the body calls, each bound to the variable its argument
  // names (as it is found after the bindings before it).
  std::vector<std::pair<uint32_t, std::pair<TWhere, uint32_t>>> bound;
  const auto boundTo = [&](TWhere& where, uint32_t& slot) {
    if (where != kInner) return;
    for (const auto& b : bound)
      if (b.first == slot) {
        where = b.second.first;
        slot = b.second.second;
        return;
      }
  };
  auto ref = [&](TWhere where, uint32_t slot, uint16_t kind, bool written) -> int32_t {
    boundTo(where, slot);
    for (size_t k = 0; k < site.refs.size(); ++k) {
      TStraightSite::Ref& r = site.refs[k];
      if (r.where == where && r.slot == slot) {
        if (r.kind != kind) return -1;
        r.written = r.written || written;
        return static_cast<int32_t>(k);
      }
    }
    if (site.refs.size() >= kMaxRefs) return -1;
    TStraightSite::Ref r;
    r.where = where;
    r.slot = slot;
    r.kind = kind;
    r.written = written;
    if ((where == kLocal && site.vars) || where == kInner) {
      // The frame's own values stay where they are while the site keeps the frame.
      TIfList* frame = where == kLocal ? site.vars : (slot >> 16) < site.inner.size() ? site.inner[slot >> 16] : nullptr;
      TIfVariant* v = frame ? VM_Get(frame, where == kLocal ? slot : slot & 0xffffu) : nullptr;
      r.frameValue = v ? GetVarLink(v) : nullptr;
      if (!r.frameValue || !r.frameValue->VType || r.frameValue->VType->Kind != kind || (v->Flags & 1) ||
          (r.frameValue->Flags & 1))
        return -1;
    }
    site.refs.push_back(r);
    return static_cast<int32_t>(site.refs.size() - 1);
  };
  std::function<bool(const TBodyList&)> list;
  std::function<int32_t(const TBodyExpr&)> callingExpr;
  // An expression's nodes as steps; its value at the returned step.
  auto expr = [&](const TBodyExpr& x) -> int32_t {
    if (!x.calls.empty()) return callingExpr(x);
    const size_t base = site.steps.size();
    if (base + x.nodes.size() > kMaxSteps) return -1;
    for (const TBodyNode& n : x.nodes) {
      Step st;
      st.code = n.code;
      st.cmp = n.cmp;
      st.a = n.a < 0 ? -1 : static_cast<int16_t>(base + static_cast<size_t>(n.a));
      st.b = n.b < 0 ? -1 : static_cast<int16_t>(base + static_cast<size_t>(n.b));
      st.i = n.i;
      if (n.code == kLoad || n.code == kLoadB) {
        st.i = ref(n.where, n.slot, n.code == kLoad ? CSV_SInt32 : CSV_Bool, false);
        if (st.i < 0) return -1;
      }
      site.steps.push_back(st);
    }
    return static_cast<int32_t>(site.steps.size() - 1);
  };
  auto push = [&](Step st) -> int32_t {
    if (site.steps.size() >= kMaxSteps) return -1;
    site.steps.push_back(st);
    return static_cast<int32_t>(site.steps.size() - 1);
  };
  // A call's arguments into the parameters of its frame: each value argument stored, each var
  // parameter bound to its argument's variable, which the callee may write.
  auto callArgs = [&](uint32_t frame, const auto& args, uint8_t byRef) -> bool {
    for (size_t i = 0; i < args.size(); ++i) {
      const uint32_t param = frame << 16 | static_cast<uint32_t>(1 + i);
      const TBodyExpr& a = *args[i];
      if ((byRef >> i) & 1) {
        if (a.nodes.size() != 1 || a.nodes[0].code != kLoad || !a.calls.empty()) return false;
        TWhere where = a.nodes[0].where;
        uint32_t slot = a.nodes[0].slot;
        boundTo(where, slot);
        if (ref(where, slot, CSV_SInt32, true) < 0) return false;
        bound.push_back({param, {where, slot}});
        continue;
      }
      const int32_t v = expr(a);
      if (v < 0) return false;
      Step st;
      st.code = kStore;
      st.a = v;
      st.i = ref(kInner, param, CSV_SInt32, true);
      if (st.i < 0 || push(st) < 0) return false;
    }
    return true;
  };
  // A callee's own variables (its var section's, from slot `from` of its frame on) set to zero
  // at every call, as the var section makes them fresh.
  auto fresh = [&](uint32_t frame, uint32_t from) -> bool {
    TIfList* f = frame < site.inner.size() ? site.inner[frame] : nullptr;
    if (!f) return false;
    for (uint32_t k = from; k < f->Count(); ++k) {
      TIfVariant* v = GetVarLink(VM_Get(f, k));
      if (!v || !v->VType || (v->VType->Kind != CSV_SInt32 && v->VType->Kind != CSV_Bool)) return false;
      Step zero;
      zero.code = kConst;
      zero.i = 0;
      Step st;
      st.code = v->VType->Kind == CSV_SInt32 ? kStore : kStoreBool;
      st.a = push(zero);
      st.i = ref(kInner, frame << 16 | k, v->VType->Kind, true);
      if (st.a < 0 || st.i < 0 || push(st) < 0) return false;
    }
    return true;
  };
  // The value arguments first, in the caller's names, each stored into its parameter: nothing
  // of the caller changes before the body runs, and the frame is the site's own.
  for (size_t i = 0; i < site.args.size(); ++i) {
    TBodyExpr x = *site.args[i];
    for (TBodyNode& n : x.nodes)
      if (n.code == kLoad && n.where == kLocal) n.where = kCaller;
    const int32_t v = expr(x);
    if (v < 0) return false;
    Step st;
    st.code = kStore;
    st.a = static_cast<int16_t>(v);
    st.i = ref(kLocal, static_cast<uint32_t>(1 + i), CSV_SInt32, true);
    if (st.i < 0 || push(st) < 0) return false;
  }
  // An expression that calls functions of SELF's, its nodes in the order calc reads them: a
  // call's arguments stored into its frame's parameters, its RESULT set to 0 and its body run
  // where the call stands, and each variable read before a later call taken where calc reads
  // it (the call may change it).
  callingExpr = [&](const TBodyExpr& x) -> int32_t {
    size_t lastCall = 0;
    for (size_t k = 0; k < x.nodes.size(); ++k)
      if (x.nodes[k].code == kSelfFn) lastCall = k;
    std::vector<int32_t> at(x.nodes.size(), -1);
    for (size_t k = 0; k < x.nodes.size(); ++k) {
      const TBodyNode& n = x.nodes[k];
      const auto operand = [&](int16_t o) -> int32_t {
        return o < 0 ? -1 : static_cast<size_t>(o) < k ? at[static_cast<size_t>(o)] : -2;
      };
      Step st;
      if (n.code == kSelfFn) {
        if (n.i < 0 || static_cast<size_t>(n.i) >= x.calls.size()) return -1;
        const TSelfFn& c = *x.calls[static_cast<size_t>(n.i)];
        if (!callArgs(c.frame, c.args, c.byRef)) return -1;
        Step zero;
        zero.code = kConst;
        zero.i = 0;
        Step sr;
        sr.code = kStore;
        sr.a = push(zero);
        sr.i = ref(kInner, c.frame << 16 | c.resultSlot, CSV_SInt32, true);
        if (sr.a < 0 || sr.i < 0 || push(sr) < 0 || !fresh(c.frame, c.resultSlot + 1) || !list(*c.body)) return -1;
        st.code = kLoad;
        st.i = ref(kInner, c.frame << 16 | c.resultSlot, CSV_SInt32, false);
        if (st.i < 0) return -1;
        at[k] = push(st);
      } else if (n.code == kLoad) {
        st.code = kLoad;
        st.i = ref(n.where, n.slot, CSV_SInt32, false);
        if (st.i < 0) return -1;
        at[k] = push(st);
        if (at[k] >= 0 && k < lastCall) {
          Step rd;
          rd.code = kRead;
          rd.a = at[k];
          at[k] = push(rd);
        }
      } else {
        st.code = n.code;
        st.cmp = n.cmp;
        st.i = n.i;
        st.a = operand(n.a);
        st.b = operand(n.b);
        if (st.a < -1 || st.b < -1) return -1;
        at[k] = push(st);
      }
      if (at[k] < 0) return -1;
    }
    return x.root < 0 || static_cast<size_t>(x.root) >= at.size() ? -1 : at[static_cast<size_t>(x.root)];
  };
  list = [&](const TBodyList& l) -> bool {
    for (const TBodyStmt& s : l.stmts) {
      switch (s.kind) {
        case TBodyStmt::kAssign: {
          const int32_t v = expr(*s.expr);
          if (v < 0) return false;
          Step st;
          st.code = s.targetKind == CSV_SInt32 ? kStore : kStoreBool;
          st.a = static_cast<int16_t>(v);
          st.i = ref(s.where, s.slot, s.targetKind, true);
          if (st.i < 0 || push(st) < 0) return false;
          break;
        }
        case TBodyStmt::kBlockStmt:
          if (!list(*s.part)) return false;
          break;
        case TBodyStmt::kSelfCall: {
          // Each argument into its parameter in the callee's frame, then the callee's body.
          if (!callArgs(s.slot, s.args, s.byRef)) return false;
          if (!fresh(s.slot, static_cast<uint32_t>(1 + s.args.size())) || !list(*s.part)) return false;
          break;
        }
        case TBodyStmt::kIf: {
          const int32_t c = expr(*s.cond);
          if (c < 0) return false;
          Step br;
          br.code = kBranchIfFalse;
          br.a = static_cast<int16_t>(c);
          // As the token reading goes on: the then part run, then at an else its hook and the
          // else part skipped; or the then part skipped, then at an else its hook and the else
          // part run.
          const bool withElse = s.elsePart != nullptr;
          const uint32_t fall = LevelHooks(*s.part) + (withElse ? 1 + static_cast<uint32_t>(s.elseSkip.hooks.size()) : 0);
          const uint32_t jump =
              static_cast<uint32_t>(s.partSkip.hooks.size()) + (withElse ? 1 + LevelHooks(*s.elsePart) : 0);
          if (fall > UINT8_MAX || jump > UINT8_MAX) {
            site.hookable = false;
          } else {
            br.fallHooks = static_cast<uint8_t>(fall);
            br.jumpHooks = static_cast<uint8_t>(jump);
          }
          const int32_t at = push(br);
          if (at < 0 || !list(*s.part)) return false;
          if (s.elsePart) {
            Step j;
            j.code = kJump;
            const int32_t jat = push(j);
            if (jat < 0) return false;
            site.steps[static_cast<size_t>(at)].i = static_cast<int32_t>(site.steps.size());
            if (!list(*s.elsePart)) return false;
            site.steps[static_cast<size_t>(jat)].i = static_cast<int32_t>(site.steps.size());
          } else {
            site.steps[static_cast<size_t>(at)].i = static_cast<int32_t>(site.steps.size());
          }
          break;
        }
        default:
          return false;
      }
    }
    return true;
  };
  site.hookable = true;
  site.hooksBase = LevelHooks(site.body);
  site.hooksMost = MostHooks(site.body);
  if (!list(site.body)) return false;
  // Literals and variables read where they are used: every node is the operand of exactly one
  // step, so that none of them is a step of its own any more.
  {
    std::vector<Step> old = std::move(site.steps);
    site.steps.clear();
    // An assignment of an operation's value, and a branch on a comparison, as one step with
    // the operation (the operation is the step just before; nothing jumps between them).
    for (size_t k = 1; k < old.size(); ++k) {
      Step& prev = old[k - 1];
      Step& st = old[k];
      const bool computed = prev.code != kConst && prev.code != kLoad && prev.code < kStore;
      if (!computed || st.a != static_cast<int32_t>(k - 1)) continue;
      if (st.code == kStore || st.code == kStoreBool) {
        prev.dst = st.i;
        prev.dstBool = st.code == kStoreBool;
        st.code = kDropped;
      } else if (st.code == kBranchIfFalse && prev.code == kCmp) {
        prev.code = kCmpBranch;
        prev.i = st.i;
        prev.fallHooks = st.fallHooks;
        prev.jumpHooks = st.jumpHooks;
        st.code = kDropped;
      }
    }
    std::vector<int32_t> at(old.size() + 1, 0);  // kept steps before each old one
    std::vector<int32_t> moved(old.size(), -1);
    for (size_t k = 0; k < old.size(); ++k) {
      at[k + 1] = at[k] + (old[k].code == kConst || old[k].code == kLoad || old[k].code == kDropped ? 0 : 1);
    }
    auto operand = [&](int32_t x, uint8_t& kind, int32_t& value) -> bool {
      if (x < 0 || static_cast<size_t>(x) >= old.size()) return false;
      const Step& o = old[static_cast<size_t>(x)];
      if (o.code == kConst) {
        kind = 1;
        value = o.i;
      } else if (o.code == kLoad) {
        kind = 2;
        value = o.i;
      } else {
        if (moved[static_cast<size_t>(x)] < 0) return false;
        kind = 0;
        value = moved[static_cast<size_t>(x)];
      }
      return true;
    };
    for (size_t k = 0; k < old.size(); ++k) {
      Step st = old[k];
      if (st.code == kConst || st.code == kLoad || st.code == kDropped) continue;
      switch (st.code) {
        case kLoadB:
          break;  // its variable's place, no operand
        case kJump:
          st.i = at[static_cast<size_t>(st.i)];
          break;
        case kCmpBranch:
          if (!operand(st.a, st.ka, st.a) || !operand(st.b, st.kb, st.b)) return false;
          st.i = at[static_cast<size_t>(st.i)];
          break;
        case kBranchIfFalse:
          if (!operand(st.a, st.ka, st.a)) return false;
          st.i = at[static_cast<size_t>(st.i)];
          break;
        case kStore:
        case kStoreBool:
        case kNeg:
        case kRead:
          if (!operand(st.a, st.ka, st.a)) return false;
          break;
        default:
          if (!operand(st.a, st.ka, st.a) || !operand(st.b, st.kb, st.b)) return false;
          break;
      }
      moved[k] = static_cast<int32_t>(site.steps.size());
      site.steps.push_back(st);
    }
  }
  site.start.assign(site.refs.size(), nullptr);
  site.found.clear();
  for (size_t k = 0; k < site.refs.size(); ++k) {
    if ((site.refs[k].where == kLocal && site.vars) || site.refs[k].where == kInner)
      site.start[k] = site.refs[k].frameValue;
    else
      site.found.push_back(static_cast<uint8_t>(k));
  }
  return true;
}

// The steps run with every variable found: nothing in them can fail (StraightList), and
// nothing else runs while they do. With kCount, the hook calls the token reading would make in
// the body, counted as its branches go.
template <bool kCount>
uint32_t TIfPasScript::StraightSteps(const TStraightSite& site, TIfVariant* const* vars) {
  uint32_t hooks = kCount ? site.hooksBase : 0;
  int32_t v[kMaxSteps];
  const TStraightSite::Step* steps = site.steps.data();
  const int32_t count = static_cast<int32_t>(site.steps.size());
  const auto value = [&](uint8_t kind, int32_t x) -> int32_t {
    return kind == 0 ? v[x] : kind == 1 ? x : vars[x]->V.ts32;
  };
  for (int32_t k = 0; k < count; ++k) {
    const TStraightSite::Step& n = steps[k];
    int32_t x;
    switch (n.code) {
      case kNeg:
        x = static_cast<int32_t>(0u - static_cast<uint32_t>(value(n.ka, n.a)));
        break;
      case kRead:
        x = value(n.ka, n.a);
        break;
      case kLoadB:
        x = vars[n.i]->V.tbool != 0 ? 1 : 0;
        break;
      case kAdd:
        x = static_cast<int32_t>(static_cast<uint32_t>(value(n.ka, n.a)) + static_cast<uint32_t>(value(n.kb, n.b)));
        break;
      case kSub:
        x = static_cast<int32_t>(static_cast<uint32_t>(value(n.ka, n.a)) - static_cast<uint32_t>(value(n.kb, n.b)));
        break;
      case kMul:
        x = static_cast<int32_t>(static_cast<uint32_t>(value(n.ka, n.a)) * static_cast<uint32_t>(value(n.kb, n.b)));
        break;
      case kDiv:
      case kMod: {
        // A literal other than zero (StraightList).
        x = DivMod32(n.code == kDiv, value(n.ka, n.a), value(n.kb, n.b));
        break;
      }
      case kCmp:
        x = ComparisonHolds(ThreeWay<int64_t>(value(n.ka, n.a), value(n.kb, n.b)), n.cmp) ? 1 : 0;
        break;
      case kCmpBranch:
        if (!ComparisonHolds(ThreeWay<int64_t>(value(n.ka, n.a), value(n.kb, n.b)), n.cmp)) {
          k = n.i - 1;
          if constexpr (kCount) hooks += n.jumpHooks;
        } else if constexpr (kCount) {
          hooks += n.fallHooks;
        }
        continue;
      case kStore:
        vars[n.i]->V.ts32 = value(n.ka, n.a);
        continue;
      case kStoreBool:
        vars[n.i]->V.tbool = static_cast<uint8_t>(value(n.ka, n.a));
        continue;
      case kBranchIfFalse:
        if (value(n.ka, n.a) == 0) {
          k = n.i - 1;
          if constexpr (kCount) hooks += n.jumpHooks;
        } else if constexpr (kCount) {
          hooks += n.fallHooks;
        }
        continue;
      case kJump:
        k = n.i - 1;
        continue;
      default:
        continue;
    }
    v[k] = x;
    if (n.dst >= 0) {
      if (n.dstBool)
        vars[n.dst]->V.tbool = static_cast<uint8_t>(x);
      else
        vars[n.dst]->V.ts32 = x;
    }
  }
  return hooks;
}

void TIfPasScript::RunStraightSteps(const TStraightSite& site, TIfVariant* const* vars) {
  StraightSteps<false>(site, vars);
}

uint32_t TIfPasScript::RunStraightStepsCounting(const TStraightSite& site, TIfVariant* const* vars) {
  return StraightSteps<true>(site, vars);
}

bool TIfPasScript::PrepareStraightSite(TStraightSite& s, TIfList* locals, TCreatedClass* inst, TProcedure* proc,
                                       TTypeRec* resultType, const std::vector<TTypeRec*>& paramTypes,
                                       const std::vector<std::string>& paramNames, uint64_t byRef, int32_t idx,
                                       bool& never) {
  never = true;
  const auto& toks = Parser.Tokens();
  auto tok = [&](int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < toks.size() ? toks[static_cast<size_t>(i)].Kind : CSTI_EOF;
  };
  const size_t nParams = paramTypes.size();
  if (byRef != 0 || nParams > 8 || paramNames.size() != nParams || (resultType && resultType->Kind != CSV_SInt32))
    return false;
  for (TTypeRec* t : paramTypes) {
    TTypeRec* l = GetTypeLink(t);
    if (!l || l->Kind != CSV_SInt32) return false;
  }
  s.DropFrame();
  s.args.clear();
  s.localNames.clear();
  s.targets.clear();
  s.state = 0;
  // The value arguments as CallMethod reads them, each ended by `,` or the last by `)`.
  TBodyRunner caller{*this, nullptr, locals, nullptr, nullptr, toks};
  int32_t p = idx;
  if (nParams > 0) {
    if (tok(p) != CSTI_OpenRound) return false;
    for (size_t i = 0; i < nParams; ++i) {
      auto x = caller.CompileExpr(p + 1, CSTI_CloseRound);
      Parser.SetCurrentIndex(idx);
      if (!x || x->type != 'I' || !CannotFail(*x)) return false;
      p = x->endIdx;
      if (tok(p) != (i + 1 == nParams ? CSTI_CloseRound : CSTI_Comma)) return false;
      for (const TBodyNode& node : x->nodes)
        if (node.code == kLoad && node.where == kLocal)
          s.localNames.emplace_back(node.slot, static_cast<TIFNamedVariable*>(locals->GetItem(node.slot))->Name);
      s.args.push_back(std::move(x));
    }
    ++p;
  } else if (tok(p) == CSTI_OpenRound) {
    return false;
  }
  s.endIdx = p;
  // The body, at its begin (no var section), in a frame laid out as CallMethod's.
  Parser.SetCurrTokenPos(proc->Entry);
  const int32_t entryIdx = Parser.CurrentIndex();
  Parser.SetCurrentIndex(idx);
  if (tok(entryIdx) != CSTII_begin) return false;
  s.vars = VM_Create();
  s.self = CreateCajVariant(proc->ClassType);
  if (!s.self) return false;
  s.self->Flags |= 1;
  VM_Add(s.vars, s.self, "SELF");
  for (size_t i = 0; i < nParams; ++i) {
    TIfVariant* v = CreateCajVariant(paramTypes[i]);
    s.params.push_back(v);
    VM_Add(s.vars, v, paramNames[i]);
  }
  if (resultType) {
    s.result = CreateCajVariant(resultType);
    VM_Add(s.vars, CreateVarType(s.result), "RESULT");
  }
  never = false;
  const TBodyStamp before = StampNow(Types, Variables, Procedures, s.vars);
  s.self->Link = inst;
  TBodyRunner r{*this, nullptr, s.vars, inst, s.self->VType, toks};
  r.site = &s;
  r.chain[r.chainLen++] = proc;
  size_t budget = kMaxStatements;
  auto list = r.CompileList(kBlock, entryIdx, 0, budget);
  s.self->Link = nullptr;
  Parser.SetCurrentIndex(idx);
  s.stamp = StampNow(Types, Variables, Procedures, s.vars);
  // Resolving names may have changed the tables: another try at the next call.
  if (!(s.stamp == before)) return false;
  never = true;
  if (!list) return false;
  std::vector<TStraightSite::Target> targets;
  int32_t deepest = 0;
  if (!StraightList(*list, toks, 1, deepest, targets)) return false;
  s.body = std::move(*list);
  s.targets = std::move(targets);
  if (!FlattenStraight(s)) return false;
  s.levels = deepest;
  s.proc = proc;
  s.instClass = inst->ClassType;
  s.resultType = resultType;
  s.heldLocals = locals;
  s.heldVersion = locals ? locals->Version() : 0;
  s.state = 2;
  never = false;
  return true;
}

void TIfPasScript::DropStraightSites() {
  if (bodies_) bodies_->sites.clear();
}

// A site read (again) for this call: 1 ready, -1 not now or never (nothing was run).
[[gnu::noinline]] int TIfPasScript::ReadStraightSite(TStraightSite* s, TIfList* locals, TCreatedClass* inst,
                                                     TProcedure* proc, TTypeRec* resultType,
                                                     const std::vector<TTypeRec*>& paramTypes,
                                                     const std::vector<std::string>& paramNames, uint64_t byRef,
                                                     int32_t idx) {
  ++straightReads_;
  TBodyStore* st = Bodies();
  const size_t n = st->sites.size();
  if (s->tries >= kMaxTries) {
    s->state = 1;
    s->DropFrame();
    return -1;
  }
  ++s->tries;
  bool never = false;
  // Copies: reading names may empty the cache that holds the caller's.
  const std::vector<TTypeRec*> types = paramTypes;
  const std::vector<std::string> names = paramNames;
  const bool ok = PrepareStraightSite(*s, locals, inst, proc, resultType, types, names, byRef, idx, never);
  Parser.SetCurrentIndex(idx);
  // Reading may have changed the store or the tables.
  TBodyStore* again = Bodies();
  if (again != st || again->sites.size() != n || again->sites[static_cast<size_t>(idx)].get() != s) return -1;
  if (!ok) {
    if (never) {
      s->state = 1;
      s->DropFrame();
    }
    return -1;
  }
  return 1;
}

bool TIfPasScript::ReserveQuiet(uint32_t n, uint32_t& left) {
  if (!ErrorRecordClear())
    return false;
  uint32_t q = RunLineQuiet.load(std::memory_order_relaxed);
  if (q < n || !RunLineQuiet.compare_exchange_strong(q, q - n, std::memory_order_relaxed)) return false;
  left = q - n;
  return true;
}

int TIfPasScript::StraightSiteState(int32_t at) const {
  if (!bodies_ || bodies_->generation != Parser.Generation() || at < 0 ||
      static_cast<size_t>(at) >= bodies_->sites.size())
    return 0;
  const TStraightSite* s = bodies_->sites[static_cast<size_t>(at)].get();
  return s && (s->state == 1 || s->state == 2) ? s->state : 0;
}

bool TIfPasScript::StraightSiteReady(int32_t at) const { return StraightSiteState(at) == 2; }

bool TIfPasScript::StraightSiteRefused(int32_t at) const { return StraightSiteState(at) == 1; }

int TIfPasScript::RunStraightMethod(TIfList* withList, TIfList* locals, TCreatedClass* inst, TProcedure* proc,
                                    TTypeRec* resultType, const std::vector<TTypeRec*>* paramTypes,
                                    const std::vector<std::string>* paramNames, uint64_t byRef, TIfVariant* into,
                                    TIfVariant*& res, int32_t* valueOut) {
  res = nullptr;
  // A site found never to be one is passed over before anything else is looked at: its callers
  // try it at every call.
  if (const int32_t at = Parser.CurrentIndex();
      bodies_ && bodies_->generation == Parser.Generation() && at >= 0 &&
      static_cast<size_t>(at) < bodies_->sites.size()) {
    const TStraightSite* known = bodies_->sites[static_cast<size_t>(at)].get();
    if (known && known->state == 1) return -1;
  }
  // Nothing recorded, nothing parked that a statement would give up, and room for every level
  // on both stacks; a hook's calls in the body answered by its quiet countdown (below).
  char here;
  if (!ObjectPaths || !CompiledStatements || Error.ErrorCode != 0 || !inst || inst->Freed ||
      !inst->Vars || !Types || (withList && withList->Count() != 0) || tRetiredCount != 0 ||
      !parkedObjects_.empty() || !stackBase_ || Depth < 1 || (stackLimit_ && &here < stackLimit_ + kStackMargin))
    return -1;
  const int32_t idx = Parser.CurrentIndex();
  TBodyStore* st = Bodies();
  // One entry per token, laid out again with the store for every new token list.
  if (st->sites.empty()) st->sites.resize(Parser.Tokens().size());
  if (idx < 0 || static_cast<size_t>(idx) >= st->sites.size()) return -1;
  std::unique_ptr<TStraightSite>& sp = st->sites[static_cast<size_t>(idx)];
  if (!sp) {
    if (!paramTypes) return -1;
    sp = std::make_unique<TStraightSite>();
  }
  TStraightSite* s = sp.get();
  if (s->state == 1) return -1;
  // Without the parameters' description only a site ready for this method is taken, its
  // result type the one it was read for.
  if (!paramTypes) resultType = s->resultType;
  bool holds = s->state == 2 && s->proc == proc && s->instClass == inst->ClassType && s->resultType == resultType &&
               s->stamp == StampNow(Types, Variables, Procedures, s->vars);
  if (holds && !s->localNames.empty() && (locals != s->heldLocals || locals->Version() != s->heldVersion)) {
    for (const auto& l : s->localNames) {
      auto* nv = locals ? static_cast<TIFNamedVariable*>(locals->GetItem(l.first)) : nullptr;
      if (!nv || nv->Name != l.second) {
        holds = false;
        break;
      }
    }
    if (holds) {
      s->heldLocals = locals;
      s->heldVersion = locals->Version();
    }
  }
  if (!holds && (!paramTypes || !paramNames ||
                 ReadStraightSite(s, locals, inst, proc, resultType, *paramTypes, *paramNames, byRef, idx) < 0))
    return -1;
  if (Depth > MaxDepth - s->levels) return -1;
  // Every variable the body names found, of its kind, and writable where it is written:
  // otherwise the general path reports it.
  TIfVariant* vars[kMaxRefs];
  if (!s->start.empty()) std::memcpy(vars, s->start.data(), s->start.size() * sizeof(TIfVariant*));
  for (const uint8_t k : s->found) {
    const TStraightSite::Ref& r = s->refs[k];
    TIfVariant* slot = VM_Get(r.where == kField ? inst->Vars : r.where == kCaller ? locals : Variables, r.slot);
    TIfVariant* value = slot ? GetVarLink(slot) : nullptr;
    if (!value || !value->VType || value->VType->Kind != r.kind || (r.written && ((slot->Flags & 1) || (value->Flags & 1))))
      return -1;
    vars[k] = value;
  }
  // Under a hook, the calls the body's statements would make are taken from the quiet countdown
  // before it runs, as many as any run makes, and those it did not make given back after: the
  // next call is made at the statement where the token reading makes it. Where the countdown
  // does not cover them the general path calls the hook.
  uint32_t reserved = 0, left = 0;
  if (OnRunLine && s->hooksMost != 0) {
    if (!s->hookable || !ReserveQuiet(s->hooksMost, left)) return -1;
    reserved = s->hooksMost;
  }
  if (s->result) s->result->V.ts32 = 0;
  s->self->Link = inst;
  if (reserved != 0) {
    const uint32_t made = RunStraightStepsCounting(*s, vars);
    ReturnQuiet(left, reserved - std::min(made, reserved));
  } else {
    RunStraightSteps(*s, vars);
  }
  s->self->Link = nullptr;
  // The levels entered leave innerBlock_ as RunBegin leaves it.
  innerBlock_ = false;
  Parser.SetCurrentIndex(s->endIdx);
  if (resultType && valueOut) {
    *valueOut = s->result->V.ts32;
  } else if (resultType) {
    if (into) {
      into->~TIfVariant();
      res = new (into) TIfVariant();
    } else {
      res = new TIfVariant;
    }
    res->VType = resultType;
    res->V.ts32 = s->result->V.ts32;
  }
  return 1;
}


namespace {

constexpr size_t kMaxFusedSteps = 8;
constexpr size_t kMaxFusedNodes = 24;

}  // namespace

int64_t TIfPasScript::RunFusedObjectPasses(const TPassEntry* entries, size_t n, TIfList* locals, TIfVariant* var,
                                           int64_t counter, int64_t left, bool down, bool* refused) {
  // Where the statements' own ways would all be taken: nothing recorded, nothing held or parked
  // that a statement would give up, and room for every level on both stacks; a hook's calls
  // answered by its quiet countdown (below).
  char here;
  if (n == 0 || n > kMaxFusedSteps || left <= 0 || !var || !var->VType || var->VType->Kind != CSV_SInt32 ||
      !ObjectPaths || !CompiledStatements || Error.ErrorCode != 0 || !Types || ValuesHeld() ||
      tRetiredCount != 0 || !parkedObjects_.empty() || !stackBase_ || Depth < 1 || Depth + 16 >= MaxDepth ||
      (stackLimit_ && &here < stackLimit_ + kStackMargin + 65536) || !bodies_ ||
      bodies_->generation != Parser.Generation())
    return 0;
  TBodyStore* const st = bodies_.get();
  // Every way out below until the steps are made is a refusal of the statements as they stand.
  bool refusedHere = true;
  struct Tell {
    bool& here;
    bool* out;
    ~Tell() {
      if (out) *out = here;
    }
  } tell{refusedHere, refused};

  // A straight site as RunStraightMethod takes it, for objects of `instCls`: its frame's
  // values, the caller's and the globals found once; the fields per object (`layout`: those of
  // objects made from it, checked here).
  struct Site {
    TStraightSite* s = nullptr;
    TIfVariant* vars[kMaxRefs] = {};
    uint8_t fields[kMaxRefs] = {};
    uint8_t nFields = 0;
  };
  const auto arm = [&](Site& out, int32_t idx, const TProcedure* proc, TTypeRec* instCls, const void* layout,
                       bool wantResult) -> bool {
    if (idx < 0 || static_cast<size_t>(idx) >= st->sites.size() || !st->sites[static_cast<size_t>(idx)]) return false;
    TStraightSite* s = st->sites[static_cast<size_t>(idx)].get();
    if (s->state != 2 || s->proc != proc || s->instClass != instCls || !s->self ||
        !(s->stamp == StampNow(Types, Variables, Procedures, s->vars)) || Depth > MaxDepth - s->levels ||
        s->start.size() > kMaxRefs || s->refs.size() > kMaxRefs)
      return false;
    if (wantResult && (!s->resultType || s->resultType->Kind != CSV_SInt32 || !s->result)) return false;
    if (!s->localNames.empty() && (locals != s->heldLocals || locals->Version() != s->heldVersion)) {
      for (const auto& l : s->localNames) {
        auto* nv = locals ? static_cast<TIFNamedVariable*>(locals->GetItem(l.first)) : nullptr;
        if (!nv || nv->Name != l.second) return false;
      }
    }
    std::copy(s->start.begin(), s->start.end(), out.vars);
    out.nFields = 0;
    for (const uint8_t k : s->found) {
      const TStraightSite::Ref& r = s->refs[k];
      if (r.where == kField) {
        if (layout && !PassLayoutField(layout, r.slot, r.kind, r.written)) return false;
        out.fields[out.nFields++] = k;
        continue;
      }
      TIfVariant* slot = VM_Get(r.where == kCaller ? locals : Variables, r.slot);
      TIfVariant* value = slot ? GetVarLink(slot) : nullptr;
      if (!value || !value->VType || value->VType->Kind != r.kind ||
          (r.written && ((slot->Flags & 1) || (value->Flags & 1))))
        return false;
      out.vars[k] = value;
    }
    out.s = s;
    return true;
  };
  // A live object's fields as the site reads them: found, of their kinds, writable where
  // written; kept where the site's run reads them.
  const auto fieldsHold = [](Site& x, TCreatedClass* inst) -> bool {
    for (uint8_t f = 0; f < x.nFields; ++f) {
      const TStraightSite::Ref& r = x.s->refs[x.fields[f]];
      TIfVariant* slot = VM_Get(inst->Vars, r.slot);
      TIfVariant* value = slot ? GetVarLink(slot) : nullptr;
      if (!value || !value->VType || value->VType->Kind != r.kind ||
          (r.written && ((slot->Flags & 1) || (value->Flags & 1))))
        return false;
      x.vars[x.fields[f]] = value;
    }
    return true;
  };
  // The object of the element at `index` plus the offset of the array that `o` (kind 7)
  // describes, where RunElementObjectStatement would call the method on it: the index in range,
  // the element of the declared class and the object alive and of the class the method was
  // found for. Nil for anything else, which the statement's own way reports.
  const auto elementObject = [](const TPassObject& o, int32_t index) -> TCreatedClass* {
    const TIfVariant* const arr = o.value;
    if (!arr->VType || arr->VType->Kind != CSV_Array) return nullptr;
    TIfList* const els = arr->Elements();
    const int64_t at = static_cast<int64_t>(index) + o.off;
    if (!els || at < 0 || at >= static_cast<int64_t>(els->Count())) return nullptr;
    TIfVariant* const ev = static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(at)));
    TIfVariant* const rv = ev ? GetVarLink(ev) : nullptr;
    if (!rv || (ev->Flags & 1) || (rv->Flags & 1) || rv->VType != o.declCls) return nullptr;
    auto* const inst = static_cast<TCreatedClass*>(rv->Link);
    if (!inst || inst->Freed || !inst->Vars || inst->ClassType != o.instCls) return nullptr;
    return inst;
  };
  // `fresh`: inst was made in this pass from the layout its fields were checked against, so
  // each field is a value of its own (no link) at its index; otherwise fieldsHold found them.
  // Under a hook the body's hook calls are added to *counted.
  uint64_t bodyHooks = 0;
  uint64_t* const counted = OnRunLine ? &bodyHooks : nullptr;
  const auto runSite = [counted](Site& x, TCreatedClass* inst, bool fresh) {
    TStraightSite& s = *x.s;
    if (fresh) {
      void* const* items = inst->Vars->Data();
      for (uint8_t f = 0; f < x.nFields; ++f)
        x.vars[x.fields[f]] = static_cast<TIFNamedVariable*>(items[s.refs[x.fields[f]].slot])->Value;
    }
    if (s.result) s.result->V.ts32 = 0;
    s.self->Link = inst;
    if (counted)
      *counted += RunStraightStepsCounting(s, x.vars);
    else
      RunStraightSteps(s, x.vars);
    s.self->Link = nullptr;
  };

  // The statements: 1 to 3 object statements (TPassObject's kinds), 5 an assignment of LONGINT
  // operations with one object's function (`obj` of kind 4) among them.
  struct Step {
    uint8_t kind = 0;
    TPassObject obj;
    Site site;
    uint8_t object = 0;  // the object variable's index in `values`
    bool fresh = false;  // in this pass: its object was made by a statement before it
    int32_t* target = nullptr;
    const TBodyExpr* expr = nullptr;
    const int32_t* load[kMaxFusedNodes] = {};
    // The nodes in the order Eval::Run works them out: every operand before its operation,
    // the left before the right.
    int16_t order[kMaxFusedNodes] = {};
    uint8_t nOrder = 0;
    void (*run)(void*, TIfList*, TIfPasScript*) = nullptr;  // kind 6
    void* runArg = nullptr;
    TCreatedClass* inst = nullptr;  // kinds 7 and 8: the element's object, found before the pass
  };
  Step steps[kMaxFusedSteps];
  TIfVariant* values[kMaxFusedSteps] = {};
  size_t nValues = 0;
  size_t nElements = 0;  // steps on an element's object (TPassObject kinds 7 and 8)
  const auto valueIndex = [&](TIfVariant* v) -> uint8_t {
    for (size_t k = 0; k < nValues; ++k)
      if (values[k] == v) return static_cast<uint8_t>(k);
    values[nValues] = v;
    return static_cast<uint8_t>(nValues++);
  };
  for (size_t j = 0; j < n; ++j) {
    const TPassEntry& e = entries[j];
    Step& step = steps[j];
    if (e.run) {
      // An assignment of numbers: it reads and writes variables only, found where the pass's
      // other statements find them, and makes one hook call, its own.
      step.kind = 6;
      step.run = e.run;
      step.runArg = e.runArg;
      continue;
    }
    if (e.member) {
      // RunMemberAssignment's way through RunMemberStraight.
      const TMemberAssignment& a = *e.member;
      if (a.expr.endIdx != e.end || a.expr.nodes.empty() || a.expr.nodes.size() > kMaxFusedNodes ||
          a.expr.root != static_cast<int16_t>(a.expr.nodes.size() - 1) || a.expr.type != 'I')
        return 0;
      TIfVariant* v = VM_Get(a.where == kLocal ? locals : Variables, a.slot);
      TIfVariant* t = v && !(v->Flags & 1) ? GetVarLink(v) : nullptr;
      if (!t || (t->Flags & 1) || !t->VType || t->VType->Kind != CSV_SInt32) return 0;
      step.kind = 5;
      step.target = &t->V.ts32;
      step.expr = &a.expr;
      int members = 0;
      for (size_t k = 0; k < a.expr.nodes.size(); ++k) {
        const TBodyNode& node = a.expr.nodes[k];
        const bool binary = node.code >= kAdd && node.code <= kCmp;
        if ((node.code == kNeg || binary) &&
            (node.a < 0 || static_cast<size_t>(node.a) >= k || (binary && (node.b < 0 || static_cast<size_t>(node.b) >= k))))
          return 0;
        if ((node.code == kDiv || node.code == kMod) &&
            (a.expr.nodes[static_cast<size_t>(node.b)].code != kConst || a.expr.nodes[static_cast<size_t>(node.b)].i == 0))
          return 0;
        if (node.code == kLoad) {
          if (node.where != kLocal && node.where != kGlobal) return 0;
          TIfVariant* lv = GetVarLink(VM_Get(node.where == kLocal ? locals : Variables, node.slot));
          if (!lv || !lv->VType || lv->VType->Kind != CSV_SInt32) return 0;
          step.load[k] = &lv->V.ts32;
        } else if (node.code == kMember) {
          const bool described =
              a.element ? DescribePassElementMember(node.i, locals, var, static_cast<int32_t>(counter), step.obj)
                        : DescribePassMember(node.i, locals, step.obj);
          if (++members > 1 || !described ||
              !arm(step.site, step.obj.siteIdx, step.obj.proc, step.obj.instCls, nullptr, true) ||
              step.site.s->endIdx != static_cast<int32_t>(node.slot))
            return 0;
        } else if (node.code > kMember) {
          return 0;
        }
      }
      if (members != 1) return 0;
      bool fits = true;
      const auto post = [&](auto& self, int16_t at) -> void {
        if (!fits || step.nOrder >= kMaxFusedNodes) {
          fits = false;
          return;
        }
        const TBodyNode& node = a.expr.nodes[static_cast<size_t>(at)];
        if (node.code == kNeg) {
          self(self, node.a);
        } else if (node.code >= kAdd && node.code <= kCmp) {
          self(self, node.a);
          self(self, node.b);
        }
        step.order[step.nOrder++] = at;
      };
      post(post, a.expr.root);
      if (!fits) return 0;
    } else {
      if (e.assignment ||
          (!DescribePassObject(e.idx, locals, step.obj) && !DescribePassElement(e.idx, locals, step.obj)))
        return 0;
      step.kind = step.obj.kind;
      if (step.kind == 2) {
        if (step.obj.end != e.end) return 0;
      } else if (!arm(step.site, step.obj.siteIdx, step.obj.proc, step.obj.instCls,
                      step.kind == 1 ? step.obj.layout : nullptr, false) ||
                 step.site.s->endIdx != e.end) {
        return 0;
      }
    }
    if (step.obj.kind == 7 || step.obj.kind == 8) {
      ++nElements;
      continue;
    }
    step.object = valueIndex(step.obj.value);
  }
  // No object statement: the passes of numbers are taken elsewhere.
  if (nValues == 0 && nElements == 0) return 0;
  // An element's index is worked out before the pass: its variable is the loop's (which no
  // statement writes while the loop runs) or one nothing in the pass writes.
  for (size_t j = 0; j < n; ++j) {
    if ((steps[j].obj.kind != 7 && steps[j].obj.kind != 8) || steps[j].obj.index == &var->V.ts32) continue;
    for (size_t k = 0; k < n; ++k) {
      if (steps[k].kind == 5 || steps[k].kind == 6) return 0;
      const Site& x = steps[k].site;
      if (!x.s) continue;
      for (const uint8_t f : x.s->found) {
        const TStraightSite::Ref& r = x.s->refs[f];
        if (r.written && r.where != kField && x.vars[f] && &x.vars[f]->V.ts32 == steps[j].obj.index) return 0;
      }
    }
  }
  // Two sites of one token are one site: its frame would be shared.
  for (size_t j = 0; j < n; ++j)
    for (size_t k = j + 1; k < n; ++k)
      if (steps[j].site.s && steps[j].site.s == steps[k].site.s) return 0;
  // The hook calls a pass makes at most: the iteration's, each statement's own, and those of the
  // bodies it runs (Free calls no script body).
  uint64_t perPass = 1 + n;
  if (OnRunLine) {
    for (size_t j = 0; j < n; ++j) {
      const TStraightSite* site = steps[j].site.s;
      if (!site) continue;
      if (!site->hookable) return 0;
      perPass += site->hooksMost;
    }
    if (perPass > UINT32_MAX / 2) return 0;
  }
  // An object the passes make may be the one a later statement reaches: the fields that
  // statement's site reads are as objects made from that layout hold them.
  for (size_t i = 0; i < n; ++i) {
    if (steps[i].kind != 1) continue;
    for (size_t j = 0; j < n; ++j) {
      const Step& use = steps[j];
      if (j == i || (use.kind != 3 && use.kind != 5) || use.obj.kind == 8 || use.object != steps[i].object) continue;
      if (use.obj.instCls != steps[i].obj.instCls) continue;  // such a pass is left to the statements
      for (uint8_t f = 0; f < use.site.nFields; ++f) {
        const TStraightSite::Ref& r = use.site.s->refs[use.site.fields[f]];
        if (!PassLayoutField(steps[i].obj.layout, r.slot, r.kind, r.written)) return 0;
      }
    }
  }

  refusedHere = false;

  // The expression of a step of kind 5, node by node in the order Eval::Run works them out.
  const auto eval = [&](Step& step, TCreatedClass* inst, bool fresh) -> int32_t {
    int32_t v[kMaxFusedNodes];
    const TBodyNode* const nodes = step.expr->nodes.data();
    for (uint8_t k = 0; k < step.nOrder; ++k) {
      const int16_t at = step.order[k];
      const TBodyNode& node = nodes[at];
      int32_t x = 0;
      switch (node.code) {
        case kConst:
          x = node.i;
          break;
        case kLoad:
          x = *step.load[at];
          break;
        case kMember:
          runSite(step.site, inst, fresh);
          x = step.site.s->result->V.ts32;
          break;
        case kNeg:
          x = static_cast<int32_t>(0u - static_cast<uint32_t>(v[node.a]));
          break;
        case kAdd:
          x = static_cast<int32_t>(static_cast<uint32_t>(v[node.a]) + static_cast<uint32_t>(v[node.b]));
          break;
        case kSub:
          x = static_cast<int32_t>(static_cast<uint32_t>(v[node.a]) - static_cast<uint32_t>(v[node.b]));
          break;
        case kMul:
          x = static_cast<int32_t>(static_cast<uint32_t>(v[node.a]) * static_cast<uint32_t>(v[node.b]));
          break;
        case kDiv:
        case kMod: {
          // A literal other than zero (checked above).
          x = DivMod32(node.code == kDiv, v[node.a], v[node.b]);
          break;
        }
        case kCmp:
          x = ComparisonHolds(ThreeWay<int64_t>(v[node.a], v[node.b]), node.cmp) ? 1 : 0;
          break;
        case kSelfFn:  // refused above
        case kRead:
          break;
      }
      v[at] = x;
    }
    return v[step.expr->root];
  };

  // Without a statement that makes or frees an object nothing a pass does can change what the
  // check before it finds (a straight body writes numbers only): checked before the first.
  bool stable = true;
  for (size_t j = 0; j < n; ++j)
    stable = stable && steps[j].kind != 1 && steps[j].kind != 2 && steps[j].obj.kind != 7 && steps[j].obj.kind != 8;
  const auto passHolds = [&]() -> bool {
    // What each statement would find, worked out before the pass: an object made earlier in
    // the pass is alive and of its class; any other must be alive, of the class its member was
    // found for, not freed earlier in the pass, its fields as the site reads them. Otherwise
    // the pass is left to the statements' own ways, which report what they find.
    TCreatedClass* objects[kMaxFusedSteps];
    bool made[kMaxFusedSteps] = {};
    bool madeFreed[kMaxFusedSteps] = {};
    TTypeRec* madeClass[kMaxFusedSteps] = {};
    TCreatedClass* freed[kMaxFusedSteps];
    size_t nFreed = 0;
    for (size_t k = 0; k < nValues; ++k)
      objects[k] = values[k]->VType && values[k]->VType->Kind == CSV_Class ? static_cast<TCreatedClass*>(values[k]->Link)
                                                                          : nullptr;
    bool holds = true;
    for (size_t j = 0; j < n && holds; ++j) {
      Step& step = steps[j];
      if (step.kind == 6) continue;
      if (step.obj.kind == 7 || step.obj.kind == 8) {
        // The element at the index the pass gives, as RunElementObjectStatement finds it: in
        // range, a live object of the classes its method was found for, not freed earlier in
        // the pass, its fields as the site reads them.
        step.inst = elementObject(step.obj, step.obj.index == &var->V.ts32 ? static_cast<int32_t>(counter)
                                                                             : *step.obj.index);
        TCreatedClass* const inst = step.inst;
        holds = inst != nullptr;
        for (size_t k = 0; holds && k < nFreed; ++k) holds = freed[k] != inst;
        if (holds) holds = fieldsHold(step.site, inst);
        continue;
      }
      const uint8_t o = step.object;
      if (step.kind == 1) {
        made[o] = true;
        madeFreed[o] = false;
        madeClass[o] = step.obj.instCls;
        continue;
      }
      step.fresh = made[o];
      if (made[o]) {
        holds = !madeFreed[o] && madeClass[o] == step.obj.instCls;
      } else {
        TCreatedClass* inst = objects[o];
        holds = inst && !inst->Freed && inst->Vars && inst->ClassType == step.obj.instCls &&
                values[o]->VType == step.obj.declCls;
        for (size_t k = 0; holds && k < nFreed; ++k) holds = freed[k] != inst;
        if (holds && step.kind != 2) holds = fieldsHold(step.site, inst);
        if (holds && step.kind == 2) freed[nFreed++] = inst;
      }
      if (holds && step.kind == 2 && made[o]) madeFreed[o] = true;
    }
    return holds;
  };
  bool checked = false;
  int64_t done = 0;
  // Under a hook the countdown is taken for a few passes at a time, as many calls as they make
  // at most, and what they did not make given back after them: the hook is next called at the
  // statement where the token reading calls it, and a stop request is seen within a few passes.
  constexpr int64_t kPassesPerCheck = 64;
  while (done < left) {
    int64_t batch = left - done;
    uint32_t reservedTo = 0;
    if (OnRunLine) {
      batch = std::min<int64_t>(batch, kPassesPerCheck);
      uint32_t quiet = RunLineQuiet.load(std::memory_order_relaxed);
      if (quiet < perPass || !ErrorRecordClear())
        break;
      batch = std::min<int64_t>(batch, quiet / perPass);
      reservedTo = quiet - static_cast<uint32_t>(static_cast<uint64_t>(batch) * perPass);
      if (!RunLineQuiet.compare_exchange_strong(quiet, reservedTo, std::memory_order_relaxed)) break;
      bodyHooks = 0;
    }
    int64_t ran = 0;
    for (; ran < batch; ++ran) {
      if (!checked) {
        if (!passHolds()) break;
        checked = stable;
      }
      var->V.ts32 = static_cast<int32_t>(counter);
      for (size_t j = 0; j < n; ++j) {
        Step& step = steps[j];
        TIfVariant* const v = values[step.object];
        switch (step.kind) {
          case 1: {
            TCreatedClass* inst = MakePassObject(step.obj);
            runSite(step.site, inst, true);
            v->Link = inst;
            break;
          }
          case 2:
            FreePassObject(static_cast<TCreatedClass*>(v->Link));
            break;
          case 3:
            runSite(step.site, static_cast<TCreatedClass*>(v->Link), step.fresh);
            break;
          case 7:
            runSite(step.site, step.inst, false);
            break;
          case 6:
            step.run(step.runArg, locals, this);
            break;
          default:
            *step.target = step.obj.kind == 8 ? eval(step, step.inst, false)
                                              : eval(step, static_cast<TCreatedClass*>(v->Link), step.fresh);
            break;
        }
      }
      counter += down ? -1 : 1;
    }
    done += ran;
    if (OnRunLine) {
      const uint64_t made = static_cast<uint64_t>(ran) * (1 + n) + bodyHooks;
      const uint64_t reserved = static_cast<uint64_t>(batch) * perPass;
      if (made < reserved) ReturnQuiet(reservedTo, static_cast<uint32_t>(reserved - made));
    }
    if (ran < batch) break;
  }
  if (done > 0) {
    // Where the statements leave the parser and the flag the levels they enter leave.
    innerBlock_ = false;
    Parser.SetCurrentIndex(entries[n - 1].end);
  }
  return done;
}

// Whole passes of a for loop whose body is one with statement on an object variable, `with v
// do part`, where the part is straight LONGINT work (StraightList): the part's compiled form
// (RunWithBody read it at an earlier iteration) as one run of steps on the object's fields,
// the locals and the globals. Nothing in the steps can fail, call anything, make or free an
// object, or give the variable another value, so the variable, its object and every place the
// steps read and write are found once for all passes, as the token reading finds them at each
// iteration. Per pass the token reading calls the hook once for the iteration and once per
// statement of the part as its branches go; under a hook a pass runs only when the quiet
// countdown answers all of those calls.
int64_t TIfPasScript::RunWithLoopPasses(TIfList* locals, TIfVariant* var, int64_t counter, int64_t left, bool down,
                                        int32_t body) {
  char here;
  if (!ObjectPaths || !CompiledStatements || !Types || left <= 0 || !var || !var->VType ||
      var->VType->Kind != CSV_SInt32 || body < 0)
    return -1;
  if (Error.ErrorCode != 0 || tRetiredCount != 0 || !parkedObjects_.empty() || !stackBase_ || Depth < 1 ||
      (stackLimit_ && &here < stackLimit_ + kStackMargin + 65536))
    return 0;
  const std::vector<TIFToken>& toks = Parser.Tokens();
  const auto tok = [&](int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < toks.size() ? toks[static_cast<size_t>(i)].Kind : CSTI_EOF;
  };
  // `with name do`, one name and no selector, alone or alone in a begin block.
  const bool inBlock = tok(body) == CSTII_begin;
  const int32_t withIdx = inBlock ? body + 1 : body;
  if (tok(withIdx) == CSTII_with && tok(withIdx + 1) == CSTI_Identifier &&
      (tok(withIdx + 2) == CSTI_Comma || (tok(withIdx + 2) == CSTII_do && tok(withIdx + 3) == CSTII_with)))
    return RunNestedWithLoopPasses(locals, var, counter, left, down, body, inBlock, withIdx);
  if (tok(withIdx) != CSTII_with || tok(withIdx + 1) != CSTI_Identifier || tok(withIdx + 2) != CSTII_do) return -1;
  const int32_t partIdx = withIdx + 3;
  // The name as GetIdentifier finds it outside any with statement: not a type's, then a local,
  // then a global.
  const std::string& name = toks[static_cast<size_t>(withIdx + 1)].Text;
  const int32_t at0 = Parser.CurrentIndex();
  Parser.SetCurrentIndex(withIdx + 1);
  const bool typeName = TypeNamedHere(name) != nullptr;
  Parser.SetCurrentIndex(at0);
  if (typeName) return -1;
  TIfVariant* named = nullptr;
  if (const int32_t li = locals ? VM_Find(locals, name) : -1; li >= 0) {
    named = VM_Get(locals, static_cast<uint32_t>(li));
  } else if (const int32_t gi = VM_Find(Variables, name); gi >= 0) {
    named = VM_Get(Variables, static_cast<uint32_t>(gi));
  }
  TIfVariant* rv = named ? GetVarLink(named) : nullptr;
  if (!rv || !rv->VType || rv->VType->Kind != CSV_Class) return -1;
  // An object the token reading refuses (not made, freed) is its to report.
  auto* inst = static_cast<TCreatedClass*>(rv->Link);
  if (!inst || inst->Freed || !inst->Vars) return 0;

  TBodyStore* st = Bodies();
  const auto found = st->withParts.find(partIdx);
  if (found == st->withParts.end()) return 0;
  TBodyStore::WithPart& wp = found->second;
  if (wp.never) return -1;
  const TBodyStamp now = StampNow(Types, Variables, Procedures, locals);
  size_t k = TBodyStore::kForms;
  for (size_t f = 0; f < TBodyStore::kForms; ++f) {
    const TBodyForm* form = wp.form[f].get();
    if (form && form->selfType == rv->VType && form->instClass == inst->ClassType) {
      k = f;
      break;
    }
  }
  if (k == TBodyStore::kForms) return 0;
  TBodyForm* form = wp.form[k].get();
  if (!(form->stamp == now) || form->entryIdx != partIdx) return 0;
  if ((locals != wp.heldLocals || (locals && locals->Version() != wp.heldVersion)) &&
      !SameLocalNames(locals, wp.localNames[k]))
    return 0;
  if (wp.passState[k] == 1) return -1;
  if (wp.passState[k] == 0) {
    wp.passState[k] = 1;
    // After the part the loop body's RunBegin returns at once: alone, at a `;`, an `end` or an
    // `else`; in a block, after its `end` (a `;` before it), on anything but a break, which
    // the loop would take for its own.
    const int32_t tail = form->body.tailIdx;
    const TIfPasToken after = tok(tail);
    if (inBlock) {
      const int32_t end = after == CSTI_SemiColon ? tail + 1 : tail;
      if (tok(end) != CSTII_end || tok(end + 1) == CSTII_break || tok(end + 1) == CSTII_Continue ||
          tok(end + 1) == CSTI_EOF)
        return -1;
    } else if (after != CSTI_SemiColon && after != CSTII_end && after != CSTII_else) {
      return -1;
    }
    std::vector<TStraightSite::Target> targets;
    int32_t deepest = 0;
    if (!StraightList(form->body, toks, 1, deepest, targets)) return -1;
    auto s = std::make_unique<TStraightSite>();
    // Without a frame of its own (vars nil) the site finds the locals as it finds the fields
    // and the globals; the form's body lent for the reading.
    std::swap(s->body, form->body);
    const bool flat = FlattenStraight(*s);
    std::swap(s->body, form->body);
    if (!flat) return -1;
    s->levels = deepest;
    s->instClass = form->instClass;
    s->stamp = form->stamp;
    wp.passes[k] = std::move(s);
    wp.passState[k] = 2;
  }
  const TStraightSite& s = *wp.passes[k];
  // The levels the token reading enters: the loop body's RunBegin, then the part's and those
  // nested in it; kept a few away from the limit, which the token reading reports.
  if (Depth + 1 + s.levels + 4 > MaxDepth) return 0;
  return RunStraightLoopPasses(s, inst->Vars, nullptr, locals, var, counter, left, down, body);
}

// Whole passes of a for loop whose body is a with statement on two to four object variables,
// `with a do with b do part`, `with a, b, c do part` or a mixture, the part straight LONGINT work
// (StraightList). Each with statement puts its own names, in their order, before the entries of
// the with statements around it, so the token reading's list is [b, a] for the first and
// [a, b, c] for the second, and a name is the field of the first entry that has it, then of the
// next, then a local or a global; the part is read here against the objects in that order. The
// names of one with statement are found against the list around it (the comma form's names
// against none). As in RunWithLoopPasses nothing in the steps can fail, call anything or give
// any of the variables another value, so the objects and every place the steps read and write
// are found once for all passes; with statements make no hook calls of their own, and each adds
// one level (its part's RunBegin).
int64_t TIfPasScript::RunNestedWithLoopPasses(TIfList* locals, TIfVariant* var, int64_t counter, int64_t left,
                                              bool down, int32_t body, bool inBlock, int32_t withIdx) {
  const std::vector<TIFToken>& toks = Parser.Tokens();
  const auto tok = [&](int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < toks.size() ? toks[static_cast<size_t>(i)].Kind : CSTI_EOF;
  };
  // The names in the text's order with the with statement each stands in: `with n, n do` again
  // and again, each name alone (no selector), the part after the last `do`.
  int32_t nameIdx[kMostWithObjects];
  int group[kMostWithObjects];
  int count = 0;
  int groups = 0;
  int32_t p = withIdx;
  while (tok(p) == CSTII_with && tok(p + 1) == CSTI_Identifier) {
    ++p;
    while (true) {
      if (tok(p) != CSTI_Identifier || count == kMostWithObjects) return -1;
      nameIdx[count] = p;
      group[count++] = groups;
      if (tok(p + 1) == CSTII_do) break;
      if (tok(p + 1) != CSTI_Comma) return -1;
      p += 2;
    }
    ++groups;
    p += 2;
  }
  // Another with statement as the part is one these passes do not read.
  if (count < 2 || tok(p) == CSTII_with) return -1;
  const int32_t partIdx = p;
  // Each name as GetIdentifier finds it with no with list: not a type's, then a local, then a
  // global (a name under another with statement is checked against the objects of those around
  // it when the part is read).
  const int32_t at0 = Parser.CurrentIndex();
  TIfVariant* named[kMostWithObjects] = {};
  for (int n = 0; n < count; ++n) {
    const std::string& name = toks[static_cast<size_t>(nameIdx[n])].Text;
    Parser.SetCurrentIndex(nameIdx[n]);
    const bool typeName = TypeNamedHere(name) != nullptr;
    Parser.SetCurrentIndex(at0);
    if (typeName) return -1;
    if (const int32_t li = locals ? VM_Find(locals, name) : -1; li >= 0) {
      named[n] = VM_Get(locals, static_cast<uint32_t>(li));
    } else if (const int32_t gi = VM_Find(Variables, name); gi >= 0) {
      named[n] = VM_Get(Variables, static_cast<uint32_t>(gi));
    }
  }
  // The with list's order: the innermost with statement's names first, each in its order.
  int order[kMostWithObjects];
  int placed = 0;
  for (int g = groups - 1; g >= 0; --g)
    for (int n = 0; n < count; ++n)
      if (group[n] == g) order[placed++] = n;
  TIfVariant* rv[kMostWithObjects];
  TCreatedClass* inst[kMostWithObjects];
  for (int k = 0; k < count; ++k) {
    TIfVariant* v = named[order[k]];
    rv[k] = v ? GetVarLink(v) : nullptr;
    if (!rv[k] || !rv[k]->VType || rv[k]->VType->Kind != CSV_Class) return -1;
  }
  for (int k = 0; k < count; ++k) {
    // An object the token reading refuses (not made, freed) is its to report.
    inst[k] = static_cast<TCreatedClass*>(rv[k]->Link);
    if (!inst[k] || inst[k]->Freed || !inst[k]->Vars) return 0;
  }

  TBodyStore* st = Bodies();
  TBodyStore::WithPair* wp = &st->withPairs[partIdx];
  if (wp->never) return -1;
  const TBodyStamp now = StampNow(Types, Variables, Procedures, locals);
  bool ready = wp->site && wp->stamp == now && wp->count == count;
  for (int k = 0; k < count && ready; ++k)
    ready = wp->types[k] == rv[k]->VType && wp->classes[k] == inst[k]->ClassType;
  if (ready && (locals != wp->heldLocals || (locals && locals->Version() != wp->heldVersion))) {
    ready = SameLocalNames(locals, wp->localNames);
    if (ready) {
      wp->heldLocals = locals;
      wp->heldVersion = locals ? locals->Version() : 0;
    }
  }
  if (!ready) {
    if (wp->tries >= kMaxBodyTries) {
      wp->never = true;
      wp->site.reset();
      return -1;
    }
    ++wp->tries;
    wp->site.reset();
    // After the part the loop body's RunBegin returns at once, as in RunWithLoopPasses; and no
    // name under another with statement is a member of an object of those around it
    // (GetIdentifier would take it).
    bool refused = false;
    for (int k = 0; k < count && !refused; ++k) {
      const int n = order[k];
      const std::string& name = toks[static_cast<size_t>(nameIdx[n])].Text;
      for (int j = 0; j < count && !refused; ++j) {
        if (group[order[j]] >= group[n]) continue;
        TIfVariant* field = nullptr;
        TProcedure* m = nullptr;
        refused = GetClassVariable2(inst[j], rv[j]->VType, name, true, field) ||
                  GetClassProcedure(nullptr, rv[j]->VType, name, true, m);
      }
    }
    std::unique_ptr<TBodyList> list;
    if (!refused) {
      TBodyRunner r{*this, nullptr, locals, inst[0], rv[0]->VType, toks};
      for (int k = 1; k < count; ++k) {
        r.others[k - 1] = inst[k];
        r.otherTypes[k - 1] = rv[k]->VType;
      }
      size_t budget = kMaxStatements;
      list = r.CompilePart(partIdx, 0, budget);
      Parser.SetCurrentIndex(at0);
    }
    const TBodyStamp after = StampNow(Types, Variables, Procedures, locals);
    // Resolving names may have emptied the store.
    st = Bodies();
    wp = &st->withPairs[partIdx];
    auto s = std::make_unique<TStraightSite>();
    int32_t deepest = 0;
    std::vector<TStraightSite::Target> targets;
    bool fits = list && StraightList(*list, toks, 1, deepest, targets);
    if (fits) {
      const int32_t tail = list->tailIdx;
      const TIfPasToken next = tok(tail);
      if (inBlock) {
        const int32_t end = next == CSTI_SemiColon ? tail + 1 : tail;
        fits = tok(end) == CSTII_end && tok(end + 1) != CSTII_break && tok(end + 1) != CSTII_Continue &&
               tok(end + 1) != CSTI_EOF;
      } else {
        fits = next == CSTI_SemiColon || next == CSTII_end || next == CSTII_else;
      }
    }
    if (fits) {
      s->body = std::move(*list);
      fits = FlattenStraight(*s);
    }
    if (!fits) {
      wp->never = true;
      return -1;
    }
    if (!(after == now)) return 0;
    s->levels = deepest;
    s->stamp = after;
    wp->count = count;
    for (int k = 0; k < count; ++k) {
      wp->types[k] = rv[k]->VType;
      wp->classes[k] = inst[k]->ClassType;
    }
    wp->stamp = after;
    wp->localNames = LocalNames(locals);
    wp->heldLocals = locals;
    wp->heldVersion = locals ? locals->Version() : 0;
    wp->levels = deepest;
    wp->site = std::move(s);
  }
  const TStraightSite& s = *wp->site;
  // The levels the token reading enters: the loop body's RunBegin, each with statement's part,
  // then those nested in the innermost part; kept a few away from the limit.
  if (Depth + 1 + groups + s.levels + 4 > MaxDepth) return 0;
  return RunStraightLoopPasses(s, inst[0]->Vars, inst[1]->Vars, locals, var, counter, left, down, body,
                               count > 2 ? inst[2]->Vars : nullptr, count > 3 ? inst[3]->Vars : nullptr);
}

namespace {

// Passes whose steps are one operation of two operands, literals or variables, stored at once
// (`total := total + i`), the commonest part: the same work as StraightSteps does for it,
// without its dispatch. False where the step is not of that kind (nothing done).
template <class Step>
bool OneStepPasses(const Step& n, TIfVariant* const* vars, TIfVariant* var, int64_t counter, int64_t batch,
                   bool down) {
  if (n.dst < 0 || n.dstBool || (n.code != kAdd && n.code != kSub && n.code != kMul) || n.ka == 0 || n.kb == 0)
    return false;
  TIfVariant* const dst = vars[n.dst];
  TIfVariant* const a = n.ka == 2 ? vars[n.a] : nullptr;
  TIfVariant* const b = n.kb == 2 ? vars[n.b] : nullptr;
  const auto la = static_cast<uint32_t>(n.a), lb = static_cast<uint32_t>(n.b);
  const int64_t by = down ? -1 : 1;
  for (int64_t p = 0; p < batch; ++p, counter += by) {
    var->V.ts32 = static_cast<int32_t>(counter);
    // Read after the loop's variable is stored: either may be it.
    const uint32_t l = a ? static_cast<uint32_t>(a->V.ts32) : la;
    const uint32_t r = b ? static_cast<uint32_t>(b->V.ts32) : lb;
    dst->V.ts32 = static_cast<int32_t>(n.code == kAdd ? l + r : n.code == kSub ? l - r : l * r);
  }
  return true;
}

// LONGINT + - * div mod as the steps work them out (a divisor is a literal other than zero).
inline int32_t Operate(uint8_t code, int32_t l, int32_t r) {
  switch (code) {
    case kAdd:
      return static_cast<int32_t>(static_cast<uint32_t>(l) + static_cast<uint32_t>(r));
    case kSub:
      return static_cast<int32_t>(static_cast<uint32_t>(l) - static_cast<uint32_t>(r));
    case kMul:
      return static_cast<int32_t>(static_cast<uint32_t>(l) * static_cast<uint32_t>(r));
    default:
      return DivMod32(code == kDiv, l, r);
  }
}

// The places and literals of two-step passes (TwoStepPasses), and their loop for one pair of
// operations known when compiling, so that neither is chosen again at every pass.
struct TTwoStepPlaces {
  TIfVariant* var;
  TIfVariant* fa;
  TIfVariant* fb;
  int32_t la, lb;
  TIfVariant* other;
  int32_t otherLiteral;
  bool firstLeft;
  TIfVariant* dst;
};

template <uint8_t F, uint8_t G>
void TwoStepLoop(const TTwoStepPlaces& w, int64_t counter, int64_t batch, int64_t by) {
  for (int64_t p = 0; p < batch; ++p, counter += by) {
    w.var->V.ts32 = static_cast<int32_t>(counter);
    // Read after the loop's variable is stored: any operand may be it.
    const int32_t x = Operate(F, w.fa ? w.fa->V.ts32 : w.la, w.fb ? w.fb->V.ts32 : w.lb);
    const int32_t y = w.other ? w.other->V.ts32 : w.otherLiteral;
    w.dst->V.ts32 = w.firstLeft ? Operate(G, x, y) : Operate(G, y, x);
  }
}

template <uint8_t F>
void TwoStepLoopOf(uint8_t g, const TTwoStepPlaces& w, int64_t counter, int64_t batch, int64_t by) {
  switch (g) {
    case kAdd:
      return TwoStepLoop<F, kAdd>(w, counter, batch, by);
    case kSub:
      return TwoStepLoop<F, kSub>(w, counter, batch, by);
    case kMul:
      return TwoStepLoop<F, kMul>(w, counter, batch, by);
    case kDiv:
      return TwoStepLoop<F, kDiv>(w, counter, batch, by);
    default:
      return TwoStepLoop<F, kMod>(w, counter, batch, by);
  }
}

// Passes whose steps are two operations, the first of literals and variables, the second of its
// value and a literal or a variable, stored at once (`Result := Result + i mod 3`): the same
// work as StraightSteps does for them, without its dispatch. False where the steps are not of
// that kind (nothing done).
template <class Site>
bool TwoStepPasses(const Site& s, TIfVariant* const* vars, TIfVariant* var, int64_t counter, int64_t batch,
                   bool down) {
  if (s.steps.size() != 2) return false;
  const auto& f = s.steps[0];
  const auto& g = s.steps[1];
  const auto operation = [](const auto& n) {
    if (n.code == kDiv || n.code == kMod) return n.kb == 1 && n.b != 0;
    return n.code == kAdd || n.code == kSub || n.code == kMul;
  };
  if (!operation(f) || !operation(g) || f.dst >= 0 || f.ka == 0 || f.kb == 0 || g.dst < 0 || g.dstBool) return false;
  // The second's operands: the first's value (step 0), a literal or a variable.
  if ((g.ka == 0 && g.a != 0) || (g.kb == 0 && g.b != 0) || (g.ka == 0) == (g.kb == 0)) return false;
  TIfVariant* const fa = f.ka == 2 ? vars[f.a] : nullptr;
  TIfVariant* const fb = f.kb == 2 ? vars[f.b] : nullptr;
  TIfVariant* const other = g.ka == 0 ? (g.kb == 2 ? vars[g.b] : nullptr) : (g.ka == 2 ? vars[g.a] : nullptr);
  const int32_t otherLiteral = g.ka == 0 ? g.b : g.a;
  const bool firstLeft = g.ka == 0;
  TIfVariant* const dst = vars[g.dst];
  const int64_t by = down ? -1 : 1;
  const TTwoStepPlaces w{var, fa, fb, f.a, f.b, other, otherLiteral, firstLeft, dst};
  // `operation` above admitted these five only.
  switch (f.code) {
    case kAdd:
      TwoStepLoopOf<kAdd>(g.code, w, counter, batch, by);
      break;
    case kSub:
      TwoStepLoopOf<kSub>(g.code, w, counter, batch, by);
      break;
    case kMul:
      TwoStepLoopOf<kMul>(g.code, w, counter, batch, by);
      break;
    case kDiv:
      TwoStepLoopOf<kDiv>(g.code, w, counter, batch, by);
      break;
    default:
      TwoStepLoopOf<kMod>(g.code, w, counter, batch, by);
      break;
  }
  return true;
}

}  // namespace

// Whole passes of a straight part over the places it names, found once (fields of the with
// object `fields`, and of `second`, `third`, `fourth` where a with list names more): a batch at a time, under
// a hook with its calls taken from the quiet countdown and the unused ones given back, so that
// a stop request is seen soon. -1 where the part cannot run so (it calls the hook where the
// countdown cannot answer, or a place is not of its kind, or not writable where written, the
// loop's own variable among them): the token reading then runs it and reports what it meets.
int64_t TIfPasScript::RunStraightLoopPasses(const TStraightSite& s, TIfList* fields, TIfList* second,
                                            TIfList* locals, TIfVariant* var, int64_t counter, int64_t left,
                                            bool down, int32_t body, TIfList* third, TIfList* fourth) {
  const bool hooked = OnRunLine != nullptr;
  if (hooked && !s.hookable) return -1;
  TIfVariant* vars[kMaxRefs];
  if (s.refs.size() > kMaxRefs) return -1;
  for (size_t r = 0; r < s.refs.size(); ++r) {
    const TStraightSite::Ref& ref = s.refs[r];
    TIfList* table = ref.where == kField    ? fields
                     : ref.where == kSecond ? second
                     : ref.where == kThird  ? third
                     : ref.where == kFourth ? fourth
                     : ref.where == kLocal  ? locals
                     : ref.where == kGlobal ? Variables
                                            : nullptr;
    TIfVariant* slot = table ? VM_Get(table, ref.slot) : nullptr;
    TIfVariant* value = slot ? GetVarLink(slot) : nullptr;
    if (!value || !value->VType || value->VType->Kind != ref.kind ||
        (ref.written && ((slot->Flags & 1) || (value->Flags & 1))))
      return -1;
    vars[r] = value;
  }
  const uint32_t need = 1 + s.hooksMost;
  constexpr int64_t kPassesPerCheck = 64;
  int64_t done = 0;
  while (done < left) {
    int64_t batch = std::min<int64_t>(left - done, kPassesPerCheck);
    if (!hooked) {
      if ((s.steps.size() == 1 && OneStepPasses(s.steps[0], vars, var, counter, batch, down)) ||
          TwoStepPasses(s, vars, var, counter, batch, down)) {
        counter += down ? -batch : batch;
        done += batch;
        continue;
      }
      for (int64_t p = 0; p < batch; ++p) {
        var->V.ts32 = static_cast<int32_t>(counter);
        RunStraightSteps(s, vars);
        counter += down ? -1 : 1;
      }
      done += batch;
      continue;
    }
    // The calls of a few passes at a time, so that a stop request is seen soon.
    const uint32_t quiet = RunLineQuiet.load(std::memory_order_relaxed);
    batch = std::min<int64_t>(batch, quiet / need);
    uint32_t rest = 0;
    if (batch <= 0 || !ReserveQuiet(static_cast<uint32_t>(batch) * need, rest)) break;
    uint64_t made = 0;
    if (s.hooksMost == s.hooksBase && ((s.steps.size() == 1 && OneStepPasses(s.steps[0], vars, var, counter, batch, down)) ||
                                        TwoStepPasses(s, vars, var, counter, batch, down))) {
      // No branch: each pass makes the iteration's call and the part's own.
      made = static_cast<uint64_t>(batch) * (1 + s.hooksBase);
      counter += down ? -batch : batch;
    } else {
      for (int64_t p = 0; p < batch; ++p) {
        var->V.ts32 = static_cast<int32_t>(counter);
        made += 1 + RunStraightStepsCounting(s, vars);
        counter += down ? -1 : 1;
      }
    }
    done += batch;
    const uint64_t reserved = static_cast<uint64_t>(batch) * need;
    if (made < reserved) ReturnQuiet(rest, static_cast<uint32_t>(reserved - made));
  }
  // The levels entered leave innerBlock_ as RunBegin leaves it.
  if (done > 0) innerBlock_ = false;
  Parser.SetCurrentIndex(body);
  return done;
}

}  // namespace script
