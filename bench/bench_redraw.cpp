// Full redraws of a document window at the zoom that fits the paper: 10^4 and 10^5 mixed
// elements (lines, circles, arcs, ellipses, points, curves, hatches, texts and multi-line
// texts) spread over an A3 sheet, drawn into a 1280 x 960 Qt image. A second pair zooms in
// on the sheet's middle, where most texts are rendered rather than boxed.
//
// BM_RedrawVsQPainterLines: the full redraw of 10^6 such elements against QPainter drawing
// 10^6 thin lines of the same lengths on an image of the same size, measured in the same run,
// iteration by iteration; the counter "ratio" is the redraw's median time divided by the
// peer's, "ratio_cpu" the same for the processor time of all threads of each side
// ("own_walk_cpu_ms" is the part of the thread that walks the elements). The
// redraw is painted as a document window paints a drawing this large: the elements walked by
// one thread and rasterised by one thread per band of rows ("threads" counts both kinds;
// QPainter draws on one).
//
// BM_FirstRedrawAfterOpen: the drawing of 10^6 such elements saved, then opened through the
// main form's File > Open as a user opens it; its first (cold) full redraw into a fresh image
// is timed against QPainter drawing as many lines into a fresh image, then a second (warm)
// redraw of the same window. Each iteration opens the drawing again; the counters are the
// medians as above: "ratio" and "ratio_cpu" for the cold redraw, "warm_ratio" and
// "warm_ratio_cpu" for the second.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "bench_clock.h"
#include "docwindow/MDIChild.h"
#include "platform/Cp932.h"
#include "platform/qt/QImageCanvas.h"
#include "base/Config.h"
#include "document/ZU8.h"
#include "shell/MainForm.h"

