#pragma once
// An NC writer timed against its peer in the same run: the program built and written through
// the atomic writer as the stop button does, against one std::ofstream writing the same
// bytes. Sets the counters "MB" and "ratio" (writer time over peer time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/AtomicWriter.h"

namespace pvbench {

// `build()` returns the program's text; `name` makes the two temporary files' names.
template <class Build>
void NcWriterAgainstPlainWrite(benchmark::State& state, const std::string& name, Build&& build) {
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string path = dir + "/" + name + ".nc", peerPath = dir + "/" + name + "_peer.nc";
  double writer = 0, peer = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string& text = build();
    platform::WriteFileAtomically(path, text);
    const auto t1 = std::chrono::steady_clock::now();
    {
      std::ofstream out(peerPath, std::ios::binary | std::ios::trunc);
      out.write(text.data(), std::streamsize(text.size()));
    }
    const auto t2 = std::chrono::steady_clock::now();
    writer += std::chrono::duration<double>(t1 - t0).count();
    peer += std::chrono::duration<double>(t2 - t1).count();
    bytes = text.size();
  }
  std::filesystem::remove(path);
  std::filesystem::remove(peerPath);
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["ratio"] = writer / std::max(peer, 1e-9);
}

}  // namespace pvbench
