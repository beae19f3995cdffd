// The CUT NC writer's program of 10^5 stage lines (the text built from the grid and the
// stages, written through the atomic writer as the stop button does), against its peer in
// the same run: one std::ofstream writing the same bytes. The ratio is writer / peer.
//
// Run a Release build: bench_cut_nc_writer --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "base/MainFormState.h"
#include "cam/CamJob.h"
#include "cam/CutNcBlocks.h"
#include "cam/CutNcWriter.h"
#include "cam/CutPost.h"
#include "nc_write_peer.h"

namespace {

void BM_CutNcWriter(benchmark::State& state) {
  ResetCamJob();
  NewCutPostRecord();
  for (size_t flag : {cutpost::ParmStopCode, cutpost::ParmSpecOut, cutpost::ParmSeqence, cutpost::ParmG92,
                      cutpost::ParmFloat})
    CutPostRecord().SetByte(flag, 1);
  TCamState tab;
  tab.CutPostText = "BENCH.CP8";
  // 100 stages of lines like the cutting commands write.
  const int64_t lines = state.range(0);
  const int64_t stages = 100;
  for (int64_t s = 0; s < stages; ++s) {
    AppendCamStage();
    tgCamStge& st = ProcessList().back();
    for (int64_t i = 0; i < lines / stages; ++i)
      st.NcText.push_back("G01X" + FormatNcNumber(double(i) * 0.125) + "Y" + FormatNcNumber(double(s) + 0.5));
    SetCamStageRow(tab, "S", 0, 0, 1, 1, 1.0);
  }
  TCutProgramInput in;
  in.MainPath = std::filesystem::temp_directory_path().string() + "/bench_cut_nc_writer.nc";
  std::string text;
  int error = 0;
  pvbench::NcWriterAgainstPlainWrite(state, "bench_cut_nc_writer", [&]() -> const std::string& {
    BuildCutNcProgram(tab, in, text, error);
    return text;
  });
  ResetCamJob();
}

}  // namespace

BENCHMARK(BM_CutNcWriter)->Arg(100000)->ArgName("lines")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
