#!/usr/bin/env bash
# The program ends when a person closes it, as a native Wayland client under a headless sway:
# Esc on the sign-in dialog, again and again. Each start makes the end race Qt's Wayland event
# thread anew; on a loaded machine a teardown that waits for that thread hangs some of them.
# Usage: end_test.sh <vilkotti executable> <folder for screenshots>
set -euo pipefail
program=$1
artifacts=$2
mkdir -p "$artifacts"
source "$(dirname "$0")/sway_session.sh"
start_sway_session

program_log=$scratch/wayland.log
for _ in $(seq 12); do
  "$program" 2>"$program_log" &
  app_pid=$!
  wait_focused "Login to Vilkotti sales manager" >/dev/null
  keys -k Escape
  expect_exit 0
done
echo "ok - Esc on the sign-in dialog ends the program, every one of 12 starts"
