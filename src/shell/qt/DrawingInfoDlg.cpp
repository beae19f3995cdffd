#include "shell/qt/DrawingInfoDlg.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "document/Document.h"
#include "platform/Cp932.h"
#include "platform/qt/QtText.h"
#include "shell/MessageTable.h"

namespace {

using namespace std::chrono;

constexpr sys_days kOleEpoch = sys_days(year{1899} / December / 30);

// Copies a text into a fixed header field: at most size - 1 bytes, never ending on a lone
// lead byte, the rest NUL.
void PutField(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  const std::string cut = platform::CutBytes(text, size - 1);
  std::memcpy(field, cut.data(), cut.size());
}

std::string GetField(const char* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

// Memo texts keep CR LF between lines; the editor shows plain line feeds.
std::string ToCrLf(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += "\r\n";
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (s[i] == '\n') {
      out += "\r\n";
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string FromCrLf(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] != '\r') out += s[i];
  return out;
}

std::string Padded(int value, size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

class SpecForm : public QDialog {
 public:
  explicit SpecForm(TSpecDlg& d) : QDialog(QApplication::activeWindow()), d_(d) {
    setWindowTitle(platform::ToQ(d.Caption));
    auto* grid = new QGridLayout;
    title_ = new QLineEdit(platform::ToQ(d.Title));
    name_ = new QLineEdit(platform::ToQ(d.Name));
    make_ = DateEdit(d.MakeDate);
    up_ = DateEdit(d.UpDate);
    auto* makeNow = new QPushButton("Today");
    auto* upNow = new QPushButton("Today");
    memo_ = new QPlainTextEdit(platform::ToQ(FromCrLf(d.Memo)));
    memo_->setTabChangesFocus(false);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    grid->addWidget(new QLabel(platform::ToQ(d.TitleLabel)), 0, 0);
    grid->addWidget(title_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(platform::ToQ(d.AuthorLabel)), 1, 0);
    grid->addWidget(name_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(platform::ToQ(d.DateLabel)), 2, 0);
    grid->addWidget(make_, 2, 1);
    grid->addWidget(makeNow, 2, 2);
    grid->addWidget(new QLabel(platform::ToQ(d.UpdateLabel)), 3, 0);
    grid->addWidget(up_, 3, 1);
    grid->addWidget(upNow, 3, 2);
    grid->addWidget(new QLabel(platform::ToQ(d.MemoLabel)), 4, 0, Qt::AlignTop);
    grid->addWidget(memo_, 4, 1, 1, 2);
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    resize(460, 380);
    title_->setObjectName("Title");
    name_->setObjectName("Name");
    make_->setObjectName("MakeDate");
    up_->setObjectName("UpDate");
    memo_->setObjectName("Memo");
    makeNow->setObjectName("MakeDateNow");
    upNow->setObjectName("UpDateNow");
    ok->setObjectName("BitBtn2");
    cancel->setObjectName("BitBtn1");

    connect(makeNow, &QPushButton::clicked, this, [this] {
      d_.MakeDateNowClick();
      make_->setText(platform::ToQ(d_.MakeDate));
    });
    connect(upNow, &QPushButton::clicked, this, [this] {
      d_.UpDateNowClick();
      up_->setText(platform::ToQ(d_.UpDate));
    });
    connect(ok, &QPushButton::clicked, this, [this] {
      Take();
      d_.BitBtn2Click();
      done(1);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      d_.FormKeyDown(27);
      done(2);
      return;
    }
    QDialog::keyPressEvent(e);
  }
  void reject() override { done(2); }

 private:
  static QLineEdit* DateEdit(const std::string& text) {
    auto* e = new QLineEdit;
    e->setInputMask("9999/99/99;_");
    e->setMaxLength(10);
    e->setText(platform::ToQ(text));
    return e;
  }
  void Take() {
    d_.Title = platform::FromQ(title_->text());
    d_.Name = platform::FromQ(name_->text());
    d_.MakeDate = platform::FromQ(make_->text());
    d_.UpDate = platform::FromQ(up_->text());
    d_.Memo = ToCrLf(platform::FromQ(memo_->toPlainText()));
  }

  TSpecDlg& d_;
  QLineEdit *title_, *name_, *make_, *up_;
  QPlainTextEdit* memo_;
};

}  // namespace

std::function<int(TSpecDlg&)> TSpecDlg::ModalHook;

TSpecDlg::TSpecDlg() = default;

TSpecDlg& SpecDlg() {
  static TSpecDlg dlg;
  return dlg;
}

std::string FormatOleDate(double date) {
  if (!std::isfinite(date) || date < -657434.0 || date > 2958465.0) return {};
  const sys_days day = kOleEpoch + days{static_cast<int>(std::floor(date))};
  const year_month_day ymd{day};
  const int y = static_cast<int>(ymd.year());
  if (y < 1900) return {};
  return Padded(y, 4) + "/" + Padded(static_cast<unsigned>(ymd.month()), 2) + "/" +
         Padded(static_cast<unsigned>(ymd.day()), 2);
}

double ParseOleDate(const std::string& text) {
  int part[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int n = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (digits[n] >= 4) return 0.0;
      part[n] = part[n] * 10 + (c - '0');
      ++digits[n];
    } else if (c == '/') {
      if (++n > 2) return 0.0;
    } else if (c != ' ' && c != '_') {
      return 0.0;
    }
  }
  if (n != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] == 0) return 0.0;
  const year_month_day ymd{year{part[0]}, month{static_cast<unsigned>(part[1])}, day{static_cast<unsigned>(part[2])}};
  if (!ymd.ok()) return 0.0;
  return static_cast<double>((sys_days(ymd) - kOleEpoch).count());
}

double TodayOleDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const year_month_day ymd{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                           day{static_cast<unsigned>(local.tm_mday)}};
  return static_cast<double>((sys_days(ymd) - kOleEpoch).count());
}

