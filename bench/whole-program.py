#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole game beside KDiamond and Gweled, each under an X server of its own.

Every run starts a fresh Xvfb, starts the program with no sound card (SDL_AUDIODRIVER=dummy)
and fresh settings, times the window's appearance and the first picture in it from the moment
of exec, opens a board with the keyboard, lets it stand idle and measures, for the given
seconds, the CPU it takes, its wake-ups (voluntary context switches over all threads), its
threads and its resident memory. Rounds alternate the programs' order; the table shows
medians and spreads (lowest to highest) and ours / peer.

    taskset -c 12-14 python3 bench/whole-program.py --game build/zindara

KDiamond and Gweled are installed from Debian when missing (needs root and apt).
"""

import argparse
import ctypes
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# ---- a little of Xlib, through ctypes ---------------------------------------------------------

c_ulong_p = ctypes.POINTER(ctypes.c_ulong)
c_int_p = ctypes.POINTER(ctypes.c_int)
c_uint_p = ctypes.POINTER(ctypes.c_uint)

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.c_void_p),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


class XEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


_xlib = None
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# A window that went away between two calls is no reason to end the benchmark.
_ignore_errors = _ERROR_HANDLER(lambda display, error: 0)


def xlib():
    global _xlib
    if _xlib is None:
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, c_ulong_p, c_int_p, c_int_p,
                                   c_uint_p, c_uint_p, c_uint_p, c_uint_p]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        x.XSetErrorHandler(_ignore_errors)
        _xlib = x
    return _xlib


class Display:
    def __init__(self, number):
        x = xlib()
        self.x = x
        self.dpy = x.XOpenDisplay(f":{number}".encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display :{number}")
        self.root = x.XDefaultRootWindow(self.dpy)
        x.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.dpy, 0)
        self.fd = x.XConnectionNumber(self.dpy)

    def close(self):
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None

    def size(self, window):
        root = ctypes.c_ulong()
        xs, ys = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not self.x.XGetGeometry(self.dpy, window, ctypes.byref(root), ctypes.byref(xs),
                                   ctypes.byref(ys), ctypes.byref(w), ctypes.byref(h),
                                   ctypes.byref(border), ctypes.byref(depth)):
            return 0, 0
        return w.value, h.value

    def wait_for_window(self, deadline, min_size=100):
        """The first top-level window of at least min_size pixels each way that is mapped."""
        event = XEvent()
        while time.monotonic() < deadline:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(event))
                if event.type == MAP_NOTIFY:
                    # XMapEvent: type, serial, send_event, display, event, window
                    window = ctypes.cast(ctypes.byref(event), c_ulong_p)[5]
                    w, h = self.size(window)
                    if w >= min_size and h >= min_size:
                        return window
            select.select([self.fd], [], [], max(0.0, deadline - time.monotonic()))
        return None

    def grab(self, window, middle=False):
        """(width, height, rows of 32-bit pixels as bytes) or None; with middle, only the
        middle half of the window each way (a quarter of the pixels, so a grab every 2 ms
        costs the X server and the program measured less, and sees a first picture sooner)."""
        w, h = self.size(window)
        if w == 0 or h == 0:
            return None
        x, y = (w // 4, h // 4) if middle else (0, 0)
        if middle:
            w, h = 3 * w // 4 - x, 3 * h // 4 - y
        image = self.x.XGetImage(self.dpy, window, x, y, w, h, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                return None
            data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            rows = [data[y * im.bytes_per_line:y * im.bytes_per_line + 4 * im.width]
                    for y in range(im.height)]
            return im.width, im.height, rows
        finally:
            self.x.XDestroyImage(image)


def shows_picture(middle):
    """Whether the middle of the window (half its width and height, clear of menu and tool
    bars), as grabbed, holds more than one colour."""
    if middle is None:
        return False
    w, h, rows = middle
    first = rows[0][:4] * w
    return any(row != first for row in rows)


def write_png(path, shot):
    w, h, rows = shot
    lines = []
    for r in rows:
        line = bytearray(3 * w)
        line[0::3] = r[2::4]
        line[1::3] = r[1::4]
        line[2::3] = r[0::4]
        lines.append(b"\0" + bytes(line))
    raw = b"".join(lines)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


# ---- processes --------------------------------------------------------------------------------

_started = []  # every process group this script started, killed at the end whatever happens


def start(cmd, **kw):
    p = subprocess.Popen(cmd, start_new_session=True, **kw)
    _started.append(p)
    return p


def stop(p):
    if p.poll() is None:
        try:
            os.killpg(p.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            p.wait(3)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            p.wait(3)
    if p in _started:
        _started.remove(p)


def stop_all(*_):
    for p in reversed(list(_started)):
        stop(p)


def start_xvfb():
    read, write = os.pipe()
    # A black root (-br) whatever the server's default: a window not yet painted must show one
    # colour, or it would count as a first picture.
    p = start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-br",
               "-noreset", "-nolisten", "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL,
              stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not number.endswith(b"\n"):
        ready, _, _ = select.select([read], [], [], 0.5)
        if ready:
            part = os.read(read, 16)
            if not part:
                break
            number += part
    os.close(read)
    if not number.strip():
        stop(p)
        raise RuntimeError("Xvfb did not start")
    return p, int(number)


# ---- what the kernel says about a process -----------------------------------------------------

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid, tid=None):
    """User and system CPU seconds of the whole process, or of one of its threads."""
    path = f"/proc/{pid}/stat" if tid is None else f"/proc/{pid}/task/{tid}/stat"
    with open(path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS  # utime, stime


def thread_cpu(pid):
    """CPU seconds of each thread, by thread id."""
    seconds = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            seconds[tid] = cpu_seconds(pid, tid)
        except OSError:
            pass
    return seconds


def status_field(path, name):
    with open(path) as f:
        for line in f:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    return 0


def wakeups(pid, field="voluntary_ctxt_switches"):
    """Voluntary (or other) context switches of each thread, by thread id."""
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            counts[tid] = status_field(f"/proc/{pid}/task/{tid}/status", field)
        except OSError:
            pass
    return counts


def thread_names(pid):
    """Each thread's name, by thread id, in the order of the ids."""
    names = {}
    for tid in sorted(os.listdir(f"/proc/{pid}/task"), key=int):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                names[tid] = f.read().strip()
        except OSError:
            pass
    return names


