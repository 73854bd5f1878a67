#!/usr/bin/env bash
# Installs what is missing, builds the program, installs the shipped databases
# into the data directory when it has none, writes the install settings and
# starts the program (under xvfb-run when there is no display).
#
#   ./run.sh                      data in ~/.local/share/zezozida/
#   ZZ_DATA_DIR=/some/dir ./run.sh
#   ZZ_BUILD_DIR=/some/build ./run.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$root/scripts/install-deps.sh"

# A Release build of its own: the tests build Debug in build/.
build="${ZZ_BUILD_DIR:-$root/build-release}"
data="${ZZ_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/zezozida}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target zezozida zz_shipped_databases

program="$build/app/zezozida"
# The install settings sit where the program looks for them: <prefix>/etc,
# <prefix> being the folder above the program's own.
conf="${ZEZOZIDA_CONF:-$(dirname "$(dirname "$program")")/etc/zezozida/zezozida.ini}"
bash "$root/scripts/install-data.sh" "$build/shipped" "$data" "$conf" "$program"
export ZEZOZIDA_CONF="$conf"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
else
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$program"
fi
