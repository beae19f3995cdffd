// The root class's methods, the standard library and the exception library: host functions
// of the engine itself. Each function carries its number in ExtData so that one callback per
// library serves them all.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "script/engine/Libraries.h"

namespace script {

namespace {

// The numbers fall into three ranges, one per callback: from 1 for StdLibProc, from 100 for
// RootClassProc and from 200 for ExceptionLibProc. None is 0, so a procedure whose ExtData is null
// matches no case.
enum StdFn : intptr_t {
  kStrGet = 1, kStrSet, kChr, kStrToInt, kIntToStr, kUppercase, kCopy, kDelete, kInsert, kPos, kLength,
  kLowerCase, kTrim, kInt, kFloatToStr, kStrToFloat, kReplicate, kVersion, kLeft, kStringOfChar, kSetLength,
  kAbs, kGetType, kGetArrayLength, kSetArrayLength, kAssigned, kLow, kHigh, kOrd, kPred, kSucc, kSqrt, kRound,
  kTrunc, kPi,
  kCreate = 100, kDestroy, kFree, kClassNameIs, kClassName, kGetAncestors,
  kLastCode = 200, kLastParam, kLastModule, kLastAsString, kRaise, kLastPos,
};

// The number is carried in the pointer itself and must not be dereferenced; IdOf turns it back.
void* Id(intptr_t n) { return reinterpret_cast<void*>(n); }
intptr_t IdOf(const TProcedure* p) { return reinterpret_cast<intptr_t>(p->ExtData); }

// Positions follow the declared order: for StrGet(s, I), 0 is s and 1 is I. In a root class method
// 0 is the instance, so ClassNameIs finds its text at 1.
TIfVariant* Arg(TIfList* params, uint32_t i) { return VM_Get2(params, i); }

// Whether `more` new elements of `elementType` fit in half the machine's memory. Each element
// is a value of its own (a record's fields values too) with its place in the list; an array far
// larger than the machine can hold would otherwise grow until the system killed the program,
// long before an allocation failed, and the drawing with it.
bool ArrayGrowthFits(const TTypeRec* elementType, uint64_t more) {
  // Worked out on the first call and kept. A sysconf failure is stored as 0, meaning the size is
  // unknown.
  static const uint64_t physical = [] {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(size) : uint64_t{0};
  }();
  // With the memory size unknown nothing is refused here, and only a failed allocation or the
  // length limit stops an array.
  if (physical == 0) return true;
  // An array grown element by element asks at every growth: more <= half / perElement, as a
  // product that cannot overflow instead of two divisions.
  uint64_t values = 1;
  // The link is followed first, so that an alias of a record type is still counted field by field.
  const TTypeRec* t = elementType ? GetTypeLink(const_cast<TTypeRec*>(elementType)) : nullptr;
  if (t && t->Kind == CSV_Record && t->Ext) {
    // "NAME ref " per field.
    const std::string& fields = static_cast<const TIFSRecordType*>(t->Ext)->Fields;
    // Two spaces belong to each field: "X 5 Y 5 " has four, which gives 2, so values becomes 3,
    // the record itself and its two fields.
    values += static_cast<uint64_t>(std::count(fields.begin(), fields.end(), ' ')) / 2;
  }
  const uint64_t perElement = values * (sizeof(TIfVariant) + 2 * sizeof(void*) + 16);
  // Two 64-bit factors always fit in a 128-bit product, so a huge `more` cannot wrap round to a
  // small number and pass.
  return static_cast<unsigned __int128>(more) * perElement <= physical / 2;
}

// GetString's text without copying it: a view of the string value, or of `one` holding the
// character of a character value. Valid while the argument is.
std::string_view StrArg(TIfVariant* v, char& one) {
  // A var parameter is followed to the variable it stands for before the kind is looked at.
  v = GetVarLink(v);
  // A null or untyped value reads as empty text, and so does any kind other than string and
  // character; no error is reported.
  if (!v || !v->VType) return {};
  if (v->VType->Kind == CSV_String) return v->Str;
  if (v->VType->Kind == CSV_Char) {
    one = v->V.tchar;
    return std::string_view(&one, 1);
  }
  return {};
}

// One encoded parameter, for headers whose types cannot be written in a script.
std::string Param(uint8_t mode, const std::string& name, TTypeRec* t) {
  // The mode byte comes first, then the name's length, the name and the type's Ref, with 0
  // standing for no type. Param(1, "ARR", t) gives the byte 1, mi2s(3), "ARR" and mi2s(t->Ref).
  return std::string(1, static_cast<char>(mode)) + mi2s(static_cast<uint32_t>(name.size())) + name +
         mi2s(t ? t->Ref : 0);
}

// The limits are compared as long double before the cast, because casting an out-of-range value to
// an integer is undefined. NaN fails x == x and becomes 0; 3e9 becomes 2147483647.
int32_t ClampToInt(long double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483647.0L) return INT32_MAX;
  if (x <= -2147483648.0L) return INT32_MIN;
  return static_cast<int32_t>(x);
}

int32_t TruncToInt(long double x) { return TruncReal(x); }

// "." decimal real, optionally signed: the whole text must be the number.
bool ReadWholeReal(std::string_view s, long double& out) {
  // Only the shape of the text is checked here; the conversion is left to StrToReal. "5.", ".5"
  // and "-2e3" pass, while "", ".", "1e" and " 1" fail. `out` is written only on success.
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  std::string_view rest(s.data() + i, s.size() - i);
  size_t j = 0, digits = 0;
  while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') ++j, ++digits;
  if (j < rest.size() && rest[j] == '.') {
    ++j;
    while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') ++j, ++digits;
  }
  // Digits on both sides of the point are counted together, so one side may be empty but not both.
  if (!digits) return false;
  if (j < rest.size() && (rest[j] == 'e' || rest[j] == 'E')) {
    ++j;
    if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
    size_t e = 0;
    while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') ++j, ++e;
    // An exponent mark needs at least one digit after its optional sign: "1e+" is refused.
    if (!e) return false;
  }
  if (j != rest.size()) return false;
  // StrToReal sees the text without its sign, which is put back on the value afterwards.
  long double v = StrToReal(rest);
  out = neg ? -v : v;
  return true;
}

// Takes leading spaces, a sign, and "$" before hexadecimal digits; a trailing space or any other
// character fails. `out` is written only on success, so callers must look at the result before
// using it.
bool ReadInteger(std::string_view text, int32_t& out) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  // Refuses an empty text, and a sign or "$" with no digit after it.
  if (i >= text.size()) return false;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    // Tested after every digit, so v is at most 0xFFFFFFFF before the next multiplication and the
    // 64-bit arithmetic cannot overflow, however long the text is.
    if (v > 0xFFFFFFFFull) return false;
  }
  // A decimal text must fit a signed 32-bit integer, so "-2147483648" passes and "2147483648" does
  // not. Hexadecimal text may use all 32 bits.
  if (!hex && v > (neg ? 2147483648ull : 2147483647ull)) return false;
  int64_t s = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  // Going through uint32_t keeps the low 32 bits: "$FFFFFFFF" arrives as 4294967295 and comes out
  // as -1.
  out = static_cast<int32_t>(static_cast<uint32_t>(s));
  return true;
}

