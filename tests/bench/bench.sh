#!/usr/bin/env bash
# Start-up, memory, idle CPU and keystrokes of the program, each against a floor of the same
# build flags that does the same kind of work, under Xvfb with openbox, interleaved (the order
# swapped every round):
#   - start-up: from exec to the first top-level window mapped, the sign-in dialog against a
#     bare Qt dialog (bench_floor_dialog), in many short rounds; the ratio is the median of
#     the rounds' ratios;
#   - memory: VmRSS with the order window shown and settled after sign-in, against a plain main
#     window with the order window's own widgets (bench_floor_order_window); and the peak
#     (VmHWM), which includes Argon2id's 64 MiB work area by design;
#   - idle CPU over 30 s of the order window active with the focus in its size box against that
#     floor window, also active with the focus in its size box: each has a display of its own
#     (two Xvfb with openbox), so that both are the active window at once. perf stat counts the
#     task clock (nanoseconds of run time) and the context switches of every thread, threads
#     that start or end during the 30 s included. A switch is a wake-up (the thread slept:
#     voluntary) or a preemption (a loaded machine took the processor away); the wake-ups are
#     perf's switches less the preemptions of the threads alive at the end
#     (/proc/<pid>/task/*/status), as a thread that ends is an idle one;
#   - where the program's wake-ups come from: each live thread's voluntary switches over the
#     30 s, by thread name, per run; the rest of the wake-ups is "(threads that ended)";
#   - keystrokes: bench_keystroke, in one process, the quantity box against a line edit and a
#     label.
# Prints the medians and the ratios program / floor, and exits 1 when a ratio misses its
# target, naming each that did; 2 when a run cannot be measured (perf needs
# kernel.perf_event_paranoid <= 2 for one's own processes, or root).
#   tests/bench/bench.sh <build folder> [start-up rounds] [idle rounds] [idle seconds]
set -euo pipefail

build=$(cd "${1:?usage: bench.sh <build folder> [start-up rounds] [idle rounds] [idle seconds]}" && pwd)
start_rounds=${2:-200}
runs=${3:-6}
idle=${4:-30}
program=$build/vilkotti
floor=$build/tests/bench/bench_floor_dialog
floor_window=$build/tests/bench/bench_floor_order_window
launcher=$build/tests/bench/bench_window_map
keystroke=$build/tests/bench/bench_keystroke
settle=2
for tool in "$program" "$floor" "$floor_window" "$launcher" "$keystroke"; do
  [ -x "$tool" ] || { echo "bench.sh: $tool is not built (cmake --build --preset bench)" >&2; exit 2; }
done

source "$(dirname "$0")/../e2e/x_session.sh"
# A run that cannot be measured is no missed target.
fail_status=2
start_x_session
results=$scratch/results
mkdir -p "$results"
program_display=$DISPLAY

# The floor window's own display, with its own openbox.
floor_scratch=$scratch/floor-display
mkdir -p "$floor_scratch"
first_xvfb_pid=$xvfb_pid first_wm_pid=$wm_pid first_scratch=$scratch
scratch=$floor_scratch
start_xvfb 1024x768x24
floor_display=$xvfb_display floor_xvfb_pid=$xvfb_pid
DISPLAY=$floor_display start_window_manager
floor_wm_pid=$wm_pid
scratch=$first_scratch xvfb_pid=$first_xvfb_pid wm_pid=$first_wm_pid
stop_bench() {
  stop_processes "${floor_pid:-}" "$floor_wm_pid" "$floor_xvfb_pid"
  stop_x_session
}
trap stop_bench EXIT

# Starts "$@" through the launcher and waits for its first window; sets launched_pid,
# launched_ms, launched_window and launcher_pid.
launch() {
  local out=$scratch/launch.$RANDOM
  "$launcher" "$@" >"$out" 2>"$out.err" &
  launcher_pid=$!
  shown_or_gone() { [ -s "$out" ] || process_ended "$launcher_pid"; }
  if wait_until 10 shown_or_gone && [ ! -s "$out" ]; then
    fail "$1 ended before it showed a window: $(cat "$out.err")"
  fi
  read -r launched_pid launched_ms launched_window <"$out" \
    || fail "$1 showed no window in 10 s on $DISPLAY: $(cat "$out.err")"
}

