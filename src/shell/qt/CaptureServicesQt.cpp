// The screen capture's dialog and clipboard on Qt.
#include "shell/qt/CaptureServicesQt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "commands/edit/ScreenCapture.h"
#include "shell/qt/TaskDlg.h"

void InstallCaptureServices() {
  TCaptureServices& s = CaptureServices();
  s.Choose = [](const std::string& caption, const std::string& message, const std::string (&buttons)[4],
                const std::string& check, bool& checked) {
    TTaskDlg dlg;
    dlg.SetupTaskDialog(message, buttons[0], buttons[1], buttons[2], buttons[3], check);
    dlg.Caption = caption;
    const int result = dlg.ShowModal();
    checked = dlg.CheckState != 0;
    return result;
  };
  s.ToClipboard = [](const platform::Picture& p) {
    if (p.width <= 0 || p.height <= 0) return;
    QImage image(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, p.width * 4,
                 QImage::Format_RGB32);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(image.copy());
  };
}
