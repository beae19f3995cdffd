#include "shell/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/Cp932.h"
#include "platform/IniFile.h"

std::string LanguageFileSetting(const std::string& iniPath) {
  platform::IniFile ini(iniPath);
  return ini.ReadString("CONFIG", "Language", "Japanese.ms9");
}

bool InstallQtTranslations(const std::string& languageFile) {
  if (platform::UpperCase(languageFile).rfind("JAPANESE", 0) != 0) return false;
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  QLocale::setDefault(japanese);
  // One translator for the run; installing it again is harmless.
  static QTranslator* translator = nullptr;
  if (!translator) {
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(japanese, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      delete t;
      return false;
    }
    translator = t;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}
