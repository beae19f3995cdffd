#include "platform/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at the start of s (sign, digits, point, exponent), 0 if none.
size_t NumberLength(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && IsDigit(s[j])) ++j, ++expDigits;
    if (expDigits > 0) i = j;
  }
  return i;
}

// Converts exactly the number text s (as NumberLength accepted it).
bool ConvertNumber(std::string_view s, double& out) {
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow gives zero; overflow is no number we can hold.
    if (s.find_first_of("eE") != std::string_view::npos) {
      auto e = s.substr(s.find_first_of("eE") + 1);
      if (!e.empty() && e.front() == '-') v = 0;
      else return false;
    } else {
      return false;
    }
  } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  out = neg ? -v : v;
  return true;
}

}  // namespace

bool ParseInt32(std::string_view text, int32_t& out) {
  std::string_view s = TrimBlanks(text);
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (IsDigit(c)) d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    if (v > 0xFFFFFFFFull) return false;
  }
  int64_t result;
  if (base == 16) {
    result = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (neg) result = -result;
    if (result > INT32_MAX) return false;  // -(INT32_MIN)
  } else {
    result = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    if (result < INT32_MIN || result > INT32_MAX) return false;
  }
  out = static_cast<int32_t>(result);
  return true;
}

bool ParseReal(std::string_view text, double& out) {
  std::string_view s = TrimBlanks(text);
  size_t n = NumberLength(s);
  if (n == 0 || n != s.size()) return false;
  return ConvertNumber(s, out);
}

double ParseLeadingReal(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  size_t n = NumberLength(s);
  double v = 0.0;
  if (n == 0 || !ConvertNumber(s.substr(0, n), v)) return 0.0;
  return v;
}

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const bool neg = std::signbit(value);
  const double a = std::fabs(value);
  // A double is m * 2^e with a 53-bit m, so its exact decimal expansion has -e fractional
  // digits (at most 1074); printing that many loses nothing, and the rounding below sees the
  // true digits, ties included.
  int exact_digits = 0;
  if (a != 0) {
    const int e = std::ilogb(a) - 52;
    exact_digits = e < 0 ? std::min(-e, 1074) : 0;
  }
  std::vector<char> buf(static_cast<size_t>(exact_digits) + 400);
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, exact_digits);
  std::string exact(buf.data(), r.ptr);
  size_t point = exact.find('.');
  std::string intPart = exact.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : exact.substr(point + 1);
  frac.resize(std::max<size_t>(frac.size(), decimals + 1), '0');
  std::string digits = intPart + frac.substr(0, decimals);
  if (frac[decimals] >= '5') {  // half or more of the last unit: away from zero
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) ++digits[i];
    else digits.insert(digits.begin(), '1');
  }
  std::string out = neg ? "-" : "";
  size_t intLen = digits.size() - decimals;
  out += digits.substr(0, intLen);
  if (decimals > 0) {
    out += '.';
    out += digits.substr(intLen);
  }
  return out;
}

std::string FormatReal(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  char buf[64];
  // 15 significant digits: d.dddddddddddddde±x
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  std::string s(buf, r.ptr);
  size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp = std::atoi(s.c_str() + e + 1);
  bool neg = mant[0] == '-';
  if (neg) mant.erase(0, 1);
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = neg ? "-" : "";
  if (exp < -5 || exp >= 15) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exp);
  } else if (exp < 0) {
    out += "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  } else {
    size_t intLen = static_cast<size_t>(exp) + 1;
    if (digits.size() <= intLen) {
      out += digits + std::string(intLen - digits.size(), '0');
    } else {
      out += digits.substr(0, intLen) + "." + digits.substr(intLen);
    }
  }
  return out;
}

}  // namespace platform
