#pragma once
// The dimension drawers: each explodes one dimension element (kinds 16 to 25) into the
// window's display list in world millimetres, and the helpers they share (terminators, the
// dimension line and arc, the readable text angle, tolerance texts, the text length).
//
// Drawer protocol: a drawer empties the list, then appends the element's primitives; every
// entry takes the window's current pen. It sets no pen and draws nothing: the caller sets
// the pen, calls the drawer, then draws the list or reads it (hit testing, printing, export,
// explosion). Sizes come from the window's dimension metrics (SetDimMetrics) and the current
// page's dimension scale; nothing is kept between calls.
//
// Text entries carry the left end of the text's baseline, the angle, the unscaled height and
// the element's slant flag. Character counts are byte lengths of the CP932 texts.
//
// Terminator codes: 0 none, 1 closed arrow (hollow triangle), 3 and 4 hollow dot, 6 filled
// arrow, 7 filled dot, 9 open arrow (two lines), 10 slash, 11 closed arrow of three lines,
// 12 hollow triangle across the line, 13 filled triangle across the line; others none.
//
// An element whose geometry holds a number that is not finite explodes into nothing.
#include <cstdint>
#include <string>

#include "document/Records.h"

class TDocView;

namespace dimdraw {

struct TPoint {
  double x = 0.0, y = 0.0;
};

// The terminator of `code` with its tip at E, pointing along the unit vector d; t is the
// line's direction angle, which the slash is turned against.
void AddTerminator(TDocView& V, int32_t code, TPoint e, TPoint d, double t);

// The line P1 -> P2 and the terminator of `code` at P2 pointing from P1 to P2 (along -x when
// the points are closer than 0.00005).
void AddTerminatedLine(TDocView& V, TPoint p1, TPoint p2, int32_t code);

// The direction angle of P1 -> P2 turned so that a text drawn along it reads left to right
// or bottom to top; `upright` tells whether it was left unturned.
double ReadableTextAngle(TPoint p1, TPoint p2, bool& upright);

// The dimension line between P1 and P2 with their terminators; T is where the value text
// starts, on the line through P1 and P2. With T between the ends the arrows sit inside and
// point outward; otherwise the line runs out to the text on one side and MetricOutLen
// beyond the other end, and the arrows point inward. Ends closer than 0.00005 are drawn
// with the line's direction `along` (a unit vector), arrows outside, run-outs both sides.
// Returns the text angle.
double AddDimensionLine(TDocView& V, TPoint p1, TPoint p2, TPoint t, double textLength, int32_t code1,
                        int32_t code2, TPoint along);

// The lower and upper tolerance texts after a value text of `valueCount` bytes starting at A.
void AddToleranceTexts(TDocView& V, TPoint a, double angle, int32_t valueCount, const std::string& lower,
                       const std::string& upper, uint8_t slant);

// The estimated length of a dimension's texts in world millimetres.
double DimTextLength(const TDocView& V, const std::string& value, const std::string& lower,
                     const std::string& upper);

// The dimension arc about O from a1 to a2 through T with its terminators; halfText is half
// the value text's length.
void AddDimensionArc(TDocView& V, TPoint o, double a1, double a2, TPoint t, double halfText, int32_t code1,
                     int32_t code2);

// The drawers, one per kind, each given the element and its three strings (value text, lower
// and upper tolerance; for kind 23 the Y and X texts are strings 2 and 3).
void LinearDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                            const std::string& s3);
void DiameterDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                              const std::string& s3);
void LeaderRadialDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                                  const std::string& s3);
void RadiusDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                            const std::string& s3);
void ChamferDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                             const std::string& s3);
void AngularDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                             const std::string& s3);
void CoordinateDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                                const std::string& s3);
void StepDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                          const std::string& s3);
void ProgressiveDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                                 const std::string& s3);

// The drawer of the element's kind; false (nothing done) for a kind that is no dimension.
bool DimensionToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                            const std::string& s3);

}  // namespace dimdraw
