// Script functions of texts with loops, run without their tokens. A function whose parameters
// are STRING, CHAR, LONGINT or BOOLEAN values, whose var section has variables of those types,
// whose result is one of them, and whose body assigns them from literals, operations on them
// (concatenation, comparisons of texts, characters and numbers, LONGINT arithmetic, and, or,
// not) and the library's Length, Copy, Pos, StrGet, Ord, Chr, IntToStr and StringOfChar, in if
// statements, while, for and repeat loops, blocks and exit statements, changes nothing but its
// own frame. Called from a loop such a function goes through the general call path at every call
// (its table, the body's statement lists, the loop's passes entered and their plans checked
// again); here it is worked out on a native frame instead.
//
// So is a method of such a shape whose result is a STRING or a CHAR, called as
// `Obj.Method(arguments)`, that also reads the LONGINT, BOOLEAN, CHAR and STRING fields of its
// object and writes none: the fields are loaded into slots after its own as the call starts (a
// text lent where it lies), the object checked live and of the class the method was read for at
// every call; whole loop passes call it the same way (RunTextMemberInPass).
//
// Nothing the general path could do differently is done here: where it could fail (a division
// by zero, StrGet or Ord out of range, a character given a text of another length, a text
// growing past the string limit, the nesting limit, the native stack) the run is given up
// without keeping anything, and the call runs on the general path from its start, which reports
// the error where it occurs. Under a line hook the turns the token walk takes are counted as
// they are made and taken from the quiet countdown at the end, all or none; a run that would
// need more turns than the countdown holds is given up (the general path asks the hook).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/ExpressionTokens.h"
#include "script/engine/IfsUtl.h"
#include "script/engine/Libraries.h"
#include "script/engine/Operators.h"
#include "script/engine/PureReading.h"

