#pragma once
// The DXF writer: the current page of a drawing as an ASCII DXF file of version "AC1006",
// CR LF line ends, reals in the C locale with 12 decimals. Points, lines, circles, arcs,
// ellipses (or their outlines as one-degree lines) and texts are written as such; curves,
// hatches and multi-line texts are broken into lines and single-line texts; symbols,
// dimensions, notes, arrows, balloons, tolerance frames and surface marks are exploded by the
// drawers that paint them and their primitives written; the page's title frame may come first.
#include <cstdint>
#include <string>

class TDocView;

// The DXF colour number of a document pen: 0 -> 8, 1 -> 1, 2 -> 3, 3 -> 5, 4 -> 2, 5 -> 6,
// 6 -> 4, 7 -> 7, 8..15 -> 9..16, any other -> 8.
int32_t DxfColorFromPalette(int32_t pen);
// "CONTINUOUS", "DASHED", "DOT", "DASHDOT", "DIVIDE" for line types 0..5, else "CONTINUOUS".
const char* LineTypeDxfName(int32_t lineType);

// The file's text for the view's current page (what WriteDxfFile writes).
std::string DxfFileText(TDocView& view);

// Writes the view's current page to `path` (CP932), through a temporary file renamed over the
// target: a failure leaves an existing file as it was. False with `error` (CP932: the file,
// then a line with the system's reason) when the file could not be written.
bool WriteDxfFile(TDocView& view, const std::string& path, std::string* error = nullptr);
