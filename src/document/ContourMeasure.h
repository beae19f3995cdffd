#pragma once
// Measurements of a contour chain (perimeter, enclosed area, centroid of the area) and the
// number formats the measurement listings use. All of it is plain arithmetic on the chain's
// entries; nothing here draws or reports.
#include <cstdint>
#include <span>
#include <string>

#include "document/ContourEntry.h"

namespace contour {

// Reverses the chain: the entries in reverse order, every line run from its end to its
// start, every arc run the other way (kinds 2 and 3 swapped). The same path, run backwards.
void ReverseContour(std::span<tgContourEntry> chain);

// Total length of the chain, open or closed: lines by their length, arcs by radius times
// swept angle.
double ContourPerimeter(std::span<const tgContourEntry> chain);

// The signed area a closed chain encloses: positive when it runs counter-clockwise. The
// polygon through the entries' exit points plus, for each arc, the circular segment between
// the arc and its chord (added for an arc run counter-clockwise, taken off for a clockwise
// one). The polygon holds one vertex per entry, however long the chain.
double ContourSignedArea(std::span<const tgContourEntry> chain);

// The area between an arc of radius r sweeping t radians and its chord.
double CircularSegmentArea(double r, double t);

// Centroid of the area a closed chain encloses. A clockwise chain is reversed first (by the
// sign of its enclosed area), so the chain afterwards runs counter-clockwise. The area is
// taken as a polygon: the lines' exit points and, for each arc, its points every ten degrees
// strictly inside its range followed by its exit point.
enum class TCentroidStatus { Ok, TooManyVertices, Degenerate };
struct TCentroid {
  TCentroidStatus Status = TCentroidStatus::Degenerate;
  double X = 0, Y = 0;
};
// At most this many polygon vertices are accepted.
inline constexpr int32_t kCentroidVertexLimit = 4999;
TCentroid ContourCentroid(std::span<tgContourEntry> chain);

// "%.5f" (point as the separator), then trailing zeros after the point dropped, keeping one
// digit after it: 12.5 "12.5", 12 "12.0", 1234567.123456 "1234567.12346", -0.000004 "-0.0".
std::string FormatInfoNumber(double value);
// Fixed point with exactly `decimals` decimals, the point as separator; a value that rounds
// to zero shows no sign.
std::string FormatFixedPoint(double value, int decimals);
// The same with the digits before the point grouped by thousands with ",": 12,345.67890.
// Grouping and separator do not follow the user's locale.
std::string FormatGrouped(double value, int decimals);

}  // namespace contour