namespace script {

namespace {

constexpr size_t kSMaxParams = 15;
constexpr size_t kSMaxSlots = 32;
constexpr int32_t kSMaxNodes = 256;
constexpr size_t kSStackPerLevel = 4096;

// Slot and value types: 'I' LONGINT, 'B' BOOLEAN (0 or 1), 'C' CHAR (its code, 0 to 255), all
// three carried as integers, and 'S' STRING.
enum TSCode : uint8_t {
  sConst,     // v, or text for 'S'
  sSlot,      // v
  sNegI,      // LONGINT sign change, wrapping
  sNotB,      // BOOLEAN not
  sArithI,    // LONGINT + - * (op), wrapping
  sIDiv,      // div: a zero divisor fails the run
  sIMod,      // mod
  sCmpI,      // two LONGINTs, two BOOLEANs or two CHARs compared (op)
  sCmpCS,     // a CHAR with a text, which must hold one character
  sCmpS,      // a text with a text or a CHAR
  sAnd,
  sOr,
  sLength,    // Length(a)
  sOrdC,      // Ord of a CHAR
  sOrdS,      // Ord of a text, which must hold one character
  sStrGet,    // StrGet(slot v, b): out of range fails the run
  sPos,       // Pos(a, b)
  sConcat,    // a + b, texts or CHARs: past the string limit fails the run
  sCopy,      // Copy(a, b, c)
  sIntToStr,  // IntToStr(a)
  sRepeat,    // StringOfChar(a, b): a's first character b times; past the string limit fails the run
  sChr,       // Chr(a): the low byte of a LONGINT, as the library keeps it
};

struct TSNode {
  TSCode code = sConst;
  char type = 'I';
  TPerformType op = PtPlus;
  int16_t a = -1, b = -1, c = -1;
  int32_t v = 0;
  std::string text;
};

struct TSExpr {
  std::vector<TSNode> nodes;
  int16_t root = -1;
  char type = 0;
};

// An operand read without walking the nodes: 0 a literal (v), 1 an integer slot (v), 2 the
// length of a text slot (v), 3 StrGet of a text slot (v) at an integer slot (w), 4 at a
// literal (w).
struct TSLeaf {
  uint8_t kind = 0;
  int32_t v = 0, w = 0;
};

// A text operand read without walking the nodes: 0 a literal (node `lit`), 1 a text slot (v),
// 2 Copy of a text slot (v) from `from` for `count` (integer operands), 3 a CHAR (`from`'s
// value) as a text of one character; 0xFF none.
struct TSTextLeaf {
  uint8_t kind = 0xFF;
  int32_t v = 0;
  int16_t lit = -1;
  TSLeaf from, count;
};

// An integer expression of at most one operation on such operands: 0 the first alone, 1 + 2 -
// 3 * (wrapping), 4 a comparison (cmp), 5 a comparison (cmp) of two text operands (ta, tb);
// 0xFF where the expression is of any other shape.
struct TSQuick {
  uint8_t op = 0xFF;
  TPerformType cmp = PtEqual;
  TSLeaf a, b;
  TSTextLeaf ta, tb;
};

struct TSStmt {
  // 0 frame[slot] := expr, 1 if expr then thenPart else elsePart, 2 block (thenPart), 3 exit,
  // 4 while expr do thenPart, 5 for frame[slot] := expr to (downto) expr2 do thenPart,
  // 6 repeat thenPart until expr, 7 case expr of arms (else elsePart), 8 the library's
  // Insert(expr, frame[slot], expr2) standing alone
  uint8_t kind = 0;
  uint32_t slot = 0;
  char slotType = 'I';
  bool down = false;
  bool hasElse = false;
  TSExpr expr, expr2;
  std::vector<TSStmt> thenPart, elsePart;
  // The turns of the hook skipping each branch takes (SkipOne's at each begin of a single
  // statement): a loop's body skipped after its last iteration, an if's branch not run.
  uint32_t thenSkip = 0, elseSkip = 0;
  // An assignment to a text slot written in place: 1 another slot's text, 2 a literal, 3 the
  // slot's own text with `other` added at its end, 4 with `other` put before it (`other` a
  // literal, another text slot or a CHAR slot), 5 the slot's own text with each of `parts`
  // added at its end in turn (none of them reading the slot); 0 worked out whole, then swapped
  // in.
  uint8_t textForm = 0;
  int16_t other = -1;
  std::vector<TSTextLeaf> parts;
  // expr and expr2 as quick forms, where they have one.
  TSQuick quick, quick2;
  // 7 case expr of: each arm's integer labels, its statement and the turns skipping it takes;
  // an else branch in elsePart (hasElse, elseSkip).
  std::vector<std::vector<int32_t>> labels;
  std::vector<std::vector<TSStmt>> arms;
  std::vector<uint32_t> armSkip;
};

struct TSFn {
  uint32_t params = 0;  // RESULT is the slot after them, the var section's variables after it
  uint32_t slots = 0;
  std::vector<char> types;
  std::vector<TSStmt> body;
  // The deepest level of statements below the body's own, and of brackets and arguments in
  // expressions.
  uint32_t levels = 0;
  uint32_t nesting = 0;
  // The text parameters the body assigns (bit k for parameter k): the others are only read.
  uint32_t writtenTexts = 0;
  // The const parameters (bit k for parameter k), which the body never writes: a call gives
  // each the value of the variable it names (RunTextPureCall's kinds in small letters).
  uint32_t consts = 0;
  // A method: the fields of its object its body reads (their places among the object's
  // variables and their letters), loaded into the slots from `fieldBase` on as a call starts.
  std::vector<uint32_t> fieldAt;
  std::vector<char> fieldTypes;
  uint32_t fieldBase = 0;
};

// A frame: the integer slots and the text slots, each slot in the array of its type. Kept by
// the store from call to call, so that the texts keep their room. A text parameter the body
// never assigns is read where the caller's text lies (bit k of `lent`, the text in `in[k]`)
// rather than copied in: nothing in the body can change the caller's variables, and no hook
// runs before the call has ended, so the text stays what the call was given.
struct TSFrame {
  int32_t i[kSMaxSlots];
  std::string s[kSMaxSlots];
  std::string_view in[kSMaxSlots];
  uint32_t lent = 0;
};

// A text slot's value where it lies.
[[gnu::always_inline]] inline std::string_view SlotText(const TSFrame& f, int32_t k) {
  return (f.lent >> k) & 1u ? f.in[k] : std::string_view(f.s[k]);
}

// The text parameters (slots below `params`) that `list` assigns, as bits.
uint32_t WrittenTexts(const std::vector<TSStmt>& list, uint32_t params) {
  uint32_t bits = 0;
  for (const TSStmt& st : list) {
    if ((st.kind == 0 || st.kind == 8) && st.slotType == 'S' && st.slot < params) bits |= 1u << st.slot;
    bits |= WrittenTexts(st.thenPart, params) | WrittenTexts(st.elsePart, params);
    for (const std::vector<TSStmt>& arm : st.arms) bits |= WrittenTexts(arm, params);
  }
  return bits;
}

struct TSRun {
  bool fail = false;
  bool exited = false;
  bool hooked = false;
  uint64_t turns = 0;
  uint64_t cap = 0;
  size_t limit = 0;  // the string limit
};

int32_t EvI(const TSExpr& x, int16_t at, TSFrame& f, TSRun& r);
int32_t EvIText(const TSExpr& x, int16_t at, TSFrame& f, TSRun& r);
void EvS(const TSExpr& x, int16_t at, TSFrame& f, TSRun& r, std::string& out);

// A text node's value where it lies (a literal or a slot), or worked out into `tmp`.
[[gnu::always_inline]] inline std::string_view RefS(const TSExpr& x, int16_t at, TSFrame& f, TSRun& r,
                                                    std::string& tmp) {
  const TSNode& n = x.nodes[static_cast<size_t>(at)];
  if (n.code == sSlot) return SlotText(f, n.v);
  if (n.code == sConst) return n.text;
  EvS(x, at, f, r, tmp);
  return tmp;
}

// An operand of a concatenation or a comparison with a text, a text or a CHAR, as a view.
[[gnu::always_inline]] inline std::string_view TextOf(const TSExpr& x, int16_t at, TSFrame& f, TSRun& r,
                                                      std::string& tmp, char& one) {
  const TSNode& n = x.nodes[static_cast<size_t>(at)];
  if (n.type == 'C') {
    one = static_cast<char>(EvI(x, at, f, r));
    return std::string_view(&one, 1);
  }
  return RefS(x, at, f, r, tmp);
}

// A text node compared (nothing is written while the view is read): Copy of a slot's or a
// literal's text as the part of it that Copy would give, without making that copy; any other
// node as RefS gives it.
[[gnu::always_inline]] inline std::string_view CmpRef(const TSExpr& x, int16_t at, TSFrame& f, TSRun& r,
                                                      std::string& tmp) {
  const TSNode& n = x.nodes[static_cast<size_t>(at)];
  if (n.code == sCopy) {
    const TSNode& src = x.nodes[static_cast<size_t>(n.a)];
    if (src.code == sSlot || src.code == sConst) {
      // As CopyOf: a start below 1 counts as 1; nothing for a count below 1 or a start past
      // the end.
      const std::string_view s = src.code == sSlot ? SlotText(f, src.v) : std::string_view(src.text);
      int32_t from = EvI(x, n.b, f, r);
      const int32_t count = EvI(x, n.c, f, r);
      if (from < 1) from = 1;
      if (count < 1 || static_cast<size_t>(from) > s.size()) return {};
      return s.substr(static_cast<size_t>(from) - 1, static_cast<size_t>(count));
    }
  }
  return RefS(x, at, f, r, tmp);
}

// An integer node read in place when it is a literal, a slot or the length of a text slot.
[[gnu::always_inline]] inline int32_t ValI(const TSExpr& x, int16_t at, TSFrame& f, TSRun& r) {
  const TSNode& n = x.nodes[static_cast<size_t>(at)];
  if (n.code == sSlot) return f.i[n.v];
  if (n.code == sConst) return n.v;
  if (n.code == sLength) {
    const TSNode& a = x.nodes[static_cast<size_t>(n.a)];
    if (a.code == sSlot) return static_cast<int32_t>(SlotText(f, a.v).size());
  }
  return EvI(x, at, f, r);
}

int32_t EvI(const TSExpr& x, int16_t at, TSFrame& f, TSRun& r) {
  const TSNode& n = x.nodes[static_cast<size_t>(at)];
  switch (n.code) {
    case sConst: return n.v;
    case sSlot: return f.i[n.v];
    case sNegI: return static_cast<int32_t>(0u - static_cast<uint32_t>(ValI(x, n.a, f, r)));
    case sNotB: return ValI(x, n.a, f, r) != 0 ? 0 : 1;
    case sArithI: {
      const auto l = static_cast<uint32_t>(ValI(x, n.a, f, r));
      const auto rv = static_cast<uint32_t>(ValI(x, n.b, f, r));
      return WrappedArith(n.op, l, rv);
    }
    case sIDiv:
    case sIMod: {
      const int64_t l = ValI(x, n.a, f, r);
      const int64_t d = ValI(x, n.b, f, r);
      return IntDivide(l, d, n.code == sIDiv, r);
    }
    case sCmpI: {
      const int64_t l = ValI(x, n.a, f, r);
      const int64_t rv = ValI(x, n.b, f, r);
      return ComparisonHolds(ThreeWay<int64_t>(l, rv), n.op) ? 1 : 0;
    }
    case sAnd:
    case sOr: {
      const bool l = EvI(x, n.a, f, r) != 0;
      const bool rv = EvI(x, n.b, f, r) != 0;
      return (n.code == sAnd ? (l && rv) : (l || rv)) ? 1 : 0;
    }
    case sOrdC: return ValI(x, n.a, f, r);
    case sChr: return static_cast<int32_t>(static_cast<uint32_t>(ValI(x, n.a, f, r)) & 0xFFu);
    case sStrGet: {
      const int32_t i = ValI(x, n.b, f, r);
      const std::string_view s = SlotText(f, n.v);
      if (i < 1 || static_cast<size_t>(i) > s.size()) {
        r.fail = true;
        return 0;
      }
      return static_cast<unsigned char>(s[static_cast<size_t>(i) - 1]);
    }
    default: break;
  }
  return EvIText(x, at, f, r);
}

// The integer nodes that read texts: out of EvI, whose own cases then need no room for texts.
[[gnu::noinline]] int32_t EvIText(const TSExpr& x, int16_t at, TSFrame& f, TSRun& r) {
  const TSNode& n = x.nodes[static_cast<size_t>(at)];
  switch (n.code) {
    case sCmpCS: {
      const int32_t l = EvI(x, n.a, f, r);
      std::string tmp;
      const std::string_view s = RefS(x, n.b, f, r, tmp);
      if (r.fail || s.size() != 1) {
        r.fail = true;
        return 0;
      }
      return ComparisonHolds(ThreeWay<int32_t>(l, static_cast<unsigned char>(s[0])), n.op) ? 1 : 0;
    }
    case sCmpS: {
      std::string tl, tr;
      char one = 0;
      const std::string_view l = CmpRef(x, n.a, f, r, tl);
      const std::string_view rv =
          x.nodes[static_cast<size_t>(n.b)].type == 'C' ? TextOf(x, n.b, f, r, tr, one) : CmpRef(x, n.b, f, r, tr);
      return ComparisonHolds(CompareTexts(l, rv), n.op) ? 1 : 0;
    }
    case sLength: {
      std::string tmp;
      return static_cast<int32_t>(RefS(x, n.a, f, r, tmp).size());
    }
    case sOrdS: {
      std::string tmp;
      const std::string_view s = RefS(x, n.a, f, r, tmp);
      if (r.fail || s.size() != 1) {
        r.fail = true;
        return 0;
      }
      return static_cast<unsigned char>(s[0]);
    }
    case sPos: {
      std::string ta, tb;
      const std::string_view sub = RefS(x, n.a, f, r, ta);
      const std::string_view s = RefS(x, n.b, f, r, tb);
      const size_t found = sub.empty() ? std::string::npos : s.find(sub);
      return found == std::string::npos ? 0 : static_cast<int32_t>(found) + 1;
    }
    default: break;
  }
  r.fail = true;
  return 0;
}

// A text node's value, written into `out` (never a slot: an assignment swaps it in after).
void EvS(const TSExpr& x, int16_t at, TSFrame& f, TSRun& r, std::string& out) {
  const TSNode& n = x.nodes[static_cast<size_t>(at)];
  switch (n.code) {
    case sConst: out.assign(n.text); return;
    case sSlot: out.assign(SlotText(f, n.v)); return;
    case sConcat: {
      // As Arithmetic adds texts: the sum of both lengths past the limit is the error.
      std::string tmp;
      char one = 0;
      const TSNode& a = x.nodes[static_cast<size_t>(n.a)];
      if (a.type == 'C') out.assign(1, static_cast<char>(EvI(x, n.a, f, r)));
      else EvS(x, n.a, f, r, out);
      if (r.fail) return;
      const std::string_view add = TextOf(x, n.b, f, r, tmp, one);
      if (r.fail) return;
      if (out.size() + add.size() > r.limit) {
        r.fail = true;
        return;
      }
      out.append(add);
      return;
    }
    case sCopy: {
      // As CopyOf: a start below 1 counts as 1.
      std::string tmp;
      const std::string_view s = RefS(x, n.a, f, r, tmp);
      int32_t from = EvI(x, n.b, f, r);
      const int32_t count = EvI(x, n.c, f, r);
      if (from < 1) from = 1;
      if (count < 1 || static_cast<size_t>(from) > s.size()) out.clear();
      else out.assign(s, static_cast<size_t>(from) - 1, static_cast<size_t>(count));
      return;
    }
    case sIntToStr: out = std::to_string(EvI(x, n.a, f, r)); return;
    case sRepeat: {
      // As the library repeats: nothing of an empty text or a count below 1; a count beyond
      // the string limit is the library's error, which the general path raises.
      std::string tmp;
      const std::string_view s = RefS(x, n.a, f, r, tmp);
      const bool none = s.empty();
      const char c = none ? '\0' : s[0];
      const int32_t count = EvI(x, n.b, f, r);
      if (r.fail) return;
      if (count < 1 || none) {
        out.clear();
        return;
      }
      if (static_cast<size_t>(count) > r.limit) {
        r.fail = true;
        return;
      }
      out.assign(static_cast<size_t>(count), c);
      return;
    }
    default: break;
  }
  r.fail = true;
}

[[gnu::always_inline]] inline int32_t LeafValue(const TSLeaf& l, TSFrame& f, TSRun& r) {
  switch (l.kind) {
    case 0: return l.v;
    case 1: return f.i[l.v];
    case 2: return static_cast<int32_t>(SlotText(f, l.v).size());
    default: {
      const int32_t i = l.kind == 3 ? f.i[l.w] : l.w;
      const std::string_view t = SlotText(f, l.v);
      if (i < 1 || static_cast<size_t>(i) > t.size()) {
        r.fail = true;
        return 0;
      }
      return static_cast<unsigned char>(t[static_cast<size_t>(i) - 1]);
    }
  }
}

int32_t QuickTextCompare(const TSQuick& q, const TSExpr& x, TSFrame& f, TSRun& r);

// An integer expression's value: its quick form where it has one.
[[gnu::always_inline]] inline int32_t IntValue(const TSQuick& q, const TSExpr& x, TSFrame& f, TSRun& r) {
  if (q.op == 0xFF) return EvI(x, x.root, f, r);
  if (q.op == 5) return QuickTextCompare(q, x, f, r);
  const int32_t a = LeafValue(q.a, f, r);
  if (q.op == 0) return a;
  const int32_t b = LeafValue(q.b, f, r);
  const auto ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (q.op) {
    case 1: return static_cast<int32_t>(ua + ub);
    case 2: return static_cast<int32_t>(ua - ub);
    case 3: return static_cast<int32_t>(ua * ub);
    default:
      switch (q.cmp) {
        case PtGreater: return a > b;
        case PtLess: return a < b;
        case PtEqual: return a == b;
        case PtNotEqual: return a != b;
        case PtGreaterEqual: return a >= b;
        case PtLessEqual: return a <= b;
        default: return 0;
      }
  }
}

// A text operand's value where it lies (`one` holding a CHAR's character), as the nodes would
// give it: Copy as CopyOf cuts (a start below 1 counts as 1; nothing for a count below 1 or a
// start past the end).
[[gnu::always_inline]] inline std::string_view TextLeafValue(const TSTextLeaf& l, const TSExpr& x, TSFrame& f,
                                                             TSRun& r, char& one) {
  switch (l.kind) {
    case 0: return x.nodes[static_cast<size_t>(l.lit)].text;
    case 1: return SlotText(f, l.v);
    case 2: {
      const std::string_view s = SlotText(f, l.v);
      int32_t from = LeafValue(l.from, f, r);
      const int32_t count = LeafValue(l.count, f, r);
      if (from < 1) from = 1;
      if (count < 1 || static_cast<size_t>(from) > s.size()) return {};
      return s.substr(static_cast<size_t>(from) - 1, static_cast<size_t>(count));
    }
    default:
      one = static_cast<char>(LeafValue(l.from, f, r));
      return std::string_view(&one, 1);
  }
}

// Quick form 5: two text operands compared as Comparison compares texts.
[[gnu::noinline]] int32_t QuickTextCompare(const TSQuick& q, const TSExpr& x, TSFrame& f, TSRun& r) {
  char oa = 0, ob = 0;
  const std::string_view a = TextLeafValue(q.ta, x, f, r, oa);
  const std::string_view b = TextLeafValue(q.tb, x, f, r, ob);
  if (r.fail) return 0;
  return ComparisonHolds(CompareTexts(a, b), q.cmp) ? 1 : 0;
}

// Text form 5: the parts added to the slot's own text one by one, each sum of lengths past the
// string limit the error, as the concatenations from the left would meet it.
[[gnu::noinline]] bool AppendParts(const TSStmt& s, TSFrame& f, TSRun& r) {
  std::string& target = f.s[s.slot];
  for (const TSTextLeaf& l : s.parts) {
    char one = 0;
    const std::string_view add = TextLeafValue(l, s.expr, f, r, one);
    if (r.fail) return false;
    if (target.size() + add.size() > r.limit) {
      r.fail = true;
      return false;
    }
    // One byte pushed: the library's append of a text costs more than that.
    if (add.size() == 1)
      target.push_back(add[0]);
    else
      target.append(add);
  }
  return true;
}

bool StoreWhole(const TSStmt& s, TSFrame& f, TSRun& r);

// An assignment's value stored into its slot as Assign stores it: a CHAR takes a text of one
// character only.
[[gnu::always_inline]] inline bool Store(const TSStmt& s, TSFrame& f, TSRun& r) {
  const char t = s.expr.type;
  if (s.slotType == 'S') {
    std::string& target = f.s[s.slot];
    switch (s.textForm) {
      case 1: target.assign(SlotText(f, s.expr.nodes[static_cast<size_t>(s.expr.root)].v)); return true;
      case 2: target.assign(s.expr.nodes[static_cast<size_t>(s.expr.root)].text); return true;
      case 3:
      case 4: {
        // As Arithmetic adds texts: the sum of both lengths past the limit is the error.
        const TSNode& o = s.expr.nodes[static_cast<size_t>(s.other)];
        char one = 0;
        std::string_view add;
        if (o.code == sConst) {
          add = o.text;
        } else if (o.type == 'C') {
          one = static_cast<char>(f.i[o.v]);
          add = std::string_view(&one, 1);
        } else {
          add = SlotText(f, o.v);
        }
        if (target.size() + add.size() > r.limit) {
          r.fail = true;
          return false;
        }
        if (s.textForm == 3) {
          target.append(add);
        } else {
          // Put before it: moved up in its own room, the added text (never the slot's own)
          // copied in front.
          const size_t had = target.size();
          target.resize(had + add.size());
          char* d = target.data();
          std::memmove(d + add.size(), d, had);
          std::memcpy(d, add.data(), add.size());
        }
        return true;
      }
      case 5: return AppendParts(s, f, r);
      default: break;
    }
    return StoreWhole(s, f, r);
  }
  if (s.slotType == 'C' && t == 'S') return StoreWhole(s, f, r);
  const int32_t v = IntValue(s.quick, s.expr, f, r);
  if (r.fail) return false;
  f.i[s.slot] = v;
  return true;
}

// The stores of texts worked out whole, and of texts into CHARs.
[[gnu::noinline]] bool StoreWhole(const TSStmt& s, TSFrame& f, TSRun& r) {
  const char t = s.expr.type;
  if (s.slotType == 'S') {
    if (t == 'C') {
      const int32_t c = EvI(s.expr, s.expr.root, f, r);
      if (r.fail) return false;
      f.s[s.slot].assign(1, static_cast<char>(c));
      return true;
    }
    std::string v;
    EvS(s.expr, s.expr.root, f, r, v);
    if (r.fail) return false;
    // Moved in: a short text's bytes copied, a long one's room taken over (cheaper than a swap).
    f.s[s.slot] = std::move(v);
    return true;
  }
  if (s.slotType == 'C' && t == 'S') {
    std::string tmp;
    const std::string_view v = RefS(s.expr, s.expr.root, f, r, tmp);
    if (r.fail || v.size() != 1) {
      r.fail = true;
      return false;
    }
    f.i[s.slot] = static_cast<unsigned char>(v[0]);
    return true;
  }
  const int32_t v = EvI(s.expr, s.expr.root, f, r);
  if (r.fail) return false;
  f.i[s.slot] = v;
  return true;
}

bool Exec(const std::vector<TSStmt>& list, TSFrame& f, TSRun& r);
bool RunCaseStatement(const TSStmt& s, TSFrame& f, TSRun& r);

// Insert(text, frame[slot], index) standing alone, as the library makes it: the text put before
// the index (below 1 at the start, past the end at the end); past the string limit the run is
// given up (the general path raises the library's error). The text may be the slot's own.
[[gnu::noinline]] bool InsertIntoSlot(const TSStmt& s, TSFrame& f, TSRun& r) {
  std::string tmp;
  std::string_view add = RefS(s.expr, s.expr.root, f, r, tmp);
  if (r.fail) return false;
  const int32_t at = IntValue(s.quick2, s.expr2, f, r);
  if (r.fail) return false;
  std::string& target = f.s[s.slot];
  if (target.size() + add.size() > r.limit) {
    r.fail = true;
    return false;
  }
  if (add.data() != tmp.data() && add.data() >= target.data() && add.data() <= target.data() + target.size()) {
    tmp.assign(add);
    add = tmp;
  }
  const size_t pos = at < 1 ? 0 : std::min(static_cast<size_t>(at) - 1, target.size());
  target.insert(pos, add.data(), add.size());
  return true;
}

// A branch of one assignment run in place, any other as a list.
[[gnu::always_inline]] inline bool Branch(const std::vector<TSStmt>& part, TSFrame& f, TSRun& r) {
  if (part.size() == 1 && part[0].kind == 0) return TakeTurns(1, r) && Store(part[0], f, r);
  return Exec(part, f, r);
}

// A loop's body: one assignment, or an if statement whose branches are one assignment each
// (or none), run in place; anything else as a list.
[[gnu::always_inline]] inline bool Body(const std::vector<TSStmt>& part, TSFrame& f, TSRun& r) {
  if (part.size() == 1 && part[0].kind == 0) return TakeTurns(1, r) && Store(part[0], f, r);
  if (part.size() != 1 || part[0].kind != 1) return Exec(part, f, r);
  const TSStmt& s = part[0];
  const auto cond = [&]() __attribute__((always_inline)) { return IntValue(s.quick, s.expr, f, r); };
  const auto branch = [&](const std::vector<TSStmt>& b) __attribute__((always_inline)) { return Branch(b, f, r); };
  return RunIfStatement(s, r, cond, branch);
}

// False where the run is given up (r.fail) or an exit statement ended the call (r.exited).
bool Exec(const std::vector<TSStmt>& list, TSFrame& f, TSRun& r) {
  // The parts the shared runs of if, while and for statements take, inlined where they run.
  const auto pass = []() __attribute__((always_inline)) { return true; };
  const auto body = [&](const std::vector<TSStmt>& part) __attribute__((always_inline)) { return Body(part, f, r); };
  const auto branch = [&](const std::vector<TSStmt>& part) __attribute__((always_inline)) {
    return Branch(part, f, r);
  };
  for (const TSStmt& s : list) {
    const auto cond = [&]() __attribute__((always_inline)) { return IntValue(s.quick, s.expr, f, r); };
    const auto bound = [&](bool last) __attribute__((always_inline)) {
      return last ? IntValue(s.quick2, s.expr2, f, r) : IntValue(s.quick, s.expr, f, r);
    };
    switch (s.kind) {
      case 0:
        if (!TakeTurns(1, r) || !Store(s, f, r)) return false;
        break;
      case 1:
        if (!RunIfStatement(s, r, cond, branch)) return false;
        break;
      case 2:
        if (!Exec(s.thenPart, f, r)) return false;
        break;
      case 3:
        // RunStatement's exit: no turn of the hook, the call ends with RESULT as it stands.
        r.exited = true;
        return false;
      case 4:
        if (!RunWhileStatement(s, r, cond, pass, body)) return false;
        break;
      case 5:
        if (!RunForStatement(s, f.i, r, bound, pass, body)) return false;
        break;
      case 6:
        // As RepeatStatement: the turn at repeat, the statements, then the condition.
        while (true) {
          if (!TakeTurns(1, r) || !Exec(s.thenPart, f, r)) return false;
          const int32_t c = IntValue(s.quick, s.expr, f, r);
          if (r.fail) return false;
          if (c != 0) break;
        }
        break;
      case 7:
        if (!RunCaseStatement(s, f, r)) return false;
        break;
      case 8:
        if (!TakeTurns(1, r) || !InsertIntoSlot(s, f, r)) return false;
        break;
      default:
        r.fail = true;
        return false;
    }
  }
  return true;
}

// A case statement as CaseStatement runs it: its selector, then its arms.
bool RunCaseStatement(const TSStmt& s, TSFrame& f, TSRun& r) {
  const int32_t sel = EvI(s.expr, s.expr.root, f, r);
  if (r.fail) return false;
  return RunCaseArms(
      s, sel, [&](uint32_t n) { return TakeTurns(n, r); },
      [&](const std::vector<TSStmt>& part) { return Branch(part, f, r); });
}

// The letter of a slot's or a field's type as the text reader holds it (STRING, CHAR, LONGINT,
// BOOLEAN); 0 for any other type.
char FieldLetter(const TTypeRec* t) {
  if (!t) return 0;
  switch (t->Kind) {
    case CSV_SInt32: return 'I';
    case CSV_Bool: return 'B';
    case CSV_Char: return 'C';
    case CSV_String: return 'S';
    default: return 0;
  }
}

// Reads a function's body from the tokens as the general path reads it; any token it does not
// expect makes the function not one of these.
class TSReader {
 public:
  // `typeAt` and `procAt`: the type and the procedure a name at a token names there, as the
  // compiled form looks names up.
  using TTypeAt = std::function<bool(int32_t, const std::string&)>;
  using TProcAt = std::function<int32_t(int32_t, const std::string&)>;
  TSReader(TIfPasScript& e, const std::vector<TIFToken>& tokens, TTypeAt typeAt, TProcAt procAt)
      : e_(e), t_(tokens), typeAt_(std::move(typeAt)), procAt_(std::move(procAt)) {}
  std::unique_ptr<TSFn> Make(TProcedure* proc);
  // Inside a method's body: what a name at a token is among the members of its object, as the
  // token walk's with list on SELF finds it before anything else: -1 no member; -2 a member not
  // read here (a method, a property, a field of another type); else a LONGINT, BOOLEAN, CHAR or
  // STRING field's place among the object's variables, its letter in `type`.
  using TFieldAt = std::function<int(int32_t, const std::string&, char&)>;
  // The method `proc` of a STRING or CHAR result read for objects whose members `fieldAt`
  // finds; nil where it is not one of these for them.
  std::unique_ptr<TSFn> MakeMethod(TProcedure* proc, TFieldAt fieldAt);

