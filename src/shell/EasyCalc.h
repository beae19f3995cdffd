#pragma once
// TEasyCalc: the expression evaluator behind the input line. It turns an arithmetic text
// such as "2*(3+4)", "X=5+0", "SQRT(2)/2" or "1.5E3+PI" into a double.
//
//   TEasyCalc calc;                       // or TheMainForm().EasyCalc(), the one of the run
//   double v;
//   if (calc.EvaluateExpression(text, v)) ... else Beep();
//   std::optional<double> r = calc.Evaluate(text);     // the same, as an optional
//
// Texts are CP932 like every text of the program; any length is accepted. Evaluation never
// shows anything and never throws: every failure (syntax, division by zero, a function
// outside its domain, an overflow, a result that is not a number) is reported as false.
//
// Grammar, lowest precedence first:
//   expression := name "=" sum | sum            (assigns and yields the value)
//   sum        := term { ("+" | "-") term }
//   term       := power { ("*" | "/" | "%") power }    ("%" is trunc(a) mod trunc(b))
//   power      := signed [ "^" power ]                  (right-associative)
//   signed     := [ "+" | "-" ] primary
//   primary    := "(" expression ")" | number | name | function "(" expression ")" | PI | E
// Characters after a complete expression are ignored ("1+2)" is 3); a text that is empty
// or starts with ";" gives 0. Variables keep their values for the life of the evaluator.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TCalcVariable {
  std::string Name;  // upper case
  double Value = 0;
};

class TEasyCalc {
 public:
  // Token classes of the scanner; Error is sticky for the rest of an evaluation.
  enum ScanClass : uint8_t {
    OperatorChar = 0,  // % ( ) * + - / = ^
    OtherChar = 1,     // anything else, also the end of the text
    VariableName = 2,
    Number = 3,
    Separator = 4,     // ;
    Error = 5,
    FunctionName = 6,  // a name directly followed by "(", or the constants PI and E
  };

  // Evaluates text; true with the value, false when the text cannot be evaluated
  // (value is then left unchanged).
  bool EvaluateExpression(std::string_view text, double& value);
  std::optional<double> Evaluate(std::string_view text);

  // The variables assigned or used so far, in order of first use.
  const std::vector<TCalcVariable>& Variables() const { return variables_; }
  // The value of a variable (name in any case), or nullopt when it was never used.
  std::optional<double> VariableValue(std::string_view name) const;

  // Deeper nesting of parentheses, function calls or "^" than this is refused, so that no
  // text can exhaust the stack.
  static constexpr int kMaxDepth = 200;

 private:
  // Scanner.
  void SkipBlanks();
  ScanClass Classify();  // classifies the token at pos_ (after blanks), sets word_/wordEnd_
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool Fail();           // marks the evaluation failed; returns false for convenience
  bool Checked(double v, double& out);  // out = v when finite, else Fail()

  // Grammar levels; each returns false once the evaluation has failed.
  bool Expression(double& v);
  bool Sum(double& v);
  bool Term(double& v);
  bool Power(double& v);
  bool Signed(double& v);
  bool Primary(double& v);
  bool ReadNumber(double& v);
  bool CallFunction(double& v);

  TCalcVariable& Variable(const std::string& upperName);

  std::vector<TCalcVariable> variables_;
  std::string text_;      // ExprText
  size_t pos_ = 0;        // ExprPos, 0-based
  size_t wordEnd_ = 0;    // WordEnd: the position after the word the last classification read
  std::string word_;      // CurrentWord, upper case
  ScanClass status_ = OtherChar;  // ScanStatus
  int depth_ = 0;
};

// Formats a value as the general number format does: at most `digits` significant digits,
// trailing zeros dropped, fixed notation for values from 1E-4 up to `digits` integer
// digits and scientific notation ("1.5E20", "1E-5") beyond; "-0" prints as "0". Always
// in the C locale ("." as the decimal point). The calculator shows 15 digits, the input
// line puts evaluated expressions back into its box with 12.
std::string FormatGeneral(double value, int digits);
