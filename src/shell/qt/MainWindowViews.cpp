// The main window's view and attribute actions: the local-origin button, the
// keyboard-shortcut mode (its button and F12), the zoom window's F2, the Edit menu's
// delete-by-kind items and the command tab a one-key shortcut shows.
#include <QAction>
#include <QTabWidget>

#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"

void TMainWindow::WireViewHandlers() {
  TMainForm& f = TheMainForm();
  OnClick("OriginButton", [&f] { f.OriginButtonClick(); });
  OnClick("KbdShortCutButton", [&f] { f.KbdShortCutButtonClick(); });
  OnClick("AcKbdShortCut", [&f] { f.AcKbdShortCutExecute(); });
  // F12 switches the keyboard-shortcut mode, F2 starts the zoom window as its button does.
  const std::pair<const char*, const char*> keys[] = {{"AcKbdShortCut", "AcKbdShortCut"},
                                                      {"AcBoxZoom", "BoxZoomButton"}};
  const Qt::Key codes[] = {Qt::Key_F12, Qt::Key_F2};
  for (int k = 0; k < 2; ++k) {
    auto* a = new QAction(this);
    a->setObjectName(keys[k].first);
    a->setShortcut(codes[k]);
    a->setShortcutContext(Qt::WindowShortcut);
    const std::string target = keys[k].second;
    connect(a, &QAction::triggered, this, [this, target] { Click(target); });
    addAction(a);
  }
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
