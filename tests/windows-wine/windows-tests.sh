#!/usr/bin/env bash
# Builds the whole program for Windows (the windows preset, on the static Qt and libsodium of
# tools/windows-toolchain.sh) and runs its tests under Wine: in a fresh prefix in the build
# folder, headless where a test opens no window, on a private Xvfb display (with openbox)
# where one does. Every test that cannot run is a failure. Needs no terminal.
#   tests/windows-wine/windows-tests.sh <source-dir>
set -euo pipefail

source_dir=$(cd "${1:?usage: windows-tests.sh <source-dir>}" && pwd)
cd "$source_dir"
. tests/windows-wine/wine-env.sh
. tests/e2e/x_session.sh

tools/windows-build.sh
build=$source_dir/build/windows

# A private display for the tests that open windows. Its window manager gives new windows the
# keyboard focus, as a desktop does.
scratch=$(mktemp -d)
cleanup() {
  for prefix in "$build"/wineprefix*/; do
    [ -d "$prefix" ] && (wine_env "$prefix"; wineserver -k 2>/dev/null) || true
  done
  stop_processes "${wm_pid:-}" "${xvfb_pid:-}"
  rm -rf "$scratch"
}
trap cleanup EXIT
start_xvfb 1280x1024x24
export VILKOTTI_WINE_DISPLAY=$xvfb_display
openbox_config='' DISPLAY=$VILKOTTI_WINE_DISPLAY start_window_manager

# Fresh prefixes every run, so that nothing an earlier run left in a registry counts. The one
# for the tests is Windows-like: Windows' fonts and ClearType, Windows 10's keyboard cues, and
# a default printer, as a Windows machine has. A copy for the tests that write the system
# settings (HKEY_LOCAL_MACHINE), so they cannot change what the others read; copies at 120 and
# 144 DPI, and at 96, 120 and 144 DPI with the visual style off; one with Windows' fonts at 144
# DPI but ClearType off, where the classic raster face is drawn with grayscale smoothing; and,
# for the tests that must hold without Windows' fonts, prefixes as wineboot leaves them (Linux
# fonts, and under Wine 10 Wine's own; grayscale smoothing; Wine's keyboard cues) at 96, 120
# and 144 DPI.
TIMEFORMAT='fresh Wine prefixes: %Rs'
make_prefixes() {
  new_wine_prefix "$build/wineprefix-bare" || return 1
  local dpi
  for dpi in 120 144; do
    copy_prefix "$build/wineprefix-bare" "$build/wineprefix-bare-${dpi}dpi" && set_wine_dpi "$dpi" || return 1
  done
  copy_prefix "$build/wineprefix-bare" "$build/wineprefix" || return 1
  windows_like_fonts && windows_keyboard_cues || return 1
  (unset DISPLAY; wine "$build/tests/windows-wine/add_test_printer.exe") \
    || { echo "cannot add the test printer" >&2; return 1; }
  wineserver -w
  copy_prefix "$build/wineprefix" "$build/wineprefix-settings" || return 1
  for dpi in 120 144; do
    copy_prefix "$build/wineprefix" "$build/wineprefix-${dpi}dpi" && set_wine_dpi "$dpi" || return 1
  done
  copy_prefix "$build/wineprefix-144dpi" "$build/wineprefix-grayscale-144dpi" && grayscale_smoothing \
    || return 1
  copy_prefix "$build/wineprefix" "$build/wineprefix-unthemed" && set_wine_theme_off || return 1
  for dpi in 120 144; do
    copy_prefix "$build/wineprefix-unthemed" "$build/wineprefix-unthemed-${dpi}dpi" \
      && set_wine_dpi "$dpi" || return 1
  done
}
# A copy of a prefix whose server has ended; the copy is the current prefix.
copy_prefix() {
  wine_env "$1"
  wineserver -w
  rm -rf "$2"
  cp -a "$1" "$2" || return 1
  wine_env "$2"
}
time make_prefixes
wine_env "$build/wineprefix"

TIMEFORMAT='ctest --preset windows: %Rs'
time ctest --preset windows --parallel "$(nproc)" </dev/null
