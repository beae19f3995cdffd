#pragma once
// One script engine: the script's tokens, types, globals, procedures, created objects and
// host resources; it loads a text, runs its main block and records the first error. Nothing
// is thrown across this interface: every failure is an error code with a position.
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "script/engine/Errors.h"
#include "script/engine/IfsUtl.h"
#include "script/engine/Tokenizer.h"
#include "script/engine/Values.h"

namespace script {

struct TRRun;
struct TRealFnShape;

class TIfPasScript;

using TIfPasOnUses = uint16_t (*)(void* Id, TIfPasScript* Sender, const std::string& Name);
using TIfPasOnRunLine = uint16_t (*)(void* Id, TIfPasScript* Sender, int32_t Position);
using TIfPasOnExternal = bool (*)(void* Id, TIfPasScript* Sender, const std::string& Library,
                                  const std::string& Convention, TProcedure* Proc, const std::string& Routine);
using TResourceFree = void (*)(void* Id, void* Data);

struct TResource {
  TResourceFree FreeProc = nullptr;
  void* Data = nullptr;
};

// The objects an engine created, in creation order. Scripts create and free objects by the
// hundred thousand, so this list grows geometrically where TIfList grows by 32 at a time.
class TInstanceList {
 public:
  uint32_t Count() const { return static_cast<uint32_t>(items_.size()); }
  void* GetItem(uint32_t i) const { return i < items_.size() ? items_[i] : nullptr; }
  void Add(void* p) { items_.push_back(p); }
  // Instances live in blocks of their own, so that a run making many objects allocates per
  // block, not per object. A fresh one, not yet in the list.
  // A block's storage is not cleared when it is made: each instance is made where it lies.
  TCreatedClass* Make() {
    if (used_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique_for_overwrite<Slot[]>(kBlock));
    Slot* slot = &blocks_[used_ / kBlock][used_ % kBlock];
    ++used_;
    return new (slot->bytes) TCreatedClass{};
  }
  // Forgets every instance; those made by Make go with it (their tables already given up).
  // The blocks stay for the next run up to a bound, so that a program run again and again
  // lays its objects out in memory already mapped instead of faulting in fresh pages.
  void Clear() {
    items_.clear();
    used_ = 0;
    if (blocks_.size() > kKeptBlocks) blocks_.resize(kKeptBlocks);
  }

 private:
  static constexpr size_t kBlock = 1024;
  static constexpr size_t kKeptBlocks = 256;  // 8 MiB of 32-byte instances
  std::vector<void*> items_;
  struct Slot {
    alignas(TCreatedClass) unsigned char bytes[sizeof(TCreatedClass)];
  };
  static_assert(std::is_trivially_destructible_v<TCreatedClass>);
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  size_t used_ = 0;
};

// A compiled assignment of numbers only (literals, plain variables, arithmetic and
// comparisons), as the statement compiler turns it into typed operations.
struct TNumericAssignment;

// A call of a library function that reads only its arguments (DirectFunctionOf), as the
// statement compiler runs it inside whole loop passes: each argument a string literal, a plain
// variable or numbers only.
struct TDirectCallForm {
  uint16_t (*fn)(TIfPasScript& engine, TIfVariant* const* args, TIfVariant* res) = nullptr;
  TTypeRec* resultType = nullptr;
  struct Arg {
    uint8_t kind = 0;  // 0 string literal, 1 local, 2 global, 3 numbers (num)
    std::string text;
    uint32_t slot = 0;
    TTypeRec* type = nullptr;  // the parameter's type
    std::shared_ptr<TNumericAssignment> num;
    // A var parameter given a variable (kinds 1 and 2; StrGet's text only): bound as the tokens
    // bind it, so only a variable they would take is read.
    bool byRef = false;
  };
  std::vector<Arg> args;
};

// The records a field is reached through from a record variable, as in b.a.x: the field at
// field[k] of a record of type type[k], outermost first (b's field a here); the field itself (x)
// is named beside the path. Empty for a field of the variable's own record.
struct TRecordPath {
  static constexpr uint8_t kMost = 6;
  uint8_t n = 0;
  int32_t field[kMost] = {};
  const TTypeRec* type[kMost] = {};
  bool operator==(const TRecordPath& o) const {
    if (n != o.n) return false;
    for (uint8_t k = 0; k < n; ++k)
      if (field[k] != o.field[k] || type[k] != o.type[k]) return false;
    return true;
  }
};

struct TNumericAssignment {
  struct Operand {
    // 0 integer literal, 1 real literal, 2 local, 3 global, 4 call (calls[slot]), 5 brackets
    // (subs[slot]), 6 a script function's call (sites[slot]), 7 string literal (text), 8 an
    // element of the local array variable `slot`, 9 of the global one, its index subs[sub]
    uint8_t kind = 0;
    bool negated = false;  // an odd number of prefix minus signs
    bool notted = false;   // an odd number of prefix nots (never beside a minus sign)
    int32_t ival = 0;
    long double rval = 0;
    uint32_t slot = 0;
    uint32_t sub = 0;
    std::string text;
    // 10 the field `field` of the local record variable `slot` (of type `record`), 11 of the
    // global one; kinds 8 and 9 with `field` >= 0: that field of the element, a record of type
    // `record`, the field of kind `fieldKind`.
    int32_t field = -1;
    const TTypeRec* record = nullptr;
    uint16_t fieldKind = 0;
    // Kinds 10 and 11: the records inside the variable's that hold the record of the field.
    TRecordPath via;
  };
  bool targetLocal = false;
  uint32_t targetSlot = 0;
  // The target the field `targetField` of the variable above (or of its element above), a
  // record of type `targetRecord`; an element's field of kind `targetFieldKind`.
  int32_t targetField = -1;
  const TTypeRec* targetRecord = nullptr;
  uint16_t targetFieldKind = 0;
  // A record variable's field: the records inside it that hold the record of the field.
  TRecordPath targetVia;
  // The target an element of the array variable above, at the index these operations give.
  std::shared_ptr<TNumericAssignment> targetIndex;
  std::vector<Operand> operands;
  std::vector<uint8_t> ops;      // TPerformType of the operators between the operands
  std::vector<int8_t> postfix;   // operands (>= 0) and operators (-1 - index) in order
  std::vector<TDirectCallForm> calls;
  std::vector<std::shared_ptr<TNumericAssignment>> subs;
  // A script function's call site, as DescribeScriptCall takes it, and its result's kind.
  std::vector<const void*> sites;
  std::vector<uint16_t> siteKinds;
};

// A compiled `v := expression` of LONGINT operations on variables and literals with one
// object's function among the operands (CompiledBodies.cpp).
struct TMemberAssignment;
// A string list's method called in whole loop passes (CompiledStatements.cpp).
struct TListStatement;

// A compiled assignment to a string variable that whole loop passes run: the variable grown
// by a literal (v := v + 'lit'), by another string variable or by one direct library call's
// value, or given the value of one direct library call.
struct TStringAssignment {
  bool targetLocal = false;
  uint32_t targetSlot = 0;
  bool append = false;
  // append: 0 the literal, 1 `call`'s value, 2 the variable below, 3 the value of the script
  // function called at `site` (as DescribeScriptCall takes it)
  uint8_t appendKind = 0;
  const void* site = nullptr;
  bool sourceLocal = false;  // append: the variable read
  uint32_t sourceSlot = 0;
  bool addedLocal = false;   // appendKind 2: the variable appended
  uint32_t addedSlot = 0;
  std::string literal;
  // Not appended: given `literal` (v := 'text'), rather than a call's value.
  bool givenLiteral = false;
  TDirectCallForm call;  // otherwise, and appendKind 1
  // The target the field `targetField` of the record variable above, of type `targetRecord`:
  // given a literal, or grown by one (the field read is then the target itself).
  int32_t targetField = -1;
  const TTypeRec* targetRecord = nullptr;
};

// A compiled call of a script routine of numbers whose frame its call site keeps (`v :=
// F(arguments)`, a call standing alone, or a function's call inside numbers), as the statement
// compiler runs whole for-loop passes of it: the value arguments as number assignments (their
// target fields unused), the var arguments as the variables they name, and the kept frame's
// values.
struct TCallAssignment {
  bool targetLocal = false;
  uint32_t targetSlot = 0;
  bool statement = false;  // a call standing alone: no target, its value dropped
  std::vector<TNumericAssignment> args;
  // 0 a value; a var argument: 1 the local, 2 the global at argSlot; 3 an element of the local
  // array variable at argSlot, 4 of the global one, its index's operations in args (only where
  // `elementsTaken` was set for the description)
  std::vector<uint8_t> argRef;
  std::vector<uint32_t> argSlot;
  // argRef 3 and 4: the field at argField of the element, a record of type argRecord (-1 and
  // nil for the element itself).
  std::vector<int32_t> argField;
  std::vector<const TTypeRec*> argRecord;
  std::vector<uint8_t> argConst;    // such an argument is a const parameter's
  std::vector<TTypeRec*> argTypes;  // the parameters' declared types
  std::vector<TIfVariant*> params;       // the frame's argument values, in order
  TIfVariant* result = nullptr;          // the value RESULT refers to
  std::vector<TIfVariant*> bodyLocals;   // the body's own variables in the frame
  TIfList* frame = nullptr;              // the table the body runs in
  int32_t bodyIdx = -1;                  // the body's begin
  TProcedure* proc = nullptr;            // the routine called
  const void* site = nullptr;            // the call site described (as DescribeScriptCall takes it)
  // Set by the caller for one description: var arguments that are elements of array variables
  // are described (argRef 3 and 4) rather than refused. Cleared by the description.
  bool elementsTaken = false;
};

// A call of a script function of texts as whole loop passes make it (DescribeTextCall): each
// parameter's kind ('I' LONGINT, 'S' STRING, 'C' CHAR) and its argument's shape.
struct TTextCallForm {
  TProcedure* proc = nullptr;
  std::string kinds;
  struct Arg {
    // 0 LONGINT operations (num), 1 a string literal (text; a CHAR's of one character), 2 a
    // variable (local, slot), 3 IntToStr of LONGINT operations (num)
    uint8_t shape = 0;
    std::string text;
    bool local = false;
    uint32_t slot = 0;
    TNumericAssignment num;
    // A const parameter's argument (its letter small in `kinds`): the variable (local, slot)
    // must be of this very type, as the tokens bind it.
    const TTypeRec* exact = nullptr;
  };
  std::vector<Arg> args;
  // A method of an object's (TextMemberForPasses): `proc` the method of the object the variable
  // held when it was described, the variable local or global at `objectSlot`.
  bool member = false;
  bool objectLocal = false;
  uint32_t objectSlot = 0;
};

// A call standing alone of a library procedure that changes a STRING variable where it lies
// (Delete, Insert, StrSet; TTextEdit), as whole loop passes make it (CompiledTextEdit): the
// variable named for its var parameter, its LONGINT arguments as number operations in the
// order of the parameters, and Insert's text or StrSet's character.
struct TTextEditForm {
  int edit = 0;  // TTextEdit
  bool targetLocal = false;
  uint32_t targetSlot = 0;
  TTypeRec* targetType = nullptr;  // the var parameter's declared type
  std::vector<TNumericAssignment> numbers;
  // Insert's text, StrSet's character: 0 a literal (`literal`), 1 a local, 2 a global variable
  uint8_t sourceKind = 0;
  std::string literal;
  uint32_t sourceSlot = 0;
  // StrSet's character read by StrGet from a variable's text (sourceKind 3 a local's, 4 a
  // global's, at sourceSlot): StrGet's var parameter's declared type, the variable bound as the
  // tokens bind it; the index is the last of `numbers`.
  TTypeRec* sourceType = nullptr;
};

// A call standing alone of the library's SetArrayLength on an array variable (a local or a
// global named alone), as whole loop passes make it (CompiledArrayLength): the variable named
// for its var parameter and the new length as number operations.
struct TArrayLengthForm {
  bool targetLocal = false;
  uint32_t targetSlot = 0;
  TTypeRec* targetType = nullptr;  // the var parameter's declared type
  TNumericAssignment length;
};

class TIfPasScript {
 public:
  explicit TIfPasScript(void* id);
  virtual ~TIfPasScript();
  TIfPasScript(const TIfPasScript&) = delete;
  TIfPasScript& operator=(const TIfPasScript&) = delete;

