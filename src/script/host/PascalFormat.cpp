#include "script/host/PascalFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstdio>

#include "platform/Numbers.h"
#include "script/host/ApiRegistration.h"

namespace {

[[noreturn]] void Invalid(const std::string& format) {
  throw THostError("Format '" + format + "' invalid or incompatible with argument");
}

std::string Digits(uint64_t v, int base, int minDigits) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, base);
  std::string s(buf, r.ptr);
  if (base == 16)
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (static_cast<int>(s.size()) < minDigits) s.insert(0, static_cast<size_t>(minDigits) - s.size(), '0');
  return s;
}

// Scientific form with `digits` significant digits and a signed exponent of at least three
// digits: 1.23450000000000E+003.
std::string Scientific(double v, int digits) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF");
  char buf[128];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, std::max(0, digits - 1));
  std::string s(buf, r.ptr);
  const size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp = std::atoi(s.c_str() + e + 1);
  std::string ex = std::to_string(std::abs(exp));
  if (ex.size() < 3) ex.insert(0, 3 - ex.size(), '0');
  for (char& c : mant)
    if (c == 'e') c = 'E';
  return mant + "E" + (exp < 0 ? "-" : "+") + ex;
}

std::string Grouped(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t dot = fixed.find('.');
  if (dot == std::string::npos) dot = fixed.size();
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < dot; ++i) {
    out += fixed[i];
    const size_t left = dot - i - 1;
    if (left && left % 3 == 0) out += ',';
  }
  return out + fixed.substr(dot);
}

}  // namespace

std::string PascalFormat(const std::string& format, const std::vector<TFormatArg>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    auto readNumber = [&](int& value) -> bool {
      if (i < format.size() && format[i] == '*') {
        ++i;
        if (next >= args.size() || !std::holds_alternative<int32_t>(args[next])) Invalid(format);
        value = std::get<int32_t>(args[next++]);
        return true;
      }
      if (i >= format.size() || !std::isdigit(static_cast<unsigned char>(format[i]))) return false;
      value = 0;
      while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
        value = std::min(value * 10 + (format[i] - '0'), 100000);
        ++i;
      }
      return true;
    };
    int n = 0;
    const size_t mark = i, markNext = next;
    if (readNumber(n) && i < format.size() && format[i] == ':') {
      ++i;
      next = static_cast<size_t>(std::max(0, n));
    } else {
      i = mark;
      next = markNext;
    }
    bool left = false;
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    int width = -1, prec = -1;
    if (!readNumber(width)) width = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (!readNumber(prec)) prec = 0;
    }
    if (i >= format.size()) Invalid(format);
    const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i++])));
    if (next >= args.size()) Invalid(format);
    const TFormatArg& a = args[next++];
    std::string text;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        if (!std::holds_alternative<int32_t>(a)) Invalid(format);
        const int32_t v = std::get<int32_t>(a);
        if (type == 'd') {
          text = Digits(static_cast<uint64_t>(std::llabs(v)), 10, prec);
          if (v < 0) text.insert(0, 1, '-');
        } else {
          text = Digits(static_cast<uint32_t>(v), type == 'u' ? 10 : 16, prec);
        }
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n': {
        if (!std::holds_alternative<double>(a)) Invalid(format);
        const double v = std::get<double>(a);
        if (type == 'e') {
          text = Scientific(v, prec < 0 ? 15 : std::clamp(prec, 1, 18));
        } else if (type == 'g') {
          text = platform::FormatReal(v);
        } else {
          text = platform::FormatFixed(v, prec < 0 ? 2 : std::min(prec, 18));
          if (type == 'n') text = Grouped(text);
        }
        break;
      }
      case 's': {
        if (!std::holds_alternative<std::string>(a)) Invalid(format);
        text = std::get<std::string>(a);
        if (prec >= 0 && static_cast<size_t>(prec) < text.size()) text.resize(static_cast<size_t>(prec));
        break;
      }
      default:
        Invalid(format);
    }
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
      const std::string pad(static_cast<size_t>(width) - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}
