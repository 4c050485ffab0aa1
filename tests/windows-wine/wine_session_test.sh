#!/usr/bin/env bash
# The real vilkotti.exe under Wine on a private Xvfb display (openbox as window manager), typed
# into and clicked with xdotool as a person would: sign-in, pricing, a rejected quantity, the
# About box and System Information through both registry places, Exit, the countdown reaching
# zero, and vilkotti-passwd.exe setting a new password; no Direct3D start on the way to About.
# Screenshots go to the artifacts folder.
# Usage: wine_session_test.sh <build folder> <folder for screenshots>
set -euo pipefail
build=$1
artifacts=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png
. "$here/wine-env.sh"
source "$here/../e2e/x_session.sh"
# openbox as it comes: with the tests' click binding, a click into a Wine window only focuses it.
openbox_config=""
start_x_session

# A prefix of this test's own, copied from the fresh one of this run.
[ -f "$build/wineprefix/.update-timestamp" ] || fail "no fresh Wine prefix in $build/wineprefix"
cp -a "$build/wineprefix" "$scratch/prefix"
wine_env "$scratch/prefix"
trap 'stop_wine; stop_x_session' EXIT
program=$build/vilkotti.exe
probe=$build/tests/windows-wine/window_probe.exe

# How Windows sees a window (owner, caption buttons), by its exact title.
probe() { wine "$probe" "$1" 20 | tr -d '\r'; }
# A crop of the order window's total price, to compare with crops of known totals.
total_crop() {
  import -window "$main" -crop 160x45+100+345 +repage "$scratch/$1.png" || fail "crop $1"
}
same() { [ "$(compare -metric AE "$scratch/$1.png" "$scratch/$2.png" null: 2>&1)" = 0 ]; }
cropped_same() { total_crop "$2" && same "$1" "$2"; }
cropped_other() { total_crop "$2" && ! same "$1" "$2"; }
# Crops the total as $2 until it differs from $1 (or is the same as $1), for up to 5 s: the
# window repaints when Wine gets to it.
changes_from() { wait_until 5 cropped_other "$1" "$2"; }
back_to() { wait_until 5 cropped_same "$1" "$2"; }
registry() { wine reg "$@" >/dev/null 2>&1; }
# The program's windows as X sees them: Wine names their class after the executable.
windows_class='^vilkotti\.exe$'
# The running processes of this test's Wine prefix named $1 in any case (Wine names them after
# their executable as started), one id a line.
wine_processes() {
  local pid
  for pid in $(pgrep -ix "$1"); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
  return 0
}
# Waits until no process named $1 runs in this test's Wine prefix.
wait_wine_process_ended() {
  no_wine_process() { [ -z "$(wine_processes "$1")" ]; }
  wait_until 10 no_wine_process "$1" || fail "$1 did not end"
}
# Presses the keys $1 in window $2 and waits until a new window of the program shows: the menu
# the keys open.
open_menu() {
  local before
  focus_window "$2"
  before=$(visible_windows "$windows_class")
  xdotool key "$1"
  wait_new_window "$windows_class" "$before"
}

# Waits for a message box (for $3 seconds, 20 unless given), optionally keeps a screenshot of
# it, and dismisses it with Enter.
dismiss_box() {
  local box
  box=$(wait_window "$1" "${3:-20}")
  [ -z "${2:-}" ] || screenshot "$box" "$2"
  focus_window "$box"
  xdotool key Return
  wait_gone "$1"
}
# File > Exit from the order window; the program must then end by itself.
exit_by_menu() {
  open_menu alt+f "$main"
  xdotool key x
  expect_exit 0
}

sign_in() {
  login=$(wait_window "Login to Vilkotti sales manager")
  focus_window "$login"
  xdotool type --delay 30 "$1"
  xdotool key Return
}

# --- Sign-in: centred, not on the taskbar, no caption buttons but close; wrong, then right --
# Wine logs every DLL the program loads, to check that no window starts Direct3D (d3d9.dll,
# d3d11.dll, dxgi.dll).
WINEDEBUG=+loaddll wine "$program" 2>"$scratch/loaddll.log" & app_pid=$!
login=$(wait_window "Login to Vilkotti sales manager")
style=$(probe "Login to Vilkotti sales manager")
echo "sign-in window: $style"
case "$style" in *owner=1*) ;; *) fail "the sign-in dialog has no owner, so it gets a taskbar button" ;; esac
case "$style" in *centred=1*) ;; *) fail "the sign-in dialog is not centred on the screen" ;; esac
case "$style" in *appwindow=0*minimizebox=0*maximizebox=0*sizebox=0*) ;; *) fail "sign-in styles: $style" ;; esac
screenshot "$login" wine-login
sign_in wrong
dismiss_box "Login" wine-login-wrong-password
focus_window "$login"
xdotool type --delay 30 "v" # the wrong text is selected, so this replaces it
xdotool key Return
main=$(wait_window "Vilkotti sales manager")
focus_window "$main"
wait_painted "$main" order-window-drawn
style=$(probe "Vilkotti sales manager")
echo "order window: $style"
case "$style" in *minimizebox=0*maximizebox=0*sizebox=0*) ;; *) fail "order window styles: $style" ;; esac
screenshot "$main" wine-order-window
echo "ok - a wrong password, then v, opens the order window; the sign-in is owned"

