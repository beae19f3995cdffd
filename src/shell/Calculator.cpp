#include "shell/Calculator.h"

#include <cmath>
#include <numbers>

#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "shell/EasyCalc.h"
#include "shell/MainForm.h"

namespace {

constexpr int kDigits = 15;  // significant digits of the display and the tape
constexpr char kOperatorChars[] = {'+', '-', '*', '/'};

bool IsOperatorKey(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

std::string Format(double v) { return FormatGeneral(v, kDigits); }

}  // namespace

void TCalculator::FormCreate() {
  LED = "0";
  Accumulator = 0;
  Operand = 0;
  PendingOp = 0;
  LastKey = 0;
  Tape.clear();
}

bool TCalculator::ReadDisplay() {
  // The display holds what was typed or shown; "E" and other texts that are no number
  // refuse the key and leave everything as it was.
  double v = 0;
  if (!platform::ParseReal(LED, v)) {
    platform::Beep();
    return false;
  }
  Operand = v;
  return true;
}

bool TCalculator::ComputePending() {
  double result = 0;
  switch (PendingOp) {
    case 1: result = Accumulator + Operand; break;
    case 2: result = Accumulator - Operand; break;
    case 3: result = Accumulator * Operand; break;
    case 4:
      if (Operand == 0) {
        platform::Beep();
        return false;
      }
      result = Accumulator / Operand;
      break;
    default: result = Operand; break;
  }
  if (!std::isfinite(result)) {  // overflow: no number to show
    platform::Beep();
    return false;
  }
  Accumulator = result;
  return true;
}

bool TCalculator::ComputePercentage() {
  double result = 0;
  switch (PendingOp) {
    case 1: result = Accumulator + Operand * 0.01 * Accumulator; break;
    case 2: result = Accumulator - Operand * 0.01 * Accumulator; break;
    case 3: result = Operand * 0.01 * Accumulator; break;
    case 4:
      if (Operand == 0) {
        platform::Beep();
        return false;
      }
      result = Accumulator / (Operand * 0.01);
      break;
    default: result = Operand; break;
  }
  if (!std::isfinite(result)) {
    platform::Beep();
    return false;
  }
  Accumulator = result;
  return true;
}

void TCalculator::Show(double v) { LED = Format(v); }

void TCalculator::WriteTape() {
  TMainForm& f = TheMainForm();
  if (f.CalcTapeWriter) f.CalcTapeWriter(Tape);
}

void TCalculator::Finish(bool computed, const char* sign, char lastKey) {
  if (computed) {
    Show(Accumulator);
    Tape += Format(Operand) + sign + Format(Accumulator);
  } else {
    LED = "E";
    Tape += Format(Operand) + sign + "E";
  }
  WriteTape();
  Tape.clear();
  Accumulator = 0;
  PendingOp = 0;
  LastKey = lastKey;
}

void TCalculator::PressKey(int tag) {
  if (tag >= Digit0 && tag <= Digit0 + 9) {
    if (LED == "0") LED.clear();
    if (LastKey != 0) {
      LED.clear();
      LastKey = 0;
    }
    LED += static_cast<char>('0' + tag);
    return;
  }
  switch (tag) {
    case PlusMinus:
      // Only a leading "-" is the sign; the one of an exponent ("1E-20") stays.
      if (!LED.empty() && LED.front() == '-')
        LED.erase(0, 1);
      else
        LED.insert(0, "-");
      return;
    case Dot:
      if (LastKey != 0 || LED.empty()) {
        LED = "0.";
      } else if (LED.find('.') != std::string::npos) {
        platform::Beep();
      } else {
        LED += '.';
      }
      LastKey = 0;
      return;
    case Add:
    case Subtract:
    case Multiply:
    case Divide: {
      if (IsOperatorKey(LastKey)) {
        platform::Beep();
        return;
      }
      if (!ReadDisplay()) return;
      char op = kOperatorChars[tag - Add];
      bool ok = ComputePending();
      Tape += Format(Operand);
      Tape += op;
      if (ok) Show(Accumulator);
      PendingOp = tag - Add + 1;
      LastKey = op;
      return;
    }
    case Percent: {
      if (!ReadDisplay()) return;
      Finish(ComputePercentage(), "%", '%');
      return;
    }
    case Clear:
      PendingOp = 0;
      Accumulator = 0;
      LED = "0";
      Tape.clear();
      LastKey = 0;
      return;
    case Equals: {
      if (LastKey == 'E') {
        platform::Beep();
        return;
      }
      if (!ReadDisplay()) return;
      Finish(ComputePending(), "=", 'E');
      return;
    }
    default:
      return;
  }
}

bool TCalculator::KeyDown(int key) {
  switch (key) {
    case KeyBackspace:
    case KeyDelete:
      if (LastKey != 0) {
        LED = "0";
        LastKey = 'D';
      } else {
        if (!LED.empty()) LED.pop_back();
        if (LED.empty() || LED == "-") LED = "0";  // never an empty display
      }
      return true;
    case KeyEnter: PressKey(Equals); return true;
    case KeyInsert: InsertButtonClick(); return true;
    case '%': PressKey(Percent); return true;
    case '*': PressKey(Multiply); return true;
    case '+': PressKey(Add); return true;
    case '-': PressKey(Subtract); return true;
    case '/': PressKey(Divide); return true;
    case '.': PressKey(Dot); return true;
    case 'C':
    case 'c': PressKey(Clear); return true;
    case 'P':
    case 'p': LED = Format(std::numbers::pi); return true;
    case 'R':
    case 'r': {
      double v = 0;
      if (platform::ParseReal(LED, v) && v > 0)
        LED = Format(std::sqrt(v));
      else
        platform::Beep();
      return true;
    }
    default:
      if (key >= '0' && key <= '9') {
        PressKey(Digit0 + (key - '0'));
        return true;
      }
      return false;
  }
}

void TCalculator::InsertButtonClick() {
  TMainForm& f = TheMainForm();
  f.InputComboBox.Text += LED;
  f.InputComboBox.SelStart = static_cast<int32_t>(f.InputComboBox.Text.size());
  f.NotifyControl("InputComboBox");
  f.NotifyControl("FocusInputLine");
}
