#pragma once
// The script window: the editor with line numbers that holds the script, its menus and the
// status line of the last run, over the state object TScriptDlg. The main window shows it
// modally from its script tab; runs started there place the caret of an error here.
#include <QDialog>

class QPlainTextEdit;
class QStatusBar;
class TScriptDlg;
class TQtScriptEvents;

class TScriptWindow : public QDialog {
  Q_OBJECT
 public:
  TScriptWindow(TScriptDlg& dlg, QWidget* parent = nullptr);
  ~TScriptWindow() override;

  QPlainTextEdit* Edit() const { return edit_; }
  QStatusBar* StatusBar1() const { return status_; }
  // The editor's text into the state object, and the state's text, caption and caret back.
  void PullText();
  void PushText();
  void ShowCaret();
  bool EditorModified() const;
  bool LoadFile(const std::string& cp932Path);
  int ShowModal();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void SaveTo(const std::string& cp932Path);
  TScriptDlg& dlg_;
  QPlainTextEdit* edit_;
  QStatusBar* status_;
  TQtScriptEvents* events_;
};
