#include "shell/qt/CalcForm.h"

#include <algorithm>

#include <QGridLayout>
#include <QKeyEvent>
#include <QLCDNumber>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kInsertTag = -1;  // INS has a handler of its own
}

TCalcForm::TCalcForm(QWidget* parent) : QWidget(parent) {
  setObjectName("CalcForm");
  setFocusPolicy(Qt::StrongFocus);

  led_ = new QLCDNumber(this);
  led_->setObjectName("LED");
  led_->setSegmentStyle(QLCDNumber::Flat);
  led_->setSmallDecimalPoint(true);
  led_->setDigitCount(15);
  led_->setAutoFillBackground(true);
  led_->setFrameShape(QFrame::Panel);
  led_->setFrameShadow(QFrame::Sunken);
  led_->setMinimumHeight(24);
  QPalette pal = led_->palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  pal.setColor(QPalette::WindowText, QColor(0x00, 0x40, 0x00));
  led_->setPalette(pal);

  auto* grid = new QGridLayout;
  grid->setObjectName("GridPanel1");
  grid->setSpacing(1);
  grid->setContentsMargins(0, 0, 0, 0);
  struct KeyDef {
    const char* name;
    const char* caption;  // UTF-8
    int tag;
  };
  static const KeyDef kKeys[4][5] = {
      {{"Num7Button", "7", 7}, {"Num8Button", "8", 8}, {"Num9Button", "9", 9}, {"AddButton", "＋", 12},
       {"InsertButton", "INS", kInsertTag}},
      {{"Num4Button", "4", 4}, {"Num5Button", "5", 5}, {"Num6Button", "6", 6}, {"SubButton", "－", 13},
       {"PerButton", "%", 16}},
      {{"Num1Button", "1", 1}, {"Num2Button", "2", 2}, {"Num3Button", "3", 3}, {"MulButton", "×", 14},
       {"CButton", "C", 17}},
      {{"Num0Button", "0", 0}, {"Button17", "+/-", 10}, {"DotButton", ".", 11}, {"DivButton", "÷", 15},
       {"EqButton", "＝", 18}},
  };
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 5; ++col) {
      const KeyDef& k = kKeys[row][col];
      grid->addWidget(MakeButton(k.name, QString::fromUtf8(k.caption), k.tag), row, col);
    }

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(2, 2, 2, 2);
  box->setSpacing(2);
  box->addWidget(led_);
  box->addLayout(grid, 1);

  calc_.FormCreate();
  UpdateDisplay();
}

QPushButton* TCalcForm::MakeButton(const char* name, const QString& caption, int tag) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  b->setProperty("Tag", tag);
  // The form keeps the keyboard: a click must not move the focus onto the button.
  b->setFocusPolicy(Qt::NoFocus);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  b->setMinimumSize(16, 14);
  if (tag == kInsertTag)
    connect(b, &QPushButton::clicked, this, [this] { InsertButtonClick(); });
  else
    connect(b, &QPushButton::clicked, this, [this, tag] { Num0ButtonClick(tag); });
  return b;
}

QString TCalcForm::DisplayText() const { return QString::fromStdString(calc_.LED); }

void TCalcForm::UpdateDisplay() {
  QString text = DisplayText();
  int digits = 0;
  for (QChar c : text)
    if (c != '.') ++digits;
  led_->setDigitCount(std::max(15, digits));
  led_->display(text);
}

void TCalcForm::Num0ButtonClick(int tag) {
  setFocus(Qt::OtherFocusReason);
  calc_.PressKey(tag);
  UpdateDisplay();
}

void TCalcForm::InsertButtonClick() {
  calc_.InsertButtonClick();  // the input line takes the focus
  UpdateDisplay();
}

int TCalcForm::KeyOf(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace: return TCalculator::KeyBackspace;
    case Qt::Key_Delete: return TCalculator::KeyDelete;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TCalculator::KeyEnter;
    case Qt::Key_Insert: return TCalculator::KeyInsert;
    default: break;
  }
  const QString text = event->text();
  if (text.size() != 1) return -1;
  char16_t c = text.front().unicode();
  // The decimal key of the numeric pad types "," under some layouts; it is still the point.
  if (c == u',' && (event->modifiers() & Qt::KeypadModifier)) return '.';
  if (c < 0x20 || c > 0x7E) return -1;
  return static_cast<int>(c);
}

void TCalcForm::keyPressEvent(QKeyEvent* event) {
  int key = KeyOf(event);
  if (key >= 0 && calc_.KeyDown(key)) {
    UpdateDisplay();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}
