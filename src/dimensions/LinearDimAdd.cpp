#include "dimensions/LinearDimAdd.h"

#include <string>

#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "document/DimensionText.h"
#include "render/DisplayList.h"
#include "base/MainFormState.h"

namespace dimcmd {

tgDrawBase LinearRecord(double px, double py, double x1, double y1, double x2, double y2, double direction) {
  tgDrawBase rec{};
  rec.Kind = kDimLinear;
  const double d[7] = {px, py, x1, y1, x2, y2, direction};
  for (int i = 0; i < 7; ++i) rec.SetD(i, d[i]);
  return rec;
}

int32_t AddLinearDimension(TMDIChild* W, tgDrawBase rec, double value) {
  const TMainFormState& f = MainForm();
  const std::string text = FormatDimValue(value, true, f);
  if (f.DimCenterButton.Down || CtrlHeld())
    CenterLinearDimText(rec, static_cast<int32_t>(text.size()), W->PageDimScale(), W->MetricCharSize);
  EraseRubberBand(W);
  const int32_t arrow = ArrowCodeFromIndex(f.ArrowButton.Tag);
  const int32_t i = W->AddLinearDim(W->GetDimPen(), f.CurrentLineWidth, rec.D(0), rec.D(1), rec.D(2), rec.D(3),
                                    rec.D(4), rec.D(5), rec.D(6), 0, arrow, arrow, 0, 0,
                                    f.TextSlantButton.Down ? 1 : 0, text, "", "", true);
  if (W->RecordUndo(TDocument::kUndoAdded, i)) W->CloseUndoStep();
  return i;
}

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }

}  // namespace dimcmd
