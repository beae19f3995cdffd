#pragma once
// The element clipboard commands (cut -2, copy -3, paste -4), the paste preview that follows
// the cursor (rubber band kind 22) and the page copy and paste of the page list. They
// interrupt the running command and give it back with RestoreCommand when they end.
#include <cstdint>

class TMDIChild;

// Rubber band kind 22: the clipboard's contents drawn in XOR with their base point at
// (x, y). 0x02 makes 22 the window's kind and remembers the point, 0x20 erases at the
// remembered point, 0x40 draws at (x, y) and remembers it. The contents are those read when
// the paste started (StartPastePreview), not the file at every move.
void RubberBandPaste(TMDIChild* W, double x, double y, int flags);
// Reads the clipboard file for the preview (once per paste); false when there is none.
bool StartPastePreview();
// Draws the contents read with their base point at (x, y) with the current pen mode.
void DrawClipboardPreview(TMDIChild* W, double x, double y);

// The page list's "copy page" and "paste page": the document's operations with the window's
// view, lists and command brought up to date after a paste.
void CopyPageToClipboard(TMDIChild* W);
void PastePage(TMDIChild* W);

// Binds the three command objects (TCmdClipboardCut, TCmdClipboardCopy, TCmdClipboardPaste)
// to their ids and buttons and kind 22 to the paste preview. The document
// window is no command family linked whole, so the program calls this once at start.
void RegisterClipboardCommands();
