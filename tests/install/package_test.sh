#!/usr/bin/env bash
# Builds the .deb with CPack and checks what it holds: the files in the standard places, a
# package name from the default scheme, library dependencies found by dpkg-shlibdeps, the
# purge script, stripped programs built with the distribution's hardening (hardening-check).
# Usage: package_test.sh <build folder> <application id> <version> <hardened: ON or OFF>
# (OFF for the sanitizer builds, whose package nobody ships)
set -euo pipefail
build=$1
id=$2
version=$3
hardened=$4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
source "$(dirname "$0")/../harness/harness.sh"

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log" >&2; fail "cpack"; }
deb=$out/vilkotti_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(cd "$out" && ls -- *.deb)"
echo "ok - cpack made $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $6}' >"$out/files"
for path in \
  ./usr/bin/vilkotti \
  ./usr/sbin/vilkotti-passwd \
  "./usr/share/applications/$id.desktop" \
  "./usr/share/metainfo/$id.metainfo.xml" \
  "./usr/share/icons/hicolor/32x32/apps/$id.png" \
  "./usr/share/icons/hicolor/64x64/apps/$id.png" \
  ./usr/share/doc/vilkotti/examples/registry.reg \
  ./usr/share/doc/vilkotti/examples/vilkotti.conf \
  ./usr/share/doc/vilkotti/copyright \
  ./usr/share/doc/vilkotti/changelog.gz \
  ./usr/share/man/man1/vilkotti.1.gz \
  ./usr/share/man/man8/vilkotti-passwd.8.gz; do
  grep -qxF "$path" "$out/files" || fail "$path is not in the package"
done
grep -qE '^\./usr/lib/([^/]+/)?vilkotti/wayland-decoration-client/libvilkotti-decoration\.so$' "$out/files" \
  || fail "the Wayland title bars (libvilkotti-decoration.so) are not in the package"
grep -qE '^\./usr/lib/([^/]+/)?vilkotti/libvilkotti-page-setup\.so$' "$out/files" \
  || fail "the printer dialog's module (libvilkotti-page-setup.so) is not in the package"
# The live registry file and the system password setting belong to the administrator.
if grep -q '^\./etc/' "$out/files"; then fail "the package ships files under /etc"; fi
echo "ok - the package holds the programs, the desktop files, the icons, the examples, the copyright, changelog and manual pages"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6printsupport6 libsodium23 fonts-liberation; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
dpkg-deb -I "$deb" postrm | grep -q purge || fail "no postrm that acts on purge"
echo "ok - Depends: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland: $recommends"
echo "ok - Recommends: $recommends"

dpkg-deb -x "$deb" "$out/root"
for program in usr/bin/vilkotti usr/sbin/vilkotti-passwd; do
  file -b "$out/root/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
cmp "$out/root/usr/share/doc/vilkotti/examples/vilkotti.conf" \
  "$(dirname "$0")/../../resources/default-password.conf" \
  || fail "the example password setting is not the shipped default"
echo "ok - the programs are stripped; the example setting is the shipped default"

# The distribution's hardening, as dpkg-buildflags gives it (cmake/Hardening.cmake): PIE, the
# stack protector, _FORTIFY_SOURCE, full RELRO and immediate binding. Control-flow protection
# is not asked for: Debian 12's own start files lack its note, so no program linked there has
# it. The title-bar library's one fortifiable call is a memmove of a size known only at run time,
# which hardening-check cannot tell from an unfortified one: its other checks must pass.
if [ "$hardened" != ON ]; then
  echo "ok - a sanitizer build: its package is not checked for the distribution's hardening"
  exit 0
fi
command -v hardening-check >/dev/null || fail "hardening-check (Debian package devscripts) is missing"
# Branch protection (BTI, PAC) is AArch64's; Debian 13's hardening-check asks for it everywhere.
not_asked=(--nocfprotection)
# (hardening-check --help exits 1, so its help is read apart from its status.)
help=$(hardening-check --help 2>&1 || true)
if [[ $help == *--nobranchprotection* ]]; then
  not_asked+=(--nobranchprotection)
fi
report=$(hardening-check "${not_asked[@]}" "$out/root/usr/bin/vilkotti" "$out/root/usr/sbin/vilkotti-passwd" 2>&1) \
  || fail "a program lacks the distribution's hardening:"$'\n'"$report"
library=$(find "$out/root/usr/lib" -name libvilkotti-decoration.so)
report=$(hardening-check "${not_asked[@]}" --nofortify --nopie "$library" 2>&1) \
  || fail "the title-bar library lacks the distribution's hardening:"$'\n'"$report"
echo "ok - the programs and the library are built with the distribution's hardening"
