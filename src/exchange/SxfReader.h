#pragma once
// Reader of SXF feature-comment files (*.SFC) into the preview panel's store: layers,
// composite-figure definitions and placements, lines, polylines (one line a segment), circles,
// arcs, linear, angular, radius and diameter dimensions, texts and labels. Every other feature
// is passed over.
//
// Two passes over the lines (CP932): the first collects the layer table and the composite
// figures with their placements; the second adds the drawing features, each placed with the
// figure it belongs to (the features written before the k-th figure definition use figure k;
// those after the last definition, and every feature of a file without figures, stand as they
// are). A feature is known by the name written right before its "(".
//
// Error texts: the file name followed by "Is Not Found..." when it cannot be opened; "SXF
// Syntax Error Line is : " and the number of second-pass lines done before the failing one
// (0 for a failure of the first pass) when a field is missing or does not convert. What was
// added before a failure stays. The reader adds to the store and never empties it.
#include <string>
#include <string_view>
#include <vector>

#include "document/ElementSink.h"

class TCADPanel;

// Reads the file (CP932 path, resolved case-insensitively) or its bytes into the panel; sets
// the panel's DimScale to 1 and ExtMinX/ExtMinY to 0 after any file it opened.
TReadResult LoadSxfFile(const std::string& path, TCADPanel& panel);
TReadResult LoadSxfBytes(std::string_view bytes, TCADPanel& panel);

// The steps of preparing one line, for tests.
// The feature name of a line: the name right before its first "("; "" when there is none.
std::string SxfFeatureName(std::string_view line);
// The replacements of set 1..5 applied to the arguments (characters: the second byte of a
// double-byte character is never taken for a backslash).
std::string SxfReplace(std::string_view args, int set);
// The arguments split into fields: blanks before a field skipped, a field in double quotes
// runs to the closing quote ("" inside stands for one), any other to the next comma or blank;
// a comma at the very end adds an empty last field.
std::vector<std::string> SxfSplitFields(std::string_view s);
