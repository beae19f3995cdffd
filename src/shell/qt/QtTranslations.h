#pragma once
// Qt's own texts (file chooser, standard buttons, calendar) in the interface's language.
#include <string>

// The language file named by setting Language of section CONFIG of the settings file
// (default "Japanese.ms9").
std::string LanguageFileSetting(const std::string& iniPath);
// With a Japanese language file: Qt's Japanese translations (Debian's qt6-translations-l10n)
// are installed and Japanese becomes the default locale, so Qt's dialogs speak as the rest
// of the window does. Another language leaves Qt as it is. True when a translation was
// installed.
bool InstallQtTranslations(const std::string& languageFile);
