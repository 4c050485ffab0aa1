#!/usr/bin/env bash
# A screen reader's view of a session: the real program under Xvfb and openbox, with a session
# D-Bus and the AT-SPI bus, read and listened to by an assistive-technology client (pyatspi)
# while xdotool signs in and prices an order. A missing AT-SPI bus fails the test.
# Usage: accessibility_test.sh <vilkotti executable> <folder for screenshots>
set -euo pipefail
program=$1
artifacts=$2
mkdir -p "$artifacts"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
source "$here/accessibility_bus.sh"
start_x_session
start_accessibility_bus

# Debian's own Python: pyatspi and its GObject bindings are Debian packages, not pip ones.
/usr/bin/python3 "$here/accessibility_test.py" "$program" "$artifacts" || fail "the AT-SPI client (above)"
