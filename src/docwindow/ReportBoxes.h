#pragma once
// Shows what a reader or a document operation reported, one message at a time in its order:
// a beep for a beep, and every text in a box with an OK button, the icon of its level and
// its caption (the program's title unless the message names another). The shell, the
// document window's commands and the test driver show reports through this one function.
#include <string>

#include "document/Report.h"

// One message as the program shows it: a beep, a status-bar panel, a plain box, or a box with
// its caption (the program's title when it has none) and the icon of its level.
void ShowReportMessage(const TReportMessage& m, const std::string& appTitle);
void ShowReport(const TReport& report, const std::string& appTitle);
