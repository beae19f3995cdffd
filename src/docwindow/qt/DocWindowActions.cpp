// The document window's one-key shortcuts and popup menu on Qt.
#include "docwindow/qt/DocWindowActions.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "docwindow/MDIChild.h"
#include "docwindow/ShortCuts.h"
#include "platform/qt/QtText.h"

int ShortCutVirtualKey(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  switch (qtKey) {
    case Qt::Key_Delete: return 46;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_BracketRight: return 221;
    // The key left of [ on a Japanese keyboard gives @; on others the key left of 1.
    case Qt::Key_At:
    case Qt::Key_QuoteLeft: return 192;
    default: return 0;
  }
}

bool HandleShortCutKey(TMDIChild* child, QKeyEvent* event) {
  if (!child) return false;
  const int vk = ShortCutVirtualKey(event->key());
  if (vk == 0) return false;
  int shift = 0;
  const Qt::KeyboardModifiers m = event->modifiers();
  if (m & Qt::ShiftModifier) shift |= TMDIChild::kShiftKey;
  if (m & Qt::ControlModifier) shift |= TMDIChild::kCtrlKey;
  if (m & Qt::AltModifier) shift |= TMDIChild::kAltKey;
  return ShortCutKeyDown(child, vk, shift);
}

namespace {

// A submenu of attribute items, the current value checked (in place of the item images).
QMenu* AttributeMenu(QMenu* parent, const char* objectName, int32_t titleId, const std::vector<TPopupItem>& items,
                     int32_t current, TMDIChild* child, void (*click)(TMDIChild*, int32_t)) {
  QMenu* sub = parent->addMenu(platform::ToQ(LookupMessage(titleId)));
  sub->setObjectName(objectName);
  auto* group = new QActionGroup(sub);
  for (const TPopupItem& item : items) {
    QAction* a = sub->addAction(platform::ToQ(LookupMessage(item.TextId)));
    a->setCheckable(true);
    a->setChecked(item.Tag == current);
    group->addAction(a);
    const int32_t tag = item.Tag;
    QObject::connect(a, &QAction::triggered, sub, [click, child, tag] { click(child, tag); });
  }
  return sub;
}

}  // namespace

void InstallDocPopupMenu(QWidget* widget, TMDIChild* child) {
  if (!child) return;
  QPointer<QWidget> guard(widget);
  child->RequestPopupMenu = [guard, child](int x, int y) {
    if (!guard) return;
    TMainFormState& f = child->Form();
    QMenu menu(guard);
    menu.setObjectName("PopupMenu1");
    QAction* end = menu.addAction(platform::ToQ(LookupMessage(0x200)));
    end->setObjectName("EndItem");
    QObject::connect(end, &QAction::triggered, &menu, [child] { EndItemClick(child); });
    menu.addSeparator();
    QAction* spoide = menu.addAction(platform::ToQ(LookupMessage(0x210)));
    spoide->setObjectName("SpoideItem");
    QObject::connect(spoide, &QAction::triggered, &menu, [child] { SpoideItemClick(child); });
    AttributeMenu(&menu, "LineTypeItem", 0x220, PopupLineTypeItems(), f.CurrentLineType, child, LineTypeItemClick);
    AttributeMenu(&menu, "LineWidthItem", 0x230, PopupWidthItems(), f.CurrentLineWidth, child, WidthItemClick);
    AttributeMenu(&menu, "ColorItem", 0x240, PopupColorItems(), f.CurrentColor, child, ColorItemClick);
    menu.exec(guard->mapToGlobal(QPoint(x, y)));
  };
}
