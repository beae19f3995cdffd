// The Qt form of the dimension edit dialog, driven offscreen over a document window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QApplication>

#include "dimensions/DimEdit.h"
#include "dimensions/qt/DimEditForm.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "platform/qt/QtText.h"

using pvtest::EngineTest;
using pvtest::J;

namespace {

constexpr double kDeg = 3.141592653589793 / 180;

class DimEditFormTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dlg.Reset();
    i = w->AddLinearDim({1, 0, 1}, {.Px = 15, .Py = 50, .X2 = 30, .Y2 = 40, .Direction = 90 * kDeg, .Oblique = 15,
                                    .Term1 = 6, .Term2 = 13, .Value = J("φ50H7")});
    dlg.Window = w.get();
    dlg.ElementIndex = i;
    dlg.FormShow();
  }
  static QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
  TDimEditDlg dlg;
  int32_t i = -1;
};

TEST_F(DimEditFormTest, ShowsTheLoadedElement) {
  TDimEditForm form(nullptr, dlg);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.DataLabel()->text(), Q("実測値：30.00000"));
  EXPECT_EQ(form.DimText()->text(), Q("φ50H7"));
  EXPECT_EQ(form.LeftArrowCombo()->currentIndex(), 3);
  EXPECT_EQ(form.RightArrowCombo()->currentIndex(), 8);
  EXPECT_EQ(form.SlantTrack()->value(), -15);
  EXPECT_EQ(form.SlantLevel()->value(), -15);
  EXPECT_TRUE(form.KigouCheck()->isChecked());
  EXPECT_TRUE(form.KousaCheck()->isChecked());
  EXPECT_EQ(form.Button("Conv60")->text(), Q("度分秒"));
  EXPECT_EQ(form.Button("LimitDel")->text(), Q("公差消"));
  EXPECT_EQ(form.Button("BrokenButton")->text(), Q("分解"));
  EXPECT_EQ(form.Button("ResetButton")->toolTip(), Q("リセット"));
  EXPECT_EQ(form.PageControl1()->tabText(0), Q("穴の公差"));
  EXPECT_EQ(form.PageControl1()->tabText(1), Q("軸の公差"));
  EXPECT_EQ(form.PageControl1()->currentIndex(), 0);
  // The class buttons: Button1 .. Button25 on the hole tab, JikuKousa and Button27 .. Button50
  // on the shaft tab.
  EXPECT_EQ(form.Button("Button1")->text(), "E6");
  EXPECT_EQ(form.Button("Button25")->text(), "P7");
  EXPECT_EQ(form.Button("JikuKousa")->text(), "e6");
  EXPECT_EQ(form.Button("Button50")->text(), "p6");
}

TEST_F(DimEditFormTest, ButtonsRunTheStateAndOkWritesTheElement) {
  TDimEditForm form(nullptr, dlg);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // A class button on the shaft tab.
  form.PageControl1()->setCurrentIndex(1);
  QTest::mouseClick(form.Button("Button32"), Qt::LeftButton);  // g7
  EXPECT_EQ(form.DimText()->text(), Q("φ50g7"));
  EXPECT_EQ(form.HiLimit()->text(), "-0.009");
  EXPECT_EQ(form.LoLimit()->text(), "-0.034");
  // Typed text reaches the state before a symbol button works on it.
  form.DimText()->setText("12");
  QTest::mouseClick(form.Button("PieAdd"), Qt::LeftButton);
  EXPECT_EQ(form.DimText()->text(), Q("φ12"));
  // The slant controls follow each other.
  form.SlantTrack()->setValue(20);
  EXPECT_EQ(form.SlantLevel()->value(), 20);
  form.SlantLevel()->setValue(-7);
  EXPECT_EQ(form.SlantTrack()->value(), -7);
  form.LeftArrowCombo()->setCurrentIndex(1);
  QTest::mouseClick(form.Button("OkBtn"), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(w->ElementString(w->Elements[i].Str1), J("φ12"));
  EXPECT_EQ(w->ElementString(w->Elements[i].Str3), "-0.009");
  EXPECT_EQ(w->ElementString(w->Elements[i].Str2), "-0.034");
  EXPECT_EQ(static_cast<int8_t>(w->Elements[i].Attr(0)), 7);
  EXPECT_EQ(w->Elements[i].Attr(1), 9);
}

TEST_F(DimEditFormTest, CancelAndResetLeaveTheElement) {
  const tgDrawBase before = w->Elements[i];
  TDimEditForm form(nullptr, dlg);
  form.show();
  form.DimText()->setText("x");
  QTest::mouseClick(form.Button("ResetButton"), Qt::LeftButton);
  EXPECT_EQ(form.DimText()->text(), Q("φ50H7"));
  form.KousaCheck()->setChecked(false);
  EXPECT_FALSE(dlg.KousaCheck);
  form.DimText()->setText("y");
  QTest::mouseClick(form.Button("CancelBtn"), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(w->ElementString(w->Elements[i].Str1), J("φ50H7"));
  EXPECT_EQ(w->Elements[i].Attr(0), before.Attr(0));
  EXPECT_EQ(w->Modified, 0);
}

TEST_F(DimEditFormTest, InstalledFormIsWhatTheEntryPointShows) {
  InstallDimEditForm(nullptr);
  // Close the form with OK as soon as it is shown.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<TDimEditForm*>(top); f && f->isVisible()) {
        f->DimText()->setText("88");
        f->Button("OkBtn")->click();
      }
  });
  EXPECT_EQ(ShowDimEditDialog(*w, i), kDimEditOk);
  EXPECT_EQ(w->ElementString(w->Elements[i].Str1), "88");
  DimEditDlg().ModalForm = nullptr;
}

}  // namespace
