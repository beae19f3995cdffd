#pragma once
// The logic of the settings dialog ("環境設定") over the settings store TConfigDlg
// (base/Config.h): which text captions each tab and control, what the dialog's creation does
// to the main window (script buttons), the colour presets, the file, folder and program
// pickers, and the confirmation that checks every typed number before anything is written.
// The Qt form (shell/qt/SettingsDialog.h) shows a working copy of the store and calls these.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Config.h"

class TMainForm;

namespace settings {

// ------------------------------------------------------------------ texts by id
inline constexpr int32_t kTxtFormCaption = 0x13000;  // "環境設定"
inline constexpr int32_t kTxtGreenNote = 0x13010;    // "*緑の項目は次回の起動時から有効になります。"
inline constexpr int32_t kTxtLandscape = 0x13531;    // "横"
inline constexpr int32_t kTxtPortrait = 0x13532;     // "縦"
inline constexpr int32_t kTxtAskBlackPreset = 0x133B1;
inline constexpr int32_t kTxtAskDefaultPreset = 0x133C1;
inline constexpr int32_t kTxtFileNotFound = 0x20030;  // "ファイルが見つかりません。"
inline constexpr int32_t kTxtNotANumber = 0x90F00;    // "数値として読み取れない値です。"
inline constexpr int32_t kTxtAppTitle = 0x10;

// The twelve tabs in their order: component name and caption id.
struct TTabInfo {
  const char* Name;
  int32_t Id;
};
const std::vector<TTabInfo>& Tabs();

// Every control captioned by a text id: component name and caption id.
struct TCaptionInfo {
  const char* Control;
  int32_t Id;
};
const std::vector<TCaptionInfo>& Captions();
// The caption id of a control, or 0.
int32_t CaptionIdOf(const std::string& control);

// ------------------------------------------------------------------ numbers typed in edits
// The numeric edits by setting key, with the label whose caption names them in a message.
struct TNumberField {
  const char* Key;      // "Grid"
  const char* Label;    // "DefGridLabel"
  bool Integer;
  bool NeverStops;      // the line-type lengths fall back to 1.0 instead
};
const std::vector<TNumberField>& NumberFields();

// A line-type length as typed: the number when it lies in 0.1..100, else 1.0; a text that is
// not a number gives 1.0.
double ParseDashLength(const std::string& text);

// The first typed text that is not a number (line-type lengths never count), or nullopt.
std::optional<std::string> FirstBadNumber(const std::map<std::string, std::string>& typed);

// ------------------------------------------------------------------ creation and showing
// The dialog's creation: loads the settings, then makes the main window's script buttons
// (each existing script of the first 50 lines of the list, in its own slot, with the ".bmp"
// beside it as icon when there is one).
void FormCreate(TMainForm& form);
void MakeScriptButtons(TMainForm& form, const TConfigDlg& cfg);

// The names of the language files ("*.ms9") in the program's "Lang" folder; where the
// program folder has none, those shipped with the program.
std::vector<std::string> LanguageFiles();

// ------------------------------------------------------------------ colour presets
enum class TColorPreset { BlackBased, Default };
// Asks first (Yes/No, question icon, the program's caption); on Yes sets the ten screen
// colours, AutoPenLine and the two conversion switches of `model`, nothing else. False when
// the answer was No.
bool ApplyColorPreset(TConfigDlg& model, TColorPreset preset);

// ------------------------------------------------------------------ pickers
// The symbol chooser starts in the symbol folder; a chosen existing file's name (no folder)
// is appended. A chosen file that does not exist: "ファイルが見つかりません。", nothing added.
bool PickSymbol(const TConfigDlg& model, std::vector<std::string>& lines);
// The script chooser starts in the program's "Script" folder; the full path is appended.
bool PickScript(std::vector<std::string>& lines);
// A folder chooser titled by the text `titleId` (0: keeps the last title) that starts at
// `current`; the chosen folder, or nullopt when cancelled.
std::optional<std::string> PickFolder(int32_t titleId, const std::string& current);
// A program chooser that starts in the folder part of `current`; the chosen file's full path.
std::optional<std::string> PickProgram(const std::string& current);

// ------------------------------------------------------------------ confirmation
// Confirms the dialog: `model` holds every value the controls show, `typed` the texts of the
// numeric edits by key. A text that is not a number is named (its label's caption and the
// text) in an error box and nothing is written. Otherwise the store takes the values, writes
// the file and loads it again, the hints switch of the main window follows at once, the
// symbol icons are made (`makeIcons`, may be empty) and the active drawing is redrawn.
bool Confirm(TConfigDlg model, const std::map<std::string, std::string>& typed,
             const std::function<void(const TConfigDlg&)>& makeIcons = {});

}  // namespace settings
