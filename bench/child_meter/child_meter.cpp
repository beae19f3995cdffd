// child_meter PROGRAM [ARGS...]: runs PROGRAM (found on PATH when it names no folder) with its
// standard output thrown away, waits for it and prints one line: its wall seconds from the spawn
// to its exit, its peak resident memory in bytes and its exit status.
//
// The benchmarks start their children through this small process because Linux hands a
// child started from a large process (by vfork as posix_spawn does, or by fork) the parent's
// peak resident memory as its own: a benchmark that has opened a large drawing itself would
// otherwise charge its own memory to the child. Started from here, the child's peak is its own
// (this process stays a few megabytes).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: child_meter PROGRAM [ARGS...]\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = -1;
  rusage usage{};
  const bool ran = posix_spawnp(&pid, argv[1], &actions, nullptr, argv + 1, environ) == 0 &&
                   wait4(pid, &status, 0, &usage) == pid;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!ran) {
    std::fprintf(stderr, "child_meter: %s could not be run\n", argv[1]);
    return 1;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  std::printf("%.9f %.0f %d\n", seconds, 1024.0 * double(usage.ru_maxrss), code);
  std::fflush(stdout);
  return 0;
}
