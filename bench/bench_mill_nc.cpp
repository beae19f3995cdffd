// The MILL NC writer on 10^5 keyed lines with 500 tool lines and tool optimisation on: the
// program built from the stages and written as the stop button writes it (a temporary file,
// synced, renamed over the program, the folder synced), against peers from outside the
// project writing the same bytes in the same run, alternated with ours, each ratio the median
// of the pairs (ours over the peer's):
//   ratio   the whole write against a child python3 (Debian's, started without its site
//           packages) doing the same durable steps: temporary file, write, fsync, rename,
//           fsync of the folder; its start-up is part of its time, as ours is part of a click;
//   dd      the whole write against a child `dd conv=fsync` copying the bytes (already in the
//           page cache) to a file and syncing it, without the rename and the folder's sync;
//   plain   the whole write against a plain in-process write of the same bytes (an
//           std::ofstream, nothing synced), for reference;
//   build   the building of the text alone against that plain write.
// Beside them the medians of the building's wall and processor time and of the plain write's
// wall time, in ms (build_ms, build_cpu_ms, plain_ms), for a loaded machine.
// The files lie in a folder of their own, as a user's NC folder does.
//
// Run a Release build: bench_mill_nc --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cam/MillNcWriter.h"
#include "bench_clock.h"
#include "child_run.h"
#include "platform/AtomicWriter.h"

namespace {

void BM_MillNcWrite(benchmark::State& state) {
  const int lines = int(state.range(0)), toolLines = 500;
  cam::MillPostRecord post;
  post.SetToolOptimize(1), post.SetSeqnNo(1), post.SetStopCode(1), post.SetToolListComment(1), post.SetFloatOut(1);
  post.SetParm(0, 0, "G90G17");
  post.SetParm(1, 0, "M30");
  // One stage per tool line: a tool line, its start and end, a placeholder and motion lines
  // with mixed order digits and now and then a fixed line.
  std::vector<tgCamStge> stages(static_cast<size_t>(toolLines));
  const int perStage = lines / toolLines;
  char buf[96];
  for (int s = 0; s < toolLines; ++s) {
    const int slot = 1 + s % 40;
    std::vector<std::string>& t = stages[size_t(s)].NcText;
    std::snprintf(buf, sizeof buf, "00%03dT%02d", slot, slot);
    t.push_back(buf);
    std::snprintf(buf, sizeof buf, "00%03d{(T%02d EMR-%d)", slot, slot, slot);
    t.push_back(buf);
    std::snprintf(buf, sizeof buf, "00%03d TOOL", slot);
    t.push_back(buf);
    for (int i = 0; i < perStage - 4; ++i) {
      std::snprintf(buf, sizeof buf, "%d%d%03d G01X%d.%03dY%d.%03dF%d", i % 97 == 0 ? 1 : 0, i % 3, slot, i, s % 1000,
                    s, i % 1000, 100 + i % 50);
      t.push_back(buf);
    }
    std::snprintf(buf, sizeof buf, "00%03d}G80", slot);
    t.push_back(buf);
  }
  std::vector<const tgCamStge*> rows;
  for (const tgCamStge& s : stages) rows.push_back(&s);
  cam::TMillNcHead head{"M.MP8", "BENCH.NC", std::nullopt, std::nullopt};
  char folderTemplate[] = "/tmp/bench_mill_nc-XXXXXX";
  const char* made = mkdtemp(folderTemplate);
  if (!made) {
    state.SkipWithError("no folder for the programs");
    return;
  }
  const std::string dir = made;
  const std::string path = dir + "/BENCH.NC", plainPath = dir + "/PLAIN.NC", source = dir + "/SOURCE.NC";
  const std::string pyPath = dir + "/PY.NC", ddPath = dir + "/DD.NC";
  const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const std::string script =
      "import os,sys\n"
      "src,dst=sys.argv[1],sys.argv[2]\n"
      "data=open(src,'rb').read()\n"
      "tmp=dst+'.tmp'\n"
      "fd=os.open(tmp,os.O_WRONLY|os.O_CREAT|os.O_TRUNC,0o666)\n"
      "os.write(fd,data)\n"
      "os.fsync(fd)\n"
      "os.close(fd)\n"
      "os.rename(tmp,dst)\n"
      "d=os.open(os.path.dirname(dst),os.O_RDONLY)\n"
      "os.fsync(d)\n"
      "os.close(d)\n";
  // The peers copy the bytes from a file the page cache holds: the program's bytes once.
  std::string text;
  {
    const cam::TMillNcBody body = cam::BuildMillNcBody(rows, post);
    text = cam::MillNcProgramText(rows, post, body, head);
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
  }
  const std::string expected = text;
  std::vector<double> ratios, dds, plains, builds, buildMs, plainMs, cpuMs;
  bool ok = true;
  for (auto _ : state) {
    const double c0 = pvbench::ProcessSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    cam::TMillNcBody body = cam::BuildMillNcBody(rows, post);
    text = cam::MillNcProgramText(rows, post, std::move(body), head);
    const auto tb = std::chrono::steady_clock::now();
    cpuMs.push_back(1e3 * (pvbench::ProcessSeconds() - c0));
    ok = platform::WriteFileAtomically(path, text) && ok;
    const auto t1 = std::chrono::steady_clock::now();
    {
      std::ofstream out(plainPath, std::ios::binary | std::ios::trunc);
      out.write(text.data(), std::streamsize(text.size()));
    }
    const auto t2 = std::chrono::steady_clock::now();
    const pvbench::TChildRun py = pvbench::RunChild({python, "-S", "-c", script, source, pyPath});
    const pvbench::TChildRun dd =
        pvbench::RunChild({"dd", "if=" + source, "of=" + ddPath, "bs=4M", "conv=fsync", "status=none"});
    ok = ok && py.Ok && dd.Ok && text == expected;
    const double ours = std::chrono::duration<double>(t1 - t0).count();
    const double plain = std::max(std::chrono::duration<double>(t2 - t1).count(), 1e-9);
    ratios.push_back(ours / py.Seconds);
    dds.push_back(ours / dd.Seconds);
    plains.push_back(ours / plain);
    builds.push_back(std::chrono::duration<double>(tb - t0).count() / plain);
    buildMs.push_back(1e3 * std::chrono::duration<double>(tb - t0).count());
    plainMs.push_back(1e3 * plain);
  }
  std::filesystem::remove_all(dir);
  if (!ok) state.SkipWithError("a write or a peer failed, or the program changed");
  state.counters["MB"] = double(text.size()) / 1e6;
  state.counters["ratio"] = pvbench::Median(ratios);
  state.counters["dd"] = pvbench::Median(dds);
  state.counters["plain"] = pvbench::Median(plains);
  state.counters["build"] = pvbench::Median(builds);
  state.counters["build_ms"] = pvbench::Median(buildMs);
  state.counters["plain_ms"] = pvbench::Median(plainMs);
  state.counters["build_cpu_ms"] = pvbench::Median(cpuMs);
}

}  // namespace

BENCHMARK(BM_MillNcWrite)->Arg(100000)->ArgName("lines")->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
