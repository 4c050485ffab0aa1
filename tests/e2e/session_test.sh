#!/usr/bin/env bash
# A person signs in (wrongly first), changes the quantity and leaves; and another cancels.
# Usage: session_test.sh <vilkotti executable> <folder for screenshots>
set -euo pipefail
program=$1
artifacts=$2
mkdir -p "$artifacts"
source "$(dirname "$0")/x_session.sh"
start_x_session

# Cancelling the sign-in ends the program at once; no order window is ever shown.
"$program" & app_pid=$!
login=$(wait_window "Login to Vilkotti sales manager")
focus_window "$login"
xdotool key Escape
expect_exit 0
echo "ok - Esc on the sign-in dialog ends the program"

"$program" & app_pid=$!
login=$(wait_window "Login to Vilkotti sales manager")
focus_window "$login"
screenshot "$login" login
xdotool type --delay 20 "wrong"
xdotool key Return
box=$(wait_window "Login")
screenshot "$box" login-wrong-password
focus_window "$box"
xdotool key Return
sleep 0.3
focus_window "$login"
xdotool type --delay 20 "v" # the wrong text is selected, so this replaces it
xdotool key Return
main=$(wait_window "Vilkotti sales manager")
focus_window "$main"
screenshot "$main" order-window
echo "ok - a wrong password, then the right one, opens the order window"

# Focus starts in the size list; four Tabs reach the quantity box.
xdotool key Tab Tab Tab Tab End
xdotool type --delay 20 "2"
sleep 0.3
screenshot "$main" order-window-quantity-12
changed=$(compare -metric AE "$artifacts/order-window.png" "$artifacts/order-window-quantity-12.png" \
  null: 2>&1 || true)
[ "${changed%% *}" != 0 ] || fail "typing the quantity changed nothing on the window"
echo "ok - typing the quantity redraws the window ($changed pixels changed)"

xdotool key alt+h
sleep 0.3
xdotool key a
about=$(wait_window "About Vivevavizadivivi")
screenshot "$about" about
xdotool key Return
sleep 0.3
xdotool search --onlyvisible --name "^About Vivevavizadivivi\$" >/dev/null && fail "Enter left the About box open"
echo "ok - Help > About opens the About box and Enter closes it"

focus_window "$main"
xdotool key alt+f
sleep 0.3
xdotool key x
expect_exit 0
echo "ok - File > Exit ends the program"
