#include "dimensions/DimExplode.h"

#include <cmath>
#include <vector>

#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "render/DisplayList.h"

namespace {

bool IsDimension(uint8_t kind) { return kind >= kDimLinear && kind <= kDimProgressive; }

// A text of nothing or of a few blanks shows nothing and becomes no element.
bool ShowsNothing(const std::string& text) {
  return text.empty() || (text.size() <= 5 && text.find_first_not_of(' ') == std::string::npos);
}

bool Finite(const tgDrawBuf& b, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(b.Coord[i])) return false;
  return true;
}

}  // namespace

void ExplodeDimension(TMDIChild* W, int32_t index) {
  if (!W || index < 0 || index >= W->ElementCount || size_t(index) >= W->Elements.size()) return;
  const tgDrawBase e = W->Elements[size_t(index)];
  if (e.Deleted || !IsDimension(e.Kind)) return;

  W->SetDrawPen(e.Color, e.LineType, e.Width);
  W->AnnotationToDisplayList(index);
  // A copy: drawing the new elements may fill the list again.
  const std::vector<tgDrawBuf> pieces(W->DisplayList.begin(), W->DisplayList.end());

  {
    TEdit gone(*W);
    W->DrawElement(index, 17, false);
    gone.Delete(index);
    gone.Commit();
  }

  TEdit added(*W, TEdit::kMany);
  for (const tgDrawBuf& b : pieces) {
    const TPen pen{.Color = b.Colour, .LineType = b.LineType, .Width = b.Width};
    const double* d = b.Coord;
    int32_t i = -1;
    switch (b.Kind) {
      case kDlLine:
        if (Finite(b, 4)) i = W->AddLine(pen, {.X1 = d[0], .Y1 = d[1], .X2 = d[2], .Y2 = d[3]});
        break;
      case kDlCircle:
        if (Finite(b, 3)) i = W->AddCircle(pen, {.Cx = d[0], .Cy = d[1], .R = d[2]});
        break;
      case kDlDotHollow:
      case kDlDotFilled:
        if (Finite(b, 3) && d[2] > 0) i = W->AddCircle(pen, {.Cx = d[0], .Cy = d[1], .R = d[2]});
        break;
      case kDlArc:
        if (Finite(b, 5)) i = W->AddArc(pen, {.Cx = d[0], .Cy = d[1], .R = d[2], .Start = d[3], .End = d[4]});
        break;
      case kDlText:
        if (Finite(b, 4) && !ShowsNothing(b.Text))
          i = W->AddText({.Color = b.Colour}, {.X = d[0], .Y = d[1], .Angle = d[2], .Height = d[3], .Text = b.Text,
                                               .Font = "", .Slant = b.TextAttr});
        break;
      default:  // the arrow heads' triangles
        break;
    }
    added.Added(i);
  }
  added.Commit();
}
