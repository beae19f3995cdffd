#pragma once
// The input line, the status bar and the file dialogs the input line's browse button opens.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TInputLineState {
  // The input line InputComboBox: its text, drop-down list and list mode (Tag: 0 empty,
  // 1 quick texts, 2 MILL process names, 3 MILL tools), and the caret in bytes.
  struct TInputComboBoxState {
    std::string Text;  // CP932
    std::vector<std::string> Items;
    int32_t Tag = 0;
    int32_t SelStart = 0;
    // The typed text held characters that CP932 cannot (each became '?' in Text).
    bool Unconvertible = false;
    // Set by a command that refused a text entry: the text stays in the box for correction.
    bool KeepText = false;
  };
  TInputComboBoxState InputComboBox;

  // The texts of the status-bar panels as this program last set them (panel 1 holds the
  // prompt); SetStatusPanel keeps them and shows them through the platform layer.
  std::string StatusPanelText[12];
  void SetStatusPanel(int panel, const std::string& text);

  // Told after the logic changed a control (its name, "InputComboBox" for the input line,
  // "FocusInputLine" when the input line should take the focus with the caret at its end,
  // "FocusDocument" when the active document window should take it); the Qt window
  // refreshes its widgets. Empty when no window is shown.
  std::function<void(const std::string&)> ControlChanged;
  void NotifyControl(const std::string& name) {
    if (ControlChanged) ControlChanged(name);
  }

  // The file dialogs the input line's browse button opens, as the running command set them:
  // file name, initial folder, filter ("description|*.ext;*.EXT|..." pairs) and default
  // extension. CADOpenDialog stands for the open dialog with the drawing preview.
  struct TFileDialogState {
    std::string FileName;
    std::string InitialDir;
    std::string Filter;
    std::string DefaultExt;
    std::string Title;  // the chooser's caption; empty: "ファイルを開く" or "名前を付けて保存"
  };
  TFileDialogState CADOpenDialog;
  TFileDialogState SaveDialog;
};
