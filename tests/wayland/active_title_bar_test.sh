#!/usr/bin/env bash
# Under weston, where the program draws its own title bars, only the window that has the
# keyboard is drawn active: with a modal dialog open, the dialog's bar has the highlight colour
# and its owner's does not. Weston runs in a window on Xvfb: its headless backend has no
# keyboard, so no window would ever be active there.
# Usage: active_title_bar_test.sh <probe executable> <build folder> <folder for screenshots>
set -euo pipefail
probe=$1
build=$2
artifacts=$(mkdir -p "$3" && cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
wait_until() {
  local seconds=$1 i
  shift
  for i in $(seq $((seconds * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
for tool in weston weston-screenshooter Xvfb xdotool convert python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see the README's ./dev test packages)"
done

scratch=$(mktemp -d)
stop() {
  [ -z "${probe_pid:-}" ] || kill "$probe_pid" 2>/dev/null || true
  [ -z "${weston_pid:-}" ] || kill "$weston_pid" 2>/dev/null || true
  [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap stop EXIT
mkdir -p "$scratch/runtime" "$scratch/shots"
chmod 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/home"
unset WAYLAND_SOCKET

# Xvfb names its display on a descriptor: no guessed numbers.
exec 7>"$scratch/displayfd"
Xvfb -displayfd 7 -noreset -nolisten tcp -screen 0 1280x1024x24 >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_until 10 test -s "$scratch/displayfd" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=":$(head -n1 "$scratch/displayfd")"

weston --config="$here/weston.ini" --backend=x11-backend.so --use-pixman --debug --socket=wayland-test \
  --width=1024 --height=768 >"$scratch/weston.log" 2>&1 &
weston_pid=$!
wait_until 20 test -S "$XDG_RUNTIME_DIR/wayland-test" || fail "weston did not start: $(cat "$scratch/weston.log")"
# Weston's window (its log names it) gets the X keyboard, so weston's seat has one.
window=$(sed -n 's/.*x11 output .*, window id \([0-9]*\)$/\1/p' "$scratch/weston.log")
[ -n "$window" ] || fail "weston names no window: $(cat "$scratch/weston.log")"
xdotool windowfocus --sync "$window"
export WAYLAND_DISPLAY=wayland-test

# The decoration plugin from the build tree (<build>/wayland-decoration-client).
QT_PLUGIN_PATH=$build QT_WAYLAND_DECORATION=vilkotti QT_QPA_PLATFORM=wayland "$probe" >"$scratch/probe.out" 2>&1 &
probe_pid=$!
wait_until 30 grep -q '^dialog has the keyboard' "$scratch/probe.out" \
  || fail "the dialog never got the keyboard: $(cat "$scratch/probe.out")"
highlight=$(sed -n 's/^dialog has the keyboard #//p' "$scratch/probe.out")

# The longest row of highlight-coloured pixels in the screenshot: the active title bar's width.
longest_bar() {
  rm -f "$scratch/shots"/*.png
  (cd "$scratch/shots" && weston-screenshooter) >/dev/null 2>&1 || return 1
  convert "$scratch/shots"/*.png -depth 8 ppm:"$scratch/shot.ppm"
  python3 - "$scratch/shot.ppm" "$highlight" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields = data.split(maxsplit=4)
width, height = int(fields[1]), int(fields[2])
pixels = fields[4]
colour = bytes.fromhex(sys.argv[2])
longest = 0
for y in range(height):
    row = pixels[y * width * 3:(y + 1) * width * 3]
    run = 0
    for x in range(width):
        run = run + 1 if row[x * 3:x * 3 + 3] == colour else 0
        longest = max(longest, run)
print(longest)
PY
}
# The dialog (160 px wide) is active, its owner (320 px) is not.
only_the_dialog_active() {
  bar=$(longest_bar) || return 1
  [ "$bar" -ge 100 ] && [ "$bar" -lt 250 ]
}
if ! wait_until 20 only_the_dialog_active; then
  cp "$scratch/shots"/*.png "$artifacts/weston-active-title-bar.png" 2>/dev/null || true
  fail "the longest highlighted title bar is $bar px wide: the 160 px dialog alone should be"
fi
cp "$scratch/shots"/*.png "$artifacts/weston-active-title-bar.png"
echo "ok - under weston only the dialog that has the keyboard has an active title bar"
