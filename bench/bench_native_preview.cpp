// Previewing a 10 MB ZU8 drawing as the open dialog does on every change of the selection:
// the panel cleared, the file read by the native preview into its store, and the view fitted.
// The drawing is generated: one page, then lines, arcs, circles, texts and curves on page 0.
//
// Peer, measured in the same run on the same file: the file read from disk into memory and
// walked record by record with the same header, string and block sizes, every double of every
// block converted and summed. It stores nothing and fits nothing. `ratio` = preview / peer, so
// it shows how close the preview comes to the bare cost of reading and walking the bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "exchange/CADPanel.h"
#include "exchange/NativePreview.h"

namespace {

template <class T>
void Put(std::string& s, T v) {
  s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void Element(std::string& b, int16_t kind, const std::string& text, size_t blockBytes, double seed) {
  std::string h(24, '\0');
  std::memcpy(h.data(), &kind, 2);
  const int16_t length = int16_t(text.size());
  std::memcpy(h.data() + 12, &length, 2);
  b += h;
  if (!text.empty()) b += text + '\0';
  for (size_t i = 0; i < blockBytes / 8; ++i) Put(b, seed + double(i) * 1.5 + 1);
}

const std::string& DrawingFile() {
  static const std::string path = [] {
    const auto folder = std::filesystem::temp_directory_path() / "pelvoro9-bench-preview";
    std::filesystem::create_directories(folder);
    const std::string p = (folder / "drawing10mb.zu8").string();
    std::string b(10, 'Z');
    b += std::string(1248, '\0');
    std::string h(24, '\0');
    const int16_t page = 1000, end = 9999;
    std::memcpy(h.data(), &page, 2);
    b += h + std::string(552, '\0');
    std::memcpy(h.data(), &end, 2);
    b += h + h;
    for (int i = 0; b.size() < 10u * 1024 * 1024; ++i) {
      const double s = i % 997;
      switch (i % 5) {
        case 0: Element(b, 1, "", 32, s); break;
        case 1: Element(b, 3, "", 40, s); break;
        case 2: Element(b, 2, "", 40, s); break;
        case 3: Element(b, 32, "TEXT " + std::to_string(i), 40, s); break;
        default: {
          Element(b, 6, "", 0, s);
          Put<int32_t>(b, 0);
          Put<int32_t>(b, 8);
          Put<int32_t>(b, 0);
          for (int k = 0; k < 8; ++k) Put(b, s + k), Put(b, s * 0.5 + k * k);
        }
      }
    }
    std::ofstream(p, std::ios::binary) << b;
    return p;
  }();
  return path;
}

size_t Block(int kind) {
  switch (kind) {
    case 1: return 32;
    case 2: case 3: case 32: return 40;
    case 6: return 12;
    default: return 0;
  }
}

// Reads the file and walks it as the preview does, summing every double.
double WalkingPeer(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = 10 + 1248 + 24 + 552 + 24 + 24;
  double sum = 0;
  while (at + 24 <= b.size()) {
    int16_t kind, length;
    std::memcpy(&kind, b.data() + at, 2);
    std::memcpy(&length, b.data() + at + 12, 2);
    at += 24;
    if (length > 0) {
      sum += double(b.compare(at, 4, "TEXT"));
      at += size_t(length) + 1;
    }
    size_t n = Block(kind);
    if (kind == 6 && at + 12 <= b.size()) {
      int32_t count;
      std::memcpy(&count, b.data() + at + 4, 4);
      n += 16 * size_t(count);
      at += 12;
      n -= 12;
    }
    for (size_t i = 0; i + 8 <= n && at + 8 <= b.size(); i += 8, at += 8) {
      double v;
      std::memcpy(&v, b.data() + at, 8);
      sum += v;
    }
  }
  return sum;
}

template <typename F>
double Seconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PreviewZu8TenMbVsWalkingPeer(benchmark::State& state) {
  const std::string& path = DrawingFile();
  TCADPanel panel;
  double preview = 0, peer = 0;
  for (auto _ : state) {
    preview += Seconds([&] {
      panel.ClearEntities();
      LoadDrawingV8(panel, path);
      panel.FitExtents();
    });
    peer += Seconds([&] { benchmark::DoNotOptimize(WalkingPeer(path)); });
  }
  state.counters["entities"] = panel.GetEntityCount();
  state.counters["preview_ms"] = 1000 * preview / double(state.iterations());
  state.counters["peer_ms"] = 1000 * peer / double(state.iterations());
  state.counters["ratio"] = preview / peer;
}
BENCHMARK(BM_PreviewZu8TenMbVsWalkingPeer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
