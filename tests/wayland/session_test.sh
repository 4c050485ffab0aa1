#!/usr/bin/env bash
# A person's session with the program as a native Wayland client under a headless sway: signs
# in, prices an order, opens the printer dialog, About and System Information, and lets the
# stock run out under the About box. Afterwards the requests the program made of the
# compositor (WAYLAND_DEBUG) show each window's title, app id, owner and fixed size.
# Usage: session_test.sh <vilkotti executable> <folder for screenshots>
set -euo pipefail
program=$1
artifacts=$2
mkdir -p "$artifacts"
source "$(dirname "$0")/sway_session.sh"
start_sway_session

main_title="Vilkotti sales manager"
about_title="About Vivevavizadivivi"
box_title="Vilkotti Automation"

# 20 ms a vilkotti: the 797 run out about 16 s after the start, while the About box is open
# (the steps before it take under 2 s, a few seconds under load).
program_log=$scratch/wayland.log
WAYLAND_DEBUG=client VILKOTTI_COUNTDOWN_INTERVAL_MS=20 "$program" 2>"$program_log" &
app_pid=$!

login=$(wait_focused "Login to Vilkotti sales manager")
screenshot wayland-login "$login"
keys v
keys -k Return
main=$(wait_focused "$main_title")
screenshot wayland-order-window "$main"
echo "ok - the shipped password opens the order window"

# The total, in the quantity frame, is redrawn for the new quantity (focus starts in the size
# list; four Tabs reach the quantity box).
total_region() {
  local x y
  read -r x y _ <<<"$(cut -f4 <<<"$main")"
  grim -g "$((x + 100)),$((y + 340)) 140x50" "$artifacts/$1.png"
}
total_region wayland-total-before
keys -k Tab -k Tab -k Tab -k Tab -k End 2
total_changed() {
  total_region wayland-total-after
  local pixels
  pixels=$(compare -metric AE "$artifacts/wayland-total-before.png" "$artifacts/wayland-total-after.png" null: 2>&1 || true)
  [ "${pixels%% *}" != 0 ]
}
wait_until 20 total_changed || fail "typing the quantity did not change the total"
screenshot wayland-order-priced "$main"
screenshot wayland-desktop
echo "ok - typing the quantity reprices the order"

keys -M alt f -m alt u
print=$(wait_focused "Print")
screenshot wayland-print-dialog "$print"
keys -k Escape
wait_gone "Print"
wait_focused "$main_title" >/dev/null
echo "ok - File > Page Setup opens the printer dialog and Esc closes it"

keys -M alt h -m alt a
about=$(wait_focused "$about_title")
screenshot wayland-about "$about"
keys -M alt s -m alt
box=$(wait_focused "$box_title")
screenshot wayland-system-information "$box"
keys -k Return
wait_gone "$box_title"
wait_focused "$about_title" >/dev/null
echo "ok - About's System Info answers in a message box over About"

# The stock runs out while About is open: the message comes over it, and OK ends the program.
wait_until 120 window_line "$box_title" >/dev/null || fail "the stock did not run out; the windows: $(windows)"
box=$(wait_focused "$box_title")
screenshot wayland-out-of-stock
keys -k Return
expect_exit 0
echo "ok - the stock runs out under the About box, and OK on its message ends the program"

# What the program asked of the compositor, window by window.
python3 "$sway_session_dir/xdg_toplevels.py" <"$program_log" >"$artifacts/wayland-windows.tsv"
expected=$(printf '%s\n' \
  "Login to Vilkotti sales manager	-	fixed" \
  "$main_title	-	fixed" \
  "Print	$main_title	resizable" \
  "$about_title	$main_title	fixed" \
  "$box_title	$about_title	fixed" \
  "$box_title	$about_title	fixed")
actual=$(awk -F'\t' '{ print $1 "\t" $3 "\t" ($4 != "-" && $4 == $5 ? "fixed" : "resizable") }' \
  "$artifacts/wayland-windows.tsv")
[ "$actual" = "$expected" ] || fail "windows (title, owner, size) were:
$actual
expected:
$expected"
echo "ok - every window has its whole title, the dialogs their owner, the fixed ones a fixed size"
awk -F'\t' '$2 != "fi.vilkotti.SalesManager" { bad = 1; print "app id " $2 " for " $1 > "/dev/stderr" }
  END { exit bad }' "$artifacts/wayland-windows.tsv" || fail "a window without the desktop id as app id"
echo "ok - every window's app id is the desktop id"
# sway draws the title bars (server-side), so the program draws none of its own: a fixed
# window's surface is exactly its contents.
awk -F'\t' '$4 != "-" && $4 == $5 && $6 != $4 { bad = 1; print $1 ": " $4 " drawn " $6 > "/dev/stderr" }
  END { exit bad }' "$artifacts/wayland-windows.tsv" || fail "a window drew its own title bar under sway"
echo "ok - under sway the compositor draws every title bar"
