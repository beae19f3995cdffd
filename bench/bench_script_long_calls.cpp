// Script host functions that run long, as a run meets them:
//
// - BM_ScanHole100k: the hole scan of 10^5 circles of ten radii on one layer (the walk over
//   the window's elements and the nearest-neighbour ordering). Peer in the same run: CPython
//   3.11 ordering the same circles by the same rule (stable sort by radius, groups of equal
//   radius, the nearest remaining hole from (0.005, 0.005), a tie to the first in the group,
//   a hole on the previous centre dropped) with a grid of cells of its own, timed inside the
//   interpreter (PELVORO_PYTHON names another interpreter); its order must equal ours. Seven
//   alternated pairs: ours_ms and cpython_ms the medians, x_cpython the median of the pairs' ratios.
// - BM_ScanHoleAnswers: the same scan run by a script through TScriptDlg::ExecuteScript with
//   an events object that notes when events are handled: the longest time the events wait
//   during the scan (max_gap_ms), and a stop requested by an event 30 ms into the scan
//   answered (stop_ms, from that event to the run's end, "The Stop By a User").
// - BM_PutTextMemory: 5000 calls of PutText with a 32000-byte text on one text element in
//   one run; the process's resident size after the run (rss_mb) and over its size before (grew_mb), and
//   CPython keeping only the last of 5000 such strings for the same element (cpython_grew_mb).
//
// Run a Release build: bench_script_long_calls --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/MainFormState.h"
#include "bench_clock.h"
#include "cam/CamJob.h"
#include "docwindow/MDIChild.h"
#include "hole_scan_peer.h"
#include "script/host/HoleScan.h"
#include "script/host/ScriptDlg.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int32_t kHoles = 100000;

const char* const kPythonScan = R"PY(
import math, sys, time

def dist(ax, ay, bx, by):
    dx = bx - ax
    dy = by - ay
    d2 = dx * dx + dy * dy
    return 0.0 if d2 < 1e-10 else math.sqrt(d2)

def order_group(group, out):
    n = len(group)
    xs = [h[0] for h in group]
    ys = [h[1] for h in group]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    side = max(x1 - x0, y1 - y0) / max(1.0, math.sqrt(n)) or 1.0
    gx = int((x1 - x0) / side) + 1
    gy = int((y1 - y0) / side) + 1
    cells = {}
    for k in range(n):
        cells.setdefault((int((xs[k] - x0) / side), int((ys[k] - y0) / side)), []).append(k)
    cx, cy = 0.005, 0.005
    for _ in range(n):
        ix = math.floor((cx - x0) / side)
        iy = math.floor((cy - y0) / side)
        r = max(0, -ix, ix - (gx - 1), -iy, iy - (gy - 1))
        best, bd = -1, 0.0
        while True:
            if best >= 0 and (r - 1) * side > bd * (1 + 1e-9) + 1e-9:
                break
            if r > 0 and ix - r < 0 and ix + r > gx - 1 and iy - r < 0 and iy + r > gy - 1:
                break
            ring = []
            if r == 0:
                ring.append((ix, iy))
            else:
                for i in range(max(ix - r, 0), min(ix + r, gx - 1) + 1):
                    if 0 <= iy - r < gy: ring.append((i, iy - r))
                    if 0 <= iy + r < gy: ring.append((i, iy + r))
                for j in range(max(iy - r + 1, 0), min(iy + r - 1, gy - 1) + 1):
                    if 0 <= ix - r < gx: ring.append((ix - r, j))
                    if 0 <= ix + r < gx: ring.append((ix + r, j))
            for key in ring:
                for k in cells.get(key, ()):
                    d = dist(cx, cy, xs[k], ys[k])
                    if best < 0 or d < bd or (d == bd and k < best):
                        best, bd = k, d
            r += 1
        key = (int((xs[best] - x0) / side), int((ys[best] - y0) / side))
        cells[key].remove(best)
        if not cells[key]:
            del cells[key]
        if bd > 0.00005:
            out.append(group[best])
            cx, cy = xs[best], ys[best]