  // --- lifecycle ---
  // Tokenizes and loads a script: its declarations are registered, nothing runs.
  void SetText(const std::string& text);
  // Loads a precompiled token stream instead of text.
  void SetPData(const std::string& data);
  bool GetPData(std::string& data) const { return Parser.GetData(data); }
  void LoadData();
  bool ProcessConsts(TIfList* target);
  bool ProcessVars(TIfList* target);
  // True when a declaration may not take the name: "SELF", a unit, a procedure, (with the
  // flag) a global, a type, or an entry of `list`.
  bool IdentifierExists(bool withGlobals, TIfList* list, const std::string& name);
  // PM_Find on Procedures through an index kept in step with the list.
  int32_t FindProcedure(const std::string& name);
  void RunScript();
  void Cleanup();

  // --- errors ---
  uint16_t GetErrorCode() const { return Error.ErrorCode; }
  int32_t GetErrorPos() const { return Error.ErrorPosition; }
  const std::string& GetErrorModule() const { return Error.ErrorModule; }
  const std::string& GetErrorString() const { return Error.ErrorParam; }
  // Records code with the current token position and module of `engine`; only the first
  // error stays, and code 0 clears.
  void RunError(TIfPasScript* engine, uint16_t code);
  void RunError2(TIfPasScript* engine, uint16_t code, const std::string& param);
  void RunError(uint16_t code) { RunError(this, code); }

  // --- registration and lookup ---
  TProcedure* AddFunction(TRegisteredProc callback, const std::string& header, void* ext);
  TProcedure* AddClassFunction(const std::string& header, void* ext, TRegisteredMethod method);
  bool RemoveFunction(TProcedure* proc);
  TProcedure* GetFunction(const std::string& name);
  TIfVariant* AddVariable(const std::string& name, const std::string& typeText, bool constant);
  TIfVariant* GetVariable(const std::string& name);
  TTypeRec* GetType(const std::string& name);
  TIfVariant* CreateInteger(int32_t i);
  TIfVariant* CreateReal(long double x);
  TIfVariant* CreateString(std::string s);
  TIfVariant* CreateBool(bool b);
  TIfVariant* CreateVarType(TIfVariant* v);
  TIfVariant* CopyVariant(TIfVariant* v);
  // TM_Add(Types, "", kind, nullptr), remembered until the type table announces a change.
  TTypeRec* AnonType(uint16_t kind);

  // Reads one type expression at the parser's current token and leaves the parser after it;
  // registers it (under `name` when given); nil after recording an error.
  TTypeRec* ReadType(TIfPascalParser& parser, bool allowClasses, const std::string& name);
  TTypeRec* AddType(const std::string& name, const std::string& decl);
  TTypeRec* AddClass(const std::string& name, const std::string& decl, TRegisteredProc handler);
  TTypeRec* AddTypeEx(const std::string& name);
  // The standard types and the root class TOBJECT.
  void AddStandard();
  // The type a 4-byte reference of an encoded header or field list names.
  TTypeRec* TypeOfRef(uint32_t ref) const { return TypeRegistry->Resolve(ref); }

  // --- host resources ---
  void AddResource(TResourceFree freeProc, void* data);
  void* FindResource(TResourceFree freeProc) const;
  bool IsValidResource(TResourceFree freeProc, void* data) const;
  void RemoveResource(void* data);

  // --- call stack and classes ---
  TProcedure* GetCurrProc() const;
  TProcedure* PopProcStack();
  TProcedure* GetInheritedProc(TProcedure* proc);

  // --- classes at run time ---
  // With twoWay: a is b, an ancestor or a descendant of b; without: a is b or an ancestor.
  static bool ClassRelated(TTypeRec* a, TTypeRec* b, bool twoWay);
  // An accessible field or property of `inst` reached through class `cls` (the class the
  // access is written against); `inside` for the implicit Self, `with` objects and libraries.
  bool GetClassVariable2(TCreatedClass* inst, TTypeRec* cls, const std::string& name, bool inside,
                         TIfVariant*& out);
  bool GetClassVariable(TIfVariant* obj, TTypeRec* cls, const std::string& name, bool inside, TIfVariant*& out);
  // An accessible method of `cls` or its ancestors; with `inst` a virtual one is resolved for
  // the instance's own class.
  bool GetClassProcedure(TCreatedClass* inst, TTypeRec* cls, const std::string& name, bool inside,
                         TProcedure*& out);
  // Reads a property reference (a new value the caller owns, nil after an error) or writes one.
  TIfVariant* GetProperty(TIfVariant* prop);
  bool SetProperty(TIfVariant* prop, TIfVariant* value);
  TCreatedClass* PropertyObject(TIfVariant*& prop, bool known, uint8_t access);
  bool ObjectIsLive(const TCreatedClass* inst);
  // A new instance of `cls` with its fields and properties laid out, kept in Instances.
  TCreatedClass* CreateInstance(TTypeRec* cls);
  // cls.Constructor(arguments) with the current token on the constructor's name.
  TIfVariant* DoClassConstructor(TIfList* withList, TIfList* locals, TTypeRec* cls, TProcedure* proc);
  // A constructor with prepared arguments; params' first entry stands in for SELF.
  TIfVariant* RunScriptConstructor(TTypeRec* cls, TProcedure* proc, TIfList* params);
  // The statement at the current token when it is one of the object statements kept per token
  // (v := C.Create, v.Free, v.Field := expression, v.Method): 1 ran, 0 failed with the error
  // recorded, -1 not one of them (nothing was done; the general path runs it).
  int RunObjectStatement(TIfList* withList, TIfList* locals);
  // RunObjectStatement for a compiled statement list, outside any with statement: the kept
  // statements a loop repeats (create, a field given an integer expression, an integer
  // expression with a method worked out from fields, Free) run here with what they found the
  // last time, and everything else as RunObjectStatement runs it. `calledNothing` tells the
  // list that no table its names were resolved in can have changed.
  int RunListedObjectStatement(TIfList* withList, TIfList* locals, bool& calledNothing);
  // Name[Index].Free and Name[Index] := Cls.Create (TOBJECT's) on an element of an array of
  // objects, outside any with statement, run as the general path runs them: 1 done, -1 left
  // to it (nothing done).
  int RunElementObjectStatement(TIfList* locals);
  // RunListedObjectStatement for a pass of a loop, for the two statements a loop making
  // objects repeats, v := C.Constructor(arguments) with a script constructor and Free: the
  // same checks and the same work, without the reading of the other kinds around them. -1
  // not taken (nothing was done), else as RunListedObjectStatement.
  // `quiet`: it ran no general path and read no straight site, so that no table a pass
  // resolved names in can have changed.
  int RunPassObjectStep(TIfList* locals, bool& quiet);
  // inst.proc called with the current token just after the method's name, as DoProc calls it;
  // a script method without parameters runs in a frame kept from its previous call. With
  // `into`, an empty value the caller owns, such a method's result is moved there and `into`
  // returned instead of a new value.
  // `site`, where the caller has just read it at the current token with nothing run since: the
  // straight site's state there as StraightSiteState gives it (-1 not read: it is looked up).
  TIfVariant* CallMethod(TIfList* withList, TIfList* locals, TCreatedClass* inst, TProcedure* proc,
                         TIfVariant* into = nullptr, int site = -1);
  // v := C.Constructor(arguments) with the constructor `ctor` of `cls` at memberIdx, rv the
  // variable's value: 1 ran, 0 failed with the error recorded.
  int RunConstructStatement(TIfList* withList, TIfList* locals, TIfVariant* rv, TTypeRec* cls, TProcedure* ctor,
                            int32_t memberIdx);
  // Obj.Function(arguments) at startIdx as GetIdentifier and ReadOperand read it without a
  // with list: 1 `out` is its value (`slot` itself, or a new value the caller owns), 0 failed
  // with the error recorded, -1 not taken (nothing was done).
  // `site`: the straight site's state after the member as RunMemberStraight has just read it
  // (-1 not read).
  int RunMemberValue(TIfList* locals, int32_t startIdx, TIfVariant* slot, TIfVariant*& out,
                     bool longintOnly = false, int site = -1);
  // Whether RunMemberValue has found Obj.Member at startIdx to be a library method (a string
  // list's GetItem) for the classes the object's variable holds now: a method with no script
  // body, which the pure and text sites of a method never take.
  bool MemberIsLibraryMethod(TIfList* locals, int32_t startIdx);
  // A compiled call's library function run in its direct form on the frame's first n values
  // (Compiled.cpp); false, nothing done, where it has none that cannot fail.
  bool RunLibraryDirectly(TProcedure* p, TIfList* vars, size_t n, TIfVariant* res);
  // calc's token reading for an expression of names, members and integer literals kept per
  // token (Classes.cpp): 1 evaluated, 0 failed with the error recorded, -1 not covered.
  int RunObjectCalc(TIfList* withList, TIfList* locals, TIfVariant* target, TIfPasToken stopOn);

  // --- attaching units ---
  bool Attach2(TIfPasScript* other, bool freeIt);
  bool Attach(TIfPasScript* other) { return Attach2(other, true); }

  // Called before every statement: asks OnRunLine and records its answer; true ends the block.
  // Inline: without a hook a statement pays one test, with one a single indirect call, and
  // the usual answer on a clear record leaves nothing to clear.
  bool ExecRunLine() {
    if (!OnRunLine) return false;
    if (const uint32_t quiet = RunLineQuiet.load(std::memory_order_relaxed);
        quiet != 0 && Error.ErrorCode == 0 && Error.ErrorPosition == -1 && Error.ErrorParam.empty() &&
        Error.ErrorModule.empty()) {
      RunLineQuiet.store(quiet - 1, std::memory_order_relaxed);
      return false;
    }
    // Texts growing where they lie are kept only once the hook's events run script code or
    // reach a variable (HookRunsScript): a hook that runs nothing costs no copy of them.
    const bool asking = hookAsked_;
    hookAsked_ = true;
    pureChainOn_ = false;  // the turn a native run gave its call back for has come
    const uint16_t code = OnRunLine(Id, this, Parser.GetCurrTokenPos());
    hookAsked_ = asking;
    if (code == 0 && Error.ErrorCode == 0 && Error.ErrorPosition == -1 && Error.ErrorParam.empty() &&
        Error.ErrorModule.empty())
      return false;
    return RecordRunLine(code);
  }
  bool RecordRunLine(uint16_t code);

  // s := s + ...: the variables whose texts grow where they lie once the rest of their
  // expressions is read, nothing in which names them. Only the events the hook runs can still
  // write or read them meanwhile: before the hook is asked, each keeps a copy of its text as it
  // stood when its name was read, which the expression then joins instead, and the events see
  // the variable as it is. `TPendingAppend` registers one for its lifetime.
  struct TPendingText {
    TIfVariant* target;
    bool kept;
    std::string text;
  };
  std::vector<TPendingText> pendingAppends_;
  void KeepPendingAppends();
  // F(s) made by the general call path where F is a function of texts that never writes its
  // text parameter (FindTextFunction's form) and s is its last argument: s's text is lent to
  // the parameter, moved there and back, instead of copied. F's body reads only its own frame;
  // only the hook's events could reach s meanwhile, and they are given it back first (copied,
  // the lend then over). `lentTexts_` holds the lends in the order made.
  struct TLentText {
    TIfVariant* owner;
    TIfVariant* borrower;
    bool back;
  };
  std::vector<TLentText> lentTexts_;
  void GiveLentTextsBack() {
    for (auto it = lentTexts_.rbegin(); it != lentTexts_.rend(); ++it)
      if (!it->back) {
        it->owner->Str = it->borrower->Str;
        it->back = true;
      }
  }
  bool LendsTextParameter(TProcedure* proc, size_t n);
  // Inside the hook's call (and not inside the script code its events run): the texts growing
  // where they lie are not kept yet.
  bool hookAsked_ = false;
  // The script code or the variable the hook's events are about to reach may write a text
  // growing where it lies: each is kept first, as it stood when its name was read (nothing
  // since can have written it, but the events, which have not run yet). The code then runs as
  // no hook's call (its own statements' calls are asked anew). A host whose hook writes a
  // variable's text through Variables itself, not through RunScriptProc, RunScriptConstructor
  // or GetVariable, calls KeepPendingAppends first.
  class THookRunsScript {
   public:
    explicit THookRunsScript(TIfPasScript& e) : e_(e), asked_(e.hookAsked_) {
      if (asked_) {
        if (!e.lentTexts_.empty()) e.GiveLentTextsBack();
        if (!e.pendingAppends_.empty()) e.KeepPendingAppends();
        e.hookAsked_ = false;
      }
    }
    ~THookRunsScript() { e_.hookAsked_ = asked_; }
    THookRunsScript(const THookRunsScript&) = delete;
    THookRunsScript& operator=(const THookRunsScript&) = delete;

