// The Qt faces of the milling and process information dialogs and of the MILL post dialog's
// grids, driven by typing, clicks and mouse drags offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "cam/MillInfoDialogs.h"
#include "cam/MillPostDialog.h"
#include "cam/qt/MillInfoDialogsQt.h"
#include "cam/qt/MillPostDialogWidget.h"
#include "support/TestEnv.h"

namespace {
using namespace cam;

// Empties the edit and then types key by key, so the form's handlers also run on each partial
// text: "-31" passes through "-" and "-3". The ASSERT leaves this helper only; the calling test
// goes on.
void Type(QDialog* form, const char* edit, const char* text) {
  auto* e = form->findChild<QLineEdit*>(edit);
  ASSERT_NE(e, nullptr) << edit;
  e->clear();
  QTest::keyClicks(e, QString::fromUtf8(text));
}
// Pending events are run after the click so that its effects on the form have settled before the
// caller checks them.
void Click(QDialog* form, const char* button) {
  auto* b = form->findChild<QPushButton*>(button);
  ASSERT_NE(b, nullptr) << button;
  QTest::mouseClick(b, Qt::LeftButton);
  QApplication::processEvents();
}

class MillInfoForm : public pvtest::AppTest {
 protected:
  // The tool sets the limits the tests probe: diameter 10 gives a radius of 5 and a 20-fold
  // diameter of 200, and L1 is the effective length 30. The five geometry edits start disabled so
  // that a test enables just what it checks; the other seven hold a valid number, so a refusal
  // comes from the edit under test.
  void SetUp() override {
    AppTest::SetUp();
    ResetCamJob();
    rec.Tool(0).SetToolType(8);
    rec.Tool(0).SetDia(10);
    rec.Tool(0).SetL1(30);
    d.ToolIndex = 0;
    d.EditRapidZ.Text = "5";
    for (TMillInfoDlg::TEdit* e : {&d.EditThick, &d.EditStartZ, &d.EditEndZ, &d.EditXYStep, &d.EditZStep})
      e->Enabled = false;
    for (TMillInfoDlg::TEdit* e : {&d.EditS, &d.EditF, &d.EditZF, &d.EditT, &d.EditD, &d.EditH, &d.EditM})
      e->Text = "1";
  }
  // The job is shared by the whole process and the dialog writes the tool diameter into it, so it
  // is cleared again for later tests.
  void TearDown() override { ResetCamJob(); }
  // Shown without a modal loop, so the test keeps control and can type and click. The caller owns
  // the form, which has no parent; set up d before the call and read the results from d
  // afterwards.
  std::unique_ptr<QDialog> Open() {
    std::unique_ptr<QDialog> f(NewMillInfoForm(nullptr, d, rec, CamJob()));
    f->show();
    QApplication::processEvents();
    return f;
  }
  MillPostRecord rec;
  TMillInfoDlg d;
};

TEST_F(MillInfoForm, TypedValuesOfATenMillimetreToolAreCheckedByTheDialog) {
  struct Case {
    const char* edit;
    const char* text;
    bool accepted;
    const char* message;  // the box shown when refused
  };
  // Pairs on either side of each limit for diameter 10: allowance 5 passes and 5.01 fails, Z step
  // 200 passes and 200.1 fails. The XY step is judged by its size, so -3 passes.
  const Case cases[] = {
      {"EditThick", "5", true, ""},
      {"EditThick", "5.01", false, "仕上げ代の値がおかしい（最大で工具半径まで）"},
      {"EditXYStep", "-3", true, ""},
      {"EditXYStep", "10.5", false, "ＸＹステップ量がおかしい（最大で工具径まで）"},
      {"EditZStep", "200", true, ""},
      {"EditZStep", "200.1", false, "Ｚステップ量がおかしい（最大で工具径の２０倍まで）"},
      {"EditS", "abc", false, "不正な入力項目があります。"},
  };
  for (const Case& c : cases) {
    // d is shared by all the cases, so each one puts junk back into all five edits before enabling
    // its own. EditS is not among them and leaves all five disabled.
    for (TMillInfoDlg::TEdit* e : {&d.EditThick, &d.EditStartZ, &d.EditEndZ, &d.EditXYStep, &d.EditZStep})
      *e = {"junk", false};
    if (std::string(c.edit) != "EditS") {
      TMillInfoDlg::TEdit& e = std::string(c.edit) == "EditThick"    ? d.EditThick
                               : std::string(c.edit) == "EditXYStep" ? d.EditXYStep
                                                                     : d.EditZStep;
      e.Enabled = true;
    }
    d.EditS.Text = "1";
    // Zeroed so that the 10 found after OK was written by this case, even when the values are
    // refused.
    CamJob().CamToolDiameter = 0;
    // Drops the box of the case before; an accepted case then expects an empty text, meaning no
    // box appeared.
    pvtest::Ui().Reset();
    auto form = Open();
    // A disabled edit shows as disabled and its junk is neither read nor checked.
    EXPECT_FALSE(form->findChild<QLineEdit*>("EditEndZ")->isEnabled());
    Type(form.get(), c.edit, c.text);
    Click(form.get(), "OkBtn");
    EXPECT_EQ(form->result() == QDialog::Accepted, c.accepted) << c.edit << " " << c.text;
    EXPECT_EQ(form->isVisible(), !c.accepted) << c.edit << " " << c.text;
    EXPECT_EQ(pvtest::Ui().LastBox(), pvtest::J(c.message)) << c.edit << " " << c.text;
    // The diameter is taken before any check.
    EXPECT_EQ(CamJob().CamToolDiameter, 10.0);
    if (std::string(c.text) == "-3") EXPECT_EQ(d.XYStep, 3.0);  // stored positive
  }
}

// The depth limit is inclusive: -30 is still white at an effective length of 30, and -31 turns
// yellow.
TEST_F(MillInfoForm, EndZColourAndOnePassFollowTheEdits) {
  d.EditEndZ = {"-10", true};
  d.EditStartZ = {"2", true};
  auto form = Open();
  auto* endZ = form->findChild<QLineEdit*>("EditEndZ");
  EXPECT_EQ(endZ->palette().color(QPalette::Base), QColor(Qt::white));
  Type(form.get(), "EditEndZ", "-31");  // beyond the effective length 30
  EXPECT_EQ(endZ->palette().color(QPalette::Base), QColor(Qt::yellow));
  Type(form.get(), "EditEndZ", "-30");
  EXPECT_EQ(endZ->palette().color(QPalette::Base), QColor(Qt::white));
  // One pass covers the whole height, start 2 less end -30, which is 32. It reaches both the edit
  // and d at once, without OK, and although EditZStep is disabled.
  Click(form.get(), "BitBtn1");
  EXPECT_EQ(form->findChild<QLineEdit*>("EditZStep")->text(), "32");
  EXPECT_EQ(d.ZStep, 32.0);
  Click(form.get(), "CancelBtn");
  EXPECT_EQ(form->result(), QDialog::Rejected);
}

// Tool numbers count from 1 and 0 means none, so step 0 with number 3 writes to Tool(2), and step
// 2 with number 1 to Tool(0).
TEST_F(MillInfoForm, StepCodesReachOnlyToolsOfNonZeroSteps) {
  MillProcessRecord p = rec.Process(4);
  p.SetToolNo(0, 3);
  p.SetToolNo(1, 0);
  p.SetToolNo(2, 1);
  TProcInfoDlg x;
  std::unique_ptr<QDialog> form(NewProcInfoForm(nullptr, x, rec, 4));
  form->show();
  for (const auto& [edit, text] : std::initializer_list<std::pair<const char*, const char*>>{
           {"T0", "7"}, {"H0", "17"}, {"M0", "6"}, {"T1", "8"}, {"T2", "9"}, {"M2", "abc"}})
    Type(form.get(), edit, text);
  // The last step row, index 9, has its controls too.
  ASSERT_NE(form->findChild<QCheckBox*>("Del9Check"), nullptr);
  ASSERT_NE(form->findChild<QLineEdit*>("Q9"), nullptr);
  Click(form.get(), "OkButton");
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(rec.Tool(2).TCode(), 7);
  EXPECT_EQ(rec.Tool(2).HCode(), 17);
  EXPECT_EQ(rec.Tool(2).MCode(), 6);
  EXPECT_EQ(rec.Tool(0).TCode(), 9);
  EXPECT_EQ(rec.Tool(0).MCode(), 0);  // not a number
  // Tool(1) is also where the 8 typed for step 1 would land if codes were stored by step index
  // instead of tool number.
  EXPECT_EQ(rec.Tool(1).TCode(), 0);  // the empty step names no tool
}

// The machining commands' entry shows the installed form modally and answers its OK.
TEST_F(MillInfoForm, EntryShowsTheInstalledFormModally) {
  EXPECT_FALSE(ShowMillInfoDlg(rec, CamJob()));  // nothing installed: Cancel
  InstallMillInfoDialogs(nullptr);
  MillInfoDlg() = d;
  MillInfoDlg().EditThick = {"4", true};
  bool sawForm = false;
  // Queued before the call because ShowMillInfoDlg blocks until the form closes; the timer fires
  // inside the form's own event loop.
  QTimer::singleShot(0, [&] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      sawForm = m->windowTitle() == QString::fromUtf8("ミーリング情報");
      if (auto* ok = m->findChild<QPushButton*>("OkBtn")) ok->click();
      if (m->isVisible()) static_cast<QDialog*>(m)->reject();  // never left hanging
    }
  });
  EXPECT_TRUE(ShowMillInfoDlg(rec, CamJob()));
  EXPECT_TRUE(sawForm);
  EXPECT_EQ(MillInfoDlg().Thick, 4.0);
  // The presenters are global, so they are cleared to keep later tests from opening real forms.
  MillInfoPresenter() = nullptr;
  ProcInfoPresenter() = nullptr;
}

