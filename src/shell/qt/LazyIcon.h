#pragma once
// LazyIcon: an icon whose picture is painted the first time it is shown, not when the button
// that carries it is made. The main window makes some hundred buttons at its start, most of
// them on tabs and bars that the first paint does not show; painting all their pictures (and
// loading the font some of them are written in) would only delay that paint.
//
// Until then the icon answers the questions a layout asks (its size, that it is not null) as
// the icon of one picture of `size` answers them; once painted it is that icon in every way.
#include <QIcon>
#include <QSize>
#include <functional>

// make: paints the icon (of one picture of `size`); called at most once, on first need.
QIcon LazyIcon(QSize size, std::function<QIcon()> make);
