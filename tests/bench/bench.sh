#!/usr/bin/env bash
# Start-up, memory and idle CPU of the program against a bare Qt Widgets dialog of the same
# build flags, under Xvfb, the two interleaved (the order swapped every run), 10 runs each:
#   - start-up: from exec to the first top-level window mapped (sign-in dialog vs the floor);
#   - memory: VmRSS with the order window shown and settled after sign-in, vs the floor's
#     dialog; and the peak (VmHWM), which includes Argon2id's 64 MiB work area by design;
#   - idle CPU over 30 s with the order window idle, vs the floor: utime+stime from
#     /proc/<pid>/stat counts whole clock ticks (10 ms), too coarse for an idle dialog, so the
#     figure is the nanosecond run time of all threads (/proc/<pid>/task/*/schedstat); the
#     wake-ups (voluntary context switches) say how often the process woke.
# Prints the medians and the ratios program / floor. Figures, not a test: it fails only when
# a run cannot be measured.
#   tests/bench/bench.sh <build folder> [runs] [idle seconds]
set -euo pipefail

build=$(cd "${1:?usage: bench.sh <build folder> [runs] [idle seconds]}" && pwd)
runs=${2:-10}
idle=${3:-30}
program=$build/vilkotti
floor=$build/tests/bench/bench_floor_dialog
launcher=$build/tests/bench/bench_window_map
settle=2

source "$(dirname "$0")/../e2e/x_session.sh"
start_x_session
results=$scratch/results
mkdir -p "$results"
ticks_per_second=$(getconf CLK_TCK)

# Starts "$@" through the launcher and waits for its first window; sets launched_pid,
# launched_ms, launched_window and launcher_pid.
launch() {
  local out=$scratch/launch.$RANDOM
  "$launcher" "$@" >"$out" 2>"$out.err" &
  launcher_pid=$!
  local i
  for i in $(seq 400); do
    [ -s "$out" ] && break
    kill -0 "$launcher_pid" 2>/dev/null || fail "$1 ended before it showed a window: $(cat "$out.err")"
    sleep 0.025
  done
  read -r launched_pid launched_ms launched_window <"$out" || fail "$1 showed no window in 10 s"
}

# CPU time that a process used so far, in ms: "<schedstat of all threads> <utime+stime>".
cpu_ms() {
  local run_ns
  run_ns=$(cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { print sum }')
  awk -v hz="$ticks_per_second" -v ns="$run_ns" '{ print ns / 1e6, ($14 + $15) * 1000 / hz }' \
    "/proc/$1/stat"
}

wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '$1 == "voluntary_ctxt_switches:" { sum += $2 } END { print sum }'
}

# Records the difference of two "a b" readings as <name> (first field) and <name>.ticks.
record_cpu() {
  read -r run0 ticks0 <<<"$2"
  read -r run1 ticks1 <<<"$3"
  record "$1" "$(awk -v a="$run0" -v b="$run1" 'BEGIN { print b - a }')"
  record "$1.ticks" "$(awk -v a="$ticks0" -v b="$ticks1" 'BEGIN { print b - a }')"
}

status_kb() {
  awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"
}

# Waits until a window whose whole title is $1 is visible; prints its id.
wait_visible() {
  local i id
  for i in $(seq 400); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$id" ] && {
      echo "$id"
      return
    }
    sleep 0.025
  done
  fail "no window '$1'"
}

sign_in() {
  focus_window "$1"
  xdotool type --delay 20 "v"
  xdotool key Return
}

record() { echo "$2" >>"$results/$1"; }

for run in $(seq "$runs"); do
  if [ $((run % 2)) -eq 1 ]; then order="floor program"; else order="program floor"; fi
  for which in $order; do
    if [ "$which" = floor ]; then
      launch "$floor"
      floor_pid=$launched_pid floor_launcher=$launcher_pid
      record floor.start "$launched_ms"
    else
      launch "$program"
      program_pid=$launched_pid program_launcher=$launcher_pid
      app_pid=$program_pid # stop_x_session ends it if this script fails
      record program.start "$launched_ms"
      sign_in "$launched_window"
      wait_visible "Vilkotti sales manager" >/dev/null
    fi
  done
  sleep "$settle"
  record floor.rss "$(status_kb "$floor_pid" VmRSS)"
  record program.rss "$(status_kb "$program_pid" VmRSS)"
  record program.peak "$(status_kb "$program_pid" VmHWM)"

  floor_cpu=$(cpu_ms "$floor_pid") program_cpu=$(cpu_ms "$program_pid")
  floor_wakeups=$(wakeups "$floor_pid") program_wakeups=$(wakeups "$program_pid")
  sleep "$idle"
  record_cpu floor.idle "$floor_cpu" "$(cpu_ms "$floor_pid")"
  record_cpu program.idle "$program_cpu" "$(cpu_ms "$program_pid")"
  record floor.wakeups $(($(wakeups "$floor_pid") - floor_wakeups))
  record program.wakeups $(($(wakeups "$program_pid") - program_wakeups))
  kill "$floor_pid" "$program_pid"
  wait "$floor_launcher" "$program_launcher" 2>/dev/null || true
  app_pid=
  echo "run $run/$runs: start-up floor $(tail -n1 "$results/floor.start") ms," \
    "program $(tail -n1 "$results/program.start") ms"
done

median() { sort -g "$results/$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# name, unit, scale, floor file, program file, target ratio
report() {
  local floor_median program_median
  floor_median=$(median "$3")
  program_median=$(median "$4")
  awk -v name="$1" -v unit="$2" -v f="$floor_median" -v p="$program_median" -v target="$5" 'BEGIN {
    ratio = f > 0 ? sprintf("%.2f", p / f) : "n/a"
    printf "%-34s %10.2f %10.2f %8s   %s\n", name " (" unit ")", f, p, ratio, target
  }'
}

echo
echo "Medians of $runs runs each, interleaved; idle over $idle s."
printf "%-34s %10s %10s %8s   %s\n" "" floor program ratio target
report "start-up to first window" ms floor.start program.start "<= 1.2"
awk '{ print $1 / 1024 }' "$results/floor.rss" >"$results/floor.rss.mb"
awk '{ print $1 / 1024 }' "$results/program.rss" >"$results/program.rss.mb"
awk '{ print $1 / 1024 }' "$results/program.peak" >"$results/program.peak.mb"
report "settled memory, VmRSS" MB floor.rss.mb program.rss.mb "<= 1.2"
report "idle CPU, run time" ms floor.idle program.idle "<= 1.5"
report "idle CPU, utime+stime" ms floor.idle.ticks program.idle.ticks "(10 ms ticks)"
report "idle wake-ups" count floor.wakeups program.wakeups ""
printf "%-34s %10s %10.1f %8s   %s\n" "peak during sign-in, VmHWM (MB)" "" "$(median program.peak.mb)" "" \
  "(no target: Argon2id's 64 MiB)"
