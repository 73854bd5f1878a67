#!/usr/bin/env bash
# Runs a window test program on a private X server (Xvfb, 1280x800) with the
# xcb platform, and with openbox as window manager when asked:
#   run_on_x.sh [--wm] <program> [arguments...]
# Exits 77 (skipped) only when Xvfb is not installed; without openbox (which
# scripts/install-deps.sh installs with it) the run with --wm fails, and
# without dbus-daemon every run does.
set -u

wm=0
if [ "${1:-}" = "--wm" ]; then
  wm=1
  shift
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
if [ "$wm" = 1 ] && ! command -v openbox >/dev/null 2>&1; then
  echo "openbox is not installed (scripts/install-deps.sh installs it)"
  exit 1
fi

work="$(mktemp -d)"
xpid=""
wmpid=""
buspid=""
finish() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null && wait "$wmpid" 2>/dev/null
  [ -n "$buspid" ] && kill "$buspid" 2>/dev/null && wait "$buspid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# Waits up to 15 s for a file to have content.
await() {
  for _ in $(seq 150); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# The server picks a free display and writes its number when it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
if ! await "$work/display"; then
  echo "Xvfb did not start:"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# A session bus, as a desktop session has. Without one the toolkit's first
# look for the bus makes libdbus fork the program to start dbus-launch; under
# AddressSanitizer that copy hangs before its exec when another thread (the
# start-up's) held the allocator's lock at the fork, and the program with it.
if ! command -v dbus-daemon >/dev/null 2>&1; then
  echo "dbus-daemon is not installed (scripts/install-deps.sh installs it)"
  exit 1
fi
dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$work/bus" 2>"$work/bus.log" &
buspid=$!
if ! await "$work/bus"; then
  echo "dbus-daemon did not start:"
  cat "$work/bus.log"
  exit 1
fi
DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"
export DBUS_SESSION_BUS_ADDRESS

if [ "$wm" = 1 ]; then
  # The shipped configuration, not the user's; ready once it runs its start-up command.
  XDG_CONFIG_HOME="$work/config" openbox --sm-disable --startup "sh -c 'echo up > $work/wm'" \
    >"$work/openbox.log" 2>&1 &
  wmpid=$!
  if ! await "$work/wm"; then
    echo "openbox did not start:"
    cat "$work/openbox.log"
    exit 1
  fi
  export ZZ_WINDOW_MANAGER=openbox
else
  export ZZ_WINDOW_MANAGER=none
fi

export QT_QPA_PLATFORM=xcb
# The X client libraries keep allocations until the process ends.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/x-libraries.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# A run that hangs says where, before the test's own time runs out (CTest
# gives 600 s and then prints nothing of it).
"$@" &
prog=$!
(
  for _ in $(seq "${ZZ_X_HANG_AFTER:-480}"); do
    kill -0 "$prog" 2>/dev/null || exit 0
    sleep 1
  done
  echo "still running after ${ZZ_X_HANG_AFTER:-480} s; its main thread:"
  if command -v gdb >/dev/null 2>&1; then
    gdb -p "$prog" -batch -ex "bt 40" 2>/dev/null | grep '^#'
  fi
  kill "$prog"
) &
watch=$!
wait "$prog"
rc=$?
wait "$watch" 2>/dev/null
exit "$rc"