// n copies of c, or 32778 when n passes the engine's string limit or memory runs out.
uint16_t Repeat(TIfPasScript& e, const std::string& s, int32_t n, TIfVariant* res) {
  // Only the first character of s is repeated, so "ab" three times gives "aaa". An empty s or a
  // count below 1 gives an empty text, not an error, and the test also guards s[0].
  if (n < 1 || s.empty()) {
    SetString(res, std::string());
    return 0;
  }
  // Checked before the text is built, so an oversized count costs no allocation. A count equal to
  // the limit is allowed.
  if (n > e.MaxStringLength) return EOutOfMemory;
  try {
    SetString(res, std::string(static_cast<size_t>(n), s[0]));
  } catch (const std::bad_alloc&) {
    return EOutOfMemory;
  } catch (const std::length_error&) {
    return EOutOfMemory;
  }
  return 0;
}

// Gives the value's own type when it is an enumeration and null otherwise, so Low, High, Pred and
// Succ test the kind and fetch the type in one step.
TTypeRec* EnumOf(TIfVariant* v) {
  return v && v->VType && v->VType->Kind == CSV_Enum ? v->VType : nullptr;
}
// For an enumeration Ext holds the highest ordinal itself, not a pointer: 2 for three values. Call
// it only with a type that EnumOf returned, since other kinds keep a real pointer there.
int32_t EnumHigh(TTypeRec* t) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(t->Ext)); }
// Used where the declared result is "!VAR", whose type is known only at the call; the type is set
// before the ordinal is stored under it.
void SetEnum(TIfVariant* res, TTypeRec* t, int32_t ordinal) {
  ChangeType(res, t);
  res->V.ts32 = ordinal;
}
// The counterpart of SetEnum for Low and High of an array, whose result must become a LONGINT
// first.
void SetLongint(TIfPasScript& e, TIfVariant* res, int32_t i) {
  ChangeType(res, TM_Get(e.Types, "LONGINT"));
  res->V.ts32 = i;
}

// Copy(s, from, n): from below 1 counts as 1; written straight into the result, so no text of
// its own is built and moved in.
uint16_t CopyOf(TIfVariant* text, TIfVariant* fromArg, TIfVariant* count, TIfVariant* res) {
  // Backs the view s when the text is a single character, so it has to live until the copy is
  // done.
  char one;
  const std::string_view s = StrArg(text, one);
  int32_t from = GetInteger(fromArg);
  const int32_t n = GetInteger(count);
  // Only the start moves; the count is not shortened to match. Copy("hello", 0, 2) therefore gives
  // "he".
  if (from < 1) from = 1;
  TIfVariant* r = GetVarLink(res);
  // A result that is not a string is left as it is, and the call still reports success.
  if (!r || !r->VType || r->VType->Kind != CSV_String) return 0;
  // The start is compared with the size first because substr throws when it lies past the end.
  // Copy("hello", 2, 3) becomes substr(1, 3), "ell", and a count running past the end is cut by
  // substr.
  if (n < 1 || static_cast<size_t>(from) > s.size()) r->Str.clear();
  else r->Str.assign(s.substr(static_cast<size_t>(from) - 1, static_cast<size_t>(n)));
  return 0;
}

// Pos(sub, s): 0 for an empty sub.
uint16_t PosOf(TIfVariant* subArg, TIfVariant* textArg, TIfVariant* res) {
  // Two buffers, because both arguments may be characters and each view needs storage of its own.
  char one, two;
  const std::string_view sub = StrArg(subArg, one);
  const std::string_view s = StrArg(textArg, two);
  // The empty case is singled out because find would report an empty text at 0, which the next
  // line would turn into 1.
  size_t at = sub.empty() ? std::string::npos : s.find(sub);
  // Positions count from 1, which leaves 0 free for "not found": Pos("l", "hello") is 3.
  SetInteger(res, at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1);
  return 0;
}

// The Direct functions take a plain array of arguments and no TProcedure, so a caller that got one
// from DirectFunctionOf or PassFunctionOf skips the parameter list and the switch in StdLibProc.
// Their results have to agree with the library's cases; sharing CopyOf ensures that here.
uint16_t DirectCopy(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  return CopyOf(args[0], args[1], args[2], res);
}

uint16_t DirectPos(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) { return PosOf(args[0], args[1], res); }

uint16_t DirectChr(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  // Only the low byte counts, so Chr(321) is the character 65, "A". The result is written without
  // setting its type, so it must already be a character value.
  res->V.tchar = static_cast<char>(GetInteger(args[0]) & 0xFF);
  return 0;
}

// StrGet's string is a var parameter: the variable itself, read where it lies.
uint16_t DirectStrGet(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  char one;
  const auto s = StrArg(args[0], one);
  const int32_t i = GetInteger(args[1]);
  // Indexes run from 1 to the size inclusive. Testing i < 1 first keeps a negative index from
  // turning into a huge size_t.
  if (i < 1 || static_cast<size_t>(i) > s.size()) return EOutOfRange;
  res->V.tchar = s[static_cast<size_t>(i) - 1];
  return 0;
}

// Ord of a character, a one-character text or an enumeration's value, as the library takes it.
uint16_t DirectOrd(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  const TIfVariant* v = GetVarLink(args[0]);
  const uint16_t k = v && v->VType ? v->VType->Kind : CSV_NONE;
  if (k == CSV_Char) {
    // The cast through uint8_t keeps characters from 128 up positive where char is signed; without
    // it Ord would give negative numbers for them.
    SetInteger(res, static_cast<uint8_t>(v->V.tchar));
  } else if (k == CSV_String) {
    // An empty text is refused just as a longer one is, so Str[0] below always exists.
    if (v->Str.size() != 1) return EOutOfRange;
    SetInteger(res, static_cast<uint8_t>(v->Str[0]));
  } else if (k == CSV_Enum) {
    SetInteger(res, v->V.ts32);
  } else {
    return ETypeMismatch;
  }
  return 0;
}