# ---- the programs -----------------------------------------------------------------------------


class Program:
    def __init__(self, name, command, keys, settle):
        self.name = name
        self.command = command  # a function of the run's folder, giving the argument list
        self.keys = keys  # keys pressed one second apart once the first picture shows
        self.settle = settle  # seconds the board is left before measuring


def our_command(binary):
    def command(folder):
        # A copy of its own, so that its settings file (beside a program run from a folder of
        # its own) starts empty.
        copy = os.path.join(folder, "game", "zindara")
        os.makedirs(os.path.dirname(copy))
        shutil.copy(binary, copy)
        return [copy]
    return command


def programs(binary):
    return {
        # Any key skips the opening, Return presses MENU on the title, then NORMAL MODE.
        "Zindara": Program("Zindara", our_command(binary), ["Return", "Return", "Return"], 3),
        # Opens on a board.
        "KDiamond": Program("KDiamond", lambda folder: ["/usr/games/kdiamond"], [], 3),
        # Opens on its welcome page with Normal chosen.
        "Gweled": Program("Gweled", lambda folder: ["/usr/games/gweled"], ["Return"], 3),
    }


def environment(folder, display):
    home = os.path.join(folder, "home")
    env = {
        "PATH": "/usr/games:/usr/bin:/bin",
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": os.path.join(folder, "run"),
        "DISPLAY": f":{display}",
        "LANG": "C.UTF-8",
        "SDL_AUDIODRIVER": "dummy",
    }
    for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
        os.makedirs(env[key], mode=0o700, exist_ok=True)
    # No sound card: ALSA users (Gweled's MikMod) get ALSA's null device instead of failing.
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
    return env


