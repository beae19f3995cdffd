#include "dimensions/LinearDimAdd.h"

#include <string>

#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "document/DimensionText.h"
#include "document/Edit.h"
#include "render/DisplayList.h"

namespace dimcmd {

tgDrawBase LinearRecord(double px, double py, double x1, double y1, double x2, double y2, double direction) {
  tgDrawBase rec{};
  rec.Kind = kDimLinear;
  const double d[7] = {px, py, x1, y1, x2, y2, direction};
  for (int i = 0; i < 7; ++i) rec.SetD(i, d[i]);
  return rec;
}

int32_t AddLinearDimension(TCommandContext& c, tgDrawBase rec, double value) {
  const TAnnotationControls& a = c.Annotation();
  TMDIChild& W = c.W;
  const std::string text = FormatDimValue(value, true, c.CommandValues().PseudoScale, a.DimRoundButton.Tag);
  if (a.DimCenterButton.Down || CtrlHeld())
    CenterLinearDimText(rec, static_cast<int32_t>(text.size()), W.PageDimScale(), W.MetricCharSize);
  EraseRubberBand(&W);
  const int32_t arrow = ArrowCodeFromIndex(a.ArrowButton.Tag);
  const int32_t i = W.AddLinearDim({.Color = W.GetDimPen(), .Width = c.Attributes().CurrentLineWidth},
                                   {.Px = rec.D(0), .Py = rec.D(1), .X1 = rec.D(2), .Y1 = rec.D(3), .X2 = rec.D(4),
                                    .Y2 = rec.D(5), .Direction = rec.D(6), .Oblique = 0, .Term1 = arrow, .Term2 = arrow,
                                    .Hide1 = 0, .Hide2 = 0, .Slant = a.TextSlantButton.Down ? 1 : 0, .Value = text,
                                    .Lower = "", .Upper = ""});
  TEdit e(c.Doc);
  e.Added(i);
  e.Commit();
  return i;
}

}  // namespace dimcmd
