#!/usr/bin/env python3
"""Start to first paint of the program against a Qt window with one label, under Xvfb.

Both are started alternately in one run on one virtual display, in an order that turns each
round; each prints the moment its first paint is done (monotonic clock) and ends. The time
counted is from just before the start to that moment. The program keeps one program folder
of its own for the run: the untimed first start fills it (settings, symbols, title frames), as
a user's first start does once, and the timed starts are the ones a user meets every day.

    python3 bench/first_paint.py [--build build/rel] [--runs 7] [--compare build/base]
                                 [--order turn|fixed] [--noreset]

With --compare, the program of that other build tree (say, one of an older commit) is started
too, in turn with the other two, and its median is reported beside; it keeps its own program
folder. The start right after the hello window is the dearest under a display server that
resets (it resets when its last client leaves, and the hello window leaves at once): in turn
the order also runs backwards, so that each program follows the hello window as often.

--order fixed starts them in the same order every round, each program right after the hello
window (the hello window, the program, the hello window again, the compared one); the default
turns the order by one each round. --noreset keeps the display server from resetting itself when its
last client leaves (Xvfb -noreset), as a desktop's server never does: each start then meets the
state the previous client left behind.

Build first: ninja -C build/rel pelvoro9 hello_label (a tree configured with -DPELVORO_BENCH=ON).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_display(noreset):
    for number in range(90, 120):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"]
                                + (["-noreset"] if noreset else []),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return xvfb, f":{number}"
            if xvfb.poll() is not None:
                break
            time.sleep(0.05)
        xvfb.kill()
    sys.exit("no virtual display could be started (is Xvfb installed?)")


def first_paint_seconds(command, env):
    t0 = time.monotonic_ns()
    out = subprocess.run(command, env=env, capture_output=True, text=True, timeout=60).stdout
    for line in out.splitlines():
        if line.startswith("first-paint "):
            return (int(line.split()[1]) - t0) / 1e9
    sys.exit(f"{command[0]} reported no first paint:\n{out}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(here, "..", "build", "rel"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--compare", help="another build tree whose program is timed in turn too")
    parser.add_argument("--order", choices=("turn", "fixed"), default="turn",
                        help="turn the starting order by one each round (default), or keep it fixed")
    parser.add_argument("--noreset", action="store_true", help="a display server that never resets (Xvfb -noreset)")
    args = parser.parse_args()
    program = os.path.join(args.build, "pelvoro9")
    hello = os.path.join(args.build, "bench", "hello_label")
    other = os.path.join(args.compare, "pelvoro9") if args.compare else None
    for p in (program, hello) + ((other,) if other else ()):
        if not os.access(p, os.X_OK):
            sys.exit(f"missing {p}: build pelvoro9 and hello_label with -DPELVORO_BENCH=ON")

    xvfb, display = start_display(args.noreset)
    home = tempfile.mkdtemp(prefix="pelvoro9-first-paint-")
    otherHome = tempfile.mkdtemp(prefix="pelvoro9-first-paint-") if other else None
    own, peer, compared = [], [], []
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        ownEnv = dict(env, PELVORO9_HOME=home, PELVORO9_FIRST_PAINT_EXIT="1")
        starts = [([hello], env, peer), ([program], ownEnv, own)]
        if other:
            starts.append(([other], dict(ownEnv, PELVORO9_HOME=otherHome), compared))
        # One start of each first, untimed: the system's caches hold both programs' libraries.
        # The order turns by one each round, so that none always starts right after the same
        # other one (the display server's state after a client leaves differs by client).
        for round, timed in enumerate([False] + [True] * args.runs):
            if args.order == "fixed":
                # Each program right after the hello window.
                order = [s for start in starts[1:] for s in (starts[0], start)]
            else:
                # With three, the order also runs backwards every other turn of three rounds,
                # so that each follows each of the others as often.
                backwards = len(starts) > 2 and (round // len(starts)) % 2 == 1
                order = starts[::-1] if backwards else starts
                order = order[round % len(order):] + order[:round % len(order)]
            for command, startEnv, times in order:
                t = first_paint_seconds(command, startEnv)
                if timed:
                    times.append(t)
    finally:
        shutil.rmtree(home, ignore_errors=True)
        if otherHome:
            shutil.rmtree(otherHome, ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()
    ratio = statistics.median(own) / statistics.median(peer)
    print(f"order {args.order}{'  server never resets' if args.noreset else ''}")
    print(f"runs {len(own)}  program median {1000 * statistics.median(own):.0f} ms (best {1000 * min(own):.0f})"
          f"  hello window median {1000 * statistics.median(peer):.0f} ms (best {1000 * min(peer):.0f})")
    print(f"ratio (medians) {ratio:.2f}  ratio (bests) {min(own) / min(peer):.2f}")
    if compared:
        print(f"compared program ({args.compare}) median {1000 * statistics.median(compared):.0f} ms"
              f" (best {1000 * min(compared):.0f})  ratio (medians) {statistics.median(compared) / statistics.median(peer):.2f}"
              f"  ratio (bests) {min(compared) / min(peer):.2f}")


if __name__ == "__main__":
    main()
