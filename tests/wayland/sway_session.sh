# Helpers for driving the program as a native Wayland client under a headless sway; sourced by
# the Wayland test scripts. Needs: sway, swaymsg, wtype, grim, python3, ImageMagick's compare,
# and Qt's Wayland platform (qt6-wayland).
#
# sway refuses to run as root. Run as root (as CI is), the compositor alone runs as the
# unprivileged user nobody (setpriv); the program, wtype, grim and swaymsg stay with the caller
# and reach it through the absolute paths of its sockets. Run as any other user, all run as that
# user.

sway_session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$sway_session_dir/../harness/harness.sh"
# The program has 30 s to end here (expect_exit), 10 s on X.
app_exit_seconds=30

# What a failure keeps: the desktop and the program's whole Wayland log, for the artifacts, and
# on the test's output what the program said besides its Wayland requests (program_log, when a
# test keeps one).
keep_wayland_failure() {
  if [ -n "${artifacts:-}" ] && [ -n "${WAYLAND_DISPLAY:-}" ]; then
    grim "$artifacts/failure.png" 2>/dev/null || true
    [ -n "${program_log:-}" ] && cp "$program_log" "$artifacts/failure-wayland.log" 2>/dev/null
  fi
  if [ -n "${program_log:-}" ] && [ -s "$program_log" ]; then
    echo "--- the program's messages:" >&2
    grep -v '^\[ *[0-9.]*\] ' "$program_log" | tail -n 400 >&2
  fi
}
on_failure+=(keep_wayland_failure)

# Starts sway on a headless output of 1024x768 and exports WAYLAND_DISPLAY and SWAYSOCK, with
# private runtime, settings and cache folders for the program; then holds a virtual keyboard
# on the seat, so that the program sees a keyboard and later wtype calls reach it.
start_sway_session() {
  need_tools sway swaymsg wtype grim compare python3 setpriv
  local platform_plugin
  platform_plugin=$(find /usr/lib/*/qt6/plugins/platforms -name 'libqwayland-generic.so' 2>/dev/null | head -n1)
  [ -n "$platform_plugin" ] || fail "Qt's Wayland platform plugin is missing (Debian package qt6-wayland)"

  make_private_folders
  trap stop_sway_session EXIT
  unset DISPLAY WAYLAND_SOCKET
  export QT_QPA_PLATFORM=wayland

  # The compositor's own folder: its sockets, configuration and log, owned by whoever runs it.
  sway_dir=$(mktemp -d)
  cp "$sway_session_dir/sway-config" "$sway_dir/config"
  local run_as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$sway_dir"
    run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  chmod 700 "$sway_dir"
  env -i PATH=/usr/bin:/bin HOME="$sway_dir" XDG_RUNTIME_DIR="$sway_dir" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${run_as[@]}" sway -c "$sway_dir/config" >"$scratch/sway.log" 2>&1 &
  sway_pid=$!
  sway_socket() { ls "$sway_dir"/sway-ipc.*.sock >/dev/null 2>&1 && [ -S "$sway_dir/wayland-1" ]; }
  wait_until 20 sway_socket || fail "sway did not start: $(cat "$scratch/sway.log")"
  export WAYLAND_DISPLAY="$sway_dir/wayland-1"
  SWAYSOCK=$(ls "$sway_dir"/sway-ipc.*.sock)
  export SWAYSOCK
  wait_until 20 swaymsg -t get_outputs >/dev/null 2>&1 || fail "sway does not answer: $(cat "$scratch/sway.log")"

  wtype -s 3600000 >"$scratch/wtype.log" 2>&1 &
  keyboard_pid=$!
  keyboard_on_seat() { swaymsg -t get_inputs | grep -q '"type": "keyboard"'; }
  wait_until 20 keyboard_on_seat || fail "wtype put no keyboard on the seat: $(cat "$scratch/wtype.log")"
}

stop_sway_session() {
  stop_processes "${app_pid:-}" "${keyboard_pid:-}" "${sway_pid:-}"
  rm -rf "$scratch" "${sway_dir:-}"
}

# The window tree's windows, one line each: title, app id, focused, x y width height.
windows() {
  swaymsg -t get_tree | python3 "$sway_session_dir/sway_tree.py"
}

# Prints the line of the window whose whole title is $1; fails when there is none (so that it
# can be waited for).
window_line() {
  windows | awk -F'\t' -v title="$1" '$1 == title { print; found = 1; exit } END { exit !found }'
}

# Waits for the window whose whole title is $1 to have the keyboard focus; prints its line.
wait_focused() {
  local line
  has_focus() { line=$(window_line "$1") && [ "$(cut -f3 <<<"$line")" = focused ]; }
  wait_until 30 has_focus "$1" || fail "no focused window '$1'; the windows: $(windows)"
  echo "$line"
}

# Waits for the window whose whole title is $1 to go.
wait_gone() {
  gone() { [ -z "$(window_line "$1")" ]; }
  wait_until 30 gone "$1" || fail "the window '$1' stayed; the windows: $(windows)"
}

# Takes a screenshot of a window (from its line) or of the whole output (no line).
screenshot() {
  local name=$1 line=${2:-}
  if [ -n "$line" ]; then
    local x y w h
    read -r x y w h <<<"$(cut -f4 <<<"$line")"
    grim -g "$x,$y ${w}x$h" "$artifacts/$name.png" || fail "screenshot $name"
  else
    grim "$artifacts/$name.png" || fail "screenshot $name"
  fi
}

# Types keys into the focused window, as a keyboard would.
keys() {
  wtype "$@" || fail "wtype $*"
}
