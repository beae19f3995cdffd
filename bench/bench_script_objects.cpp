// Script objects and the standard library at run time: 10^5 objects created, called through a
// virtual method and freed, and 10^5 Copy and Pos calls. The peer is CPython 3.11 doing the
// same with a class, slicing and find (PELVORO_PYTHON names another interpreter).
//
// The machine's clock speed moves between runs, so the two are not timed once each: after the
// benchmark's own iterations, the peer and ours run alternately, kRounds times each, and every
// run is timed by the CPU time of its process (CLOCK_PROCESS_CPUTIME_ID, which Python's
// time.process_time reads too), the peer's inside the child interpreter around one call of
// f() after a first call, ours around one RunScript after SetText. Counters: x_cpython, the
// median of our times over the median of the peer's; x_cpython_pairs, the median of the
// ratios of each pair run one after the other; mine_ms and cpython_ms, the two medians. Below
// 1: faster; -1 when no interpreter could be run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"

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

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The peer's script: f() once, then the CPU time of its process over one more call.
std::string CPythonScript(const Workload& w, int index) {
  auto dir = std::filesystem::temp_directory_path() / "pelvoro9-bench-script";
  std::filesystem::create_directories(dir);
  std::string src = (dir / ("objects" + std::to_string(index) + ".py")).string();
  std::ofstream(src, std::ios::binary) << "import time\ndef f():\n" << w.python
                                       << "f()\nt = time.process_time()\nf()\nprint(time.process_time() - t)\n";
  return src;
}

// One run of the peer in a child interpreter: its CPU seconds, -1 when it could not be run.
double CPythonRun(const std::string& src) {
  const char* exe = std::getenv("PELVORO_PYTHON");
  std::string cmd = std::string(exe ? exe : "python3.11") + " " + src;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buf[64] = {};
  bool got = std::fgets(buf, sizeof buf, pipe) != nullptr;
  int rc = pclose(pipe);
  return got && rc == 0 ? std::atof(buf) : -1;
}

void BM_ScriptObjects(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const Workload& w = kWorkloads[index];
  script::TIfPasScript engine(nullptr);
  engine.OnUses = [](void*, script::TIfPasScript* e, const std::string&) -> uint16_t {
    script::RegisterStdLib(*e);
    return 0;
  };
  // One run of ours: fresh variables and instances, the run's CPU seconds.
  auto ours = [&]() -> double {
    engine.SetText(w.pascal);
    if (engine.GetErrorCode() != 0) return -1;
    const double t0 = ProcessCpuSeconds();
    engine.RunScript();
    const double t = ProcessCpuSeconds() - t0;
    return engine.GetErrorCode() != 0 ? -1 : t;
  };
  for (auto _ : state) {
    if (ours() < 0) {
      state.SkipWithError("the workload failed");
      return;
    }
  }
  const std::string src = CPythonScript(w, index);
  std::vector<double> mine, peer, pairs;
  for (int r = 0; r < kRounds; ++r) {
    const double p = CPythonRun(src);
    const double m = ours();
    if (m < 0) {
      state.SkipWithError("the workload failed");
      return;
    }
    mine.push_back(m);
    if (p <= 0) continue;
    peer.push_back(p);
    pairs.push_back(m / p);
  }
  const bool havePeer = peer.size() == static_cast<size_t>(kRounds);
  state.counters["x_cpython"] = havePeer ? Median(mine) / Median(peer) : -1;
  state.counters["x_cpython_pairs"] = havePeer ? Median(pairs) : -1;
  state.counters["mine_ms"] = Median(mine) * 1e3;
  state.counters["cpython_ms"] = havePeer ? Median(peer) * 1e3 : -1;
}
BENCHMARK(BM_ScriptObjects)->Arg(0)->Arg(1)->MinTime(1.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
