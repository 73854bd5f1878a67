#!/usr/bin/env python3
"""Times the built program from its start to its main window on the screen.

    bench/startup_to_window.py <program> <data-dir> [--runs N] [--cold]
                               [--stamp FILE | --unclean]

Starts an Xvfb screen of its own (1280x800; -noreset: without it the server
resets whenever its last client leaves, and a client connecting then waits
for the reset) and a session bus of its own, as a desktop session has one
(without it the toolkit's first look for the bus makes libdbus fork the
program to start dbus-launch, which no desktop start does), writes install
settings that point the program at <data-dir>, and for each run starts the
program and watches the screen from one connection of its own (libX11): at
every window created, mapped or changed on the screen it looks for the main
window (its title, at least 1000 pixels wide) and stops the clock when that
window is viewable; it takes no processor time between events. Then the
program is killed: no exit compaction is timed or waited for. --cold drops
the page cache of every file of the data folder before each start (through
the start-up benchmark: bench_startup --drop-pages; the one given with
--beside, else the one in the program's build folder).
Each start takes the folder's clean-exit stamp (KTClean.stamp) away and a
killed program writes none: --stamp FILE puts a saved stamp back before each
run (a start after a clean exit: the killed run's single-instance lock and
socket are removed as a clean exit removes them), --unclean removes it (a
start after a crash).
Prints each run in ms, with the program's minor page faults, and the median.
--beside BENCH (the built bench_startup) also times, before each run of the
program, the benchmark's whole start-up on the same folder in a fresh process
(bench_startup --first-start: a first start, as the program's is), after the
same clean or unclean exit and warm or cold alike, so that both see the same
moments of a host whose speed drifts; it prints each run's ratio of the time
to the main window to that start-up's and their median (what the program
does beyond the preparation and libraries: its windows, its event loop, the
screen). <data-dir> should then be the benchmark's large folder
(bench-fixtures/data/large-*).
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

TITLE = "Zezozida2015"
STAMP = "KTClean.stamp"


def drop_pages(bench, folder):
    subprocess.run([bench, "--drop-pages", folder], check=True, stdout=subprocess.DEVNULL)


class Screen:
    """One connection to the X server, told of every change of the root's
    children (SubstructureNotify)."""

    class Attributes(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                    ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                    ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                    ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                    ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                    ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]

    class TextProperty(ctypes.Structure):
        _fields_ = [("value", ctypes.c_void_p), ("encoding", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("nitems", ctypes.c_ulong)]

    SUBSTRUCTURE_NOTIFY = 1 << 19
    IS_VIEWABLE = 2
    ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

    def __init__(self, display):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Screen.Attributes)]
        x.XGetWMName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Screen.TextProperty)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window may go between the listing and the question about it.
        self._ignore = Screen.ERROR_HANDLER(lambda d, e: 0)
        x.XSetErrorHandler(self._ignore)
        self.x = x
        self.dpy = x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise OSError("cannot open display " + display)
        self.root = x.XDefaultRootWindow(self.dpy)
        x.XSelectInput(self.dpy, self.root, Screen.SUBSTRUCTURE_NOTIFY)
        self.fd = x.XConnectionNumber(self.dpy)
        self.event = ctypes.create_string_buffer(192)

    def close(self):
        self.x.XCloseDisplay(self.dpy)

    def _title(self, window):
        prop = Screen.TextProperty()
        if not self.x.XGetWMName(self.dpy, window, ctypes.byref(prop)) or not prop.value:
            return b""
        title = ctypes.string_at(prop.value, prop.nitems)
        self.x.XFree(prop.value)
        return title

    def main_window_shown(self):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return False
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        for w in windows:
            attrs = Screen.Attributes()
            if not self.x.XGetWindowAttributes(self.dpy, w, ctypes.byref(attrs)):
                continue
            if attrs.map_state == Screen.IS_VIEWABLE and attrs.width >= 1000 and self._title(w).startswith(TITLE.encode()):
                return True
        return False

    def wait(self, seconds):
        """Until the server tells of a change (drained) or seconds pass."""
        if not self.x.XPending(self.dpy):
            select.select([self.fd], [], [], seconds)
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, self.event)


def first_start(bench, folder):
    """The benchmark's whole start-up on the folder as it is, in a fresh process: (ms, minor page faults)."""
    run = subprocess.run([bench, "--first-start", folder], capture_output=True, text=True, errors="replace")
    if run.returncode:
        sys.exit("the benchmark's start failed:\n" + run.stdout + run.stderr)
    values = dict(pair.split("=", 1) for pair in run.stdout.split() if "=" in pair)
    return float(values["whole_ms"]), int(values["whole_faults"])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("data")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--cold", action="store_true")
    ap.add_argument("--timeout", type=float, default=120.0)
    ap.add_argument("--beside", metavar="BENCH", help="bench_startup: its whole start-up of the same run as the anchor")
    exit_kind = ap.add_mutually_exclusive_group()
    exit_kind.add_argument("--stamp", help="a saved KTClean.stamp put in the folder before each run")
    exit_kind.add_argument("--unclean", action="store_true", help="remove KTClean.stamp before each run")
    a = ap.parse_args()
    data = os.path.abspath(a.data)
    bench = a.beside or os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(a.program))), "bench",
                                     "bench_startup")
    if a.cold and not os.access(bench, os.X_OK):
        sys.exit("--cold drops the page cache through bench_startup: build it or name it with --beside")
    stamp = open(a.stamp, "rb").read() if a.stamp else None
    work = tempfile.mkdtemp(prefix="zz-window-")
    xvfb = None
    bus = None
    screen = None
    runtime = None
    try:
        conf = os.path.join(work, "zezozida.ini")
        with open(conf, "w") as f:
            f.write("[General]\nDB=%s/\nEXE=%s\n" % (data, os.path.abspath(a.program)))
        # The session's runtime folder in memory, as /run/user/<uid> is: the
        # single-instance lock is written and synced there at every start.
        runtime = tempfile.mkdtemp(prefix="zz-run-", dir="/dev/shm" if os.path.isdir("/dev/shm") else work)
        env = dict(os.environ, ZEZOZIDA_CONF=conf, XDG_RUNTIME_DIR=runtime)
        env.pop("QT_QPA_PLATFORM", None)
        display = ":%d" % (100 + os.getpid() % 800)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while True:
            try:
                screen = Screen(display)
                break
            except OSError:
                if time.time() > deadline:
                    sys.exit("Xvfb did not start on " + display)
                time.sleep(0.05)
        env["DISPLAY"] = display
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            sys.exit("dbus-daemon did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        def ready():
            """The folder as the last exit left it, warm or cold."""
            if stamp is not None:
                with open(os.path.join(data, STAMP), "wb") as f:
                    f.write(stamp)
                # A clean exit also takes its single-instance lock and socket
                # away; the killed run left them.
                for name in os.listdir(runtime):
                    os.remove(os.path.join(runtime, name))
            elif a.unclean and os.path.exists(os.path.join(data, STAMP)):
                os.remove(os.path.join(data, STAMP))
            if a.cold:
                drop_pages(bench, data)

        times = []
        wholes = []
        for run in range(a.runs):
            if a.beside:
                ready()
                wholes.append(first_start(a.beside, data))
            ready()
            start = time.monotonic()
            prog = subprocess.Popen([a.program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shown = False
            while time.monotonic() - start < a.timeout and prog.poll() is None:
                if screen.main_window_shown():
                    shown = True
                    break
                # The program's exit is looked for now and then.
                screen.wait(0.1)
            ms = (time.monotonic() - start) * 1000
            prog.kill()
            _, _, usage = os.wait4(prog.pid, 0)
            prog.returncode = -9
            if not shown:
                sys.exit("run %d: no main window after %.0f ms" % (run + 1, ms))
            times.append(ms)
            beside = ""
            if a.beside:
                beside = "; the benchmark's whole start-up before it: %.0f ms (%d faults), %.2f x" % (
                    wholes[-1][0], wholes[-1][1], ms / wholes[-1][0])
            print("run %d: %.0f ms to the main window (%s), %d faults%s" % (
                run + 1, ms, "cold" if a.cold else "warm", usage.ru_minflt, beside))
        median = statistics.median(times)
        print("median: %.0f ms" % median)
        if a.beside:
            whole = statistics.median(w[0] for w in wholes)
            ratio = statistics.median(t / w[0] for t, w in zip(times, wholes))
            print("the benchmark's whole start-up (%s, a first start), median beside the runs: %.0f ms; to the main "
                  "window: %.2f x it (median of the runs' ratios; goal <= 1.3)" % (
                      "cold" if a.cold else "warm", whole, ratio))
    finally:
        if screen:
            screen.close()
        for p in (bus, xvfb):
            if p:
                p.kill()
                p.wait()
        shutil.rmtree(work, ignore_errors=True)
        if runtime:
            shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()
