/*
 * Runs a four-choice dialog over one shared state object. Callers fill in the texts and layout
 * first; ShowModal then resets the fields of one showing and hands the object to the test hook or
 * to a Qt form built for that showing. A click goes back into the state object, which records the
 * check box and picks the result code, and the form merely closes with it.
 */
#include "shell/qt/TaskDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/QtText.h"
#include "shell/MainForm.h"

namespace {

// The form at the sizes the callers rely on: buttons 285 wide and 26 high at 15, 32 / 65 /
// 98 / 132; the check box at 20 under them.
class TaskForm : public QDialog {
 public:
  explicit TaskForm(TTaskDlg& d) : QDialog(QApplication::activeWindow()), d_(d) {
    setWindowTitle(platform::ToQ(d.Caption));
    setFixedSize(320, d.Height);
    auto* label = new QLabel(platform::ToQ(d.Message), this);
    label->setGeometry(15, 10, 295, 18);
    const int tops[4] = {32, 65, 98, 132};
    for (int i = 0; i < 4; ++i) {
      auto* b = new QPushButton(platform::ToQ(d.Buttons[i]), this);
      b->setObjectName(QString("RzButton%1").arg(i + 1));
      b->setGeometry(15, tops[i], 285, 26);
      b->setVisible(i < 3 || d.Button4Visible);
      connect(b, &QPushButton::clicked, this, [this, i] {
        // The tick is copied first, because ButtonClick takes CheckState from Checked.
        d_.Checked = check_->isChecked();
        d_.ButtonClick(i + 1);
        done(d_.ModalResult);
      });
    }
    check_ = new QCheckBox(platform::ToQ(d.CheckCaption), this);
    check_->setObjectName("RzCheckBox1");
    check_->setGeometry(20, d.CheckTop, 280, 20);
    check_->setChecked(d.Checked);
  }

 protected:
  // Escape and the close box both end here in Qt. The default would close with 0. ButtonClick does
  // not run, so CheckState keeps its earlier value.
  void reject() override { done(2); }

 private:
  TTaskDlg& d_;
  QCheckBox* check_ = nullptr;
};

}  // namespace

std::function<int(TTaskDlg&)> TTaskDlg::ModalHook;

TTaskDlg& TaskDlg() {
  static TTaskDlg dlg;
  return dlg;
}

void TTaskDlg::SetupTaskDialog(const std::string& message, const std::string& button1, const std::string& button2,
                               const std::string& button3, const std::string& button4, const std::string& check) {
  Message = message;
  Buttons[0] = button1;
  Buttons[1] = button2;
  Buttons[2] = button3;
  Buttons[3] = button4;
  CheckCaption = check;
  Button4Visible = !button4.empty();
  Height = Button4Visible ? 225 : 200;
  CheckTop = Button4Visible ? 165 : 140;
}

void SetupTaskDialog(const std::string& message, const std::string& button1, const std::string& button2,
                     const std::string& button3, const std::string& button4, const std::string& check) {
  TaskDlg().SetupTaskDialog(message, button1, button2, button3, button4, check);
}

void TTaskDlg::FormShow() {
  Caption = TheMainForm().AppTitle;
  Checked = false;
  ModalResult = 0;
}

void TTaskDlg::ButtonClick(int n) {
  // A refused number leaves ModalResult at the 0 set by FormShow.
  if (n < 1 || n > 4 || (n == 4 && !Button4Visible)) return;
  CheckState = Checked ? 1 : 0;
  ModalResult = 100 + n;
}

int TTaskDlg::ShowModal() {
  FormShow();
  int result;
  if (ModalHook) {
    result = ModalHook(*this);
  } else {
    TaskForm form(*this);
    result = form.exec();
  }
  // Codes outside the buttons' range count as closing: a hook that returns 0 gives 2.
  ModalResult = (result >= 101 && result <= 104) ? result : 2;
  return ModalResult;
}