namespace {

constexpr int kW = 1280, kH = 960;
constexpr double kPi = 3.141592653589793;

struct Scene {
  QImage image{kW, kH, QImage::Format_RGB32};
  platform::QImageCanvas canvas;
  std::unique_ptr<TMDIChild> window;
};

std::unique_ptr<Scene> MakeScene(int elements) {
  auto s = std::make_unique<Scene>();
  s->image.fill(Qt::white);
  s->canvas.Attach(&s->image);
  s->window = std::make_unique<TMDIChild>();
  TMDIChild& w = *s->window;
  w.SetWindowCanvas(&s->canvas);
  w.SizeClientArea(kW, kH);
  w.Pages[0].Paper = 3;  // A3
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> x(0, 420), y(0, 297), a(0, 2 * kPi), r(1, 30);
  std::uniform_int_distribution<int> colour(0, 15), type(0, 5), kind(0, 99);
  const std::string japanese = platform::Utf8ToCp932("部品図");
  const std::string longText = platform::Utf8ToCp932("加工指示 R5 面取り");
  const std::string lines = platform::Utf8ToCp932("注記\r\n材質 SS400\r\n");
  for (int i = 0; i < elements; ++i) {
    const int k = kind(rng);
    const double px = x(rng), py = y(rng);
    if (k < 40)
      w.AddLine({colour(rng), type(rng), 1 + k % 3}, {.X1 = px, .Y1 = py, .X2 = px + r(rng), .Y2 = py + r(rng)}, false);
    else if (k < 50)
      w.AddCircle({colour(rng), type(rng), 1}, {.Cx = px, .Cy = py, .R = r(rng)}, false);
    else if (k < 60)
      w.AddArc({colour(rng), 0, 1}, {.Cx = px, .Cy = py, .R = r(rng), .Start = a(rng), .End = a(rng) + 2}, false);
    else if (k < 65)
      w.AddEllipse({colour(rng), 0, 1}, {.Cx = px, .Cy = py, .Rotation = a(rng), .Major = r(rng) * 2, .Minor = r(rng),
                                         .Start = 0, .End = 2 * kPi}, false);
    else if (k < 70)
      w.AddPoint({.Color = colour(rng)}, {.X = px, .Y = py}, false);
    else if (k < 73) {
      const tgDPoint pts[4] = {{px, py}, {px + 5, py + 8}, {px + 10, py}, {px + 15, py + 6}};
      w.AddSpline({colour(rng), 0, 1}, {.Points = pts, .Count = 4, .Closed = false}, false);
    } else if (k < 75) {
      tgP2Array h;
      for (int j = 0; j < 8; ++j) h.push_back({px + j * 2, py, px + j * 2 + 6, py + 6});
      w.AddHatch({colour(rng), 0, 1}, {.Segments = h}, false);
    } else if (k < 90)
      w.AddText({.Color = colour(rng)}, {.X = px, .Y = py, .Angle = (k % 4) * kPi / 4, .Height = 3.5,
                                         .Text = k % 2 ? japanese : "A-A", .Font = "", .Slant = 0}, false);
    else if (k < 96)
      w.AddText({.Color = colour(rng)}, {.X = px, .Y = py, .Angle = 0, .Height = 2.5, .Text = longText, .Font = "",
                                         .Slant = k % 2}, false);
    else
      w.AddMultiText({.Color = colour(rng)}, {.X = px, .Y = py, .Angle = 0, .Height = 3, .Text = lines, .Font = "",
                                              .Align = k % 3, .Slant = 0}, false);
  }
  w.FitViewToPaper();
  return s;
}

void Redraw(benchmark::State& state, bool zoomedIn) {
  auto scene = MakeScene(int(state.range(0)));
  TMDIChild& w = *scene->window;
  if (zoomedIn) w.SetZoom(w.Zoom * 8);
  for (auto _ : state) {
    w.RedrawAll(true);
    benchmark::DoNotOptimize(scene->image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RedrawFit(benchmark::State& state) { Redraw(state, false); }
void BM_RedrawZoomedIn(benchmark::State& state) { Redraw(state, true); }

// 10^6 thin lines in the distribution of the scene's lines (start on the sheet, both sides
// of 1 to 30 mm), in the window's pixels.
std::vector<QLineF> PeerLines(TMDIChild& w, int count) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(0, 420), y(0, 297), r(1, 30);
  std::vector<QLineF> lines;
  lines.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const double px = x(rng), py = y(rng);
    double x0, y0, x1, y1;
    w.WorldToScreen(px, py, x0, y0);
    w.WorldToScreen(px + r(rng), py + r(rng), x1, y1);
    lines.emplace_back(x0, y0, x1, y1);
  }
  return lines;
}

using pvbench::Median;

using pvbench::ProcessSeconds;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The peer's drawing: the same lines, one pixel wide and without antialiasing, on white.
void PaintPeerLines(QImage& image, const std::vector<QLineF>& lines) {
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.drawLines(lines.data(), int(lines.size()));
}

// The medians of both sides' wall and processor times (of all threads of each side), and the
// median of the iterations' ratios, ours over the peer's.
void SetOwnAndPeerCounters(benchmark::State& state, const std::vector<double>& own, const std::vector<double>& peer,
                           const std::vector<double>& ownCpu, const std::vector<double>& peerCpu) {
  state.counters["own_ms"] = 1000 * Median(own);
  state.counters["peer_ms"] = 1000 * Median(peer);
  state.counters["own_cpu_ms"] = 1000 * Median(ownCpu);
  state.counters["peer_cpu_ms"] = 1000 * Median(peerCpu);
  state.counters["ratio"] = pvbench::MedianOfRatios(own, peer);
  state.counters["ratio_cpu"] = pvbench::MedianOfRatios(ownCpu, peerCpu);
}

// Both are timed by the clock and by the processor time of all their threads, one after the
// other in each iteration; each ratio is the median of the iterations' ratios.
void BM_RedrawVsQPainterLines(benchmark::State& state) {
  const int n = int(state.range(0));
  auto scene = MakeScene(n);
  TMDIChild& w = *scene->window;
  // Second argument 0: drawn by one thread whatever the size (what the limit of banded
  // redraws is chosen by).
  if (state.range(1) == 0) w.BandedRedrawMinElements = INT32_MAX;
  const std::vector<QLineF> lines = PeerLines(w, n);
  QImage peerImage(kW, kH, QImage::Format_RGB32);
  std::vector<double> own, peer, ownCpu, peerCpu, ownWalk;
  for (auto _ : state) {
    const double c0 = ProcessSeconds();
    auto t0 = std::chrono::steady_clock::now();
    PaintPeerLines(peerImage, lines);
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = ProcessSeconds();
    const double w1 = ThreadSeconds();
    w.RedrawAll(true);
    const double w2 = ThreadSeconds();
    const double c2 = ProcessSeconds();
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(scene->image.constBits());
    benchmark::DoNotOptimize(peerImage.constBits());
    peer.push_back(std::chrono::duration<double>(t1 - t0).count());
    own.push_back(std::chrono::duration<double>(t2 - t1).count());
    peerCpu.push_back(c1 - c0);
    ownCpu.push_back(c2 - c1);
    ownWalk.push_back(w2 - w1);
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  SetOwnAndPeerCounters(state, own, peer, ownCpu, peerCpu);
  // Of the redraw's processor time, the thread that walks the elements (the rest is the bands').
  state.counters["own_walk_cpu_ms"] = 1000 * Median(ownWalk);
  const int bands = platform::QImageCanvas::DefaultBandCount();
  state.counters["threads"] = n >= w.BandedRedrawMinElements && bands > 0 ? bands + 1 : 1;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// PELVORO_REDRAW_ITERATIONS sets fewer iterations for a run under a profiler (callgrind).
int RedrawIterations() {
  const char* v = std::getenv("PELVORO_REDRAW_ITERATIONS");
  const int n = v ? std::atoi(v) : 0;
  return std::max(n > 0 ? n : 11, 7);  // never fewer than seven pairs
}
BENCHMARK(BM_RedrawVsQPainterLines)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}})
    ->ArgNames({"elements", "banded"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(RedrawIterations());

// The 10^6-element scene saved once as a drawing file, and the main form started in a
// program folder of its own, as the program is when a user opens a drawing.
const std::string& SavedScene(int elements) {
  static std::string path = [elements] {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "pelvoro9-bench-redraw";
    std::filesystem::create_directories(home);
    setenv("PELVORO9_HOME", home.c_str(), 1);
    const std::string p = (home / ("scene" + std::to_string(elements) + ".zu8")).string();
    auto scene = MakeScene(elements);
    if (!WriteZU8(*scene->window, p)) std::abort();
    TMainForm& form = TheMainForm();
    form.FormCreate();
    ConfigDlg().LoadSettings();
    form.FormShow();
    return p;
  }();
  return path;
}

void BM_FirstRedrawAfterOpen(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::string& path = SavedScene(n);
  TMainForm& form = TheMainForm();
  std::vector<double> own, peer, ownCpu, peerCpu, warm, warmCpu;
  for (auto _ : state) {
    form.OpenFileByExtension(path);
    TMDIChild* w = form.ActiveChild;
    if (!w) {
      state.SkipWithError("the drawing was not opened");
      break;
    }
    // Both draw into a fresh image, as a window shown for the first time has (each side
    // clears its own).
    QImage image(kW, kH, QImage::Format_RGB32);
    platform::QImageCanvas canvas;
    canvas.Attach(&image);
    w->SetWindowCanvas(&canvas);
    w->SizeClientArea(kW, kH);
    w->FitViewToPaper();
    const std::vector<QLineF> lines = PeerLines(*w, n);
    QImage peerImage(kW, kH, QImage::Format_RGB32);
    const double c0 = ProcessSeconds();
    auto t0 = std::chrono::steady_clock::now();
    PaintPeerLines(peerImage, lines);
    benchmark::DoNotOptimize(peerImage.constBits());
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = ProcessSeconds();
    w->RedrawAll(true);
    const double c2 = ProcessSeconds();
    auto t2 = std::chrono::steady_clock::now();
    w->RedrawAll(true);
    const double c3 = ProcessSeconds();
    auto t3 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(image.constBits());
    peer.push_back(std::chrono::duration<double>(t1 - t0).count());
    own.push_back(std::chrono::duration<double>(t2 - t1).count());
    warm.push_back(std::chrono::duration<double>(t3 - t2).count());
    peerCpu.push_back(c1 - c0);
    ownCpu.push_back(c2 - c1);
    warmCpu.push_back(c3 - c2);
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    w->SetWindowCanvas(nullptr);
    form.DestroyDocumentWindow(w);
  }
  SetOwnAndPeerCounters(state, own, peer, ownCpu, peerCpu);
  state.counters["warm_ms"] = 1000 * Median(warm);
  state.counters["warm_cpu_ms"] = 1000 * Median(warmCpu);
  state.counters["warm_ratio"] = pvbench::MedianOfRatios(warm, peer);
  state.counters["warm_ratio_cpu"] = pvbench::MedianOfRatios(warmCpu, peerCpu);
}
BENCHMARK(BM_FirstRedrawAfterOpen)->ArgName("elements")->Arg(1000000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK(BM_RedrawFit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawZoomedIn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  TheMainForm().EnsureWindowControls();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
