#!/usr/bin/env bash
# A screen reader's view of a session: the real program under Xvfb and openbox, with a session
# D-Bus and the AT-SPI bus, read and listened to by an assistive-technology client (pyatspi)
# while xdotool signs in and prices an order. A missing AT-SPI bus fails the test.
# Usage: accessibility_test.sh <vilkotti executable> <folder for screenshots>
set -euo pipefail
program=$1
artifacts=$2
mkdir -p "$artifacts"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
start_x_session

stop_accessibility_bus() {
  [ -n "${a11y_pid:-}" ] && kill "$a11y_pid" 2>/dev/null
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
  stop_x_session
}
trap stop_accessibility_bus EXIT

# The session bus, and on it the launcher of the accessibility bus, as a desktop session has.
eval "$(dbus-launch --sh-syntax)" || fail "no session D-Bus: dbus-launch failed"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session D-Bus address"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "no AT-SPI bus launcher at $launcher (Debian package at-spi2-core)"
"$launcher" --launch-immediately >"$scratch/at-spi.log" 2>&1 &
a11y_pid=$!

# Debian's own Python: pyatspi and its GObject bindings are Debian packages, not pip ones.
status=0
/usr/bin/python3 "$here/accessibility_test.py" "$program" "$artifacts" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- AT-SPI bus launcher log:" >&2
  cat "$scratch/at-spi.log" >&2
fi
exit "$status"
