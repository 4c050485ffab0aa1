#!/usr/bin/env bash
# Installs into a fresh prefix and checks the desktop integration files there: the desktop
# entry and the metainfo validate, the entry starts an installed program and names an
# installed icon, and the icons are PNGs of their folder's size.
# Usage: installed_files_test.sh <build folder> <application id> <version>
set -euo pipefail
build=$1
id=$2
version=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
source "$(dirname "$0")/../harness/harness.sh"

cmake --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
echo "ok - the desktop entry and the metainfo validate"

entry() { sed -n "s/^$1=//p" "$desktop"; }
[ -x "$prefix/bin/$(entry Exec)" ] || fail "Exec=$(entry Exec) is not an installed program"
[ "$(entry Icon)" = "$id" ] || fail "Icon=$(entry Icon), expected the application id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
echo "ok - the entry starts bin/$(entry Exec); the metainfo launches the entry"

for size in 32 64; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "$icon: $(file -b "$icon")"
done
echo "ok - 32 and 64 pixel icons under the application id"

[ -x "$prefix/sbin/vilkotti-passwd" ] || fail "vilkotti-passwd is not installed in sbin"
examples=$prefix/share/doc/vilkotti/examples
[ -f "$examples/registry.reg" ] || fail "no example registry.reg"
# The example points nowhere until someone uncomments a way: only its header is live.
live=$(grep -v -e '^;' -e '^$' "$examples/registry.reg")
[ "$live" = "Windows Registry Editor Version 5.00" ] || fail "the example registry.reg has live lines"
[ -z "$(find "$prefix" -path '*/etc/*')" ] || fail "something was installed under an etc folder"
echo "ok - vilkotti-passwd in sbin; the registry example is inert; nothing in etc"
