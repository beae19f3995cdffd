#include "script/host/qt/UserDlgQt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <vector>

#include "platform/qt/QtText.h"

namespace {

void Place(QWidget* w, const TUserDlgControl& c) {
  w->setGeometry(c.Left, c.Top, c.Width, c.Height);
  w->setVisible(c.Visible);
}

}  // namespace

bool TQtUserDlgView::PictureSize(const std::string& cp932Path, int32_t& width, int32_t& height) {
  QImageReader r(platform::ToQ(cp932Path));
  const QSize s = r.size();
  if (!r.canRead()) return false;
  width = s.isValid() ? s.width() : 0;
  height = s.isValid() ? s.height() : 0;
  return true;
}

bool TQtUserDlgView::ShowModal(TUserDlg& u) {
  QDialog d;
  d.setObjectName("UserDlg");
  d.setWindowTitle(platform::ToQ(u.Caption));
  d.setFixedSize(u.ClientWidth, u.ClientHeight);
  QFont font(QString::fromUtf8("ＭＳ Ｐゴシック"));
  font.setPixelSize(13);
  font.setBold(true);
  d.setFont(font);

  auto* bevel = new QFrame(&d);
  bevel->setObjectName("Bevel1");
  bevel->setFrameShape(QFrame::Box);
  bevel->setFrameShadow(QFrame::Sunken);
  Place(bevel, u.Bevel1);
  for (int i = 0; i < TUserDlg::kLabels; ++i) {
    auto* l = new QLabel(platform::ToQ(u.Label[i].Text), &d);
    l->setObjectName(QString("Label%1").arg(i + 1));
    Place(l, u.Label[i]);
  }
  std::vector<QLineEdit*> edits;
  for (int i = 0; i < TUserDlg::kEdits; ++i) {
    auto* e = new QLineEdit(platform::ToQ(u.Edit[i].Text), &d);
    e->setObjectName(QString("Edit%1").arg(i + 1));
    Place(e, u.Edit[i]);
    edits.push_back(e);
  }
  std::vector<QCheckBox*> checks;
  for (int i = 0; i < TUserDlg::kCheckBoxes; ++i) {
    auto* c = new QCheckBox(platform::ToQ(u.CheckBox[i].Text), &d);
    c->setObjectName(QString("CheckBox%1").arg(i + 1));
    c->setChecked(u.CheckBox[i].Checked);
    Place(c, u.CheckBox[i]);
    checks.push_back(c);
  }
  for (int i = 0; i < TUserDlg::kImages; ++i) {
    auto* p = new QLabel(&d);
    p->setObjectName(QString("Image%1").arg(i + 1));
    p->setEnabled(false);
    if (u.Image[i].Visible) p->setPixmap(QPixmap(platform::ToQ(u.Image[i].Text)));
    Place(p, u.Image[i]);
  }
  auto* radio = new QGroupBox(platform::ToQ(u.RadioGroup.Box.Text), &d);
  radio->setObjectName("RadioGroup");
  auto* grid = new QGridLayout(radio);
  auto* group = new QButtonGroup(radio);
  const int columns = std::max(1, u.RadioGroup.Columns);
  const int rows = (static_cast<int>(u.RadioGroup.Items.size()) + columns - 1) / columns;
  for (int i = 0; i < static_cast<int>(u.RadioGroup.Items.size()); ++i) {
    auto* b = new QRadioButton(platform::ToQ(u.RadioGroup.Items[i]), radio);
    group->addButton(b, i);
    grid->addWidget(b, i % std::max(1, rows), i / std::max(1, rows));  // filled column by column
    if (i == u.RadioGroup.ItemIndex) b->setChecked(true);
  }
  Place(radio, u.RadioGroup.Box);

  auto* ok = new QPushButton("OK", &d);
  ok->setObjectName("OkBtn");
  ok->setFocusPolicy(Qt::ClickFocus);
  Place(ok, u.OkBtn);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  auto* cancel = new QPushButton(platform::ToQ(u.CanBtn.Text), &d);
  cancel->setObjectName("CanBtn");
  cancel->setFocusPolicy(Qt::ClickFocus);
  Place(cancel, u.CanBtn);
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);

  // The lowest-numbered visible edit box starts with the keyboard.
  for (QLineEdit* e : edits)
    if (e->isVisibleTo(&d)) {
      QTimer::singleShot(0, e, [e] { e->setFocus(); });
      break;
    }

  current_ = &d;
  const bool accepted = d.exec() == QDialog::Accepted;
  current_ = nullptr;
  for (int i = 0; i < TUserDlg::kEdits; ++i) u.Edit[i].Text = platform::FromQ(edits[i]->text());
  for (int i = 0; i < TUserDlg::kCheckBoxes; ++i) u.CheckBox[i].Checked = checks[i]->isChecked();
  u.RadioGroup.ItemIndex = group->checkedId();
  return accepted;
}
