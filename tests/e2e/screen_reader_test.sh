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
source "$here/x_session.sh"
source "$here/accessibility_bus.sh"
start_x_session
start_accessibility_bus

# Debian's own Python, which has Orca's modules and pyatspi. A failure keeps Orca's whole log.
keep_orca_log() { [ ! -f "$scratch/orca-debug.log" ] || cp "$scratch/orca-debug.log" "$artifacts/orca-debug.log"; }
on_failure+=(keep_orca_log)
/usr/bin/python3 "$here/screen_reader_test.py" "$program" "$artifacts" \
  "$here/orca_without_speech.py" "$scratch" || fail "the screen reader's driver (above)"
