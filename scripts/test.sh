#!/usr/bin/env bash
# Installs what is missing, builds everything with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test through ctest and each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Every include follows the layers of ARCHITECTURE.md.
bash scripts/check-layers.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths inside the checkout are hashed relative to it, so that a fresh clone elsewhere hits
# the cache a former build filled.
export CCACHE_BASEDIR="$PWD"
# ...and the folder a compiler runs in (kept in the debug information) is left out of the hash
# for the same reason.
export CCACHE_NOHASHDIR=1
build=build/test
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DPELVORO_SANITIZE=ON -DPELVORO_FUZZ=ON -DPELVORO_BENCH=ON -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build $build
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
(cd $build && ctest --output-on-failure -j "$(nproc)" --timeout 900)
# Each fuzz target for a few seconds, starting from its corpus; as many at once as there are
# processors (each runs on one), so that the fixed seconds of each are not spent one by one.
fuzz_one() {
  local f=$1 name corpus work
  name=$(basename "$f")
  corpus=fuzz/corpus/${name#fuzz_}
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  # A hang or a memory blow-up on one input is a failure, not a stalled run.
  if "$f" -max_total_time="${FUZZ_SECONDS:-5}" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb="${FUZZ_RSS_MB:-2048}" \
    -print_final_stats=0 "$work" >"$work.log" 2>&1; then
    echo "fuzzed $name"
    rm -rf "$work" "$work.log"
  else
    cat "$work.log"; echo "fuzz target $name failed"; rm -rf "$work" "$work.log"; return 1
  fi
}
export -f fuzz_one
for f in $build/fuzz/fuzz_*; do
  if [ -f "$f" ] && [ -x "$f" ]; then printf '%s\0' "$f"; fi
done | xargs -0 -r -n 1 -P "$(nproc)" bash -c 'fuzz_one "$1"' _ || { echo "fuzzing failed"; exit 1; }