   private:
    TIfPasScript& e_;
    bool asked_;
  };
  class TPendingAppend {
   public:
    TPendingAppend(TIfPasScript& e, TIfVariant* target) : e_(e), at_(e.pendingAppends_.size()) {
      e.pendingAppends_.push_back({target, false, {}});
    }
    ~TPendingAppend() { e_.pendingAppends_.resize(at_); }
    TPendingAppend(const TPendingAppend&) = delete;
    TPendingAppend& operator=(const TPendingAppend&) = delete;
    // The text kept before the hook was asked; nil where it was not asked.
    std::string* Kept() {
      TPendingText& p = e_.pendingAppends_[at_];
      return p.kept ? &p.text : nullptr;
    }
    // The first operand of the expression given the text, once the others are read: the kept
    // one where the hook's events ran meanwhile, else the target's own, moved in (true: it is
    // to go back where the expression fails).
    bool Give(TIfVariant* growing, TIfVariant* target) {
      if (std::string* kept = Kept()) {
        growing->Str = std::move(*kept);
        return false;
      }
      growing->Str = std::move(target->Str);
      return true;
    }

   private:
    TIfPasScript& e_;
    size_t at_;
  };

  void SetArrayLength(TIfVariant* arrayValue, uint32_t n) { script::SetArrayLength(arrayValue, n); }

  // Gives up a freed object's variables: now, or while references into them may live (a call
  // or with statement runs), at the next statement that none encloses. `toCache` hands the
  // table to the object paths' cache for the next object of the class.
  void GiveUpInstanceVars(TCreatedClass* inst, bool toCache);
  // Called before a statement: destroys what was parked for live references once none can be.
  // False with 32778 recorded when more than MaxRetiredValues values (or as many objects) wait
  // while references may still live: a routine that keeps shrinking arrays or freeing objects
  // in a loop ends there instead of exhausting memory.
  bool ReleaseRetired() {
    if (tRetiredCount == 0 && parkedObjects_.empty()) return true;
    return ReleaseRetiredSlow();
  }
  size_t MaxRetiredValues = size_t{1} << 21;

  // --- running ---
  // Reads one designator at the current token (mode 0 value, 1 variable reference, 2
  // address-of). 0 failed (error set); 1 `out` is an existing variable the caller must not
  // destroy; 2 `out` is a temporary the caller owns (nil after a call without result).
  int GetIdentifier(TIfList* withList, TIfList* locals, TIfVariant*& out, int mode);
  // Evaluates one expression into `target` (assignment rules), stopping at `stopOn` or an
  // always-ending token, which stays current.
  bool calc(TIfList* withList, TIfList* locals, TIfVariant* target, TIfPasToken stopOn);
  // Converts v in place to `type` by the assignment rules.
  bool MakeCompat(TIfVariant* v, TTypeRec* type);
  // Runs (or with `skip` steps over) the statement or block at the current token.
  virtual bool RunBegin(TIfList* withList, TIfList* locals, bool skip);
  // A call written in the script, the current token just after the procedure's name; the
  // result value (caller's) or nil.
  TIfVariant* DoProc(TIfList* withList, TIfList* locals, TCreatedClass* self, TProcedure* proc);
  bool ReadParams(TIfList* withList, const std::string& decl, TIfList* vars, TIfList* locals);
  // The parameters of an encoded header as the header readers (IntProcDefParamCount,
  // IntProcDefName, IntProcDefParam) give them: each one's mode (0 value, 1 var, 2 const), its
  // name without a mark and its type's reference (resolved at each use, so that a type destroyed
  // since reads as nil as before). Read once per header text and kept (DeclParams.cpp): a call
  // read from the tokens looks its header up instead of walking it again per parameter.
  struct TDeclParam {
    uint8_t Mode = 0;
    std::string Name;
    uint32_t Ref = 0;
  };
  struct TDeclParams {
    std::vector<TDeclParam> Params;
  };
  const TDeclParams& DeclParamsOf(const std::string& decl);
  // A library function (Mode 1 or 2) called from the tokens whose parameters are all values of
  // plain kinds (numbers, characters, texts, truth values): its arguments read as ReadParams
  // reads them into a table kept for the function from call to call, then run as DoProc runs
  // it (HostCalls.cpp). True where it was taken (`res` the value, nil with the error recorded or
  // for a procedure); false where nothing was read and DoProc takes the call.
  bool KeptHostCall(TIfList* withList, TIfList* locals, TCreatedClass* self, TProcedure* proc, TIfVariant*& res);
  // The kept tables let go (one in use is let go when its call ends).
  void DropHostCallTables();
  // A call with prepared arguments; the caller owns and destroys `params`.
  TIfVariant* RunScriptProc(TProcedure* proc, TIfList* params);
  uint16_t RunInherited(TProcedure* proc, TIfList* vars, TIfVariant* result);

  // Calls a host function (Mode 1 or 2) with an argument table the caller built; the table is
  // destroyed here. On success *result is the new result value (nil without a result type);
  // on failure the error is recorded, nothing is returned and the result is false.
  bool CallHostFunction(TProcedure* proc, TIfList* params, TIfVariant** result);
  // Runs a host function (Mode 1 or 2) on its argument table and result value inside its call
  // frame, and records the code it returned as the run's error (none for `exit`).
  void RunHostCode(TProcedure* proc, TIfList* params, TIfVariant* res);

  // --- members ---
  void* Id;
  std::string ModuleName = "MAIN";
  int32_t MainPos = -1;
  bool IsUnit = false;
  bool FreeByOwner = false;
  TIFSError Error;
  TIFSError LastError;
  TIfPasOnUses OnUses = nullptr;
  TIfPasOnRunLine OnRunLine = nullptr;
  // A hook that knows it would answer 0 for the next n statements sets this to n, and the
  // engine then runs them without calling it (on a clear error record only). Whoever changes
  // what the hook's answer depends on (a stop request, handling events) sets it back to 0; it
  // may be written from another thread, so it is read and written without a locked operation.
  std::atomic<uint32_t> RunLineQuiet{0};
  // A call made by a whole loop pass of a function PureFunctionForPasses gave (PureCalls.cpp).
  int32_t RunPureInPass(const void* fn, const int32_t* args, int32_t level, bool& fail);
  // A call made by a whole loop pass of a function TextFunctionForPasses gave, at statement
  // level `level`, its LONGINT and CHAR arguments in `ints`, its texts in `texts`, `margin` more
  // levels kept free for what its arguments enter: false where the general path must make the
  // call (nothing was done, no turn taken). Under a hook its turns are taken from the countdown
  // at the end, all or none, and added to pureTurns_.
  bool RunTextInPass(const void* fn, const int32_t* ints, const std::string_view* texts, int32_t level,
                     int32_t margin, int32_t& outInt, std::string& outText);
  // A call made by a whole loop pass of a method TextMemberForPasses gave, on the object the
  // variable `object` holds: as RunTextInPass, and false too where the object is not live or not
  // of the classes the method was read for (nothing was done).
  bool RunTextMemberInPass(const void* handle, const TIfVariant* object, const int32_t* ints,
                           const std::string_view* texts, int32_t level, int32_t margin, int32_t& outInt,
                           std::string& outText);
  // Off: every statement list is read from the tokens at every run, as the compiled lists
  // must behave (tests compare the two).
  bool CompiledStatements = true;
  // Off: expressions and assignments are read from the tokens as well (the compiled form and
  // the call frames its calls keep are not made). With CompiledStatements and ObjectPaths off
  // too, a run is the plain token walk that every compiled path must match (tests compare).
  bool CompiledExpressions = true;
  TIfPasOnExternal OnExternal = nullptr;
  int32_t Depth = 0;
  int32_t MaxDepth = 2147483647;
  int32_t MaxArrayLength = 2147483647;
  // Object statements, object expressions and method frames kept per token and per method
  // (Classes.cpp); off, all of them are read from the tokens as any statement is. Both give the
  // same results, errors and positions.
  bool ObjectPaths = true;
  // Longest string the library builds (SetLength, replicate, StringOfChar); longer ones end
  // the run with 32778 instead of exhausting memory.
  int32_t MaxStringLength = 0x10000000;
  // The local date and time the date library reads (days since 30 December 1899); nil reads
  // the system clock. Tests set a fixed one.
  double (*Clock)(void* Id) = nullptr;
  StringList Units;
  std::shared_ptr<TTypeRegistry> TypeRegistry;  // lives as long as the engine
  TTypeManager* Types = nullptr;
  TIfList* Variables = nullptr;
  TIfList* Procedures = nullptr;
  TIfPascalParser Parser;
  TIfList CallStack;
  TIfList* Locals = nullptr;
  TInstanceList Instances;
  std::vector<TResource> Resources;
  TIfList Attached;

 protected:
  // Steps over one statement without running it (a body's begin ... end).
  bool SkipStatement(TIfPascalParser& parser);

 private:
  std::string RemapDecl(const std::string& decl, const TIfPasScript& from);
  bool ProcedureDeclaration();
  bool ForwardCheck();
  bool ReadParamList(TIfPascalParser& p, const std::string& procName, bool isFunction, std::string& params,
                     bool namesOnly, TIFSClassType* cls, const std::vector<std::string>* clash);
  TTypeRec* ReadTypeInner(TIfPascalParser& parser, bool allowClasses, const std::string& name);
  TTypeRec* ReadClass(TIfPascalParser& p, const std::string& name);
  TTypeRec* ReadEnum(TIfPascalParser& p, const std::string& name);
  TTypeRec* ReadRecord(TIfPascalParser& p, const std::string& name);
  TTypeRec* ReadProcType(TIfPascalParser& p, const std::string& name);
  bool ReadResultType(TIfPascalParser& p, uint32_t& result);

  std::unordered_map<std::string, uint32_t> procIndex_;  // first index of each findable name
  uint64_t procIndexVersion_ = ~0ull;
  uint32_t procIndexCount_ = 0;
  std::vector<uint32_t> foreignRefs_;  // refs of attached engines' types in TypeRegistry
  int32_t typeDepth_ = 0;              // nesting of ReadType, bounded
  // Enumerations already read, by the position of their "(": a procedure's var section read
  // again at each call finds its enumeration instead of declaring its members twice.
  std::vector<std::pair<int32_t, TTypeRec*>> enumsAt_;

  friend class TNestGuard;

