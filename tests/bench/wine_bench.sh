#!/usr/bin/env bash
# Figures of the Windows build: the size of the stripped vilkotti.exe and of the installer, and
# the start-up to the sign-in window mapped under Wine against a bare Qt dialog built the same
# way (bench_floor_dialog.exe), interleaved, timed by the same X client as on Linux.
# Usage: wine_bench.sh <windows build folder> <native bench build folder> [runs]
set -euo pipefail
build=$(cd "${1:?usage: wine_bench.sh <windows build> <native bench build> [runs]}" && pwd)
launcher=$(cd "${2:?}" && pwd)/tests/bench/bench_window_map
runs=${3:-10}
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
trap 'stop_wine; stop_x_session' EXIT
wineserver -p # one server for all runs, as on a desktop where Wine is already up
floor="$build/tests/bench/bench_floor_dialog.exe"
cp "$floor" "$scratch/floor.exe"

# Milliseconds from the start of `wine <program>` to its first window mapped.
start_ms() {
  local out=$scratch/launch
  : >"$out"
  "$launcher" wine "$1" >"$out" 2>/dev/null &
  local launcher_pid=$! i
  for i in $(seq 800); do
    [ -s "$out" ] && break
    sleep 0.025
  done
  local pid ms window
  read -r pid ms window <"$out" || fail "$1 showed no window in 20 s"
  kill "$launcher_pid" 2>/dev/null || true
  wine taskkill /f /im "$(basename "$1")" >/dev/null 2>&1 || true
  wait "$launcher_pid" 2>/dev/null || true
  echo "$ms"
}

: >"$scratch/floor" && : >"$scratch/program"
start_ms "$scratch/floor.exe" >/dev/null # warm the prefix and the page cache once
for run in $(seq "$runs"); do
  if [ $((run % 2)) -eq 1 ]; then order="floor program"; else order="program floor"; fi
  for which in $order; do
    if [ "$which" = floor ]; then
      start_ms "$scratch/floor.exe" >>"$scratch/floor"
    else
      start_ms "$stripped" >>"$scratch/program"
    fi
  done
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
floor_ms=$(median "$scratch/floor")
program_ms=$(median "$scratch/program")
echo "start-up under Wine, first window mapped (median of $runs): floor $floor_ms ms, program $program_ms ms," \
  "ratio $(awk -v a="$program_ms" -v b="$floor_ms" 'BEGIN { printf "%.2f", a / b }') (goal: at most 1.2)"
