#pragma once
// The editor tab of the main window's tool panel: a plain-text editor with line numbers
// (TCodeEditor), its toolbar (new, open, save, save as, find, find next, replace, print),
// its context menu, the status bar with the file name, and the modeless find and replace
// dialogs. The commands are TTextEditor's (shell/TextEditor.h); this widget installs itself
// as the program's editor (base/EditorControl.h) while it lives.
#include <QDialog>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QRadioButton;

class QToolBar;
class TEditorControl;

// A plain-text editor with a line-number gutter: fixed-pitch font, the caret's line painted
// cream, no line wrap, tabs two characters wide.
class TCodeEditor : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TCodeEditor(QWidget* parent = nullptr);
  int GutterWidth() const;
  void PaintGutter(QPaintEvent* e);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void UpdateGutterWidth();
  void UpdateGutter(const QRect& rect, int dy);
  void HighlightCaretLine();
  QWidget* gutter_;
};

// The find dialog and the replace dialog (replace = true): modeless, they hand their text
// and options to TTextEditor's dialog state and call its find and replace events.
class TFindReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  TFindReplaceDialog(QWidget* parent, bool replace);
  QLineEdit* FindEdit() const { return findEdit_; }
  QLineEdit* ReplaceEdit() const { return replaceEdit_; }
  QCheckBox* MatchCase() const { return matchCase_; }
  QCheckBox* WholeWord() const { return wholeWord_; }
  QRadioButton* Up() const { return up_; }
  // Copies the controls into the dialog state (also on every change).
  void Store();
  void FindNextClicked();
  void ReplaceClicked(bool all);

 private:
  bool replace_;
  QLineEdit* findEdit_ = nullptr;
  QLineEdit* replaceEdit_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
  QRadioButton* up_ = nullptr;
  QRadioButton* down_ = nullptr;
};

class TTextEditorTab : public QWidget {
  Q_OBJECT
 public:
  // showTab makes the editor tab the active page of the tool panel.
  explicit TTextEditorTab(QWidget* parent, std::function<void()> showTab = {});
  ~TTextEditorTab() override;

  TCodeEditor* Editor() const { return editor_; }
  QStatusBar* EditStatusBar() const { return statusBar_; }
  QToolBar* ToolBar() const { return toolBar_; }
  QMenu* EditPopupMenu() const { return popup_; }
  TFindReplaceDialog* FindDialog() const { return findDialog_; }
  TFindReplaceDialog* ReplaceDialog() const { return replaceDialog_; }
  TEditorControl& Control() const { return *control_; }

 private:
  TCodeEditor* editor_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* fileLabel_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QMenu* popup_ = nullptr;
  TFindReplaceDialog* findDialog_ = nullptr;
  TFindReplaceDialog* replaceDialog_ = nullptr;
  std::unique_ptr<TEditorControl> control_;
};

// Prints the editor's text on the printer under `title`: its font and tab width, margins
// left 25, right 15, top and bottom 25 mm, white paper. False when nothing could be printed.
bool PrintEditorText(TCodeEditor& editor, QPrinter& printer, const QString& title);
