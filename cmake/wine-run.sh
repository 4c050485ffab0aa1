#!/bin/sh
# Runs a Windows program under Wine (the CTest emulator of the Windows build):
#   wine-run.sh <wine-prefix> <program> [arguments...]
# A test that needs a prefix of its own names it in VILKOTTI_WINE_PREFIX; a Qt test
# (VILKOTTI_WINE_QTEST set) has its log printed. Headless, unless the test names an X display
# in VILKOTTI_WINE_DISPLAY. The prefix must exist already
# (tests/windows-wine/windows-tests.sh makes fresh ones), so tests never race to make it.
set -eu
prefix=${VILKOTTI_WINE_PREFIX:-$1}
shift
if [ ! -f "$prefix/.update-timestamp" ]; then
  echo "wine-run.sh: no Wine prefix in $prefix; run tests/windows-wine/windows-tests.sh" >&2
  exit 2
fi
. "$(dirname "$0")/../tests/windows-wine/wine-env.sh"
wine_env "$prefix"
unset WAYLAND_DISPLAY
if [ -n "${VILKOTTI_WINE_DISPLAY:-}" ]; then
  export DISPLAY="$VILKOTTI_WINE_DISPLAY"
else
  unset DISPLAY
fi
# Under Wine a Qt test's log on a pipe is lost (it reaches a terminal only), so a Qt test
# (VILKOTTI_WINE_QTEST set) writes its log to a file, which is printed once it has ended.
if [ -n "${VILKOTTI_WINE_QTEST:-}" ]; then
  log=$(mktemp)
  status=0
  wine "$@" -o "$(winepath -w "$log" 2>/dev/null),txt" || status=$?
  cat "$log"
  rm -f "$log"
  exit "$status"
fi
exec wine "$@"
