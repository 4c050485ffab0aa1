#!/usr/bin/env bash
# Start-up, memory and idle CPU of the program against a bare Qt Widgets dialog of the same
# build flags, under Xvfb, the two interleaved (the order swapped every run), 10 runs each:
#   - start-up: from exec to the first top-level window mapped (sign-in dialog vs the floor);
#   - memory: VmRSS with the order window shown and settled after sign-in, vs the floor's
#     dialog; and the peak (VmHWM), which includes Argon2id's 64 MiB work area by design;
#   - idle CPU over 30 s with the order window idle and active (it has the keyboard focus, as
#     for a person at it), vs the floor: perf stat counts the task clock (nanoseconds of run
#     time) and the context switches of every thread, threads that start or end during the
#     30 s included. A switch is a wake-up (the thread slept: voluntary) or a preemption (a
#     loaded machine took the processor away); the wake-ups are perf's switches less the
#     preemptions of the threads alive at the end (/proc/<pid>/task/*/status), as a thread that
#     ends is an idle one;
#   - where the program's wake-ups come from: each live thread's voluntary switches over the
#     30 s, by thread name, per run; the rest of the wake-ups is "(threads that ended)".
# Prints the medians and the ratios program / floor. Figures, not a test: it fails only when
# a run cannot be measured (perf included: it needs kernel.perf_event_paranoid <= 2 for one's
# own processes, or root).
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

# Counts the task clock and context switches of every thread of process $1 over $idle
# seconds into $2 (perf stat's CSV), in the background; sets perf_pid.
count_idle() {
  perf stat -x, -e task-clock,context-switches -o "$2" -p "$1" -- sleep "$idle" \
    >"$2.out" 2>&1 &
  perf_pid=$!
}

# From perf stat's CSV $1: "<task clock in ms> <context switches>"; fails unless it has both.
# "<not counted>" means no thread ran in the window at all: 0.
counted() {
  awk -F, '$3 == "task-clock" { ms = $1 } $3 == "context-switches" { n = $1 }
    END { if (ms == "" || n == "") exit 1
      print (ms ~ /not counted/ ? 0 : ms), (n ~ /not counted/ ? 0 : n) }' "$1"
}

# Each live thread of process $1 as "<tid> <voluntary> <preempted> <name>", one a line.
thread_switches() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" '$1 == "Name:" { $1 = ""; name = substr($0, 2) }
      $1 == "voluntary_ctxt_switches:" { v = $2 } $1 == "nonvoluntary_ctxt_switches:" { p = $2 }
      END { print tid, v, p, name }' "$task/status" 2>/dev/null || true
  done
}

# For the window between the thread_switches readings $2 and $3 (a thread started meanwhile
# counts from 0) and perf's switch count $4: adds "<run>\t<thread name>\t<wake-ups>" lines,
# "(threads that ended)" among them, to the file $1, and prints "<wake-ups> <preemptions>".
record_threads() {
  awk -v total="$4" -v run="$run" -v out="$1" 'NR == FNR { v0[$1] = $2; p0[$1] = $3; next }
    { v = $2 - v0[$1]; p = $3 - p0[$1]; woke += v; preempted += p; $1 = $2 = $3 = ""
      print run "\t" substr($0, 4) "\t" v >>out }
    END { print run "\t(threads that ended)\t" total - preempted - woke >>out
      print total - preempted, preempted }' <(echo "$2") <(echo "$3")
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
      # The first window mapped on the root is openbox's frame; the dialog is inside it.
      sign_in "$(wait_visible "Login to Vilkotti sales manager")"
      wait_visible "Vilkotti sales manager" >/dev/null
    fi
  done
  # Whichever started last has the focus: the order window is measured active, every run.
  focus_window "$(wait_visible "Vilkotti sales manager")"
  sleep "$settle"
  record floor.rss "$(status_kb "$floor_pid" VmRSS)"
  record program.rss "$(status_kb "$program_pid" VmRSS)"
  record program.peak "$(status_kb "$program_pid" VmHWM)"

  threads_before=$(thread_switches "$program_pid")
  count_idle "$floor_pid" "$scratch/floor.perf"
  floor_perf=$perf_pid
  count_idle "$program_pid" "$scratch/program.perf"
  program_perf=$perf_pid
  wait "$floor_perf" "$program_perf" || fail "perf stat failed: $(cat "$scratch"/*.perf.out)"
  threads_after=$(thread_switches "$program_pid")
  read -r floor_ms floor_switches < <(counted "$scratch/floor.perf") \
    || fail "perf counted nothing: $(cat "$scratch/floor.perf" "$scratch/floor.perf.out")"
  read -r program_ms program_switches < <(counted "$scratch/program.perf") \
    || fail "perf counted nothing: $(cat "$scratch/program.perf" "$scratch/program.perf.out")"
  record floor.idle "$floor_ms"
  record program.idle "$program_ms"
  read -r program_wakeups program_preempted < <(record_threads "$results/program.threads" \
    "$threads_before" "$threads_after" "$program_switches")
  record floor.switches "$floor_switches"
  record program.wakeups "$program_wakeups"
  record program.preempted "$program_preempted"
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
    printf "%-42s %10.2f %10.2f %8s   %s\n", name " (" unit ")", f, p, ratio, target
  }'
}

echo
echo "Medians of $runs runs each, interleaved; idle over $idle s."
printf "%-42s %10s %10s %8s   %s\n" "" floor program ratio target
report "start-up to first window" ms floor.start program.start "<= 1.2"
awk '{ print $1 / 1024 }' "$results/floor.rss" >"$results/floor.rss.mb"
awk '{ print $1 / 1024 }' "$results/program.rss" >"$results/program.rss.mb"
awk '{ print $1 / 1024 }' "$results/program.peak" >"$results/program.peak.mb"
report "settled memory, VmRSS" MB floor.rss.mb program.rss.mb "<= 1.2"
report "idle CPU, task clock" ms floor.idle program.idle "<= 1.5"
report "idle context switches / wake-ups" count floor.switches program.wakeups ""
printf "%-42s %10s %10g\n" "  preempted by the machine's load" "" "$(median program.preempted)"
printf "%-42s %10s %10.1f %8s   %s\n" "peak during sign-in, VmHWM (MB)" "" "$(median program.peak.mb)" "" \
  "(no target: Argon2id's 64 MiB)"
echo
echo "The program's wake-ups over $idle s by thread name (all threads of a name), medians:"
awk -F'\t' -v runs="$runs" '{ n[$2 SUBSEP $1] += $3; names[$2] = 1 }
  END {
    for (name in names) {
      for (r = 1; r <= runs; ++r) { # insertion sort: mawk has no asort
        x = n[name SUBSEP r] + 0
        for (i = r; i > 1 && v[i - 1] > x; --i) v[i] = v[i - 1]
        v[i] = x
      }
      printf "  %-30s %6g\n", name, runs % 2 ? v[(runs + 1) / 2] : (v[runs / 2] + v[runs / 2 + 1]) / 2
    }
  }' "$results/program.threads" | sort -k1,1
