// The user's whole path with a large drawing: File > Open of a ZU8 drawing of 10^6 elements
// of every kind (about 26,000 of them symbols, most of whose files are not in the symbol
// folder, as in a drawing received from someone else) through the main form, then the save;
// against its peer in the same run, alternated iteration by iteration: reading the file's
// bytes, and writing them with a sync.
//
//   BM_OpenAndSaveVsBytes/missing:1   in this process, the symbol files missing
//   BM_OpenAndSaveVsBytes/missing:0   in this process, the symbol files present
//   BM_DriverOpenVsCatDd/missing:1    `driver open BIG.zu8 OUT.zu8` as a child process, as a
//   BM_DriverOpenVsCatDd/missing:0    user runs it, against `cat BIG.zu8` and
//                                     `dd if=BIG.zu8 of=COPY bs=1M conv=fsync` children
//   BM_DriverOpenOneElement           `driver open` of a drawing of one element (the fixed
//                                     costs of a run: start, program folder, exit)
//
// The counter "ratio_to_allowance" is the open and save against 3x the reading plus 1.3x
// the synced writing plus 0.3 s: the median of the iterations' ratios (each iteration: the
// read, the synced write and the open and save one after the other, in this process or as
// children: cat, dd and the driver). "peak_rss_to_file"
// is the median of the driver's peak resident memory over the file's size (0 when
// bench/child_meter, which measures it, was not built).
//
// The driver is looked for beside the build tree's tests (tests/driver), or where
// PELVORO_DRIVER names it.
//
// `bench_open_whole --write BIG.zu8 [SYMBOLFOLDER]` only writes the drawing (and, when a
// folder is given, the symbol files it names) for a `driver open` run by hand.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "child_run.h"
#include "file_peers.h"
#include "base/Config.h"
#include "docwindow/MDIChild.h"
#include "document/Document.h"
#include "document/SymbolFile.h"
#include "document/ZU8.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"

namespace {

constexpr int kElements = 1000000;
constexpr int kSymbolNames = 400;

std::string SymbolName(int i) { return "PARTS\\Part" + std::to_string(i) + ".QS7"; }

void WriteSymbols(const std::string& folder) {
  std::vector<TSymbolEntry> entries(3);
  entries[0].Rec = {.Kind = kSymbolLine, .Color = 1, .X = 0, .Y = 0, .D3 = 5, .D4 = 5};
  entries[1].Rec = {.Kind = kSymbolCircle, .Color = 2, .X = 0, .Y = 0, .D3 = 3, .D5 = 6.283185307179586};
  entries[2].Rec = {.Kind = kSymbolArc, .Color = 3, .X = 1, .Y = 1, .D3 = 2, .D4 = 0, .D5 = 2};
  platform::MakeFolders(folder + "/PARTS");
  for (int i = 0; i < kSymbolNames; ++i) WriteSymbolFile(folder + "/PARTS/Part" + std::to_string(i) + ".QS7", entries);
}

// 10^6 elements of every kind over an A1 sheet.
void Fill(TDocument& d) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> x(0, 840), y(0, 594), r(1, 30), a(0, 6.283);
  std::uniform_int_distribution<int> colour(1, 15), kind(0, 999), sym(0, kSymbolNames - 1);
  for (int i = 0; i < kElements; ++i) {
    const int k = kind(rng);
    const double px = x(rng), py = y(rng);
    const TPen pen{colour(rng), k % 4, 1};
    if (k < 26) {
      d.AddSymbol({.X = px, .Y = py, .Angle = a(rng), .Scale = 1, .File = SymbolName(sym(rng))}, false);
    } else if (k < 400) {
      d.AddLine(pen, {.X1 = px, .Y1 = py, .X2 = px + r(rng), .Y2 = py + r(rng)}, false);
    } else if (k < 500) {
      d.AddCircle(pen, {.Cx = px, .Cy = py, .R = r(rng)}, false);
    } else if (k < 600) {
      d.AddArc(pen, {.Cx = px, .Cy = py, .R = r(rng), .Start = a(rng), .End = a(rng) + 2}, false);
    } else if (k < 650) {
      d.AddEllipse(pen, {.Cx = px, .Cy = py, .Rotation = a(rng), .Major = 2 * r(rng), .Minor = r(rng), .Start = 0,
                         .End = 6.283185307179586}, false);
    } else if (k < 700) {
      d.AddPoint({.Color = pen.Color}, {.X = px, .Y = py}, false);
    } else if (k < 730) {
      const tgDPoint pts[4] = {{px, py}, {px + 5, py + 8}, {px + 10, py}, {px + 15, py + 6}};
      d.AddSpline(pen, {.Points = pts, .Count = 4, .Closed = false}, false);
    } else if (k < 750) {
      tgP2Array h;
      for (int j = 0; j < 6; ++j) h.push_back({px + j * 2, py, px + j * 2 + 6, py + 6});
      d.AddHatch(pen, {.Segments = h}, false);
    } else if (k < 900) {
      d.AddText(pen, {.X = px, .Y = py, .Angle = 0, .Height = 3.5, .Text = "T" + std::to_string(i), .Font = "",
                      .Slant = 0}, false);
    } else if (k < 930) {
      d.AddMultiText(pen, {.X = px, .Y = py, .Angle = 0, .Height = 3, .Text = "A\r\nB\r\n", .Font = "", .Align = 0,
                           .Slant = 0}, false);
    } else if (k < 970) {
      d.AddLinearDim(pen, {.Px = px + 5, .Py = py + 10, .X1 = px, .Y1 = py, .X2 = px + 10, .Y2 = py, .Direction = 0,
                           .Value = "10"}, false);
    } else {
      d.AddRadiusDim(pen, {.Px = px + 8, .Py = py + 8, .Cx = px, .Cy = py, .R = 5, .Value = "R5"}, false);
    }
  }
}

