// A dimension turned into the plain elements of its picture.
#include "dimensions/DimExplode.h"

#include <vector>

#include "base/MainFormState.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "render/DisplayList.h"

void ExplodeDimension(TMDIChild& w, int32_t index) {
  if (index < 0 || index >= w.ElementCount || size_t(index) >= w.Elements.size()) return;
  const tgDrawBase e = w.Elements[size_t(index)];
  if (e.Kind < kDimLinear || e.Kind > kDimProgressive || e.Deleted) return;
  w.SetDrawPen(e.Color, e.LineType, e.Width);
  w.AnnotationToDisplayList(index);
  // A copy: drawing what is added may use the window's display list again.
  const std::vector<tgDrawBuf> parts(w.DisplayList.begin(), w.DisplayList.end());
  {
    TEdit deleted(w);
    deleted.Delete(index);
    deleted.Commit();
  }
  const std::string font = w.Form().FontComboBox.GetValue();
  TEdit added(w, TEdit::kMany);
  for (const tgDrawBuf& p : parts) {
    const double* c = p.Coord;
    const TPen pen{p.Colour, p.LineType, p.Width};
    switch (p.Kind) {
      case kDlLine:
        added.Added(w.AddLine(pen, {.X1 = c[0], .Y1 = c[1], .X2 = c[2], .Y2 = c[3]}));
        break;
      case kDlCircle:
        added.Added(w.AddCircle(pen, {.Cx = c[0], .Cy = c[1], .R = c[2]}));
        break;
      case kDlArc:
        added.Added(w.AddArc(pen, {.Cx = c[0], .Cy = c[1], .R = c[2], .Start = c[3], .End = c[4]}));
        break;
      case kDlDotFilled:
        if (c[2] > 0) added.Added(w.AddCircle(pen, {.Cx = c[0], .Cy = c[1], .R = c[2]}));
        break;
      case kDlText:
        // The list's height is before the page's dimension scale, as a text element's is.
        added.Added(w.AddText({.Color = p.Colour},
                              {.X = c[0], .Y = c[1], .Angle = c[2], .Height = c[3], .Text = p.Text, .Font = font,
                               .Slant = p.TextAttr}));
        break;
      default:
        break;
    }
  }
  added.Commit();
}