  // The compiled form: expressions and simple assignments that were read once from the tokens
  // and are then run without reading them again (Compiled.cpp). Anything it does not cover
  // runs from the tokens as before.
  struct TCompiledStore;
  struct TCExpr;
  struct TCOperand;
  struct TCompiledStoreFree {
    void operator()(TCompiledStore* s) const;
  };
  std::unique_ptr<TCompiledStore, TCompiledStoreFree> compiled_;
  TCompiledStore* CompiledStore();
  TCompiledStore* CurrentStore();  // CompiledStore, its usual case inlined where it is used
  // 1 evaluated, 0 failed with the error recorded, -1 not compiled (the tokens are read).
  int RunCompiledCalc(TIfList* withList, TIfList* locals, TIfVariant* target, TIfPasToken stopOn);
  int RunCompiledAssignment(TIfList* withList, TIfList* locals);
  // RunCompiledAssignment in two steps for the statement compiler: the compiled assignment at
  // the current token when it applies here (nil otherwise; the parser stays), and running it.
  void* FindCompiledAssignment(TIfList* withList, TIfList* locals);
  int RunPreparedAssignment(void* assignment, TIfList* withList, TIfList* locals);
  // Where the parser stands after a compiled assignment that succeeds (-1 unknown), and
  // whether running it calls nothing (so leaves the tables its names depend on alone).
  void CompiledAssignmentInfo(const void* assignment, int32_t& end, bool& callsNothing) const;
  // The statement at token `idx` was not compiled since no element of an array of objects it
  // names held an object to find a field's place in: true while it waits for one (it is then
  // left to the tokens); AssignmentWaitOver once objects were made since, so that a list
  // holding it reads it again (true too where the statement was compiled meanwhile).
  bool AssignmentWaitsForObject(int32_t idx) const;
  bool AssignmentWaitOver(int32_t idx) const;
  // Some statement of `waiting` (a compiled list's) may compile now.
  bool ListWaitOver(const std::vector<int32_t>& waiting) const;
  bool CompiledAssignmentHolds(const void* assignment, TIfList* withList, TIfList* locals) const;
  bool CompiledAssignmentNumeric(const void* assignment, TNumericAssignment& out) const;
  // The same for whole loop passes, with direct library calls of pure arguments among the
  // operands; and an assignment of a string as TStringAssignment describes it.
  bool CompiledAssignmentPassNumeric(const void* assignment, TNumericAssignment& out);
  bool CompiledAssignmentString(const void* assignment, TStringAssignment& out);
  // A call standing alone of Delete, Insert or StrSet whose arguments passes take.
  bool CompiledTextEdit(const void* assignment, TTextEditForm& out);
  // StrSet's character given as StrGet(v, i) of a variable v: into `out`'s source, i into `index`.
  bool StrGetOfVariable(const TCOperand& call, TTextEditForm& out, TNumericAssignment& index);
  // A call standing alone of SetArrayLength whose arguments passes take.
  bool CompiledArrayLength(const void* assignment, TArrayLengthForm& out);
  // The call assignment at `assignment` with its frame kept and ready: 1 described in `out`,
  // 0 not now (the frame or the body not yet kept as it would run), -1 never.
  int CompiledCallAssignment(const void* assignment, TCallAssignment& out);
  // The same for the call site of a script routine a form above names (TNumericAssignment's
  // sites); the target fields are left alone.
  int DescribeScriptCall(const void* site, TCallAssignment& out);
  // Of a call `out` described before, the frame part alone made again (its params, result, body
  // locals, frame and body): 1 the frame its site keeps now described, 0 none.
  int DescribeScriptCallFrame(TCallAssignment& out);
  // The condition compiled at token `idx` (up to its then) as whole loop passes take it, when
  // its names hold for `locals`: 1 described, 0 not compiled yet, -1 not a form they take.
  // With `elements`, elements of array variables among its operands too.
  int CompiledCondition(int32_t idx, TIfList* locals, TNumericAssignment& out, TIfPasToken stopOn = CSTII_then,
                        bool elements = false);
  // The compiled expression at `idx` (up to `stopOn`) when its names hold for `locals`; nil
  // otherwise. The same pointer means the same compiled form.
  const void* CompiledConditionAt(int32_t idx, TIfList* locals, TIfPasToken stopOn = CSTII_then);
  // Whether `form`, given by CompiledConditionAt for `idx`, is still the compiled expression
  // there (its names not checked).
  bool CompiledFormStands(int32_t idx, const void* form) const;
  // The token after the compiled expression `form` (CompiledConditionAt's), where calc leaves it.
  static int32_t CompiledConditionEnd(const void* form);
  // Whether the compiled condition `e` is followed by the word a statement reads after it.
  bool EndsAtItsWord(const TCExpr& e, TIfPasToken stopOn);
  // An if statement of a compiled list run with its condition from a program of numbers and
  // its skipped branch jumped over (where no hook is set): 1 ran, 0 failed, -1 not here.
  int RunListedIf(const void* entry, TIfList* withList, TIfList* locals);
  // A listed if statement's branch `taken` run and the other jumped over, once its condition
  // is worked out and its hook asked: 1 ran, 0 failed.
  int RunListedBranches(const void* entry, bool taken, TIfList* withList, TIfList* locals);
  // A while statement of a compiled list run as WhileStatement runs it, its condition from a
  // program of numbers and its body through RunBegin: 1 ran, 0 failed, -1 not here (nothing done).
  int RunListedWhile(const void* entry, TIfList* withList, TIfList* locals);
  // A listed while statement's body at `body` run once where its list is one assignment of numbers
  // made ready (no hook, or the quiet countdown answering the turn's and the statement's calls):
  // 1 ran, 0 failed, -1 not here (nothing done). `ready`: where the turn ran the assignment's
  // program alone, its list (else nil); given back set, the list is taken as standing without
  // its checks (the loop ran nothing else since they held).
  int RunListedLoopBody(int32_t body, TIfList* withList, TIfList* locals, void** ready = nullptr);
  int RunReadyLoopBody(void* block, TIfList* withList, TIfList* locals, void** ready);
  int RunListedBodyAssignment(void* block, TIfList* withList, TIfList* locals);
  // A repeat statement's until condition (at `condAt`, the statement at `start`) from a program of
  // numbers, the parser left where calc leaves it: 1 true, 0 false, -1 not here (nothing done).
  int RunListedUntil(int32_t start, int32_t condAt, TIfList* locals);
  // A loop's condition at `idx` (up to `stopOn`) worked out from a program of numbers kept in
  // `condition` (a list's own): 1 its value in `value`, -1 not here (nothing changed). `standing`:
  // the same condition passed its checks in this frame and only programs of numbers ran since,
  // which change no table, level or error: it is worked out at once.
  int ListedLoopCondition(void* condition, int32_t idx, TIfPasToken stopOn, TIfList* locals, int32_t& value,
                          bool standing = false);
  // A string variable of a compiled list given texts put together (`s := 'k' + IntToStr(i)`),
  // its parts literals, string variables and library calls that cannot fail, put together from
  // a program of the parts instead of the compiled expression's values: 1 done, -1 not here
  // (nothing done; the compiled assignment runs it).
  // `tables`: the tables as they stand (the list's checked stamp).
  int RunListedConcat(const void* entry, TIfList* locals, const struct TTablesStamp& tables);
  // An if statement of a compiled list whose condition compares numbers with a script function's
  // value, the call its last operand (`d > MonthLen(y, m)`): the hook asked as IfStatement asks
  // it, the numbers from a program, the call made by the compiled call itself, the skipped branch
  // jumped over. 1 ran, 0 failed, -1 not here (nothing done).
  int RunListedCallingIf(const void* entry, TIfList* withList, TIfList* locals);
  // IfStatement once its hook was asked, the parser at the if.
  bool IfStatementAfterHook(TIfList* withList, TIfList* locals);
  // A string variable of a compiled list given texts put together some of which are script
  // functions' texts (`s := IntToStr(y) + '-' + Pad2(m)`): the other parts from a program, the
  // calls made by the compiled call itself in the order of the text. 1 done, 0 failed, -1 not
  // here (nothing done).
  int RunListedCallingConcat(const void* entry, TIfList* locals, const struct TTablesStamp& tables);
  // A LONGINT variable of a compiled list given operations on library calls that change
  // nothing (`t := t + Ord(StrGet(s, 9)) + Length(s)`), worked out from a program: 1 done, -1 not
  // here (nothing done; the compiled assignment runs it).
  int RunListedCallNumbers(const void* entry, TIfList* locals, const struct TTablesStamp& tables);
  // Whether `site` (a call operand of the compiled expression `expr`) is a script function's
  // call that EvalCompiled would make from a top-level operand of no prefix, of a result of
  // kind `kind`; with `last`, the expression's last operand (Compiled.cpp).
  bool ListedCallOperand(const void* expr, const void* site, TIfList* locals, uint16_t kind, bool last);
  // That call made as EvalCompiled makes it from its operand: 1 its value in `value` (owned by
  // the caller where `owned`), 0 failed with the error recorded.
  int RunListedCallOperand(const void* site, TIfList* locals, TIfVariant* slot, TIfVariant*& value, bool& owned);
  // The slot and the value of such a call let go once read.
  void ListedCallDone(TIfVariant* slot, TIfVariant* value, bool owned);
  // The compiled expression of the compiled assignment `handle`; nil for a call standing alone.
  static const void* CompiledAssignmentExpression(const void* handle);
  // Functions of LONGINT numbers only, run without their tokens (PureCalls.cpp): `proc` called
  // with `args` from a statement at the current level: 1 its value in `out`, 0 failed with the
  // error recorded (the hook's answer), -1 not here (a function of another shape, a limit near:
  // nothing was done but the hook's turns, which the countdown gives the general path's run).
  struct TPureStore;
  struct TPureStoreFree {
    void operator()(TPureStore* s) const;
  };
  std::unique_ptr<TPureStore, TPureStoreFree> pure_;
  // The store, made where there is none, emptied where the tables or the tokens changed.
  TPureStore* PureStoreNow();
  // -2: it met a limit of nesting or stack, which the general path reports where it meets it;
  // while that path runs the call, pureOff_ keeps the calls inside it from trying again. -3: the
  // function is not one of these (or calls none) and will not be while the tables stay. -4 (a
  // function that touches the program's variables): it met a turn of the hook the countdown did
  // not answer, nothing kept, and the general path runs the call (pureChainOn_).
  int RunPureCall(TProcedure* proc, const int32_t* args, size_t n, int32_t& out);
  // A script function or procedure of LONGINT parameters that reads and writes the program's
  // LONGINT variables and elements of its arrays of LONGINT (and calls only routines of its
  // kind), its arguments `values`, or (nil) already in `vars` as the general path binds them:
  // run on their storage, RunPureCall's answers (`want` the result's letter, 'V' for a
  // procedure). A run that gives up has undone its writes.
  int RunGlobalRoutine(TProcedure* proc, TIfList* vars, const int32_t* values, size_t n, char want, int32_t& out);
  // Such a function's run on its arguments (PureCalls.cpp); or, `site`, the call statement
  // RunGlobalSite read, on no arguments.
  int RunTouching(const void* fn, const int32_t* args, int32_t& out, bool site = false);
  // A procedure's call statement from token `at` to `end` in the program's own block (no
  // frame, no with list), its arguments LONGINT operations on the program's variables and
  // calls of such routines: run as one on the variables' storage, RunPureCall's answers (1 the
  // parser at `end`). With no procedure, an assignment of the program's LONGINT variable at
  // `targetSlot` whose value calls such functions, none of which writes that variable.
  int RunGlobalSite(TProcedure* proc, int32_t at, int32_t end, int32_t targetSlot = -1);
  // `Obj.Method(arguments)` from `startIdx` to `endIdx` (PureCalls.cpp), Obj a variable of the
  // caller's frame or a global holding a live object, the method one of LONGINT and BOOLEAN
  // values that reads its object's fields and writes none, its arguments LONGINT operations on
  // the caller's variables: worked out on plain integers, the hook's turns taken from its quiet
  // countdown. 1 its value in `out` (of the letter `want` where given; its type in
  // *resultType), the parser at endIdx; -1 nothing done (the countdown as it was): anything
  // else, and any failure, is the general path's.
  int RunPureMember(TIfList* locals, int32_t startIdx, int32_t endIdx, char want, int32_t& out,
                    TTypeRec** resultType = nullptr);
  // Reads RunPureMember's site (a TPureStore::TMemberSite) for the object found there now.
  int ReadPureMemberSite(void* site, TIfList* locals, int32_t startIdx, int32_t endIdx);
  // `Obj.Method(arguments)` from `startIdx` to `endIdx` (PureStrings.cpp), Obj as RunPureMember
  // takes it, the method a function of a STRING or CHAR result the readers of functions of
  // texts take that reads its object's LONGINT, BOOLEAN, CHAR and STRING fields and writes none,
  // each argument a literal or a variable named alone: worked out on their native frame, the
  // hook's turns taken from its quiet countdown at the end, all or none. 1 its value in `slot`
  // (of the method's result type), the parser at endIdx; -1 nothing done: anything else, and
  // any failure, is the general path's.
  int RunTextMember(TIfList* locals, int32_t startIdx, int32_t endIdx, TIfVariant* slot);
  // Reads RunTextMember's site for the object found there now.
  int ReadTextMemberSite(void* site, TIfList* locals, int32_t startIdx, int32_t endIdx);
  // RunTextMember's site at `startIdx` ready for the object its variable holds now (`object`),
  // read again for another class; nil where the site is not one of those.
  void* TextMemberSiteNow(TIfList* locals, int32_t startIdx, int32_t endIdx, TCreatedClass*& object);
  // Whether the compiled operand `site` is an object variable's member (Compiled.cpp), and its
  // tokens' extent.
  static bool MemberSiteSpan(const void* site, int32_t& startIdx, int32_t& endIdx);
  // For whole loop passes: the compiled operand `site`, where it is `Obj.Method(arguments)` of
  // a method RunTextMember takes for the object the variable holds now (in the frame `locals`),
  // as a handle for RunTextMemberInPass that stays valid while the tables and the tokens stand,
  // its arguments' shapes in `form` (form.member set) and `result` its result's letter; nil for
  // any other (`isMember` false where the site is no object's member at all).
  const void* TextMemberForPasses(const void* site, TIfList* locals, TTextCallForm& form, char& result,
                                  bool& isMember);
  bool pureOff_ = false;
  // -4 from a run of RunTouching's: the call met a turn of the hook the countdown did not answer
  // and is the general path's. Until that turn (the next call of the hook) only the calls that
  // were open at it are left to that path (TPureStore's chain); every other call inside it runs
  // natively as anywhere, since it ends before the turn. ExecRunLine ends the wait.
  bool pureChainOn_ = false;
  // For the general path's run of a call a native run gave back (-2 or -4), on every way out:
  // after a limit (-2) no call inside it tries again; after the hook's turn (-4) only the calls
  // open at that turn are kept from trying, until the hook is asked.
  class TGivenBack {
   public:
    TGivenBack(TIfPasScript& e, int code) : e_(e), chain_(code == -4) {
      if (!chain_) e.pureOff_ = true;
    }
    ~TGivenBack() {
      if (chain_) e_.pureChainOn_ = false;
      else e_.pureOff_ = false;
    }
    TGivenBack(const TGivenBack&) = delete;
    TGivenBack& operator=(const TGivenBack&) = delete;

