/*
 * Moves a drawing's header into editable texts and back. ShowModal fills the texts through
 * FormShow, then hands the dialog to a hook or form runner; only BitBtn2Click writes the texts to
 * the header, so it must run before ShowModal drops the document pointer. Dates are day counts in
 * the header and text in the dialog.
 */
#include "shell/DrawingInfo.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "base/MessageTable.h"
#include "document/Document.h"
#include "platform/Cp932.h"

namespace {

using namespace std::chrono;

constexpr sys_days kOleEpoch = sys_days(year{1899} / December / 30);


using namespace std::chrono;


// Copies a text into a fixed header field: at most size - 1 bytes, never ending on a lone
// lead byte, the rest NUL.
void PutField(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  const std::string cut = platform::CutBytes(text, size - 1);
  std::memcpy(field, cut.data(), cut.size());
}

// Stops at size when the field holds no NUL, so a completely filled field is not read past its
// end.
std::string GetField(const char* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

// Pads 7 to "07" at width 2; a longer number is kept whole.
std::string Padded(int value, size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}


}  // namespace


std::function<int(TSpecDlg&)> TSpecDlg::ModalHook;
std::function<int(TSpecDlg&)> TSpecDlg::FormRunner;

TSpecDlg::TSpecDlg() = default;

TSpecDlg& SpecDlg() {
  static TSpecDlg dlg;
  return dlg;
}

std::string FormatOleDate(double date) {
  // Checked before the cast to int, which is undefined for NaN or values out of range.
  if (!std::isfinite(date) || date < -657434.0 || date > 2958465.0) return {};
  // The floor drops the time of day: 2.75 counts as day 2 and gives "1900/01/01".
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
      // At most four digits a part, leading zeros included, which also keeps the sum far from int
      // overflow.
      if (digits[n] >= 4) return 0.0;
      part[n] = part[n] * 10 + (c - '0');
      ++digits[n];
    } else if (c == '/') {
      // Leaves before n can index past the three parts.
      if (++n > 2) return 0.0;
    } else if (c != ' ' && c != '_') {
      return 0.0;
    }
  }
  if (n != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] == 0) return 0.0;
  const year_month_day ymd{year{part[0]}, month{static_cast<unsigned>(part[1])}, day{static_cast<unsigned>(part[2])}};
  // Rejects days the calendar lacks, such as 2023/02/29.
  if (!ymd.ok()) return 0.0;
  return static_cast<double>((sys_days(ymd) - kOleEpoch).count());
}

double TodayOleDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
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
  // The text carries no time, so a stored 45000.5 comes back as 45000.0.
  h.Created = ParseOleDate(MakeDate);
  h.Updated = ParseOleDate(UpDate);
  PutField(h.Memo, sizeof h.Memo, Memo);
  doc_->Modified = 1;
}

void TSpecDlg::FormKeyDown(int key) {
  if (key == 27) ModalResult = 2;
}

int TSpecDlg::ShowModal(TDocument& doc) {
  // An empty caption means the labels have not been loaded yet.
  if (Caption.empty()) FormCreate();
  FormShow(doc);
  int result;
  if (ModalHook)
    result = ModalHook(*this);
  else if (FormRunner)
    result = FormRunner(*this);
  else
    result = 2;  // no form to show: as if cancelled
  // Any result but 1 counts as Cancel, and this overrides what the button handlers set. Returning
  // 1 alone stores nothing.
  ModalResult = result == 1 ? 1 : 2;
  // The document may not outlive the call, so a later OK click finds null and writes nothing.
  doc_ = nullptr;
  return ModalResult;
}
