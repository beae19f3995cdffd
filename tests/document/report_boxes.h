#pragma once
// The readers return what they have to say; the shell shows it (ShowReport in
// docwindow/ReportBoxes.h, which these tests cannot link). Shown plays a result into the
// scripted message boxes the same way, so that the tests see the boxes, beeps and status
// text the user sees after a read.
#include <string>

#include "base/MainFormState.h"
#include "document/Clipboard.h"
#include "document/ElementSink.h"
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

// PasteClipboardContents with its report shown.
inline int32_t Pasted(TDocument& doc, const TClipboardContents& contents, double px, double py) {
  TReport report;
  const int32_t added = PasteClipboardContents(doc, contents, px, py, report);
  Shown(report);
  return added;
}

}  // namespace pvtest