 private:
  TIfPasToken Kind(int32_t i) const { return TokenKindAt(t_, i); }
  static char TypeOf(const TTypeRec* t) { return FieldLetter(t); }
  static bool Text(char t) { return t == 'S' || t == 'C'; }
  bool Expr(TSExpr& x, int32_t& p, TIfPasToken stopOn, int depth);
  bool Operand(TSExpr& x, int32_t& p, int16_t& node, char& type, int depth);
  bool Arguments(TSExpr& x, int32_t& p, const char* types, size_t n, int16_t* nodes, int depth);
  bool Statement(std::vector<TSStmt>& list, int32_t& p, uint32_t level);
  bool Block(std::vector<TSStmt>& list, int32_t& p, uint32_t level);
  bool InsertStatement(TSStmt& s, int32_t& p);
  bool Branch(std::vector<TSStmt>& part, int32_t& p, uint32_t& skip, uint32_t level);
  static TSQuick Quick(const TSExpr& x);
  static bool IntLeaf(const TSExpr& x, int16_t at, TSLeaf& l);
  static bool TextLeaf(const TSExpr& x, int16_t at, TSTextLeaf& l);
  static bool AppendChain(TSStmt& s);
  int16_t Add(TSExpr& x, TSNode n) {
    x.nodes.push_back(std::move(n));
    return static_cast<int16_t>(x.nodes.size() - 1);
  }
  // A sub-expression's nodes moved to the end of `x`'s: the index of its root there.
  static int16_t Append(TSExpr& x, TSExpr& sub) { return AppendNodes(x.nodes, sub.nodes, sub.root); }
  int FindSlot(const std::string& name) const { return SlotNamed(names_, name); }