// One constant for DirectPi, the library's case and DirectConstantOf, so that all three give the
// same value.
constexpr long double kPiValue = 3.1415926535897932385L;

uint16_t DirectPi(TIfPasScript&, TIfVariant* const*, TIfVariant* res) {
  SetReal(res, kPiValue);
  return 0;
}

uint16_t DirectLength(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  char one;
  // Counts bytes. The view avoids copying the string just to measure it.
  SetInteger(res, static_cast<int32_t>(StrArg(args[0], one).size()));
  return 0;
}

uint16_t DirectIntToStr(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  SetString(res, std::to_string(GetInteger(args[0])));
  return 0;
}

uint16_t DirectFloatToStr(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  SetString(res, FloatToStrGeneral(GetReal(args[0])));
  return 0;
}

// Letters folded; the text keeps its length, so neither can cross the string limit.
uint16_t DirectUppercase(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  SetString(res, FastUpperCase(GetString(args[0])));
  return 0;
}

uint16_t DirectLowerCase(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  SetString(res, FastLowerCase(GetString(args[0])));
  return 0;
}

uint16_t DirectTrunc(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  SetInteger(res, TruncToInt(GetReal(args[0])));
  return 0;
}

// nearbyint under the default rounding mode takes halves to the even neighbour.
// Half to even, as nearbyint rounds in the default rounding mode (nothing here changes it),
// without its save and restore of the floating-point environment, which cost most of a
// Round call. x - trunc(x) is exact.
int32_t RoundToInt(long double x) {
  // Written as a negated range so that NaN, which fails both comparisons, leaves here too. The
  // range also keeps the int64_t cast below defined.
  if (!(x > -0x1p62L && x < 0x1p62L)) return ClampToInt(x);  // NaN, and far outside LONGINT
  long double t = std::trunc(x);
  const long double d = x - t;
  // The low bit tells odd from even for negative values as well. 2.5 has t = 2, even, and stays 2;
  // 3.5 has t = 3, odd, and becomes 4; -1.5 has t = -1, odd, and becomes -2.
  const bool odd = (static_cast<int64_t>(t) & 1) != 0;
  if (d > 0.5L || (d == 0.5L && odd))
    t += 1.0L;
  else if (d < -0.5L || (d == -0.5L && odd))
    t -= 1.0L;
  // Values up to 2^62 get this far, so the rounded one still has to be brought into the 32-bit
  // range.
  return ClampToInt(t);
}

uint16_t DirectRound(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  SetInteger(res, RoundToInt(GetReal(args[0])));
  return 0;
}

// Int: the half added, then truncated toward zero and clamped.
int32_t IntOfReal(long double x) { return ClampToInt(std::trunc(x + 0.5L)); }

uint16_t DirectInt(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  // Int differs from Round: 2.5 gives 3, while -2.7 becomes -2.2 and is cut to -2.
  SetInteger(res, IntOfReal(GetReal(args[0])));
  return 0;
}

uint16_t DirectSqrt(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  SetReal(res, RealSqrt(GetReal(args[0])));
  return 0;
}

uint16_t DirectAbs(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  SetReal(res, RealAbs(GetReal(args[0])));
  return 0;
}

// StrToInt and StrToFloat as whole loop passes call them: the library's reading of the text,
// nothing recorded. A text that is not an integer answers the library's error code without its
// message: the pass stops before the statement, whose tokens then raise the error.
uint16_t DirectStrToInt(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  char one;
  int32_t v = 0;
  if (!ReadInteger(StrArg(args[0], one), v)) return ECustomError;
  SetInteger(res, v);
  return 0;
}

uint16_t DirectStrToFloat(TIfPasScript&, TIfVariant* const* args, TIfVariant* res) {
  char one;
  long double v = 0;
  // Text that is not a number reads as 0 without an error, which is why DirectFunctionCannotFail
  // can list this function.
  if (!ReadWholeReal(StrArg(args[0], one), v)) v = 0;
  SetReal(res, v);
  return 0;
}

