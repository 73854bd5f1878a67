#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests.
#   ./test.sh                 plain build in build/
#   ZZ_SANITIZE=ON ./test.sh  AddressSanitizer + UBSan build in build-asan/
#   ZZ_PCH=OFF ./test.sh      without precompiled headers: each source from its own includes
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$root/scripts/install-deps.sh"

sanitize="${ZZ_SANITIZE:-OFF}"
build="${ZZ_BUILD_DIR:-$root/build}"
if [ "$sanitize" = "ON" ] && [ -z "${ZZ_BUILD_DIR:-}" ]; then
  build="$root/build-asan"
fi
jobs="$(nproc)"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZZ_SANITIZE="$sanitize" -DZZ_PCH="${ZZ_PCH:-ON}"
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
# A quarantine of 16 MB instead of 256: freed blocks are reused sooner, so a
# use after free is caught only within the last 16 MB freed, and the crash
# tests spend half the time (in the kernel, faulting in fresh pages).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 900
