#pragma once
// Whole processes for the benchmarks that time what a user meets: a program run as a child
// (its output thrown away) and timed by the wall clock from the spawn to its exit, and the
// median of the ratios of alternated pairs (bench_clock.h's Median).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench_clock.h"

extern char** environ;

namespace pvbench {

struct TChildRun {
  double Seconds = 0;
  double PeakBytes = 0;  // its peak resident memory
  bool Ok = false;       // it ran and exited with status 0
};

// Runs argv[0] (found on PATH when it names no folder) with the arguments, standard output
// and, unless keepStderr, standard error to /dev/null.
inline TChildRun RunChild(const std::vector<std::string>& args, bool keepStderr = false) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (!keepStderr) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  TChildRun run;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.PeakBytes = 1024.0 * double(usage.ru_maxrss);
      run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// The small program that starts a child and reports its time and peak (bench/child_meter),
// beside the benchmark's own program; "" when it is not there.
inline std::string ChildMeterPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path meter = self.parent_path() / "child_meter";
  return !ec && access(meter.c_str(), X_OK) == 0 ? meter.string() : std::string();
}

// As RunChild, but started through child_meter, so that PeakBytes is the child's own peak
// resident memory and not this process's (which Linux hands to a child spawned from it); its
// time is taken by child_meter from the spawn to the exit. Without child_meter, PeakBytes is 0.
inline TChildRun RunChildMetered(const std::vector<std::string>& args, bool keepStderr = false) {
  static const std::string meter = ChildMeterPath();
  if (meter.empty()) {
    TChildRun run = RunChild(args, keepStderr);
    run.PeakBytes = 0;
    return run;
  }
  std::vector<char*> argv{const_cast<char*>(meter.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  TChildRun run;
  if (pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  if (!keepStderr) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string line;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) line.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  double seconds = 0, peak = 0;
  int code = -1;
  if (std::sscanf(line.c_str(), "%lf %lf %d", &seconds, &peak, &code) != 3) return run;
  run.Seconds = seconds;
  run.PeakBytes = peak;
  run.Ok = code == 0;
  return run;
}

// Alternated pairs of a peer's run and ours: the seconds of each and the ratio of each pair
// (ours over the peer's). Ok: every run so far exited with status 0.
struct TChildPairs {
  std::vector<double> Ours, Peers, Ratios;
  bool Ok = true;
  void Add(const TChildRun& peer, const TChildRun& own) {
    Ok = Ok && peer.Ok && own.Ok;
    Ours.push_back(own.Seconds);
    Peers.push_back(peer.Seconds);
    Ratios.push_back(own.Seconds / peer.Seconds);
  }
};

}  // namespace pvbench
