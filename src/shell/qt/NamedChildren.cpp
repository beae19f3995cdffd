#include "shell/qt/NamedChildren.h"

TNamedChildren::TNamedChildren(const QObject* root) { Walk(root); }

// findChild looks at an object's own children first, then under each child in turn; keeping
// the first widget met for each name in that same order gives its answer for every name.
void TNamedChildren::Walk(const QObject* parent) {
  const QObjectList& children = parent->children();
  for (QObject* child : children) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w) continue;
    const QString name = w->objectName();
    if (!name.isEmpty() && !byName_.contains(name)) byName_.insert(name, w);
  }
  for (QObject* child : children) Walk(child);
}

QWidget* TNamedChildren::Find(const QString& name) const {
  const auto it = byName_.constFind(name);
  return it == byName_.constEnd() ? nullptr : it->data();
}
