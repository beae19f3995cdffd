#!/usr/bin/env python3
"""Start to first paint of the program against a Qt window with one label, under Xvfb.

Both are started alternately in one run on one virtual display, in an order that turns each
round. The time counted is from just before the start to the first damage the display server
reports on a top-level window of the started program (the X Damage extension): the moment its
first pixels reach the server, whatever the program thinks of its own painting. Each then ends
by itself after its first paint. The program's first pixels are its background, which the
display server fills as soon as the window is shown, before its controls are made; its outline
(the empty drawing area) and the paint of all its controls follow: a further line gives the
moment each printed its whole first paint handled, on the same clock. The program keeps one program folder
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
import ctypes
import ctypes.util
import os
import select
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


class XAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p)]


class XCreateWindowEvent(ctypes.Structure):
    _fields_ = XAnyEvent._fields_ + [("parent", ctypes.c_ulong), ("window", ctypes.c_ulong),
                                     ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                                     ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                                     ("override_redirect", ctypes.c_int)]


class XConfigureEvent(ctypes.Structure):
    _fields_ = XAnyEvent._fields_ + [("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                                     ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                                     ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                                     ("above", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort)]


class XDamageNotifyEvent(ctypes.Structure):
    _fields_ = XAnyEvent._fields_ + [("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                                     ("level", ctypes.c_int), ("more", ctypes.c_int),
                                     ("timestamp", ctypes.c_ulong), ("area", XRectangle),
                                     ("geometry", XRectangle)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("any", XAnyEvent), ("create", XCreateWindowEvent),
                ("configure", XConfigureEvent), ("damage", XDamageNotifyEvent), ("pad", ctypes.c_long * 24)]


CREATE_NOTIFY = 16
DESTROY_NOTIFY = 17
CONFIGURE_NOTIFY = 22
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3


class DamageWatch:
    """A connection to the display that sees every top-level window made on it and the rendering
    into the screen. The damage is watched on the root window, which reports rendering into any
    window on it from the first request on (a damage made on each new window would race with
    the program's first paint); the first damage that falls into a top-level window (not a
    menu or tooltip) is the program's first pixels."""

    x11 = None
    xdamage = None

    @classmethod
    def load(cls):
        if cls.x11 is None:
            cls.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
            cls.xdamage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
            cls.x11.XOpenDisplay.restype = ctypes.c_void_p
            cls.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
            cls.x11.XDefaultRootWindow.restype = ctypes.c_ulong
            cls.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            cls.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
            cls.x11.XPending.argtypes = [ctypes.c_void_p]
            cls.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
            cls.x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
            cls.x11.XFlush.argtypes = [ctypes.c_void_p]
            cls.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
            cls.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
            cls.xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                          ctypes.POINTER(ctypes.c_int)]
            cls.xdamage.XDamageCreate.restype = ctypes.c_ulong
            cls.xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
            cls.xdamage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]

    def __init__(self, display):
        self.load()
        # A server that resets when its last client left takes a moment before it listens again.
        for _ in range(200):
            self.dpy = self.x11.XOpenDisplay(display.encode())
            if self.dpy:
                break
            time.sleep(0.01)
        else:
            sys.exit(f"cannot connect to the display {display}")
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.xdamage.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(error)):
            sys.exit("the display server has no Damage extension")
        self.damage_notify = base.value
        self.root = self.x11.XDefaultRootWindow(self.dpy)
        self.x11.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        self.damage = self.xdamage.XDamageCreate(self.dpy, self.root, DAMAGE_REPORT_NON_EMPTY)
        self.x11.XSync(self.dpy, 0)
        # Top-level windows made since: window -> [x, y, width, height].
        self.windows = {}

    def in_window(self, area):
        for x, y, w, h in self.windows.values():
            if area.x < x + w and x < area.x + area.width and area.y < y + h and y < area.y + area.height:
                return True
        return False

    def first_damage_ns(self, deadline_ns):
        """Waits for the first damage inside a top-level window; its monotonic time, or None."""
        event = XEvent()
        fd = self.x11.XConnectionNumber(self.dpy)
        while True:
            while self.x11.XPending(self.dpy):
                self.x11.XNextEvent(self.dpy, ctypes.byref(event))
                now = time.monotonic_ns()
                if event.type == CREATE_NOTIFY and event.create.parent == self.root:
                    if not event.create.override_redirect:
                        c = event.create
                        self.windows[c.window] = [c.x, c.y, c.width + 2 * c.border_width,
                                                  c.height + 2 * c.border_width]
                elif event.type == CONFIGURE_NOTIFY and event.configure.window in self.windows:
                    c = event.configure
                    self.windows[c.window] = [c.x, c.y, c.width + 2 * c.border_width, c.height + 2 * c.border_width]
                elif event.type == DESTROY_NOTIFY:
                    self.windows.pop(event.configure.window, None)
                elif event.type == self.damage_notify:
                    if self.in_window(event.damage.area):
                        return now
                    # Rendering elsewhere (the root's own background): watched again.
                    self.xdamage.XDamageSubtract(self.dpy, self.damage, 0, 0)
                    self.x11.XFlush(self.dpy)
            left = deadline_ns - time.monotonic_ns()
            if left <= 0:
                return None
            select.select([fd], [], [], left / 1e9)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def first_paint_seconds(command, env):
    # The watching connection is made before the start and closed after the program ended, so
    # that a display server that resets when its last client leaves still does between starts.
    watch = DamageWatch(env["DISPLAY"])
    try:
        t0 = time.monotonic_ns()
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        t = watch.first_damage_ns(t0 + 60 * 10**9)
        try:
            out, err = process.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            out, err = process.communicate()
    finally:
        watch.close()
    if t is None:
        sys.exit(f"{command[0]}: no window of it was drawn on the display\n{err.decode(errors='replace')}")
    # The moment the program has handled its whole first paint, as it prints it (the same
    # monotonic clock): the first damage may be an earlier, partial picture of the window.
    painted = None
    for line in out.decode(errors="replace").splitlines():
        if line.startswith("first-paint "):
            painted = (int(line.split()[1]) - t0) / 1e9
    return (t - t0) / 1e9, painted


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
    # The moments each printed its whole first paint handled, by the same lists.
    whole = {id(own): [], id(peer): [], id(compared): []}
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
                t, painted = first_paint_seconds(command, startEnv)
                if timed:
                    times.append(t)
                    whole[id(times)].append(painted)
    finally:
        shutil.rmtree(home, ignore_errors=True)
        if otherHome:
            shutil.rmtree(otherHome, ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()
    # Each round started every program once: the ratio is the median of those pairs' ratios.
    def pair_ratio(mine, theirs):
        return statistics.median(m / t for m, t in zip(mine, theirs))
    print(f"order {args.order}{'  server never resets' if args.noreset else ''}")
    print(f"runs {len(own)}  program median {1000 * statistics.median(own):.0f} ms"
          f"  hello window median {1000 * statistics.median(peer):.0f} ms")
    print(f"ratio (median of pairs) {pair_ratio(own, peer):.2f}")
    # The first damage of the program is its background, filled when it is shown; the paint of
    # all its controls follows it. This line says when that paint was handled.
    pairs = [(m, t) for m, t in zip(whole[id(own)], whole[id(peer)]) if m is not None and t is not None]
    if pairs:
        print(f"whole first paint handled (the programs' own clock): program median"
              f" {1000 * statistics.median(m for m, _ in pairs):.0f} ms  hello window median"
              f" {1000 * statistics.median(t for _, t in pairs):.0f} ms"
              f"  ratio (median of pairs) {pair_ratio(*zip(*pairs)):.2f}")
    if compared:
        print(f"compared program ({args.compare}) median {1000 * statistics.median(compared):.0f} ms"
              f"  ratio (median of pairs) {pair_ratio(compared, peer):.2f}")
        pairs = [(m, t) for m, t in zip(whole[id(compared)], whole[id(peer)]) if m is not None and t is not None]
        if pairs:
            print(f"compared program's whole first paint handled: median"
                  f" {1000 * statistics.median(m for m, _ in pairs):.0f} ms"
                  f"  ratio (median of pairs) {pair_ratio(*zip(*pairs)):.2f}")

if __name__ == "__main__":
    main()