// ---- dragging rows of the post dialog's grids

class MillPostDrag : public pvtest::AppTest {
 protected:
  // Tests with several cases call this again for a fresh start. The old form goes first, since it
  // works on dlg and rec; rec is then filled before FormShow and before the new form is built.
  // Process 1 uses tool 3 in two steps, so renumbering must reach both.
  void SetUp() override {
    AppTest::SetUp();
    form.reset();
    rec = MillPostRecord();
    rec.Tool(2).SetToolType(1);
    rec.Tool(2).SetDia(10);
    rec.Tool(4).SetToolType(8);
    rec.Tool(4).SetDia(6);
    rec.Process(0).SetProcName("P1");
    rec.Process(0).SetToolNo(0, 3);
    rec.Process(0).SetToolNo(1, 3);
    rec.Process(2).SetProcName("P3");
    dlg.FormShow();
    form.reset(NewMillPostForm(dlg));
    form->resize(1200, 900);
    form->show();
    QApplication::processEvents();
  }
  // The page must be current and laid out, and the list at its top, before row positions can serve
  // as mouse targets.
  QListWidget* ShowGrid(int page, const char* name) {
    form->findChild<QTabWidget*>("PageControl")->setCurrentIndex(page);
    QApplication::processEvents();
    auto* g = form->findChild<QListWidget*>(name);
    g->scrollToTop();
    QApplication::processEvents();
    return g;
  }
  // Rows count from 1 like tool numbers, items from 0. The point is in viewport coordinates, which
  // is why Drag sends its events to the viewport.
  static QPoint Row(QListWidget* g, int row) { return g->visualItemRect(g->item(row - 1)).center(); }
  // Shift at the press starts a drag; Ctrl at the release makes it a copy. The stop halfway may
  // cross an occupied row, as 3 to 7 crosses 5, yet only the row of the release counts.
  static void Drag(QListWidget* g, int from, int to, Qt::KeyboardModifiers atRelease,
                   Qt::KeyboardModifiers atPress = Qt::ShiftModifier) {
    QTest::mousePress(g->viewport(), Qt::LeftButton, atPress, Row(g, from));
    QTest::mouseMove(g->viewport(), Row(g, (from + to) / 2));
    QTest::mouseMove(g->viewport(), Row(g, to));
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, atRelease, Row(g, to));
    QApplication::processEvents();
  }
  // Declared in this order so that the form is destroyed before dlg, and dlg before the rec it
  // refers to.
  MillPostRecord rec;
  TMillPostDlg dlg{rec};
  std::unique_ptr<QDialog> form;
};

