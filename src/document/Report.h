#pragma once
// What a reader or a document operation has to tell the user, kept as data: the caller (the
// shell, the driver, a test) shows it. Nothing in document/ shows a box itself.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TReportMessage {
  enum TLevel : uint8_t { kInformation, kWarning, kError };
  int32_t TextId = 0;  // the message-table id the text came from (0 when it was built otherwise)
  std::string Text;    // the whole text as shown, CP932
  TLevel Level = kError;
  bool BeepOnly = false;  // a beep and no box
  std::string Caption;    // the box's caption, CP932; "" for the program's title
  bool Plain = false;      // a box without caption or icon
  int32_t StatusPanel = -1;  // 0 or more: Text goes to that panel of the status bar, no box
};

struct TReport {
  std::vector<TReportMessage> Messages;
  void Add(int32_t textId, std::string text, TReportMessage::TLevel level = TReportMessage::kError) {
    TReportMessage m;
    m.TextId = textId;
    m.Text = std::move(text);
    m.Level = level;
    Messages.push_back(std::move(m));
  }
  void Beep() {
    TReportMessage m;
    m.BeepOnly = true;
    Messages.push_back(std::move(m));
  }
  bool Empty() const { return Messages.empty(); }
  void Append(const TReport& other) { Messages.insert(Messages.end(), other.Messages.begin(), other.Messages.end()); }
};

// What a writer did: whether the file was written whole, and what the user is to be told
// (why it was not, or what was left out of it). It tests as its Ok.
struct TWriteResult {
  bool Ok = false;
  TReport Report;
  operator bool() const { return Ok; }
};

// Where a document's own operations (store growth, page and layer numbers out of range) put
// what they have to say as it happens; the shell installs one that shows a box, tests one
// that keeps the texts. Without one the messages are dropped.
using TReportSink = std::function<void(const TReportMessage&)>;
