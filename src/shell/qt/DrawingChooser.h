#pragma once
// The chooser of drawings and symbols the program opens or adds: the open dialog with its
// preview, handed to the UI services so that the logic below the window reaches it through
// platform::Ui().ChooseDrawingFile like any other chooser.
#include <QString>

#include <string>

class QWidget;
namespace platform {
class QtUi;
}

// Runs the previewing open dialog in `folder` with `filter`; the preview finds the title
// frames of drawings in the settings' title folder and symbols in the symbol folder. Answers
// the chosen path, empty when cancelled.
QString RunDrawingChooser(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
void InstallDrawingChooser(platform::QtUi& ui);
