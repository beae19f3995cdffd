#pragma once
// The document window's one-key shortcuts and its popup menu on Qt (the logic lives in
// docwindow/ShortCuts.h).
class QKeyEvent;
class QWidget;
class TMDIChild;

// The virtual key code of a key the shortcut table knows (letters, Del, [, ], @), or 0.
int ShortCutVirtualKey(int qtKey);
// A key pressed in the window: true when a shortcut action took it (nothing else may then
// handle the key, and it types nothing).
bool HandleShortCutKey(TMDIChild* child, QKeyEvent* event);
// The window's popup menu opens at a client point of `widget` (right click, menu key).
void InstallDocPopupMenu(QWidget* widget, TMDIChild* child);