// Row 3 to row 7 is Tool(2) to Tool(6). Both steps follow to number 7 even when copying, where
// tool 3 stays in place.
TEST_F(MillPostDrag, ShiftDragOfAToolMovesOrCopiesItAndRenumbersTheSteps) {
  struct Case {
    Qt::KeyboardModifiers release;
    bool sourceKept;
  };
  for (const Case& c : {Case{Qt::ShiftModifier, false}, Case{Qt::ShiftModifier | Qt::ControlModifier, true}}) {
    SetUp();
    QListWidget* g = ShowGrid(1, "ToolGrid");
    Drag(g, 3, 7, c.release);
    EXPECT_EQ(ToolDisplayName(rec, 6), "DRIL-10");
    EXPECT_EQ(ToolDisplayName(rec, 2), c.sourceKept ? "DRIL-10" : "");
    EXPECT_EQ(rec.Process(0).ToolNo(0), 7);
    EXPECT_EQ(rec.Process(0).ToolNo(1), 7);
    EXPECT_EQ(dlg.CurrentTool, 6);
    EXPECT_EQ(g->currentRow(), 6);  // the target row is selected
    EXPECT_TRUE(g->item(6)->text().endsWith("DRIL-10"));
    EXPECT_EQ(g->item(2)->text().endsWith("DRIL-10"), c.sourceKept);
    EXPECT_EQ(dlg.Dia, "10");  // the page shows the target
  }
}