def xdotool(env, *args):
    subprocess.run(["xdotool", *args], env=env, timeout=10, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def run_once(program, seconds, shots, perf=None, extra_env=()):
    """One program under an X server and a session bus of its own: a dict of figures."""
    folder = tempfile.mkdtemp(prefix="whole-program-")
    xvfb = bus = game = display = None
    try:
        xvfb, number = start_xvfb()
        env = environment(folder, number)
        env.update(item.split("=", 1) for item in extra_env)
        # KDiamond will not start without a session bus.
        bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        display = Display(number)
        command = program.command(folder)
        t0 = time.monotonic()
        game = start(command, env=env, cwd=folder, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
        window = display.wait_for_window(t0 + 20)
        t_window = time.monotonic()
        if window is None:
            why = "" if game.poll() is None else f" (exited {game.returncode})"
            if program.name == "Zindara" and game.returncode == 0:
                # One game per user: a second start only asks the first for its window.
                why += "; is another Zindara of this user running?"
            raise RuntimeError(f"{program.name}: no window within 20 s{why}")
        deadline = t_window + 20
        while not shows_picture(display.grab(window, middle=True)):
            if time.monotonic() > deadline or game.poll() is not None:
                raise RuntimeError(f"{program.name}: no picture within 20 s of its window")
            time.sleep(0.002)
        t_picture = time.monotonic()
        xdotool(env, "mousemove", "--window", str(window), "1", "1")
        xdotool(env, "windowfocus", "--sync", str(window))
        for key in program.keys:
            time.sleep(1)
            xdotool(env, "key", key)
        time.sleep(program.settle)
        pid = game.pid
        cpu0, server0, wake0 = cpu_seconds(pid), cpu_seconds(xvfb.pid), wakeups(pid)
        preempted0, threads0 = wakeups(pid, "nonvoluntary_ctxt_switches"), thread_cpu(pid)
        m0 = time.monotonic()
        if perf:
            # Samples on the CPU clock (it works in virtual machines without counters).
            subprocess.run(["perf", "record", "-q", "-e", "cpu-clock", "-F", "10000", "-g",
                            "-p", str(pid), "-o", perf, "--", "sleep", str(seconds)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            time.sleep(seconds)
        cpu1, server1, wake1 = cpu_seconds(pid), cpu_seconds(xvfb.pid), wakeups(pid)
        preempted1, threads1 = wakeups(pid, "nonvoluntary_ctxt_switches"), thread_cpu(pid)
        elapsed = time.monotonic() - m0
        by_tid = thread_names(pid)
        names = list(by_tid.values())
        figures = {
            "cpu": 100 * (cpu1 - cpu0) / elapsed,
            "wakeups": sum(n - wake0.get(tid, 0) for tid, n in wake1.items()) / elapsed,
            "preempted": sum(n - preempted0.get(tid, 0) for tid, n in preempted1.items()) /
            elapsed,
            "threads": len(names),
            "rss": status_field(f"/proc/{pid}/status", "VmRSS") / 1024,
            "peak": status_field(f"/proc/{pid}/status", "VmHWM") / 1024,
            "window": 1000 * (t_window - t0),
            "picture": 1000 * (t_picture - t0),
            "server": 100 * (server1 - server0) / elapsed,
            "names": names,
            "per_thread": {f"{by_tid.get(t, '?')}/{t}": round((n - wake0.get(t, 0)) / elapsed, 1)
                           for t, n in wake1.items()},
            "cpu_by_thread": {f"{by_tid.get(t, '?')}/{t}":
                              round(100 * (c - threads0.get(t, 0)) / elapsed, 2)
                              for t, c in threads1.items()},
        }
        if shots:
            shot = display.grab(window)
            if shot:
                write_png(os.path.join(shots, f"{program.name}.png"), shot)
        return figures
    finally:
        if display:
            display.close()
        for p in (game, bus, xvfb):
            if p:
                stop(p)
        shutil.rmtree(folder, ignore_errors=True)


# ---- the table --------------------------------------------------------------------------------

FIGURES = [
    ("cpu", "CPU of one core, board idle (%)", "{:.2f}"),
    ("wakeups", "wake-ups per second (voluntary context switches, all threads)", "{:.0f}"),
    ("preempted", "preemptions per second (involuntary context switches)", "{:.0f}"),
    ("threads", "threads", "{:.0f}"),
    ("rss", "resident memory (MiB)", "{:.1f}"),
    ("peak", "peak resident memory (MiB)", "{:.1f}"),
    ("window", "exec to window (ms)", "{:.0f}"),
    ("picture", "exec to first picture (ms)", "{:.0f}"),
    ("server", "X server's CPU meanwhile (%)", "{:.2f}"),
]


def cell(values, form):
    med = statistics.median(values)
    if min(values) == max(values):
        return form.format(med)
    return f"{form.format(med)} ({form.format(min(values))}–{form.format(max(values))})"


def table(results, names):
    ours = names[0]
    peers = names[1:]
    head = ["figure"] + names + [f"{ours} / {p}" for p in peers]
    lines = ["| " + " | ".join(head) + " |", "|---" * len(head) + "|"]
    for key, label, form in FIGURES:
        row = [label]
        for name in names:
            row.append(cell([r[key] for r in results[name]], form))
        ours_median = statistics.median(r[key] for r in results[ours])
        for p in peers:
            peer_median = statistics.median(r[key] for r in results[p])
            row.append(f"{ours_median / peer_median:.2f}" if peer_median else "–")
        lines.append("| " + " | ".join(row) + " |")
    return "\n".join(lines)


# ---- setup ------------------------------------------------------------------------------------

NEEDED = [("Xvfb", "xvfb", None), ("xdotool", "xdotool", None), ("dbus-daemon", "dbus", None),
          ("/usr/games/kdiamond", "kdiamond", "KDiamond"), ("/usr/games/gweled", "gweled", "Gweled")]


def install_missing(names):
    missing = [package for tool, package, program in NEEDED
               if (program is None or program in names) and shutil.which(tool) is None]
    if not missing:
        return
    if os.geteuid() != 0:
        sys.exit(f"missing {' '.join(missing)}: apt-get install {' '.join(missing)} as root")
    print(f"installing {' '.join(missing)} from Debian", file=sys.stderr)
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", *missing], check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"),
                   stdout=subprocess.DEVNULL)


def machine():
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    cores = sorted(os.sched_getaffinity(0))
    return model, os.cpu_count(), cores


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default="build/zindara", help="the game's binary")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=20, help="measured per run")
    parser.add_argument("--only", choices=["Zindara", "KDiamond", "Gweled"], action="append",
                        help="run only these (repeatable); the first named is ours")
    parser.add_argument("--shots", help="a folder for a screenshot of each board at the end")
    parser.add_argument("--verbose", action="store_true", help="every run's figures")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="an environment variable for the programs (repeatable)")
    parser.add_argument("--perf", help="a perf.data of the first round's measured seconds of "
                        "the first program named (its figures then include perf's own cost)")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit(f"{args.game}: no such program (build it in Release or RelWithDebInfo first)")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit(1))
    names = args.only or ["Zindara", "KDiamond", "Gweled"]
    install_missing(names)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    known = programs(os.path.abspath(args.game))
    results = {name: [] for name in names}
    load_before = os.getloadavg()
    started = time.monotonic()
    try:
        for r in range(args.rounds):
            order = names[r % len(names):] + names[:r % len(names)]
            for name in order:
                figures = run_once(known[name], args.seconds, args.shots if r == 0 else None,
                                   args.perf if r == 0 and name == names[0] else None, args.env)
                results[name].append(figures)
                if args.verbose:
                    shown = " ".join(f"{k}={form.format(figures[k])}" for k, _, form in FIGURES)
                    print(f"round {r + 1} {name}: {shown} [{', '.join(figures['names'])}] "
                          f"wake-ups by thread: {figures['per_thread']} "
                          f"CPU % by thread: {figures['cpu_by_thread']}",
                          file=sys.stderr, flush=True)
    finally:
        stop_all()
    load_after = os.getloadavg()
    model, count, cores = machine()
    print(table(results, names))
    print()
    print(f"{args.rounds} rounds of {args.seconds:g} s each, medians (lowest–highest); "
          f"{model}, {count} cores, measured on cores {','.join(map(str, cores))}; "
          f"load average {load_before[0]:.2f} before, {load_after[0]:.2f} after; "
          f"{time.monotonic() - started:.0f} s in all")
    for name in names:
        print(f"{name}'s threads: {', '.join(results[name][-1]['names'])}")


if __name__ == "__main__":
    try:
        main()
    finally:
        stop_all()
