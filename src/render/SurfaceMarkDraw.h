#pragma once
// The drawers of the surface marks placed on a line: roughness symbols (kind 48: the
// unmachined wave, or one to four triangles) and finish symbols (kind 49: the check mark with
// a circle, alone, or closed by a bar with up to three texts).
//
// Element: P (D0, D1) the clicked point, A (D2, D3) and B (D4, D5) the line's ends, the
// form as the first attribute byte; a finish symbol's texts in Str1 (finish), Str2 (lower),
// Str3 (upper). The mark stands on the line at the foot of P and faces the side of P (a
// point on the line counts as the left side of A -> B). A form without a shape leaves the
// display list empty.
#include "document/Records.h"

class TDocView;

void RoughnessSymbolToDisplayList(TDocView& v, const tgDrawBase& e);
void FinishSymbolToDisplayList(TDocView& v, const tgDrawBase& e);

// The frame of a mark: the foot F of P on the line A-B, the direction theta (radians) from the
// line towards P, and the module m = page scale x DimCharSize x 0.3125. A local point (h, l)
// is F + m (h dir(theta) + l dir(theta + 90 degrees)).
struct TMarkFrame {
  double Fx = 0, Fy = 0, Theta = 0, M = 1;
  void At(double h, double l, double& x, double& y) const;
};
TMarkFrame MarkFrame(const TDocView& v, const tgDrawBase& e);
