// The main window's view, edit and display actions: their buttons, menu items and keys (F2
// to F12, the clipboard keys, the window size presets), full screen, the tool panels, the
// text-size box, the command tabs' hover and the script tab. What each does lives in
// shell/MainActions.cpp and shell/ViewActions.cpp; this file only connects the widgets.
#include <QAction>
#include <QLayout>
#include <QMouseEvent>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <string>

#include "base/Config.h"
#include "platform/qt/QtText.h"
#include "shell/MainForm.h"
#include "shell/qt/InputQueryNear.h"
#include "shell/qt/MainWindow.h"

using platform::FromQ;
using platform::ToQ;

namespace {

// The window's place and size from before full screen, kept while full screen is on.
struct TSavedRect {
  bool Saved = false;
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
TSavedRect g_beforeFullScreen;

// The text-size box: only digits, the point and Backspace reach it; Enter puts the size
// right, Enter and Esc hand the focus to the drawing, and so does leaving the box for
// anything but another text field.
class TTextSizeFilter : public QObject {
 public:
  TTextSizeFilter(QComboBox* box, QObject* window) : QObject(box), box_(box), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    TMainForm& f = TheMainForm();
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      int ch = 0;
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        ch = 13;
      else if (k->key() == Qt::Key_Escape)
        ch = 27;
      else if (k->key() == Qt::Key_Backspace)
        ch = 8;
      else if (k->text().size() == 1 && k->text()[0].unicode() < 0x80)
        ch = k->text()[0].unicode();
      else if (k->text().isEmpty())
        return false;  // cursor keys, Delete, Home and the like edit the text as usual
      if (ch == 13) f.TextSizeCombo.Text = FromQ(box_->currentText());
      const int passed = f.TextSizeComboKeyPress(ch);
      if (ch == 13 || ch == 27) return true;
      return passed == 0;
    }
    if (e->type() == QEvent::InputMethod) {
      // Composed text (no digit, point or Backspace) never reaches the box.
      if (!static_cast<QInputMethodEvent*>(e)->commitString().isEmpty()) return true;
    }
    if (e->type() == QEvent::FocusOut && window_) {
      QTimer::singleShot(0, window_.data(), [] {
        // A click into another text field keeps the focus there.
        QWidget* now = QApplication::focusWidget();
        if (qobject_cast<QLineEdit*>(now) || qobject_cast<QPlainTextEdit*>(now) || qobject_cast<QComboBox*>(now))
          return;
        TheMainForm().TextSizeComboExit();
      });
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  QComboBox* box_;
  QPointer<QObject> window_;  // the main window, the context of the deferred focus move
};

// The command tabs: a hover over a tab shows it unless tabs change only by clicking (the
// setting CommandTabClick); while a script runs the tab stays, with a beep for a click.
class TCommandTabFilter : public QObject {
 public:
  explicit TCommandTabFilter(QTabBar* bar) : QObject(bar) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::Wheel) return false;
    auto* bar = qobject_cast<QTabBar*>(watched);
    // Null too while the tab widget is being taken down.
    auto* tabs = bar ? qobject_cast<QTabWidget*>(bar->parentWidget()) : nullptr;
    if (!tabs) return false;
    if (t == QEvent::MouseButtonPress) {
      const int i = bar->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
      if (i >= 0 && i != tabs->currentIndex() && !TheMainForm().CommandPanelChanging()) return true;
    } else if (t == QEvent::MouseMove && !ConfigDlg().CommandTabClick) {
      const int i = bar->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
      if (i >= 0 && i != tabs->currentIndex() && !TheMainForm().ScriptRunning) tabs->setCurrentIndex(i);
    } else if (t == QEvent::Wheel && TheMainForm().ScriptRunning) {
      return true;  // the wheel over the tabs changes them too
    }
    return false;
  }
};

}  // namespace

