// Opening a script of 10^4 lines in the script window's editor: the window as the program
// makes it, with the syntax highlighter colouring every line, against the same window
// without the highlighter, timed in the same run. Counter: highlight_ratio is the coloured
// open's time over the plain one's (the target is at most 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdlib>

#include "script/host/ScriptDlg.h"
#include "script/host/qt/ScriptWindow.h"

namespace {

QString LongScript(int lines) {
  QString s;
  s += "{ a generated script }\nProgram Bench;\nvar X, Y: double; i: integer;\nbegin\n";
  for (int i = 0; s.count('\n') < lines - 1; ++i)
    s += QString("  X := StrToFloat('%1') + Sin(i * 0.5); // step %1\n"
                 "  if X > Y then Line(X, Y, X + 10, Y) else Writeln(IntToStr(i));\n"
                 "  (* a star comment *) Y := Y + 1; { braces }\n")
             .arg(i);
  s += "end.\n";
  return s;
}

double OpenSeconds(TScriptDlg& dlg, const QString& text, bool highlight) {
  TScriptWindow window(dlg, nullptr, highlight);
  const auto t0 = std::chrono::steady_clock::now();
  window.Edit()->setPlainText(text);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_OpenScriptHighlighted(benchmark::State& state) {
  TScriptDlg dlg;
  const QString text = LongScript(static_cast<int>(state.range(0)));
  double own = 0, peer = 0;
  for (auto _ : state) {
    const double o = OpenSeconds(dlg, text, true);
    const double p = OpenSeconds(dlg, text, false);
    own += o;
    peer += p;
    state.SetIterationTime(o);
  }
  state.counters["highlight_ratio"] = peer > 0 ? own / peer : 0;
}

BENCHMARK(BM_OpenScriptHighlighted)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
