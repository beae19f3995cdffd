#pragma once
// The drawers of leader notes (kind 33), arrows of one, two and three lines (34, 35, 36) and
// balloons (37). Each empties the window's display list and appends the element's lines,
// terminator, circle and texts in world millimetres with the window's current pen; the
// caller sets the pen before and draws or reads the list after.
//
// They take the element record itself, so that a preview record that is no element of the
// document is exploded the same way.
#include <cstdint>

#include "document/Records.h"

class TDocView;

// Kind 33: S (D0, D1) the shelf point, P (D2, D3) the arrow point, terminator and slant
// attributes, the note text in Str1. The leader S -> P, the shelf under the text on the side
// away from P (to the right when S.x >= P.x) and the text on the shelf.
void LeaderNoteToDisplayList(TDocView& v, const tgDrawBase& e);
// Kind 34: the line from the free end E (D0, D1) to the tip P (D2, D3) with its terminator.
void ArrowToDisplayList(TDocView& v, const tgDrawBase& e);
// Kind 35: the terminated line from the bend B (D4, D5) to P, then B -> E.
void BentArrowToDisplayList(TDocView& v, const tgDrawBase& e);
// Kind 36: the terminated line B1 (D4, D5) -> P, then B1 -> B2 (D6, D7) and B2 -> E.
void DoubleBentArrowToDisplayList(TDocView& v, const tgDrawBase& e);
// Kind 37: O (D0, D1) the centre, P (D2, D3) the arrow point, R (D4) the radius, terminator
// and slant attributes, Str1 one text or two parts "lower,upper". The leader from the
// circle to P, the texts sized to fill the circle, the divider between two parts, the circle.
void BalloonToDisplayList(TDocView& v, const tgDrawBase& e);
