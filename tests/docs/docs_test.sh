#!/usr/bin/env bash
# The README and the pages under docs/ name only what exists: it builds the .deb for the paths
# the package installs and lists the tests for their names, then runs docs_check.py.
# Usage: docs_test.sh <source tree> <build folder>
set -euo pipefail
source_dir=$1
build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
dpkg-deb -c "$out"/*.deb | awk '{print $6}' >"$out/packaged"
(cd "$build" && ctest -N) | sed -n 's/^ *Test *#[0-9]*: //p' >"$out/tests"
python3 "$(dirname "$0")/docs_check.py" "$source_dir" "$out/packaged" "$out/tests"
