#!/usr/bin/env bash
# Cross-builds the plain C++ code for Windows (the mingw preset) and runs its tests under
# Wine, headless, in a fresh Wine prefix inside the build folder (build/mingw/wineprefix).
# Needs no terminal or display; exits non-zero when anything fails.
#   tests/platform/windows-tests.sh <source-dir>
set -euo pipefail

source_dir=$(cd "${1:?usage: windows-tests.sh <source-dir>}" && pwd)
cd "$source_dir"
prefix=$source_dir/build/mingw/wineprefix

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

cmake --preset mingw >/dev/null
cmake --build --preset mingw

# Ends this prefix's Wine server, which otherwise lingers after the last program.
stop_wine() {
  if [ -d "$prefix" ]; then wineserver -k 2>/dev/null || true; fi
}
stop_wine
trap stop_wine EXIT

# A fresh prefix every run, so that nothing an earlier run left in its registry counts.
rm -rf "$prefix"
mkdir -p "$prefix"
TIMEFORMAT='wineboot --init: %Rs'
time wineboot --init </dev/null

# The CTest fixture seed_windows_registry imports the registry cases first.
TIMEFORMAT='ctest --preset mingw: %Rs'
time ctest --preset mingw </dev/null
