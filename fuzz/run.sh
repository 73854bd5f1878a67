#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/, writes their seeds with
# the program's own writers and runs both targets side by side.
#
#   fuzz/run.sh [seconds]    seconds per target (default 600; 0 builds and seeds only)
#
# Corpora grow in build-fuzz/corpus/<target>/ and are kept between runs; logs go
# to build-fuzz/logs/, crashing inputs to build-fuzz/artifacts/<target>/. The
# script fails when a target found something.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
out="${ZZ_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-600}"
targets=(fuzz_exportfile fuzz_backup)

if [ "$(id -u)" -eq 0 ]; then
  "$root/scripts/install-deps.sh"
fi

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S "$here" -B "$out" -G Ninja >/dev/null
cmake --build "$out" -j "${ZZ_FUZZ_JOBS:-3}"

rm -rf "$out/seeds"
"$out/fuzz_seeds" "$out/seeds"

[ "$seconds" -gt 0 ] || exit 0
mkdir -p "$out/logs"
pids=()
for t in "${targets[@]}"; do
  seeds="$out/seeds/${t#fuzz_}"
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t"
  "$out/$t" "$out/corpus/$t" "$seeds" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=400000 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" \
    >"$out/logs/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
done

for t in "${targets[@]}"; do
  echo "== $t"
  grep -E '^#[0-9]+.*(DONE|pulse|REDUCE|NEW)' "$out/logs/$t.log" | tail -1 || true
  grep -E '^stat::' "$out/logs/$t.log" || true
  echo "corpus: $(find "$out/corpus/$t" -type f | wc -l) files"
  found=$(find "$out/artifacts/$t" -type f | wc -l)
  echo "findings: $found"
  [ "$found" -eq 0 ] || status=1
done
exit $status
