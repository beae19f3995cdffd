// For statements entered again. A for loop inside another loop is read from its tokens at
// every entry: its variable looked up by name in the routine's and the program's tables, its
// bounds' compiled expressions found and their names checked, its body skipped token by token
// once the loop is done. All of that comes out the same at every entry while the tables stand
// as they were, so each for statement keeps it: the variable's slot and the bounds' expressions
// beside the tables they were found with, and where skipping the body ends with the hook calls
// skipping makes. The bounds' values are still worked out at every entry, as the tokens do.
#include "script/engine/Engine.h"
#include "script/engine/TablesStamp.h"

namespace script {

struct TIfPasScript::TForHead {
  uint64_t generation = 0;
  int32_t at = -1;  // the for token; -1 nothing kept here
  // The tables what follows was found with.
  bool tables = false;
  TTablesStamp stamp;
  // The variable: found in the locals (`local`) or the program's variables at `slot`, with no
  // entry of its name in the locals where it is the program's.
  bool variable = false;
  bool local = false;
  uint32_t slot = 0;
  uint32_t hash = 0;
  // The bounds' compiled expressions and their first tokens.
  TCExpr* bound[2] = {nullptr, nullptr};
  int32_t boundAt[2] = {-1, -1};
  // The body's skip (from the tokens alone): -1 where not worked out yet for `body`.
  int32_t body = -1;
  int32_t skipEnd = -1;
  int32_t skipHooks = -1;

  bool TablesHold(const TTypeManager* t, const TIfList* vars, const TIfList* procs, const TIfList* lcl) const {
    return tables && stamp == StampOf(t, vars, procs, lcl);
  }
};

struct TIfPasScript::TForHeads {
  // A few statements at a time, each in the place its for token picks: a program with more
  // loops than that looks up again where two share a place.
  static constexpr size_t kPlaces = 64;
  TForHead heads[kPlaces];

  TForHead& Place(int32_t at, uint64_t generation) {
    TForHead& h = heads[static_cast<size_t>(at) % kPlaces];
    if (h.at != at || h.generation != generation) {
      h = TForHead{};
      h.at = at;
      h.generation = generation;
    }
    return h;
  }
};

void TIfPasScript::TForHeadsFree::operator()(TForHeads* s) const { delete s; }

TIfPasScript::TForHead* TIfPasScript::ForHead(int32_t forAt, TIfList* locals) {
  if (forAt < 0 || !CompiledStatements) return nullptr;
  if (!forHeads_) forHeads_.reset(new TForHeads());
  TForHead& h = forHeads_->Place(forAt, Parser.Generation());
  if (!h.TablesHold(Types, Variables, Procedures, locals)) {
    h.tables = true;
    h.stamp = StampOf(Types, Variables, Procedures, locals);
    h.variable = false;
    h.bound[0] = h.bound[1] = nullptr;
    h.boundAt[0] = h.boundAt[1] = -1;
  }
  return &h;
}

TIfVariant* TIfPasScript::KeptForVariable(const TForHead* head, TIfList* locals) const {
  if (!head || !head->variable) return nullptr;
  auto* nv = static_cast<TIFNamedVariable*>((head->local ? locals : Variables)->GetItem(head->slot));
  // The name's hash as well: a table freed and another made in its place is not taken for it.
  if (!nv || nv->NameHash != head->hash) return nullptr;
  return nv->Value;
}

void TIfPasScript::KeepForVariable(TForHead* head, TIfList* locals, TIfList* table, int32_t slot) {
  if (!head || slot < 0 || !table) return;
  auto* nv = static_cast<TIFNamedVariable*>(table->GetItem(static_cast<uint32_t>(slot)));
  if (!nv) return;
  head->variable = true;
  head->local = table == locals;
  head->slot = static_cast<uint32_t>(slot);
  head->hash = nv->NameHash;
}

bool TIfPasScript::ForBound(TForHead*& head, int32_t forAt, int which, TIfList* withList, TIfList* locals,
                            TIfVariant* var, TIfPasToken stopOn) {
  const int32_t at = Parser.CurrentIndex();
  if (!head || (withList && withList->Count() != 0)) return calc(withList, locals, var, stopOn);
  // calc's own level (its check, no count) before the expression's; EvalNumeric does nothing
  // where it does not take the expression, and calc then runs it from the same token. Nothing
  // since the head was found could change the tables.
  if (TCExpr* e = head->bound[which];
      e && head->boundAt[which] == at && Depth >= 1 && stackBase_ && NumericExprStands(at, e) &&
      EvalNumeric(e, locals, var))
    return true;
  // A last bound that calls library functions: from its own program where that takes it.
  if (which == 1 && !head->bound[which] && head->tables && RunListedBound(at, locals, var, stopOn, head->stamp) > 0)
    return true;
  if (!calc(withList, locals, var, stopOn)) return false;
  // Kept where calc found a numeric compiled expression for these tables; the head found again,
  // as calc may have called a routine with loops of its own.
  const int32_t after = Parser.CurrentIndex();
  head = ForHead(forAt, locals);
  if (head) {
    head->bound[which] = HeldNumericExpr(at, stopOn, locals);
    head->boundAt[which] = at;
  }
  Parser.SetCurrentIndex(after);
  return true;
}

bool TIfPasScript::WhileCondition(TIfList* withList, TIfList* locals, int32_t condAt, TIfVariant* cond) {
  // Kept in the head of the condition's first token, which no for statement starts at. The
  // head is found at every use: the body and the condition's calls may take its place.
  TForHead* head = ForHead(condAt, locals);
  // A comparison with a script function's value, the call its last operand: the call made from
  // the compiled expression, the numbers before it from a program.
  if (const int listed = RunListedCallingCondition(condAt, withList, locals, cond); listed >= 0) return listed == 1;
  return ForBound(head, condAt, 0, withList, locals, cond, CSTII_do);
}

int32_t TIfPasScript::KeptWhileBody(int32_t condAt) const {
  if (condAt < 0 || !forHeads_ || !CompiledStatements) return -1;
  const TForHead& h = forHeads_->heads[static_cast<size_t>(condAt) % TForHeads::kPlaces];
  return h.at == condAt && h.generation == Parser.Generation() ? h.body : -1;
}

bool TIfPasScript::SkipForBody(TIfList* withList, TIfList* locals, int32_t forAt, int32_t body) {
  // As RunBegin skips it: a level entered (its nesting limit reported there), the hook called at
  // each compound statement SkipOne meets, the parser after the statement.
  if (forAt >= 0 && body >= 0 && CompiledStatements) {
    if (!forHeads_) forHeads_.reset(new TForHeads());
    TForHead& h = forHeads_->Place(forAt, Parser.Generation());
    if (h.body != body) {
      h.body = body;
      if (!SkippedBodyEnd(body, h.skipEnd, h.skipHooks)) h.skipEnd = h.skipHooks = -1;
    }
    if (h.skipEnd >= 0) {
      TNestGuard nest(*this, true);
      if (!nest.Enter()) return false;
      // Its hook calls answered by the quiet countdown, all or none; otherwise the tokens.
      if (!OnRunLine || h.skipHooks == 0 || TakeQuiet(static_cast<uint32_t>(h.skipHooks))) {
        innerBlock_ = false;
        Parser.SetCurrentIndex(h.skipEnd);
        return true;
      }
    }
  }
  return RunBegin(withList, locals, true);
}

}  // namespace script
