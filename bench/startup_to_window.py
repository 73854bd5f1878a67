#!/usr/bin/env python3
"""Times the built program from its start to its main window on the screen.

    bench/startup_to_window.py <program> <data-dir> [--runs N] [--cold]
                               [--stamp FILE | --unclean]

Starts an Xvfb screen of its own (1280x800), writes install settings that
point the program at <data-dir>, and for each run starts the program and
polls the screen's window tree (xwininfo, every 10 ms) until the main window
(its title, at the screen's size) is viewable. Then the program is killed:
no exit compaction is timed or waited for. --cold drops the page cache of
every file of the data folder before each start (posix_fadvise DONTNEED).
Each start takes the folder's clean-exit stamp (KTClean.stamp) away and a
killed program writes none: --stamp FILE puts a saved stamp back before each
run (a start after a clean exit), --unclean removes it (a start after a crash).
Prints each run in ms and the median. --beside BENCH then runs the start-up
benchmark (BENCH: the built bench_startup) on its own large folder, warm or
cold as the runs were, and prints the median to the main window as a ratio to
the benchmark's whole start-up of the same run (the program's own work beyond
the preparation and libraries: its windows, its event loop, the screen);
<data-dir> should then be that large folder (bench-fixtures/startup/large-*).
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TITLE = "Zezozida2015"
STAMP = "KTClean.stamp"


def drop_pages(folder):
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            fd = os.open(path, os.O_RDONLY)
            try:
                os.fdatasync(fd)
                os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            finally:
                os.close(fd)


def main_window_shown(display):
    tree = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"],
                          capture_output=True, text=True, errors="replace").stdout
    for line in tree.splitlines():
        m = re.match(r'\s*(0x[0-9a-f]+) "' + TITLE + r'[^"]*":.*\s(\d+)x(\d+)[+-]', line)
        if m and int(m.group(2)) >= 1000:
            info = subprocess.run(["xwininfo", "-display", display, "-id", m.group(1)],
                                  capture_output=True, text=True, errors="replace").stdout
            if "IsViewable" in info:
                return True
    return False


def whole_startup_ms(bench, cold):
    """The median of the benchmark's whole start-up on its large folder, in ms."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        run = subprocess.run([bench, "--benchmark_filter=^BM_WholeStartup/large:1/cold:%d" % (1 if cold else 0),
                              "--benchmark_out=" + out.name, "--benchmark_out_format=json"],
                             capture_output=True, text=True, errors="replace")
        if run.returncode:
            sys.exit("the benchmark failed:\n" + run.stdout + run.stderr)
        runs = json.load(open(out.name))["benchmarks"]
    medians = [r["real_time"] for r in runs if r.get("aggregate_name") == "median"]
    if not medians:
        sys.exit("the benchmark printed no median of its whole start-up")
    return medians[0]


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
    stamp = open(a.stamp, "rb").read() if a.stamp else None
    work = tempfile.mkdtemp(prefix="zz-window-")
    xvfb = None
    try:
        conf = os.path.join(work, "zezozida.ini")
        with open(conf, "w") as f:
            f.write("[General]\nDB=%s/\nEXE=%s\n" % (data, os.path.abspath(a.program)))
        runtime = os.path.join(work, "run")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, ZEZOZIDA_CONF=conf, XDG_RUNTIME_DIR=runtime)
        env.pop("QT_QPA_PLATFORM", None)
        display = ":%d" % (100 + os.getpid() % 800)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while subprocess.run(["xwininfo", "-display", display, "-root"], capture_output=True).returncode:
            if time.time() > deadline:
                sys.exit("Xvfb did not start on " + display)
            time.sleep(0.05)
        env["DISPLAY"] = display
        times = []
        for run in range(a.runs):
            if stamp is not None:
                with open(os.path.join(data, STAMP), "wb") as f:
                    f.write(stamp)
            elif a.unclean and os.path.exists(os.path.join(data, STAMP)):
                os.remove(os.path.join(data, STAMP))
            if a.cold:
                drop_pages(data)
            start = time.monotonic()
            prog = subprocess.Popen([a.program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shown = False
            while time.monotonic() - start < a.timeout and prog.poll() is None:
                if main_window_shown(display):
                    shown = True
                    break
                time.sleep(0.01)
            ms = (time.monotonic() - start) * 1000
            prog.kill()
            prog.wait()
            if not shown:
                sys.exit("run %d: no main window after %.0f ms" % (run + 1, ms))
            times.append(ms)
            print("run %d: %.0f ms to the main window (%s)" % (run + 1, ms, "cold" if a.cold else "warm"))
        median = statistics.median(times)
        print("median: %.0f ms" % median)
        if a.beside:
            whole = whole_startup_ms(a.beside, a.cold)
            print("the benchmark's whole start-up (%s): %.0f ms; to the main window: %.2f x it (goal <= 1.3)"
                  % ("cold" if a.cold else "warm", whole, median / whole))
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
