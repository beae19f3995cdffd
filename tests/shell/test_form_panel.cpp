// The form panel: a top-level form shown inside the panel and given back as it was.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "shell/qt/FormPanel.h"
#include "support/TestEnv.h"

namespace {

// A form panel borrows a top-level widget, found by its object name or window title, and makes it
// a child that fills the panel inside its borders. Another name, an empty one or the panel's own
// end makes the form a hidden window again. The forms made here have no parent, so the tests own
// them, while each panel belongs to its host widget.
QWidget* MakeForm(const char* name, const char* caption) {
  auto* f = new QWidget(nullptr, Qt::Dialog);
  f->setObjectName(name);
  f->setWindowTitle(caption);
  f->resize(120, 90);
  return f;
}

TEST(FormPanel, EmbedsByNameFillsAndGivesBack) {
  QWidget host;
  auto* panel = new TFormPanel(&host);
  panel->setGeometry(0, 0, 200, 160);
  std::unique_ptr<QWidget> calc(MakeForm("CalcFormX", "Calc"));
  // Taken before embedding, because becoming a child changes the window flags and giving back has
  // to restore these.
  const Qt::WindowFlags flags = calc->windowFlags();

  panel->SetFormName("CalcFormX");
  ASSERT_EQ(panel->HostedForm(), calc.get());
  EXPECT_EQ(calc->parentWidget(), panel);
  EXPECT_FALSE(calc->isWindow());
  EXPECT_EQ(calc->geometry(), QRect(0, 0, 200, 160));
  host.show();  // a shown panel hears of its size at once
  panel->resize(300, 100);  // it moves and resizes with the panel
  QApplication::processEvents();
  EXPECT_EQ(calc->geometry(), QRect(0, 0, 300, 100));
  EXPECT_EQ(panel->FormName(), QString("CalcFormX"));
  EXPECT_EQ(panel->FormCaption(), QString("Calc"));

  // An empty name gives the form back: hidden, a window of its own again.
  panel->SetFormName("");
  EXPECT_EQ(panel->HostedForm(), nullptr);
  EXPECT_TRUE(calc->isWindow());
  EXPECT_EQ(calc->windowFlags(), flags);
  EXPECT_FALSE(calc->isVisible());

  // A name no form has: the previous form goes, the name is remembered.
  panel->SetFormCaption("Calc");
  // The title finds the same form again, which works only because it was properly given back
  // before.
  ASSERT_EQ(panel->HostedForm(), calc.get());
  panel->SetFormName("Nobody");
  EXPECT_EQ(panel->HostedForm(), nullptr);
  EXPECT_TRUE(calc->isWindow());
  EXPECT_EQ(panel->FormName(), QString("Nobody"));
}

TEST(FormPanel, BordersInsetTheForm) {
  QWidget host;
  auto* panel = new TFormPanel(&host);
  panel->setGeometry(0, 0, 200, 160);
  // Declared after the host, so it is destroyed first and takes itself out of the panel, which
  // then has no child left to delete a second time.
  std::unique_ptr<QWidget> form(MakeForm("InsetForm", "Inset"));
  panel->SetBorderSingle(true);
  panel->SetBevels(TFormPanel::Bevel::Raised, TFormPanel::Bevel::Raised, 2);
  panel->SetFormName("InsetForm");
  // One pixel of border and two bevels of 2 make 5. Taken from both sides, 200 by 160 leaves 190
  // by 150.
  EXPECT_EQ(panel->Inset(), 5);
  EXPECT_EQ(form->geometry(), QRect(5, 5, 190, 150));
}

TEST(FormPanel, DestroyingThePanelLeavesTheFormAlive) {
  std::unique_ptr<QWidget> form(MakeForm("Survivor", "S"));
  {
    QWidget host;
    auto* panel = new TFormPanel(&host);
    panel->SetFormName("Survivor");
    ASSERT_EQ(form->parentWidget(), panel);
  }
  // Qt deletes a widget's children with it, so the panel must let go of the form before that
  // happens; otherwise this pointer would dangle.
  EXPECT_TRUE(form->isWindow());
  EXPECT_FALSE(form->isVisible());
}

TEST(FormPanel, AFormDestroyedElsewhereIsAbsent) {
  QWidget host;
  auto* panel = new TFormPanel(&host);
  QWidget* form = MakeForm("Gone", "G");
  panel->SetFormName("Gone");
  ASSERT_EQ(panel->HostedForm(), form);
  delete form;
  // The panel must notice the deletion by itself, as nobody tells it; the name stays set.
  EXPECT_EQ(panel->HostedForm(), nullptr);
  EXPECT_EQ(panel->FormName(), QString("Gone"));
  panel->SetFormName("");  // nothing to give back, no crash
}

TEST(FormPanel, ANameGivenWhileLoadingIsTriedAgainAtPaint) {
  QWidget host;
  auto* panel = new TFormPanel(&host);
  panel->resize(100, 100);
  panel->SetLoading(true);
  panel->SetFormName("Later");
  panel->SetLoading(false);
  // No form has this name yet, so the look-up stays due after loading ends.
  EXPECT_TRUE(panel->RetryPending());
  // Made only now, so that the paint below is what finds it.
  std::unique_ptr<QWidget> form(MakeForm("Later", "L"));
  host.show();
  panel->repaint();
  QApplication::processEvents();
  EXPECT_EQ(panel->HostedForm(), form.get());
}

TEST(FormPanel, MenusOfAnAutoMergingFormJoinTheOwnersMenuBar) {
  QMainWindow owner;
  auto* panel = new TFormPanel(&owner);
  owner.setCentralWidget(panel);
  owner.menuBar()->addMenu("File");
  auto* form = new QMainWindow;
  form->setObjectName("Merging");
  form->setProperty("autoMerge", true);
  form->menuBar()->addMenu("Calc");
  std::unique_ptr<QMainWindow> keep(form);
  panel->SetFormName("Merging");
  // File and the form's Calc; giving the form back takes Calc out again and leaves one.
  EXPECT_EQ(owner.menuBar()->actions().size(), 2);
  panel->SetFormName("");
  EXPECT_EQ(owner.menuBar()->actions().size(), 1);
}

}  // namespace