// Picks the function by the number in ExtData and returns 0 or an error code. The argument
// positions used in each case must match the header registered under the same number in
// RegisterStdLib.
uint16_t StdLibProc(void* sender, void*, TProcedure* proc, TIfList* params, TIfVariant* res) {
  auto& e = *static_cast<TIfPasScript*>(sender);
  switch (IdOf(proc)) {
    case kStrGet: {
      const std::string s = GetString(Arg(params, 0));
      const int32_t i = GetInteger(Arg(params, 1));
      if (i < 1 || static_cast<size_t>(i) > s.size()) return EOutOfRange;
      res->V.tchar = s[static_cast<size_t>(i) - 1];
      return 0;
    }
    case kStrSet: {
      // The variable to change is the last parameter, after the character and the index.
      TIfVariant* target = Arg(params, 2);
      const std::string c = GetString(Arg(params, 0));
      const int32_t i = GetInteger(Arg(params, 1));
      // An empty c is refused before c[0] is read, which would otherwise be the terminating null
      // and be written into the text.
      if (c.empty() || !SetCharOfText(target->Str, c[0], i)) return EOutOfRange;
      return 0;
    }
    case kChr:
      res->V.tchar = static_cast<char>(GetInteger(Arg(params, 0)) & 0xFF);
      return 0;
    case kStrToInt: {
      const std::string s = GetString(Arg(params, 0));
      int32_t v = 0;
      if (!ReadInteger(s, v)) {
        // The message is recorded with the engine before the same code is returned. DirectStrToInt
        // returns that code alone.
        e.RunError2(&e, ECustomError, "'" + s + "' is not a valid integer value");
        return ECustomError;
      }
      SetInteger(res, v);
      return 0;
    }
    case kIntToStr:
      SetString(res, std::to_string(GetInteger(Arg(params, 0))));
      return 0;
    case kUppercase:
      SetString(res, FastUpperCase(GetString(Arg(params, 0))));
      return 0;
    case kLowerCase:
      SetString(res, FastLowerCase(GetString(Arg(params, 0))));
      return 0;
    case kCopy:
      return CopyOf(Arg(params, 0), Arg(params, 1), Arg(params, 2), res);
    case kDelete: {
      // Delete, Insert, StrSet and SetLength work on the argument's own Str, so the script's
      // variable changes in place and nothing goes into res.
      TIfVariant* s = Arg(params, 0);
      const int32_t from = GetInteger(Arg(params, 1));
      const int32_t n = GetInteger(Arg(params, 2));
      DeleteOfText(s->Str, from, n);
      return 0;
    }
    case kInsert: {
      // The inserted text is copied first, so Insert(s, s, 1) reads from the copy while s itself
      // is being changed.
      const std::string ins = GetString(Arg(params, 0));
      TIfVariant* s = Arg(params, 1);
      const int32_t at = GetInteger(Arg(params, 2));
      return InsertIntoText(s->Str, ins, at, e.MaxStringLength) ? 0 : EOutOfMemory;
    }
    case kPos:
      return PosOf(Arg(params, 0), Arg(params, 1), res);
    case kLength:
      SetInteger(res, static_cast<int32_t>(GetString(Arg(params, 0)).size()));
      return 0;
    case kTrim: {
      const std::string s = GetString(Arg(params, 0));
      // Only spaces are trimmed; tabs and line ends stay. npos here means the text is empty or all
      // spaces. For "  ab " b is 2 and the last non-space is at 3, so two characters are taken.
      size_t b = s.find_first_not_of(' ');
      if (b == std::string::npos) SetString(res, std::string());
      else SetString(res, s.substr(b, s.find_last_not_of(' ') - b + 1));
      return 0;
    }
    case kInt:
      SetInteger(res, IntOfReal(GetReal(Arg(params, 0))));
      return 0;
    case kFloatToStr:
      SetString(res, FloatToStrGeneral(GetReal(Arg(params, 0))));
      return 0;
    case kStrToFloat: {
      long double v = 0;
      if (!ReadWholeReal(GetString(Arg(params, 0)), v)) v = 0;
      SetReal(res, v);
      return 0;
    }
    // Both names run the same code, so both repeat only the first character of s.
    case kReplicate:
    case kStringOfChar:
      return Repeat(e, GetString(Arg(params, 0)), GetInteger(Arg(params, 1)), res);
    case kVersion:
      SetString(res, "2.82");
      return 0;
    case kLeft: {
      const std::string s = GetString(Arg(params, 0));
      const int32_t n = GetInteger(Arg(params, 1));
      // The test for n < 1 must come before the cast: a negative count would become a huge size_t
      // and return the whole text. A count past the end also returns the whole text, as substr
      // cuts it.
      SetString(res, n < 1 ? std::string() : s.substr(0, static_cast<size_t>(n)));
      return 0;
    }
    case kSetLength: {
      TIfVariant* s = Arg(params, 0);
      int32_t n = GetInteger(Arg(params, 1));
      // A negative length counts as 0 and empties the text. Growing pads with spaces, and
      // shrinking drops the tail.
      if (n < 0) n = 0;
      if (n > e.MaxStringLength) return EOutOfMemory;
      try {
        s->Str.resize(static_cast<size_t>(n), ' ');
      } catch (const std::exception&) {
        return EOutOfMemory;
      }
      return 0;
    }
    case kAbs:
      SetReal(res, RealAbs(GetReal(Arg(params, 0))));
      return 0;
    case kGetType: {
      TIfVariant* v = Arg(params, 0);
      // The link is followed, so an alias reports the type it stands for. A value with no type, or
      // a type with no name, reports "VAR".
      TTypeRec* t = v && v->VType ? GetTypeLink(v->VType) : nullptr;
      SetString(res, t && !t->Ident.empty() ? FastUpperCase(t->Ident) : std::string("VAR"));
      return 0;
    }
    case kGetArrayLength: {
      TIfVariant* a = Arg(params, 0);
      // A value without an element list has length 0 instead of failing.
      SetInteger(res, a && a->Elements() ? static_cast<int32_t>(a->Elements()->Count()) : 0);
      return 0;
    }
    case kSetArrayLength: {
      TIfVariant* a = Arg(params, 0);
      int32_t n = GetInteger(Arg(params, 1));
      if (n < 0) n = 0;
      // Length and memory limits are checked before the first element is added, so a refused call
      // leaves the array as it was.
      if (const uint16_t refused = ArrayLengthRefusal(e.MaxArrayLength, a, n)) return refused;
      try {
        SetArrayLength(a, static_cast<uint32_t>(n));
      } catch (const std::exception&) {
        // What was appended before memory ran out stays; the array is whole.
        return EOutOfMemory;
      }
      return 0;
    }
    case kAssigned: {
      TIfVariant* v = Arg(params, 0);
      switch (v && v->VType ? v->VType->Kind : CSV_NONE) {
        case CSV_Class: {
          auto* inst = static_cast<TCreatedClass*>(v->Link);
          // A non-null Link is not enough: an instance marked Freed counts as not assigned.
          SetBoolean(res, inst && !inst->Freed);
          return 0;
        }
        case CSV_ClassRef:
        case CSV_ProcVariable:
        case CSV_ExternalObject:
        case CSV_Variant:
          SetBoolean(res, v->Link != nullptr);
          return 0;
        // Kinds that hold no reference, such as numbers and strings, are an error and not simply
        // false.
        default:
          return ETypeMismatch;
      }
    }
    case kLow:
    case kHigh: {
      TIfVariant* v = Arg(params, 0);
      if (TTypeRec* t = EnumOf(v)) {
        SetEnum(res, t, IdOf(proc) == kLow ? 0 : EnumHigh(t));
        return 0;
      }
      if (v && v->VType && v->VType->Kind == CSV_Array) {
        // High of an empty array is -1, below its Low of 0, so a loop from Low to High runs no
        // pass.
        SetLongint(e, res, IdOf(proc) == kLow ? 0 : static_cast<int32_t>(v->Elements()->Count()) - 1);
        return 0;
      }
      return ETypeMismatch;
    }
    case kOrd: {
      // Ord takes one argument, so the address of this local serves as the whole argument array.
      TIfVariant* v = Arg(params, 0);
      return DirectOrd(e, &v, res);
    }
    case kPred:
    case kSucc: {
      TIfVariant* v = Arg(params, 0);
      TTypeRec* t = EnumOf(v);
      if (!t) return ETypeMismatch;
      const int32_t o = v->V.ts32 + (IdOf(proc) == kSucc ? 1 : -1);
      // There is no wrapping round: Succ of the highest value and Pred of ordinal 0 are errors,
      // and res is left unset.
      if (o < 0 || o > EnumHigh(t)) return EOutOfRange;
      SetEnum(res, t, o);
      return 0;
    }
    case kSqrt:
      SetReal(res, RealSqrt(GetReal(Arg(params, 0))));
      return 0;
    // Must agree with RoundToInt, which DirectRound uses: both give 2 for 2.5 and 4 for 3.5.
    case kRound:
      // nearbyint under the default rounding mode takes halves to the even neighbour.
      SetInteger(res, ClampToInt(std::nearbyint(GetReal(Arg(params, 0)))));
      return 0;
    case kTrunc:
      SetInteger(res, TruncToInt(GetReal(Arg(params, 0))));
      return 0;
    case kPi:
      SetReal(res, kPiValue);
      return 0;
    // A number outside this library's range returns success and leaves res as it was.
    default:
      return 0;
  }
}