   private:
    TIfPasScript& e_;
    bool chain_;
  };
  // The last RunPreparedAssignment ran its statement as one on the program's variables
  // (RunGlobalSite): nothing else ran, so no table changed.
  bool siteRan_ = false;
  // The same for a general run that sets them itself once it knows (`set` pureOff_, `chain`
  // pureChainOn_), put back on every way out.
  struct TGivenBackHere {
    TIfPasScript& e;
    bool set = false;
    bool chain = false;
    ~TGivenBackHere() {
      if (set) e.pureOff_ = false;
      if (chain) e.pureChainOn_ = false;
    }
  };
  bool pureRunning_ = false;  // a run of RunPureCall is under way (its hook asked from inside)
  // Functions of REAL, DOUBLE and EXTENDED results with loops, run without their tokens
  // (PureReals.cpp): `proc` called with `n` values (`kinds` 'I' LONGINT, 'D' REAL or DOUBLE,
  // 'X' EXTENDED, each value as its parameter holds it) from a statement at the current level:
  // 1 its value in `out`, -1 not here now (nothing was done), -3 not one of these.
  struct TRealStore;
  struct TRealStoreFree {
    void operator()(TRealStore* s) const;
  };
  std::unique_ptr<TRealStore, TRealStoreFree> realPure_;
  int RunRealPureCall(TProcedure* proc, const long double* args, const char* kinds, size_t n, long double& out);
  // The value argument `k` of the call `o` as RunRealPureCall takes it (Compiled.cpp): a LONGINT
  // one as PureArgument works it out, a real one a literal or a variable of numbers alone.
  bool RealPureArgument(const TCOperand& o, size_t k, TIfList* locals, long double& value, char& kind) const;
  // A call of such a function, or of a LONGINT or BOOLEAN one of REAL parameters, whose
  // arguments are expressions of numbers (literals, variables, brackets, calls of such functions
  // and of Sqrt, Abs and Pi) and, for var parameters, variables of their very types
  // (Compiled.cpp): 1 its value in `slot` (the var parameters' variables written, the parser
  // after the call), -1 not here now (nothing was done), -3 not such a function.
  int RunRealPureSite(TCOperand& o, TIfList* locals, TIfVariant* slot);
  // An argument's value for such a run (`lit` the letter a real literal in it takes): its
  // letter in `type`, a LONGINT or BOOLEAN in `i`, a real in `x`; false where it is not such an
  // expression or the run is given up (r.fail). `level`: the brackets and calls around it.
  bool RealSiteValue(const TCExpr* e, TIfList* locals, char lit, TRRun& r, uint32_t level, char& type, int32_t& i,
                     long double& x);
  // Such a call site's argument expressions read once into a program kept with the site
  // (Compiled.cpp): the variables it reads by their slots and letters, its literals typed, its
  // calls' functions found, the levels it needs. Later calls only run it, while the functions
  // read for these runs are those it was made with and each variable has its letter still.
  struct TRealSiteKept;
  struct TRealSiteKeptFree {
    void operator()(TRealSiteKept* k) const;
  };
  // The call `o` run from its kept program (made first where there is none): 1 its value in
  // `slot` as RunRealPureSite leaves it, -1 given up (nothing was done), 0 no program for it
  // now (RunRealPureSite reads the arguments itself). `fn` and `sh` its function's, found now.
  int RunKeptRealSite(TCOperand& o, TIfList* locals, TIfVariant* slot, const void* fn, const TRealFnShape& sh,
                      TRRun& r);
  bool KeepRealSiteExpr(const TCExpr* e, TIfList* locals, char lit, uint32_t level, TRealSiteKept& k, char& type);
  // A var argument `k` of such a call: a variable named alone, writable, of the parameter's very
  // type (`pt` its letter) and none of the earlier var arguments (`vars`, the body's writes to
  // one would be read through the other): its link into vars[k], its number into i or x.
  bool RealSiteVarArgument(const TCOperand& o, size_t k, TIfList* locals, char pt, TIfVariant** vars, int32_t& i,
                           long double& x);
  // The end of a run that succeeded: the var arguments written back, the value (oi or ox) into
  // `slot` as the call's result type holds it, the parser after the call.
  int RealSiteFinish(const TCOperand& o, const TRealFnShape& sh, size_t n, TIfVariant* const* vars,
                     const int32_t* ints, const long double* reals, int32_t oi, long double ox, TIfVariant* slot);
  // How often the functions read for these runs were let go (their tables changed): a kept
  // site's functions are those read while this stays the same.
  uint64_t RealPureGeneration() const;
  // The function `proc` read for these runs (PureReals.cpp), its shape in `shape` when given;
  // nil where it is not one. And a run of it on the parameters' values `ints` and `reals`
  // (each by its letter), which it leaves as the body left them: false where given up.
  const void* RealPureFunction(TProcedure* proc, TRealFnShape* shape);
  bool RunRealPureFunction(const void* fn, int32_t* ints, long double* reals, TRRun& r, int32_t& outI,
                           long double& outX);
  // Functions of texts, numbers, characters and truth values with loops, run without their
  // tokens (PureStrings.cpp): `proc` called with `n` values (`kinds` 'I' LONGINT in `ints`,
  // 'C' CHAR in `ints`, 'S' STRING in `texts`, each a view kept as it is until this returns, which
  // may be TextPureArgs()[k] it was written into) from a statement at
  // the current level: 1 its value in `outInt` or `outText` (as the result's type holds it), -1
  // not here now (nothing was done), -3 not one of these.
  struct TTextStore;
  struct TTextStoreFree {
    void operator()(TTextStore* s) const;
  };
  std::unique_ptr<TTextStore, TTextStoreFree> textPure_;
  // DeclParamsOf's headers read so far, by their text; entries are never dropped while the
  // engine lives, so a reference to one stays good through calls made while it is used.
  struct TDeclStore;
  struct TDeclStoreFree {
    void operator()(TDeclStore* s) const;
  };
  std::unique_ptr<TDeclStore, TDeclStoreFree> declParams_;
  struct THostCallStore;
  struct THostCallStoreFree {
    void operator()(THostCallStore* s) const;
  };
  std::unique_ptr<THostCallStore, THostCallStoreFree> hostCalls_;
  int RunTextPureCall(TProcedure* proc, size_t n, const char* kinds, const int32_t* ints,
                      const std::string_view* texts, int32_t& outInt, std::string& outText);
  // Where the text arguments of the next RunTextPureCall go (kept from call to call, their room
  // with them).
  std::string* TextPureArgs();
  // The value argument `k` of the call `o` as RunTextPureCall takes it (Compiled.cpp): a LONGINT
  // one as PureArgument works it out; a STRING one a literal, a STRING variable, IntToStr of
  // such a LONGINT argument or Copy of such a text (PlainTextCall); a CHAR one a CHAR variable
  // or a literal of one character. A text is given as `view`: of the literal or the variable
  // where it lies, or of `s` it was worked out into.
  bool TextPureArgument(const TCOperand& o, size_t k, TIfList* locals, char& kind, int32_t& i, std::string& s,
                        std::string_view& view) const;
  // A const argument `k` of `o` as RunTextPureCall takes it: a LONGINT, CHAR or STRING variable
  // named alone, of the parameter's very type, its letter small ('i', 'c', 's').
  bool ConstTextPureArgument(const TCOperand& o, size_t k, TIfList* locals, char& kind, int32_t& i,
                             std::string_view& view) const;
  bool PlainTextCall(const TCOperand& a, TIfList* locals, std::string& s, int depth) const;
  // For whole loop passes: the function `proc` called with `n` values of the kinds in `kinds`
  // (as RunTextPureCall's) when RunTextPureCall takes it, as a handle for RunTextInPass that
  // stays valid while the tables and the tokens stand (`result` the letter of its result's
  // kind); nil for any other.
  const void* TextFunctionForPasses(TProcedure* proc, size_t n, const char* kinds, char& result);
  // The text form of `proc` (a TSFn) while the tables stand; nil where it has none.
  const void* FindTextFunction(TProcedure* proc);
  // A compiled call site (`site`, a call operand) of a script function whose arguments have the
  // shapes RunTextInPass's callers take (TTextCallForm); false for any other.
  bool DescribeTextCall(const void* site, TTextCallForm& out) const;
  bool DescribeConstTextArgument(const TCOperand& o, size_t k, TTextCallForm& out) const;
  // The call site of `v := F(arguments)` (an assignment's handle) with a variable named alone
  // as its target; nil for any other statement.
  const void* TextCallAssignment(const void* handle, bool& targetLocal, uint32_t& targetSlot) const;
  // For whole loop passes: the function `proc` called with `n` LONGINT values when it is one of
  // those whose calls nothing bounds (a loop, or a recursion, in it or in what it calls), as a
  // handle for RunPureInPass that stays valid while the tables and the tokens stand; nil for
  // any other. RunPureInPass runs it at statement level `level` on plain integers: its value,
  // or `fail` set where the general path must run the statement (a division by zero, a limit,
  // a turn of the hook the quiet countdown does not answer). Under a hook its turns come from
  // the countdown as they are made and are added to pureTurns_ (a failed call's too: the pass
  // gives them back with the statement's).
  const void* PureFunctionForPasses(TProcedure* proc, size_t n);
  // The same for any function of numbers the general path runs natively (RunPureCall), whose
  // calls are bounded: for a call the passes could not resolve into their own statements (the
  // general path, running it natively, may never compile some of them).
  const void* BoundedPureFunctionForPasses(TProcedure* proc, size_t n);
  uint64_t pureTurns_ = 0;
  // The pure form of `proc` (a TPureFn), read at its first look-up while the tables stand; nil
  // where it has none (-3 in `refused` then) or none can be read now.
  const void* FindPureFunction(TProcedure* proc, int& refused);
  // A LONGINT argument of LONGINT variables, literals and operations (+ - * div mod, brackets,
  // signs) worked out as EvalCompiled works it out into a LONGINT parameter; false for anything
  // else and where it would fail (a division by zero).
  bool PureArgument(const TCExpr* e, TIfList* locals, int32_t& out, int depth) const;
  // n hook calls answered by the quiet countdown as ExecRunLine answers them; false, taking
  // nothing, where it would not answer them all.
  bool TakeQuiet(uint32_t n);
  // Nothing in the error record, not even a position or a parameter left by a caught error: the
  // compiled paths that leave the record as the tokens would only run on a clear one.
  bool ErrorRecordClear() const {
    return Error.ErrorCode == 0 && Error.ErrorPosition == -1 && Error.ErrorParam.empty() && Error.ErrorModule.empty();
  }
  // Statement lists compiled once and run without reading their tokens again
  // (CompiledStatements.cpp): 1 ran, 0 failed with the error recorded, -1 not compiled.
  struct TBlockStore;
  struct TBlockStoreFree {
    void operator()(TBlockStore* s) const;
  };
  std::unique_ptr<TBlockStore, TBlockStoreFree> blocks_;
  int RunCompiledBlock(TIfList* withList, TIfList* locals, int kind);
  int PrepareCompiledBlock(TIfList* withList, TIfList* locals, int kind, int32_t start);
  // A list whose compiled statements end at a for, while or repeat statement: the loop as
  // RunStatement runs it, then the statements after it as a compiled list of their own
  // (CompiledStatements.cpp).
  int RunListFromLoop(TIfList* withList, TIfList* locals, int kind);
  static bool IsLoopStart(TIfPasToken t) { return t == CSTII_for || t == CSTII_while || t == CSTII_repeat; }
  bool listAfterLoop_ = false;  // the next RunCompiledBlock runs such a list: it stops at a loop
  // What the case statements' token runs found out about their branches (Statements.cpp): the
  // labels that are plain integer literals and where skipping each statement ends.
  struct TCaseStore;
  struct TCaseStoreFree {
    void operator()(TCaseStore* s) const;
  };
  std::unique_ptr<TCaseStore, TCaseStoreFree> cases_;
  // Method bodies compiled whole, per method and class of the instance (CompiledBodies.cpp):
  // the body at the current token (its begin) run for `inst` in the frame `vars` under
  // `withList` (SELF's) as RunRoutineBody runs it: 1 ran, 0 failed with the error recorded,
  // -1 not compiled (nothing was done).
  struct TBodyForm;
  struct TBodyStore;
  struct TBodyRunner;
  struct TBodyStoreFree {
    void operator()(TBodyStore* s) const;
  };
  std::unique_ptr<TBodyStore, TBodyStoreFree> bodies_;
  int RunMethodBody(TProcedure* proc, TIfList* withList, TIfList* vars, TCreatedClass* inst);
  // The part of a with statement on one object, run as RunBegin(false) runs it with the
  // parser on its first token, its LONGINT work on the object's fields compiled as a method's
  // body is (CompiledBodies.cpp): 1 done, 0 failed, -1 not compiled (the tokens run it).
  int RunWithBody(TIfList* withList, TIfList* locals);
  // A with statement on one object variable at the current token, outside any with statement
  // (CompiledBodies.cpp): 1 done, 0 failed, -1 not taken (nothing was done, the parser stays).
  int RunWithStatement(TIfList* withList, TIfList* locals);
  // Whole passes of a for loop (at most `left`, `var` from `counter` on) whose body at `body` is
  // one with statement on an object variable with a straight part (CompiledBodies.cpp): as
  // RunCompiledForPasses answers, the passes done, 0 not now, -1 not this loop's.
  int64_t RunWithLoopPasses(TIfList* locals, TIfVariant* var, int64_t counter, int64_t left, bool down, int32_t body);
  // The same for two to four objects, `with a do with b do part`, `with a, b, c do part` and
  // their mixtures from `withIdx` (CompiledBodies.cpp), the names found as the token reading's
  // with list finds them.
  int64_t RunNestedWithLoopPasses(TIfList* locals, TIfVariant* var, int64_t counter, int64_t left, bool down,
                                  int32_t body, bool inBlock, int32_t withIdx);
  // inst.proc called from a site outside any with statement whose body and value arguments
  // are LONGINT operations that can neither fail nor call anything (CompiledBodies.cpp), with
  // the parser on the token after the method's name (after an empty `()`): worked out on a
  // frame the site keeps, without a hook, and `res` its result as CallMethod hands it back
  // (moved into `into` where given). 1 ran, the parser after the call; -1 not taken (nothing
  // was done, the parser where it was).
  // Without `paramTypes` only a site read before is taken (the callers that skip CallMethod).
  int RunStraightMethod(TIfList* withList, TIfList* locals, TCreatedClass* inst, TProcedure* proc,
                        TTypeRec* resultType, const std::vector<TTypeRec*>* paramTypes,
                        const std::vector<std::string>* paramNames, uint64_t byRef, TIfVariant* into,
                        TIfVariant*& res, int32_t* valueOut = nullptr);
  // Obj.Function(arguments) at startIdx as RunMemberValue runs it, when that is a straight
  // site's LONGINT function read before: 1 `value` is its result, the parser after the call;
  // -1 not taken (nothing was done); -2 and -3 not taken for the site after the member alone,
  // none ready there (-3: found not to be one), for RunMemberValue to take on.
  int RunMemberStraight(TIfList* locals, int32_t startIdx, int32_t& value);
  // Whether the call after the member name at `at` has a straight site read and ready, the
  // only kind RunStraightMethod takes without the parameters' description.
  bool StraightSiteReady(int32_t at) const;
  // Whether the call at `at` was found not to be a straight site: RunStraightMethod refuses it
  // before looking at anything else.
  bool StraightSiteRefused(int32_t at) const;
  // The straight site's state at `at`: 2 ready, 1 found not to be one, 0 none or not read.
  int StraightSiteState(int32_t at) const;
  struct TStraightSite;
  int64_t RunStraightLoopPasses(const TStraightSite& s, TIfList* fields, TIfList* second, TIfList* locals,
                                TIfVariant* var, int64_t counter, int64_t left, bool down, int32_t body,
                                TIfList* third = nullptr, TIfList* fourth = nullptr);
  // The kept frames of straight calls hold values of this run's types: given up with them.
  void DropStraightSites();
  bool FlattenStraight(TStraightSite& site);
  int ReadStraightSite(TStraightSite* s, TIfList* locals, TCreatedClass* inst, TProcedure* proc, TTypeRec* resultType,
                       const std::vector<TTypeRec*>& paramTypes, const std::vector<std::string>& paramNames,
                       uint64_t byRef, int32_t idx);
  static void RunStraightSteps(const TStraightSite& site, TIfVariant* const* vars);
  // The same, answering the hook calls the token reading would make in the body.
  static uint32_t RunStraightStepsCounting(const TStraightSite& site, TIfVariant* const* vars);
  template <bool kCount>
  static uint32_t StraightSteps(const TStraightSite& site, TIfVariant* const* vars);
  // n hook calls taken from the quiet countdown as TakeQuiet takes them, `left` what it then
  // holds; ReturnQuiet gives back the ones not made, unless the countdown was set meanwhile (a
  // stop request wins).
  bool ReserveQuiet(uint32_t n, uint32_t& left);
  void ReturnQuiet(uint32_t left, uint32_t unused) {
    if (unused == 0) return;
    uint32_t expected = left;
    RunLineQuiet.compare_exchange_strong(expected, left + unused, std::memory_order_relaxed);
  }
  bool PrepareStraightSite(TStraightSite& s, TIfList* locals, TCreatedClass* inst, TProcedure* proc,
                           TTypeRec* resultType, const std::vector<TTypeRec*>& paramTypes,
                           const std::vector<std::string>& paramNames, uint64_t byRef, int32_t idx, bool& never);
  inline TBodyStore* Bodies();  // defined where it is used, with the compiled bodies
  [[gnu::noinline]] TBodyStore* RenewBodies();
  // calc for a value argument: one of LONGINT operations on variables and fields into a
  // LONGINT from its compiled form, everything else (and every failure) by calc itself.
  bool CalcArgument(TIfList* withList, TIfList* locals, TIfVariant* target, TIfPasToken stopOn);
  // The assignment at token `idx` (outside any with statement) in that form, nil when it is
  // not one; and running it after its hook: 1 ran, 0 failed with the error recorded, -1 not
  // now (nothing was done).
  std::shared_ptr<TMemberAssignment> CompileMemberAssignment(int32_t idx, TIfList* locals);
  int RunMemberAssignment(TMemberAssignment& a, TIfList* locals, bool* quiet = nullptr);
  static int32_t MemberAssignmentEnd(const TMemberAssignment& a);
  // Its function is an array element's object's: whole loop passes alone run it so.
  static bool MemberAssignmentOfElement(const TMemberAssignment& a);
  // Passes of a LONGINT for loop whose body is a compiled list of number assignments, run
  // with the variables resolved once (CompiledStatements.cpp): the number of passes run from
  // `counter` on (at most `left`, the parser back on `body`), 0 when this pass needs the
  // general path (a hook to call, the list not yet compiled), -1 when no pass of this loop can.
  // Without `var`, passes of a while loop whose condition was compiled at `condIdx`: each pass
  // the body, then the condition worked out again into *condOut; they end where it is false.
  // With `repeatLoop`, of a repeat loop whose `repeat` is at `body`: they end where the
  // condition after its until holds. -2 (for loops only): a statement of the passes failed,
  // its error recorded, and the loop ends there. With `condFirst`, a while loop entered again:
  // the passes work its condition out first, before any pass, into *condFirst (1 holds, 0 does
  // not: no pass runs); where they cannot (-1) they run no pass and change nothing, and the
  // condition is left to calc. A condition that reads elements may fail after a pass: the
  // passes end there with *condOut true, a while loop's `*resumeAt` set to `condIdx`, and the
  // loop statement works the condition out from its tokens.
  // The statement from `idx` to `end` read as whole loop passes run a string list's methods
  // (CompiledStatements.cpp): a list's Add, SetItem, Delete or Clear standing alone, or a
  // LONGINT variable given numbers with a list's Count or the length of its items among them,
  // the names found where the tokens find them now. Nil for anything else.
  std::shared_ptr<TListStatement> ReadListStatement(int32_t idx, int32_t end, TIfList* locals);
  int64_t RunCompiledForPasses(TIfList* withList, TIfList* locals, TIfVariant* var, int64_t counter,
                               int64_t left, bool down, int32_t body, int32_t condIdx = -1,
                               bool* condOut = nullptr, bool repeatLoop = false, int32_t* resumeAt = nullptr,
                               int* condFirst = nullptr);
  // The body of the while statement whose condition starts at `condAt`, as the loop's last end
  // found it (-1 where it has not ended yet with these tokens).
  int32_t KeptWhileBody(int32_t condAt) const;
  // The condition's first token of the repeat loop whose `repeat` is at `start`, as its passes
  // last found it (the loop entered again); -1 where they have not.
  int32_t KeptRepeatCondition(int32_t start) const;
  // A for statement entered again (a loop inside a loop): what its token reading finds the same
  // at every entry, kept per statement (ForHeads.cpp). ForHead: the statement's at `forAt` for
  // these tables (anything kept for others dropped; nil where nothing is kept). Its loop
  // variable as the names find it (nil where not kept), kept after a lookup; a bound (`which` 0
  // the first, 1 the last) worked out into the variable as calc works it out from the parser at
  // its first token up to `stopOn` (true done, false failed with the error recorded; `head`
  // found again after calc, which may call anything); the body at `body` skipped as RunBegin
  // skips it, its end and hook calls worked out once.
  struct TForHead;
  struct TForHeads;
  struct TForHeadsFree {
    void operator()(TForHeads* s) const;
  };
  std::unique_ptr<TForHeads, TForHeadsFree> forHeads_;
  TForHead* ForHead(int32_t forAt, TIfList* locals);
  TIfVariant* KeptForVariable(const TForHead* head, TIfList* locals) const;
  void KeepForVariable(TForHead* head, TIfList* locals, TIfList* table, int32_t slot);
  bool ForBound(TForHead*& head, int32_t forAt, int which, TIfList* withList, TIfList* locals, TIfVariant* var,
                TIfPasToken stopOn);
  bool SkipForBody(TIfList* withList, TIfList* locals, int32_t forAt, int32_t body);
  // A while statement's condition at `condAt` worked out into `cond` as calc works it out up to
  // its do, its compiled expression kept in the head of that token (a while loop entered again);
  // the same head keeps the body's skip (SkipForBody with `condAt`).
  bool WhileCondition(TIfList* withList, TIfList* locals, int32_t condAt, TIfVariant* cond);
  // RunBegin on a loop's body that is another loop alone, without the compiled statement list.
  bool RunLoopBody(TIfList* withList, TIfList* locals);
  // The numeric compiled expression calc runs at `idx` up to `stopOn` with these tables (nil
  // where it would take another way), and whether one got so is still the one there.
  TCExpr* HeldNumericExpr(int32_t idx, TIfPasToken stopOn, TIfList* locals);
  bool NumericExprStands(int32_t idx, const TCExpr* e) const;
  // Where RunBegin skipping the statement at `p` ends and the hook calls it makes there; false
  // where that is not worked out (a repeat statement, a text that ends first).
  bool SkippedBodyEnd(int32_t p, int32_t& end, int32_t& hooks) const;
  // With `resumeAt`, a pass may stop before an if statement of the list whose branch it cannot
  // take: the passes before it are counted, and `*resumeAt` is that statement's first token,
  // from which ResumeLoopBody goes on with the same iteration as RunBegin would.
  bool ResumeLoopBody(TIfList* withList, TIfList* locals, int32_t resumeAt, int kind);
  // A listed object statement (assignment nil) or an assignment with an object's function
  // among its operands, run inside a pass as the compiled list runs it after its hook
  // (PassObjects.cpp): 1 ran to `end`, 2 ran with the parser elsewhere (the token reading goes
  // on there), 3 ran to `end` without anything that could change a table the passes resolved
  // names in (RunPassObjectStep's `quiet`), 0 failed with the error recorded.
  int RunPassObjectEntry(int32_t idx, int32_t end, void* assignment, TMemberAssignment* member, TIfList* locals);
  // Whole passes of a for loop whose statements are all of that kind, each run as
  // RunPassObjectEntry runs it but with every name, site and layout found once for all passes:
  // the passes change no table those were found in (straight method bodies, objects made from
  // a held layout and given up to it), so only the objects themselves are looked at per pass,
  // and before a pass starts, so that a pass runs whole or not at all. The number of passes
  // run (0 where none could be, nothing done), the loop variable holding the last counter
  // stored; the loop goes on from there as before.
  struct TPassEntry {
    int32_t idx;
    int32_t end;
    void* assignment;
    TMemberAssignment* member;
    // Instead: an assignment of numbers that can neither fail nor call anything, run by `run`.
    void (*run)(void* arg, TIfList* locals, TIfPasScript* engine) = nullptr;
    void* runArg = nullptr;
  };
  // `refused`, where given, is set where the passes could not be made for these statements as
  // they stand (rather than not now, or stopped by what a pass would find).
  int64_t RunFusedObjectPasses(const TPassEntry* entries, size_t n, TIfList* locals, TIfVariant* var,
                               int64_t counter, int64_t left, bool down, bool* refused = nullptr);
  // An object statement or an Obj.Function operand as the fused passes take it, described from
  // what the object paths kept for its tokens (Classes.cpp); false where a pass could not take
  // it with the same checks and results.
  struct TPassObject {
    uint8_t kind = 0;  // 1 v := C.Constructor(...), 2 v.Free, 3 v.Method(...) alone, 4 v.Function(...) operand,
                       // 7 below
    TIfVariant* value = nullptr;      // the variable's value (its links followed)
    TTypeRec* declCls = nullptr;      // 2-4: the variable's class, as the member was found for it
    TTypeRec* instCls = nullptr;      // 2-4: the object's class it was found for; 1: the class made
    void* layout = nullptr;           // 1: the layout objects are made from
    TProcedure* proc = nullptr;       // 1: the constructor; 3, 4: the method
    int32_t siteIdx = -1;             // 1, 3, 4: the straight site (the token after the name)
    int32_t end = -1;                 // 2: where the parser stands after it
    // 7 Name[Index].Method(...) alone, 8 Name[Index].Function(...) operand, Name an array of
    // objects: `value` the array variable's value, the element at *index + off (index a LONGINT
    // variable's number), found at each pass.
    const int32_t* index = nullptr;
    int32_t off = 0;
  };
  bool DescribePassObject(int32_t idx, TIfList* locals, TPassObject& out);
  // The same for a method of the script called as a statement on an array element's object, as
  // RunElementObjectStatement last found it (kind 7); false for anything else.
  bool DescribePassElement(int32_t idx, TIfList* locals, TPassObject& out);
  // Name[Index].Function(arguments) at `startIdx` as an operand (kind 8, as kind 7 describes the
  // element), the method found for the element's declared class and the class of the object it
  // holds at the first pass, where the index's variable is `loopVar`, at `first`; false for
  // anything else.
  bool DescribePassElementMember(int32_t startIdx, TIfList* locals, const TIfVariant* loopVar, int32_t first,
                                 TPassObject& out);
  bool DescribePassMember(int32_t startIdx, TIfList* locals, TPassObject& out);
  // A field of objects made from `layout` as a straight site reads it: of that kind and, where
  // written, not read-only.
  static bool PassLayoutField(const void* layout, uint32_t slot, uint16_t kind, bool written);
  TCreatedClass* MakePassObject(const TPassObject& o);
  void FreePassObject(TCreatedClass* inst);
  // RunBegin's statement loop from the current token, for a block of that kind.
  bool RunBlockLoop(TIfList* withList, TIfList* locals, int kind);
  // A routine's body at the current token (its begin, or a lone statement) as RunBegin runs
  // it: one level for the block, then its statement list, from the compiled form where
  // `compiled` and it can be; an exit ends the body without an error.
  bool RunRoutineBody(TIfList* withList, TIfList* vars, bool compiled);
  TCExpr* CompileExpr(TIfList* locals, TIfPasToken stopOn, int depth);
  bool CompileOperand(TIfList* locals, TCOperand& o, int depth);
  bool CompiledValid(const TCExpr* e, TIfList* withList, TIfList* locals) const;
  bool EvalCompiled(TCExpr* e, TIfList* locals, TIfVariant* target);
  bool EvalNumeric(TCExpr* e, TIfList* locals, TIfVariant* target);
  TIfVariant* EvalOperand(TCOperand& o, TIfList* locals, TIfVariant* slot, TIfVariant* target, bool& owned);
  TIfVariant* WithField(uint32_t slot) const;
  bool CompileMember(TIfList* locals, TCOperand& o);
  bool CompileElement(TIfList* locals, TCOperand& o, int depth);
  // An element's index worked out as GetIdentifier works it out and found in range of the
  // array's elements `els`; false with the error recorded.
  bool IndexInRange(TIfVariant* arr, const TCExpr* index, TIfList* locals, TIfList*& els, int32_t& i);
  // A var argument that is an array's element or a record's field bound to its parameter's
  // entry as ReadParams binds it (Compiled.cpp); false with the error recorded.
  bool BindElementArgument(const TCOperand& ao, TIfList* locals, TIfVariant* entry, TTypeRec* type, bool isConst,
                           bool last);
  // Name[index].Field of an array of objects, with `o` the element compiled: true where the
  // elements are no objects (o left alone) or the field is one the numbers read; false else.
  bool CompileElementObjectField(TIfList* locals, TCOperand& o);
  bool CompileElementMethodValue(TCOperand& o, TTypeRec* et);
  // Name[index].Method of a compiled operand run without its tokens (Compiled.cpp): the index a
  // LONGINT literal or variable, the element a live object, its method without arguments one of
  // REAL or text results the native readers take. 1 its value in `slot`, the parser after the
  // operand; -1 nothing done, for the tokens to read it.
  int RunElementMember(TCOperand& o, TIfList* locals, TIfVariant* slot, int32_t margin = 8);
  // Length(Name[index].Method) as RunElementMember runs the member: 1 done, -1 nothing done.
  int RunLengthOfElementMember(TCOperand& o, TIfList* locals, TIfVariant* slot);
  // A compiled assignment of a number variable whose operands are variables, number literals
  // and such members (alone or as Length's argument): 1 done, 0 failed, -1 nothing done.
  int RunElementMethodAssignment(void* assignment, TIfList* locals);
  // The method `m` without arguments of the live object `inst` run on a native frame, `margin`
  // levels above Depth where the general path enters it: 1 its value, -1 nothing done
  // (PureReals.cpp, PureStrings.cpp).
  int RunRealMethod(TCreatedClass* inst, TProcedure* m, long double& out, int32_t margin);
  int RunTextMethod(TCreatedClass* inst, TProcedure* m, TTypeRec* resultType, TIfVariant* slot, int32_t margin);
  // A library function's call run on its arguments where they lie (Compiled.cpp).
  TIfVariant* EvalDirectCall(TCOperand& o, TIfList* locals, TIfVariant* slot);
  bool PureArgs(const TCOperand& o) const;
  bool PureArgsOf(const TCExpr* e) const;
  bool DirectArgsOf(const TCExpr* e) const;
  bool EvalLoneCall(TCExpr* e, TIfList* locals, TIfVariant* target);
  int EvalLoneText(TCExpr* e, TIfList* locals, TIfVariant* target);
  int EvalLoneTextLent(TCExpr* e, TIfList* locals, TIfVariant* target);
  // s := s + F(s): true when the operands after the first of `e` may read the variable `var`
  // (standing for `target`, itself or a var parameter referring to a global) but nothing in
  // them can write it: literals, variables that are no properties, fields of records,
  // elements, brackets, library functions that read their arguments only, and script routines
  // given no var argument which (for a global) leave its name alone. The text then moves into
  // the expression only once they are read, as it still stands; the hook's events meanwhile
  // are what TPendingAppend keeps the text for.
  bool RestOnlyReadsTarget(TCExpr* e, TIfList* locals, TIfVariant* var, TIfVariant* target);
  // The first operand of `x := x + ...` (n operands) a record's field (of more than two
  // operands), an element of an index of literals and variables, or an object's field (no
  // method or property of any class has its name): reading it runs nothing and may be done
  // again with the same outcome.
  bool GrownPartReadsPlainly(const TCOperand& o, TIfList* locals, size_t n);
  // One operand of such a rest; the script routines it calls are added to `procs`. Without
  // `procs` no script routine is taken: the operand changes no variable at all.
  bool OperandOnlyReadsTarget(const TCOperand& o, TIfList* locals, std::vector<const TProcedure*>* procs,
                              int depth);
  bool StoreResult(TIfVariant* target, TIfVariant* r);
  // A compiled call of a procedure: its frame (a variable table, the result value it refers
  // to, the table's version when it was kept) is taken from the call site and given back.
  struct TCallSlot {
    TIfList* table;
    TIfVariant* result;
    uint64_t version;
  };
  TCallSlot TakeCallFrame(TCOperand& o, size_t keep, bool withResult);
  void ReleaseCallFrame(TCOperand& o, TCallSlot& f, size_t keep, bool withResult);
  // Gives a routine's frame the shape of the names it holds (TIfList::Shape), found by those
  // names in frameShapes_: frames of the same names, from any call site or level of a
  // recursion, share one shape, so that what was checked against one frame's names stands for
  // the others'.
  void ShapeFrame(TIfList* frame);
  // The list at `start` of `kind` ready in the store for `locals` as PrepareCompiledBlock would
  // find it, read without going through it (a routine's body and branches are entered at every
  // call); false where that one must look.
  bool PreparedBlockStands(TIfList* locals, int kind, int32_t start);
  std::unordered_map<std::string, uint32_t> frameShapes_;
  // With asStatement the call is a statement of its own: no value is asked for, and on
  // success the result is `slot` (which holds a function's value, the caller's to drop).
  // A call of a script function of a REAL, DOUBLE or EXTENDED result as RunCompiledCall works
  // it out natively (RunRealPureCall, RunRealPureSite): 1 its value in `slot` (the parser after
  // the call), -1 nothing done (the general path runs it). RealCallValueFits: a site it may take.
  int RealCallValue(TCOperand& o, TIfList* locals, TIfVariant* slot);
  bool RealCallValueFits(const TCOperand& o) const;
  TIfVariant* RunCompiledCall(TCOperand& o, TIfList* locals, TIfVariant* slot, bool& owned, bool asStatement);
  TIfVariant* RunCompiledCallGeneral(TCOperand& o, TIfList* locals, TIfVariant* slot, bool& owned,
                                     bool asStatement);
  // 1 called, 0 failed with the error recorded, -1 left to the tokens.
  int RunCompiledCallStatement(TCOperand& o, TIfList* locals);
  // Member lookups by class, instance class, access and name: a loop calls the same methods
  // and reads the same fields of objects of the same classes at every pass. Dropped whenever
  // the text, the type table or the procedure table changes.
  struct TMemberKey {
    TTypeRec* Cls;
    TTypeRec* InstCls;
    bool Inside;
    std::string Name;
    bool operator==(const TMemberKey& o) const {
      return Cls == o.Cls && InstCls == o.InstCls && Inside == o.Inside && Name == o.Name;
    }
  };
  struct TMemberKeyHash {
    size_t operator()(const TMemberKey& k) const {
      return std::hash<std::string>()(k.Name) ^ (std::hash<void*>()(k.Cls) * 31u) ^
             (std::hash<void*>()(k.InstCls) * 131u) ^ (k.Inside ? 0x9e3779b9u : 0u);
    }
  };
  struct TProcLookup {
    bool Found;
    TProcedure* Out;
  };
  std::unordered_map<TMemberKey, int64_t, TMemberKeyHash> fieldMemo_;
  std::unordered_map<TMemberKey, TProcLookup, TMemberKeyHash> procMemo_;
  uint64_t memberMemoGeneration_ = ~0ull;
  const TTypeManager* memberMemoTypes_ = nullptr;
  uint32_t memberMemoTypeCount_ = 0;
  uint64_t memberMemoProcVersion_ = ~0ull;
  void CheckMemberMemo();
  bool GetClassVariableUncached(TCreatedClass* inst, TTypeRec* cls, const std::string& name, bool inside,
                                TIfVariant*& out);
  bool GetClassProcedureUncached(TCreatedClass* inst, TTypeRec* cls, const std::string& name, bool inside,
                                 TProcedure*& out);
  // Instance layouts by class and member lookups by the token that names them (Classes.cpp);
  // emptied together with the member memo.
  struct TObjectCache;
  struct TObjectName;
  // The variable a name stands for where GetIdentifier would find it, kept in `name` from one
  // run to the next; nil when GetIdentifier's own walk must decide (Classes.cpp).
  TIfVariant* FindObjectName(TObjectName& name, TIfList* withList, TIfList* locals);
  struct TObjectCacheFree {
    void operator()(TObjectCache* c) const;
  };
  std::unique_ptr<TObjectCache, TObjectCacheFree> objectCache_;
  // Objects made by this engine so far (never reset): forms refused while no object stood
  // where they needed one are tried again once it has moved.
  uint64_t objectsMade_ = 0;
  const TTypeManager* anonTypes_ = nullptr;
  uint64_t anonGeneration_ = ~0ull;
  TTypeRec* anon_[32] = {};
  // Where the machine stack may end for the thread that runs the engine: deep text ends with
  // 32778 before it is exhausted, whatever MaxDepth says.
  const char* stackBase_ = nullptr;
  const char* stackLimit_ = nullptr;
  std::thread::id stackThread_;
  // Objects freed while references may live, with their tables still whole, and whether the
  // object cache takes the table over (GiveUpInstanceVars).
  std::vector<std::pair<TCreatedClass*, bool>> parkedObjects_;
  bool ReleaseRetiredSlow();
  void GiveUpNow(TCreatedClass* inst, bool toCache);
  bool innerBlock_ = false;  // the next RunBegin opens a repeat or try statement's own block
  // Straight sites read so far (ReadStraightSite): a step that read none resolved no name.
  uint64_t straightReads_ = 0;
  // Statements of this token list RunPassObjectStep found of another kind, by their first
  // token: left to RunListedObjectStatement at once.
  std::vector<uint8_t> passStepOther_;
  // The text RunListedConcat puts together, which then changes places with the target's (both
  // keep their room for the next run).
  std::string listConcatMade_;
  // A for statement's last bound that calls library functions (`to Length(w)`), worked out from
  // a program of numbers kept per statement for the tables it was made with, instead of calc
  // (a loop entered again from an outer loop works it out at every entry): 1 stored into `var`
  // with the parser where calc leaves it, -1 not here (nothing done). `tables`: the tables as
  // they stand (the for statement's head's checked stamp).
  struct TListedBounds;
  struct TListedBoundsFree {
    void operator()(TListedBounds* s) const;
  };
  std::unique_ptr<TListedBounds, TListedBoundsFree> listedBounds_;
  // A while loop's condition comparing numbers with a script function's value, the call its last
  // operand, worked out as RunListedCallingIf works an if's out, instead of calc: 1 stored into
  // `cond`, the parser at the do; 0 failed with the error recorded; -1 nothing done (calc then
  // works it out). Its program kept per condition for the tables it was made with.
  int RunListedCallingCondition(int32_t at, TIfList* withList, TIfList* locals, TIfVariant* cond);
  struct TListedConds;
  struct TListedCondsFree {
    void operator()(TListedConds* s) const;
  };
  std::unique_ptr<TListedConds, TListedCondsFree> listedConds_;
  // The comparison of such a condition: the program `program` of the operands before the call
  // (RunListedCallingIf's), the call made from the compiled expression `form`: 1 `taken` set,
  // 0 failed with the error recorded, -1 nothing done (an operand before the call failed).
  int RunCallingComparison(const void* form, const void* program, TIfList* locals, bool& taken);
  // That program made for the condition at `at` (up to `stopOn`) compiled as `form`: nil where
  // the condition is not of that shape (`never` set where it is not for any tables).
  std::shared_ptr<const void> CallingComparisonProgram(int32_t at, TIfList* locals, TIfPasToken stopOn,
                                                        const void* form, bool& never);
  int RunListedBound(int32_t at, TIfList* locals, TIfVariant* var, TIfPasToken stopOn,
                     const struct TTablesStamp& tables);
  uint64_t passStepGeneration_ = ~0ull;
  // The with list of the compiled expression being compiled or run: its one object's fields
  // are the kField operands.
  TIfList* compiledWith_ = nullptr;

