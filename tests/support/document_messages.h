#pragma once
// What documents report, shown as the program shows it (the window installs the same for the
// documents of the program): boxes with the program's caption, a plain box for the store's
// memory message, beeps and the status bar's panels. A test program of documents without
// windows includes this in one of its files.
#include "base/MainFormState.h"
#include "document/Document.h"
#include "platform/Ui.h"

namespace pvtest {

inline void ShowDocumentMessage(const TReportMessage& m) {
  if (m.BeepOnly) {
    platform::Beep();
  } else if (m.StatusPanel >= 0) {
    platform::SetStatusText(m.StatusPanel, m.Text);
  } else if (m.Plain) {
    platform::MessageBox(m.Text);
  } else {
    const platform::MsgIcon icon = m.Level == TReportMessage::kWarning       ? platform::MsgIcon::Warning
                                   : m.Level == TReportMessage::kInformation ? platform::MsgIcon::Information
                                                                             : platform::MsgIcon::Error;
    platform::MessageBox(m.Text, MainForm().AppTitle, platform::MsgButtons::Ok, icon);
  }
}

inline const bool kDocumentMessagesInstalled = [] {
  TDocument::DefaultMessages() = ShowDocumentMessage;
  return true;
}();

}  // namespace pvtest
