#!/usr/bin/env bash
# On an X session without a D-Bus session bus the program starts none: no dbus-launch or
# dbus-daemon of its display while it runs or after, and no ~/.dbus.
# Usage: session_bus_test.sh <vilkotti executable>
set -euo pipefail
program=$1
source "$(dirname "$0")/x_session.sh"
start_x_session
export HOME=$scratch/home
mkdir -p "$HOME"
unset DBUS_SESSION_BUS_ADDRESS

# The bus processes whose environment names this test's display.
buses_of_this_display() {
  local pid
  for pid in $(pgrep -x dbus-launch; pgrep -x dbus-daemon); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY" && echo "$pid"
  done
  return 0
}

"$program" & app_pid=$!
login=$(wait_window "Login to Vilkotti sales manager")
focus_window "$login"
wait_painted "$login" login
[ -z "$(buses_of_this_display)" ] || fail "the program started a session bus: $(buses_of_this_display)"
xdotool key Escape
expect_exit 0
[ -z "$(buses_of_this_display)" ] || fail "a session bus outlives the program: $(buses_of_this_display)"
[ ! -e "$HOME/.dbus" ] || fail "the program wrote $HOME/.dbus"
echo "ok - without a session bus the program starts none and writes no ~/.dbus"
