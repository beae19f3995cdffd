// The redraw of a MILL job against QPainter: 10^3 fine-pass moves (kind 101) of 100 mm with
// a tool radius of 1 mm, so 101 tool circles a move (10^5 circles in all) and an arrow of four
// lines each, drawn over an empty A3 sheet into a 1280 x 960 Qt image by the document
// window's full redraw, which walks the MILL grid's rows and draws the paths through the
// window's world primitives.
//
// The peer draws the same lines and circles, already in the window's pixels, with QPainter
// into an image of the same size, in the same run, iteration by iteration; the counter
// "ratio" is the redraw's median time divided by the peer's.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_clock.h"
#include "base/Config.h"
#include "cam/CamJob.h"
#include "docwindow/MDIChild.h"
#include "platform/qt/QImageCanvas.h"
#include "shell/MainForm.h"

namespace {

constexpr int kW = 1280, kH = 960;
constexpr int kMoves = 1000;
constexpr double kLength = 100, kToolRadius = 1;

struct Scene {
  QImage image{kW, kH, QImage::Format_RGB32};
  platform::QImageCanvas canvas;
  std::unique_ptr<TMDIChild> window;
};

// Four columns of 250 horizontal moves, 1.1 mm apart, on the A3 sheet; one stage a move,
// one MILL grid row a stage.
std::unique_ptr<Scene> MakeJob() {
  auto s = std::make_unique<Scene>();
  s->image.fill(Qt::white);
  s->canvas.Attach(&s->image);
  s->window = std::make_unique<TMDIChild>();
  TMDIChild& w = *s->window;
  w.SetWindowCanvas(&s->canvas);
  w.SizeClientArea(kW, kH);
  w.Pages[0].Paper = 3;  // A3
  w.FitViewToPaper();
  ResetCamJob();
  ConfigDlg().FinePass = true;
  TMainForm& f = TheMainForm();
  f.MillGrid.Clear();
  for (int i = 0; i < kMoves; ++i) {
    const double x = 5 + (i / 250) * 104.0, y = 5 + (i % 250) * 1.1;
    AppendCamStage();
    tgClData d;
    d.Kind = 101;
    d.Colour = 3;
    d.V1 = x, d.V2 = y, d.V3 = x + kLength, d.V4 = y, d.V6 = kToolRadius;
    ProcessList().back().ClData.push_back(d);
    AddMillStageRow(f, "move", "");
  }
  f.CamMode = 2;
  return s;
}

struct Peer {
  std::vector<QLineF> lines;
  std::vector<QRectF> circles;
};

// The same shapes in the window's pixels: each move's shaft and arrow head (three lines,
// the head as the window's arrow size makes it), and its 101 tool circles.
Peer PeerShapes(TMDIChild& w) {
  Peer p;
  auto px = [&w](double x, double y) {
    double sx, sy;
    w.WorldToScreen(x, y, sx, sy);
    return QPointF(sx, sy);
  };
  const double L = w.MetricArrowLen, H = w.MetricArrowHalfWidth;
  const double rPx = px(kToolRadius, 0).x() - px(0, 0).x();
  const int n = int(kLength / kToolRadius);
  for (const tgCamStge& st : ProcessList())
    for (const tgClData& d : st.ClData) {
      const QPointF a = px(d.V1, d.V2), b = px(d.V3, d.V4);
      const QPointF q1 = px(d.V3 - L / 2, d.V4 + H / 2), q2 = px(d.V3 - L / 2, d.V4 - H / 2);
      p.lines.emplace_back(b, q1);
      p.lines.emplace_back(b, q2);
      p.lines.emplace_back(q1, q2);
      p.lines.emplace_back(a, b);
      for (int i = 0; i <= n; ++i) {
        const QPointF c = px(d.V1 + kLength * i / n, d.V2);
        p.circles.emplace_back(c.x() - rPx, c.y() - rPx, 2 * rPx, 2 * rPx);
      }
    }
  return p;
}

using pvbench::Median;

// The images and the window's canvas want a Qt application; the benchmark makes its own on
// first use, offscreen unless a platform was asked for.
void EnsureApplication() {
  if (QGuiApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "bench_cam_paths";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  TheMainForm().EnsureWindowControls();
}

void BM_MillJobRedrawVsQPainter(benchmark::State& state) {
  EnsureApplication();
  auto scene = MakeJob();
  TMDIChild& w = *scene->window;
  w.RedrawAll(true);  // sets the arrow size from the dimension settings, as every redraw does
  const Peer peer = PeerShapes(w);
  QImage peerImage(kW, kH, QImage::Format_RGB32);
  std::vector<double> own, other;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    {
      peerImage.fill(Qt::white);
      QPainter p(&peerImage);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QPen(Qt::darkCyan, 1));
      p.setBrush(Qt::NoBrush);
      p.drawLines(peer.lines.data(), int(peer.lines.size()));
      for (const QRectF& r : peer.circles) p.drawEllipse(r);
    }
    auto t1 = std::chrono::steady_clock::now();
    w.RedrawAll(true);
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(scene->image.constBits());
    benchmark::DoNotOptimize(peerImage.constBits());
    other.push_back(std::chrono::duration<double>(t1 - t0).count());
    own.push_back(std::chrono::duration<double>(t2 - t1).count());
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  state.counters["own_ms"] = 1000 * Median(own);
  state.counters["peer_ms"] = 1000 * Median(other);
  state.counters["ratio"] = Median(own) / Median(other);
  state.counters["circles"] = double(peer.circles.size());
  TheMainForm().CamMode = 0;
  TheMainForm().MillGrid.Clear();
  ResetCamJob();
}
BENCHMARK(BM_MillJobRedrawVsQPainter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
