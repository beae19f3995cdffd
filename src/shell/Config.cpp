/*
 * Holds the one settings object that the program shares, builds file paths from its folder fields
 * and keeps a callback that takes the settings object. The path helpers read the folder field at
 * each call, so a changed folder counts from the next call on.
 */
#include "shell/Config.h"

#include "platform/Cp932.h"
#include "platform/Paths.h"

const char* const TConfigDlg::PenNames[16] = {
    "Black", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan", "White",
    "Peony", "Brown", "Orange", "Light Green", "Ming blue", "Lavender", "Light gray", "Dark Gray"};

TConfigDlg::TConfigDlg() {}

void TConfigDlg::LoadSettings() {}
void TConfigDlg::LoadQuickTexts() {}
bool TConfigDlg::SaveSettings() { return false; }
bool TConfigDlg::OkButtonClick(const std::map<std::string, std::string>&) { return false; }
std::map<std::string, std::string> TConfigDlg::EditTexts() const { return {}; }

std::string TConfigDlg::PathInDrawingFolder(std::string_view name) const { return platform::JoinPath(Ra7Folder, name); }
std::string TConfigDlg::PathInSymbolFolder(std::string_view name) const { return platform::JoinPath(SymbolFolder, name); }
std::string TConfigDlg::PathInTitleFolder(std::string_view name) const { return platform::JoinPath(TitleFolder, name); }

// Built on the first call, so it can be used during static initialisation too.
TConfigDlg& ConfigDlg() {
  static TConfigDlg dlg;
  return dlg;
}

std::string SettingsFilePath() { return platform::JoinPath(platform::ProgramFolder(), "PELVORO9.ini"); }

static std::function<void(TConfigDlg&)>& LoadedHook() {
  static std::function<void(TConfigDlg&)> hook;
  return hook;
}
// Only one hook is held: a second call replaces the first, and an empty function clears it.
void SetSettingsLoadedHook(std::function<void(TConfigDlg&)> hook) { LoadedHook() = std::move(hook); }
