# Helpers for driving the program on a private Xvfb display; sourced by the e2e scripts.
# Needs: Xvfb, xdotool, ImageMagick's import.

# Starts Xvfb on a free display and exports DISPLAY, with private runtime and user settings
# folders. The sessions type the shipped password, so this machine's administrator must not
# have set another one in /etc/xdg/vilkotti.
start_x_session() {
  scratch=$(mktemp -d)
  mkdir -p "$scratch/runtime" "$scratch/xdg"
  chmod 700 "$scratch/runtime"
  export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_DIRS="$scratch/xdg" XDG_CONFIG_HOME="$scratch/home"
  unset QT_QPA_PLATFORM
  exec 7> "$scratch/displayfd"
  Xvfb -displayfd 7 -noreset -nolisten tcp -screen 0 1024x768x24 >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$scratch/displayfd" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$scratch/displayfd")"
  trap stop_x_session EXIT
}

stop_x_session() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$scratch"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits for a window whose whole title is $1 and prints its id.
wait_window() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || fail "no window '$1'"
  echo "$id"
}

# Gives the window the keyboard focus (there is no window manager to do it).
focus_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  sleep 0.2
}

screenshot() {
  import -window "$1" "$artifacts/$2.png" || fail "screenshot $2"
}

# Waits for the program to end and checks its exit status.
expect_exit() {
  local i
  for i in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}
