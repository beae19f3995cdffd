#include "shell/qt/DrawingChooser.h"

#include "base/Config.h"
#include "exchange/qt/CADDialog.h"
#include "platform/Paths.h"
#include "platform/qt/QtUi.h"

QString RunDrawingChooser(QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
  TCADOpenDialog dlg(parent, title);
  dlg.setObjectName(QStringLiteral("CADOpenDialog"));
  const TConfigDlg& cfg = ConfigDlg();
  dlg.TitlePath = platform::ResolvePath(cfg.TitleFolder);
  dlg.SymbolPath = platform::ResolvePath(cfg.SymbolFolder);
  if (!folder.isEmpty()) dlg.setDirectory(folder);
  if (!filter.isEmpty()) dlg.setNameFilter(filter);
  if (!dlg.Run()) return {};
  return dlg.ChosenFile();
}

void InstallDrawingChooser(platform::QtUi& ui) { ui.SetDrawingChooser(&RunDrawingChooser); }
