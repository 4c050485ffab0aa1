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
# Centred on the 1024 x 768 screen by its whole frame, not by Qt's guess of the frame.
wait_centred "$login" 512 384
expect_close_only "$login"
echo "ok - the sign-in dialog is centred on the screen with its frame and asks for a close button only"
screenshot "$login" login
xdotool type --delay 20 "wrong"
xdotool key Return
box=$(wait_window "Login")
screenshot "$box" login-wrong-password
focus_window "$box"
xdotool key Return
wait_gone "Login"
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
changed=$(screenshot_until_changed "$main" order-window-quantity-12 order-window)
echo "ok - typing the quantity redraws the window ($changed pixels changed)"

shown=$(visible_windows vilkotti)
xdotool key alt+h
wait_new_window vilkotti "$shown"
xdotool key a
about=$(wait_window "About Vivevavizadivivi")
read -r main_x main_y main_width main_height <<<"$(frame_geometry "$main")"
wait_centred "$about" $((main_x + main_width / 2)) $((main_y + main_height / 2))
expect_close_only "$about"
expect_close_only "$main"
echo "ok - the About box is centred on the order window; neither asks for more than a close button"
screenshot "$about" about
xdotool key Return
wait_gone "About Vivevavizadivivi"
echo "ok - Help > About opens the About box and Enter closes it"

focus_window "$main"
shown=$(visible_windows vilkotti)
xdotool key alt+f
wait_new_window vilkotti "$shown"
xdotool key x
expect_exit 0
echo "ok - File > Exit ends the program"
