#!/usr/bin/env bash
# Installs the shipped databases into a data directory and writes the install
# settings file the program reads.
#
#   scripts/install-data.sh <shipped-dir> <data-dir> <conf-file> [program-path]
#
# - The shipped files are copied only into a data directory that holds none
#   of them: existing user data is never overwritten. A directory holding only
#   some of them is left alone and reported (exit status 1).
# - An empty "KTErrLog.txt" is created when missing (the error log only appends
#   to an existing file).
# - <conf-file> gets the keys DB (the data directory, with a trailing "/") and
#   EXE (the program path, empty when not given) in its [General] section;
#   other keys already in the file are kept.
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: $0 <shipped-dir> <data-dir> <conf-file> [program-path]" >&2
  exit 2
fi
shipped="$1"
data="$2"
conf="$3"
exe="${4:-}"

files=(Kaltri2.mdb KTWorks2.mdb KTTables.mdb KTC.mdb KTR.mdb KTK.mdb ZMSTF.mdb KTP.mdb KTIntakeBase.mdb)

for f in "${files[@]}"; do
  if [ ! -f "$shipped/$f" ]; then
    echo "install-data: $shipped/$f is missing (build the project first)" >&2
    exit 1
  fi
done

mkdir -p "$data"
data="$(cd "$data" && pwd)"

present=()
missing=()
for f in "${files[@]}"; do
  if [ -e "$data/$f" ]; then present+=("$f"); else missing+=("$f"); fi
done

if [ ${#present[@]} -eq 0 ]; then
  # Copy under a temporary name and rename, so an interrupted copy never
  # leaves a partial file under a real name.
  for f in "${files[@]}"; do
    cp "$shipped/$f" "$data/.$f.part"
    mv "$data/.$f.part" "$data/$f"
  done
  echo "install-data: installed the shipped databases into $data"
elif [ ${#missing[@]} -gt 0 ]; then
  echo "install-data: $data holds only some of the database files; nothing was copied." >&2
  echo "install-data: missing: ${missing[*]}" >&2
  exit 1
fi

if [ ! -e "$data/KTErrLog.txt" ]; then
  : > "$data/KTErrLog.txt"
fi

# INI value, quoted so that QSettings reads it as one string whatever it holds.
ini_quote() {
  local v="$1"
  v="${v//\\/\\\\}"
  v="${v//\"/\\\"}"
  printf '"%s"' "$v"
}

mkdir -p "$(dirname "$conf")"
tmp="$(mktemp "$(dirname "$conf")/.zezozida-conf.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
{
  echo "[General]"
  echo "DB=$(ini_quote "$data/")"
  echo "EXE=$(ini_quote "$exe")"
  if [ -f "$conf" ]; then
    # Keep the other keys of [General] and every other section as they were.
    awk '
      /^\[/ { section = $0; if (section != "[General]") other = other $0 "\n"; next }
      section == "" || section == "[General]" {
        if ($0 !~ /^[ \t]*(DB|EXE)[ \t]*=/ && $0 !~ /^[ \t]*$/) general = general $0 "\n"
        next
      }
      { other = other $0 "\n" }
      END { printf "%s%s", general, other }
    ' "$conf"
  fi
} > "$tmp"
mv "$tmp" "$conf"
trap - EXIT
echo "install-data: wrote $conf"
