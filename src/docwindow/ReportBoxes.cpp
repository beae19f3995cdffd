#include "docwindow/ReportBoxes.h"

#include "platform/Ui.h"

void ShowReport(const TReport& report, const std::string& appTitle) {
  for (const TReportMessage& m : report.Messages) {
    if (m.BeepOnly) {
      platform::Beep();
      continue;
    }
    platform::MsgIcon icon = platform::MsgIcon::Error;
    if (m.Level == TReportMessage::kWarning) icon = platform::MsgIcon::Warning;
    if (m.Level == TReportMessage::kInformation) icon = platform::MsgIcon::Information;
    platform::MessageBox(m.Text, m.Caption.empty() ? appTitle : m.Caption, platform::MsgButtons::Ok, icon);
  }
}
