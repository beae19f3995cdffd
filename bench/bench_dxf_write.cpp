// The DXF export of 10^5 mixed elements, against its peer in the same run, alternated with it
// iteration by iteration: writing the same bytes to a file with one call and syncing them.
// The ratio shows what building the text costs.
//
// Run a Release build: bench_dxf_write --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "exchange/DxfWriter.h"
#include "render/DocView.h"

namespace {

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

void BM_DxfWrite(benchmark::State& state) {
  TDocument vDoc;
  TDocView v(vDoc);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> x(-1000, 1000), y(-700, 700), len(1, 40);
  for (int32_t i = 0; i < int32_t(state.range(0)); ++i) {
    const double px = x(rng), py = y(rng), l = len(rng);
    switch (i % 5) {
      case 0: v.Doc.AddLine({1, 0, 1}, {.X1 = px, .Y1 = py, .X2 = px + l, .Y2 = py + l}, false); break;
      case 1: v.Doc.AddCircle({2, 1, 1}, {.Cx = px, .Cy = py, .R = l}, false); break;
      case 2: v.Doc.AddArc({3, 0, 1}, {.Cx = px, .Cy = py, .R = l, .Start = 0.2, .End = 2.0}, false); break;
      case 3: v.Doc.AddPoint({.Color = 4}, {.X = px, .Y = py}, false); break;
      default: v.Doc.AddText({.Color = 5}, {.X = px, .Y = py, .Angle = 0.3, .Height = 3.5, .Text = "PART-1234",
                                            .Font = "", .Slant = 0}, false); break;
    }
  }
  const std::string path = (std::filesystem::temp_directory_path() / "bench_dxf_write.dxf").string();
  const std::string peerPath = (std::filesystem::temp_directory_path() / "bench_dxf_write_peer.dxf").string();
  const std::string text = DxfFileText(v);
  const size_t bytes = text.size();
  double writer = 0, peer = 0;
  int64_t n = 0;
  for (auto _ : state) {
    // The peer first, then ours, in every iteration: both meet the same state of the disk.
    const auto t0 = std::chrono::steady_clock::now();
    WriteAndSync(peerPath, text);
    const auto t1 = std::chrono::steady_clock::now();
    WriteDxfFile(v, path);
    const auto t2 = std::chrono::steady_clock::now();
    peer += std::chrono::duration<double>(t1 - t0).count();
    writer += std::chrono::duration<double>(t2 - t1).count();
    ++n;
  }
  if (std::filesystem::file_size(path) != bytes) state.SkipWithError("the written file differs in size");
  std::filesystem::remove(path);
  std::filesystem::remove(peerPath);
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["peer_ms"] = 1000 * peer / double(std::max<int64_t>(n, 1));
  state.counters["ratio"] = writer / std::max(peer, 1e-9);
}

}  // namespace

BENCHMARK(BM_DxfWrite)->Arg(100000)->ArgName("elements")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
