# The buses a desktop session gives assistive technologies: a session D-Bus and, on it, the
# launcher of the AT-SPI bus. Sourced after x_session.sh by the screen-reader tests. Needs:
# dbus-launch (dbus-x11), at-spi-bus-launcher (at-spi2-core).

# Starts both, after start_x_session; a missing one fails the test. Its log is
# $scratch/at-spi.log, which a failure shows.
start_accessibility_bus() {
  trap stop_accessibility_bus EXIT
  on_failure+=(show_accessibility_bus_log)
  eval "$(dbus-launch --sh-syntax)" || fail "no session D-Bus: dbus-launch failed"
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session D-Bus address"
  local launcher=/usr/libexec/at-spi-bus-launcher
  [ -x "$launcher" ] || fail "no AT-SPI bus launcher at $launcher (Debian package at-spi2-core)"
  "$launcher" --launch-immediately >"$scratch/at-spi.log" 2>&1 &
  a11y_pid=$!
}

show_accessibility_bus_log() {
  echo "--- AT-SPI bus launcher log:" >&2
  cat "$scratch/at-spi.log" >&2
}

stop_accessibility_bus() {
  stop_processes "${a11y_pid:-}" "${DBUS_SESSION_BUS_PID:-}"
  stop_x_session
}
