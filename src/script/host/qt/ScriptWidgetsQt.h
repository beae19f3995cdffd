#pragma once
// The scripts' forms and standard controls on Qt widgets.
#include "script/host/ScriptWidgets.h"

class TQtScriptWidgets : public TScriptWidgets {
 public:
  std::unique_ptr<TScriptWidget> Make(TWidgetKind kind) override;
  void ProcessMessages() override;
};

class QWidget;
// The Qt widget behind a script widget (tests click and type on it).
QWidget* QtWidgetOf(TScriptWidget* w);
