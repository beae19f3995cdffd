/*
 * Fills the one shared dialog object from the message table and the main form, then shows it.
 * ShowModal either hands the object to ModalHook or builds a Qt form from it, runs that and
 * deletes it. Both ways end in the same ModalResult of 1 or 2.
 */
#include "shell/qt/AboutDlg.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "base/MessageTable.h"
#include "platform/qt/QtText.h"
#include "shell/MainForm.h"
#include "shell/ToolsMenu.h"
#include "shell/qt/ProgramIcon.h"

std::function<int(TAboutDlg&)> TAboutDlg::ModalHook;

TAboutDlg& AboutDlg() {
  static TAboutDlg dlg;
  return dlg;
}

// Copies Caption and VersionLabel into the widgets, so both must be filled before the call; later
// changes do not reach the form. The caller has to delete it, and the child widgets go with it.
QDialog* TAboutDlg::MakeForm(QWidget* parent) const {
  auto* form = new QDialog(parent);
  form->setObjectName("AboutDlg");
  form->setWindowTitle(platform::ToQ(Caption));
  form->setFixedSize(394, 137);
  const QPixmap picture = ProgramIcon().pixmap(32, 32);
  auto* image1 = new QLabel(form);
  image1->setObjectName("Image1");
  image1->setGeometry(12, 12, 32, 32);
  image1->setPixmap(picture);
  auto* version = new QLabel(platform::ToQ(VersionLabel), form);
  version->setObjectName("VersionLabel");
  version->setGeometry(56, 18, 320, 22);
  // A bold gothic of 16 pixels; the system's Japanese gothic stands in for the Windows one.
  QFont font(QStringList{QString::fromUtf8("ＭＳ ゴシック"), "IPAGothic", "IPAexGothic", "Noto Sans CJK JP"});
  font.setPixelSize(16);
  font.setBold(true);
  version->setFont(font);
  auto* bevel = new QFrame(form);
  bevel->setObjectName("Bevel1");
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(8, 76, 378, 4);
  auto* image2 = new QLabel(form);
  image2->setObjectName("Image2");
  image2->setGeometry(12, 93, 32, 32);
  image2->setPixmap(picture);
  auto* ok = new QPushButton("OK", form);
  ok->setObjectName("OKButton");
  ok->setGeometry(306, 98, 75, 25);
  ok->setDefault(true);
  // Ends exec() with 1, the value ShowModal takes for OK.
  QObject::connect(ok, &QPushButton::clicked, form, [form] { form->done(1); });
  return form;
}

int TAboutDlg::ShowModal() {
  int result;
  if (ModalHook) {
    result = ModalHook(*this);
  } else {
    // Null when no window of the program is active; the form is then a top-level window without a
    // parent.
    QWidget* parent = QApplication::activeWindow();
    QDialog* form = MakeForm(parent);
    // Esc and the close box are the cancel button's: the same as OK.
    result = form->exec();
    // exec() only hides the form; left alone, one more would stay with the parent after every
    // showing.
    delete form;
  }
  // Anything but 1 becomes 2: Esc makes exec() return 0, which is stored as 2. A hook's answer is
  // treated alike.
  ModalResult = result == 1 ? 1 : 2;
  return ModalResult;
}

// Refills both texts each time, before ShowModal builds the form from them.
void HelpAboutItemClick(TMainForm& form) {
  TAboutDlg& dlg = AboutDlg();
  dlg.Caption = LookupMessage(kTxtAboutCaption);
  dlg.VersionLabel = form.VersionText;
  dlg.ShowModal();
}
