#!/usr/bin/env python3
"""Every window source compiles from its own includes: each .cpp under ui/
(the libraries built with a precompiled header) is parsed on its own
(-fsyntax-only), with the flags of a build folder configured without the
precompiled header. Nothing is compiled to code or linked.

    check-includes.py <build folder> [jobs]
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def parse_only(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a.endswith("ccache"):
            continue
        out.append(a)
    return out + ["-fsyntax-only"]


def main():
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ui = os.path.join(root, "ui") + os.sep
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f)
                   if os.path.abspath(os.path.join(e["directory"], e["file"])).startswith(ui)
                   and e["file"].endswith(".cpp") and "_autogen" not in e["file"]]
    if not entries:
        print("no window sources in " + build, file=sys.stderr)
        return 1

    def run(e):
        p = subprocess.run(parse_only(e), cwd=e["directory"], capture_output=True, text=True)
        return e["file"], p.returncode, p.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, rc, err in pool.map(run, entries):
            if rc != 0:
                failed += 1
                print("FAILED: " + name + "\n" + err, file=sys.stderr)
    print("include check: %d window sources, %d failed" % (len(entries), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
