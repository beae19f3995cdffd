#pragma once
// Comparing a picture drawn by a test with the approved one in tests/data/golden/.
//
// With PELVORO_UPDATE_GOLDEN set (and not "0") the picture is written back into the source
// tree instead of compared, to approve a deliberate change of the drawing after looking at it.
#include <QImage>
#include <string>

namespace pvtest {

// Whether the run approves pictures instead of comparing them.
bool UpdatingGolden();

// The path of the approved picture `name` in tests/data/golden/.
std::string GoldenPath(const std::string& name);

// Compares `actual` pixel by pixel (colour only) with the approved picture `name`; on a
// difference the failure names the count and the first pixel that differs, and the picture
// drawn is kept in a temporary folder to look at. When updating, approves it instead.
void ExpectGolden(const QImage& actual, const std::string& name);

}  // namespace pvtest
