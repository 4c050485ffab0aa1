#!/usr/bin/env bash
# Installs into a fresh prefix and starts the installed program under Xvfb: it must come up
# with the sign-in dialog, as the window class its desktop entry names, and leave on Esc.
# Usage: installed_program_test.sh <build folder> <folder for screenshots>
set -euo pipefail
build=$1
artifacts=$2
mkdir -p "$artifacts"
source "$(dirname "$0")/../e2e/x_session.sh"
start_x_session
prefix=$scratch/prefix # removed with the session
cmake --install "$build" --prefix "$prefix" >/dev/null

"$prefix/bin/vilkotti" & app_pid=$!
login=$(wait_window "Login to Vilkotti sales manager")
screenshot "$login" installed-login
wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix"/share/applications/*.desktop)
xdotool search --class "^$wm_class\$" | grep -qx "$login" \
  || fail "the sign-in window is not of the class $wm_class"
echo "ok - the installed program opens the sign-in dialog, window class $wm_class"

focus_window "$login"
xdotool key Escape
expect_exit 0
echo "ok - Esc ends the installed program"
