// Statements, run straight from the tokens; loops jump back by token index.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/engine/ExpressionTokens.h"

#include "script/engine/Engine.h"
#include "script/engine/Operators.h"

namespace script {

namespace {

// RunBegin's kinds of statement list; CompiledStatements.cpp uses the same values.
enum BlockKind { kBlock, kRepeat, kProtected, kSingle };

bool Opens(TIfPasToken t) { return t == CSTII_begin || t == CSTII_case || t == CSTII_repeat || t == CSTII_Try; }

}  // namespace

bool TIfPasScript::SkipBlock() {
  // At begin, case, repeat, try, except or finally: to the matching closer, consumed.
  int depth = 1;
  Parser.Next();
  while (true) {
    TIfPasToken t = Parser.CurrTokenID();
    if (t == CSTI_EOF) {
      RunError(EUnexpectedEndOfFile);
      return false;
    }
    if (Opens(t)) ++depth;
    else if (t == CSTII_end || t == CSTII_until) --depth;
    Parser.Next();
    if (depth == 0) return true;
  }
}

bool TIfPasScript::SkipOne() {
  int count = 1;
  while (true) {
    TIfPasToken t = Parser.CurrTokenID();
    switch (t) {
      case CSTI_EOF:
        RunError(EUnexpectedEndOfFile);
        return false;
      case CSTII_if:
        ++count;
        break;
      case CSTII_else:
        if (--count == 0) return true;
        break;
      case CSTI_SemiColon:
      case CSTII_end:
      case CSTII_until:
        return true;
      default:
        if (Opens(t)) {
          if (ExecRunLine()) return false;
          if (!SkipBlock()) return false;
          continue;
        }
        break;
    }
    Parser.Next();
  }
}

bool TIfPasScript::SkipExpression() {
  // Over an until condition without evaluating it; brackets nest.
  int nest = 0;
  while (true) {
    TIfPasToken t = Parser.CurrTokenID();
    if (t == CSTI_EOF) {
      RunError(EUnexpectedEndOfFile);
      return false;
    }
    if (nest == 0 && (t == CSTI_SemiColon || t == CSTI_Comma || t == CSTI_CloseRound || t == CSTII_do ||
                      t == CSTII_downto || t == CSTII_else || t == CSTII_end || t == CSTII_to || t == CSTII_until))
      return true;
    if (t == CSTI_OpenRound || t == CSTI_OpenBlock) ++nest;
    else if ((t == CSTI_CloseRound || t == CSTI_CloseBlock) && nest > 0) --nest;
    Parser.Next();
  }
}

bool TIfPasScript::RunBegin(TIfList* withList, TIfList* locals, bool skip) {
  TNestGuard nest(*this, true);
  if (!nest.Enter()) return false;
  const TIfPasToken first = Parser.CurrTokenID();
  // `repeat` and `try` open their inner blocks only for the loop or try statement itself; a
  // loop body or then-part that starts with one is that whole statement.
  const bool inner = innerBlock_;
  innerBlock_ = false;
  if (skip) {
    if (first == CSTII_repeat && !inner) return SkipBlock() && SkipExpression();
    if (Opens(first) || first == CSTII_Except || first == CSTII_Finally) return SkipBlock();
    return SkipOne();
  }
  BlockKind kind = kSingle;
  if (first == CSTII_begin || first == CSTII_Except || first == CSTII_Finally) kind = kBlock;
  else if (first == CSTII_repeat && inner) kind = kRepeat;
  else if (first == CSTII_Try && inner) kind = kProtected;
  if (kind != kSingle) Parser.Next();
  const int compiled = RunCompiledBlock(withList, locals, kind);
  if (compiled >= 0) return compiled == 1;
  return RunBlockLoop(withList, locals, kind);
}

bool TIfPasScript::RunBlockLoop(TIfList* withList, TIfList* locals, int kind) {
  while (true) {
    switch (Parser.CurrTokenID()) {
      case CSTII_break:
      case CSTII_Continue:
        return true;
      case CSTI_SemiColon:
        if (kind == kSingle) return true;
        Parser.Next();
        continue;
      case CSTII_end:
        if (kind == kBlock) {
          Parser.Next();
          return true;
        }
        if (kind == kSingle) return true;
        RunError(kind == kRepeat ? EUntilExpected : EExceptExpected);
        return false;
      case CSTII_until:
        if (kind == kRepeat) return true;
        RunError(kind == kProtected ? EExceptExpected : EEndExpected);
        return false;
      case CSTII_Except:
      case CSTII_Finally:
        if (kind == kProtected) return true;
        RunError(kind == kRepeat ? EUntilExpected : EEndExpected);
        return false;
      case CSTII_else:
        if (kind == kSingle) return true;
        RunError(EErrorInStatement);
        return false;
      case CSTI_EOF:
        RunError(EUnexpectedEndOfFile);
        return false;
      default:
        if (!RunStatement(withList, locals, 0)) return false;
        continue;
    }
  }
}

bool TIfPasScript::RunStatement(TIfList* withList, TIfList* locals, int) {
  if (!ReleaseRetired()) return false;
  switch (Parser.CurrTokenID()) {
    case CSTI_Identifier:
    case CSTI_OpenRound:
    case CSTII_inherited:
      return Assignment(withList, locals);
    case CSTII_begin:
      return RunBegin(withList, locals, false);
    case CSTII_if:
      return IfStatement(withList, locals);
    case CSTII_case:
      return CaseStatement(withList, locals);
    case CSTII_for:
      return ForStatement(withList, locals);
    case CSTII_while:
      return WhileStatement(withList, locals);
    case CSTII_repeat:
      return RepeatStatement(withList, locals);
    case CSTII_with:
      return WithStatement(withList, locals);
    case CSTII_Try:
      return TryStatement(withList, locals);
    case CSTII_exit:
      RunError(EExitCommand);
      return false;
    default:
      RunError(EErrorInStatement);
      return false;
  }
}

bool TIfPasScript::Assignment(TIfList* withList, TIfList* locals) {
  if (ExecRunLine()) return false;
  return AssignmentAfterHook(withList, locals);
}

bool TIfPasScript::AssignmentAfterHook(TIfList* withList, TIfList* locals) {
  if (const int object = RunObjectStatement(withList, locals); object >= 0) return object == 1;
  if (const int compiled = RunCompiledAssignment(withList, locals); compiled >= 0) return compiled == 1;
  TIfVariant* v = nullptr;
  int r = GetIdentifier(withList, locals, v, 0);
  if (r == 0) return false;
  if (r == 1) {
    if ((v->Flags & 1) || (GetVarLink(v)->Flags & 1)) {
      RunError(EVariableExpected);
      return false;
    }
    if (Parser.CurrTokenID() != CSTI_Assignment) {
      RunError(EAssignmentExpected);
      return false;
    }
    Parser.Next();
    TIfVariant* target = GetVarLink(v);
    if (target->VType->Kind == CSV_Property) {
      // Writing a property goes through its class's accessors.
      TIfVariant* value = CreateCajVariant(static_cast<TTypeRec*>(target->VType->Ext));
      if (!value) value = CreateCajVariant(AnonType(CSV_Var));
      bool ok = calc(withList, locals, value, CSTI_SemiColon) && SetProperty(target, value);
      DestroyCajVariant(value);
      return ok;
    }
    return calc(withList, locals, target, CSTI_SemiColon);
  }
  if (!v) return true;
  if (v->VType->Kind == CSV_ExternalObjectProperty) {
    if (Parser.CurrTokenID() != CSTI_Assignment) {
      DestroyCajVariant(v);
      RunError(EAssignmentExpected);
      return false;
    }
    Parser.Next();
    auto* ext = static_cast<TIfsExtClass*>(v->VType->Ext);
    void* obj = v->Link;
    int32_t index = static_cast<int32_t>(reinterpret_cast<intptr_t>(v->Link2));
    DestroyCajVariant(v);
    if (!obj || !ext) {
      RunError(EClassNotCreated);
      return false;
    }
    TIfVariant* value = CreateCajVariant(ext->GetPropertyType(obj, index));
    if (!value) {
      RunError(ETypeMismatch);
      return false;
    }
    bool ok = calc(withList, locals, value, CSTI_SemiColon) && ext->SetProperty(obj, index, value);
    if (!ok) RunError(ECanNotWriteProperty);
    DestroyCajVariant(value);
    return ok;
  }
  DestroyCajVariant(v);
  return true;
}

bool TIfPasScript::IfStatement(TIfList* withList, TIfList* locals) {
  if (ExecRunLine()) return false;
  return IfStatementAfterHook(withList, locals);
}

// The if statement from its condition on, the hook already asked at the `if` (a compiled list
// asks it there before it works the condition out itself, and hands the rest back here where it
// cannot).
bool TIfPasScript::IfStatementAfterHook(TIfList* withList, TIfList* locals) {
  Parser.Next();
  TIfVariant* cond = CreateCajVariant(AnonType(CSV_Bool));
  bool ok = calc(withList, locals, cond, CSTII_then);
  const bool c = cond->V.tbool != 0;
  DestroyCajVariant(cond);
  if (!ok) return false;
  if (Parser.CurrTokenID() != CSTII_then) {
    RunError(EThenExpected);
    return false;
  }
  Parser.Next();
  if (c) {
    if (!RunBegin(withList, locals, false)) return false;
    if (Parser.CurrTokenID() == CSTII_else) {
      if (ExecRunLine()) return false;
      Parser.Next();
      return RunBegin(withList, locals, true);
    }
    return true;
  }
  if (!RunBegin(withList, locals, true)) return false;
  if (Parser.CurrTokenID() == CSTII_else) {
    Parser.Next();
    if (ExecRunLine()) return false;
    return RunBegin(withList, locals, false);
  }
  return true;
}

namespace {

// One branch (or the else part, labels empty) of a case statement as its token runs found it:
// where it starts, its labels when every one is an integer literal (with a sign) or every one
// a string literal of one token, where its statement starts and where skipping that statement
// ends (-1 until a run skipped it).
struct TCaseBranch {
  int32_t at = -1;
  bool literals = false;
  std::vector<int32_t> values;
  bool strings = false;
  std::vector<std::string> texts;
  int32_t stmt = -1;
  int32_t skipEnd = -1;
  // The hook calls skipping the statement makes (RunBegin's SkipOne asks the hook at a block
  // inside it); -1 where not known.
  int32_t skipHooks = -1;
};

struct TCasePlan {
  std::deque<TCaseBranch> branches;  // a recursive run may add some while others are in use
  TCaseBranch* Find(int32_t at, size_t& hint) {
    for (size_t k = 0; k < branches.size(); ++k) {
      const size_t j = (hint + k) % branches.size();
      if (branches[j].at == at) {
        hint = j + 1;
        return &branches[j];
      }
    }
    return nullptr;
  }
};

}  // namespace

struct TIfPasScript::TCaseStore {
  uint64_t generation = 0;
  size_t count = 0;
  std::unordered_map<int32_t, std::shared_ptr<TCasePlan>> plans;
};

void TIfPasScript::TCaseStoreFree::operator()(TCaseStore* s) const { delete s; }

bool TIfPasScript::CaseStatement(TIfList* withList, TIfList* locals) {
  // The plan of this statement: branches whose labels are integer literals compared with a
  // LONGINT selector without evaluating them (they cannot fail or change anything), and
  // statements skipped by a jump where no hook is to be called, where the nesting and the
  // native stack are far from their limits (the skipping RunBegin's level and calc's checks).
  std::shared_ptr<TCasePlan> kept;
  TCasePlan* plan = nullptr;
  if (CompiledStatements) {
    const size_t count = Parser.Tokens().size();
    if (!cases_) cases_.reset(new TCaseStore());
    if (cases_->generation != Parser.Generation() || cases_->count != count) {
      cases_->plans.clear();
      cases_->generation = Parser.Generation();
      cases_->count = count;
    }
    std::shared_ptr<TCasePlan>& at = cases_->plans[Parser.CurrentIndex()];
    if (!at) at = std::make_shared<TCasePlan>();
    kept = at;
    plan = kept.get();
  }
  Parser.Next();
  TIfVariant* sel = CreateCajVariant(AnonType(CSV_Var));
  struct Owner {
    TIfVariant* v;
    ~Owner() { DestroyCajVariant(v); }
  } own{sel};
  if (!calc(withList, locals, sel, CSTII_of)) return false;
  if (Parser.CurrTokenID() != CSTII_of) {
    RunError(EOfExpected);
    return false;
  }
  Parser.Next();
  bool fast = false;
  if (plan) {
    char here;
    fast = Depth >= 1 && Depth < MaxDepth - 2 && stackBase_ && (!stackLimit_ || &here >= stackLimit_ + 65536);
  }
  const bool literalLabels = fast && sel->VType && sel->VType->Kind == CSV_SInt32;
  // A string selector against string literals: calc would put each literal into a string of
  // its own and compare the bytes, which cannot fail.
  const bool stringLabels = fast && sel->VType && sel->VType->Kind == CSV_String;
  size_t hint = 0;
  // The statement at the current token run or skipped, as RunBegin does it.
  // Under a hook the jump takes the hook's turns the skipping would take from the quiet
  // countdown, as the skipping would; where the countdown cannot answer them all, the tokens
  // skip and call the hook.
  const auto statement = [&](TCaseBranch* br, bool skip) -> bool {
    if (skip && fast && br && br->skipEnd >= 0 &&
        (!OnRunLine || (br->skipHooks >= 0 && TakeQuiet(static_cast<uint32_t>(br->skipHooks))))) {
      innerBlock_ = false;
      Parser.SetCurrentIndex(br->skipEnd);
      return true;
    }
    const int32_t from = Parser.CurrentIndex();
    if (!RunBegin(withList, locals, skip)) return false;
    if (skip && br) {
      br->skipEnd = Parser.CurrentIndex();
      int32_t end = -1, hooks = -1;
      br->skipHooks = SkippedBodyEnd(from, end, hooks) && end == br->skipEnd ? hooks : -1;
    }
    return true;
  };
  bool matched = false;
  while (Parser.CurrTokenID() != CSTII_end) {
    if (Parser.CurrTokenID() == CSTII_else) {
      Parser.Next();
      TCaseBranch* br = nullptr;
      if (plan) {
        br = plan->Find(Parser.CurrentIndex(), hint);
        if (!br) {
          plan->branches.emplace_back();
          br = &plan->branches.back();
          br->at = br->stmt = Parser.CurrentIndex();
        }
      }
      if (!statement(br, matched)) return false;
      if (Parser.CurrTokenID() == CSTI_SemiColon) Parser.Next();
      if (Parser.CurrTokenID() != CSTII_end) {
        RunError(EEndExpected);
        return false;
      }
      break;
    }
    if (ExecRunLine()) return false;
    bool hit = false;
    TCaseBranch* br = plan ? plan->Find(Parser.CurrentIndex(), hint) : nullptr;
    if (br && br->literals && literalLabels) {
      for (const int32_t v : br->values) hit = hit || v == sel->V.ts32;
      Parser.SetCurrentIndex(br->stmt);
    } else if (br && br->strings && stringLabels) {
      for (const std::string& v : br->texts) hit = hit || v == sel->Str;
      Parser.SetCurrentIndex(br->stmt);
    } else {
      const int32_t at = Parser.CurrentIndex();
      while (true) {
        TIfVariant* label = CreateCajVariant(sel->VType);
        bool ok = calc(withList, locals, label, CSTI_Colon) && Perform(this, label, sel, PtEqual);
        if (ok) hit = hit || (label->V.tbool != 0);
        DestroyCajVariant(label);
        if (!ok) return false;
        if (Parser.CurrTokenID() != CSTI_Comma) break;
        Parser.Next();
      }
      if (Parser.CurrTokenID() != CSTI_Colon) {
        RunError(EColonExpected);
        return false;
      }
      Parser.Next();
      if (plan && !br) {
        TCaseBranch made;
        made.at = at;
        made.stmt = Parser.CurrentIndex();
        made.literals = IntegerLabels(Parser.Tokens(), at, made.values) == made.stmt - 1;
        made.strings = !made.literals && StringLabels(Parser.Tokens(), at, made.texts) == made.stmt - 1;
        plan->branches.push_back(std::move(made));
        br = &plan->branches.back();
      }
    }
    if (!statement(br, !(hit && !matched))) return false;
    if (hit) matched = true;
    if (Parser.CurrTokenID() == CSTI_SemiColon) Parser.Next();
  }
  Parser.Next();
  return true;
}

namespace {

// When whole passes of a loop are not possible for now (a branch not yet run, a hook's
// countdown spent) the loop asks again at the next iteration; after a few refusals in a row it
// asks less and less often, so that working out the passes never costs more than the
// iterations it would save.
class TPassRetry {
 public:
  bool Due() {
    if (wait_ == 0) return true;
    --wait_;
    return false;
  }
  // `stopped`: the passes stopped before a statement they leave to the tokens; a few passes
  // before such a stop save less than working them out costs, so they count as a refusal.
  void Answer(int64_t done, bool stopped = false) {
    if (stopped && done < kFewPasses) done = 0;
    if (done != 0) {
      misses_ = 0;
      return;
    }
    if (++misses_ > 4) wait_ = uint32_t{1} << std::min<uint32_t>(misses_ - 4, 10);
  }

