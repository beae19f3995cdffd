#pragma once
// The input line (InputComboBox) of the main window: how a typed number, coordinate pair,
// text, expression or list choice becomes input event 1 of the running command. The
// handlers are members of TMainForm (shell/MainForm.h); these are their pieces.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ui.h"

// True when the text holds "+", "-", "*" or "/" from its second character on: such an entry
// is an expression (a leading sign alone is not).
bool HasOperatorAfterFirst(std::string_view text);

// One part of an entry as a finite number: an expression is evaluated, anything else read as
// a plain decimal number in the C locale. False for a malformed text, an expression that
// cannot be evaluated and for NaN or infinite values. `wasExpression` tells which path ran.
bool ReadEntryNumber(std::string_view text, double& value, bool& wasExpression);

// A dialog filter "description|patterns|description|patterns" as the file choosers take it.
std::vector<platform::FileFilter> ParseDialogFilter(const std::string& filter);
