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
source "$here/../e2e/x_session.sh"
source "$here/weston_session.sh"
need_tools weston weston-screenshooter Xvfb xdotool convert python3

make_private_folders
mkdir -p "$scratch/shots"
stop() {
  stop_processes "${probe_pid:-}" "${weston_pid:-}" "${xvfb_pid:-}"
  rm -rf "$scratch"
}
trap stop EXIT

start_xvfb 1280x1024x24
export DISPLAY=$xvfb_display
start_weston x11-backend.so
# Weston's window (its log names it) gets the X keyboard, so weston's seat has one.
window=$(sed -n 's/.*x11 output .*, window id \([0-9]*\)$/\1/p' "$scratch/weston.log")
[ -n "$window" ] || fail "weston names no window: $(cat "$scratch/weston.log")"
xdotool windowfocus --sync "$window"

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
