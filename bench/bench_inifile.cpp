// Start and close with a settings file grown to 5 and 50 MB (sections of stale keys that
// other tools left behind, around the program's own settings): loading every setting, and
// writing them and the main window's keys back. The peer is reading the same file's bytes
// once; the counter x_read is the time of the operation in multiples of that read, and stays
// about the same for both sizes when loading and saving are linear in the file's size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Config.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace {

std::string BenchFolder() {
  static std::string home = [] {
    std::string h = (std::filesystem::temp_directory_path() / "pelvoro9-bench-ini").string();
    std::filesystem::create_directories(h);
    setenv("PELVORO9_HOME", h.c_str(), 1);
    platform::ResetProgramFolder();
    return h;
  }();
  return home;
}

// The program's settings, then stale sections of 100 keys each up to the size.
void MakeSettings(size_t megabytes) {
  BenchFolder();
  const std::string path = SettingsFilePath();
  std::filesystem::remove(path);
  ConfigDlg() = TConfigDlg();
  ConfigDlg().SaveSettings();
  std::string bytes;
  platform::ReadFile(path, bytes);
  for (int s = 0; bytes.size() < megabytes * 1000000; ++s) {
    bytes += "[Stale" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 100; ++k)
      bytes += "Key" + std::to_string(k) + "=C:\\Program Files\\Some Tool\\settings value " + std::to_string(k) + "\r\n";
  }
  platform::WriteFileAtomically(path, bytes);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ReadSeconds() {
  const auto t = std::chrono::steady_clock::now();
  std::string bytes;
  platform::ReadFile(SettingsFilePath(), bytes);
  benchmark::DoNotOptimize(bytes.data());
  return Seconds(t);
}

void BM_LoadSettings(benchmark::State& state) {
  MakeSettings(static_cast<size_t>(state.range(0)));
  const double peer = ReadSeconds();
  double total = 0;
  for (auto _ : state) {
    const auto t = std::chrono::steady_clock::now();
    ConfigDlg().LoadSettings();
    platform::IniFile ini(SettingsFilePath());  // the main window's own keys, read at start
    benchmark::DoNotOptimize(ini.ReadInteger("WINDOW", "MainFormLeft", 50));
    total += Seconds(t);
  }
  state.counters["x_read"] = total / static_cast<double>(state.iterations()) / peer;
}
BENCHMARK(BM_LoadSettings)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveSettings(benchmark::State& state) {
  MakeSettings(static_cast<size_t>(state.range(0)));
  const double peer = ReadSeconds();
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const auto t = std::chrono::steady_clock::now();
    ConfigDlg().LoadSettings();
    // Changed values, so that every key is written again.
    ConfigDlg().Grid = 5 + (n++ % 2);
    ConfigDlg().SaveSettings();
    platform::IniFile ini(SettingsFilePath());
    ini.BeginBatch();
    ini.WriteInteger("WINDOW", "MainFormLeft", n);
    ini.WriteInteger("WINDOW", "MainFormTop", n);
    ini.EndBatch();
    total += Seconds(t);
  }
  state.counters["x_read"] = total / static_cast<double>(state.iterations()) / peer;
}
BENCHMARK(BM_SaveSettings)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
