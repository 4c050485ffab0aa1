# Starts weston, a compositor that leaves the title bars to its clients, for the weston test
# scripts, which source this. Needs: weston.

weston_session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$weston_session_dir/../harness/harness.sh"

# Starts weston with the tests' bare desktop (weston.ini) on a 1024x768 output of the backend $1
# (headless-backend.so, or x11-backend.so: a window on $DISPLAY), on the socket wayland-test of
# $XDG_RUNTIME_DIR (make_private_folders first); sets weston_pid and exports WAYLAND_DISPLAY.
# Its log is $scratch/weston.log. --debug lets weston-screenshooter take the output.
start_weston() {
  unset WAYLAND_SOCKET
  weston --config="$weston_session_dir/weston.ini" --backend="$1" --use-pixman --debug --socket=wayland-test \
    --width=1024 --height=768 >"$scratch/weston.log" 2>&1 &
  weston_pid=$!
  wait_until 20 test -S "$XDG_RUNTIME_DIR/wayland-test" || fail "weston did not start: $(cat "$scratch/weston.log")"
  export WAYLAND_DISPLAY=wayland-test
}
