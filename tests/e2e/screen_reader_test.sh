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
# Orca 48 (Debian 13) now and then leaves out what it says at a focus stop or of a window that
# opens by itself, as its events come (docs/screen-readers.md): there
# the test runs on request only, with VILKOTTI_ORCA48=1, so that Orca's own misses do not fail
# the suite.
orca_major=$(/usr/bin/python3 -c 'from orca import orca_platform; print(orca_platform.version.split(".")[0])' 2>/dev/null || echo 0)
if [ "$orca_major" -ge 48 ] && [ -z "${VILKOTTI_ORCA48:-}" ]; then
  echo "SKIP: Orca $orca_major misses a stop now and then; VILKOTTI_ORCA48=1 runs the test (see docs/screen-readers.md)"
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
