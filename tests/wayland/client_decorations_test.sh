#!/usr/bin/env bash
# The program under a compositor that leaves the title bars to it (weston): Qt's Wayland
# platform draws them with the program's own decoration, so the sign-in dialog's surface is its
# contents plus that frame, and the screenshot shows the whole title and a close button only.
# Usage: client_decorations_test.sh <vilkotti executable> <folder for screenshots>
set -euo pipefail
program=$1
artifacts=$(mkdir -p "$2" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/weston_session.sh"
need_tools weston weston-screenshooter python3

make_private_folders
mkdir -p "$scratch/shots"
stop() {
  stop_processes "${app_pid:-}" "${weston_pid:-}"
  rm -rf "$scratch"
}
trap stop EXIT
unset DISPLAY QT_WAYLAND_DECORATION
start_weston headless-backend.so

WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland "$program" 2>"$scratch/wayland.log" &
app_pid=$!
drawn() { grep -Eq 'wl_surface[@#][0-9]+\.commit\(\)' "$scratch/wayland.log" && grep -q 'set_window_geometry' "$scratch/wayland.log"; }
wait_until 30 drawn || fail "the sign-in dialog was never drawn: $(tail -n 5 "$scratch/wayland.log")"

IFS=$'\t' read -r title _ _ _ _ framed < <(python3 "$here/xdg_toplevels.py" <"$scratch/wayland.log")
[ "$title" = "Login to Vilkotti sales manager" ] || fail "the first window was '$title', not the sign-in dialog"
# The frame of toolkit/wayland/title_bar.cpp: 3 px each side and below, 22 px of title bar
# and 3 px above it. Qt's default decoration would add 6 x 33. The dialog's own size is its
# form's (Qt 6.4 also sends it as the minimum size; Qt 6.5 and later send the minimum of the
# framed window, as xdg-shell asks).
read -r w h < <(grep -m1 -o '<rect><x>0</x><y>0</y><width>[0-9]*</width><height>[0-9]*</height>' \
  "$here/../../resources/frmLogin.ui" | sed -E 's#.*<width>([0-9]+)</width><height>([0-9]+)<.*#\1 \2#')
[ -n "$w" ] && [ -n "$h" ] || fail "no size in resources/frmLogin.ui"
[ "$framed" = "$((w + 6)),$((h + 28))" ] \
  || fail "the sign-in dialog (${w}x$h) is drawn $framed with its frame, not in the program's own title bar"
echo "ok - under weston the sign-in dialog has the program's own title bar"

# The title bar is drawn in the first frame: a screenshot shows it.
(cd "$scratch/shots" && weston-screenshooter) >"$scratch/screenshooter.log" 2>&1 \
  || fail "weston-screenshooter: $(cat "$scratch/screenshooter.log")"
mv "$scratch/shots"/*.png "$artifacts/weston-login.png" || fail "no screenshot from weston"
echo "ok - screenshot weston-login.png"