 private:
  static constexpr int64_t kFewPasses = 16;
  uint32_t misses_ = 0;
  uint32_t wait_ = 0;
};

}  // namespace

bool TIfPasScript::ResumeLoopBody(TIfList* withList, TIfList* locals, int32_t resumeAt, int kind) {
  // RunBegin's level for the body, its statement loop from the statement the pass stopped at.
  TNestGuard nest(*this, true);
  if (!nest.Enter()) return false;
  innerBlock_ = false;
  Parser.SetCurrentIndex(resumeAt);
  return RunBlockLoop(withList, locals, kind);
}

bool TIfPasScript::RunLoopBody(TIfList* withList, TIfList* locals) {
  TNestGuard nest(*this, true);
  if (!nest.Enter()) return false;
  innerBlock_ = false;
  return RunBlockLoop(withList, locals, kSingle);
}

bool TIfPasScript::ForStatement(TIfList* withList, TIfList* locals) {
  const int32_t forAt = Parser.CurrentIndex();
  Parser.Next();
  if (Parser.CurrTokenID() != CSTI_Identifier) {
    RunError(EIdentifierExpected);
    return false;
  }
  // Found by name, or where the statement's last entry found it (the same tables).
  TForHead* head = ForHead(forAt, locals);
  TIfVariant* var = KeptForVariable(head, locals);
  if (!var) {
    const std::string name = Parser.GetToken();
    if (locals) {
      int32_t i = VM_Find(locals, name);
      if (i >= 0) {
        var = VM_Get(locals, static_cast<uint32_t>(i));
        if (var) KeepForVariable(head, locals, locals, i);
      }
    }
    if (!var) {
      int32_t i = VM_Find(Variables, name);
      if (i >= 0) {
        var = VM_Get(Variables, static_cast<uint32_t>(i));
        if (var) KeepForVariable(head, locals, Variables, i);
      }
    }
    if (!var) {
      RunError2(this, EUnknownIdentifier, name);
      return false;
    }
  }
  if ((var->Flags & 1) || (GetVarLink(var)->Flags & 1)) {
    RunError(EVariableExpected);
    return false;
  }
  var = GetVarLink(var);
  if (!IsIntegerType(var)) {
    RunError(EIntegerExpected);
    return false;
  }
  Parser.Next();
  if (Parser.CurrTokenID() != CSTI_Assignment) {
    RunError(EAssignmentExpected);
    return false;
  }
  Parser.Next();
  // A bound as the variable holds it after the bound's expression was worked out into it.
  const auto bound = [var]() -> int64_t {
    return var->VType->Kind == CSV_UInt32   ? static_cast<int64_t>(var->V.tu32)
           : var->VType->Kind == CSV_SInt32 ? var->V.ts32
                                            : GetInteger(var);
  };
  if (!ForBound(head, forAt, 0, withList, locals, var, CSTII_to)) return false;
  const int64_t s = bound();
  const bool down = Parser.CurrTokenID() == CSTII_downto;
  if (!down && Parser.CurrTokenID() != CSTII_to) {
    RunError(EToExpected);
    return false;
  }
  Parser.Next();
  if (!ForBound(head, forAt, 1, withList, locals, var, CSTII_do)) return false;
  const int64_t e = bound();
  if (Parser.CurrTokenID() != CSTII_do) {
    RunError(EDoExpected);
    return false;
  }
  Parser.Next();
  const int32_t body = Parser.CurrentIndex();
  var->Flags |= 1;
  int64_t n = down ? (s >= e ? s - e + 1 : 0) : (e >= s ? e - s + 1 : 0);
  int64_t counter = s;
  bool passes = CompiledStatements;  // whole passes of a compiled body may still run
  TPassRetry retry;
  const int bodyKind = Parser.CurrTokenID() == CSTII_begin ? kBlock : kSingle;
  // A body that is a for statement alone: RunBegin's level and its token reading, the statement
  // list's compiled form left out (it keeps nothing of a for statement; the inner loop keeps
  // what it reads at every entry itself).
  const bool loopBody = Parser.CurrTokenID() == CSTII_for;
  for (int64_t k = 0; k < n; ++k) {
    int32_t resumeAt = -1;  // a pass stopped before this statement of the iteration k
    // From the first iteration on where the body was compiled before (the loop entered again)
    // and more than one iteration is to run; otherwise that iteration compiles it.
    if (passes && (k > 0 || n > 1) && retry.Due()) {
      const int64_t done =
          RunCompiledForPasses(withList, locals, var, counter, n - k, down, body, -1, nullptr, false, &resumeAt);
      if (done == -2) {
        // A statement of the passes failed, its error recorded.
        var->Flags &= ~1;
        return false;
      }
      if (k > 0 || done != 0) retry.Answer(done, resumeAt >= 0);
      if (done < 0) {
        passes = false;
      } else if (done > 0) {
        k += done;
        counter += down ? -done : done;
        if (k >= n) break;
      }
    }
    if (resumeAt >= 0) {
      // The iteration's hook call and its statements before this one ran in the pass.
      if (!ResumeLoopBody(withList, locals, resumeAt, bodyKind)) {
        var->Flags &= ~1;
        return false;
      }
    } else {
      if (ExecRunLine()) return false;  // the mark stays: the run ends here
      if (var->VType->Kind == CSV_SInt32)
        var->V.ts32 = static_cast<int32_t>(counter);
      else
        SetInteger(var, static_cast<int32_t>(counter));
      if (!(loopBody ? RunLoopBody(withList, locals) : RunBegin(withList, locals, false))) {
        var->Flags &= ~1;
        return false;
      }
    }
    if (Parser.CurrTokenID() == CSTII_break) break;
    Parser.SetCurrentIndex(body);
    counter += down ? -1 : 1;
  }
  var->Flags &= ~1;
  Parser.SetCurrentIndex(body);
  return SkipForBody(withList, locals, forAt, body);
}

namespace {

// A while statement's BOOLEAN holder for calc, made at its first use; until then its value is
// kept here (what a holder made at the start would hold).
class TLazyCondition {
 public:
  explicit TLazyCondition(TTypeRec* type) : type_(type) {}
  ~TLazyCondition() { DestroyCajVariant(v_); }
  TLazyCondition(const TLazyCondition&) = delete;
  TLazyCondition& operator=(const TLazyCondition&) = delete;
  TIfVariant* Holder() {
    if (!v_) {
      v_ = CreateCajVariant(type_);
      v_->V.tbool = value_;
    }
    return v_;
  }
  void Set(uint8_t b) {
    if (v_) v_->V.tbool = b;
    else value_ = b;
  }
  uint8_t Value() const { return v_ ? v_->V.tbool : value_; }

