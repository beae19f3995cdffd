#include "exchange/TextClipboard.h"

#include "base/MessageTable.h"
#include "document/NativeRecords.h"
#include "exchange/PanelStore.h"

TWriteResult WritePanelClipboard(const TPanelStore& panel, const std::string& path, double k, uint32_t colour,
                                 int32_t failMessage) {
  TWriteResult result;
  const bool written = nativefile::WriteFileThrough(path, [&](nativefile::ByteSink& w) {
    for (int32_t i = 0; i < panel.GetEntityCount(); ++i) {
      const TDrawBase& e = panel.Entity(i);
      tgZu8RecordHeader h{};
      h.Kind = e.Kind;
      h.LineType = 0;
      h.Width = 1;
      h.Color = colour;
      nativefile::PutHeader(w, nativefile::HeaderForm::WithGroup, h);
      double g[4];
      if (e.Kind == TPanelKind::Point) {
        panel.GetPoint(i, g[0], g[1]);
        w.Write(g, 2 * sizeof(double));
      } else if (e.Kind == TPanelKind::Line) {
        panel.GetLine(i, g[0], g[1], g[2], g[3]);
        for (double& v : g) v *= k;
        w.Write(g, 4 * sizeof(double));
      }
    }
  });
  if (!written) {
    nativefile::AddOperationError(result.Report, LookupMessage(failMessage));
    return result;
  }
  result.Ok = true;
  return result;
}
