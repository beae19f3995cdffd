#pragma once
// The libraries the engine offers to scripts: the root class's methods, the standard library,
// the exception library, dates and times, and the StringList class. Each is registered on one
// engine by a plain call, usually from the host's OnUses handler.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "script/engine/Engine.h"

namespace script {

// The methods of TOBJECT (Create, Destroy, Free, ClassNameIs, ClassName, GetAncestors);
// AddStandard calls it at every load.
void AddRootClass(TIfPasScript& engine, TTypeRec* tobject);
// True for TOBJECT's own Create, which does nothing but let the object be made.
bool IsRootCreate(const TProcedure* proc);
// True for TOBJECT's own Free and Destroy.
bool IsRootFree(const TProcedure* proc);
bool IsRootDestroy(const TProcedure* proc);

// A library function that reads nothing but its arguments and writes nothing but its result:
// run on the argument values as they lie (each of its parameter's very type, in the order of
// the parameters) with the result written into `res`, a fresh value of the result type; the
// answer is the error code. nil for any other function.
using TDirectFunction = uint16_t (*)(TIfPasScript& engine, TIfVariant* const* args, TIfVariant* res);
TDirectFunction DirectFunctionOf(const TProcedure* proc);
// What a direct function of one EXTENDED parameter and a LONGINT result (Trunc, Round, Int)
// makes of the argument's value, without the values around the call; nil for any other
// function.
using TRealToInt = int32_t (*)(long double x);
TRealToInt DirectRealToIntOf(TDirectFunction fn);
// The same for a direct function of one EXTENDED parameter and an EXTENDED result (Sqrt, Abs):
// the very function the library applies to the argument's value (a negative's square root NaN,
// as the library gives it); nil for any other function.
using TRealToReal = long double (*)(long double x);
TRealToReal DirectRealToRealOf(TDirectFunction fn);
// A direct function of no arguments whose value never changes (Pi): true and its value.
bool DirectConstantOf(TDirectFunction fn, long double& value);
// Whether the direct function is Length (its value a STRING argument's size).
bool DirectIsLength(TDirectFunction fn);
// Whether the direct function is Pos (its value where its first STRING argument stands in its
// second).
bool DirectIsPos(TDirectFunction fn);
// 1 for UpperCase, -1 for LowerCase (their value their one argument's text with its
// single-byte letters folded, a double-byte character left whole), 0 for any other function.
int DirectCaseFold(TDirectFunction fn);
// Sqrt's and Abs's values, the library's and the compiled passes' alike.
inline long double RealSqrt(long double x) { return std::sqrt(x); }
inline long double RealAbs(long double x) { return std::fabs(x); }

// Trunc's value of x: its whole part toward zero, clamped to LONGINT (NaN 0). The far values
// (beyond LONGINT by a whole number or more, NaN) out of line.
int32_t TruncRealFar(long double x);
// Inside: x rounded to the nearest double and truncated by the SSE unit, without changing the
// x87 control word (which truncl and a plain conversion do, at a cost of dozens of cycles),
// corrected by one where that rounding reached a whole number past x (the nearest double
// cannot lie beyond the next whole number from x).
inline int32_t TruncReal(long double x) {
  if (!(x > -2147483649.0L && x < 2147483648.0L)) return TruncRealFar(x);
  const double d = static_cast<double>(x);
  int64_t k = static_cast<int64_t>(d);
  if (static_cast<double>(k) == d && (x >= 0 ? static_cast<long double>(d) > x : static_cast<long double>(d) < x))
    k += x >= 0 ? -1 : 1;
  return static_cast<int32_t>(k);
}
// A function of the standard library: it reads its arguments and nothing of the script.
bool ReadsOnlyItsArguments(const TProcedure* proc);
// True for a direct function that answers 0 whatever its arguments hold (Copy, Pos, Chr,
// IntToStr, Length, Trunc, Round, Int, Sqrt, Abs, StrToFloat).
bool DirectFunctionCannotFail(TDirectFunction fn);
// Library functions whole loop passes call directly beside those above, called as any library
// routine elsewhere (StrToInt, StrToFloat); nil for any other function.
TDirectFunction PassFunctionOf(const TProcedure* proc);
// True for such a function that may answer an error code (StrToInt of a text that is no
// integer, StrGet at an index outside its text): it records nothing, and a pass that meets the
// code stops before its statement, whose tokens then raise the library's error.
bool DirectFunctionMayStop(TDirectFunction fn);
// StrGet (a character of a var STRING parameter, read where the variable lies) and Ord.
bool DirectIsStrGet(TDirectFunction fn);
bool DirectIsOrd(TDirectFunction fn);
// Chr (a character of the low byte of its BYTE argument).
bool DirectIsChr(TDirectFunction fn);
// SetArrayLength of the standard library (false for a script's own routine of that name).
bool IsSetArrayLength(const TProcedure* proc);
// Why SetArrayLength refuses to give the array `a` (a var argument, its reference followed)
// the length `n` (already raised to 0 where it was negative): EOutOfMemory past `maxLength`
// (the engine's MaxArrayLength) or where the growth does not fit in half the machine's
// memory; 0 where it goes ahead. Whole loop passes ask the same before they resize an array.
uint16_t ArrayLengthRefusal(int32_t maxLength, const TIfVariant* a, int32_t n);
// Whether one more element of `elementType` passes that memory check (the same at every ask).
bool ArrayGrowsByOne(const TTypeRec* elementType);
// The library procedures that change a STRING variable where it lies: Delete, Insert and
// StrSet (kEditNone for any other, a script's own routine of the same name too).
enum TTextEdit : int { kEditNone, kEditDelete, kEditInsert, kEditStrSet };
TTextEdit TextEditOf(const TProcedure* proc);
// Their edits as the library makes them, which whole loop passes make the same way.
// Delete: nothing where the index is below 1 or past the text or the count below 1; else at
// most the text's rest from the index.
inline void DeleteOfText(std::string& s, int32_t from, int32_t count) {
  if (from < 1 || count < 1 || static_cast<size_t>(from) > s.size()) return;
  s.erase(static_cast<size_t>(from) - 1, static_cast<size_t>(count));
}
// Insert: before the index (below 1 at the start, past the end at the end); false, nothing
// done, where the text would pass `limit` (the engine's MaxStringLength). `text` must not lie
// in `s`.
inline bool InsertIntoText(std::string& s, std::string_view text, int32_t at, int32_t limit) {
  if (at < 1) at = 1;
  const size_t pos = std::min(static_cast<size_t>(at) - 1, s.size());
  if (text.size() + s.size() > static_cast<size_t>(limit)) return false;
  s.insert(pos, text.data(), text.size());
  return true;
}
// StrSet: the character at the index; false, nothing done, where it lies outside the text.
inline bool SetCharOfText(std::string& s, char c, int32_t at) {
  if (at < 1 || static_cast<size_t>(at) > s.size()) return false;
  s[static_cast<size_t>(at) - 1] = c;
  return true;
}

// Which text function of the standard library a procedure is (the functions run without
// tokens read these only); kTextNone for any other, a script's own function of the same name too.
enum TTextFunction : int {
  kTextNone,
  kTextCopy,
  kTextPos,
  kTextIntToStr,
  kTextLength,
  kTextStrGet,
  kTextOrd,
  kTextStringOfChar,
  kTextChr
};
TTextFunction TextFunctionOf(const TProcedure* proc);
// True for a direct function of an EXTENDED result that passes call as a value of their own
// (StrToFloat), not worked out in place as Sqrt and Abs are.
bool DirectFunctionGivesReal(TDirectFunction fn);
// The longest text a direct function of a string or character result gives (Chr 1, IntToStr
// 11); 0 when its arguments decide (Copy).
size_t DirectFunctionLongest(TDirectFunction fn);
// For a direct function whose string result is a part of its first argument, at most as long
// as its argument `countArg` says (Copy): true, with that argument's index.
bool DirectFunctionTakesPart(TDirectFunction fn, size_t& countArg);

// String handling, conversions, arrays, ordinals and arithmetic. Unless noMath is set it also
// registers SQRT, Round, Trunc and PI.
void RegisterStdLib(TIfPasScript& engine, bool noMath = false);

// GetLastErrorCode ... RaiseError over the error a script's handler last caught.
void RegisterExceptionLib(TIfPasScript& engine);

// TDateTime (an alias of DOUBLE: days since 30 December 1899) and its functions. Dates are
// written "yyyy/MM/dd" and times "H:mm:ss" whatever the locale, so that scripts give the same
// text everywhere.
void RegisterDateTimeLib(TIfPasScript& engine);

// The class StringList, whose objects keep an engine string list as an engine resource.
void RegisterStringList(TIfPasScript& engine);
// The list behind a script StringList object; nil when it has none registered with `engine`.
StringList* GetStringList(TIfPasScript& engine, TIfVariant* obj);
// Which of StringList's own methods a procedure is: those a kept library call may run directly
// (kListNone for any other, Create and Destroy too, and a script's own method of that name).
enum TListMethod : int { kListNone, kListClear, kListGetItem, kListSetItem, kListCount, kListAdd, kListDelete };
TListMethod ListMethodOf(const TProcedure* proc);
// The DATA entry (its link not followed) the class's methods find on the object SELF refers to,
// as they find it by name for `cls`; nil where they find none.
TIfVariant* StringListDataEntry(TIfPasScript& engine, TIfVariant* self, TTypeRec* cls);
// The method `m` run as the class's handler runs it on the DATA value `data` (its link
// followed), the arguments' values in the order of the parameters, the result into `res`:
// the handler's answer. With `takeTexts` a STRING argument's text is moved into the list
// instead of copied (its value is made fresh after the call).
// The list a StringList object's DATA value (its link followed) holds where it is one the class
// made and has not freed; nil otherwise (the class's handler then fails the call).
StringList* LiveStringList(TIfPasScript& engine, TIfVariant* data);
uint16_t RunListMethod(TIfPasScript& engine, TListMethod m, TIfVariant* data, TIfVariant* const* args,
                       TIfVariant* res, bool takeTexts);

// The general decimal form of x with up to 15 significant digits and "." as the separator:
// 0.333333333333333, 1E20, 1.5E-7, 0.00001.
std::string FloatToStrGeneral(long double x);
// The same text from printf's digits alone, the slow way FloatToStrGeneral takes where its own
// scaling could round otherwise.
std::string FloatToStrByPrintf(long double x);

}  // namespace script