  TIfPasScript& e_;
  const std::vector<TIFToken>& t_;
  TTypeAt typeAt_;
  TProcAt procAt_;
  std::vector<std::string> names_;
  std::vector<char> types_;
  std::vector<uint32_t> loopVars_;  // the for loops' variables around the statement read now
  uint32_t consts_ = 0;             // the const parameters' slots (bit k for slot k)
  bool Const(uint32_t slot) const { return slot < 32 && ((consts_ >> slot) & 1u); }
  uint32_t levels_ = 0;
  uint32_t nesting_ = 0;
  // A method's body is read now: its object's members found by fieldAt_, the fields it reads
  // (their places and letters) in the slots after names_.
  TFieldAt fieldAt_;
  bool method_ = false;
  std::vector<uint32_t> fieldPlaces_;
  std::vector<char> fieldLetters_;
  // Whether a name at `p` is a member of the method's object, or SELF: not a name of the frame.
  bool Member(int32_t p) const { return method_ && MethodMemberAt(t_, p, fieldAt_); }
};

std::unique_ptr<TSFn> TSReader::Make(TProcedure* proc) {
  int32_t p = 0;
  const int32_t n =
      ReadHead(e_, t_, proc, TypeOf, TypeOf, kSMaxParams, TypeOf, kSMaxSlots, true, names_, types_, p, &consts_);
  std::unique_ptr<TSFn> fn = ReadFunctionBody<TSFn>(
      t_, n, p, [&](std::vector<TSStmt>& body, int32_t& at) { return Block(body, at, 0); }, names_, types_, levels_,
      nesting_);
  if (fn) fn->consts = consts_;
  return fn;
}

std::unique_ptr<TSFn> TSReader::MakeMethod(TProcedure* proc, TFieldAt fieldAt) {
  // A script method of the main text (as CallMethod runs it), its head as a function's.
  if (!proc || proc->Mode != 0 || !proc->ClassType || (proc->Owner && proc->Owner != &e_) || proc->Entry < 0)
    return nullptr;
  const char resultType = TypeOf(GetTypeLink(IntProcDefParam(e_, proc->Decl, 0)));
  if (resultType != 'S' && resultType != 'C') return nullptr;
  const int32_t n = ReadParameterSlots(e_, proc, kSMaxParams, TypeOf, resultType, names_, types_);
  if (n < 0) return nullptr;
  int32_t p = BodyEntry(e_, proc);
  if (Kind(p) == CSTII_var && !ReadVarGroups(e_, t_, ++p, kSMaxSlots, true, TypeOf, names_, types_)) return nullptr;
  if (Kind(p) != CSTII_begin) return nullptr;
  // SELF stands first in the method's frame: a parameter or variable of that name is not one
  // this reader finds as the general path would.
  for (const std::string& name : names_)
    if (name == "SELF") return nullptr;
  fieldAt_ = std::move(fieldAt);
  method_ = true;
  std::unique_ptr<TSFn> fn = ReadFunctionBody<TSFn>(
      t_, n, p, [&](std::vector<TSStmt>& body, int32_t& at) { return Block(body, at, 0); }, names_, types_, levels_,
      nesting_);
  method_ = false;
  if (!fn) return nullptr;
  fn->fieldAt = std::move(fieldPlaces_);
  fn->fieldTypes = std::move(fieldLetters_);
  fn->fieldBase = fn->slots;
  return fn;
}

bool TSReader::Block(std::vector<TSStmt>& list, int32_t& p, uint32_t level) {
  return ReadBlock(t_, p, level > 16, [&](int32_t& at) { return Statement(list, at, level); });
}

// A branch of an if statement or a loop's body, one level below `level`: one statement that
// ends at ;, end or else (RunBegin's single statement), or a block (skipped without a turn).
// Skipping one statement calls the hook at each begin it meets outside a block: `skip`.
bool TSReader::Branch(std::vector<TSStmt>& part, int32_t& p, uint32_t& skip, uint32_t level) {
  levels_ = std::max(levels_, level + 1);
  return ReadBranch(
      t_, p,
      [](TIfPasToken k) {
        return k == CSTI_Identifier || k == CSTII_if || k == CSTII_while || k == CSTII_for || k == CSTII_exit;
      },
      [&](int32_t& at) { return Block(part, at, level + 1); },
      [&](int32_t& at) { return Statement(part, at, level + 1); }, [&](int32_t) { ++skip; },
      [](TIfPasToken k) {
        // Repeat, case and try open blocks SkipOne treats on their own: not taken.
        if (k == CSTI_Identifier || k == CSTII_if || k == CSTII_then || k == CSTII_else || k == CSTII_while ||
            k == CSTII_for || k == CSTII_do || k == CSTII_to || k == CSTII_downto || k == CSTI_Assignment ||
            k == CSTI_SemiColon || k == CSTI_OpenRound || k == CSTI_CloseRound || k == CSTI_Integer ||
            k == CSTI_HexInt || k == CSTII_not || k == CSTII_and || k == CSTII_or || k == CSTII_div ||
            k == CSTII_mod || k == CSTI_String || k == CSTI_Char || k == CSTI_Comma || k == CSTII_exit)
          return true;
        TPerformType op{};
        return OperatorOf(k, op) != 0;
      });
}

bool TSReader::Statement(std::vector<TSStmt>& list, int32_t& p, uint32_t level) {
  if (level > 16 || list.size() > 64) return false;
  levels_ = std::max(levels_, level);
  TSStmt s;
  const auto expr = [&](TSExpr& x, int32_t& at, TIfPasToken stopOn) { return Expr(x, at, stopOn, 0); };
  const auto branch = [&](std::vector<TSStmt>& part, int32_t& at, uint32_t& skip) {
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
      // A const parameter is not a variable the loop may count with: left to the general path.
      if (Const(s.slot)) return false;
      break;
    case CSTII_repeat: {
      // Its statements one level below, up to until (RunBegin's list of a repeat loop).
      s.kind = 6;
      ++p;
      levels_ = std::max(levels_, level + 1);
      while (true) {
        const TIfPasToken k = Kind(p);
        if (k == CSTII_until) break;
        if (k == CSTI_SemiColon) {
          ++p;
          continue;
        }
        if (!Statement(s.thenPart, p, level + 1)) return false;
        const TIfPasToken after = Kind(p);
        if (after != CSTI_SemiColon && after != CSTII_until) return false;
      }
      ++p;
      if (!Expr(s.expr, p, CSTI_SemiColon, 0) || s.expr.type != 'B') return false;
      break;
    }
    case CSTII_case: {
      // case selector of arms of integer literal labels [else statement] end, as CaseStatement
      // reads it; a LONGINT selector; each arm's statement at RunBegin's level below, as an if's
      // branch. break, continue, exit and another case in an arm are left to the general path.
      s.kind = 7;
      levels_ = std::max(levels_, level + 1);
      ++p;
      if (!Expr(s.expr, p, CSTII_of, 0) || s.expr.type != 'I' || Kind(p) != CSTII_of) return false;
      ++p;
      if (!ReadCaseArms(
              t_, s, p, [&](int32_t at) { return Kind(at); },
              [&](std::vector<TSStmt>& part, int32_t& at, uint32_t& skip) { return Branch(part, at, skip, level); }))
        return false;
      break;
    }
    case CSTII_exit: {
      // Ends the statement at whatever follows (RunStatement reads no further): only where a
      // statement ends, so that what follows is the block's or the branch's own.
      const TIfPasToken after = Kind(p + 1);
      if (after != CSTI_SemiColon && after != CSTII_end && after != CSTII_else && after != CSTII_until) return false;
      s.kind = 3;
      ++p;
      break;
    }
    case CSTI_Identifier: {
      // A member of a method's object is written through it: left to the general path.
      if (Member(p)) return false;
      if (Kind(p + 1) == CSTI_OpenRound) {
        if (!InsertStatement(s, p)) return false;
        break;
      }
      if (!ReadStoreHead(t_, p, s, names_, types_, loopVars_)) return false;
      // A const parameter assigned: the general path raises what it raises.
      if (Const(s.slot)) return false;
      const uint32_t u = s.slot;
      if (!Expr(s.expr, p, CSTI_SemiColon, 0)) return false;
      const char t = s.expr.type;
      // A store as Assign makes it: integers into LONGINT, BOOLEANs, texts and characters
      // into either.
      if (Text(s.slotType) ? !Text(t) : t != s.slotType) return false;
      if (s.slotType == 'S' && t == 'S') {
        const TSNode& root = s.expr.nodes[static_cast<size_t>(s.expr.root)];
        const auto self = [&](int16_t i) {
          const TSNode& n = s.expr.nodes[static_cast<size_t>(i)];
          return n.code == sSlot && n.type == 'S' && static_cast<uint32_t>(n.v) == u;
        };
        const auto plain = [&](int16_t i) {
          const TSNode& n = s.expr.nodes[static_cast<size_t>(i)];
          return (n.code == sConst && n.type == 'S') || (n.code == sSlot && !self(i));
        };
        if (root.code == sSlot) {
          s.textForm = 1;
        } else if (root.code == sConst) {
          s.textForm = 2;
        } else if (root.code == sConcat && self(root.a) && plain(root.b)) {
          s.textForm = 3;
          s.other = root.b;
        } else if (root.code == sConcat && self(root.b) && plain(root.a)) {
          s.textForm = 4;
          s.other = root.a;
        } else if (root.code == sConcat && AppendChain(s)) {
          s.textForm = 5;
        }
      }
      break;
    }
    default:
      return false;
  }
  if (s.expr.type == 'I' || s.expr.type == 'B' || s.expr.type == 'C') s.quick = Quick(s.expr);
  if (s.kind == 5 || s.kind == 8) s.quick2 = Quick(s.expr2);
  list.push_back(std::move(s));
  return true;
}

// The library's Insert called alone at p (its name, then its opening bracket): its name looked
// up as CompileOperand looks it up (types, the frame, globals, then routines), its text a STRING,
// its var parameter a text of the frame named alone (not a const parameter), its index a LONGINT;
// p after the closing bracket. Its arguments a level below the statement, as a function's.
bool TSReader::InsertStatement(TSStmt& s, int32_t& p) {
  const std::string name = FastUpperCase(t_[static_cast<size_t>(p)].Text);
  if (name == "SELF" || typeAt_(p, name) || FindSlot(name) >= 0) return false;
  int32_t value = 0;
  if (TrueOrFalse(e_, name, value) >= 0) return false;
  const int32_t pi = procAt_(p, name);
  if (pi < 0 || TextEditOf(PM_Get(e_.Procedures, static_cast<uint32_t>(pi))) != kEditInsert) return false;
  nesting_ = std::max(nesting_, 1u);
  p += 2;
  TSExpr args;
  int16_t at[3] = {-1, -1, -1};
  if (!Arguments(args, p, "SVI", 3, at, 0)) return false;
  // Each argument taken apart again into an expression of its own.
  const auto part = [&](int16_t root, TSExpr& into) {
    into.nodes = args.nodes;
    into.root = root;
    into.type = args.nodes[static_cast<size_t>(root)].type;
  };
  s.kind = 8;
  s.slot = static_cast<uint32_t>(args.nodes[static_cast<size_t>(at[1])].v);
  s.slotType = 'S';
  part(at[0], s.expr);
  part(at[2], s.expr2);
  return true;
}

// An integer operand as LeafValue reads it, where node `at` is one.
bool TSReader::IntLeaf(const TSExpr& x, int16_t at, TSLeaf& l) {
  const TSNode& n = x.nodes[static_cast<size_t>(at)];
  if (n.type == 'S') return false;
  if (n.code == sConst || n.code == sSlot) {
    l.kind = n.code == sConst ? 0 : 1;
    l.v = n.v;
    return true;
  }
  if (n.code == sLength && x.nodes[static_cast<size_t>(n.a)].code == sSlot) {
    l.kind = 2;
    l.v = x.nodes[static_cast<size_t>(n.a)].v;
    return true;
  }
  if (n.code == sStrGet) {
    const TSNode& i = x.nodes[static_cast<size_t>(n.b)];
    if (i.code != sSlot && i.code != sConst) return false;
    l.kind = i.code == sSlot ? 3 : 4;
    l.v = n.v;
    l.w = i.v;
    return true;
  }
  return false;
}

// A text operand (a text, or a CHAR as a text) as TextLeafValue reads it, where node `at` is one.
bool TSReader::TextLeaf(const TSExpr& x, int16_t at, TSTextLeaf& l) {
  const TSNode& n = x.nodes[static_cast<size_t>(at)];
  if (n.type == 'C') {
    l.kind = 3;
    return IntLeaf(x, at, l.from);
  }
  if (n.type != 'S') return false;
  if (n.code == sConst) {
    l.kind = 0;
    l.lit = at;
    return true;
  }
  if (n.code == sSlot) {
    l.kind = 1;
    l.v = n.v;
    return true;
  }
  if (n.code == sCopy && x.nodes[static_cast<size_t>(n.a)].code == sSlot) {
    l.kind = 2;
    l.v = x.nodes[static_cast<size_t>(n.a)].v;
    return IntLeaf(x, n.b, l.from) && IntLeaf(x, n.c, l.count);
  }
  return false;
}

// `s := s + a + b ...` (concatenations from the left, the slot's own text first, the parts text
// operands none of which reads the slot): the parts in s.parts, in their order.
bool TSReader::AppendChain(TSStmt& s) {
  const TSExpr& x = s.expr;
  const auto self = static_cast<int32_t>(s.slot);
  const auto readsSelf = [&](const TSLeaf& l) { return l.kind >= 2 && l.v == self; };
  std::vector<TSTextLeaf> parts;
  int16_t at = x.root;
  while (x.nodes[static_cast<size_t>(at)].code == sConcat) {
    const TSNode& n = x.nodes[static_cast<size_t>(at)];
    TSTextLeaf l;
    if (parts.size() >= 8 || !TextLeaf(x, n.b, l)) return false;
    if (((l.kind == 1 || l.kind == 2) && l.v == self) || readsSelf(l.from) || (l.kind == 2 && readsSelf(l.count)))
      return false;
    parts.push_back(l);
    at = n.a;
  }
  const TSNode& first = x.nodes[static_cast<size_t>(at)];
  if (first.code != sSlot || first.type != 'S' || first.v != self) return false;
  s.parts.assign(parts.rbegin(), parts.rend());
  return true;
}

// The quick form of an integer expression, where it has one.
TSQuick TSReader::Quick(const TSExpr& x) {
  const auto leaf = [&](int16_t at, TSLeaf& l) { return IntLeaf(x, at, l); };
  TSQuick q;
  if (x.root < 0) return q;
  const TSNode& root = x.nodes[static_cast<size_t>(x.root)];
  if (leaf(x.root, q.a)) {
    q.op = 0;
    return q;
  }
  if (root.code == sCmpS) {
    // Two text operands (the right one may be a CHAR), as EvIText compares them.
    if (!TextLeaf(x, root.a, q.ta) || q.ta.kind == 3 || !TextLeaf(x, root.b, q.tb)) return TSQuick{};
    q.op = 5;
    q.cmp = root.op;
    return q;
  }
  if ((root.code != sArithI && root.code != sCmpI) || !leaf(root.a, q.a) || !leaf(root.b, q.b)) return TSQuick{};
  if (root.code == sCmpI) {
    q.op = 4;
    q.cmp = root.op;
  } else {
    q.op = root.op == PtPlus ? 1 : root.op == ptMinus ? 2 : 3;
  }
  return q;
}

// An expression up to `stopOn` or a token that ends one, its operators bound as calc binds them
// (level 1 before 2 before 3, each left to right).
bool TSReader::Expr(TSExpr& x, int32_t& p, TIfPasToken stopOn, int depth) {
  if (depth > 16) return false;
  nesting_ = std::max(nesting_, static_cast<uint32_t>(depth));
  const auto operand = [&](int32_t& q, const TPrefixes& prefixes, TReadValue& v) {
    return ReadPrefixedOperand(
        q, prefixes, v, [&](int32_t& at, TReadValue& o) { return Operand(x, at, o.node, o.type, depth); },
        [](char type) { return type == 'I'; },
        [&](bool invert, const TReadValue& o) {
          TSNode n;
          n.code = invert ? sNotB : sNegI;
          n.type = o.type;
          n.a = o.node;
          return Add(x, std::move(n));
        });
  };
  const auto combine = [&](TPerformType op, TReadValue l, TReadValue r, TReadValue& v) {
    TSNode n;
    n.a = l.node;
    n.b = r.node;
    n.op = op;
    switch (op) {
      case PtPlus:
        if (Text(l.type) && Text(r.type)) {
          n.code = sConcat;
          n.type = 'S';
          break;
        }
        [[fallthrough]];
      case ptMinus:
      case PtMul:
        if (l.type != 'I' || r.type != 'I') return false;
        n.code = sArithI;
        n.type = 'I';
        break;
      case PtIntDiv:
      case PtIntMod:
        if (l.type != 'I' || r.type != 'I') return false;
        n.code = op == PtIntDiv ? sIDiv : sIMod;
        n.type = 'I';
        break;
      case PtAnd:
      case ptOr:
        if (l.type != 'B' || r.type != 'B') return false;
        n.code = op == PtAnd ? sAnd : sOr;
        n.type = 'B';
        break;
      default:
        // As Comparison compares: numbers, truth values and characters with their own kind, a
        // character with a text of one character, a text with a text or a character.
        if (!IsComparison(op)) return false;
        if (l.type == r.type && l.type != 'S') n.code = sCmpI;
        else if (l.type == 'C' && r.type == 'S') n.code = sCmpCS;
        else if (l.type == 'S' && Text(r.type)) n.code = sCmpS;
        else return false;
        n.type = 'B';
        break;
    }
    const char type = n.type;
    v = TReadValue{Add(x, std::move(n)), type};
    return static_cast<int32_t>(x.nodes.size()) < kSMaxNodes;
  };
  TReadValue whole;
  if (!ReadOperations(t_, p, stopOn, operand, combine, whole)) return false;
  x.root = whole.node;
  x.type = whole.type;
  return true;
}

// A library function's arguments from p (after its opening bracket), each of the type in
// `types` ('V' a text slot alone, StrGet's var parameter), p after the closing bracket.
bool TSReader::Arguments(TSExpr& x, int32_t& p, const char* types, size_t n, int16_t* nodes, int depth) {
  for (size_t a = 0; a < n; ++a) {
    if (types[a] == 'V') {
      // A variable of the frame, a text, named alone: the var parameter refers to it.
      if (Kind(p) != CSTI_Identifier || Member(p)) return false;
      const std::string name = FastUpperCase(t_[static_cast<size_t>(p)].Text);
      if (typeAt_(p, name)) return false;
      const int slot = FindSlot(name);
      if (slot < 0 || types_[static_cast<size_t>(slot)] != 'S' || Const(static_cast<uint32_t>(slot))) return false;
      TSNode v;
      v.code = sSlot;
      v.type = 'S';
      v.v = slot;
      nodes[a] = Add(x, std::move(v));
      ++p;
    } else {
      TSExpr arg;
      if (!Expr(arg, p, CSTI_CloseRound, depth + 1) || arg.type != types[a]) return false;
      nodes[a] = Append(x, arg);
    }
    if (Kind(p) != (a + 1 == n ? CSTI_CloseRound : CSTI_Comma)) return false;
    ++p;
    if (static_cast<int32_t>(x.nodes.size()) >= kSMaxNodes) return false;
  }
  return true;
}

bool TSReader::Operand(TSExpr& x, int32_t& p, int16_t& node, char& type, int depth) {
  const TIfPasToken k = Kind(p);
  if (k == CSTI_Integer || k == CSTI_HexInt) {
    TSNode n;
    n.code = sConst;
    n.type = 'I';
    n.v = static_cast<int32_t>(IntegerLiteralValue(t_[static_cast<size_t>(p)].Text, k == CSTI_HexInt));
    node = Add(x, std::move(n));
    type = 'I';
    ++p;
    return true;
  }
  if (k == CSTI_String || k == CSTI_Char) {
    // As ReadStringLiteral joins the literals that follow each other: a text.
    TSNode n;
    n.code = sConst;
    n.type = 'S';
    bool prevString = false;
    for (TIfPasToken t = Kind(p); t == CSTI_String || t == CSTI_Char; t = Kind(++p)) {
      const std::string& s = t_[static_cast<size_t>(p)].Text;
      if (t == CSTI_String) {
        if (prevString) n.text += '\'';
        if (s.size() >= 2) n.text.append(s, 1, s.size() - 2);
        prevString = true;
      } else {
        uint32_t code = 0;
        if (s.size() > 2 && s[1] == '$')
          std::from_chars(s.data() + 2, s.data() + s.size(), code, 16);
        else if (s.size() > 1)
          std::from_chars(s.data() + 1, s.data() + s.size(), code, 10);
        n.text += static_cast<char>(code & 0xFF);
        prevString = false;
      }
    }
    node = Add(x, std::move(n));
    type = 'S';
    return true;
  }
  if (k == CSTI_OpenRound) {
    ++p;
    TSExpr sub;
    if (!Expr(sub, p, CSTI_CloseRound, depth + 1) || Kind(p) != CSTI_CloseRound) return false;
    ++p;
    node = Append(x, sub);
    type = sub.type;
    return static_cast<int32_t>(x.nodes.size()) < kSMaxNodes;
  }
  if (k != CSTI_Identifier) return false;
  const std::string name = FastUpperCase(t_[static_cast<size_t>(p)].Text);
  if (method_) {
    // In a method's body the with list on SELF first: its object's fields of the four types
    // read, any other member left to the general path; SELF itself too.
    if (name == "SELF") return false;
    char ft = 0;
    const int place = fieldAt_(p, t_[static_cast<size_t>(p)].Text, ft);
    if (place == -2) return false;
    if (place >= 0) {
      if (Kind(p + 1) == CSTI_OpenRound || Kind(p + 1) == CSTI_OpenBlock || Kind(p + 1) == CSTI_Period) return false;
      const int32_t slot = MethodFieldSlot(fieldPlaces_, fieldLetters_, names_.size(), place, ft, kSMaxSlots);
      if (slot < 0) return false;
      TSNode n;
      n.code = sSlot;
      n.v = slot;
      n.type = ft;
      type = ft;
      node = Add(x, std::move(n));
      ++p;
      return true;
    }
  }
  // As CompileOperand looks a name up: types (casts) first, then the frame, then globals, then
  // functions.
  if (typeAt_(p, name)) return false;
  if (const int slot = FindSlot(name); slot >= 0) {
    if (Kind(p + 1) == CSTI_OpenRound || Kind(p + 1) == CSTI_OpenBlock || Kind(p + 1) == CSTI_Period) return false;
    TSNode n;
    n.code = sSlot;
    n.v = slot;
    n.type = types_[static_cast<size_t>(slot)];
    type = n.type;
    node = Add(x, std::move(n));
    ++p;
    return true;
  }
  // TRUE and FALSE; no other global.
  int32_t value = 0;
  if (const int global = TrueOrFalse(e_, name, value); global >= 0) {
    if (global == 0) return false;
    TSNode n;
    n.code = sConst;
    n.type = 'B';
    n.v = value;
    node = Add(x, std::move(n));
    type = 'B';
    ++p;
    return true;
  }
  const int32_t pi = procAt_(p, name);
  if (pi < 0 || Kind(p + 1) != CSTI_OpenRound) return false;
  const TTextFunction fn = TextFunctionOf(PM_Get(e_.Procedures, static_cast<uint32_t>(pi)));
  if (fn == kTextNone) return false;
  nesting_ = std::max(nesting_, static_cast<uint32_t>(depth + 1));
  p += 2;
  TSNode n;
  int16_t args[3] = {-1, -1, -1};
  switch (fn) {
    case kTextLength:
      if (!Arguments(x, p, "S", 1, args, depth)) return false;
      n.code = sLength;
      n.type = 'I';
      break;
    case kTextCopy:
      if (!Arguments(x, p, "SII", 3, args, depth)) return false;
      n.code = sCopy;
      n.type = 'S';
      break;
    case kTextPos:
      if (!Arguments(x, p, "SS", 2, args, depth)) return false;
      n.code = sPos;
      n.type = 'I';
      break;
    case kTextIntToStr:
      if (!Arguments(x, p, "I", 1, args, depth)) return false;
      n.code = sIntToStr;
      n.type = 'S';
      break;
    case kTextStringOfChar:
      if (!Arguments(x, p, "SI", 2, args, depth)) return false;
      n.code = sRepeat;
      n.type = 'S';
      break;
    case kTextChr:
      if (!Arguments(x, p, "I", 1, args, depth)) return false;
      n.code = sChr;
      n.type = 'C';
      break;
    case kTextStrGet:
      if (!Arguments(x, p, "VI", 2, args, depth)) return false;
      n.code = sStrGet;
      n.type = 'C';
      n.v = x.nodes[static_cast<size_t>(args[0])].v;
      break;
    case kTextOrd: {
      // A CHAR or a text.
      TSExpr arg;
      if (!Expr(arg, p, CSTI_CloseRound, depth + 1) || !Text(arg.type) || Kind(p) != CSTI_CloseRound) return false;
      ++p;
      args[0] = Append(x, arg);
      n.code = arg.type == 'C' ? sOrdC : sOrdS;
      n.type = 'I';
      break;
    }
    default: return false;
  }
  n.a = args[0];
  n.b = args[1];
  n.c = args[2];
  type = n.type;
  node = Add(x, std::move(n));
  return static_cast<int32_t>(x.nodes.size()) < kSMaxNodes;
}

}  // namespace

namespace {

// A site `Obj.Method(arguments)` of a method of texts (RunTextMember), at its first token: the
// object's variable and the arguments' (each a literal or a variable named alone), the classes
// its method was found for and the method read for them.
struct TTextMemberSite {
  uint8_t state = 0;  // 0 unread, 1 not one of these, 2 ready
  uint8_t reads = 0;
  int32_t endIdx = -1;
  struct TRef {
    std::string name;
    bool local = false;
    uint32_t slot = 0;
  };
  TRef object;
  // Each argument: 0 a variable (`ref`), 1 a LONGINT literal (`value`), 2 a text literal (`text`).
  struct TArg {
    uint8_t kind = 0;
    TRef ref;
    int32_t value = 0;
    std::string text;
  };
  std::vector<TArg> args;
  TTypeRec* declCls = nullptr;
  const TTypeRec* instCls = nullptr;
  TTypeRec* resultType = nullptr;
  TProcedure* method = nullptr;
  const TSFn* fn = nullptr;
  TIfList* heldLocals = nullptr;
  uint64_t heldVersion = 0;
};

// What whole loop passes hold of a method of texts (TextMemberForPasses' handle): the classes it
// was read for and the method read for them.
struct TTextMemberPass {
  const TTypeRec* declCls = nullptr;
  const TTypeRec* instCls = nullptr;
  const TSFn* fn = nullptr;
};

}  // namespace

struct TIfPasScript::TTextStore {
  TReadStamp stamp;
  std::unordered_map<const TProcedure*, std::unique_ptr<TSFn>> fns;  // nil: not one of these
  const TProcedure* lastProc = nullptr;
  const TSFn* lastFn = nullptr;
  TSFrame frame;
  bool busy = false;
  // Methods read for objects of one class each (their fields' places are that class's), nil
  // where one is not of these for it, and the sites calling them, one place per token: all let
  // go once what they were read from changed.
  TReadStamp methodStamp;
  std::map<std::pair<const TProcedure*, const TTypeRec*>, std::unique_ptr<TSFn>> methods;
  std::vector<std::unique_ptr<TTextMemberSite>> sites;
  // The handles given to whole loop passes, one for each method and pair of classes. Once what
  // they were read from changed, they and the methods are kept aside rather than let go, while a
  // pass may still hold one (it finds the change before it reads the handle).
  std::map<std::tuple<const TSFn*, const TTypeRec*, const TTypeRec*>, std::unique_ptr<TTextMemberPass>> passes;
  std::vector<std::unique_ptr<TSFn>> retiredFns;
  std::vector<std::unique_ptr<TTextMemberPass>> retiredPasses;
  // The method RunTextMethod last asked for, and the class it was read for.
  const TProcedure* lastMethod = nullptr;
  const TTypeRec* lastClass = nullptr;
  const TSFn* lastMethodFn = nullptr;
  // The methods and sites let go (kept aside) where the tables or the tokens changed.
  void MethodsStand(TIfPasScript& e) {
    if (StampHolds(e, methodStamp)) return;
    lastMethod = nullptr;
    lastClass = nullptr;
    lastMethodFn = nullptr;
    for (auto& m : methods) retiredFns.push_back(std::move(m.second));
    for (auto& h : passes) retiredPasses.push_back(std::move(h.second));
    methods.clear();
    passes.clear();
    sites.clear();
  }
};

void TIfPasScript::TTextStoreFree::operator()(TTextStore* s) const { delete s; }

std::string* TIfPasScript::TextPureArgs() {
  if (!textPure_) textPure_.reset(new TTextStore());
  return textPure_->frame.s;
}

namespace {

// RESULT's text given to the caller's `out`: a short one copied (the slot keeps its room for the
// next call, and a swap of two short texts costs more), a long one handed over whole.
[[gnu::always_inline]] inline void HandOver(std::string& result, std::string& out) {
  if (result.size() <= 15)
    out.assign(result.data(), result.size());
  else
    out.swap(result);
}

// `fn` run on `frame`, its LONGINT and CHAR parameters from `ints`, its texts from `texts` (each
// a view the caller keeps as it is until this returns: lent to the frame where the body never
// assigns the parameter, else copied into its slot), RESULT and the var section's variables
// made fresh as the var section makes them; where it ran to its end and `take` took its hook turns, its value in `outInt` or
// `outText` (as the result's type holds it). False where it was given up: nothing kept.
template <class Take, class Load>
bool RunOnFrame(const TSFn& fn, TSFrame& frame, bool& busy, const int32_t* ints, const std::string_view* texts,
                TSRun& r, Take take, Load load, int32_t& outInt, std::string& outText) {
  // Nothing lent is kept past the call, on any way out.
  struct TLent {
    TSFrame& frame;
    ~TLent() { frame.lent = 0; }
  } lent{frame};
  frame.lent = 0;
  for (size_t k = 0; k < fn.params; ++k) {
    if (fn.types[k] != 'S') {
      frame.i[k] = ints[k];
    } else if (!((fn.writtenTexts >> k) & 1u)) {
      frame.in[k] = texts[k];
      frame.lent |= 1u << k;
    } else if (texts[k].data() != frame.s[k].data() || texts[k].size() != frame.s[k].size()) {
      frame.s[k].assign(texts[k]);
    }
  }
  for (uint32_t k = fn.params; k < fn.slots; ++k) {
    frame.i[k] = 0;
    frame.s[k].clear();
  }
  // A method's fields, after the slots above.
  if (!load(frame)) return false;
  // Put back on every way out, a failed allocation too; a long text a slot was left holding
  // (the result taken out first) is let go rather than kept for the next call.
  struct TBusy {
    TSFrame& frame;
    bool& busy;
    uint32_t slots;
    ~TBusy() {
      busy = false;
      for (uint32_t k = 0; k < slots; ++k)
        if (frame.s[k].capacity() > 65536) std::string().swap(frame.s[k]);
    }
  } guard{frame, busy, fn.slots};
  busy = true;
  const bool done = Exec(fn.body, frame, r) || (r.exited && !r.fail);
  if (!done || r.fail) return false;
  if (r.hooked && r.turns != 0 && !take(r.turns)) return false;
  if (fn.types[fn.params] == 'S')
    HandOver(frame.s[fn.params], outText);
  else
    outInt = frame.i[fn.params];
  return true;
}

// The letter a call gives parameter `k` of `fn` as: its type's, small for a const parameter.
char CallLetter(const TSFn& fn, size_t k) {
  const char t = fn.types[k];
  return (fn.consts >> k) & 1u ? static_cast<char>(t - 'A' + 'a') : t;
}

// A run's string limit and, under a hook, the turns the quiet countdown answers unasked; false
// where it answers none now (the hook is asked at the next turn, by the general path).
bool ReadyRun(const TIfPasScript& e, TSRun& r) {
  r.limit = static_cast<size_t>(std::max(e.MaxStringLength, 0));
  if (e.OnRunLine) {
    r.hooked = true;
    r.cap = e.RunLineQuiet.load(std::memory_order_relaxed);
    if (r.cap == 0) return false;
  }
  return true;
}

}  // namespace

const void* TIfPasScript::FindTextFunction(TProcedure* proc) {
  if (!textPure_) textPure_.reset(new TTextStore());
  TTextStore* st = textPure_.get();
  return StoredFunction(*this, *st, proc, [&] {
    TSReader reader(
        *this, Parser.Tokens(),
        [this](int32_t at, const std::string& name) { return TypeNamedAt(at, name); },
        [this](int32_t at, const std::string& name) { return ProcedureNamedAt(at, name); });
    std::unique_ptr<TSFn> fn = reader.Make(proc);
    if (fn) fn->writtenTexts = WrittenTexts(fn->body, fn->params);
    return fn;
  });
}

bool TIfPasScript::LendsTextParameter(TProcedure* proc, size_t n) {
  if (!proc || proc->ClassType || proc->Mode != 0 || n == 0 || n > kSMaxParams || pureOff_ || pureRunning_ ||
      (textPure_ && textPure_->busy))
    return false;
  const auto* fn = static_cast<const TSFn*>(FindTextFunction(proc));
  return fn && fn->params == n && fn->types[n - 1] == 'S' && !((fn->writtenTexts >> (n - 1)) & 1u);
}

int TIfPasScript::RunTextPureCall(TProcedure* proc, size_t n, const char* kinds, const int32_t* ints,
                                  const std::string_view* texts, int32_t& outInt, std::string& outText) {
  if (!CompiledStatements || pureOff_ || pureRunning_ || !proc || n > kSMaxParams || !ErrorRecordClear() || !stackLimit_ ||
      Depth < 1 || RetiredCount() != 0 || !parkedObjects_.empty())
    return -1;
  if (textPure_ && textPure_->busy) return -1;
  const auto* fn = static_cast<const TSFn*>(FindTextFunction(proc));
  TTextStore* st = textPure_.get();
  if (!fn || fn->params != n) return -3;
  // A const parameter's argument given as such (its letter small), any other as a value.
  for (size_t k = 0; k < n; ++k)
    if (CallLetter(*fn, k) != kinds[k]) return -3;
  // Well within the nesting limit and the native stack at every level the general path would
  // enter; near either, that path runs the call and meets the limit where it meets it.
  if (static_cast<int64_t>(Depth) + 1 + fn->levels + 2 > MaxDepth) return -1;
  char here;
  if (&here < stackLimit_ + 262144 + (fn->levels + fn->nesting + 8) * kSStackPerLevel) return -1;
  TSRun r;
  if (!ReadyRun(*this, r)) return -1;
  const auto take = [&](uint64_t turns) { return TakeQuiet(static_cast<uint32_t>(turns)); };
  const auto none = [](TSFrame&) { return true; };
  return RunOnFrame(*fn, st->frame, st->busy, ints, texts, r, take, none, outInt, outText) ? 1 : -1;
}

const void* TIfPasScript::TextFunctionForPasses(TProcedure* proc, size_t n, const char* kinds, char& result) {
  if (!CompiledStatements || pureOff_ || pureRunning_ || !proc || n > kSMaxParams) return nullptr;
  if (textPure_ && textPure_->busy) return nullptr;
  const auto* fn = static_cast<const TSFn*>(FindTextFunction(proc));
  if (!fn || fn->params != n) return nullptr;
  for (size_t k = 0; k < n; ++k)
    if (CallLetter(*fn, k) != kinds[k]) return nullptr;
  result = fn->types[fn->params];
  return fn;
}

bool TIfPasScript::RunTextInPass(const void* handle, const int32_t* ints, const std::string_view* texts,
                                 int32_t level, int32_t margin, int32_t& outInt, std::string& outText) {
  // The frames the general path would have entered down to the call site, which the pass has
  // not: kept free beside RunTextPureCall's margins, so that a call given up for the stack here
  // is the one the general path gives up.
  constexpr size_t kSiteFrames = 32768;
  TTextStore* st = textPure_.get();
  if (!st || st->busy || pureOff_ || pureRunning_ || !ErrorRecordClear() || !stackLimit_ || RetiredCount() != 0 ||
      !parkedObjects_.empty())
    return false;
  // The handle was given while these tables stood (a change would have let it go).
  TReadStamp stamp = st->stamp;
  if (!StampHolds(*this, stamp)) return false;
  const TSFn& fn = *static_cast<const TSFn*>(handle);
  if (static_cast<int64_t>(level) + 1 + fn.levels + 2 + margin > MaxDepth) return false;
  char here;
  if (&here < stackLimit_ + 262144 + kSiteFrames + (fn.levels + fn.nesting + 8) * kSStackPerLevel) return false;
  TSRun r;
  if (!ReadyRun(*this, r)) return false;
  const auto take = [&](uint64_t turns) {
    if (!TakeQuiet(static_cast<uint32_t>(turns))) return false;
    pureTurns_ += turns;
    return true;
  };
  const auto none = [](TSFrame&) { return true; };
  return RunOnFrame(fn, st->frame, st->busy, ints, texts, r, take, none, outInt, outText);
}


namespace {

// Whether variable `v` holds a value of the letter `kind` as the frame takes it.
bool OfLetter(const TIfVariant* v, char kind) {
  return v && v->VType && FieldLetter(v->VType) == kind && (kind != 'B' || v->V.tbool <= 1);
}

}  // namespace

int TIfPasScript::ReadTextMemberSite(void* handle, TIfList* locals, int32_t startIdx, int32_t endIdx) {
  auto& site = *static_cast<TTextMemberSite*>(handle);
  TTextStore& st = *textPure_;
  site.state = 1;
  // A site whose object keeps changing class is left to the general path.
  if (++site.reads > 4) return -1;
  const auto& t = Parser.Tokens();
  const auto kind = [&](int32_t i) { return TokenKindAt(t, i); };
  if (!MethodCallAt(t, startIdx)) return -1;
  // A name of the caller as GetIdentifier finds it without a with list: a type name first (not
  // read here), then the frame, then the globals.
  const auto refAt = [&](int32_t at, TTextMemberSite::TRef& r) -> TIfVariant* {
    const std::string& name = t[static_cast<size_t>(at)].Text;
    Parser.SetCurrentIndex(at);
    if (TypeNamedHere(name)) return nullptr;
    r.name = name;
    int32_t i = locals ? VM_Find(locals, name) : -1;
    r.local = i >= 0;
    if (i < 0) i = VM_Find(Variables, name);
    if (i < 0) return nullptr;
    r.slot = static_cast<uint32_t>(i);
    return GetVarLink(VM_Get(r.local ? locals : Variables, r.slot));
  };
  site.args.clear();
  TIfVariant* rv = refAt(startIdx, site.object);
  TCreatedClass* const inst = LiveObject(rv);
  if (!inst) return -1;
  // The method as RunMemberValue finds it for the classes found now.
  TTypeRec* resultType = nullptr;
  TProcedure* const m = ObjectFunctionAt(*this, inst, rv->VType, startIdx + 2, resultType);
  if (!m || (resultType->Kind != CSV_String && resultType->Kind != CSV_Char)) return -1;
  // The method read for objects of this class.
  const auto key = std::make_pair(static_cast<const TProcedure*>(m), static_cast<const TTypeRec*>(inst->ClassType));
  auto made = st.methods.find(key);
  if (made == st.methods.end()) {
    TTypeRec* const selfType = m->ClassType;
    TSReader reader(
        *this, t, [this](int32_t at, const std::string& name) { return TypeNamedAt(at, name); },
        [this](int32_t at, const std::string& name) { return ProcedureNamedAt(at, name); });
    std::unique_ptr<TSFn> fn = reader.MakeMethod(m, [&](int32_t at, const std::string& name, char& type) {
      return SelfFieldAt(*this, inst, selfType, at, name, type, FieldLetter);
    });
    if (fn) fn->writtenTexts = WrittenTexts(fn->body, fn->params);
    made = st.methods.emplace(key, std::move(fn)).first;
  }
  const TSFn* fn = made->second.get();
  if (!fn || fn->types[fn->params] != (resultType->Kind == CSV_String ? 'S' : 'C')) return -1;
  // The arguments, as CallMethod reads them: none in `()`, else each a literal or a variable
  // named alone up to its comma or the closing bracket.
  int32_t p = startIdx + 4;
  for (uint32_t k = 0; k < fn->params; ++k) {
    TTextMemberSite::TArg a;
    const char want = fn->types[k];
    const TIfPasToken ak = kind(p);
    if (ak == CSTI_Identifier) {
      a.kind = 0;
      TIfVariant* v = refAt(p, a.ref);
      if (!OfLetter(v, want)) return -1;
    } else if ((ak == CSTI_Integer || ak == CSTI_HexInt) && want == 'I') {
      a.kind = 1;
      const std::string& text = t[static_cast<size_t>(p)].Text;
      a.value = static_cast<int32_t>(IntegerLiteralValue(text, ak == CSTI_HexInt));
      // A literal that reads 0 is left to the general path (one beyond LONGINT reads so too).
      if (a.value == 0) return -1;
    } else if (ak == CSTI_String && want == 'S' && kind(p + 1) != CSTI_String && kind(p + 1) != CSTI_Char) {
      a.kind = 2;
      const std::string& text = t[static_cast<size_t>(p)].Text;
      if (text.size() < 2) return -1;
      a.text.assign(text, 1, text.size() - 2);
    } else {
      return -1;
    }
    ++p;
    if (kind(p) != (k + 1 == fn->params ? CSTI_CloseRound : CSTI_Comma)) return -1;
    if (k + 1 < fn->params) ++p;
    site.args.push_back(std::move(a));
  }
  if (fn->params == 0 && kind(p) != CSTI_CloseRound) return -1;
  if (p + 1 != endIdx) return -1;
  site.endIdx = endIdx;
  site.declCls = rv->VType;
  site.instCls = inst->ClassType;
  site.resultType = resultType;
  site.method = m;
  site.fn = fn;
  site.heldLocals = locals;
  site.heldVersion = locals ? locals->Version() : 0;
  site.state = 2;
  return 1;
}

namespace {

// The fields `fn` reads of the object `inst`, loaded into the frame `f` as a call starts: a text
// lent where it lies. False where one is no longer of the type it was read with.
bool LoadFields(const TSFn& fn, const TCreatedClass* inst, TSFrame& f) {
  for (size_t j = 0; j < fn.fieldAt.size(); ++j) {
    TIfVariant* v = VM_Get(inst->Vars, fn.fieldAt[j]);
    const char letter = fn.fieldTypes[j];
    if (!v || v != GetVarLink(v) || !OfLetter(v, letter)) return false;
    const uint32_t k = fn.fieldBase + static_cast<uint32_t>(j);
    if (letter == 'S') {
      f.in[k] = v->Str;
      f.lent |= 1u << k;
    } else if (letter == 'C') {
      f.i[k] = static_cast<unsigned char>(v->V.tchar);
    } else if (letter == 'B') {
      f.i[k] = v->V.tbool;
    } else {
      f.i[k] = v->V.ts32;
    }
  }
  return true;
}

}  // namespace

void* TIfPasScript::TextMemberSiteNow(TIfList* locals, int32_t startIdx, int32_t endIdx, TCreatedClass*& object) {
  object = nullptr;
  if (!textPure_) textPure_.reset(new TTextStore());
  TTextStore* st = textPure_.get();
  st->MethodsStand(*this);
  if (st->sites.size() != Parser.Tokens().size()) {
    st->sites.clear();
    st->sites.resize(Parser.Tokens().size());
  }
  if (startIdx < 0 || static_cast<size_t>(startIdx) >= st->sites.size()) return nullptr;
  std::unique_ptr<TTextMemberSite>& place = st->sites[static_cast<size_t>(startIdx)];
  if (!place) place = std::make_unique<TTextMemberSite>();
  TTextMemberSite& site = *place;
  if (site.state == 1) return nullptr;
  if (site.state == 2 && site.endIdx != endIdx) return nullptr;
  const int32_t saved = Parser.CurrentIndex();
  if (site.state == 0) {
    const int read = ReadTextMemberSite(&site, locals, startIdx, endIdx);
    Parser.SetCurrentIndex(saved);
    if (read < 0) return nullptr;
  }
  // The caller's names found where they were, in this frame too.
  if (locals != site.heldLocals || (locals && locals->Version() != site.heldVersion)) {
    const auto holds = [&](const TTextMemberSite::TRef& r) {
      if (r.local) {
        auto* nv = locals ? static_cast<TIFNamedVariable*>(locals->GetItem(r.slot)) : nullptr;
        return nv && nv->Name == r.name;
      }
      return !locals || VM_Find(locals, r.name) < 0;
    };
    if (!holds(site.object)) return nullptr;
    for (const auto& a : site.args)
      if (a.kind == 0 && !holds(a.ref)) return nullptr;
    site.heldLocals = locals;
    site.heldVersion = locals ? locals->Version() : 0;
  }
  // The object: live, of the classes the method was read for (another is read again).
  TIfVariant* rv = GetVarLink(VM_Get(site.object.local ? locals : Variables, site.object.slot));
  TCreatedClass* const inst = LiveObject(rv);
  if (!inst) return nullptr;
  if (rv->VType != site.declCls || inst->ClassType != site.instCls) {
    const int read = ReadTextMemberSite(&site, locals, startIdx, endIdx);
    Parser.SetCurrentIndex(saved);
    if (read < 0) return nullptr;
  }
  object = inst;
  return &site;
}

int TIfPasScript::RunTextMember(TIfList* locals, int32_t startIdx, int32_t endIdx, TIfVariant* slot) {
  // As RunPureMember asks, with RunMemberValue's room for the levels a method call enters.
  char here;
  if (!CompiledStatements || !ObjectPaths || pureOff_ || pureRunning_ || startIdx < 0 || !ErrorRecordClear() || !stackLimit_ ||
      &here < stackLimit_ + 262144 + 32768 || Depth < 1 || Depth + 4 >= MaxDepth || RetiredCount() != 0 ||
      !parkedObjects_.empty())
    return -1;
  // Under a with list the caller's names are looked up through it first: left to that path.
  if (compiledWith_ && compiledWith_->Count() != 0) return -1;
  if (textPure_ && textPure_->busy) return -1;
  TCreatedClass* inst = nullptr;
  auto* found = static_cast<TTextMemberSite*>(TextMemberSiteNow(locals, startIdx, endIdx, inst));
  if (!found) return -1;
  TTextMemberSite& site = *found;
  TTextStore* st = textPure_.get();
  const auto at = [&](const TTextMemberSite::TRef& r) {
    return GetVarLink(VM_Get(r.local ? locals : Variables, r.slot));
  };
  const TSFn& fn = *site.fn;
  // Well within the nesting limit and the native stack at every level the general path would
  // enter (the member's own levels, then the body's); near either, that path makes the call.
  if (static_cast<int64_t>(Depth) + 4 + 1 + fn.levels + fn.nesting + 2 > MaxDepth) return -1;
  if (&here < stackLimit_ + 262144 + 32768 + (fn.levels + fn.nesting + 8) * kSStackPerLevel) return -1;
  // The arguments: nothing in them has an effect, and no hook runs before the call has ended,
  // so a text is lent where it lies.
  int32_t ints[kSMaxParams];
  std::string_view texts[kSMaxParams];
  for (uint32_t k = 0; k < fn.params; ++k) {
    const TTextMemberSite::TArg& a = site.args[k];
    const char want = fn.types[k];
    if (a.kind == 1) {
      ints[k] = a.value;
    } else if (a.kind == 2) {
      texts[k] = a.text;
    } else {
      const TIfVariant* v = at(a.ref);
      if (!OfLetter(v, want)) return -1;
      if (want == 'S') texts[k] = v->Str;
      else if (want == 'C') ints[k] = static_cast<unsigned char>(v->V.tchar);
      else if (want == 'B') ints[k] = v->V.tbool;
      else ints[k] = v->V.ts32;
    }
  }
  // The fields the body reads, loaded as the call starts: nothing in the run can change them
  // (it writes none, calls only the library's functions of texts and never asks the hook).
  const auto load = [&](TSFrame& f) { return LoadFields(fn, inst, f); };
  TSRun r;
  if (!ReadyRun(*this, r)) return -1;
  const auto take = [&](uint64_t turns) { return TakeQuiet(static_cast<uint32_t>(turns)); };
  int32_t outInt = 0;
  std::string outText;
  if (!RunOnFrame(fn, st->frame, st->busy, ints, texts, r, take, load, outInt, outText)) return -1;
  slot->VType = site.resultType;
  if (site.resultType->Kind == CSV_String) slot->Str.swap(outText);
  else slot->V.tchar = static_cast<char>(outInt);
  innerBlock_ = false;
  Parser.SetCurrentIndex(endIdx);
  return 1;
}

const void* TIfPasScript::TextMemberForPasses(const void* handle, TIfList* locals, TTextCallForm& form,
                                              char& result, bool& isMember) {
  int32_t startIdx = -1, endIdx = -1;
  isMember = MemberSiteSpan(handle, startIdx, endIdx);
  if (!isMember || !CompiledStatements || !ObjectPaths || pureOff_ || pureRunning_) return nullptr;
  if (textPure_ && textPure_->busy) return nullptr;
  const int32_t saved = Parser.CurrentIndex();
  TCreatedClass* inst = nullptr;
  auto* found = static_cast<TTextMemberSite*>(TextMemberSiteNow(locals, startIdx, endIdx, inst));
  Parser.SetCurrentIndex(saved);
  if (!found) return nullptr;
  const TTextMemberSite& site = *found;
  const TSFn& fn = *site.fn;
  // The arguments as the passes give a function of texts its own: a LONGINT literal or variable
  // as operations, a text literal, a STRING or CHAR variable.
  form = TTextCallForm();
  form.proc = site.method;
  form.kinds.assign(fn.types.begin(), fn.types.begin() + fn.params);
  form.args.resize(fn.params);
  for (uint32_t k = 0; k < fn.params; ++k) {
    const TTextMemberSite::TArg& a = site.args[k];
    TTextCallForm::Arg& arg = form.args[k];
    const char kind = fn.types[k];
    if (kind == 'I') {
      TNumericAssignment::Operand x;
      x.kind = a.kind == 1 ? 0 : a.ref.local ? 2 : 3;
      x.ival = a.value;
      x.slot = a.ref.slot;
      if (a.kind == 2) return nullptr;
      arg.shape = 0;
      arg.num.operands.push_back(x);
      arg.num.postfix.push_back(0);
    } else if (kind == 'S' && a.kind == 2) {
      arg.shape = 1;
      arg.text = a.text;
    } else if ((kind == 'S' || kind == 'C') && a.kind == 0) {
      arg.shape = 2;
      arg.local = a.ref.local;
      arg.slot = a.ref.slot;
    } else {
      return nullptr;
    }
  }
  form.member = true;
  form.objectLocal = site.object.local;
  form.objectSlot = site.object.slot;
  result = fn.types[fn.params];
  TTextStore* st = textPure_.get();
  auto& held = st->passes[std::make_tuple(&fn, static_cast<const TTypeRec*>(site.declCls), site.instCls)];
  if (!held) held = std::make_unique<TTextMemberPass>(TTextMemberPass{site.declCls, site.instCls, &fn});
  return held.get();
}

bool TIfPasScript::RunTextMemberInPass(const void* handle, const TIfVariant* object, const int32_t* ints,
                                       const std::string_view* texts, int32_t level, int32_t margin, int32_t& outInt,
                                       std::string& outText) {
  // As RunTextInPass, with RunMemberValue's room for the levels a method call enters.
  constexpr size_t kSiteFrames = 32768;
  TTextStore* st = textPure_.get();
  if (!st || st->busy || !CompiledStatements || !ObjectPaths || pureOff_ || pureRunning_ || !ErrorRecordClear() || !stackLimit_ ||
      RetiredCount() != 0 || !parkedObjects_.empty())
    return false;
  // The handle was given while these tables stood (a change would have let it go).
  TReadStamp stamp = st->methodStamp;
  if (!StampHolds(*this, stamp)) return false;
  const auto& h = *static_cast<const TTextMemberPass*>(handle);
  // The object: live, of the classes the method was read for.
  if (!object || object->VType != h.declCls || h.declCls->Kind != CSV_Class) return false;
  const auto* inst = static_cast<const TCreatedClass*>(object->Link);
  if (!inst || inst->Freed || !inst->Vars || inst->ClassType != h.instCls) return false;
  const TSFn& fn = *h.fn;
  if (static_cast<int64_t>(level) + 4 + 1 + fn.levels + fn.nesting + 2 + margin > MaxDepth) return false;
  char here;
  if (&here < stackLimit_ + 262144 + 32768 + kSiteFrames + (fn.levels + fn.nesting + 8) * kSStackPerLevel)
    return false;
  TSRun r;
  if (!ReadyRun(*this, r)) return false;
  const auto take = [&](uint64_t turns) {
    if (!TakeQuiet(static_cast<uint32_t>(turns))) return false;
    pureTurns_ += turns;
    return true;
  };
  const auto load = [&](TSFrame& f) { return LoadFields(fn, inst, f); };
  return RunOnFrame(fn, st->frame, st->busy, ints, texts, r, take, load, outInt, outText);
}

int TIfPasScript::RunTextMethod(TCreatedClass* inst, TProcedure* m, TTypeRec* resultType, TIfVariant* slot,
                                int32_t margin) {
  // As RunTextMember asks, for a method without arguments of an object found by the caller
  // (live, its method resolved for its class as the general path resolves it).
  char here;
  if (!CompiledStatements || !ObjectPaths || pureOff_ || pureRunning_ || !inst || !m || !resultType ||
      !ErrorRecordClear() ||
      !stackLimit_ || &here < stackLimit_ + 262144 + 32768 || Depth < 1 || RetiredCount() != 0 ||
      !parkedObjects_.empty())
    return -1;
  if (resultType->Kind != CSV_String && resultType->Kind != CSV_Char) return -1;
  if (!textPure_) textPure_.reset(new TTextStore());
  TTextStore* st = textPure_.get();
  if (st->busy) return -1;
  st->MethodsStand(*this);
  if (m != st->lastMethod || inst->ClassType != st->lastClass) {
    const auto key = std::make_pair(static_cast<const TProcedure*>(m), static_cast<const TTypeRec*>(inst->ClassType));
    auto made = st->methods.find(key);
    if (made == st->methods.end()) {
      const int32_t saved = Parser.CurrentIndex();
      TTypeRec* const selfType = m->ClassType;
      TSReader reader(
          *this, Parser.Tokens(), [this](int32_t at, const std::string& name) { return TypeNamedAt(at, name); },
          [this](int32_t at, const std::string& name) { return ProcedureNamedAt(at, name); });
      std::unique_ptr<TSFn> read = reader.MakeMethod(m, [&](int32_t at, const std::string& name, char& type) {
        return SelfFieldAt(*this, inst, selfType, at, name, type, FieldLetter);
      });
      if (read) read->writtenTexts = WrittenTexts(read->body, read->params);
      Parser.SetCurrentIndex(saved);
      made = st->methods.emplace(key, std::move(read)).first;
    }
    st->lastMethod = m;
    st->lastClass = inst->ClassType;
    st->lastMethodFn = made->second.get();
  }
  const TSFn* fn = st->lastMethodFn;
  if (!fn || fn->params != 0 || fn->types[fn->params] != (resultType->Kind == CSV_String ? 'S' : 'C')) return -1;
  // Well within the nesting limit and the native stack at every level the general path would
  // enter (the caller's `margin` for the levels before the call, then the body's).
  if (static_cast<int64_t>(Depth) + margin + 1 + fn->levels + fn->nesting + 2 > MaxDepth) return -1;
  if (&here < stackLimit_ + 262144 + 32768 + (fn->levels + fn->nesting + 8) * kSStackPerLevel) return -1;
  const auto load = [&](TSFrame& f) { return LoadFields(*fn, inst, f); };
  TSRun r;
  if (!ReadyRun(*this, r)) return -1;
  const auto take = [&](uint64_t turns) { return TakeQuiet(static_cast<uint32_t>(turns)); };
  int32_t outInt = 0;
  std::string outText;
  if (!RunOnFrame(*fn, st->frame, st->busy, nullptr, nullptr, r, take, load, outInt, outText)) return -1;
  slot->VType = resultType;
  if (resultType->Kind == CSV_String) slot->Str.swap(outText);
  else slot->V.tchar = static_cast<char>(outInt);
  return 1;
}

}  // namespace script
