// The document window's two reports, written into the editor tab.
#include "base/EditorControl.h"
#include "docwindow/MDIChild.h"
#include "document/Reports.h"
#include "platform/Ui.h"

void TMDIChild::DumpElements() {
  platform::Hourglass wait;
  // Built whole and handed over in one step: the editor takes one text, not one line per
  // element slot.
  TEditorControl& editor = Editor();
  editor.SetText(ElementDumpText(*this));
  editor.Show();
}

void TMDIChild::WritePageList() { Editor().SetText(PageListText(*this, Caption)); }
