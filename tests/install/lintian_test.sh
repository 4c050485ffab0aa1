#!/usr/bin/env bash
# Builds the .deb with CPack and runs Debian's lintian on it: any error or warning fails, unless
# the package overrides that tag, and every override in the package gives its reason in a
# comment line just above it.
# Usage: lintian_test.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
source "$(dirname "$0")/../harness/harness.sh"
need_tools lintian

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log" >&2; fail "cpack"; }
deb=$out/vilkotti_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb")"

# Overrides live in the package; each needs a reason.
dpkg-deb -x "$deb" "$out/root"
overrides=$out/root/usr/share/lintian/overrides/vilkotti
if [ -f "$overrides" ]; then
  awk '/^[[:space:]]*$/ { next }
       /^#/ { reason = 1; next }
       !reason { print "an override without a reason above it: " $0; bad = 1 }
       { reason = 0 }
       END { exit bad }' "$overrides" || fail "overrides without a reason"
fi

status=0
lintian --fail-on error,warning --display-level ">=warning" "$deb" >"$out/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$out/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian finds errors or warnings in $(basename "$deb") (status $status)"
echo "ok - lintian finds no error or warning in $(basename "$deb")"
