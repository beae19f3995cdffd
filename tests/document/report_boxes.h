#pragma once
// The readers and writers return what they have to say; the shell shows it (ShowReport in
// docwindow/ReportBoxes.h, which these tests cannot link). Shown plays a result into the
// scripted message boxes the same way, so that the tests see the boxes, beeps and status
// text the user sees after a read.
#include <string>

#include "base/MainFormState.h"
#include "document/Clipboard.h"
#include "document/ElementSink.h"
#include "base/MessageTable.h"
#include "platform/Ui.h"

namespace pvtest {

inline void Shown(const TReport& report) {
  for (const TReportMessage& m : report.Messages) {
    if (m.BeepOnly) {
      platform::Beep();
      continue;
    }
    platform::MsgIcon icon = platform::MsgIcon::Error;
    if (m.Level == TReportMessage::kWarning) icon = platform::MsgIcon::Warning;
    if (m.Level == TReportMessage::kInformation) icon = platform::MsgIcon::Information;
    platform::MessageBox(m.Text, m.Caption.empty() ? MainForm().AppTitle : m.Caption, platform::MsgButtons::Ok,
                         icon);
  }
}

inline TReadResult Shown(TReadResult read) {
  Shown(read.Report);
  if (read.Groups >= 0) platform::SetStatusText(10, "G " + std::to_string(read.Groups));
  return read;
}

// A writer's result with its report shown, as the shell shows it after a save.
inline TWriteResult Shown(TWriteResult written) {
  Shown(written.Report);
  return written;
}

// Cut or copy as the command does it: with nothing selected the take-all question first (a No
// writes nothing), then the clipboard file, then what the writer reported.
inline TWriteResult ClipboardWritten(TDocument& doc, const std::string& path, double bx, double by, bool cut) {
  const bool selected = ClipboardHasSelection(doc);
  const bool takeAll = !selected && platform::MessageBox(LookupMessage(kTxtTakeAll), MainForm().AppTitle,
                                                         platform::MsgButtons::YesNo, platform::MsgIcon::Question) ==
                                        platform::MsgResult::Yes;
  if (!selected && !takeAll) return {};
  return Shown(WriteClipboardTo(doc, path, bx, by, cut, takeAll));
}

// PasteClipboardContents with its report shown.
inline int32_t Pasted(TDocument& doc, const TClipboardContents& contents, double px, double py) {
  TReport report;
  const int32_t added = PasteClipboardContents(doc, contents, px, py, report);
  Shown(report);
  return added;
}

}  // namespace pvtest
