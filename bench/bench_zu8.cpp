// Opening and saving a ZU8 drawing of 10^6 elements (lines, with every tenth a text), each
// measured against a peer in the same run, iteration by iteration:
//   BM_OpenVsReadingTheBytes  ReadZU8 against reading the file's bytes (as cat does)
//   BM_SaveVsWritingTheBytes  WriteZU8 against writing the same bytes and syncing them
//   BM_OpenPeakMemory         the most heap an open and the spatial index (which the first
//                             mouse move needs) hold at once against the file's size, counted
//                             by this program's allocator; and the resident size of a child
//                             process that opens the file and lays the index, against the same:
//                             what it grew by, and all of it (the program's own pages too)
// The counter "ratio" is the program's time (or memory) divided by the peer's; the open also
// reports "ratio_to_bound", its time against the least that reading the bytes twice and
// filling fresh memory of the store's size cost on one thread of the machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "file_peers.h"
#include "document/Document.h"
#include "document/ZU8.h"
#include "platform/FreshMemory.h"

// ---------------------------------------------------------------- counting allocator
namespace {
std::atomic<int64_t> gHeapNow{0}, gHeapPeak{0};
void Count(int64_t n) {
  const int64_t now = gHeapNow.fetch_add(n, std::memory_order_relaxed) + n;
  int64_t peak = gHeapPeak.load(std::memory_order_relaxed);
  while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
void* CountedNew(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Count(int64_t(malloc_usable_size(p)));
  return p;
}
void CountedDelete(void* p) {
  if (!p) return;
  Count(-int64_t(malloc_usable_size(p)));
  std::free(p);
}
}  // namespace

void* operator new(size_t n) { return CountedNew(n); }
void* operator new[](size_t n) { return CountedNew(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { CountedDelete(p); }
void operator delete[](void* p) noexcept { CountedDelete(p); }
void operator delete(void* p, size_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, size_t) noexcept { CountedDelete(p); }

namespace {

constexpr int64_t kElements = 1000000;

std::string BenchFolder() {
  static std::string home = [] {
    std::string h = (std::filesystem::temp_directory_path() / "pelvoro9-bench-zu8").string();
    std::filesystem::create_directories(h);
    setenv("PELVORO9_HOME", h.c_str(), 1);
    return h;
  }();
  return home;
}

void Fill(TDocument& d, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
    if (i % 10 == 9)
      d.AddText({.Color = 12}, {.X = x, .Y = y, .Angle = 0, .Height = 3.5, .Text = "N" + std::to_string(i), .Font = "",
                                .Slant = 0}, false);
    else
      d.AddLine({1, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + 0.5, .Y2 = y + 0.5}, false);
  }
}

// The drawing every benchmark opens, written once.
const std::string& Drawing() {
  static std::string path = [] {
    std::string p = BenchFolder() + "/drawing.zu8";
    TDocument d;
    Fill(d, kElements);
    if (!WriteZU8(d, p)) std::abort();
    return p;
  }();
  return path;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

using pvbench::ProcessSeconds;

// The memory of the element store the open fills: fresh pages, which the system hands out
// zeroed, asked for as the store asks for them. What no reading of 10^6 elements avoids; its
// time is reported beside the peer's.
double FreshStoreSeconds(size_t elements) {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<tgDrawBase> store;
  store.reserve(elements);
  platform::PrepareToFill(store.data(), elements * sizeof(tgDrawBase));
  for (size_t i = 0; i < elements; ++i) store.push_back(tgDrawBase{});
  benchmark::DoNotOptimize(store.data());
  return Seconds(t0, std::chrono::steady_clock::now());
}

// What the memory alone costs at best: a fresh area of the store's size, on large-page
// boundaries and in large pages, asked for at once and written from end to end (as the
// system allows no faster way to come by that much written memory).
double FreshAlignedSeconds(size_t bytes) {
  constexpr size_t kLarge = size_t(2) << 20;
  const size_t mapped = bytes + kLarge;
  const auto t0 = std::chrono::steady_clock::now();
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return 0;
  char* area = reinterpret_cast<char*>((uintptr_t(raw) + kLarge - 1) & ~(kLarge - 1));
  madvise(area, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  madvise(area, bytes, MADV_POPULATE_WRITE);
#endif
  std::memset(area, 1, bytes);
  benchmark::DoNotOptimize(area);
  const double s = Seconds(t0, std::chrono::steady_clock::now());
  munmap(raw, mapped);
  return s;
}

using pvbench::ReadTheBytes;
using pvbench::WriteTheBytes;

void BM_OpenVsReadingTheBytes(benchmark::State& state) {
  const std::string& path = Drawing();
  double own = 0, peer = 0, ownCpu = 0, peerCpu = 0, fresh = 0, aligned = 0;
  int64_t elements = 0;
  for (auto _ : state) {
    const double c0 = ProcessSeconds();
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadTheBytes(path));
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = ProcessSeconds();
    {
      TDocument d;
      const double c2 = ProcessSeconds();
      auto t2 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(ReadZU8(d, path));
      auto t3 = std::chrono::steady_clock::now();
      const double c3 = ProcessSeconds();
      elements = d.ElementCount;
      own += Seconds(t2, t3);
      ownCpu += c3 - c2;
      state.SetIterationTime(Seconds(t2, t3));
    }
    peer += Seconds(t0, t1);
    peerCpu += c1 - c0;
    fresh += FreshStoreSeconds(size_t(elements));
    aligned += FreshAlignedSeconds(size_t(elements) * sizeof(tgDrawBase));
  }
  state.counters["elements"] = double(elements);
  state.counters["peer_ms"] = 1000 * peer / double(state.iterations());
  state.counters["fresh_store_ms"] = 1000 * fresh / double(state.iterations());
  state.counters["ratio"] = own / peer;
  state.counters["ratio_cpu"] = ownCpu / peerCpu;
  state.counters["ratio_to_peer_and_fresh_store"] = own / (peer + fresh);
  // The bound of an open on one thread that may not hold the file's bytes and its elements
  // at once: the bytes read twice (once to count the elements, so that the store is taken
  // once and exactly, once to make them) and the store's memory at its cheapest. (Threads
  // that read and fill parts at once may come below it.)
  state.counters["aligned_store_ms"] = 1000 * aligned / double(state.iterations());
  state.counters["bound_ms"] = 1000 * (2 * peer + aligned) / double(state.iterations());
  state.counters["ratio_to_bound"] = own / (2 * peer + aligned);
  state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_OpenVsReadingTheBytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveVsWritingTheBytes(benchmark::State& state) {
  TDocument d;
  if (!ReadZU8(d, Drawing())) std::abort();
  const std::string bytes = WriteZU8Bytes(d);
  const std::string own = BenchFolder() + "/saved.zu8", peerPath = BenchFolder() + "/peer.zu8";
  double ownTime = 0, peerTime = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    WriteTheBytes(peerPath, bytes);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(WriteZU8(d, own));
    auto t2 = std::chrono::steady_clock::now();
    peerTime += Seconds(t0, t1);
    ownTime += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t1, t2));
  }
  if (std::filesystem::file_size(own) != bytes.size()) state.SkipWithError("the saved file differs in size");
  state.counters["peer_ms"] = 1000 * peerTime / double(state.iterations());
  state.counters["ratio"] = ownTime / peerTime;
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_SaveVsWritingTheBytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory of the process in bytes now.
int64_t ResidentNow() {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * int64_t(sysconf(_SC_PAGESIZE));
}

// The spatial index as the first mouse move over the drawing lays it.
void LayIndex(TDocument& d) {
  std::vector<int32_t> near;
  d.ElementsInBox(0, 0, 1, 1, near);
  benchmark::DoNotOptimize(near.data());
}

void BM_OpenPeakMemory(benchmark::State& state) {
  const std::string& path = Drawing();
  const double fileSize = double(std::filesystem::file_size(path));
  double heapRatio = 0, rssRatio = 0, rssWholeRatio = 0;
  for (auto _ : state) {
    // The heap: the most held at once while opening, above what was held before.
    {
      const int64_t before = gHeapNow.load();
      gHeapPeak.store(before);
      TDocument d;
      ReadZU8(d, path);
      LayIndex(d);
      heapRatio = double(gHeapPeak.load() - before) / fileSize;
    }
    // Resident pages: a child process opens the file; the growth of its resident size
    // (its high-water mark against what it had when it started) is sent back.
    int pipeFd[2];
    if (pipe(pipeFd) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
      malloc_trim(0);
      const int64_t start = ResidentNow();
      TDocument d;
      ReadZU8(d, path);
      LayIndex(d);
      rusage ru{};
      getrusage(RUSAGE_SELF, &ru);
      const int64_t sizes[2] = {int64_t(ru.ru_maxrss) * 1024 - start, int64_t(ru.ru_maxrss) * 1024};
      if (write(pipeFd[1], sizes, sizeof sizes) != sizeof sizes) _exit(1);
      _exit(0);
    }
    int64_t sizes[2] = {-1, -1};
    if (read(pipeFd[0], sizes, sizeof sizes) != sizeof sizes) sizes[0] = sizes[1] = -1;
    close(pipeFd[0]);
    close(pipeFd[1]);
    waitpid(child, nullptr, 0);
    rssRatio = double(sizes[0]) / fileSize;
    rssWholeRatio = double(sizes[1]) / fileSize;
  }
  state.counters["file_MB"] = fileSize / 1e6;
  state.counters["heap_peak_ratio"] = heapRatio;
  state.counters["rss_peak_ratio"] = rssRatio;
  state.counters["rss_whole_ratio"] = rssWholeRatio;
}
BENCHMARK(BM_OpenPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
