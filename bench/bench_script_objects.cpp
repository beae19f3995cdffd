// Script objects and the standard library at run time: 10^5 objects created, called through a
// virtual method and freed, and 10^5 Copy and Pos calls. The peer is CPython 3.11 doing the
// same with a class, slicing and find (PELVORO_PYTHON names another interpreter).
//
// The machine's clock speed moves between runs, so the two are not timed once each: after the
// benchmark's own iterations, the peer and ours run alternately, kRounds times each, and every
// run is timed by the CPU time of its process (CLOCK_PROCESS_CPUTIME_ID, which Python's
// time.process_time reads too), the peer's inside the child interpreter around one call of
// f() after a first call, ours around one RunScript after SetText. Counters: x_cpython, the
// median of the ratios of each pair run one after the other; mine_ms and cpython_ms, the two
// medians. Below 1: faster; -1 when no interpreter could be run.
#include <benchmark/benchmark.h>

#include <string>

#include "python_peer.h"
#include "script_cpu_run.h"


namespace {

struct Workload {
  const char* pascal;
  const char* python;  // body of def f(): ...
};

const Workload kWorkloads[] = {
    {"type TShape = class side: Longint; function Area: Longint; virtual; end;\n"
     "TSquare = class(TShape) function Area: Longint; override; end;\n"
     "function TShape.Area: Longint; begin Result := 0 end;\n"
     "function TSquare.Area: Longint; begin Result := side * side end;\n"
     "var i, s: Longint; o: TShape;\n"
     "begin\n  for i := 1 to 100000 do begin o := TSquare.Create; o.side := i mod 10; s := s + o.Area; o.Free end;\nend.\n",
     "    class TShape:\n        def __init__(self):\n            self.side = 0\n        def area(self):\n            return 0\n"
     "    class TSquare(TShape):\n        def area(self):\n            return self.side * self.side\n"
     "    s = 0\n    for i in range(1, 100001):\n        o = TSquare()\n        o.side = i % 10\n        s = s + o.area()\n"
     "        del o\n    return s\n"},
    {"var i, n: Longint; t, u: string;\n"
     "begin\n  t := 'the quick brown fox jumps over the lazy dog';\n"
     "  for i := 1 to 100000 do begin u := Copy(t, i mod 20 + 1, 10); n := n + Pos('o', u) end;\nend.\n",
     "    t = 'the quick brown fox jumps over the lazy dog'\n    n = 0\n    for i in range(1, 100001):\n"
     "        a = i % 20\n        u = t[a:a + 10]\n        n = n + u.find('o') + 1\n    return n\n"},
};

constexpr int kRounds = 7;

void BM_ScriptObjects(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const Workload& w = kWorkloads[index];
  script::TIfPasScript engine(nullptr);
  engine.OnUses = pvbench::StdLibUses;
  auto ours = [&] { return pvbench::TimedScriptRun(engine, w.pascal); };
  for (auto _ : state) {
    if (ours() < 0) {
      state.SkipWithError("the workload failed");
      return;
    }
  }
  const std::string cmd = pvbench::PythonExe("python3.11") + " " +
                          pvbench::WriteTempFile("pelvoro9-bench-script", "objects" + std::to_string(index) + ".py",
                                                           pvbench::PythonF(w.python, pvbench::kPrintProcessTimeOfF));
  const pvbench::TAlternatedPairs r =
      pvbench::RunAlternatedPairs(kRounds, [&] { return pvbench::ReadChildNumber(cmd); }, ours);
  if (r.Failed) {
    state.SkipWithError("the workload failed");
    return;
  }
  const bool havePeer = r.HavePeer(kRounds);
  state.counters["x_cpython"] = havePeer ? pvbench::Median(r.Ratios) : -1;
  state.counters["mine_ms"] = pvbench::Median(r.Mine) * 1e3;
  state.counters["cpython_ms"] = havePeer ? pvbench::Median(r.Peer) * 1e3 : -1;
}
BENCHMARK(BM_ScriptObjects)->Arg(0)->Arg(1)->MinTime(1.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