# --- Pricing by keyboard (the size list has the focus) and by mouse (the extras) -------------
total_crop small
xdotool key Down Down Down # a giant vilkotti
changes_from small giant || fail "choosing a giant vilkotti left the total as it was"
xdotool mousemove --window "$main" 170 223 click 1 # Kanta
changes_from giant giant-kanta || fail "ticking Kanta left the total as it was"
xdotool mousemove --window "$main" 170 247 click 1 # Vahattu
changes_from giant-kanta giant-both || fail "ticking Vahattu left the total as it was"
screenshot "$main" wine-order-giant-both-extras
xdotool mousemove --window "$main" 170 223 click 1 mousemove --window "$main" 170 247 click 1
back_to giant giant-again || fail "clearing both extras did not give the giant's total back"
# Back into the size list: the focus leaves Vahattu, whose focus frame goes.
import -window "$main" "$artifacts/wine-order-extras-cleared.png" || fail "screenshot before the click"
xdotool mousemove --window "$main" 100 189 click 1
screenshot_until_changed "$main" wine-order-size-list-focused wine-order-extras-cleared >/dev/null
xdotool key Up Up Up
back_to small small-again || fail "choosing a small vilkotti again did not give 100 back"
echo "ok - sizes by keyboard and extras by mouse reprice the order, and back again"

# --- A rejected quantity: the message, then the box holds 1 again ----------------------------
xdotool mousemove --window "$main" 160 325 click 1 key End
xdotool type --delay 30 "3"
changes_from small thirteen || fail "quantity 13 left the total at 100"
xdotool type --delay 30 "x"
dismiss_box "Vilkotti Automation" wine-rejected-quantity
back_to small reset || fail "after the rejected quantity the total is not the one for 1"
echo "ok - a rejected quantity shows its message and resets the quantity to 1"

# --- About, and System Information through each registry place -------------------------------
open_menu alt+h "$main"
xdotool key a
about=$(wait_window "About Vivevavizadivivi")
wait_painted "$about" about-drawn
screenshot "$about" wine-about
style=$(probe "About Vivevavizadivivi")
case "$style" in *owner=1*minimizebox=0*maximizebox=0*) ;; *) fail "About styles: $style" ;; esac

# Start-up, sign-in, the order window and About draw without Direct3D, which Qt would start to
# ask which screen suits the GPU (wined3d on llvmpipe under Wine: 130-145 ms).
grep -q 'Loaded .*user32\.dll' "$scratch/loaddll.log" || fail "no DLL loads were logged (+loaddll)"
if grep -Ei '(d3d9|d3d11|dxgi)\.dll' "$scratch/loaddll.log"; then
  fail "Direct3D (d3d9, d3d11 or dxgi) was loaded between start-up and the About box"
fi
echo "ok - no d3d9.dll, d3d11.dll or dxgi.dll from start-up through sign-in, the order window and About"
# The manifest asks for Common Controls 6: the message boxes' buttons come from its comctl32.
grep -Eqi 'Loaded .*winsxs.*common-controls.*comctl32\.dll' "$scratch/loaddll.log" \
  || fail "the program runs without Common Controls 6 (its manifest)"
echo "ok - the system's controls are Common Controls 6, as the manifest asks"

xdotool key alt+s # neither registry place is set in a fresh prefix
dismiss_box "Vilkotti Automation" wine-sysinfo-unavailable
echo "ok - with neither registry place, System Information is unavailable"

sysinfo_starts() {
  focus_window "$about"
  xdotool key alt+s
  local window
  window=$(wait_window "$1")
  screenshot "$window" "$2"
  [ -n "$(wine_processes msinfo32.exe)" ] || fail "no msinfo32.exe process behind '$1'"
  xdotool windowclose "$window" 2>/dev/null || true
  wine taskkill /f /im msinfo32.exe >/dev/null 2>&1 || true
  wait_wine_process_ended msinfo32.exe
  wait_gone "$1"
}
registry add 'HKLM\SOFTWARE\Microsoft\Shared Tools\MSINFO' /v PATH /t REG_SZ \
  /d 'C:\windows\system32\msinfo32.exe' /f
sysinfo_starts "About System Information" wine-sysinfo-first-place
echo "ok - System Information starts from the first registry place"
registry delete 'HKLM\SOFTWARE\Microsoft\Shared Tools\MSINFO' /f
registry add 'HKLM\SOFTWARE\Microsoft\Shared Tools Location' /v MSINFO /t REG_SZ \
  /d 'C:\windows\system32' /f
sysinfo_starts "About System Information" wine-sysinfo-second-place
echo "ok - System Information starts from the second registry place"

focus_window "$about"
xdotool key Return
wait_gone "About Vivevavizadivivi"
exit_by_menu
echo "ok - File > Exit ends the program"

# --- The countdown reaching zero (shortened), then the program ends ---------------------------
VILKOTTI_COUNTDOWN_INTERVAL_MS=10 wine "$program" & app_pid=$!
sign_in v
# Every vilkotti left, at 10 ms a tick, takes many seconds when every core is busy.
dismiss_box "Vilkotti Automation" wine-out-of-stock 120
expect_exit 0
echo "ok - the stock runs out, the message is shown and the program ends"

# --- vilkotti-passwd.exe from a pipe: the new password works, v no longer does --------------
printf 'new secret\n' | wine "$build/vilkotti-passwd.exe" || fail "vilkotti-passwd.exe failed"
wine reg query 'HKLM\SOFTWARE\vilkotti\vilkotti\login' 2>/dev/null | grep -q 'argon2id' \
  || fail "no Argon2id hash in HKEY_LOCAL_MACHINE after vilkotti-passwd.exe"
wine "$program" & app_pid=$!
sign_in v
dismiss_box "Login"
focus_window "$login"
xdotool type --delay 30 "new secret"
xdotool key Return
main=$(wait_window "Vilkotti sales manager")
exit_by_menu
echo "ok - vilkotti-passwd.exe sets the password in HKEY_LOCAL_MACHINE: v is refused, the new one works"
