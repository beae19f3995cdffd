// The main window's view and attribute actions: the local-origin button, the
// keyboard-shortcut mode (its button and F12), the Edit menu's delete-by-kind items and the
// command tab a one-key shortcut shows.
#include <QAction>
#include <QTabWidget>

#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"

void TMainWindow::WireViewHandlers() {
  TMainForm& f = TheMainForm();
  OnClick("OriginButton", [&f] { f.OriginButtonClick(); });
  OnClick("KbdShortCutButton", [&f] { f.KbdShortCutButtonClick(); });
  OnClick("AcKbdShortCut", [&f] { f.AcKbdShortCutExecute(); });
  auto* kbd = new QAction(this);
  kbd->setObjectName("AcKbdShortCut");
  kbd->setShortcut(Qt::Key_F12);
  kbd->setShortcutContext(Qt::WindowShortcut);
  connect(kbd, &QAction::triggered, this, [this] { Click("AcKbdShortCut"); });
  addAction(kbd);
  const char* deleteItems[] = {"TextDeleteItem", "DimDeleteItem", "SymbolDeleteItem", "MarkDeeteItem"};
  for (int tag = 0; tag < 4; ++tag) OnClick(deleteItems[tag], [&f, tag] { f.TextDeleteItemClick(tag); });

  // The command tab the logic shows (ShowCommandTab) follows on the command panel.
  auto previous = f.ControlChanged;
  f.ControlChanged = [this, previous](const std::string& name) {
    if (name == "CommandPanel") {
      if (auto* panel = findChild<QTabWidget*>("CommandPanel"))
        if (TheMainForm().CommandTabIndex < panel->count()) panel->setCurrentIndex(TheMainForm().CommandTabIndex);
      return;
    }
    if (previous) previous(name);
  };
}