void TMainWindow::WireViewHandlers() {
  TMainForm& f = TheMainForm();
  f.InputQueryNearHook = [](const std::string& caption, const std::string& prompt, std::string& value, int extra) {
    return InputQueryNear(caption, prompt, value, extra);
  };
  // Without the window no text field holds the focus.
  connect(this, &QObject::destroyed, [] { TheMainForm().TextFieldFocused = false; });

  // ---- display and option switches
  const std::pair<const char*, void (TMainForm::*)()> handlers[] = {
      {"OriginButton", &TMainForm::OriginButtonClick},
      {"KbdShortCutButton", &TMainForm::KbdShortCutButtonClick},
      {"AcKbdShortCut", &TMainForm::AcKbdShortCutExecute},
      {"DimShowButton", &TMainForm::DimShowButtonClick},
      {"TextShowButton", &TMainForm::TextShowButtonClick},
      {"NonWidthButton", &TMainForm::NonWidthButtonClick},
      {"CrossCursorButton", &TMainForm::CrossCursorButtonClick},
      {"AcCrossCursor", &TMainForm::AcCrossCursorExecute},
      {"TextSlantButton", &TMainForm::TextSlantButtonClick},
      {"DimCenterButton", &TMainForm::DimCenterButtonClick},
      {"CopySwitchButton", &TMainForm::CopySwitchButtonClick},
      {"GridSwitchButton", &TMainForm::GridSwitchButtonClick},
      {"ScaleButton", &TMainForm::ScaleButtonClick},
      {"GridButton", &TMainForm::GridButtonClick},
      // ---- view actions (the F-keys below click these)
      {"AcBoxZoom", &TMainForm::AcBoxZoomExecute},
      {"AllZoomButton", &TMainForm::AcAutoScaleExecute},
      {"AcAutoScale", &TMainForm::AcAutoScaleExecute},
      {"ViewBackButton", &TMainForm::AcViewUndoExecute},
      {"AcViewUndo", &TMainForm::AcViewUndoExecute},
      {"ViewFowerdButton", &TMainForm::AcViewRedoExecute},
      {"AcViewRedo", &TMainForm::AcViewRedoExecute},
      // ---- clipboard, attribute pick, undo and redo
      {"CutItem", &TMainForm::AcCutExecute},
      {"CopyItem", &TMainForm::AcCopyExecute},
      {"PasteItem", &TMainForm::AcPasteExecute},
      {"ClipCutButton", &TMainForm::AcCutExecute},
      {"ClipCopyButton", &TMainForm::AcCopyExecute},
      {"ClipPasteButton", &TMainForm::AcPasteExecute},
      {"SpoideButton", &TMainForm::AcSpoideExecute},
      {"UndoItem", &TMainForm::AcUndoExecute},
      {"UndoButton", &TMainForm::AcUndoExecute},
      {"RedoItem", &TMainForm::AcRedoExecute},
      {"RedoButton", &TMainForm::AcRedoExecute},
      // ---- the input line's browse button
      {"CommonDlgButton", &TMainForm::CommonDlgButtonClick},
      // ---- script tab
      {"ScriptEditButton", &TMainForm::AcScriptEditExecute},
      {"AcScriptEdit", &TMainForm::AcScriptEditExecute},
      {"ScriptLoadButton", &TMainForm::ScriptLoadButtonClick},
      {"ScriptRunButton", &TMainForm::AcScriptRunExecute},
      {"AcScriptRun", &TMainForm::AcScriptRunExecute},
      {"ScriptStopButton", &TMainForm::ScriptStopButtonClick},
  };
  for (const auto& [name, fn] : handlers) OnClick(name, [&f, fn = fn] { (f.*fn)(); });
  OnScriptButton([&f](int index) {
    if (index >= 0 && size_t(index) < f.ScriptButtons.size()) f.ScriptButtonClick(f.ScriptButtons[size_t(index)].Caption);
  });
  for (const char* n : {"DimRuisinHItem", "DimRuisinVItem", "DimRuisinDItem"})
    OnClick(n, [&f, name = std::string(n)] { f.DimRuisinHItemClick(name); });
  for (int i = 0; i <= 14; ++i) {
    const std::string name = "KikaKousa" + std::to_string(i) + "Item";
    OnClick(name, [&f, name] { f.KikaKousa1ItemClick(name); });
  }
  for (const char* n : {"SiageTextButton", "SiageHiButton", "SiageLoButton"})
    OnClick(n, [&f, name = std::string(n)] { f.SiageTextButtonClick(name); });
  const char* deleteItems[] = {"TextDeleteItem", "DimDeleteItem", "SymbolDeleteItem", "MarkDeeteItem"};
  for (int tag = 0; tag < 4; ++tag) OnClick(deleteItems[tag], [&f, tag] { f.TextDeleteItemClick(tag); });

  // ---- window: full screen, size presets, the tool panel and the page information panel
  OnClick("FullScreenButton", [this, &f] {
    const TMainForm::TControlState* b = f.FindControl("FullScreenButton");
    if (b && b->Down) {
      const QRect g = geometry();
      g_beforeFullScreen = {true, g.x(), g.y(), g.width(), g.height()};
      QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
      setWindowFlag(Qt::FramelessWindowHint, true);
      if (s) setGeometry(s->geometry());
      show();
    } else {
      setWindowFlag(Qt::FramelessWindowHint, false);
      if (g_beforeFullScreen.Saved)
        setGeometry(g_beforeFullScreen.Left, g_beforeFullScreen.Top, g_beforeFullScreen.Width, g_beforeFullScreen.Height);
      g_beforeFullScreen.Saved = false;
      show();
    }
  });
  auto presetSize = [this](int width, int height) {
    if (isMaximized() || isFullScreen()) showNormal();
    resize(width, height);
    toolPanel_->setVisible(true);
    // The splitter takes its new width once the layout ran; the tool panel then gets 270.
    if (layout()) layout()->activate();
    const int total = splitter_->width() > 0 ? splitter_->width() : width;
    splitter_->setSizes({std::max(0, total - 270), 270});
  };
  OnClick("AcXGA", [presetSize] { presetSize(1024, 768); });
  OnClick("AcVGA", [presetSize] { presetSize(800, 600); });
  OnClick("AcToolPanel", [this] { toolPanel_->setVisible(!toolPanel_->isVisible()); });
  OnClick("AcPageInfoPanel", [this] {
    // The page tab's information panel, once the page tab has one.
    if (QWidget* p = findChild<QWidget*>("PageInfoPanel")) p->setVisible(!p->isVisible());
  });

  // ---- keys acting window-wide (a text field keeps the keys it edits with)
  struct TKeyAction {
    const char* Name;
    QKeySequence Key;
    const char* Target;  // what the key clicks
  };
  const TKeyAction keys[] = {
      {"AcBoxZoom", QKeySequence(Qt::Key_F2), "BoxZoomButton"},
      {"AcAutoScale", QKeySequence(Qt::Key_F3), "AcAutoScale"},
      {"AcViewUndo", QKeySequence(Qt::Key_F4), "AcViewUndo"},
      {"AcViewRedo", QKeySequence(Qt::Key_F5), "AcViewRedo"},
      {"AcCrossCursor", QKeySequence(Qt::Key_F6), "AcCrossCursor"},
      {"AcScriptEdit", QKeySequence(Qt::Key_F8), "AcScriptEdit"},
      {"AcScriptRun", QKeySequence(Qt::Key_F9), "AcScriptRun"},
      {"AcToolPanel", QKeySequence(Qt::Key_F10), "AcToolPanel"},
      {"AcPageInfoPanel", QKeySequence(Qt::Key_F11), "AcPageInfoPanel"},
      {"AcKbdShortCut", QKeySequence(Qt::Key_F12), "AcKbdShortCut"},
      {"AcXGA", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X), "AcXGA"},
      {"AcVGA", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), "AcVGA"},
  };
  for (const TKeyAction& k : keys) {
    auto* a = new QAction(this);
    a->setObjectName(k.Name);
    a->setShortcut(k.Key);
    a->setShortcutContext(Qt::WindowShortcut);
    const std::string target = k.Target;
    connect(a, &QAction::triggered, this, [this, target] { Click(target); });
    addAction(a);
  }
  // The clipboard keys of the Edit menu; while the input line or a memo has the focus they
  // act on its text instead.
  const std::pair<const char*, QKeySequence> editKeys[] = {
      {"CutItem", QKeySequence(Qt::CTRL | Qt::Key_X)},
      {"CopyItem", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {"PasteItem", QKeySequence(Qt::CTRL | Qt::Key_V)},
      {"InputBoxCutItem", QKeySequence(Qt::CTRL | Qt::Key_X)},
      {"InputBoxCopyItem", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {"InputBoxPasteItem", QKeySequence(Qt::CTRL | Qt::Key_V)},
      {"InfoEditorCopy", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {"InfoEditorClean", QKeySequence(Qt::CTRL | Qt::Key_X)},
  };
  for (const auto& [name, key] : editKeys) {
    // The information memo's items come with its tab, which may be made later: they take
    // their keys there.
    if (std::string(name).rfind("InfoEditor", 0) == 0 && !actions_.count(name)) continue;
    if (QAction* a = Action(name)) {
      a->setShortcut(key);
      // The context menus' items only show their keys (the box and the memo edit with them
      // themselves), so that no key means two things at once.
      if (std::string(name).rfind("Input", 0) == 0) a->setShortcutContext(Qt::WidgetShortcut);
      if (std::string(name).rfind("InfoEditor", 0) == 0) a->setShortcutContext(Qt::WidgetShortcut);
    }
  }

  // ---- undo and redo are offered while the drawing has steps and no text field has the focus
  auto updateUndo = [this, &f] {
    QWidget* now = QApplication::focusWidget();
    bool text = now && (now == inputComboBox_ || now == inputComboBox_->lineEdit());
    for (QWidget* p = now; p && !text; p = p->parentWidget()) text = p == editorArea_;
    f.TextFieldFocused = text;
    if (f.UpdateUndoActions())
      for (const char* n : {"UndoItem", "UndoButton", "RedoItem", "RedoButton"}) SyncControl(n);
  };
  connect(qApp, &QApplication::focusChanged, this, [updateUndo](QWidget*, QWidget*) { updateUndo(); });
  auto* undoIdle = new QTimer(this);
  connect(undoIdle, &QTimer::timeout, this, updateUndo);
  undoIdle->start(200);
  updateUndo();

  // ---- text-size box (once its tab is made) and command tabs
  if (textSizeCombo_) WireTextSizeBox();
  commandPanel_->tabBar()->setMouseTracking(true);
  commandPanel_->tabBar()->installEventFilter(new TCommandTabFilter(commandPanel_->tabBar()));

  // The command tab and the text fields the logic changed follow on the window.
  auto previous = f.ControlChanged;
  f.ControlChanged = [this, previous](const std::string& name) {
    TMainForm& form = TheMainForm();
    if (name == "CommandPanel") {
      if (form.CommandTabIndex < commandPanel_->count()) commandPanel_->setCurrentIndex(form.CommandTabIndex);
      return;
    }
    if (name == "TextSizeCombo") {
      // A box not made yet shows the state when it is made.
      if (textSizeCombo_ && textSizeCombo_->currentText() != ToQ(form.TextSizeCombo.Text))
        textSizeCombo_->setEditText(ToQ(form.TextSizeCombo.Text));
      return;
    }
    const std::pair<const char*, const TMainForm::TTextValues*> edits[] = {
        {"SiageEdit", &form.SiageEdit}, {"SiageHiEdit", &form.SiageHiEdit}, {"SiageLoEdit", &form.SiageLoEdit}};
    for (const auto& [n, v] : edits)
      if (name == n) {
        if (auto* e = qobject_cast<QLineEdit*>(Widget(n)); e && e->text() != ToQ(v->Text)) e->setText(ToQ(v->Text));
        return;
      }
    if (previous) previous(name);
  };
}

void TMainWindow::WireTextSizeBox() {
  if (textSizeCombo_->property("sizeKeysWired").toBool()) return;  // once, however the tab came
  textSizeCombo_->setProperty("sizeKeysWired", true);
  textSizeCombo_->setInsertPolicy(QComboBox::NoInsert);
  textSizeCombo_->lineEdit()->installEventFilter(new TTextSizeFilter(textSizeCombo_, this));
}
