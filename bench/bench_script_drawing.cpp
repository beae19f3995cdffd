// A script drawing 10^4 lines through TScriptDlg::ExecuteScript (the run action's path: the
// per-line hook, the drawing family looking up the active window at every call, one undo
// step for the run) against the same 10^4 lines added in C++ through the document's AddLine,
// drawn, each recorded in one multi-element undo step. Both start from an empty document
// window in every iteration, in the same run. Counter: x_direct is the script's time in
// multiples of the direct one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "base/MainFormState.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "script/host/ScriptDlg.h"

namespace {

constexpr int kLines = 10000;

const char kScript[] =
    "var i, k: Integer;\n"
    "begin\n"
    "  for i := 0 to 9999 do k := Line(i, 0, i + 5, 10);\n"
    "end.\n";

void BM_ScriptLines(benchmark::State& state) {
  InstallFormState(&MainForm());
  TMainFormState& f = MainForm();
  double script = 0, direct = 0;
  for (auto _ : state) {
    auto a = std::make_unique<TMDIChild>();
    f.ActiveChild = a.get();
    TScriptDlg dlg;
    dlg.LineBreak = "\n";
    dlg.Text = kScript;
    const auto t0 = std::chrono::steady_clock::now();
    if (!dlg.ExecuteScript()) state.SkipWithError("the script failed");
    const auto t1 = std::chrono::steady_clock::now();
    if (a->ElementCount != kLines) state.SkipWithError("the script drew another number of lines");

    auto b = std::make_unique<TMDIChild>();
    f.ActiveChild = b.get();
    const auto t2 = std::chrono::steady_clock::now();
    {
      TEdit e(*b, TEdit::kMany);
      for (int i = 0; i < kLines; ++i)
        e.Added(b->AddLine({b->GetLinePen(), f.CurrentLineType, f.CurrentLineWidth},
                           {.X1 = double(i), .Y1 = 0.0, .X2 = double(i) + 5.0, .Y2 = 10.0}));
      e.Commit();
    }
    const auto t3 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(b->ElementCount);
    f.ActiveChild = nullptr;

    const double s = std::chrono::duration<double>(t1 - t0).count();
    const double d = std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(s);
    script += s;
    direct += d;
  }
  state.counters["x_direct"] = direct > 0 ? script / direct : 0;
  state.counters["direct_ms"] = 1000.0 * direct / double(state.iterations());
}

BENCHMARK(BM_ScriptLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
