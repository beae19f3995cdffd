// TNamedChildren finds by name the widget that findChild<QWidget*> finds: the first in
// findChild's order where names repeat at several depths, past objects that are not
// widgets, never a non-widget of that name, and nothing once the widget is gone.
#include <QAction>
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/NamedChildren.h"
#include "fresh_home_fixture.h"

namespace {

QWidget* Named(QWidget* parent, const char* name) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  return w;
}

TEST(NamedChildren, FindsWhatFindChildFinds) {
  QWidget root;
  root.setObjectName("root");
  // A name deep under the first child and shallow under the second: findChild takes the
  // shallow one only when it is a direct child of the root.
  QWidget* a = Named(&root, "a");
  QWidget* b = Named(&root, "b");
  QWidget* deepX = Named(Named(a, "a1"), "x");
  Named(b, "x");
  Named(b, "y");
  Named(Named(Named(a, "a2"), "a21"), "y");
  QWidget* direct = Named(&root, "z");
  Named(a, "z");
  // Objects that are not widgets, with names and children of their own.
  auto* holder = new QObject(b);
  holder->setObjectName("holder");
  (new QObject(holder))->setObjectName("a1");
  auto* action = new QAction(&root);
  action->setObjectName("b");
  new QVBoxLayout(Named(b, "withLayout"));
  Named(&root, "");  // unnamed widgets are never found by a name
  // A repeated name among direct children: the first.
  Named(&root, "twin");
  Named(&root, "twin");

  const TNamedChildren named(&root);
  for (const char* name : {"a", "b", "x", "y", "z", "a1", "a2", "a21", "holder", "withLayout", "twin",
                           "root", "missing"})
    EXPECT_EQ(named.Find(name), root.findChild<QWidget*>(name)) << name;
  EXPECT_EQ(named.Find("x"), deepX);
  EXPECT_EQ(named.Find("z"), direct);

  // Deleted afterwards: nothing, not a dangling widget.
  delete b;
  EXPECT_EQ(named.Find("b"), nullptr);
  EXPECT_EQ(named.Find("withLayout"), nullptr);
}

class NamedChildrenOfTheWindow : public pvtest::FreshHomeTest {};

// On the main window as the program shows it: every name the state knows.
TEST_F(NamedChildrenOfTheWindow, EveryControlNameAsFindChild) {
  TheMainForm().FormCreate();
  TMainWindow w;
  w.show();
  QApplication::processEvents();
  const TNamedChildren named(&w);
  int found = 0;
  for (const auto& c : TheMainForm().Controls) {
    const QString name = QString::fromStdString(c.Name);
    EXPECT_EQ(named.Find(name), w.findChild<QWidget*>(name)) << c.Name;
    found += named.Find(name) != nullptr;
  }
  EXPECT_GT(found, 100);
}

}  // namespace