std::string Folder() {
  static std::string f = [] {
    const std::string h = (std::filesystem::temp_directory_path() / "pelvoro9-bench-open-whole").string();
    std::filesystem::create_directories(h);
    setenv("PELVORO9_HOME", h.c_str(), 1);
    return h;
  }();
  return f;
}

const std::string& Drawing() {
  static std::string p = [] {
    const std::string path = Folder() + "/big.zu8";
    if (!std::filesystem::exists(path)) {
      TDocument d;
      Fill(d);
      if (!WriteZU8(d, path)) std::abort();
    }
    return path;
  }();
  return p;
}

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

using pvbench::ReadTheBytes;
using pvbench::WriteTheBytes;

void BM_OpenAndSaveVsBytes(benchmark::State& state) {
  const bool missing = state.range(0) != 0;
  const std::string& path = Drawing();
  const std::string symbols = Folder() + (missing ? "/nosymbols" : "/symbols");
  if (!missing) WriteSymbols(symbols);
  std::filesystem::create_directories(symbols);
  TMainForm& form = TheMainForm();
  ConfigDlg().SymbolFolder = symbols;
  const std::string out = Folder() + "/out.zu8", peerOut = Folder() + "/peer.zu8";
  std::string bytes;
  if (!platform::ReadFile(path, bytes)) std::abort();
  double own = 0, read = 0, write = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadTheBytes(path));
    const double r = Since(t0);
    read += r;
    t0 = std::chrono::steady_clock::now();
    WriteTheBytes(peerOut, bytes);
    const double wr = Since(t0);
    write += wr;

    t0 = std::chrono::steady_clock::now();
    form.OpenFileByExtension(path);
    TMDIChild* w = form.ActiveChild;
    if (!w || !WriteZU8(*w, out)) {
      state.SkipWithError("the drawing was not opened and saved");
      break;
    }
    const double s = Since(t0);
    own += s;
    ratios.push_back(s / (3 * r + 1.3 * wr + 0.3));
    state.SetIterationTime(s);
    form.DestroyDocumentWindow(w);
  }
  const double n = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["read_ms"] = 1000 * read / n;
  state.counters["write_sync_ms"] = 1000 * write / n;
  state.counters["allowance_ms"] = 1000 * (3 * read + 1.3 * write + 0.3 * n) / n;
  state.counters["open_save_ms"] = 1000 * own / n;
  if (!ratios.empty()) state.counters["ratio_to_allowance"] = pvbench::Median(ratios);
}
BENCHMARK(BM_OpenAndSaveVsBytes)->ArgName("missing")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(7);

using pvbench::TChildRun;

// The children's errors stay on the terminal, where a failed run says why. They are started
// through child_meter: this process has opened the drawing itself in the rows before, and a
// child spawned straight from it would be charged this process's peak memory.
TChildRun RunChild(const std::vector<std::string>& argv) {
  return pvbench::RunChildMetered(argv, /*keepStderr=*/true);
}

