/*
 * Pads the count with blanks: 42 becomes "L     42", and longer numbers stay whole.
 */
#include "shell/StatusTexts.h"

#include <charconv>

std::string ElementCountText(int32_t n) {
  char digits[16];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  std::string s(digits, r.ptr);
  if (s.size() < 7) s.insert(0, 7 - s.size(), ' ');
  return "L" + s;
}
