#pragma once
// The element clipboard file written by the outline-text and vector-text dialogs: the
// points and lines of a panel store as element records of "DOVA8.DAT", which the ordinary
// paste command brings into a drawing.
#include <cstdint>
#include <string>

#include "document/Report.h"

class TPanelStore;

// Writes every entity of `panel` in store order: the 24-byte header (the entity's kind, page,
// layer and group 0, line type 0, width 1, no strings, colour `colour`), then a point's x, y
// as they are or a line's ends times `k`; other kinds have no geometry. The file is written
// through a temporary file: when it cannot be made or finished, the old file stays, nothing
// is left behind, and message `failMessage` is reported as an operation error (not Ok).
TWriteResult WritePanelClipboard(const TPanelStore& panel, const std::string& path, double k, uint32_t colour,
                                 int32_t failMessage);
