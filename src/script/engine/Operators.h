#pragma once
// Perform: one operator applied in place to two script values; the left value receives the
// result and may change its type (a comparison makes it a BOOLEAN).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "script/engine/Values.h"

namespace script {

// -1, 0 or 1 as the bytes of `a` and `b` compare as unsigned chars, the shorter first where one
// begins the other. Short texts, the usual ones in conditions, are compared here: the
// library's compare costs more than they do.
inline int CompareTexts(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  const auto* p = reinterpret_cast<const unsigned char*>(a.data());
  const auto* q = reinterpret_cast<const unsigned char*>(b.data());
  if (n <= 16) {
    for (size_t k = 0; k < n; ++k)
      if (p[k] != q[k]) return p[k] < q[k] ? -1 : 1;
  } else if (const int m = std::memcmp(p, q, n); m != 0) {
    return m < 0 ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

class TIfPasScript;

enum TPerformType : uint8_t {
  PtSet = 0,
  ptMinus = 1,
  PtPlus = 2,
  PtMul = 3,
  ptDiv = 4,
  PtIntDiv = 5,
  PtIntMod = 6,
  PtAnd = 7,
  ptOr = 8,
  ptXor = 9,
  PtShl = 10,
  PtShr = 11,
  PtGreater = 12,
  PtLess = 13,
  PtEqual = 14,
  PtNotEqual = 15,
  PtGreaterEqual = 16,
  PtLessEqual = 17,
  ptIs = 18,
  ptAs = 19,
};

// Whether a three-way comparison result (negative, 0, positive) satisfies comparison `op`.
// Read from a table of three bits an operator (less, equal, greater) rather than a switch:
// loops compare at nearly every pass, and the jump a switch makes on the operator is taken
// afresh each time.
inline bool ComparisonHolds(int c, TPerformType op) {
  const unsigned k = static_cast<unsigned>(op) - PtGreater;
  if (k > 5) return false;
  const auto at = static_cast<unsigned>((c > 0) - (c < 0) + 1);
  // >, <, =, <>, >=, <= in the order of TPerformType.
  constexpr uint32_t kHolds = 4u | 1u << 3 | 2u << 6 | 5u << 9 | 6u << 12 | 3u << 15;
  return ((kHolds >> (3 * k + at)) & 1u) != 0;
}

// Whether `op` is one of the six comparisons ComparisonHolds answers for.
inline bool IsComparison(TPerformType op) { return op >= PtGreater && op <= PtLessEqual; }

template <typename T>
int ThreeWay(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// False with the error recorded on the engine (14, 32771 or 32769); the left value may then
// be partly changed.
bool Perform(TIfPasScript* engine, TIfVariant* left, TIfVariant* right, TPerformType op);

// True when class type `cls` is `ancestor` or descends from it (type records of the class
// kind; nil never matches).
bool ClassDescendsFrom(TTypeRec* cls, TTypeRec* ancestor);

}  // namespace script
