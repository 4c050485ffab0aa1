#!/usr/bin/env bash
# What a blind user hears: the real program under Xvfb and openbox, with a session D-Bus, the
# AT-SPI bus and the Orca screen reader (no speech server: Orca logs what it would say), typed
# into with xdotool. Fails when Orca or a bus cannot start.
# Usage: screen_reader_test.sh <vilkotti executable> <folder for artifacts>
set -euo pipefail
program=$1
artifacts=$2
mkdir -p "$artifacts"
here=$(cd "$(dirname "$0")" && pwd)
# The expected speech is Orca 43's (Debian 12). Orca 48 (Debian 13) words several stops otherwise,
# and with Qt 6.8 it reads a control's description from AT-SPI's cache, which stays at an old
# total (the quantity box says the total before a message box reset it): until the program
# works round that, the test does not run there (the README says so).
orca_version=$(dpkg-query -W -f='${Version}' orca 2>/dev/null || true)
if [ -n "$orca_version" ] && [ "${orca_version%%.*}" -gt 43 ]; then
  echo "SKIP: the expected speech is Orca 43's; this is Orca $orca_version (see the README, With a screen reader)"
  exit 77
fi
source "$here/x_session.sh"
source "$here/accessibility_bus.sh"
start_x_session
start_accessibility_bus

# Debian's own Python, which has Orca's modules and pyatspi. A failure keeps Orca's whole log.
keep_orca_log() { [ ! -f "$scratch/orca-debug.log" ] || cp "$scratch/orca-debug.log" "$artifacts/orca-debug.log"; }
on_failure+=(keep_orca_log)
/usr/bin/python3 "$here/screen_reader_test.py" "$program" "$artifacts" \
  "$here/orca_without_speech.py" "$scratch" || fail "the screen reader's driver (above)"
