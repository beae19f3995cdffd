#pragma once
// TCalculator: the 20-key pocket calculator shown at the bottom of the information tab, as
// plain state and logic; its widget is TCalcForm (shell/qt/CalcForm.h), which shows `LED`
// and turns clicks and typed keys into the calls below.
//
// It computes left to right like a pocket calculator (12+3*2= is 30), writes the tape of each
// finished calculation ("5+3=8", "200+10%220", "5/0=E") through TheMainForm().CalcTapeWriter,
// and its INS key appends the display to the main window's input line.
#include <string>

class TCalculator {
 public:
  // The keys, numbered as the buttons' Tag.
  enum Key {
    Digit0 = 0,  // .. 9
    PlusMinus = 10,
    Dot = 11,
    Add = 12,
    Subtract = 13,
    Multiply = 14,
    Divide = 15,
    Percent = 16,
    Clear = 17,
    Equals = 18,
  };
  // Keys of the keyboard that are no characters (KeyDown).
  enum SpecialKey { KeyBackspace = 8, KeyEnter = 13, KeyDelete = 127, KeyInsert = 0x100 };

  TCalculator() { FormCreate(); }

  // Puts the calculator in its start state (display "0", nothing pending, empty tape).
  void FormCreate();
  // A key of the calculator, by its Tag (0..18); other tags do nothing.
  void PressKey(int tag);
  // A key typed on the keyboard: a character ('0'..'9', '+', '-', '*', '/', '%', '.', and
  // 'C', 'P', 'R' in either case) or a SpecialKey. True when the calculator used it.
  bool KeyDown(int key);
  // INS: the input line's text becomes its text followed by the display's text, with the
  // caret at its end and the focus in it.
  void InsertButtonClick();

  // The display: the number being typed or the result; "E" after a failed calculation.
  std::string LED = "0";
  double Accumulator = 0;
  double Operand = 0;
  int PendingOp = 0;  // 0 none, 1 +, 2 -, 3 *, 4 /
  // 0 while a number is typed; '+', '-', '*' or '/' after an operator key; 'E' after =;
  // '%' after %; 'D' after Backspace or Delete cleared a result.
  char LastKey = 0;
  std::string Tape;  // the calculation so far

 private:
  bool ReadDisplay();        // Operand = the display's value; false (with a beep) when it is none
  bool ComputePending();     // the pending operation with Operand
  bool ComputePercentage();  // the pending operation as a percentage of the accumulator
  void Show(double v);
  void WriteTape();
  // After = or %: the result (or "E" when it could not be computed) shown and written to the
  // tape after the operand and `sign`, then a new calculation.
  void Finish(bool computed, const char* sign, char lastKey);
};
