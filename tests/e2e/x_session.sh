# Helpers for driving the program on a private Xvfb display under the openbox window manager;
# sourced by the X-based test scripts. Needs: Xvfb, openbox, xdotool, ImageMagick's import.
# Brings the harness's shared steps (fail, wait_until, expect_exit...) with it.

x_session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$x_session_dir/../harness/harness.sh"

# Starts Xvfb on a free display and exports DISPLAY, with private runtime, settings and cache
# folders, then openbox on it. The sessions type the shipped password, so this machine's
# administrator must not have set another one in /etc/xdg/vilkotti.
start_x_session() {
  make_private_folders
  unset QT_QPA_PLATFORM
  trap stop_x_session EXIT
  start_xvfb 1024x768x24
  export DISPLAY=$xvfb_display
  start_window_manager
}

# Starts Xvfb on a free display (it names the display on a descriptor: no guessed numbers)
# with one screen of the given size and depth; sets xvfb_pid and xvfb_display. Its files go
# to the folder $scratch.
start_xvfb() {
  exec 7> "$scratch/displayfd"
  Xvfb -displayfd 7 -noreset -nolisten tcp -screen 0 "$1" >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_until 10 test -s "$scratch/displayfd" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
  xvfb_display=":$(head -n1 "$scratch/displayfd")"
}

# openbox gives new windows the focus and keeps a modal box in front of its window; it says
# it is managing the screen by running its start-up command.
# A script may name another configuration in openbox_config ("" for openbox's own default).
start_window_manager() {
  local config=${openbox_config-$x_session_dir/openbox-rc.xml}
  openbox --sm-disable ${config:+--config-file "$config"} \
    --startup "touch $scratch/wm-ready" >"$scratch/openbox.log" 2>&1 &
  wm_pid=$!
  wm_ready_or_gone() { [ -e "$scratch/wm-ready" ] || process_ended "$wm_pid"; }
  wait_until 5 wm_ready_or_gone && [ -e "$scratch/wm-ready" ] \
    || fail "openbox did not start: $(cat "$scratch/openbox.log")"
}

stop_x_session() {
  stop_processes "${app_pid:-}" "${wm_pid:-}" "${xvfb_pid:-}"
  rm -rf "$scratch"
}

# Waits (for $2 seconds, 20 unless given) for a window whose whole title is $1 and prints its id.
wait_window() {
  local id
  id=$(timeout "${2:-20}" xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || fail "no window '$1'"
  echo "$id"
}

# Gives the window the keyboard focus, as a click on it would, and waits until it has it: the
# X server then sends the program its focus-in before any key typed after.
focus_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
  wait_until 10 has_focus "$1" || fail "window $1 did not get the keyboard focus"
}

# Waits until no window whose whole title is $1 is visible.
wait_gone() {
  no_window() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
  wait_until 10 no_window "$1" || fail "the window '$1' stayed open"
}

# The visible windows of the program's X class $1 (its menus among them), one id a line.
visible_windows() {
  xdotool search --onlyvisible --class "$1" 2>/dev/null | sort
}

# Waits until a window of the X class $1 shows that was not among $2 (visible_windows before):
# a menu that a key opened, say.
wait_new_window() {
  new_window() { [ -n "$(comm -13 <(echo "$2") <(visible_windows "$1"))" ]; }
  wait_until 10 new_window "$1" "$2" || fail "no new window of class $1"
}

# Takes screenshots of window $1 into $2.png until one differs from $3.png; prints how many
# pixels changed.
screenshot_until_changed() {
  local changed
  shot_changed() {
    screenshot "$1" "$2"
    changed=$(compare -metric AE "$artifacts/$3.png" "$artifacts/$2.png" null: 2>&1 || true)
    [ "${changed%% *}" != 0 ]
  }
  wait_until 10 shot_changed "$@" || fail "window $1 did not change from $3.png"
  echo "$changed"
}

screenshot() {
  import -window "$1" "$artifacts/$2.png" || fail "screenshot $2"
}

# Waits until window $1 has drawn itself: takes screenshots of it into $scratch/$2.png until one
# has more than one colour (a window not yet painted is blank) and is the same as the one before
# (the drawing is done).
wait_painted() {
  local shot=$scratch/$2.png before=$scratch/$2-before.png
  rm -f "$before"
  painted() {
    import -window "$1" "$shot" || fail "screenshot $2"
    [ "$(identify -format %k "$shot")" -gt 1 ] || return 1
    [ -f "$before" ] && [ "$(compare -metric AE "$before" "$shot" null: 2>&1)" = 0 ] && return
    cp "$shot" "$before"
    return 1
  }
  wait_until 10 painted "$1" "$2" || fail "window $1 was never drawn"
}

# The window manager's frame of window $1 as "x y width height": the window's own area widened
# by the frame extents the window manager gives it (_NET_FRAME_EXTENTS: left, right, top, bottom).
# Prints nothing while the window manager has not framed the window yet.
frame_geometry() {
  local extents left right top bottom x y width height
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //; s/,//gp')
  [ -n "$extents" ] || return 0
  read -r left right top bottom <<<"$extents"
  read -r x y width height <<<"$(xwininfo -id "$1" | sed -n \
    -e 's/.*Absolute upper-left X: *//p' -e 's/.*Absolute upper-left Y: *//p' \
    -e 's/^ *Width: *//p' -e 's/^ *Height: *//p' | tr '\n' ' ')"
  echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# Waits until the frame of window $1 is centred on the point $2,$3 (to a pixel, for the odd
# sizes), as the program centres it once the window manager has framed it.
wait_centred() {
  local x=0 y=0 width=0 height=0 frame
  centred() {
    frame=$(frame_geometry "$1")
    [ -n "$frame" ] && read -r x y width height <<<"$frame" && [ $((2 * x + width - 2 * $2)) -ge -2 ] && [ $((2 * x + width - 2 * $2)) -le 2 ] \
      && [ $((2 * y + height - 2 * $3)) -ge -2 ] && [ $((2 * y + height - 2 * $3)) -le 2 ]
  }
  wait_until 5 centred "$@" || fail "window $1 is framed at $x,$y ${width}x$height, not centred on $2,$3"
}

# The window $1 asks for a close button only (Motif window-manager hints: neither the minimise
# nor the maximise function or decoration), whatever the window manager makes of it.
expect_close_only() {
  local flags functions decorations
  IFS=', ' read -r flags functions decorations _ <<<"$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //')"
  [ $((functions & 0x18)) -eq 0 ] && [ $((decorations & 0x60)) -eq 0 ] && [ $((functions & 0x20)) -ne 0 ] \
    || fail "window $1 asks for more than a close button: _MOTIF_WM_HINTS $flags $functions $decorations"
}
