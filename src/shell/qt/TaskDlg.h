#pragma once
// TTaskDlg, the four-choice dialog: a message, up to four wide buttons returning 101 to 104,
// and a check box whose state the caller reads afterwards (CheckState). Callers fill it with
// SetupTaskDialog and show it with ShowModal. State and logic are plain C++; ShowModal runs
// the Qt form over them.
#include <cstdint>
#include <functional>
#include <string>

class TTaskDlg {
 public:
  // Texts (CP932): the window caption, the message (RzLabel1), the four buttons and the
  // check box.
  std::string Caption;
  std::string Message;
  std::string Buttons[4];
  std::string CheckCaption;
  bool Button4Visible = true;
  int Height = 225;      // pixels
  int CheckTop = 165;    // pixels
  bool Checked = false;  // the check box as it is now
  uint8_t CheckState = 0;  // the check box as it was when a button was last clicked
  int ModalResult = 0;

  // Sets the texts; an empty fourth button hides it and makes the dialog lower.
  void SetupTaskDialog(const std::string& message, const std::string& button1, const std::string& button2,
                       const std::string& button3, const std::string& button4, const std::string& check);
  // Caption = the program's title; the check box is cleared at every showing.
  void FormShow();
  // Button n (1 to 4): keeps the check box state and closes with 100 + n.
  void ButtonClick(int n);

  // 101 to 104 for the buttons, 2 for the close box.
  int ShowModal();

  // Tests put a function here that plays the user's part in place of the Qt form: it gets
  // the dialog after FormShow, may tick the check box and click a button, and returns the
  // modal result.
  static std::function<int(TTaskDlg&)> ModalHook;
};

// The one four-choice dialog of the run.
TTaskDlg& TaskDlg();
// Fills the one dialog (the callers' shorthand).
void SetupTaskDialog(const std::string& message, const std::string& button1, const std::string& button2,
                     const std::string& button3, const std::string& button4, const std::string& check);
