#include "shell/qt/ExternalTools.h"

#include <QProcess>
#include <QString>

#include "base/Config.h"
#include "platform/Paths.h"

bool StartExternalProgram(const std::string& path) {
  if (path.empty()) return false;
  // A path stored on another system may differ in case or use backslashes.
  const std::string resolved = platform::ResolvePath(path);
  if (!platform::FileExists(resolved)) return false;
  const QString program = QString::fromStdString(platform::FsPath(resolved).string());
  return QProcess::startDetached(program, QStringList());
}

bool NcViewItemClick() { return StartExternalProgram(ConfigDlg().NcViewTool); }
bool NcEditItemClick() { return StartExternalProgram(ConfigDlg().NcEditTool); }
