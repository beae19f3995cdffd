// Speed of building a print page: a drawing of many dashed lines and circles rendered into a
// recorded A3 sheet, replayed into an image at one pixel per 0.1 mm, and a dashed line far
// longer than the sheet (only its visible part is walked).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/Sheet.h"
#include "render/DocView.h"
#include "render/PrintForm.h"

namespace {

struct PrintBench {
  TDocument viewDoc;
  TDocView view{viewDoc};
  TPrintForm form;
  explicit PrintBench(int lines) {
    view.Doc.Pages[0].Paper = 3;
    view.Doc.Pages[0].Direction = 0;
    for (int i = 0; i < lines; ++i) {
      const double y = 10 + (i % 280);
      view.Doc.AddLine({i % 16, 1 + i % 5, 1 + i % 3}, {.X1 = 10, .Y1 = y, .X2 = 410, .Y2 = y + (i % 7)}, false);
      if (i % 10 == 0) view.Doc.AddCircle({i % 16, i % 6, 1}, {.Cx = static_cast<double>(200 + i % 100), .Cy = 150,
                                                               .R = static_cast<double>(5 + i % 90)}, false);
    }
    form.Window = &view;
    form.ClipXMax = 4200, form.ClipYMax = 2970, form.DeviceYOffset = 2970;
    form.QVLine.SetPatternLengths(form.PrintDashLengths);
  }
};

void BM_RenderPage(benchmark::State& state) {
  PrintBench b(int(state.range(0)));
  for (auto _ : state) {
    platform::SheetRecorder sheet(4200, 2970);
    b.form.BindSheet(&sheet);
    b.form.RenderPrintPage(true);
    benchmark::DoNotOptimize(sheet.CallCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FarDashedLine(benchmark::State& state) {
  platform::SheetRecorder sheet(4200, 2970);
  TQVLine pen;
  pen.Canvas = &sheet;
  const int32_t lengths[13] = {30, 10, 10, 20, 50, 10, 10, 50, 10, 10, 50, 10, 10};
  pen.SetPatternLengths(lengths);
  pen.SetStyle(2);
  pen.SetVisibleBox(0, 0, 4200, 2970);
  for (auto _ : state) {
    pen.MoveTo(-2000000000, 1000);
    pen.LineTo(2000000000, 1500);
  }
}
BENCHMARK(BM_FarDashedLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