  // What a token resolved to, kept beside Parser's token list: a loop body reads the same
  // tokens at every pass, and looking a name up in the type and procedure tables or reading a
  // real literal costs more than the operation it serves. Each entry says which state of its
  // table it was found in and is looked up again once the table changed.
  struct TTokenMemo {
    const TTypeManager* Types = nullptr;
    size_t TypeNames = 0;
    TTypeRec* Type = nullptr;
    uint64_t ProcVersion = ~0ull;
    int32_t Proc = -1;
    bool HasReal = false;
    long double Real = 0;
  };
  std::vector<TTokenMemo> memo_;
  uint64_t memoGeneration_ = ~0ull;
  TTokenMemo* CurrentMemo();
  // TM_Get(Types, name) and FindProcedure(name) for the name at the current token.
  TTypeRec* TypeNamedHere(const std::string& name);
  int32_t ProcedureNamedHere(const std::string& name);
  // The same at the token `at` (the parser left there), as the readers of native functions look
  // names up while they read a body.
  bool TypeNamedAt(int32_t at, const std::string& name) {
    Parser.SetCurrentIndex(at);
    return TypeNamedHere(name) != nullptr;
  }
  int32_t ProcedureNamedAt(int32_t at, const std::string& name) {
    Parser.SetCurrentIndex(at);
    return ProcedureNamedHere(name);
  }
  // The string and character literals from the current token on, joined, and the parser
  // after them.
  std::string ReadStringLiteral();
  // ReadOperand's value of a designator GetIdentifier read with result r.
  TIfVariant* OperandOfIdentifier(int r, TIfVariant* v);
  // `s := s + 'literal'` appends in place: true when the tokens at the current one are "+"
  // and literals up to the expression's end, which were then appended to target.
  bool AppendLiteralInPlace(TIfVariant* target, TIfPasToken stopOn);
  // s := s + ...: true when the tokens after the name at `nameIdx` up to the expression's end
  // join it with + only and cannot read or write it (no other mention of the name, no member,
  // no routine but the standard library's), so its text may move into the expression.
  bool AppendLeavesTargetAlone(TIfList* locals, int32_t nameIdx, TIfPasToken stopOn);
  bool AppendLeavesTargetAloneScan(TIfList* locals, int32_t nameIdx, TIfPasToken stopOn);
  std::vector<int8_t> appendMemo_;
  uint64_t appendMemoGeneration_ = ~0ull;
  uint64_t appendMemoProcVersion_ = ~0ull;
  // A script routine whose body names `name` only as its own parameter or variable, calls no
  // routine but itself, the standard library's and routines that leave the name alone too, and
  // reaches no member: calling it leaves a global of that name alone.
  bool RoutineLeavesNameAlone(const TProcedure* proc, const std::string& name);
  std::vector<const TProcedure*> leavesVisiting_;  // the routines whose answers are being worked out
  // Every script method named `member` (but `self`; of any class, a descendant's object may
  // stand in a variable) leaves a global `name` alone, and no class has a property of the name
  // (its reading may run anything); a member that is neither is a field, read without effect.
  bool MembersLeaveNameAlone(const std::string& member, const std::string& name, const TProcedure* self);
  // Holder.Member at the period at token `at`, the holder a variable (the routine's or a global)
  // of a record or a script class, whose reading leaves a global `name` alone.
  bool MemberReadLeavesNameAlone(TIfList* locals, size_t at, const std::string& name);
  int CallMethodStatement(TIfList* withList, TIfList* locals, TCreatedClass* inst, TProcedure* m, int32_t memberIdx,
                          bool readyOnly);
  struct TLeavesMemo {
    const TProcedure* proc;
    std::string name;
    uint64_t generation;
    uint64_t procVersion;
    bool leaves;
  };
  std::vector<TLeavesMemo> leavesMemo_;
  bool RunStatement(TIfList* withList, TIfList* locals, int kind);
  bool SkipBlock();
  bool SkipOne();
  bool SkipExpression();
  bool Assignment(TIfList* withList, TIfList* locals);
  bool AssignmentAfterHook(TIfList* withList, TIfList* locals);
  bool IfStatement(TIfList* withList, TIfList* locals);
  bool CaseStatement(TIfList* withList, TIfList* locals);
  bool ForStatement(TIfList* withList, TIfList* locals);
  bool WhileStatement(TIfList* withList, TIfList* locals);
  bool RepeatStatement(TIfList* withList, TIfList* locals);
  bool WithStatement(TIfList* withList, TIfList* locals);
  bool TryStatement(TIfList* withList, TIfList* locals);
  TIfVariant* ReadOperand(TIfList* withList, TIfList* locals, TIfVariant* target);
  TIfVariant* CallBody(TProcedure* proc, TIfList* vars, TCreatedClass* self, bool resultInList);
  TIfVariant* CallProcValue(TIfList* withList, TIfList* locals, TIfVariant* procValue);
};

// Restores the nesting depth on every way out of a block.
class TDepthGuard {
 public:
  explicit TDepthGuard(TIfPasScript& e) : e_(e), saved_(e.Depth) {}
  ~TDepthGuard() { e_.Depth = saved_; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

 private:
  TIfPasScript& e_;
  int32_t saved_;
};

// One more level of nesting, undone on every way out. A block level (`block`) is one more
// active RunBegin: it counts in Depth, which MaxDepth bounds. Expression and designator
// levels leave Depth alone: only the machine stack bounds them. Enter() records 32778 when
// MaxDepth or the machine stack would be exceeded.
class TNestGuard {
 public:
  explicit TNestGuard(TIfPasScript& e, bool block = false) : e_(e), saved_(e.Depth), block_(block) {}
  ~TNestGuard() { e_.Depth = saved_; }
  // Inline for the usual case, a level inside a run well within both limits.
  [[gnu::always_inline]] bool Enter() {
    char here;
    if (block_) {
      const int32_t d = ++e_.Depth;
      if (d > 1 && d <= e_.MaxDepth && e_.stackBase_ && (!e_.stackLimit_ || &here >= e_.stackLimit_)) return true;
    } else if (e_.Depth >= 1 && e_.stackBase_ && (!e_.stackLimit_ || &here >= e_.stackLimit_)) {
      return true;
    }
    return EnterSlow();
  }
  TNestGuard(const TNestGuard&) = delete;
  TNestGuard& operator=(const TNestGuard&) = delete;

