#!/usr/bin/env bash
# Installs what is missing, builds the program optimised and starts it (under Xvfb when
# there is no display). Arguments are passed to the program (a drawing to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELVORO_TESTS=OFF >/dev/null
cmake --build build/release --target pelvoro9 pelvoro_lang
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: Pelvoro 9 runs on a virtual display (Xvfb) where its window cannot be seen; stop it with Ctrl+C here (or end its process: kill \$(pgrep -n -x pelvoro9))"
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/release/pelvoro9 "$@"
fi
exec build/release/pelvoro9 "$@"
