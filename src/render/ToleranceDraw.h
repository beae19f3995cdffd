#pragma once
// The drawer of geometric tolerance frames (kind 38): the leader with its terminator, and
// either the frame (the characteristic symbol's compartment, then one compartment per
// comma-separated part of the text) or, for the datum (characteristic 14), the datum letter
// in a square with a connector to the bend.
//
// Element: F (D0, D1) the frame point, P (D2, D3) the arrow point, B (D4, D5) the bend;
// attributes: characteristic 0..14, terminator, slant; Str1 the frame text.
//
// Sizes follow the module m = page scale x DimCharSize x 0.3125 (m = 1 mm for the default
// 3.2 on a page of scale 1): the frame is 5m high, a byte of text advances 1.6m and the
// symbol's compartment is 5m wide.
#include "document/Records.h"

class TDocView;

void GeometricToleranceToDisplayList(TDocView& v, const tgDrawBase& e);

// The characteristic symbol `characteristic` (0..13; any other draws nothing) in the first
// compartment of a frame whose left edge is X0 and whose centre line is Y, module m.
void AddToleranceSymbol(TDocView& v, int characteristic, double x0, double y, double m);