void TSpecDlg::FormCreate() {
  Caption = LookupMessage(0x14000);
  TitleLabel = LookupMessage(0x14010);
  AuthorLabel = LookupMessage(0x14020);
  DateLabel = LookupMessage(0x14030);
  UpdateLabel = LookupMessage(0x14040);
  MemoLabel = LookupMessage(0x14050);
}

void TSpecDlg::FormShow(TDocument& doc) {
  doc_ = &doc;
  const tgDocHeader& h = doc.DocHeader;
  Title = GetField(h.Title, sizeof h.Title);
  Name = GetField(h.Author, sizeof h.Author);
  MakeDate = FormatOleDate(h.Created);
  UpDate = FormatOleDate(h.Updated);
  Memo = GetField(h.Memo, sizeof h.Memo);
  ModalResult = 0;
}

void TSpecDlg::MakeDateNowClick() { MakeDate = FormatOleDate(TodayOleDate()); }

void TSpecDlg::UpDateNowClick() { UpDate = FormatOleDate(TodayOleDate()); }

void TSpecDlg::BitBtn2Click() {
  ModalResult = 1;
  if (!doc_) return;
  tgDocHeader& h = doc_->DocHeader;
  PutField(h.Title, sizeof h.Title, Title);
  PutField(h.Author, sizeof h.Author, Name);
  h.Created = ParseOleDate(MakeDate);
  h.Updated = ParseOleDate(UpDate);
  PutField(h.Memo, sizeof h.Memo, Memo);
  doc_->Modified = 1;
}

void TSpecDlg::FormKeyDown(int key) {
  if (key == 27) ModalResult = 2;
}

int TSpecDlg::ShowModal(TDocument& doc) {
  if (Caption.empty()) FormCreate();
  FormShow(doc);
  int result;
  if (ModalHook) {
    result = ModalHook(*this);
  } else {
    SpecForm form(*this);
    result = form.exec();
  }
  ModalResult = result == 1 ? 1 : 2;
  doc_ = nullptr;
  return ModalResult;
}
