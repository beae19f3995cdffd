#include "shell/EasyCalc.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "shell/MainForm.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsOperatorChar(char c) { return c != '\0' && std::strchr("%()*+-/=^", c) != nullptr; }

// Ends a number or a name read for comparison. The tab is included so that a tab after a
// number or a constant separates it like a blank does.
bool IsWordDelimiter(char c) { return c != '\0' && std::strchr(" \t%()*+-/;=\\^", c) != nullptr; }

// Ends the word read when a letter is classified; "(" is not among them, so a name directly
// followed by "(" is read together with it and marks a function call.
bool IsLetterDelimiter(char c) { return c != '\0' && std::strchr(" \t%)*+-/;=\\^", c) != nullptr; }

// The next position after the character at i; a double-byte character is stepped over
// whole, so its trail byte is never taken for a delimiter.
size_t NextChar(std::string_view s, size_t i) {
  return (platform::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? i + 2 : i + 1;
}

// A number as typed: digits with at most one point and at least one digit, then an
// optional exponent "E" with an optional sign and at least one digit.
bool IsNumberSyntax(std::string_view run) {
  size_t i = 0, digits = 0;
  while (i < run.size() && IsDigit(run[i])) ++i, ++digits;
  if (i < run.size() && run[i] == '.') {
    ++i;
    while (i < run.size() && IsDigit(run[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < run.size() && (run[i] == 'E' || run[i] == 'e')) {
    ++i;
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < run.size() && IsDigit(run[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == run.size();
}

std::mt19937_64& RandomEngine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

// Nearest whole number; an exact half goes to the even neighbour.
double RoundHalfEven(double x) {
  if (std::fabs(x - std::trunc(x)) == 0.5) return 2.0 * std::round(x / 2.0);
  return std::round(x);
}

// Restores the nesting depth when a grammar level is left.
struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

}  // namespace

std::optional<double> TEasyCalc::Evaluate(std::string_view text) {
  double v = 0;
  if (!EvaluateExpression(text, v)) return std::nullopt;
  return v;
}

bool TEasyCalc::EvaluateExpression(std::string_view text, double& value) {
  text_.assign(text);
  pos_ = 0;
  wordEnd_ = 0;
  word_.clear();
  status_ = OtherChar;
  depth_ = 0;

  ScanClass first = Classify();
  if (first == Separator || (first == OtherChar && pos_ >= text_.size())) {
    // An empty or blank text, or one that starts with ";", asks for nothing: 0.
    value = 0;
    return true;
  }
  if (first == OtherChar) return Fail();  // starts with something no expression can start with
  double v = 0;
  if (!Expression(v)) return false;
  value = v;
  return true;
}

std::optional<double> TEasyCalc::VariableValue(std::string_view name) const {
  std::string upper = platform::UpperCase(name);
  for (const auto& var : variables_)
    if (var.Name == upper) return var.Value;
  return std::nullopt;
}

TCalcVariable& TEasyCalc::Variable(const std::string& upperName) {
  for (auto& var : variables_)
    if (var.Name == upperName) return var;
  variables_.push_back({upperName, 0.0});
  return variables_.back();
}

bool TEasyCalc::Fail() {
  status_ = Error;
  return false;
}

bool TEasyCalc::Checked(double v, double& out) {
  if (!std::isfinite(v)) return Fail();
  out = v;
  return true;
}

void TEasyCalc::SkipBlanks() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

TEasyCalc::ScanClass TEasyCalc::Classify() {
  SkipBlanks();
  ScanClass cls = OtherChar;
  if (pos_ < text_.size()) {
    char c = text_[pos_];
    if (IsOperatorChar(c)) {
      cls = OperatorChar;
    } else if (c == '.' || IsDigit(c)) {
      cls = Number;
    } else if (c == ';') {
      cls = Separator;
    } else if (IsLetter(c)) {
      size_t j = pos_;
      while (j < text_.size() && !IsLetterDelimiter(text_[j])) j = NextChar(text_, j);
      word_ = platform::UpperCase(std::string_view(text_).substr(pos_, j - pos_));
      wordEnd_ = j;
      bool function = word_.find('(') != std::string::npos || word_ == "PI" || word_ == "E";
      cls = function ? FunctionName : VariableName;
    }
  }
  if (status_ != Error) status_ = cls;
  return cls;
}

bool TEasyCalc::Expression(double& v) {
  DepthGuard guard(depth_);
  if (depth_ > kMaxDepth) return Fail();
  if (Classify() == VariableName) {
    size_t after = wordEnd_;
    while (after < text_.size() && IsBlank(text_[after])) ++after;
    if (after < text_.size() && text_[after] == '=') {
      std::string name = word_;
      pos_ = after + 1;
      double r = 0;
      if (!Sum(r)) return false;
      Variable(name).Value = r;
      v = r;
      return true;
    }
  }
  return Sum(v);
}

bool TEasyCalc::Sum(double& v) {
  if (!Term(v)) return false;
  for (;;) {
    SkipBlanks();
    char op = Peek();
    if (op != '+' && op != '-') return true;
    ++pos_;
    double r = 0;
    if (!Term(r)) return false;
    if (!Checked(op == '+' ? v + r : v - r, v)) return false;
  }
}

bool TEasyCalc::Term(double& v) {
  if (!Power(v)) return false;
  for (;;) {
    SkipBlanks();
    char op = Peek();
    if (op != '*' && op != '/' && op != '%') return true;
    ++pos_;
    double r = 0;
    if (!Power(r)) return false;
    double result = 0;
    if (op == '*') {
      result = v * r;
    } else if (op == '/') {
      if (r == 0) return Fail();
      result = v / r;
    } else {
      // Remainder of the integer parts, with the sign of the left operand.
      double divisor = std::trunc(r);
      if (divisor == 0) return Fail();
      result = std::fmod(std::trunc(v), divisor);
    }
    if (!Checked(result, v)) return false;
  }
}

bool TEasyCalc::Power(double& v) {
  if (!Signed(v)) return false;
  SkipBlanks();
  if (Peek() != '^') return true;
  ++pos_;
  double e = 0;
  {
    DepthGuard guard(depth_);
    if (depth_ > kMaxDepth) return Fail();
    if (!Power(e)) return false;  // right-associative: a^b^c is a^(b^c)
  }
  double a = v;
  if (a == 0) {
    if (e < 0) return Fail();  // 0 to a negative power divides by zero
    v = (e == 0) ? 1.0 : 0.0;
    return true;
  }
  if (e == std::trunc(e)) return Checked(std::pow(a, e), v);  // (-2)^2 is 4, (-2)^3 is -8
  // A fractional power of a negative base keeps the base's sign: (-8)^(1/3) is -2.
  double magnitude = std::pow(std::fabs(a), e);
  return Checked(a < 0 ? -magnitude : magnitude, v);
}

bool TEasyCalc::Signed(double& v) {
  SkipBlanks();
  bool negate = false;
  if (Peek() == '+') {
    ++pos_;
  } else if (Peek() == '-') {
    negate = true;
    ++pos_;
  }
  if (!Primary(v)) return false;
  if (negate) v = -v;
  return true;
}

bool TEasyCalc::Primary(double& v) {
  switch (Classify()) {
    case OperatorChar:
      if (Peek() != '(') return Fail();  // an operator where an operand belongs
      ++pos_;
      if (!Expression(v)) return false;
      SkipBlanks();
      if (Peek() != ')') return Fail();
      ++pos_;
      return true;
    case Number:
      return ReadNumber(v);
    case VariableName:
      v = Variable(word_).Value;  // a name never assigned is created with 0
      pos_ = wordEnd_;
      return true;
    case FunctionName:
      return CallFunction(v);
    default:
      return Fail();  // nothing where an operand belongs
  }
}

bool TEasyCalc::ReadNumber(double& v) {
  size_t start = pos_, j = pos_;
  while (j < text_.size()) {
    char c = text_[j];
    // The sign of an exponent belongs to the number: "1E-3" is 0.001.
    if ((c == '+' || c == '-') && j > start && (text_[j - 1] == 'E' || text_[j - 1] == 'e')) {
      bool mantissaOnly = true;
      for (size_t k = start; k + 1 < j; ++k)
        if (!IsDigit(text_[k]) && text_[k] != '.') mantissaOnly = false;
      if (mantissaOnly) {
        ++j;
        continue;
      }
    }
    if (IsWordDelimiter(c)) break;
    j = NextChar(text_, j);
  }
  std::string_view run = std::string_view(text_).substr(start, j - start);
  if (!IsNumberSyntax(run)) return Fail();
  double parsed = 0;
  if (!platform::ParseReal(run, parsed)) return Fail();  // beyond the range of a double
  v = parsed;
  pos_ = j;
  return true;
}

bool TEasyCalc::CallFunction(double& v) {
  size_t j = pos_;
  while (j < text_.size() && !IsWordDelimiter(text_[j])) j = NextChar(text_, j);
  std::string name = platform::UpperCase(std::string_view(text_).substr(pos_, j - pos_));

  if (name == "PI" || name == "E") {
    v = (name == "PI") ? std::numbers::pi : std::numbers::e;
    pos_ = j;
    return true;
  }

  enum Fn { Abs, ArcTan, ArcSin, ArcCos, Cos, Cotan, Exp, Ln, Log10, Log2, Random, Round, Sin, Sqr, Sqrt, Tan, Trunc };
  static const struct {
    const char* name;
    Fn fn;
  } kFunctions[] = {
      {"ABS", Abs},     {"ARCTAN", ArcTan}, {"ARCSIN", ArcSin}, {"ARCCOS", ArcCos}, {"COS", Cos},
      {"COTAN", Cotan}, {"EXP", Exp},       {"LN", Ln},         {"LOG10", Log10},   {"LOG2", Log2},
      {"RANDOM", Random}, {"ROUND", Round}, {"SIN", Sin},       {"SQR", Sqr},       {"SQRT", Sqrt},
      {"TAN", Tan},     {"TRUNC", Trunc},
  };
  const Fn* found = nullptr;
  for (const auto& f : kFunctions)
    if (name == f.name) found = &f.fn;
  if (!found) return Fail();

  pos_ = j;
  if (Peek() != '(') return Fail();
  ++pos_;
  double x = 0;
  if (!Expression(x)) return false;
  SkipBlanks();
  if (Peek() != ')') return Fail();
  ++pos_;

  switch (*found) {
    case Abs: return Checked(std::fabs(x), v);
    case ArcTan: return Checked(std::atan(x), v);
    case ArcSin:
      if (x < -1 || x > 1) return Fail();
      return Checked(std::asin(x), v);
    case ArcCos:
      if (x < -1 || x > 1) return Fail();
      return Checked(std::acos(x), v);
    case Cos: return Checked(std::cos(x), v);
    case Cotan: {
      double s = std::sin(x);
      if (s == 0) return Fail();
      return Checked(std::cos(x) / s, v);
    }
    case Exp: return Checked(std::exp(x), v);
    case Ln:
      if (x <= 0) return Fail();
      return Checked(std::log(x), v);
    case Log10:
      if (x <= 0) return Fail();
      return Checked(std::log10(x), v);
    case Log2:
      if (x <= 0) return Fail();
      return Checked(std::log2(x), v);
    case Random: {
      // A whole number 0 <= r < trunc(x); there is none for x below 1, and beyond 2^53
      // whole numbers are no longer all representable.
      double n = std::trunc(x);
      if (n < 1 || n > 9007199254740992.0) return Fail();
      std::uniform_int_distribution<int64_t> dist(0, static_cast<int64_t>(n) - 1);
      v = static_cast<double>(dist(RandomEngine()));
      return true;
    }
    case Round: return Checked(RoundHalfEven(x), v);
    case Sin: return Checked(std::sin(x), v);
    case Sqr: return Checked(x * x, v);
    case Sqrt:
      if (x < 0) return Fail();
      return Checked(std::sqrt(x), v);
    case Tan: {
      double c = std::cos(x);
      if (c == 0) return Fail();
      return Checked(std::sin(x) / c, v);
    }
    case Trunc: return Checked(std::trunc(x), v);
  }
  return Fail();
}

// ------------------------------------------------------------------ general number format

namespace {

std::string FormatGeneralImpl(double value, int digits) {
  if (digits < 1) digits = 1;
  if (digits > 18) digits = 18;
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";

  // Let the exact shortest-rounding conversion pick the significant digits and the
  // exponent, then lay them out.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  bool negative = !sci.empty() && sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t ePos = sci.find('e');
  std::string mantissa;
  for (char c : sci.substr(0, ePos))
    if (c != '.') mantissa += c;
  std::string_view expText = sci.substr(ePos + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out = negative ? "-" : "";
  int pointPos = exponent + 1;  // digits before the decimal point
  if (pointPos > digits || pointPos < -3) {
    out += mantissa[0];
    if (mantissa.size() > 1) out += "." + mantissa.substr(1);
    out += 'E';
    char eb[16];
    auto er = std::to_chars(eb, eb + sizeof eb, exponent);
    out.append(eb, er.ptr);
  } else if (pointPos <= 0) {
    out += "0." + std::string(static_cast<size_t>(-pointPos), '0') + mantissa;
  } else {
    size_t ip = static_cast<size_t>(pointPos);
    if (mantissa.size() <= ip) {
      out += mantissa + std::string(ip - mantissa.size(), '0');
    } else {
      out += mantissa.substr(0, ip) + "." + mantissa.substr(ip);
    }
  }
  return out;
}

}  // namespace

std::string FormatGeneral(double value, int digits) { return FormatGeneralImpl(value, digits); }

// ------------------------------------------------------------------ the main window's evaluator

TEasyCalc& TMainForm::EasyCalc() {
  static TEasyCalc calc;
  return calc;
}
