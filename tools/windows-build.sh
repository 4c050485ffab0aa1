#!/usr/bin/env bash
# Builds the whole program for Windows: the windows preset (build/windows), on the static Qt
# and libsodium of tools/windows-toolchain.sh, which builds them first when they are not cached.
# Used by ./dev and tests/windows-wine/windows-tests.sh. With --configure-only it stops after
# configuring (the code checks read the compile commands).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

VILKOTTI_WINDOWS_TOOLCHAIN=$(tools/windows-toolchain.sh | tail -n 1)
export VILKOTTI_WINDOWS_TOOLCHAIN
# A build folder configured on an earlier toolchain (other Qt patches, another Debian revision)
# keeps that Qt in its cache (Qt6_DIR and the Qt6*_DIR beside it): configure it afresh then.
fresh=()
cache=build/windows/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qxF "Qt6_DIR:PATH=$VILKOTTI_WINDOWS_TOOLCHAIN/qt/lib/cmake/Qt6" "$cache"; then
  fresh=(--fresh)
fi
cmake --preset windows "${fresh[@]}" >/dev/null
[ "${1:-}" = --configure-only ] && exit 0
cmake --build --preset windows
