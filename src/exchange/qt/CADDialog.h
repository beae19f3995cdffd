#pragma once
// The open dialog of drawings and symbols: the toolkit's own (non-native) file dialog, wider
// by a preview panel on its right that shows the selected file read by the panel's reader of
// its extension (compared in lower case). Another extension, a folder or a name that does not
// exist leaves the preview as it was; a reader's error is not shown, the preview shows what
// was read before it.
#include <QFileDialog>
#include <QString>

#include <string>

#include "platform/Canvas.h"

class CADPanelWidget;
class TCADPanel;

// Reads `path` into the panel by its extension (".zu8", ".ra7", ".dg4", ".qvs", ".qs7",
// ".vn1", ".vns", ".dxf", ".jww"), after clearing it; false, and the panel untouched, for any
// other extension or what is no readable plain file.
bool PreviewFileInPanel(TCADPanel& panel, const std::string& path);

class TCADOpenDialog : public QFileDialog {
  Q_OBJECT
 public:
  TCADOpenDialog(QWidget* parent, const QString& caption);

  // Given to the preview panel.
  platform::Colour Color = 0xFFFFFF;
  std::string TitlePath, SymbolPath;

  CADPanelWidget* Preview() const { return preview_; }
  // Shows `path` in the panel (what a change of the selection does).
  void ShowPreviewOf(const QString& path);
  // Runs the dialog, wider than the plain one and centred on the screen; true when a file was
  // chosen.
  bool Run();
  QString ChosenFile() const;

 private:
  CADPanelWidget* preview_ = nullptr;
};
