#include "shell/qt/FontConfigLoad.h"

#include <fontconfig/fontconfig.h>
#include <langinfo.h>

#include <QLibraryInfo>
#include <QString>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <strings.h>
#include <mutex>
#include <thread>

namespace {

struct TFontConfigLoad {
  std::mutex lock;
  std::thread worker;
  bool started = false;
  ~TFontConfigLoad() {
    if (worker.joinable()) worker.join();
  }
};

TFontConfigLoad& Load() {
  static TFontConfigLoad load;
  return load;
}

// Whether the application's start may change the environment or the locale, which the read
// looks at: the display connection takes the start notice's variable away, and a platform theme
// may start another toolkit that sets them. The read then waits for the first use of a font.
bool StartMayChangeEnvironment() {
  // PELVORO9_FONT_CONFIG_ON_FIRST_USE leaves the read to the toolkit as well (the tests compare
  // the first frames of both).
  for (const char* name : {"PELVORO9_FONT_CONFIG_ON_FIRST_USE", "DESKTOP_STARTUP_ID", "QT_QPA_PLATFORMTHEME",
                           "QT_PLUGIN_PATH"})
    if (std::getenv(name)) return true;
  std::error_code error;
  const std::filesystem::path themes =
      std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) / "platformthemes";
  return std::filesystem::exists(themes, error) || error;
}

bool CodesetIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

}  // namespace

void StartFontConfigLoad() {
  TFontConfigLoad& l = Load();
  std::lock_guard<std::mutex> hold(l.lock);
  if (l.started) return;
  l.started = true;
  // The application sets the locale of the environment first thing, and changes its character
  // type to UTF-8 when the environment's is not. Set here the same locale it sets; where the
  // application would change it further, the read is left to the first use of a font, as it
  // was, so that the locale never changes while it runs.
  if (StartMayChangeEnvironment()) return;
  std::setlocale(LC_ALL, "");
  if (!CodesetIsUtf8()) return;
  l.worker = std::thread([] { FcInit(); });
}

void FinishFontConfigLoad() {
  TFontConfigLoad& l = Load();
  std::lock_guard<std::mutex> hold(l.lock);
  if (l.worker.joinable()) l.worker.join();
}
