// Script objects and the standard library at run time: 10^5 objects created, called through a
// virtual method and freed, and 10^5 Copy and Pos calls. The peer is CPython 3.11 doing the
// same with a class, slicing and find, timed in the same run by a child interpreter (best of
// three, measured inside it; PELVORO_PYTHON names another interpreter). Counter x_cpython is
// our time in multiples of CPython's (below 1: faster; -1 when no interpreter could be run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

double CPythonSeconds(const Workload& w, int index) {
  auto dir = std::filesystem::temp_directory_path() / "pelvoro9-bench-script";
  std::filesystem::create_directories(dir);
  std::string src = (dir / ("objects" + std::to_string(index) + ".py")).string();
  std::ofstream(src, std::ios::binary) << "import time\ndef f():\n" << w.python
                                       << "best = 9e9\nfor _ in range(3):\n    t = time.perf_counter(); f(); "
                                          "best = min(best, time.perf_counter() - t)\nprint(best)\n";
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
  const double peer = CPythonSeconds(w, index);
  script::TIfPasScript engine(nullptr);
  engine.OnUses = [](void*, script::TIfPasScript* e, const std::string&) -> uint16_t {
    script::RegisterStdLib(*e);
    return 0;
  };
  double total = 0;
  for (auto _ : state) {
    engine.SetText(w.pascal);  // fresh variables and instances for every run
    if (engine.GetErrorCode() != 0) state.SkipWithError("the workload did not load");
    auto t0 = std::chrono::steady_clock::now();
    engine.RunScript();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (engine.GetErrorCode() != 0) state.SkipWithError("the workload failed");
  }
  const double mine = total / static_cast<double>(state.iterations());
  state.counters["x_cpython"] = peer > 0 ? mine / peer : -1;
}
BENCHMARK(BM_ScriptObjects)->Arg(0)->Arg(1)->MinTime(1.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
