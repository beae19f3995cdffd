// The Qt form of the multi-line text dialog.
#include "commands/draw/qt/MultiTextForm.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "commands/draw/MultiText.h"
#include "base/Helpers.h"
#include "platform/Cp932.h"
#include "platform/qt/QtText.h"
#include "base/MessageTable.h"

namespace {

// Texts of the form (captions and hints).
constexpr int kCaptionId = 0x151530;
constexpr int kLeftHintId = 0x151540;
constexpr int kCenterHintId = 0x151550;
constexpr int kRightHintId = 0x151560;
constexpr int kClearId = 0x151570;
constexpr int kOkId = 0x151580;
constexpr int kCancelId = 0x151590;
// The unusable-text message of the note commands.
constexpr int kUnusableTextId = 0x150050;

QString Text(int id) { return platform::ToQ(LookupMessage(id)); }

// A small picture of four text lines aligned left, centred or right.
QIcon AlignIcon(int align) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  const int widths[4] = {12, 8, 12, 6};
  for (int i = 0; i < 4; ++i) {
    const int w = widths[i];
    const int x = align == 0 ? 2 : align == 1 ? 8 - w / 2 : 14 - w;
    p.drawLine(x, 3 + 3 * i, x + w - 1, 3 + 3 * i);
  }
  return QIcon(pm);
}

// The memo's lines as the program holds them; false when a character has no CP932 form.
bool MemoLines(const QPlainTextEdit* memo, std::vector<std::string>& lines) {
  lines.clear();
  bool exact = true;
  QString all = memo->toPlainText();
  all.replace("\r\n", "\n");
  all.replace('\r', '\n');
  if (all.isEmpty()) return true;
  QStringList parts = all.split('\n');
  // A break after the last line makes no empty line of its own.
  if (all.endsWith('\n')) parts.removeLast();
  for (const QString& q : parts) {
    std::string s;
    exact &= platform::Utf8ToCp932Exact(q.toStdString(), s);
    lines.push_back(std::move(s));
  }
  return exact;
}

}  // namespace

TMultiTextForm::TMultiTextForm(QWidget* parent, TMultiTextDlg& state) : QDialog(parent), state_(state) {
  setObjectName("MultiTextDlg");
  setWindowTitle(Text(kCaptionId));
  resize(484, 291);
  auto* v = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  const int hints[3] = {kLeftHintId, kCenterHintId, kRightHintId};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString("SpeedButton%1").arg(i + 1));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(AlignIcon(i));
    b->setToolTip(Text(hints[i]));
    connect(b, &QToolButton::clicked, this, [this, i] {
      state_.SpeedButton1Click(i);
      SyncButtons();
    });
    speed_[i] = b;
    bar->addWidget(b);
  }
  bar->addStretch(1);
  v->addLayout(bar);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo");
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  v->addWidget(memo_, 1);
  auto* buttons = new QHBoxLayout;
  clear_ = new QPushButton(Text(kClearId), this);
  clear_->setObjectName("ClearButton");
  ok_ = new QPushButton(Text(kOkId), this);
  ok_->setObjectName("OkButton");
  cancel_ = new QPushButton(Text(kCancelId), this);
  cancel_->setObjectName("CancelButton");
  buttons->addWidget(clear_);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  v->addLayout(buttons);
  connect(clear_, &QPushButton::clicked, this, [this] {
    state_.ClearButtonClick();
    memo_->clear();
  });
  connect(ok_, &QPushButton::clicked, this, &TMultiTextForm::OkClicked);
  connect(cancel_, &QPushButton::clicked, this, &TMultiTextForm::reject);
  // Enter belongs to the memo: no button is the default one.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  clear_->setAutoDefault(false);
  LoadState();
}

void TMultiTextForm::LoadState() {
  QStringList lines;
  for (const std::string& s : state_.MemoLines) lines << platform::ToQ(s);
  memo_->setPlainText(lines.join('\n'));
  SyncButtons();
}

void TMultiTextForm::SyncButtons() {
  for (int i = 0; i < 3; ++i) speed_[i]->setChecked(state_.SpeedButtonDown[i]);
}

void TMultiTextForm::OkClicked() {
  std::vector<std::string> lines;
  if (!MemoLines(memo_, lines)) {
    ShowOperationError(kUnusableTextId);
    return;  // the form stays open for the correction
  }
  state_.MemoLines = std::move(lines);
  accept();
}

void TMultiTextForm::reject() {
  // Cancel, Esc and the close box: what was typed stays for the next use, as far as it can
  // be held.
  std::vector<std::string> lines;
  MemoLines(memo_, lines);
  state_.MemoLines = std::move(lines);
  QDialog::reject();
}

void InstallMultiTextForm(QWidget* parent) {
  MultiTextDlg().ModalForm = [parent](TMultiTextDlg& state) {
    TMultiTextForm form(parent, state);
    return form.exec() == QDialog::Accepted;
  };
}
