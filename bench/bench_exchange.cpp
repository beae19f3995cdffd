// The exchange side's two heavy paths, each with a peer measured in the same run:
// - reading a generated R2000 DXF drawing of 200,000 entities (about 49 MB: every kind the
//   reader takes, inserts of a few blocks, 20 layers) into the panel store; the peer is one
//   plain pass over the same bytes that splits the lines and converts every code line, the
//   least any reader of the format must do (ratio = reader / pass);
// - painting 200,000 entities of the store into a 1920 x 1080 image; the peer draws the
//   same number of plain lines of similar length straight on the canvas (ratio = panel / lines).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "exchange/CADPanel.h"
#include "exchange/DxfReader.h"
#include "platform/qt/QImageCanvas.h"
#include "dxf_drawing.h"

namespace {

const std::string& Drawing() {
  static const std::string dxf = benchdxf::MakeDxf(200000);
  return dxf;
}

// The peer: lines split, every code line converted.
size_t PlainPass(const std::string& s) {
  size_t codes = 0;
  const char* p = s.data();
  const char* end = p + s.size();
  bool code = true;
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!nl) nl = end;
    if (code) {
      int v = 0;
      std::from_chars(p, nl, v);
      codes += static_cast<size_t>(v);
    }
    code = !code;
    p = nl + 1;
  }
  return codes;
}

void BM_ReadDxf200k(benchmark::State& state) {
  const std::string& dxf = Drawing();
  double reader = 0, peer = 0;
  int32_t entities = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    TPanelStore store;
    const TReadResult read = LoadDxfBytes(dxf, store);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PlainPass(dxf));
    const auto t2 = std::chrono::steady_clock::now();
    if (!read) state.SkipWithError(ReportText(read.Report).c_str());
    entities = store.GetEntityCount();
    reader += std::chrono::duration<double>(t1 - t0).count();
    peer += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["MB"] = static_cast<double>(dxf.size()) / 1e6;
  state.counters["entities"] = entities;
  state.counters["ratio_to_plain_pass"] = reader / peer;
}
BENCHMARK(BM_ReadDxf200k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaintPanel200k(benchmark::State& state) {
  static TCADPanel panel;
  static bool loaded = false;
  if (!loaded) {
    LoadDxfBytes(Drawing(), panel);
    loaded = true;
  }
  QImage image(1920, 1080, QImage::Format_RGB32);
  platform::QImageCanvas canvas(&image);
  panel.AttachCanvas(&canvas);
  panel.SetSize(1920, 1080);
  panel.FitExtents();
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> x(0, 1919), y(0, 1079), d(-20, 20);
  double paint = 0, peer = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    panel.Paint();
    const auto t1 = std::chrono::steady_clock::now();
    canvas.SetPen(0xFF0000, 1, platform::PenStyle::Solid);
    for (int i = 0; i < panel.GetEntityCount(); ++i) {
      const int px = x(rng), py = y(rng);
      canvas.MoveTo(px, py);
      canvas.LineTo(px + d(rng), py + d(rng));
    }
    const auto t2 = std::chrono::steady_clock::now();
    paint += std::chrono::duration<double>(t1 - t0).count();
    peer += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["entities"] = panel.GetEntityCount();
  state.counters["ratio_to_plain_lines"] = paint / peer;
}
BENCHMARK(BM_PaintPanel200k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
