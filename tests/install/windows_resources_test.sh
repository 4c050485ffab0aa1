#!/usr/bin/env bash
# The committed Windows icon is what xpm2png makes from the XPMs (and its pictures decode
# to theirs), and the configured resource script compiles with the mingw-w64 windres.
# Usage: windows_resources_test.sh <xpm2png> <resources folder> <vilkotti.rc> <version> [windres]
set -euo pipefail
xpm2png=$1
resources=$2
rc=$3
version=$4
windres=${5:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
source "$(dirname "$0")/../harness/harness.sh"

# The sizes Windows shows: 16 (title bar, small icons), 24, 32 (taskbar, desktop), 48, 64 and
# 256 (Explorer's large views), each drawn from the pixel art, none scaled by Windows.
pictures=(vilkotti-16.xpm vilkotti-24.xpm vilkotti.xpm vilkotti-48.xpm vilkotti-64.xpm vilkotti-256.xpm)
sizes=(16 24 32 48 64 256)
"$xpm2png" --ico "$out/vilkotti.ico" "${pictures[@]/#/$resources/}"
cmp -s "$out/vilkotti.ico" "$resources/vilkotti.ico" \
  || fail "resources/vilkotti.ico is stale: make it again with xpm2png --ico"
[ "$(identify -format '%wx%h ' "$resources/vilkotti.ico")" = "16x16 24x24 32x32 48x48 64x64 256x256 " ] \
  || fail "vilkotti.ico holds $(identify -format '%wx%h ' "$resources/vilkotti.ico"), not the six sizes"
for index in "${!pictures[@]}"; do
  picture=${pictures[$index]}
  [ "$(identify -format '%wx%h' "$resources/$picture")" = "${sizes[$index]}x${sizes[$index]}" ] \
    || fail "$picture is not ${sizes[$index]} pixels square"
  differing=$(compare -metric AE "$resources/vilkotti.ico[$index]" "$resources/$picture" null: 2>&1) \
    || fail "icon $index differs from $picture in $differing pixels"
done
echo "ok - vilkotti.ico holds the 16, 24, 32, 48, 64 and 256 pixel pictures exactly"

if [ -z "$windres" ]; then
  echo "ok - # SKIP no mingw-w64 windres to compile vilkotti.rc"
  exit 0
fi
"$windres" -i "$rc" -o "$out/vilkotti.res.o" || fail "windres $rc"
"$windres" -i "$out/vilkotti.res.o" -O rc >"$out/decompiled.rc"
IFS=. read -r major minor patch <<<"$version"
grep -Eq "FILEVERSION $major, *$minor, *$patch, *0" "$out/decompiled.rc" || fail "no FILEVERSION $version"
grep -qF "\"ProductVersion\", \"$version\"" "$out/decompiled.rc" || fail "no ProductVersion $version"
grep -q 'RT_GROUP_ICON' "$out/decompiled.rc" || fail "no icon group"
echo "ok - vilkotti.rc compiles: version $version and the icon"
