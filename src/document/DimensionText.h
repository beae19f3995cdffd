#pragma once
// What every dimension command shares, below the command families so that the dimension
// commands, the edit dialog, the stretch command and the script functions all call the same
// rules: the value text of a measured number, the arrow list index of a terminator code,
// and the placing of a linear or angular dimension's text in the middle of its dimension
// line or arc.
//
// Records are plain elements (tgDrawBase): a length dimension (kind 16) keeps its placement
// point in D(0), D(1), its measured points in D(2) .. D(5) and its direction angle in D(6);
// an angular dimension (kind 22) its text point in D(0), D(1), the vertex in D(2), D(3) and
// its start and end angles in D(4), D(5).
#include <cstdint>
#include <string>

#include "document/Records.h"

// The value text of a measured number, with the main window's pseudo-scale factor
// (PseudoScale) and decimals (DimRoundButton's Tag) given:
//   v = value x factor; decimals 0: v rounded half away from zero (2.5 -> "3", -2.5 -> "-3"),
//   written with every digit however large; 1 to 5: fixed-point with that many decimals and
//   "." as the separator; any other count: "". With strip, trailing zeros of the decimals
//   are cut, and the point when nothing follows it. A text that would read as minus zero
//   ("-0", "-0.00") loses its sign. A value that is not a number (or infinite) gives "".
std::string FormatDimValue(double value, bool strip, double factor, int32_t decimals);

// The arrow list index of a terminator code: 9 -> 1, 1 -> 2, 6 -> 3, 3 -> 4, 7 -> 5,
// 10 -> 6, 12 -> 7, 13 -> 8; any other code (4 and 11 included) 0. The inverse of
// ArrowCodeFromIndex (render/DisplayList.h) on the codes the list offers.
int32_t ArrowIndexFromCode(int32_t code);

// b when |b - a| < |c - a|, else c (c on a tie).
double NearerValue(double a, double b, double c);

// The feet of a length dimension's extension lines on its dimension line (the oblique angle
// is not taken into account).
void LinearDimFeet(const tgDrawBase& rec, double& fax, double& fay, double& fbx, double& fby);

// Moves the placement point of a length-dimension record so that a value text of
// `charCount` bytes stands in the middle of the dimension line, reading left to right or
// upwards. The drawn width of one byte is half of dimCharSize x pageDimScale.
void CenterLinearDimText(tgDrawBase& rec, int32_t charCount, double pageDimScale, double dimCharSize);
// Moves the text point of an angular-dimension record to the middle angle of its arc, at
// the same distance from the vertex.
void CenterAngleDimText(tgDrawBase& rec);

// Whether the placement point's foot falls strictly between the extension lines' feet (or
// the feet nearly coincide).
bool IsLinearDimTextInside(const tgDrawBase& rec);
// Whether the direction from the vertex to the text point lies strictly inside the arc.
bool IsAngleDimTextInside(const tgDrawBase& rec);
