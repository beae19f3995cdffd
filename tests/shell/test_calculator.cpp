// The on-screen calculator: keys, tape and display, headless and through its widget.
#include <deque>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include "shell/Calculator.h"
#include "shell/MainForm.h"
#include "shell/qt/CalcForm.h"
#include "support/TestEnv.h"

namespace {

class CalculatorTest : public pvtest::UiTest {
 protected:
  void SetUp() override {
    pvtest::UiTest::SetUp();
    TheMainForm().CalcTapeWriter = [this](const std::string& line) { memo.push_front(line); };
  }
  void TearDown() override { TheMainForm().CalcTapeWriter = nullptr; }

  // Types a sequence of keyboard characters; '\r' is Enter, '\b' Backspace.
  void Type(const std::string& keys) {
    for (char k : keys) {
      int key = k == '\r' ? TCalculator::KeyEnter : k == '\b' ? TCalculator::KeyBackspace : k;
      EXPECT_TRUE(calc.KeyDown(key)) << "key " << k;
    }
  }
  int Beeps() const { return pvtest::Ui().beeps; }

  TCalculator calc;
  std::deque<std::string> memo;  // the information memo, newest line first
};

TEST_F(CalculatorTest, TapesOfFinishedCalculations) {
  struct Case {
    const char* keys;
    const char* display;
    const char* tape;
  } cases[] = {
      {"5+3\r", "8", "5+3=8"},
      {"200+10%", "220", "200+10%220"},
      {"200-10%", "180", "200-10%180"},
      {"50*10%", "5", "50*10%5"},
      {"50/10%", "500", "50/10%500"},
      {"12+3*2\r", "30", "12+3*2=30"},  // left to right, as pocket calculators do
      {"1/3\r", "0.333333333333333", "1/3=0.333333333333333"},
      {"2.5-7\r", "-4.5", "2.5-7=-4.5"},
  };
  for (const auto& c : cases) {
    calc.FormCreate();
    memo.clear();
    Type(c.keys);
    EXPECT_EQ(calc.LED, c.display) << c.keys;
    ASSERT_FALSE(memo.empty()) << c.keys;
    EXPECT_EQ(memo.front(), c.tape) << c.keys;
    EXPECT_TRUE(calc.Tape.empty());
    EXPECT_EQ(calc.PendingOp, 0);
  }
  EXPECT_EQ(Beeps(), 0);

  // Each finished calculation goes on top of the memo.
  calc.FormCreate();
  memo.clear();
  Type("1+1\r2*3\r");
  ASSERT_EQ(memo.size(), 2u);
  EXPECT_EQ(memo[0], "2*3=6");
  EXPECT_EQ(memo[1], "1+1=2");
}

TEST_F(CalculatorTest, DivisionByZero) {
  Type("5/0\r");
  EXPECT_EQ(calc.LED, "E");
  EXPECT_EQ(Beeps(), 1);
  ASSERT_EQ(memo.size(), 1u);
  EXPECT_EQ(memo.front(), "5/0=E");

  calc.PressKey(TCalculator::Equals);  // a second = only beeps
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(memo.size(), 1u);

  // "E" is no number: an operator key beeps and changes nothing.
  calc.PressKey(TCalculator::Add);
  EXPECT_EQ(Beeps(), 3);
  EXPECT_EQ(calc.LED, "E");
  EXPECT_TRUE(calc.Tape.empty());
  EXPECT_EQ(calc.PendingOp, 0);

  // A digit starts afresh.
  Type("4+4\r");
  EXPECT_EQ(calc.LED, "8");

  calc.FormCreate();
  memo.clear();
  Type("50/0%");
  EXPECT_EQ(calc.LED, "E");
  EXPECT_EQ(memo.front(), "50/0%E");

  // An overflow fails like a division by zero.
  calc.FormCreate();
  calc.LED = "1E300";
  calc.PressKey(TCalculator::Multiply);
  calc.LED = "1E300";
  calc.PressKey(TCalculator::Equals);
  EXPECT_EQ(calc.LED, "E");
}

TEST_F(CalculatorTest, KeySequences) {
  // An operator right after another beeps and keeps the first.
  Type("5*");
  calc.PressKey(TCalculator::Add);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(calc.PendingOp, 3);
  Type("2\r");
  EXPECT_EQ(calc.LED, "10");
  EXPECT_EQ(memo.front(), "5*2=10");

  // A digit after = starts a new number; an operator goes on with the result.
  Type("7");
  EXPECT_EQ(calc.LED, "7");
  calc.FormCreate();
  Type("5+3\r+2\r");
  EXPECT_EQ(calc.LED, "10");
  EXPECT_EQ(memo.front(), "8+2=10");

  // The point: a second one beeps; after an operator it starts "0.".
  calc.FormCreate();
  Type("1..5");
  EXPECT_EQ(calc.LED, "1.5");
  EXPECT_EQ(Beeps(), 2);
  Type("+.");
  EXPECT_EQ(calc.LED, "0.");
  Type("5\r");
  EXPECT_EQ(calc.LED, "2");

  // +/- touches only the leading sign, not the exponent's.
  calc.FormCreate();
  calc.LED = "1.5E-20";
  calc.PressKey(TCalculator::PlusMinus);
  EXPECT_EQ(calc.LED, "-1.5E-20");
  calc.PressKey(TCalculator::PlusMinus);
  EXPECT_EQ(calc.LED, "1.5E-20");

  // C clears everything.
  Type("9+9");
  calc.PressKey(TCalculator::Clear);
  EXPECT_EQ(calc.LED, "0");
  EXPECT_EQ(calc.PendingOp, 0);
  EXPECT_TRUE(calc.Tape.empty());
}

TEST_F(CalculatorTest, KeyboardKeys) {
  Type("123\b");
  EXPECT_EQ(calc.LED, "12");
  Type("\b\b");
  EXPECT_EQ(calc.LED, "0");  // never an empty display
  Type("5+3\r\b");
  EXPECT_EQ(calc.LED, "0");
  EXPECT_EQ(calc.LastKey, 'D');
  EXPECT_TRUE(calc.KeyDown(TCalculator::KeyDelete));

  calc.FormCreate();
  Type("p");
  EXPECT_EQ(calc.LED, "3.14159265358979");
  Type("C16R");
  EXPECT_EQ(calc.LED, "4");
  Type("c");
  int before = Beeps();
  Type("r");  // the root of 0 beeps
  EXPECT_EQ(Beeps(), before + 1);

  // Keys the calculator does not use are left to others.
  EXPECT_FALSE(calc.KeyDown('x'));
  EXPECT_FALSE(calc.KeyDown('='));
  EXPECT_FALSE(calc.KeyDown(0x1B));
}

TEST_F(CalculatorTest, InsertAppendsTheDisplayToTheInputLine) {
  TMainForm& f = TheMainForm();
  auto savedText = f.InputComboBox.Text;
  auto savedHook = f.ControlChanged;
  std::vector<std::string> told;
  f.ControlChanged = [&](const std::string& name) { told.push_back(name); };
  f.InputComboBox.Text = "10,";

  Type("25");
  EXPECT_TRUE(calc.KeyDown(TCalculator::KeyInsert));
  EXPECT_EQ(f.InputComboBox.Text, "10,25");
  EXPECT_EQ(f.InputComboBox.SelStart, 5);
  EXPECT_EQ(told, (std::vector<std::string>{"InputComboBox", "FocusInputLine"}));
  EXPECT_EQ(calc.LED, "25");  // the value is not sent, the display stays

  f.InputComboBox.Text = savedText;
  f.ControlChanged = savedHook;
}

// The widget: typed characters and clicked keys reach the calculator.
TEST_F(CalculatorTest, WidgetTakesTypedCharacters) {
  TCalcForm form;
  EXPECT_EQ(form.objectName(), "CalcForm");
  auto send = [&](int qtKey, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(&form, &press);
  };
  send(Qt::Key_1, "1");
  send(Qt::Key_2, "2");
  send(Qt::Key_Comma, ",", Qt::KeypadModifier);  // the pad's decimal key under a comma layout
  send(Qt::Key_5, "5");
  send(Qt::Key_Asterisk, "*");
  send(Qt::Key_2, "2");
  send(Qt::Key_Enter, "\r", Qt::KeypadModifier);
  EXPECT_EQ(form.DisplayText(), "25");
  ASSERT_FALSE(memo.empty());
  EXPECT_EQ(memo.front(), "12.5*2=25");

  send(Qt::Key_Backspace, "\b");
  EXPECT_EQ(form.DisplayText(), "0");
  send(Qt::Key_Percent, "%");
  EXPECT_EQ(memo.front(), "0%0");

  auto* seven = form.findChild<QPushButton*>("Num7Button");
  auto* plus = form.findChild<QPushButton*>("AddButton");
  auto* eq = form.findChild<QPushButton*>("EqButton");
  ASSERT_TRUE(seven && plus && eq);
  seven->click();
  plus->click();
  seven->click();
  eq->click();
  EXPECT_EQ(form.DisplayText(), "14");
  EXPECT_EQ(memo.front(), "7+7=14");
  EXPECT_EQ(form.findChildren<QPushButton*>().size(), 20);
}

}  // namespace