// The instance comes in as the first parameter; null means there is no parameter or the reference
// is nil.
TCreatedClass* SelfOf(TIfList* params) {
  TIfVariant* s = VM_Get2(params, 0);
  return s ? static_cast<TCreatedClass*>(s->Link) : nullptr;
}

// Gives null for anything that is not a class, which also ends the walks up the parents in
// ClassNameIs and GetAncestors.
TIFSClassType* ClassExt(TTypeRec* t) {
  t = GetTypeLink(t);
  return t && t->Kind == CSV_Class ? static_cast<TIFSClassType*>(t->Ext) : nullptr;
}

uint16_t RootClassProc(void* sender, void*, TProcedure* proc, TIfList* params, TIfVariant* res) {
  auto& e = *static_cast<TIfPasScript*>(sender);
  const intptr_t id = IdOf(proc);
  // Create has nothing to do in the root class and answers before the instance is looked at, so
  // the two checks below do not apply to it.
  if (id == kCreate) return 0;
  TCreatedClass* inst = SelfOf(params);
  // Every other method needs a live instance. A nil reference and one already freed get different
  // codes, so a second Free reports EClassAlreadyFreed.
  if (!inst) return EClassNotCreated;
  if (inst->Freed) return EClassAlreadyFreed;
  switch (id) {
    case kDestroy:
      e.GiveUpInstanceVars(inst, false);
      return 0;
    case kFree: {
      TProcedure* destroy = nullptr;
      // Static, so that the name is not built again at every Free.
      static const std::string kDestroyName = "DESTROY";
      // The search starts at the instance's actual class, so a Destroy that a script class
      // overrides is the one that runs. If none is found Free does nothing and succeeds.
      if (!e.GetClassProcedure(inst, inst->ClassType, kDestroyName, true, destroy)) return 0;
      if (destroy->Mode == 1 && destroy->Callback == RootClassProc && IdOf(destroy) == kDestroy) {
        // No class overrides Destroy: the root's is the whole of it, and it reads nothing
        // but the instance, so no argument table, SELF or call frame is built for it.
        e.RunError(&e, 0);
        e.GiveUpInstanceVars(inst, false);
        return 0;
      }
      // An overriding Destroy is run as an ordinary procedure, with a value referring to the
      // instance passed as SELF.
      TIfList* args = VM_Create();
      TIfVariant* self = CreateCajVariant(inst->ClassType);
      self->Link = inst;
      VM_Add(args, self, "SELF");
      // The value RunScriptProc returns belongs to this call and is destroyed at once, though
      // Destroy has no use for it.
      DestroyCajVariant(e.RunScriptProc(destroy, args));
      VM_Destroy(args);
      // An error raised inside the script's Destroy is handed on as the result of Free.
      return e.GetErrorCode();
    }
    case kClassName:
      SetString(res, GetTypeLink(inst->ClassType)->Ident);
      return 0;
    case kClassNameIs: {
      // Only the wanted name is folded, so the comparison relies on class names being kept in
      // upper case.
      const std::string want = FastUpperCase(GetString(Arg(params, 1)));
      bool is = false;
      // Starts at the instance's own class and climbs through Parent, so the answer is true for
      // the class itself and for each ancestor. The climb stops at the first match or when there
      // is no parent left.
      for (TTypeRec* t = GetTypeLink(inst->ClassType); t && !is; t = ClassExt(t) ? GetTypeLink(ClassExt(t)->Parent) : nullptr)
        is = t->Ident == want;
      SetBoolean(res, is);
      return 0;
    }
    case kGetAncestors: {
      std::string s;
      // Each parent is put in front, so the root ends up first: for C, child of B, child of A, s
      // grows from "C" to "B.C" to "A.B.C".
      for (TTypeRec* t = GetTypeLink(inst->ClassType); t; t = ClassExt(t) ? GetTypeLink(ClassExt(t)->Parent) : nullptr)
        s = s.empty() ? t->Ident : t->Ident + "." + s;
      SetString(res, s);
      return 0;
    }
    default:
      return 0;
  }
}

// Apart from RaiseError, these functions only read the engine's LastError; none of them clears it,
// so a script can ask for several parts of the same error in turn.
uint16_t ExceptionLibProc(void* sender, void*, TProcedure* proc, TIfList* params, TIfVariant* res) {
  auto& e = *static_cast<TIfPasScript*>(sender);
  const TIFSError& last = e.LastError;
  switch (IdOf(proc)) {
    case kLastCode:
      SetInteger(res, last.ErrorCode);
      return 0;
    case kLastParam:
      SetString(res, last.ErrorParam);
      return 0;
    case kLastModule:
      SetString(res, last.ErrorModule);
      return 0;
    case kLastAsString:
      SetString(res, ErrorToString(last.ErrorCode, last.ErrorParam));
      return 0;
    case kLastPos:
      SetInteger(res, last.ErrorPosition);
      return 0;
    case kRaise: {
      const int32_t code = GetInteger(Arg(params, 0));
      const std::string param = GetString(Arg(params, 1));
      // Only codes from 32768 to 65535 are raised as given. Others become ECustomError with the
      // text kept: RaiseError(5, "x") raises ECustomError with "x".
      const uint16_t c = code >= 32768 && code <= 65535 ? static_cast<uint16_t>(code) : ECustomError;
      e.RunError2(&e, c, param);
      return c;
    }
    default:
      return 0;
  }
}

}  // namespace

