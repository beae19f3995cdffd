#pragma once
// TCalcForm: the widget of the on-screen calculator (20 keys and an LED display) over the
// plain state of TCalculator (shell/Calculator.h). The main window embeds it in FormPanel1
// at the bottom of the information tab:
//
//   auto* calc = new TCalcForm(formPanel1);   // object name "CalcForm"
//   layout->addWidget(calc);
//
// Its tapes go through TheMainForm().CalcTapeWriter and its INS key appends the display to
// TheMainForm().InputComboBox (notifying "InputComboBox" and "FocusInputLine").
// Keys are taken by the character they type, so every keyboard layout works.
#include <QWidget>

#include "shell/Calculator.h"

class QLCDNumber;
class QPushButton;

class TCalcForm : public QWidget {
  Q_OBJECT
 public:
  explicit TCalcForm(QWidget* parent = nullptr);

  TCalculator& Calculator() { return calc_; }
  // The display's text as shown.
  QString DisplayText() const;

  // The handlers of the keys: every key but INS, by its Tag; INS.
  void Num0ButtonClick(int tag);
  void InsertButtonClick();
  // Shows the calculator's state again (after a change made from outside).
  void UpdateDisplay();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The keyboard key of a key event as TCalculator::KeyDown takes it, or -1.
  static int KeyOf(const QKeyEvent* event);
  // Sets the object name of a button, gives it its tag and routes it.
  QPushButton* MakeButton(const char* name, const QString& caption, int tag);

  TCalculator calc_;
  QLCDNumber* led_ = nullptr;
};
