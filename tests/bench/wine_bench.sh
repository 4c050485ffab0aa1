#!/usr/bin/env bash
# Figures of the Windows build: the size of the stripped vilkotti.exe and of the installer, and
# under Wine, in a Windows-like prefix (Windows' fonts, ClearType), against a bare Qt floor of
# the same kind built the same way (bench_floor_sign_in.exe: a dialog with a password box whose
# OK checks an Argon2id hash of the shipped limits and opens a bare main window), interleaved:
# the start-up to the first window mapped, and the time from Return in the sign-in to the next
# window mapped, both timed by the same X client as on Linux. Each ratio is the median of the
# rounds' own ratios. Exits 1 when a ratio misses its goal, naming it.
# Usage: wine_bench.sh <windows build folder> <native bench build folder> [runs]
set -euo pipefail
build=$(cd "${1:?usage: wine_bench.sh <windows build> <native bench build> [runs]}" && pwd)
launcher=$(cd "${2:?}" && pwd)/tests/bench/bench_window_map
runs=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../windows-wine/wine-env.sh"
source "$here/../e2e/x_session.sh"
start_x_session

stripped=$scratch/vilkotti.exe
x86_64-w64-mingw32-strip -o "$stripped" "$build/vilkotti.exe"
installer=$(ls "$build"/package/vilkotti-*-win64.exe)
mb() { awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", bytes / 1e6 }'; }
echo "stripped vilkotti.exe: $(mb "$stripped") (goal: at most 15 MB)"
echo "installer $(basename "$installer"): $(mb "$installer") (goal: at most 8 MB)"

new_wine_prefix "$scratch/prefix" >/dev/null
windows_like_fonts
trap 'stop_wine; stop_x_session' EXIT
wineserver -p # one server for all runs, as on a desktop where Wine is already up
floor="$build/tests/bench/bench_floor_sign_in.exe"
cp "$floor" "$scratch/floor.exe"

# One run of `wine <program>`, signed in with v and Return: appends the milliseconds to its
# first window mapped to $2.start and from Return to the next window mapped to $2.sign-in.
sign_in_run() {
  local out=$scratch/launch
  : >"$out"
  "$launcher" --sign-in wine "$1" >"$out" 2>"$scratch/launch.err" &
  local launcher_pid=$!
  # The launcher gives up by itself after a minute at each step, saying what it saw.
  shown_or_gone() { [ -s "$out" ] || process_ended "$launcher_pid"; }
  wait_until 200 shown_or_gone || true
  local pid start_ms window sign_in_ms
  read -r pid start_ms window sign_in_ms _ <"$out" \
    || fail "$1 did not show its window and the next one: $(cat "$scratch/launch.err")"
  kill "$launcher_pid" 2>/dev/null || true
  wine taskkill /f /im "$(basename "$1")" >/dev/null 2>&1 || true
  wait "$launcher_pid" 2>/dev/null || true
  echo "$start_ms" >>"$2.start"
  echo "$sign_in_ms" >>"$2.sign-in"
}

# Warms the prefix and the page cache once: the first program of a new prefix also has Wine
# map windows of its own.
warm_up() {
  local out=$scratch/warm-up
  "$launcher" wine "$1" >"$out" 2>/dev/null &
  local launcher_pid=$!
  wait_until 30 test -s "$out" || true
  kill "$launcher_pid" 2>/dev/null || true
  wine taskkill /f /im "$(basename "$1")" >/dev/null 2>&1 || true
  wait "$launcher_pid" 2>/dev/null || true
}
warm_up "$scratch/floor.exe"
for run in $(seq "$runs"); do
  if [ $((run % 2)) -eq 1 ]; then order="floor program"; else order="program floor"; fi
  for which in $order; do
    if [ "$which" = floor ]; then
      sign_in_run "$scratch/floor.exe" "$scratch/floor"
    else
      sign_in_run "$stripped" "$scratch/program"
    fi
  done
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
missed=()
compare_figure() {
  local floor_ms program_ms ratio
  floor_ms=$(median "$scratch/floor.$2")
  program_ms=$(median "$scratch/program.$2")
  # The median of the rounds' own ratios: a change in the machine's speed between rounds
  # cancels out.
  paste "$scratch/program.$2" "$scratch/floor.$2" | awk '{ print $1 / $2 }' >"$scratch/ratio.$2"
  ratio=$(awk -v r="$(median "$scratch/ratio.$2")" 'BEGIN { printf "%.3f", r }')
  echo "$1 under Wine (median of $runs): floor $floor_ms ms, program $program_ms ms," \
    "ratio $ratio (goal: at most $3)"
  awk -v r="$ratio" -v t="$3" 'BEGIN { exit !(r > t) }' && missed+=("$1 under Wine: $ratio > $3")
  return 0
}
compare_figure "start-up to the sign-in window mapped" start 1.05
compare_figure "Return in the sign-in to the next window mapped" sign-in 1.1
if [ "${#missed[@]}" -gt 0 ]; then
  printf 'MISSED: %s\n' "${missed[@]}"
  exit 1
fi
