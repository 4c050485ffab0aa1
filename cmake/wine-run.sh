#!/bin/sh
# Runs a Windows program under Wine, headless, in the given prefix:
#   wine-run.sh <wine-prefix> <program> [arguments...]
# The prefix must exist already (tests/platform/windows-tests.sh makes a fresh one), so that
# tests never race to create it.
set -eu
prefix=$1
shift
if [ ! -f "$prefix/.update-timestamp" ]; then
  echo "wine-run.sh: no Wine prefix in $prefix; run tests/platform/windows-tests.sh" >&2
  exit 2
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
