/*
 * Sends each message of a report, in order, to a single outlet: beep, status panel, plain box or
 * captioned box, where the first that applies wins.
 */
#include "docwindow/ReportBoxes.h"

#include "platform/Ui.h"

void ShowReportMessage(const TReportMessage& m, const std::string& appTitle) {
  if (m.BeepOnly) {
    platform::Beep();
  } else if (m.StatusPanel >= 0) {
    // Panel 0 is valid; a negative index sends the text to a box.
    platform::SetStatusText(m.StatusPanel, m.Text);
  } else if (m.Plain) {
    platform::MessageBox(m.Text);
  } else {
    // Any level besides warning and information gets the error icon.
    const platform::MsgIcon icon = m.Level == TReportMessage::kWarning       ? platform::MsgIcon::Warning
                                   : m.Level == TReportMessage::kInformation ? platform::MsgIcon::Information
                                                                             : platform::MsgIcon::Error;
    platform::MessageBox(m.Text, m.Caption.empty() ? appTitle : m.Caption, platform::MsgButtons::Ok, icon);
  }
}

void ShowReport(const TReport& report, const std::string& appTitle) {
  for (const TReportMessage& m : report.Messages) ShowReportMessage(m, appTitle);
}
