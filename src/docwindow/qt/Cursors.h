#pragma once
// The program's cursors by number, as the document window and the commands choose them:
// 1 next, 2 page, 3 vertical, 4 cross, 5 side, 6 on, 7 centre, 8 arc centre, 9 pole,
// 12 answer, 13 page settings. Each is a fine cross-hair with a small mark of its snap kind.
// Numbers 10, 11 and any other give the arrow.
#include <QCursor>

QCursor ProgramCursor(int number);
