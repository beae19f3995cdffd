// The input line: entries of numbers, coordinate pairs and texts, list choices and the list
// modes.
#include "shell/InputLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/MessageTable.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "platform/FileFilters.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "base/Config.h"
#include "shell/EasyCalc.h"
#include "shell/MainForm.h"

namespace {

// The evaluator of the input line; its variables live for the whole run.
TEasyCalc& Calculator() {
  static TEasyCalc calc;
  return calc;
}

std::string BlanksToCommas(std::string s) {
  std::replace(s.begin(), s.end(), ' ', ',');
  return s;
}

// Hands a number or pair entry to the running command, or to a script waiting for input.
void SendEntry(TMainForm& f, TMDIChild* w) {
  if (f.ScriptRunning)
    w->ScriptInputState = 1;
  else
    CommandDispatcher(w, kEvEntry);
}

void PutBack(TMainForm& f, const std::string& text) {
  f.InputComboBox.Text = text;
  f.InputComboBox.SelStart = static_cast<int32_t>(text.size());
  f.NotifyControl("InputComboBox");
}

void ClearBox(TMainForm& f) {
  f.InputComboBox.Text.clear();
  f.InputComboBox.SelStart = 0;
  f.NotifyControl("InputComboBox");
}

}  // namespace

bool HasOperatorAfterFirst(std::string_view text) {
  return text.size() > 1 && text.find_first_of("+-*/", 1) != std::string_view::npos;
}

bool ReadEntryNumber(std::string_view text, double& value, bool& wasExpression) {
  wasExpression = HasOperatorAfterFirst(text);
  double v = 0.0;
  if (wasExpression) {
    if (!Calculator().EvaluateExpression(text, v)) return false;
  } else if (!platform::ParseReal(text, v)) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

std::vector<platform::FileFilter> ParseDialogFilter(const std::string& filter) {
  return platform::SplitFileFilters(filter);
}

void TMainForm::CommonDlgButtonClick() {
  TMDIChild* w = ActiveChild;
  if (!w) {
    platform::Beep();
    return;
  }
  std::string path;
  if (w->InputFlags & kInBrowseOpen) {
    const TFileDialogState& d = CADOpenDialog;
    const std::string title = d.Title.empty() ? LookupMessage(0x020000, "ファイルを開く") : d.Title;
    path = platform::Ui().ChooseDrawingFile(title, d.InitialDir, ParseDialogFilter(d.Filter));
  } else if (w->InputFlags & kInBrowseSave) {
    const TFileDialogState& d = SaveDialog;
    const std::string title = d.Title.empty() ? LookupMessage(0x0126E1, "名前を付けて保存") : d.Title;
    path = platform::Ui().ChooseSaveFile(title, d.InitialDir, d.FileName, ParseDialogFilter(d.Filter));
    // A name typed without an extension takes the dialog's default one.
    if (!path.empty() && !d.DefaultExt.empty() && platform::ExtractFileExt(path).empty())
      path += "." + d.DefaultExt;
  } else {
    platform::Beep();
    return;
  }
  if (path.empty()) return;  // cancelled: nothing is sent
  w->InputText = path;
  CommandDispatcher(w, kEvFileChosen);
}

void TMainForm::InputComboBoxClick() {
  TMDIChild* w = ActiveChild;
  if (!w) return;
  if (InputComboBox.Tag == 2) {
    w->InputText = InputComboBox.Text;
    CommandDispatcher(w, kEvEntry);
  } else if (InputComboBox.Tag == 3) {
    // "0012:..." names tool 12.
    const std::string& t = InputComboBox.Text;
    int32_t n = 0;
    if (!platform::ParseInt32(std::string_view(t).substr(0, 4), n)) {
      platform::Beep();
      return;
    }
    w->InputValue = n;
    CommandDispatcher(w, kEvEntry);
  }
  // In modes 0 and 1 a chosen text stays in the box and is sent with Enter.
}

int TMainForm::InputComboBoxKeyPress(int ch) { return (ch == 13 || ch == 27) ? 0 : ch; }

void TMainForm::InputComboBoxKeyDown(int key) {
  if (key != 13) return;
  TMDIChild* w = ActiveChild;
  if (!w) return;
  const int32_t flags = w->InputFlags;

  if (flags & kInNumber) {
    std::string text = BlanksToCommas(InputComboBox.Text);
    bool half = false;
    if (!text.empty() && (text[0] == 'd' || text[0] == 'D')) {
      text.erase(0, 1);  // a diameter: the radius is sent
      half = true;
    }
    double v = 0.0;
    bool expression = false;
    if (!ReadEntryNumber(text, v, expression)) {
      platform::Beep();  // the box keeps its text; nothing is sent
      return;
    }
    if (expression) {
      // The user checks the result and sends it with a second Enter; a "d" is not applied.
      PutBack(*this, FormatGeneral(v, 12));
      return;
    }
    if (half) v *= 0.5;
    w->InputValue = v;
    SendEntry(*this, w);
    ClearBox(*this);
    return;
  }

  if (flags & kInPair) {
    const std::string text = BlanksToCommas(InputComboBox.Text);
    const size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == text.size()) {
      platform::Beep();
      return;
    }
    // Both parts are read before anything changes, so a bad part sends nothing at all.
    double x = 0.0, y = 0.0;
    bool ex = false, ey = false;
    if (!ReadEntryNumber(std::string_view(text).substr(0, comma), x, ex) ||
        !ReadEntryNumber(std::string_view(text).substr(comma + 1), y, ey)) {
      platform::Beep();
      return;
    }
    if (ex || ey) {
      PutBack(*this, FormatGeneral(x, 12) + "," + FormatGeneral(y, 12));
      return;
    }
    // Pairs typed for the selection and transform commands are displacements.
    if (w->LocalOriginOn && !(CommandId >= 7000 && CommandId <= 7999))
      w->LastInputPoint = {w->LocalOrigin.x + x, w->LocalOrigin.y + y};
    else
      w->LastInputPoint = {x, y};
    SendEntry(*this, w);
    ClearBox(*this);
    return;
  }

  if (flags & kInText) {
    w->InputText = InputComboBox.Text;
    InputComboBox.KeepText = false;
    CommandDispatcher(w, kEvEntry);
    if (!InputComboBox.KeepText) ClearBox(*this);
    InputComboBox.KeepText = false;
  }
}