std::string DriverPath() {
  if (const char* p = std::getenv("PELVORO_DRIVER")) return p;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "tests" / "driver").string();
}

void BM_DriverOpenVsCatDd(benchmark::State& state) {
  const bool missing = state.range(0) != 0;
  const std::string& path = Drawing();
  const std::string symbols = Folder() + (missing ? "/nosymbols" : "/symbols");
  if (!missing) WriteSymbols(symbols);
  std::filesystem::create_directories(symbols);
  const std::string driver = DriverPath();
  if (access(driver.c_str(), X_OK) != 0) {
    state.SkipWithError(("no driver at " + driver + " (set PELVORO_DRIVER)").c_str());
    return;
  }
  const std::string out = Folder() + "/out-child.zu8", copy = Folder() + "/dd-copy.zu8";
  const std::vector<std::string> cat{"cat", path};
  const std::vector<std::string> dd{"dd", "if=" + path, "of=" + copy, "bs=1M", "conv=fsync", "status=none"};
  const std::vector<std::string> open{driver, "open", path, out, "FOLDER.SymbolFolder=" + symbols};
  std::vector<double> own, read, write, ratio, peak;
  for (auto _ : state) {
    // The order turns each pair, so that none always runs right after the same other one.
    TChildRun c, d, o;
    const int turn = int(own.size() % 3);
    for (int k = 0; k < 3; ++k) {
      switch ((k + turn) % 3) {
        case 0: c = RunChild(cat); break;
        case 1: d = RunChild(dd); break;
        default: o = RunChild(open); break;
      }
    }
    if (!c.Ok || !d.Ok || !o.Ok) {
      state.SkipWithError(!o.Ok ? "driver open failed" : "cat or dd failed");
      break;
    }
    own.push_back(o.Seconds);
    read.push_back(c.Seconds);
    write.push_back(d.Seconds);
    ratio.push_back(o.Seconds / (3 * c.Seconds + 1.3 * d.Seconds + 0.3));
    peak.push_back(o.PeakBytes);
    state.SetIterationTime(o.Seconds);
  }
  using pvbench::Median;
  const double fileBytes = double(std::filesystem::file_size(path));
  state.counters["own_ms"] = 1000 * Median(own);
  state.counters["cat_ms"] = 1000 * Median(read);
  state.counters["dd_fsync_ms"] = 1000 * Median(write);
  state.counters["allowance_ms"] = 1000 * (3 * Median(read) + 1.3 * Median(write) + 0.3);
  state.counters["ratio_to_allowance"] = Median(ratio);
  state.counters["peak_rss_mb"] = Median(peak) / 1e6;
  state.counters["file_mb"] = fileBytes / 1e6;
  state.counters["peak_rss_to_file"] = Median(peak) / fileBytes;
}
BENCHMARK(BM_DriverOpenVsCatDd)->ArgName("missing")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// A run's fixed costs: the driver opening and saving a drawing of one line, against cat
// reading that file (which shows what starting any process costs on the machine now).
void BM_DriverOpenOneElement(benchmark::State& state) {
  const std::string path = Folder() + "/one.zu8", out = Folder() + "/one-out.zu8";
  {
    TDocument d;
    d.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 10}, false);
    if (!WriteZU8(d, path)) std::abort();
  }
  const std::string driver = DriverPath();
  if (access(driver.c_str(), X_OK) != 0) {
    state.SkipWithError(("no driver at " + driver + " (set PELVORO_DRIVER)").c_str());
    return;
  }
  std::vector<double> own, peer;
  for (auto _ : state) {
    const TChildRun c = RunChild({"cat", path});
    const TChildRun o = RunChild({driver, "open", path, out});
    if (!o.Ok) {
      state.SkipWithError("driver open failed");
      break;
    }
    own.push_back(o.Seconds);
    peer.push_back(c.Seconds);
    state.SetIterationTime(o.Seconds);
  }
  state.counters["own_ms"] = 1000 * pvbench::Median(own);
  state.counters["cat_ms"] = 1000 * pvbench::Median(peer);
}
BENCHMARK(BM_DriverOpenOneElement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
    TDocument d;
    Fill(d);
    if (argc >= 4) WriteSymbols(argv[3]);
    return WriteZU8(d, argv[2]) ? 0 : 1;
  }
  QGuiApplication app(argc, argv);
  Folder();
  TMainForm& form = TheMainForm();
  form.FormCreate();
  ConfigDlg().LoadSettings();
  form.FormShow();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