 private:
  TTypeRec* type_;
  TIfVariant* v_ = nullptr;
  uint8_t value_ = 0;
};

}  // namespace

bool TIfPasScript::WhileStatement(TIfList* withList, TIfList* locals) {
  Parser.Next();
  const int32_t condAt = Parser.CurrentIndex();
  // The holder calc works the condition out into, made where it is first needed: a loop entered
  // again whose passes answer the condition and run it to its end never needs one.
  TLazyCondition cond(AnonType(CSV_Bool));
  bool passes = CompiledStatements;  // whole passes of a compiled body may still run
  // A loop entered again (its body known from its last end): its passes work the condition out
  // first and run on from there, as the first iteration would call them.
  int32_t body = passes ? KeptWhileBody(condAt) : -1;
  int firstCond = -1;
  bool firstHolds = true;
  int32_t firstResume = -1;
  int64_t firstDone = 0;
  if (body >= 0) {
    firstDone = RunCompiledForPasses(withList, locals, nullptr, 0, INT64_MAX / 2, false, body, condAt, &firstHolds,
                                     false, &firstResume, &firstCond);
    if (firstDone < 0) passes = false;
  }
  if (firstCond == 0) {
    Parser.SetCurrentIndex(body);
    return SkipForBody(withList, locals, condAt, body);
  }
  if (firstCond == 1) {
    cond.Set(1);
  } else {
    Parser.SetCurrentIndex(condAt);
    if (!WhileCondition(withList, locals, condAt, cond.Holder())) return false;
    if (Parser.CurrTokenID() != CSTII_do) {
      RunError(EDoExpected);
      return false;
    }
    Parser.Next();
    body = Parser.CurrentIndex();
  }
  Parser.SetCurrentIndex(body);
  TPassRetry retry;
  const int bodyKind = Parser.CurrTokenID() == CSTII_begin ? kBlock : kSingle;
  for (bool first = true; cond.Value(); first = false) {
    int32_t resumeAt = -1;  // a pass stopped before this statement of the iteration
    // From the first iteration on where the body was compiled before (the loop entered
    // again); otherwise that iteration compiles it.
    const bool made = first && firstCond == 1;  // the first iteration's passes ran above
    if (made || (passes && retry.Due())) {
      bool holds = made ? firstHolds : true;
      resumeAt = made ? firstResume : -1;
      const int64_t done = made ? firstDone
                                : RunCompiledForPasses(withList, locals, nullptr, 0, INT64_MAX / 2, false, body,
                                                       condAt, &holds, false, &resumeAt);
      if (!first || done != 0) retry.Answer(done, resumeAt >= 0);
      if (done < 0) {
        passes = false;
      } else if (done > 0 && !holds) {
        break;
      }
    }
    if (resumeAt == condAt) {
      // The passes ended before the condition, which they could not work out (an element out
      // of range): the tokens work it out after their last pass.
    } else if (resumeAt >= 0) {
      if (!ResumeLoopBody(withList, locals, resumeAt, bodyKind)) return false;
    } else {
      if (ExecRunLine()) return false;
      if (!RunBegin(withList, locals, false)) return false;
    }
    if (resumeAt != condAt && Parser.CurrTokenID() == CSTII_break) break;
    Parser.SetCurrentIndex(condAt);
    if (!WhileCondition(withList, locals, condAt, cond.Holder())) return false;
    Parser.SetCurrentIndex(body);
  }
  Parser.SetCurrentIndex(body);
  return SkipForBody(withList, locals, condAt, body);
}

bool TIfPasScript::RepeatStatement(TIfList* withList, TIfList* locals) {
  const int32_t start = Parser.CurrentIndex();
  // The holder calc works the condition out into, made where it is first needed: a loop entered
  // again whose passes run it to its end and leave the parser after its condition needs none.
  TIfVariant* made = nullptr;
  struct Owner {
    TIfVariant*& v;
    ~Owner() { DestroyCajVariant(v); }
  } own{made};
  TTypeRec* const condType = AnonType(CSV_Bool);
  const auto holder = [&]() {
    if (!made) made = CreateCajVariant(condType);
    return made;
  };
  bool passes = CompiledStatements;  // whole passes of a compiled body may still run
  // The condition after until, once read; from the first iteration on where the loop's passes
  // found it before (the loop entered again).
  int32_t condAt = passes ? KeptRepeatCondition(start) : -1;
  TPassRetry retry;
  for (bool first = true;; first = false) {
    int32_t resumeAt = -1;  // a pass stopped before this statement of the iteration
    if (passes && condAt >= 0 && retry.Due()) {
      bool holds = false;
      const int64_t done = RunCompiledForPasses(withList, locals, nullptr, 0, INT64_MAX / 2, false, start, condAt,
                                                &holds, true, &resumeAt);
      if (!first || done != 0) retry.Answer(done, resumeAt >= 0);
      if (done < 0) {
        passes = false;
      } else if (done > 0 && holds) {
        // The passes ended on the condition. One that calls the script's routines they leave
        // the parser after; any other changes nothing: worked out once more here, it leaves
        // the parser after it.
        if (Parser.CurrentIndex() > condAt) return true;
        Parser.SetCurrentIndex(condAt);
        TIfVariant* cond = holder();
        if (!calc(withList, locals, cond, CSTI_SemiColon)) return false;
        if (cond->V.tbool) return true;
      }
    }
    if (resumeAt >= 0) {
      if (!ResumeLoopBody(withList, locals, resumeAt, kRepeat)) return false;
    } else {
      Parser.SetCurrentIndex(start);
      if (ExecRunLine()) return false;
      innerBlock_ = true;
      if (!RunBegin(withList, locals, false)) return false;
    }
    if (Parser.CurrTokenID() == CSTII_break) {
      Parser.SetCurrentIndex(start);
      return RunBegin(withList, locals, true);
    }
    if (Parser.CurrTokenID() != CSTII_until) {
      RunError(EUntilExpected);
      return false;
    }
    Parser.Next();
    condAt = Parser.CurrentIndex();
    // A condition of numbers worked out from its program where it can be (as calc works it out).
    if (const int until = RunListedUntil(start, condAt, locals); until >= 0) {
      if (until == 1) return true;
      continue;
    }
    TIfVariant* cond = holder();
    if (!calc(withList, locals, cond, CSTI_SemiColon)) return false;
    if (cond->V.tbool) return true;
  }
}

bool TIfPasScript::WithStatement(TIfList* withList, TIfList* locals) {
  if (const int fast = RunWithStatement(withList, locals); fast >= 0) return fast == 1;
  // Its list refers into the records and objects it names for the whole statement.
  TValueHold hold;
  Parser.Next();
  TIfList* list = new TIfList();
  struct Owner {
    TIfList* l;
    ~Owner() {
      for (uint32_t i = 0; i < l->Count(); ++i) DestroyCajVariant(static_cast<TIfVariant*>(l->GetItem(i)));
      delete l;
    }
  } own{list};
  while (true) {
    TIfVariant* v = nullptr;
    int r = GetIdentifier(withList, locals, v, 0);
    if (r == 0) return false;
    if (!v) {
      RunError(EClassTypeExpected);
      return false;
    }
    TIfVariant* entry = r == 1 ? CreateVarType(v) : v;
    list->Add(entry);
    TIfVariant* rv = GetVarLink(entry);
    const uint16_t k = rv->VType->Kind;
    if (k != CSV_Record && k != CSV_Class) {
      RunError(EClassTypeExpected);
      return false;
    }
    if (k == CSV_Class && !ObjectIsLive(static_cast<TCreatedClass*>(rv->Link))) return false;
    if (Parser.CurrTokenID() == CSTII_do) break;
    if (Parser.CurrTokenID() != CSTI_Comma) {
      RunError(ECommaExpected);
      return false;
    }
    Parser.Next();
  }
  for (uint32_t i = 0; withList && i < withList->Count(); ++i)
    list->Add(CreateVarType(static_cast<TIfVariant*>(withList->GetItem(i))));
  Parser.Next();
  if (const int ran = RunWithBody(list, locals); ran >= 0) return ran == 1;
  return RunBegin(list, locals, false);
}

bool TIfPasScript::TryStatement(TIfList* withList, TIfList* locals) {
  const int32_t start = Parser.CurrentIndex();
  innerBlock_ = true;
  if (RunBegin(withList, locals, false)) {
    const TIfPasToken t = Parser.CurrTokenID();
    if (t == CSTII_Finally) return RunBegin(withList, locals, false);
    if (t == CSTII_Except) return RunBegin(withList, locals, true);
    return true;  // break or continue, handed outwards
  }
  if (Error.ErrorCode < 32768) return false;
  LastError = Error;
  RunError(this, 0);
  // Over the protected part to this statement's except or finally.
  Parser.SetCurrentIndex(start);
  Parser.Next();
  int depth = 0;
  while (true) {
    const TIfPasToken t = Parser.CurrTokenID();
    if (t == CSTI_EOF) {
      RunError(EUnexpectedEndOfFile);
      return false;
    }
    if (depth == 0 && (t == CSTII_Except || t == CSTII_Finally)) break;
    if (Opens(t)) ++depth;
    else if (t == CSTII_end || t == CSTII_until) --depth;
    Parser.Next();
  }
  if (Parser.CurrTokenID() == CSTII_Finally) {
    if (!RunBegin(withList, locals, false)) return false;
    Error = LastError;
    return false;
  }
  const bool ok = RunBegin(withList, locals, LastError.ErrorCode == EExitCommand);
  if (!ok) return false;
  LastError = Error;
  return true;
}

}  // namespace script
