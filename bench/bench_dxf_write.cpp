// The DXF export of 10^5 mixed elements.
// - BM_DxfWrite: the writer in this process against writing the same bytes to a file with
//   one call and syncing them, alternated iteration by iteration: what building the text
//   costs; "ratio" is the median of the seven pairs' ratios.
// - BM_ExportWholeVsEzdxf: the user's whole run, `driver export dxf IN.zu8 OUT.dxf` (the
//   program started, the drawing opened, the DXF file written) as a child process, against
//   ezdxf (Debian's python3-ezdxf) building the same drawing from the same formula and saving
//   it (bench/peers/ezdxf_build.py), 7 alternated pairs; "ratio" is the median of the pairs'
//   ratios by wall time. Without python3 and ezdxf the row says so and is skipped.
//
// Run a Release build: bench_dxf_write --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_home.h"
#include "child_run.h"
#include "document/ZU8.h"
#include "exchange/DxfWriter.h"
#include "render/DocView.h"

namespace {

std::filesystem::path Folder() {
  static const std::filesystem::path p = std::filesystem::temp_directory_path() / "pelvoro9-bench-dxf-write";
  return p;
}

// The peer: the same bytes written to a file with one call and synced to the disk, as the
// writer syncs its file before it renames it over the target.
void WriteAndSync(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  for (size_t done = 0; done < text.size();) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w <= 0) break;
    done += size_t(w);
  }
  ::fsync(fd);
  ::close(fd);
}

// The drawing: element i by a formula that bench/peers/ezdxf_build.py repeats.
void Fill(TDocument& doc, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const double px = -1000 + double((int64_t(i) * 7919) % 2000) + 0.25 * (i % 4);
    const double py = -700 + double((int64_t(i) * 104729) % 1400) + 0.5 * (i % 2);
    const double l = 1 + double((int64_t(i) * 31) % 39);
    switch (i % 5) {
      case 0: doc.AddLine({1, 0, 1}, {.X1 = px, .Y1 = py, .X2 = px + l, .Y2 = py + l}, false); break;
      case 1: doc.AddCircle({2, 0, 1}, {.Cx = px, .Cy = py, .R = l}, false); break;
      case 2: doc.AddArc({3, 0, 1}, {.Cx = px, .Cy = py, .R = l, .Start = 0.2, .End = 2.0}, false); break;
      case 3: doc.AddPoint({.Color = 4}, {.X = px, .Y = py}, false); break;
      default: doc.AddText({.Color = 5}, {.X = px, .Y = py, .Angle = 0.3, .Height = 3.5, .Text = "PART-1234",
                                          .Font = "", .Slant = 0}, false); break;
    }
  }
}

void BM_DxfWrite(benchmark::State& state) {
  TDocument vDoc;
  TDocView v(vDoc);
  Fill(v.Doc, int32_t(state.range(0)));
  const std::string path = (Folder() / "bench_dxf_write.dxf").string();
  const std::string peerPath = (Folder() / "bench_dxf_write_peer.dxf").string();
  const std::string text = DxfFileText(v);
  const size_t bytes = text.size();
  std::vector<double> writer, peer;
  for (auto _ : state) {
    // The peer first, then ours, in every iteration: both meet the same state of the disk.
    const auto t0 = std::chrono::steady_clock::now();
    WriteAndSync(peerPath, text);
    const auto t1 = std::chrono::steady_clock::now();
    WriteDxfFile(v, path);
    const auto t2 = std::chrono::steady_clock::now();
    peer.push_back(std::chrono::duration<double>(t1 - t0).count());
    writer.push_back(std::chrono::duration<double>(t2 - t1).count());
  }
  if (std::filesystem::file_size(path) != bytes) state.SkipWithError("the written file differs in size");
  std::filesystem::remove(path);
  std::filesystem::remove(peerPath);
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["write_ms"] = 1000 * pvbench::Median(writer);
  state.counters["peer_ms"] = 1000 * pvbench::Median(peer);
  state.counters["ratio"] = pvbench::MedianOfRatios(writer, peer);
}

// The first python3 that has ezdxf, or "".
std::string EzdxfPython() {
  for (const char* p : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
    if (access(p, X_OK) != 0) continue;
    if (std::system((std::string(p) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0) return p;
  }
  return "";
}

void BM_ExportWholeVsEzdxf(benchmark::State& state) {
  const std::string python = EzdxfPython();
  if (python.empty()) {
    state.SkipWithError("python3 with ezdxf (python3-ezdxf) is not installed: the peer row is skipped");
    for (auto _ : state) {
    }
    return;
  }
  const int32_t count = int32_t(state.range(0));
  const std::string in = (Folder() / "export-in.zu8").string();
  {
    TDocument doc;
    Fill(doc, count);
    if (!WriteZU8(doc, in)) state.SkipWithError("the drawing could not be written");
  }
  const std::string out = (Folder() / "export-out.dxf").string(), peerOut = (Folder() / "ezdxf-out.dxf").string();
  pvbench::TChildPairs pairs;
  for (auto _ : state) {
    const pvbench::TChildRun peer = pvbench::RunChild({python, PELVORO_EZDXF_SCRIPT, std::to_string(count), peerOut});
    pairs.Add(peer, pvbench::RunChild({PELVORO_DRIVER, "export", "dxf", in, out}));
  }
  if (!pairs.Ok) state.SkipWithError("the driver or the peer failed");
  state.counters["export_ms"] = 1000 * pvbench::Median(pairs.Ours);
  state.counters["ezdxf_ms"] = 1000 * pvbench::Median(pairs.Peers);
  state.counters["ratio"] = pvbench::Median(pairs.Ratios);
}

}  // namespace

BENCHMARK(BM_DxfWrite)->Arg(100000)->ArgName("elements")->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ExportWholeVsEzdxf)->Arg(100000)->ArgName("elements")->Unit(benchmark::kMillisecond)->Iterations(7)
    ->UseRealTime();

int main(int argc, char** argv) { return pvbench::RunBenchmarksWithHome(argc, argv, Folder() / "home"); }