def scan(holes):
    hs = sorted(holes, key=lambda h: h[2])
    out = []
    i, n = 0, len(hs)
    while i < n:
        j = i + 1
        while j < n and hs[j][2] == hs[i][2]:
            j += 1
        order_group(hs[i:j], out)
        i = j
    return out

holes = [tuple(float(v) for v in line.split()) for line in open(sys.argv[1])]
t = time.perf_counter()
order = scan(holes)
print(time.perf_counter() - t)
for h in order:
    print(repr(h[0]), repr(h[1]), repr(h[2]))
)PY";

std::string Python() {
  const char* exe = std::getenv("PELVORO_PYTHON");
  return exe ? exe : "python3.11";
}

std::filesystem::path BenchDir() {
  const auto dir = std::filesystem::temp_directory_path() / "pelvoro9-bench-script-long-calls";
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_ScanHole100k(benchmark::State& state) {
  const auto w = pvbench::MakeHoles(kHoles, 20261);
  const auto dir = BenchDir();
  const std::string data = (dir / "holes.txt").string(), program = (dir / "scan.py").string();
  std::ofstream(program, std::ios::binary) << kPythonScan;
  pvbench::WriteHoles(*w, data);
  std::vector<double> ours, peer;
  std::vector<tgHole> order, peerOrder;
  for (auto _ : state) {
    for (int pair = 0; pair < 7; ++pair) {
      const auto t0 = Clock::now();
      order = OrderHoles(CollectHoles(*w), 0);
      ours.push_back(Ms(Clock::now() - t0));
      benchmark::DoNotOptimize(order.data());
      const double s = pvbench::ReadPeerScan(Python() + " " + program + " " + data, peerOrder);
      if (s < 0) {
        ours.pop_back();  // no pair without the peer's half
        continue;
      }
      if (!pvbench::SameOrder(order, peerOrder)) {
        state.SkipWithError("the interpreter ordered the holes otherwise");
        return;
      }
      peer.push_back(s * 1e3);
    }
    state.SetIterationTime(pvbench::Median(ours) / 1e3);
  }
  state.counters["holes"] = double(order.size());
  state.counters["ours_ms"] = pvbench::Median(ours);
  state.counters["cpython_ms"] = peer.empty() ? -1 : pvbench::Median(peer);
  state.counters["x_cpython"] = peer.empty() ? -1 : pvbench::MedianOfRatios(ours, peer);
}
BENCHMARK(BM_ScanHole100k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Events as the window's loop handles them, noted; one of them may ask for a stop.
class TNotingEvents : public TScriptEvents {
 public:
  TScriptDlg* dlg = nullptr;
  Clock::time_point start{}, stopAt{};
  double stopAfterMs = -1;
  double maxGapMs = 0;
  Clock::time_point last{};
  void Process() override {
    const auto now = Clock::now();
    if (last != Clock::time_point{}) maxGapMs = std::max(maxGapMs, Ms(now - last));
    last = now;
    if (stopAfterMs >= 0 && stopAt == Clock::time_point{} && Ms(now - start) >= stopAfterMs) {
      stopAt = now;
      dlg->RequestScriptStop();
    }
  }
};

void BM_ScanHoleAnswers(benchmark::State& state) {
  const auto w = pvbench::MakeHoles(kHoles, 20261);
  InstallFormState(&MainForm());
  MainForm().ActiveChild = w.get();
  TScriptDlg dlg;
  TNotingEvents events;
  events.dlg = &dlg;
  dlg.SetEvents(&events);
  dlg.Text = "var n: Integer;\nbegin\nn := ScanHole(0);\nn := ScanHole(1);\nend.";
  std::vector<double> gaps, stops, runs;
  bool stopped = true;
  for (auto _ : state) {
    for (int round = 0; round < 7; ++round) {
      // A whole run: the longest wait of the events.
      events.stopAfterMs = -1;
      events.maxGapMs = 0;
      events.last = {};
      events.start = Clock::now();
      dlg.ExecuteScript();
      runs.push_back(Ms(Clock::now() - events.start));
      gaps.push_back(events.maxGapMs);
      // A stop asked 30 ms into the scan.
      events.stopAfterMs = 30;
      events.stopAt = {};
      events.last = {};
      events.start = Clock::now();
      dlg.ExecuteScript();
      stops.push_back(Ms(Clock::now() - events.stopAt));
      stopped &= dlg.StatusText == TScriptDlg::kStoppedByUser;
    }
    state.SetIterationTime(pvbench::Median(runs) / 1e3);
  }
  if (!stopped) state.SkipWithError("a stop did not end the run as stopped");
  state.counters["run_ms"] = pvbench::Median(runs);
  state.counters["max_gap_ms"] = *std::max_element(gaps.begin(), gaps.end());
  state.counters["stop_ms"] = pvbench::Median(stops);
  state.counters["stop_max_ms"] = *std::max_element(stops.begin(), stops.end());
  dlg.SetEvents(nullptr);
  MainForm().ActiveChild = nullptr;
}
BENCHMARK(BM_ScanHoleAnswers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The resident size of this process in megabytes.
double ResidentMb() {
  std::ifstream f("/proc/self/status");
  std::string key;
  while (f >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      f >> kb;
      return kb / 1024.0;
    }
    std::getline(f, key);
  }
  return -1;
}

const char* const kPythonPutText = R"PY(
import resource, sys
def rss():
    for line in open('/proc/self/status'):
        if line.startswith('VmRSS:'):
            return float(line.split()[1]) / 1024.0
before = rss()
element = {'text': 'old'}
for i in range(1, 5001):
    element['text'] = 'x' * (32000 - len(str(i))) + str(i)
print(rss() - before)
)PY";

void BM_PutTextMemory(benchmark::State& state) {
  InstallFormState(&MainForm());
  double grew = 0, peerGrew = -1, rss = 0;
  bool same = true;
  for (auto _ : state) {
    auto w = std::make_unique<TMDIChild>();
    const int32_t t = w->AddText({0, 0, 1}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = "old"}, false);
    MainForm().ActiveChild = w.get();
    TScriptDlg dlg;
    dlg.Text = "var i: Integer; s: string;\nbegin\nfor i := 1 to 5000 do begin s := IntToStr(i); "
               "PutText(" + std::to_string(t) + ", StringOfChar('x', 32000 - Length(s)) + s); end;\nend.";
    const double before = ResidentMb();
    const auto t0 = Clock::now();
    dlg.ExecuteScript();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    rss = ResidentMb();
    grew = rss - before;
    const std::string last = w->ElementString(w->Elements[size_t(t)].Str1);
    same = dlg.StatusText == TScriptDlg::kNormalEnd && last.size() == 32000 && last.substr(32000 - 4) == "5000";
    w->Undo();
    same &= w->ElementString(w->Elements[size_t(t)].Str1) == "old";
    MainForm().ActiveChild = nullptr;
    const std::string program = (BenchDir() / "puttext.py").string();
    std::ofstream(program, std::ios::binary) << kPythonPutText;
    if (FILE* pipe = popen((Python() + " " + program).c_str(), "r")) {
      char buf[64];
      if (std::fgets(buf, sizeof buf, pipe)) peerGrew = std::strtod(buf, nullptr);
      if (pclose(pipe) != 0) peerGrew = -1;
    }
  }
  if (!same) state.SkipWithError("the run did not leave the last text, or undo did not bring the old one back");
  state.counters["grew_mb"] = grew;
  state.counters["rss_mb"] = rss;
  state.counters["cpython_grew_mb"] = peerGrew;
}
BENCHMARK(BM_PutTextMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