// Without Shift at the press nothing moves, though row 7 is free. The single beep counted after
// both gestures belongs to the drop on slot 5, which leaves both tools and the step numbers
// unchanged.
TEST_F(MillPostDrag, PressWithoutShiftSelectsAndOccupiedTargetBeeps) {
  QListWidget* g = ShowGrid(1, "ToolGrid");
  Drag(g, 3, 7, Qt::NoModifier, Qt::NoModifier);
  EXPECT_EQ(ToolDisplayName(rec, 6), "");  // no drag: nothing moved
  EXPECT_EQ(ToolDisplayName(rec, 2), "DRIL-10");
  Drag(g, 3, 5, Qt::ShiftModifier);  // slot 5 holds a tool
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  EXPECT_EQ(ToolDisplayName(rec, 4), "EMR-6");
  EXPECT_EQ(ToolDisplayName(rec, 2), "DRIL-10");
  EXPECT_EQ(rec.Process(0).ToolNo(0), 3);
}

// The process takes its tool numbers along unchanged. The second drag starts from row 5, where the
// first one landed, so it works the same after a move and after a copy.
TEST_F(MillPostDrag, ShiftDragOfAProcessMovesOrCopiesIt) {
  for (bool ctrl : {false, true}) {
    SetUp();
    QListWidget* g = ShowGrid(2, "ProcGrid");
    Drag(g, 1, 5, ctrl ? Qt::ShiftModifier | Qt::ControlModifier : Qt::ShiftModifier);
    EXPECT_EQ(rec.Process(4).ProcName(), "P1");
    EXPECT_EQ(rec.Process(4).ToolNo(0), 3);
    EXPECT_EQ(rec.Process(0).ProcName(), ctrl ? "P1" : "");
    EXPECT_EQ(dlg.CurrentProcess, 4);
    EXPECT_EQ(g->currentRow(), 4);
    Drag(g, 5, 3, Qt::ShiftModifier);  // onto a named process: a beep, nothing else
    EXPECT_EQ(rec.Process(2).ProcName(), "P3");
    EXPECT_EQ(rec.Process(4).ProcName(), "P1");
  }
}

}  // namespace