namespace {

// FloatToStr's text of the positive value whose 15 significant digits are `digits` (trailing
// zeros taken off), the first of them at the power `exp10` of ten.
std::string FloatText(bool neg, const char* digits, int count, int exp10) {
  while (count > 1 && digits[count - 1] == '0') --count;
  // Written straight into a buffer: a number in a loop's text costs no string operations
  // beyond the result's.
  char out[48];
  // 48 bytes are ample: the longest form, such as "-1.23456789012345E-4951", has 23 characters,
  // and the plain forms have at most 15 digits with a sign, a point and a few zeros.
  char* o = out;
  if (neg) *o++ = '-';
  // The exponent form starts at 1E15 and below 0.00001; 0.00001 itself, with exp10 = -5, is still
  // written out.
  if (exp10 >= 15 || exp10 < -5) {
    *o++ = digits[0];
    if (count > 1) {
      *o++ = '.';
      for (int k = 1; k < count; ++k) *o++ = digits[k];
    }
    // "E-4951" and its null take 7 of the 8 bytes. snprintf does not count the null in its result,
    // so o stops at the end of the text.
    o += std::snprintf(o, 8, "E%d", exp10);
  } else if (exp10 < 0) {
    *o++ = '0';
    *o++ = '.';
    // With digits 123 and exp10 = -3, two zeros follow the point: 0.00123.
    for (int k = 0; k < -exp10 - 1; ++k) *o++ = '0';
    for (int k = 0; k < count; ++k) *o++ = digits[k];
  } else {
    const int intLen = exp10 + 1;
    // With digits 12345 and exp10 = 2, intLen is 3: "123" goes before the point and "45" after it.
    for (int k = 0; k < count && k < intLen; ++k) *o++ = digits[k];
    // Puts back the trailing zeros taken off above: 1200 comes in as "12" with exp10 = 3 and gets
    // two zeros.
    for (int k = count; k < intLen; ++k) *o++ = '0';
    if (count > intLen) {
      *o++ = '.';
      for (int k = intLen; k < count; ++k) *o++ = digits[k];
    }
  }
  return std::string(out, static_cast<size_t>(o - out));
}

// The 15 significant digits of `ax` (positive) worked out on the value scaled by an exact power
// of ten, for the values written without an exponent: one rounding of the scaling, far finer
// than a digit's half, so the digit rounded to is printf's unless the scaled value lies all but
// half-way between two integers, which is left to printf (false). printf of a long double works
// in many-digit arithmetic, a few microseconds a call.
bool ScaledDigits(long double ax, uint64_t& digits, int& exp10) {
  // Indexed by 14 - e, which runs from 0 to 19 as e falls from 14 to -5; widening the range of e
  // means extending the table.
  static constexpr long double kTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                         1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                         1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
  if (!(ax >= 1e-5L && ax < 1e15L)) return false;
  // Looks for the power that brings ax to 15 integer digits. For 123.45, e = 3 gives 1.2345e13,
  // too small, and e = 2 gives 1.2345e14, whose integer part holds the wanted digits.
  for (int e = 14; e >= -5; --e) {
    const long double y = ax * kTen[14 - e];
    if (y < 1e14L) continue;
    // The integer part without switching the rounding mode, which floor and the cast to an
    // integer do (slow on some processors): adding and taking off 2^63 leaves y (below 2^50)
    // rounded to the nearest integer, one less where that passed y; that integer is converted
    // as it stands.
    long double whole = (y + 0x1p63L) - 0x1p63L;
    if (whole > y) whole -= 1;
    const long double frac = y - whole;
    // Within a thousandth of the half, the rounding of the scaling could decide the last digit, so
    // the value is left to printf.
    if (std::fabs(frac - 0.5L) < 1e-3L) return false;
    uint64_t n = static_cast<uint64_t>(std::llrint(whole)) + (frac > 0.5L ? 1 : 0);
    // 9.999999999999999 scales to 999999999999999.9 and rounds up to sixteen digits. Dividing by
    // ten restores fifteen, and with e raised to 1 the text becomes "10".
    if (n >= 1000000000000000ULL) {
      // 9.99...95 and above round up to the next power of ten.
      n /= 10;
      ++e;
    }
    digits = n;
    exp10 = e;
    // False only when the carry above raised e from 14 to 15, where the value leaves the range
    // handled here.
    return exp10 < 15;
  }
  return false;
}

}  // namespace

namespace {

// NaN, the infinities and zero, which have texts of their own.
const char* SpecialFloatText(long double x) {
  // NaN is the only value that differs from itself, and it has to be caught before the comparisons
  // below.
  if (x != x) return "NAN";
  if (x == std::numeric_limits<long double>::infinity()) return "INF";
  if (x == -std::numeric_limits<long double>::infinity()) return "-INF";
  // Negative zero equals 0 too, so it is written without a sign.
  if (x == 0) return "0";
  return nullptr;
}

}  // namespace

// Special values are answered first, then the quick ScaledDigits is tried, and printf is the
// fallback. Both routes end in FloatText with 15 digits, so the layout does not depend on which
// one was taken.
std::string FloatToStrGeneral(long double x) {
  if (const char* special = SpecialFloatText(x)) return special;
  const bool neg = x < 0;
  uint64_t n = 0;
  int e = 0;
  if (!ScaledDigits(neg ? -x : x, n, e)) return FloatToStrByPrintf(x);
  char digits[15];
  // Filled from the last digit back, as n % 10 yields the lowest digit first. n has exactly 15
  // digits here, so the first one is never 0.
  for (int k = 14; k >= 0; --k, n /= 10) digits[k] = static_cast<char>('0' + n % 10);
  return FloatText(neg, digits, 15, e);
}

std::string FloatToStrByPrintf(long double x) {
  if (const char* special = SpecialFloatText(x)) return special;
  char buf[64];
  // One digit before the point and 14 after it make the 15 significant digits that FloatText
  // expects.
  std::snprintf(buf, sizeof buf, "%.14Le", x);
  // buf: [-]d.ddddddddddddddde[+-]xx
  const bool neg = buf[0] == '-';
  const char* m = buf + (neg ? 1 : 0);
  char digits[15];
  digits[0] = m[0];
  // The k + 1 steps over the point at m[1].
  for (int k = 1; k < 15; ++k) digits[k] = m[k + 1];
  // After the digit, the point and 14 more digits, the "e" stands at m[16], so the signed exponent
  // starts at m[17].
  return FloatText(neg, digits, 15, std::atoi(m + 17));
}

// The callback is compared before the number, since ExtData holds a StdFn number only for
// procedures registered with this file's callbacks. The other tests on a TProcedure below follow
// the same order.
bool IsRootCreate(const TProcedure* proc) {
  return proc && proc->Mode == 1 && proc->Callback == RootClassProc && IdOf(proc) == kCreate;
}

// True for the whole standard library, including Delete, Insert, StrSet and SetLength, which
// change a var parameter. It does not promise that the arguments stay as they were.
bool ReadsOnlyItsArguments(const TProcedure* proc) { return proc && proc->Mode == 1 && proc->Callback == StdLibProc; }

