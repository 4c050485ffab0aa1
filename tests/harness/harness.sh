# The steps every test harness shares: the scripts that start the program (or a compositor,
# Wine, a package) for a test and drive it. Its own folder, tests/harness/, because it belongs to
# no one area: the X session (tests/e2e/x_session.sh), the Wayland sessions (tests/wayland/),
# the Wine tests (tests/windows-wine/), the install tests (tests/install/), the benchmarks
# (tests/bench/) and the ./dev run test all source it. Sourced (bash), it defines functions and
# on_failure, nothing else. Product tools (tools/) keep their own messages and do not depend
# on it.
#
# A script finds it beside its own folder, from the build tree (CTest runs the scripts where
# they are in the source tree) as from a copy of the whole tree:
#   source "$(dirname "$0")/../harness/harness.sh"

# What fail runs, in order, before it exits: the names of functions that keep a session's
# artifacts (a screenshot, a log). A session adds its own when it starts; sourcing this again
# keeps them.
[ -n "${on_failure+set}" ] || on_failure=()

# Says why the test failed, keeps the artifacts on_failure names and exits with fail_status
# (1 unless the script sets another, as the benchmark does).
fail() {
  echo "FAIL: $*" >&2
  local keep
  for keep in "${on_failure[@]}"; do
    "$keep" || true
  done
  exit "${fail_status:-1}"
}

# Fails unless every program named is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (see the README's ./dev test packages)"
  done
}

# Polls a command every 0.05 s until it succeeds, for at most $1 (whole) seconds of waiting;
# returns 1 when it never did. Only the pauses count towards the limit, so a machine under load,
# where each try itself takes long, is given more time, never less.
wait_until() {
  local tries=$(($1 * 20)) i
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Succeeds when no process with the id $1 is left (for wait_until).
process_ended() {
  ! kill -0 "$1" 2>/dev/null
}

# Waits for the program started as app_pid to end (for app_exit_seconds, 10 unless the session
# sets another) and checks that its exit status is $1.
expect_exit() {
  wait_until "${app_exit_seconds:-10}" process_ended "$app_pid" || fail "the program did not end"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# Makes the folder $scratch and points the program's XDG folders into it: a private runtime
# folder (mode 700, as the XDG base directory rules and Qt ask) and settings, cache and data
# folders of its own, with no system settings (an empty XDG_CONFIG_DIRS folder), so that nothing
# of this machine's user or administrator (another password, say) reaches the test.
# stop_processes does not remove it: the session's own stop does, with rm -rf "$scratch".
make_private_folders() {
  scratch=$(mktemp -d)
  mkdir -p "$scratch/runtime" "$scratch/xdg"
  chmod 700 "$scratch/runtime"
  export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_DIRS="$scratch/xdg" \
    XDG_CONFIG_HOME="$scratch/home" XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data"
}

# Ends the processes with the ids given (empty ones skipped) and waits for those that are the
# script's children. Goes on past a process that has already gone, so that a test that failed
# half-way still stops all the rest.
stop_processes() {
  local pid
  for pid in "$@"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  for pid in "$@"; do
    [ -z "$pid" ] || wait "$pid" 2>/dev/null || true
  done
}