 private:
  TIfPasScript& e_;
  int32_t saved_;
  bool block_;
  bool EnterSlow();  // Depth already counted
};

// Makes a procedure the innermost of the call stack with its variable table as Locals, and
// undoes both on every way out.
class TCallFrame {
 public:
  TCallFrame(TIfPasScript& e, TProcedure* proc, TIfList* locals)
      : e_(e), savedLocals_(e.Locals), savedCount_(e.CallStack.Count()) {
    e.CallStack.AddLast(proc);
    e.Locals = locals;
  }
  ~TCallFrame() {
    while (e_.CallStack.Count() > savedCount_) e_.CallStack.DeleteLast();
    e_.Locals = savedLocals_;
  }
  TCallFrame(const TCallFrame&) = delete;
  TCallFrame& operator=(const TCallFrame&) = delete;

 private:
  TIfPasScript& e_;
  TIfList* savedLocals_;
  uint32_t savedCount_;
  TValueHold hold_;  // its var and const parameters may refer into arrays and objects
};

// Reading encoded headers: n = 0 the result type, n >= 1 parameter n, n = -1 the number of
// parameters (as a pointer-free count through `count`).
TTypeRec* IntProcDefParam(const TIfPasScript& engine, const std::string& decl, int32_t n);
int32_t IntProcDefParamCount(const std::string& decl);
// Parameter n's name with "!" for var and "^" for const; empty outside.
std::string IntProcDefName(const std::string& decl, int32_t n);
// A var or const argument's value fits the parameter's type: the very type, or any array
// for an untyped array parameter, or anything for a var-kind one.
bool VarArgumentFits(TIfVariant* v, TTypeRec* want);
// Why a var argument (a const one with `isConst`) bound to the variable `var` is refused, as
// ReadParams refuses it; 0 where it is taken.
uint16_t VarArgumentRefusal(TIfVariant* var, TTypeRec* want, bool isConst);
// A parameter group's mode in a heading, its `var` or `const` read: 1 var, 2 const, 0 value.
inline uint8_t ReadParamMode(TIfPascalParser& p) {
  const TIfPasToken t = p.CurrTokenID();
  if (t != CSTII_var && t != CSTII_const) return 0;
  p.Next();
  return t == CSTII_var ? 1 : 2;
}

}  // namespace script
