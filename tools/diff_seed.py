#!/usr/bin/env python3
"""Cell-by-cell difference of two seed folders, for reviewing a new run of
convert_reference_data.py before its output is committed:

    tools/convert_reference_data.py <source-folder> /tmp/seed
    tools/diff_seed.py data/seed /tmp/seed

Rows are matched by their key columns (age band, sex, stage, food code, ...)
where these identify a row in both files, otherwise by position. One line per
changed cell, added or removed row, header change or file; exit status 1 when
anything differs, 0 when the folders hold the same cells.
"""

import os
import sys

# Columns that identify a row in the seed layouts; every other column is a value.
KEY_COLUMNS = (
    "Code", "Z_Code", "PecNo", "tan_cd", "Col", "dai_cd", "tou_cd", "zin_cd",
    "older_min", "older_max", "Oldermin", "Oldermax", "Sex", "mens", "preg", "Preg",
    "activityLevel", "ActivityLevel",
)


def read_seed(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    header = lines[0].split("\t") if lines else []
    return header, [line.split("\t") for line in lines[1:]]


def keyed(header, rows):
    """{key: row} and the key's column names; position keys when the key
    columns do not identify every row."""
    cols = [i for i, h in enumerate(header) if h in KEY_COLUMNS]
    if cols:
        keys = [tuple(r[i] if i < len(r) else "" for i in cols) for r in rows]
        if len(set(keys)) == len(keys):
            return dict(zip(keys, rows)), [header[i] for i in cols]
    return {(str(n + 1),): r for n, r in enumerate(rows)}, ["row"]


def describe(names, key):
    return " ".join("%s=%s" % nv for nv in zip(names, key))


def diff_file(name, old_path, new_path, out):
    old_header, old_rows = read_seed(old_path)
    new_header, new_rows = read_seed(new_path)
    if old_header != new_header:
        out.append("%s: columns %s -> %s" % (name, "\t".join(old_header), "\t".join(new_header)))
        return
    old, names = keyed(old_header, old_rows)
    new, new_names = keyed(new_header, new_rows)
    if names != new_names:  # one side's keys repeat: compare by position
        old = {(str(n + 1),): r for n, r in enumerate(old_rows)}
        new = {(str(n + 1),): r for n, r in enumerate(new_rows)}
        names = ["row"]
    for key, row in old.items():
        if key not in new:
            out.append("%s [%s]: row removed: %s" % (name, describe(names, key), "\t".join(row)))
            continue
        other = new[key]
        for i, column in enumerate(old_header):
            a = row[i] if i < len(row) else ""
            b = other[i] if i < len(other) else ""
            if a != b:
                out.append("%s [%s] %s: %s -> %s" % (name, describe(names, key), column, a, b))
    for key, row in new.items():
        if key not in old:
            out.append("%s [%s]: row added: %s" % (name, describe(names, key), "\t".join(row)))


def seed_files(folder):
    found = set()
    for root, _dirs, files in os.walk(folder):
        for f in files:
            if f.endswith(".tsv"):
                found.add(os.path.relpath(os.path.join(root, f), folder))
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: diff_seed.py <old-seed-folder> <new-seed-folder>")
    old_dir, new_dir = sys.argv[1], sys.argv[2]
    old_files, new_files = seed_files(old_dir), seed_files(new_dir)
    out = []
    for f in sorted(old_files | new_files):
        name = f[:-len(".tsv")]
        if f not in new_files:
            out.append("%s: file removed" % name)
        elif f not in old_files:
            out.append("%s: file added" % name)
        else:
            diff_file(name, os.path.join(old_dir, f), os.path.join(new_dir, f), out)
    for line in out:
        print(line)
    print("%d difference%s" % (len(out), "" if len(out) == 1 else "s"), file=sys.stderr)
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main())
