#include "platform/qt/QtProgramStart.h"

#include <QProcess>
#include <QStringList>

#include "platform/Paths.h"
#include "platform/ProgramStart.h"
#include "platform/Cp932.h"

namespace platform {

void InstallQtProgramStarter() {
  ProgramStarter() = [](const std::string& program, const std::vector<std::string>& args) {
    QStringList list;
    // Arguments are texts, not necessarily paths: only their code page changes.
    for (const std::string& a : args) list << QString::fromStdString(Cp932ToUtf8(a));
    return QProcess::startDetached(QString::fromStdString(FsPath(program).string()), list);
  };
}

}  // namespace platform