# Ends a launched program and its launcher.
end_launched() {
  kill "$1" 2>/dev/null || true
  wait "$2" 2>/dev/null || true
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
  local id
  visible() { id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$id" ]; }
  wait_until 10 visible "$1" && echo "$id" && return
  fail "no window '$1' on $DISPLAY; the visible ones: $(xdotool search --onlyvisible --name . getwindowname %@ 2>&1 | tr '\n' ';')"
}

sign_in() {
  focus_window "$1"
  xdotool type --delay 20 "v"
  xdotool key Return
}

record() { echo "$2" >>"$results/$1"; }

# Start-up: short rounds, each program ended the moment its first window is mapped.
start_once() {
  local out=$scratch/start.out pid ms
  "$launcher" --end-at-map "$1" >"$out" 2>"$out.err" || fail "$1 showed no window: $(cat "$out.err")"
  read -r pid ms _ <"$out" || fail "$1 showed no window: $(cat "$out.err")"
  echo "$ms"
}
for run in $(seq "$start_rounds"); do
  if [ $((run % 2)) -eq 1 ]; then
    floor_ms=$(start_once "$floor") program_ms=$(start_once "$program")
  else
    program_ms=$(start_once "$program") floor_ms=$(start_once "$floor")
  fi
  record floor.start "$floor_ms"
  record program.start "$program_ms"
  record start.ratio "$(awk -v p="$program_ms" -v f="$floor_ms" 'BEGIN { print p / f }')"
done
echo "start-up: $start_rounds rounds done"

# Memory and idle: the program signed in on its display, the floor window on its own.
for run in $(seq "$runs"); do
  if [ $((run % 2)) -eq 1 ]; then order="floor program"; else order="program floor"; fi
  for which in $order; do
    if [ "$which" = floor ]; then
      DISPLAY=$floor_display launch "$floor_window"
      floor_pid=$launched_pid floor_launcher=$launcher_pid
    else
      launch "$program"
      program_pid=$launched_pid program_launcher=$launcher_pid
      app_pid=$program_pid # stop_x_session ends it if this script fails
      sign_in "$(wait_visible "Login to Vilkotti sales manager")"
      wait_visible "Vilkotti sales manager" >/dev/null
    fi
  done
  # Each is the active window of its display, with the focus in its size box.
  focus_window "$(wait_visible "Vilkotti sales manager")"
  DISPLAY=$floor_display focus_window "$(DISPLAY=$floor_display wait_visible "Floor order window")"
  sleep "$settle"
  record floor.rss "$(status_kb "$floor_pid" VmRSS)"
  record program.rss "$(status_kb "$program_pid" VmRSS)"
  record program.peak "$(status_kb "$program_pid" VmHWM)"

  threads_before=$(thread_switches "$program_pid")
  floor_threads_before=$(thread_switches "$floor_pid")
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
  read -r floor_wakeups _ < <(record_threads "$results/floor.threads" \
    "$floor_threads_before" "$(thread_switches "$floor_pid")" "$floor_switches")
  record floor.wakeups "$floor_wakeups"
  read -r program_wakeups program_preempted < <(record_threads "$results/program.threads" \
    "$threads_before" "$threads_after" "$program_switches")
  record program.wakeups "$program_wakeups"
  record program.preempted "$program_preempted"
  end_launched "$floor_pid" "$floor_launcher"
  end_launched "$program_pid" "$program_launcher"
  floor_pid= app_pid=
  echo "idle run $run/$runs: task clock floor $floor_ms ms, program $program_ms ms"
done

median() { sort -g "$results/$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# name, unit, floor file, program file, target ratio (empty: none), and optionally a file of
# each round's ratio (the program against the floor's run beside it, so that a change in the
# machine's load between rounds cancels out), whose median is then the ratio; a missed target
# is kept in $missed.
missed=()
report() {
  local floor_median program_median ratio row
  floor_median=$(median "$3")
  program_median=$(median "$4")
  if [ -n "${6:-}" ]; then ratio=$(median "$6"); else ratio=""; fi
  row=$(awk -v name="$1" -v unit="$2" -v f="$floor_median" -v p="$program_median" -v target="$5" \
    -v paired="$ratio" 'BEGIN {
    r = paired != "" ? paired + 0 : (f > 0 ? p / f : -1)
    ratio = r >= 0 ? sprintf("%.3f", r) : "n/a"
    miss = target != "" && (r < 0 || r > target + 0)
    printf "%-42s %10.2f %10.2f %8s   %s%s\n", name " (" unit ")", f, p, ratio,
      target == "" ? "" : "<= " target, miss ? "   MISSED" : ""
  }')
  echo "$row"
  [[ $row != *MISSED ]] || missed+=("$1: $(awk '{ print $(NF - 3) }' <<<"$row") > $5")
}

echo
echo "Medians: start-up of $start_rounds rounds, memory and idle of $runs rounds (idle over $idle s), interleaved."
printf "%-42s %10s %10s %8s   %s\n" "" floor program ratio target
report "start-up to first window" ms floor.start program.start 1.03 start.ratio
awk '{ print $1 / 1024 }' "$results/floor.rss" >"$results/floor.rss.mb"
awk '{ print $1 / 1024 }' "$results/program.rss" >"$results/program.rss.mb"
awk '{ print $1 / 1024 }' "$results/program.peak" >"$results/program.peak.mb"
report "settled memory, VmRSS" MB floor.rss.mb program.rss.mb 1.05
report "idle CPU, task clock" ms floor.idle program.idle 1.5
report "idle wake-ups" count floor.wakeups program.wakeups 1.5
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

echo
keystroke_status=0
"$keystroke" || keystroke_status=$?
case $keystroke_status in
  0) ;;
  1) missed+=("a keystroke's time or processor time (above)") ;;
  *) fail "bench_keystroke could not measure (status $keystroke_status)" ;;
esac

if [ "${#missed[@]}" -gt 0 ]; then
  echo
  printf 'MISSED: %s\n' "${missed[@]}"
  exit 1
fi
echo
echo "Every ratio within its target."
