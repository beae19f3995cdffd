// Opening a DXF drawing as File > Open does it (and `driver open X.dxf OUT.zu8`): the file read
// into the preview panel's store, imported into a document with its layers, and saved as a ZU8
// file. Three drawings: the generated R2000 one (lines, arcs, circles, texts, polylines,
// inserts and the other kinds the reader takes), one LWPOLYLINE of 1,000,000 vertices (the streamed
// path), and 1,000,000 layers, each in the layer table and with a line of its own (the page
// holds the first of them and the rest are folded into its last layer, every line kept).
//
// Every row is the user's whole run: `driver open X.dxf OUT.zu8` as a child
// process against libdxflib reading the same file in a child process of its own
// (bench/peers/dxflib_read, built when Debian's libdxflib-dev is installed; without it the
// row says so and is skipped), 7 alternated pairs (the generated drawing at 200,000 and
// 1,000,000 entities);
// "ratio" is the median of the pairs' ratios, "us_per_entity" shows the growth.
#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench_home.h"
#include "child_run.h"
#include "dxf_drawing.h"

namespace {

std::filesystem::path Folder() {
  static const std::filesystem::path p = std::filesystem::temp_directory_path() / "pelvoro9-bench-dxf-open";
  return p;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path p = Folder() / name;
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

const std::string& PolylineFile() {
  static const std::string path = [] {
    std::string s = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n1000000\n70\n0\n";
    char buf[64];
    for (int i = 0; i < 1000000; ++i) {
      s += "10\n";
      s.append(buf, std::to_chars(buf, buf + sizeof buf, i * 0.5).ptr);
      s += "\n20\n";
      s.append(buf, std::to_chars(buf, buf + sizeof buf, (i % 100) * 0.25).ptr);
      s += "\n";
    }
    s += "0\nENDSEC\n0\nEOF\n";
    return WriteFile("polyline1m.dxf", s);
  }();
  return path;
}

const std::string& LayersFile() {
  static const std::string path = [] {
    std::string table = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n", lines;
    for (int i = 0; i < 1000000; ++i) {
      const std::string n = std::to_string(i);
      table += "0\nLAYER\n2\nL" + n + "\n70\n0\n62\n" + std::to_string(i % 255 + 1) + "\n6\nCONTINUOUS\n";
      lines += "0\nLINE\n8\nL" + n + "\n10\n" + n + "\n20\n0\n11\n" + n + "\n21\n5\n";
    }
    return WriteFile("layers1m.dxf", table + "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + lines +
                                         "0\nENDSEC\n0\nEOF\n");
  }();
  return path;
}

const std::string& SizedDrawingFile(int32_t entities) {
  static std::map<int32_t, std::string> files;
  auto it = files.find(entities);
  if (it == files.end())
    it = files.emplace(entities, WriteFile("drawing" + std::to_string(entities) + ".dxf", benchdxf::MakeDxf(entities)))
             .first;
  return it->second;
}

// `driver open FILE OUT.zu8` against libdxflib reading FILE, each a child process, in
// alternated pairs.
void DriverOpenVsDxflib(benchmark::State& state, const std::string& path, double entities) {
#ifndef PELVORO_DXFLIB_READ
  (void)path, (void)entities;
  state.SkipWithError("libdxflib-dev is not installed: the peer libdxflib was not built, the row is skipped");
  for (auto _ : state) {
  }
#else
  const std::string out = (Folder() / "driver-out.zu8").string();
  pvbench::TChildPairs pairs;
  for (auto _ : state) {
    const pvbench::TChildRun peer = pvbench::RunChild({PELVORO_DXFLIB_READ, path});
    pairs.Add(peer, pvbench::RunChild({PELVORO_DRIVER, "open", path, out}));
  }
  if (!pairs.Ok) state.SkipWithError("the driver or the peer failed");
  state.counters["open_ms"] = 1000 * pvbench::Median(pairs.Ours);
  state.counters["dxflib_ms"] = 1000 * pvbench::Median(pairs.Peers);
  state.counters["us_per_entity"] = 1e6 * pvbench::Median(pairs.Ours) / entities;
  state.counters["ratio"] = pvbench::Median(pairs.Ratios);
#endif
}

void BM_DriverOpenVsDxflib(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  DriverOpenVsDxflib(state, SizedDrawingFile(n), n);
}
BENCHMARK(BM_DriverOpenVsDxflib)->Arg(200000)->Arg(1000000)->ArgName("entities")->Unit(benchmark::kMillisecond)
    ->Iterations(7)->UseRealTime();

void BM_DriverOpenPolyline1MVsDxflib(benchmark::State& state) {
  DriverOpenVsDxflib(state, PolylineFile(), 1000000);
}
BENCHMARK(BM_DriverOpenPolyline1MVsDxflib)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

void BM_DriverOpen1MLayersVsDxflib(benchmark::State& state) {
  DriverOpenVsDxflib(state, LayersFile(), 1000000);
}
BENCHMARK(BM_DriverOpen1MLayersVsDxflib)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return pvbench::RunBenchmarksWithHome(argc, argv, Folder() / "home"); }
