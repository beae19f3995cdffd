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
#include <array>
#include <charconv>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Cp932.h"
#include "script/engine/Engine.h"
#include "script/engine/TablesStamp.h"
#include "script/engine/ExpressionTokens.h"
#include "script/engine/Libraries.h"
#include "script/engine/Operators.h"

namespace script {

namespace {

// RunBegin's kinds of statement list (Statements.cpp).
constexpr int kBlock = 0;
constexpr int kRepeat = 1;
constexpr int kProtected = 2;  // a try statement's protected part, to its except or finally
constexpr int kSingle = 3;

constexpr uint8_t kMaxBlockTries = 3;
// The most calls of script routines a pass runs one inside another (a routine calling another).
constexpr size_t kMostCallLevels = 4;
constexpr size_t kMaxEntries = 256;
// The most times a list is read again for its statements that waited for an object.
constexpr uint8_t kMaxWaitRereads = 4;

// An assignment of numbers as a tree of typed operations: the operations EvalNumeric applies
// to these kinds, with the kinds worked out once. Values pass as return values, so EXTENDED
// intermediates stay in registers instead of going through memory at every operation.
enum TNumCode : uint8_t {
  kLoadI, kLoadX, kConstI, kConstX, kNegI, kNegX, kAddI, kSubI, kMulI, kDivI, kModI,
  kAddX, kSubX, kMulX, kDivX, kIToX, kCmpI, kCmpX,
  kCallI,  // a direct library call with a LONGINT result (whole passes only): calls[slot]
  kCallS,  // a script function's call with a LONGINT result (whole passes only): sites[slot]
  kCallSX,  // the same with an EXTENDED result
  kLoadB,   // a BOOLEAN variable, as a condition or a BOOLEAN target's value
  // A REAL or DOUBLE variable (its kind in `i`), and an operation's value rounded to such a
  // variable's precision: an operation whose left operand is one of them stores its value
  // into that left operand, as the operators do.
  kLoadD, kRoundD,
  // Strings (whole passes only), compared into a BOOLEAN: a STRING variable, a literal
  // (`text`), a direct call of a STRING result (calls[slot]); BOOLEAN and and or.
  kLoadS, kConstS, kCallStr, kCmpS, kAndB, kOrB,
  // An element of an array variable (the variable as kLoad names it, its index the operations
  // at `a`, the element's kind in `i`): a LONGINT, a BOOLEAN, an EXTENDED, a REAL or DOUBLE.
  // The statement-by-statement path only: an index out of range fails, and the tokens then
  // raise the error.
  kElemI, kElemB, kElemX, kElemD,
  // A prefix not: a BOOLEAN's value flipped, a LONGINT's bits, as DoNot does.
  kNotB, kNotI,
  // A direct library call of one EXTENDED parameter and an EXTENDED result (Sqrt, Abs) on the
  // EXTENDED value at `a`: `i` 0 Sqrt, 1 Abs.
  kFnX,
  // A STRING element of an array variable, as kElemI: compared, or a direct call's argument.
  kElemS,
  // A script function's call with a BOOLEAN result (whole passes only): sites[slot].
  kCallSB,
  // A script function's text given to a direct call's string parameter (whole passes only):
  // sites[slot], its result read where the kept frame holds it.
  kCallSS,
  // Texts put together (whole passes only): the parts at `a` and `b`, each a literal, a plain
  // STRING variable, a direct call of a STRING or character result, a script function's text or
  // another concatenation; `slot` the longest its literals and calls give together.
  kCatS,
  // A direct library call of an EXTENDED result given as a value of its own (StrToFloat; whole
  // passes only): calls[slot].
  kCallX,
  // A call of a script function of LONGINT values whose calls nothing bounds (a loop in its
  // body), worked out on plain integers by RunPureInPass (whole passes only, in statements a
  // failure stops the pass before): `pure` names the function and its arguments' nodes, the
  // value a LONGINT or a BOOLEAN (0 or 1).
  kPureS,
  // StrGet's character (kCallStr at `a`, an index outside the text failing the run) compared
  // with the string literal at `b` as Comparison compares them: `i` 0 the character on the
  // left (a CHAR against a text of one byte: the literal has one), 1 on the right (a text
  // against a CHAR, as CompareTexts orders a text of one byte). Whole passes, and a listed if
  // statement's condition, only.
  kCmpC,
  // Ord of StrGet's character (kCallStr at `a`): its byte, unsigned.
  kOrdC,
  // A CHAR variable, only as the other side of kCmpC (at `b`): StrGet's character compared with
  // the variable's byte, both read unsigned as Comparison reads two CHARs. Or a record variable's
  // CHAR field (as kLoadI reads a field).
  kLoadC,
  // A CHAR field of an array's record element, as kElemS reads its STRING field: only as the
  // other side of kCmpC, as kLoadC.
  kElemC,
  // A whole record, only as the record a record copy reads (BuildRecordCopy): the record
  // variable `slot` (local or global), or with `a` >= 0 the element at the index `a` gives of
  // the array variable `slot`; `record` the records' type.
  kRecord,
  // The byte of the CHAR variable or field at `a` (kLoadC), unsigned: Ord of it, or the value
  // a CHAR target is given (CharAssignment).
  kOrdK,
  // The CHAR variable or field at `a` (kLoadC) compared with `b` as Comparison compares them:
  // `b` a string literal, a STRING variable (kLoadS) or another CHAR one (kLoadC). `i` 0 the
  // character on the left (a text on the right must have one byte: a literal of another length
  // is left to the tokens, a variable's fails the run), 1 on the right (the text on the left
  // ordered by CompareTexts against the character's text of one).
  kCmpK,
  // The byte of the text at `a` (a STRING variable's or field's, or a direct call's text), given
  // to a CHAR target: a text of another length fails the run, as Assign fails at it.
  kTextByte,
};

// kPureS's function (RunPureInPass's handle), its LONGINT arguments' nodes and the level of the
// statement it stands in below the loop's (1 the loop's own list, 2 a branch of an if there).
struct TPureSite {
  const void* fn = nullptr;
  int32_t level = 1;
  uint8_t n = 0;
  int16_t args[15] = {};
  // A function of texts instead (RunTextInPass's handle), each argument as its parameter takes
  // it (`kinds`): 'I' a LONGINT (the operations at args[k]), 'S' a text (a literal or a STRING
  // variable at args[k]), 'T' IntToStr of the LONGINT operations at args[k], 'C' a CHAR (a
  // literal's code as kConstI, or a CHAR variable as kLoadC, at args[k]). `margin`: the levels
  // the arguments' operations enter, kept free beside the call's.
  bool text = false;
  char kinds[15] = {};
  int32_t margin = 0;
  // A method of an object's instead (RunTextMemberInPass's handle, `text` set): the object the
  // variable at `objectSlot` of the loop's frame (`objectLocal`) or of the globals holds as the
  // call is made.
  bool member = false;
  bool objectLocal = false;
  uint32_t objectSlot = 0;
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
  std::shared_ptr<const std::string> text;  // kConstS
  // kCatS compared: its text, put together at each run (every resolved copy of the node holds
  // its own).
  mutable std::string made;
  // A load of the field `field` of the record variable above, whose type is `record`; or of a
  // record inside it, reached through `via`.
  int32_t field = -1;
  const TTypeRec* record = nullptr;
  std::shared_ptr<const TRecordPath> via;
  std::shared_ptr<const TPureSite> pure;  // kPureS
};

// A direct library call inside a program: its arguments as string literals, string
// variables or LONGINT operations (nodes of the same program).
struct TCallPlan {
  TDirectFunction fn = nullptr;
  TTypeRec* resultType = nullptr;
  struct Arg {
    // 0 string literal, 1 string variable, 2 LONGINT operations, 3 EXTENDED ones, 4 a STRING
    // element or record field (kElemS or kLoadS at `node`), looked up as the call is made, 5 a
    // script function's text (kCallSS at `node`), its call made as the arguments are worked out,
    // 6 texts put together (kCatS at `node`) as the arguments are worked out
    uint8_t kind = 0;
    std::string text;
    bool local = false;
    uint32_t slot = 0;
    TTypeRec* type = nullptr;
    int16_t node = -1;
    // Kind 1 given to a var parameter (StrGet's text): only a variable the tokens would bind.
    bool byRef = false;
  };
  std::vector<Arg> args;
};

struct TNumProgram {
  std::vector<TNumNode> nodes;
  std::vector<TCallPlan> calls;
  std::vector<const void*> sites;  // script functions' call sites (DescribeScriptCall)
  int16_t root = -1;
  // A string given a concatenation (root unused): its parts' nodes in the order of the text,
  // each a literal (kConstS), a string variable (kLoadS) or a direct call (kCallStr).
  std::vector<int16_t> parts;
  uint16_t targetKind = 0;  // CSV_SInt32, CSV_UByte, CSV_Extended, CSV_Real, CSV_Double or CSV_Bool
  bool targetLocal = false;
  uint32_t targetSlot = 0;
  // An element of the array variable above as the target, at the index these operations give.
  int16_t targetIndex = -1;
  // Or the field `targetField` of the record variable above, whose type is `targetRecord`; or
  // of a record inside it, reached through `targetVia`.
  int32_t targetField = -1;
  const TTypeRec* targetRecord = nullptr;
  TRecordPath targetVia;
  // Elements read or written: the program's brackets and elements, an upper bound of the levels
  // of nesting the tokens would enter beyond a plain assignment's.
  bool elements = false;
  uint16_t nesting = 0;
  // Direct calls worked out in place (kFnX): like those in `calls`, they leave the error record
  // clear and enter levels of nesting.
  bool realCalls = false;
  // Texts put together among the operations (kCatS): for whole passes only, which bound them.
  bool texts = false;
  // The target is a CHAR variable given a byte (BuildCharAssignment): stored as a BYTE target
  // (targetKind CSV_UByte) is, the two sharing the value's byte.
  bool charTarget = false;
};

constexpr size_t kMaxRegisters = 16;

struct TPassPlan;
struct TListedCalls;

// A call standing alone of Delete, Insert or StrSet as whole loop passes make it: its form, and
// its LONGINT arguments' programs (made for the kinds the variables had at the first try).
struct TTextEditPlan {
  TTextEditForm form;
  std::vector<std::shared_ptr<TNumProgram>> numbers;
};

// A call standing alone of SetArrayLength as whole loop passes make it: its form, and its length's
// program (made for the kinds the variables had at the first try).
struct TArrayLengthPlan {
  TArrayLengthForm form;
  std::shared_ptr<TNumProgram> length;
};

// A loop's condition run from a program of numbers (RunListedWhile, RunListedUntil): made from
// the compiled form `form`, its names last checked against the tables of `stamp`; `never` when
// the condition has no program that can be run so; `end` the token after it, where calc leaves
// the parser.
struct TListedCond {
  const void* form = nullptr;
  std::shared_ptr<TNumProgram> program;
  TTablesStamp stamp;
  bool never = false;
  int32_t end = -1;
  // The shape of the frame of `stamp` (TIfList::Shape; 0 for none): a routine calling itself
  // runs its loops in a frame of its own at each level, whose names are those checked when the
  // shape is the same.
  uint32_t frameShape = 0;
};

struct TStmtEntry {
  int32_t idx = 0;           // the statement's first token
  int32_t end = 0;           // where the parser stands after it
  void* assignment = nullptr;
  bool callsNothing = false;
  // Its compiled assignment ran as one on the program's variables (RunGlobalSite): the other
  // forms, which never take such a statement, are not tried before it.
  mutable bool globalSite = false;
  std::shared_ptr<TNumProgram> numeric;  // nil: run as compiled
  // LONGINT operations with an object's function among them (CompiledBodies.cpp).
  std::shared_ptr<TMemberAssignment> member;
  // The forms whole for-loop passes take when `numeric` is nil, made at the first try.
  mutable bool passTried = false;
  mutable std::shared_ptr<TNumProgram> passNumeric;  // an if statement's: its condition
  mutable std::shared_ptr<TStringAssignment> passString;
  // `v := w + x` of another variable w: the same as a concatenation (form 14), where w is not v.
  mutable std::shared_ptr<TNumProgram> passConcat;
  // A call standing alone of Delete, Insert or StrSet on a STRING variable.
  mutable std::shared_ptr<TTextEditPlan> passEdit;
  // A string variable given texts put together, as the list runs it (RunListedConcat): the
  // parts' program and its calls made ready, for the tables of `listConcatStamp`; tried once
  // for those tables.
  mutable bool listConcatTried = false;
  mutable TTablesStamp listConcatStamp;
  mutable std::shared_ptr<TNumProgram> listConcat;
  mutable std::shared_ptr<TListedCalls> listConcatCalls;
  mutable bool listConcatRelink = false;  // some call reads a string variable (looked up at each run)
  // A call standing alone of SetArrayLength on an array variable.
  mutable std::shared_ptr<TArrayLengthPlan> passArrayLength;
  // An if statement whose branches are single assignments or calls, run from the tokens as
  // RunBlockLoop runs it: its condition's first token, its branches' (-1 without else).
  bool ifStatement = false;
  int32_t condIdx = -1, thenIdx = -1, elseIdx = -1;
  // The hook calls skipping each branch makes (SkipOne's at each compound statement it meets);
  // -1 where the tokens would fail.
  int32_t skipThen = 0, skipElse = 0;
  // Where RunBegin skipping each branch ends (-1 where that is not worked out here), and the
  // condition's program as RunListedIf runs it: made from the compiled form `condForm`, its
  // names last checked against the tables of `condStamp`; `condNever` when it has none.
  int32_t thenSkipEnd = -1, elseSkipEnd = -1;
  mutable const void* condForm = nullptr;
  mutable std::shared_ptr<TNumProgram> condProgram;
  mutable TTablesStamp condStamp;
  mutable bool condNever = false;
  // The shape of the frame of `condStamp` (TIfList::Shape; 0 for none), as a list's frameShape.
  mutable uint32_t condFrameShape = 0;
  // The condition's direct library calls made ready once for its program (their string
  // variables looked up again at every run).
  mutable std::shared_ptr<TListedCalls> condCalls;
  // A case statement whose labels are integer literals, or with `caseStrings` string literals
  // of one token (condIdx its selector's first token): each branch's labels, its statement's
  // first token, the token after the statement and the hook calls skipping it makes; the else
  // part's the same (at -1 without one).
  bool caseStatement = false;
  bool caseStrings = false;
  struct CaseBranch {
    std::vector<int32_t> values;
    std::vector<std::string> texts;
    int32_t at = -1, end = -1, skip = 0;
  };
  std::vector<CaseBranch> caseBranches;
  CaseBranch caseElse;
  // A try statement, run as TryStatement runs it: `partIdx` its except or finally (`finallyPart`),
  // `end` the token after its end.
  bool tryStatement = false;
  bool finallyPart = false;
  int32_t partIdx = -1;
  // An if statement's condition ending with a script function's call (RunListedCallingIf), or a
  // string given texts put together with such calls among them (RunListedCallingConcat): the
  // program of the other operands (the calls kCallS or kCallSS nodes, each site's), made for the
  // compiled expression `callingForm` and the tables of `callingStamp`; `callingNever` where the
  // statement has no such form.
  mutable const void* callingForm = nullptr;
  mutable std::shared_ptr<const TNumProgram> callingProgram;
  mutable std::shared_ptr<TListedCalls> callingCalls;
  mutable TTablesStamp callingStamp;
  mutable bool callingNever = false;
  mutable bool callingRelink = false;
  // A LONGINT variable given operations on library calls (`t := t + Ord(StrGet(s, 9)) + Length(s)`)
  // as the list runs it (RunListedCallNumbers): the program and its calls made ready for the
  // tables of `numbersStamp`, tried once for those tables.
  mutable bool numbersTried = false;
  mutable bool numbersNever = false;  // not of that shape
  mutable TTablesStamp numbersStamp;
  mutable std::shared_ptr<TNumProgram> numbersProgram;
  mutable std::shared_ptr<TListedCalls> numbersCalls;
  // A while statement, run as WhileStatement runs it (RunListedWhile): `condIdx` its condition's
  // first token, `thenIdx` its body's; its condition's program in `loopCond`.
  bool whileStatement = false;
  mutable TListedCond loopCond;
};

struct TBlock {
  int kind = kBlock;
  std::vector<TStmtEntry> entries;
  int32_t tailIdx = -1;      // the parser's index after the entries
  bool tailReturns = false;  // the list ends there; otherwise the token reading goes on there
  bool fromTokens = false;   // some entries are read from the tokens (no whole passes)
  // The statements left to the tokens while they wait for an object to be made
  // (AssignmentWaitsForObject): the list is read again once one of them may compile.
  std::vector<int32_t> waiting;
  bool stampValid = false;
  TTablesStamp stamp;
  std::shared_ptr<TPassPlan> plan;  // RunCompiledForPasses' resolved passes of this list
  // The shape of the frame of `stamp` (TIfList::Shape; 0 for none): a routine called from
  // several places, or calling itself, enters its list in a frame of its own each time, whose
  // names are those checked when the shape is the same.
  uint32_t frameShape = 0;
  // Some entry is a while statement: whole passes of the list are left to the loop statements.
  bool loops = false;
  // A repeat statement's list: its until condition as RunListedUntil runs it.
  TListedCond untilCond;
};

// The index Parser.Next() moves to from `i`.
int32_t NextIndex(int32_t i, size_t count) {
  if (i < 0) return 0;
  return static_cast<size_t>(i) + 1 >= count ? -1 : i + 1;
}

bool OpensBlock(TIfPasToken t) {
  return t == CSTII_begin || t == CSTII_case || t == CSTII_repeat || t == CSTII_Try;
}

// The index after the closer matching the opener at `p`, as SkipBlock finds it; -1 where the
// text ends first.
int32_t SkippedBlockEnd(const std::vector<TIFToken>& tokens, int32_t p) {
  int depth = 1;
  for (size_t k = static_cast<size_t>(p) + 1; k < tokens.size(); ++k) {
    const TIfPasToken t = tokens[k].Kind;
    if (t == CSTI_EOF) return -1;
    if (OpensBlock(t)) ++depth;
    else if (t == CSTII_end || t == CSTII_until) --depth;
    if (depth == 0) return static_cast<int32_t>(k) + 1;
  }
  return -1;
}

// Whether the routine body whose begin stands at `begin` holds a while, for or repeat loop.
bool BodyHoldsLoop(const std::vector<TIFToken>& tokens, int32_t begin) {
  if (begin < 0 || static_cast<size_t>(begin) >= tokens.size() || tokens[static_cast<size_t>(begin)].Kind != CSTII_begin)
    return false;
  const int32_t end = SkippedBlockEnd(tokens, begin);
  if (end < 0) return false;
  for (int32_t k = begin + 1; k < end; ++k) {
    const TIfPasToken t = tokens[static_cast<size_t>(k)].Kind;
    if (t == CSTII_while || t == CSTII_for || t == CSTII_repeat) return true;
  }
  return false;
}

// One scan of what SkipOne passes over from `p`: where it stops and the hook calls it makes
// there (one at each compound statement it meets at its own level); End is -1 where it would
// fail.
struct TSkipOneScan {
  int32_t End = -1;
  int32_t Hooks = 0;
};

TSkipOneScan ScanSkipOne(const std::vector<TIFToken>& tokens, int32_t p) {
  TSkipOneScan r;
  int count = 1;
  size_t k = static_cast<size_t>(p);
  while (k < tokens.size()) {
    const TIfPasToken t = tokens[k].Kind;
    switch (t) {
      case CSTI_EOF:
        return TSkipOneScan{};
      case CSTII_if:
        ++count;
        break;
      case CSTII_else:
        if (--count == 0) {
          r.End = static_cast<int32_t>(k);
          return r;
        }
        break;
      case CSTI_SemiColon:
      case CSTII_end:
      case CSTII_until:
        r.End = static_cast<int32_t>(k);
        return r;
      default:
        if (OpensBlock(t)) {
          ++r.Hooks;
          const int32_t after = SkippedBlockEnd(tokens, static_cast<int32_t>(k));
          if (after < 0) return TSkipOneScan{};
          k = static_cast<size_t>(after);
          continue;
        }
        break;
    }
    ++k;
  }
  return TSkipOneScan{};
}

// The hook calls SkipOne makes skipping the statement at `p`; -1 where it would fail.
int32_t SkipOneHooks(const std::vector<TIFToken>& tokens, int32_t p) {
  const TSkipOneScan r = ScanSkipOne(tokens, p);
  return r.End < 0 ? -1 : r.Hooks;
}

bool EndsStatement(TIfPasToken t) {
  return t == CSTI_SemiColon || t == CSTII_end || t == CSTII_else || t == CSTII_until || t == CSTII_Except ||
         t == CSTII_Finally;
}

int32_t IfStatementEnd(const std::vector<TIFToken>& tokens, int32_t p, int32_t& cond, int32_t& thenAt,
                       int32_t& elseAt, int nesting = 0);

int32_t TryStatementEnd(const std::vector<TIFToken>& tokens, int32_t p, TStmtEntry& e);

// Where a branch of an if statement starting at `p` ends (the token after it): a simple
// statement, a begin block, break, continue or exit alone, or another if statement of such
// branches; with `tries`, a try statement too (RunBegin runs it as a list of that one
// statement); -1 for any other.
int32_t BranchEnd(const std::vector<TIFToken>& tokens, int32_t p, int nesting, bool tries = false) {
  if (p < 0 || static_cast<size_t>(p) >= tokens.size()) return -1;
  int32_t end = -1;
  switch (tokens[static_cast<size_t>(p)].Kind) {
    case CSTII_Try: {
      if (!tries) return -1;
      TStmtEntry parts;
      end = TryStatementEnd(tokens, p, parts);
      break;
    }
    case CSTI_Identifier:
      return SimpleStatementEnd(tokens, p);
    case CSTII_begin:
      end = SkippedBlockEnd(tokens, p);
      break;
    case CSTII_break:
    case CSTII_Continue:
    case CSTII_exit:
      end = p + 1;
      break;
    case CSTII_if: {
      if (nesting >= 8) return -1;
      int32_t c = -1, t = -1, e = -1;
      return IfStatementEnd(tokens, p, c, t, e, nesting + 1);
    }
    default:
      return -1;
  }
  if (end < 0 || static_cast<size_t>(end) >= tokens.size() || !EndsStatement(tokens[static_cast<size_t>(end)].Kind))
    return -1;
  return end;
}

// The `word` ending a condition that starts at `cond` (the first at the condition's bracket level):
// -1 where the condition is empty, or a `;`, one of `stops` or the text's end comes first.
int32_t WordAfterCondition(const std::vector<TIFToken>& tokens, int32_t cond, TIfPasToken word,
                           std::initializer_list<TIfPasToken> stops) {
  int depth = 0;
  for (size_t k = static_cast<size_t>(cond); k < tokens.size(); ++k) {
    const TIfPasToken t = tokens[k].Kind;
    if (t == CSTI_OpenRound || t == CSTI_OpenBlock) {
      ++depth;
    } else if ((t == CSTI_CloseRound || t == CSTI_CloseBlock) && depth > 0) {
      --depth;
    } else if (t == word && depth == 0) {
      return static_cast<int32_t>(k) == cond ? -1 : static_cast<int32_t>(k);
    } else if (t == CSTI_EOF || t == CSTI_SemiColon || std::find(stops.begin(), stops.end(), t) != stops.end()) {
      return -1;
    }
  }
  return -1;
}

// `if condition then A [else B]` at `p` with A and B branches BranchEnd takes (try statements
// among them): where it ends, and where its condition and branches start; -1 for any other if
// statement.
int32_t IfStatementEnd(const std::vector<TIFToken>& tokens, int32_t p, int32_t& cond, int32_t& thenAt,
                       int32_t& elseAt, int nesting) {
  cond = p + 1;
  const int32_t k = WordAfterCondition(tokens, cond, CSTII_then,
                                       {CSTII_end, CSTII_else, CSTII_do, CSTII_if, CSTII_begin});
  if (k < 0) return -1;
  thenAt = k + 1;
  const int32_t a = BranchEnd(tokens, thenAt, nesting, true);
  if (a < 0) return -1;
  elseAt = -1;
  if (tokens[static_cast<size_t>(a)].Kind != CSTII_else) return a;
  elseAt = a + 1;
  return BranchEnd(tokens, elseAt, nesting, true);
}

// Where SkipOne, started at `p`, stops; -1 where it would fail.
int32_t SkipOneEnd(const std::vector<TIFToken>& tokens, int32_t p) { return ScanSkipOne(tokens, p).End; }

// Where RunBegin skipping the statement at `p` stops (outside a loop's own block); -1 for a
// repeat statement (its condition passed over too) and where it would fail.
int32_t SkippedStatementEnd(const std::vector<TIFToken>& tokens, int32_t p) {
  if (p < 0 || static_cast<size_t>(p) >= tokens.size()) return -1;
  const TIfPasToken t = tokens[static_cast<size_t>(p)].Kind;
  if (t == CSTII_repeat) return -1;
  if (OpensBlock(t) || t == CSTII_Except || t == CSTII_Finally) return SkippedBlockEnd(tokens, p);
  return SkipOneEnd(tokens, p);
}

// The hook calls RunBegin makes skipping the branch at `p`: none for a block, SkipOne's else.
int32_t SkipBranchHooks(const std::vector<TIFToken>& tokens, int32_t p) {
  if (p < 0 || static_cast<size_t>(p) >= tokens.size()) return -1;
  if (OpensBlock(tokens[static_cast<size_t>(p)].Kind)) return 0;
  return SkipOneHooks(tokens, p);
}

// `while condition do statement` at `p`: where the parser stands after it (where RunBegin
// skipping its body stops), its condition's first token in `cond` and its body's in `body`; -1
// where the body is a repeat statement or the tokens would fail.
int32_t WhileStatementEnd(const std::vector<TIFToken>& tokens, int32_t p, int32_t& cond, int32_t& body) {
  cond = p + 1;
  const int32_t k = WordAfterCondition(tokens, cond, CSTII_do,
                                       {CSTII_end, CSTII_else, CSTII_then, CSTII_until, CSTII_if, CSTII_begin});
  if (k < 0 || static_cast<size_t>(k) + 1 >= tokens.size()) return -1;
  body = k + 1;
  const int32_t end = SkippedStatementEnd(tokens, body);
  if (end < 0 || static_cast<size_t>(end) >= tokens.size() || !EndsStatement(tokens[static_cast<size_t>(end)].Kind))
    return -1;
  return end;
}

// `try statements except|finally statements end` at `p`: where it ends (after its end), its
// except or finally in `e` as TryStatement finds it (the first at the try's own level); -1 where
// the text ends first or no such part stands before the try's end.
int32_t TryStatementEnd(const std::vector<TIFToken>& tokens, int32_t p, TStmtEntry& e) {
  int depth = 0;
  for (size_t k = static_cast<size_t>(p) + 1; k < tokens.size(); ++k) {
    const TIfPasToken t = tokens[k].Kind;
    if (t == CSTI_EOF) return -1;
    if (depth == 0 && (t == CSTII_Except || t == CSTII_Finally)) {
      e.partIdx = static_cast<int32_t>(k);
      e.finallyPart = t == CSTII_Finally;
      return SkippedBlockEnd(tokens, e.partIdx);
    }
    if (OpensBlock(t)) ++depth;
    else if (t == CSTII_end || t == CSTII_until) {
      if (--depth < 0) return -1;
    }
  }
  return -1;
}

// `case selector of branches [else statement] end` at `p` with integer literal labels, or
// string literal ones of one token (not both), and statements BranchEnd takes (not break,
// continue or exit, which a case statement takes for a label): where it ends (after its end) and its
// parts in `e`; -1 for any other.
int32_t CaseStatementEnd(const std::vector<TIFToken>& tokens, int32_t p, TStmtEntry& e) {
  const auto n = static_cast<int32_t>(tokens.size());
  e.caseBranches.clear();
  e.caseStrings = false;
  e.caseElse = TStmtEntry::CaseBranch();
  e.condIdx = p + 1;
  int32_t q = e.condIdx;
  for (; q < n && tokens[static_cast<size_t>(q)].Kind != CSTII_of; ++q) {
    const TIfPasToken t = tokens[static_cast<size_t>(q)].Kind;
    if (t == CSTI_EOF || t == CSTI_SemiColon || t == CSTII_end || t == CSTI_Colon || OpensBlock(t)) return -1;
  }
  if (q >= n || q == e.condIdx) return -1;
  ++q;
  const auto statement = [&](int32_t at, TStmtEntry::CaseBranch& b) -> int32_t {
    if (at >= n) return -1;
    const TIfPasToken t = tokens[static_cast<size_t>(at)].Kind;
    if (t == CSTII_break || t == CSTII_Continue || t == CSTII_exit) return -1;
    b.at = at;
    b.end = BranchEnd(tokens, at, 0);
    b.skip = SkipBranchHooks(tokens, at);
    if (b.end < 0 || b.skip < 0) return -1;
    int32_t after = b.end;
    if (tokens[static_cast<size_t>(after)].Kind == CSTI_SemiColon) ++after;
    return after < n ? after : -1;
  };
  while (q < n && e.caseBranches.size() < 64) {
    const TIfPasToken t = tokens[static_cast<size_t>(q)].Kind;
    if (t == CSTII_end) return q + 1 < n ? q + 1 : -1;
    if (t == CSTII_else) {
      q = statement(q + 1, e.caseElse);
      if (q < 0 || tokens[static_cast<size_t>(q)].Kind != CSTII_end) return -1;
      return q + 1 < n ? q + 1 : -1;
    }
    TStmtEntry::CaseBranch b;
    int32_t colon = IntegerLabels(tokens, q, b.values);
    const bool text = colon < 0;
    if (text) colon = StringLabels(tokens, q, b.texts);
    if (colon < 0 || (!e.caseBranches.empty() && text != e.caseStrings)) return -1;
    e.caseStrings = text;
    q = statement(colon + 1, b);
    if (q < 0) return -1;
    // What follows a branch's statement: the next branch, else or end.
    const TIfPasToken next = tokens[static_cast<size_t>(b.end)].Kind;
    if (next != CSTI_SemiColon && next != CSTII_end && next != CSTII_else) return -1;
    e.caseBranches.push_back(std::move(b));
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
  // Lists read again since a statement that waited for an object may compile now (beside
  // `tries`, which count the reads the tables' changes ask for).
  std::vector<uint8_t> waitRereads;
  // Lists replaced while a list runs (a recursive call reaching the same list): kept until
  // no list runs, since the outer run still reads them.
  std::vector<std::unique_ptr<TBlock>> retired;
  int32_t running = 0;
  // Grows whenever a list is replaced, given up or no longer trusted: a loop's passes resolved
  // while it stood still hold.
  uint64_t changes = 0;
  void Retire(std::unique_ptr<TBlock>& b) {
    ++changes;
    if (b && running > 0) retired.push_back(std::move(b));
    b.reset();
  }
};

namespace {

// A count held one higher while in scope (lists running, if statements being resolved).
struct TScopeCount {
  int32_t& n;
  explicit TScopeCount(int32_t& count) : n(count) { ++n; }
  ~TScopeCount() { --n; }
  TScopeCount(const TScopeCount&) = delete;
  TScopeCount& operator=(const TScopeCount&) = delete;
};

}  // namespace

void TIfPasScript::TBlockStoreFree::operator()(TBlockStore* s) const { delete s; }

namespace {

[[gnu::always_inline]] inline TIfVariant* SlotValue(TIfList* list, uint32_t slot) {
  auto* nv = list ? static_cast<TIFNamedVariable*>(list->GetItem(slot)) : nullptr;
  return nv ? nv->Value : nullptr;
}

// The variable `v` a statement of a list writes, followed to its value, where it is writable and
// of `kind`; nil else.
inline TIfVariant* WritableOfKind(TIfVariant* v, uint16_t kind) {
  if (!v || (v->Flags & 1)) return nullptr;
  TIfVariant* target = GetVarLink(v);
  return target && !(target->Flags & 1) && target->VType && target->VType->Kind == kind ? target : nullptr;
}

// Whether a program of `nesting` levels run aside by a statement list stays well within the
// nesting limit and the native stack, as the tokens' levels for its calls would.
[[gnu::noinline]] bool ListedRunHasRoom(int32_t depth, int32_t maxDepth, const char* stackLimit, uint32_t nesting) {
  char here;
  return depth + 8 + 2 * static_cast<int32_t>(nesting) < maxDepth && !(stackLimit && &here < stackLimit + 131072);
}

// The value of the field at `field` of `rec` (a variable's value, its reference followed) where
// it is a record of type `type` holding that field, as the tokens reach it by name; nil else.
inline TIfVariant* RecordField(TIfVariant* rec, const TTypeRec* type, int32_t field) {
  if (!rec || !type || rec->VType != type || type->Kind != CSV_Record || field < 0) return nullptr;
  TIfList* els = rec->Elements();
  if (!els || static_cast<uint32_t>(field) >= els->Count()) return nullptr;
  return GetVarLink(static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(field))));
}

// The type of the field at `field` of the record type `type`, as SetUp creates the field in a
// record of that type (its list "NAME ref NAME ref ..."); nil where there is none.
TTypeRec* RecordFieldType(const TTypeRec* type, int32_t field) {
  const auto* rec = type && type->Kind == CSV_Record ? static_cast<const TIFSRecordType*>(type->Ext) : nullptr;
  if (!rec || field < 0) return nullptr;
  TTypeRec* found = nullptr;
  int32_t k = 0;
  ForEachFieldRef(rec->Fields, [&](uint32_t ref) {
    if (k++ != field) return true;
    found = ResolveTypeRef(type->Registry, ref);
    return false;
  });
  return found;
}

// The same of the record reached from `rec` through the records of `via` (none when nil), each
// level checked as the tokens would find it now: a record given another one, at any level,
// is found afresh.
inline TIfVariant* RecordField(TIfVariant* rec, const TRecordPath* via, const TTypeRec* type, int32_t field) {
  if (via)
    for (uint8_t k = 0; k < via->n && k < TRecordPath::kMost; ++k) rec = RecordField(rec, via->type[k], via->field[k]);
  return RecordField(rec, type, field);
}

// The value of the field at `place` among the variables of the object an element `e` of an
// array of objects of class `cls` holds (its reference followed), as the tokens reach it by name
// at this very read: nil where they would raise an error (no object, a freed one) or might find
// another place (an object of another class, whose fields lie elsewhere; a value that is not
// the array's element type).
[[gnu::always_inline]] inline TIfVariant* ObjectField(const TIfVariant* e, const TTypeRec* cls, int32_t place) {
  if (!e || e->VType != cls) return nullptr;
  const auto* inst = static_cast<const TCreatedClass*>(e->Link);
  // Freed first: a freed object's variables are gone (its own record stays for the run).
  if (!inst || inst->Freed || inst->ClassType != cls || !inst->Vars) [[unlikely]]
    return nullptr;
  const TIfList* vars = inst->Vars;
  if (static_cast<uint32_t>(place) >= vars->Count()) [[unlikely]]
    return nullptr;
  const auto* nv = static_cast<const TIFNamedVariable*>(vars->Data()[static_cast<uint32_t>(place)]);
  return nv ? GetVarLink(nv->Value) : nullptr;
}

// An element written through a field: the kind its element is found as (a record, or an object
// of the array's class), and the field of the element `e` of type `type` (RecordField, or
// ObjectField for an object of that very class alive now).
inline uint16_t FieldElementKind(const TTypeRec* type) {
  return type && type->Kind == CSV_Class ? static_cast<uint16_t>(CSV_Class) : static_cast<uint16_t>(CSV_Record);
}
inline TIfVariant* ElementField(TIfVariant* e, const TTypeRec* type, int32_t field) {
  return type && type->Kind == CSV_Class ? ObjectField(e, type, field) : RecordField(e, type, field);
}

// The typed operations of `form` for the kinds its variables have now; nil when a kind or
// an operation is not one EvalNumeric takes.
struct TNumValue {
  int16_t node;
  char type;  // 'I' LONGINT, 'X' EXTENDED, 'D' REAL or DOUBLE, 'B' BOOLEAN, 'S' STRING
};

// The kinds whose values are doubles.
inline bool DoubleKind(uint16_t k) { return k == CSV_Real || k == CSV_Double; }

// A number stored as an assignment stores it: into an EXTENDED target, or a REAL or DOUBLE one
// (Kind CSV_Real); into a LONGINT, BYTE or BOOLEAN one (the low byte kept of a BYTE).
template <uint16_t Kind>
[[gnu::always_inline]] inline void StoreReal(TIfVariant* target, long double x) {
  if constexpr (Kind == CSV_Extended)
    target->V.textended = x;
  else
    target->V.tdouble = static_cast<double>(x);
}
template <uint16_t Kind>
[[gnu::always_inline]] inline void StoreInt(TIfVariant* target, int32_t i) {
  if constexpr (Kind == CSV_SInt32)
    target->V.ts32 = i;
  else if constexpr (Kind == CSV_UByte)
    target->V.tu8 = static_cast<uint8_t>(static_cast<uint32_t>(i));
  else
    target->V.tbool = static_cast<uint8_t>(i);
}
[[gnu::always_inline]] inline void StoreInt(TIfVariant* target, uint16_t kind, int32_t i) {
  if (kind == CSV_SInt32)
    StoreInt<CSV_SInt32>(target, i);
  else if (kind == CSV_UByte)
    StoreInt<CSV_UByte>(target, i);
  else
    StoreInt<CSV_Bool>(target, i);
}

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
                     TNumValue& result, char realLiterals = 'X', bool charValue = false);

size_t CallLongest(const TNumProgram& p, const TCallPlan& call);

// `l + r` of texts as a node (kCatS) of `prog`, its parts those the node takes, and the longest
// its literals and calls give together in its `slot`; -1 where a part is another, or a call's
// text has no bound but its arguments.
int16_t ConcatNode(TNumProgram& prog, int16_t l, int16_t r) {
  uint64_t most = 0;
  for (const int16_t at : {l, r}) {
    const TNumNode& n = prog.nodes[static_cast<size_t>(at)];
    switch (n.code) {
      case kConstS:
        most += n.text->size();
        break;
      case kLoadS:
        if (n.field >= 0) return -1;  // a record's field: left to the tokens
        break;  // its text as the passes start (bounded with what the passes write)
      case kCallSS:
        break;  // the function's result (bounded with what its body writes)
      case kCallStr: {
        const size_t k = n.i == CSV_Char ? 1 : CallLongest(prog, prog.calls[n.slot]);
        if (k == SIZE_MAX) return -1;
        most += k;
        break;
      }
      case kCatS:
        most += n.slot;
        break;
      default:
        return -1;
    }
  }
  const int16_t made = AddNode(prog, kCatS, l, r);
  prog.nodes[static_cast<size_t>(made)].slot = static_cast<uint32_t>(std::min<uint64_t>(most, UINT32_MAX));
  prog.texts = true;
  return made;
}

// A direct call of a result of kind `resultKind` (or `orKind`) added to prog->calls at `*at`
// (before the calls among its arguments: a lone call is calls[0]): string parameters given a
// literal or a variable, LONGINT and BYTE ones operations on LONGINTs, with calls that cannot
// fail among them. A var parameter's variable (StrGet's text) only with `byRef`: its caller
// takes StrGet's character where a failing index stops the run (kCmpC, kOrdC).
bool PlanCall(TNumProgram* prog, const TDirectCallForm& f, TIfList* locals, TIfList* variables, uint16_t resultKind,
              uint16_t orKind = 0, size_t* at = nullptr, bool byRef = false) {
  if (!f.fn || !f.resultType || (f.resultType->Kind != resultKind && (!orKind || f.resultType->Kind != orKind)) ||
      f.args.size() > kMaxRegisters || prog->calls.size() >= 64)
    return false;
  const size_t mine = prog->calls.size();
  prog->calls.emplace_back();
  if (at) *at = mine;
  TCallPlan plan;
  plan.fn = f.fn;
  plan.resultType = f.resultType;
  // A string variable or element is read only as the call is made, after every argument was
  // worked out: none may stand before an argument that calls a script function (the tokens read
  // it before that function ran).
  bool readLate = false;
  for (const TDirectCallForm::Arg& a : f.args) {
    const size_t sitesBefore = prog->sites.size();
    TCallPlan::Arg pa;
    pa.type = a.type;
    TNumValue ev{};
    if (a.kind == 3 && a.type && a.type->Kind == CSV_String && a.num && a.num->operands.size() == 1 &&
        a.num->operands[0].kind >= 8 && a.num->operands[0].kind <= 11 &&
        (a.num->operands[0].kind >= 10 || a.num->operands[0].field < 0 ||
         a.num->operands[0].fieldKind == CSV_String)) {
      // An element of an array of strings, a STRING field of a record variable or of an array's
      // record, read where it lies when the call is made.
      if (!BuildExpression(prog, *a.num, locals, variables, ev) || ev.type != 'S' ||
          (prog->nodes[static_cast<size_t>(ev.node)].code != kElemS &&
           prog->nodes[static_cast<size_t>(ev.node)].code != kLoadS))
        return false;
      pa.kind = 4;
      pa.node = ev.node;
    } else if (a.kind == 3 && a.type && a.type->Kind == CSV_String && a.num && a.num->operands.size() == 1 &&
               a.num->operands[0].kind == 6 && a.num->sites.size() == 1 && a.num->siteKinds.size() == 1 &&
               a.num->siteKinds[0] == CSV_String) {
      // A script function's text.
      pa.kind = 5;
      pa.node = AddNode(*prog, kCallSS, -1, -1);
      prog->nodes[static_cast<size_t>(pa.node)].slot = static_cast<uint32_t>(prog->sites.size());
      prog->sites.push_back(a.num->sites[0]);
      // The function's call is read a level further in than the direct call's own.
      ++prog->nesting;
    } else if (a.kind == 3 && a.type && a.type->Kind == CSV_String && a.num &&
               (a.num->operands.size() > 1 || a.num->operands[0].kind == 4)) {
      // Texts put together, into a value of the argument's own; or another direct call's text,
      // its result value given.
      if (!BuildExpression(prog, *a.num, locals, variables, ev) || ev.type != 'S' ||
          (prog->nodes[static_cast<size_t>(ev.node)].code != kCatS &&
           prog->nodes[static_cast<size_t>(ev.node)].code != kCallStr))
        return false;
      pa.kind = 6;
      pa.node = ev.node;
    } else if (a.kind == 0 || a.kind == 1 || a.kind == 2) {
      if (!a.type || a.type->Kind != CSV_String || (a.byRef && (!byRef || a.kind == 0))) return false;
      pa.kind = a.kind == 0 ? 0 : 1;
      pa.text = a.text;
      pa.local = a.kind == 1;
      pa.slot = a.slot;
      pa.byRef = a.byRef;
    } else if (a.byRef) {
      return false;
    } else if (a.type && a.type->Kind == CSV_Extended) {
      // An EXTENDED parameter takes any number: its literals EXTENDED, a LONGINT converted;
      // calls among them only those worked out in place (Sqrt, Abs).
      TNumValue av{};
      if (!a.num || !a.num->sites.empty() ||
          !std::all_of(a.num->calls.begin(), a.num->calls.end(),
                       [](const TDirectCallForm& c) { return DirectRealToRealOf(c.fn) != nullptr; }) ||
          !BuildExpression(prog, *a.num, locals, variables, av) || av.type == 'B' || av.type == 'S' ||
          av.type == 'C' || av.type == 'H')
        return false;
      if (av.type == 'I') av = TNumValue{AddNode(*prog, kIToX, av.node, -1), 'X'};
      pa.kind = 3;
      pa.node = av.node;
    } else {
      TNumValue av{};
      // A BYTE parameter takes the LONGINT value cut to its low byte, as the general path
      // stores it (its literals are LONGINTs there too).
      if (!a.type || (a.type->Kind != CSV_SInt32 && a.type->Kind != CSV_UByte) || !a.num ||
          !BuildExpression(prog, *a.num, locals, variables, av) || av.type != 'I')
        return false;
      pa.kind = 2;
      pa.node = av.node;
    }
    if (readLate && prog->sites.size() != sitesBefore) return false;
    readLate = readLate || pa.kind == 1 || pa.kind == 4;
    plan.args.push_back(std::move(pa));
  }
  prog->calls[mine] = std::move(plan);
  return true;
}

// Sqrt or Abs of one argument as a node of `prog` (kFnX), into `v`: the argument's numbers
// worked out as calc works them out into the EXTENDED parameter (its literals EXTENDED, a
// LONGINT converted), the function applied to that value as the library applies it. Its
// arguments are read a level further in, counted like brackets.
bool BuildRealCall(TNumProgram* prog, const TDirectCallForm& f, TIfList* locals, TIfList* variables, TNumValue& v) {
  const TRealToReal fn = DirectRealToRealOf(f.fn);
  if (!fn || !f.resultType || f.resultType->Kind != CSV_Extended || f.args.size() != 1) return false;
  const TDirectCallForm::Arg& a = f.args[0];
  if (a.kind != 3 || !a.type || a.type->Kind != CSV_Extended || !a.num || !a.num->sites.empty()) return false;
  TNumValue av{};
  if (!BuildExpression(prog, *a.num, locals, variables, av) || av.type == 'B' || av.type == 'S' || av.type == 'C' ||
      av.type == 'H')
    return false;
  if (av.type == 'I') av = TNumValue{AddNode(*prog, kIToX, av.node, -1), 'X'};
  v = TNumValue{AddNode(*prog, kFnX, av.node, -1), 'X'};
  prog->nodes[static_cast<size_t>(v.node)].i = fn == &RealSqrt ? 0 : fn == &RealAbs ? 1 : -1;
  if (prog->nodes[static_cast<size_t>(v.node)].i < 0) return false;
  ++prog->nesting;
  prog->realCalls = true;
  return true;
}

// A CHAR variable or field (kLoadC, 'K') compared with a string literal, a STRING variable or
// another CHAR variable or field (kCmpK), its node added to `prog`; -1 for any other shape. The
// variables are read as the comparison is made: no script function may run before it (the
// tokens read a variable where it stands in the text, ahead of any call after it).
int16_t CharComparisonNode(TNumProgram& prog, const TNumValue& l, const TNumValue& r, TPerformType op) {
  if (!prog.sites.empty()) return -1;
  const bool charLeft = l.type == 'K';
  const TNumValue& ch = charLeft ? l : r;
  const TNumValue& other = charLeft ? r : l;
  if (ch.type != 'K' || prog.nodes[static_cast<size_t>(ch.node)].code != kLoadC) return -1;
  const TNumNode& o = prog.nodes[static_cast<size_t>(other.node)];
  if (other.type == 'K') {
    if (o.code != kLoadC) return -1;
  } else if (other.type != 'S' || (o.code != kLoadS && o.code != kConstS) || (o.code == kConstS && !o.text)) {
    return -1;
  } else if (charLeft && o.code == kConstS && o.text->size() != 1) {
    return -1;  // Comparison fails at a CHAR against a text of another length: the tokens raise it
  }
  const int16_t made = AddNode(prog, kCmpK, ch.node, other.node);
  prog.nodes[static_cast<size_t>(made)].cmp = op;
  prog.nodes[static_cast<size_t>(made)].i = charLeft ? 0 : 1;
  return made;
}

// The nodes of `form`'s expression added to `prog`; false when a kind or an operation is not
// one EvalNumeric takes. `realLiterals` 'D': the expression's real literals take a REAL or
// DOUBLE target's type, as calc types literals by the variable it evaluates into (brackets
// evaluate into a holder of no type, so theirs are EXTENDED). With `charValue`, a CHAR variable
// or field alone ('K') is a value too, for a caller that takes its byte (Ord, a CHAR target).
bool BuildExpression(TNumProgram* prog, const TNumericAssignment& form, TIfList* locals, TIfList* variables,
                     TNumValue& result, char realLiterals, bool charValue) {
  if (form.operands.empty() || form.operands.size() > kMaxRegisters || prog->nodes.size() > 256) return false;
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
      // A variable's or a field's value read where it lies, as its kind is read (a STRING only
      // where `text`): false for any other kind, or a negated BOOLEAN or STRING.
      const auto loadOf = [&](const TIfVariant* lv, bool text, Value& out) {
        if (!lv || !lv->VType) return false;
        const uint16_t kind = lv->VType->Kind;
        if (kind == CSV_SInt32)
          out = Value{node(kLoadI, -1, -1), 'I'};
        else if (kind == CSV_Extended)
          out = Value{node(kLoadX, -1, -1), 'X'};
        else if (kind == CSV_Bool && !o.negated)
          out = Value{node(kLoadB, -1, -1), 'B'};
        else if (DoubleKind(kind))
          out = Value{node(kLoadD, -1, -1), 'D'};
        else if (text && kind == CSV_String && !o.negated)
          out = Value{node(kLoadS, -1, -1), 'S'};
        else
          return false;
        return true;
      };
      if (o.kind == 0) {
        v = Value{node(kConstI, -1, -1), 'I'};
        prog->nodes[static_cast<size_t>(v.node)].i = o.ival;
      } else if (o.kind == 1) {
        v = Value{node(kConstX, -1, -1), realLiterals == 'D' ? 'D' : 'X'};
        prog->nodes[static_cast<size_t>(v.node)].x =
            realLiterals == 'D' ? static_cast<long double>(static_cast<double>(o.rval)) : o.rval;
      } else if (o.kind == 5) {
        // Brackets: their own expression's nodes.
        if (o.slot >= form.subs.size() || !form.subs[o.slot] ||
            !BuildExpression(prog, *form.subs[o.slot], locals, variables, v))
          return false;
        // calc's untyped holder for brackets becomes an EXTENDED at their first division and
        // takes their value as one: a REAL's value rounds no more in what follows.
        const std::vector<uint8_t>& subOps = form.subs[o.slot]->ops;
        if (std::find(subOps.begin(), subOps.end(), static_cast<uint8_t>(ptDiv)) != subOps.end()) {
          if (v.type == 'D') v.type = 'X';
          else if (v.type != 'X') return false;
        }
        ++prog->nesting;
      } else if (o.kind == 6) {
        // A script function's LONGINT or EXTENDED value, its call made when the passes are
        // resolved.
        if (o.slot >= form.sites.size()) return false;
        if (form.siteKinds[o.slot] == CSV_SInt32)
          v = Value{node(kCallS, -1, -1), 'I'};
        else if (form.siteKinds[o.slot] == CSV_Extended)
          v = Value{node(kCallSX, -1, -1), 'X'};
        else if (DoubleKind(form.siteKinds[o.slot]))
          v = Value{node(kCallSX, -1, -1), 'D'};  // read from the REAL or DOUBLE result (i)
        else if (form.siteKinds[o.slot] == CSV_Bool && !o.negated)
          v = Value{node(kCallSB, -1, -1), 'B'};
        else if (form.siteKinds[o.slot] == CSV_String && !o.negated && !o.notted)
          v = Value{node(kCallSS, -1, -1), 'S'};  // a part of texts put together, or compared
        else
          return false;
        prog->nodes[static_cast<size_t>(v.node)].slot = static_cast<uint32_t>(prog->sites.size());
        prog->nodes[static_cast<size_t>(v.node)].i = form.siteKinds[o.slot];
        prog->sites.push_back(form.sites[o.slot]);
      } else if (long double k = 0; o.kind == 4 && o.slot < form.calls.size() && form.calls[o.slot].args.empty() &&
                                      DirectConstantOf(form.calls[o.slot].fn, k)) {
        // Pi: its EXTENDED value, whatever the target's type (it is a call's value, not a
        // literal calc types by the target); the tokens read the call a level further in.
        v = Value{node(kConstX, -1, -1), 'X'};
        prog->nodes[static_cast<size_t>(v.node)].x = k;
        ++prog->nesting;
      } else if (o.kind == 4 && o.slot < form.calls.size() && DirectRealToRealOf(form.calls[o.slot].fn)) {
        if (!BuildRealCall(prog, form.calls[o.slot], locals, variables, v)) return false;
      } else if (o.kind == 4 && o.slot < form.calls.size() && DirectFunctionGivesReal(form.calls[o.slot].fn)) {
        // A direct call of an EXTENDED result on a string argument (StrToFloat).
        size_t at = 0;
        if (!PlanCall(prog, form.calls[o.slot], locals, variables, CSV_Extended, 0, &at)) return false;
        v = Value{node(kCallX, -1, -1), 'X'};
        prog->nodes[static_cast<size_t>(v.node)].slot = static_cast<uint32_t>(at);
        ++prog->nesting;
      } else if (o.kind == 4 && o.slot < form.calls.size() && DirectIsStrGet(form.calls[o.slot].fn)) {
        // StrGet of a STRING variable ('H'): its character only compared with a literal (kCmpC)
        // or given to Ord (kOrdC), where an index outside the text fails the run and the pass
        // stops before the statement, whose tokens raise the error.
        size_t at = 0;
        if (o.negated || o.notted || !PlanCall(prog, form.calls[o.slot], locals, variables, CSV_Char, 0, &at, true))
          return false;
        v = Value{node(kCallStr, -1, -1), 'H'};
        prog->nodes[static_cast<size_t>(v.node)].slot = static_cast<uint32_t>(at);
        prog->nodes[static_cast<size_t>(v.node)].i = CSV_Char;
        ++prog->nesting;
      } else if (o.kind == 4 && o.slot < form.calls.size() && DirectIsOrd(form.calls[o.slot].fn)) {
        // Ord of StrGet's character: its byte, read as the call reads it.
        const TDirectCallForm& f = form.calls[o.slot];
        if (f.args.size() != 1 || f.args[0].kind != 3 || !f.args[0].num || !f.resultType ||
            f.resultType->Kind != CSV_SInt32)
          return false;
        Value ch{};
        if (!BuildExpression(prog, *f.args[0].num, locals, variables, ch, 'X', true)) return false;
        if (ch.type == 'K' && prog->nodes[static_cast<size_t>(ch.node)].code == kLoadC)
        {
          // A CHAR variable's or field's byte, worked out in place as a call is (the tokens'
          // call leaves the error record clear).
          v = Value{node(kOrdK, ch.node, -1), 'I'};
          prog->realCalls = true;
        }
        else if (ch.type == 'H')
          v = Value{node(kOrdC, ch.node, -1), 'I'};
        else
          return false;
        ++prog->nesting;
      } else if (o.kind == 4) {
        // A direct call of LONGINT or STRING result on string, LONGINT and EXTENDED arguments.
        if (o.slot >= form.calls.size()) return false;
        const TDirectCallForm& f = form.calls[o.slot];
        const bool text = f.resultType && f.resultType->Kind == CSV_String;
        // A character's (Chr): only a part of texts put together ('C').
        const bool character = f.resultType && f.resultType->Kind == CSV_Char && !o.negated && !o.notted;
        size_t at = 0;
        if (!PlanCall(prog, f, locals, variables, text ? CSV_String : character ? CSV_Char : CSV_SInt32, 0, &at))
          return false;
        v = Value{node(text || character ? kCallStr : kCallI, -1, -1), text ? 'S' : character ? 'C' : 'I'};
        prog->nodes[static_cast<size_t>(v.node)].slot = static_cast<uint32_t>(at);
        if (character) prog->nodes[static_cast<size_t>(v.node)].i = CSV_Char;
        // The tokens read a call's arguments a level further in, and a call among them further
        // still: counted like brackets, so the margins kept from the nesting limit cover them.
        ++prog->nesting;
      } else if (o.kind == 8 || o.kind == 9) {
        // An element of an array variable: the kind of element its type declares, the index
        // LONGINT operations (calc reads it into a LONGINT holder).
        TIfVariant* arr = GetVarLink(SlotValue(o.kind == 8 ? locals : variables, o.slot));
        if (!arr || !arr->VType || arr->VType->Kind != CSV_Array || o.sub >= form.subs.size() || !form.subs[o.sub])
          return false;
        const TTypeRec* et = GetTypeLink(static_cast<TTypeRec*>(arr->VType->Ext));
        if (!et) return false;
        // Or a field of the element, a record of the type the operand was compiled for.
        if (o.field >= 0 && et != o.record) return false;
        const uint16_t ek = o.field >= 0 ? o.fieldKind : et->Kind;
        Value index{};
        if (!BuildExpression(prog, *form.subs[o.sub], locals, variables, index) || index.type != 'I') return false;
        if (ek == CSV_SInt32)
          v = Value{node(kElemI, index.node, -1), 'I'};
        else if (ek == CSV_Extended)
          v = Value{node(kElemX, index.node, -1), 'X'};
        else if (ek == CSV_Bool && !o.negated)
          v = Value{node(kElemB, index.node, -1), 'B'};
        else if (DoubleKind(ek))
          v = Value{node(kElemD, index.node, -1), 'D'};
        else if (ek == CSV_String && !o.negated && !o.notted)
          v = Value{node(kElemS, index.node, -1), 'S'};
        else if (ek == CSV_Char && o.field >= 0 && !o.negated && !o.notted)
          v = Value{node(kElemC, index.node, -1), 'K'};  // only compared with StrGet's character
        else
          return false;
        prog->nodes[static_cast<size_t>(v.node)].i = ek;
        prog->nodes[static_cast<size_t>(v.node)].field = o.field;
        prog->nodes[static_cast<size_t>(v.node)].record = o.record;
        prog->nodes[static_cast<size_t>(v.node)].local = o.kind == 8;
        prog->nodes[static_cast<size_t>(v.node)].slot = o.slot;
        prog->elements = true;
        ++prog->nesting;
      } else if (o.kind == 7) {
        // A string literal, a STRING value as calc makes it.
        v = Value{node(kConstS, -1, -1), 'S'};
        prog->nodes[static_cast<size_t>(v.node)].text = std::make_shared<const std::string>(o.text);
      } else if (o.kind == 10 || o.kind == 11) {
        // A field of a record variable, of a number, BOOLEAN or STRING kind.
        TIfVariant* lv = RecordField(GetVarLink(SlotValue(o.kind == 10 ? locals : variables, o.slot)), &o.via,
                                     o.record, o.field);
        if (lv && lv->VType && lv->VType->Kind == CSV_Char && !o.negated && !o.notted)
          v = Value{node(kLoadC, -1, -1), 'K'};  // a CHAR field: only compared with StrGet's character
        else if (!loadOf(lv, true, v))
          return false;
        TNumNode& made = prog->nodes[static_cast<size_t>(v.node)];
        made.i = lv->VType->Kind;
        made.local = o.kind == 10;
        made.slot = o.slot;
        made.field = o.field;
        made.record = o.record;
        if (o.via.n) made.via = std::make_shared<const TRecordPath>(o.via);
      } else if (o.kind != 2 && o.kind != 3) {
        return false;
      } else if (TIfVariant* cv = GetVarLink(SlotValue(o.kind == 2 ? locals : variables, o.slot));
                 cv && cv->VType && cv->VType->Kind == CSV_Char) {
        // A CHAR variable ('K'): only compared with StrGet's character below; anything else of
        // it is left to the tokens.
        if (o.negated || o.notted) return false;
        v = Value{node(kLoadC, -1, -1), 'K'};
        prog->nodes[static_cast<size_t>(v.node)].i = CSV_Char;
        prog->nodes[static_cast<size_t>(v.node)].local = o.kind == 2;
        prog->nodes[static_cast<size_t>(v.node)].slot = o.slot;
      } else {
        TIfVariant* lv = GetVarLink(SlotValue(o.kind == 2 ? locals : variables, o.slot));
        if (!loadOf(lv, true, v)) return false;
        prog->nodes[static_cast<size_t>(v.node)].i = lv->VType->Kind;
        prog->nodes[static_cast<size_t>(v.node)].local = o.kind == 2;
        prog->nodes[static_cast<size_t>(v.node)].slot = o.slot;
      }
      if (o.negated) {
        if (v.type == 'S' || v.type == 'B' || v.type == 'C' || v.type == 'H') return false;
        v.node = node(v.type == 'I' ? kNegI : kNegX, v.node, -1);
      }
      if (o.notted) {
        // Not on a literal is left to the tokens (calc types a literal by its holder).
        if (v.type == 'B')
          v.node = node(kNotB, v.node, -1);
        else if (v.type == 'I' && o.kind != 0)
          v.node = node(kNotI, v.node, -1);
        else
          return false;
      }
      stack.push_back(v);
      continue;
    }
    if (stack.size() < 2) return false;
    const auto op = static_cast<TPerformType>(form.ops[static_cast<size_t>(-1 - step)]);
    Value r = stack.back();
    stack.pop_back();
    Value l = stack.back();
    if ((l.type == 'H' && r.type == 'K') || (l.type == 'K' && r.type == 'H')) {
      // StrGet's character compared with a CHAR variable: two CHARs, their bytes ordered
      // unsigned. The variable is read after the call; no script function runs before the
      // comparison that could change it between the tokens' read and ours.
      if (!IsComparison(op) || !prog->sites.empty()) return false;
      const bool callLeft = l.type == 'H';
      const int16_t made = node(kCmpC, callLeft ? l.node : r.node, callLeft ? r.node : l.node);
      prog->nodes[static_cast<size_t>(made)].cmp = op;
      prog->nodes[static_cast<size_t>(made)].i = callLeft ? 0 : 1;
      stack.back() = Value{made, 'B'};
      continue;
    }
    if ((l.type == 'K' || r.type == 'K') && IsComparison(op)) {
      const int16_t made = CharComparisonNode(*prog, l, r, op);
      if (made < 0) return false;
      stack.back() = Value{made, 'B'};
      continue;
    }
    // A CHAR variable in any other operation is left to the tokens.
    if (l.type == 'K' || r.type == 'K') return false;
    if (l.type == 'H' || r.type == 'H') {
      // StrGet's character compared with a string literal, as Comparison compares a CHAR on the
      // left (with a text of one byte only: the tokens fail at any other) or a text on the left.
      const bool charLeft = l.type == 'H';
      const Value& other = charLeft ? r : l;
      const TNumNode& lit = prog->nodes[static_cast<size_t>(other.node)];
      if (other.type != 'S' || lit.code != kConstS || !lit.text || (charLeft && lit.text->size() != 1)) return false;
      if (!IsComparison(op)) return false;
      const int16_t made = node(kCmpC, charLeft ? l.node : r.node, other.node);
      prog->nodes[static_cast<size_t>(made)].cmp = op;
      prog->nodes[static_cast<size_t>(made)].i = charLeft ? 0 : 1;
      stack.back() = Value{made, 'B'};
      continue;
    }
    if (op == PtAnd || op == ptOr) {
      // BOOLEAN operands only (on integers they are bit operations): both worked out, as calc
      // works out both before it applies the operator.
      if (l.type != 'B' || r.type != 'B') return false;
      stack.back() = Value{node(op == PtAnd ? kAndB : kOrB, l.node, r.node), 'B'};
      continue;
    }
    if (l.type == 'B' || r.type == 'B') return false;
    if (op == PtPlus && (l.type == 'S' || l.type == 'C') && (r.type == 'S' || r.type == 'C')) {
      // Texts put together as calc adds them up, a character as a text of one.
      const int16_t made = ConcatNode(*prog, l.node, r.node);
      if (made < 0) return false;
      stack.back() = Value{made, 'S'};
      continue;
    }
    if (l.type == 'C' || r.type == 'C') return false;
    if (l.type == 'S' || r.type == 'S') {
      // Two STRING values compared byte by byte; nothing else of strings here.
      if (l.type != 'S' || r.type != 'S') return false;
      // A variable's text is read where it lies as they are compared: not beside a script
      // function's call among direct calls' arguments, which could change it after the tokens
      // read it.
      const TNumCode lc = prog->nodes[static_cast<size_t>(l.node)].code;
      if ((lc == kLoadS || lc == kElemS) &&
          std::any_of(prog->nodes.begin(), prog->nodes.end(), [](const TNumNode& x) { return x.code == kCallSS; }))
        return false;
      // A script function's text is read where its frame holds it: not beside another call on
      // the right, which could be the same function's.
      if (lc == kCallSS && std::any_of(prog->nodes.begin() + l.node + 1, prog->nodes.end(),
                                       [](const TNumNode& x) { return x.code == kCallSS; }))
        return false;
      if (!IsComparison(op)) return false;
      stack.back() = Value{node(kCmpS, l.node, r.node), 'B'};
      prog->nodes[static_cast<size_t>(stack.back().node)].cmp = op;
      continue;
    }
    const bool ints = l.type == 'I' && r.type == 'I';
    // A REAL or DOUBLE left operand keeps its kind: the value is rounded to it.
    const bool roundD = l.type == 'D';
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
          if (roundD) out = Value{node(kRoundD, out.node, -1), 'D'};
        }
        break;
      }
      case ptDiv:
        toReal(l);
        toReal(r);
        out = Value{node(kDivX, l.node, r.node), 'X'};
        if (roundD) out = Value{node(kRoundD, out.node, -1), 'D'};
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
  if (stack.size() != 1 || (stack[0].type == 'K' && !charValue)) return false;
  result = stack[0];
  return true;
}

// The typed operations of `form` for the kinds its variables have now; nil when a kind or
// an operation is not one EvalNumeric takes.
// With `targetKind`, the value is for a target of that kind instead of the form's own.
std::shared_ptr<TNumProgram> BuildNumeric(const TNumericAssignment& form, TIfList* locals, TIfList* variables,
                                          uint16_t targetKind = 0) {
  auto prog = std::make_shared<TNumProgram>();
  uint16_t tk = targetKind;
  if (form.targetIndex) {
    // An element as the target: the kind its array's type declares, the index first.
    TIfVariant* arr = GetVarLink(SlotValue(form.targetLocal ? locals : variables, form.targetSlot));
    if (tk || !arr || !arr->VType || arr->VType->Kind != CSV_Array) return nullptr;
    const TTypeRec* et = GetTypeLink(static_cast<TTypeRec*>(arr->VType->Ext));
    if (!et) return nullptr;
    tk = et->Kind;
    if (form.targetField >= 0) {
      // A field of the element, a record of the type the target was compiled for.
      if (et != form.targetRecord) return nullptr;
      tk = form.targetFieldKind;
      prog->targetField = form.targetField;
      prog->targetRecord = form.targetRecord;
    }
    TNumValue index{};
    if (!BuildExpression(prog.get(), *form.targetIndex, locals, variables, index) || index.type != 'I') return nullptr;
    prog->targetIndex = index.node;
    prog->elements = true;
    ++prog->nesting;
  }
  if (form.targetField >= 0 && !form.targetIndex) {
    // A record variable's field as the target: the kind it has.
    if (tk) return nullptr;
    TIfVariant* field = RecordField(GetVarLink(SlotValue(form.targetLocal ? locals : variables, form.targetSlot)),
                                    &form.targetVia, form.targetRecord, form.targetField);
    if (!field || !field->VType) return nullptr;
    tk = field->VType->Kind;
    prog->targetField = form.targetField;
    prog->targetRecord = form.targetRecord;
    prog->targetVia = form.targetVia;
  }
  if (!tk) {
    TIfVariant* target = GetVarLink(SlotValue(form.targetLocal ? locals : variables, form.targetSlot));
    if (!target || !target->VType) return nullptr;
    tk = target->VType->Kind;
  }
  TNumValue result{};
  if (!BuildExpression(prog.get(), form, locals, variables, result, DoubleKind(tk) ? 'D' : 'X')) return nullptr;
  // Elements only where nothing called could resize an array under the operations: no script
  // routine, library calls only of those that change nothing but their result (StrGet too, whose
  // index outside the text fails the run as an element's does).
  if (prog->elements && (!prog->sites.empty() || !std::all_of(prog->calls.begin(), prog->calls.end(), [](const TCallPlan& k) {
                           return DirectFunctionCannotFail(k.fn) || DirectIsStrGet(k.fn);
                         })))
    return nullptr;
  const auto node = [&](TNumCode code, int16_t a, int16_t b) { return AddNode(*prog, code, a, b); };
  auto toReal = [&](TNumValue& v) {
    if (v.type == 'I') v = TNumValue{node(kIToX, v.node, -1), 'X'};
  };
  if (result.type == 'S' || result.type == 'C' || result.type == 'H') return nullptr;
  // A BYTE target takes a LONGINT value cut to its low byte, as EvalNumeric stores it; a
  // REAL or DOUBLE one any number, rounded as it is stored.
  if ((tk == CSV_Extended || DoubleKind(tk)) && result.type != 'B')
    toReal(result);
  else if (!((tk == CSV_SInt32 || tk == CSV_UByte) && result.type == 'I') && !(tk == CSV_Bool && result.type == 'B'))
    return nullptr;
  prog->root = result.node;
  prog->targetKind = tk;
  prog->targetLocal = form.targetLocal;
  prog->targetSlot = form.targetSlot;
  return prog;
}

// A CHAR variable given a string literal of one character, StrGet's character, another CHAR
// variable's or field's, Chr's, or a STRING variable's or direct call's text, for whole passes
// only: the character's byte as LONGINT operations (kConstI, kOrdC, kOrdK, Chr's argument,
// kTextByte), stored as into a BYTE. A literal of another length (Assign fails at it) and
// anything else are nil.
std::shared_ptr<TNumProgram> BuildCharAssignment(const TNumericAssignment& form, TIfList* locals,
                                                 TIfList* variables) {
  if (form.targetIndex || form.targetField >= 0) return nullptr;
  TIfVariant* target = GetVarLink(SlotValue(form.targetLocal ? locals : variables, form.targetSlot));
  if (!target || !target->VType || target->VType->Kind != CSV_Char) return nullptr;
  auto prog = std::make_shared<TNumProgram>();
  TNumValue v{};
  if (!BuildExpression(prog.get(), form, locals, variables, v, 'X', true)) return nullptr;
  const TNumNode& n = prog->nodes[static_cast<size_t>(v.node)];
  int16_t root = -1;
  if (v.type == 'H') {
    root = AddNode(*prog, kOrdC, v.node, -1);
  } else if (v.type == 'K' && n.code == kLoadC) {
    root = AddNode(*prog, kOrdK, v.node, -1);
  } else if (v.type == 'C' && n.code == kCallStr && n.slot < prog->calls.size() &&
             DirectIsChr(prog->calls[n.slot].fn) && prog->calls[n.slot].args.size() == 1 &&
             prog->calls[n.slot].args[0].kind == 2) {
    // Chr of LONGINT operations: their value, whose low byte the BYTE target keeps as Chr keeps
    // it. The call is not made (it cannot fail; its plan stays unused), worked out in place as a
    // call is (the tokens' call leaves the error record clear, its levels counted already).
    root = prog->calls[n.slot].args[0].node;
    prog->realCalls = true;
  } else if (v.type == 'S' && (n.code == kLoadS || n.code == kCallStr)) {
    // A STRING variable's text or a direct call's: its length known only as the pass runs.
    root = AddNode(*prog, kTextByte, v.node, -1);
  } else if (v.type == 'S' && n.code == kConstS && n.text && n.text->size() == 1) {
    const auto byte = static_cast<unsigned char>((*n.text)[0]);
    root = AddNode(*prog, kConstI, -1, -1);
    prog->nodes[static_cast<size_t>(root)].i = byte;
  } else {
    return nullptr;
  }
  prog->root = root;
  prog->targetKind = CSV_UByte;
  prog->charTarget = true;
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
  bool byte[kMaxRegisters] = {};     // such an argument's parameter is a BYTE
  bool real[kMaxRegisters] = {};     // the argument's operations are EXTENDED ones
  // A STRING element's or field's argument (node[] its kElemS or kLoadS): the value given where
  // it lies, or this empty value where it cannot be read (the run has then failed and the
  // result is not used).
  TIfVariant* spare[kMaxRegisters] = {};
  TValue res;
  std::vector<TValue> kept;
};

// A listed if statement's condition's direct calls, resolved with its program.
struct TListedCalls {
  std::vector<TResolvedCall> calls;
};

// A LONGINT argument's value stored into its parameter's value as an assignment stores it.
[[gnu::always_inline]] inline void SetArgument(TResolvedCall& k, size_t j, int32_t v) {
  if (k.real[j])
    k.argv[j]->V.textended = static_cast<long double>(v);
  else if (k.byte[j])
    k.argv[j]->V.tu8 = static_cast<uint8_t>(static_cast<uint32_t>(v));
  else
    k.argv[j]->V.ts32 = v;
}

struct TResolvedScriptCall;

struct TNumRun {
  // Made member by member: a run is made at every entry of a loop's passes (one inside another
  // loop enters them again and again), and an aggregate's padding cleared first costs a string
  // instruction there.
  TNumRun(const TNumNode* n, TIfList* l, TIfList* v, bool f = false, TResolvedCall* k = nullptr,
          TIfPasScript* e = nullptr, TResolvedScriptCall* const* s = nullptr, bool o = false)
      : nodes(n), locals(l), variables(v), fail(f), calls(k), engine(e), scripts(s), ordered(o) {}
  const TNumNode* nodes;
  TIfList* locals;
  TIfList* variables;
  bool fail = false;
  TResolvedCall* calls = nullptr;
  TIfPasScript* engine = nullptr;
  TResolvedScriptCall* const* scripts = nullptr;
  // Script calls among the nodes may change what their neighbours read: every node then runs
  // strictly in the order of the text.
  bool ordered = false;
};

// A resolved script function's call made and its LONGINT or EXTENDED value (defined with the
// calls below); ScriptCallText: the value holding its text.
int32_t ScriptCallValue(TResolvedScriptCall& call, TNumRun& c);
long double ScriptCallValueX(TResolvedScriptCall& call, TNumRun& c);
int32_t ScriptCallValueB(TResolvedScriptCall& call, TNumRun& c);
TIfVariant* ScriptCallText(TResolvedScriptCall& call, TNumRun& c);

template <bool D>
[[gnu::always_inline]] inline TIfVariant* LoadOf(const TNumNode& n, TNumRun& c, uint16_t kind) {
  if constexpr (D) return n.direct;
  TIfVariant* lv = GetVarLink(SlotValue(n.local ? c.locals : c.variables, n.slot));
  if (n.field >= 0) [[unlikely]]
    lv = RecordField(lv, n.via.get(), n.record, n.field);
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
int32_t PureCallValue(const TNumNode& n, TNumRun& c);
bool TextCallRun(const TPureSite& s, TNumRun& c, int32_t& outInt, std::string& outText);
template <bool D>
const std::string* EvalS(int16_t at, TNumRun& c);
template <bool D>
void AppendText(int16_t at, TNumRun& c, std::string& out);

// Texts put together with a function of texts' text among their parts (kCatS with `i` set),
// measured once made: past the string limit the run fails, and the pass stops before the
// statement, whose tokens raise the error where calc raises it (a text only grows as its parts
// are added, so the whole crosses the limit exactly where some step of the tokens' does).
[[gnu::noinline]] inline void MeasureMade(const std::string& made, TNumRun& c) {
  if (!c.engine || made.size() > static_cast<size_t>(std::max(c.engine->MaxStringLength, 0))) c.fail = true;
}

// The element `index` of the array variable in `local`/`slot`, of kind `kind`; nil, with the
// run failed, where the tokens would raise an error or read something else. The elements are
// looked up after the index is worked out and nothing runs between that and their use.
inline TIfVariant* ElementAt(TNumRun& c, bool local, uint32_t slot, int32_t index, uint16_t kind) {
  TIfVariant* arr = GetVarLink(SlotValue(local ? c.locals : c.variables, slot));
  TIfList* els = arr && arr->VType && arr->VType->Kind == CSV_Array ? arr->Elements() : nullptr;
  if (c.fail || !els || index < 0 || static_cast<uint32_t>(index) >= els->Count()) {
    c.fail = true;
    return nullptr;
  }
  TIfVariant* lv = GetVarLink(static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(index))));
  if (!lv || !lv->VType || lv->VType->Kind != kind) {
    c.fail = true;
    return nullptr;
  }
  return lv;
}

template <bool D>
[[gnu::always_inline]] inline int32_t OperandI(int16_t at, TNumRun& c);

template <bool D>
inline TIfVariant* ElementOf(const TNumNode& n, TNumRun& c) {
  const int32_t index = OperandI<D>(n.a, c);
  if (n.field >= 0) [[unlikely]] {
    // A field of the element, a record or an object.
    TIfVariant* lv = n.record->Kind == CSV_Class
                         ? ObjectField(ElementAt(c, n.local, n.slot, index, CSV_Class), n.record, n.field)
                         : RecordField(ElementAt(c, n.local, n.slot, index, CSV_Record), n.record, n.field);
    if (!lv || !lv->VType || lv->VType->Kind != static_cast<uint16_t>(n.i)) {
      c.fail = true;
      return nullptr;
    }
    return lv;
  }
  return ElementAt(c, n.local, n.slot, index, static_cast<uint16_t>(n.i));
}

// The arguments of a resolved direct call worked out into their parameters' values.
template <bool D>
[[gnu::always_inline]] inline void SetArguments(TResolvedCall& k, TNumRun& c) {
  for (size_t j = 0; j < k.n; ++j) {
    if (k.node[j] < 0) continue;
    if (k.spare[j]) [[unlikely]] {
      const TNumNode& sn = c.nodes[k.node[j]];
      if (sn.code == kCatS) {
        // Texts put together into the argument's own value.
        std::string& out = k.spare[j]->Str;
        out.clear();
        AppendText<D>(sn.a, c, out);
        AppendText<D>(sn.b, c, out);
        if (sn.i != 0) [[unlikely]]
          MeasureMade(out, c);
        k.argv[j] = k.spare[j];
        continue;
      }
      if (sn.code == kCallStr) {
        // Another direct call's text: its result value.
        const std::string* t = EvalS<D>(k.node[j], c);
        k.argv[j] = t ? c.calls[sn.slot].res.get() : k.spare[j];
        continue;
      }
      if (sn.code == kPureS) {
        // A function of texts' text (made by the node, as EvalS makes it), moved into the
        // argument's own value.
        const std::string* t = EvalS<D>(k.node[j], c);
        if (t) k.spare[j]->Str.swap(sn.made);
        k.argv[j] = k.spare[j];
        continue;
      }
      if (sn.code == kCallSS) {
        // Only passes resolve script calls; anywhere else the run fails.
        if (D && c.scripts) {
          k.argv[j] = ScriptCallText(*c.scripts[sn.slot], c);
        } else {
          c.fail = true;
          k.argv[j] = k.spare[j];
        }
        continue;
      }
      // An element, or a record's STRING field, found where it lies now.
      TIfVariant* e = sn.code == kLoadS ? LoadOf<D>(sn, c, CSV_String) : ElementOf<D>(sn, c);
      k.argv[j] = e ? e : k.spare[j];
      continue;
    }
    if (k.real[j])
      k.argv[j]->V.textended = EvalX<D>(k.node[j], c);
    else
      SetArgument(k, j, EvalI<D>(k.node[j], c));
  }
}

// The direct call of node `n` (kCallI, kCallX) made into a fresh result value, as the call's
// own slot is; nil with the run failed outside passes given resolved calls (a listed if's
// condition). A function that may stop (StrToInt of a text that is no integer) fails the run:
// the pass stops before the statement, whose tokens raise the error.
template <bool D>
const TIfVariant* DirectCallResult(const TNumNode& n, TNumRun& c) {
  if (!D && !c.calls) {
    c.fail = true;
    return nullptr;
  }
  TResolvedCall& k = c.calls[n.slot];
  SetArguments<D>(k, c);
  TIfVariant* r = k.res.get();
  std::memset(&r->V, 0, sizeof r->V);
  if (k.fn(*c.engine, k.argv, r) != 0) [[unlikely]]
    c.fail = true;
  return r;
}

// A value read straight from a literal or a variable: evaluated in place, without a call
// that would make an EXTENDED on the other side of an operator go through memory.
[[gnu::always_inline]] inline bool LeafX(const TNumNode& n, const TNumRun& c) {
  if (n.code == kLoadX || n.code == kConstX || n.code == kLoadD) return true;
  return n.code == kIToX && (c.nodes[n.a].code == kLoadI || c.nodes[n.a].code == kConstI);
}

template <bool D>
[[gnu::always_inline]] inline long double ReadLeafX(const TNumNode& n, TNumRun& c) {
  if (n.code == kConstX) return n.x;
  if (n.code == kLoadX) {
    TIfVariant* lv = LoadOf<D>(n, c, CSV_Extended);
    return lv ? lv->V.textended : 0;
  }
  if (n.code == kLoadD) {
    TIfVariant* lv = LoadOf<D>(n, c, static_cast<uint16_t>(n.i));
    return lv ? static_cast<long double>(lv->V.tdouble) : 0;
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
    case kLoadD:
      return ReadLeafX<D>(n, c);
    case kRoundD:
      return static_cast<long double>(static_cast<double>(EvalX<D>(n.a, c)));
    case kIToX:
      return static_cast<long double>(EvalI<D>(n.a, c));
    case kNegX:
      return -EvalX<D>(n.a, c);
    case kFnX: {
      const long double a = EvalX<D>(n.a, c);
      return n.i == 0 ? RealSqrt(a) : RealAbs(a);
    }
    case kElemX: {
      TIfVariant* lv = ElementOf<D>(n, c);
      return lv ? lv->V.textended : 0;
    }
    case kElemD: {
      TIfVariant* lv = ElementOf<D>(n, c);
      return lv ? static_cast<long double>(lv->V.tdouble) : 0;
    }
    case kCallSX:
      if constexpr (D) return ScriptCallValueX(*c.scripts[n.slot], c);
      c.fail = true;
      return 0;
    case kCallX: {
      const TIfVariant* r = DirectCallResult<D>(n, c);
      return r ? r->V.textended : 0;
    }
    case kAddX:
    case kSubX:
    case kMulX:
    case kDivX: {
      const TNumNode& l = c.nodes[n.a];
      const TNumNode& r = c.nodes[n.b];
      if (c.ordered && !LeafX(r, c)) {
        const long double lv = EvalX<D>(n.a, c);
        return ApplyX(n.code, lv, EvalX<D>(n.b, c), c);
      }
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

// kCmpK worked out as Comparison works it out: the character's byte against another's, or
// against a text of one byte (another length failing the run, where Comparison raises its error)
// with the character on the left; a text on the left ordered against the character's text of
// one as CompareTexts orders them.
template <bool D>
int32_t CharComparison(const TNumNode& n, TNumRun& c) {
  const TIfVariant* cv = LoadOf<D>(c.nodes[n.a], c, CSV_Char);
  if (!cv) return 0;
  const char ch = cv->V.tchar;
  const TNumNode& o = c.nodes[n.b];
  const auto u = static_cast<unsigned char>(ch);
  if (o.code == kLoadC) {
    const TIfVariant* ov = LoadOf<D>(o, c, CSV_Char);
    if (!ov) return 0;
    const auto w = static_cast<unsigned char>(ov->V.tchar);
    return ComparisonHolds(u == w ? 0 : u < w ? -1 : 1, n.cmp) ? 1 : 0;
  }
  const std::string* t = o.code == kConstS ? o.text.get() : nullptr;
  if (o.code == kLoadS) {
    const TIfVariant* sv = LoadOf<D>(o, c, CSV_String);
    if (!sv) return 0;
    t = &sv->Str;
  }
  if (!t) {
    c.fail = true;
    return 0;
  }
  if (n.i == 0) {
    if (t->size() != 1) {
      c.fail = true;
      return 0;
    }
    const auto w = static_cast<unsigned char>((*t)[0]);
    return ComparisonHolds(u == w ? 0 : u < w ? -1 : 1, n.cmp) ? 1 : 0;
  }
  return ComparisonHolds(CompareTexts(*t, std::string_view(&ch, 1)), n.cmp) ? 1 : 0;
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
    case kLoadB: {
      TIfVariant* lv = LoadOf<D>(n, c, CSV_Bool);
      return lv ? lv->V.tbool : 0;
    }
    case kElemI: {
      TIfVariant* lv = ElementOf<D>(n, c);
      return lv ? lv->V.ts32 : 0;
    }
    case kElemB: {
      TIfVariant* lv = ElementOf<D>(n, c);
      return lv ? lv->V.tbool : 0;
    }
    case kNegI:
      return static_cast<int32_t>(0u - static_cast<uint32_t>(OperandI<D>(n.a, c)));
    case kNotB:
      return EvalI<D>(n.a, c) ^ 1;
    case kNotI:
      return static_cast<int32_t>(~static_cast<uint32_t>(EvalI<D>(n.a, c)));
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
      // A literal or variable operand read in place, in the same order.
      const TNumNode& ln = c.nodes[n.a];
      const long double l = LeafX(ln, c) ? ReadLeafX<D>(ln, c) : EvalX<D>(n.a, c);
      const TNumNode& rn = c.nodes[n.b];
      const long double r = LeafX(rn, c) ? ReadLeafX<D>(rn, c) : EvalX<D>(n.b, c);
      return ComparisonHolds(ThreeWay(l, r), n.cmp) ? 1 : 0;
    }
    case kCallI: {
      const TIfVariant* r = DirectCallResult<D>(n, c);
      return r ? r->V.ts32 : 0;
    }
    case kCallS:
      if constexpr (D) return ScriptCallValue(*c.scripts[n.slot], c);
      c.fail = true;
      return 0;
    case kCallSB:
      if constexpr (D) return ScriptCallValueB(*c.scripts[n.slot], c);
      c.fail = true;
      return 0;
    case kPureS:
      if constexpr (D) return PureCallValue(n, c);
      c.fail = true;
      return 0;
    case kAndB:
    case kOrB: {
      const int32_t l = EvalI<D>(n.a, c);
      const int32_t r = EvalI<D>(n.b, c);
      return n.code == kAndB ? (l && r ? 1 : 0) : (l || r ? 1 : 0);
    }
    case kCmpS: {
      const std::string* l = EvalS<D>(n.a, c);
      const std::string* r = EvalS<D>(n.b, c);
      if (!l || !r) {
        c.fail = true;
        return 0;
      }
      return ComparisonHolds(CompareTexts(*l, *r), n.cmp) ? 1 : 0;
    }
    case kCmpC: {
      const TIfVariant* r = DirectCallResult<D>(c.nodes[n.a], c);
      if (!r || c.fail) return 0;
      const char ch = r->V.tchar;
      if (c.nodes[n.b].code == kLoadC || c.nodes[n.b].code == kElemC) {
        const TIfVariant* cv = c.nodes[n.b].code == kLoadC ? LoadOf<D>(c.nodes[n.b], c, CSV_Char)
                                                            : ElementOf<D>(c.nodes[n.b], c);
        if (!cv || c.fail) return 0;
        const auto u = static_cast<unsigned char>(ch), w = static_cast<unsigned char>(cv->V.tchar);
        const int order = u == w ? 0 : u < w ? -1 : 1;
        return ComparisonHolds(n.i == 0 ? order : -order, n.cmp) ? 1 : 0;
      }
      const std::string_view one(&ch, 1);
      const std::string& lit = *c.nodes[n.b].text;
      return ComparisonHolds(n.i == 0 ? CompareTexts(one, lit) : CompareTexts(lit, one), n.cmp) ? 1 : 0;
    }
    case kOrdC: {
      const TIfVariant* r = DirectCallResult<D>(c.nodes[n.a], c);
      return r && !c.fail ? static_cast<uint8_t>(r->V.tchar) : 0;
    }
    case kOrdK: {
      const TIfVariant* v = LoadOf<D>(c.nodes[n.a], c, CSV_Char);
      return v ? static_cast<uint8_t>(v->V.tchar) : 0;
    }
    case kCmpK:
      return CharComparison<D>(n, c);
    case kTextByte: {
      const std::string* t = EvalS<D>(n.a, c);
      if (!t || c.fail || t->size() != 1) {
        c.fail = true;
        return 0;
      }
      return static_cast<uint8_t>((*t)[0]);
    }
    default:
      c.fail = true;
      return 0;
  }
}

// A STRING operand's text, where it lies: the variable's, the literal's, the call's result.
template <bool D>
const std::string* EvalS(int16_t at, TNumRun& c) {
  const TNumNode& n = c.nodes[at];
  switch (n.code) {
    case kConstS:
      return n.text.get();
    case kLoadS: {
      TIfVariant* lv = LoadOf<D>(n, c, CSV_String);
      return lv ? &lv->Str : nullptr;
    }
    case kElemS: {
      TIfVariant* lv = ElementOf<D>(n, c);
      return lv ? &lv->Str : nullptr;
    }
    case kCallStr:
      if (D || c.calls) {
        TResolvedCall& k = c.calls[n.slot];
        SetArguments<D>(k, c);
        TIfVariant* r = k.res.get();
        r->Str.clear();
        k.fn(*c.engine, k.argv, r);
        return &r->Str;
      }
      c.fail = true;
      return nullptr;
    case kCallSS:
      // Only passes resolve script calls.
      if (D && c.scripts) return &ScriptCallText(*c.scripts[n.slot], c)->Str;
      c.fail = true;
      return nullptr;
    case kPureS:
      // A function of texts' text, compared (made where the node keeps it).
      if constexpr (D) {
        int32_t none = 0;
        if (n.pure && n.pure->text && TextCallRun(*n.pure, c, none, n.made)) return &n.made;
      }
      c.fail = true;
      return nullptr;
    case kCatS:
      // Only passes, which bound what the parts give by the string limit.
      if (D) {
        std::string& out = n.made;
        out.clear();
        AppendText<D>(n.a, c, out);
        AppendText<D>(n.b, c, out);
        if (n.i != 0) [[unlikely]]
          MeasureMade(out, c);
        return c.fail ? nullptr : &out;
      }
      c.fail = true;
      return nullptr;
    default:
      c.fail = true;
      return nullptr;
  }
}

// A kPureS node's call: its arguments worked out (in the order of the text; nothing in them has
// an effect), the function run at the statement's level. The run fails where it does, and the
// pass then stops before the statement: the general path makes the call again from its start.
[[gnu::noinline]] int32_t PureCallValue(const TNumNode& n, TNumRun& c) {
  const TPureSite& s = *n.pure;
  if (s.text) {
    int32_t v = 0;
    std::string none;
    TextCallRun(s, c, v, none);
    return v;
  }
  int32_t args[15];
  for (uint8_t k = 0; k < s.n; ++k) args[k] = EvalI<true>(s.args[k], c);
  if (c.fail) return 0;
  bool fail = false;
  const int32_t v = c.engine->RunPureInPass(s.fn, args, c.engine->Depth + s.level, fail);
  if (fail) c.fail = true;
  return v;
}

// The letter a pass's call of a function of texts gives argument `arg`, given as `given`
// (TTextCallForm::kinds): a const parameter's (a small letter) in capitals where its variable in
// `lcl` or `vars` is of the very type the tokens bind it to, else 0; any other as given.
char PassTextArgumentLetter(const TTextCallForm::Arg& arg, char given, TIfList* lcl, TIfList* vars) {
  if (given != 'i' && given != 's' && given != 'c') return given;
  TIfList* list = arg.local ? lcl : vars;
  const TIfVariant* v = list && arg.exact ? GetVarLink(VM_Get(list, arg.slot)) : nullptr;
  if (!v || v->VType != arg.exact) return 0;
  return static_cast<char>(given - 'a' + 'A');
}

// Whether some argument of `form` is a const parameter's (its letter small).
bool ConstTextArguments(const TTextCallForm& form) {
  return std::any_of(form.kinds.begin(), form.kinds.end(), [](char k) { return k == 'i' || k == 's' || k == 'c'; });
}

// A function of texts called as a kPureS node's site says (TPureSite::text): its arguments
// worked out (nothing in them has an effect) into the call's parameters, the function run at
// the statement's level by RunTextInPass. False, the run failed, where it gives the call up:
// the pass then stops before the statement, whose call the general path makes from its start.
bool TextCallRun(const TPureSite& s, TNumRun& c, int32_t& outInt, std::string& outText) {
  int32_t ints[15];
  std::string_view texts[15];
  char digits[15][16];
  for (uint8_t k = 0; k < s.n; ++k) {
    const int16_t at = s.args[k];
    switch (s.kinds[k]) {
      case 'I': ints[k] = EvalI<true>(at, c); break;
      case 'S': {
        const std::string* t = EvalS<true>(at, c);
        if (!t) {
          c.fail = true;
          return false;
        }
        texts[k] = *t;
        break;
      }
      case 'T': {
        // As IntToStr writes a LONGINT.
        const int32_t v = EvalI<true>(at, c);
        const auto made = std::to_chars(digits[k], digits[k] + sizeof digits[k], v);
        texts[k] = std::string_view(digits[k], static_cast<size_t>(made.ptr - digits[k]));
        break;
      }
      default: {
        const TNumNode& m = c.nodes[at];
        if (m.code == kConstI) {
          ints[k] = m.i;
        } else {
          const TIfVariant* v = LoadOf<true>(m, c, CSV_Char);
          ints[k] = v ? static_cast<unsigned char>(v->V.tchar) : 0;
        }
        break;
      }
    }
    if (c.fail) return false;
  }
  if (s.member) {
    // The object the variable holds now, checked by the call.
    const TIfVariant* object = GetVarLink(SlotValue(s.objectLocal ? c.locals : c.variables, s.objectSlot));
    if (!c.engine->RunTextMemberInPass(s.fn, object, ints, texts, c.engine->Depth + s.level, s.margin, outInt,
                                       outText)) {
      c.fail = true;
      return false;
    }
    return true;
  }
  if (!c.engine->RunTextInPass(s.fn, ints, texts, c.engine->Depth + s.level, s.margin, outInt, outText)) {
    c.fail = true;
    return false;
  }
  return true;
}

// Text `t` (or `size` bytes at `data`) added to `out`: a text of one byte pushed rather than
// copied (the library's copy costs more than that).
[[gnu::always_inline]] inline void AppendPart(std::string& out, const std::string& t) {
  if (t.size() == 1)
    out.push_back(t[0]);
  else
    out.append(t);
}
[[gnu::always_inline]] inline void AppendPart(std::string& out, const char* data, size_t size) {
  if (size == 1)
    out.push_back(data[0]);
  else
    out.append(data, size);
}

// The text of the part at `at` of a concatenation added to `out`, as calc adds it: the parts of
// another concatenation in their order, a character's call its character.
template <bool D>
void AppendText(int16_t at, TNumRun& c, std::string& out) {
  const TNumNode& n = c.nodes[at];
  if (n.code == kCatS) {
    AppendText<D>(n.a, c, out);
    AppendText<D>(n.b, c, out);
    return;
  }
  if (n.code == kCallStr && n.i == CSV_Char) {
    if (!D && !c.calls) {
      c.fail = true;
      return;
    }
    TResolvedCall& k = c.calls[n.slot];
    SetArguments<D>(k, c);
    TIfVariant* res = k.res.get();
    res->V.tchar = 0;
    k.fn(*c.engine, k.argv, res);
    out.push_back(res->V.tchar);
    return;
  }
  if (const std::string* t = EvalS<D>(at, c)) AppendPart(out, *t);
}

// Runs `p` and stores its value; false, with nothing changed, where EvalNumeric would not take
// the assignment (another kind met, a division by zero, the for variable as the target).
// `room`: the levels of nesting left before the tokens' limit, which elements and brackets must
// stay well within (the tokens enter levels for them).
inline bool RunNumeric(const TNumProgram& p, TIfList* locals, TIfList* variables, int32_t room) {
  if ((p.elements || p.nesting) && room <= 2 * static_cast<int32_t>(p.nesting) + 4) return false;
  TIfVariant* v = SlotValue(p.targetLocal ? locals : variables, p.targetSlot);
  if (!v || (v->Flags & 1)) return false;
  TIfVariant* target = GetVarLink(v);
  if (!target || (target->Flags & 1) || !target->VType) return false;
  if (p.targetField >= 0 && p.targetIndex < 0) {
    // A record variable's field, written where it lies.
    target = RecordField(target, &p.targetVia, p.targetRecord, p.targetField);
    if (!target || (target->Flags & 1) || !target->VType) return false;
  }
  TNumRun c{p.nodes.data(), locals, variables};
  if (p.targetIndex >= 0) {
    // The element written, its index first, as the tokens find the target before the value.
    if (target->VType->Kind != CSV_Array) return false;
    target = ElementAt(c, p.targetLocal, p.targetSlot, EvalI<false>(p.targetIndex, c),
                       p.targetField >= 0 ? FieldElementKind(p.targetRecord) : p.targetKind);
    if (target && p.targetField >= 0) target = ElementField(target, p.targetRecord, p.targetField);
    if (!target || (target->Flags & 1) || !target->VType) return false;
  }
  if (target->VType->Kind != p.targetKind) return false;
  if (p.targetKind == CSV_Extended) {
    const long double x = EvalX<false>(p.root, c);
    if (c.fail) return false;
    target->V.textended = x;
  } else if (DoubleKind(p.targetKind)) {
    const long double x = EvalX<false>(p.root, c);
    if (c.fail) return false;
    target->V.tdouble = static_cast<double>(x);
  } else {
    const int32_t i = EvalI<false>(p.root, c);
    if (c.fail) return false;
    StoreInt(target, p.targetKind, i);
  }
  return true;
}

bool ResolveCall(const TCallPlan& plan, TIfList* locals, TIfList* variables, TResolvedCall& out);

// The string variables the condition's calls read, looked up as they stand (the calls were
// resolved in another run); false where one is no longer a STRING.
bool RelinkListedCalls(const TNumProgram& p, TListedCalls& lc, TIfList* locals, TIfList* variables) {
  for (size_t k = 0; k < lc.calls.size(); ++k) {
    const TCallPlan& plan = p.calls[k];
    TResolvedCall& call = lc.calls[k];
    for (size_t j = 0; j < call.n; ++j) {
      const TCallPlan::Arg& a = plan.args[j];
      if (a.kind != 1) continue;
      TIfVariant* entry = SlotValue(a.local ? locals : variables, a.slot);
      TIfVariant* lv = GetVarLink(entry);
      if (!lv || !lv->VType || lv->VType->Kind != CSV_String) return false;
      if (a.byRef && VarArgumentRefusal(entry, a.type, false) != 0) return false;
      call.argv[j] = lv;
    }
  }
  return true;
}

}  // namespace

// The list at `start` of `kind` made or checked as RunCompiledBlock runs it: 1 ready in the
// store, -1 not compiled there. The parser is left at `start`.
int TIfPasScript::PrepareCompiledBlock(TIfList* withList, TIfList* locals, int kind, int32_t start) {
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
    st->waitRereads.assign(count, 0);
    st->generation = Parser.Generation();
    st->compiledOwner = nullptr;
  }
  if (st->running == 0 && !st->retired.empty()) st->retired.clear();
  const auto i = static_cast<size_t>(start);
  if (i >= count || st->never[i]) return -1;
  TBlock* b = st->at[i].get();
  if (b && b->kind != kind) return -1;
  if (b && b->stampValid && b->waiting.empty() && st->compiledOwner == compiled_.get()) {
    // The tables as the entries were checked against, or another frame of the same names, the
    // other tables as they stood: each entry holds as it held there.
    const int stands = StampStands(b->stamp, b->frameShape, Types, Variables, Procedures, locals);
    if (stands == 2) {
      b->stamp.locals = locals;
      b->stamp.localsVersion = locals->Version();
    }
    if (stands != 0) return 1;
  }
  const TTablesStamp now = StampOf(Types, Variables, Procedures, locals);
  const bool waitOver = b && !b->waiting.empty() && ListWaitOver(b->waiting);
  if (!b || !b->stampValid || !(b->stamp == now) || st->compiledOwner != compiled_.get() || waitOver) {
    bool holds = b && st->compiledOwner == compiled_.get();
    for (size_t k = 0; holds && b && k < b->entries.size(); ++k)
      holds = !b->entries[k].assignment || CompiledAssignmentHolds(b->entries[k].assignment, withList, locals);
    bool forWaiting = false;  // read again only for a statement that waited for an object
    if (holds && waitOver) {
      // A few times at most, then the list is kept as it is.
      if (st->waitRereads[i] >= kMaxWaitRereads) {
        b->waiting.clear();
      } else {
        holds = false;
        forWaiting = true;
      }
    }
    if (!holds) {
      if (forWaiting) {
        ++st->waitRereads[i];
      } else {
        if (st->tries[i] >= kMaxBlockTries) {
          st->never[i] = true;
          st->Retire(st->at[i]);
          return -1;
        }
        ++st->tries[i];
      }
      // Read the list as RunBlockLoop would read it from here.
      auto made = std::make_unique<TBlock>();
      made->kind = kind;
      int32_t p = start;
      while (true) {
        const TIfPasToken t = p < 0 ? CSTI_EOF : Parser.Tokens()[static_cast<size_t>(p)].Kind;
        bool returns = false, stop = true;
        // A compound statement kept in the list, run from the tokens as RunStatement runs it
        // (whole passes may take it): `fill` marks its kind, works out its parts and returns
        // where it ends; -1 leaves it to the token reading.
        const auto keep = [&](auto fill) {
          if (made->entries.size() >= kMaxEntries) return;
          TStmtEntry e;
          e.idx = p;
          e.end = fill(e);
          if (e.end < 0) return;
          made->entries.push_back(std::move(e));
          p = made->entries.back().end;
          stop = false;
        };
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
          case CSTII_Except:
          case CSTII_Finally:
            returns = kind == kProtected;
            break;
          case CSTII_Try:
            keep([&](TStmtEntry& e) {
              e.tryStatement = true;
              return TryStatementEnd(Parser.Tokens(), p, e);
            });
            break;
          case CSTII_if:
            keep([&](TStmtEntry& e) {
              const auto& tokens = Parser.Tokens();
              const int32_t end = IfStatementEnd(tokens, p, e.condIdx, e.thenIdx, e.elseIdx);
              if (end < 0) return end;
              e.ifStatement = true;
              e.skipThen = SkipBranchHooks(tokens, e.thenIdx);
              e.skipElse = e.elseIdx >= 0 ? SkipBranchHooks(tokens, e.elseIdx) : 0;
              e.thenSkipEnd = SkippedStatementEnd(tokens, e.thenIdx);
              e.elseSkipEnd = e.elseIdx >= 0 ? SkippedStatementEnd(tokens, e.elseIdx) : -1;
              return end;
            });
            break;
          case CSTII_case:
            keep([&](TStmtEntry& e) {
              e.caseStatement = true;
              return CaseStatementEnd(Parser.Tokens(), p, e);
            });
            break;
          case CSTII_while:
            // In a repeat loop's body, kept in the list, run as WhileStatement runs it
            // (RunListedWhile): the statements after it stay in the list. Elsewhere the list ends
            // at the loop, whose statement runs it in whole passes from its first turn: a short
            // loop (a search, a text reversed) would otherwise run its first turns one statement
            // at a time.
            if (kind != kRepeat) break;
            keep([&](TStmtEntry& e) {
              const int32_t end = WhileStatementEnd(Parser.Tokens(), p, e.condIdx, e.thenIdx);
              if (end < 0) return end;
              e.whileStatement = true;
              made->loops = true;
              return end;
            });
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
              if (!a && AssignmentWaitsForObject(p)) made->waiting.push_back(p);
              // A statement naming a member (an object statement, or one with an object
              // expression) stays in the list, run from the tokens as RunBlockLoop runs it.
              const int32_t end = ObjectPaths ? MemberStatementEnd(Parser.Tokens(), p) : -1;
              if (end < 0) break;
              TStmtEntry e;
              e.idx = p;
              e.end = end;
              // An assignment with an array element's object's function among its operands:
              // whole loop passes may take it (RunFusedObjectPasses); the list reads the tokens.
              if (std::shared_ptr<TMemberAssignment> m = CompileMemberAssignment(p, locals);
                  m && MemberAssignmentOfElement(*m) && MemberAssignmentEnd(*m) == end)
                e.member = std::move(m);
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
            if (TNumericAssignment form; CompiledAssignmentNumeric(a, form)) {
              e.numeric = BuildNumeric(form, locals, Variables);
              if (e.numeric && e.numeric->texts) e.numeric.reset();  // texts put together: passes only
            }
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
    b->frameShape = locals ? locals->Shape() : 0;
  }
  return 1;
}

int TIfPasScript::RunListedIf(const void* entry, TIfList* withList, TIfList* locals) {
  const TStmtEntry& e = *static_cast<const TStmtEntry*>(entry);
  if (e.condNever || e.thenSkipEnd < 0 || (e.elseIdx >= 0 && e.elseSkipEnd < 0) || e.skipThen < 0 || e.skipElse < 0 ||
      Error.ErrorCode != 0)
    return -1;
  {
    // The levels the skipping RunBegin enters and calc's checks of the native stack, far from
    // their limits.
    char here;
    if (Depth < 1 || Depth >= MaxDepth - 2 || !stackBase_ || (stackLimit_ && &here < stackLimit_ + 65536))
      return -1;
  }
  int stands = e.condProgram ? StampStands(e.condStamp, e.condFrameShape, Types, Variables, Procedures, locals) : 0;
  if (stands == 2 && CompiledFormStands(e.condIdx, e.condForm)) {
    // Another frame of the names the condition was checked against, its form still the one
    // the program was made from.
    e.condStamp.locals = locals;
    e.condStamp.localsVersion = locals->Version();
  } else if (stands == 2) {
    stands = 0;
  }
  if (stands == 0) {
    const TTablesStamp now = StampOf(Types, Variables, Procedures, locals);
    // The compiled condition, checked against the tables as they stand; its program made
    // again when the form is another one.
    const void* form = CompiledConditionAt(e.condIdx, locals);
    if (!form) return -1;
    if (form != e.condForm || !e.condProgram) {
      TNumericAssignment na;
      // Elements too: a read that fails (an index out of range, another kind of value) fails
      // the run below, which changed nothing, and IfStatement then reports it.
      const int got = CompiledCondition(e.condIdx, locals, na, CSTII_then, true);
      if (got < 0) e.condNever = true;
      if (got <= 0) return -1;
      e.condProgram = BuildNumeric(na, locals, Variables, CSV_Bool);
      e.condCalls.reset();
      if (!e.condProgram || !e.condProgram->sites.empty() || e.condProgram->texts) {
        e.condProgram.reset();
        e.condNever = true;
        return -1;
      }
      if (!e.condProgram->calls.empty()) {
        // Library functions that read only their arguments and cannot fail (Pos, Length,
        // Copy...): called as the passes call them.
        auto lc = std::make_shared<TListedCalls>();
        lc->calls.resize(e.condProgram->calls.size());
        for (size_t k = 0; k < lc->calls.size(); ++k)
          if (!ResolveCall(e.condProgram->calls[k], locals, Variables, lc->calls[k])) {
            e.condProgram.reset();
            e.condNever = true;
            return -1;
          }
        e.condCalls = std::move(lc);
      }
      e.condForm = form;
    }
    e.condStamp = now;
    e.condFrameShape = locals ? locals->Shape() : 0;
  }
  const TNumProgram& p = *e.condProgram;
  TNumRun c{p.nodes.data(), locals, Variables};
  if (e.condCalls || p.realCalls || p.elements) {
    // A call leaves the error record clear, and the tokens enter a few levels for it and its
    // arguments (brackets among them), as for an element's index: run here only on a clear
    // record, well within the limits.
    char here;
    if (Error.ErrorPosition != -1 || !Error.ErrorParam.empty() || !Error.ErrorModule.empty() ||
        Depth + 8 + 2 * static_cast<int32_t>(p.nesting) >= MaxDepth || (stackLimit_ && &here < stackLimit_ + 131072) ||
        (e.condCalls && !RelinkListedCalls(p, *e.condCalls, locals, Variables)))
      return -1;
    if (e.condCalls) {
      c.calls = e.condCalls->calls.data();
      c.engine = this;
    }
  }
  const int32_t v = EvalI<false>(p.root, c);
  if (c.fail) return -1;  // nothing read changed anything: IfStatement works it out again
  // Under a hook, the calls IfStatement makes are answered by the quiet countdown, taken here
  // as they would take it; where it cannot answer them all, the tokens call the hook.
  if (OnRunLine && !TakeQuiet(1)) return -1;
  return RunListedBranches(entry, v != 0, withList, locals);
}

int TIfPasScript::RunListedBranches(const void* entry, bool taken, TIfList* withList, TIfList* locals) {
  const TStmtEntry& e = *static_cast<const TStmtEntry*>(entry);
  const auto& tokens = Parser.Tokens();
  if (taken) {
    Parser.SetCurrentIndex(e.thenIdx);
    if (!RunBegin(withList, locals, false)) return 0;
    if (Parser.CurrTokenID() != CSTII_else) return 1;
    if (Parser.CurrentIndex() == e.elseIdx - 1 && (!OnRunLine || TakeQuiet(1 + static_cast<uint32_t>(e.skipElse)))) {
      innerBlock_ = false;
      Parser.SetCurrentIndex(e.elseSkipEnd);
      return 1;
    }
    if (ExecRunLine()) return 0;
    Parser.Next();
    return RunBegin(withList, locals, true) ? 1 : 0;
  }
  const bool elseFollows = tokens[static_cast<size_t>(e.thenSkipEnd)].Kind == CSTII_else;
  if (OnRunLine && !TakeQuiet(static_cast<uint32_t>(e.skipThen) + (elseFollows ? 1 : 0))) {
    Parser.SetCurrentIndex(e.thenIdx);
    if (!RunBegin(withList, locals, true)) return 0;
    if (Parser.CurrTokenID() != CSTII_else) return 1;
    Parser.Next();
    if (ExecRunLine()) return 0;
    return RunBegin(withList, locals, false) ? 1 : 0;
  }
  innerBlock_ = false;
  Parser.SetCurrentIndex(e.thenSkipEnd);
  if (!elseFollows) return 1;
  Parser.Next();
  return RunBegin(withList, locals, false) ? 1 : 0;
}

namespace {
std::shared_ptr<TNumProgram> BuildConcat(const TNumericAssignment& form, TIfList* locals, TIfList* variables);

// The calls of a program the statement lists run aside (texts put together, a for loop's bound),
// resolved: nil unless the program is integer operations, literals, string variables and calls of
// library functions that cannot fail, of plain arguments (no text made for one), so that each part
// is worked out as the compiled expression works it out or the run fails with nothing changed.
// `readsString` is set where some call reads a string variable. With `sites`, script calls' texts
// (kCallSS, made by the compiled call itself) may stand among the parts too, and no part is a
// record's field.
std::shared_ptr<TListedCalls> ListedPlainCalls(const TNumProgram& p, TIfList* locals, TIfList* variables,
                                               bool& readsString, bool sites = false) {
  for (const TNumNode& n : p.nodes)
    switch (n.code) {
      case kLoadI: case kConstI: case kNegI: case kAddI: case kSubI: case kMulI: case kDivI: case kModI:
      case kLoadS: case kConstS: case kCallStr: case kCallI:
        if (sites && n.field >= 0) return nullptr;
        break;
      case kCallSS:
        if (!sites || n.field >= 0) return nullptr;
        break;
      default:
        return nullptr;
    }
  auto lc = std::make_shared<TListedCalls>();
  lc->calls.resize(p.calls.size());
  for (size_t k = 0; k < p.calls.size(); ++k) {
    const TCallPlan& plan = p.calls[k];
    if (!DirectFunctionCannotFail(plan.fn)) return nullptr;
    for (const TCallPlan::Arg& a : plan.args) {
      if (a.kind > 3) return nullptr;
      if (a.kind == 1) readsString = true;
    }
    if (!ResolveCall(plan, locals, variables, lc->calls[k])) return nullptr;
  }
  return lc;
}
}  // namespace

int TIfPasScript::RunListedConcat(const void* entry, TIfList* locals, const TTablesStamp& tables) {
  const TStmtEntry& e = *static_cast<const TStmtEntry*>(entry);
  if (!e.assignment || (e.listConcatTried && !e.listConcat)) return -1;
  // The calls leave the error record clear, and the tokens enter a few levels for them and
  // their arguments: only on a clear record, well within the limits.
  if (!ErrorRecordClear() || Depth < 1 || !stackBase_)
    return -1;
  if (!e.listConcatTried || !(e.listConcatStamp == tables)) {
    e.listConcatTried = true;
    e.listConcatStamp = tables;
    e.listConcat.reset();
    e.listConcatCalls.reset();
    e.listConcatRelink = false;
    TNumericAssignment na;
    if (!CompiledAssignmentPassNumeric(e.assignment, na)) return -1;
    std::shared_ptr<TNumProgram> p = BuildConcat(na, locals, Variables);
    if (!p || !p->sites.empty() || p->realCalls || p->elements || p->targetIndex >= 0 || p->targetField >= 0)
      return -1;
    std::shared_ptr<TListedCalls> lc = ListedPlainCalls(*p, locals, Variables, e.listConcatRelink);
    if (!lc) return -1;
    e.listConcat = std::move(p);
    e.listConcatCalls = std::move(lc);
  }
  const TNumProgram& p = *e.listConcat;
  if (!ListedRunHasRoom(Depth, MaxDepth, stackLimit_, p.nesting)) return -1;
  TIfVariant* target = WritableOfKind(SlotValue(p.targetLocal ? locals : Variables, p.targetSlot), CSV_String);
  if (!target) return -1;
  TListedCalls& lc = *e.listConcatCalls;
  if (e.listConcatRelink && !RelinkListedCalls(p, lc, locals, Variables)) return -1;
  TNumRun c{p.nodes.data(), locals, Variables, false, lc.calls.data(), this, nullptr, false};
  std::string& made = listConcatMade_;
  made.clear();
  for (const int16_t at : p.parts) {
    const TNumNode& n = p.nodes[static_cast<size_t>(at)];
    if (n.code == kConstS) {
      AppendPart(made, *n.text);
      continue;
    }
    if (n.code == kCallStr && lc.calls[n.slot].res->VType->Kind == CSV_Char) {
      // A character's call (Chr): its character added, as + adds a character to a text.
      TResolvedCall& k = lc.calls[n.slot];
      SetArguments<false>(k, c);
      if (c.fail) return -1;
      TIfVariant* res = k.res.get();
      res->V.tchar = 0;
      k.fn(*this, k.argv, res);
      made.push_back(res->V.tchar);
      continue;
    }
    AppendText<false>(at, c, made);
    if (c.fail) return -1;
  }
  // Past the string limit the tokens raise the error where a step of theirs crosses it.
  if (made.size() > static_cast<size_t>(std::max(MaxStringLength, 0))) return -1;
  target->Str.assign(made);
  return 1;
}

struct TIfPasScript::TListedBounds {
  struct Place {
    uint64_t generation = 0;
    int32_t at = -1;  // the bound's first token; -1 nothing kept here
    TTablesStamp stamp;
    bool never = false;  // no program for these tables
    int32_t end = -1;    // where calc leaves the parser
    std::shared_ptr<TNumProgram> program;
    std::shared_ptr<TListedCalls> calls;
  };
  static constexpr size_t kPlaces = 64;
  Place places[kPlaces];
};

void TIfPasScript::TListedBoundsFree::operator()(TListedBounds* s) const { delete s; }

int TIfPasScript::RunListedBound(int32_t at, TIfList* locals, TIfVariant* var, TIfPasToken stopOn,
                                 const TTablesStamp& tables) {
  if (!CompiledStatements || !CompiledExpressions || at < 0 || stopOn != CSTII_do || !var || !var->VType ||
      var->VType->Kind != CSV_SInt32 || (var->Flags & 1) || !Types)
    return -1;
  // The calls leave the error record clear, and the tokens enter a few levels for them and
  // their arguments: only on a clear record, well within the limits.
  if (!ErrorRecordClear() || Depth < 1 || !stackBase_)
    return -1;
  if (!listedBounds_) listedBounds_.reset(new TListedBounds());
  TListedBounds::Place& h = listedBounds_->places[static_cast<size_t>(at) % TListedBounds::kPlaces];
  const TTablesStamp& stamp = tables;
  if (h.at != at || h.generation != Parser.Generation() || !(h.stamp == stamp)) {
    // Not compiled yet (calc compiles it at its first run): looked for again next time.
    const void* form = CompiledConditionAt(at, locals, stopOn);
    if (!form) return -1;
    h = TListedBounds::Place{};
    h.at = at;
    h.generation = Parser.Generation();
    h.stamp = stamp;
    h.never = true;
    TNumericAssignment na;
    if (CompiledCondition(at, locals, na, stopOn) <= 0) return -1;
    std::shared_ptr<TNumProgram> p = BuildNumeric(na, locals, Variables, CSV_SInt32);
    // Only where a library call is among the operations: a bound of numbers alone calc runs
    // from the kept expression already.
    if (!p || p->root < 0 || p->calls.empty() || !p->sites.empty() || p->realCalls || p->texts || p->elements ||
        p->targetIndex >= 0)
      return -1;
    bool readsString = false;
    std::shared_ptr<TListedCalls> lc = ListedPlainCalls(*p, locals, Variables, readsString);
    if (!lc) return -1;
    h.end = CompiledConditionEnd(form);
    if (h.end <= at) return -1;
    h.program = std::move(p);
    h.calls = std::move(lc);
    h.never = false;
  }
  if (h.never) return -1;
  const TNumProgram& p = *h.program;
  if (!ListedRunHasRoom(Depth, MaxDepth, stackLimit_, p.nesting)) return -1;
  TListedCalls& lc = *h.calls;
  if (!RelinkListedCalls(p, lc, locals, Variables)) return -1;
  TNumRun c{p.nodes.data(), locals, Variables, false, lc.calls.data(), this, nullptr, false};
  const int32_t v = EvalI<false>(p.root, c);
  if (c.fail) return -1;
  var->V.ts32 = v;
  Parser.SetCurrentIndex(h.end);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Statements of a list whose operands include a script function's call: the call made by the
// compiled call itself (RunListedCallOperand), as EvalCompiled makes it from its operand, the
// operands around it from a program. What the compiled expression reads before the call is read
// before it here too, and nothing after it is read from a program that could fail: once a call
// is made the statement is finished here, whatever happens.

namespace {


// Whether the operations at `at` of `p` hold a script call.
bool HoldsScriptCall(const TNumProgram& p, int16_t at, int guard = 0) {
  if (at < 0 || static_cast<size_t>(at) >= p.nodes.size() || guard > 256) return true;
  const TNumNode& n = p.nodes[static_cast<size_t>(at)];
  if (n.code == kCallS || n.code == kCallSB || n.code == kCallSX || n.code == kCallSS || n.code == kPureS) return true;
  return (n.a >= 0 && HoldsScriptCall(p, n.a, guard + 1)) || (n.b >= 0 && HoldsScriptCall(p, n.b, guard + 1));
}

}  // namespace

int TIfPasScript::RunListedCallingIf(const void* entry, TIfList* withList, TIfList* locals) {
  const TStmtEntry& e = *static_cast<const TStmtEntry*>(entry);
  if (e.callingNever || e.thenSkipEnd < 0 || (e.elseIdx >= 0 && e.elseSkipEnd < 0) || e.skipThen < 0 ||
      e.skipElse < 0 || e.condIdx != e.idx + 1 || (withList && withList->Count() != 0))
    return -1;
  // A clear error record (the call leaves it clear), and the levels the skipping RunBegin enters
  // and the native stack far from their limits, as RunListedIf asks.
  if (!ErrorRecordClear())
    return -1;
  {
    char here;
    if (Depth < 1 || Depth >= MaxDepth - 2 || !stackBase_ || (stackLimit_ && &here < stackLimit_ + 131072))
      return -1;
  }
  // The compiled form looked up at every run: its call site is the one the call is made from.
  const void* form = CompiledConditionAt(e.condIdx, locals);
  if (!form) return -1;
  // Made again for another compiled form only: its operands' kinds are checked as they are read,
  // and the call is the compiled call's own (a recursion runs the statement in frames of other
  // tables, the same form for each).
  if (form != e.callingForm || !e.callingProgram) {
    e.callingProgram.reset();
    e.callingForm = nullptr;
    bool never = false;
    std::shared_ptr<const void> made = CallingComparisonProgram(e.condIdx, locals, CSTII_then, form, never);
    if (never) e.callingNever = true;
    if (!made) return -1;
    e.callingProgram = std::static_pointer_cast<const TNumProgram>(made);
    e.callingForm = form;
  }
  // As IfStatement: the hook first, at the if; from here on the statement is run here or by
  // IfStatement's own steps after it.
  Parser.SetCurrentIndex(e.idx);
  TTablesStamp before;
  if (OnRunLine) before = StampOf(Types, Variables, Procedures, locals);
  if (ExecRunLine()) return 0;
  // The hook's events may have changed the tables the form was checked against.
  if (OnRunLine && !(StampOf(Types, Variables, Procedures, locals) == before)) {
    Parser.SetCurrentIndex(e.idx);
    return IfStatementAfterHook(withList, locals) ? 1 : 0;
  }
  // Kept while it runs: a call may run this statement again in another frame and make its
  // program anew.
  const std::shared_ptr<const TNumProgram> program = e.callingProgram;
  bool taken = false;
  const int compared = RunCallingComparison(form, program.get(), locals, taken);
  if (compared == 0) return 0;
  if (compared < 0) {
    // An operand before the call failed, which changed nothing: IfStatement's steps.
    Parser.SetCurrentIndex(e.idx);
    return IfStatementAfterHook(withList, locals) ? 1 : 0;
  }
  // The branch taken, the other jumped over, as RunListedIf runs them after its condition.
  return RunListedBranches(entry, taken, withList, locals);
}

std::shared_ptr<const void> TIfPasScript::CallingComparisonProgram(int32_t at, TIfList* locals, TIfPasToken stopOn,
                                                                  const void* form, bool& never) {
  never = false;
  TNumericAssignment na;
  const int got = CompiledCondition(at, locals, na, stopOn, false);
  if (got < 0) never = true;
  if (got <= 0) return nullptr;
  std::shared_ptr<TNumProgram> p = BuildNumeric(na, locals, Variables, CSV_Bool);
  // A comparison of LONGINT operations with the value of a script function of a LONGINT result,
  // its call the condition's last operand.
  const TNumNode* root = p && p->root >= 0 ? &p->nodes[static_cast<size_t>(p->root)] : nullptr;
  if (!root || root->code != kCmpI || p->sites.size() != 1 || !p->calls.empty() || p->realCalls || p->texts ||
      p->elements || root->b < 0 || p->nodes[static_cast<size_t>(root->b)].code != kCallS ||
      HoldsScriptCall(*p, root->a) || !ListedCallOperand(form, p->sites[0], locals, CSV_SInt32, true)) {
    never = true;
    return nullptr;
  }
  return p;
}

int TIfPasScript::RunCallingComparison(const void* form, const void* program, TIfList* locals, bool& taken) {
  const TNumProgram& p = *static_cast<const TNumProgram*>(program);
  const TNumNode& root = p.nodes[static_cast<size_t>(p.root)];
  // The operands before the call, read before it as EvalCompiled reads them; a read that fails
  // changed nothing.
  TNumRun c{p.nodes.data(), locals, Variables};
  const int64_t l = OperandI<false>(root.a, c);
  if (c.fail) return -1;
  TIfVariant slot;
  TIfVariant* v = nullptr;
  bool owned = false;
  const int called = RunListedCallOperand(p.sites[0], locals, &slot, v, owned);
  bool ok = called == 1;
  if (ok) {
    // EvalCompiled then stands after the condition, and a call that recorded an error fails it.
    Parser.SetCurrentIndex(CompiledConditionEnd(form));
    const TIfVariant* value = GetVarLink(v);
    const TTypeRec* vt = value && value->VType ? GetTypeLink(value->VType) : nullptr;
    if (Error.ErrorCode != 0) {
      ok = false;
    } else if (vt && vt->Kind == CSV_SInt32) {
      taken = ComparisonHolds(ThreeWay<int64_t>(l, value->V.ts32), root.cmp);
    } else {
      // Some other value than the result's declared kind: compared as the operators compare.
      TIfVariant left;
      left.VType = AnonType(CSV_SInt32);
      left.V.ts32 = static_cast<int32_t>(l);
      ok = Perform(this, &left, v, root.cmp) && Error.ErrorCode == 0 && left.VType &&
           GetTypeLink(left.VType)->Kind == CSV_Bool;
      if (ok) taken = left.V.tbool != 0;
      else if (Error.ErrorCode == 0) RunError(ETypeMismatch);
    }
  }
  ListedCallDone(&slot, v, owned);
  return ok ? 1 : 0;
}

struct TIfPasScript::TListedConds {
  struct Place {
    uint64_t generation = 0;
    int32_t at = -1;  // the condition's first token; -1 nothing kept here
    const void* form = nullptr;
    bool never = false;  // not of that shape for any tables
    std::shared_ptr<const void> program;
  };
  static constexpr size_t kPlaces = 32;
  Place places[kPlaces];
};

void TIfPasScript::TListedCondsFree::operator()(TListedConds* s) const { delete s; }

int TIfPasScript::RunListedCallingCondition(int32_t at, TIfList* withList, TIfList* locals, TIfVariant* cond) {
  if (!CompiledStatements || !CompiledExpressions || at < 0 || (withList && withList->Count() != 0) || !cond ||
      !Types)
    return -1;
  TIfVariant* target = GetVarLink(cond);
  if (!target || !target->VType || target->VType->Kind != CSV_Bool || (target->Flags & 1)) return -1;
  if (!ErrorRecordClear() || Depth < 1 || !stackBase_)
    return -1;
  {
    char here;
    if (stackLimit_ && &here < stackLimit_ + 131072) return -1;
  }
  if (!listedConds_) listedConds_.reset(new TListedConds());
  TListedConds::Place& h = listedConds_->places[static_cast<size_t>(at) % TListedConds::kPlaces];
  if (h.at == at && h.generation == Parser.Generation() && h.never) return -1;
  // Not compiled yet (calc compiles it at its first run): looked for again next time.
  const void* form = CompiledConditionAt(at, locals, CSTII_do);
  if (!form) return -1;
  if (h.at != at || h.generation != Parser.Generation() || h.form != form || !h.program) {
    h = TListedConds::Place{};
    h.at = at;
    h.generation = Parser.Generation();
    bool never = false;
    h.program = CallingComparisonProgram(at, locals, CSTII_do, form, never);
    h.never = never;
    if (!h.program) return -1;
    h.form = form;
  }
  // Kept while it runs: a call may reach this loop's condition again and make the place anew.
  const std::shared_ptr<const void> program = h.program;
  bool taken = false;
  const int compared = RunCallingComparison(form, program.get(), locals, taken);
  if (compared <= 0) return compared;
  target->V.tbool = taken ? 1 : 0;
  return 1;
}

int TIfPasScript::RunListedCallingConcat(const void* entry, TIfList* locals, const TTablesStamp& tables) {
  const TStmtEntry& e = *static_cast<const TStmtEntry*>(entry);
  if (!e.assignment || e.callingNever) return -1;
  if (!ErrorRecordClear() || Depth < 1 || !stackBase_)
    return -1;
  const void* form = CompiledAssignmentExpression(e.assignment);
  if (!form) {
    e.callingNever = true;
    return -1;
  }
  // Made once for the compiled form: its parts' kinds are checked as they are read, its calls'
  // string variables looked up again at every run (a recursion runs the statement in frames of
  // other tables, the same form for each).
  if (form != e.callingForm) {
    e.callingForm = form;
    e.callingStamp = tables;
    e.callingProgram.reset();
    e.callingCalls.reset();
    e.callingRelink = false;
    // A statement of another shape is so for any tables (the same compiled form, the same
    // declared kinds): not looked at again.
    const auto make = [&]() -> bool {
      TNumericAssignment na;
      if (!CompiledAssignmentPassNumeric(e.assignment, na)) return false;
      std::shared_ptr<TNumProgram> p = BuildConcat(na, locals, Variables);
      // Some script call among the parts.
      if (!p || p->sites.empty() || p->realCalls || p->elements || p->targetIndex >= 0 || p->targetField >= 0 ||
          p->parts.size() < 2)
        return false;
      // Each script call a part of its own (not an argument of a library call), a top-level
      // operand of the expression, of a STRING result.
      for (size_t k = 0; k < p->nodes.size(); ++k) {
        const TNumNode& n = p->nodes[k];
        if (n.code != kCallSS) continue;
        if (std::find(p->parts.begin(), p->parts.end(), static_cast<int16_t>(k)) == p->parts.end() ||
            n.slot >= p->sites.size() || !ListedCallOperand(form, p->sites[n.slot], locals, CSV_String, false))
          return false;
      }
      // After the first call only literals and other calls, which read nothing a call may have
      // changed the kind of: once a call is made, nothing read from the program can fail.
      bool afterCall = false;
      for (const int16_t at : p->parts) {
        const TNumCode code = p->nodes[static_cast<size_t>(at)].code;
        if (afterCall && code != kConstS && code != kCallSS) return false;
        if (code == kCallSS) afterCall = true;
      }
      std::shared_ptr<TListedCalls> lc = ListedPlainCalls(*p, locals, Variables, e.callingRelink, true);
      if (!lc) return false;
      e.callingProgram = std::move(p);
      e.callingCalls = std::move(lc);
      return true;
    };
    if (!make()) {
      e.callingNever = true;
      return -1;
    }
  }
  if (!e.callingProgram) return -1;
  // Kept while it runs: a call may run this statement again in another frame and make its
  // program anew.
  const std::shared_ptr<const TNumProgram> program = e.callingProgram;
  const std::shared_ptr<TListedCalls> calls = e.callingCalls;
  const TNumProgram& p = *program;
  if (!ListedRunHasRoom(Depth, MaxDepth, stackLimit_, p.nesting)) return -1;
  TIfVariant* target = WritableOfKind(SlotValue(p.targetLocal ? locals : Variables, p.targetSlot), CSV_String);
  if (!target) return -1;
  // A part that reads the target itself: EvalCompiled moves the target's text in as that part.
  for (const int16_t at : p.parts) {
    const TNumNode& n = p.nodes[static_cast<size_t>(at)];
    if (n.code == kLoadS && GetVarLink(SlotValue(n.local ? locals : Variables, n.slot)) == target) return -1;
  }
  TListedCalls& lc = *calls;
  if (e.callingRelink && !RelinkListedCalls(p, lc, locals, Variables)) return -1;
  TNumRun c{p.nodes.data(), locals, Variables, false, lc.calls.data(), this, nullptr, false};
  // Put together here (a call may run another list's concatenation meanwhile).
  std::string made;
  for (const int16_t at : p.parts) {
    const TNumNode& n = p.nodes[static_cast<size_t>(at)];
    if (n.code == kConstS) {
      AppendPart(made, *n.text);
      continue;
    }
    if (n.code == kCallSS) {
      TIfVariant slot;
      TIfVariant* v = nullptr;
      bool owned = false;
      const int got = RunListedCallOperand(p.sites[n.slot], locals, &slot, v, owned);
      bool ok = got == 1;
      if (ok) {
        const TIfVariant* value = GetVarLink(v);
        const TTypeRec* vt = value && value->VType ? GetTypeLink(value->VType) : nullptr;
        if (vt && vt->Kind == CSV_String) made.append(value->Str);
        else if (vt && vt->Kind == CSV_Char) made.push_back(value->V.tchar);
        else ok = false;  // not the declared STRING result (no call gives one): a mismatch
      }
      ListedCallDone(&slot, v, owned);
      // A call that recorded an error with its value (none does; the compiled expression would
      // read the parts after it first) is left failed where it stands.
      if (!ok || Error.ErrorCode != 0) {
        if (got == 1) Parser.SetCurrentIndex(CompiledConditionEnd(form));
        if (got == 1 && Error.ErrorCode == 0) RunError(ETypeMismatch);
        return 0;
      }
      continue;
    }
    if (n.code == kCallStr && lc.calls[n.slot].res->VType->Kind == CSV_Char) {
      TResolvedCall& k = lc.calls[n.slot];
      SetArguments<false>(k, c);
      if (c.fail) break;
      TIfVariant* res = k.res.get();
      res->V.tchar = 0;
      k.fn(*this, k.argv, res);
      made.push_back(res->V.tchar);
      continue;
    }
    AppendText<false>(at, c, made);
    if (c.fail) break;
  }
  // Only parts before the first call may fail (nothing of the statement was done yet): the
  // compiled assignment runs it.
  if (c.fail) return -1;
  // The parts are all read before the compiled expression adds them up, and the sum that first
  // passes the string limit fails there, after the expression.
  Parser.SetCurrentIndex(CompiledConditionEnd(form));
  if (made.size() > static_cast<size_t>(std::max(MaxStringLength, 0))) {
    RunError(EOutOfMemory);
    return 0;
  }
  target->Str.swap(made);
  return 1;
}

int TIfPasScript::RunListedCallNumbers(const void* entry, TIfList* locals, const TTablesStamp& tables) {
  const TStmtEntry& e = *static_cast<const TStmtEntry*>(entry);
  if (!e.assignment || e.numbersNever) return -1;
  // The calls leave the error record clear, and the tokens enter a few levels for them and their
  // arguments: only on a clear record, well within the limits.
  if (!ErrorRecordClear() || Depth < 1 || !stackBase_)
    return -1;
  // Made once for the statement: its operands' kinds are checked as they are read, its calls'
  // string variables looked up again at every run.
  if (!e.numbersTried) {
    e.numbersTried = true;
    e.numbersStamp = tables;
    e.numbersProgram.reset();
    e.numbersCalls.reset();
    // A statement of another shape is so for any tables (the same compiled form, the same
    // declared kinds): not looked at again.
    const auto make = [&]() -> bool {
      TNumericAssignment na;
      if (!CompiledAssignmentPassNumeric(e.assignment, na)) return false;
      std::shared_ptr<TNumProgram> p = BuildNumeric(na, locals, Variables);
      // Library calls among the operations (a program of numbers alone is `numeric`'s), nothing
      // that runs script code, puts texts together or reads elements.
      if (!p || p->root < 0 || p->targetKind != CSV_SInt32 || p->calls.empty() || !p->sites.empty() ||
          p->realCalls || p->texts || p->elements || p->targetIndex >= 0 || p->targetField >= 0 || p->charTarget)
        return false;
      for (const TNumNode& n : p->nodes)
        if (n.code == kCallSS || n.code == kCallS || n.code == kCallSB || n.code == kCallSX || n.code == kPureS ||
            n.code == kCatS || n.code == kElemI || n.code == kElemS || n.code == kElemB || n.code == kElemX ||
            n.code == kElemD || n.code == kElemC || n.code == kRecord)
          return false;
      // Library functions that change nothing (a failing one fails the run, which changed
      // nothing, and the compiled assignment then raises its error), as a listed if statement's
      // condition calls them.
      auto lc = std::make_shared<TListedCalls>();
      lc->calls.resize(p->calls.size());
      for (size_t k = 0; k < lc->calls.size(); ++k) {
        for (const TCallPlan::Arg& a : p->calls[k].args)
          if (a.kind > 3) return false;
        if (!ResolveCall(p->calls[k], locals, Variables, lc->calls[k])) return false;
      }
      e.numbersProgram = std::move(p);
      e.numbersCalls = std::move(lc);
      return true;
    };
    if (!make()) {
      e.numbersNever = true;
      return -1;
    }
  }
  const TNumProgram& p = *e.numbersProgram;
  if (!ListedRunHasRoom(Depth, MaxDepth, stackLimit_, p.nesting)) return -1;
  TIfVariant* target = WritableOfKind(SlotValue(p.targetLocal ? locals : Variables, p.targetSlot), CSV_SInt32);
  if (!target) return -1;
  TListedCalls& lc = *e.numbersCalls;
  if (!RelinkListedCalls(p, lc, locals, Variables)) return -1;
  TNumRun c{p.nodes.data(), locals, Variables, false, lc.calls.data(), this, nullptr, false};
  const int32_t value = EvalI<false>(p.root, c);
  if (c.fail) return -1;
  target->V.ts32 = value;
  return 1;
}

bool TIfPasScript::TakeQuiet(uint32_t n) {
  if (n == 0) return true;
  if (!ErrorRecordClear())
    return false;
  uint32_t q = RunLineQuiet.load(std::memory_order_relaxed);
  // A stop request that sets the countdown meanwhile wins.
  return q >= n && RunLineQuiet.compare_exchange_strong(q, q - n, std::memory_order_relaxed);
}

// Inlined into RunCompiledBlock, entered at every call of a routine and for each of its branches.
[[gnu::always_inline]] inline bool TIfPasScript::PreparedBlockStands(TIfList* locals, int kind, int32_t start) {
  TBlockStore* st = blocks_.get();
  const auto i = static_cast<size_t>(start);
  if (!st || st->generation != Parser.Generation() || st->at.size() != Parser.Tokens().size() || i >= st->at.size() ||
      (st->running == 0 && !st->retired.empty()) || st->compiledOwner != compiled_.get())
    return false;
  TBlock* b = st->at[i].get();
  // A list given up is never in the store (PrepareCompiledBlock retires it as it marks it).
  if (!b || b->kind != kind || !b->stampValid || !b->waiting.empty()) return false;
  const int stands = StampStands(b->stamp, b->frameShape, Types, Variables, Procedures, locals);
  if (stands == 2) {
    b->stamp.locals = locals;
    b->stamp.localsVersion = locals->Version();
  }
  return stands != 0;
}

int TIfPasScript::RunCompiledBlock(TIfList* withList, TIfList* locals, int kind) {
  // Only this call runs as the rest of a list after a loop, none it makes.
  const bool afterLoop = std::exchange(listAfterLoop_, false);
  if (!CompiledStatements || (kind != kBlock && kind != kRepeat && kind != kProtected && kind != kSingle)) return -1;
  if (withList && withList->Count() != 0) return -1;
  const int32_t start = Parser.CurrentIndex();
  if (start < 0 || !Types) return -1;
  if (!PreparedBlockStands(locals, kind, start) && PrepareCompiledBlock(withList, locals, kind, start) < 0) return -1;
  TBlockStore* st = blocks_.get();
  TScopeCount runningList(st->running);
  TBlock* b = st->at[static_cast<size_t>(start)].get();
  // The tables this run's list was checked against. A recursive call runs this same list in a
  // frame of its own and stamps the list with that frame; this run's statements still hold for
  // its own frame as long as its tables stand as they were checked.
  const TTablesStamp runStamp = b->stamp;
  const void* const runOwner = st->compiledOwner;

  bool recheck = false;  // something since the last check may have changed the tables
  for (const TStmtEntry& e : b->entries) {
    Parser.SetCurrentIndex(e.idx);
    if (!ReleaseRetired()) return 0;
    if (e.whileStatement) {
      // As RunStatement runs it (no hook of its own); its body may call anything.
      const int ran = RunListedWhile(&e, withList, locals);
      if (ran == 0 || (ran < 0 && !WhileStatement(withList, locals))) return 0;
      recheck = true;
      if (Parser.CurrentIndex() != e.end) return RunBlockLoop(withList, locals, kind) ? 1 : 0;
      continue;
    }
    if (e.ifStatement || e.caseStatement || e.tryStatement) {
      // As RunStatement runs it, its hook its own (a case or try statement has none); its
      // branches or parts may call anything.
      int fast = -1;
      if (e.ifStatement) fast = RunListedIf(&e, withList, locals);
      if (fast < 0 && e.ifStatement && !e.callingNever) fast = RunListedCallingIf(&e, withList, locals);
      if (fast == 0) return 0;
      if (fast < 0 && !(e.ifStatement     ? IfStatement(withList, locals)
                        : e.tryStatement ? TryStatement(withList, locals)
                                         : CaseStatement(withList, locals)))
        return 0;
      recheck = true;
      if (Parser.CurrentIndex() != e.end) return RunBlockLoop(withList, locals, kind) ? 1 : 0;
      continue;
    }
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
      if (!(runStamp == StampOf(Types, Variables, Procedures, locals)) || st->compiledOwner != runOwner) {
        // The tables moved: this statement and the rest as the tokens read them.
        b->stampValid = false;
        ++st->changes;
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
      if ((!stackLimit_ || &here >= stackLimit_ + 131072) &&
          RunNumeric(*e.numeric, locals, Variables, MaxDepth - Depth)) {
        Parser.SetCurrentIndex(e.end);
        continue;
      }
    }
    if (!e.numeric && !e.globalSite) {
      // A number variable given operations on element members run natively
      // (RunElementMethodAssignment): the methods read fields only and change no table.
      const int m = RunElementMethodAssignment(e.assignment, locals);
      if (m == 0) return 0;
      if (m > 0) {
        if (Parser.CurrentIndex() != e.end) return RunBlockLoop(withList, locals, kind) ? 1 : 0;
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
    if (!e.numeric && !e.globalSite && RunListedConcat(&e, locals, b->stamp) > 0) {
      Parser.SetCurrentIndex(e.end);
      continue;
    }
    if (!e.numeric && !e.callingNever) {
      const int calling = RunListedCallingConcat(&e, locals, b->stamp);
      if (calling == 0) return 0;
      if (calling > 0) {
        recheck = true;  // it called a script function
        Parser.SetCurrentIndex(e.end);
        continue;
      }
    }
    if (!e.numeric && !e.numbersNever && RunListedCallNumbers(&e, locals, b->stamp) > 0) {
      Parser.SetCurrentIndex(e.end);
      continue;
    }
    siteRan_ = false;
    const int r = RunPreparedAssignment(e.assignment, withList, locals);
    if (r == 0) return 0;
    if (r < 0) {
      // Not for the compiled form this time (the for variable, a property): the tokens.
      if (!AssignmentAfterHook(withList, locals)) return 0;
      recheck = true;
    } else if (siteRan_) {
      e.globalSite = true;
    } else if (!e.callsNothing) {
      recheck = true;
    }
    if (Parser.CurrentIndex() != e.end) return RunBlockLoop(withList, locals, kind) ? 1 : 0;
  }
  Parser.SetCurrentIndex(b->tailIdx);
  if (b->tailReturns) return 1;
  if (kind != kSingle && IsLoopStart(Parser.CurrTokenID()))
    return afterLoop ? 2 : RunListFromLoop(withList, locals, kind);
  return RunBlockLoop(withList, locals, kind) ? 1 : 0;
}

// The parser at a for, while or repeat statement of a list of `kind` (not a single
// statement's): the statement as RunBlockLoop runs it (RunStatement's check of the parked
// values, then the loop), and the statements after its semicolon as a list compiled from
// there, up to the next loop, which this runs in turn; anything else, and whatever is not
// compiled, as RunBlockLoop runs it. So the statements after a loop in a routine's body or in
// another loop's body (`s := s + g` after a while loop in a for loop) do not fall back to the
// tokens.
int TIfPasScript::RunListFromLoop(TIfList* withList, TIfList* locals, int kind) {
  while (true) {
    if (!ReleaseRetired()) return 0;
    const TIfPasToken loop = Parser.CurrTokenID();
    if (!(loop == CSTII_for     ? ForStatement(withList, locals)
          : loop == CSTII_while ? WhileStatement(withList, locals)
                                : RepeatStatement(withList, locals)))
      return 0;
    if (Parser.CurrTokenID() != CSTI_SemiColon) break;
    Parser.Next();
    if (IsLoopStart(Parser.CurrTokenID())) continue;
    listAfterLoop_ = true;
    const int r = RunCompiledBlock(withList, locals, kind);
    listAfterLoop_ = false;
    if (r == 2) continue;  // stopped at the next loop
    if (r >= 0) return r;
    break;
  }
  return RunBlockLoop(withList, locals, kind) ? 1 : 0;
}

namespace {

// A divisor that is a nonzero literal: the operation cannot fail, so a pass of resolved
// assignments never has to stop between two statements.
// With `failing`, a program of elements whose failures (an index out of range, a division by an
// element that is zero) the pass that runs it checks for: any divisor then.
bool CannotFail(const TNumProgram& p, bool failing = false) {
  if (failing)
    return p.sites.empty() && std::all_of(p.calls.begin(), p.calls.end(), [](const TCallPlan& k) {
             return DirectFunctionCannotFail(k.fn) || DirectFunctionMayStop(k.fn);
           });
  if (p.elements) return false;  // an index out of range
  for (const TCallPlan& c : p.calls)
    if (!DirectFunctionCannotFail(c.fn)) return false;
  for (const TNumNode& n : p.nodes) {
    // A CHAR against a STRING variable's text, or given a text, which may not have one byte.
    if (n.code == kCmpK && n.i == 0 && p.nodes[static_cast<size_t>(n.b)].code == kLoadS) return false;
    if (n.code == kTextByte) return false;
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

// A value a branch's statement wrote, kept so that the branch can be undone where a later
// statement of it fails.
struct TPassUndo {
  TIfVariant* target = nullptr;
  decltype(TIfVariant::V) old{};
  // A whole record a record copy wrote (`record`, nil for a number): each field's value and
  // text as they were, given back in place (the copy writes the fields where they lie).
  TIfVariant* record = nullptr;
  std::vector<std::pair<decltype(TIfVariant::V), std::string>> fields;
  void Save(TIfVariant* t) {
    target = t;
    old = t->V;
    record = nullptr;
  }
  void SaveRecord(TIfVariant* rec) {
    record = rec;
    const TIfList* els = rec->Elements();
    const uint32_t n = els ? els->Count() : 0;
    fields.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      const auto* f = static_cast<const TIfVariant*>(els->GetItem(i));
      fields[i].first = f->V;
      fields[i].second.assign(f->Str);
    }
  }
  void Restore() {
    if (!record) {
      target->V = old;
      return;
    }
    TIfList* els = record->Elements();
    const uint32_t n = els ? std::min<uint32_t>(els->Count(), static_cast<uint32_t>(fields.size())) : 0;
    for (uint32_t i = 0; i < n; ++i) {
      auto* f = static_cast<TIfVariant*>(els->GetItem(i));
      f->V = fields[i].first;
      f->Str.swap(fields[i].second);
    }
  }
};

// A LONGINT value of at most one operation on variables and literals, read without walking
// the nodes: the most frequent shapes of a loop's statements and conditions.
struct TQuickInt {
  uint8_t op = 0;  // 0 the first operand alone, else kAddI, kSubI, kMulI, kDivI or kModI
  const int32_t* pa = nullptr;  // a variable's value, or nil for the literal ka
  const int32_t* pb = nullptr;
  int32_t ka = 0, kb = 0;
};

[[gnu::always_inline]] inline int32_t QuickValue(const TQuickInt& q) {
  const int32_t a = q.pa ? *q.pa : q.ka;
  if (q.op == 0) return a;
  const int32_t b = q.pb ? *q.pb : q.kb;
  switch (q.op) {
    case kAddI: return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    case kSubI: return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    case kMulI: return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    // The divisor is a literal other than 0 (CannotFail) and -1 (FindQuick): the 32-bit
    // division gives what EvalI's 64-bit one gives.
    case kDivI: return a / b;
    default: return a % b;
  }
}

// A resolved program of numbers as handlers chosen once per node for the kinds of its
// operands: an operation whose operands are literals or variables reads them in place, and
// a REAL or DOUBLE rounding is part of the operation it rounds, so a pass does not walk the
// nodes' codes again. Only programs without script calls take them (their operations may then
// run in any order: nothing in them writes what another reads). A node they do not cover runs
// as EvalX and EvalI run it.
struct TFastNode;
using TFastX = long double (*)(const TFastNode& n, TNumRun& c);
using TFastI = int32_t (*)(const TFastNode& n, TNumRun& c);

// An array variable whose elements a batch of passes reads and writes, with its element list's
// slots, its count and its elements' type as they stood when the batch began (Open). Nothing a
// pass with elements runs resizes an array or replaces an element (no routine of the script, no
// method, only direct library calls that take no array), so within the batch the slots stand
// where they were; outside a batch the view is closed (no slots) and every element is looked up
// in the list as it stands. An element is taken from the slots only while it holds the type
// the view was opened with (the array's element type, the one SetArrayLength gives its plain
// elements): any other is looked up as before, its kind checked there.
struct TElemView {
  TIfVariant* arr = nullptr;
  uint16_t kind = 0;  // the kind of element read or written
  void* const* items = nullptr;
  uint32_t count = 0;
  const TTypeRec* type = nullptr;
  void Open() {
    const TIfList* els = arr->VType && arr->VType->Kind == CSV_Array ? arr->Elements() : nullptr;
    const TTypeRec* t = els ? GetTypeLink(static_cast<TTypeRec*>(arr->VType->Ext)) : nullptr;
    if (!t || t->Kind != kind) {
      Close();
      return;
    }
    items = els->Data();
    count = els->Count();
    type = t;
  }
  void Close() {
    items = nullptr;
    count = 0;
    type = nullptr;
  }
};

// Where the field of an object element's node lay at its last reads, element by element: the
// object found there and the field's value in it, while ObjectsGone stood at `gone`. An element
// that holds that very object again, with no object gone since, has its field where it was (a
// live object's table keeps its entries); anything else is looked up again.
struct TObjectFieldSlot {
  const void* inst = nullptr;
  const TIfVariant* value = nullptr;
  uint64_t gone = ~0ull;
};
struct TObjectFieldCache {
  std::vector<TObjectFieldSlot> slots;
};
// The most elements whose fields a node keeps.
constexpr uint32_t kObjectFieldSlots = 1u << 16;

// Where an operand's value lies.
enum TFastKind : uint8_t {
  kFSub,     // another handler's value
  kFConst,   // a literal (an EXTENDED one, or a LONGINT one read as EXTENDED or LONGINT)
  kFInt,     // a LONGINT variable
  kFDouble,  // a REAL or DOUBLE variable
  kFExt,     // an EXTENDED variable
};
constexpr uint8_t kFastKinds = 5;

union TFastOperand {
  const TFastNode* sub;
  const int32_t* i;
  const double* d;
  const long double* x;
  TElemView* view;  // an array variable whose element is read (the index in the other operand)
  const uint8_t* b8;  // a BOOLEAN variable's value
  const uint64_t* bits;  // 256 bits, one for each byte (FastCharInSet)
  long double k;
  int32_t ki;
  TFastOperand() : k(0) {}
};

struct TFastNode {
  TFastX fx = nullptr;
  TFastI fi = nullptr;
  TFastOperand a, b;
  union {
    TRealToInt conv = nullptr;  // a call of Trunc or Round on its one EXTENDED argument `a`
    // A LONGINT element's node (kElemI) whose index is a LONGINT variable plus `elemOff`: that
    // variable, for the operations that read the element in place (kFElemI).
    const int32_t* elemIndex;
    // A comparison with a part of a text (FastCopyCmp): the text Copy cuts and the other side's.
    struct {
      const std::string* text;
      const std::string* other;
    } copy;
    // A field of a record element (FastElemFieldI, FastElemFieldX): the record's type and the
    // field's place in it, as RecordField looks the field up.
    struct {
      const TTypeRec* record;
      int32_t place;
      TObjectFieldCache* cache;  // an object element's field: where it lay (nil for a record's)
    } field;
  };
  int16_t at = -1;            // a node run by EvalX or EvalI
  TPerformType cmp = PtEqual;
  int32_t elemOff = 0;
};

// Length of a STRING variable (`copy.text` its text): as the library counts it, its size, which
// the string limit keeps within LONGINT.
inline int32_t FastLengthOf(const TFastNode& f, TNumRun&) { return static_cast<int32_t>(f.copy.text->size()); }

// Pos of a STRING literal or variable (`copy.other`) in another (`copy.text`): as the library
// finds it, 0 for an empty one.
inline int32_t FastPosOf(const TFastNode& f, TNumRun&) {
  const std::string& sub = *f.copy.other;
  const size_t at = sub.empty() ? std::string::npos : f.copy.text->find(sub);
  return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

// The operand kind of LONGINT operations beside kFConst, kFInt and kFSub: a LONGINT element
// whose index is a variable plus a literal, read in place (`sub` its kElemI node, elemIndex).
// Only the LONGINT operations and comparisons take it.
constexpr uint8_t kFElemI = 3;
int32_t ElemValueI(const TFastNode& e, TNumRun& c);
// And a LONGINT field of a record element whose index is a variable plus a literal, read in
// place (`sub` its node: the variable in its `a`, the literal in elemOff).
constexpr uint8_t kFFieldI = 4;
int32_t FieldValueI(const TFastNode& e, TNumRun& c);

template <uint8_t K>
[[gnu::always_inline]] inline long double FastReadX(const TFastOperand& o, TNumRun& c) {
  if constexpr (K == kFSub) return o.sub->fx(*o.sub, c);
  else if constexpr (K == kFConst) return o.k;
  else if constexpr (K == kFInt) return static_cast<long double>(*o.i);
  else if constexpr (K == kFDouble) return static_cast<long double>(*o.d);
  else return *o.x;
}

template <uint8_t K>
[[gnu::always_inline]] inline int32_t FastReadI(const TFastOperand& o, TNumRun& c) {
  if constexpr (K == kFSub) return o.sub->fi(*o.sub, c);
  else if constexpr (K == kFConst) return o.ki;
  else if constexpr (K == kFElemI) return ElemValueI(*o.sub, c);
  else if constexpr (K == kFFieldI) return FieldValueI(*o.sub, c);
  else return *o.i;
}

// Both operands' values; a handler's first, so that nothing read waits in memory across its call.
template <typename T, uint8_t L, uint8_t R, typename Read>
[[gnu::always_inline]] inline void FastOperands(const TFastNode& n, TNumRun& c, T& l, T& r, Read read) {
  if constexpr (L != kFSub && R == kFSub) {
    r = read.template operator()<R>(n.b, c);
    l = read.template operator()<L>(n.a, c);
  } else {
    l = read.template operator()<L>(n.a, c);
    r = read.template operator()<R>(n.b, c);
  }
}

struct TFastReadX {
  template <uint8_t K>
  long double operator()(const TFastOperand& o, TNumRun& c) const {
    return FastReadX<K>(o, c);
  }
};
struct TFastReadI {
  template <uint8_t K>
  int32_t operator()(const TFastOperand& o, TNumRun& c) const {
    return FastReadI<K>(o, c);
  }
};

// kAddX, kSubX, kMulX, kDivX as ApplyX applies them; with `Round`, the value rounded to a REAL
// or DOUBLE as kRoundD rounds it.
template <uint8_t Op, bool Round>
[[gnu::always_inline]] inline long double ApplyBinX(long double l, long double r, TNumRun& c) {
  long double v;
  if constexpr (Op == 0) {
    v = l + r;
  } else if constexpr (Op == 1) {
    v = l - r;
  } else if constexpr (Op == 2) {
    v = l * r;
  } else {
    if (r == 0) {
      c.fail = true;
      return 0;
    }
    v = l / r;
  }
  if constexpr (Round) return static_cast<long double>(static_cast<double>(v));
  return v;
}

template <uint8_t Op, uint8_t L, uint8_t R, bool Round>
long double FastBinX(const TFastNode& n, TNumRun& c) {
  long double l, r;
  FastOperands<long double, L, R>(n, c, l, r, TFastReadX{});
  return ApplyBinX<Op, Round>(l, r, c);
}

// kAddI, kSubI, kMulI (wrapping at 32 bits), kDivI, kModI as EvalI applies them. A literal
// divisor is neither 0 nor -1 (no other handler is made for those): the 32-bit division then
// gives what EvalI's 64-bit one gives.
template <uint8_t Op, uint8_t L, uint8_t R>
int32_t FastBinI(const TFastNode& n, TNumRun& c) {
  int32_t l, r;
  FastOperands<int32_t, L, R>(n, c, l, r, TFastReadI{});
  const auto ul = static_cast<uint32_t>(l), ur = static_cast<uint32_t>(r);
  if constexpr (Op == 0) return static_cast<int32_t>(ul + ur);
  else if constexpr (Op == 1) return static_cast<int32_t>(ul - ur);
  else if constexpr (Op == 2) return static_cast<int32_t>(ul * ur);
  else if constexpr (R == kFConst) return Op == 3 ? l / r : l % r;
  else {
    if (r == 0) {
      c.fail = true;
      return 0;
    }
    const int64_t wl = l, wr = r;
    return static_cast<int32_t>(static_cast<uint32_t>(Op == 3 ? wl / wr : wl % wr));
  }
}

template <uint8_t L, uint8_t R>
int32_t FastCmpX(const TFastNode& n, TNumRun& c) {
  long double l, r;
  FastOperands<long double, L, R>(n, c, l, r, TFastReadX{});
  return ComparisonHolds(ThreeWay(l, r), n.cmp) ? 1 : 0;
}

template <uint8_t L, uint8_t R>
int32_t FastCmpI(const TFastNode& n, TNumRun& c) {
  int32_t l, r;
  FastOperands<int32_t, L, R>(n, c, l, r, TFastReadI{});
  return ComparisonHolds(ThreeWay<int64_t>(l, r), n.cmp) ? 1 : 0;
}

// Trunc or Round of one EXTENDED argument: what the library function stores into its result
// (Trunc's worked out here).
template <uint8_t K, bool Trunc>
int32_t FastRealToInt(const TFastNode& n, TNumRun& c) {
  if constexpr (Trunc) return TruncReal(FastReadX<K>(n.a, c));
  return n.conv(FastReadX<K>(n.a, c));
}

template <uint8_t K>
long double FastLeafX(const TFastNode& n, TNumRun& c) {
  return FastReadX<K>(n.a, c);
}

template <uint8_t K>
int32_t FastLeafI(const TFastNode& n, TNumRun& c) {
  return FastReadI<K>(n.a, c);
}

// kFnX on an operand of kind K: Op 0 Sqrt, 1 Abs.
template <uint8_t K, uint8_t Op>
long double FastFnX(const TFastNode& n, TNumRun& c) {
  const long double a = FastReadX<K>(n.a, c);
  if constexpr (Op == 0) return RealSqrt(a);
  else return RealAbs(a);
}

long double FastIToX(const TFastNode& n, TNumRun& c) { return static_cast<long double>(n.a.sub->fi(*n.a.sub, c)); }
long double FastNegX(const TFastNode& n, TNumRun& c) { return -n.a.sub->fx(*n.a.sub, c); }
long double FastRoundX(const TFastNode& n, TNumRun& c) {
  return static_cast<long double>(static_cast<double>(n.a.sub->fx(*n.a.sub, c)));
}
int32_t FastNegI(const TFastNode& n, TNumRun& c) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(n.a.sub->fi(*n.a.sub, c)));
}
// BOOLEAN operations as EvalI runs them: both operands of an and or an or are worked out (a
// failure of either is the program's), a not flips the value's lowest bit.
int32_t FastLoadB(const TFastNode& n, TNumRun&) { return *n.a.b8; }
int32_t FastNotLoadB(const TFastNode& n, TNumRun&) { return *n.a.b8 ^ 1; }
int32_t FastNotB(const TFastNode& n, TNumRun& c) { return n.a.sub->fi(*n.a.sub, c) ^ 1; }
template <bool And>
int32_t FastAndOrB(const TFastNode& n, TNumRun& c) {
  const int32_t l = n.a.sub->fi(*n.a.sub, c);
  const int32_t r = n.b.sub->fi(*n.b.sub, c);
  if constexpr (And) return (l != 0) & (r != 0);
  else return (l != 0) | (r != 0);
}
// An and or an or of two comparisons of a LONGINT variable with another or with a literal
// (`R1`, `R2`: kFInt or kFConst), the usual two-part condition of a while loop: both worked
// out, as FastAndOrB works them out, without a call of a handler for each.
template <bool And, uint8_t R1, uint8_t R2>
int32_t FastCmpIPair(const TFastNode& n, TNumRun& c) {
  const int32_t l = FastCmpI<kFInt, R1>(*n.a.sub, c);
  const int32_t r = FastCmpI<kFInt, R2>(*n.b.sub, c);
  if constexpr (And) return l & r;
  else return l | r;
}
template <bool And>
TFastI FastCmpIPairFor(const TFastNode* l, const TFastNode* r) {
  const auto right = [](const TFastNode* s) -> int {
    return s->fi == &FastCmpI<kFInt, kFConst> ? kFConst : s->fi == &FastCmpI<kFInt, kFInt> ? kFInt : -1;
  };
  const int a = right(l), b = right(r);
  if (a < 0 || b < 0) return nullptr;
  if (a == kFConst) return b == kFConst ? &FastCmpIPair<And, kFConst, kFConst> : &FastCmpIPair<And, kFConst, kFInt>;
  return b == kFConst ? &FastCmpIPair<And, kFInt, kFConst> : &FastCmpIPair<And, kFInt, kFInt>;
}
long double FastEvalX(const TFastNode& n, TNumRun& c) { return EvalX<true>(n.at, c); }
int32_t FastEvalI(const TFastNode& n, TNumRun& c) { return EvalI<true>(n.at, c); }

// The element `index` of the array variable `arr` (resolved for the passes), of kind `kind`,
// looked up in the array's storage as it stands at this very read: nil, with the run failed,
// where the tokens would raise an error (an index out of range at either end) or read
// something else. Nothing a pass runs resizes an array (passes with elements call no routine
// of the script), but a pass before this one may have been followed by one that did.
[[gnu::always_inline]] inline TIfVariant* PassElement(TIfVariant* arr, int32_t index, uint16_t kind, TNumRun& c) {
  const TIfList* els = arr->Elements();
  // A negative index wraps to one past any count: GetItem gives nil for it.
  TIfVariant* lv = els ? GetVarLink(static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(index)))) : nullptr;
  if (!lv || !lv->VType || lv->VType->Kind != kind) {
    c.fail = true;
    return nullptr;
  }
  return lv;
}

// PassElement through the view of a batch: the slot itself where it is open and the element
// has the view's type, otherwise the lookup in the list as it stands.
[[gnu::noinline]] TIfVariant* ViewElementLookedUp(const TElemView& v, int32_t index, uint16_t kind, TNumRun& c) {
  return PassElement(v.arr, index, kind, c);
}
[[gnu::always_inline]] inline TIfVariant* ViewElement(const TElemView& v, int32_t index, uint16_t kind, TNumRun& c) {
  // A negative index wraps to one past any count.
  if (static_cast<uint32_t>(index) < v.count) [[likely]] {
    auto* e = static_cast<TIfVariant*>(v.items[static_cast<uint32_t>(index)]);
    if (e && e->VType == v.type) [[likely]]
      return e;
  }
  return ViewElementLookedUp(v, index, kind, c);
}

// LONGINT variable `var` plus the literal `off`, wrapping as kAddI and kSubI do.
[[gnu::always_inline]] inline int32_t VarPlus(const int32_t* var, int32_t off) {
  return static_cast<int32_t>(static_cast<uint32_t>(*var) + static_cast<uint32_t>(off));
}

[[gnu::always_inline]] inline int32_t ElemValueI(const TFastNode& e, TNumRun& c) {
  const int32_t index = VarPlus(e.elemIndex, e.elemOff);
  const TIfVariant* v = ViewElement(*e.b.view, index, CSV_SInt32, c);
  return v ? v->V.ts32 : 0;
}

// The value of an element or a field `v` read by a handler (Kind CSV_SInt32 or CSV_Bool;
// CSV_Extended, CSV_Real or CSV_Double): 0 where it was not found (the run failed).
template <uint16_t Kind>
[[gnu::always_inline]] inline int32_t ValueI(const TIfVariant* v) {
  if (!v) return 0;
  if constexpr (Kind == CSV_Bool) return v->V.tbool;
  else return v->V.ts32;
}
template <uint16_t Kind>
[[gnu::always_inline]] inline long double ValueX(const TIfVariant* v) {
  if (!v) return 0;
  if constexpr (Kind == CSV_Extended) return v->V.textended;
  else return static_cast<long double>(v->V.tdouble);
}

// kElemI and kElemB (Kind CSV_SInt32 or CSV_Bool), the index read as operand kind K.
template <uint8_t K, uint16_t Kind>
int32_t FastElemI(const TFastNode& n, TNumRun& c) {
  return ValueI<Kind>(ViewElement(*n.b.view, FastReadI<K>(n.a, c), Kind, c));
}

// kElemX and kElemD (Kind CSV_Extended, CSV_Real or CSV_Double).
template <uint8_t K, uint16_t Kind>
long double FastElemX(const TFastNode& n, TNumRun& c) {
  return ValueX<Kind>(ViewElement(*n.b.view, FastReadI<K>(n.a, c), Kind, c));
}

// Field `lv` where it is of kind Kind; nil, with the run failed, where it is missing or of
// another kind.
template <uint16_t Kind>
[[gnu::always_inline]] inline const TIfVariant* FieldOfKind(const TIfVariant* lv, TNumRun& c) {
  if (!lv || !lv->VType || lv->VType->Kind != Kind) [[unlikely]] {
    c.fail = true;
    return nullptr;
  }
  return lv;
}

// The field of the record element `index` (the view opened for records), of kind Kind: the
// element as ViewElement finds it, then the field as RecordField finds it at this very read (a
// record given another whole, an element replaced: found afresh); nil, with the run failed,
// where the tokens would raise an error or read something else, as ElementOf fails.
template <uint16_t Kind>
[[gnu::always_inline]] inline const TIfVariant* ViewField(const TFastNode& n, int32_t index, TNumRun& c) {
  const TIfVariant* e = ViewElement(*n.b.view, index, CSV_Record, c);
  // RecordField's lookup in place (the handler is made only for a record type and a place that
  // is not negative): the element of the field's record type, the place within its fields.
  const TIfList* els = e && e->VType == n.field.record ? e->Elements() : nullptr;
  const TIfVariant* lv =
      els && static_cast<uint32_t>(n.field.place) < els->Count()
          ? GetVarLink(static_cast<TIfVariant*>(els->Data()[static_cast<uint32_t>(n.field.place)]))
          : nullptr;
  return FieldOfKind<Kind>(lv, c);
}

// The index of a record element's field node: its operand `a` of kind K, or with K
// kFVarPlus the variable `a` plus the literal elemOff (wrapping as kAddI and kSubI do).
constexpr uint8_t kFVarPlus = 3;
template <uint8_t K>
[[gnu::always_inline]] inline int32_t FieldIndex(const TFastNode& n, TNumRun& c) {
  if constexpr (K == kFVarPlus) return VarPlus(n.a.i, n.elemOff);
  else return FastReadI<K>(n.a, c);
}

// kElemI and kElemB of a record element's field (Kind CSV_SInt32 or CSV_Bool), the index as
// FieldIndex<K> reads it.
template <uint8_t K, uint16_t Kind>
[[gnu::always_inline]] inline int32_t ElemFieldValueI(const TFastNode& n, TNumRun& c) {
  return ValueI<Kind>(ViewField<Kind>(n, FieldIndex<K>(n, c), c));
}
template <uint8_t K, uint16_t Kind>
int32_t FastElemFieldI(const TFastNode& n, TNumRun& c) {
  return ElemFieldValueI<K, Kind>(n, c);
}
[[gnu::always_inline]] inline int32_t FieldValueI(const TFastNode& e, TNumRun& c) {
  return ElemFieldValueI<kFVarPlus, CSV_SInt32>(e, c);
}

// kElemX and kElemD of a record element's field (Kind CSV_Extended, CSV_Real or CSV_Double).
template <uint8_t K, uint16_t Kind>
long double FastElemFieldX(const TFastNode& n, TNumRun& c) {
  return ValueX<Kind>(ViewField<Kind>(n, FieldIndex<K>(n, c), c));
}

// ObjectField of element `e` (at `index`) where the node's cache holds no place for it: looked up,
// and kept where the field is the value itself (not a reference to another).
[[gnu::noinline]] const TIfVariant* ObjectFieldLookedUp(const TFastNode& n, const TIfVariant* e, int32_t index) {
  const TIfVariant* lv = ObjectField(e, n.field.record, n.field.place);
  TObjectFieldCache* fc = n.field.cache;
  const auto u = static_cast<uint32_t>(index);
  if (!lv || !fc || u >= kObjectFieldSlots) return lv;
  const auto* inst = static_cast<const TCreatedClass*>(e->Link);
  const auto* nv = static_cast<const TIFNamedVariable*>(inst->Vars->Data()[static_cast<uint32_t>(n.field.place)]);
  if (nv->Value != lv) return lv;
  if (u >= fc->slots.size())
    fc->slots.resize(std::min<size_t>(kObjectFieldSlots, std::max<size_t>(u + 1, 2 * fc->slots.size())));
  fc->slots[u] = {inst, lv, ObjectsGone.load(std::memory_order_relaxed)};
  return lv;
}
// The same of an object element's field (the view opened for objects): the element as
// ViewElement finds it, then its object and the field as ObjectField finds them at this very
// read (an object freed, or an element given another object, by a pass before: found afresh),
// or where the element's last read found it (TObjectFieldSlot).
template <uint16_t Kind>
[[gnu::always_inline]] inline const TIfVariant* ElementObjectField(const TFastNode& n, const TIfVariant* e,
                                                                    int32_t index, TNumRun& c) {
  if (!e) return FieldOfKind<Kind>(nullptr, c);
  // The element holds the object of the array's own class it held at the last read, and no
  // object has gone since: its field lies where it was found then.
  const TObjectFieldCache* fc = n.field.cache;
  const auto u = static_cast<uint32_t>(index);
  if (fc && u < fc->slots.size()) [[likely]] {
    const TObjectFieldSlot& s = fc->slots[u];
    if (s.inst == e->Link && e->VType == n.field.record && s.gone == ObjectsGone.load(std::memory_order_relaxed))
        [[likely]]
      return FieldOfKind<Kind>(s.value, c);
  }
  return FieldOfKind<Kind>(ObjectFieldLookedUp(n, e, index), c);
}
template <uint16_t Kind>
[[gnu::always_inline]] inline const TIfVariant* ViewObjectField(const TFastNode& n, int32_t index, TNumRun& c) {
  return ElementObjectField<Kind>(n, ViewElement(*n.b.view, index, CSV_Class, c), index, c);
}
template <uint8_t K, uint16_t Kind>
int32_t FastObjectFieldI(const TFastNode& n, TNumRun& c) {
  return ValueI<Kind>(ViewObjectField<Kind>(n, FieldIndex<K>(n, c), c));
}
template <uint8_t K, uint16_t Kind>
long double FastObjectFieldX(const TFastNode& n, TNumRun& c) {
  return ValueX<Kind>(ViewObjectField<Kind>(n, FieldIndex<K>(n, c), c));
}

// kAddX, kSubX, kMulX, kDivX (Op 0 to 3, rounded to a REAL or DOUBLE with `Round`) of two
// fields of kind Kind of one object element (`L[i].x * L[i].y`), each operand a node of
// FastObjectFieldX whose index is the same variable plus the same literal (kFVarPlus) through
// the same view: as FastBinX applies the operation to the two nodes' values, the element looked
// up once for both (nothing runs between the two reads, which find it alike).
template <uint8_t Op, bool Round, uint16_t Kind>
long double FastObjectFieldPairX(const TFastNode& n, TNumRun& c) {
  const TFastNode& fa = *n.a.sub;
  const TFastNode& fb = *n.b.sub;
  const int32_t index = VarPlus(fa.a.i, fa.elemOff);
  const TIfVariant* e = ViewElement(*fa.b.view, index, CSV_Class, c);
  const long double l = ValueX<Kind>(ElementObjectField<Kind>(fa, e, index, c));
  const long double r = ValueX<Kind>(ElementObjectField<Kind>(fb, e, index, c));
  return ApplyBinX<Op, Round>(l, r, c);
}
// By the operation, the rounding and the fields' kind (EXTENDED, REAL, DOUBLE).
template <size_t... I>
constexpr std::array<TFastX, sizeof...(I)> FastObjectFieldPairXTable(std::index_sequence<I...>) {
  return {&FastObjectFieldPairX<static_cast<uint8_t>(I / 6), (I / 3 % 2) != 0,
                                I % 3 == 0 ? CSV_Extended : I % 3 == 1 ? CSV_Real : CSV_Double>...};
}
constexpr auto kFastObjectFieldPairX = FastObjectFieldPairXTable(std::make_index_sequence<4 * 2 * 3>());

// The handlers by operation and operand kinds.
template <size_t... I>
constexpr std::array<TFastX, sizeof...(I)> FastBinXTable(std::index_sequence<I...>) {
  return {&FastBinX<static_cast<uint8_t>(I / (kFastKinds * kFastKinds * 2)),
                    static_cast<uint8_t>(I / (kFastKinds * 2) % kFastKinds), static_cast<uint8_t>(I / 2 % kFastKinds),
                    (I % 2) != 0>...};
}
constexpr auto kFastBinX = FastBinXTable(std::make_index_sequence<4 * kFastKinds * kFastKinds * 2>());

// LONGINT operands are literals, LONGINT variables, other handlers' values, elements or record
// elements' fields read in place (kinds 0 to 4).
constexpr uint8_t kFastIntKinds = 5;
template <size_t... I>
constexpr std::array<TFastI, sizeof...(I)> FastBinITable(std::index_sequence<I...>) {
  return {&FastBinI<static_cast<uint8_t>(I / (kFastIntKinds * kFastIntKinds)),
                    static_cast<uint8_t>(I / kFastIntKinds % kFastIntKinds),
                    static_cast<uint8_t>(I % kFastIntKinds)>...};
}
constexpr auto kFastBinI = FastBinITable(std::make_index_sequence<5 * kFastIntKinds * kFastIntKinds>());

template <size_t... I>
constexpr std::array<TFastI, sizeof...(I)> FastCmpXTable(std::index_sequence<I...>) {
  return {&FastCmpX<static_cast<uint8_t>(I / kFastKinds), static_cast<uint8_t>(I % kFastKinds)>...};
}
constexpr auto kFastCmpX = FastCmpXTable(std::make_index_sequence<kFastKinds * kFastKinds>());

template <size_t... I>
constexpr std::array<TFastI, sizeof...(I)> FastCmpITable(std::index_sequence<I...>) {
  return {&FastCmpI<static_cast<uint8_t>(I / kFastIntKinds), static_cast<uint8_t>(I % kFastIntKinds)>...};
}
constexpr auto kFastCmpI = FastCmpITable(std::make_index_sequence<kFastIntKinds * kFastIntKinds>());

// A comparison of texts one side of which is Copy of a STRING variable or literal (its start
// and count LONGINT operations of kinds F and N, read as FastReadI reads them): the part is cut
// as CopyOf cuts it (a start below 1 counts as 1; an empty part for a count below 1 or a start
// past the end) and compared where it lies, as CompareTexts compares, with the other side's
// text (a literal or a STRING variable: reading it changes nothing, so the order of the reads
// does not matter). `elemOff` is 1 where Copy stands on the comparison's right. The texts are
// the resolved variables' own, read where they lie as kLoadI operands are.
template <uint8_t F, uint8_t N>
int32_t FastCopyCmp(const TFastNode& n, TNumRun& c) {
  const int32_t from = FastReadI<F>(n.a, c);
  const int32_t count = FastReadI<N>(n.b, c);
  const std::string_view s = *n.copy.text;
  std::string_view part;
  const size_t start = from < 1 ? 1 : static_cast<size_t>(from);
  if (count >= 1 && start <= s.size()) part = s.substr(start - 1, static_cast<size_t>(count));
  const std::string_view o = *n.copy.other;
  const bool copyRight = n.elemOff != 0;
  const int order = copyRight ? CompareTexts(o, part) : CompareTexts(part, o);
  return ComparisonHolds(order, n.cmp) ? 1 : 0;
}
// A side of a comparison of texts (FastTextCmp): a STRING element read through its array's
// view (`a.view`; its index the LONGINT variable `b.i` plus `elemOff`, else the operations at
// `at`), or, without a view, a text where it lies (`copy.text`: a literal's or a variable's).
[[gnu::always_inline]] inline const std::string* FastTextSide(const TFastNode& s, TNumRun& c) {
  if (!s.a.view) return s.copy.text;
  const int32_t index = s.b.i ? VarPlus(s.b.i, s.elemOff) : EvalI<true>(s.at, c);
  if (c.fail) return nullptr;
  const TIfVariant* e = ViewElement(*s.a.view, index, CSV_String, c);
  return e ? &e->Str : nullptr;
}

// Both sides of a comparison of texts (`a.sub` and `b.sub`), the left first (reading changes
// nothing); false, with the run failed, where an element is out of range, as EvalS's would.
[[gnu::always_inline]] inline bool FastTextSides(const TFastNode& n, TNumRun& c, const std::string*& l,
                                                 const std::string*& r) {
  l = FastTextSide(*n.a.sub, c);
  r = l ? FastTextSide(*n.b.sub, c) : nullptr;
  if (l && r) return true;
  c.fail = true;
  return false;
}

// kCmpS of elements of arrays of strings, literals and STRING variables (`a.sub` and `b.sub`
// its sides): both texts found (reading changes nothing), then compared as CompareTexts orders
// them; the run fails where an element is out of range, as EvalS's would.
int32_t FastTextCmp(const TFastNode& n, TNumRun& c) {
  const std::string *l, *r;
  if (!FastTextSides(n, c, l, r)) return 0;
  return ComparisonHolds(CompareTexts(*l, *r), n.cmp) ? 1 : 0;
}

// StrGet of a STRING variable (`copy.text`: the variable's own text, read where it lies as it
// stands at each pass, never a copy) at the LONGINT index `a` of kind K: the character's byte,
// or -1 with the run failed where the index is outside the text (the pass stops before the
// statement, whose tokens raise the error).
template <uint8_t K>
[[gnu::always_inline]] inline int FastCharAt(const TFastNode& n, TNumRun& c) {
  const int32_t i = FastReadI<K>(n.a, c);
  const std::string& s = *n.copy.text;
  if (i < 1 || static_cast<size_t>(i) > s.size()) [[unlikely]] {
    c.fail = true;
    return -1;
  }
  return static_cast<unsigned char>(s[static_cast<size_t>(i) - 1]);
}

// kCmpC as the character on the left sees it: against the byte `b.ki` (-1 for an empty literal
// on the left, which every character follows), `elemOff` the order where they are equal (-1 for
// a longer literal on the left, which follows the character's text of one).
template <uint8_t K>
int32_t FastStrGetCmp(const TFastNode& n, TNumRun& c) {
  const int ch = FastCharAt<K>(n, c);
  if (ch < 0) return 0;
  const int32_t k = n.b.ki;
  const int order = ch != k ? (ch < k ? -1 : 1) : n.elemOff;
  return ComparisonHolds(order, n.cmp) ? 1 : 0;
}

// kCmpC against a CHAR variable (`b.b8`: its byte where it lies, read at each pass after the
// character), the character on the left (the comparison was turned round where it stood on the
// right).
template <uint8_t K>
int32_t FastStrGetCmpChar(const TFastNode& n, TNumRun& c) {
  const int ch = FastCharAt<K>(n, c);
  if (ch < 0) return 0;
  const int k = *n.b.b8;
  return ComparisonHolds(ch != k ? (ch < k ? -1 : 1) : 0, n.cmp) ? 1 : 0;
}

// kOrdC: the character's byte.
template <uint8_t K>
int32_t FastStrGetOrd(const TFastNode& n, TNumRun& c) {
  const int ch = FastCharAt<K>(n, c);
  return ch < 0 ? 0 : ch;
}

// kOrdK: the byte of a CHAR variable (`a.b8`, where it lies), unsigned.
int32_t FastCharByte(const TFastNode& n, TNumRun&) { return *n.a.b8; }

// kCmpK against a literal (`b.ki` and `elemOff` as FastStrGetCmp takes them) or another CHAR
// variable (`b.b8`), the variable `a.b8` on the left (the comparison turned round where it
// stood on the right).
int32_t FastCharCmpLiteral(const TFastNode& n, TNumRun&) {
  const int ch = *n.a.b8;
  const int32_t k = n.b.ki;
  return ComparisonHolds(ch != k ? (ch < k ? -1 : 1) : n.elemOff, n.cmp) ? 1 : 0;
}
int32_t FastCharCmpChar(const TFastNode& n, TNumRun&) {
  const int ch = *n.a.b8, k = *n.b.b8;
  return ComparisonHolds(ch != k ? (ch < k ? -1 : 1) : 0, n.cmp) ? 1 : 0;
}

// A condition of one CHAR variable (`a.b8`) looked up by its byte in the bits `b.bits`.
int32_t FastCharInSet(const TFastNode& n, TNumRun&) {
  const unsigned ch = *n.a.b8;
  return static_cast<int32_t>((n.b.bits[ch >> 6] >> (ch & 63)) & 1);
}

constexpr TFastI kFastStrGetCmp[3] = {&FastStrGetCmp<0>, &FastStrGetCmp<1>, &FastStrGetCmp<2>};
constexpr TFastI kFastStrGetOrd[3] = {&FastStrGetOrd<0>, &FastStrGetOrd<1>, &FastStrGetOrd<2>};
constexpr TFastI kFastStrGetCmpChar[3] = {&FastStrGetCmpChar<0>, &FastStrGetCmpChar<1>, &FastStrGetCmpChar<2>};

// A side of FastFieldTextCmp: with `Field`, the STRING field of a record element read through
// its array's view (`a.view`, the index as FastTextSide reads it, the field at `field.place` of a
// record of type `field.record`), found as ElementOf finds it at this very read; else as
// FastTextSide reads it. Nil, with the run failed, where the tokens would raise an error or read
// something else.
template <bool Field>
[[gnu::always_inline]] inline const std::string* FastFieldTextSide(const TFastNode& s, TNumRun& c) {
  if constexpr (!Field) {
    return FastTextSide(s, c);
  } else {
    const int32_t index = s.b.i ? VarPlus(s.b.i, s.elemOff) : EvalI<true>(s.at, c);
    if (c.fail) return nullptr;
    const TIfVariant* e = ViewElement(*s.a.view, index, CSV_Record, c);
    const TIfList* els = e && e->VType == s.field.record ? e->Elements() : nullptr;
    const TIfVariant* lv = els && static_cast<uint32_t>(s.field.place) < els->Count()
                               ? GetVarLink(static_cast<TIfVariant*>(els->Data()[static_cast<uint32_t>(s.field.place)]))
                               : nullptr;
    lv = FieldOfKind<CSV_String>(lv, c);
    return lv ? &lv->Str : nullptr;
  }
}

// kCmpS with a STRING field of a record element on one side at least (FastFieldTextSide<L> and
// <R> its sides): both texts found where they lie (reading changes nothing), then compared as
// CompareTexts orders them, as FastTextCmp compares.
template <bool L, bool R>
int32_t FastFieldTextCmp(const TFastNode& n, TNumRun& c) {
  const std::string* l = FastFieldTextSide<L>(*n.a.sub, c);
  const std::string* r = l ? FastFieldTextSide<R>(*n.b.sub, c) : nullptr;
  if (!l || !r) {
    c.fail = true;
    return 0;
  }
  return ComparisonHolds(CompareTexts(*l, *r), n.cmp) ? 1 : 0;
}
constexpr TFastI kFastFieldTextCmp[2][2] = {{&FastFieldTextCmp<false, false>, &FastFieldTextCmp<false, true>},
                                            {&FastFieldTextCmp<true, false>, &FastFieldTextCmp<true, true>}};

constexpr TFastI kFastCopyCmp[3][3] = {{&FastCopyCmp<0, 0>, &FastCopyCmp<0, 1>, &FastCopyCmp<0, 2>},
                                       {&FastCopyCmp<1, 0>, &FastCopyCmp<1, 1>, &FastCopyCmp<1, 2>},
                                       {&FastCopyCmp<2, 0>, &FastCopyCmp<2, 1>, &FastCopyCmp<2, 2>}};

// Comparisons of texts read where they lie (a literal's, a resolved STRING variable's), as
// CompareTexts orders them: `copy.text` on the left, `copy.other` on the right (where the
// source had them the other way round, the comparison was turned round as the handler was made).
int32_t FastCmpTexts(const TFastNode& n, TNumRun&) {
  return ComparisonHolds(CompareTexts(*n.copy.text, *n.copy.other), n.cmp) ? 1 : 0;
}

// The same with a literal of one byte (`a.ki`, as unsigned) on the right: the text's first byte
// decides, then whether it has more (an empty text comes first).
int32_t FastCmpOneByte(const TFastNode& n, TNumRun&) {
  const std::string& s = *n.copy.text;
  int order = -1;
  if (!s.empty()) {
    const auto u = static_cast<uint32_t>(static_cast<unsigned char>(s[0]));
    const auto k = static_cast<uint32_t>(n.a.ki);
    order = u != k ? (u < k ? -1 : 1) : s.size() > 1 ? 1 : 0;
  }
  return ComparisonHolds(order, n.cmp) ? 1 : 0;
}

// An and (And) or an or of two such comparisons (`a.sub`, `b.sub`), a range of characters most
// often: both worked out, as FastAndOrB works them out, without a call of a handler for each.
template <bool And>
int32_t FastOneBytePair(const TFastNode& n, TNumRun& c) {
  const int32_t l = FastCmpOneByte(*n.a.sub, c);
  const int32_t r = FastCmpOneByte(*n.b.sub, c);
  if constexpr (And) return l & r;
  else return l | r;
}

// CompareTexts(folded, o) for the text UpperCase (Upper) or LowerCase makes of `s`: its
// single-byte letters folded, a double-byte character (a lead byte and the byte after it, which
// may have a letter's code) left whole, worked out byte by byte without making that text.
template <bool Upper>
int CompareFolded(std::string_view s, std::string_view o) {
  const size_t n = std::min(s.size(), o.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* q = reinterpret_cast<const unsigned char*>(o.data());
  bool trail = false;
  for (size_t k = 0; k < n; ++k) {
    uint32_t u = p[k];
    if (trail)
      trail = false;
    else if (platform::IsLeadByte(static_cast<unsigned char>(u)))
      trail = true;
    else if (Upper ? (u >= 'a' && u <= 'z') : (u >= 'A' && u <= 'Z'))
      u = Upper ? u - 32 : u + 32;
    if (u != q[k]) return u < q[k] ? -1 : 1;
  }
  return s.size() < o.size() ? -1 : s.size() > o.size() ? 1 : 0;
}

// A comparison of UpperCase or LowerCase (Upper) of a STRING with a text read where it lies
// (`copy.other` on the right, the comparison turned round where the call stood there). The
// argument is a STRING variable or literal (`copy.text`) for K 3, or for K kFSub, kFConst or
// kFInt an element of a STRING array through the view `b.view`, its index the operand `a` of
// that kind, failing the run as ElementOf fails. The fold keeps a text's length: texts of other
// lengths are never equal.
template <bool Upper, uint8_t K>
int32_t FastFoldedCmp(const TFastNode& n, TNumRun& c) {
  const std::string* s;
  if constexpr (K == 3) {
    s = n.copy.text;
  } else {
    const TIfVariant* e = ViewElement(*n.b.view, FastReadI<K>(n.a, c), CSV_String, c);
    if (!e) return 0;
    s = &e->Str;
  }
  const std::string& o = *n.copy.other;
  if ((n.cmp == PtEqual || n.cmp == PtNotEqual) && s->size() != o.size()) return n.cmp == PtNotEqual ? 1 : 0;
  return ComparisonHolds(CompareFolded<Upper>(*s, o), n.cmp) ? 1 : 0;
}
constexpr TFastI kFastFoldedCmp[2][4] = {
    {&FastFoldedCmp<false, 0>, &FastFoldedCmp<false, 1>, &FastFoldedCmp<false, 2>, &FastFoldedCmp<false, 3>},
    {&FastFoldedCmp<true, 0>, &FastFoldedCmp<true, 1>, &FastFoldedCmp<true, 2>, &FastFoldedCmp<true, 3>}};

// A byte of a text as UpperCase (Upper) or LowerCase folds it, `trail` telling whether it is
// the second byte of a double-byte character (kept whole) and set for the next byte.
template <bool Upper>
[[gnu::always_inline]] inline uint32_t FoldedByte(unsigned char b, bool& trail) {
  uint32_t u = b;
  if (trail)
    trail = false;
  else if (platform::IsLeadByte(b))
    trail = true;
  else if (Upper ? (u >= 'a' && u <= 'z') : (u >= 'A' && u <= 'Z'))
    u = Upper ? u - 32 : u + 32;
  return u;
}

// CompareTexts of the texts UpperCase or LowerCase (UpperL, UpperR) make of `s` and `o`, worked
// out byte by byte without making either: each folded as CompareFolded folds its side.
template <bool UpperL, bool UpperR>
[[gnu::always_inline]] inline int CompareFoldedPair(std::string_view s, std::string_view o) {
  const size_t n = std::min(s.size(), o.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* q = reinterpret_cast<const unsigned char*>(o.data());
  bool trailL = false, trailR = false;
  for (size_t k = 0; k < n; ++k) {
    const uint32_t u = FoldedByte<UpperL>(p[k], trailL);
    const uint32_t w = FoldedByte<UpperR>(q[k], trailR);
    if (u != w) return u < w ? -1 : 1;
  }
  return s.size() < o.size() ? -1 : s.size() > o.size() ? 1 : 0;
}

// A comparison of UpperCase or LowerCase of a STRING variable or literal (`copy.text`) with
// UpperCase or LowerCase of another (`copy.other`), both read where they lie. The fold keeps a
// text's length: texts of other lengths are never equal.
template <bool UpperL, bool UpperR>
int32_t FastFoldedPairCmp(const TFastNode& n, TNumRun&) {
  const std::string& s = *n.copy.text;
  const std::string& o = *n.copy.other;
  if ((n.cmp == PtEqual || n.cmp == PtNotEqual) && s.size() != o.size()) return n.cmp == PtNotEqual ? 1 : 0;
  return ComparisonHolds(CompareFoldedPair<UpperL, UpperR>(s, o), n.cmp) ? 1 : 0;
}
constexpr TFastI kFastFoldedPairCmp[2][2] = {{&FastFoldedPairCmp<false, false>, &FastFoldedPairCmp<false, true>},
                                             {&FastFoldedPairCmp<true, false>, &FastFoldedPairCmp<true, true>}};

// The same where a side is an element of an array of strings (`a.sub` and `b.sub` the sides, as
// FastTextCmp reads them): both texts found, left first (reading changes nothing), the run failed
// where an element is out of range, as the calls' arguments fail.
template <bool UpperL, bool UpperR>
int32_t FastFoldedSidesCmp(const TFastNode& n, TNumRun& c) {
  const std::string *s, *o;
  if (!FastTextSides(n, c, s, o)) return 0;
  if ((n.cmp == PtEqual || n.cmp == PtNotEqual) && s->size() != o->size()) return n.cmp == PtNotEqual ? 1 : 0;
  return ComparisonHolds(CompareFoldedPair<UpperL, UpperR>(*s, *o), n.cmp) ? 1 : 0;
}
constexpr TFastI kFastFoldedSidesCmp[2][2] = {{&FastFoldedSidesCmp<false, false>, &FastFoldedSidesCmp<false, true>},
                                              {&FastFoldedSidesCmp<true, false>, &FastFoldedSidesCmp<true, true>}};

// UpperCase or LowerCase (Upper) of the side at `a.sub` compared with the unfolded element at
// `b.sub` (the comparison turned round where the call stood on the right), read as above.
template <bool Upper>
int32_t FastFoldedElementCmp(const TFastNode& n, TNumRun& c) {
  const std::string *s, *o;
  if (!FastTextSides(n, c, s, o)) return 0;
  if ((n.cmp == PtEqual || n.cmp == PtNotEqual) && s->size() != o->size()) return n.cmp == PtNotEqual ? 1 : 0;
  return ComparisonHolds(CompareFolded<Upper>(*s, *o), n.cmp) ? 1 : 0;
}

// The comparison that holds for b ? a where `op` holds for a ? b.
inline TPerformType TurnedRound(TPerformType op) {
  switch (op) {
    case PtGreater: return PtLess;
    case PtLess: return PtGreater;
    case PtGreaterEqual: return PtLessEqual;
    case PtLessEqual: return PtGreaterEqual;
    default: return op;
  }
}

// A literal compared with one character, as the comparison orders them: with the literal on the
// right (`literalLeft` false) it must be one byte, its byte the key `k`; on the left the
// comparison is turned round and `eq` tells a longer literal (-1) from one of one byte (0), the
// empty literal's key -1. False where the literal cannot be read so.
inline bool CharLiteralKey(const std::string& t, bool literalLeft, TPerformType& cmp, int32_t& k, int32_t& eq) {
  if (!literalLeft) {
    if (t.size() != 1) return false;
    k = static_cast<unsigned char>(t[0]);
    return true;
  }
  cmp = TurnedRound(cmp);
  k = t.empty() ? -1 : static_cast<unsigned char>(t[0]);
  eq = t.size() > 1 ? -1 : 0;
  return true;
}

constexpr TFastI kFastElemI[2][3] = {{&FastElemI<0, CSV_SInt32>, &FastElemI<1, CSV_SInt32>, &FastElemI<2, CSV_SInt32>},
                                     {&FastElemI<0, CSV_Bool>, &FastElemI<1, CSV_Bool>, &FastElemI<2, CSV_Bool>}};
constexpr TFastX kFastElemX[3][3] = {
    {&FastElemX<0, CSV_Extended>, &FastElemX<1, CSV_Extended>, &FastElemX<2, CSV_Extended>},
    {&FastElemX<0, CSV_Real>, &FastElemX<1, CSV_Real>, &FastElemX<2, CSV_Real>},
    {&FastElemX<0, CSV_Double>, &FastElemX<1, CSV_Double>, &FastElemX<2, CSV_Double>}};
// By the field's kind and the index's (kFSub, kFConst, kFInt or kFVarPlus).
constexpr TFastI kFastElemFieldI[2][4] = {
    {&FastElemFieldI<0, CSV_SInt32>, &FastElemFieldI<1, CSV_SInt32>, &FastElemFieldI<2, CSV_SInt32>,
     &FastElemFieldI<3, CSV_SInt32>},
    {&FastElemFieldI<0, CSV_Bool>, &FastElemFieldI<1, CSV_Bool>, &FastElemFieldI<2, CSV_Bool>,
     &FastElemFieldI<3, CSV_Bool>}};

// kElemC: the byte of a record element's CHAR field, the index as FieldIndex<K> reads it; -1,
// with the run failed, where ViewField fails.
template <uint8_t K>
int32_t FastElemFieldC(const TFastNode& n, TNumRun& c) {
  const TIfVariant* lv = ViewField<CSV_Char>(n, FieldIndex<K>(n, c), c);
  return lv ? static_cast<unsigned char>(lv->V.tchar) : -1;
}
constexpr TFastI kFastElemFieldC[4] = {&FastElemFieldC<0>, &FastElemFieldC<1>, &FastElemFieldC<2>,
                                       &FastElemFieldC<kFVarPlus>};

// kCmpC against an element's CHAR field (`b.sub`, a FastElemFieldC node, read after the
// character), the character on the left (the comparison turned round where it stood on the right).
template <uint8_t K>
int32_t FastStrGetCmpElemChar(const TFastNode& n, TNumRun& c) {
  const int ch = FastCharAt<K>(n, c);
  if (ch < 0) return 0;
  const int32_t k = n.b.sub->fi(*n.b.sub, c);
  if (k < 0) return 0;
  return ComparisonHolds(ch != k ? (ch < k ? -1 : 1) : 0, n.cmp) ? 1 : 0;
}
constexpr TFastI kFastStrGetCmpElemChar[3] = {&FastStrGetCmpElemChar<0>, &FastStrGetCmpElemChar<1>,
                                              &FastStrGetCmpElemChar<2>};
constexpr TFastX kFastElemFieldX[3][4] = {
    {&FastElemFieldX<0, CSV_Extended>, &FastElemFieldX<1, CSV_Extended>, &FastElemFieldX<2, CSV_Extended>,
     &FastElemFieldX<3, CSV_Extended>},
    {&FastElemFieldX<0, CSV_Real>, &FastElemFieldX<1, CSV_Real>, &FastElemFieldX<2, CSV_Real>,
     &FastElemFieldX<3, CSV_Real>},
    {&FastElemFieldX<0, CSV_Double>, &FastElemFieldX<1, CSV_Double>, &FastElemFieldX<2, CSV_Double>,
     &FastElemFieldX<3, CSV_Double>}};
constexpr TFastI kFastObjectFieldI[2][4] = {
    {&FastObjectFieldI<0, CSV_SInt32>, &FastObjectFieldI<1, CSV_SInt32>, &FastObjectFieldI<2, CSV_SInt32>,
     &FastObjectFieldI<3, CSV_SInt32>},
    {&FastObjectFieldI<0, CSV_Bool>, &FastObjectFieldI<1, CSV_Bool>, &FastObjectFieldI<2, CSV_Bool>,
     &FastObjectFieldI<3, CSV_Bool>}};
constexpr TFastX kFastObjectFieldX[3][4] = {
    {&FastObjectFieldX<0, CSV_Extended>, &FastObjectFieldX<1, CSV_Extended>, &FastObjectFieldX<2, CSV_Extended>,
     &FastObjectFieldX<3, CSV_Extended>},
    {&FastObjectFieldX<0, CSV_Real>, &FastObjectFieldX<1, CSV_Real>, &FastObjectFieldX<2, CSV_Real>,
     &FastObjectFieldX<3, CSV_Real>},
    {&FastObjectFieldX<0, CSV_Double>, &FastObjectFieldX<1, CSV_Double>, &FastObjectFieldX<2, CSV_Double>,
     &FastObjectFieldX<3, CSV_Double>}};
constexpr TFastX kFastFnX[2][kFastKinds] = {
    {&FastFnX<0, 0>, &FastFnX<1, 0>, &FastFnX<2, 0>, &FastFnX<3, 0>, &FastFnX<4, 0>},
    {&FastFnX<0, 1>, &FastFnX<1, 1>, &FastFnX<2, 1>, &FastFnX<3, 1>, &FastFnX<4, 1>}};
constexpr TFastX kFastLeafX[] = {&FastLeafX<0>, &FastLeafX<1>, &FastLeafX<2>, &FastLeafX<3>, &FastLeafX<4>};
constexpr TFastI kFastLeafI[] = {&FastLeafI<0>, &FastLeafI<1>, &FastLeafI<2>};
constexpr TFastI kFastRealToInt[2][kFastKinds] = {
    {&FastRealToInt<0, false>, &FastRealToInt<1, false>, &FastRealToInt<2, false>, &FastRealToInt<3, false>,
     &FastRealToInt<4, false>},
    {&FastRealToInt<0, true>, &FastRealToInt<1, true>, &FastRealToInt<2, true>, &FastRealToInt<3, true>,
     &FastRealToInt<4, true>}};

// Forms of a resolved statement about characters (beside the numbered ones below): a CHAR
// variable given a direct call's character, and a case statement over a character whose labels
// are string literals of one character each.
constexpr uint8_t kFormCharCall = 42;
constexpr uint8_t kFormCharCase = 43;
// An element of an array of strings given a literal or grown by one (BuildTextElement), run
// checked (RunTextElement): the pass stops before it where an index is out of range.
constexpr uint8_t kFormTextElement = 44;
// A string given a concatenation of which it is itself one part (`s := '0' + s`, `s := t + s +
// 'x'`): run as form 14, but it grows at every pass, by its other parts' texts, so the passes
// stop short of the string limit as they stop a text grown by a literal.
constexpr uint8_t kFormTextGrows = 45;
// A string given a concatenation, or grown by one of which it is itself a part, with elements of
// arrays of strings (or STRING fields of record elements) among its parts: run checked
// (RunTextOfElements), every element looked up before anything is written, and the text it
// makes measured against the longest it may have (`room`): the pass stops before it where an
// index is out of range or the text would not fit, and the tokens run it and raise the error.
constexpr uint8_t kFormTextOfElements = 68;
// `v := F(arguments)` of a function of texts (a STRING, LONGINT, BOOLEAN or CHAR variable given
// its value), the call made by RunTextInPass from the kPureS node at the root (TPureSite::text):
// run checked (RunTextCall), the pass stopping before it where the call is given up.
constexpr uint8_t kFormTextCall = 69;
// Delete, Insert or StrSet called alone on a STRING variable (`text`, `edit` which): its LONGINT
// arguments the programs of `thenPart` (each into a value of its own), Insert's text `added` or
// `literal`, StrSet's character `charSelector` or `literal`; the library's own edit made where
// the text lies (RunTextEdit). StrSet runs checked (`mayFail`): the pass stops before it where
// its index lies outside the text, and the tokens raise the error.
constexpr uint8_t kFormTextEdit = 81;
// SetArrayLength called alone on an array variable of plain elements (`resized`, its value): the
// length the program of `thenPart[0]` (into a value of its own); the library's own resizing,
// then every view the batch has open (`reopen`: the plan's) opened again on the list as it now
// stands. Run checked (RunArrayLengthChecked): the pass stops before it where the library would
// refuse the length, and the tokens raise the error.
constexpr uint8_t kFormArrayLength = 97;
// A whole record given another of its type (BuildRecordCopy: `t := a[j]`, `a[j] := a[j + 1]`,
// `a[j + 1] := t`), run checked (RunRecordCopy): the pass stops before it where an element's
// index is out of range or a record is not as the copy was made for, and the tokens run it.
constexpr uint8_t kFormRecordCopy = 70;
// A string list's Add, SetItem, Delete or Clear standing alone, or a LONGINT variable given
// numbers with a list's Count or the length of its items among them (ReadListStatement), run
// checked (RunListStatement): the pass stops before it where a list it names is not one the
// class made and holds (nil, freed, of another class), and the tokens raise the error.
constexpr uint8_t kFormListCall = 90;

// A part of such a concatenation as a pass reads it.
struct TTextPart {
  enum How : uint8_t { kText, kElement, kCall, kChar };
  How how = kText;
  const std::string* text = nullptr;  // kText: a literal's or a variable's (the target's too)
  int16_t at = -1;                    // the part's node (a call's, an element's)
  TElemView* view = nullptr;          // kElement: its array's view (records' for a field)
  const int32_t* indexVar = nullptr;  // the index a LONGINT variable plus `indexOff`, else nodes
  int32_t indexOff = 0;
  int32_t field = -1;  // a field of the element, a record of type `record`
  const TTypeRec* record = nullptr;
};

struct TResolvedAssignment {
  std::vector<TNumNode> nodes;
  int16_t root = -1;
  // The root's value as TQuickInt reads it: 1 `qa`, 2 `qa` compared with `qb` (a BOOLEAN); 0
  // by EvalI.
  uint8_t quick = 0;
  TQuickInt qa, qb;
  TPerformType qcmp = PtEqual;
  uint16_t targetKind = 0;
  TIfVariant* target = nullptr;
  // 0 numbers, 1 a string grown by a literal, 2 a string given a call's value, 3 a string
  // grown by a call's value, 4 a string grown by another string variable, 5 a string grown by
  // a script function's text (`call`), 6 a string given one, 7 an if statement: the nodes its
  // condition, the target a value of its own; 8 an object statement or an assignment with an
  // object's function among its operands (`entry`), run as the list runs it; 9 an if statement
  // of the loop's list with a branch the passes do not take (`thenStops`, `elseStops`): the
  // pass stops before it when that branch is the one taken, and the iteration goes on from the
  // tokens; 13 a try statement: its protected statements and a finally part's in `thenPart`
  uint8_t form = 0;
  const TStmtEntry* entry = nullptr;
  bool thenStops = false, elseStops = false;
  // Form 9: the branch ends at a continue, and the iteration with it; `rest` the hook calls of
  // the list's statements after this one, which the iteration then does not make.
  bool thenContinues = false, elseContinues = false;
  // Form 9 of a while loop's list: the branch ends at a break, and the loop with it after the
  // pass (`rest` as for a continue).
  bool thenBreaks = false, elseBreaks = false;
  // Form 7 in a called body's own list: the branch ends at an exit, and the call with it; `rest`
  // the hook calls of the body's statements after this one.
  bool thenExits = false, elseExits = false;
  uint32_t rest = 0;
  std::string* text = nullptr;  // forms 1 to 6: the target string
  const std::string* added = nullptr;  // form 4: the variable's text
  // Form 4: the added text's letters folded as it is appended (1 UpperCase, -1 LowerCase of the
  // variable), 0 as it is.
  int8_t fold = 0;
  // Form 1: a CHAR variable whose character is appended instead of `literal`, which then holds
  // one byte for what counts the growth.
  const TIfVariant* addedChar = nullptr;
  std::string literal;
  std::vector<TResolvedCall> calls;
  // Script functions' calls among the nodes, by their sites' order (kCallS).
  std::vector<std::unique_ptr<TResolvedScriptCall>> scripts;
  std::vector<TResolvedScriptCall*> scriptPtrs;
  // Instead of the above: `target := F(arguments)` or a routine's call standing alone.
  std::unique_ptr<TResolvedScriptCall> call;
  // Forms 2 and 3: the longest text the call gives (kUnbounded where its arguments decide);
  // form 12 (a string given `literal`); form 14: its literals' and calls' texts together.
  size_t longest = 0;
  // Form 14, a string given a concatenation: its parts' nodes (TNumProgram::parts).
  std::vector<int16_t> parts;
  // Form 7: the branches' statements, the hook calls each way takes besides the statement's
  // own, and where they are counted.
  std::vector<TResolvedAssignment> thenPart, elsePart;
  uint32_t hooksThen = 0, hooksElse = 0;
  uint64_t* hookCount = nullptr;
  TValue condition;
  // Form 10, a case statement: the nodes its selector (into `condition`), each branch's labels
  // and statements (the else part's last, empty without one) and the hook calls each choice
  // takes (the else part's last).
  std::vector<std::vector<int32_t>> caseValues;
  // Form 11, a case statement over a string: the same with string labels, the selector a
  // string variable's text (`added`) or a direct call's value (calls[0]).
  std::vector<std::vector<std::string>> caseTexts;
  std::vector<std::vector<TResolvedAssignment>> caseParts;
  std::vector<uint32_t> caseHooks;
  // kFormCharCase, a case statement over a character: the choice each character code makes
  // (the first branch with that label; the else part's index where none has it), the selector
  // a character variable's (`charSelector`) or a direct call's value (calls[0]).
  // kFormCharCall: the character target given the direct call's character (calls[0]).
  const char* charSelector = nullptr;
  // kFormTextEdit's StrSet whose character StrGet reads from a variable's text: that text, the
  // index the last of `thenPart` (nil for any other character).
  const std::string* charOf = nullptr;
  std::vector<uint8_t> charChoice;
  // The nodes as handlers (PrepareFast): their root, nil where they do not take the program;
  // for a number assignment, what runs it.
  std::vector<TFastNode> fast;
  const TFastNode* fastRoot = nullptr;
  void (*exec)(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) = nullptr;
  // What an earlier resolving made of its calls forgotten (the script call's holder kept with
  // `keepCall`, to be described again).
  void ForgetCalls(bool keepCall = false) {
    if (!keepCall) call.reset();
    calls.clear();
    scripts.clear();
    scriptPtrs.clear();
  }
  // No value left to work out nor target to write (a statement resolved as one that has none).
  void ForgetValue() {
    ForgetCalls();
    nodes.clear();
    root = -1;
    quick = 0;
    text = nullptr;
    target = nullptr;
  }
  // As ForgetValue, and no text, character or literal left bound either: for the forms that bind
  // their own.
  void ForgetParts() {
    ForgetValue();
    added = nullptr;
    charSelector = nullptr;
    charOf = nullptr;
    literal.clear();
  }
  // Elements of arrays read or written, where the tokens may fail: the pass runs the statement
  // checked (a number assignment by `checked`, an if statement's condition and its branches'
  // statements) and stops before it where it fails, with nothing of it done. Only statements
  // of the loop's own list, and those of such an if statement's branches, are resolved so.
  // `targetIndex`: the element target's index (nodes; `target` the array variable then),
  // `fastIndex` its handlers. An if statement's `thenChecked` and `elseChecked`: its branches'
  // statements up to the last that may fail, run checked, the values they wrote restored where
  // one fails (all of them assignments of numbers).
  bool mayFail = false;
  int16_t targetIndex = -1;
  // With `targetIndex`: the field `targetField` of the element, a record of type `targetRecord`.
  int32_t targetField = -1;
  const TTypeRec* targetRecord = nullptr;
  const TFastNode* fastIndex = nullptr;
  // The element target's view (PrepareChecked), and every view the handlers read through
  // (TFastBuilder::View), opened for each batch of passes.
  TElemView* targetView = nullptr;
  std::vector<TElemView> views;
  // Where the handlers' object element fields lay (ViewObjectField), one for each such node.
  std::deque<TObjectFieldCache> objectFields;
  // The bytes for which a condition of one CHAR variable holds (FastCharInSet), one for each
  // such handler.
  std::deque<std::array<uint64_t, 4>> charSets;
  // The element target's index where it is a LONGINT variable plus a literal (VarPlusLiteral).
  const int32_t* targetIndexVar = nullptr;
  int32_t targetIndexOff = 0;
  bool (*checked)(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine,
                  TPassUndo* undo) = nullptr;
  TNumRun checkedRun{nullptr, nullptr, nullptr};  // RunChecked's, its nodes and calls set by PrepareChecked
  // An if statement with elements (form 7) whose condition its handlers work out (in checkedRun)
  // and whose else way runs nothing: a pass works the condition out itself, and goes on at once
  // where it does not hold.
  bool quietElse = false;
  uint16_t thenChecked = 0, elseChecked = 0;
  // kFormTextOfElements: its parts (PrepareTextOfElements), the target's place among them (-1
  // where it is given the text), and the longest text it may make at this entry of the loop.
  std::vector<TTextPart> textParts;
  int16_t selfPart = -1;
  size_t room = 0;
  uint8_t edit = 0;  // kFormTextEdit: the TTextEdit made
  // kFormArrayLength: the array resized, and the views to open again after it; its element
  // type (links followed), and whether one more element passes the library's memory check.
  TIfVariant* resized = nullptr;
  std::vector<TElemView*>* reopen = nullptr;
  TTypeRec* resizedPlain = nullptr;
  bool growsByOne = false;
  // kFormRecordCopy: the kinds of the records' fields (`targetRecord` their type), whether one
  // is a STRING, and the element read (the root's): its array's view and its index where that
  // is a LONGINT variable plus a literal.
  struct TRecordCopy {
    std::vector<uint16_t> kinds;
    bool texts = false;
    TElemView* sourceView = nullptr;
    const int32_t* sourceIndexVar = nullptr;
    int32_t sourceIndexOff = 0;
    // Its indexes read plain LONGINT variables and literals alone, which no record copy writes.
    bool fixedIndexes = false;
    // The records FindRecordCopy found, for CopyFoundRecord.
    TIfVariant* dst = nullptr;
    const TIfVariant* src = nullptr;
    // Of an if statement: its then or else part is such record copies alone (and goes on after
    // them), each found and checked before any is made (RunStoppingBranch).
    bool thenWhole = false, elseWhole = false;
  } recordCopy;
  // kFormListCall: the string list's method or the numbers read with its values.
  std::shared_ptr<TListStatement> listCall;
};

// The checked run of `r` started afresh on its own nodes and calls (the tables given at each run).
void ResetCheckedRun(TResolvedAssignment& r) {
  r.checkedRun = TNumRun{r.nodes.data(), nullptr, nullptr, false, r.calls.data(), nullptr, nullptr, false};
}

// The checked run of `r` made ready for a run in these tables.
TNumRun& CheckedRunIn(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TNumRun& c = r.checkedRun;
  c.locals = locals;
  c.variables = variables;
  c.engine = engine;
  c.fail = false;
  return c;
}

// A call of `plan` made ready for passes; false when an argument's kind is not the one planned.
bool ResolveCall(const TCallPlan& plan, TIfList* locals, TIfList* variables, TResolvedCall& out) {
  // A function that may stop only where the program that calls it is run checked (CannotFail).
  if ((!DirectFunctionCannotFail(plan.fn) && !DirectFunctionMayStop(plan.fn)) || plan.args.size() > kMaxRegisters)
    return false;
  out.fn = plan.fn;
  out.kept.clear();
  out.n = plan.args.size();
  out.res.reset(CreateCajVariant(plan.resultType));
  if (!out.res->VType || out.res->VType->Kind != plan.resultType->Kind) return false;
  for (size_t j = 0; j < out.n; ++j) {
    const TCallPlan::Arg& a = plan.args[j];
    out.node[j] = -1;
    out.spare[j] = nullptr;
    if (a.kind == 4 || a.kind == 5 || a.kind == 6) {
      // Given where it lies as the call is made; until then (or where it cannot be read) an
      // empty value of its own.
      TValue v(CreateCajVariant(a.type));
      if (!v->VType || v->VType->Kind != CSV_String || a.node < 0) return false;
      out.node[j] = a.node;
      out.argv[j] = out.spare[j] = v.get();
      out.kept.push_back(std::move(v));
      continue;
    }
    if (a.kind == 1) {
      TIfVariant* entry = SlotValue(a.local ? locals : variables, a.slot);
      TIfVariant* lv = GetVarLink(entry);
      if (!lv || !lv->VType || lv->VType->Kind != CSV_String) return false;
      // A var parameter's variable: one the tokens would bind (writable, of its very type).
      if (a.byRef && VarArgumentRefusal(entry, a.type, false) != 0) return false;
      out.argv[j] = lv;
      continue;
    }
    TValue v(CreateCajVariant(a.type));
    if (!v->VType || (a.kind == 0   ? v->VType->Kind != CSV_String
                      : a.kind == 3 ? v->VType->Kind != CSV_Extended
                                    : v->VType->Kind != CSV_SInt32 && v->VType->Kind != CSV_UByte))
      return false;
    out.byte[j] = a.kind == 2 && v->VType->Kind == CSV_UByte;
    out.real[j] = a.kind == 3;
    if (a.kind == 0)
      v->Str = a.text;
    else
      out.node[j] = a.node;
    out.argv[j] = v.get();
    out.kept.push_back(std::move(v));
  }
  return true;
}

constexpr size_t kUnbounded = SIZE_MAX;

// The longest text the direct call of a string program (its first call) gives: the function's
// own bound, or for a part of a text (Copy) its count when that is a literal and the text's
// length when that is a literal; kUnbounded where the values decide.
size_t CallLongest(const TNumProgram& p, const TCallPlan& call);
size_t PlannedLongest(const TNumProgram& p) { return p.calls.empty() ? kUnbounded : CallLongest(p, p.calls[0]); }

// The same for any direct call of `p`.
size_t CallLongest(const TNumProgram& p, const TCallPlan& call) {
  if (const size_t k = DirectFunctionLongest(call.fn)) return k;
  size_t countArg = 0;
  if (!DirectFunctionTakesPart(call.fn, countArg) || countArg >= call.args.size() || call.args.empty())
    return kUnbounded;
  size_t longest = kUnbounded;
  const TCallPlan::Arg& count = call.args[countArg];
  if (count.kind == 2 && count.type && count.type->Kind == CSV_SInt32 && count.node >= 0 &&
      p.nodes[static_cast<size_t>(count.node)].code == kConstI)
    longest = static_cast<size_t>(std::max(p.nodes[static_cast<size_t>(count.node)].i, 0));
  if (call.args[0].kind == 0) longest = std::min(longest, call.args[0].text.size());
  return longest;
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

// An element of an array of strings given a literal (a[k] := 'text') or grown by one (a[k] :=
// a[j] + 'text', the same array read): the target's index (targetIndex), the element read
// (root, a kElemS; -1 for a literal given) as a program of passes, the literal in `literal`. The
// elements are looked up as the statement runs; nil for any other shape.
std::shared_ptr<TNumProgram> BuildTextElement(const TNumericAssignment& form, TIfList* locals, TIfList* variables,
                                              std::string& literal) {
  if (!form.targetIndex || form.targetField >= 0 || !form.calls.empty() || !form.sites.empty()) return nullptr;
  TIfVariant* arr = GetVarLink(SlotValue(form.targetLocal ? locals : variables, form.targetSlot));
  if (!arr || !arr->VType || arr->VType->Kind != CSV_Array) return nullptr;
  const TTypeRec* et = GetTypeLink(static_cast<TTypeRec*>(arr->VType->Ext));
  if (!et || et->Kind != CSV_String) return nullptr;
  const auto plain = [](const TNumericAssignment::Operand& o) { return !o.negated && !o.notted && o.field < 0; };
  const auto& o = form.operands;
  const bool given = o.size() == 1 && o[0].kind == 7 && plain(o[0]) && form.postfix.size() == 1;
  const bool grown = o.size() == 2 && form.ops.size() == 1 && form.ops[0] == static_cast<uint8_t>(PtPlus) &&
                     form.postfix == std::vector<int8_t>{0, 1, -1} && o[0].kind == (form.targetLocal ? 8 : 9) &&
                     o[0].slot == form.targetSlot && plain(o[0]) && o[1].kind == 7 && plain(o[1]) &&
                     o[0].sub < form.subs.size() && form.subs[o[0].sub];
  // A copy of another element of the same array (a[k] := a[j]), or of a string variable
  // (a[k] := t): the text read as the tokens read it, after the target is found.
  const bool copied = o.size() == 1 && form.postfix.size() == 1 && plain(o[0]) &&
                      ((o[0].kind == (form.targetLocal ? 8 : 9) && o[0].slot == form.targetSlot &&
                        o[0].sub < form.subs.size() && form.subs[o[0].sub]) ||
                       o[0].kind == 2 || o[0].kind == 3);
  if (!given && !grown && !copied) return nullptr;
  auto prog = std::make_shared<TNumProgram>();
  TNumValue index{};
  if (!BuildExpression(prog.get(), *form.targetIndex, locals, variables, index) || index.type != 'I') return nullptr;
  prog->targetIndex = index.node;
  prog->elements = true;
  ++prog->nesting;
  if (grown || copied) {
    // The element or variable read, as an operand of its own.
    const bool element = o[0].kind == 8 || o[0].kind == 9;
    TNumericAssignment read;
    read.operands.push_back(o[0]);
    if (element) {
      read.operands[0].sub = 0;
      read.subs.push_back(form.subs[o[0].sub]);
    }
    read.postfix.push_back(0);
    TNumValue v{};
    if (!BuildExpression(prog.get(), read, locals, variables, v) || v.type != 'S' ||
        prog->nodes[static_cast<size_t>(v.node)].code != (element ? kElemS : kLoadS))
      return nullptr;
    prog->root = v.node;
  }
  if (!prog->calls.empty() || !prog->sites.empty()) return nullptr;
  literal = grown ? o[1].text : given ? o[0].text : std::string();
  prog->targetKind = CSV_String;
  prog->targetLocal = form.targetLocal;
  prog->targetSlot = form.targetSlot;
  return prog;
}

// The kinds of the fields of the record type `rt` into `kinds` (`texts` whether one is a
// STRING), where each is one whose copy Assign makes by its value alone: a number (but COMP), a
// BOOLEAN, a CHAR or a STRING. False for any other field (an array, a record, an object, a
// variant), whose copy owns or shares more than its value.
bool PlainRecordFields(const TTypeRec* rt, std::vector<uint16_t>& kinds, bool& texts) {
  const auto* rec = rt && rt->Kind == CSV_Record ? static_cast<const TIFSRecordType*>(rt->Ext) : nullptr;
  kinds.clear();
  texts = false;
  if (!rec) return false;
  bool plain = true;
  ForEachFieldRef(rec->Fields, [&](uint32_t ref) {
    const TTypeRec* t = ResolveTypeRef(rt->Registry, ref);
    const uint16_t k = t ? t->Kind : static_cast<uint16_t>(CSV_NONE);
    if (!((k >= CSV_UByte && k <= CSV_Extended) || k == CSV_Bool)) {
      plain = false;
      return false;
    }
    texts = texts || k == CSV_String;
    kinds.push_back(k);
    return true;
  });
  return plain && !kinds.empty() && kinds.size() <= 4096;
}

// A whole record given another of its own type (t := a[j], a[j] := a[j + 1], a[k] := t): the
// target a record variable or an element of an array of records (its index at targetIndex),
// the record read the root, a kRecord node; both of the type `targetRecord`, whose fields
// PlainRecordFields takes. The elements are looked up as the statement runs; nil for any other
// shape (a field, a var parameter's record, brackets or signs, a call).
std::shared_ptr<TNumProgram> BuildRecordCopy(const TNumericAssignment& form, TIfList* locals, TIfList* variables) {
  if (form.targetField >= 0 || form.targetVia.n != 0 || !form.calls.empty() || !form.sites.empty() ||
      form.operands.size() != 1 || !form.ops.empty() || form.postfix.size() != 1 || form.postfix[0] != 0)
    return nullptr;
  const TNumericAssignment::Operand& o = form.operands[0];
  if (o.negated || o.notted || o.field >= 0 || (o.kind != 2 && o.kind != 3 && o.kind != 8 && o.kind != 9))
    return nullptr;
  // The record type a plain record variable holds, or an array variable's elements hold.
  const auto recordOf = [&](bool local, uint32_t slot, bool element) -> const TTypeRec* {
    TIfVariant* v = SlotValue(local ? locals : variables, slot);
    if (!v || !v->VType) return nullptr;
    if (!element) return v->VType->Kind == CSV_Record ? v->VType : nullptr;
    const TIfVariant* arr = GetVarLink(v);
    if (!arr || !arr->VType || arr->VType->Kind != CSV_Array) return nullptr;
    const TTypeRec* et = GetTypeLink(static_cast<TTypeRec*>(arr->VType->Ext));
    return et && et->Kind == CSV_Record ? et : nullptr;
  };
  const bool sourceElement = o.kind == 8 || o.kind == 9;
  const TTypeRec* rt = recordOf(form.targetLocal, form.targetSlot, form.targetIndex != nullptr);
  std::vector<uint16_t> kinds;
  bool texts = false;
  if (!rt || recordOf(o.kind == 2 || o.kind == 8, o.slot, sourceElement) != rt || !PlainRecordFields(rt, kinds, texts))
    return nullptr;
  auto prog = std::make_shared<TNumProgram>();
  if (form.targetIndex) {
    TNumValue index{};
    if (!BuildExpression(prog.get(), *form.targetIndex, locals, variables, index) || index.type != 'I') return nullptr;
    prog->targetIndex = index.node;
    prog->elements = true;
    ++prog->nesting;
  }
  int16_t at = -1;
  if (sourceElement) {
    if (o.sub >= form.subs.size() || !form.subs[o.sub]) return nullptr;
    TNumValue index{};
    if (!BuildExpression(prog.get(), *form.subs[o.sub], locals, variables, index) || index.type != 'I') return nullptr;
    at = index.node;
    prog->elements = true;
    ++prog->nesting;
  }
  if (!prog->calls.empty() || !prog->sites.empty() || prog->realCalls || prog->texts || prog->nodes.size() > 2048)
    return nullptr;
  prog->root = AddNode(*prog, kRecord, at, -1);
  TNumNode& read = prog->nodes[static_cast<size_t>(prog->root)];
  read.local = o.kind == 2 || o.kind == 8;
  read.slot = o.slot;
  read.record = rt;
  prog->targetKind = CSV_Record;
  prog->targetRecord = rt;
  prog->targetLocal = form.targetLocal;
  prog->targetSlot = form.targetSlot;
  return prog;
}

// A case statement's selector that is an element of an array of strings (`w[i mod 4]`) as a
// program of passes: its root the kElemS, its index LONGINT operations. The element is found as
// the statement runs; where it cannot be (an index out of range) the run fails. Nil for any
// other shape.
std::shared_ptr<TNumProgram> BuildElementSelector(const TNumericAssignment& form, TIfList* locals,
                                                  TIfList* variables) {
  if (form.operands.size() != 1 || !form.ops.empty() || form.postfix.size() != 1 || !form.calls.empty() ||
      !form.sites.empty() || form.targetIndex || form.targetField >= 0)
    return nullptr;
  const TNumericAssignment::Operand& o = form.operands[0];
  if ((o.kind != 8 && o.kind != 9) || o.negated || o.notted || o.field >= 0) return nullptr;
  auto prog = std::make_shared<TNumProgram>();
  TNumValue v{};
  if (!BuildExpression(prog.get(), form, locals, variables, v) || v.type != 'S' ||
      prog->nodes[static_cast<size_t>(v.node)].code != kElemS || !prog->calls.empty() || !prog->sites.empty())
    return nullptr;
  prog->root = v.node;
  prog->targetKind = CSV_String;
  return prog;
}

// A lone direct call of a string result (with `orChar`, or of a character result) as a
// program: its arguments' nodes and the call.
std::shared_ptr<TNumProgram> BuildStringCall(const TDirectCallForm& f, TIfList* locals, TIfList* variables,
                                             bool orChar = false) {
  auto prog = std::make_shared<TNumProgram>();
  if (!PlanCall(prog.get(), f, locals, variables, CSV_String, orChar ? CSV_Char : 0)) return nullptr;
  prog->targetKind = CSV_String;
  return prog;
}

// `v := a + b + ...` of strings as a program (form 14): two parts or more, each a string literal,
// a string variable or a direct call of a string or character result, joined by + alone. Their
// texts are put together in the order of the text, as calc adds them up from the left; nothing
// among them calls the script's routines, but a script function's text as a part of its own
// (kCallSS), which the passes take only as a function of texts they call natively.
std::shared_ptr<TNumProgram> BuildConcat(const TNumericAssignment& form, TIfList* locals, TIfList* variables) {
  if (form.targetIndex || form.targetField >= 0 || form.operands.size() < 2 ||
      form.operands.size() > kMaxRegisters || form.sites.size() > form.operands.size())
    return nullptr;
  for (const uint8_t op : form.ops)
    if (op != PtPlus) return nullptr;
  auto prog = std::make_shared<TNumProgram>();
  // Only + between them: the postfix order is the operands' own.
  size_t next = 0;
  for (const int8_t step : form.postfix) {
    if (step < 0) continue;
    if (static_cast<size_t>(step) != next++) return nullptr;
    const TNumericAssignment::Operand& o = form.operands[static_cast<size_t>(step)];
    // A field only of a record (kinds 10 and 11) or of a record element (8 and 9), below.
    if (o.negated || o.notted || (o.field >= 0 && o.kind < 8)) return nullptr;
    int16_t at = -1;
    if (o.kind == 7) {
      at = AddNode(*prog, kConstS, -1, -1);
      prog->nodes[static_cast<size_t>(at)].text = std::make_shared<const std::string>(o.text);
    } else if (o.kind == 2 || o.kind == 3) {
      TIfVariant* lv = GetVarLink(SlotValue(o.kind == 2 ? locals : variables, o.slot));
      if (!lv || !lv->VType || lv->VType->Kind != CSV_String) return nullptr;
      at = AddNode(*prog, kLoadS, -1, -1);
      prog->nodes[static_cast<size_t>(at)].i = CSV_String;
      prog->nodes[static_cast<size_t>(at)].local = o.kind == 2;
      prog->nodes[static_cast<size_t>(at)].slot = o.slot;
    } else if (o.kind == 4 && o.slot < form.calls.size()) {
      size_t slot = 0;
      const size_t sitesBefore = prog->sites.size();
      if (!PlanCall(prog.get(), form.calls[o.slot], locals, variables, CSV_String, CSV_Char, &slot) ||
          prog->sites.size() != sitesBefore)
        return nullptr;
      at = AddNode(*prog, kCallStr, -1, -1);
      prog->nodes[static_cast<size_t>(at)].slot = static_cast<uint32_t>(slot);
      ++prog->nesting;
    } else if (((o.kind == 8 || o.kind == 9) && o.sub < form.subs.size() && form.subs[o.sub]) ||
               o.kind == 10 || o.kind == 11) {
      // An element of an array of strings, a STRING field of a record element or of a record
      // variable: the operand read as an expression of its own (an element's index its nodes).
      TNumericAssignment read;
      read.operands.push_back(o);
      if (o.kind == 8 || o.kind == 9) {
        read.operands[0].sub = 0;
        read.subs.push_back(form.subs[o.sub]);
      }
      read.postfix.push_back(0);
      TNumValue v{};
      if (!BuildExpression(prog.get(), read, locals, variables, v) || v.type != 'S') return nullptr;
      const TNumCode code = prog->nodes[static_cast<size_t>(v.node)].code;
      if (code != ((o.kind == 8 || o.kind == 9) ? kElemS : kLoadS)) return nullptr;
      at = v.node;
    } else if (o.kind == 6 && o.slot < form.sites.size() && o.slot < form.siteKinds.size() &&
               form.siteKinds[o.slot] == CSV_String && o.field < 0) {
      // A script function's text: taken only where the passes make the call natively (a
      // function of texts, kPureS), which changes nothing another part reads.
      at = AddNode(*prog, kCallSS, -1, -1);
      prog->nodes[static_cast<size_t>(at)].slot = static_cast<uint32_t>(prog->sites.size());
      prog->nodes[static_cast<size_t>(at)].i = CSV_String;
      prog->sites.push_back(form.sites[o.slot]);
    } else {
      return nullptr;
    }
    prog->parts.push_back(at);
  }
  // Elements are taken only by passes that check every one they read (kFormTextOfElements).
  if (next != form.operands.size() || prog->realCalls) return nullptr;
  prog->targetKind = CSV_String;
  prog->targetLocal = form.targetLocal;
  prog->targetSlot = form.targetSlot;
  return prog;
}

// A STRING variable given another's text (`s := t`), for whole loop passes only: a
// concatenation of that one part (form 14), which the passes bound as they bound any: no longer
// than the text it copies. Nil for anything else (the target read back, a CHAR, an element).
std::shared_ptr<TNumProgram> BuildTextCopy(const TNumericAssignment& form, TIfList* locals, TIfList* variables) {
  if (form.targetIndex || form.targetField >= 0 || form.operands.size() != 1 || !form.ops.empty() ||
      form.postfix.size() != 1 || form.postfix[0] != 0)
    return nullptr;
  const TNumericAssignment::Operand& o = form.operands[0];
  if (o.negated || o.notted || o.field >= 0 || (o.kind != 2 && o.kind != 3)) return nullptr;
  if (o.kind == (form.targetLocal ? 2 : 3) && o.slot == form.targetSlot) return nullptr;
  TIfVariant* lv = GetVarLink(SlotValue(o.kind == 2 ? locals : variables, o.slot));
  if (!lv || !lv->VType || lv->VType->Kind != CSV_String) return nullptr;
  auto prog = std::make_shared<TNumProgram>();
  const int16_t at = AddNode(*prog, kLoadS, -1, -1);
  prog->nodes[static_cast<size_t>(at)].i = CSV_String;
  prog->nodes[static_cast<size_t>(at)].local = o.kind == 2;
  prog->nodes[static_cast<size_t>(at)].slot = o.slot;
  prog->parts.push_back(at);
  prog->targetKind = CSV_String;
  prog->targetLocal = form.targetLocal;
  prog->targetSlot = form.targetSlot;
  return prog;
}

// A call of a script function in its kept frame: the arguments worked out into the parameters'
// values, the result and the body's own variables fresh, the body's assignments, the result
// stored into the target.
struct TResolvedScriptCall {
  std::vector<TResolvedAssignment> args;  // the value arguments'
  std::vector<TResolvedAssignment> body;
  std::vector<TIfVariant*> fresh;   // the result and the body's variables
  std::vector<TIfVariant*> frame;   // every value of the frame, fresh again after the passes
  TIfVariant* result = nullptr;     // nil for a procedure
  TIfVariant* target = nullptr;     // nil for a call standing alone or among numbers
  uint16_t kind = 0;  // the result's and the target's
  bool exits = false;  // an if statement of the body may end the call by exit
  TCallAssignment form;  // as the call site last described it
  const void* handle = nullptr;  // the assignment the argument programs were made for
  std::vector<std::shared_ptr<TNumProgram>> argPrograms;
  // Var arguments that are elements of array variables (a call of the loop's list or of its if
  // statements' branches only): the parameter refers to `cell` while the body runs, which takes
  // the element's value before it and gives it back after it. The element is found afresh at
  // each call, its index worked out by `index` (which cannot fail and calls nothing); a call
  // whose element is out of range, of another type, read-only or given twice stops the pass
  // before its statement (RunElementCall), for the general path to bind it.
  struct TElementArg {
    TIfVariant* arr = nullptr;  // the array variable's value
    const TTypeRec* type = nullptr;  // its elements' type, the cell's (but for a field)
    // A field of a record element (Name[index].Field): its place in the record of `type`, and
    // the field's type, the cell's; the field found afresh with its element at each call.
    int32_t field = -1;
    const TTypeRec* fieldType = nullptr;
    TValue cell;
    TValue indexCell;
    TResolvedAssignment index;
    TIfVariant* element = nullptr;  // the element bound at the current call
  };
  std::vector<TElementArg> elementArgs;
};

// The resolved passes of a loop body, kept with its list and resolved again at every entry.
struct TPassPlan {
  std::vector<TResolvedAssignment> run;
  // A while loop's condition: the token it starts on, its program, and resolved.
  int32_t condIdx = -1;
  std::shared_ptr<TNumProgram> condProgram;
  TResolvedAssignment cond;
  int32_t condEnd = -1;  // a repeat loop's: the token after its compiled condition (-1 none found)
  bool busy = false;  // its passes run (a method they call may reach the same loop again)
  std::vector<TPassUndo> undo;  // the targets a branch's checked statements wrote, as they were
  uint64_t hookCount = 0;                  // the hook calls the if statements of a batch took
  std::vector<TResolvedAssignment*> all;   // every statement resolved, branches' too
  std::vector<uint32_t> hooksBefore;       // the hook calls a pass made before each statement
  std::vector<TElemView*> views;           // every statement's element views, opened per batch
  // Under a hook: the turns the pure calls of a pass (kPureS) took in the last batch, on average.
  uint32_t pureTurnsPerPass = 0;
  // Call sites of functions of numbers the general path runs natively whose bodies the passes
  // could not resolve into their own statements (one the tokens never compiled, the calls after
  // a site's first going native): later entries make those calls natively (kPureS).
  std::vector<const void*> nativeSites;
  // The loop's object statements the fused passes were last refused for, as the tables, the
  // straight sites read and the objects made stood then: once refused twice so, while those
  // stand, later entries of the loop do not make them again (but for one entry in kFusedRetry),
  // and under a hook leave the loop to the tokens at once. (Once only may be a site or a
  // statement not yet read as the general path reads them at its next run.)
  struct TFusedRefusal {
    bool set = false;
    bool confirmed = false;
    uint64_t reads = 0, made = 0, changes = 0;
    TTablesStamp stamp;
    uint32_t entries = 0;
  } fusedRefusal;
  static constexpr uint32_t kFusedRetry = 32;
  // What the last resolution worked out, and what it read: the tables, the lists, and the
  // frame's values (each entry's value, the variable it refers to, their flags and types).
  struct TKept {
    bool valid = false;
    uint32_t hooks = 0, hooksAtMost = 0;
    bool stops = false, directCalls = false, elements = false;
    // The script's routines the passes call: how deep their chain goes; every call, each
    // described again at the next entry (the frame its site keeps must be the one resolved).
    bool scriptCalls = false, wrappedCalls = false;
    // Calls made natively (kPureS) among the kept passes: the turns they take are measured again.
    bool pureCalls = false;
    size_t callLevels = 0;
    std::vector<TResolvedScriptCall*> calls;
    TCallAssignment described;  // a call's frame described again, its lists kept for the next
    uint16_t elementNesting = 0;
    uint16_t programNesting = 0;
    uint16_t editLevels = 0;
    size_t undoSize = 0;
    int tryDeepest = 0;
    const TIfVariant* var = nullptr;
    int32_t condIdx = -1;
    bool repeatLoop = false, resumes = false;
    uint64_t changes = 0;
    // No statement resolved writes or puts together a text: the string limit's checks find
    // nothing at any entry.
    bool noTexts = false;
    // Some statement puts texts together other than as a text grown by its own concatenation:
    // whether those fit depends on what the texts hold at each entry.
    bool otherConcats = true;
    TTablesStamp stamp;
    std::vector<uintptr_t> frame;
    // The records' fields the resolution reads and writes where they lie: each found again
    // must be the same value (a record made anew at the same place holds other fields).
    // A field of a record inside the variable's is found again through every level.
    struct TFieldRef {
      bool local = false;
      uint32_t slot = 0;
      int32_t field = -1;
      const TTypeRec* record = nullptr;
      const TIfVariant* value = nullptr;
      TRecordPath via;
    };
    // The program's variables the passes write or bind to var parameters, by their slots: each
    // still writable (a for loop over one, entered since, makes it read-only).
    std::vector<uint32_t> globals;
    bool GlobalsWritable(TIfList* variables) const {
      for (const uint32_t slot : globals) {
        TIfVariant* g = SlotValue(variables, slot);
        if (!g || (g->Flags & 1) || (GetVarLink(g)->Flags & 1)) return false;
      }
      return true;
    }
    std::vector<TFieldRef> fields;
    bool FieldsHold(TIfList* locals, TIfList* variables) const {
      for (const TFieldRef& f : fields)
        if (RecordField(GetVarLink(SlotValue(f.local ? locals : variables, f.slot)), &f.via, f.record, f.field) !=
            f.value)
          return false;
      return true;
    }
    // The four words kept for the frame's entry `nv`.
    static void Words(const TIFNamedVariable* nv, uintptr_t (&w)[4]) {
      TIfVariant* v = nv ? nv->Value : nullptr;
      const TIfVariant* lv = v ? GetVarLink(v) : nullptr;
      w[0] = reinterpret_cast<uintptr_t>(v);
      w[1] = reinterpret_cast<uintptr_t>(lv);
      w[2] = reinterpret_cast<uintptr_t>(lv ? lv->VType : nullptr);
      w[3] = (v ? v->Flags : 0u) | (lv ? static_cast<uintptr_t>(lv->Flags) << 8 : 0u) |
             (v && v->VType ? static_cast<uintptr_t>(v->VType->Kind) << 16 : 0u);
    }
    void KeepFrame(const TIfList* locals) {
      frame.clear();
      for (uint32_t i = 0, n = locals ? locals->Count() : 0; i < n; ++i) {
        uintptr_t w[4];
        Words(static_cast<const TIFNamedVariable*>(locals->GetItem(i)), w);
        frame.insert(frame.end(), w, w + 4);
      }
    }
    bool FrameHolds(const TIfList* locals) const {
      const uint32_t n = locals ? locals->Count() : 0;
      if (frame.size() != 4 * static_cast<size_t>(n)) return false;
      void* const* items = n ? locals->Data() : nullptr;
      for (uint32_t i = 0; i < n; ++i) {
        uintptr_t w[4];
        Words(static_cast<const TIFNamedVariable*>(items[i]), w);
        const uintptr_t* k = frame.data() + 4 * static_cast<size_t>(i);
        if (((w[0] ^ k[0]) | (w[1] ^ k[1]) | (w[2] ^ k[2]) | (w[3] ^ k[3])) != 0) return false;
      }
      return true;
    }
  } kept;
};

// The LONGINT or BOOLEAN value of `r`'s nodes.
[[gnu::always_inline]] inline int32_t RootValue(TResolvedAssignment& r, TNumRun& c) {
  if (r.quick == 1) return QuickValue(r.qa);
  if (r.quick == 2)
    return ComparisonHolds(ThreeWay<int64_t>(QuickValue(r.qa), QuickValue(r.qb)), r.qcmp) ? 1 : 0;
  if (r.fastRoot) return r.fastRoot->fi(*r.fastRoot, c);
  return EvalI<true>(r.root, c);
}

// Whether `r`'s root has a shape RootValue reads without the nodes; sets it up.
void FindQuick(TResolvedAssignment& r) {
  r.quick = 0;
  if (r.root < 0 || !r.calls.empty() || !r.scriptPtrs.empty()) return;
  const auto leaf = [&](int16_t at, const int32_t*& p, int32_t& k) {
    const TNumNode& n = r.nodes[static_cast<size_t>(at)];
    if (n.code == kConstI) {
      p = nullptr;
      k = n.i;
      return true;
    }
    if (n.code == kLoadI && n.direct && n.direct->VType && n.direct->VType->Kind == CSV_SInt32) {
      p = &n.direct->V.ts32;
      return true;
    }
    return false;
  };
  const auto expr = [&](int16_t at, TQuickInt& q) {
    q = TQuickInt();
    if (leaf(at, q.pa, q.ka)) return true;
    const TNumNode& n = r.nodes[static_cast<size_t>(at)];
    if (n.code != kAddI && n.code != kSubI && n.code != kMulI && n.code != kDivI && n.code != kModI) return false;
    if (!leaf(n.a, q.pa, q.ka) || !leaf(n.b, q.pb, q.kb)) return false;
    if ((n.code == kDivI || n.code == kModI) && (q.pb || q.kb == 0 || q.kb == -1)) return false;
    q.op = static_cast<uint8_t>(n.code);
    return true;
  };
  const TNumNode& root = r.nodes[static_cast<size_t>(r.root)];
  if (root.code == kCmpI && expr(root.a, r.qa) && expr(root.b, r.qb)) {
    r.qcmp = root.cmp;
    r.quick = 2;
  } else if (expr(r.root, r.qa)) {
    r.quick = 1;
  }
}

// Where node `at` of `nodes` is a LONGINT variable, or one plus or minus a literal (or a literal
// plus one): that variable, the literal in `off` (negated for a minus, wrapping as kSubI does);
// nil otherwise.
const int32_t* VarPlusLiteral(const std::vector<TNumNode>& nodes, int16_t at, int32_t& off) {
  const auto var = [&](int16_t k) -> const int32_t* {
    const TNumNode& m = nodes[static_cast<size_t>(k)];
    return m.code == kLoadI && m.direct ? &m.direct->V.ts32 : nullptr;
  };
  const auto literal = [&](int16_t k, int32_t& v) {
    const TNumNode& m = nodes[static_cast<size_t>(k)];
    v = m.i;
    return m.code == kConstI;
  };
  const TNumNode& n = nodes[static_cast<size_t>(at)];
  int32_t k = 0;
  off = 0;
  if (const int32_t* p = var(at)) return p;
  if ((n.code == kAddI || n.code == kSubI) && var(n.a) && literal(n.b, k)) {
    off = n.code == kAddI ? k : static_cast<int32_t>(0u - static_cast<uint32_t>(k));
    return var(n.a);
  }
  if (n.code == kAddI && literal(n.a, k) && var(n.b)) {
    off = k;
    return var(n.b);
  }
  return nullptr;
}

// Whether the direct call `k` is Copy of a STRING variable's text (the variable itself given)
// with LONGINT start and count worked out by operations.
bool CopyOfVariable(const TResolvedCall& k) {
  size_t countArg = 0;
  if (!DirectFunctionTakesPart(k.fn, countArg) || countArg != 2 || k.n != 3) return false;
  if (k.node[0] >= 0 || k.spare[0] || !k.argv[0]) return false;
  const TIfVariant* text = GetVarLink(k.argv[0]);
  if (!text || !text->VType || text->VType->Kind != CSV_String) return false;
  for (size_t j = 1; j < 3; ++j)
    if (k.node[j] < 0 || k.spare[j] || k.real[j] || k.byte[j] || !k.argv[j] || !k.argv[j]->VType ||
        k.argv[j]->VType->Kind != CSV_SInt32)
      return false;
  return k.res && k.res->VType && k.res->VType->Kind == CSV_String;
}

// The handlers of `r`'s nodes (TFastNode) made into r.fast.
class TFastBuilder {
 public:
  explicit TFastBuilder(TResolvedAssignment& r) : r_(r) {
    r_.fast.clear();
    // A node each at most, and a root's own (an element target's index its own too).
    r_.fast.reserve(r_.nodes.size() + 2);
    // A view for each element node at most, and the element target's: never moved once made.
    r_.views.clear();
    r_.views.reserve(r_.nodes.size() + 1);
    r_.objectFields.clear();
    r_.charSets.clear();
  }

  // The view of array variable `arr` for elements of kind `kind`: one per array and kind.
  TElemView* View(TIfVariant* arr, uint16_t kind) {
    for (TElemView& v : r_.views)
      if (v.arr == arr && v.kind == kind) return &v;
    TElemView& v = r_.views.emplace_back();
    v.arr = arr;
    v.kind = kind;
    return &v;
  }

  struct Ref {
    uint8_t kind = kFSub;
    TFastOperand v;
  };

  // The EXTENDED value of node `at`.
  Ref X(int16_t at) {
    const TNumNode& n = r_.nodes[static_cast<size_t>(at)];
    switch (n.code) {
      case kConstX:
        return Leaf(kFConst, &TFastOperand::k, n.x);
      case kLoadX:
        return Leaf(kFExt, &TFastOperand::x, &n.direct->V.textended);
      case kLoadD:
        return Leaf(kFDouble, &TFastOperand::d, &n.direct->V.tdouble);
      case kIToX: {
        const Ref i = I(n.a);
        if (i.kind == kFConst) return Leaf(kFConst, &TFastOperand::k, static_cast<long double>(i.v.ki));
        if (i.kind == kFInt) return i;
        return Node(&FastIToX, SubOf(i.v.sub));
      }
      case kRoundD: {
        const TNumNode& m = r_.nodes[static_cast<size_t>(n.a)];
        if (m.code == kAddX || m.code == kSubX || m.code == kMulX || m.code == kDivX) return BinX(m, true);
        return Node(&FastRoundX, SubOf(AsSubX(X(n.a))));
      }
      case kAddX:
      case kSubX:
      case kMulX:
      case kDivX:
        return BinX(n, false);
      case kNegX:
        return Node(&FastNegX, SubOf(AsSubX(X(n.a))));
      case kFnX: {
        if (n.i != 0 && n.i != 1) break;
        const Ref a = X(n.a);
        return Node(kFastFnX[n.i][a.kind], a.v);
      }
      case kElemX:
      case kElemD: {
        // An element of an array the passes resolved (n.direct), its kind in n.i.
        const size_t k = n.code == kElemX ? 0 : n.i == CSV_Real ? 1 : n.i == CSV_Double ? 2 : 3;
        if (!n.direct || k > 2) break;
        if (n.field >= 0) return ElemField(n);
        const Ref i = I(n.a);
        TFastNode& f = Add();
        f.fx = kFastElemX[k][i.kind];
        f.a = i.v;
        f.b.view = View(n.direct, k == 0 ? CSV_Extended : k == 1 ? CSV_Real : CSV_Double);
        return Sub(f);
      }
      default:
        break;
    }
    return Evaluated(at, true);
  }

  // The LONGINT (or BOOLEAN) value of node `at`.
  Ref I(int16_t at) {
    const TNumNode& n = r_.nodes[static_cast<size_t>(at)];
    switch (n.code) {
      case kConstI:
        return Leaf(kFConst, &TFastOperand::ki, n.i);
      case kLoadI:
        return Leaf(kFInt, &TFastOperand::i, &n.direct->V.ts32);
      case kAddI:
      case kSubI:
      case kMulI:
      case kDivI:
      case kModI: {
        const Ref l = Operand(I(n.a)), rr = Operand(I(n.b));
        if ((n.code == kDivI || n.code == kModI) && rr.kind == kFConst && (rr.v.ki == 0 || rr.v.ki == -1)) break;
        const size_t op = n.code == kAddI ? 0 : n.code == kSubI ? 1 : n.code == kMulI ? 2 : n.code == kDivI ? 3 : 4;
        return Node(kFastBinI[(op * kFastIntKinds + l.kind) * kFastIntKinds + rr.kind], l.v, rr.v);
      }
      case kCmpI: {
        const Ref l = Operand(I(n.a)), rr = Operand(I(n.b));
        return Node(kFastCmpI[l.kind * kFastIntKinds + rr.kind], l.v, rr.v, n.cmp);
      }
      case kCmpC:
      case kOrdC:
        if (const TFastNode* f = CharRead(n)) return Sub(*f);
        break;
      case kOrdK:
      case kCmpK:
        if (const TFastNode* f = CharVariableRead(n)) return Sub(*f);
        break;
      case kCmpS:
        if (const TFastNode* f = CopyCompared(n, at)) return Sub(*f);
        if (const TFastNode* f = TextsCompared(n)) return Sub(*f);
        if (const TFastNode* f = TextCompared(n)) return Sub(*f);
        if (const TFastNode* f = FieldTextCompared(n)) return Sub(*f);
        break;
      case kCmpX: {
        const Ref l = X(n.a), rr = X(n.b);
        return Node(kFastCmpX[l.kind * kFastKinds + rr.kind], l.v, rr.v, n.cmp);
      }
      case kLoadB: {
        if (!n.direct) break;
        TFastNode& f = Add();
        f.fi = &FastLoadB;
        f.a.b8 = &n.direct->V.tbool;
        return Sub(f);
      }
      case kNotB: {
        if (const TFastNode* f = CharSet(at)) return Sub(*f);
        const TNumNode& m = r_.nodes[static_cast<size_t>(n.a)];
        if (m.code == kLoadB && m.direct) {
          TFastNode& f = Add();
          f.fi = &FastNotLoadB;
          f.a.b8 = &m.direct->V.tbool;
          return Sub(f);
        }
        return Node(&FastNotB, SubOf(AsSubI(I(n.a))));
      }
      case kAndB:
      case kOrB: {
        if (const TFastNode* f = CharSet(at)) return Sub(*f);
        const TFastNode* l = AsSubI(I(n.a));
        const TFastNode* rr = AsSubI(I(n.b));
        TFastI fn = n.code == kAndB ? &FastAndOrB<true> : &FastAndOrB<false>;
        if (l->fi == &FastCmpOneByte && rr->fi == &FastCmpOneByte)
          fn = n.code == kAndB ? &FastOneBytePair<true> : &FastOneBytePair<false>;
        else if (TFastI pair = n.code == kAndB ? FastCmpIPairFor<true>(l, rr) : FastCmpIPairFor<false>(l, rr))
          fn = pair;
        return Node(fn, SubOf(l), SubOf(rr));
      }
      case kNegI:
        return Node(&FastNegI, SubOf(AsSubI(I(n.a))));
      case kElemI:
      case kElemB: {
        // An element of an array the passes resolved (n.direct), or a field of its record.
        if (!n.direct) break;
        if (n.field >= 0) return ElemField(n);
        const Ref i = I(n.a);
        TFastNode& f = Add();
        f.fi = kFastElemI[n.code == kElemI ? 0 : 1][i.kind];
        f.a = i.v;
        f.b.view = View(n.direct, n.code == kElemI ? CSV_SInt32 : CSV_Bool);
        if (n.code == kElemI) InlineIndex(f, n.a);
        return Sub(f);
      }
      case kCallI: {
        const TResolvedCall& k = r_.calls[n.slot];
        if (DirectIsLength(k.fn) && k.n == 1 && k.node[0] < 0 && k.argv[0] && k.argv[0]->VType &&
            k.argv[0]->VType->Kind == CSV_String) {
          // Length of a STRING variable given as it lies: its text's size, read in place.
          TFastNode& f = Add();
          f.fi = &FastLengthOf;
          f.copy.text = &k.argv[0]->Str;
          return Sub(f);
        }
        if (DirectIsPos(k.fn) && k.n == 2 && k.node[0] < 0 && k.node[1] < 0) {
          const TIfVariant* sub = k.argv[0];
          const TIfVariant* text = k.argv[1];
          if (sub && sub->VType && sub->VType->Kind == CSV_String && text && text->VType &&
              text->VType->Kind == CSV_String) {
            // Pos of STRING literals or variables given as they lie: found in place.
            TFastNode& f = Add();
            f.fi = &FastPosOf;
            f.copy.text = &text->Str;
            f.copy.other = &sub->Str;
            return Sub(f);
          }
        }
        // Trunc or Round of one EXTENDED argument, its value given to the function itself.
        const TRealToInt conv = DirectRealToIntOf(k.fn);
        if (!conv || k.n != 1 || k.node[0] < 0 || !k.real[0] || !k.res || !k.res->VType ||
            k.res->VType->Kind != CSV_SInt32)
          break;
        const Ref a = X(k.node[0]);
        TFastNode& f = Add();
        f.fi = kFastRealToInt[conv == &TruncReal ? 1 : 0][a.kind];
        f.conv = conv;
        f.a = a.v;
        return Sub(f);
      }
      default:
        break;
    }
    return Evaluated(at, false);
  }

  // kCmpS node `n` as FastTextCmp runs it: an element of an array of strings on one side at
  // least, a literal, a STRING variable or such an element on the other; nil for other shapes.
  // kCmpS node `n` as FastFieldTextCmp runs it: a STRING field of an array's record element on
  // one side at least (a[j].name), a literal, a STRING variable, an element of an array of
  // strings or such a field on the other; nil for other shapes.
  const TFastNode* FieldTextCompared(const TNumNode& n) {
    const auto field = [&](const TNumNode& m) {
      return m.code == kElemS && m.field >= 0 && m.i == CSV_String && m.record && m.record->Kind == CSV_Record &&
             m.direct && m.direct->VType && m.direct->VType->Kind == CSV_Array &&
             GetTypeLink(static_cast<TTypeRec*>(m.direct->VType->Ext)) == m.record;
    };
    const auto side = [&](const TNumNode& m) {
      if (m.code == kConstS) return m.text != nullptr;
      if (m.code == kLoadS)
        return m.field < 0 && m.direct && m.direct->VType && m.direct->VType->Kind == CSV_String;
      if (m.code == kElemS && m.field < 0)
        return m.i == CSV_String && m.direct && m.direct->VType && m.direct->VType->Kind == CSV_Array;
      return field(m);
    };
    const TNumNode& ln = r_.nodes[static_cast<size_t>(n.a)];
    const TNumNode& rn = r_.nodes[static_cast<size_t>(n.b)];
    if (!side(ln) || !side(rn) || (!field(ln) && !field(rn))) return nullptr;
    const auto make = [&](const TNumNode& m) -> const TFastNode* {
      TFastNode& f = Add();
      f.a.view = nullptr;
      f.b.i = nullptr;
      if (m.code == kConstS) {
        f.copy.text = m.text.get();
      } else if (m.code == kLoadS) {
        f.copy.text = &m.direct->Str;
      } else if (m.field < 0) {
        f.a.view = View(m.direct, CSV_String);
        f.b.i = VarPlusLiteral(r_.nodes, m.a, f.elemOff);
        f.at = m.a;
      } else {
        f.a.view = View(m.direct, CSV_Record);
        f.b.i = VarPlusLiteral(r_.nodes, m.a, f.elemOff);
        f.at = m.a;
        f.field.record = m.record;
        f.field.place = m.field;
        f.field.cache = nullptr;
      }
      return &f;
    };
    const TFastNode* l = make(ln);
    const TFastNode* rr = make(rn);
    TFastNode& f = Add();
    f.fi = kFastFieldTextCmp[field(ln) ? 1 : 0][field(rn) ? 1 : 0];
    f.a.sub = l;
    f.b.sub = rr;
    f.cmp = n.cmp;
    return &f;
  }

  const TFastNode* TextCompared(const TNumNode& n) {
    const auto side = [&](int16_t k) {
      const TNumNode& m = r_.nodes[static_cast<size_t>(k)];
      if (m.code == kConstS) return m.text != nullptr;
      if (m.code == kLoadS)
        return m.field < 0 && m.direct && m.direct->VType && m.direct->VType->Kind == CSV_String;
      return m.code == kElemS && m.field < 0 && m.i == CSV_String && m.direct && m.direct->VType &&
             m.direct->VType->Kind == CSV_Array;
    };
    if (!side(n.a) || !side(n.b)) return nullptr;
    if (r_.nodes[static_cast<size_t>(n.a)].code != kElemS && r_.nodes[static_cast<size_t>(n.b)].code != kElemS)
      return nullptr;
    const auto make = [&](int16_t k) -> const TFastNode* {
      const TNumNode& m = r_.nodes[static_cast<size_t>(k)];
      TFastNode& f = Add();
      f.a.view = nullptr;
      f.b.i = nullptr;
      if (m.code == kConstS) {
        f.copy.text = m.text.get();
      } else if (m.code == kLoadS) {
        f.copy.text = &m.direct->Str;
      } else {
        f.a.view = View(m.direct, CSV_String);
        f.b.i = VarPlusLiteral(r_.nodes, m.a, f.elemOff);
        f.at = m.a;
      }
      return &f;
    };
    const TFastNode* l = make(n.a);
    const TFastNode* rr = make(n.b);
    TFastNode& f = Add();
    f.fi = &FastTextCmp;
    f.a.sub = l;
    f.b.sub = rr;
    f.cmp = n.cmp;
    return &f;
  }

  // Node `at`, an and, or or not over comparisons of one CHAR variable with literals (kCmpK), as
  // FastCharInSet runs it: nothing in it fails or has an effect (both sides of and and or are
  // worked out, as calc works them out), so its value is a function of the variable's byte, worked
  // out here for every byte; nil for other shapes.
  const TFastNode* CharSet(int16_t at) {
    const uint8_t* var = nullptr;
    if (!CharSetShape(at, var, 0) || !var) return nullptr;
    std::array<uint64_t, 4>& bits = r_.charSets.emplace_back();
    bits.fill(0);
    for (unsigned b = 0; b < 256; ++b)
      if (CharSetHolds(at, static_cast<unsigned char>(b))) bits[b >> 6] |= uint64_t{1} << (b & 63);
    TFastNode& f = Add();
    f.fi = &FastCharInSet;
    f.a.b8 = var;
    f.b.bits = bits.data();
    return &f;
  }
  bool CharSetShape(int16_t at, const uint8_t*& var, int depth) const {
    if (at < 0 || depth > 32) return false;
    const TNumNode& n = r_.nodes[static_cast<size_t>(at)];
    if (n.code == kAndB || n.code == kOrB) return CharSetShape(n.a, var, depth + 1) && CharSetShape(n.b, var, depth + 1);
    if (n.code == kNotB) return CharSetShape(n.a, var, depth + 1);
    if (n.code != kCmpK) return false;
    const TNumNode& v = r_.nodes[static_cast<size_t>(n.a)];
    const TNumNode& o = r_.nodes[static_cast<size_t>(n.b)];
    if (v.code != kLoadC || !v.direct || !v.direct->VType || v.direct->VType->Kind != CSV_Char || o.code != kConstS ||
        !o.text || (n.i == 0 && o.text->size() != 1))
      return false;
    const auto* here = reinterpret_cast<const uint8_t*>(&v.direct->V.tchar);
    if (var && var != here) return false;
    var = here;
    return true;
  }
  // The value of node `at` (of CharSetShape's shape) for the byte `ch`, as EvalI works it out.
  bool CharSetHolds(int16_t at, unsigned char ch) const {
    const TNumNode& n = r_.nodes[static_cast<size_t>(at)];
    if (n.code == kAndB) return CharSetHolds(n.a, ch) && CharSetHolds(n.b, ch);
    if (n.code == kOrB) return CharSetHolds(n.a, ch) || CharSetHolds(n.b, ch);
    if (n.code == kNotB) return !CharSetHolds(n.a, ch);
    const std::string& t = *r_.nodes[static_cast<size_t>(n.b)].text;
    const char c = static_cast<char>(ch);
    if (n.i == 0) {
      const auto w = static_cast<unsigned char>(t[0]);
      return ComparisonHolds(ch == w ? 0 : ch < w ? -1 : 1, n.cmp);
    }
    return ComparisonHolds(CompareTexts(t, std::string_view(&c, 1)), n.cmp);
  }

  // kOrdK or kCmpK node `n` as FastCharByte, FastCharCmpLiteral or FastCharCmpChar run it: a
  // CHAR variable or field resolved where it lies, against a literal or another such CHAR; nil
  // for other shapes (a STRING variable's text, which may fail).
  const TFastNode* CharVariableRead(const TNumNode& n) {
    const auto byteOf = [&](int16_t k) -> const uint8_t* {
      const TNumNode& m = r_.nodes[static_cast<size_t>(k)];
      if (m.code != kLoadC || !m.direct || !m.direct->VType || m.direct->VType->Kind != CSV_Char) return nullptr;
      return reinterpret_cast<const uint8_t*>(&m.direct->V.tchar);
    };
    const uint8_t* ch = byteOf(n.a);
    if (!ch) return nullptr;
    if (n.code == kOrdK) {
      TFastNode& f = Add();
      f.fi = &FastCharByte;
      f.a.b8 = ch;
      return &f;
    }
    const TNumNode& o = r_.nodes[static_cast<size_t>(n.b)];
    TPerformType cmp = n.cmp;
    if (o.code == kLoadC) {
      const uint8_t* other = byteOf(n.b);
      if (!other) return nullptr;
      if (n.i != 0) cmp = TurnedRound(n.cmp);
      TFastNode& f = Add();
      f.fi = &FastCharCmpChar;
      f.a.b8 = ch;
      f.b.b8 = other;
      f.cmp = cmp;
      return &f;
    }
    if (o.code != kConstS || !o.text) return nullptr;
    int32_t k = 0, eq = 0;
    if (!CharLiteralKey(*o.text, n.i != 0, cmp, k, eq)) return nullptr;
    TFastNode& f = Add();
    f.fi = &FastCharCmpLiteral;
    f.a.b8 = ch;
    f.b.ki = k;
    f.elemOff = eq;
    f.cmp = cmp;
    return &f;
  }

  // kCmpC or kOrdC node `n` as FastStrGetCmp or FastStrGetOrd run it: StrGet of a STRING
  // variable given as it lies, its index LONGINT operations; nil for other shapes.
  const TFastNode* CharRead(const TNumNode& n) {
    const TNumNode& m = r_.nodes[static_cast<size_t>(n.a)];
    if (m.code != kCallStr || m.i != CSV_Char || m.slot >= r_.calls.size()) return nullptr;
    const TResolvedCall& call = r_.calls[m.slot];
    if (!DirectIsStrGet(call.fn) || call.n != 2 || call.node[0] >= 0 || call.spare[0] || !call.argv[0] ||
        !call.argv[0]->VType || call.argv[0]->VType->Kind != CSV_String || call.node[1] < 0 || call.spare[1] ||
        call.real[1] || call.byte[1])
      return nullptr;
    int32_t k = 0, eq = 0;
    TPerformType cmp = n.cmp;
    const uint8_t* variable = nullptr;
    const TFastNode* element = nullptr;
    if (n.code == kCmpC && r_.nodes[static_cast<size_t>(n.b)].code == kElemC) {
      // A record element's CHAR field: the element through the array's view of records, its
      // field found at each read (as FieldOfElement reads a field of another kind).
      const TNumNode& e = r_.nodes[static_cast<size_t>(n.b)];
      if (!e.direct || !e.record || e.record->Kind != CSV_Record || e.field < 0 || e.i != CSV_Char) return nullptr;
      int32_t off = 0;
      const int32_t* var = VarPlusLiteral(r_.nodes, e.a, off);
      Ref ei;
      if (var) {
        ei.kind = kFVarPlus;
        ei.v.i = var;
      } else {
        ei = I(e.a);
        if (ei.kind > 2) return nullptr;
      }
      TFastNode& ef = Add();
      ef.fi = kFastElemFieldC[ei.kind];
      ef.a = ei.v;
      ef.elemOff = var ? off : 0;
      ef.b.view = View(e.direct, CSV_Record);
      ef.field.record = e.record;
      ef.field.place = e.field;
      ef.field.cache = nullptr;
      element = &ef;
      if (n.i != 0) cmp = TurnedRound(n.cmp);
    } else if (n.code == kCmpC && r_.nodes[static_cast<size_t>(n.b)].code == kLoadC) {
      // A CHAR variable: its byte read where it lies; with the call on the right the
      // comparison turned round.
      const TNumNode& v = r_.nodes[static_cast<size_t>(n.b)];
      if (!v.direct || !v.direct->VType || v.direct->VType->Kind != CSV_Char) return nullptr;
      variable = reinterpret_cast<const uint8_t*>(&v.direct->V.tchar);
      if (n.i != 0) cmp = TurnedRound(n.cmp);
    } else if (n.code == kCmpC) {
      const TNumNode& lit = r_.nodes[static_cast<size_t>(n.b)];
      if (lit.code != kConstS || !lit.text) return nullptr;
      if (!CharLiteralKey(*lit.text, n.i != 0, cmp, k, eq)) return nullptr;
    }
    const Ref index = I(call.node[1]);
    if (index.kind > 2) return nullptr;
    TFastNode& f = Add();
    f.fi = element             ? kFastStrGetCmpElemChar[index.kind]
           : variable          ? kFastStrGetCmpChar[index.kind]
           : n.code == kCmpC ? kFastStrGetCmp[index.kind]
                             : kFastStrGetOrd[index.kind];
    f.a = index.v;
    f.b.ki = k;
    if (variable) f.b.b8 = variable;
    if (element) f.b.sub = element;
    f.elemOff = eq;
    f.cmp = cmp;
    f.copy.text = &call.argv[0]->Str;
    f.copy.other = nullptr;
    return &f;
  }

  // kCmpS node `n` at `at` as FastCopyCmp runs it: Copy (a direct call of three arguments, the
  // text a STRING variable or literal, start and count LONGINT operations) on one side, a
  // literal or a STRING variable on the other; nil where it is not of that shape.
  const TFastNode* CopyCompared(const TNumNode& n, int16_t at) {
    const auto copyCall = [&](int16_t k) -> const TResolvedCall* {
      const TNumNode& m = r_.nodes[static_cast<size_t>(k)];
      if (m.code != kCallStr || m.i == CSV_Char || m.slot >= r_.calls.size()) return nullptr;
      const TResolvedCall& call = r_.calls[m.slot];
      return CopyOfVariable(call) ? &call : nullptr;
    };
    const auto plain = [&](int16_t k) {
      const TNumNode& m = r_.nodes[static_cast<size_t>(k)];
      return m.code == kConstS || (m.code == kLoadS && m.field < 0);
    };
    const TResolvedCall* call = nullptr;
    bool copyRight = false;
    if ((call = copyCall(n.a)) && plain(n.b)) {
      copyRight = false;
    } else if ((call = copyCall(n.b)) && plain(n.a)) {
      copyRight = true;
    } else {
      return nullptr;
    }
    const TNumNode& o = r_.nodes[static_cast<size_t>(copyRight ? n.a : n.b)];
    const std::string* other = nullptr;
    if (o.code == kConstS) {
      other = o.text.get();
    } else {
      if (!o.direct || !o.direct->VType || o.direct->VType->Kind != CSV_String) return nullptr;
      other = &o.direct->Str;
    }
    if (!other) return nullptr;
    const Ref from = I(call->node[1]), cnt = I(call->node[2]);
    if (from.kind > 2 || cnt.kind > 2) return nullptr;
    TFastNode& f = Add();
    f.fi = kFastCopyCmp[from.kind][cnt.kind];
    f.a = from.v;
    f.b = cnt.v;
    f.copy.text = &GetVarLink(call->argv[0])->Str;
    f.copy.other = other;
    f.at = at;
    f.cmp = n.cmp;
    f.elemOff = copyRight ? 1 : 0;
    return &f;
  }

  // kCmpS node `n` as FastCmpTexts, FastCmpOneByte or FastFoldedCmp run it: both sides texts
  // read where they lie (a literal, a resolved STRING variable), or one of them UpperCase or
  // LowerCase of a STRING variable, literal or element; nil where it is not of that shape.
  const TFastNode* TextsCompared(const TNumNode& n) {
    const auto plain = [&](int16_t k) -> const std::string* {
      const TNumNode& m = r_.nodes[static_cast<size_t>(k)];
      if (m.code == kConstS) return m.text.get();
      if (m.code == kLoadS && m.field < 0 && m.direct && m.direct->VType && m.direct->VType->Kind == CSV_String)
        return &m.direct->Str;
      return nullptr;
    };
    const std::string* l = plain(n.a);
    const std::string* rt = plain(n.b);
    if (l && rt) {
      const auto oneByte = [&](int16_t k) {
        const TNumNode& m = r_.nodes[static_cast<size_t>(k)];
        return m.code == kConstS && m.text->size() == 1;
      };
      TFastNode& f = Add();
      if (oneByte(n.b) || oneByte(n.a)) {
        const bool right = oneByte(n.b);
        f.fi = &FastCmpOneByte;
        f.copy.text = right ? l : rt;
        f.copy.other = nullptr;
        f.a.ki = static_cast<unsigned char>((*(right ? rt : l))[0]);
        f.cmp = right ? n.cmp : TurnedRound(n.cmp);
      } else {
        f.fi = &FastCmpTexts;
        f.copy.text = l;
        f.copy.other = rt;
        f.cmp = n.cmp;
      }
      return &f;
    }
    // UpperCase or LowerCase of one argument, its text STRING: the call, the fold's way.
    const auto foldCall = [&](int16_t k, bool& upper) -> const TResolvedCall* {
      const TNumNode& m = r_.nodes[static_cast<size_t>(k)];
      if (m.code != kCallStr || m.i == CSV_Char || m.slot >= r_.calls.size()) return nullptr;
      const TResolvedCall& call = r_.calls[m.slot];
      const int fold = DirectCaseFold(call.fn);
      if (fold == 0 || call.n != 1 || !call.argv[0]) return nullptr;
      if (!call.res || !call.res->VType || call.res->VType->Kind != CSV_String) return nullptr;
      upper = fold > 0;
      return &call;
    };
    bool upper = false;
    const TResolvedCall* call = nullptr;
    bool callRight = false;
    if (!l && !rt) {
      // UpperCase or LowerCase on both sides, each of a STRING variable or literal given as it
      // lies or an element; or on one side, an element on the other.
      bool upperR = false;
      const TResolvedCall* left = foldCall(n.a, upper);
      const TResolvedCall* right = foldCall(n.b, upperR);
      // An element of an array of strings the passes resolved (the argument's node, or the
      // side itself), found through its view as TextCompared finds it.
      const auto element = [&](int16_t at) -> const TFastNode* {
        const TNumNode& e = r_.nodes[static_cast<size_t>(at)];
        if (e.code != kElemS || !e.direct || e.field >= 0 || e.i != CSV_String || !e.direct->VType ||
            e.direct->VType->Kind != CSV_Array)
          return nullptr;
        TFastNode& f = Add();
        f.a.view = View(e.direct, CSV_String);
        f.b.i = VarPlusLiteral(r_.nodes, e.a, f.elemOff);
        f.at = e.a;
        return &f;
      };
      const auto side = [&](const TResolvedCall* k) -> const TFastNode* {
        if (k->node[0] < 0 && !k->spare[0]) {
          const TIfVariant* t = GetVarLink(k->argv[0]);
          if (!t || !t->VType || t->VType->Kind != CSV_String) return nullptr;
          TFastNode& f = Add();
          f.a.view = nullptr;
          f.b.i = nullptr;
          f.copy.text = &t->Str;
          return &f;
        }
        return k->node[0] >= 0 && k->spare[0] ? element(k->node[0]) : nullptr;
      };
      if ((left != nullptr) != (right != nullptr)) {
        // One side folded, the other an element as it is.
        const TFastNode* folded = side(left ? left : right);
        const TFastNode* as = folded ? element(left ? n.b : n.a) : nullptr;
        if (!as) return nullptr;
        TFastNode& f = Add();
        f.fi = (left ? upper : upperR) ? &FastFoldedElementCmp<true> : &FastFoldedElementCmp<false>;
        f.a.sub = folded;
        f.b.sub = as;
        f.cmp = left ? n.cmp : TurnedRound(n.cmp);
        return &f;
      }
      if (!left || !right) return nullptr;
      if (left->node[0] >= 0 || left->spare[0] || right->node[0] >= 0 || right->spare[0]) {
        // An element on a side, or on both.
        const TFastNode* ls = side(left);
        const TFastNode* rs = ls ? side(right) : nullptr;
        if (!rs) return nullptr;
        TFastNode& f = Add();
        f.fi = kFastFoldedSidesCmp[upper ? 1 : 0][upperR ? 1 : 0];
        f.a.sub = ls;
        f.b.sub = rs;
        f.cmp = n.cmp;
        return &f;
      }
      const TIfVariant* lt = GetVarLink(left->argv[0]);
      const TIfVariant* rtext = GetVarLink(right->argv[0]);
      if (!lt || !lt->VType || lt->VType->Kind != CSV_String || !rtext || !rtext->VType ||
          rtext->VType->Kind != CSV_String)
        return nullptr;
      TFastNode& f = Add();
      f.fi = kFastFoldedPairCmp[upper ? 1 : 0][upperR ? 1 : 0];
      f.copy.text = &lt->Str;
      f.copy.other = &rtext->Str;
      f.cmp = n.cmp;
      return &f;
    }
    if (rt && (call = foldCall(n.a, upper))) {
      callRight = false;
    } else if (l && (call = foldCall(n.b, upper))) {
      callRight = true;
    } else {
      return nullptr;
    }
    const std::string* other = callRight ? l : rt;
    if (call->node[0] < 0 && !call->spare[0]) {
      // A STRING variable or literal given as it lies.
      const TIfVariant* text = GetVarLink(call->argv[0]);
      if (!text || !text->VType || text->VType->Kind != CSV_String) return nullptr;
      TFastNode& f = Add();
      f.fi = kFastFoldedCmp[upper ? 1 : 0][3];
      f.copy.text = &text->Str;
      f.copy.other = other;
      f.cmp = callRight ? TurnedRound(n.cmp) : n.cmp;
      return &f;
    }
    // An element of a STRING array the passes resolved, looked up through its view.
    if (call->node[0] < 0 || !call->spare[0]) return nullptr;
    const TNumNode& e = r_.nodes[static_cast<size_t>(call->node[0])];
    if (e.code != kElemS || !e.direct || e.field >= 0 || e.i != CSV_String) return nullptr;
    const Ref i = I(e.a);
    if (i.kind > 2) return nullptr;
    TFastNode& f = Add();
    f.fi = kFastFoldedCmp[upper ? 1 : 0][i.kind];
    f.a = i.v;
    f.b.view = View(e.direct, CSV_String);
    f.copy.text = nullptr;
    f.copy.other = other;
    f.cmp = callRight ? TurnedRound(n.cmp) : n.cmp;
    return &f;
  }

  // The operand `ref` of a LONGINT operation: an element read in place where it can be.
  Ref Operand(const Ref& ref) const {
    if (ref.kind != kFSub) return ref;
    for (size_t k = 0; k < inlinedCount_; ++k)
      if (inlined_[k] == ref.v.sub) {
        Ref out = ref;
        out.kind = kFElemI;
        return out;
      }
    for (size_t k = 0; k < fieldsCount_; ++k)
      if (fields_[k] == ref.v.sub) {
        Ref out = ref;
        out.kind = kFFieldI;
        return out;
      }
    return ref;
  }

  const TFastNode* AsSubX(const Ref& ref) {
    if (ref.kind == kFSub) return ref.v.sub;
    TFastNode& f = Add();
    f.fx = kFastLeafX[ref.kind];
    f.a = ref.v;
    return &f;
  }

  const TFastNode* AsSubI(const Ref& ref) {
    if (ref.kind == kFSub) return ref.v.sub;
    TFastNode& f = Add();
    f.fi = kFastLeafI[ref.kind];
    f.a = ref.v;
    return &f;
  }

  // False where more handlers were made than reserved (the vector moved: none is kept).
  bool Fits() const { return !overflow_; }

  // A node of its own for a statement's handler to read what it is given from.
  TFastNode& Holder() { return Add(); }

  // Element node `n` (kElemI, kElemB, kElemX or kElemD) of a record's field, its kind in n.i:
  // the element through the array's view of records, the field looked up at each read. An
  // index that is a LONGINT variable plus a literal is read in place, and a LONGINT field of
  // such an element by the operations it is an operand of.
  Ref ElemField(const TNumNode& n) {
    if (n.record && n.record->Kind == CSV_Class && n.field >= 0) return ObjectElemField(n);
    if (!n.record || n.record->Kind != CSV_Record || n.field < 0)
      return Evaluated(static_cast<int16_t>(&n - r_.nodes.data()), n.code != kElemI && n.code != kElemB);
    bool plus = false;
    TFastNode& f = FieldOfElement(n, kFastElemFieldI, kFastElemFieldX, CSV_Record, plus);
    if (plus && n.code == kElemI && fieldsCount_ < kInlined) fields_[fieldsCount_++] = &f;
    return Sub(f);
  }

  // The same of an object element's field: the element through the array's view of objects,
  // its object and the field looked up at each read (ObjectField).
  Ref ObjectElemField(const TNumNode& n) {
    bool plus = false;
    return Sub(FieldOfElement(n, kFastObjectFieldI, kFastObjectFieldX, CSV_Class, plus));
  }

  // The node reading the field n.field of the element at n.a through the array's view of
  // `viewKind` values, by the handlers of `fieldI` (LONGINT, BOOLEAN) and `fieldX` (EXTENDED,
  // REAL, DOUBLE) for the index's kind; `plus` where the index is a variable plus a literal.
  TFastNode& FieldOfElement(const TNumNode& n, const TFastI (&fieldI)[2][4], const TFastX (&fieldX)[3][4],
                            uint16_t viewKind, bool& plus) {
    int32_t off = 0;
    const int32_t* var = VarPlusLiteral(r_.nodes, n.a, off);
    Ref i;
    if (var) {
      i.kind = kFVarPlus;
      i.v.i = var;
    } else {
      i = I(n.a);
    }
    TFastNode& f = Add();
    switch (n.code) {
      case kElemI:
        f.fi = fieldI[0][i.kind];
        break;
      case kElemB:
        f.fi = fieldI[1][i.kind];
        break;
      case kElemX:
        f.fx = fieldX[0][i.kind];
        break;
      default:
        f.fx = fieldX[n.i == CSV_Real ? 1 : 2][i.kind];
        break;
    }
    f.a = i.v;
    f.elemOff = var ? off : 0;
    f.b.view = View(n.direct, viewKind);
    f.field.record = n.record;
    f.field.place = n.field;
    f.field.cache = viewKind == CSV_Class ? &r_.objectFields.emplace_back() : nullptr;
    plus = var != nullptr;
    return f;
  }

 private:
  TFastNode& Add() {
    if (r_.fast.size() == r_.fast.capacity()) {
      overflow_ = true;
      r_.fast.clear();  // what is made from here on is thrown away
    }
    r_.fast.emplace_back();
    return r_.fast.back();
  }

  static Ref Sub(const TFastNode& f) { return Leaf(kFSub, &TFastOperand::sub, &f); }

  // A reference of `kind` whose operand's `field` is `value`.
  template <class T>
  static Ref Leaf(uint8_t kind, T TFastOperand::*field, std::type_identity_t<T> value) {
    Ref out;
    out.kind = kind;
    out.v.*field = value;
    return out;
  }

  // Node `at` worked out by the general evaluation: EvalX where `real`, EvalI otherwise.
  Ref Evaluated(int16_t at, bool real) {
    TFastNode& f = Add();
    if (real)
      f.fx = &FastEvalX;
    else
      f.fi = &FastEvalI;
    f.at = at;
    return Sub(f);
  }

  static TFastOperand SubOf(const TFastNode* s) {
    TFastOperand o;
    o.sub = s;
    return o;
  }

  static void SetHandler(TFastNode& f, TFastX fn) { f.fx = fn; }
  static void SetHandler(TFastNode& f, TFastI fn) { f.fi = fn; }

  // A node of handler `fn` (EXTENDED, or LONGINT and BOOLEAN) on operands `a` and `b`, comparing
  // by `cmp` where it compares.
  template <class Fn>
  Ref Node(Fn fn, const TFastOperand& a, const TFastOperand& b = {}, TPerformType cmp = PtEqual) {
    TFastNode& f = Add();
    SetHandler(f, fn);
    f.a = a;
    f.b = b;
    f.cmp = cmp;
    return Sub(f);
  }

  Ref BinX(const TNumNode& n, bool round) {
    const Ref l = X(n.a), rr = X(n.b);
    const size_t op = n.code == kAddX ? 0 : n.code == kSubX ? 1 : n.code == kMulX ? 2 : 3;
    if (const size_t k = SameElementFields(l, rr); k < 3)
      return Node(kFastObjectFieldPairX[(op * 2 + (round ? 1 : 0)) * 3 + k], l.v, rr.v);
    return Node(kFastBinX[((op * kFastKinds + l.kind) * kFastKinds + rr.kind) * 2 + (round ? 1 : 0)], l.v, rr.v);
  }

  // Where `l` and `r` are nodes reading fields of one kind of the same object element (the
  // same view, its index the same variable plus the same literal): the kind's column of
  // kFastObjectFieldPairX (0 EXTENDED, 1 REAL, 2 DOUBLE); 3 for anything else.
  static size_t SameElementFields(const Ref& l, const Ref& r) {
    if (l.kind != kFSub || r.kind != kFSub) return 3;
    const TFastNode& a = *l.v.sub;
    const TFastNode& b = *r.v.sub;
    for (size_t k = 0; k < 3; ++k) {
      const TFastX fx = kFastObjectFieldX[k][kFVarPlus];
      if (a.fx == fx && b.fx == fx && a.a.i == b.a.i && a.elemOff == b.elemOff && a.b.view == b.b.view &&
          a.field.record == b.field.record && a.field.cache && b.field.cache)
        return k;
    }
    return 3;
  }

  // An element node `f` whose index node `at` is a LONGINT variable, or one plus or minus a
  // literal (wrapping as kAddI and kSubI do): read in place by the operations it is an operand of.
  void InlineIndex(TFastNode& f, int16_t at) {
    int32_t off = 0;
    const int32_t* p = VarPlusLiteral(r_.nodes, at, off);
    if (!p) return;
    f.elemIndex = p;
    f.elemOff = off;
    if (inlinedCount_ < kInlined) inlined_[inlinedCount_++] = &f;
  }

  TResolvedAssignment& r_;
  bool overflow_ = false;
  // The element nodes read in place (a few per statement at most are looked for).
  static constexpr size_t kInlined = 8;
  const TFastNode* inlined_[kInlined] = {};
  size_t inlinedCount_ = 0;
  // The LONGINT fields of record elements read in place (ElemField), as many at most.
  const TFastNode* fields_[kInlined] = {};
  size_t fieldsCount_ = 0;
};

template <uint16_t Kind>
void RunFast(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, nullptr, false};
  const TFastNode& n = *r.fastRoot;
  // The value first, then the target read (as an assignment reads them).
  if constexpr (Kind == CSV_Extended || Kind == CSV_Real) {
    const long double x = n.fx(n, c);
    StoreReal<Kind>(r.target, x);
  } else {
    const int32_t i = n.fi(n, c);
    StoreInt<Kind>(r.target, i);
  }
}

// An if statement of a pass (form 7) as RunResolvedAny runs it, without the other forms' tests
// and its frame.
void RunIfStatement(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine);

void PrepareFastNodes(TResolvedAssignment& r);

// A string given a concatenation (form 14): its parts' texts put together in the order of the
// text into a buffer of its own, which then changes places with the target's (both keep their
// room for the next pass).
void RunConcat(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, nullptr, false};
  std::string& made = r.literal;
  made.clear();
  for (const int16_t at : r.parts) {
    const TNumNode& n = r.nodes[static_cast<size_t>(at)];
    if (n.code == kCallStr && r.calls[n.slot].res->VType->Kind == CSV_Char) {
      // A character's call: its character added, as + adds a character to a text.
      TResolvedCall& k = r.calls[n.slot];
      SetArguments<true>(k, c);
      TIfVariant* res = k.res.get();
      res->V.tchar = 0;
      k.fn(*engine, k.argv, res);
      made.push_back(res->V.tchar);
      continue;
    }
    if (const std::string* t = EvalS<true>(at, c)) AppendPart(made, *t);
  }
  r.text->swap(made);
}

// A text grown by its own concatenation whose first part is the text itself (`s := s + t +
// ','`): the other parts put together aside as RunConcat puts them (they may read the text,
// which is still as it was), then appended where the text lies. Building the whole text anew
// at every pass would copy all that has grown so far, and a loop of such appends would take
// time growing with the square of its passes.
void RunConcatOnto(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, nullptr, false};
  std::string& made = r.literal;
  made.clear();
  for (size_t k = 1; k < r.parts.size(); ++k) {
    const int16_t at = r.parts[k];
    const TNumNode& n = r.nodes[static_cast<size_t>(at)];
    if (n.code == kCallStr && r.calls[n.slot].res->VType->Kind == CSV_Char) {
      TResolvedCall& call = r.calls[n.slot];
      SetArguments<true>(call, c);
      TIfVariant* res = call.res.get();
      res->V.tchar = 0;
      call.fn(*engine, call.argv, res);
      made.push_back(res->V.tchar);
      continue;
    }
    if (const std::string* t = EvalS<true>(at, c)) AppendPart(made, *t);
  }
  AppendPart(*r.text, made);
}

// A text grown by its own concatenation of two parts, the other a literal or a variable: that
// part's text put before (`s := '0' + s`) or after it in place.
template <bool Before>
void RunGrowOwn(TResolvedAssignment& r, TIfList*, TIfList*, TIfPasScript*) {
  const TNumNode& n = r.nodes[static_cast<size_t>(r.parts[Before ? 0 : 1])];
  const std::string& t = n.code == kConstS ? *n.text : n.direct->Str;
  if constexpr (Before)
    r.text->insert(0, t);
  else
    AppendPart(*r.text, t);
}

// A STRING variable given Copy of another STRING variable or of a literal (form 2), the start
// and count LONGINT operations of kinds F and N (`fastRoot`'s operands `a` and `b`, as
// FastReadI reads them, the text in its `copy.text`): the part cut as CopyOf cuts it (a start
// below 1 counts as 1; an empty part for a count below 1 or a start past the end) and written
// into the target where it lies, with no result value made and moved in.
template <uint8_t F, uint8_t N>
void RunCopyInto(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, nullptr, false};
  const TFastNode& f = *r.fastRoot;
  const int32_t from = FastReadI<F>(f.a, c);
  const int32_t count = FastReadI<N>(f.b, c);
  const std::string& s = *f.copy.text;
  const size_t start = from < 1 ? 1 : static_cast<size_t>(from);
  std::string& t = *r.text;
  if (count < 1 || start > s.size()) {
    t.clear();
    return;
  }
  const size_t len = std::min(static_cast<size_t>(count), s.size() - (start - 1));
  if (len == 1) {
    // One byte written in place (the library's copy costs more than that).
    if (t.size() == 1)
      t[0] = s[start - 1];
    else
      t.assign(1, s[start - 1]);
    return;
  }
  t.assign(s.data() + (start - 1), len);
}
constexpr void (*kRunCopyInto[3][3])(TResolvedAssignment&, TIfList*, TIfList*, TIfPasScript*) = {
    {&RunCopyInto<0, 0>, &RunCopyInto<0, 1>, &RunCopyInto<0, 2>},
    {&RunCopyInto<1, 0>, &RunCopyInto<1, 1>, &RunCopyInto<1, 2>},
    {&RunCopyInto<2, 0>, &RunCopyInto<2, 1>, &RunCopyInto<2, 2>}};

// Whether node `at` of `r` and those under it are LONGINT operations that cannot fail: literals,
// resolved variables, sums, differences, products, negations, and Length of a STRING variable or
// literal given as it lies.
bool CannotFailI(const TResolvedAssignment& r, int16_t at, int depth = 0) {
  if (at < 0 || static_cast<size_t>(at) >= r.nodes.size() || depth > 16) return false;
  const TNumNode& n = r.nodes[static_cast<size_t>(at)];
  switch (n.code) {
    case kConstI: return true;
    case kLoadI: return n.direct && n.field < 0;
    case kAddI:
    case kSubI:
    case kMulI: return CannotFailI(r, n.a, depth + 1) && CannotFailI(r, n.b, depth + 1);
    case kNegI: return CannotFailI(r, n.a, depth + 1);
    case kCallI: {
      if (n.slot >= r.calls.size()) return false;
      const TResolvedCall& k = r.calls[n.slot];
      return DirectIsLength(k.fn) && k.n == 1 && k.node[0] < 0 && !k.spare[0] && k.argv[0] && k.argv[0]->VType &&
             k.argv[0]->VType->Kind == CSV_String;
    }
    default: return false;
  }
}

// Form 2 `s := Copy(t, start, count)` made ready for RunCopyInto where it fits: t a STRING
// variable other than s, or a literal, given as it lies, start and count operations that cannot
// fail. Otherwise nothing is set and ApplyResolved runs the call.
void PrepareCopyInto(TResolvedAssignment& r) {
  if (r.form != 2 || r.call || !r.scriptPtrs.empty() || !r.text || r.calls.size() != 1) return;
  const TResolvedCall& call = r.calls[0];
  if (!CopyOfVariable(call)) return;
  const TIfVariant* text = GetVarLink(call.argv[0]);
  if (&text->Str == r.text || !CannotFailI(r, call.node[1]) || !CannotFailI(r, call.node[2])) return;
  TFastBuilder b(r);
  const TFastBuilder::Ref from = b.I(call.node[1]), cnt = b.I(call.node[2]);
  if (from.kind > 2 || cnt.kind > 2) {
    r.fast.clear();
    r.views.clear();
    return;
  }
  TFastNode& f = b.Holder();
  f.a = from.v;
  f.b = cnt.v;
  f.copy.text = &text->Str;
  if (!b.Fits()) {
    r.fast.clear();
    r.views.clear();
    return;
  }
  r.fastRoot = &f;
  r.exec = kRunCopyInto[from.kind][cnt.kind];
}

// Form 3 of Copy (CopyOfVariable): a text grown by a part of a variable's text, the start and
// the count worked out in the order of the arguments, the part cut as CopyOf cuts it (a start
// below 1 counts as 1; nothing for a count below 1 or a start past the end) and appended where
// it lies, without the call's result between (a part of the target's own text too).
void RunAppendCopy(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, nullptr, false};
  const TResolvedCall& k = r.calls[0];
  const int32_t from = EvalI<true>(k.node[1], c);
  const int32_t count = EvalI<true>(k.node[2], c);
  const std::string& s = GetVarLink(k.argv[0])->Str;
  const size_t start = from < 1 ? 1 : static_cast<size_t>(from);
  if (count < 1 || start > s.size()) return;
  if (count == 1 && &s != r.text) {
    r.text->push_back(s[start - 1]);
    return;
  }
  r.text->append(s, start - 1, static_cast<size_t>(count));
}

// `r`'s handlers made where they take its program: a number assignment's (r.exec then runs
// it) or an if or case statement's condition (read by RootValue); an if statement that calls no
// script routine runs by RunIfStatement.
void PrepareFast(TResolvedAssignment& r) {
  PrepareFastNodes(r);
  if (r.form == 2) PrepareCopyInto(r);
  if (r.form == 7 && !r.call && r.scriptPtrs.empty() && !r.exec && r.hookCount) r.exec = &RunIfStatement;
  if (r.form == 14 || r.form == kFormTextGrows) r.exec = &RunConcat;
  if (r.form == 3 && !r.call && r.scriptPtrs.empty() && r.calls.size() == 1 && CopyOfVariable(r.calls[0]))
    r.exec = &RunAppendCopy;
  if (r.form == kFormTextGrows && r.parts.size() == 2) {
    // The target one part, the other a literal or a variable (the target itself would be
    // read as it grows).
    const auto other = [&](size_t k) {
      const TNumNode& n = r.nodes[static_cast<size_t>(r.parts[k])];
      return n.code == kConstS || (n.code == kLoadS && n.direct && &n.direct->Str != r.text);
    };
    const auto self = [&](size_t k) {
      const TNumNode& n = r.nodes[static_cast<size_t>(r.parts[k])];
      return n.code == kLoadS && n.direct && &n.direct->Str == r.text;
    };
    if (other(0) && self(1)) r.exec = &RunGrowOwn<true>;
    if (self(0) && other(1)) r.exec = &RunGrowOwn<false>;
  }
  if (r.form == kFormTextGrows && r.exec == &RunConcat && r.parts.size() >= 2) {
    // The target the first part, the others literals, other variables and library calls
    // (which read their arguments only): the rest is appended where the target lies.
    const TNumNode& first = r.nodes[static_cast<size_t>(r.parts[0])];
    bool onto = first.code == kLoadS && first.direct && &first.direct->Str == r.text;
    for (size_t k = 1; k < r.parts.size() && onto; ++k) {
      const TNumNode& n = r.nodes[static_cast<size_t>(r.parts[k])];
      onto = n.code == kConstS || n.code == kCallStr || (n.code == kLoadS && n.direct && &n.direct->Str != r.text);
    }
    if (onto) r.exec = &RunConcatOnto;
  }
  r.quietElse = r.form == 7 && r.mayFail && r.fastRoot && r.quick == 0 && r.scriptPtrs.empty() && !r.call &&
                r.elsePart.empty() && !r.elseStops && !r.elseContinues && !r.elseBreaks && !r.elseExits;
  if (r.quietElse) ResetCheckedRun(r);
}

// A number assignment whose value TQuickInt reads (`Cmp` a comparison of two), into a LONGINT,
// BYTE or BOOLEAN target as ApplyResolved stores it.
template <uint16_t Kind, bool Cmp>
void RunQuickAssign(TResolvedAssignment& r, TIfList*, TIfList*, TIfPasScript*) {
  int32_t i;
  if constexpr (Cmp)
    i = ComparisonHolds(ThreeWay<int64_t>(QuickValue(r.qa), QuickValue(r.qb)), r.qcmp) ? 1 : 0;
  else
    i = QuickValue(r.qa);
  StoreInt<Kind>(r.target, i);
}

// The same for a LONGINT target and one operation (`Op`, 0 for the first operand alone) whose
// operands are read as given: a variable where `AVar`/`BVar`, else the literal. The statements
// loops run most (`s := s + i`, `j := j + 1`, `k := n`) then take no branch of their own.
template <uint8_t Op, bool AVar, bool BVar>
void RunQuickIntAssign(TResolvedAssignment& r, TIfList*, TIfList*, TIfPasScript*) {
  const int32_t a = AVar ? *r.qa.pa : r.qa.ka;
  int32_t v = a;
  if constexpr (Op != 0) {
    const int32_t b = BVar ? *r.qa.pb : r.qa.kb;
    const auto ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    if constexpr (Op == kAddI) v = static_cast<int32_t>(ua + ub);
    else if constexpr (Op == kSubI) v = static_cast<int32_t>(ua - ub);
    else if constexpr (Op == kMulI) v = static_cast<int32_t>(ua * ub);
    // A literal divisor other than 0 and -1 (FindQuick), as in QuickValue.
    else if constexpr (Op == kDivI) v = a / b;
    else v = a % b;
  }
  StoreInt<CSV_SInt32>(r.target, v);
}

using TResolvedExec = void (*)(TResolvedAssignment&, TIfList*, TIfList*, TIfPasScript*);

// RunQuickIntAssign for `q`'s operation and operands.
TResolvedExec QuickIntAssignFor(const TQuickInt& q) {
  const bool av = q.pa != nullptr, bv = q.pb != nullptr;
  const auto pick = [&]<uint8_t Op>() -> TResolvedExec {
    if (av) return bv ? &RunQuickIntAssign<Op, true, true> : &RunQuickIntAssign<Op, true, false>;
    return bv ? &RunQuickIntAssign<Op, false, true> : &RunQuickIntAssign<Op, false, false>;
  };
  switch (q.op) {
    case 0: return av ? &RunQuickIntAssign<0, true, false> : &RunQuickIntAssign<0, false, false>;
    case kAddI: return pick.template operator()<kAddI>();
    case kSubI: return pick.template operator()<kSubI>();
    case kMulI: return pick.template operator()<kMulI>();
    case kDivI: return av ? &RunQuickIntAssign<kDivI, true, false> : &RunQuickIntAssign<kDivI, false, false>;
    case kModI: return av ? &RunQuickIntAssign<kModI, true, false> : &RunQuickIntAssign<kModI, false, false>;
    default: return &RunQuickAssign<CSV_SInt32, false>;
  }
}

void PrepareFastNodes(TResolvedAssignment& r) {
  r.fast.clear();
  r.views.clear();
  r.fastRoot = nullptr;
  r.exec = nullptr;
  const bool number = r.form == 0 && !r.call && !r.text && r.target;
  if (number && r.root >= 0 && r.scriptPtrs.empty() && (r.quick == 1 || r.quick == 2)) {
    const bool cmp = r.quick == 2;
    switch (r.targetKind) {
      case CSV_SInt32: r.exec = cmp ? &RunQuickAssign<CSV_SInt32, true> : QuickIntAssignFor(r.qa); break;
      case CSV_UByte: r.exec = cmp ? &RunQuickAssign<CSV_UByte, true> : &RunQuickAssign<CSV_UByte, false>; break;
      case CSV_Bool: r.exec = cmp ? &RunQuickAssign<CSV_Bool, true> : &RunQuickAssign<CSV_Bool, false>; break;
      default: break;
    }
    return;
  }
  const bool condition = r.form == 7 || r.form == 9 || r.form == 10;
  if ((!number && !condition) || r.root < 0 || !r.scriptPtrs.empty() || r.quick != 0) return;
  const uint16_t kind = r.targetKind;
  const bool real = number && (kind == CSV_Extended || DoubleKind(kind));
  if (number && !real && kind != CSV_SInt32 && kind != CSV_UByte && kind != CSV_Bool) return;
  TFastBuilder b(r);
  const TFastNode* root = nullptr;
  if (real) {
    // A REAL or DOUBLE target rounds the value as kRoundD does: a rounding at the root changes
    // nothing.
    int16_t at = r.root;
    if (DoubleKind(kind) && r.nodes[static_cast<size_t>(at)].code == kRoundD) at = r.nodes[static_cast<size_t>(at)].a;
    root = b.AsSubX(b.X(at));
  } else {
    root = b.AsSubI(b.I(r.root));
  }
  if (!b.Fits()) {
    r.fast.clear();
    return;
  }
  r.fastRoot = root;
  if (!number) return;
  r.exec = kind == CSV_Extended ? &RunFast<CSV_Extended>
           : DoubleKind(kind)   ? &RunFast<CSV_Real>
           : kind == CSV_SInt32 ? &RunFast<CSV_SInt32>
           : kind == CSV_UByte  ? &RunFast<CSV_UByte>
                                : &RunFast<CSV_Bool>;
}

// A number assignment with elements run checked: the target element found first (as the tokens
// find the target before the value), then the value; false, with nothing stored, where anything
// failed. With `undo`, the target's value as it was is kept there. Kind CSV_Real stands for both
// REAL and DOUBLE targets.
template <uint16_t Kind>
bool RunChecked(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine, TPassUndo* undo) {
  // The run made when the statement was made ready; what a pass gives it set here (nothing the
  // statement runs reaches it again: it calls no routine of the script).
  TNumRun& c = CheckedRunIn(r, locals, variables, engine);
  TIfVariant* target = r.target;
  if (r.targetIndex >= 0) {
    const int32_t index = r.targetIndexVar ? VarPlus(r.targetIndexVar, r.targetIndexOff)
                          : r.fastIndex      ? r.fastIndex->fi(*r.fastIndex, c)
                                             : EvalI<true>(r.targetIndex, c);
    if (c.fail) return false;
    const uint16_t kind = r.targetField >= 0 ? FieldElementKind(r.targetRecord) : r.targetKind;
    target = r.targetView ? ViewElement(*r.targetView, index, kind, c) : PassElement(target, index, kind, c);
    if (target && r.targetField >= 0) {
      // A field of the element, a record or an object of the array's class.
      target = ElementField(target, r.targetRecord, r.targetField);
      if (!target || !target->VType || target->VType->Kind != r.targetKind) return false;
    }
    if (!target || (target->Flags & 1)) return false;
  }
  if constexpr (Kind == CSV_Extended || Kind == CSV_Real) {
    const long double x = r.fastRoot ? r.fastRoot->fx(*r.fastRoot, c) : EvalX<true>(r.root, c);
    if (c.fail) return false;
    if (undo) undo->Save(target);
    StoreReal<Kind>(target, x);
  } else {
    const int32_t i = RootValue(r, c);
    if (c.fail) return false;
    if (undo) undo->Save(target);
    StoreInt<Kind>(target, i);
  }
  return true;
}

bool RunCheckedNever(TResolvedAssignment&, TIfList*, TIfList*, TIfPasScript*, TPassUndo*) { return false; }

// kFormTextCall: the call made, its value stored into the target as the general path stores a
// value of the target's own kind (a text moved in); false, with nothing written, where the call
// is given up.
bool RunTextCall(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine, TPassUndo* undo) {
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, nullptr, false};
  const TPureSite& s = *r.nodes[static_cast<size_t>(r.root)].pure;
  TIfVariant* target = r.target;
  int32_t v = 0;
  if (r.targetKind == CSV_String) return TextCallRun(s, c, v, target->Str);
  std::string none;
  if (!TextCallRun(s, c, v, none)) return false;
  if (undo) undo->Save(target);  // a branch's statement before the last that may fail
  if (r.targetKind == CSV_SInt32)
    target->V.ts32 = v;
  else if (r.targetKind == CSV_Bool)
    target->V.tbool = static_cast<uint8_t>(v);
  else
    target->V.tchar = static_cast<char>(v);
  return true;
}

// The index of text part `p`'s element: its LONGINT variable plus a literal, else worked out.
[[gnu::always_inline]] inline int32_t PartIndex(const TTextPart& p, const TResolvedAssignment& r, TNumRun& c) {
  return p.indexVar ? VarPlus(p.indexVar, p.indexOff) : EvalI<true>(r.nodes[static_cast<size_t>(p.at)].a, c);
}

// An element's text made `source` (kept where it is that very text) with `literal` after it.
[[gnu::always_inline]] inline void TextThenLiteral(std::string& text, const std::string& source,
                                                   const std::string& literal) {
  if (&source != &text) text.assign(source);
  if (!literal.empty()) AppendPart(text, literal);
}

// kFormTextElement: the target element found first, as the tokens find it before the value,
// then the element read; false, with nothing changed, where either is not a string element of
// the array (an index out of range). The element read and grown is the target itself when the
// indexes agree: grown in place; otherwise its text is copied first. Never undone (it is no
// number), so a branch runs it last of its checked statements and gives it no `undo`.
bool RunTextElement(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine,
                    TPassUndo* undo) {
  if (undo) return false;
  TNumRun c{r.nodes.data(), locals, variables, false, nullptr, engine, nullptr, false};
  const int32_t index = r.quick ? QuickValue(r.qa) : EvalI<true>(r.targetIndex, c);
  if (c.fail) return false;
  TIfVariant* target = PassElement(r.target, index, CSV_String, c);
  if (!target || (target->Flags & 1)) return false;
  if (r.root < 0) {
    target->Str.assign(r.literal);
    return true;
  }
  const TNumNode& read = r.nodes[static_cast<size_t>(r.root)];
  // An element, or a string variable (which may be the target under another name).
  const TIfVariant* source = read.code == kElemS ? ElementOf<true>(read, c) : LoadOf<true>(read, c, CSV_String);
  if (!source) return false;
  TextThenLiteral(target->Str, source->Str, r.literal);
  return true;
}

// RunTextElement through the views of a batch (PrepareTextElement): the target's index and the
// index of the element read where each is a LONGINT variable plus a literal, the slots where the
// views hold them. What it writes and when it fails are RunTextElement's.
bool RunTextElementViewed(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine,
                          TPassUndo* undo) {
  if (undo) return false;
  TNumRun& c = CheckedRunIn(r, locals, variables, engine);
  const int32_t index = r.targetIndexVar ? VarPlus(r.targetIndexVar, r.targetIndexOff)
                        : r.quick          ? QuickValue(r.qa)
                                           : EvalI<true>(r.targetIndex, c);
  if (c.fail) return false;
  TIfVariant* target = ViewElement(*r.targetView, index, CSV_String, c);
  if (!target || (target->Flags & 1)) return false;
  if (r.root < 0) {
    target->Str.assign(r.literal);
    return true;
  }
  const TTextPart& p = r.textParts[0];
  const std::string* source = p.text;
  if (p.how == TTextPart::kElement) {
    const int32_t at = PartIndex(p, r, c);
    if (c.fail) return false;
    const TIfVariant* e = ViewElement(*p.view, at, CSV_String, c);
    if (!e) return false;
    source = &e->Str;
  }
  TextThenLiteral(target->Str, *source, r.literal);
  return true;
}

// A resolved assignment's handlers, views and text parts let go before they are made again
// for another shape.
void ClearPrepared(TResolvedAssignment& r) {
  r.fast.clear();
  r.fastRoot = nullptr;
  r.fastIndex = nullptr;
  r.targetView = nullptr;
  r.exec = nullptr;
  r.views.clear();
  r.textParts.clear();
}

// kFormTextElement made ready for RunTextElementViewed: one view of the target's array (the
// element read is one of the same array's), the indexes where they are a variable plus a literal,
// the variable read where it lies. Any other shape keeps RunTextElement.
void PrepareTextElement(TResolvedAssignment& r) {
  ClearPrepared(r);
  r.checked = &RunTextElement;
  TTextPart p;
  if (r.root >= 0) {
    const TNumNode& n = r.nodes[static_cast<size_t>(r.root)];
    if (n.code == kElemS && n.direct == r.target && n.field < 0) {
      p.how = TTextPart::kElement;
      p.at = r.root;
      p.indexVar = VarPlusLiteral(r.nodes, n.a, p.indexOff);
    } else if (n.code == kLoadS && n.direct && n.direct->VType && n.direct->VType->Kind == CSV_String) {
      p.text = &n.direct->Str;
    } else {
      return;
    }
  }
  r.views.reserve(1);  // never moved once made
  TElemView& v = r.views.emplace_back();
  v.arr = r.target;
  v.kind = CSV_String;
  r.targetView = &v;
  p.view = &v;
  if (r.root >= 0) r.textParts.push_back(p);
  r.targetIndexVar = VarPlusLiteral(r.nodes, r.targetIndex, r.targetIndexOff);
  ResetCheckedRun(r);
  r.checked = &RunTextElementViewed;
}

// kFormTextOfElements run checked: every part's text found first (an element as the tokens find
// it, after its index; a call's text made: nothing among them writes what another reads), then
// the whole measured; false, with nothing changed, where an element is not one of the array's
// strings or the text would be longer than `room`. The target as the first part grows in place,
// unless another part is the target's own text under another name (it would be read as it
// grows); any other way the text is made aside and changes places with the target's. Never
// undone: a branch runs it last of its checked statements.
bool RunTextOfElements(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine,
                       TPassUndo* undo) {
  if (undo) return false;
  TNumRun& c = CheckedRunIn(r, locals, variables, engine);
  const size_t n = r.textParts.size();
  // Each part's bytes and length (left unset beyond the parts: zeroing them costs a pass more
  // than it runs).
  const char* data[kMaxRegisters];
  size_t sizes[kMaxRegisters];
  char chars[kMaxRegisters];
  size_t total = 0;
  bool aliased = false;
  for (size_t k = 0; k < n; ++k) {
    const TTextPart& p = r.textParts[k];
    const std::string* t = p.text;
    if (p.how == TTextPart::kElement) {
      const int32_t index = PartIndex(p, r, c);
      if (c.fail) return false;
      TIfVariant* e = ViewElement(*p.view, index, p.view->kind, c);
      if (e && p.field >= 0) {
        // A field of the element, a record, as ElementOf finds it.
        e = RecordField(e, p.record, p.field);
        if (e && (!e->VType || e->VType->Kind != CSV_String)) e = nullptr;
      }
      if (!e) return false;
      t = &e->Str;
      aliased = aliased || t == r.text;
    } else if (p.how == TTextPart::kCall) {
      t = EvalS<true>(p.at, c);
      if (!t || c.fail) return false;
    } else if (p.how == TTextPart::kChar) {
      // A character's call: its character, as + adds a character to a text.
      TResolvedCall& call = r.calls[r.nodes[static_cast<size_t>(p.at)].slot];
      SetArguments<true>(call, c);
      if (c.fail) return false;
      TIfVariant* res = call.res.get();
      res->V.tchar = 0;
      call.fn(*engine, call.argv, res);
      chars[k] = res->V.tchar;
      data[k] = &chars[k];
      sizes[k] = 1;
      ++total;
      continue;
    }
    data[k] = t->data();
    sizes[k] = t->size();
    total += sizes[k];
  }
  if (total > r.room) return false;
  const auto add = [&](std::string& out, size_t k) { AppendPart(out, data[k], sizes[k]); };
  if (r.selfPart == 0 && !aliased) {
    for (size_t k = 1; k < n; ++k) add(*r.text, k);
    return true;
  }
  std::string& made = r.literal;
  made.clear();
  for (size_t k = 0; k < n; ++k) add(made, k);
  r.text->swap(made);
  return true;
}

// Whether records `dst` and `src` are both of type `rt` with fields of the kinds `kinds` (else a
// copy is left to the tokens, which run the statement and raise what they raise).
bool RecordsFit(const TIfVariant* dst, const TIfVariant* src, const TTypeRec* rt, const std::vector<uint16_t>& kinds) {
  if (dst->VType != rt || src->VType != rt) return false;
  const TIfList* de = dst->Elements();
  const TIfList* se = src->Elements();
  const auto n = static_cast<uint32_t>(kinds.size());
  if (!de || !se || de->Count() != n || se->Count() != n) return false;
  void* const* d = de->Data();
  void* const* s = se->Data();
  for (uint32_t i = 0; i < n; ++i) {
    const auto* df = static_cast<const TIfVariant*>(d[i]);
    const auto* sf = static_cast<const TIfVariant*>(s[i]);
    if (!df || !sf || !df->VType || !sf->VType || df->VType->Kind != kinds[i] || sf->VType->Kind != kinds[i])
      [[unlikely]]
      return false;
  }
  return true;
}

// The fields of record `src` given to those of `dst` (RecordsFit) as Assign gives each its value:
// a number stored in its kind, a CHAR's byte, a STRING's text, each field where it lies.
void CopyFittingFields(TIfVariant* dst, const TIfVariant* src, const std::vector<uint16_t>& kinds) {
  if (dst == src) return;  // a record given itself keeps every value
  void* const* d = dst->Elements()->Data();
  void* const* s = src->Elements()->Data();
  const auto n = static_cast<uint32_t>(kinds.size());
  for (uint32_t i = 0; i < n; ++i) {
    auto* df = static_cast<TIfVariant*>(d[i]);
    const auto* sf = static_cast<const TIfVariant*>(s[i]);
    switch (kinds[i]) {
      case CSV_UByte:
      case CSV_SByte: df->V.tu8 = sf->V.tu8; break;
      case CSV_UInt16:
      case CSV_SInt16: df->V.tu16 = sf->V.tu16; break;
      case CSV_Char: df->V.tchar = sf->V.tchar; break;
      case CSV_String: df->Str = sf->Str; break;
      // As SetReal stores GetReal's value: through EXTENDED and back.
      case CSV_Real:
      case CSV_Double: df->V.tdouble = static_cast<double>(static_cast<long double>(sf->V.tdouble)); break;
      case CSV_Single: df->V.tsingle = static_cast<float>(static_cast<long double>(sf->V.tsingle)); break;
      case CSV_Extended: df->V.textended = sf->V.textended; break;
      case CSV_Bool: df->V.tbool = sf->V.tbool; break;
      default: df->V.ts32 = sf->V.ts32; break;  // UINT32 and LONGINT
    }
  }
}

// The records of kFormRecordCopy `r` found into r.recordCopy's dst and src: the target first (a
// record variable, or the element at its index), then the record read, both checked by
// RecordsFit; false where an index is out of range or fails (a division by zero), or a record or
// field is not as the copy was made for.
bool FindRecordCopy(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TNumRun& c = CheckedRunIn(r, locals, variables, engine);
  TIfVariant* dst = r.target;
  if (r.targetIndex >= 0) {
    const int32_t index =
        r.targetIndexVar ? VarPlus(r.targetIndexVar, r.targetIndexOff) : EvalI<true>(r.targetIndex, c);
    if (c.fail) return false;
    dst = ViewElement(*r.targetView, index, CSV_Record, c);
    if (!dst || (dst->Flags & 1)) return false;
  }
  const TNumNode& read = r.nodes[static_cast<size_t>(r.root)];
  const TIfVariant* src = read.direct;
  if (read.a >= 0) {
    const TResolvedAssignment::TRecordCopy& rc = r.recordCopy;
    const int32_t index = rc.sourceIndexVar ? VarPlus(rc.sourceIndexVar, rc.sourceIndexOff) : EvalI<true>(read.a, c);
    if (c.fail) return false;
    src = ViewElement(*rc.sourceView, index, CSV_Record, c);
    if (!src) return false;
  }
  if (!RecordsFit(dst, src, r.targetRecord, r.recordCopy.kinds)) return false;
  r.recordCopy.dst = dst;
  r.recordCopy.src = src;
  return true;
}

// kFormRecordCopy run checked: its records found, then every field copied; false, with nothing
// written, where FindRecordCopy fails. With `undo`, the target's fields are kept first, for a
// branch to restore.
bool RunRecordCopy(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine,
                   TPassUndo* undo) {
  if (!FindRecordCopy(r, locals, variables, engine)) return false;
  if (undo) undo->SaveRecord(r.recordCopy.dst);
  CopyFittingFields(r.recordCopy.dst, r.recordCopy.src, r.recordCopy.kinds);
  return true;
}

// kFormRecordCopy made ready for RunRecordCopy: a view of each array whose element it writes or
// reads, the indexes where they are a LONGINT variable plus a literal.
void PrepareRecordCopy(TResolvedAssignment& r) {
  ClearPrepared(r);
  ResetCheckedRun(r);
  TResolvedAssignment::TRecordCopy& rc = r.recordCopy;
  r.targetIndexVar = nullptr;
  rc.sourceView = nullptr;
  rc.sourceIndexVar = nullptr;
  r.views.reserve(2);  // never moved once made
  const auto view = [&](TIfVariant* arr) {
    for (TElemView& v : r.views)
      if (v.arr == arr) return &v;
    TElemView& v = r.views.emplace_back();
    v.arr = arr;
    v.kind = CSV_Record;
    return &v;
  };
  if (r.targetIndex >= 0) {
    r.targetView = view(r.target);
    r.targetIndexVar = VarPlusLiteral(r.nodes, r.targetIndex, r.targetIndexOff);
  }
  const TNumNode& read = r.nodes[static_cast<size_t>(r.root)];
  if (read.a >= 0) {
    rc.sourceView = view(read.direct);
    rc.sourceIndexVar = VarPlusLiteral(r.nodes, read.a, rc.sourceIndexOff);
  }
  r.checked = &RunRecordCopy;
}

// kFormTextOfElements made ready for RunTextOfElements: each part's text where it lies, a call's
// node (a direct call's or a function of texts'), an element's view (one per array and kind) and
// its index where it is a LONGINT variable plus a literal.
void PrepareTextOfElements(TResolvedAssignment& r) {
  ClearPrepared(r);
  r.views.reserve(r.parts.size());  // never moved once made
  ResetCheckedRun(r);
  r.checked = &RunTextOfElements;
  for (const int16_t at : r.parts) {
    const TNumNode& n = r.nodes[static_cast<size_t>(at)];
    TTextPart p;
    p.at = at;
    if (n.code == kConstS) {
      p.text = n.text.get();
    } else if (n.code == kLoadS && n.direct) {
      p.text = &n.direct->Str;
    } else if (n.code == kCallStr) {
      p.how = r.calls[n.slot].res->VType->Kind == CSV_Char ? TTextPart::kChar : TTextPart::kCall;
    } else if (n.code == kPureS && n.pure && n.pure->text) {
      // A function of texts' text, made where its node keeps it (EvalS).
      p.how = TTextPart::kCall;
    } else if (n.code == kElemS && n.direct) {
      p.how = TTextPart::kElement;
      const uint16_t kind = n.field >= 0 ? static_cast<uint16_t>(CSV_Record) : static_cast<uint16_t>(CSV_String);
      for (TElemView& v : r.views)
        if (v.arr == n.direct && v.kind == kind) p.view = &v;
      if (!p.view) {
        p.view = &r.views.emplace_back();
        p.view->arr = n.direct;
        p.view->kind = kind;
      }
      p.field = n.field;
      p.record = n.record;
      p.indexVar = VarPlusLiteral(r.nodes, n.a, p.indexOff);
    } else {
      r.checked = &RunCheckedNever;
      r.textParts.clear();
      return;
    }
    r.textParts.push_back(p);
  }
}

// What a branch's statement before its last checked one may be: an assignment of numbers, which
// writes its target alone (a direct call's own result besides), so that it can be undone.
// A function of texts' LONGINT, BOOLEAN or CHAR value given to a variable (kFormTextCall, which
// keeps the value it overwrites) is undone the same way.
bool Undoable(const TResolvedAssignment& r) {
  if (r.form == kFormRecordCopy) return true;  // its target's fields kept whole (TPassUndo::SaveRecord)
  if (r.form == kFormTextCall) return r.target && r.targetKind != CSV_String && !r.text;
  return r.form == 0 && !r.call && !r.text && r.target && r.scriptPtrs.empty();
}

// A number assignment with elements (r.mayFail) made ready for RunChecked: the handlers of its
// target's index and of its value where they take them.
void PrepareChecked(TResolvedAssignment& r) {
  ClearPrepared(r);
  r.targetIndexVar = nullptr;
  ResetCheckedRun(r);
  const uint16_t kind = r.targetKind;
  const bool real = kind == CSV_Extended || DoubleKind(kind);
  r.checked = kind == CSV_Extended ? &RunChecked<CSV_Extended>
              : DoubleKind(kind)   ? &RunChecked<CSV_Real>
              : kind == CSV_SInt32 ? &RunChecked<CSV_SInt32>
              : kind == CSV_UByte  ? &RunChecked<CSV_UByte>
              : kind == CSV_Bool   ? &RunChecked<CSV_Bool>
                                   : &RunCheckedNever;
  if (r.form != 0 || r.call || r.text || !r.target || r.root < 0 || !r.scriptPtrs.empty()) {
    r.checked = &RunCheckedNever;
    return;
  }
  TFastBuilder b(r);
  const TFastNode* index = r.targetIndex >= 0 ? b.AsSubI(b.I(r.targetIndex)) : nullptr;
  if (r.targetIndex >= 0) r.targetView = b.View(r.target, r.targetField >= 0 ? FieldElementKind(r.targetRecord) : kind);
  const TFastNode* root = nullptr;
  if (real) {
    int16_t at = r.root;
    if (DoubleKind(kind) && r.nodes[static_cast<size_t>(at)].code == kRoundD) at = r.nodes[static_cast<size_t>(at)].a;
    root = b.AsSubX(b.X(at));
  } else if (r.quick == 0) {
    root = b.AsSubI(b.I(r.root));
  }
  if (!b.Fits()) {
    r.fast.clear();
    return;
  }
  r.fastIndex = index;
  r.fastRoot = root;
  if (r.targetIndex >= 0) r.targetIndexVar = VarPlusLiteral(r.nodes, r.targetIndex, r.targetIndexOff);
}

[[gnu::always_inline]] inline void ApplyResolved(TResolvedAssignment& r, TIfList* locals, TIfList* variables,
                                                 TIfPasScript* engine) {
  if (r.exec) {
    r.exec(r, locals, variables, engine);
    return;
  }
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, r.scriptPtrs.data(),
            !r.scriptPtrs.empty()};
  if (r.form == 1) {
    if (r.addedChar)
      r.text->push_back(r.addedChar->V.tchar);
    else
      AppendPart(*r.text, r.literal);
    return;
  }
  if (r.form == 4) {
    const size_t at = r.text->size();
    r.text->append(*r.added);
    if (r.fold) FoldLettersFrom(*r.text, at, r.fold > 0);
    return;
  }
  if (r.form == 12) {
    r.text->assign(r.literal);
    return;
  }
  if (r.form == 14 || r.form == kFormTextGrows) {
    RunConcat(r, locals, variables, engine);
    return;
  }
  if (r.form == 2 || r.form == 3) {
    const bool append = r.form == 3;
    TResolvedCall& k = r.calls[0];
    SetArguments<true>(k, c);
    // The call's value made in a fresh result, then appended to the target (form 3) or moved
    // into it (form 2; a character as the text of one).
    TIfVariant* res = k.res.get();
    if (res->VType->Kind == CSV_Char) {
      res->V.tchar = 0;
      k.fn(*engine, k.argv, res);
      if (append)
        r.text->push_back(res->V.tchar);
      else
        r.text->assign(1, res->V.tchar);
      return;
    }
    res->Str.clear();
    k.fn(*engine, k.argv, res);
    if (append)
      r.text->append(res->Str);
    else
      r.text->swap(res->Str);
    return;
  }
  if (r.targetKind == CSV_Extended) {
    const long double x = EvalX<true>(r.root, c);
    r.target->V.textended = x;
  } else if (DoubleKind(r.targetKind)) {
    r.target->V.tdouble = static_cast<double>(EvalX<true>(r.root, c));
  } else {
    const int32_t i = RootValue(r, c);
    StoreInt(r.target, r.targetKind, i);
  }
}

void RunResolvedAny(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine);

// The direct call of calls[0] made, its character given back (Chr cannot fail; the result is
// made afresh as the general path makes it).
inline char CharCallValue(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, nullptr, false};
  TResolvedCall& k = r.calls[0];
  SetArguments<true>(k, c);
  TIfVariant* res = k.res.get();
  res->V.tchar = 0;
  k.fn(*engine, k.argv, res);
  return res->V.tchar;
}

void RunCharForm(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine);

// One statement of a pass: a number assignment by its handlers, anything else as its form runs.
[[gnu::always_inline]] inline void RunResolved(TResolvedAssignment& r, TIfList* locals, TIfList* variables,
                                               TIfPasScript* engine) {
  if (r.exec)
    r.exec(r, locals, variables, engine);
  else
    RunResolvedAny(r, locals, variables, engine);
}

// An if statement of a pass that may stop it (form 9, or form 7 with elements) run as a pass
// runs it: 0 where the pass stops before it (what its branch wrote restored), 1 where the pass
// goes on after it, 2 where its branch ended at a continue, and the pass with it, 3 where it
// ended at a break (the pass and the loop with it). `undo` room for the statements a branch runs
// checked.
// RunStoppingBranch: the same once the condition's value is known (`taken`).
[[gnu::noinline]] int RunStoppingBranch(TResolvedAssignment& r, bool taken, TIfList* locals, TIfList* variables,
                                        TIfPasScript* engine, TPassUndo* undo, uint64_t& hookCount) {
  if (taken ? r.thenStops : r.elseStops) return 0;
  std::vector<TResolvedAssignment>& part = taken ? r.thenPart : r.elsePart;
  if (part.empty() && !(taken ? r.thenContinues || r.thenBreaks : r.elseContinues || r.elseBreaks)) {
    // Nothing to run on this way (most often an else part not written).
    hookCount += taken ? r.hooksThen : r.hooksElse;
    return 1;
  }
  const size_t checkedUpTo = taken ? r.thenChecked : r.elseChecked;
  size_t k = 0;
  if (taken ? r.recordCopy.thenWhole : r.recordCopy.elseWhole) {
    // Record copies alone, whose indexes none of them writes: each found and checked before any
    // is made, so where one would fail nothing of the branch has run.
    for (TResolvedAssignment& a : part)
      if (!FindRecordCopy(a, locals, variables, engine)) return 0;
    for (TResolvedAssignment& a : part) CopyFittingFields(a.recordCopy.dst, a.recordCopy.src, a.recordCopy.kinds);
    k = part.size();
  } else if (checkedUpTo) {
    // The branch's statements up to its last that may fail, each one's target kept: where one
    // fails, what the others wrote is restored and the pass stops before the if statement.
    size_t kept = 0;
    for (; k < checkedUpTo; ++k) {
      TResolvedAssignment& a = part[k];
      TPassUndo* u = k + 1 < checkedUpTo ? &undo[kept] : nullptr;
      if (a.mayFail) {
        if (!a.checked(a, locals, variables, engine, u)) {
          while (kept) undo[--kept].Restore();
          return 0;
        }
      } else {
        u->Save(a.target);
        RunResolved(a, locals, variables, engine);
      }
      if (u) ++kept;
    }
  }
  for (; k < part.size(); ++k) RunResolved(part[k], locals, variables, engine);
  hookCount += taken ? r.hooksThen : r.hooksElse;
  if (taken ? r.thenContinues : r.elseContinues) {
    hookCount -= r.rest;  // the pass counts them all; they were not made (the sum stays whole)
    return 2;
  }
  if (taken ? r.thenBreaks : r.elseBreaks) {
    hookCount -= r.rest;  // as for a continue; the loop then ends after this pass
    return 3;
  }
  return 1;
}

[[gnu::noinline]] int RunStoppingIf(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine,
                                    TPassUndo* undo, uint64_t& hookCount) {
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, r.scriptPtrs.data(),
            !r.scriptPtrs.empty()};
  const bool taken = RootValue(r, c) != 0;
  if (c.fail) return 0;
  return RunStoppingBranch(r, taken, locals, variables, engine, undo, hookCount);
}

// A nested if statement that may fail, run checked as the last checked statement of its
// enclosing branch: false, with nothing of it done, where its condition or its branch failed.
// Its branches' checked statements are at most their first, so it needs no room to undo.
bool RunCheckedIf(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine, TPassUndo*) {
  return RunStoppingIf(r, locals, variables, engine, nullptr, *r.hookCount) == 1;
}

// An if statement (form 7): its condition worked out (script calls among it in the order of
// the text), the branch it takes run and that way's hook calls counted; whether it took the
// then part.
inline bool RunIfBranch(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, r.scriptPtrs.data(),
            !r.scriptPtrs.empty()};
  const bool taken = RootValue(r, c) != 0;
  for (TResolvedAssignment& a : taken ? r.thenPart : r.elsePart) RunResolved(a, locals, variables, engine);
  *r.hookCount += taken ? r.hooksThen : r.hooksElse;
  return taken;
}

// A called body whose if statements may end the call by exit: the statements after the exit
// neither run nor take their turns of the hook.
[[gnu::noinline]] void RunExitingBody(TResolvedScriptCall& call, TIfList* locals, TIfList* variables,
                                      TIfPasScript* engine) {
  for (TResolvedAssignment& a : call.body) {
    if (!a.thenExits && !a.elseExits) {
      RunResolved(a, locals, variables, engine);
      continue;
    }
    if (RunIfBranch(a, locals, variables, engine) ? a.thenExits : a.elseExits) {
      *a.hookCount -= a.rest;  // counted with the pass's; not made (the sum stays whole)
      return;
    }
  }
}

inline void RunResolvedCall(TResolvedScriptCall& call, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  for (TResolvedAssignment& a : call.args) ApplyResolved(a, locals, variables, engine);
  for (TIfVariant* v : call.fresh) {
    std::memset(&v->V, 0, sizeof v->V);
    v->Str.clear();
  }
  if (call.exits)
    RunExitingBody(call, locals, variables, engine);
  else
    for (TResolvedAssignment& a : call.body) RunResolved(a, locals, variables, engine);
  if (!call.target) return;
  if (call.kind == CSV_SInt32)
    call.target->V.ts32 = call.result->V.ts32;
  else if (call.kind == CSV_Extended)
    call.target->V.textended = call.result->V.textended;
  else if (DoubleKind(call.kind))
    call.target->V.tdouble = call.result->V.tdouble;
  else if (call.kind == CSV_Bool)
    call.target->V.tbool = call.result->V.tbool;
  else
    call.target->Str.swap(call.result->Str);  // as the general path moves the text out
}

// A call standing alone whose var arguments include elements of arrays (elementArgs), as a
// pass runs it checked: each element found at the index its program works out now, in the
// order of the arguments, then the body run on the cells that stand for them, their values
// given back to the elements. False, with nothing done, where the general path would fail or
// bind otherwise: an index out of range, an array no longer one, an element of another type or
// read-only, or the same element given twice (the body's writes through one parameter are
// then seen through the other, which the cells would not show).
bool RunElementCall(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine, TPassUndo*) {
  TResolvedScriptCall& call = *r.call;
  auto* const args = call.elementArgs.data();
  const size_t n = call.elementArgs.size();
  for (size_t k = 0; k < n; ++k) {
    TResolvedScriptCall::TElementArg& a = args[k];
    TNumRun c{a.index.nodes.data(), locals, variables, false, nullptr, engine, nullptr, false};
    const int32_t i = RootValue(a.index, c);
    if (c.fail) return false;
    const TIfVariant* arr = a.arr;
    if (!arr->VType || arr->VType->Kind != CSV_Array) return false;
    const TIfList* els = arr->Elements();
    if (!els || i < 0 || static_cast<uint32_t>(i) >= els->Count()) return false;
    auto* el = static_cast<TIfVariant*>(els->Data()[static_cast<uint32_t>(i)]);
    if (!el || el->VType != a.type || (el->Flags & 1)) return false;
    if (a.field >= 0) {
      // The field of the record element, as the tokens reach it now.
      el = RecordField(el, a.type, a.field);
      if (!el || el->VType != a.fieldType || (el->Flags & 1)) return false;
    }
    for (size_t j = 0; j < k; ++j)
      if (args[j].element == el) return false;
    a.element = el;
  }
  for (size_t k = 0; k < n; ++k) args[k].cell->V = args[k].element->V;
  RunResolvedCall(call, locals, variables, engine);
  for (size_t k = 0; k < n; ++k) args[k].element->V = args[k].cell->V;
  return true;
}

// An assignment of numbers that calls nothing (no library function, no script routine) and
// grows no text: what the fused object passes run beside the object statements.
bool PlainNumbers(const TResolvedAssignment& r) {
  return r.form == 0 && !r.call && r.calls.empty() && r.scriptPtrs.empty() && !r.text && r.target;
}

void RunPlainNumbers(void* r, TIfList* locals, TIfPasScript* engine) {
  RunResolved(*static_cast<TResolvedAssignment*>(r), locals, engine->Variables, engine);
}

// kFormCharCall and kFormCharCase as a pass runs them.
void RunCharForm(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  if (r.form == kFormCharCall) {
    r.target->V.tchar = CharCallValue(r, locals, variables, engine);
    return;
  }
  const char v = r.charSelector ? *r.charSelector : CharCallValue(r, locals, variables, engine);
  const size_t k = r.charChoice[static_cast<unsigned char>(v)];
  for (TResolvedAssignment& a : r.caseParts[k]) RunResolved(a, locals, variables, engine);
  *r.hookCount += r.caseHooks[k];
}

// The branch of a case statement over a string (form 11) that the selector's text `v` chooses,
// run, and that choice's hook calls counted.
inline void RunTextCaseBranch(TResolvedAssignment& r, const std::string& v, TIfList* locals, TIfList* variables,
                              TIfPasScript* engine) {
  // Labels are mostly short: their length and first byte tell most of them apart without a
  // library compare.
  const size_t n = r.caseTexts.size(), len = v.size();
  const char first = len ? v[0] : 0;
  size_t k = 0;
  for (; k < n; ++k) {
    bool hit = false;
    for (const std::string& label : r.caseTexts[k])
      if (label.size() == len && (len == 0 || (label[0] == first && std::memcmp(label.data(), v.data(), len) == 0))) {
        hit = true;
        break;
      }
    if (hit) break;
  }
  for (TResolvedAssignment& a : r.caseParts[k]) RunResolved(a, locals, variables, engine);
  *r.hookCount += r.caseHooks[k];
}

// A case statement over an element of an array of strings (form 11, its program's root the
// kElemS) as a pass runs it: 0 where the element cannot be read (the pass stops before the
// statement, nothing of it run), 1 where its branch ran. Its branches cannot fail.
int RunStoppingTextCase(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TNumRun c{r.nodes.data(), locals, variables, false, nullptr, engine, nullptr, false};
  const std::string* v = EvalS<true>(r.root, c);
  if (c.fail || !v) return 0;
  RunTextCaseBranch(r, *v, locals, variables, engine);
  return 1;
}

// One statement of a pass, whatever its form.
void RunResolvedAny(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  if (r.call) {
    RunResolvedCall(*r.call, locals, variables, engine);
    if (r.form == 5) r.text->append(r.call->result->Str);
    return;
  }
  if (r.form == 7) {
    RunIfBranch(r, locals, variables, engine);
    return;
  }
  if (r.form == 10) {
    TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, r.scriptPtrs.data(),
              !r.scriptPtrs.empty()};
    const int32_t v = RootValue(r, c);
    const size_t n = r.caseValues.size();
    size_t k = 0;
    for (; k < n; ++k)
      if (std::find(r.caseValues[k].begin(), r.caseValues[k].end(), v) != r.caseValues[k].end()) break;
    for (TResolvedAssignment& a : r.caseParts[k]) RunResolved(a, locals, variables, engine);
    *r.hookCount += r.caseHooks[k];
    return;
  }
  if (r.form == 11) {
    const std::string* v = r.added;
    if (!r.calls.empty()) {
      TNumRun c{r.nodes.data(), locals, variables, false, r.calls.data(), engine, nullptr, false};
      TResolvedCall& k = r.calls[0];
      SetArguments<true>(k, c);
      TIfVariant* res = k.res.get();
      res->Str.clear();
      k.fn(*engine, k.argv, res);
      v = &res->Str;
    } else if (!v) {
      // An element as the selector runs only in a pass that can stop (RunStoppingTextCase).
      RunStoppingTextCase(r, locals, variables, engine);
      return;
    }
    RunTextCaseBranch(r, *v, locals, variables, engine);
    return;
  }
  if (r.form == 13) {
    for (TResolvedAssignment& a : r.thenPart) RunResolved(a, locals, variables, engine);
    return;
  }
  if (r.form == kFormCharCall || r.form == kFormCharCase) {
    RunCharForm(r, locals, variables, engine);
    return;
  }
  ApplyResolved(r, locals, variables, engine);
}

void RunIfStatement(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  RunIfBranch(r, locals, variables, engine);
}

// A LONGINT argument of kFormTextEdit (one of its `thenPart`), worked out as a condition is.
inline int32_t TextEditNumber(TResolvedAssignment& a, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  if (a.quick == 1) return QuickValue(a.qa);  // a literal or a variable, most often
  TNumRun c{a.nodes.data(), locals, variables, false, a.calls.data(), engine, nullptr, false};
  return RootValue(a, c);
}

// StrSet's character read by StrGet from a variable (TTextEditForm's sourceKind 3 or 4) resolved
// into `r.charOf`: false where the tokens would not bind the variable to StrGet's var parameter
// (not writable, not of its type) or it holds no text. A global's slot goes to `keptGlobals`,
// checked again as still writable where the passes are entered again.
bool ResolveStrGetSource(const TTextEditForm& f, TIfList* lcl, TIfList* variables, TResolvedAssignment& r,
                         std::vector<uint32_t>& keptGlobals) {
  TIfVariant* entry = SlotValue(f.sourceKind == 3 ? lcl : variables, f.sourceSlot);
  if (!entry || !f.sourceType || VarArgumentRefusal(entry, f.sourceType, false) != 0) return false;
  TIfVariant* sv = GetVarLink(entry);
  if (!sv || !sv->VType || sv->VType->Kind != CSV_String) return false;
  if (f.sourceKind == 4) keptGlobals.push_back(f.sourceSlot);
  r.charOf = &sv->Str;
  return true;
}

// StrSet(StrGet(v, j), first, s) as kFormTextEdit makes it: false, nothing done, where either
// index lies outside its text (the tokens then raise StrGet's or StrSet's error). The character
// is read before anything is written, v may be s.
bool SetCharReadByStrGet(TResolvedAssignment& r, int32_t first, TIfList* locals, TIfList* variables,
                         TIfPasScript* engine) {
  const int32_t at = TextEditNumber(r.thenPart.back(), locals, variables, engine);
  if (at < 1 || static_cast<size_t>(at) > r.charOf->size()) return false;
  const char c = (*r.charOf)[static_cast<size_t>(at) - 1];
  return SetCharOfText(*r.text, c, first);
}

// kFormTextEdit as a pass makes it, the library's own edit: false, nothing done, where StrSet's
// index lies outside the text (or Insert's text would pass the limit, which the passes' bound
// on growing texts keeps them from).
bool TextEditDone(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  const int32_t first = TextEditNumber(r.thenPart[0], locals, variables, engine);
  switch (r.edit) {
    case kEditDelete:
      DeleteOfText(*r.text, first, TextEditNumber(r.thenPart[1], locals, variables, engine));
      return true;
    case kEditInsert:
      if (r.added == r.text) {
        // The text inserted into itself: as the library takes it, a copy.
        const std::string copy(*r.added);
        return InsertIntoText(*r.text, copy, first, engine->MaxStringLength);
      }
      return InsertIntoText(*r.text, r.added ? std::string_view(*r.added) : std::string_view(r.literal), first,
                            engine->MaxStringLength);
    default:
      if (r.charOf) return SetCharReadByStrGet(r, first, locals, variables, engine);
      return SetCharOfText(*r.text, r.charSelector ? *r.charSelector : r.literal[0], first);
  }
}

void RunTextEdit(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  TextEditDone(r, locals, variables, engine);
}

bool RunTextEditChecked(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine,
                        TPassUndo*) {
  return TextEditDone(r, locals, variables, engine);
}

// kFormArrayLength as a pass makes it: false, nothing done, where SetArrayLength would refuse the
// length (the tokens then raise its error). A grown list may lie elsewhere and a shrunk one holds
// fewer values, so the views the batch has open (those of every array: one may be this array
// under another kind) are opened again on the lists as they now stand before anything reads
// through them. Where memory ran out part way, what was appended stays (as the library leaves
// it) and the pass stops there, the tokens making the call again from that.
bool ArrayLengthDone(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  int32_t n = TextEditNumber(r.thenPart[0], locals, variables, engine);
  if (n < 0) n = 0;
  TIfList* const list = r.resized->Elements();
  // Grown by one (not from empty, where the library takes kept lists): the library's own
  // growth by one, its checks answered without asking them again.
  const bool byOne = list && list->Count() != 0 && static_cast<uint32_t>(n) == list->Count() + 1 && r.growsByOne &&
                     n <= engine->MaxArrayLength;
  if (!byOne && ArrayLengthRefusal(engine->MaxArrayLength, r.resized, n) != 0) return false;
  // Inside a routine the values a shrinking gives up wait for its end, and the tokens end the
  // run with out of memory before the statement after one that makes more than the engine's
  // bound wait: the pass stops before such a shrinking and leaves it all to them.
  if (list && static_cast<uint32_t>(n) < list->Count() && ValuesHeld() &&
      RetiredCount() + (list->Count() - static_cast<uint32_t>(n)) > engine->MaxRetiredValues)
    return false;
  bool whole = true;
  try {
    if (byOne)
      AppendPlainElement(list, r.resizedPlain);
    else
      SetArrayLength(r.resized, static_cast<uint32_t>(n));
  } catch (const std::exception&) {
    whole = false;
  }
  for (TElemView* v : *r.reopen)
    if (v->type) v->Open();
  return whole;
}

void RunArrayLength(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  ArrayLengthDone(r, locals, variables, engine);
}

bool RunArrayLengthChecked(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine,
                           TPassUndo*) {
  return ArrayLengthDone(r, locals, variables, engine);
}

int32_t ScriptCallValue(TResolvedScriptCall& call, TNumRun& c) {
  RunResolvedCall(call, c.locals, c.variables, c.engine);
  return call.result->V.ts32;
}

long double ScriptCallValueX(TResolvedScriptCall& call, TNumRun& c) {
  RunResolvedCall(call, c.locals, c.variables, c.engine);
  if (call.kind != CSV_Extended) return static_cast<long double>(call.result->V.tdouble);  // REAL, DOUBLE
  return call.result->V.textended;
}

int32_t ScriptCallValueB(TResolvedScriptCall& call, TNumRun& c) {
  RunResolvedCall(call, c.locals, c.variables, c.engine);
  return call.result->V.tbool;
}

TIfVariant* ScriptCallText(TResolvedScriptCall& call, TNumRun& c) {
  RunResolvedCall(call, c.locals, c.variables, c.engine);
  return call.result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// A string list's methods in whole loop passes. The tokens call a list's method through its
// object's variable, the class's tables and the library's handler, which looks the list's DATA
// field up by name: here each list's variable, the place of its DATA field and the method are
// found once when the passes are resolved, and at every run of the statement the object is
// checked to be the one kind it was (live, of the same class, laid out the same, its list one
// the class made); anything else stops the pass before the statement, whose tokens then run it
// and raise what they raise. The operations read no text the passes grow and put no texts
// together, so no string limit is met; a number wraps at 32 bits as calc's LONGINT does.
struct TListStatement {
  enum Kind : uint8_t { kAssign, kAdd, kSetItem, kDelete, kClear };
  // A list's variable: its value (link followed), its type and its object's class as resolved,
  // and where the object's DATA field lay.
  struct Ref {
    TIfVariant* var = nullptr;
    TTypeRec* declared = nullptr;
    TTypeRec* cls = nullptr;
    uint32_t dataSlot = 0;
    uint32_t varCount = 0;
    std::string dataName;
  };
  struct Op {
    // LONGINT: a literal, a variable, a list's Count, Length of a text, + and -; texts: a
    // literal, a STRING variable, IntToStr of numbers, a list's item.
    enum Code : uint8_t { kLit, kVar, kCount, kLength, kAdd, kSub, kText, kTextVar, kIntToStr, kItem };
    Code code = kLit;
    int32_t k = 0;
    const int32_t* iv = nullptr;
    const std::string* sv = nullptr;
    uint8_t list = 0;
    int16_t a = -1, b = -1;
    std::string text;
  };
  Kind kind = kAssign;
  std::vector<Op> ops;
  std::vector<Ref> lists;
  int16_t first = -1, second = -1;  // kAssign its value; kAdd its text; kSetItem index, text; kDelete index
  uint8_t list = 0;                 // the list whose method stands alone
  int32_t* target = nullptr;        // kAssign
  bool targetGlobal = false;
  uint32_t targetSlot = 0;
  StringList* found[4] = {};  // each list as this run found it
  std::string made;           // a text given to Add or SetItem
};

std::shared_ptr<TListStatement> TIfPasScript::ReadListStatement(int32_t idx, int32_t end, TIfList* locals) {
  using S = TListStatement;
  using Op = S::Op;
  const auto& t = Parser.Tokens();
  if (idx < 0 || end <= idx || static_cast<size_t>(end) > t.size()) return nullptr;
  // Most statements name no member at all: those are not looked at further (a loop entered
  // again and again resolves its statements at each entry).
  bool member = false;
  for (int32_t p = idx; p + 1 < end && !member; ++p) member = t[static_cast<size_t>(p)].Kind == CSTI_Period;
  if (!member) return nullptr;
  // A method's body reads its object's fields first, a with statement's objects too: not here.
  if (locals && VM_Find(locals, "SELF") >= 0) return nullptr;
  struct Restore {
    TIfPasScript& e;
    int32_t at;
    ~Restore() { e.Parser.SetCurrentIndex(at); }
  } restore{*this, Parser.CurrentIndex()};
  auto s = std::make_shared<S>();
  const auto kind = [&](int32_t p) { return p >= idx && p < end ? t[static_cast<size_t>(p)].Kind : CSTI_EOF; };
  const auto text = [&](int32_t p) -> const std::string& { return t[static_cast<size_t>(p)].Text; };
  // A variable named at `p` where the tokens find it: a local, else a global; nil for a type.
  const auto variable = [&](int32_t p, bool& global, uint32_t& slot) -> TIfVariant* {
    Parser.SetCurrentIndex(p);
    if (TypeNamedHere(text(p))) return nullptr;
    int32_t i = locals ? VM_Find(locals, text(p)) : -1;
    if (i >= 0) {
      global = false;
      slot = static_cast<uint32_t>(i);
      return VM_Get(locals, slot);
    }
    i = VM_Find(Variables, text(p));
    if (i < 0) return nullptr;
    global = true;
    slot = static_cast<uint32_t>(i);
    return VM_Get(Variables, slot);
  };
  const auto valueOf = [&](int32_t p, uint16_t want) -> TIfVariant* {
    bool global = false;
    uint32_t slot = 0;
    TIfVariant* v = variable(p, global, slot);
    TIfVariant* lv = v ? GetVarLink(v) : nullptr;
    return lv && lv->VType && lv->VType->Kind == want ? lv : nullptr;
  };
  // The standard library's function named at `p`, where no variable or type has the name.
  const auto library = [&](int32_t p) -> TProcedure* {
    bool global = false;
    uint32_t slot = 0;
    if (variable(p, global, slot)) return nullptr;
    Parser.SetCurrentIndex(p);
    if (TypeNamedHere(text(p))) return nullptr;
    const int32_t at = ProcedureNamedHere(text(p));
    TProcedure* proc = at >= 0 && Procedures ? PM_Get(Procedures, static_cast<uint32_t>(at)) : nullptr;
    return proc && DirectFunctionOf(proc) ? proc : nullptr;
  };
  // The list held by the variable named at `p` (one of at most four), its method `name` the
  // class's own `want`, for the variable's type and its object's class alike.
  const auto listAt = [&](int32_t p, const char* name, TListMethod want) -> int {
    TIfVariant* lv = valueOf(p, CSV_Class);
    if (!lv) return -1;
    auto* inst = static_cast<TCreatedClass*>(lv->Link);
    if (!inst || inst->Freed || !inst->Vars) return -1;
    Parser.SetCurrentIndex(p + 2);
    TProcedure* m = nullptr;
    TProcedure* mi = nullptr;
    if (!GetClassProcedure(nullptr, lv->VType, name, false, m) || ListMethodOf(m) != want ||
        !GetClassProcedure(inst, inst->ClassType, name, false, mi) || mi != m)
      return -1;
    for (size_t k = 0; k < s->lists.size(); ++k)
      if (s->lists[k].var == lv) return s->lists[k].declared == lv->VType && s->lists[k].cls == inst->ClassType ? static_cast<int>(k) : -1;
    if (s->lists.size() == 4) return -1;
    TIfVariant* entry = StringListDataEntry(*this, lv, m->ClassType);
    const int32_t slot = entry ? VM_IndexOf(inst->Vars, entry) : -1;
    if (slot < 0) return -1;
    auto* nv = static_cast<TIFNamedVariable*>(inst->Vars->GetItem(static_cast<uint32_t>(slot)));
    if (!nv || nv->Value != entry || !LiveStringList(*this, GetVarLink(entry))) return -1;
    S::Ref r;
    r.var = lv;
    r.declared = lv->VType;
    r.cls = inst->ClassType;
    r.dataSlot = static_cast<uint32_t>(slot);
    r.varCount = inst->Vars->Count();
    r.dataName = nv->Name;
    s->lists.push_back(std::move(r));
    return static_cast<int>(s->lists.size() - 1);
  };
  const auto add = [&](Op op) {
    s->ops.push_back(std::move(op));
    return static_cast<int16_t>(s->ops.size() - 1);
  };
  bool listValue = false;  // a list's Count or item read
  std::function<int16_t(int32_t&)> number;
  const auto textOf = [&](int32_t& p) -> int16_t {
    const TIfPasToken k = kind(p);
    if (k == CSTI_String) {
      const std::string& x = text(p);
      if (x.size() < 2 || x.front() != '\'' || x.back() != '\'' || x.find('\'', 1) != x.size() - 1) return -1;
      Op op;
      op.code = Op::kText;
      op.text = x.substr(1, x.size() - 2);
      ++p;
      return add(std::move(op));
    }
    if (k != CSTI_Identifier) return -1;
    if (kind(p + 1) == CSTI_Period) {
      if (kind(p + 2) != CSTI_Identifier || text(p + 2) != "GETITEM" || kind(p + 3) != CSTI_OpenRound) return -1;
      const int l = listAt(p, "GETITEM", kListGetItem);
      int32_t q = p + 4;
      const int16_t a = l < 0 ? -1 : number(q);
      if (a < 0 || kind(q) != CSTI_CloseRound) return -1;
      p = q + 1;
      listValue = true;
      Op op;
      op.code = Op::kItem;
      op.list = static_cast<uint8_t>(l);
      op.a = a;
      return add(std::move(op));
    }
    if (kind(p + 1) == CSTI_OpenRound) {
      TProcedure* f = library(p);
      if (!f || f->Name != "INTTOSTR") return -1;
      int32_t q = p + 2;
      const int16_t a = number(q);
      if (a < 0 || kind(q) != CSTI_CloseRound) return -1;
      p = q + 1;
      Op op;
      op.code = Op::kIntToStr;
      op.a = a;
      return add(std::move(op));
    }
    TIfVariant* lv = valueOf(p, CSV_String);
    if (!lv) return -1;
    ++p;
    Op op;
    op.code = Op::kTextVar;
    op.sv = &lv->Str;
    return add(std::move(op));
  };
  const auto operand = [&](int32_t& p) -> int16_t {
    const TIfPasToken k = kind(p);
    Op op;
    if (k == CSTI_Integer) {
      int64_t v = 0;
      for (const char c : text(p)) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
        if (v > INT32_MAX) return -1;
      }
      if (text(p).empty()) return -1;
      op.code = Op::kLit;
      op.k = static_cast<int32_t>(v);
      ++p;
      return add(std::move(op));
    }
    if (k != CSTI_Identifier) return -1;
    if (kind(p + 1) == CSTI_Period) {
      if (kind(p + 2) != CSTI_Identifier || text(p + 2) != "COUNT" || kind(p + 3) == CSTI_OpenRound) return -1;
      const int l = listAt(p, "COUNT", kListCount);
      if (l < 0) return -1;
      p += 3;
      listValue = true;
      op.code = Op::kCount;
      op.list = static_cast<uint8_t>(l);
      return add(std::move(op));
    }
    if (kind(p + 1) == CSTI_OpenRound) {
      TProcedure* f = library(p);
      if (!f || !DirectIsLength(DirectFunctionOf(f))) return -1;
      int32_t q = p + 2;
      const int16_t a = textOf(q);
      if (a < 0 || kind(q) != CSTI_CloseRound) return -1;
      p = q + 1;
      op.code = Op::kLength;
      op.a = a;
      return add(std::move(op));
    }
    TIfVariant* lv = valueOf(p, CSV_SInt32);
    if (!lv) return -1;
    ++p;
    op.code = Op::kVar;
    op.iv = &lv->V.ts32;
    return add(std::move(op));
  };
  number = [&](int32_t& p) -> int16_t {
    int16_t a = operand(p);
    while (a >= 0 && (kind(p) == CSTI_Plus || kind(p) == CSTI_Minus)) {
      Op op;
      op.code = kind(p) == CSTI_Plus ? Op::kAdd : Op::kSub;
      ++p;
      op.a = a;
      op.b = operand(p);
      if (op.b < 0 || s->ops.size() >= 32) return -1;
      a = add(std::move(op));
    }
    return a;
  };
  int32_t p = idx;
  if (kind(p) != CSTI_Identifier) return nullptr;
  if (kind(p + 1) == CSTI_Assignment) {
    bool global = false;
    uint32_t slot = 0;
    TIfVariant* v = variable(p, global, slot);
    TIfVariant* lv = v ? GetVarLink(v) : nullptr;
    // A writable LONGINT variable (a for loop's variable is read-only while it runs).
    if (!lv || !lv->VType || lv->VType->Kind != CSV_SInt32 || (v->Flags & 1) || (lv->Flags & 1)) return nullptr;
    p += 2;
    s->kind = S::kAssign;
    s->first = number(p);
    if (s->first < 0 || p != end || !listValue) return nullptr;
    s->target = &lv->V.ts32;
    s->targetGlobal = global;
    s->targetSlot = slot;
    return s;
  }
  if (kind(p + 1) != CSTI_Period || kind(p + 2) != CSTI_Identifier) return nullptr;
  const std::string& name = text(p + 2);
  int l = -1;
  int32_t q = p + 4;
  if (name == "CLEAR") {
    if (p + 3 != end || (l = listAt(p, "CLEAR", kListClear)) < 0) return nullptr;
    s->kind = S::kClear;
    q = end + 1;
  } else if (kind(p + 3) != CSTI_OpenRound) {
    return nullptr;
  } else if (name == "ADD") {
    if ((l = listAt(p, "ADD", kListAdd)) < 0) return nullptr;
    s->kind = S::kAdd;
    s->first = textOf(q);
  } else if (name == "DELETE") {
    if ((l = listAt(p, "DELETE", kListDelete)) < 0) return nullptr;
    s->kind = S::kDelete;
    s->first = number(q);
  } else if (name == "SETITEM") {
    if ((l = listAt(p, "SETITEM", kListSetItem)) < 0) return nullptr;
    s->kind = S::kSetItem;
    s->first = number(q);
    if (s->first < 0 || kind(q) != CSTI_Comma) return nullptr;
    ++q;
    s->second = textOf(q);
    if (s->second < 0) return nullptr;
  } else {
    return nullptr;
  }
  if (s->kind != S::kClear && (s->first < 0 || kind(q) != CSTI_CloseRound || q + 1 != end)) return nullptr;
  s->list = static_cast<uint8_t>(l);
  return s;
}

namespace {

int32_t ListNumber(const TListStatement& s, int16_t at);

// The length of the text at `at`, without making it where it lies already.
size_t ListTextLength(const TListStatement& s, int16_t at) {
  using Op = TListStatement::Op;
  const Op& o = s.ops[static_cast<size_t>(at)];
  switch (o.code) {
    case Op::kText: return o.text.size();
    case Op::kTextVar: return o.sv->size();
    case Op::kIntToStr: {
      char buf[16];
      return static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, ListNumber(s, o.a)).ptr - buf);
    }
    default: {
      const int32_t i = ListNumber(s, o.a);
      const std::string* item = i < 0 ? nullptr : s.found[o.list]->ItemAt(static_cast<uint32_t>(i));
      return item ? item->size() : 0;
    }
  }
}

// The text at `at` into `out`, as the library gives it (an item past the end empty).
void ListText(const TListStatement& s, int16_t at, std::string& out) {
  using Op = TListStatement::Op;
  const Op& o = s.ops[static_cast<size_t>(at)];
  switch (o.code) {
    case Op::kText: out.assign(o.text); return;
    case Op::kTextVar: out.assign(*o.sv); return;
    case Op::kIntToStr: {
      char buf[16];
      out.assign(buf, std::to_chars(buf, buf + sizeof buf, ListNumber(s, o.a)).ptr);
      return;
    }
    default: {
      const int32_t i = ListNumber(s, o.a);
      const std::string* item = i < 0 ? nullptr : s.found[o.list]->ItemAt(static_cast<uint32_t>(i));
      if (item)
        out.assign(*item);
      else
        out.clear();
      return;
    }
  }
}

int32_t ListNumber(const TListStatement& s, int16_t at) {
  using Op = TListStatement::Op;
  const Op& o = s.ops[static_cast<size_t>(at)];
  switch (o.code) {
    case Op::kLit: return o.k;
    case Op::kVar: return *o.iv;
    case Op::kCount: return static_cast<int32_t>(s.found[o.list]->Count());
    case Op::kLength: return static_cast<int32_t>(ListTextLength(s, o.a));
    default: {
      const auto l = static_cast<uint32_t>(ListNumber(s, o.a));
      const auto r = static_cast<uint32_t>(ListNumber(s, o.b));
      return static_cast<int32_t>(o.code == Op::kAdd ? l + r : l - r);
    }
  }
}

// The list the variable holds where it is still the object the statement was read for, with
// its DATA field where it lay and its list one the class made; nil for anything else.
StringList* ListOfRef(TIfPasScript& e, const TListStatement::Ref& r) {
  TIfVariant* const lv = r.var;
  if (lv->VType != r.declared) return nullptr;
  auto* inst = static_cast<TCreatedClass*>(lv->Link);
  if (!inst || inst->Freed || inst->ClassType != r.cls || !inst->Vars || inst->Vars->Count() != r.varCount)
    return nullptr;
  auto* nv = static_cast<TIFNamedVariable*>(inst->Vars->GetItem(r.dataSlot));
  if (!nv || !nv->Value || nv->Name != r.dataName) return nullptr;
  return LiveStringList(e, GetVarLink(nv->Value));
}

// kFormListCall as a pass runs it: false, nothing done, where a list it names is not found so.
bool RunListStatement(TResolvedAssignment& r, TIfList*, TIfList*, TIfPasScript* engine, TPassUndo*) {
  TListStatement& s = *r.listCall;
  for (size_t k = 0; k < s.lists.size(); ++k)
    if (!(s.found[k] = ListOfRef(*engine, s.lists[k]))) return false;
  StringList& list = *s.found[s.list];
  switch (s.kind) {
    case TListStatement::kAssign:
      *s.target = ListNumber(s, s.first);
      return true;
    case TListStatement::kAdd:
      ListText(s, s.first, s.made);
      list.Add(std::move(s.made));
      s.made.clear();
      return true;
    case TListStatement::kSetItem: {
      const int32_t i = ListNumber(s, s.first);
      ListText(s, s.second, s.made);
      if (i >= 0) list.SetItem(static_cast<uint32_t>(i), std::move(s.made));
      s.made.clear();
      return true;
    }
    case TListStatement::kDelete: {
      const int32_t i = ListNumber(s, s.first);
      if (i >= 0) list.Delete(static_cast<uint32_t>(i));
      return true;
    }
    case TListStatement::kClear:
      list.Clear();
      return true;
  }
  return false;
}

void RunListStatementUnchecked(TResolvedAssignment& r, TIfList* locals, TIfList* variables, TIfPasScript* engine) {
  RunListStatement(r, locals, variables, engine, nullptr);
}

}  // namespace
// ---------------------------------------------------------------------------------------------

int32_t TIfPasScript::KeptRepeatCondition(int32_t start) const {
  const TBlockStore* st = blocks_.get();
  const size_t count = Parser.Tokens().size();
  if (!st || st->generation != Parser.Generation() || st->at.size() != count) return -1;
  const int32_t from = NextIndex(start, count);
  if (from < 0 || st->never[static_cast<size_t>(from)]) return -1;
  const TBlock* b = st->at[static_cast<size_t>(from)].get();
  if (!b || b->kind != kRepeat || !b->plan || b->tailIdx < 0) return -1;
  // The condition follows the until the list ends at.
  const int32_t cond = b->plan->condIdx;
  return cond >= 0 && cond == NextIndex(b->tailIdx, count) &&
                 Parser.Tokens()[static_cast<size_t>(b->tailIdx)].Kind == CSTII_until
             ? cond
             : -1;
}

// A pass runs the body's resolved number assignments in order; an assignment `v := F(...)` of
// a script function whose body is itself such a list runs as the compiled call would: the
// arguments into the frame its call site keeps, the result and the body's variables fresh,
// the body, the result into v.
namespace {

// Whether every concatenation (kCatS) the resolved statements `run` and the condition `cond`
// put together, theirs and their called bodies', stays within the string limit `limit` at every
// pass, so that none can fail as calc fails past it: its literals and direct calls at their
// longest, a variable no statement of the passes writes (but a literal given) at the longest it
// has, a script function's text at the most its body's statements (`all` holds them) write into
// its result, which starts empty at every call; one that measures what it made as it runs (a
// function of texts' text among its parts) needs none. False where a part has no such bound, or
// `textElements` (a variable may then be an element under another name).
inline uint64_t Saturated(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// Whether the node at `k` is one of the concatenations that put a text grown by its own
// concatenation (kFormTextGrows) together: those its root reaches through concatenations alone,
// not one inside a call's arguments among its parts.
bool OwnConcatenation(const TResolvedAssignment& r, size_t k) {
  if (r.form != kFormTextGrows) return false;
  int16_t stack[32];
  size_t n = 0;
  if (r.root >= 0) stack[n++] = r.root;
  while (n) {
    const int16_t at = stack[--n];
    const TNumNode& node = r.nodes[static_cast<size_t>(at)];
    if (node.code != kCatS) continue;
    if (static_cast<size_t>(at) == k) return true;
    if (n + 2 > 32) return false;
    stack[n++] = node.a;
    stack[n++] = node.b;
  }
  return false;
}

// `r` and every statement nested in it (its branches', its case parts', and the arguments' and
// bodies' of the script calls it makes, the calls' own in turn), each given to `f`, and each of
// those calls to `onCall` before its statements. A walk `f` ends by answering false returns false.
template <typename A, typename F, typename C>
bool WalkNested(A& r, const F& f, const C& onCall) {
  if (!f(r)) return false;
  for (A& a : r.thenPart)
    if (!WalkNested(a, f, onCall)) return false;
  for (A& a : r.elsePart)
    if (!WalkNested(a, f, onCall)) return false;
  for (auto& part : r.caseParts)
    for (A& a : part)
      if (!WalkNested(a, f, onCall)) return false;
  const auto call = [&](TResolvedScriptCall& c) {
    onCall(c);
    for (TResolvedAssignment& a : c.args)
      if (!WalkNested(a, f, onCall)) return false;
    for (TResolvedAssignment& a : c.body)
      if (!WalkNested(a, f, onCall)) return false;
    return true;
  };
  if (r.call && !call(*r.call)) return false;
  for (TResolvedScriptCall* c : r.scriptPtrs)
    if (c && !call(*c)) return false;
  return true;
}

template <typename A, typename F>
bool WalkNested(A& r, const F& f) {
  return WalkNested(r, f, [](TResolvedScriptCall&) {});
}

// Whether `r`, its branches or its called bodies put texts together other than as a text grown
// by its own concatenation.
bool OtherConcatenations(const TResolvedAssignment& r) {
  return !WalkNested(r, [](const TResolvedAssignment& a) {
    for (size_t k = 0; k < a.nodes.size(); ++k)
      if (a.nodes[k].code == kCatS && !OwnConcatenation(a, k)) return false;
    return true;
  });
}

// The text a STRING variable given a part of a text by Copy (form 2) cuts its part from: a
// variable's or a literal's, which the value is never longer than; nil for any other call or
// where the text is looked up as the call is made (an element, a field, a function's text).
const std::string* CopiedText(const TResolvedAssignment& w) {
  size_t countArg = 0;
  if (w.form != 2 || w.calls.empty() || !DirectFunctionTakesPart(w.calls[0].fn, countArg)) return nullptr;
  const TResolvedCall& k = w.calls[0];
  if (k.n <= countArg || k.spare[0] || !k.argv[0] || !k.argv[0]->VType || k.argv[0]->VType->Kind != CSV_String)
    return nullptr;
  return &k.argv[0]->Str;
}

// The longest each text the statements `all` write can be while the passes run, where every
// statement that writes it gives it a value no longer than literals and other such texts (a
// literal, a part of a text by Copy, another text, those put together) or shortens it, and none
// grows it: what it holds now or the most such a value can be, found by going round the
// statements until nothing changes. A text written any other way is kUnbounded; so is every
// text where some statement may write texts unseen here (objects, lists, records, elements).
class TGivenTextBounds {
 public:
  explicit TGivenTextBounds(const std::vector<TResolvedAssignment*>& all) {
    for (const TResolvedAssignment* w : all) {
      switch (w->form) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 12: case 14:
        case kFormTextGrows: case kFormTextEdit: case kFormCharCall: case kFormCharCase: case kFormTextCall:
          break;
        default:
          return;  // none bounded
      }
      if (w->text && !Find(w->text)) texts_.push_back({w->text, w->text->size()});
    }
    for (const TResolvedAssignment* w : all) {
      if (!w->text) continue;
      const bool copies = w->form == 12 || w->form == 14 || (w->form == 2 && (w->longest != SIZE_MAX || CopiedText(*w))) ||
                          (w->form == kFormTextEdit && w->edit != kEditInsert);
      if (!copies) Find(w->text)->most = SIZE_MAX;
    }
    for (size_t round = 0; round <= texts_.size() + 1; ++round) {
      bool changed = false;
      for (const TResolvedAssignment* w : all) {
        if (!w->text) continue;
        TText* t = Find(w->text);
        if (t->most == SIZE_MAX) continue;
        const size_t n = Given(*w);
        if (n > t->most) {
          t->most = n;
          changed = true;
        }
      }
      if (!changed) {
        valid_ = true;
        return;
      }
    }
  }
  // The longest `t` is while the passes run (as now, where nothing writes it); kUnbounded where
  // nothing bounds it.
  size_t Most(const std::string* t) const {
    if (!valid_) return SIZE_MAX;
    const TText* f = const_cast<TGivenTextBounds*>(this)->Find(t);
    return f ? f->most : t->size();
  }

 private:
  struct TText {
    const std::string* t;
    size_t most;
  };
  TText* Find(const std::string* t) {
    for (TText& x : texts_)
      if (x.t == t) return &x;
    return nullptr;
  }
  size_t Known(const std::string* t) {
    const TText* f = Find(t);
    return f ? f->most : t->size();
  }
  // The longest value `w` gives its text, with the texts it reads at their most so far.
  size_t Given(const TResolvedAssignment& w) {
    switch (w.form) {
      case 12: return w.literal.size();
      case 2: return w.longest != SIZE_MAX ? w.longest : Known(CopiedText(w));
      case 14: {
        uint64_t n = w.longest;
        for (const int16_t at : w.parts) {
          const TNumNode& p = w.nodes[static_cast<size_t>(at)];
          if (p.code == kLoadS) n = Saturated(n, p.direct ? Known(&p.direct->Str) : SIZE_MAX);
        }
        return static_cast<size_t>(std::min<uint64_t>(n, SIZE_MAX));
      }
      default: return 0;  // Delete and StrSet make no text longer
    }
  }
  std::vector<TText> texts_;
  bool valid_ = false;
};

bool TextsPutTogetherFit(std::vector<TResolvedAssignment>& run, TResolvedAssignment* cond,
                         const std::vector<TResolvedAssignment*>& all, bool textElements, size_t limit) {
  bool fits = true;
  // The longest the variable's text `t` has while the passes run.
  // Statements that give it a new value leave it no longer than the most each gives: a
  // literal, a direct call's bounded text, a concatenation (whose variables are found so in
  // turn, a few levels deep).
  std::function<size_t(const TResolvedAssignment&, int)> givenMost;
  const auto variableMost = [&](const std::string* t, int depth = 0) -> size_t {
    size_t n = t->size();
    for (const TResolvedAssignment* w : all) {
      if (w->text != t) continue;
      if (w->form == 12)
        n = std::max(n, w->literal.size());
      else if (w->form == 2 && w->longest != SIZE_MAX)
        n = std::max(n, w->longest);
      else if (w->form == 14 && depth < 3)
        n = std::max(n, givenMost(*w, depth + 1));
      else if (w->form == kFormTextEdit && w->edit != kEditInsert)
        continue;  // Delete and StrSet make no text longer
      else
        return SIZE_MAX;
    }
    return n;
  };
  // The longest text a concatenation given to a string (form 14) makes.
  givenMost = [&](const TResolvedAssignment& w, int depth) -> size_t {
    uint64_t n = w.longest;
    for (const int16_t at : w.parts) {
      const TNumNode& p = w.nodes[static_cast<size_t>(at)];
      if (p.code == kLoadS) n = Saturated(n, variableMost(&p.direct->Str, depth));
    }
    return static_cast<size_t>(std::min<uint64_t>(n, SIZE_MAX));
  };
  // The longest text a script function's call gives.
  const auto resultMost = [&](const TResolvedScriptCall* call) -> size_t {
    if (!call || !call->result || !call->result->VType || call->result->VType->Kind != CSV_String) return SIZE_MAX;
    const std::string* t = &call->result->Str;
    uint64_t n = 0;
    for (const TResolvedAssignment* w : all) {
      if (w->text != t) continue;
      if (w->form == 1 || w->form == 12)
        n = Saturated(n, w->literal.size());
      else if ((w->form == 2 || w->form == 3) && w->longest != SIZE_MAX)
        n = Saturated(n, w->longest);
      else if (w->form == 14)
        n = Saturated(n, givenMost(*w, 0));
      else
        return SIZE_MAX;
    }
    return static_cast<size_t>(std::min<uint64_t>(n, SIZE_MAX));
  };
  // What the variables and functions among the parts of the node at `at` add.
  std::function<uint64_t(const TResolvedAssignment&, int16_t)> partsMost = [&](const TResolvedAssignment& r,
                                                                              int16_t at) -> uint64_t {
    const TNumNode& n = r.nodes[static_cast<size_t>(at)];
    switch (n.code) {
      case kCatS: return Saturated(partsMost(r, n.a), partsMost(r, n.b));
      case kLoadS: return n.direct ? variableMost(&n.direct->Str) : SIZE_MAX;
      case kCallSS: return n.slot < r.scriptPtrs.size() ? resultMost(r.scriptPtrs[n.slot]) : SIZE_MAX;
      default: return 0;
    }
  };
  const auto check = [&](TResolvedAssignment& r) {
    WalkNested(r, [&](const TResolvedAssignment& a) {
      for (size_t k = 0; k < a.nodes.size() && fits; ++k) {
        const TNumNode& n = a.nodes[k];
        if (n.code != kCatS) continue;
        // One that measures what it made (a function of texts' text among its parts, in a
        // statement the pass stops before where it fails) needs no bound known before.
        if (n.i != 0 && !textElements) continue;
        // A text grown by its own concatenation: the passes stop short of the limit (counted
        // with the texts that grow).
        if (textElements ||
            (!OwnConcatenation(a, k) && Saturated(n.slot, partsMost(a, static_cast<int16_t>(k))) > limit))
          fits = false;
      }
      return fits;
    });
  };
  for (TResolvedAssignment& r : run) check(r);
  if (cond) check(*cond);
  return fits;
}

// Whether a statement of `run` (or of its branches and called bodies) puts texts together.
bool PutsTextsTogether(std::vector<TResolvedAssignment>& run) {
  static const std::vector<TResolvedAssignment*> kNone;
  return !TextsPutTogetherFit(run, nullptr, kNone, true, 0);
}

}  // namespace

int64_t TIfPasScript::RunCompiledForPasses(TIfList* withList, TIfList* locals, TIfVariant* var, int64_t counter,
                                           int64_t left, bool down, int32_t body, int32_t condIdx, bool* condOut,
                                           bool repeatLoop, int32_t* resumeAt, int* condFirst) {
  if (condFirst) *condFirst = -1;
  if (!CompiledStatements || left <= 0 || (withList && withList->Count() != 0) || body < 0 || !Types) return -1;
  if (var ? !var->VType || var->VType->Kind != CSV_SInt32 : condIdx < 0 || !condOut) return -1;
  const size_t count = Parser.Tokens().size();
  if (static_cast<size_t>(body) >= count) return -1;
  // RunBegin at the body: a begin block from the next token, or one statement here.
  const TIfPasToken first = Parser.Tokens()[static_cast<size_t>(body)].Kind;
  int kind = kSingle;
  int32_t start = body;
  if (repeatLoop) {
    // RunBegin on a repeat statement's own block: its list from the next token to its until.
    if (first != CSTII_repeat) return -1;
    kind = kRepeat;
    start = NextIndex(body, count);
  } else if (first == CSTII_begin) {
    kind = kBlock;
    start = NextIndex(body, count);
    if (start >= 0 && Parser.Tokens()[static_cast<size_t>(start)].Kind == CSTII_with && var)
      if (const int64_t done = RunWithLoopPasses(locals, var, counter, left, down, body); done >= 0) return done;
  } else if (first == CSTII_with) {
    return var && !repeatLoop && !(withList && withList->Count() != 0)
               ? RunWithLoopPasses(locals, var, counter, left, down, body)
               : -1;
  } else if (first != CSTI_Identifier && first != CSTII_if && first != CSTII_case && first != CSTII_Try) {
    return -1;
  }
  if (start < 0) return -1;
  TBlockStore* st = blocks_.get();
  if (!st || st->generation != Parser.Generation() || st->at.size() != count) return 0;
  const auto si = static_cast<size_t>(start);
  if (st->never[si]) return -1;
  TBlock* b = st->at[si].get();
  if (b && b->kind == kind && !b->waiting.empty() && ListWaitOver(b->waiting)) {
    // A statement the list left to the tokens for want of an object may compile now (the
    // list's first pass made one): the list read again before the passes take it.
    const int32_t at = Parser.CurrentIndex();
    const int prepared = PrepareCompiledBlock(withList, locals, kind, start);
    Parser.SetCurrentIndex(at);
    if (prepared < 0) return -1;
    b = st->at[si].get();
  }
  const TTablesStamp stampNow = StampOf(Types, Variables, Procedures, locals);
  if (!b || b->kind != kind || !b->stampValid || st->compiledOwner != compiled_.get() || !(b->stamp == stampNow))
    return 0;
  // Entries read from the tokens are object statements, which passes of a for loop take (under
  // a hook only where they fuse).
  if (!b->tailReturns || b->tailIdx < 0 || (b->fromTokens && !var)) return -1;
  if (b->loops) return -1;  // a while statement among its entries: the loop statements run it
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
  if (!b->plan) b->plan = std::make_shared<TPassPlan>();
  const std::shared_ptr<TPassPlan> keptPlan = b->plan;  // whatever a called method does to the list
  TPassPlan& plan = *keptPlan;
  if (plan.busy) return 0;
  std::vector<TResolvedAssignment>& run = plan.run;
  uint64_t& hookCount = plan.hookCount;  // the hook calls the if statements of the passes took
  hookCount = 0;
  uint32_t hooksAtMost = 0;  // what they take at most in one pass

  // A program resolved against `lcl`, its value stored into `into` when given, else into its
  // own target. `r` is rewritten in place: a plan kept from the loop's last passes is resolved
  // again without making anything new. 1 resolved, 0 not now (a call's frame or body not yet
  // kept as it would run), -1 never.
  bool directCalls = false;
  uint32_t hooks = 1;  // the iteration's own
  bool scriptCalls = false;
  // Calls of functions whose calls nothing bounds, worked out on plain integers (kPureS): each
  // in a statement that stops the pass before it where the call fails. `pureLevel`: the level
  // below the loop's of the statement resolved now.
  bool pureCalls = false;
  int pureLevel = 1;
  // The call sites whose bodies are being resolved, outermost first, and the most at once.
  std::vector<const void*> callChain;
  size_t callLevels = 0;
  bool objects = false;  // some statements run as the list runs them (PassObjects.cpp)
  // A script function's call stands inside a direct call's arguments, a level of calls deeper.
  bool wrappedCalls = false;
  std::function<int(const TNumProgram&, TIfList*, TIfVariant*, TResolvedAssignment&)> resolve;
  // Elements of arrays: the next program resolve takes may read or write them (and fail: the
  // pass then stops before the statement of the loop's list it belongs to) where this is set
  // just before it; resolveEntry takes it for its statement, resolveBranch `branchElements` for
  // the statements of its branch. Each use clears it.
  bool elementsMayFail = false, branchElements = false;
  // The while or repeat condition is resolved: a failure there ends the passes after a whole
  // pass and leaves the condition to the tokens, which would not give back the hook turns a
  // pure function's loop took (those calls are made where a statement's failure stops the pass).
  bool resolvingCondition = false;
  // The next statement resolveEntry takes stands in a called body's own list (not a branch's):
  // an if statement there may end the call by exit.
  bool bodyLevel = false;
  bool elements = false;       // some program resolved reads or writes elements
  size_t undoSize = 0;         // the most statements of a branch run checked
  uint16_t elementNesting = 0;  // the most levels such a program's brackets and elements enter
  // The most levels any program's brackets and calls enter: beside a chain of script calls (an
  // argument's call inside brackets of an argument), each level of the chain as deep at most.
  uint16_t programNesting = 0;
  // Delete, Insert or StrSet called alone (kFormTextEdit): the levels the tokens' call enters
  // for its arguments beyond the statement's (0 where the passes make none).
  uint16_t editLevels = 0;
  // Some statement resizes an array (kFormArrayLength): nothing else of the passes may keep a
  // place in an array's list across it but the views it opens again.
  bool arraysResized = false;
  // A statement of the loop's list (`lcl` the loop's locals) or of a called body (`lcl` its
  // frame, where no further routine may be called) resolved into `r`.
  std::function<int(const TStmtEntry&, TIfList*, TResolvedAssignment&)> resolveEntry;
  // Every statement resolved, the called bodies' too: the texts they write and grow.
  std::vector<TResolvedAssignment*>& all = plan.all;
  int tryDeepest = 0;  // the most levels of try, if and case statements around a try's statements
  // The hook calls a pass has made before each statement of the list: the iteration's own and
  // those of the statements before it (an if statement's branches counted as they run).
  std::vector<uint32_t>& hooksBefore = plan.hooksBefore;
  bool stops = false;  // an if statement may leave its pass to the tokens
  // The loop entered again as its passes were last resolved (a routine's loop, called again
  // from the same place, finds its frame as it left it): nothing is resolved anew.
  TPassPlan::TKept& kept = plan.kept;
  // Each script routine's call the kept passes make, its frame described again as the general
  // path would take it now: the one resolved, the same values, none bound (the rest of the
  // description depends on the call site alone; the loop's own frame is checked whole beside).
  const auto keptCallsHold = [&]() {
    for (TResolvedScriptCall* c : kept.calls) {
      const TCallAssignment& f = c->form;
      TCallAssignment& d = kept.described;
      d.site = f.site;
      if (DescribeScriptCallFrame(d) <= 0 || d.frame != f.frame || d.result != f.result || d.bodyIdx != f.bodyIdx ||
          d.params != f.params || d.bodyLocals != f.bodyLocals)
        return false;
    }
    return true;
  };
  const bool reuse = kept.valid && kept.changes == st->changes && kept.var == var && kept.condIdx == condIdx &&
                     kept.repeatLoop == repeatLoop && kept.resumes == (resumeAt != nullptr) &&
                     kept.stamp == stampNow && kept.FrameHolds(locals) &&
                     kept.FieldsHold(locals, Variables) && kept.GlobalsWritable(Variables) && keptCallsHold();
  // What the resolution works out and the passes read, each beside its kept copy.
  const auto keptOutcome = [&](auto&& move) {
    move(kept.hooks, hooks);
    move(kept.hooksAtMost, hooksAtMost);
    move(kept.stops, stops);
    move(kept.directCalls, directCalls);
    move(kept.elements, elements);
    move(kept.elementNesting, elementNesting);
    move(kept.programNesting, programNesting);
    move(kept.editLevels, editLevels);
    move(kept.undoSize, undoSize);
    move(kept.tryDeepest, tryDeepest);
    move(kept.scriptCalls, scriptCalls);
    move(kept.wrappedCalls, wrappedCalls);
    move(kept.callLevels, callLevels);
    move(kept.pureCalls, pureCalls);
  };
  if (reuse) {
    keptOutcome([](const auto& k, auto& v) { v = k; });
  } else {
    kept.valid = false;
    kept.fields.clear();
    kept.globals.clear();
    kept.calls.clear();
    all.clear();
    plan.views.clear();
  }
  const int resolved = reuse ? 1 : [&]() -> int {
  // The var parameters bound while called bodies are resolved, each with the variable of the
  // loop's frame (`local`) or the global it refers to in the end: a record's field reached
  // through one is found again through that variable when the kept resolution is checked.
  struct TBoundRef {
    const TIfVariant* param;
    bool local;
    uint32_t slot;
  };
  std::vector<TBoundRef> boundRefs;
  // The next call resolveScript takes may bind var parameters to elements of arrays (a call
  // standing alone whose pass stops before it where the binding fails); each use clears it.
  // `elementCalls`: some call does.
  bool elementArgsHere = false, elementCalls = false;
  const auto boundRefOf = [&](const TIfVariant* entry) -> const TBoundRef* {
    for (const TBoundRef& b : boundRefs)
      if (b.param == entry) return &b;
    return nullptr;
  };
  // A script routine's call described in call.form, resolved: its value arguments' programs
  // into the parameters' values, its var parameters bound to their variables, its body's
  // number assignments in the frame its call site keeps. `key` names the call site, `from` the
  // frame it is made in (the loop's, or a called body's where one routine calls another).
  // No site is entered again while its body is resolved (a routine reaching itself keeps to
  // the general path), and a chain is a few calls deep at most.
  const auto resolveScript = [&](TResolvedScriptCall& call, const void* key, TIfList* from) -> int {
    if (std::find(callChain.begin(), callChain.end(), key) != callChain.end() || callChain.size() >= kMostCallLevels)
      return -1;
    callChain.push_back(key);
    struct Leave {
      std::vector<const void*>& chain;
      ~Leave() { chain.pop_back(); }
    } leave{callChain};
    callLevels = std::max(callLevels, callChain.size());
    TCallAssignment& form = call.form;
    call.kind = form.result ? form.result->VType->Kind : 0;
    const size_t n = form.args.size();
    const bool elementArgs = std::exchange(elementArgsHere, false);
    size_t elementCount = 0;
    for (size_t k = 0; k < n; ++k) elementCount += form.argRef[k] >= 3 ? 1 : 0;
    call.elementArgs.resize(elementCount);
    if (elementCount && !elementArgs) return -1;
    // The arguments' programs depend on the call site alone; the kinds they were made for are
    // checked again as they are resolved. An element's: its index's.
    if (call.handle != key || call.argPrograms.size() != n) {
      call.handle = nullptr;
      call.argPrograms.clear();
      for (size_t k = 0; k < n; ++k) {
        if (form.argRef[k] == 1 || form.argRef[k] == 2) {
          call.argPrograms.push_back(nullptr);
          continue;
        }
        auto prog = BuildNumeric(form.args[k], from, Variables,
                                 form.argRef[k] ? static_cast<uint16_t>(CSV_SInt32) : form.params[k]->VType->Kind);
        if (!prog) return -1;
        call.argPrograms.push_back(std::move(prog));
      }
      call.handle = key;
    }
    // A var parameter refers to its variable while the body is resolved, so that the body's
    // operations read and write that variable itself; the passes never read the reference.
    struct Bound {
      std::vector<TIfVariant*> params;
      std::vector<TBoundRef>& refs;
      size_t refsBefore;
      ~Bound() {
        for (TIfVariant* p : params) {
          p->Link = nullptr;
          p->Flags = 0;
        }
        refs.resize(refsBefore);
      }
    } bound{{}, boundRefs, boundRefs.size()};
    size_t values = 0;
    for (size_t k = 0; k < n; ++k) values += form.argRef[k] ? 0 : 1;
    call.args.resize(values);
    for (size_t k = 0, a = 0, el = 0; k < n; ++k) {
      if (form.argRef[k] >= 3) {
        // An element of an array variable: the parameter refers to the argument's cell, which
        // holds the array's elements' type; the index a program of numbers that can neither
        // fail nor call anything, worked out at each call.
        TResolvedScriptCall::TElementArg& ea = call.elementArgs[el++];
        const TNumProgram& ip = *call.argPrograms[k];
        if (ip.targetKind != CSV_SInt32 || !ip.sites.empty() || !ip.calls.empty() || ip.realCalls || ip.elements) {
          call.handle = nullptr;
          return -1;
        }
        TIfVariant* av = GetVarLink(SlotValue(form.argRef[k] == 3 ? from : Variables, form.argSlot[k]));
        if (!av || !av->VType || av->VType->Kind != CSV_Array) return -1;
        TTypeRec* const rt = GetTypeLink(static_cast<TTypeRec*>(av->VType->Ext));
        TTypeRec* et = rt;
        const int32_t field = k < form.argField.size() ? form.argField[k] : -1;
        if (field >= 0) {
          // A field of the element: a record of the type the argument was compiled for, the
          // field's type the one its plain records hold.
          if (!rt || rt->Kind != CSV_Record || rt != form.argRecord[k]) return -1;
          et = RecordFieldType(rt, field);
        }
        if (!et || (et->Kind != CSV_SInt32 && et->Kind != CSV_Extended && !DoubleKind(et->Kind) &&
                    et->Kind != CSV_Bool))
          return -1;
        if (!ea.cell || ea.cell->VType != et) ea.cell.reset(CreateCajVariant(et));
        if (ea.cell->VType != et || !VarArgumentFits(ea.cell.get(), form.argTypes[k])) return -1;
        if (!ea.indexCell) ea.indexCell.reset(CreateCajVariant(AnonType(CSV_SInt32)));
        if (!ea.indexCell->VType || ea.indexCell->VType->Kind != CSV_SInt32) return -1;
        elementsMayFail = false;
        if (const int got = resolve(ip, from, ea.indexCell.get(), ea.index); got <= 0) return got;
        if (!ea.index.scriptPtrs.empty() || !ea.index.calls.empty() || ea.index.root < 0) return -1;
        ea.index.fast.clear();
        ea.index.fastRoot = nullptr;
        ea.index.exec = nullptr;
        // The index's levels (BindElementArgument's, calc's) beside the call's; a field's
        // designator is read as GetIdentifier reads it, with a level or two more kept.
        const uint16_t levels = static_cast<uint16_t>(ip.nesting + (field >= 0 ? 4 : 2));
        programNesting = std::max<uint16_t>(programNesting, levels);
        elementNesting = std::max<uint16_t>(elementNesting, levels);
        ea.arr = av;
        ea.type = field >= 0 ? rt : et;
        ea.field = field;
        ea.fieldType = field >= 0 ? et : nullptr;
        ea.element = nullptr;
        form.params[k]->Link = ea.cell.get();
        bound.params.push_back(form.params[k]);
        continue;
      }
      if (form.argRef[k]) {
        // As the general path binds it: a writable variable of the parameter's type (for a
        // const parameter any of that type, its entry read-only).
        TIfVariant* var = SlotValue(form.argRef[k] == 1 ? from : Variables, form.argSlot[k]);
        if (!var || (!form.argConst[k] && ((var->Flags & 1) || (GetVarLink(var)->Flags & 1))) ||
            !VarArgumentFits(GetVarLink(var), form.argTypes[k]))
          return -1;
        form.params[k]->Link = GetVarLink(var);
        if (form.argConst[k]) form.params[k]->Flags |= 1;
        if (form.argRef[k] == 2 && !form.argConst[k]) kept.globals.push_back(form.argSlot[k]);
        bound.params.push_back(form.params[k]);
        if (form.argRef[k] == 2 || from == locals) {
          boundRefs.push_back({form.params[k], form.argRef[k] == 1, form.argSlot[k]});
        } else if (const TBoundRef* outer = boundRefOf(var)) {
          // A called body's own var parameter handed on: the variable it refers to.
          boundRefs.push_back({form.params[k], outer->local, outer->slot});
        }
        continue;
      }
      if (call.argPrograms[k]->targetKind != form.params[k]->VType->Kind) {
        call.handle = nullptr;  // made again for the kinds of the next loop
        return -1;
      }
      if (const int got = resolve(*call.argPrograms[k], from, form.params[k], call.args[a++]); got <= 0) {
        call.handle = nullptr;
        return got;
      }
      // Beside elements, whose indices are worked out before the value arguments, a value
      // argument may call nothing of the script (it could change what a later index reads).
      if (elementCount && (!call.args[a - 1].scriptPtrs.empty() || call.args[a - 1].call)) return -1;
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
    call.exits = false;
    for (size_t bi = 0; bi < body->entries.size(); ++bi) {
      ++hooks;
      bodyLevel = true;
      TResolvedAssignment& r = call.body[bi];
      if (const int got = resolveEntry(body->entries[bi], form.frame, r); got <= 0) return got;
      r.rest = hooks;  // made the hook calls after it below
      call.exits = call.exits || r.thenExits || r.elseExits;
    }
    for (TResolvedAssignment& r : call.body) r.rest = hooks - r.rest;
    call.fresh.assign(form.bodyLocals.begin(), form.bodyLocals.end());
    if (form.result) call.fresh.push_back(form.result);
    call.frame.assign(call.fresh.begin(), call.fresh.end());
    for (size_t k = 0; k < n; ++k)
      if (!form.argRef[k]) call.frame.push_back(form.params[k]);
    call.result = form.result;
    scriptCalls = true;
    return 1;
  };
  // A call site of a script function PureFunctionForPasses takes, its arguments values: that
  // function's handle; nil for any other.
  const auto pureFunction = [&](const void* site, TCallAssignment& form) -> const void* {
    if (DescribeScriptCall(site, form) <= 0 || !form.proc || form.args.size() > 15) return nullptr;
    for (const uint8_t ref : form.argRef)
      if (ref) return nullptr;
    if (const void* fn = PureFunctionForPasses(form.proc, form.args.size())) return fn;
    return std::find(plan.nativeSites.begin(), plan.nativeSites.end(), site) != plan.nativeSites.end()
               ? BoundedPureFunctionForPasses(form.proc, form.args.size())
               : nullptr;
  };
  // A call site the description above does not take at all, of a script function of texts
  // RunTextInPass takes (its arguments' shapes in `form`): that function's handle, `result` the
  // letter of its result's kind; nil for any other.
  // An object's method of texts (TextMemberForPasses) only in the loop's own frame `lcl`, its
  // names found as RunTextMember finds them (no with list).
  // Set while a function whose body loops is tried as a function of texts first.
  bool loopingTextCall = false;
  // Set while the parts of texts put together are resolved: a script function's text among them
  // is taken only as a function of texts (nothing else resolves a part), even where its call
  // could be described as the passes describe a statement's call.
  bool partTextCall = false;
  const auto textFunction = [&](const void* site, TIfList* lcl, TTextCallForm& form, char& result) -> const void* {
    bool isMember = false;
    const void* method = TextMemberForPasses(site, lcl, form, result, isMember);
    if (isMember) return lcl == locals && (!withList || withList->Count() == 0) ? method : nullptr;
    TCallAssignment described;
    // A call with const arguments the description above takes as references: a function of
    // texts run natively reads them as values all the same (DescribeConstTextArgument).
    const int describedAsScript = DescribeScriptCall(site, described);
    if (!DescribeTextCall(site, form)) return nullptr;
    if (describedAsScript >= 0 && !ConstTextArguments(form) && !loopingTextCall && !partTextCall) return nullptr;
    return TextFunctionForPasses(form.proc, form.args.size(), form.kinds.data(), result);
  };
  // Whether node `k` of `p` is a value argument of one of its direct calls: a script function's
  // text (kCallSS), or texts put together (kCatS).
  const auto directArgument = [](const TNumProgram& p, size_t k) {
    return std::any_of(p.calls.begin(), p.calls.end(), [&](const TCallPlan& call) {
      return std::any_of(call.args.begin(), call.args.end(), [&](const TCallPlan::Arg& a) {
        return (a.kind == 5 || a.kind == 6) && !a.byRef && a.node == static_cast<int16_t>(k);
      });
    });
  };
  // The outermost concatenation (kCatS) node `k` of `p` is a part of, through concatenations
  // alone; -1 where it is a part of none.
  const auto concatenationOf = [](const TNumProgram& p, size_t k) -> int16_t {
    int16_t whole = -1;
    auto at = static_cast<int16_t>(k);
    for (int guard = 0; guard < 64; ++guard) {
      const auto parent = std::find_if(p.nodes.begin(), p.nodes.end(), [&](const TNumNode& m) {
        return m.code == kCatS && (m.a == at || m.b == at);
      });
      if (parent == p.nodes.end()) break;
      whole = at = static_cast<int16_t>(parent - p.nodes.begin());
    }
    return whole;
  };
  // Whether the script calls of `p` are calls of such functions: 0 none is (or it has none), 1
  // every one, -1 some (left to the general path: the others would run before one may fail).
  const auto PureSitesOf = [&](const TNumProgram& p, TIfList* lcl) -> int {
    if (p.sites.empty()) return 0;
    TCallAssignment form;
    TTextCallForm textForm;
    char result = 0;
    size_t taken = 0;
    for (const void* site : p.sites)
      if (pureFunction(site, form) || textFunction(site, lcl, textForm, result)) ++taken;
    if (taken == 0) return 0;
    if (taken != p.sites.size()) return -1;
    // A script function's text only where it is compared or given to a direct call (its call
    // then a kPureS node that keeps the text), or a part of texts put together that are (a
    // concatenation's own text, measured against the string limit as it is made), or a part of
    // the text a string is given (a statement that measures it before writing it).
    for (size_t k = 0; k < p.nodes.size(); ++k) {
      if (p.nodes[k].code == kCallSX) return -1;
      if (p.nodes[k].code != kCallSS) continue;
      if (std::find(p.parts.begin(), p.parts.end(), static_cast<int16_t>(k)) != p.parts.end()) continue;
      const int16_t whole = concatenationOf(p, k);
      const auto at = static_cast<int16_t>(whole >= 0 ? whole : static_cast<int16_t>(k));
      const bool compared = std::any_of(p.nodes.begin(), p.nodes.end(), [&](const TNumNode& m) {
        return m.code == kCmpS && (m.a == at || m.b == at);
      });
      if (!compared && !directArgument(p, static_cast<size_t>(at))) return -1;
    }
    return 1;
  };
  const auto DirectCallsCannotFail = [](const TNumProgram& p) {
    return std::all_of(p.calls.begin(), p.calls.end(), [](const TCallPlan& k) { return DirectFunctionCannotFail(k.fn); });
  };
  // The script call at `nodes[at]` (of `site`) made a kPureS node at statement level `level`:
  // each argument's program (LONGINT operations on the frame `lcl`, its own calls such calls in
  // turn) added to `nodes`. 1 made, -1 where an argument has another shape.
  // The call of a function of texts at `nodes[at]` (of `site`, whose value is of the kind of the
  // letter `want`) made a kPureS node at statement level `level` (TPureSite::text): each
  // argument's nodes (operations on the frame `lcl` that call nothing, a literal, a variable)
  // added to `nodes`. 1 made, -1 where the function or an argument is not one of these.
  const auto MakeTextNode = [&](std::vector<TNumNode>& nodes, int16_t at, const void* site, TIfList* lcl, int level,
                                char want) -> int {
    TTextCallForm form;
    char result = 0;
    const void* fn = textFunction(site, lcl, form, result);
    if (!fn || result != want || form.args.size() > 15) return -1;
    auto made = std::make_shared<TPureSite>();
    made->fn = fn;
    made->level = level;
    made->text = true;
    made->member = form.member;
    made->objectLocal = form.objectLocal;
    made->objectSlot = form.objectSlot;
    made->n = static_cast<uint8_t>(form.args.size());
    int32_t nesting = 0;
    for (size_t k = 0; k < form.args.size(); ++k) {
      const TTextCallForm::Arg& arg = form.args[k];
      const char kind = PassTextArgumentLetter(arg, form.kinds[k], lcl, Variables);
      if (!kind) return -1;
      if (nodes.size() > 2048) return -1;
      if (arg.shape == 0 || arg.shape == 3) {
        // LONGINT operations: given to a LONGINT parameter, or to IntToStr for a text.
        if (arg.shape == 0 ? kind != 'I' : kind != 'S') return -1;
        const std::shared_ptr<TNumProgram> num = BuildNumeric(arg.num, lcl, Variables, CSV_SInt32);
        if (!num || num->root < 0 || num->targetKind != CSV_SInt32 || num->targetIndex >= 0 || !num->calls.empty() ||
            !num->sites.empty() || num->elements || num->realCalls || num->texts || !num->parts.empty())
          return -1;
        const size_t base = nodes.size();
        if (base + num->nodes.size() > 2048) return -1;
        for (const TNumNode& m : num->nodes) {
          if (m.code == kCallI || m.code == kCallS || m.code == kCallSB || m.code == kCallSX || m.code == kCallSS ||
              m.code == kCallStr || m.code == kCatS || m.code == kPureS || m.code == kCallX || m.code == kFnX)
            return -1;
          TNumNode& added = nodes.emplace_back(m);
          if (added.a >= 0) added.a = static_cast<int16_t>(added.a + base);
          if (added.b >= 0) added.b = static_cast<int16_t>(added.b + base);
        }
        made->args[k] = static_cast<int16_t>(base + static_cast<size_t>(num->root));
        made->kinds[k] = arg.shape == 0 ? 'I' : 'T';
        nesting = std::max<int32_t>(nesting, num->nesting + (arg.shape == 3 ? 1 : 0));
        continue;
      }
      if (kind != 'S' && kind != 'C') return -1;
      TNumNode m;
      m.local = arg.local;
      m.slot = arg.slot;
      if (arg.shape == 1) {
        if (kind == 'C') {
          if (arg.text.size() != 1) return -1;
          m.code = kConstI;
          m.i = static_cast<unsigned char>(arg.text[0]);
        } else {
          m.code = kConstS;
          m.text = std::make_shared<const std::string>(arg.text);
        }
      } else if (arg.shape == 2) {
        // Found as the passes resolve a variable's load: of the parameter's own kind.
        m.code = kind == 'C' ? kLoadC : kLoadS;
        m.i = kind == 'C' ? CSV_Char : CSV_String;
      } else {
        return -1;
      }
      made->args[k] = static_cast<int16_t>(nodes.size());
      made->kinds[k] = kind;
      nodes.push_back(std::move(m));
    }
    // The call's own levels and its arguments' (a call, its argument, the operand), beside the
    // operations' brackets.
    made->margin = 4 + 2 * nesting;
    nodes[static_cast<size_t>(at)].code = kPureS;
    nodes[static_cast<size_t>(at)].pure = std::move(made);
    return 1;
  };
  std::function<int(std::vector<TNumNode>&, int16_t, const void*, TIfList*, int, int)> MakePureNode =
      [&](std::vector<TNumNode>& nodes, int16_t at, const void* site, TIfList* lcl, int level, int depth) -> int {
    TCallAssignment form;
    const void* fn = depth <= 4 ? pureFunction(site, form) : nullptr;
    if (!fn && depth <= 4) {
      const TNumCode code = nodes[static_cast<size_t>(at)].code;
      return MakeTextNode(nodes, at, site, lcl, level,
                          code == kCallS ? 'I' : code == kCallSB ? 'B' : code == kCallSS ? 'S' : 0);
    }
    if (!fn) return -1;
    auto made = std::make_shared<TPureSite>();
    made->fn = fn;
    made->level = level;
    made->n = static_cast<uint8_t>(form.args.size());
    for (size_t k = 0; k < form.args.size(); ++k) {
      if (!form.params[k] || !form.params[k]->VType || form.params[k]->VType->Kind != CSV_SInt32) return -1;
      const std::shared_ptr<TNumProgram> arg = BuildNumeric(form.args[k], lcl, Variables, CSV_SInt32);
      if (!arg || arg->root < 0 || arg->targetKind != CSV_SInt32 || arg->targetIndex >= 0 || !arg->calls.empty() ||
          arg->elements || arg->realCalls || arg->texts || !arg->parts.empty())
        return -1;
      const size_t base = nodes.size();
      if (base + arg->nodes.size() > 2048) return -1;
      for (const TNumNode& m : arg->nodes) {
        TNumNode& added = nodes.emplace_back(m);
        if (added.a >= 0) added.a = static_cast<int16_t>(added.a + base);
        if (added.b >= 0) added.b = static_cast<int16_t>(added.b + base);
      }
      for (size_t j = 0; j < arg->nodes.size(); ++j) {
        const TNumCode code = arg->nodes[j].code;
        if (code == kCallS || code == kCallSB) {
          if (MakePureNode(nodes, static_cast<int16_t>(base + j), arg->sites[arg->nodes[j].slot], lcl, level,
                           depth + 1) <= 0)
            return -1;
        } else if (code == kCallSX || code == kCallSS || code == kCallI || code == kCallStr || code == kCatS) {
          return -1;
        }
      }
      made->args[k] = static_cast<int16_t>(base + static_cast<size_t>(arg->root));
    }
    nodes[static_cast<size_t>(at)].code = kPureS;
    nodes[static_cast<size_t>(at)].pure = std::move(made);
    return 1;
  };
  // `v := F(arguments)` of a function of texts (`site`) into the variable `targetSlot` (a
  // statement of the loop's own list, which may stop the pass before it): kFormTextCall.
  const auto resolveTextCall = [&](const void* site, bool targetLocal, uint32_t targetSlot, TIfList* lcl,
                                   TResolvedAssignment& r) -> int {
    r.ForgetValue();
    r.form = 0;
    r.targetIndex = -1;
    r.targetField = -1;
    r.targetRecord = nullptr;
    TIfVariant* v = SlotValue(targetLocal ? lcl : Variables, targetSlot);
    TIfVariant* target = v && !(v->Flags & 1) ? GetVarLink(v) : nullptr;
    if (!target || (target->Flags & 1) || !target->VType) return -1;
    // A value of the target's own kind (the function's result declared so).
    const uint16_t kind = target->VType->Kind;
    const char want = kind == CSV_String   ? 'S'
                      : kind == CSV_SInt32 ? 'I'
                      : kind == CSV_Bool   ? 'B'
                      : kind == CSV_Char   ? 'C'
                                           : 0;
    if (!want) return -1;
    r.nodes.emplace_back();
    if (MakeTextNode(r.nodes, 0, site, lcl, pureLevel, want) <= 0) return -1;
    // The variables its arguments read, found where they lie.
    for (TNumNode& n : r.nodes) {
      if (n.code != kLoadI && n.code != kLoadS && n.code != kLoadC) continue;
      if (n.field >= 0) return -1;
      TIfVariant* lv = GetVarLink(SlotValue(n.local ? lcl : Variables, n.slot));
      const uint16_t k = n.code == kLoadI ? CSV_SInt32 : n.code == kLoadS ? CSV_String : CSV_Char;
      if (!lv || !lv->VType || lv->VType->Kind != k) return -1;
      n.direct = lv;
    }
    for (const TNumNode& n : r.nodes)
      if (n.code != kLoadI && n.code != kLoadS && n.code != kLoadC && n.code != kConstI && n.code != kConstS &&
          n.code != kPureS && n.code != kAddI && n.code != kSubI && n.code != kMulI && n.code != kDivI &&
          n.code != kModI && n.code != kNegI)
        return -1;
    r.root = 0;
    r.target = target;
    r.targetKind = kind;
    r.text = kind == CSV_String ? &target->Str : nullptr;
    r.form = kFormTextCall;
    r.mayFail = true;
    pureCalls = true;
    return 1;
  };
  // A record copy (BuildRecordCopy's program `p`) resolved into `r` as kFormRecordCopy: only a
  // statement of the loop's own list or of a branch of its if statement (`failHere`: the pass
  // stops before it where it fails), in the loop's own frame; its variables and arrays found
  // where they lie, each of the kind the program was made for.
  const auto resolveRecordCopy = [&](const TNumProgram& p, TIfList* lcl, TResolvedAssignment& r,
                                     bool failHere) -> int {
    if (!failHere || lcl != locals || p.root < 0 || !p.targetRecord) return -1;
    r.ForgetValue();
    r.form = 0;
    r.targetIndex = -1;
    r.targetField = -1;
    r.targetRecord = nullptr;
    r.nodes.assign(p.nodes.begin(), p.nodes.end());
    const auto arrayOf = [&](const TNumNode& n) -> TIfVariant* {
      TIfVariant* av = GetVarLink(SlotValue(n.local ? lcl : Variables, n.slot));
      return av && av->VType && av->VType->Kind == CSV_Array ? av : nullptr;
    };
    // Indexes of plain LONGINT variables (no var parameter, which may be a record's field) and
    // literals alone: no record copy changes them.
    r.recordCopy.fixedIndexes = true;
    for (TNumNode& n : r.nodes) {
      if (n.code != kRecord && n.code != kConstI && n.code != kNegI && n.code != kNotI && n.code != kAddI &&
          n.code != kSubI && n.code != kMulI && n.code != kDivI && n.code != kModI &&
          !(n.code == kLoadI && n.field < 0 && SlotValue(n.local ? lcl : Variables, n.slot) &&
            SlotValue(n.local ? lcl : Variables, n.slot)->VType &&
            SlotValue(n.local ? lcl : Variables, n.slot)->VType->Kind == CSV_SInt32))
        r.recordCopy.fixedIndexes = false;
      switch (n.code) {
        case kConstI:
        case kNegI:
        case kNotI:
        case kAddI:
        case kSubI:
        case kMulI:
        case kDivI:
        case kModI:
          break;
        case kLoadI:
        case kLoadB: {
          TIfVariant* lv = n.field < 0 ? GetVarLink(SlotValue(n.local ? lcl : Variables, n.slot)) : nullptr;
          if (!lv || !lv->VType || lv->VType->Kind != (n.code == kLoadI ? CSV_SInt32 : CSV_Bool)) return -1;
          n.direct = lv;
          break;
        }
        case kElemI:
        case kElemB:
          if (!(n.direct = arrayOf(n))) return -1;
          break;
        case kRecord: {
          if (n.a < 0) {
            // A plain record variable of the type (a var parameter's is left to the tokens).
            TIfVariant* v = SlotValue(n.local ? lcl : Variables, n.slot);
            if (!v || v->VType != p.targetRecord) return -1;
            n.direct = v;
          } else {
            n.direct = arrayOf(n);
            if (!n.direct || GetTypeLink(static_cast<TTypeRec*>(n.direct->VType->Ext)) != p.targetRecord) return -1;
          }
          break;
        }
        default:
          return -1;
      }
    }
    TIfVariant* v = SlotValue(p.targetLocal ? lcl : Variables, p.targetSlot);
    if (!v || (v->Flags & 1)) return -1;
    if (p.targetIndex < 0) {
      if (v->VType != p.targetRecord) return -1;
      r.target = v;
    } else {
      TIfVariant* av = GetVarLink(v);
      if (!av || (av->Flags & 1) || !av->VType || av->VType->Kind != CSV_Array ||
          GetTypeLink(static_cast<TTypeRec*>(av->VType->Ext)) != p.targetRecord)
        return -1;
      r.target = av;
      r.targetIndex = p.targetIndex;
    }
    if (!p.targetLocal) kept.globals.push_back(p.targetSlot);
    if (!PlainRecordFields(p.targetRecord, r.recordCopy.kinds, r.recordCopy.texts)) return -1;
    r.root = p.root;
    r.targetKind = CSV_Record;
    r.targetRecord = p.targetRecord;
    r.form = kFormRecordCopy;
    r.mayFail = true;
    programNesting = std::max(programNesting, p.nesting);
    if (p.elements) {
      elements = true;
      elementNesting = std::max(elementNesting, p.nesting);
    }
    return 1;
  };
  resolve = [&](const TNumProgram& p, TIfList* lcl, TIfVariant* into, TResolvedAssignment& r) -> int {
    // Elements only where the statement's failure can stop the pass before it, and no script
    // routine is called that could resize an array (checked once all is resolved).
    // A division by a variable may fail the same way (by zero): the pass stops before it too.
    const bool failHere = std::exchange(elementsMayFail, false);
    // Calls of functions whose calls nothing bounds (PureFunctionForPasses) among its script
    // calls: all of them must be such (nothing of the statement then has an effect before one
    // fails), in a statement that may stop the pass.
    const int pure = PureSitesOf(p, lcl);
    if (pure < 0 || (pure > 0 && (!failHere || resolvingCondition || (into && p.targetIndex >= 0)))) return -1;
    const bool mayFail = failHere && (pure > 0 || p.elements || !CannotFail(p)) && (!into || p.targetIndex < 0);
    if (pure > 0 ? !DirectCallsCannotFail(p) : !CannotFail(p, mayFail)) return -1;
    programNesting = std::max(programNesting, p.nesting);
    r.mayFail = mayFail;
    r.targetIndex = -1;
    r.targetField = -1;
    r.targetRecord = nullptr;
    if (mayFail && (p.elements || !CannotFail(p))) {
      elements = true;
      elementNesting = std::max(elementNesting, p.nesting);
    }
    r.call.reset();
    r.form = 0;
    r.text = nullptr;
    TIfVariant* target = into;
    if (!target) {
      TIfVariant* v = SlotValue(p.targetLocal ? lcl : Variables, p.targetSlot);
      if (!v || (v->Flags & 1)) return -1;
      if (!p.targetLocal) kept.globals.push_back(p.targetSlot);
      target = GetVarLink(v);
      if (p.targetField >= 0 && p.targetIndex < 0) {
        // A record variable's field, written where it lies (only in the loop's own frame, or
        // through a called body's var parameter bound to a variable of that frame or a global,
        // where the kept resolution checks it again).
        const TBoundRef* ref = lcl != locals && p.targetLocal ? boundRefOf(v) : nullptr;
        if ((lcl != locals && !ref) || !target || (target->Flags & 1)) return -1;
        target = RecordField(target, &p.targetVia, p.targetRecord, p.targetField);
        if (ref)
          kept.fields.push_back({ref->local, ref->slot, p.targetField, p.targetRecord, target, p.targetVia});
        else
          kept.fields.push_back({p.targetLocal, p.targetSlot, p.targetField, p.targetRecord, target, p.targetVia});
      }
      if (p.targetIndex >= 0) {
        // An element as the target: the array variable, its element found as the statement runs.
        if (!target || (target->Flags & 1) || !target->VType || target->VType->Kind != CSV_Array) return -1;
        r.targetIndex = p.targetIndex;
        r.targetField = p.targetField;
        r.targetRecord = p.targetRecord;
      } else if (!target || (target->Flags & 1) || !target->VType ||
                 target->VType->Kind != (p.charTarget ? static_cast<uint16_t>(CSV_Char) : p.targetKind)) {
        return -1;
      }
    }
    r.nodes.assign(p.nodes.begin(), p.nodes.end());
    if (pure > 0) {
      // Its script calls made kPureS nodes, their arguments' nodes added after the program's.
      const size_t n = r.nodes.size();
      for (size_t k = 0; k < n; ++k) {
        if (r.nodes[k].code != kCallS && r.nodes[k].code != kCallSB && r.nodes[k].code != kCallSS) continue;
        // A direct call's argument a level of calls deeper; a part of texts put together is
        // given two (the operand and the operation around it), as the margin's bound.
        int level = pureLevel;
        if (r.nodes[k].code == kCallSS) {
          if (directArgument(p, k))
            level = pureLevel + 1;
          else if (concatenationOf(p, k) >= 0 ||
                   std::find(p.parts.begin(), p.parts.end(), static_cast<int16_t>(k)) != p.parts.end())
            level = pureLevel + 2;
        }
        if (MakePureNode(r.nodes, static_cast<int16_t>(k), p.sites[r.nodes[k].slot], lcl, level, 0) <= 0) return -1;
      }
      // Texts put together with a function's text among their parts have no bound the passes
      // know before: each such concatenation measures what it made (TNumNode::i).
      for (size_t k = 0; k < n; ++k)
        if (r.nodes[k].code == kPureS && r.nodes[k].pure && r.nodes[k].pure->text)
          for (auto at = static_cast<int16_t>(k);;) {
            const auto parent = std::find_if(r.nodes.begin(), r.nodes.begin() + static_cast<std::ptrdiff_t>(n),
                                             [&](const TNumNode& m) { return m.code == kCatS && (m.a == at || m.b == at); });
            if (parent == r.nodes.begin() + static_cast<std::ptrdiff_t>(n)) break;
            parent->i = 1;
            at = static_cast<int16_t>(parent - r.nodes.begin());
          }
      pureCalls = true;
    }
    r.root = p.root;
    r.targetKind = p.targetKind;
    r.target = target;
    r.calls.resize(p.calls.size());
    for (size_t k = 0; k < p.calls.size(); ++k)
      if (!ResolveCall(p.calls[k], lcl, Variables, r.calls[k])) return -1;
    directCalls = directCalls || !p.calls.empty() || p.realCalls;
    for (TNumNode& n : r.nodes) {
      if (n.code == kElemI || n.code == kElemB || n.code == kElemX || n.code == kElemD || n.code == kElemS ||
          n.code == kElemC) {
        // The array variable itself, its storage read afresh at each element.
        TIfVariant* av = GetVarLink(SlotValue(n.local ? lcl : Variables, n.slot));
        if (!av || !av->VType || av->VType->Kind != CSV_Array) return -1;
        n.direct = av;
        continue;
      }
      if (n.code != kLoadI && n.code != kLoadX && n.code != kLoadB && n.code != kLoadD && n.code != kLoadS &&
          n.code != kLoadC)
        continue;
      TIfVariant* const entry = SlotValue(n.local ? lcl : Variables, n.slot);
      TIfVariant* lv = GetVarLink(entry);
      if (n.field >= 0) {
        // A record variable's field, read where it lies (as a field target above).
        const TBoundRef* ref = lcl != locals && n.local ? boundRefOf(entry) : nullptr;
        if (lcl != locals && !ref) return -1;
        lv = RecordField(lv, n.via.get(), n.record, n.field);
        if (ref)
          kept.fields.push_back({ref->local, ref->slot, n.field, n.record, lv, n.via ? *n.via : TRecordPath{}});
        else
          kept.fields.push_back({n.local, n.slot, n.field, n.record, lv, n.via ? *n.via : TRecordPath{}});
      }
      const uint16_t kind = n.code == kLoadI   ? CSV_SInt32
                            : n.code == kLoadX ? CSV_Extended
                            : n.code == kLoadD ? static_cast<uint16_t>(n.i)
                            : n.code == kLoadS ? CSV_String
                            : n.code == kLoadC ? CSV_Char
                                               : CSV_Bool;
      if (!lv || !lv->VType || lv->VType->Kind != kind) return -1;
      n.direct = lv;
    }
    // Script functions' calls among the operations, in the loop's own statements or a called
    // body's (each in the frame its own site keeps; resolveScript bounds the chain).
    const size_t sites = pure > 0 ? 0 : p.sites.size();
    r.scripts.resize(sites);
    r.scriptPtrs.resize(sites);
    for (size_t k = 0; k < sites; ++k) {
      if (!r.scripts[k]) r.scripts[k] = std::make_unique<TResolvedScriptCall>();
      TResolvedScriptCall& call = *r.scripts[k];
      call.target = nullptr;
      call.form.statement = false;
      if (const int got = DescribeScriptCall(p.sites[k], call.form); got <= 0) return got;
      // The kind the site's node was made for: its declared result's (a text only as a direct
      // call's argument).
      if (!call.form.result || (call.form.result->VType->Kind != CSV_SInt32 &&
                                call.form.result->VType->Kind != CSV_Extended &&
                                !DoubleKind(call.form.result->VType->Kind) &&
                                call.form.result->VType->Kind != CSV_Bool &&
                                call.form.result->VType->Kind != CSV_String))
        return -1;
      if (call.form.result->VType->Kind == CSV_String) wrappedCalls = true;
      if (const int got = resolveScript(call, p.sites[k], lcl); got <= 0) {
        // Made natively from the next entry on, where the general path makes it so.
        if (plan.nativeSites.size() < 64 && call.form.proc &&
            BoundedPureFunctionForPasses(call.form.proc, call.form.args.size()) &&
            std::find(plan.nativeSites.begin(), plan.nativeSites.end(), p.sites[k]) == plan.nativeSites.end())
          plan.nativeSites.push_back(p.sites[k]);
        return got;
      }
      r.scriptPtrs[k] = &call;
    }
    FindQuick(r);
    return 1;
  };
  run.resize(b->entries.size());
  // A branch of an if statement at `at`: the single statement compiled there, resolved into
  // `part`; `nested` the hook calls it makes besides its own.
  // A branch of an if statement at `at`, ending at `endAt`: the single statement or the begin
  // block compiled there, resolved into `part`; `nested` the hook calls it makes.
  // With `continues`, a branch that is continue alone or a begin block whose list ends at a
  // continue is taken too, and `*continues` set: the iteration ends after it.
  // With `breaks` the same for a break, `*breaks` set: the loop ends after the iteration.
  const auto resolveBranch = [&](int32_t at, int32_t endAt, TIfList* lcl, std::vector<TResolvedAssignment>& part,
                                 uint32_t& nested, bool* continues = nullptr, bool* exits = nullptr,
                                 bool* breaks = nullptr) -> int {
    const bool elementsHere = std::exchange(branchElements, false);
    if (at < 0 || static_cast<size_t>(at) >= count) return -1;
    if (continues && Parser.Tokens()[static_cast<size_t>(at)].Kind == CSTII_Continue) {
      // RunBegin at the continue returns at once, calling nothing.
      part.clear();
      nested = 0;
      *continues = true;
      return 1;
    }
    if (breaks && Parser.Tokens()[static_cast<size_t>(at)].Kind == CSTII_break) {
      // As a continue: RunBegin at the break returns at once, calling nothing.
      part.clear();
      nested = 0;
      *breaks = true;
      return 1;
    }
    const bool block = Parser.Tokens()[static_cast<size_t>(at)].Kind == CSTII_begin;
    const int32_t from = block ? NextIndex(at, count) : at;
    if (exits && from >= 0 && Parser.Tokens()[static_cast<size_t>(from)].Kind == CSTII_exit) {
      // Exit alone (or first in a block): the call ends there, the exit calling no hook.
      part.clear();
      nested = 0;
      *exits = true;
      return 1;
    }
    if (from < 0 || st->never[static_cast<size_t>(from)]) return -1;
    const TBlock* branch = st->at[static_cast<size_t>(from)].get();
    if (!branch) {
      // Not run yet (a branch rarely taken): its list made now, as its first run would make it.
      const int32_t here = Parser.CurrentIndex();
      const int made = PrepareCompiledBlock(nullptr, lcl, block ? kBlock : kSingle, from);
      Parser.SetCurrentIndex(here);
      if (made < 0) return -1;
      branch = st->at[static_cast<size_t>(from)].get();
    }
    if (!branch || !branch->stampValid) return 0;
    // A block's list that returns at a continue: the statement's RunBegin leaves the continue
    // current, and the loop body's list ends there.
    const bool toContinue = continues && block && branch->tailIdx >= 0 &&
                            Parser.Tokens()[static_cast<size_t>(branch->tailIdx)].Kind == CSTII_Continue;
    const bool toBreak = breaks && block && branch->tailIdx >= 0 &&
                         Parser.Tokens()[static_cast<size_t>(branch->tailIdx)].Kind == CSTII_break;
    // A block's list that stops at an exit: the call ends there, whatever follows it.
    const bool toExit = exits && block && branch->tailIdx >= 0 && !branch->tailReturns &&
                        Parser.Tokens()[static_cast<size_t>(branch->tailIdx)].Kind == CSTII_exit;
    if (branch->kind != (block ? kBlock : kSingle) || branch->entries.empty() ||
        (!block && branch->entries.size() != 1) || (!branch->tailReturns && !toExit) || branch->fromTokens ||
        (branch->tailIdx != endAt && !toContinue && !toBreak && !toExit))
      return -1;
    if (toContinue) *continues = true;
    if (toBreak) *breaks = true;
    if (toExit) *exits = true;
    if (!(branch->stamp == StampOf(Types, Variables, Procedures, lcl)))
      for (const TStmtEntry& be : branch->entries)
        if (be.assignment && !CompiledAssignmentHolds(be.assignment, nullptr, lcl)) return 0;
    part.resize(branch->entries.size());
    const uint32_t before = hooks;
    size_t lastChecked = 0;
    for (size_t k = 0; k < branch->entries.size(); ++k) {
      ++hooks;  // the statement's own
      elementsMayFail = elementsHere;
      if (const int got = resolveEntry(branch->entries[k], lcl, part[k]); got <= 0) {
        hooks = before;
        return got;
      }
      if (part[k].mayFail) lastChecked = k + 1;
    }
    // The statements before the last that may fail are undone where it fails.
    for (size_t k = 0; k + 1 < lastChecked; ++k)
      if (!Undoable(part[k])) {
        hooks = before;
        return -1;
      }
    nested = hooks - before;
    hooks = before;
    return 1;
  };
  int ifNesting = 0;  // if statements being resolved around the one resolved now
  int tryNesting = 0;  // try statements among them
  // A case statement's string selector resolved into `r`: a string variable read where it lies
  // (`added`), or a direct call that cannot fail (calls[0], into `condition`). With `mayStop` (a
  // case of the loop's own list, whose pass can stop before it), also an element of an array of
  // strings (the program's root, no `added` nor calls): where its index is out of range the pass
  // stops before the statement, and the tokens raise the error where they raise it.
  const auto resolveTextSelector = [&](const TStmtEntry& e, TIfList* lcl, TResolvedAssignment& r,
                                       bool mayStop) -> int {
    TNumericAssignment na;
    int got = CompiledCondition(e.condIdx, lcl, na, CSTII_of);
    // Described again with its elements, taken only where it is an element alone.
    const bool withElements = got < 0 && mayStop;
    if (withElements) got = CompiledCondition(e.condIdx, lcl, na, CSTII_of, true);
    if (got <= 0) return got;
    const bool element = na.operands.size() == 1 && (na.operands[0].kind == 8 || na.operands[0].kind == 9);
    if (withElements != element) return -1;
    if (element) {
      if (!e.passNumeric) {
        e.passNumeric = BuildElementSelector(na, lcl, Variables);
        if (!e.passNumeric) return -1;
      }
      if (!r.condition || !r.condition->VType || r.condition->VType->Kind != CSV_String)
        r.condition.reset(CreateCajVariant(AnonType(CSV_String)));
      r.charSelector = nullptr;
      elementsMayFail = true;
      if (const int got = resolve(*e.passNumeric, lcl, r.condition.get(), r); got <= 0) return got;
      if (!r.calls.empty() || !r.scriptPtrs.empty() || r.root < 0 || !r.mayFail ||
          r.nodes[static_cast<size_t>(r.root)].code != kElemS)
        return -1;
      r.added = nullptr;
      return 1;
    }
    if (na.operands.size() != 1 || !na.ops.empty() || na.operands[0].negated || na.operands[0].notted) return -1;
    const TNumericAssignment::Operand& o = na.operands[0];
    r.charSelector = nullptr;
    if (o.kind == 2 || o.kind == 3) {
      TIfVariant* lv = GetVarLink(SlotValue(o.kind == 2 ? lcl : Variables, o.slot));
      if (!lv || !lv->VType || (lv->VType->Kind != CSV_String && lv->VType->Kind != CSV_Char)) return -1;
      r.ForgetValue();
      r.added = nullptr;
      if (lv->VType->Kind == CSV_Char)
        r.charSelector = &lv->V.tchar;
      else
        r.added = &lv->Str;
      return 1;
    }
    if (o.kind != 4 || o.slot >= na.calls.size()) return -1;
    if (!e.passNumeric) {
      // A call of a character result (Chr) makes a selector of a character.
      e.passNumeric = BuildStringCall(na.calls[o.slot], lcl, Variables, true);
      if (!e.passNumeric) return -1;
    }
    if (!r.condition || !r.condition->VType || r.condition->VType->Kind != CSV_String)
      r.condition.reset(CreateCajVariant(AnonType(CSV_String)));
    if (const int got = resolve(*e.passNumeric, lcl, r.condition.get(), r); got <= 0) return got;
    // A script function's text among the call's arguments: left to the general path.
    if (!r.scriptPtrs.empty()) return -1;
    if (r.calls.empty() || !r.calls[0].res || !r.calls[0].res->VType ||
        (r.calls[0].res->VType->Kind != CSV_String && r.calls[0].res->VType->Kind != CSV_Char))
      return -1;
    r.added = nullptr;
    return 1;
  };
  // A case statement over a character (selected by resolveTextSelector) whose labels are each a
  // string literal of one character: calc compares such a label's byte with the selector's and
  // cannot fail on it (any other label fails as calc puts it into a character, or is left to
  // the tokens). The first branch holding a code is the one it chooses.
  const auto charChoices = [](const TStmtEntry& e, TResolvedAssignment& r) -> bool {
    const size_t n = e.caseBranches.size();
    if (n > 255) return false;
    r.charChoice.assign(256, static_cast<uint8_t>(n));
    for (size_t k = n; k-- > 0;)
      for (const std::string& label : e.caseBranches[k].texts) {
        if (label.size() != 1) return false;
        r.charChoice[static_cast<unsigned char>(label[0])] = static_cast<uint8_t>(k);
      }
    return true;
  };
  // A try statement whose parts the passes take (form 13): what they take cannot fail, so the
  // protected statements run and the except part is skipped, calling nothing, or the finally
  // part runs after them. No hook of its own; its statements' as they run. An if statement
  // among them may not leave its pass to the tokens (they would go on inside the try without
  // the try's own level). Not in a called body.
  // With `mayStop` (a try of the loop's own list, whose pass can stop before it), its protected
  // statements may fail (a division by zero, an element out of range): the pass then stops
  // before the try statement with what they wrote in it restored, and the tokens run the whole
  // statement, raising the error where it arises and running the except or finally part.
  const auto resolveTry = [&](const TStmtEntry& e, TIfList* lcl, TResolvedAssignment& r, bool mayStop) -> int {
    if (lcl != locals || e.partIdx < 0 || e.end < 0) return -1;
    const uint32_t hooksOnEntry = hooks;
    --hooks;
    TScopeCount nest(ifNesting);
    TScopeCount inTry(tryNesting);
    tryDeepest = std::max(tryDeepest, ifNesting);
    // The list RunBegin runs from `from` (of `kind`), returning at `closer`: nil where it is
    // empty (RunBlockLoop returns at once), *got where it is not taken.
    const auto partList = [&](int32_t from, int kind, int32_t closer, int32_t endAt, int& got) -> const TBlock* {
      got = 1;
      if (from < 0 || static_cast<size_t>(from) >= count) {
        got = -1;
        return nullptr;
      }
      if (from == closer) return nullptr;
      if (st->never[static_cast<size_t>(from)]) {
        got = -1;
        return nullptr;
      }
      const TBlock* blk = st->at[static_cast<size_t>(from)].get();
      if (!blk) {
        // Not run yet: its list made now, as its first run would make it.
        const int32_t here = Parser.CurrentIndex();
        const int made = PrepareCompiledBlock(nullptr, lcl, kind, from);
        Parser.SetCurrentIndex(here);
        if (made < 0) {
          got = -1;
          return nullptr;
        }
        blk = st->at[static_cast<size_t>(from)].get();
      }
      if (!blk || !blk->stampValid) {
        got = 0;
        return nullptr;
      }
      if (blk->kind != kind || blk->entries.empty() || !blk->tailReturns || blk->fromTokens || blk->tailIdx != endAt) {
        got = -1;
        return nullptr;
      }
      if (!(blk->stamp == StampOf(Types, Variables, Procedures, lcl)))
        for (const TStmtEntry& be : blk->entries)
          if (be.assignment && !CompiledAssignmentHolds(be.assignment, nullptr, lcl)) {
            got = 0;
            return nullptr;
          }
      return blk;
    };
    int got = 1;
    const TBlock* body = partList(NextIndex(e.idx, count), kProtected, e.partIdx, e.partIdx, got);
    if (got <= 0) {
      hooks = hooksOnEntry;
      return got;
    }
    const TBlock* fin = nullptr;
    if (e.finallyPart) {
      const int32_t from = NextIndex(e.partIdx, count);
      fin = partList(from, kBlock, e.end - 1, e.end, got);
      if (got <= 0) {
        hooks = hooksOnEntry;
        return got;
      }
    }
    r.ForgetValue();
    r.elsePart.clear();
    r.caseParts.clear();
    // Sized once: resolved statements are kept by address.
    const size_t nBody = body ? body->entries.size() : 0, nFin = fin ? fin->entries.size() : 0;
    r.thenPart.resize(nBody + nFin);
    size_t lastChecked = 0;
    for (size_t k = 0; k < nBody + nFin; ++k) {
      ++hooks;  // the statement's own
      const TStmtEntry& se = k < nBody ? body->entries[k] : fin->entries[k - nBody];
      elementsMayFail = mayStop && k < nBody;
      if (const int g = resolveEntry(se, lcl, r.thenPart[k]); g <= 0) {
        hooks = hooksOnEntry;
        return g;
      }
      if (r.thenPart[k].mayFail) lastChecked = k + 1;
    }
    elementsMayFail = false;
    // The protected statements before the last that may fail are undone where it fails.
    for (size_t k = 0; k + 1 < lastChecked; ++k)
      if (!Undoable(r.thenPart[k]) || lastChecked > nBody) {
        hooks = hooksOnEntry;
        return -1;
      }
    // Run as an if statement's branch taken (RunStoppingBranch), its hook calls the list's.
    r.thenChecked = static_cast<uint16_t>(lastChecked);
    r.elseChecked = 0;
    r.thenStops = r.elseStops = false;
    r.thenContinues = r.elseContinues = false;
    r.thenBreaks = r.elseBreaks = false;
    r.hooksThen = r.hooksElse = 0;
    r.hookCount = &hookCount;
    r.mayFail = lastChecked > 0;
    undoSize = std::max(undoSize, lastChecked);
    r.form = 13;
    return 1;
  };
  // A string given a concatenation (form 14): put together aside, then moved into the target,
  // which is none of its parts (it would grow at every pass).
  // A string grown by UpperCase or LowerCase of another STRING variable (`s := s +
  // UpperCase(t)`): as form 4 grows it by the variable's text, the letters of what was appended
  // then folded where they lie, as the library folds its copy (which keeps the text's length).
  // The call resolved first as form 3's is, so that its levels count as they would.
  const auto resolveFoldedAppend = [&](const TNumProgram& p, TIfList* lcl, TIfVariant* target,
                                       TResolvedAssignment& r) -> int {
    const TCallPlan& call = p.calls[0];
    if (call.args.size() != 1 || call.args[0].kind != 1 || call.args[0].byRef || !p.sites.empty() || p.realCalls ||
        !p.parts.empty())
      return -1;
    TIfVariant* added = GetVarLink(SlotValue(call.args[0].local ? lcl : Variables, call.args[0].slot));
    if (!added || added == target || !added->VType || added->VType->Kind != CSV_String) return -1;
    if (const int got = resolve(p, lcl, target, r); got <= 0) return got;
    if (!r.scriptPtrs.empty() || r.mayFail) return -1;
    r.ForgetCalls();
    r.form = 4;
    r.text = &target->Str;
    r.added = &added->Str;
    r.fold = static_cast<int8_t>(DirectCaseFold(call.fn));
    return 1;
  };
  const auto resolveConcat = [&](const TNumProgram& p, TIfList* lcl, TResolvedAssignment& r) -> int {
    TIfVariant* target = StringTarget(p.targetLocal ? lcl : Variables, p.targetSlot);
    if (!target) return -1;
    // Script functions' texts among the parts only of functions of texts the passes call
    // natively (nothing else is resolved for them).
    bool sitesTaken = true;
    partTextCall = true;
    for (const void* site : p.sites) {
      TTextCallForm textForm;
      char result = 0;
      if (!textFunction(site, lcl, textForm, result) || result != 'S') {
        sitesTaken = false;
        break;
      }
    }
    const int gotParts = sitesTaken ? resolve(p, lcl, target, r) : -1;
    partTextCall = false;
    if (gotParts <= 0) return gotParts;
    if (!r.scriptPtrs.empty()) return -1;
    // Such a call among the parts: what the text becomes has no bound known before, and the
    // statement runs checked (kFormTextOfElements), measured before it writes anything.
    bool calls = false;
    size_t most = 0;
    // The target itself among the parts, once, in the loop's own list: it grows at every pass
    // (kFormTextGrows), by the rest.
    int selves = 0;
    for (const int16_t at : p.parts) {
      const TNumNode& n = r.nodes[static_cast<size_t>(at)];
      if (n.code == kLoadS && n.direct == target) {
        if (++selves > 1 || lcl != locals) return -1;
        continue;
      }
      if (n.code == kPureS) {
        if (!n.pure || !n.pure->text) return -1;
        calls = true;
        continue;
      }
      const size_t k = n.code == kConstS ? n.text->size()
                       : n.code == kCallStr ? CallLongest(p, p.calls[n.slot])
                                            : 0;  // a variable's: counted as the passes start
      if (k == kUnbounded) return -1;
      most += k;
    }
    if (calls != !p.sites.empty()) return -1;
    r.parts = p.parts;
    r.longest = most;
    r.form = selves ? kFormTextGrows : 14;
    r.text = &target->Str;
    // A division among a call's arguments may fail too: without elements, left to the tokens.
    if (r.mayFail && !p.elements && !calls) return -1;
    if (p.elements || calls) {
      // Elements or functions' texts among the parts: run checked (only where the pass can stop
      // before it).
      if (!r.mayFail) return -1;
      r.form = kFormTextOfElements;
      r.selfPart = -1;
      for (size_t k = 0; k < p.parts.size(); ++k) {
        const TNumNode& n = r.nodes[static_cast<size_t>(p.parts[k])];
        if (n.code == kLoadS && n.direct == target) r.selfPart = static_cast<int16_t>(k);
      }
    }
    return 1;
  };
  // Delete, Insert or StrSet called alone on a STRING variable of the loop's own frame or a
  // global (kFormTextEdit), its arguments numbers that can neither fail nor call the script;
  // StrSet only where the pass can stop before it (in the loop's own list, outside if, case and
  // try statements).
  const auto resolveTextEdit = [&](const TTextEditPlan& plan, TIfList* lcl, bool failHere,
                                   TResolvedAssignment& r) -> int {
    const TTextEditForm& f = plan.form;
    const bool checked = f.edit == kEditStrSet;
    if (lcl != locals || (checked && (!failHere || ifNesting != 0 || tryNesting != 0))) return -1;
    if (plan.numbers.size() != f.numbers.size() || plan.numbers.empty()) return -1;
    r.ForgetParts();
    // As the tokens bind the var parameter: a writable variable of its very type.
    TIfVariant* entry = SlotValue(f.targetLocal ? lcl : Variables, f.targetSlot);
    if (!entry || VarArgumentRefusal(entry, f.targetType, false) != 0) return -1;
    TIfVariant* target = GetVarLink(entry);
    if (!target || !target->VType || target->VType->Kind != CSV_String) return -1;
    if (!f.targetLocal) kept.globals.push_back(f.targetSlot);
    r.thenPart.resize(plan.numbers.size());
    uint16_t levels = 1;
    for (size_t k = 0; k < plan.numbers.size(); ++k) {
      TResolvedAssignment& a = r.thenPart[k];
      const TNumProgram* p = plan.numbers[k].get();
      if (!p || p->targetKind != CSV_SInt32) return -1;
      if (!a.condition) a.condition.reset(CreateCajVariant(AnonType(CSV_SInt32)));
      if (!a.condition->VType || a.condition->VType->Kind != CSV_SInt32) return -1;
      elementsMayFail = false;
      if (const int got = resolve(*p, lcl, a.condition.get(), a); got <= 0) return got;
      if (!a.scriptPtrs.empty() || a.call || a.mayFail) return -1;
      levels = std::max<uint16_t>(levels, static_cast<uint16_t>(p->nesting + 1));
    }
    if (f.sourceKind == 3 || f.sourceKind == 4) {
      if (!ResolveStrGetSource(f, lcl, Variables, r, kept.globals)) return -1;
      ++levels;  // StrGet's call a level inside StrSet's arguments
    } else if (f.edit != kEditDelete) {
      if (f.sourceKind == 0) {
        if (f.edit == kEditStrSet && f.literal.size() != 1) return -1;
        r.literal = f.literal;
      } else {
        TIfVariant* sv = GetVarLink(SlotValue(f.sourceKind == 1 ? lcl : Variables, f.sourceSlot));
        const uint16_t want = f.edit == kEditInsert ? CSV_String : CSV_Char;
        if (!sv || !sv->VType || sv->VType->Kind != want) return -1;
        if (f.edit == kEditInsert)
          r.added = &sv->Str;
        else
          r.charSelector = &sv->V.tchar;
      }
    }
    editLevels = std::max(editLevels, levels);
    r.form = kFormTextEdit;
    r.edit = static_cast<uint8_t>(f.edit);
    r.text = &target->Str;
    r.mayFail = checked;
    // The library call leaves the error record clear, as direct calls do.
    directCalls = true;
    return 1;
  };
  // SetArrayLength called alone on an array variable of the loop's own frame or a global whose
  // elements own nothing (numbers, characters, booleans), its length a number that can neither
  // fail nor call the script; only where the pass can stop before it (in the loop's own list,
  // outside if, case and try statements), which it does where the library would refuse the length.
  const auto resolveArrayLength = [&](const TArrayLengthPlan& lp, TIfList* lcl, bool failHere,
                                      TResolvedAssignment& r) -> int {
    const TArrayLengthForm& f = lp.form;
    if (lcl != locals || !failHere || ifNesting != 0 || tryNesting != 0 || !lp.length) return -1;
    r.ForgetParts();
    // As the tokens bind the var parameter: a writable variable the parameter takes.
    TIfVariant* entry = SlotValue(f.targetLocal ? lcl : Variables, f.targetSlot);
    if (!entry || VarArgumentRefusal(entry, f.targetType, false) != 0) return -1;
    TIfVariant* arr = GetVarLink(entry);
    if (!arr || !arr->VType || arr->VType->Kind != CSV_Array || !arr->Elements()) return -1;
    const TTypeRec* et = GetTypeLink(static_cast<TTypeRec*>(arr->VType->Ext));
    if (!et || et->Kind < CSV_UByte || et->Kind > CSV_Bool || et->Kind == CSV_String) return -1;
    if (!f.targetLocal) kept.globals.push_back(f.targetSlot);
    r.thenPart.resize(1);
    TResolvedAssignment& a = r.thenPart[0];
    const TNumProgram* p = lp.length.get();
    if (p->targetKind != CSV_SInt32) return -1;
    if (!a.condition) a.condition.reset(CreateCajVariant(AnonType(CSV_SInt32)));
    if (!a.condition->VType || a.condition->VType->Kind != CSV_SInt32) return -1;
    elementsMayFail = false;
    if (const int got = resolve(*p, lcl, a.condition.get(), a); got <= 0) return got;
    if (!a.scriptPtrs.empty() || a.call || a.mayFail) return -1;
    editLevels = std::max(editLevels, static_cast<uint16_t>(std::max(1, p->nesting + 1)));
    r.form = kFormArrayLength;
    r.resized = arr;
    r.resizedPlain = const_cast<TTypeRec*>(et);
    r.growsByOne = ArrayGrowsByOne(et);
    r.reopen = &plan.views;
    r.mayFail = true;
    arraysResized = true;
    // The library call leaves the error record clear, as direct calls do.
    directCalls = true;
    return 1;
  };
  // A string list's method read from the statement's tokens (kFormListCall): 1 resolved, 0 not
  // such a statement (the other forms are tried).
  const auto resolveListCall = [&](const TStmtEntry& e, TIfList* lcl, bool failHere, TResolvedAssignment& r) -> int {
    if (withList || lcl != locals || !failHere || ifNesting != 0 || tryNesting != 0) return 0;
    std::shared_ptr<TListStatement> made = ReadListStatement(e.idx, e.end, lcl);
    if (!made) return 0;
    r.ForgetParts();
    if (made->target && made->targetGlobal) kept.globals.push_back(made->targetSlot);
    // The tokens' call enters a level for the name, one for each argument and the operations in
    // them: kept as far from the limit as a library call standing alone with that many.
    editLevels = std::max<uint16_t>(editLevels, static_cast<uint16_t>(2 + made->ops.size()));
    r.listCall = std::move(made);
    r.form = kFormListCall;
    r.mayFail = true;
    // The library's call leaves the error record clear, as direct calls do.
    directCalls = true;
    return 1;
  };
  resolveEntry = [&](const TStmtEntry& e, TIfList* lcl, TResolvedAssignment& r) -> int {
    const bool atBodyLevel = std::exchange(bodyLevel, false);
    if (e.whileStatement) return -1;  // a loop inside: left to the loop statements
    // The statement's level below the loop's: RunBegin's for the list, one more for each if or
    // case statement around it (its condition resolved first, at this level).
    pureLevel = 1 + ifNesting;
    r.thenExits = r.elseExits = false;
    r.recordCopy.thenWhole = r.recordCopy.elseWhole = false;
    if (e.tryStatement) {
      // Its statements run whole inside the try: none of them may stop the pass inside it (an
      // element out of range is the try's to catch); in the loop's own list the pass may stop
      // before the whole statement.
      const bool tryMayStop = elementsMayFail && resumeAt && lcl == locals && ifNesting == 0;
      elementsMayFail = false;
      r.mayFail = false;
      return resolveTry(e, lcl, r, tryMayStop);
    }
    const bool inBody = lcl != locals;
    const bool failHere = std::exchange(elementsMayFail, false);
    r.mayFail = false;
    if (e.caseStatement) {
      // No hook of its own; each branch's before its labels, the statements' as they run or
      // are skipped. An if statement in a branch may not leave its pass to the tokens.
      --hooks;
      TScopeCount nest(ifNesting);
      if (e.caseStrings) {
        // An element as the selector only where the pass can stop before the whole statement.
        const bool selectorMayStop = failHere && resumeAt && !inBody && ifNesting == 1;
        if (const int got = resolveTextSelector(e, lcl, r, selectorMayStop); got <= 0) return got;
      } else {
        if (!e.passNumeric) {
          TNumericAssignment na;
          const int got = CompiledCondition(e.condIdx, lcl, na, CSTII_of);
          if (got <= 0) return got;
          e.passNumeric = BuildNumeric(na, lcl, Variables, CSV_SInt32);
          if (!e.passNumeric) return -1;
        }
        if (!r.condition) r.condition.reset(CreateCajVariant(AnonType(CSV_SInt32)));
        if (const int got = resolve(*e.passNumeric, lcl, r.condition.get(), r); got <= 0) return got;
      }
      // A selector calling the script's functions calls them once; no branch leaves the pass.
      const size_t n = e.caseBranches.size();
      const bool withElse = e.caseElse.at >= 0;
      r.caseValues.resize(n);
      r.caseTexts.resize(n);
      r.caseParts.resize(n + 1);
      std::vector<uint32_t> nested(n + 1, 0);
      for (size_t k = 0; k <= n; ++k) {
        const TStmtEntry::CaseBranch& cb = k < n ? e.caseBranches[k] : e.caseElse;
        if (k < n) r.caseValues[k] = cb.values;
        if (k < n) r.caseTexts[k] = cb.texts;
        if (k == n && !withElse) {
          r.caseParts[k].clear();
          continue;
        }
        if (const int got = resolveBranch(cb.at, cb.end, lcl, r.caseParts[k], nested[k]); got <= 0) return got;
      }
      // Choice k: every branch's own call, the taken statement's calls, the others' skipping.
      uint32_t skipAll = static_cast<uint32_t>(n);
      for (const TStmtEntry::CaseBranch& cb : e.caseBranches) skipAll += static_cast<uint32_t>(cb.skip);
      r.caseHooks.assign(n + 1, 0);
      uint32_t most = 0;
      for (size_t k = 0; k <= n; ++k) {
        uint32_t h = skipAll;
        if (k < n) {
          h += nested[k] - static_cast<uint32_t>(e.caseBranches[k].skip);
          if (withElse) h += static_cast<uint32_t>(e.caseElse.skip);
        } else if (withElse) {
          h += nested[n];
        }
        r.caseHooks[k] = h;
        most = std::max(most, h);
      }
      hooksAtMost += most;
      r.hookCount = &hookCount;
      r.form = e.caseStrings ? 11 : 10;
      if (e.caseStrings &&
          (r.charSelector || (!r.added && !r.calls.empty() && r.calls[0].res->VType->Kind == CSV_Char))) {
        if (!charChoices(e, r)) return -1;
        r.form = kFormCharCase;
      }
      all.push_back(&r);
      return 1;
    }
    if (!e.ifStatement && !e.caseStatement) {
      // A string list's method standing alone, or numbers with its values: only where the pass
      // can stop before it (the loop's own list, outside if, case and try statements).
      if (const int got = resolveListCall(e, lcl, failHere, r); got != 0) return got;
    }
    if (!e.ifStatement && (!e.assignment || (e.member && !e.numeric))) {
      // An object statement, or an assignment with an object's function among its operands:
      // in the loop's own list only (not a branch's, not a called body's), at the list's level.
      const std::less<const TResolvedAssignment*> before;
      if (inBody || !var || before(&r, run.data()) || !before(&r, run.data() + run.size())) return -1;
      r.ForgetCalls();
      r.text = nullptr;
      r.form = 8;
      r.entry = &e;
      objects = true;
      return 1;
    }
    if (e.ifStatement) {
      // Only an if statement of the loop's own list may leave a branch to the tokens: the pass
      // stops before it, so nothing of the statement has run.
      const bool mayStop = resumeAt && !inBody && ifNesting == 0;
      TScopeCount nest(ifNesting);
      if (e.skipThen < 0 || e.skipElse < 0) return -1;
      // A branch ending at a continue ends the pass's iteration (not in a repeat loop, where the
      // tokens fail at it). Only where no else part follows it: after a then part that ends so,
      // IfStatement neither calls the hook nor skips the else part.
      const bool mayContinue = mayStop && !repeatLoop;
      // A branch ending at a break ends a while loop after the pass (a for loop's statement and
      // a repeat loop's would have to be told otherwise: left to the tokens). After a then part
      // that ends so, IfStatement neither calls the hook nor skips the else part: counted so.
      const bool mayBreak = mayStop && !repeatLoop && !var;
      // The condition's program, made again while the condition is not yet compiled.
      if (!e.passNumeric) {
        TNumericAssignment na;
        const int got = CompiledCondition(e.condIdx, lcl, na, CSTII_then, true);
        if (got <= 0) return got;
        e.passNumeric = BuildNumeric(na, lcl, Variables, CSV_Bool);
        if (!e.passNumeric) return -1;
      }
      if (!r.condition) r.condition.reset(CreateCajVariant(AnonType(CSV_Bool)));
      // Elements in the condition and in the branches' statements: where they fail, nothing of
      // the if statement has run, or what it wrote is restored.
      // An if statement inside a branch whose statements may fail (`else if` chains reading
      // elements): its condition and branches may fail too, and the pass then stops before the
      // outermost if statement, as it stops for any failing statement of that branch.
      const bool nestedFails = failHere && !mayStop && ifNesting > 1;
      const bool ifElements = failHere && (mayStop || nestedFails);
      elementsMayFail = ifElements;
      if (const int got = resolve(*e.passNumeric, lcl, r.condition.get(), r); got <= 0) return got;
      // A condition calling the script's functions runs them once: no branch may leave the
      // pass to the tokens (they would work the condition out again).
      const bool conditionCalls = !r.scriptPtrs.empty();
      uint32_t nestedThen = 0, nestedElse = 0;
      r.thenStops = r.elseStops = false;
      // A branch the passes cannot take: left to the tokens, with what resolving it added undone.
      // In a called body's own list, a branch may end the call by exit.
      const bool mayExit = inBody && atBodyLevel;
      // Whether a branch was left to the tokens only for now (a statement of it not yet
      // compiled, as one the tokens have not reached is not), none of them for good.
      bool branchesLater = false, branchesNever = false;
      const auto branch = [&](int32_t at, int32_t endAt, std::vector<TResolvedAssignment>& part, uint32_t& nested,
                              bool& stops, bool* continues, bool* exits, bool* breaks) -> int {
        const size_t allBefore = all.size();
        const uint32_t atMostBefore = hooksAtMost;
        const bool elementsBefore = elements;
        const uint16_t nestingBefore = elementNesting;
        const int got = resolveBranch(at, endAt, lcl, part, nested, continues, exits, breaks);
        if (got > 0 || !mayStop) return got;
        (got == 0 ? branchesLater : branchesNever) = true;
        all.resize(allBefore);
        hooksAtMost = atMostBefore;
        elements = elementsBefore;
        elementNesting = nestingBefore;
        part.clear();
        nested = 0;
        stops = true;
        if (breaks) *breaks = false;
        return 1;
      };
      const bool withElse = e.elseIdx >= 0;
      r.thenContinues = r.elseContinues = false;
      r.thenBreaks = r.elseBreaks = false;
      branchElements = ifElements;
      if (const int got = branch(e.thenIdx, withElse ? e.elseIdx - 1 : e.end, r.thenPart, nestedThen, r.thenStops,
                                 mayContinue && !withElse ? &r.thenContinues : nullptr,
                                 mayExit ? &r.thenExits : nullptr, mayBreak ? &r.thenBreaks : nullptr);
          got <= 0)
        return got;
      r.elsePart.clear();
      branchElements = ifElements;
      if (withElse)
        if (const int got = branch(e.elseIdx, e.end, r.elsePart, nestedElse, r.elseStops,
                                   mayContinue ? &r.elseContinues : nullptr, mayExit ? &r.elseExits : nullptr,
                                   mayBreak ? &r.elseBreaks : nullptr);
            got <= 0)
          return got;
      branchElements = false;
      const auto lastChecked = [](const std::vector<TResolvedAssignment>& part) {
        uint16_t last = 0;
        for (size_t k = 0; k < part.size(); ++k)
          if (part[k].mayFail) last = static_cast<uint16_t>(k + 1);
        return last;
      };
      r.thenChecked = lastChecked(r.thenPart);
      r.elseChecked = lastChecked(r.elsePart);
      // A branch of record copies alone whose indexes none of them changes: found and checked
      // all before any is made (RunStoppingBranch), none then to be undone.
      const auto copiesAlone = [](const std::vector<TResolvedAssignment>& part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](const TResolvedAssignment& a) {
          return a.form == kFormRecordCopy && a.recordCopy.fixedIndexes;
        });
      };
      r.recordCopy.thenWhole = copiesAlone(r.thenPart) && !r.thenContinues && !r.thenBreaks && !r.thenExits;
      r.recordCopy.elseWhole = copiesAlone(r.elsePart) && !r.elseContinues && !r.elseBreaks && !r.elseExits;
      if (r.thenChecked || r.elseChecked) r.mayFail = true;
      undoSize = std::max<size_t>(undoSize, std::max(r.thenChecked, r.elseChecked));
      // As IfStatement calls the hook: the taken branch's statements, the else part's own call,
      // and what skipping the other branch calls.
      const auto skipThen = static_cast<uint32_t>(e.skipThen), skipElse = static_cast<uint32_t>(e.skipElse);
      // A then part that exits leaves the if statement before the else part.
      r.hooksThen = nestedThen + (withElse && !r.thenExits && !r.thenBreaks ? 1 + skipElse : 0);
      r.hooksElse = skipThen + (withElse ? 1 + nestedElse : 0);
      r.hookCount = &hookCount;
      hooksAtMost += std::max(r.hooksThen, r.hooksElse);
      r.form = r.thenStops || r.elseStops || r.thenContinues || r.elseContinues || r.thenBreaks || r.elseBreaks ? 9 : 7;
      // A condition calling the script's functions with a branch the passes cannot take yet:
      // tried again later, when the tokens have run that branch.
      if (conditionCalls && (r.thenStops || r.elseStops || r.mayFail)) return branchesLater && !branchesNever && !r.mayFail ? 0 : -1;
      // A nested if statement that may fail runs checked as the last checked statement of its
      // branch, with no room of its own to undo what its branches wrote: at most one statement
      // of each of its branches may fail (the first, so nothing before it needs undoing), or
      // the branch is record copies found and checked all before any is made.
      if (nestedFails && ((r.thenChecked > 1 && !r.recordCopy.thenWhole) ||
                          (r.elseChecked > 1 && !r.recordCopy.elseWhole)))
        return -1;
      all.push_back(&r);
      return 1;
    }
    if (!e.assignment) return -1;  // read from the tokens
    const int got = [&]() -> int {
      if (!e.numeric && !e.passTried) {
        // Statements the list runs one by one that passes can still take: strings grown by a
        // literal or given a direct call's value, numbers with direct calls among them.
        e.passTried = true;
        TStringAssignment sa;
        TNumericAssignment na;
        if (CompiledAssignmentPassNumeric(e.assignment, na) && (e.passNumeric = BuildCharAssignment(na, lcl, Variables))) {
          // A CHAR variable given a character: its byte stored as a number is.
        } else if (CompiledAssignmentString(e.assignment, sa) &&
            ((sa.append && sa.appendKind != 1) || sa.givenLiteral ||
             (e.passNumeric = BuildStringCall(sa.call, lcl, Variables, true)))) {
          // Another variable's text and what follows it: a concatenation where that variable
          // is not the target.
          // And the string grown by a script function's text: where the passes cannot resolve
          // the function's body, a concatenation with a function of texts among its parts.
          if (sa.append &&
              (sa.sourceLocal != sa.targetLocal || sa.sourceSlot != sa.targetSlot || sa.appendKind == 3) &&
              CompiledAssignmentPassNumeric(e.assignment, na))
            e.passConcat = BuildConcat(na, lcl, Variables);
          e.passString = std::make_shared<TStringAssignment>(std::move(sa));
        } else if (CompiledAssignmentPassNumeric(e.assignment, na)) {
          e.passNumeric = BuildNumeric(na, lcl, Variables);
          if (!e.passNumeric) e.passNumeric = BuildConcat(na, lcl, Variables);
          // A record variable given a whole record.
          if (!e.passNumeric) e.passNumeric = BuildRecordCopy(na, lcl, Variables);
          // A STRING variable given another's text.
          if (!e.passNumeric) e.passNumeric = BuildTextCopy(na, lcl, Variables);
        } else if (TNumericAssignment ea; CompiledAssignmentNumeric(e.assignment, ea)) {
          // An element of an array of strings given a literal or grown by one.
          std::string literal;
          if ((e.passNumeric = BuildTextElement(ea, lcl, Variables, literal))) {
            e.passString = std::make_shared<TStringAssignment>();
            e.passString->literal = std::move(literal);
          } else {
            // An element of an array of records given a whole record.
            e.passNumeric = BuildRecordCopy(ea, lcl, Variables);
          }
        } else if (TTextEditForm tf; CompiledTextEdit(e.assignment, tf)) {
          // Delete, Insert or StrSet called alone: its LONGINT arguments' programs.
          auto plan = std::make_shared<TTextEditPlan>();
          bool built = true;
          for (const TNumericAssignment& n : tf.numbers) {
            plan->numbers.push_back(BuildNumeric(n, lcl, Variables, CSV_SInt32));
            built = built && plan->numbers.back();
          }
          plan->form = std::move(tf);
          if (built) e.passEdit = std::move(plan);
        } else if (TArrayLengthForm lf; CompiledArrayLength(e.assignment, lf)) {
          // SetArrayLength called alone: its length's program.
          auto plan = std::make_shared<TArrayLengthPlan>();
          plan->length = BuildNumeric(lf.length, lcl, Variables, CSV_SInt32);
          plan->form = std::move(lf);
          if (plan->length) e.passArrayLength = std::move(plan);
        }
      }
      if (e.numeric) {
        elementsMayFail = failHere;
        if (const int got = resolve(*e.numeric, lcl, nullptr, r); got <= 0) return got;
        return 1;
      }
      if (e.passEdit) return resolveTextEdit(*e.passEdit, lcl, failHere, r);
      if (e.passArrayLength) return resolveArrayLength(*e.passArrayLength, lcl, failHere, r);
      if (e.passNumeric && !e.passString && e.passNumeric->targetKind == CSV_Record)
        return resolveRecordCopy(*e.passNumeric, lcl, r, failHere);
      if (e.passString && e.passNumeric && e.passNumeric->targetKind == CSV_String &&
          e.passNumeric->targetIndex >= 0) {
        // An element of an array of strings: only where its index out of range can stop the
        // pass before it (the loop's own list, an if statement's branch there).
        elementsMayFail = failHere;
        if (!failHere) return -1;
        if (const int got = resolve(*e.passNumeric, lcl, nullptr, r); got <= 0) return got;
        if (!r.mayFail || r.targetIndex < 0 || !r.calls.empty() || !r.scriptPtrs.empty()) return -1;
        r.form = kFormTextElement;
        r.literal = e.passString->literal;
        r.checked = &RunTextElement;
        // The index's value read without the nodes where it has such a shape.
        const int16_t root = r.root;
        r.root = r.targetIndex;
        FindQuick(r);
        r.root = root;
        if (r.quick != 1) r.quick = 0;
        return 1;
      }
      if (e.passString) {
        const TStringAssignment& sa = *e.passString;
        if (sa.targetField >= 0) {
          // A record variable's STRING field, given a literal or grown by one where it lies (only
          // in the loop's own frame, where the kept resolution checks it again).
          if (lcl != locals || (sa.append && sa.appendKind != 0)) return -1;
          TIfVariant* v = SlotValue(sa.targetLocal ? lcl : Variables, sa.targetSlot);
          TIfVariant* rec = v && !(v->Flags & 1) ? GetVarLink(v) : nullptr;
          TIfVariant* field = rec && !(rec->Flags & 1) ? RecordField(rec, sa.targetRecord, sa.targetField) : nullptr;
          if (!field || (field->Flags & 1) || !field->VType || field->VType->Kind != CSV_String) return -1;
          kept.fields.push_back({sa.targetLocal, sa.targetSlot, sa.targetField, sa.targetRecord, field});
          r.ForgetCalls();
          r.text = &field->Str;
          r.literal = sa.literal;
          r.addedChar = nullptr;
          r.form = sa.append ? 1 : 12;
          return 1;
        }
        TIfVariant* target = StringTarget(sa.targetLocal ? lcl : Variables, sa.targetSlot);
        if (!target) {
          // A character given a direct call's character (Chr): stored as Assign stores it.
          if (sa.append || sa.givenLiteral || !e.passNumeric) return -1;
          TIfVariant* v = SlotValue(sa.targetLocal ? lcl : Variables, sa.targetSlot);
          TIfVariant* c = v && !(v->Flags & 1) ? GetVarLink(v) : nullptr;
          if (!c || (c->Flags & 1) || !c->VType || c->VType->Kind != CSV_Char) return -1;
          if (const int got = resolve(*e.passNumeric, lcl, c, r); got <= 0) return got;
          if (!r.scriptPtrs.empty() || r.calls.size() != 1 || !r.calls[0].res || !r.calls[0].res->VType ||
              r.calls[0].res->VType->Kind != CSV_Char)
            return -1;
          r.form = kFormCharCall;
          r.target = c;
          return 1;
        }
        if (sa.givenLiteral) {
          r.ForgetCalls();
          r.text = &target->Str;
          r.literal = sa.literal;
          r.form = 12;
          return 1;
        }
        if (sa.append) {
          // Grown in place only where the variable read is the target itself.
          if (GetVarLink(SlotValue(sa.sourceLocal ? lcl : Variables, sa.sourceSlot)) != target) {
            elementsMayFail = failHere;  // elements among its parts stop the pass before it
            return e.passConcat ? resolveConcat(*e.passConcat, lcl, r) : -1;
          }
          if (sa.appendKind == 1 && e.passNumeric && e.passNumeric->calls.size() == 1 &&
              DirectCaseFold(e.passNumeric->calls[0].fn) != 0)
            return resolveFoldedAppend(*e.passNumeric, lcl, target, r);
          if (sa.appendKind == 1) {
            // Grown by a call of a bounded result: the passes stop short of the string limit.
            if (!e.passNumeric || PlannedLongest(*e.passNumeric) == kUnbounded) return -1;
            if (const int got = resolve(*e.passNumeric, lcl, target, r); got <= 0) return got;
            if (!r.scriptPtrs.empty()) return -1;  // a script function's text among its arguments
            r.longest = PlannedLongest(*e.passNumeric);
            r.form = 3;
            r.text = &target->Str;
            return 1;
          }
          if (sa.appendKind == 3) {
            // Grown by a script function's text, made in the frame its call site keeps; the
            // called body may not write the text it is appended to (checked below).
            if (inBody) return -1;
            r.ForgetCalls(true);
            r.form = 0;
            r.text = nullptr;
            if (!r.call) r.call = std::make_unique<TResolvedScriptCall>();
            TResolvedScriptCall& call = *r.call;
            call.target = nullptr;
            call.form.statement = false;
            if (const int got = DescribeScriptCall(sa.site, call.form); got <= 0) {
              // A function of texts the passes call natively: the text measured as it grows.
              if (got < 0 && e.passConcat) {
                elementsMayFail = failHere;
                r.call.reset();
                return resolveConcat(*e.passConcat, lcl, r);
              }
              return got;
            }
            if (!call.form.result || call.form.result->VType->Kind != CSV_String) return -1;
            if (const int got = resolveScript(call, sa.site, lcl); got <= 0) return got;
            r.form = 5;
            r.text = &target->Str;
            return 1;
          }
          r.ForgetCalls();
          r.text = &target->Str;
          if (sa.appendKind == 2) {
            // Another string variable, which no statement of the passes writes (checked below).
            TIfVariant* added = GetVarLink(SlotValue(sa.addedLocal ? lcl : Variables, sa.addedSlot));
            if (added && added->VType && added->VType->Kind == CSV_Char) {
              // A CHAR variable: one byte at every pass, as a literal of one grows it, the
              // character read as the statement runs.
              r.form = 1;
              r.literal.assign(1, ' ');
              r.addedChar = added;
              return 1;
            }
            if (!added || added == target || !added->VType || added->VType->Kind != CSV_String) return -1;
            r.form = 4;
            r.added = &added->Str;
            r.fold = 0;
            return 1;
          }
          r.form = 1;
          r.literal = sa.literal;
          r.addedChar = nullptr;
          return 1;
        }
        if (!e.passNumeric) return -1;
        if (const int got = resolve(*e.passNumeric, lcl, target, r); got <= 0) return got;
        if (!r.scriptPtrs.empty()) return -1;  // a script function's text among its arguments
        r.longest = PlannedLongest(*e.passNumeric);
        r.form = 2;
        r.text = &target->Str;
        return 1;
      }
      if (e.passNumeric && !e.passNumeric->parts.empty()) {
        elementsMayFail = failHere;  // elements among its parts stop the pass before it
        return resolveConcat(*e.passNumeric, lcl, r);
      }
      if (e.passNumeric) {
        // Elements read among direct calls (of an array of strings given to Length, Copy, Pos).
        elementsMayFail = failHere;
        if (const int got = resolve(*e.passNumeric, lcl, nullptr, r); got <= 0) return got;
        return 1;
      }
      // `v := F(arguments)` or a routine's call standing alone: the call as RunCompiledCall makes
      // it in the frame its call site keeps; from a called body too, its arguments read in that
      // body's frame (resolveScript bounds the chain).
      r.form = 0;
      r.text = nullptr;
      r.ForgetCalls(true);
      if (!r.call) r.call = std::make_unique<TResolvedScriptCall>();
      TResolvedScriptCall& call = *r.call;
      TCallAssignment& form = call.form;
      // Var arguments that are elements only where the statement's failure stops the pass
      // before it.
      form.elementsTaken = failHere;
      const int described = CompiledCallAssignment(e.assignment, form);
      form.elementsTaken = false;
      if (described < 0 && failHere && !inBody && tryNesting == 0) {
        // A function of texts that description does not take: made by RunTextInPass (in the
        // loop's own list, or in a branch of its if statement, whose pass then stops before
        // the if statement).
        bool targetLocal = false;
        uint32_t targetSlot = 0;
        if (const void* site = TextCallAssignment(e.assignment, targetLocal, targetSlot))
          return resolveTextCall(site, targetLocal, targetSlot, lcl, r);
      }
      if (described <= 0) return described;
      if (failHere && !inBody && tryNesting == 0 && !form.statement && BodyHoldsLoop(Parser.Tokens(), form.bodyIdx)) {
        // A function whose body loops, which the passes do not resolve into their own
        // statements: made by RunTextInPass where that takes it, else as below.
        bool targetLocal = false;
        uint32_t targetSlot = 0;
        // The call described above held aside meanwhile: making the other form forgets `r`'s.
        std::unique_ptr<TResolvedScriptCall> held = std::move(r.call);
        if (const void* site = TextCallAssignment(e.assignment, targetLocal, targetSlot)) {
          loopingTextCall = true;
          const int taken = resolveTextCall(site, targetLocal, targetSlot, lcl, r);
          loopingTextCall = false;
          if (taken > 0) return 1;
        }
        r.ForgetValue();
        r.form = 0;
        r.call = std::move(held);
      }
      bool withElements = false;
      for (const uint8_t ref : form.argRef) withElements = withElements || ref >= 3;
      if (withElements && (!form.statement || !failHere)) return -1;
      call.target = nullptr;
      if (!form.statement) {
        TIfVariant* v = SlotValue(form.targetLocal ? lcl : Variables, form.targetSlot);
        if (!v || (v->Flags & 1)) return -1;
        if (!form.targetLocal) kept.globals.push_back(form.targetSlot);
        call.target = GetVarLink(v);
        if (!call.target || (call.target->Flags & 1) || !call.target->VType || !form.result ||
            call.target->VType->Kind != form.result->VType->Kind)
          return -1;
      }
      elementArgsHere = withElements;
      const int gotCall = resolveScript(call, e.assignment, lcl);
      elementArgsHere = false;
      if (gotCall <= 0) return gotCall;
      if (withElements) {
        // Run checked (RunElementCall): the pass stops before it where an element cannot be bound.
        r.mayFail = true;
        elements = true;
        elementCalls = true;
      }
      if (call.kind == CSV_String) {
        r.form = 6;
        r.text = &call.target->Str;
      }
      return 1;
    }();
    if (got > 0) all.push_back(&r);
    return got;
  };
  hooksBefore.assign(b->entries.size(), 0);
  for (size_t ei = 0; ei < b->entries.size(); ++ei) {
    hooksBefore[ei] = hooks;
    ++hooks;
    // A statement of the loop's own list that fails on an element stops the pass before it.
    elementsMayFail = resumeAt != nullptr;
    if (const int got = resolveEntry(b->entries[ei], locals, run[ei]); got <= 0) return got;
    stops = stops || run[ei].form == 9 || run[ei].mayFail;
  }
  if (elements) {
    // Nothing the passes run may resize an array (a routine of the script, a method); and, as
    // the list's numeric path keeps them, elements and brackets well within the nesting limit
    // (here inside an if statement's branch).
    // Calls whose var parameters are bound to elements run resolved bodies only, which write
    // no element and resize nothing (the elements are found afresh at each such call).
    if (objects || (scriptCalls && !elementCalls) || (elementCalls && pureCalls)) return -1;
  }
  for (size_t ei = 0; ei < b->entries.size(); ++ei)
    run[ei].rest = ei + 1 < b->entries.size() ? hooks - hooksBefore[ei + 1] : 0;
  // Every statement's handlers, the branches' and the called bodies' too, as they now resolve.
  const auto prepareAll = [&](TResolvedAssignment& r) {
    WalkNested(r, [&](TResolvedAssignment& a) {
      if (a.form == kFormTextCall) {
        ClearPrepared(a);
        a.checked = &RunTextCall;
      } else if (a.mayFail && a.form == 0 && a.call && !a.call->elementArgs.empty()) {
        a.exec = nullptr;
        a.checked = &RunElementCall;
      } else if (a.mayFail && a.form == 7 && &a != &r) {
        PrepareFast(a);
        a.checked = &RunCheckedIf;
      } else if (a.mayFail && a.form == 0)
        PrepareChecked(a);
      else if (a.form == kFormTextOfElements)
        PrepareTextOfElements(a);
      else if (a.form == kFormTextElement)
        PrepareTextElement(a);
      else if (a.form == kFormTextEdit) {
        ClearPrepared(a);
        a.exec = &RunTextEdit;
        a.checked = &RunTextEditChecked;
      } else if (a.form == kFormArrayLength) {
        ClearPrepared(a);
        a.exec = &RunArrayLength;
        a.checked = &RunArrayLengthChecked;
      } else if (a.form == kFormListCall) {
        ClearPrepared(a);
        a.exec = &RunListStatementUnchecked;
        a.checked = &RunListStatement;
      } else if (a.form == kFormRecordCopy)
        PrepareRecordCopy(a);
      else
        PrepareFast(a);
      for (TElemView& v : a.views) plan.views.push_back(&v);
      return true;
    });
  };
  for (TResolvedAssignment& r : run) prepareAll(r);
  // A while loop's condition, worked out after each pass as WhileStatement works it out.
  if (!var) {
    if (plan.condIdx != condIdx || !plan.condProgram) {
      TNumericAssignment na;
      const int got = CompiledCondition(condIdx, locals, na, repeatLoop ? CSTI_SemiColon : CSTII_do, true);
      if (got <= 0) return got;
      plan.condProgram = BuildNumeric(na, locals, Variables, CSV_Bool);
      if (!plan.condProgram) return -1;
      plan.condIdx = condIdx;
    }
    if (!plan.cond.condition) plan.cond.condition.reset(CreateCajVariant(AnonType(CSV_Bool)));
    // Its script functions' calls are made in the frames their call sites keep, as in the
    // statements' values: their hook calls counted with each pass's (after the statements',
    // which a continue leaves out, not the condition's), their frames fresh after the passes.
    // Elements in it (or a division by a variable) may fail after a pass: the passes then end
    // there and leave the condition to the loop statement, which works it out from the tokens
    // (raising its error where they raise it).
    elementsMayFail = resumeAt != nullptr;
    resolvingCondition = true;
    const int gotCondition = resolve(*plan.condProgram, locals, plan.cond.condition.get(), plan.cond);
    resolvingCondition = false;
    if (gotCondition <= 0) return gotCondition;
    // A called body could resize what the passes' elements read.
    if (elements && (objects || (scriptCalls && !elementCalls) || (elementCalls && pureCalls))) return -1;
    prepareAll(plan.cond);
  }
  // Record copies move texts between STRING fields: the bounds the string limit's checks work
  // out read what texts hold as the passes start, so beside statements that write or put texts
  // together the passes are left to the tokens.
  if (std::any_of(all.begin(), all.end(),
                  [](const TResolvedAssignment* r) { return r->form == kFormRecordCopy && r->recordCopy.texts; })) {
    for (const TResolvedAssignment* r : all)
      if (r->text || r->form == kFormTextElement || r->form == kFormTextOfElements || r->form == kFormTextGrows ||
          r->form == kFormTextCall)
        return -1;
    if (pureCalls || PutsTextsTogether(run)) return -1;
    if (!var && std::any_of(plan.cond.nodes.begin(), plan.cond.nodes.end(),
                            [](const TNumNode& n) { return n.code == kCatS; }))
      return -1;
  }
  // An array resized by the passes: only the views of the batch are opened again after it, so
  // nothing may run that keeps or binds places in arrays otherwise (a called body, its var
  // parameters bound to elements, a method, a pure function's call).
  if (arraysResized && (objects || scriptCalls || elementCalls || pureCalls || wrappedCalls)) return -1;
  return 1;
  }();
  if (resolved <= 0) return resolved;
  if (elements && Depth + 9 + 2 * static_cast<int32_t>(elementNesting) >= MaxDepth) return 0;
  // A library call standing alone: its name's level, each argument's, and the operations
  // inside them, kept well away from the limit.
  if (editLevels && Depth + 6 + 2 * static_cast<int32_t>(editLevels) >= MaxDepth) return 0;
  // The levels a try statement's parts enter (RunBegin's, one for each statement around them):
  // its statements kept as far from the nesting limit as the list's own.
  if (tryDeepest > 0 && Depth + 1 + tryDeepest >= MaxDepth - 3) return 0;
  // A call nests a few levels deeper than an assignment (the designator, the expression, the
  // operand, the body's block): kept well away from the limit.
  // A call among a direct call's arguments counts as one more level of the chain.
  const size_t levels = callLevels + (wrappedCalls ? 1 : 0);
  if (scriptCalls && Depth + (16 + 2 * static_cast<int32_t>(programNesting)) *
                                 static_cast<int32_t>(std::max<size_t>(levels, 1)) >=
                         MaxDepth)
    return 0;
  if (levels > 1 && stackLimit_) {
    // Each call of a chain nests the general path's frames deeper on the native stack.
    char here;
    if (&here < stackLimit_ + 131072 + 16384 + 65536 * levels) return 0;
  }
  if (objects) {
    // Statements that may call anything run beside plain number assignments only: no text the
    // passes grow (a method could grow it past the limit the passes keep), no call that clears
    // the error record, no kept frame a method could reach, no if statement that may stop a pass.
    if (directCalls || scriptCalls || stops) return -1;
    for (const TResolvedAssignment* r : all)
      if (r->text) return -1;
    if (PutsTextsTogether(run)) return -1;  // a method could grow a part past the bound
    // Under a hook only fused passes run, and only a list of object statements and plain
    // assignments of numbers fuses.
    if (OnRunLine)
      for (const TResolvedAssignment& r : run)
        if (r.form != 8 && !PlainNumbers(r)) return -1;
    // The passes as the loop would run them: the list's level entered once for all (RunBegin's),
    // every statement at it; the blocks kept while a method may compile others, and the plan
    // while a method may reach this loop again.
    TScopeCount runningList(st->running);
    struct Busy {
      bool& b;
      explicit Busy(bool& f) : b(f) { b = true; }
      ~Busy() { b = false; }
    } busy(plan.busy);
    // Refused as things stand: not made again at every entry of the loop.
    TPassPlan::TFusedRefusal& refusal = plan.fusedRefusal;
    const bool refusedBefore = refusal.set && refusal.confirmed && refusal.reads == straightReads_ &&
                               refusal.made == objectsMade_ && refusal.changes == st->changes &&
                               refusal.stamp == stampNow && ++refusal.entries % TPassPlan::kFusedRetry != 0;
    if (refusedBefore && OnRunLine) return -1;
    TNestGuard nest(*this, true);
    if (!nest.Enter()) return -2;
    const int kind = b->kind;
    int64_t done = 0;
    bool stop = false;
    // A body of object statements only: its passes fused where they can be (CompiledBodies.cpp),
    // tried again after a pass below (which may read what they need), a few times. Out of
    // line, so that the loop below carries nothing of it.
    int fusedTries = refusedBefore ? 4 : 0;
    for (; done < left && !stop; ++done) {
      if (fusedTries < 4) {
        ++fusedTries;
        const int64_t f = [&]() __attribute__((noinline)) -> int64_t {
          TPassEntry fused[8];
          size_t nFused = 0;
          bool refused = true;
          const auto keep = [&](int64_t ran) {
            if (!refused) {
              refusal.set = false;
              return ran;
            }
            const TTablesStamp now = StampOf(Types, Variables, Procedures, locals);
            const bool again = refusal.set && refusal.reads == straightReads_ && refusal.made == objectsMade_ &&
                               refusal.changes == st->changes && refusal.stamp == now;
            refusal.set = true;
            refusal.confirmed = again;
            refusal.reads = straightReads_;
            refusal.made = objectsMade_;
            refusal.changes = st->changes;
            refusal.stamp = now;
            refusal.entries = 0;
            return ran;
          };
          for (size_t ri = 0; ri < run.size(); ++ri) {
            TResolvedAssignment& r = run[ri];
            if (nFused == 8) return keep(0);
            if (PlainNumbers(r)) {
              const TStmtEntry& e = b->entries[ri];
              fused[nFused++] = TPassEntry{e.idx, e.end, nullptr, nullptr, &RunPlainNumbers, &r};
              continue;
            }
            if (r.form != 8 || !r.entry) return keep(0);
            fused[nFused++] = TPassEntry{r.entry->idx, r.entry->end, r.entry->assignment, r.entry->member.get()};
          }
          refused = false;
          const int64_t ran = RunFusedObjectPasses(fused, nFused, locals, var, counter, left - done, down, &refused);
          return keep(ran);
        }();
        done += f;
        counter += down ? -f : f;
        if (done >= left) break;
      }
      // A pass below makes no hook call: under a hook the loop goes on from its tokens, which
      // make them (and read what the fused passes need for the next try).
      if (OnRunLine) break;
      var->V.ts32 = static_cast<int32_t>(counter);
      innerBlock_ = false;
      for (TResolvedAssignment& r : run) {
        if (r.form != 8) {
          RunResolved(r, locals, Variables, this);
          continue;
        }
        const TStmtEntry& e = *r.entry;
        const int got = RunPassObjectEntry(e.idx, e.end, e.assignment, e.member.get(), locals);
        if (got == 0) return -2;  // the loop ends here, as the list would end it
        if (got == 3) continue;  // nothing that could move a table ran
        if (got == 1 && b->stamp == StampOf(Types, Variables, Procedures, locals)) continue;
        // The parser elsewhere, or the tables moved: the rest of this pass from the tokens, as
        // the list goes on, and no further pass.
        if (got == 1) {
          b->stampValid = false;
          ++st->changes;
        }
        if (!RunBlockLoop(nullptr, locals, kind)) return -2;
        stop = true;
        break;
      }
      counter += down ? -1 : 1;
    }
    Parser.SetCurrentIndex(body);
    return done;
  }
  TResolvedAssignment* cond = nullptr;
  // A repeat loop's condition that calls the script's routines: the token after it. Where it
  // ends the loop, the repeat statement does not work it out once more (calling them again):
  // the parser is left there, as calc leaves it.
  // Any other condition the same way where its compiled form is found: worked out once more it
  // would change nothing (a library call among its operations clears an error record the
  // passes start on clear only), and a repeat loop entered again and again saves its reading.
  // Found once for the resolution kept.
  int32_t condEnd = -1;
  bool leaveAfterCond = false;
  if (!var) {
    cond = &plan.cond;
    *condOut = !repeatLoop;
    if (repeatLoop) {
      if (!reuse || plan.condEnd < 0)
        plan.condEnd = CompiledConditionEnd(CompiledConditionAt(condIdx, locals, CSTI_SemiColon));
      condEnd = plan.condEnd > condIdx ? plan.condEnd : -1;
      if (!cond->scriptPtrs.empty() && condEnd < 0) return -1;
    }
  }
  if (!reuse) {
    // Kept for the next entry, with the calls of the script's own routines to describe again
    // then (the frames their sites keep are made fresh after the passes).
    keptOutcome([](auto& k, const auto& v) { k = v; });
    const auto keepCall = [&](TResolvedScriptCall& c) { kept.calls.push_back(&c); };
    for (TResolvedAssignment& r : run) WalkNested(r, [](TResolvedAssignment&) { return true; }, keepCall);
    if (cond) WalkNested(*cond, [](TResolvedAssignment&) { return true; }, keepCall);
    kept.var = var;
    kept.condIdx = condIdx;
    kept.repeatLoop = repeatLoop;
    kept.resumes = resumeAt != nullptr;
    kept.changes = st->changes;
    kept.stamp = StampOf(Types, Variables, Procedures, locals);
    kept.KeepFrame(locals);
    kept.noTexts = TextsPutTogetherFit(run, var ? nullptr : &plan.cond, all, true, 0) &&
                   std::none_of(all.begin(), all.end(), [](const TResolvedAssignment* r) {
                     return r->text || r->form == kFormTextElement;
                   });
    kept.otherConcats = (cond && OtherConcatenations(*cond)) ||
                        std::any_of(run.begin(), run.end(), [](const TResolvedAssignment& r) {
                          return OtherConcatenations(r);
                        });
    kept.valid = true;
  }

  // A direct call clears the error record as the call leaves it: passes with such calls start
  // on a clear one only.
  if (directCalls && (Error.ErrorPosition != -1 || !Error.ErrorParam.empty() || !Error.ErrorModule.empty()))
    return 0;

  // Strings grown at every pass stay within the string limit: the passes stop
  // short of it, and the general path reports the pass that would cross it.
  if (!(reuse && kept.noTexts)) {
    // What one run of `r` adds to its text at most; `bounded` false when nothing bounds it (a
    // function's result given a call's value that its arguments decide).
    bool bounded = true;
    // Texts given only values no longer than other texts (a word cut by Copy, a line given a
    // word): read as parts of others, each counts at its most.
    const TGivenTextBounds given(all);
    // The longest a text another grows by can be: what it holds, or a literal the passes give it
    // (no other statement of theirs writes it: checked below).
    const auto addedMostOf = [&](const std::string* added) -> size_t {
      if (const size_t k = given.Most(added); k != kUnbounded) return k;
      size_t n = added->size();
      for (const TResolvedAssignment* w : all)
        if (w->text == added && w->form == 12) n = std::max(n, w->literal.size());
      return n;
    };
    const auto addedMost = [&](const TResolvedAssignment& r) -> size_t { return addedMostOf(r.added); };
    // The longest text a concatenation (form 14) gives: its literals and calls at their longest,
    // its variables as addedMost counts them.
    const auto concatMost = [&](const TResolvedAssignment& r) -> size_t {
      size_t n = r.longest;
      for (const int16_t at : r.parts) {
        const TNumNode& p = r.nodes[static_cast<size_t>(at)];
        if (p.code == kLoadS) n += addedMostOf(&p.direct->Str);
      }
      return n;
    };
    const auto growth = [&](const TResolvedAssignment& r) -> size_t {
      switch (r.form) {
        case 1: return r.literal.size();
        case 3: return r.longest;
        case 4: return addedMost(r);
        case kFormTextEdit:
          // Insert's text at every run; Delete and StrSet grow nothing.
          return r.edit != kEditInsert ? 0 : r.added ? addedMost(r) : r.literal.size();
        case kFormTextGrows: {
          // Its other parts: literals and calls at their longest, variables as form 4's.
          size_t n = r.longest;
          for (const int16_t at : r.parts) {
            const TNumNode& p = r.nodes[static_cast<size_t>(at)];
            if (p.code == kLoadS && &p.direct->Str != r.text) n += addedMostOf(&p.direct->Str);
          }
          return n;
        }
        case 5: {
          // A function's result, grown from empty by its body.
          size_t n = 0;
          const std::string* made = &r.call->result->Str;
          for (const TResolvedAssignment& w : r.call->body) {
            if (w.text != made) continue;
            if (w.form == 2 || w.form == 3) {
              const size_t k = w.longest;
              if (k == kUnbounded) bounded = false;
              else n += k;
            } else if (w.form == 1 || w.form == 12) {
              n += w.literal.size();
            } else if (w.form == 4) {
              n += addedMost(w);
            } else if (w.form == 14) {
              n += concatMost(w);
            }
          }
          return n;
        }
        default: return 0;
      }
    };
    size_t grow = 0, longest = 0;
    // Elements of arrays of strings: one of them grows at each run of a statement that grows
    // one (a copy of another element of the same array at most as long as the longest), or is
    // given a literal. A string variable may be an element under another name (a var
    // parameter): one grown by another variable's text, or given a concatenation of
    // variables' texts, is left to the tokens beside them.
    bool textElements = false;
    for (const TResolvedAssignment* r : all) {
      if (r->form != kFormTextElement) continue;
      textElements = true;
      if (r->root < 0) {
        longest = std::max(longest, r->literal.size());
        continue;
      }
      grow += r->literal.size();
      const TNumNode& read = r->nodes[static_cast<size_t>(r->root)];
      if (read.code == kLoadS) {
        // A string variable's copy: as long as the variable is, or as a literal the passes give
        // it; another statement of theirs that writes it leaves the loop to the tokens.
        const std::string* copied = read.direct ? &read.direct->Str : nullptr;
        if (!copied) return -1;
        longest = std::max(longest, copied->size());
        for (const TResolvedAssignment* w : all) {
          if (w->text != copied) continue;
          if (w->form != 12) return -1;
          longest = std::max(longest, w->literal.size());
        }
      }
      TIfList* els = r->target->Elements();
      for (uint32_t k = 0, n = els ? els->Count() : 0; k < n; ++k) {
        const TIfVariant* el = GetVarLink(static_cast<TIfVariant*>(els->GetItem(k)));
        if (el) longest = std::max(longest, el->Str.size());
      }
    }
    for (TResolvedAssignment* r : all) {
      if (!r->text) continue;
      if (textElements &&
          (r->form == 4 || r->form == 14 || r->form == kFormTextGrows || r->form == kFormTextOfElements))
        return -1;
      if (r->form == kFormTextOfElements) {
        // Measured as it runs: its text leaves room for what the others that grow the same text
        // add before it runs again, which is one pass's growth where it runs at every pass that
        // goes on (a statement of the loop's own list, and no pass ended early by a continue).
        uint64_t others = 0;
        for (const TResolvedAssignment* w : all) {
          if (w == r || w->text != r->text) continue;
          if (w->form == kFormTextOfElements) return -1;
          others = Saturated(others, growth(*w));
        }
        if (!bounded) return -1;
        if (others) {
          const std::less<const TResolvedAssignment*> before;
          if (before(r, run.data()) || !before(r, run.data() + run.size())) return -1;
          for (const TResolvedAssignment& w : run)
            if (w.thenContinues || w.elseContinues || w.thenBreaks || w.elseBreaks) return -1;
        }
        const auto limit = static_cast<uint64_t>(std::max(MaxStringLength, 0));
        if (others > limit) return 0;
        r->room = static_cast<size_t>(limit - others);
        continue;
      }
      if (r->form == kFormTextGrows)
        for (const int16_t at : r->parts) {
          // Its other variables no statement of the passes changes but by a literal.
          const TNumNode& p = r->nodes[static_cast<size_t>(at)];
          if (p.code != kLoadS || &p.direct->Str == r->text || given.Most(&p.direct->Str) != kUnbounded) continue;
          for (const TResolvedAssignment* w : all)
            if (w->text == &p.direct->Str && w->form != 12) return -1;
        }
      if (r->form == 4 && given.Most(r->added) == kUnbounded)
        for (const TResolvedAssignment* w : all)
          if (w->text == r->added && w->form != 12) return -1;  // a text the passes also change
      if (r->form == kFormTextEdit && r->edit == kEditInsert) {
        // Grown by Insert: its text bounded as form 4's; and a string variable may be an element
        // of an array of strings under another name.
        if (textElements) return -1;
        if (r->added)
          for (const TResolvedAssignment* w : all)
            if (w->text == r->added && w->form != 12) return -1;
      }
      if (r->form == 14) {
        // Its variables' texts as form 4's; given, it cannot cross the limit when its longest
        // stays within it, and what grows it next starts from that.
        for (const int16_t at : r->parts) {
          const TNumNode& p = r->nodes[static_cast<size_t>(at)];
          if (p.code != kLoadS || given.Most(&p.direct->Str) != kUnbounded) continue;
          for (const TResolvedAssignment* w : all)
            if (w->text == &p.direct->Str && w->form != 12) return -1;
        }
        const size_t most = concatMost(*r);
        if (most > static_cast<size_t>(std::max(MaxStringLength, 0))) return -1;
        longest = std::max(longest, most);
        continue;
      }
      if (r->form == 5 || r->form == 6)
        for (const TResolvedAssignment& w : r->call->body)
          if (w.text == r->text) return -1;  // the called body writes the text the value goes to
      // A text given a new value (a call's, a function's result) is no longer than what it was
      // made from; what grows is counted where it grows. Where a statement of the passes also
      // grows it, it grows from that value: at most the call's longest text, and a function's
      // text (no such bound) leaves the loop to the tokens.
      if (r->form == 2 || r->form == 6 || r->form == kFormTextCall) {
        const bool grown = std::any_of(all.begin(), all.end(), [&](const TResolvedAssignment* w) {
          return w->text == r->text && (w->form == 1 || w->form == 3 || w->form == 4 || w->form == 5 ||
                                        w->form == kFormTextGrows ||
                                        (w->form == kFormTextEdit && w->edit == kEditInsert));
        });
        if (grown && r->form == 2 && r->longest == kUnbounded && CopiedText(*r) &&
            given.Most(CopiedText(*r)) != kUnbounded) {
          // A part of a text no longer than that text can be.
          longest = std::max(longest, given.Most(CopiedText(*r)));
          continue;
        }
        if (grown) {
          if (r->form == 6 || r->form == kFormTextCall || r->longest == kUnbounded) return -1;
          longest = std::max(longest, r->longest);
        }
        continue;
      }
      if (r->form == 12) {
        // Given a literal: as long as that afterwards, whatever grows it next.
        longest = std::max(longest, r->literal.size());
        continue;
      }
      grow += growth(*r);
      if (!bounded) return -1;
      longest = std::max(longest, r->text->size());
    }
    if ((!reuse || kept.otherConcats) &&
        !TextsPutTogetherFit(run, var ? nullptr : &plan.cond, all, textElements,
                             static_cast<size_t>(std::max(MaxStringLength, 0))))
      return -1;
    if (grow != 0) {
      const auto limit = static_cast<size_t>(std::max(MaxStringLength, 0));
      const int64_t fit = longest >= limit ? 0 : static_cast<int64_t>((limit - longest) / grow);
      if (fit <= 0) return 0;
      left = std::min(left, fit);
    }
  }
  // A while loop entered again: its condition first, as the statement works it out before the
  // first iteration (no hook call, nothing written). Where it calls the script's routines, or
  // would fail, no pass runs and calc works it out from the tokens.
  bool noPasses = false;
  // The views the condition was worked out with, left open for the first batch where the passes
  // go on at once (nothing between moves an array).
  bool viewsOpen = false;
  if (condFirst) {
    noPasses = true;
    if (cond && !repeatLoop && cond->scriptPtrs.empty()) {
      for (TElemView* v : plan.views) v->Open();
      TNumRun c{cond->nodes.data(), locals, Variables, false, cond->calls.data(), this, nullptr, false};
      const bool value = RootValue(*cond, c) != 0;
      if (!c.fail) {
        *condFirst = value ? 1 : 0;
        *condOut = value;
        noPasses = !value;
      }
      viewsOpen = !noPasses;
      if (!viewsOpen)
        for (TElemView* v : plan.views) v->Close();
    }
  }
  // Every pass calls the hook once for the iteration and once before each statement; a pass
  // runs here only when all of those calls are answered by the quiet countdown.
  const uint32_t need = hooks + hooksAtMost;
  int64_t done = 0;
  int32_t stoppedAt = -1;  // the statement of the list a pass stopped before
  // The turns of the hook the pure calls of that statement took (pureTurns_ counts them all):
  // given back with the statement's own, for the general path to take again.
  uint64_t pureInStopped = 0;
  // One pass of a list with if statements that may stop it; false when it stopped.
  // Sized only where a branch needs it, and kept with the plan: even an empty vector made here
  // zeroes itself with a string instruction, which costs a loop entered again (one inside
  // another loop) more than its short passes.
  std::vector<TPassUndo>& undo = plan.undo;
  if (undo.size() < undoSize) undo.resize(undoSize);
  bool broke = false;  // a pass ended at a break (a while loop's): the loop ends after it
  const auto stoppingPass = [&]() __attribute__((always_inline)) -> bool {
    TResolvedAssignment* const rs = run.data();
    for (size_t ri = 0, n = run.size(); ri < n; ++ri) {
      TResolvedAssignment& r = rs[ri];
      const uint64_t pureMark = pureTurns_;
      int got;
      if ((r.form == 0 || r.form == kFormTextElement || r.form == kFormTextOfElements || r.form == kFormTextCall ||
           r.form == kFormTextEdit || r.form == kFormRecordCopy || r.form == kFormArrayLength ||
           r.form == kFormListCall) &&
          r.mayFail) {
        // Elements: where the statement fails, the pass stops before it with nothing of it done.
        got = r.checked(r, locals, Variables, this, nullptr) ? 1 : 0;
      } else if (r.quietElse) {
        TNumRun& c = CheckedRunIn(r, locals, Variables, this);
        const bool taken = r.fastRoot->fi(*r.fastRoot, c) != 0;
        if (c.fail) {
          got = 0;
        } else if (!taken) {
          hookCount += r.hooksElse;
          continue;
        } else {
          got = RunStoppingBranch(r, true, locals, Variables, this, undo.data(), hookCount);
        }
      } else if (r.form == 11 && r.mayFail) {
        // A case statement over an element that may be out of range.
        got = RunStoppingTextCase(r, locals, Variables, this);
      } else if (r.form == 13 && r.mayFail) {
        // A try statement whose protected statements may fail.
        got = RunStoppingBranch(r, true, locals, Variables, this, undo.data(), hookCount);
      } else if (r.form != 9 && !(r.form == 7 && r.mayFail)) {
        RunResolved(r, locals, Variables, this);
        continue;
      } else {
        got = RunStoppingIf(r, locals, Variables, this, undo.data(), hookCount);
      }
      if (got == 1) continue;
      if (got == 2) return true;
      if (got == 3) {
        broke = true;
        return true;
      }
      stoppedAt = static_cast<int32_t>(ri);
      pureInStopped = pureTurns_ - pureMark;
      return false;
    }
    return true;
  };
  // The countdown is taken for a few passes at a time (nothing in them touches the error record
  // or the hook's state), so a stop request is still seen within a few microseconds.
  constexpr int64_t kPassesPerCheck = 64;
  while (!noPasses && done < left) {
    int64_t batch = std::min<int64_t>(left - done, kPassesPerCheck);
    uint32_t reservedTo = 0;  // the countdown as this batch left it
    const uint64_t pureAtBatch = pureTurns_;
    if (OnRunLine) {
      const uint32_t quiet = RunLineQuiet.load(std::memory_order_relaxed);
      if (quiet < need || !ErrorRecordClear())
        break;
      // Pure calls take their turns from what the batch leaves in the countdown as they run:
      // room left for as many as the last batch's took.
      batch = std::min<int64_t>(batch, std::max<int64_t>(1, quiet / (uint64_t{need} + plan.pureTurnsPerPass)));
      reservedTo = quiet - static_cast<uint32_t>(batch) * need;
      RunLineQuiet.store(reservedTo, std::memory_order_relaxed);
    }
    hookCount = 0;
    int64_t ran = 0;
    bool ended = false, condLeft = false;
    // The arrays' slots as they stand: nothing in the batch moves them.
    if (!viewsOpen)
      for (TElemView* v : plan.views) v->Open();
    viewsOpen = false;
    if (var) {
      for (; ran < batch; ++ran) {
        var->V.ts32 = static_cast<int32_t>(counter);
        if (stops) {
          if (!stoppingPass()) break;
        } else {
          for (TResolvedAssignment& r : run) RunResolved(r, locals, Variables, this);
        }
        counter += down ? -1 : 1;
      }
    } else {
      // The condition's run made once for the batch: nothing a pass does moves what it names.
      // Script calls among its operations run strictly in the order of the text.
      TNumRun c{cond->nodes.data(), locals, Variables, false, cond->calls.data(), this, cond->scriptPtrs.data(),
                !cond->scriptPtrs.empty()};
      while (ran < batch) {
        if (stops) {
          if (!stoppingPass()) break;
          if (broke) [[unlikely]] {
            // The while statement sees the loop's condition false: it skips the body as its
            // break would.
            ++ran;
            ended = true;
            break;
          }
        } else {
          for (TResolvedAssignment& r : run) RunResolved(r, locals, Variables, this);
        }
        ++ran;
        c.fail = false;
        const bool holds = RootValue(*cond, c) != 0;
        if (c.fail) [[unlikely]] {
          // The condition after this pass is the loop statement's to work out (its error
          // raised where the tokens raise it).
          condLeft = true;
          break;
        }
        if (holds == repeatLoop) {
          ended = true;
          break;
        }
      }
    }
    done += ran;
    for (TElemView* v : plan.views) v->Close();
    if (OnRunLine) {
      // The if statements took what their ways took (a continue fewer than the whole pass,
      // even where no branch calls the hook), and the loop may have ended early; the rest goes
      // back to the countdown, unless a stop request set it meanwhile.
      // A pass that stopped took the iteration's call and those of the statements before the
      // one it stopped at.
      const uint64_t taken = static_cast<uint64_t>(ran) * hooks + hookCount +
                             (stoppedAt >= 0 ? hooksBefore[static_cast<size_t>(stoppedAt)] : 0);
      const auto reserved = static_cast<uint64_t>(batch) * need;
      // The pure calls counted the countdown down from reservedTo as they ran (only while it
      // held turns); those of the statement a pass stopped before go back too.
      const uint64_t pureTaken = pureTurns_ - pureAtBatch;
      if (taken <= reserved && pureTaken <= reservedTo && reserved - taken + pureInStopped != 0) {
        uint32_t expected = reservedTo - static_cast<uint32_t>(pureTaken);
        RunLineQuiet.compare_exchange_strong(
            expected, expected + static_cast<uint32_t>(reserved - taken + pureInStopped), std::memory_order_relaxed);
      }
      if (pureCalls && ran > 0)
        plan.pureTurnsPerPass =
            static_cast<uint32_t>(std::min<uint64_t>((pureTaken - pureInStopped + ran - 1) / ran, 1u << 20));
    }
    if (ended) {
      *condOut = repeatLoop;
      leaveAfterCond = condEnd >= 0;
      break;
    }
    if (condLeft) {
      // A repeat loop works the condition out again where the passes end on it; a while loop
      // is told by `resumeAt` on the condition's first token.
      *condOut = true;
      if (!repeatLoop) *resumeAt = condIdx;
      break;
    }
    if (stoppedAt >= 0) {
      *resumeAt = b->entries[static_cast<size_t>(stoppedAt)].idx;
      break;
    }
  }
  if (viewsOpen)
    for (TElemView* v : plan.views) v->Close();
  // The kept frames as a finished call leaves them: every value fresh. A resolution kept for the
  // next entry that calls none of the script's routines has no frame to make fresh (a loop
  // entered again from an outer loop saves the walk).
  if (!reuse || scriptCalls) {
    const auto fresh = [](TResolvedScriptCall& c) {
      for (TIfVariant* v : c.frame) {
        std::memset(&v->V, 0, sizeof v->V);
        v->Str.clear();
      }
    };
    // A called body's own calls' frames too (a kept resolution has them all in a list).
    const auto freshAll = [&](TResolvedAssignment& r) {
      WalkNested(r, [](TResolvedAssignment&) { return true; }, fresh);
    };
    if (kept.valid) {
      for (TResolvedScriptCall* c : kept.calls) fresh(*c);
    } else {
      for (TResolvedAssignment& r : run) freshAll(r);
      if (cond) freshAll(*cond);
    }
  }
  Parser.SetCurrentIndex(leaveAfterCond ? condEnd : body);
  return done;
}

bool TIfPasScript::SkippedBodyEnd(int32_t p, int32_t& end, int32_t& hooks) const {
  const std::vector<TIFToken>& tokens = Parser.Tokens();
  end = hooks = -1;
  if (p < 0 || static_cast<size_t>(p) >= tokens.size()) return false;
  const TIfPasToken first = tokens[static_cast<size_t>(p)].Kind;
  if (first == CSTII_Except || first == CSTII_Finally) return false;
  end = SkippedStatementEnd(tokens, p);
  hooks = end < 0 ? -1 : SkipBranchHooks(tokens, p);
  return end >= 0 && hooks >= 0;
}

// ---------------------------------------------------------------------------------------------
// Loops inside a compiled list: a while statement among a list's statements (a repeat or while
// loop's body holding while loops), run with its condition worked out from a program of numbers
// and its body through RunBegin, as WhileStatement runs it; a repeat statement's until condition
// the same way.

namespace {
// The turns a while statement of a list runs itself at one entry; a longer loop goes on as the
// while statement entered anew, whose whole passes take it.
constexpr int kListedWhileTurns = 8;
}  // namespace

int TIfPasScript::ListedLoopCondition(void* condition, int32_t idx, TIfPasToken stopOn, TIfList* locals,
                                      int32_t& value, bool standing) {
  TListedCond& c = *static_cast<TListedCond*>(condition);
  if (standing && c.program) {
    // Its checks below held at the turn before and nothing ran since that could move them.
    TNumRun run{c.program->nodes.data(), locals, Variables};
    value = EvalI<false>(c.program->root, run);
    return run.fail ? -1 : 1;
  }
  if (c.never || !CompiledStatements || !CompiledExpressions || !ErrorRecordClear())
    return -1;
  {
    // calc's levels and its checks of the native stack, far from their limits.
    char here;
    if (Depth < 1 || Depth >= MaxDepth - 4 || !stackBase_ || (stackLimit_ && &here < stackLimit_ + 131072))
      return -1;
  }
  int stands = c.program ? StampStands(c.stamp, c.frameShape, Types, Variables, Procedures, locals) : 0;
  if (stands == 2 && CompiledFormStands(idx, c.form)) {
    // Another frame of the names the condition was checked against (a level of a recursion),
    // its form still the one the program was made from.
    c.stamp.locals = locals;
    c.stamp.localsVersion = locals->Version();
  } else if (stands == 2) {
    stands = 0;
  }
  if (stands == 0) {
    const TTablesStamp now = StampOf(Types, Variables, Procedures, locals);
    // The compiled condition, checked against the tables as they stand; its program made again
    // when the form is another one.
    const void* form = CompiledConditionAt(idx, locals, stopOn);
    if (!form) return -1;
    if (form != c.form || !c.program) {
      c.program.reset();
      TNumericAssignment na;
      // Elements too: a read that fails (an index out of range, another kind of value) fails the
      // run below, which changed nothing, and the tokens then report it.
      const int got = CompiledCondition(idx, locals, na, stopOn, true);
      if (got < 0) c.never = true;
      if (got <= 0) return -1;
      std::shared_ptr<TNumProgram> made = BuildNumeric(na, locals, Variables, CSV_Bool);
      // Only operations on variables and elements: no call of any kind, no texts put together.
      if (!made || !made->sites.empty() || !made->calls.empty() || made->realCalls || made->texts || made->root < 0) {
        c.never = true;
        return -1;
      }
      c.program = std::move(made);
      c.form = form;
      c.end = CompiledConditionEnd(form);
    }
    c.stamp = now;
    c.frameShape = locals ? locals->Shape() : 0;
  }
  const TNumProgram& p = *c.program;
  // The levels the tokens enter for brackets and elements' indices.
  if (Depth + (p.elements ? 8 : 4) + 2 * static_cast<int32_t>(p.nesting) >= MaxDepth) return -1;
  TNumRun run{p.nodes.data(), locals, Variables};
  value = EvalI<false>(p.root, run);
  return run.fail ? -1 : 1;
}

int TIfPasScript::RunListedWhile(const void* entry, TIfList* withList, TIfList* locals) {
  const TStmtEntry& e = *static_cast<const TStmtEntry*>(entry);
  if (e.loopCond.never || (withList && withList->Count() != 0)) return -1;
  const int32_t at = e.idx, condAt = e.condIdx, body = e.thenIdx;
  // Set after a turn whose condition and body ran on their programs of numbers alone: those
  // read and write values only, calling nothing, so the checks of the tables, the lists, the
  // levels and the error record made for that turn hold for the next one as they held there.
  void* ready = nullptr;
  for (int turn = 0;; ++turn) {
    int32_t value = 0;
    if (turn == kListedWhileTurns ||
        ListedLoopCondition(&e.loopCond, condAt, CSTII_do, locals, value, ready != nullptr) < 0 ||
        e.loopCond.end != body - 1) {
      if (turn == 0) return -1;  // nothing ran: the statement as the tokens run it
      // After whole turns (the body run, no break): the rest as the statement entered again
      // runs it, its condition worked out first (where it fails, the tokens report it).
      Parser.SetCurrentIndex(at);
      return WhileStatement(withList, locals) ? 1 : 0;
    }
    Parser.SetCurrentIndex(body);
    if (!value) return SkipForBody(withList, locals, condAt, body) ? 1 : 0;
    const int fast = RunListedLoopBody(body, withList, locals, &ready);
    if (fast == 0) return 0;
    if (fast < 0) {
      if (ExecRunLine()) return 0;
      if (!RunBegin(withList, locals, false)) return 0;
    }
    if (Parser.CurrTokenID() == CSTII_break) {
      Parser.SetCurrentIndex(body);
      return SkipForBody(withList, locals, condAt, body) ? 1 : 0;
    }
  }
}

int TIfPasScript::RunListedLoopBody(int32_t body, TIfList* withList, TIfList* locals, void** ready) {
  TBlockStore* st = blocks_.get();
  if (ready && *ready) {
    // The turn before found the list standing and ran its program alone; so does this one, or
    // it goes the way below with nothing done.
    void* b = *ready;
    *ready = nullptr;
    const int r = RunReadyLoopBody(b, withList, locals, ready);
    return r == -2 ? RunListedLoopBody(body, withList, locals) : r;
  }
  if (ready) *ready = nullptr;
  // The body's list as RunCompiledBlock finds it ready: one assignment of numbers, no more.
  const size_t count = Parser.Tokens().size();
  if (!CompiledStatements || Error.ErrorCode != 0 || !st || st->generation != Parser.Generation() ||
      st->at.size() != count || body < 0 || static_cast<size_t>(body) >= count || st->never[static_cast<size_t>(body)])
    return -1;
  TBlock* b = st->at[static_cast<size_t>(body)].get();
  if (!b || b->kind != kSingle || b->entries.size() != 1 || !b->tailReturns || b->tailIdx < 0 || !b->stampValid ||
      !b->waiting.empty() || st->compiledOwner != compiled_.get())
    return -1;
  const TStmtEntry& e = b->entries[0];
  if (!e.numeric || !e.assignment || e.idx != body || e.whileStatement || e.ifStatement || e.caseStatement ||
      e.tryStatement)
    return -1;
  // Nothing retired to give back first (the list would give it back before its statement).
  if (tRetiredCount != 0 || !parkedObjects_.empty()) return -1;
  // RunBegin's level and the numeric path's limits at it, as RunCompiledBlock takes them.
  const int32_t d = Depth + 1;
  {
    char here;
    if (d <= 1 || d >= MaxDepth - 3 || !stackBase_ || (stackLimit_ && &here < stackLimit_ + 131072)) return -1;
  }
  // As PreparedBlockStands: a level of a recursion finds the list stamped by another frame of
  // the same names, which holds for its own.
  const int stands = StampStands(b->stamp, b->frameShape, Types, Variables, Procedures, locals);
  if (stands == 0) return -1;
  if (stands == 2) {
    b->stamp.locals = locals;
    b->stamp.localsVersion = locals->Version();
  }
  const int r = RunReadyLoopBody(b, withList, locals, ready);
  return r == -2 ? -1 : r;
}

int TIfPasScript::RunReadyLoopBody(void* block, TIfList* withList, TIfList* locals, void** ready) {
  // The list found standing with its one numeric assignment: -2 where the numeric path failed
  // without a hook (changing nothing), -1 where the countdown does not take the turn.
  TBlock* b = static_cast<TBlock*>(block);
  const TStmtEntry& e = b->entries[0];
  if (!OnRunLine) {
    // No hook: the assignment's numeric path alone, which changes nothing where it fails.
    if (!RunNumeric(*e.numeric, locals, Variables, MaxDepth - (Depth + 1))) return -2;
    listAfterLoop_ = false;
    innerBlock_ = false;
    Parser.SetCurrentIndex(b->tailIdx);
    if (ready) *ready = b;
    return 1;
  }
  // The turn's hook call and the assignment's, both answered by the quiet countdown, in their
  // order; then the assignment as the list runs it after its hook.
  if (!TakeQuiet(2)) return -1;
  TNestGuard nest(*this, true);
  if (!nest.Enter()) return 0;
  innerBlock_ = false;
  listAfterLoop_ = false;
  TScopeCount runningList(blocks_->running);
  Parser.SetCurrentIndex(e.idx);
  if (RunNumeric(*e.numeric, locals, Variables, MaxDepth - Depth)) {
    Parser.SetCurrentIndex(b->tailIdx);
    if (ready) *ready = b;
    return 1;
  }
  return RunListedBodyAssignment(b, withList, locals);
}

// The rest of a hooked turn of RunListedLoopBody whose program failed (its hook calls taken, the
// level entered by the caller): the assignment as the list runs it after its hook.
int TIfPasScript::RunListedBodyAssignment(void* block, TIfList* withList, TIfList* locals) {
  const TBlock* b = static_cast<const TBlock*>(block);
  const TStmtEntry& e = b->entries[0];
  const int r = RunPreparedAssignment(e.assignment, withList, locals);
  if (r == 0) return 0;
  if (r < 0 && !AssignmentAfterHook(withList, locals)) return 0;
  if (Parser.CurrentIndex() != e.end) return RunBlockLoop(withList, locals, kSingle) ? 1 : 0;
  Parser.SetCurrentIndex(b->tailIdx);
  return 1;
}

int TIfPasScript::RunListedUntil(int32_t start, int32_t condAt, TIfList* locals) {
  // Kept beside the repeat statement's list.
  TBlockStore* st = blocks_.get();
  const size_t count = Parser.Tokens().size();
  if (!CompiledStatements || !st || st->generation != Parser.Generation() || st->at.size() != count) return -1;
  const int32_t from = NextIndex(start, count);
  if (from < 0 || st->never[static_cast<size_t>(from)]) return -1;
  TBlock* b = st->at[static_cast<size_t>(from)].get();
  if (!b || b->kind != kRepeat) return -1;
  int32_t value = 0;
  if (ListedLoopCondition(&b->untilCond, condAt, CSTI_SemiColon, locals, value) < 0 || b->untilCond.end <= condAt)
    return -1;
  Parser.SetCurrentIndex(b->untilCond.end);  // where calc leaves it
  return value ? 1 : 0;
}

}  // namespace script
