#include "shell/qt/ExternalTools.h"

#include <QProcess>
#include <QString>

#include "base/Config.h"
#include "platform/Paths.h"

bool StartExternalProgram(const std::string& path) {
  if (path.empty()) return false;
  // A path stored on another system may differ in case or use backslashes; a bare name is
  // looked for along PATH by the start itself.
  const std::string resolved = platform::ResolvePath(path);
  const std::string named = platform::FileExists(resolved) ? resolved : path;
  const QString program = QString::fromStdString(platform::FsPath(named).string());
  return QProcess::startDetached(program, QStringList());
}

bool NcViewItemClick() { return StartExternalProgram(ConfigDlg().NcViewTool); }
bool NcEditItemClick() { return StartExternalProgram(ConfigDlg().NcEditTool); }
