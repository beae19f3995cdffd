#pragma once
// TNamedChildren: the widgets under an object by their names, found as findChild<QWidget*>
// finds them (the first in its order when several share a name), from one walk of the tree.
//
// Showing the state looks up every named control that the window did not make itself, and a
// findChild per name walked the window's thousand widgets again for each of some hundred names.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class TNamedChildren {
 public:
  explicit TNamedChildren(const QObject* root);
  // The widget that root->findChild<QWidget*>(name) gives, or null (also once it was deleted).
  QWidget* Find(const QString& name) const;

 private:
  void Walk(const QObject* parent);
  QHash<QString, QPointer<QWidget>> byName_;
};
