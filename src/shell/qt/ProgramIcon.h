#pragma once
// The program's own icon: a blue drawing sheet with a set square, a circle and a dimension
// line. The window icon is drawn from it; data/pelvoro9.png, which the desktop entry names,
// is the same picture at 256 pixels.
#include <QIcon>
#include <QImage>

// The picture at size x size pixels.
QImage ProgramIconImage(int size);
// The icon at the usual sizes.
QIcon ProgramIcon();