// A null answer means the function has to be called through StdLibProc with a parameter list.
// StrToInt and StrToFloat get null here; PassFunctionOf has them.
TDirectFunction DirectFunctionOf(const TProcedure* proc) {
  if (!proc || proc->Mode != 1 || proc->Callback != StdLibProc) return nullptr;
  switch (IdOf(proc)) {
    case kCopy: return DirectCopy;
    case kPos: return DirectPos;
    case kChr: return DirectChr;
    case kIntToStr: return DirectIntToStr;
    case kFloatToStr: return DirectFloatToStr;
    case kUppercase: return DirectUppercase;
    case kLowerCase: return DirectLowerCase;
    case kLength: return DirectLength;
    case kTrunc: return DirectTrunc;
    case kRound: return DirectRound;
    case kSqrt: return DirectSqrt;
    case kAbs: return DirectAbs;
    case kInt: return DirectInt;
    case kStrGet: return DirectStrGet;
    case kPi: return DirectPi;
    case kOrd: return DirectOrd;
    default: return nullptr;
  }
}

TDirectFunction PassFunctionOf(const TProcedure* proc) {
  if (!proc || proc->Mode != 1 || proc->Callback != StdLibProc) return nullptr;
  switch (IdOf(proc)) {
    case kStrToInt: return DirectStrToInt;
    case kStrToFloat: return DirectStrToFloat;
    default: return nullptr;
  }
}

// False does not prove that a function cannot fail: DirectOrd can return an error and is not named
// here. DirectFunctionCannotFail answers that question.
bool DirectFunctionMayStop(TDirectFunction fn) { return fn && (fn == DirectStrToInt || fn == DirectStrGet); }

bool DirectIsStrGet(TDirectFunction fn) { return fn && fn == DirectStrGet; }

bool DirectIsOrd(TDirectFunction fn) { return fn && fn == DirectOrd; }
bool DirectIsChr(TDirectFunction fn) { return fn && fn == DirectChr; }

bool IsSetArrayLength(const TProcedure* proc) {
  return proc && proc->Mode == 1 && proc->Callback == StdLibProc && IdOf(proc) == kSetArrayLength;
}

bool ArrayGrowsByOne(const TTypeRec* elementType) { return ArrayGrowthFits(elementType, 1); }

// The length limit is tested first; memory is weighed only when an array grows, and only for the
// added elements, so going from 10 to 15 asks about 5. n must not be negative, because it is cast
// to unsigned; SetArrayLength raises negative lengths to 0 beforehand.
uint16_t ArrayLengthRefusal(int32_t maxLength, const TIfVariant* a, int32_t n) {
  if (n > maxLength) return EOutOfMemory;
  if (const TIfVariant* av = GetVarLink(const_cast<TIfVariant*>(a));
      av && av->VType && av->VType->Kind == CSV_Array && av->Elements() &&
      static_cast<uint32_t>(n) > av->Elements()->Count() &&
      !ArrayGrowthFits(static_cast<const TTypeRec*>(av->VType->Ext),
                       static_cast<uint32_t>(n) - av->Elements()->Count()))
    return EOutOfMemory;
  return 0;
}

// Names the procedures that edit a text variable in place. SetLength is not among them and gives
// kEditNone.
TTextEdit TextEditOf(const TProcedure* proc) {
  if (!proc || proc->Mode != 1 || proc->Callback != StdLibProc) return kEditNone;
  switch (IdOf(proc)) {
    case kDelete: return kEditDelete;
    case kInsert: return kEditInsert;
    case kStrSet: return kEditStrSet;
    default: return kEditNone;
  }
}

// StringOfChar has a kind here, but replicate does not, although StdLibProc runs the same code for
// both.
TTextFunction TextFunctionOf(const TProcedure* proc) {
  if (!proc || proc->Mode != 1 || proc->Callback != StdLibProc) return kTextNone;
  switch (IdOf(proc)) {
    case kCopy: return kTextCopy;
    case kPos: return kTextPos;
    case kIntToStr: return kTextIntToStr;
    case kLength: return kTextLength;
    case kStrGet: return kTextStrGet;
    case kOrd: return kTextOrd;
    case kStringOfChar: return kTextStringOfChar;
    case kChr: return kTextChr;
    default: return kTextNone;
  }
}

// Sqrt, Abs and Pi also write reals but give false; they are reported by DirectRealToRealOf and
// DirectConstantOf.
bool DirectFunctionGivesReal(TDirectFunction fn) { return fn && fn == DirectStrToFloat; }

// NaN becomes 0, and values beyond the 32-bit range stop at its limits.
int32_t TruncRealFar(long double x) { return ClampToInt(std::trunc(x)); }

// `value` is written only when the answer is true.
bool DirectConstantOf(TDirectFunction fn, long double& value) {
  if (fn != DirectPi) return false;
  value = kPiValue;
  return true;
}

// Gives the bare function on numbers, so a caller can compute without wrapping argument and result
// in variants.
TRealToReal DirectRealToRealOf(TDirectFunction fn) {
  if (fn == DirectSqrt) return &RealSqrt;
  if (fn == DirectAbs) return &RealAbs;
  return nullptr;
}

bool DirectIsLength(TDirectFunction fn) { return fn == DirectLength; }

bool DirectIsPos(TDirectFunction fn) { return fn == DirectPos; }

// 1 stands for upper case, -1 for lower case and 0 for any other function.
int DirectCaseFold(TDirectFunction fn) { return fn == DirectUppercase ? 1 : fn == DirectLowerCase ? -1 : 0; }

// These are the same functions the Direct versions apply, so calling them on bare numbers gives
// the same integers.
TRealToInt DirectRealToIntOf(TDirectFunction fn) {
  if (fn == DirectTrunc) return TruncReal;
  if (fn == DirectRound) return RoundToInt;
  if (fn == DirectInt) return IntOfReal;
  return nullptr;
}

// Each function listed returns 0 on every path. StrGet, Ord and StrToInt are left out because they
// can return an error; one that gains an error path must leave the list.
bool DirectFunctionCannotFail(TDirectFunction fn) {
  return fn && (fn == DirectCopy || fn == DirectPos || fn == DirectChr || fn == DirectIntToStr || fn == DirectLength ||
                fn == DirectFloatToStr || fn == DirectUppercase || fn == DirectLowerCase ||
                fn == DirectTrunc || fn == DirectRound || fn == DirectSqrt || fn == DirectAbs || fn == DirectInt || fn == DirectPi ||
                fn == DirectStrToFloat);
}

// The greatest length of the result text. 0 means that no fixed bound is given, not that the
// result is empty.
size_t DirectFunctionLongest(TDirectFunction fn) {
  if (fn == DirectChr) return 1;
  if (fn == DirectIntToStr) return 11;  // "-2147483648"
  if (fn == DirectFloatToStr) return 23;  // "-1.23456789012345E-4951"
  return 0;
}

