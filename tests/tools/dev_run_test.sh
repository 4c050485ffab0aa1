#!/usr/bin/env bash
# ./dev run without a display says that the program needs a graphical session, and how to get
# one, before it installs or builds anything (Qt would abort, advising a reinstall).
#   dev_run_test.sh <source tree>
set -uo pipefail
source_dir=${1:?usage: dev_run_test.sh <source tree>}
source "$(dirname "$0")/../harness/harness.sh"
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$source_dir/dev" run 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "./dev run without a display exited $status, not 1: $output"
[[ $output == *"needs a graphical session"* ]] || fail "./dev run did not say it needs a graphical session: $output"
[[ $output == *"xvfb-run"* ]] || fail "./dev run did not say how to get a virtual display: $output"
[[ $output != *Installing* && $output != *Reinstalling* ]] || fail "./dev run went on: $output"
echo "ok - ./dev run without a display says it needs a graphical session"