// 2 is the position of the count in Copy(s, from, n). countArg is left alone when the answer is
// false.
bool DirectFunctionTakesPart(TDirectFunction fn, size_t& countArg) {
  if (fn != DirectCopy) return false;
  countArg = 2;
  return true;
}

bool IsRootFree(const TProcedure* proc) {
  return proc && proc->Mode == 1 && proc->Callback == RootClassProc && IdOf(proc) == kFree;
}

bool IsRootDestroy(const TProcedure* proc) {
  return proc && proc->Mode == 1 && proc->Callback == RootClassProc && IdOf(proc) == kDestroy;
}

// tobject must already be a class type with its Ext in place, since the methods are added to that
// record.
void AddRootClass(TIfPasScript& e, TTypeRec* tobject) {
  auto* c = static_cast<TIFSClassType*>(tobject->Ext);
  const struct {
    const char* header;
    intptr_t id;
    uint16_t flags;
  } methods[] = {
      {"procedure Create", kCreate, 0x40 | 2},
      {"procedure Destroy", kDestroy, 0x80 | 0x10 | 2},
      {"procedure Free", kFree, 2},
      {"function ClassNameIs(ftype: string): Boolean", kClassNameIs, 2},
      {"function ClassName: String", kClassName, 2},
      {"function GetAncestors: string", kGetAncestors, 2},
  };
  for (const auto& m : methods) {
    TProcedure* p = e.AddFunction(RootClassProc, m.header, Id(m.id));
    if (!p) continue;
    // Stored as a method: "!" and the name, never found as a plain procedure.
    p->Name = "!" + p->Name;
    p->NameHash = 0;
    p->ClassType = tobject;
    p->Flags = m.flags;
    // Puts the renamed procedure back in its own place, which relies on AddFunction having added
    // it at the end of the list.
    e.Procedures->SetItem(e.Procedures->Count() - 1, p);
    c->Methods.Add(p);
  }
}

// With noMath set, Sqrt, Round, Trunc and Pi are not registered. Abs and Int stand in the first
// table and are there either way.
void RegisterStdLib(TIfPasScript& e, bool noMath) {
  const struct {
    const char* header;
    intptr_t id;
  } first[] = {
      {"function StrGet(var s: string; I: Longint): char", kStrGet},
      {"procedure StrSet(c: char; i: Longint; var s: string): char", kStrSet},
      {"function Chr(b: Byte): Char", kChr},
      {"function StrToInt(s: string): Integer", kStrToInt},
      {"function IntToStr(i: Longint): string", kIntToStr},
      {"function Uppercase(s: string): string", kUppercase},
      {"function Copy(s: string; i1, i2: Longint): string", kCopy},
      {"procedure Delete(var s: string; i1,i2: Longint)", kDelete},
      {"procedure Insert(s1: string; var s: string; i1: Longint)", kInsert},
      {"function Pos(s1, s2: string): Longint", kPos},
      {"function Length(s: string): Longint", kLength},
      {"function LowerCase(s: string): string", kLowerCase},
      {"function Trim(s: string): string", kTrim},
      {"function Int(s: Extended): Longint", kInt},
      {"function FloatToStr(s: Extended): string", kFloatToStr},
      {"function StrToFloat(s: string): Extended;", kStrToFloat},
      {"function replicate(s: string; i: Longint): string", kReplicate},
      {"function Version: string", kVersion},
      {"function Left(s: string; i: Longint): string", kLeft},
      {"function StringOfChar(s: string; i: Integer): string", kStringOfChar},
      {"procedure SetLength(var S: String; L: Longint);", kSetLength},
      {"function abs(s: extended): extended;", kAbs},
  };
  for (const auto& f : first) e.AddFunction(StdLibProc, f.header, Id(f.id));
  TTypeRec* any = TM_Get(e.Types, "!VAR");
  TTypeRec* anyArray = TM_Get(e.Types, "!ARRAY");
  TTypeRec* str = TM_Get(e.Types, "STRING");
  TTypeRec* lng = TM_Get(e.Types, "LONGINT");
  TTypeRec* boolean = TM_Get(e.Types, "BOOLEAN");
  // Builds the encoded declaration by hand: the result type's Ref, or 0 for a procedure, followed
  // by the parameters from Param.
  auto add = [&](const char* name, TTypeRec* result, std::string params, intptr_t id) {
    PM_AddExt(e.Procedures, &e, name, mi2s(result ? result->Ref : 0) + params, nullptr, Id(id), StdLibProc);
  };
  add("GETTYPE", str, Param(0, "MYVAR", any), kGetType);
  add("GETARRAYLENGTH", lng, Param(1, "ARR", anyArray), kGetArrayLength);
  add("SETARRAYLENGTH", nullptr, Param(1, "ARR", anyArray) + Param(0, "NEWLEN", lng), kSetArrayLength);
  add("ASSIGNED", boolean, Param(0, "MYVAR", any), kAssigned);
  // Low, High, Pred and Succ are declared with "!VAR" as their result, because its type depends on
  // the argument; SetEnum or SetLongint sets it during the call.
  add("LOW", any, Param(2, "ARR", any), kLow);
  add("HIGH", any, Param(2, "ARR", any), kHigh);
  add("ORD", lng, Param(0, "ARR", any), kOrd);
  add("PRED", any, Param(0, "ARR", any), kPred);
  add("SUCC", any, Param(0, "ARR", any), kSucc);
  if (!noMath) {
    e.AddFunction(StdLibProc, "function SQRT(s: Extended): Extended", Id(kSqrt));
    e.AddFunction(StdLibProc, "function Round(s: Extended): Longint", Id(kRound));
    e.AddFunction(StdLibProc, "function Trunc(s: Extended): Longint", Id(kTrunc));
    e.AddFunction(StdLibProc, "function PI: Extended", Id(kPi));
  }
}

void RegisterExceptionLib(TIfPasScript& e) {
  const struct {
    const char* header;
    intptr_t id;
  } fns[] = {
      {"function GetLastErrorCode: word;", kLastCode},
      {"function GetLastErrorParam: string;", kLastParam},
      {"function GetLastErrorModule: string;", kLastModule},
      {"function GetLastErrorAsString: string;", kLastAsString},
      {"procedure RaiseError(ErrorCode: Word; Param: string);", kRaise},
      {"function GetLastErrorPosition: Longint;", kLastPos},
  };
  // These go to ExceptionLibProc, not StdLibProc, so DirectFunctionOf and the other lookups for
  // the standard library do not recognise them.
  for (const auto& f : fns) e.AddFunction(ExceptionLibProc, f.header, Id(f.id));
}

}  // namespace script
